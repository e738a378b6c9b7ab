function [h, scale] = telvora_plot(xy, km, u, varargin)
% TELVORA_PLOT  Zeichnet ein Modell unverformt und verformt, mit Lagern und
% Lasten, Schnittgroessenlinien und Spannungsbildern.
%
% Aufruf
%   h = telvora_plot(xy, km, u)
%   h = telvora_plot(xy, km, u, 'Name', Wert, ...)
%   [h, scale] = telvora_plot(...)
%
%   xy, km wie beim Aufruf von telvora, u die Verschiebungen aus
%   [status, u] = telvora(...) (oder telvora_renumbered, dessen u in der
%   Knotennummerierung des Aufrufs steht). Gezeichnet wird das unverformte Modell duenn
%   und grau, darueber das verformte mit den um scale vergroesserten
%   Verschiebungen. h ist das Grafikfenster (figure), scale der benutzte
%   Vergroesserungsfaktor (bei 'diagram' der Massstab der Schnittgroesse,
%   Zeichenlaenge je Einheit der Schnittgroesse).
%
% Optionen (Name/Wert-Paare, Gross-/Kleinschreibung egal)
%   'scale'    Vergroesserungsfaktor der Verschiebungen. Vorgabe: automatisch,
%              die groesste Verschiebung wird ein Zehntel der Modellgroesse
%              (beim Feld vom Typ 2036 die groesste Feldgroesse ein Viertel).
%   'file'     Name der Bilddatei; das Format folgt aus der Endung: .png,
%              .pdf oder .svg. Andere Endungen werden abgewiesen.
%   'et'       Elementtypen wie bei telvora (Spalte 1 Typkennzahl, 0 =
%              automatische Wahl). Vorgabe: alle 0.
%   'ep'       Elementparameter wie bei telvora. Bestimmt mit den Dimensionen
%              den Typ genau wie telvora und liefert die Streckenlasten der
%              Typen 15, 17 und 20 (und die Bettung des Typs 17) fuer den
%              Verlauf der Schnittgroessen zwischen den Stabenden.
%   'labels'   'on' schreibt Knotennummern (schwarz) und Elementnummern (rot)
%              dort an, wo sie einander nicht ueberdecken; 'all' schreibt
%              alle an. Vorgabe: 'off'.
%   'fill'     'on' faerbt Scheibenelemente nach dem Betrag der Verschiebung
%              ein (mit Farbskala). Vorgabe: 'off'.
%   'wdown'    'on' laesst bei Balken die w-Achse nach unten zeigen (fuer
%              w positiv nach unten). Vorgabe: 'off'.
%   'visible'  'on' oder 'off' fuer das Grafikfenster. Vorgabe: 'on', ohne
%              Bildschirm 'off'.
%
%   Lager und Lasten (Matrizen wie beim Aufruf von telvora; gezeichnet in
%   jedem Bild eines ebenen oder raeumlichen Modells, klein gegenueber dem
%   Modell):
%   'kr'       Randbedingungen: festes Lager (zwei Verschiebungen gehalten),
%              verschiebliches Lager (eine gehalten, Rolle quer zur
%              gehaltenen Richtung), Einspannung (dazu die Verdrehung); eine
%              allein gehaltene Verdrehung als kleines Quadrat.
%   'pu'       vorgeschriebene Verschiebungen: der Freiheitsgrad gilt als
%              gelagert, ein violetter Pfeil zeigt die Richtung des Wertes.
%   'sc'       Federn: Zickzacklinie je Verschiebung mit Feder, Spirale je
%              Verdrehung mit Feder.
%   'sl', 'sw' Schraeglager (nur eben): die Rolle liegt in der Gleitrichtung
%              (Winkel sw zur x-Achse); kr, pu und sc gelten dort wie bei
%              telvora in den gedrehten Richtungen.
%   'bk'       Knotenlasten: Kraefte als rote Pfeile auf den Knoten zu, die
%              Laenge nach dem Verhaeltnis zur groessten Kraft; Momente als
%              Bogenpfeile (eben, positiv gegen den Uhrzeigersinn) oder als
%              Doppelpfeile (raeumlich).
%              Mit 'ep' auch die Streckenlasten der Typen 15, 17 und 20
%              als Pfeilreihe auf den Stab (nicht bei 'diagram').
%   'supports' 'off' laesst Lager, Federn und vorgeschriebene Verschiebungen
%              weg. Vorgabe: 'on'.
%   'loads'    'off' laesst die Knoten- und Streckenlasten weg. Vorgabe: 'on'.
%
%   Ergebnisse (R aus R = telvora_results(u, ...)):
%   'results'  die Struktur R.
%   'diagram'  Schnittgroessenlinie der Stabelemente: 'N', 'Q', 'M' (Balken:
%              Qz, My; ebene Rahmen: Qy, Mz) oder fuer raeumliche Rahmen
%              'N', 'Qy', 'Qz', 'Mt', 'My', 'Mz'. Gezeichnet wird das
%              unverformte Modell, die Schnittgroesse senkrecht zu jedem Stab
%              aufgetragen und gefuellt, mit den Werten an den Stabenden und
%              am Extremwert im Stab (auf grossen Modellen ausgeduennt).
%              Biegemomente liegen auf der Zugseite, mit den Vorzeichen von
%              telvora_results: bei Balken positives My auf der Seite +w
%              (My = -EI*w''), bei Rahmen positives Mz auf der Seite -y_lokal
%              (Mz = EI*v'') und positives My auf der Seite -z_lokal. N, Q
%              und Mt liegen positiv auf der Seite der positiven Querachse:
%              bei Balken +w, bei ebenen Staeben y_lokal (die um +90 Grad
%              gedrehte Stabachse), bei raeumlichen Staeben y_lokal (N, Qy,
%              Mt) bzw. z_lokal (Qz). Mit 'wdown' zeigt +w nach unten.
%              Zwischen den Enden folgt der Verlauf der Elementlast aus 'ep':
%              Q linear und M quadratisch oder kubisch bei linear
%              veraenderlicher Streckenlast (Typen 15, 20), beim Typ 17 aus
%              der eigenen Biegelinie des Elements mit der Bettung; ohne 'ep'
%              linear zwischen den Endwerten.
%              Vorzeichen der Querkraft: Q = dM/ds laengs des Stabes.
%   'contour'  Einfaerbung der Scheiben nach den Knotenwerten von R,
%              innerhalb jedes Elements mit dessen Formfunktionen
%              interpoliert: 'mises', 'sx', 'sy', 'txy' (R.nodalstress),
%              beim Feld vom Typ 2036 'phi' (u, ohne R) oder 'grad'
%              (Betrag von R.nodalgradient). Mit Farbskala und dem
%              Wertebereich im Titel. Gezeichnet auf dem unverformten Netz,
%              mit 'scale' auf dem verformten.
%
% Elementfamilien (Typ aus et, sonst wie telvora aus ndim = Spalten von xy,
% ndof = Spalten von u, npe = Spalten von km und, mit 'ep', nep)
%   Staebe 10, 11 (eben) und 110 (raeumlich): gerade Linien zwischen den
%     verschobenen Knoten.
%   Rahmen 20, 10020 (eben) und 120 (raeumlich): die Biegelinie jedes Stabes
%     aus den Endverschiebungen und -verdrehungen in seinen eigenen Achsen
%     (kubisch quer, linear laengs), so dass ein eingespannter Stab das Lager
%     rechtwinklig verlaesst.
%   Balken 15, 17, 10015 (ndim = 1): Biegelinie w ueber x, zwischen den
%     Knoten aus w und phi mit der kubischen Form des Balkens. Die w-Achse
%     zeigt w selbst, die Ueberhoehung steht im Titel.
%   Scheiben 1036, 1037, 1416: Elementraender in der Reihenfolge des Randes
%     (Vierecke 1 - 2 - 4 - 3, beim Typ 1416 mit den Seitenmittelknoten).
%   Feld 2036: die Feldgroesse phi als farbige Flaeche ueber den Dreiecken
%     (Hoehe scale*phi), mit Farbskala.
%   Elemente anderer Typen werden nicht gezeichnet.
%
% Beispiel
%   [status, u] = telvora(xy, km, ep, kr, bk);
%   telvora_plot(xy, km, u, 'kr', kr, 'bk', bk, 'labels', 'on', ...
%                'file', 'fachwerk.png');
%   R = telvora_results(u, xy, km, ep, kr, bk);
%   telvora_plot(xy, km, u, 'results', R, 'ep', ep, 'diagram', 'M', ...
%                'kr', kr, 'file', 'momente.pdf');

  opts = parse_options(varargin);
  if ~isnumeric(xy) || ~isreal(xy) || ndims(xy) ~= 2 || isempty(xy)
    error('telvora_plot:xy', 'telvora_plot: xy muss eine reelle Matrix der Knotenkoordinaten sein.');
  end
  if ~isnumeric(km) || ~isreal(km) || ndims(km) ~= 2
    error('telvora_plot:km', 'telvora_plot: km muss eine reelle Koinzidenzmatrix sein.');
  end
  if ~isnumeric(u) || ~isreal(u) || ndims(u) ~= 2 || size(u, 1) ~= size(xy, 1) || isempty(u)
    error('telvora_plot:u', ...
          'telvora_plot: u muss eine reelle Matrix mit einer Zeile je Knoten (%d) sein.', size(xy, 1));
  end
  xy = double(xy);
  u = double(u);
  km = fix(double(km) + 0.1);
  [nnd, ndim] = size(xy);
  ndof = size(u, 2);
  [nel, npe] = size(km);

  codes = zeros(nel, 1);
  if ~isempty(opts.et)
    if ~isnumeric(opts.et) || ~isreal(opts.et) || size(opts.et, 1) ~= nel
      error('telvora_plot:et', 'telvora_plot: et muss eine reelle Matrix mit einer Zeile je Element (%d) sein.', nel);
    end
    codes = fix(double(opts.et(:, 1)) + 0.1);
  end
  ep = zeros(nel, 0);
  if ~isempty(opts.ep)
    if ~isnumeric(opts.ep) || ~isreal(opts.ep) || size(opts.ep, 1) ~= nel
      error('telvora_plot:ep', 'telvora_plot: ep muss eine reelle Matrix mit einer Zeile je Element (%d) sein.', nel);
    end
    ep = double(opts.ep);
  end
  codes(codes == 0) = automatic_type(ndim, ndof, npe, size(ep, 2), ~isempty(opts.ep));

  % Family of each element and the number of its nodes; elements that do not fit
  % the model's dimensions are left out, as the module leaves them out.
  [family, nn] = element_family(codes, ndim, ndof, npe);
  inuse = element_positions(family, nn, npe);
  bad = find(any(inuse & (km < 1 | km > nnd), 2), 1);
  if ~isempty(bad)
    error('telvora_plot:km', ...
          'telvora_plot: Knotennummer in Element %d der Koinzidenzmatrix km liegt nicht zwischen 1 und %d.', ...
          bad, nnd);
  end
  if ~any(family > 0)
    error('telvora_plot:family', 'telvora_plot: Keines der Elemente gehoert zu einer zeichenbaren Elementfamilie.');
  end

  m = struct();
  m.xy = xy; m.km = km; m.u = u; m.ep = ep; m.codes = codes; m.family = family; m.nn = nn;
  m.nnd = nnd; m.ndim = ndim; m.ndof = ndof;
  m.LINE = 1; m.BEAM = 2; m.PLANE = 3; m.FIELD = 4;
  drawn = family(family > 0);
  m.only_beams = all(drawn == m.BEAM);
  m.only_fields = all(drawn == m.FIELD);
  % Only the space types use z; everything else lies in the x-y plane.
  m.spatial = any(family == m.LINE & ismember(codes, [110 120]));
  m.space = m.spatial || (any(family == m.FIELD) && isempty(opts.contour));
  m.coords = zeros(nnd, 3);
  m.disp3 = zeros(nnd, 3);
  nc = min(ndim, 2 + m.spatial);
  m.coords(:, 1:nc) = xy(:, 1:nc);
  nt = min(ndof, nc);
  m.disp3(:, 1:nt) = u(:, 1:nt);
  m.used = used_nodes(km, family, nn);
  m.extent = model_extent(m);
  m.wdown = opts.wdown;

  diagram = ~isempty(opts.diagram);
  contour = ~isempty(opts.contour);
  if diagram && contour
    error('telvora_plot:options', 'telvora_plot: diagram und contour koennen nicht zusammen gezeichnet werden.');
  end
  cond = conditions(opts, m);

  if isempty(opts.scale)
    scale = automatic_scale(m);
  else
    scale = opts.scale;
  end

  h = new_figure(opts.visible);
  try
    ax = axes('Parent', h);
    hold(ax, 'on');
    colours = [];   % the colour data drawn, for the colour bar
    texts = cell(0, 4);   % texts to place where they do not overlap

    if diagram
      marked = find(any(cond.held | cond.spring | cond.prescribed ~= 0 | cond.loads ~= 0, 2));
      [scale, ttl, axisname, texts] = draw_diagram(ax, m, opts, marked);
    elseif contour
      if isempty(opts.scale)
        shift = 0;
      else
        shift = scale;
      end
      [colours, ttl] = draw_contour(ax, m, opts, shift);
      axisname = 'y';
    else
      [colours, ttl, axisname] = draw_shape(ax, m, opts, scale);
    end
    symbol = 0.035 * m.extent;   % size of the support and load symbols
    if ~opts.supports
      cond.held(:) = false; cond.spring(:) = false; cond.prescribed(:) = 0;
    end
    if ~opts.loads
      cond.loads(:) = 0;
    end
    draw_conditions(ax, m, cond, symbol);
    if opts.loads && ~diagram
      draw_member_loads(ax, m, symbol);   % a diagram would hide under them
    end

    % Axes: equal units, a margin around everything drawn.
    finish_axes(ax, m, axisname, scale, ~isempty(colours));
    place_texts(ax, m, opts, texts);
    title(ax, ttl, 'FontSize', 10);
    hold(ax, 'off');
    % The colour bar comes before the axis labels are set again: some toolkits
    % drop labels set before it.
    if ~isempty(colours)
      lo = min(colours);
      hi = max(colours);
      if lo == hi
        % One colour only (a single element, or nothing moves): the scale needs a range.
        set(ax, 'CLim', lo + [-1 1] * max(abs(lo), 1));
      else
        set(ax, 'CLim', [lo hi]);
      end
      colorbar(ax);
      axis_labels(ax, m, axisname);
      title(ax, ttl, 'FontSize', 10);
    end

  catch err
    % Input refused while drawing (such as R without the field asked for)
    % leaves no half-drawn figure behind.
    close(h);
    rethrow(err);
  end
  if ~isempty(opts.file)
    write_picture(h, opts.file, opts.format);
  end
