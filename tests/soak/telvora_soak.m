% TELVORA_SOAK  Many calls of the module in one Octave process.
%   telvora_soak (moddir, ncalls, mode) makes ncalls calls of telvora from moddir,
%   cycling through valid models of every element type, calls refused with each of
%   the module's messages and analyses that stop with status 0.  Every repeated call
%   must give what its first call gave (results bit for bit).
%   mode "soak": the process runs with its address space limited to a few GB (ulimit
%   -v), so that a model of 700 million nodes gets the memory message; the resident
%   memory after the loop must lie within 1 % or 4 MiB of what it was after the
%   first 100 calls (or after every case ran twice, if that is later).  mode "leaks": for a run under a memory checker; no memory
%   message and no memory figures.
%   Prints a summary on standard error (the module's progress lines go to standard
%   output) and ends Octave with exit code 1 on any failure.
function telvora_soak (moddir, ncalls, mode)
  addpath (moddir);
  checkmemory = strcmp (mode, "soak");
  % The largest model first: once it has run twice the allocator has settled on
  % where it keeps blocks of that size, so the baseline is taken after that.
  cases = [stopped_analyses(), valid_models(), refused_calls(checkmemory)];
  ncases = numel (cases);
  first = cell (1, ncases);
  nfail = 0;
  rss100 = NaN;
  baseline = max (100, ncases + 1);
  for i = 1:ncalls
    c = cases{mod (i - 1, ncases) + 1};
    k = mod (i - 1, ncases) + 1;
    got = outcome (c);
    if (isempty (first{k}))
      first{k} = got;
      why = check_first (c, got);
    elseif (! isequal (got, first{k}))
      why = "differs from the first call";
    else
      why = "";
    endif
    if (! isempty (why))
      nfail += 1;
      if (nfail <= 20)
        fprintf (stderr, "call %d (%s): %s\n", i, c.name, why);
      endif
    endif
    if (i == baseline)
      rss100 = status_kib ("VmRSS");
    endif
  endfor
  rssend = status_kib ("VmRSS");
  fprintf (stderr, "%d calls of %d cases, %d failed\n", ncalls, ncases, nfail);
  if (checkmemory)
    growth = rssend - rss100;
    allowed = max (0.01 * rss100, 4096);
    fprintf (stderr, "resident memory after %d calls %d KiB, after %d calls %d KiB (%+d KiB, allowed %d)\n",
             baseline, rss100, ncalls, rssend, growth, round (allowed));
    if (growth > allowed)
      nfail += 1;
    endif
  endif
  exit (nfail > 0);
endfunction

% What a call gave: the error message, or the status and the bits of u.
function o = outcome (c)
  o = struct ("message", "", "status", [], "bits", []);
  try
    if (c.nout == 2)
      [s, u] = telvora (c.args{:});
      o.status = s;
      o.bits = typecast (u(:), "uint64");
      o.size = size (u);
    else
      out = cell (1, c.nout);
      [out{:}] = telvora (c.args{:});
    endif
  catch err
    o.message = err.message;
  end_try_catch
endfunction

function why = check_first (c, o)
  why = "";
  switch (c.kind)
    case "solved"
      if (! isempty (o.message))
        why = o.message;
      elseif (o.status != 1)
        why = "status is not 1";
      elseif (! isequal (o.size, c.usize) || any (isnan (typecast (o.bits, "double"))))
        why = "u has the wrong size or is not a number";
      endif
    case "stopped"
      if (! isempty (o.message))
        why = o.message;
      elseif (o.status != 0 || any (o.bits != 0))
        why = "not status 0 with u zero";
      endif
    case "refused"
      if (! strcmp (o.message, ["telvora: " c.message]))
        why = ["message '" o.message "'"];
      endif
  endswitch
endfunction


function c = solved (name, varargin)
  c = struct ("name", name, "kind", "solved", "nout", 2, "message", "");
  c.args = varargin;
  c.usize = [rows(varargin{1}), columns(varargin{5})];
  if (isscalar (varargin{1}))
    c.usize = [varargin{6}, varargin{2}];
  endif
endfunction

function c = refused (message, nout, varargin)
  c = struct ("name", message, "kind", "refused", "nout", nout, "message", message);
  c.args = varargin;
endfunction

function c = stopped (name, varargin)
  c = struct ("name", name, "kind", "stopped", "nout", 2, "message", "");
  c.args = varargin;
endfunction

