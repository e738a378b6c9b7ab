% Every message with which the module refuses a call, as Octave shows it: with the
% prefix "telvora: ", and its error identifier.

%!function check (id, expected, varargin)
%!  [msg, got] = refusal ("telvora", 2, varargin{:});
%!  assert (msg, ["telvora: " expected]);
%!  assert (got, id);
%!endfunction

%!shared a, s, names
%! % The plane truss with every argument, in the matrix form (a) and the scalar form (s).
%! a = {[0 0; 1 0; 1 1; 0 1], [1 2; 2 3; 3 4; 4 1; 1 3], [100; 100; 100; 100; 150], ...
%!      [1 1; 0 0; 0 0; 1 0], [0 0; 0 0; 10 -5; 0 0], [0 0; 0 0; 0 50; 0 0], ...
%!      [0 0; 0 1; 1 0; 0 0], [0 0; 0.02 0; 0 0; 0 0.01], zeros(5, 5), zeros(4, 1), ...
%!      zeros(4, 3)};
%! s = [{2, 2, 2, 1, 5, 4}, a];
%! names = {"Koordinatenmatrix xy", "Koinzidenzmatrix km", "Elementparametermatrix ep", ...
%!          "Randbedingungsmatrix kr", "Belastungsmatrix bk", "Federsteifigkeitsmatrix sc", ...
%!          "Matrix der identischen Verschiebungen li", ...
%!          "Matrix der vorgeschriebenen Verschiebungen pu", "Matrix der Elementtypen et", ...
%!          "Matrix der Schraeglager sl", "Matrix der Schraeglagerwinkel sw"};

%!test
%! for nout = [0 1 3]
%!   [msg, id] = refusal ("telvora", nout, a{:});
%!   assert (msg, "telvora: Zwei Ausgabewerte werden von telvora erzeugt.");
%!   assert (id, "telvora:outputs");
%! endfor

%!test
%! check ("telvora:inputs", "Nicht genuegend Eingabewerte fuer telvora.", s{1:10});
%! check ("telvora:inputs", "Nicht genuegend Eingabewerte fuer telvora.", a{1:4});
%! check ("telvora:inputs", "Nicht genuegend Eingabewerte fuer telvora.");

%!test
%! % Count and column messages of the eight generic matrices (scalar form).
%! pos = [1 2 3 5 6 7 8 9];
%! count = {[5 2], [4 2], [6 1], [4 3], [1 7], [9 1], [2 2], [5 4]};
%! columns = {[2 4], [2 5], [], [2 4], [2 4], [2 4], [2 4], []};  % [] = only vectors fit
%! for i = 1:numel (pos)
%!   t = s;
%!   t{6 + pos(i)} = zeros (count{i});
%!   check ("telvora:badSize", ["Anzahl der Elemente der " names{pos(i)} " ist nicht korrekt."], t{:});
%!   if (! isempty (columns{i}))
%!     t{6 + pos(i)} = zeros (columns{i});
%!     check ("telvora:badSize", ["Falsche Spaltenanzahl der " names{pos(i)} "."], t{:});
%!   endif
%! endfor
%! % ep and et with two elements: 2 x 3 parameters as 3 x 2, 2 x 5 types as 5 x 2.
%! t = [{2, 2, 2, 3, 2, 4}, a(1:11)];
%! t([8 9 15]) = {a{2}(1:2, :), zeros(3, 2), zeros(2, 5)};
%! check ("telvora:badSize", "Falsche Spaltenanzahl der Elementparametermatrix ep.", t{:});
%! t{9} = zeros (2, 3); t{15} = zeros (5, 2);
%! check ("telvora:badSize", "Falsche Spaltenanzahl der Matrix der Elementtypen et.", t{:});

%!test
%! t = a; t{4} = zeros (4, 3);
%! check ("telvora:badSize", "Falsche Dimension der Randbedingungsmatrix kr.", t{:});
%! t = a; t{4} = [1 1 0 0 0 0 1];
%! check ("telvora:badSize", "Anzahl der Elemente der Randbedingungsmatrix kr ist zu klein.", t{:});
%! check ("telvora:inputs", "Ein Input-Parameter fehlt.", s{1:16});
%! t = a; t{10} = [0 0 0];
%! check ("telvora:badSize", "Anzahl der Elemente der Matrix der Schraeglager sl ist zu klein.", t{:});
%! t = a; t{11} = zeros (1, 11);
%! check ("telvora:badSize", "Anzahl der Elemente der Matrix der Schraeglagerwinkel sw ist zu klein.", t{:});