end

function opts = parse_options(args)
  opts = struct('scale', [], 'file', '', 'format', '', 'et', [], 'ep', [], 'labels', 0, ...
                'fill', false, 'wdown', false, 'visible', '', 'kr', [], 'bk', [], 'sc', [], ...
                'pu', [], 'sl', [], 'sw', [], 'supports', true, 'loads', true, ...
                'results', [], 'diagram', '', 'contour', '');
  if mod(numel(args), 2) ~= 0
    error('telvora_plot:options', 'telvora_plot: Optionen werden als Name/Wert-Paare angegeben.');
  end
  for k = 1:2:numel(args)
    name = args{k};
    value = args{k + 1};
    if ~ischar(name)
      error('telvora_plot:options', 'telvora_plot: Der Name einer Option muss ein Text sein.');
    end
    switch lower(name)
      case 'scale'
        if ~(isempty(value) || (isnumeric(value) && isreal(value) && isscalar(value) && isfinite(value)))
          error('telvora_plot:scale', 'telvora_plot: scale muss eine endliche reelle Zahl sein.');
        end
        opts.scale = double(value);
      case 'file'
        if ~ischar(value)
          error('telvora_plot:file', 'telvora_plot: file muss ein Dateiname sein.');
        end
        opts.file = value;
        opts.format = picture_format(value);
      case {'et', 'ep', 'kr', 'bk', 'sc', 'pu', 'sl', 'sw'}
        opts.(lower(name)) = value;
      case 'labels'
        if ischar(value) && strcmpi(value, 'all')
          opts.labels = 2;
        else
          opts.labels = on_off(name, value);
        end
      case {'fill', 'wdown', 'supports', 'loads'}
        opts.(lower(name)) = on_off(name, value);
      case 'visible'
        if on_off(name, value)
          opts.visible = 'on';
        else
          opts.visible = 'off';
        end
      case 'results'
        if ~isstruct(value) || ~isscalar(value)
          error('telvora_plot:results', 'telvora_plot: results muss die Struktur R aus telvora_results sein.');
        end
        opts.results = value;
      case 'diagram'
        names = {'N', 'Q', 'M', 'Qy', 'Qz', 'Mt', 'My', 'Mz'};
        hit = find(strcmpi(value, names), 1);
        if ~ischar(value) || isempty(hit)
          error('telvora_plot:diagram', ...
                'telvora_plot: diagram muss ''N'', ''Q'', ''M'', ''Qy'', ''Qz'', ''Mt'', ''My'' oder ''Mz'' sein.');
        end
        opts.diagram = names{hit};
      case 'contour'
        names = {'mises', 'sx', 'sy', 'txy', 'phi', 'grad'};
        if ~ischar(value) || ~any(strcmpi(value, names))
          error('telvora_plot:contour', ...
                'telvora_plot: contour muss ''mises'', ''sx'', ''sy'', ''txy'', ''phi'' oder ''grad'' sein.');
        end
        opts.contour = lower(value);
      otherwise
        error('telvora_plot:options', 'telvora_plot: Unbekannte Option ''%s''.', name);
    end
  end
end

function flag = on_off(name, value)
  if ischar(value) && any(strcmpi(value, {'on', 'off'}))
    flag = strcmpi(value, 'on');
  elseif (islogical(value) || isnumeric(value)) && isscalar(value)
    flag = value ~= 0;
  else
    error('telvora_plot:options', 'telvora_plot: %s muss ''on'' oder ''off'' sein.', name);
  end
end

% The picture format from the file name's extension.
function format = picture_format(file)
  [~, ~, ext] = fileparts(file);
  format = lower(ext);
  if ~any(strcmp(format, {'.png', '.pdf', '.svg'}))
    error('telvora_plot:file', ...
          'telvora_plot: Das Bildformat ''%s'' wird nicht unterstuetzt; die Datei muss auf .png, .pdf oder .svg enden.', ...
          ext);
  end
end

% The type the module chooses when the type code is 0. Without the element
% parameters only the family can be told (they pick the variant within it), so
% any member of the family serves; with them the module's own table applies.
function code = automatic_type(ndim, ndof, npe, nep, exact)
  if exact
    table = [1 2 2 2 10015; 1 2 2 3 15; 1 2 2 4 17; 2 1 6 0 2036; 2 2 2 1 10; 2 2 2 2 11;
             2 2 3 3 1036; 2 2 4 3 1037; 2 2 8 3 1416; 2 3 2 3 10020; 2 3 2 4 20;
             3 3 2 1 110; 3 6 2 6 120];
    row = find(table(:, 1) == ndim & table(:, 2) == ndof & table(:, 3) == npe & table(:, 4) == nep, 1);
  else
    table = [1 2 2 0 15; 2 1 6 0 2036; 2 2 2 0 10; 2 2 3 0 1036; 2 2 4 0 1037; 2 2 8 0 1416;
             2 3 2 0 20; 3 3 2 0 110; 3 6 2 0 120];
    row = find(table(:, 1) == ndim & table(:, 2) == ndof & table(:, 3) == npe, 1);
  end
  if isempty(row)
    code = -1;
  else
    code = table(row, 5);
  end
end

% Family (1 line, 2 beam, 3 plane, 4 field, 0 not drawn) and node count of each
% element, from its type and what the type needs of the model.
function [family, nn] = element_family(codes, ndim, ndof, npe)
  %        code   family nodes dofs coordinates
  table = [10      1     2     2    2;
           11      1     2     2    2;
           20      1     2     3    2;
           10020   1     2     3    2;
           110     1     2     3    3;
           120     1     2     6    3;
           15      2     2     2    1;
           17      2     2     2    1;
           10015   2     2     2    1;
           1036    3     3     2    2;
           1037    3     4     2    2;
           1416    3     8     2    2;
           2036    4     6     1    2];
  family = zeros(numel(codes), 1);
  nn = zeros(numel(codes), 1);
  [known, row] = ismember(codes, table(:, 1));
  fits = false(size(known));
  fits(known) = npe >= table(row(known), 3) & ndof >= table(row(known), 4) & ndim >= table(row(known), 5);
  family(fits) = table(row(fits), 2);
  nn(fits) = table(row(fits), 3);
end

% Which positions of each km row the element uses (none for elements not drawn).
function inuse = element_positions(family, nn, npe)
  inuse = (ones(numel(nn), 1) * (1:npe)) <= (nn * ones(1, npe));
  inuse(family == 0, :) = false;
end

% The nodes of the drawn elements, ascending.
function used = used_nodes(km, family, nn)
  used = unique(km(element_positions(family, nn, size(km, 2))));
end

