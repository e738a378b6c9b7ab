% What the module tells the user besides its outputs: a warning with an identifier for
% every analysis that gives status 0 and for the elements it passed over, and the
% progress lines through Octave's own output (evalc and diary see them).

%!function [s, u, msg, id, n] = analyse (varargin)
%!  % Calls telvora and returns, besides its outputs, the last warning (text without
%!  % the prefix "telvora: ", identifier) and how many warnings the call gave.
%!  lastwarn ("", "");
%!  out = evalc ("[s, u] = telvora (varargin{:});");
%!  [msg, id] = lastwarn ();
%!  n = numel (strfind (out, "warning: telvora: "));
%!  msg = regexprep (msg, "^telvora: ", "");
%!endfunction

%!shared P, C, U
%! P = "Systemsteifigkeitsmatrix ist nicht positiv definit: der reduzierte Diagonalwert ";
%! C = [" ist nicht positiv. Wahrscheinlich ist das System ein Mechanismus oder es " ...
%!      "fehlt ein Auflager (oder Steifigkeiten liegen um viele Groessenordnungen " ...
%!      "auseinander)."];
%! U = "telvora:notPositiveDefinite";

%!test
%! % Status 0 with the failed pivot test: the equation, what it is, which test, the
%! % likely causes.  Two bars in a line along x on the plane.
%! xy = [0 0; 1 0; 2 0]; km = [1 2; 2 3]; bk = [0 0; 0 0; 1 0];
%! cases = {
%!   % y of nodes 2 and 3 free: a mechanism
%!   {[100; 100], [1 1; 0 0; 0 0], {}, ...
%!    [P "0 von Gleichung 4 (Freiheitsgrad 2 von Knoten 2)" C]}
%!   % no support at all
%!   {[100; 100], zeros(3, 2), {}, ...
%!    [P "0 von Gleichung 2 (Freiheitsgrad 2 von Knoten 1)" C]}
%!   % stiffnesses 1e12 apart: the ratio test
%!   {[1e12; 1], [1 1; 0 1; 0 1], {}, ...
%!    [P "1 von Gleichung 5 (Freiheitsgrad 1 von Knoten 3) ist kleiner als 1e-08 mal " ...
%!     "der kleinste bisherige Pivot 3.33333e+11. Wahrscheinlich liegen Steifigkeiten " ...
%!     "um viele Groessenordnungen auseinander (z. B. gemischte Einheiten), oder das " ...
%!     "System ist ein Mechanismus."]}
%!   % y of nodes 2 and 3 coupled and free: the group fails at its master
%!   {[100; 100], [1 1; 0 0; 0 0], {zeros(3, 2), [0 0; 0 1; 0 1]}, ...
%!    [P "0 von Gleichung 6 (gekoppelte Gruppe von 2 Freiheitsgraden, Master: " ...
%!     "Freiheitsgrad 2 von Knoten 3)" C]}
%! };
%! for i = 1:numel (cases)
%!   [ep, kr, more, expected] = cases{i}{:};
%!   [s, u, msg, id, n] = analyse (xy, km, ep, kr, bk, more{:});
%!   assert (s, 0);
%!   assert (u, zeros (3, 2));
%!   assert (n, 1);
%!   assert (id, U);
%!   assert (msg, expected);
%! endfor

%!test
%! % Loads so far beyond the stiffness that u leaves the doubles: status 0, u zero and a
%! % warning, never status 1 with Inf or NaN.  A finite model that was reported solved.
%! for load = [1e300, -1e300]
%!   [s, u, msg, id, n] = analyse ([0 0; 1 0], [1 2], 1e-300, [1 1; 0 1], [0 0; load 0]);
%!   assert (s, 0);
%!   assert (u, zeros (2, 2));
%!   assert (n, 1);
%!   assert (id, "telvora:notFinite");
%!   assert (strncmp (msg, "Die Verschiebungen sind nicht endlich", 37), msg);
%! endfor
%! % The same bar with a load it can carry is solved as before.
%! [s, u] = analyse ([0 0; 1 0], [1 2], 1e-300, [1 1; 0 1], [0 0; 1e-10 0]);
%! assert (s, 1);
%! assert (u(2, 1), 1e290, 1e276);