%!test
%! % Arguments of other classes, each argument once and each class once.
%! others = {@int32, @logical, @char, @sparse, @(x) complex (x, 0), @single, ...
%!           @(x) {x}, @(x) struct ("x", x), @int32, @int32, @int32};
%! for i = 1:11
%!   t = a;
%!   t{i} = others{i} (t{i});
%!   check ("telvora:badClass", ["Die " names{i} " muss eine reelle, volle double-Matrix sein."], t{:});
%! endfor
%! t = s; t{2} = int32 (2);
%! check ("telvora:badClass", "Die Modelldimension ndof muss ein reeller double-Wert sein.", t{:});

%!test
%! % Values without a 32-bit integer.
%! t = a; t{2}(5, 2) = NaN;
%! check ("telvora:badValue", "Ungueltiger Zahlenwert in der Koinzidenzmatrix km.", t{:});
%! t = a; t{7}(1) = Inf;
%! check ("telvora:badValue", "Ungueltiger Zahlenwert in der Matrix der identischen Verschiebungen li.", t{:});
%! t = a; t{9}(1, 3) = 2^31;
%! check ("telvora:badValue", "Ungueltiger Zahlenwert in der Matrix der Elementtypen et.", t{:});
%! t = a; t{10}(4) = -Inf;
%! check ("telvora:badValue", "Ungueltiger Zahlenwert in der Matrix der Schraeglager sl.", t{:});
%! dims = {"ndim", "ndof", "npe", "nep", "nel", "nnd"};
%! bad = {-1, NaN, Inf, 2^31, [], -2};
%! for i = 1:6
%!   t = s; t{i} = bad{i};
%!   check ("telvora:badValue", ["Ungueltiger Wert der Modelldimension " dims{i} "."], t{:});
%! endfor

%!test
%! % Dimensions the module cannot hold.
%! t = s; t{2} = 10;
%! check ("telvora:badSize", "Mehr als 9 Freiheitsgrade pro Knoten sind nicht moeglich.", t{:});
%! t = s; t{6} = 2^30;
%! check ("telvora:badSize", "Die Modelldimensionen sind zu gross fuer telvora.", t{:});

%!test
%! % Node numbers outside the model, and typed elements with more nodes than km.
%! t = a; t{2}(4, 2) = 5;
%! check ("telvora:badValue", "Knotennummer 5 in Element 4 der Koinzidenzmatrix km liegt nicht zwischen 1 und 4.", t{:});
%! t = a; t{2}(2, 1) = 0;
%! check ("telvora:badValue", "Knotennummer 0 in Element 2 der Koinzidenzmatrix km liegt nicht zwischen 1 und 4.", t{:});
%! t = a; t{9}(5, 1:2) = [10 3];
%! check ("telvora:badValue", ["Knotenanzahl von Element 5 in der Matrix der Elementtypen et ist groesser " ...
%!         "als die Spaltenanzahl der Koinzidenzmatrix km."], t{:});

%!test
%! % A skew support in a plane model with one degree of freedom per node.
%! check ("telvora:contradiction", "Schraeglager an Knoten 2 erfordert mindestens 2 Freiheitsgrade pro Knoten.", ...
%!        2, 1, 2, 0, 0, 3, zeros (3, 2), zeros (0, 2), [], zeros (3, 1), zeros (3, 1), ...
%!        zeros (3, 1), zeros (3, 1), zeros (3, 1), zeros (0, 5), [0; 1; 0], zeros (3, 3));

%!test
%! % Contradictory conditions name the first degree of freedom concerned.
%! t = a; t{8}(1, 2) = 0.5;
%! check ("telvora:contradiction", ["Freiheitsgrad 2 von Knoten 1 ist in kr festgehalten und hat in pu eine " ...
%!         "vorgeschriebene Verschiebung."], t{:});
%! t = a; t{7}(1, 1) = 1;  % couples u_x of node 1 (fixed) with the pair at nodes 2, 3
%! t{8}(3, 1) = 0.5;
%! check ("telvora:contradiction", ["Freiheitsgrad 1 von Knoten 3 hat in pu eine vorgeschriebene Verschiebung, " ...
%!         "ist aber ueber li mit einem in kr festgehaltenen Freiheitsgrad gekoppelt."], t{:});
%! t = a; t{8}(2, 2) = 0.5; t{8}(3, 1) = 0.25;
%! check ("telvora:contradiction", ["Freiheitsgrad 1 von Knoten 3 hat in pu eine andere vorgeschriebene " ...
%!         "Verschiebung als ein ueber li mit ihm gekoppelter Freiheitsgrad."], t{:});
%! t = a; t{8}(2, 2) = 0.5; t{8}(3, 1) = 0.5;  % the same value twice is accepted
%! [status, u] = telvora (t{:});
%! assert (status, 1);
%! assert (u(2, 2), 0.5, 1e-12);
%! assert (u(3, 1), 0.5, 1e-12);