% The largest extent of the drawn nodes (1 for a single point).
function extent = model_extent(m)
  c = m.coords(m.used, :);
  if m.only_beams
    c = c(:, 1);
  end
  extent = max(max(c, [], 1) - min(c, [], 1));
  if isempty(extent) || ~isfinite(extent) || extent == 0
    extent = 1;
  end
end

% Largest displacement a tenth of the model's extent (the field's largest value a
% quarter); 1 when nothing moves.
function scale = automatic_scale(m)
  u = m.u(m.used, :);
  if m.only_beams
    largest = max(abs(u(:, 1)));
    fraction = 0.1;
  elseif m.only_fields
    largest = max(abs(u(:, 1)));
    fraction = 0.25;
  else
    largest = max(sqrt(sum(m.disp3(m.used, :) .^ 2, 2)));
    fraction = 0.1;
  end
  if isempty(largest) || ~isfinite(largest) || largest == 0
    scale = 1;
  else
    scale = fraction * m.extent / largest;
  end
end

% ---------------------------------------------------------------------------
% The model and its deformed shape

function [colours, ttl, axisname] = draw_shape(ax, m, opts, scale)
  grey = [0.6 0.6 0.6];
  blue = [0.0 0.3 0.8];
  colours = [];
  axisname = 'y';
  ttl = sprintf('Verformung, Verschiebungen %.3g-fach', scale);

  % Line elements: bars straight, frames along their bending line; one line
  % object each for the undeformed and the deformed model, NaN between elements.
  lines = find(m.family == m.LINE);
  if ~isempty(lines)
    [x0, y0, z0] = along(m.coords, segment_path(m.km, lines));
    [x1, y1, z1] = member_shapes(m, lines, scale);
    draw_line(ax, m, x0, y0, z0, 'Color', grey, 'LineWidth', 0.5, 'Tag', 'undeformed');
    draw_line(ax, m, x1, y1, z1, 'Color', blue, 'LineWidth', 1.5, 'Tag', 'deformed');
  end

  % Beams on a line: the deflection line, cubic between the nodes.
  beams = find(m.family == m.BEAM);
  if ~isempty(beams)
    [xb, wb] = deflection_line(m.xy(:, 1), m.u(:, 1:2), m.km(beams, 1:2), scale);
    xa = along(m.coords, segment_path(m.km, beams));
    line(xa, zeros(size(xa)), 'Parent', ax, 'Color', grey, 'LineWidth', 0.5, 'Tag', 'undeformed');
    line(xb, wb, 'Parent', ax, 'Color', blue, 'LineWidth', 1.5, 'Tag', 'deformed');
    ends = unique(m.km(beams, 1:2));
    line(m.xy(ends, 1)', scale * m.u(ends, 1)', 'Parent', ax, 'LineStyle', 'none', ...
         'Marker', 'o', 'MarkerSize', 4, 'Color', blue, 'Tag', 'nodes');
    if m.only_beams
      axisname = 'w';
      ttl = sprintf('Biegelinie w, %.3g-fach ueberhoeht', scale);
    end
  end

  % Plane elements: outlines in the order of their boundary, drawn as lines (far
  % quicker to draw than unfilled patches).
  planes = find(m.family == m.PLANE);
  if ~isempty(planes)
    path = closed_path(boundary_faces(m.km, m.codes, planes));
    if opts.fill
      magnitude = sqrt(sum(m.disp3 .^ 2, 2));
      % Each triangle takes the mean of its corners: flat colours draw alike in
      % every graphics toolkit.
      tri = fill_triangles(m.km, m.codes, planes);
      colours = mean(reshape(magnitude(tri), size(tri)), 2);
      patch('Parent', ax, 'Faces', tri, 'Vertices', m.coords(:, 1:2) + scale * m.disp3(:, 1:2), ...
            'FaceVertexCData', colours, 'FaceColor', 'flat', 'EdgeColor', 'none', ...
            'Tag', 'magnitude');
      ttl = sprintf('Verformung %.3g-fach, Farbe: |u|', scale);
    end
    [x0, y0] = along(m.coords, path);
    [x1, y1] = along(m.coords + scale * m.disp3, path);
    line(x0, y0, 'Parent', ax, 'Color', grey, 'LineWidth', 0.5, 'Tag', 'undeformed');
    line(x1, y1, 'Parent', ax, 'Color', blue, 'LineWidth', 1, 'Tag', 'deformed');
  end

  % The scalar field: a coloured surface of height scale*phi over the triangles.
  fields = find(m.family == m.FIELD);
  if ~isempty(fields)
    phi = m.u(:, 1);
    [x0, y0] = along(m.coords, closed_path(m.km(fields, [1 4 2 5 3 6])));
    line(x0, y0, zeros(size(x0)), 'Parent', ax, 'Color', grey, 'LineWidth', 0.5, 'Tag', 'undeformed');
    sub = m.km(fields, [1 4 6, 4 2 5, 6 5 3, 4 5 6]);
    sub = reshape(sub', 3, [])';
    patch('Parent', ax, 'Faces', sub, 'Vertices', [m.coords(:, 1:2), scale * phi], ...
          'FaceVertexCData', phi, 'FaceColor', 'interp', 'EdgeColor', 'none', 'Tag', 'deformed');
    colours = [colours; phi];
    if m.only_fields
      ttl = sprintf('phi (Farbe), Hoehe %.3g * phi', scale);
    end
  end
end

% A line in the plane or in space, as the model is drawn.
function o = draw_line(ax, m, x, y, z, varargin)
  if m.space
    o = line(x, y, z, 'Parent', ax, varargin{:});
  else
    o = line(x, y, 'Parent', ax, varargin{:});
  end
end

% The deformed line elements, NaN between them: bars straight between the
% displaced nodes; frame members along the cubic of their end displacements and
% rotations across their axis and linear along it, in the member's own axes.
function [x, y, z] = member_shapes(m, elems, scale)
  t = linspace(0, 1, 17)';
  hermite = [1 - 3 * t .^ 2 + 2 * t .^ 3, t - 2 * t .^ 2 + t .^ 3, 3 * t .^ 2 - 2 * t .^ 3, t .^ 3 - t .^ 2];
  pieces = cell(1, numel(elems));
  for k = 1:numel(elems)
    e = elems(k);
    a = m.km(e, 1);
    b = m.km(e, 2);
    p1 = m.coords(a, :);
    p2 = m.coords(b, :);
    code = m.codes(e);
    if any(code == [20 10020 120])
      [lam, len] = member_axes(p1, p2, code == 120);
      if code == 120
        d1 = lam * m.u(a, 1:3)'; r1 = lam * m.u(a, 4:6)';
        d2 = lam * m.u(b, 1:3)'; r2 = lam * m.u(b, 4:6)';
        % v turns with the rotation about local z, w against the one about local y.
        v = hermite * [d1(2); len * r1(3); d2(2); len * r2(3)];
        w = hermite * [d1(3); -len * r1(2); d2(3); -len * r2(2)];
      else
        d1 = lam * [m.u(a, 1:2)'; 0]; d2 = lam * [m.u(b, 1:2)'; 0];
        v = hermite * [d1(2); len * m.u(a, 3); d2(2); len * m.u(b, 3)];
        w = zeros(size(t));
      end
      axial = (1 - t) * d1(1) + t * d2(1);
      local = [axial, v, w] * lam;   % back to global axes, one row per point
      p = (1 - t) * p1 + t * p2 + scale * local;
      p(1, :) = p1 + scale * m.disp3(a, :);
      p(end, :) = p2 + scale * m.disp3(b, :);
    else
      p = [p1 + scale * m.disp3(a, :); p2 + scale * m.disp3(b, :)];
    end
    pieces{k} = [p; nan(1, 3)];
  end
  p = cat(1, pieces{:});
  x = p(:, 1)';
  y = p(:, 2)';
  z = p(:, 3)';
end

% The member's axes as the rows of lam (x along the member; plane members: y the
% axis turned by +90 degrees; space members: y horizontal, z = x cross y, as the
% space frame element takes them) and its length.
function [lam, len] = member_axes(p1, p2, spatial)
  d = p2 - p1;
  len = sqrt(sum(d .^ 2));
  if len == 0
    lam = eye(3);
    return;
  end
  ex = d / len;
  if spatial
    hz = sqrt(ex(2) ^ 2 + ex(1) ^ 2);
    if hz >= 1e-7
      ey = [-ex(2) / hz, ex(1) / hz, 0];
    else
      ey = [0 1 0];
    end
    ez = [-ey(2) * ex(3), ey(1) * ex(3), ey(2) * ex(1) - ey(1) * ex(2)];
  else
    ey = [-ex(2), ex(1), 0];
    ez = [0 0 1];
  end
  lam = [ex; ey; ez];
end