% The plane truss with a spring, prescribed and coupled displacements.
function a = truss ()
  a = {[0 0; 1 0; 1 1; 0 1], [1 2; 2 3; 3 4; 4 1; 1 3], [100; 100; 100; 100; 150], ...
       [1 1; 0 0; 0 0; 1 0], [0 0; 0 0; 10 -5; 0 0], [0 0; 0 0; 0 50; 0 0], ...
       [0 0; 0 1; 1 0; 0 0], [0 0; 0.02 0; 0 0; 0 0.01], zeros(5, 5), zeros(4, 1), ...
       zeros(4, 3)};
endfunction

function cases = valid_models ()
  a = truss ();
  cases = {solved("bars 10", a{:}), solved("bars 10, scalar form", 2, 2, 2, 1, 5, 4, a{1:8}), ...
    solved("bars 10, skew roller", [0 0; 2 0; 1 1], [1 2; 2 3; 1 3], [100; 100; 100], ...
           [1 1; 0 0; 0 0], [0 0; 0 0; 5 -10], zeros(3, 2), zeros(3, 2), zeros(3, 2), ...
           zeros(3, 5), [0; 1; 0], [0 0 0; 30 0 0; 0 0 0]), ...
    solved("bars 11", [0 0; 1 0; 0.5 1], [1 2; 2 3; 1 3], [200 0.001; 150 0; 150 -0.002], ...
           [1 1; 0 1; 0 0], [0 0; 0 0; 3 -4], zeros(3, 2), zeros(3, 2), zeros(3, 2), ...
           [11 2 0 0 0; 11 2 0 0 0; 11 2 0 0 0]), ...
    solved("bars 110", [0 0 0; 1 0 0; 0 1 0; 0.3 0.3 1], [1 4; 2 4; 3 4], [100; 120; 140], ...
           [1 1 1; 1 1 1; 1 1 1; 0 0 0], [0 0 0; 0 0 0; 0 0 0; 1 2 -10]), ...
    solved("beams 15", [0; 1; 2.5], [1 2; 2 3], [1000 -1 -2; 800 -2 0], [1 0; 0 0; 1 0], ...
           [0 0; -5 0; 0 0]), ...
    solved("beams 17", [0; 1; 2; 3], [1 2; 2 3; 3 4], [500 -1 -1 50; 500 -1 0 50; 500 0 0 50], ...
           [1 1; 0 0; 0 0; 0 0], zeros(4, 2)), ...
    solved("beams 10015", [0; 2; 4], [1 2; 2 3], [2000 1; 2000 1], [1 1; 0 0; 0 0], ...
           [0 0; 0 0; -3 1], [0 0; 10 0; 0 0]), ...
    solved("frames 20", [0 0; 0 3; 4 3; 4 0], [1 2; 2 3; 3 4], ...
           [5000 1e5 0 0; 8000 1e5 -2 -2; 5000 1e5 0 0], [1 1 1; 0 0 0; 0 0 0; 1 1 1], ...
           [0 0 0; 10 0 0; 0 0 0; 0 0 0]), ...
    solved("frames 10020", [0 0; 0 3; 4 3; 4 0], [1 2; 2 3; 3 4], ...
           [5000 1e5 2; 8000 1e5 3; 5000 1e5 2], [1 1 1; 0 0 0; 0 0 0; 1 1 0], ...
           [0 0 0; 10 -5 0; 0 0 0; 0 0 0], zeros(4, 3), [0 0 0; 0 0 1; 0 0 1; 0 0 0]), ...
    solved("space frame 120", [0 0 0; 2 0 0; 2 1.5 0; 2 1.5 1], [1 2; 2 3; 3 4], ...
           [2e5 8e4 2 3 1 10; 2e5 8e4 2 3 1 10; 2e5 8e4 1 1 1 5], [ones(1, 6); zeros(3, 6)], ...
           [zeros(2, 6); 0 0 -1 0 0 0; 2 1 -3 0.5 0 0]), ...
    solved("triangles 1036", [0 0; 1 0; 1 1; 0 1], [1 2 3; 1 3 4], [0.1 2e4 0.3; 0.1 2e4 0.3], ...
           [1 1; 0 0; 0 0; 1 0], [0 0; 5 0; 5 -1; 0 0]), ...
    solved("triangles 2036", [0 0; 0.5 0; 1 0; 0 0.5; 0.5 0.5; 1 0.5; 0 1; 0.5 1; 1 1], ...
           [1 3 9 2 6 5; 1 9 7 5 8 4], zeros(2, 0), [1; 1; 1; 0; 0; 0; 0; 0; 0], zeros(9, 1)), ...
    solved("quadrilaterals 1037", [0 0; 1 0; 2 0; 0 1; 1 1; 2 1], [5 2 4 1; 6 3 5 2], ...
           [0.2 1e4 0.25; 0.2 1e4 0.25], [1 1; 0 0; 0 0; 1 0; 0 0; 0 0], ...
           [0 0; 0 0; 2 0; 0 0; 0 0; 2 -1]), ...
    solved("quadrilaterals 1416", [1 1; 1 0; 0 1; 0 0; 1 0.5; 0 0.5; 0.5 1; 0.5 0], ...
           1:8, [0.1 3e4 0.2], [0 0; 0 0; 1 0; 1 1; 0 0; 1 0; 0 0; 0 0], ...
           [1 0; 1 0; 0 0; 0 0; 2 0; 0 0; 0 0; 0 0]), ...
    solved("mixed types", [0 0; 1 0; 1 1; 0 1], [1 2 0; 2 3 4; 1 4 0; 1 3 0], ...
           [100 1e4 0 0; 0.1 1e4 0.3 0; 500 0 0 0; 500 0 0 0], [1 1 1; 0 0 0; 0 0 1; 0 0 1], ...
           [0 0 0; 0 -2 0; 3 0 0; 0 0 0], zeros(4, 3), zeros(4, 3), zeros(4, 3), ...
           [20 2 0 0 0; 1036 3 0 0 0; 10 2 0 0 0; 10 2 0 0 0])};