%!test
%! % A band too large for the memory: its size, the advice to renumber, status 0.
%! n = 60000;
%! [s, u, msg, id] = analyse ([(0:n-1)' zeros(n, 1)], [1 n], 1, zeros (n, 2), zeros (n, 2));
%! assert (s, 0);
%! assert (id, "telvora:noMemory");
%! assert (msg, ["Kein Speicherplatz fuer die Systemsteifigkeitsmatrix: n = 120000 " ...
%!               "Gleichungen mit der halben Bandweite hbw = 120000 brauchen " ...
%!               "115200000000 Bytes (109863.3 MiB) fuer das Band. Das ist mehr, als dieser " ...
%!               "Rechner einem Speicherblock geben kann; eine Nummerierung der Knoten, die " ...
%!               "in jedem Element nahe beieinander liegt, wuerde die Bandweite verkleinern."]);

%!test
%! % Elements of every kind passed over, in one warning; the outputs are those of the
%! % same call with the warning switched off.  A plane model of triangles and bars:
%! % element 4 joins two nodes at one place, 5 and 8..13 have an unknown type, 6 is a
%! % frame member in a model of two degrees of freedom, 7 a triangle on a line.
%! xy = [0 0; 1 0; 1 1; 0 1; 2 0; 1 0];
%! km = [1 2 3; 1 3 4; 2 5 0; 2 6 0; 1 2 0; 1 2 0; 1 2 5; repmat([1 2 0], 6, 1)];
%! ep = [repmat([1000 1 0.3], 2, 1); 100 0 0; 100 0 0; 1 1 1; 1 1 1; 1000 1 0.3; ones(6, 3)];
%! et = zeros (13, 5);
%! et(:, 1) = [1036 1036 10 10 100 20 1036 100 * ones(1, 6)]';
%! et(:, 2) = [3 3 2 2 2 2 3 2 * ones(1, 6)]';
%! kr = [1 1; 0 0; 0 0; 1 1; 0 1; 1 1];
%! bk = [0 0; 1 0; 0 -1; 0 0; 1 0; 0 0];
%! z = zeros (6, 2);
%! [s, u, msg, id, n] = analyse (xy, km, ep, kr, bk, z, z, z, et);
%! assert (s, 1);
%! assert (n, 1);
%! assert (id, "telvora:elementsSkipped");
%! assert (msg, ["10 Elemente wurden nicht verwendet: 1 kuerzer als die Laengengrenze " ...
%!               "(Element 4); 7 mit unbekanntem Elementtyp (Elemente 5, 8, 9, 10, 11, ...); " ...
%!               "1 mit einem Elementtyp, der nicht zu den Modelldimensionen passt " ...
%!               "(Element 6); 1 mit entarteter Geometrie (Element 7)."]);
%! state = warning ("off", "telvora:elementsSkipped");
%! unwind_protect
%!   [s2, u2, msg, id, n] = analyse (xy, km, ep, kr, bk, z, z, z, et);
%! unwind_protect_cleanup
%!   warning (state);
%! end_unwind_protect
%! assert (n, 0);
%! assert (s2, s);
%! assert (isequal (u2, u));

%!test
%! % One element passed over, and a call that warns of nothing.
%! xy = [0 0; 1 0; 1 0]; km = [1 2; 2 3]; kr = [1 1; 0 1; 1 1]; bk = [0 0; 1 0; 0 0];
%! [s, u, msg, id, n] = analyse (xy, km, [100; 100], kr, bk);
%! assert ([s n], [1 1]);
%! assert (id, "telvora:elementsSkipped");
%! assert (msg, "1 Element wurde nicht verwendet: 1 kuerzer als die Laengengrenze (Element 2).");
%! [s, u, msg, id, n] = analyse (xy(1:2, :), km(1, :), 100, kr(1:2, :), bk(1:2, :));
%! assert ([s n], [1 0]);
%! assert (id, "");

%!test
%! % The progress lines reach evalc exactly, and nothing else does.
%! xy = [0 0; 1 0; 1 1; 0 1]; km = [1 2; 2 3; 3 4; 4 1; 1 3];
%! out = evalc ("[s, u] = telvora (xy, km, [100; 100; 100; 100; 150], [1 1; 0 0; 0 0; 1 0], [0 0; 0 0; 10 -5; 0 0]);");
%! T425 = ["Loesen des Gleichungssystems" blanks(11)];
%! assert (out, ["System-Steifigkeitsmatrix:\n" ...
%!               "Zeilen/Spalten-Anzahl    n =     8\n" ...
%!               "Halbe Bandweite:       hbw =     8\n\n" ...
%!               "Aufbau der System-Steifigkeitsbeziehung ...\n" ...
%!               "Aufbau der System-Steifigkeitsbeziehung:     0.0 Sekunden\n\n" ...
%!               T425 " ...\n" T425 ":     0.0 Sekunden\n\n"]);

%!test
%! % help telvora lists every error and warning identifier that the module's sources use.
%! root = getenv ("TELVORA_ROOT");
%! files = [dir(fullfile (root, "gateway", "*.h")); dir(fullfile (root, "gateway", "*.cpp"))];
%! ids = {};
%! for i = 1:numel (files)
%!   text = fileread (fullfile (root, "gateway", files(i).name));
%!   found = regexp (text, '"(telvora:[A-Za-z]+)"', "tokens");
%!   ids = [ids, cellfun(@(t) t{1}, found, "UniformOutput", false)];
%! endfor
%! ids = unique (ids);
%! assert (numel (ids) >= 10);
%! helptext = evalc ("help telvora");
%! for i = 1:numel (ids)
%!   assert (! isempty (regexp (helptext, ["\\<" ids{i} "\\>"], "once")), ["not in the help: " ids{i}]);
%! endfor

%!test
%! % A warning the user turned into an error ends the call with that error, after the
%! % model was released: the next call works as usual.
%! xy = [0 0; 1 0; 1 0]; km = [1 2; 2 3]; kr = [1 1; 0 1; 1 1]; bk = [0 0; 1 0; 0 0];
%! state = warning ("error", "telvora:elementsSkipped");
%! id = "";
%! unwind_protect
%!   try
%!     [s, u] = telvora (xy, km, [100; 100], kr, bk);
%!   catch err
%!     id = err.identifier;
%!   end_try_catch
%! unwind_protect_cleanup
%!   warning (state);
%! end_unwind_protect
%! assert (id, "telvora:elementsSkipped");
%! [s, u, msg, id, n] = analyse (xy(1:2, :), km(1, :), 100, kr(1:2, :), bk(1:2, :));
%! assert ([s n], [1 0]);
%! assert (u, [0 0; 0.01 0], 1e-15);
