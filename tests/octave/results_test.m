% telvora_results through the real modules: refusals of wrong calls, both call forms,
% reactions at every kind of support, and the residual of a badly scaled model.

%!shared a, s, u
%! % The plane truss with a spring, prescribed and coupled displacements, in the
%! % matrix form (a) and the scalar form (s), and its displacements.
%! a = {[0 0; 1 0; 1 1; 0 1], [1 2; 2 3; 3 4; 4 1; 1 3], [100; 100; 100; 100; 150], ...
%!      [1 1; 0 0; 0 0; 1 0], [0 0; 0 0; 10 -5; 0 0], [0 0; 0 0; 0 50; 0 0], ...
%!      [0 0; 0 1; 1 0; 0 0], [0 0; 0.02 0; 0 0; 0 0.01]};
%! s = [{2, 2, 2, 1, 5, 4}, a];
%! [status, u] = telvora (a{:});
%! assert (status, 1);

%!test
%! % The messages of wrong calls, as Octave shows them.
%! p = "telvora_results: ";
%! t = a; t{4} = zeros (4, 3);
%! cases = {
%!   2, [{u}, a], "Ein Ausgabewert wird von telvora_results erzeugt."
%!   1, {}, "Nicht genuegend Eingabewerte fuer telvora_results."
%!   1, [{u}, a(1:4)], "Nicht genuegend Eingabewerte fuer telvora_results."
%!   1, [{u}, s(1:10)], "Nicht genuegend Eingabewerte fuer telvora_results."
%!   1, [{u'}, a], ["Die Verschiebungsmatrix u hat 2 x 4 Eintraege; erwartet wird " ...
%!                  "nnd x ndof = 4 x 2, wie telvora sie liefert."]
%!   1, [{[]}, a], ["Die Verschiebungsmatrix u hat 0 x 0 Eintraege; erwartet wird " ...
%!                  "nnd x ndof = 4 x 2, wie telvora sie liefert."]
%!   1, [{int32(u)}, a], "Die Verschiebungsmatrix u muss eine reelle, volle double-Matrix sein."
%!   1, [{u}, t], "Falsche Dimension der Randbedingungsmatrix kr."
%!   1, [{u}, a(1:8), {zeros(5, 5), 1}], "Ein Input-Parameter fehlt."
%! };
%! ids = {"outputs", "inputs", "inputs", "inputs", "badSize", "badSize", "badClass", ...
%!        "badSize", "inputs"};
%! for i = 1:rows (cases)
%!   [msg, id] = refusal ("telvora_results", cases{i, 1}, cases{i, 2}{:});
%!   assert (msg, [p cases{i, 3}]);
%!   assert (id, ["telvora:" ids{i}]);
%! endfor
%! % Without an output the result goes to ans.
%! telvora_results (u, a{:});
%! assert (isstruct (ans));

%!test
%! % Both call forms give the same struct; every field is there.
%! R = telvora_results (u, a{:});
%! assert (telvora_results (u, s{:}), R);
%! assert (fieldnames (R), {"reactions"; "residual"; "forces"; "stress"; "nodalstress"; ...
%!                          "gradient"; "nodalgradient"});
%! assert (size (R.stress), [5 3 9]);
%! assert (all (isnan (R.stress(:))) && all (isnan (R.gradient(:))));
%! % Reactions: -s*u at the spring; the coupled pair (y of 2, x of 3) exchanges a link
%! % force that sums to zero; the prescribed and fixed ones carry what holds the truss;
%! % with the loads they balance.
%! assert (R.reactions(3, 2), -50 * u(3, 2), 1e-12);
%! assert (R.reactions(2, 2) + R.reactions(3, 1), 0, 1e-12);
%! assert (abs (R.reactions(2, 2)) > 1);
%! assert (sum (R.reactions) + sum (a{5}), [0 0], 1e-12);
%! assert (R.residual < 1e-14);
%! % Bar forces from the end displacements: N = k/L * elongation.
%! d = u(a{2}(:, 2), :) - u(a{2}(:, 1), :);
%! e = a{1}(a{2}(:, 2), :) - a{1}(a{2}(:, 1), :);
%! L = sqrt (sum (e .^ 2, 2));
%! assert (R.forces(:, [1 7]), repmat (a{3} ./ L .* sum (d .* e, 2) ./ L, 1, 2), 1e-12);

%!test
%! % A skew roller at 30 degrees: its reaction is normal to the rolling direction.
%! xy = [0 0; 2 0; 1 1];
%! km = [1 2; 2 3; 1 3];
%! ep = [10; 20; 30];
%! kr = [1 1; 0 0; 0 0];
%! bk = [0 0; 0 0; 3 -4];
%! t = {xy, km, ep, kr, bk, zeros(3, 2), zeros(3, 2), zeros(3, 2), zeros(3, 5), ...
%!      [0; 1; 0], [0 0 0; 30 0 0; 0 0 0]};
%! [status, u] = telvora (t{:});
%! assert (status, 1);
%! R = telvora_results (u, t{:});
%! alpha = 3.141592654 * 30 / 180;
%! assert (R.reactions(2, :) * [cos(alpha); sin(alpha)], 0, 1e-12);
%! assert (norm (R.reactions(2, :)) > 1);
%! assert (R.reactions(3, :), [0 0], 1e-12);  % the free node
%! assert (sum (R.reactions) + sum (bk), [0 0], 1e-12);
%! assert (R.residual < 1e-14);

%!test
%! % A chain of bars whose stiffnesses alternate between 1 and 1e7: equilibrium at the
%! % free nodes holds only to about 1e-8 of the loads, against 1e-14 when all are 1.
%! n = 41;
%! xy = [(0:n-1)' zeros(n, 1)];
%! km = [(1:n-1)' (2:n)'];
%! kr = [zeros(n, 1) ones(n, 1)]; kr(1, 1) = 1;
%! bk = [sin(1:n)' zeros(n, 1)];
%! res = [];
%! for stiff = [1 1e7]
%!   k = ones (n - 1, 1); k(2:2:end) = stiff;
%!   [status, u] = telvora (xy, km, k, kr, bk);
%!   assert (status, 1);
%!   R = telvora_results (u, xy, km, k, kr, bk);
%!   res(end + 1) = R.residual;
%! endfor
%! assert (res(1) < 1e-13);
%! assert (res(2) > 1e-10);

%!test
%! % The host's layout of the plane results: a quadrilateral and a triangle side by
%! % side, moved by the linear field u = 1e-3 (1 + 2x), v = 1e-3 (2 + 3y), are in the
%! % uniform stress D*(2, 3, 0)e-3 at every point (R.stress(e, component, point)) and
%! % node; the triangle fills its first point only.
%! xy = [1 1; 1 0; 0 1; 0 0; 2 0];
%! km = [1 2 3 4; 2 5 1 0];
%! ep = [0.2 100 0.25; 0.2 100 0.25];
%! et = [1037 4 0 0 0; 1036 3 0 0 0];
%! u = 1e-3 * [1 + 2 * xy(:, 1), 2 + 3 * xy(:, 2)];
%! R = telvora_results (u, xy, km, ep, zeros (5, 2), zeros (5, 2), zeros (5, 2), ...
%!                      zeros (5, 2), zeros (5, 2), et);
%! D = 100 / (1 - 0.25 ^ 2) * [1 0.25 0; 0.25 1 0; 0 0 0.375];
%! sigma = (D * [2; 3; 0] * 1e-3)';
%! assert (squeeze (R.stress(1, :, :)), repmat (sigma', 1, 9), 1e-14);
%! assert (R.stress(2, :, 1), sigma, 1e-14);
%! assert (all (isnan (R.stress(2, :, 2:9)(:))));
%! mises = sqrt (sigma(1) ^ 2 - sigma(1) * sigma(2) + sigma(2) ^ 2 + 3 * sigma(3) ^ 2);
%! assert (R.nodalstress, repmat ([sigma mises], 5, 1), 1e-14);
%! assert (all (isnan (R.forces(:))));

%!test
%! % A six-node triangle with the values of phi = 1 + 4x - y: gradient (4, -1).
%! xy = [0 0; 2 0; 0 1; 1 0; 1 0.5; 0 0.5];
%! phi = 1 + 4 * xy(:, 1) - xy(:, 2);
%! R = telvora_results (phi, xy, 1:6, zeros (1, 0), zeros (6, 1), zeros (6, 1));
%! assert (R.gradient, [4 -1], 1e-14);
%! assert (R.nodalgradient, repmat ([4 -1], 6, 1), 1e-14);
%! % The element loads -int(N) over the area 1 are balanced by the reactions.
%! assert (sum (R.reactions), 1, 1e-14);