endfunction

function cases = refused_calls (limited)
  a = truss ();
  s = [{2, 2, 2, 1, 5, 4}, a];
  names = {"Koordinatenmatrix xy", "Koinzidenzmatrix km", "Elementparametermatrix ep", ...
           "Randbedingungsmatrix kr", "Belastungsmatrix bk", "Federsteifigkeitsmatrix sc", ...
           "Matrix der identischen Verschiebungen li", ...
           "Matrix der vorgeschriebenen Verschiebungen pu", "Matrix der Elementtypen et", ...
           "Matrix der Schraeglager sl", "Matrix der Schraeglagerwinkel sw"};
  cases = {refused("Zwei Ausgabewerte werden von telvora erzeugt.", 1, a{:}), ...
           refused("Nicht genuegend Eingabewerte fuer telvora.", 2, s{1:10}), ...
           refused("Nicht genuegend Eingabewerte fuer telvora.", 2, a{1:4})};
  if (limited)
    cases{end + 1} = refused ("telvora: Nicht genuegend Speicher fuer FEM-Modell.", 2, ...
                              3, 3, 2, 1, 1, 700000000, 1, 1, 1, 1, 1);
  endif
  % Count and column messages of the eight generic matrices, in the scalar form.
  pos = [1 2 3 5 6 7 8 9];
  count = {[5 2], [4 2], [6 1], [4 3], [1 7], [9 1], [2 2], [5 4]};
  columns = {[2 4], [2 5], [], [2 4], [2 4], [2 4], [2 4], []};
  for i = 1:numel (pos)
    t = s;
    t{6 + pos(i)} = zeros (count{i});
    cases{end + 1} = refused (["Anzahl der Elemente der " names{pos(i)} " ist nicht korrekt."], 2, t{:});
    if (! isempty (columns{i}))
      t{6 + pos(i)} = zeros (columns{i});
      cases{end + 1} = refused (["Falsche Spaltenanzahl der " names{pos(i)} "."], 2, t{:});
    endif
  endfor
  % ep and et of three elements with their rows and columns exchanged.
  b = {[0 0; 1 0; 0.5 1], [1 2; 2 3; 1 3], zeros(2, 3), [1 1; 0 1; 0 0], zeros(3, 2), ...
       zeros(3, 2), zeros(3, 2), zeros(3, 2), zeros(5, 3)};
  cases{end + 1} = refused ("Falsche Spaltenanzahl der Elementparametermatrix ep.", 2, ...
                            2, 2, 2, 2, 3, 3, b{:});
  b{3} = zeros (3, 2);
  cases{end + 1} = refused ("Falsche Spaltenanzahl der Matrix der Elementtypen et.", 2, ...
                            2, 2, 2, 2, 3, 3, b{:});

  t = a; t{4} = zeros (4, 3);
  cases{end + 1} = refused ("Falsche Dimension der Randbedingungsmatrix kr.", 2, t{:});
  cases{end + 1} = refused ("Ein Input-Parameter fehlt.", 2, a{1:10});
  t = a; t{2} = int32 (t{2});
  cases{end + 1} = refused ("Die Koinzidenzmatrix km muss eine reelle, volle double-Matrix sein.", 2, t{:});
  t = a; t{3} = sparse (t{3});
  cases{end + 1} = refused ("Die Elementparametermatrix ep muss eine reelle, volle double-Matrix sein.", 2, t{:});
  t = a; t{2}(1, 1) = NaN;
  cases{end + 1} = refused ("Ungueltiger Zahlenwert in der Koinzidenzmatrix km.", 2, t{:});
  t = a; t{1}(3, 2) = NaN;
  cases{end + 1} = refused ("Nicht endlicher Zahlenwert in Zeile 3 der Koordinatenmatrix xy.", 2, t{:});
  t = a; t{4} = ones (1, 7);
  cases{end + 1} = refused ("Anzahl der Elemente der Randbedingungsmatrix kr ist zu klein.", 2, t{:});
  t = a; t{10} = [0; 0; 0];
  cases{end + 1} = refused ("Anzahl der Elemente der Matrix der Schraeglager sl ist zu klein.", 2, t{:});
  t = a; t{11} = zeros (1, 11);
  cases{end + 1} = refused ("Anzahl der Elemente der Matrix der Schraeglagerwinkel sw ist zu klein.", 2, t{:});
  t = s; t{2} = int32 (2);
  cases{end + 1} = refused ("Die Modelldimension ndof muss ein reeller double-Wert sein.", 2, t{:});
  t = s; t{1} = -1;
  cases{end + 1} = refused ("Ungueltiger Wert der Modelldimension ndim.", 2, t{:});
  t = s; t{6} = 2^30; t{1} = 3;
  cases{end + 1} = refused ("Die Modelldimensionen sind zu gross fuer telvora.", 2, t{:});
  t = s; t{2} = 10;
  cases{end + 1} = refused ("Mehr als 9 Freiheitsgrade pro Knoten sind nicht moeglich.", 2, t{:});
  t = a; t{9} = zeros (5, 5); t{9}(1, 1:2) = [10 3];
  cases{end + 1} = refused (["Knotenanzahl von Element 1 in der Matrix der Elementtypen et ist " ...
                             "groesser als die Spaltenanzahl der Koinzidenzmatrix km."], 2, t{:});
  t = a; t{2}(2, 2) = 5;
  cases{end + 1} = refused ("Knotennummer 5 in Element 2 der Koinzidenzmatrix km liegt nicht zwischen 1 und 4.", 2, t{:});
  f = {[0 0; 1 0; 0 1; 0.5 0; 0.5 0.5; 0 0.5], 1:6, zeros(1, 0), [1; 1; 0; 1; 0; 0], ...
       zeros(6, 1), zeros(6, 1), zeros(6, 1), zeros(6, 1), zeros(1, 5), [0; 0; 1; 0; 0; 0], ...
       zeros(6, 3)};
  cases{end + 1} = refused ("Schraeglager an Knoten 3 erfordert mindestens 2 Freiheitsgrade pro Knoten.", 2, f{:});
  t = a; t{8}(1, 1) = 0.5;
  cases{end + 1} = refused (["Freiheitsgrad 1 von Knoten 1 ist in kr festgehalten und hat in pu " ...
                             "eine vorgeschriebene Verschiebung."], 2, t{:});
  t = a; t{7}(1, 1) = 2; t{7}(2, 1) = 2; t{8} = zeros (4, 2); t{8}(2, 1) = 0.1;
  cases{end + 1} = refused (["Freiheitsgrad 1 von Knoten 2 hat in pu eine vorgeschriebene " ...
                             "Verschiebung, ist aber ueber li mit einem in kr festgehaltenen " ...
                             "Freiheitsgrad gekoppelt."], 2, t{:});
  t = a; t{8}(2, 2) = 0.02; t{8}(3, 1) = 0.03;
  cases{end + 1} = refused (["Freiheitsgrad 1 von Knoten 3 hat in pu eine andere vorgeschriebene " ...
                             "Verschiebung als ein ueber li mit ihm gekoppelter Freiheitsgrad."], 2, t{:});
endfunction

function cases = stopped_analyses ()
  % A bar from node 1 to node 300000: the band (600000^2 doubles) cannot be obtained.
  n = 300000;
  cases = {stopped("band too large", [(0:n - 1)', zeros(n, 1)], [1 n], 100, ...
                   [1 1; zeros(n - 1, 2)], zeros (n, 2))};
  a = truss ();
  t = a(1:5); t{4} = zeros (4, 2);
  cases{end + 1} = stopped ("mechanism", t{:});
  t = a(1:5); t{1}(:) = 0;
  cases{end + 1} = stopped ("elements of no length", t{:});
  t = a(1:5); t{3}(:) = 0;
  cases{end + 1} = stopped ("no stiffness", t{:});
endfunction