% One path through the first two nodes of the elements elems, a piece each.
function path = segment_path(km, elems)
  path = reshape([km(elems, 1:2)'; nan(1, numel(elems))], 1, []);
end

% Coordinates of the nodes in path, a row of node numbers in which NaN separates
% the pieces of a line object.
function [x, y, z] = along(c, path)
  x = nan(size(path));
  y = x;
  z = x;
  ok = ~isnan(path);
  x(ok) = c(path(ok), 1);
  y(ok) = c(path(ok), 2);
  z(ok) = c(path(ok), 3);
end

% One path through the rows of faces (node numbers padded with NaN), each closed by
% its first node and ended by NaN.
function path = closed_path(faces)
  n = size(faces, 1);
  count = sum(~isnan(faces), 2);
  closed = [faces, nan(n, 2)];
  closed(sub2ind(size(closed), (1:n)', count + 1)) = faces(:, 1);
  path = reshape(closed', 1, []);
  keep = ~isnan(path) | [true, ~isnan(path(1:end - 1))];
  path = path(keep);
end

% The beam's cubic deflection between its nodes from w and phi = dw/dx, sampled at
% 17 points per element (the ends are the nodes themselves), scaled by s.
function [x, w] = deflection_line(xn, wphi, ends, s)
  t = linspace(0, 1, 17)';
  n1 = 1 - 3 * t .^ 2 + 2 * t .^ 3;
  n2 = t - 2 * t .^ 2 + t .^ 3;
  n3 = 3 * t .^ 2 - 2 * t .^ 3;
  n4 = t .^ 3 - t .^ 2;
  n = size(ends, 1);
  x = nan(numel(t) + 1, n);
  w = nan(numel(t) + 1, n);
  for e = 1:n
    a = ends(e, 1);
    b = ends(e, 2);
    len = xn(b) - xn(a);
    x(1:end - 1, e) = xn(a) + t * len;
    w(1:end - 1, e) = s * (n1 * wphi(a, 1) + n2 * len * wphi(a, 2) + n3 * wphi(b, 1) + n4 * len * wphi(b, 2));
    x(1, e) = xn(a);
    x(end - 1, e) = xn(b);
    w(1, e) = s * wphi(a, 1);
    w(end - 1, e) = s * wphi(b, 1);
  end
  x = reshape(x, 1, []);
  w = reshape(w, 1, []);
end

% Boundary of each plane element as a row of node numbers, padded with NaN.
function faces = boundary_faces(km, codes, elems)
  faces = nan(numel(elems), 8);
  orders = {1036, [1 2 3]; 1037, [1 2 4 3]; 1416, [1 5 2 8 4 6 3 7]};
  for k = 1:size(orders, 1)
    these = codes(elems) == orders{k, 1};
    order = orders{k, 2};
    if any(these)
      faces(these, 1:numel(order)) = km(elems(these), order);
    end
  end
  if all(isnan(faces(:, 5)))
    faces = faces(:, 1:4);
    if all(isnan(faces(:, 4)))
      faces = faces(:, 1:3);
    end
  end
end

% Triangles that cover each plane element, for the coloured fill.
function tri = fill_triangles(km, codes, elems)
  tri = zeros(0, 3);
  covers = {1036, [1 2 3]; 1037, [1 2 4; 1 4 3];
            1416, [1 5 7; 5 2 8; 8 4 6; 6 3 7; 5 8 6; 5 6 7]};
  for k = 1:size(covers, 1)
    these = elems(codes(elems) == covers{k, 1});
    if ~isempty(these)
      % Element-major rows: the triangles of one element follow each other.
      t = covers{k, 2}';
      nodes = km(these, t(:))';
      tri = [tri; reshape(nodes, 3, [])']; %#ok<AGROW>
    end
  end
end

% ---------------------------------------------------------------------------
% Supports, springs, prescribed displacements and nodal loads

% The conditions of every node as the drawing needs them: for each of up to
% three translations and three rotations whether it is held (kr or pu), has a
% spring, a prescribed value, and the direction of each translation (turned at
% skew supports).
function c = conditions(opts, m)
  nnd = m.nnd;
  ndof = m.ndof;
  kr = node_matrix(opts.kr, 'kr', nnd, ndof);
  pu = node_matrix(opts.pu, 'pu', nnd, ndof);
  sc = node_matrix(opts.sc, 'sc', nnd, ndof);
  bk = node_matrix(opts.bk, 'bk', nnd, ndof);
  if isempty(opts.sl) ~= isempty(opts.sw)
    error('telvora_plot:sl', 'telvora_plot: sl und sw werden nur zusammen angegeben.');
  end
  skew = false(nnd, 1);
  alpha = zeros(nnd, 1);
  if ~isempty(opts.sl)
    if ~isnumeric(opts.sl) || ~isreal(opts.sl) || numel(opts.sl) < nnd || ...
       ~isnumeric(opts.sw) || ~isreal(opts.sw) || numel(opts.sw) < nnd
      error('telvora_plot:sl', 'telvora_plot: sl und sw brauchen mindestens einen Wert je Knoten (%d).', nnd);
    end
    sl = fix(double(opts.sl(:)) + 0.1);
    sw = double(opts.sw);
    if size(sw, 1) ~= nnd
      sw = sw(:);
    end
    skew = sl(1:nnd) == 1 & m.ndim == 2 & ndof >= 2 & ~m.only_beams;
    alpha = sw(1:nnd, 1) * pi / 180;
  end

  % Degrees of freedom of the drawing: translations t1..t3 and rotations r1..r3.
  % Plane models: ux, uy (r3 about z, ndof 3); beams: w as the second
  % translation, phi as r3; space models: ux, uy, uz, rx, ry, rz; the field:
  % phi as a value held at the node.
  map = zeros(1, 6);   % column of kr/bk/... for t1 t2 t3 r1 r2 r3 (0 = none)
  if m.only_beams
    map(2) = 1; map(6) = min(2, ndof) * (ndof >= 2);
  elseif m.only_fields
    map(1) = 1;
  elseif m.spatial
    map(1:min(ndof, 6)) = 1:min(ndof, 6);
  else
    map(1:min(ndof, 2)) = 1:min(ndof, 2);
    if ndof >= 3 && any(ismember(m.codes(m.family == m.LINE), [20 10020]))
      map(6) = 3;
    end
  end
  c.held = false(nnd, 6);
  c.spring = false(nnd, 6);
  c.prescribed = zeros(nnd, 6);
  c.loads = zeros(nnd, 6);
  for j = find(map > 0)
    c.held(:, j) = kr(:, map(j)) == 1 | (pu(:, map(j)) ~= 0 & ~isnan(pu(:, map(j))));
    c.spring(:, j) = sc(:, map(j)) ~= 0 & ~isnan(sc(:, map(j)));
    p = pu(:, map(j));
    p(isnan(p)) = 0;
    c.prescribed(:, j) = p;
    c.loads(:, j) = bk(:, map(j));
  end
  c.field = m.only_fields;
  % The suppressed direction of a skew support is held.
  c.held(skew, 2) = true;
  c.skew = skew;
  % Directions of the translations at each node: rows of 3 values per translation.
  c.dir = zeros(nnd, 9);
  c.dir(:, 1) = 1; c.dir(:, 5) = 1; c.dir(:, 9) = 1;
  c.dir(skew, 1:3) = [cos(alpha(skew)), sin(alpha(skew)), zeros(sum(skew), 1)];
  c.dir(skew, 4:6) = [-sin(alpha(skew)), cos(alpha(skew)), zeros(sum(skew), 1)];
  if m.only_beams
    % The beam's w is drawn upward (downward with 'wdown').
    c.dir(:, 4:6) = repmat([0 1 0], nnd, 1);
  end
end

% A condition matrix as the module reads it: nnd x ndof, or a vector read node by
% node; missing means all zero.
function a = node_matrix(value, name, nnd, ndof)
  if isempty(value)
    a = zeros(nnd, ndof);
    return;
  end
  if ~isnumeric(value) || ~isreal(value) || ndims(value) ~= 2
    error('telvora_plot:conditions', 'telvora_plot: %s muss eine reelle Matrix sein.', name);
  end
  value = double(value);
  if isequal(size(value), [nnd ndof])
    a = value;
  elseif min(size(value)) == 1 && numel(value) == nnd * ndof
    a = reshape(value, ndof, nnd)';
  else
    error('telvora_plot:conditions', ...
          'telvora_plot: %s muss %d x %d gross sein (eine Zeile je Knoten, eine Spalte je Freiheitsgrad).', ...
          name, nnd, ndof);
  end
end

% Draws every support, spring, prescribed displacement and nodal load; each
% symbol is one object tagged by its kind, its UserData the node number.
function draw_conditions(ax, m, c, s)
  black = [0 0 0];
  red = [0.85 0.1 0.1];
  violet = [0.6 0.1 0.7];
  nodes = m.used(:)';
  if c.field
    held = nodes(c.held(nodes, 1));
    if ~isempty(held)
      line(m.coords(held, 1), m.coords(held, 2), 'Parent', ax, 'LineStyle', 'none', 'Marker', 's', ...
           'MarkerSize', 3, 'Color', black, 'MarkerFaceColor', black, 'Tag', 'fixed');
    end
    loaded = nodes(c.loads(nodes, 1) ~= 0);
    if ~isempty(loaded)
      line(m.coords(loaded, 1), m.coords(loaded, 2), 'Parent', ax, 'LineStyle', 'none', 'Marker', 'o', ...
           'MarkerSize', 5, 'Color', red, 'MarkerFaceColor', red, 'Tag', 'load');
    end
    return;
  end
  nodes = nodes(any(c.held(nodes, :) | c.spring(nodes, :) | c.prescribed(nodes, :) ~= 0 | ...
                    c.loads(nodes, :) ~= 0, 2));
  if isempty(nodes)
    return;
  end
  away = away_from_members(m);
  down = [0 -1 0];
  if m.only_beams && m.wdown
    down = [0 1 0];
  end
  F = sqrt(sum(c.loads(:, 1:3) .^ 2, 2));
  Fmax = max(F(nodes));
  for k = nodes
    p = m.coords(k, :);
    if m.only_beams
      p(2:3) = 0;
    end
    dirs = reshape(c.dir(k, :), 3, 3)';
    ht = find(c.held(k, 1:3));
    hr = any(c.held(k, 4:6));
    if m.spatial
      if numel(ht) == 3 && all(c.held(k, 4:6))
        symbol_object(ax, m, clamp_symbol(p, [0 0 -1], s), black, 1.5, 'clamped', k);
      elseif ~isempty(ht)
        kind = 'roller';
        if numel(ht) == 3
          kind = 'fixed';
        end
        symbol_object(ax, m, pyramid_symbol(p, [0 0 -1], s, numel(ht) < 3), black, 1, kind, k);
      end
      if hr && ~(numel(ht) == 3 && all(c.held(k, 4:6)))
        symbol_object(ax, m, square_symbol(p, s, m.space), black, 1, 'rotation', k);
      end
    elseif numel(ht) >= 2
      if hr && ~m.only_beams
        symbol_object(ax, m, clamp_symbol(p, snap(away(k, :), down), s), black, 1.5, 'clamped', k);
      else
        % A fixed support stands below its node unless its members leave the
        % node mostly sideways or downward.
        o = down;
        if dot(away(k, :), down) < 0.1 && any(away(k, :))
          o = snap(away(k, :), down);
        end
        symbol_object(ax, m, pin_symbol(p, o, s, false), black, 1, 'fixed', k);
      end
      hr = false;
    elseif numel(ht) == 1
      n = dirs(ht, :);
      if m.only_beams && hr
        % A clamped beam end: the wall lies across the beam, away from it.
        symbol_object(ax, m, clamp_symbol(p, snap(away(k, :) .* [1 0 0], [-1 0 0]), s), black, 1.5, 'clamped', k);
        hr = false;
      else
        o = side(n, away(k, :), down);
        symbol_object(ax, m, pin_symbol(p, o, s, true), black, 1, 'roller', k);
      end
    end
    if hr
      symbol_object(ax, m, square_symbol(p, s, m.space), black, 1, 'rotation', k);
    end
    % Springs and prescribed displacements.
    for j = 1:3
      if c.spring(k, j)
        o = side(dirs(j, :), away(k, :), down);
        symbol_object(ax, m, spring_symbol(p, o, s), black, 1, 'spring', k);
      end
      if c.prescribed(k, j) ~= 0
        symbol_object(ax, m, arrow_symbol(p, p + 1.6 * s * sign(c.prescribed(k, j)) * dirs(j, :), s), ...
                      violet, 1.5, 'prescribed', k);
      end
    end
    for j = 4:6
      if c.spring(k, j)
        symbol_object(ax, m, spiral_symbol(p, s), black, 1, 'spring', k);
      end
      if c.prescribed(k, j) ~= 0
        symbol_object(ax, m, arc_symbol(p, 0.9 * s, sign(c.prescribed(k, j))), violet, 1.5, 'prescribed', k);
      end
    end
    % Nodal loads: the force as one arrow onto the node, its length by the
    % ratio to the largest force; moments as turning arrows.
    f = c.loads(k, 1:3) * dirs;
    if m.only_beams
      f = [0 c.loads(k, 2) 0];
    elseif c.skew(k)
      f = c.loads(k, 1:3);  % nodal loads stay in x and y at skew supports
    end
    if any(f ~= 0)
      len = 4 * s * max(0.3, norm(f) / Fmax);
      symbol_object(ax, m, arrow_symbol(p - len * f / norm(f), p, s), red, 1.5, 'load', k);
    end
    mm = c.loads(k, 4:6);
    if any(mm ~= 0)
      if m.spatial
        d = mm / norm(mm);
        symbol_object(ax, m, double_arrow_symbol(p + 1.2 * s * d, p + 4 * s * d, s), red, 1.5, 'moment', k);
      else
        symbol_object(ax, m, arc_symbol(p, 1.4 * s, sign(mm(3))), red, 1.5, 'moment', k);
      end
    end
  end
end

% The distributed loads of the members of types 15, 17 and 20 (from 'ep'): a row
% of arrows onto the member, along w of a beam or local y of a frame member,
% their length by the ratio to the largest intensity; one object per member,
% tagged 'memberload', its UserData the element number.
function draw_member_loads(ax, m, s)
  members = find(ismember(m.codes, [15 17 20]) & (m.family == m.LINE | m.family == m.BEAM));
  q = zeros(numel(members), 2);
  for k = 1:numel(members)
    e = members(k);
    if m.codes(e) == 20
      q(k, :) = param(m.ep(e, :), [3 4]);
    else
      q(k, :) = param(m.ep(e, :), [2 3]);
    end
  end
  q(~isfinite(q)) = 0;
  loaded = any(q ~= 0, 2);
  if ~any(loaded)
    return;
  end
  qmax = max(abs(q(:)));
  c = beam_coords(m);
  red = [0.85 0.1 0.1];
  for k = find(loaded)'
    e = members(k);
    p1 = c(m.km(e, 1), :);
    p2 = c(m.km(e, 2), :);
    if m.family(e) == m.BEAM
      across_member = [0 1 0];
    else
      lam = member_axes(p1, p2, false);
      across_member = lam(2, :);
    end
    len = norm(p2 - p1);
    t = linspace(0, 1, max(2, min(12, round(len / (1.5 * s)) + 1)))';
    qt = (1 - t) * q(k, 1) + t * q(k, 2);
    pieces = cell(numel(t) + 1, 1);
    tails = zeros(numel(t), 3);
    for i = 1:numel(t)
      base = (1 - t(i)) * p1 + t(i) * p2;
      tails(i, :) = base - 2.5 * s * qt(i) / qmax * across_member;
      if abs(qt(i)) > 1e-3 * qmax
        pieces{i} = [arrow_symbol(tails(i, :), base, 0.7 * s); nan(1, 3)];
      end
    end
    pieces{end} = tails;
    symbol_object(ax, m, cat(1, pieces{:}), red, 1, 'memberload', e);
  end
end

% For each node the unit direction pointing away from its members (zero where
% the members balance).
function away = away_from_members(m)
  c = beam_coords(m);
  sums = zeros(m.nnd, 3);
  bars = find(m.family == m.LINE | m.family == m.BEAM);
  if ~isempty(bars)
    a = m.km(bars, 1);
    b = m.km(bars, 2);
    d = unit_rows(c(b, :) - c(a, :));
    for j = 1:3
      sums(:, j) = accumarray([a; b], [-d(:, j); d(:, j)], [m.nnd 1]);
    end
  end
  planes = find(m.family == m.PLANE);
  if ~isempty(planes)
    corners = m.km(planes, 1:3);
    quads = m.codes(planes) ~= 1036;
    centre = zeros(numel(planes), 3);
    for j = 1:3
      cj = c(:, j);
      centre(:, j) = mean(reshape(cj(corners), size(corners)), 2);
      if any(quads)
        four = m.km(planes(quads), 1:4);
        centre(quads, j) = mean(reshape(cj(four), size(four)), 2);
      end
    end
    for q = 1:4
      these = q <= 3 | quads;
      nodes = m.km(planes(these), q);
      d = unit_rows(c(nodes, :) - centre(these, :));
      for j = 1:3
        sums(:, j) = sums(:, j) + accumarray(nodes, d(:, j), [m.nnd 1]);
      end
    end
  end
  away = unit_rows(sums);
end

% Rows scaled to unit length; rows of (nearly) zero length become zero.
function d = unit_rows(d)
  len = sqrt(sum(d .^ 2, 2));
  ok = len > 1e-9 * max([len; 1e-300]);
  d(ok, :) = d(ok, :) ./ repmat(len(ok), 1, size(d, 2));
  d(~ok, :) = 0;
end

% The axis direction (of +-x, +-y) nearest to d, preferring pref where d leaves
% the choice open.
function o = snap(d, pref)
  cand = [pref; 0 -1 0; 0 1 0; -1 0 0; 1 0 0];
  score = cand * d' + 1e-3 * (cand * pref');
  [~, k] = max(score);
  o = cand(k, :);
end

% Of +n and -n the one pointing away from the members (pref breaks ties).
function o = side(n, away, pref)
  o = n;
  lean = dot(n, away);
  if abs(lean) < 1e-6
    lean = dot(n, pref);
    if abs(lean) < 1e-6
      lean = dot(n, [-1 0 0]);
    end
  end
  if lean < 0
    o = -n;
  end
end

function o = symbol_object(ax, m, p, colour, width, tag, node)
  o = draw_line(ax, m, p(:, 1)', p(:, 2)', p(:, 3)', 'Color', colour, 'LineWidth', width, ...
                'Tag', tag, 'UserData', node);
end

% A direction across o in the drawing's plane.
function t = across(o)
  t = [-o(2), o(1), 0];
  if norm(t) < 1e-9
    t = [1 0 0];
  end
  t = t / norm(t);
end

% Triangle with its tip at the node, pointing against o; the fixed support with a
% hatched ground line, the roller with the rolling line beneath (its last two
% points, along the rolling direction).
function p = pin_symbol(node, o, s, roller)
  t = across(o);
  base = node + o * s;
  tri = [node; base + 0.7 * s * t; base - 0.7 * s * t; node];
  gap = nan(1, 3);
  if roller
    g = node + o * 1.35 * s;
    p = [tri; gap; g - s * t; g + s * t];
  else
    p = [tri; gap; base - s * t; base + s * t; gap; hatch(base, o, t, s)];
  end
end

% Hatching under a ground line through base across o.
function p = hatch(base, o, t, s)
  k = linspace(-0.8, 1, 5)';
  a = repmat(base, 5, 1) + k * (s * t);
  b = a + repmat(0.35 * s * (o - t), 5, 1);
  p = reshape(permute(cat(3, a, b, nan(5, 3)), [3 1 2]), [], 3);
end

% The clamped support: a thick wall through the node across o, hatched on the
% side of o.
function p = clamp_symbol(node, o, s)
  if abs(o(3)) > 0.5
    % In space a plate under the node, hatched along its front edges.
    a = [1 0 0] * s;
    b = [0 1 0] * s;
    q = [node - a - b; node + a - b; node + a + b; node - a + b; node - a - b];
    p = [q; nan(1, 3); hatch(node - b, o, [1 0 0], s); nan(1, 3); hatch(node - a, o, [0 1 0], s)];
    return;
  end
  t = across(o);
  p = [node - s * t; node + s * t; nan(1, 3); hatch(node, o, t, s)];
end

% Space supports: two crossed triangles under the node (a roller with a plate
% below them).
function p = pyramid_symbol(node, o, s, roller)
  a = [1 0 0];
  b = [0 1 0];
  base = node + o * s;
  p = [node; base + 0.7 * s * a; base - 0.7 * s * a; node; nan(1, 3); ...
       node; base + 0.7 * s * b; base - 0.7 * s * b; node];
  if roller
    g = base + o * 0.35 * s;
    p = [p; nan(1, 3); g - s * a; g + s * b; g + s * a; g - s * b; g - s * a];
  end
end

% A small square around the node: its rotation is held.
function p = square_symbol(node, s, space)
  q = 0.3 * s * [-1 -1 0; 1 -1 0; 1 1 0; -1 1 0; -1 -1 0];
  if space
    q = q(:, [1 3 2]);
  end
  p = repmat(node, 5, 1) + q;
end

% A spring from the node along o, as a zigzag, with its ground line.
function p = spring_symbol(node, o, s)
  t = across(o);
  along_o = [0; 0.4; 0.4 + (1:6)' * 0.3; 2.6] * s;
  zig = [0; 0; 0.4 * (-1) .^ (1:6)'; 0] * s;
  z = repmat(node, 9, 1) + along_o * o + zig * t;
  g = node + o * 2.6 * s;
  p = [z; nan(1, 3); g - 0.7 * s * t; g + 0.7 * s * t];
end

% A rotational spring: a spiral around the node.
function p = spiral_symbol(node, s)
  a = linspace(0, 4 * pi, 40)';
  r = s * (0.2 + 0.8 * a / (4 * pi));
  p = repmat(node, 40, 1) + [r .* cos(a), r .* sin(a), zeros(40, 1)];
end

% An arrow from a to b with its head at b.
function p = arrow_symbol(a, b, s)
  d = b - a;
  len = norm(d);
  d = d / len;
  t = across(d);
  if abs(d(3)) > 0.9
    t = [1 0 0];
  end
  head = min(0.5 * s, 0.4 * len);
  p = [a; b; nan(1, 3); b - head * d + 0.45 * head * t; b; b - head * d - 0.45 * head * t];
end

% An arrow with two heads at b: a moment vector in space.
function p = double_arrow_symbol(a, b, s)
  d = (b - a) / norm(b - a);
  p = [arrow_symbol(a, b, s); nan(1, 3); arrow_symbol(a, b - 0.4 * s * d, s)];
end

% A turning arrow around the node, counter-clockwise for sense > 0.
function p = arc_symbol(node, r, sense)
  a = linspace(-0.75 * pi, 0.75 * pi, 25)' * sense;
  p = repmat(node, 25, 1) + r * [cos(a), sin(a), zeros(25, 1)];
  tip = p(end, :);
  d = sense * [-sin(a(end)), cos(a(end)), 0];   % direction of travel at the tip
  t = across(d);
  head = 0.45 * r;
  p = [p; nan(1, 3); tip - head * d + 0.45 * head * t; tip; tip - head * d - 0.45 * head * t];
end

% ---------------------------------------------------------------------------
% Force diagrams

function [dscale, ttl, axisname, texts] = draw_diagram(ax, m, opts, marked)
  R = opts.results;
  nel = size(m.km, 1);
  if isempty(R) || ~isfield(R, 'forces') || ~isnumeric(R.forces) || ~isequal(size(R.forces), [nel 12])
    error('telvora_plot:results', ...
          'telvora_plot: Fuer diagram wird R aus telvora_results gebraucht (R.forces mit %d x 12 Werten).', nel);
  end
  comp = opts.diagram;
  members = find(m.family == m.LINE | m.family == m.BEAM);
  spaceframe = any(m.codes(members) == 120 | m.codes(members) == 110);
  if any(strcmp(comp, {'Q', 'M'})) && spaceframe
    error('telvora_plot:diagram', ...
          'telvora_plot: Fuer raeumliche Stabwerke waehlen Sie ''Qy'' oder ''Qz'' bzw. ''My'' oder ''Mz''.');
  end
  % Column of the section force at node 1, the side it is drawn on (2 local y,
  % 3 local z) for each member.
  names = {'N', 'Qy', 'Qz', 'Mt', 'My', 'Mz'};
  col = zeros(numel(members), 1);
  isbeam = m.family(members) == m.BEAM;
  switch comp
    case 'Q'
      col(:) = 2; col(isbeam) = 3;
    case 'M'
      col(:) = 6; col(isbeam) = 5;
    otherwise
      col(:) = find(strcmp(comp, names));
  end
  onside = 2 + (col == 3 | col == 5);
  onside(isbeam) = 2;
  long = struct('N', 'Normalkraft N', 'Q', 'Querkraft Q', 'M', 'Biegemoment M', 'Qy', 'Querkraft Qy', ...
                'Qz', 'Querkraft Qz', 'Mt', 'Torsionsmoment Mt', 'My', 'Biegemoment My', ...
                'Mz', 'Biegemoment Mz');

  % The course of every member: values at the points t (0 at node 1, 1 at node 2).
  courses = cell(numel(members), 1);
  for k = 1:numel(members)
    e = members(k);
    v1 = R.forces(e, col(k));
    v2 = R.forces(e, col(k) + 6);
    if ~isfinite(v1) || ~isfinite(v2)
      continue;
    end
    courses{k} = member_course(m, e, col(k), v1, v2);
  end
  has = ~cellfun(@isempty, courses);
  if ~any(has)
    error('telvora_plot:diagram', 'telvora_plot: R.forces enthaelt fuer ''%s'' keine Werte der gezeichneten Elemente.', comp);
  end
  largest = 0;
  for k = find(has)'
    largest = max(largest, max(abs(courses{k}.v)));
  end
  if largest == 0
    dscale = 1;
  else
    dscale = 0.15 * m.extent / largest;
  end

  % The structure itself, then one filled patch and one line for the diagram.
  grey = [0.35 0.35 0.35];
  [x0, y0, z0] = along(beam_coords(m), segment_path(m.km, members));
  draw_line(ax, m, x0, y0, z0, 'Color', grey, 'LineWidth', 1.5, 'Tag', 'undeformed');
  verts = zeros(0, 3);
  faces = cell(0, 1);
  curve = zeros(0, 3);
  ends = zeros(0, 6);
  endtexts = cell(0, 4);
  texts = cell(0, 4);
  c = beam_coords(m);
  for k = find(has)'
    e = members(k);
    p1 = c(m.km(e, 1), :);
    p2 = c(m.km(e, 2), :);
    if isbeam(k)
      nrm = [0 1 0];
    else
      lam = member_axes(p1, p2, m.spatial);
      nrm = lam(onside(k), :);
      if col(k) == 5 || col(k) == 6
        % A positive moment of a frame member pulls the fibres on the negative
        % side of its transverse axis: it is drawn there, on the tension side.
        nrm = -nrm;
      end
    end
    t = courses{k}.t(:);
    v = courses{k}.v(:);
    base = (1 - t) * p1 + t * p2;
    top = base + dscale * v * nrm;
    np = numel(t);
    % Triangles between the member and the diagram (the only filled patches
    % every toolkit draws in space).
    first = size(verts, 1);
    verts = [verts; base; top]; %#ok<AGROW>
    i = (1:np - 1)';
    faces{end + 1} = first + [i, i + 1, np + i + 1; i, np + i + 1, np + i]; %#ok<AGROW>
    curve = [curve; top; nan(1, 3)]; %#ok<AGROW>
    % The extreme within the member, and both ends (sorted out below).
    [~, inner] = max(abs(v));
    if inner > 1 && inner < np && abs(v(inner)) > 1.02 * max(abs(v([1 end]))) + 1e-12 * largest
      texts(end + 1, :) = value_text(top(inner, :), v(inner), nrm, m.extent, largest); %#ok<AGROW>
    end
    dir = (p2 - p1) / max(norm(p2 - p1), realmin);
    ends(end + 1, :) = [m.km(e, 1), v(1), abs(v(1)) >= abs(v(2)), dir]; %#ok<AGROW>
    ends(end + 1, :) = [m.km(e, 2), v(np), abs(v(np)) >= abs(v(np - 1)), -dir]; %#ok<AGROW>
    endtexts(end + 1, :) = value_text(top(1, :), v(1), nrm, m.extent, largest); %#ok<AGROW>
    endtexts(end + 1, :) = value_text(top(np, :), v(np), nrm, m.extent, largest); %#ok<AGROW>
  end
  texts = [texts; end_values(ends, endtexts, marked, largest)];
  F = cat(1, faces{:});
  if m.space
    patch('Parent', ax, 'Faces', F, 'Vertices', verts, 'FaceColor', [0.75 0.85 1], ...
          'EdgeColor', 'none', 'Tag', 'diagramfill');
  else
    patch('Parent', ax, 'Faces', F, 'Vertices', verts(:, 1:2), 'FaceColor', [0.75 0.85 1], ...
          'EdgeColor', 'none', 'Tag', 'diagramfill');
  end
  draw_line(ax, m, curve(:, 1)', curve(:, 2)', curve(:, 3)', 'Color', [0 0.3 0.8], 'LineWidth', 1.5, ...
            'Tag', 'diagram');
  % Largest first: where values would overlap, the larger one is written.
  if ~isempty(texts)
    [~, order] = sort(-cell2mat(texts(:, 4)));
    texts = texts(order, :);
  end
  lo = Inf; hi = -Inf;
  for k = find(has)'
    lo = min(lo, min(courses{k}.v));
    hi = max(hi, max(courses{k}.v));
  end
  ttl = sprintf('%s: %s bis %s', long.(comp), number(lo), number(hi));
  axisname = comp;
  if ~m.only_beams
    axisname = 'y';
  end
end

% A value written beside the diagram, away from the member; values that are
% rounding noise of the largest are written as 0.
function t = value_text(p, v, nrm, extent, largest)
  if abs(v) <= 1e-9 * largest
    v = 0;
  end
  t = {p + 0.02 * extent * nrm * sign_or_one(v), sprintf('%.3g', v), 'value', abs(v)};
end

% The values at the member ends worth writing: not where the diagram runs on
% smoothly through a node (two members in line, the same value, no support or
% load there, no peak), and once where two members in line meet with one value.
function texts = end_values(ends, endtexts, marked, largest)
  keep = true(size(ends, 1), 1);
  nodes = unique(ends(:, 1));
  for k = nodes'
    at = find(ends(:, 1) == k);
    if numel(at) ~= 2
      continue;
    end
    a = ends(at(1), :);
    b = ends(at(2), :);
    inline = dot(a(4:6), b(4:6)) < -0.999;
    same = abs(a(2) - b(2)) <= 1e-9 * largest + 1e-6 * abs(a(2));
    if inline && same
      keep(at(2)) = false;
      if ~any(marked == k) && ~(a(3) && b(3))
        keep(at(1)) = false;
      end
    end
  end
  texts = endtexts(keep, :);
end

% A number for a title: four digits, whole numbers up to a million without an
% exponent.
function t = number(v)
  if abs(v) >= 1e4 && abs(v) < 1e6
    t = sprintf('%.0f', v);
  else
    t = sprintf('%.4g', v);
  end
end

function s = sign_or_one(v)
  s = sign(v);
  if s == 0
    s = 1;
  end
end

% Coordinates as drawn: beams on their axis (y = 0).
function c = beam_coords(m)
  c = m.coords;
  if m.only_beams
    c(:, 2:3) = 0;
  end
end

% The course of one section force along member e from its end values v1, v2:
% linear, plus for Q and M of the loaded types the part of the element load q
% (across the member, along w of a beam or local y of a frame member), with
% Q = dM/ds and dQ/ds = -q for the beams (M = -EI*w'') and +q for the frame
% members (M = EI*v''); for type 17, q less the foundation's kf*w of the
% element's own deflection.
function course = member_course(m, e, col, v1, v2)
  code = m.codes(e);
  ep = m.ep(e, :);
  q = [0 0];
  kf = 0;
  bends = (code == 15 || code == 17) && (col == 3 || col == 5) || code == 20 && (col == 2 || col == 6);
  if bends
    if code == 20
      q = param(ep, [3 4]);
    else
      q = param(ep, [2 3]);
    end
    if code == 17
      kf = param(ep, 4);
    end
  end
  if ~bends || (all(q == 0) && kf == 0)
    course.t = [0 1];
    course.v = [v1 v2];
    return;
  end
  a = m.km(e, 1);
  b = m.km(e, 2);
  if m.family(e) == m.BEAM
    len = abs(m.xy(b, 1) - m.xy(a, 1));
  else
    len = norm(m.coords(b, :) - m.coords(a, :));
  end
  % Load across the member per unit of t in [0, 1] (polynomials in t, highest
  % power first).
  qt = [0 0 0 0 0 (q(2) - q(1)) q(1)];
  if kf ~= 0
    % The element's own deflection (w, phi at both nodes, its own length).
    w = m.u(a, 1) * [0 0 0 2 -3 0 1] + len * m.u(a, 2) * [0 0 0 1 -2 1 0] + ...
        m.u(b, 1) * [0 0 0 -2 3 0 0] + len * m.u(b, 2) * [0 0 0 1 -1 0 0];
    qt = qt - kf * w;
  end
  if code == 20
    qt = -qt;
  end
  F = polyint(qt);          % integral of q from 0 to t
  G = polyint(F);           % and again
  lin = [zeros(1, numel(G) - 2), v2 - v1, v1];
  if col == 5 || col == 6
    p = lin + len ^ 2 * ([zeros(1, numel(G) - 2), polyval(G, 1), 0] - G);
  else
    lin = lin(2:end);
    p = lin + len * ([zeros(1, numel(F) - 2), polyval(F, 1), 0] - F);
  end
  t = linspace(0, 1, 33);
  % The extreme within the member, where the derivative vanishes.
  r = roots(polyder(p));
  r = real(r(abs(imag(r)) < 1e-12 & real(r) > 0 & real(r) < 1));
  t = unique([t, r(:)']);
  course.t = t;
  course.v = polyval(p, t);
  course.v(1) = v1;
  course.v(end) = v2;
end

function v = param(ep, cols)
  v = zeros(1, numel(cols));
  ok = cols <= numel(ep);
  v(ok) = ep(cols(ok));
end

% ---------------------------------------------------------------------------
% Contours of plane elements and of the field

function [colours, ttl] = draw_contour(ax, m, opts, shift)
  R = opts.results;
  what = opts.contour;
  long = struct('mises', 'von-Mises-Spannung', 'sx', 'Spannung sx', 'sy', 'Spannung sy', ...
                'txy', 'Schubspannung txy', 'phi', 'Feldgroesse phi', 'grad', '|grad phi|');
  if any(strcmp(what, {'phi', 'grad'}))
    elems = find(m.family == m.FIELD);
    if isempty(elems)
      error('telvora_plot:contour', 'telvora_plot: ''%s'' braucht Feldelemente vom Typ 2036.', what);
    end
  else
    elems = find(m.family == m.PLANE);
    if isempty(elems)
      error('telvora_plot:contour', 'telvora_plot: ''%s'' braucht Scheibenelemente (1036, 1037, 1416).', what);
    end
  end
  if strcmp(what, 'phi')
    value = m.u(:, 1);
  elseif strcmp(what, 'grad')
    value = results_field(R, 'nodalgradient', m.nnd, 2);
    value = sqrt(sum(value .^ 2, 2));
  else
    value = results_field(R, 'nodalstress', m.nnd, 4);
    value = value(:, find(strcmp(what, {'sx', 'sy', 'txy', 'mises'})));
  end
  disp2 = m.disp3(:, 1:2);
  if strcmp(what, 'phi') || strcmp(what, 'grad')
    disp2(:) = 0;
  end
  pos = m.coords(:, 1:2) + shift * disp2;
  % Sub-triangles in every element, fewer on large models.
  k = max(1, min(6, floor(sqrt(40000 / numel(elems)))));
  verts = zeros(0, 2);
  faces = zeros(0, 3);
  shades = zeros(0, 1);
  for code = [1036 1037 1416 2036]
    these = elems(m.codes(elems) == code);
    if isempty(these)
      continue;
    end
    [Np, Nc, tri] = element_samples(code, k);
    nn = size(Np, 2);
    nodes = m.km(these, 1:nn);
    gx = Np * reshape(pos(nodes', 1), nn, []);   % points x elements
    gy = Np * reshape(pos(nodes', 2), nn, []);
    if code == 2036
      % The field element's geometry is its corner triangle.
      Ng = Np(:, 1:3) + 0.5 * Np(:, [4 4 5]) + 0.5 * Np(:, [6 5 6]);
      gx = Ng * reshape(pos(nodes(:, 1:3)', 1), 3, []);
      gy = Ng * reshape(pos(nodes(:, 1:3)', 2), 3, []);
    end
    val = Nc * reshape(value(nodes'), nn, []);        % triangles x elements
    np = size(Np, 1);
    first = size(verts, 1);
    verts = [verts; gx(:), gy(:)]; %#ok<AGROW>
    ne = numel(these);
    offs = first + kron((0:ne - 1)' * np, ones(size(tri, 1), 1));
    faces = [faces; repmat(tri, ne, 1) + repmat(offs, 1, 3)]; %#ok<AGROW>
    shades = [shades; val(:)]; %#ok<AGROW>
  end
  patch('Parent', ax, 'Faces', faces, 'Vertices', verts, 'FaceVertexCData', shades, ...
        'FaceColor', 'flat', 'EdgeColor', 'none', 'Tag', 'contour');
  if m.family(elems(1)) == m.FIELD
    path = closed_path(m.km(elems, [1 4 2 5 3 6]));
  else
    path = closed_path(boundary_faces(m.km, m.codes, elems));
  end
  c = zeros(m.nnd, 3);
  c(:, 1:2) = pos;
  [x0, y0] = along(c, path);
  line(x0, y0, 'Parent', ax, 'Color', [0.3 0.3 0.3], 'LineWidth', 0.5, 'Tag', 'outline');
  % The colour range is that of the nodal values.
  used = m.km(elems, :);
  used = unique(used(element_positions(m.family(elems), m.nn(elems), size(m.km, 2))));
  colours = value(used);
  ttl = sprintf('%s: %s bis %s', long.(what), number(min(colours)), number(max(colours)));
end

function v = results_field(R, name, nnd, cols)
  if isempty(R) || ~isfield(R, name) || ~isnumeric(R.(name)) || ~isequal(size(R.(name)), [nnd cols])
    error('telvora_plot:results', ...
          'telvora_plot: Fuer contour wird R aus telvora_results gebraucht (R.%s mit %d x %d Werten).', ...
          name, nnd, cols);
  end
  v = double(R.(name));
end

% Shape functions of an element at the corners of its sub-triangles (Np, one row
% per point) and at their centres (Nc, one row per sub-triangle), and the
% sub-triangles as rows of point numbers; k divisions per side.
function [Np, Nc, tri] = element_samples(code, k)
  if code == 1036 || code == 2036
    [i, j] = ndgrid(0:k, 0:k);
    keep = i + j <= k;
    L2 = i(keep) / k;
    L3 = j(keep) / k;
    id = zeros(k + 1);
    id(keep) = 1:sum(keep(:));
    tri = zeros(0, 3);
    for a = 0:k - 1
      for b = 0:k - 1 - a
        tri(end + 1, :) = [id(a + 1, b + 1), id(a + 2, b + 1), id(a + 1, b + 2)]; %#ok<AGROW>
        if a + b < k - 1
          tri(end + 1, :) = [id(a + 2, b + 1), id(a + 2, b + 2), id(a + 1, b + 2)]; %#ok<AGROW>
        end
      end
    end
    Np = triangle_shapes(code, 1 - L2 - L3, L2, L3);
    c2 = mean(L2(tri), 2);
    c3 = mean(L3(tri), 2);
    Nc = triangle_shapes(code, 1 - c2 - c3, c2, c3);
  else
    [a, b] = ndgrid(linspace(-1, 1, k + 1), linspace(-1, 1, k + 1));
    id = reshape(1:(k + 1) ^ 2, k + 1, k + 1);
    tri = zeros(0, 3);
    for i = 1:k
      for j = 1:k
        tri(end + 1, :) = [id(i, j), id(i + 1, j), id(i + 1, j + 1)]; %#ok<AGROW>
        tri(end + 1, :) = [id(i, j), id(i + 1, j + 1), id(i, j + 1)]; %#ok<AGROW>
      end
    end
    Np = quad_shapes(code, a(:), b(:));
    Nc = quad_shapes(code, mean(a(tri), 2), mean(b(tri), 2));
  end
end

function N = triangle_shapes(code, L1, L2, L3)
  if code == 1036
    N = [L1, L2, L3];
  else
    N = [L1 .* (2 * L1 - 1), L2 .* (2 * L2 - 1), L3 .* (2 * L3 - 1), 4 * L1 .* L2, 4 * L2 .* L3, 4 * L3 .* L1];
  end
end

% Shape functions of the quadrilaterals; corners 1 (+1, +1), 2 (+1, -1),
% 3 (-1, +1), 4 (-1, -1), midside nodes 5 (+1, 0), 6 (-1, 0), 7 (0, +1), 8 (0, -1).
function N = quad_shapes(code, xi, eta)
  cx = [1 1 -1 -1];
  cy = [1 -1 1 -1];
  n = numel(xi);
  if code == 1037
    N = (1 + xi * cx) .* (1 + eta * cy) / 4;
  else
    N = zeros(n, 8);
    N(:, 1:4) = (1 + xi * cx) .* (1 + eta * cy) .* (xi * cx + eta * cy - 1) / 4;
    N(:, 5) = (1 + xi) .* (1 - eta .^ 2) / 2;
    N(:, 6) = (1 - xi) .* (1 - eta .^ 2) / 2;
    N(:, 7) = (1 - xi .^ 2) .* (1 + eta) / 2;
    N(:, 8) = (1 - xi .^ 2) .* (1 - eta) / 2;
  end
end

% ---------------------------------------------------------------------------
% Axes, labels, file

% Equal units on every axis and a margin around everything drawn; beams show w
% (or the section force) itself on their vertical axis.
function finish_axes(ax, m, axisname, scale, colourbar)
  [lo, hi] = drawn_box(ax);
  span = hi - lo;
  big = max(span(1:2 + m.space));
  if big == 0 || ~isfinite(big)
    big = 1;
  end
  margin = 0.06 * big;
  lo = lo - margin;
  hi = hi + margin;
  axis_labels(ax, m, axisname);
  if m.space
    % A flat model keeps a box of some depth in every direction (gnuplot
    % shrinks the whole view to a flat box).
    grow = max(0, 0.8 * (big + 2 * margin) - (hi - lo)) / 2;
    lo = lo - grow;
    hi = hi + grow;
    set(ax, 'XLim', [lo(1) hi(1)], 'YLim', [lo(2) hi(2)], 'ZLim', [lo(3) hi(3)]);
    view(ax, 3);
    if any(m.family == m.FIELD)
      axis(ax, 'normal');
    else
      set(ax, 'DataAspectRatio', [1 1 1]);
    end
    % Fill the figure; few ticks keep them readable.
    if colourbar
      set(ax, 'Position', [0.16 0.1 0.6 0.76]);
    else
      set(ax, 'Position', [0.04 0.06 0.92 0.84]);
    end
    for a = 'XYZ'
      lim = get(ax, [a 'Lim']);
      set(ax, [a 'Tick'], nice_ticks(lim(1), lim(2), 4));
    end
    if any(m.family == m.FIELD)
      % The height shows phi itself, not its scaled length.
      lim = get(ax, 'ZLim');
      ticks = nice_ticks(lim(1) / scale, lim(2) / scale, 4);
      set(ax, 'ZTick', ticks * scale, 'ZTickLabel', tick_texts(ticks));
    end
  else
    % Widen the shorter side to the proportions of the axes box, so that equal
    % units fill it.
    pos = get(ax, 'Position');
    if colourbar
      pos(3) = pos(3) * 0.85;
    end
    box_ratio = (pos(3) * 640) / (pos(4) * 480);
    w = hi(1) - lo(1);
    hgt = hi(2) - lo(2);
    if m.only_beams && w / hgt > box_ratio
      % A beam stays a strip: the box is made as flat as the beam (at least a
      % quarter of the figure high) rather than left empty.
      pos(1) = pos(1) + 0.06;   % room for the values on the vertical axis
      pos(3) = pos(3) - 0.06;
      flat = min(pos(4), max(0.25, pos(3) * 640 / 480 * hgt / w));
      pos(2) = pos(2) + (pos(4) - flat) / 2;
      pos(4) = flat;
      set(ax, 'Position', pos);
      box_ratio = (pos(3) * 640) / (pos(4) * 480);
    end
    if w / hgt < box_ratio
      grow = (hgt * box_ratio - w) / 2;
      lo(1) = lo(1) - grow; hi(1) = hi(1) + grow;
    else
      grow = (w / box_ratio - hgt) / 2;
      lo(2) = lo(2) - grow; hi(2) = hi(2) + grow;
    end
    set(ax, 'XLim', [lo(1) hi(1)], 'YLim', [lo(2) hi(2)], 'DataAspectRatio', [1 1 1]);
    if m.only_beams
      % The vertical axis shows the drawn quantity itself, not its scaled length.
      % Very small or large values get a common power of ten in the axis label,
      % which keeps the tick texts short.
      ticks = nice_ticks(lo(2) / scale, hi(2) / scale, 5);
      power = floor(log10(max(abs(ticks))));
      if isempty(power) || ~isfinite(power) || (power >= -1 && power <= 3)
        power = 0;
      end
      set(ax, 'YTick', ticks * scale, 'YTickLabel', tick_texts(ticks / 10 ^ power));
      if power ~= 0
        ylabel(ax, sprintf('%s / 1e%d', axisname, power));
      end
      if m.wdown
        set(ax, 'YDir', 'reverse');
      end
    end
  end
  box(ax, 'on');
end

function axis_labels(ax, m, axisname)
  xlabel(ax, 'x');
  ylabel(ax, axisname);
  if m.space
    if any(m.family == m.FIELD)
      zlabel(ax, 'phi');
    else
      zlabel(ax, 'z');
    end
  end
end

% The box around the data of every line and patch of the axes.
function [lo, hi] = drawn_box(ax)
  lo = [Inf Inf Inf];
  hi = -lo;
  pts = {};
  for o = findobj(ax, 'Type', 'line')'
    z = get(o, 'ZData');
    x = get(o, 'XData');
    if isempty(z)
      z = zeros(size(x));
    end
    pts{end + 1} = [x(:), reshape(get(o, 'YData'), [], 1), z(:)]; %#ok<AGROW>
  end
  for o = findobj(ax, 'Type', 'patch')'
    v = get(o, 'Vertices');
    pts{end + 1} = [v, zeros(size(v, 1), 3 - size(v, 2))]; %#ok<AGROW>
  end
  for k = 1:numel(pts)
    for a = 1:3
      v = pts{k}(isfinite(pts{k}(:, a)), a);
      if ~isempty(v)
        lo(a) = min(lo(a), min(v));
        hi(a) = max(hi(a), max(v));
      end
    end
  end
  lo(~isfinite(lo)) = 0;
  hi(~isfinite(hi)) = 0;
end

function t = tick_texts(ticks)
  t = arrayfun(@(v) sprintf('%g', v), ticks, 'UniformOutput', false);
end

% About n round tick values between a and b.
function ticks = nice_ticks(a, b, n)
  if ~(b > a)
    ticks = a;
    return;
  end
  raw = (b - a) / n;
  p = 10 ^ floor(log10(raw));
  steps = [1 2 2.5 5 10] * p;
  step = steps(find(steps >= raw, 1));
  ticks = (ceil(a / step):floor(b / step)) * step;
  ticks(abs(ticks) < 1e-12 * step) = 0;
end

% Points along the lines of the support and load symbols, a few pixels apart.
function p = symbol_points(ax)
  p = zeros(0, 3);
  tags = {'fixed', 'roller', 'clamped', 'rotation', 'spring', 'prescribed', 'load', 'moment', 'memberload'};
  for o = findobj(ax, 'Type', 'line')'
    if ~any(strcmp(get(o, 'Tag'), tags))
      continue;
    end
    x = get(o, 'XData'); y = get(o, 'YData'); z = get(o, 'ZData');
    if isempty(z)
      z = zeros(size(x));
    end
    q = [x(:), y(:), z(:)];
    for k = 1:size(q, 1) - 1
      if all(isfinite(q(k, :))) && all(isfinite(q(k + 1, :)))
        t = linspace(0, 1, 8)';
        p = [p; (1 - t) * q(k, :) + t * q(k + 1, :)]; %#ok<AGROW>
      end
    end
  end
end

% Node and element numbers and the texts of a diagram, each written only where
% it overlaps none written before it (all of them with 'labels', 'all').
function place_texts(ax, m, opts, texts)
  c = beam_coords(m);
  if opts.labels
    nodes = m.used(:);
    names = arrayfun(@(k) sprintf(' %d', k), nodes, 'UniformOutput', false);
    texts = [texts; num2cell(c(nodes, :), 2), names, repmat({'label', 0}, numel(nodes), 1)];
    % Element numbers at the centre of the corners.
    elems = find(m.family > 0);
    corners = 2 * ones(numel(elems), 1);
    corners(m.family(elems) == m.PLANE | m.family(elems) == m.FIELD) = 3;
    corners(ismember(m.codes(elems), [1037 1416])) = 4;
    centre = zeros(numel(elems), 3);
    for j = 1:max(corners)
      on = corners >= j;
      centre(on, :) = centre(on, :) + c(m.km(elems(on), j), :);
    end
    centre = centre ./ repmat(corners, 1, 3);
    names = arrayfun(@(e) sprintf('%d', e), elems, 'UniformOutput', false);
    texts = [texts; num2cell(centre, 2), names, repmat({'elementlabel', 0}, numel(elems), 1)];
  end
  if isempty(texts)
    return;
  end
  % Positions on the screen in pixels of the axes box, and of the symbols of
  % supports and loads.
  pts = cat(1, texts{:, 1});
  symbols = symbol_points(ax);
  pts = [pts; symbols];
  if m.space
    [az, el] = view(ax);
    az = az * pi / 180;
    el = el * pi / 180;
    % Projection onto the screen of the view (azimuth about z, then elevation).
    T = [cos(az), sin(az), 0; -sin(el) * sin(az), sin(el) * cos(az), cos(el)];
    lim = [get(ax, 'XLim'); get(ax, 'YLim'); get(ax, 'ZLim')];
    [gx, gy, gz] = ndgrid(lim(1, :), lim(2, :), lim(3, :));
    corners = T(1:2, 1:3) * [gx(:)'; gy(:)'; gz(:)'];
    scr = T(1:2, 1:3) * pts';
    span = max(corners, [], 2) - min(corners, [], 2);
  else
    scr = pts(:, 1:2)';
    span = [diff(get(ax, 'XLim')); diff(get(ax, 'YLim'))];
  end
  pos = get(ax, 'Position');
  % Pixels per unit; the toolkits keep a margin inside the axes position.
  px = 0.85 * min(pos(3) * 640 / span(1), pos(4) * 480 / span(2));
  scr = scr * px;
  if m.only_beams && m.wdown
    scr(2, :) = -scr(2, :);
  end
  n = size(texts, 1);
  placed = zeros(0, 4);
  taken = [scr(1, n + 1:end)' - 3, scr(2, n + 1:end)' - 3, scr(1, n + 1:end)' + 3, scr(2, n + 1:end)' + 3];
  keep = false(n, 1);
  candidates = 1:n;
  if opts.labels ~= 2
    % At most one text of each kind starts in a cell of a text's size: the first.
    kind = 1 + strcmp(texts(:, 3), 'elementlabel') + 2 * strcmp(texts(:, 3), 'value');
    cell_of = [floor(scr(1, 1:n)' / 20), floor(scr(2, 1:n)' / 16), kind];
    [~, first] = unique(cell_of, 'rows', 'first');
    candidates = sort(first(:))';
  end
  for k = candidates
    % Size in pixels of a text of font size 8 as gnuplot and the others draw it.
    w = 9 * numel(texts{k, 2}) + 4;
    b = [scr(1, k), scr(2, k) - 8, scr(1, k) + w, scr(2, k) + 8];
    if strcmp(texts{k, 3}, 'elementlabel')
      b([1 3]) = b([1 3]) - w / 2;   % element numbers are centred
    end
    others = placed;
    if strcmp(texts{k, 3}, 'elementlabel')
      others = [placed; taken];   % element numbers also give way to the symbols
    end
    free = ~any(b(1) < others(:, 3) & others(:, 1) < b(3) & b(2) < others(:, 4) & others(:, 2) < b(4));
    if opts.labels == 2 || free
      keep(k) = true;
      placed(end + 1, :) = b; %#ok<AGROW>
    end
  end
  for k = find(keep)'
    p = texts{k, 1};
    tag = texts{k, 3};
    style = struct('label', {{'left', [0.2 0.2 0.2]}}, 'elementlabel', {{'center', [0.75 0.1 0.1]}}, ...
                   'value', {{'left', [0 0.2 0.6]}});
    look = style.(tag);
    if m.space
      text(p(1), p(2), p(3), texts{k, 2}, 'Parent', ax, 'FontSize', 8, 'Color', look{2}, ...
           'HorizontalAlignment', look{1}, 'Tag', tag);
    else
      text(p(1), p(2), texts{k, 2}, 'Parent', ax, 'FontSize', 8, 'Color', look{2}, ...
           'HorizontalAlignment', look{1}, 'Tag', tag);
    end
  end
end

function h = new_figure(visible)
  octave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
  if isempty(visible)
    visible = 'on';
    if octave && ~have_window_system()
      visible = 'off';
    end
  end
  if octave
    state = warning('off', 'Octave:gnuplot-graphics');
  end
  h = figure('Visible', visible);
  if octave
    warning(state);
  end
end

function write_picture(h, file, format)
  octave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
  if octave
    % With standard input closed, the next file opened gets stream number 0, which
    % fclose (and so print) refuses: keep that number taken by the null device.
    fid = fopen(null_device(), 'r');
    if fid > 2
      fclose(fid);
    end
  end
  if octave && strcmp(get(h, '__graphics_toolkit__'), 'gnuplot')
    % gnuplot draws the picture itself with its cairo terminals, without Ghostscript.
    devices = struct('png', '-dpngcairo', 'pdf', '-dpdfcairo', 'svg', '-dsvg');
    state = warning('off', 'print:nogs');
    print(h, file, devices.(format(2:end)), '-S640,480');
    warning(state);
  else
    devices = struct('png', '-dpng', 'pdf', '-dpdf', 'svg', '-dsvg');
    print(h, file, devices.(format(2:end)), '-r100');
  end
end

function name = null_device()
  if ispc()
    name = 'NUL';
  else
    name = '/dev/null';
  end
end
