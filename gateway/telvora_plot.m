function [h, scale] = telvora_plot(xy, km, u, varargin)
% TELVORA_PLOT  Zeichnet ein Modell unverformt und verformt.
%
% Aufruf
%   h = telvora_plot(xy, km, u)
%   h = telvora_plot(xy, km, u, 'Name', Wert, ...)
%   [h, scale] = telvora_plot(...)
%
%   xy, km wie beim Aufruf von telvora, u die Verschiebungen aus
%   [status, u] = telvora(...). Gezeichnet wird das unverformte Modell duenn
%   und grau, darueber das verformte mit den um scale vergroesserten
%   Verschiebungen. h ist das Grafikfenster (figure), scale der benutzte
%   Vergroesserungsfaktor.
%
% Optionen (Name/Wert-Paare, Gross-/Kleinschreibung egal)
%   'scale'    Vergroesserungsfaktor der Verschiebungen. Vorgabe: automatisch,
%              die groesste Verschiebung wird ein Zehntel der Modellgroesse
%              (beim Feld vom Typ 2036 die groesste Feldgroesse ein Viertel).
%   'file'     Name einer PNG-Datei, in die das Bild geschrieben wird.
%   'et'       Elementtypen wie bei telvora (Spalte 1 Typkennzahl, 0 =
%              automatische Wahl). Vorgabe: alle 0.
%   'labels'   'on' schreibt die Knotennummern an. Vorgabe: 'off'.
%   'fill'     'on' faerbt Scheibenelemente nach dem Betrag der Verschiebung
%              ein (mit Farbskala). Vorgabe: 'off'.
%   'wdown'    'on' laesst bei Balken die w-Achse nach unten zeigen (fuer
%              w positiv nach unten). Vorgabe: 'off'.
%   'visible'  'on' oder 'off' fuer das Grafikfenster. Vorgabe: 'on', ohne
%              Bildschirm 'off'.
%
% Elementfamilien (Typ aus et, sonst wie telvora aus ndim = Spalten von xy,
% ndof = Spalten von u, npe = Spalten von km)
%   Linienelemente 10, 11, 20, 10020 (eben) und 110, 120 (raeumlich):
%     gerade Linien zwischen den verschobenen Knoten, raeumlich in 3D.
%   Balken 15, 17, 10015 (ndim = 1): Biegelinie w ueber x, zwischen den
%     Knoten aus w und phi mit der kubischen Form des Balkens.
%   Scheiben 1036, 1037, 1416: Elementraender in der Reihenfolge des Randes
%     (Vierecke 1 - 2 - 4 - 3, beim Typ 1416 mit den Seitenmittelknoten).
%   Feld 2036: die Feldgroesse phi als farbige Flaeche ueber den Dreiecken
%     (Hoehe scale*phi), mit Farbskala.
%   Elemente anderer Typen werden nicht gezeichnet.
%
% Beispiel
%   [status, u] = telvora(xy, km, ep, kr, bk);
%   telvora_plot(xy, km, u, 'labels', 'on', 'file', 'fachwerk.png');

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
  auto = automatic_type(ndim, ndof, npe);
  codes(codes == 0) = auto;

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

  LINE = 1; BEAM = 2; PLANE = 3; FIELD = 4;
  drawn = family(family > 0);
  only_beams = all(drawn == BEAM);
  only_fields = all(drawn == FIELD);
  % Only the space types use z; everything else lies in the x-y plane.
  spatial = any(family == LINE & ismember(codes, [110 120]));
  space = spatial || any(family == FIELD);
  coords = zeros(nnd, 3);
  disp3 = zeros(nnd, 3);
  nc = min(ndim, 2 + spatial);
  coords(:, 1:nc) = xy(:, 1:nc);
  nt = min(ndof, nc);
  disp3(:, 1:nt) = u(:, 1:nt);
  used = used_nodes(km, family, nn);

  if isempty(opts.scale)
    scale = automatic_scale(coords, disp3, u, used, only_beams, only_fields, ndim);
  else
    scale = opts.scale;
  end

  h = new_figure(opts.visible);
  ax = axes('Parent', h);
  hold(ax, 'on');
  grey = [0.6 0.6 0.6];
  blue = [0.0 0.3 0.8];
  colours = [];  % the colour data drawn, for the colour bar

  % Line elements: one line object each for the undeformed and the deformed model,
  % the elements separated by NaN.
  lines = find(family == LINE);
  if ~isempty(lines)
    path = segment_path(km, lines);
    [x0, y0, z0] = along(coords, path);
    [x1, y1, z1] = along(coords + scale * disp3, path);
    if space
      line(x0, y0, z0, 'Parent', ax, 'Color', grey, 'LineWidth', 0.5, 'Tag', 'undeformed');
      line(x1, y1, z1, 'Parent', ax, 'Color', blue, 'LineWidth', 1.5, 'Tag', 'deformed');
    else
      line(x0, y0, 'Parent', ax, 'Color', grey, 'LineWidth', 0.5, 'Tag', 'undeformed');
      line(x1, y1, 'Parent', ax, 'Color', blue, 'LineWidth', 1.5, 'Tag', 'deformed');
    end
  end

  % Beams on a line: the deflection line, cubic between the nodes.
  beams = find(family == BEAM);
  if ~isempty(beams)
    [xb, wb] = deflection_line(xy(:, 1), u(:, 1:2), km(beams, 1:2), scale);
    xa = along(coords, segment_path(km, beams));
    line(xa, zeros(size(xa)), 'Parent', ax, 'Color', grey, 'LineWidth', 0.5, 'Tag', 'undeformed');
    line(xb, wb, 'Parent', ax, 'Color', blue, 'LineWidth', 1.5, 'Tag', 'deformed');
    ends = unique(km(beams, 1:2));
    line(xy(ends, 1)', scale * u(ends, 1)', 'Parent', ax, 'LineStyle', 'none', ...
         'Marker', 'o', 'MarkerSize', 4, 'Color', blue, 'Tag', 'nodes');
  end

  % Plane elements: outlines in the order of their boundary, drawn as lines (far
  % quicker to draw than unfilled patches).
  planes = find(family == PLANE);
  if ~isempty(planes)
    path = closed_path(boundary_faces(km, codes, planes));
    if opts.fill
      magnitude = sqrt(sum(disp3 .^ 2, 2));
      % Each triangle takes the mean of its corners: flat colours draw alike in
      % every graphics toolkit.
      tri = fill_triangles(km, codes, planes);
      colours = mean(magnitude(tri), 2);
      patch('Parent', ax, 'Faces', tri, 'Vertices', coords(:, 1:2) + scale * disp3(:, 1:2), ...
            'FaceVertexCData', colours, 'FaceColor', 'flat', 'EdgeColor', 'none', ...
            'Tag', 'magnitude');
    end
    [x0, y0] = along(coords, path);
    [x1, y1] = along(coords + scale * disp3, path);
    line(x0, y0, 'Parent', ax, 'Color', grey, 'LineWidth', 0.5, 'Tag', 'undeformed');
    line(x1, y1, 'Parent', ax, 'Color', blue, 'LineWidth', 1, 'Tag', 'deformed');
  end

  % The scalar field: a coloured surface of height scale*phi over the triangles.
  fields = find(family == FIELD);
  if ~isempty(fields)
    phi = u(:, 1);
    [x0, y0] = along(coords, closed_path(km(fields, [1 4 2 5 3 6])));
    line(x0, y0, zeros(size(x0)), 'Parent', ax, 'Color', grey, 'LineWidth', 0.5, 'Tag', 'undeformed');
    sub = km(fields, [1 4 6, 4 2 5, 6 5 3, 4 5 6]);
    sub = reshape(sub', 3, [])';
    patch('Parent', ax, 'Faces', sub, 'Vertices', [coords(:, 1:2), scale * phi], ...
          'FaceVertexCData', phi, 'FaceColor', 'interp', 'EdgeColor', 'none', 'Tag', 'deformed');
    colours = [colours; phi];
  end

  if opts.labels
    pos = coords(used, :);
    if only_beams
      pos(:, 2:3) = 0;  % on the beam's axis
    end
    names = arrayfun(@(k) sprintf(' %d', k), used(:), 'UniformOutput', false);
    text(pos(:, 1), pos(:, 2), pos(:, 3), names, 'Parent', ax, ...
         'FontSize', 8, 'Color', [0.3 0.3 0.3], 'Tag', 'label');
  end

  if only_beams
    xlabel(ax, 'x');
    ylabel(ax, 'w');
    if opts.wdown
      set(ax, 'YDir', 'reverse');
    end
  else
    axis(ax, 'equal');
    xlabel(ax, 'x');
    ylabel(ax, 'y');
  end
  if space
    if ~isempty(fields)
      zlabel(ax, 'phi');
      axis(ax, 'normal');
    else
      zlabel(ax, 'z');
    end
    view(ax, 3);
  end
  if only_fields
    title(ax, sprintf('Feldgroesse phi (Farbe), Hoehe %.3g * phi', scale));
  elseif ~isempty(planes) && opts.fill
    title(ax, sprintf('Verformung %.3g-fach, Farbe: |u|', scale));
  else
    title(ax, sprintf('Verformung, Verschiebungen %.3g-fach', scale));
  end
  box(ax, 'on');
  hold(ax, 'off');
  % The colour bar comes last: some toolkits drop labels set after it.
  if ~isempty(colours)
    lo = min(colours);
    hi = max(colours);
    if lo == hi
      % One colour only (a single element, or nothing moves): the scale needs a range.
      set(ax, 'CLim', lo + [-1 1] * max(abs(lo), 1));
    end
    colorbar(ax);
  end

  if ~isempty(opts.file)
    write_png(h, opts.file);
  end
end

function opts = parse_options(args)
  opts = struct('scale', [], 'file', '', 'et', [], 'labels', false, 'fill', false, ...
                'wdown', false, 'visible', '');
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
      case 'et'
        opts.et = value;
      case {'labels', 'fill', 'wdown'}
        opts.(lower(name)) = on_off(name, value);
      case 'visible'
        if on_off(name, value)
          opts.visible = 'on';
        else
          opts.visible = 'off';
        end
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

% The type the module chooses when the type code is 0; the element parameters only
% pick the variant within a family, so any member of the family serves here.
function code = automatic_type(ndim, ndof, npe)
  table = [1 2 2 15; 2 1 6 2036; 2 2 2 10; 2 2 3 1036; 2 2 4 1037; 2 2 8 1416;
           2 3 2 20; 3 3 2 110; 3 6 2 120];
  row = find(table(:, 1) == ndim & table(:, 2) == ndof & table(:, 3) == npe, 1);
  if isempty(row)
    code = -1;
  else
    code = table(row, 4);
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

% Largest displacement a tenth of the model's extent (the field's largest value a
% quarter); 1 when nothing moves.
function scale = automatic_scale(coords, disp3, u, used, only_beams, only_fields, ndim)
  if only_beams
    extent = max(coords(used, 1)) - min(coords(used, 1));
    largest = max(abs(u(used, 1)));
    fraction = 0.1;
  elseif only_fields
    c = coords(used, 1:min(ndim, 2));
    extent = max(max(c, [], 1) - min(c, [], 1));
    largest = max(abs(u(used, 1)));
    fraction = 0.25;
  else
    extent = max(max(coords(used, :), [], 1) - min(coords(used, :), [], 1));
    largest = max(sqrt(sum(disp3(used, :) .^ 2, 2)));
    fraction = 0.1;
  end
  if isempty(largest) || ~isfinite(largest) || largest == 0 || ~isfinite(extent) || extent == 0
    scale = 1;
  else
    scale = fraction * extent / largest;
  end
end

% The nodes of the drawn elements, ascending.
function used = used_nodes(km, family, nn)
  used = unique(km(element_positions(family, nn, size(km, 2))));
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
  m = size(faces, 1);
  count = sum(~isnan(faces), 2);
  closed = [faces, nan(m, 2)];
  closed(sub2ind(size(closed), (1:m)', count + 1)) = faces(:, 1);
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
  m = size(ends, 1);
  x = nan(numel(t) + 1, m);
  w = nan(numel(t) + 1, m);
  for e = 1:m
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

function write_png(h, file)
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
    % gnuplot draws the picture itself with its cairo terminal, without Ghostscript.
    state = warning('off', 'print:nogs');
    print(h, file, '-dpngcairo', '-S640,480');
    warning(state);
  else
    print(h, file, '-dpng', '-r100');
  end
end

function name = null_device()
  if ispc()
    name = 'NUL';
  else
    name = '/dev/null';
  end
end
