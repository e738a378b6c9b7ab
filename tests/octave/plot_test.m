% telvora_plot draws every element family at the nodes' displaced positions and
% writes a PNG picture of it.

%!function d = objdata (h, tag, prop)
%!  o = findobj (h, "Tag", tag);
%!  assert (numel (o), 1, ["one object tagged " tag]);
%!  d = get (o, prop);
%!endfunction

%!function o = symbol (h, tag, node)
%!  % The object of the symbol tagged tag at node.
%!  o = findobj (h, "Tag", tag);
%!  o = o(arrayfun (@(k) isequal (get (k, "UserData"), node), o));
%!endfunction

%!function checkpng (h, file)
%!  % The picture is a non-empty PNG image; closes the figure and removes the file.
%!  close (h);
%!  info = dir (file);
%!  assert (numel (info) == 1 && info.bytes > 0, ["no picture " file]);
%!  fid = fopen (file, "r");
%!  sig = fread (fid, 8, "uint8")';
%!  fclose (fid);
%!  assert (sig, [137 80 78 71 13 10 26 10]);
%!  img = imread (file);
%!  assert (size (img, 3), 3);
%!  assert (rows (img) > 100 && columns (img) > 100);
%!  assert (numel (unique (img(:))) > 2);
%!  unlink (file);
%!endfunction

%!test
%! % Plane bars with a given factor and a picture; then the automatic factor.
%! xy = [0 0; 4 0; 4 3; 0 3];
%! km = [1 2; 2 3; 3 4; 1 3];
%! u = [0 0; 0.01 -0.02; 0.03 -0.005; 0 0.002];
%! file = [tempname() ".png"];
%! [h, s] = telvora_plot (xy, km, u, "scale", 7, "file", file, "labels", "on");
%! assert (s, 7);
%! assert (ishghandle (h) && strcmp (get (h, "type"), "figure"));
%! x = objdata (h, "deformed", "XData");
%! y = objdata (h, "deformed", "YData");
%! ends = km';
%! assert (x(! isnan (x)), (xy(ends(:), 1) + 7 * u(ends(:), 1))', 1e-15);
%! assert (y(! isnan (y)), (xy(ends(:), 2) + 7 * u(ends(:), 2))', 1e-15);
%! x0 = objdata (h, "undeformed", "XData");
%! assert (x0(! isnan (x0)), xy(ends(:), 1)');
%! assert (numel (findobj (h, "Tag", "label")), 4);
%! checkpng (h, file);
%! [h, s] = telvora_plot (xy, km, u);
%! assert (s, 0.1 * 4 / norm (u(3, :)), 1e-12);
%! close (h);
%! [h, s] = telvora_plot (xy, km, zeros (4, 2));
%! assert (s, 1);
%! close (h);

%!test
%! % Frame members follow the cubic of their end displacements and rotations in
%! % their own axes: a plane column fixed at its foot (node 2), so it leaves the
%! % support at right angles, and a space cantilever along x bending in both
%! % planes (v turns with rz, w against ry).
%! t = linspace (0, 1, 17);
%! n1 = 1 - 3 * t .^ 2 + 2 * t .^ 3;
%! n2 = t - 2 * t .^ 2 + t .^ 3;
%! xy = [0 3; 0 0];
%! u = [0.01 0.002 0.004; 0 0 0];
%! h = telvora_plot (xy, [1 2], u, "scale", 10, "visible", "off");
%! x = objdata (h, "deformed", "XData");
%! y = objdata (h, "deformed", "YData");
%! % Member axes: along (0, -1), across (1, 0).
%! assert (x(1:17), 10 * (0.01 * n1 + 3 * 0.004 * n2), 1e-14);
%! assert (y(1:17), 3 * (1 - t) + 10 * 0.002 * (1 - t), 1e-14);
%! close (h);
%! xy = [0 0 0; 2 0 0];
%! u = [zeros(1, 6); 0.003 0.01 -0.02 0.05 0.004 -0.006];
%! h = telvora_plot (xy, [1 2], u, "scale", 20, "et", [120 2 0 0 0], "visible", "off");
%! d = {objdata(h, "deformed", "XData"), objdata(h, "deformed", "YData"), objdata(h, "deformed", "ZData")};
%! assert (d{1}(1:17), 2 * t + 20 * 0.003 * t, 1e-14);
%! n3 = 3 * t .^ 2 - 2 * t .^ 3;
%! n4 = t .^ 3 - t .^ 2;
%! assert (d{2}(1:17), 20 * (0.01 * n3 + 2 * -0.006 * n4), 1e-14);
%! assert (d{3}(1:17), 20 * (-0.02 * n3 - 2 * 0.004 * n4), 1e-14);
%! assert (get (get (h, "CurrentAxes"), "View"), [-37.5 30]);
%! close (h);

%!test
%! % Beams: the deflection line is the cubic of w and phi between the nodes, so a
%! % cubic deflection w = x^3 - 2x is drawn exactly, also for a beam numbered
%! % against x.
%! xy = [0; 1.5; 2.5; 4];
%! km = [1 2; 3 2; 3 4];
%! w = @(x) x .^ 3 - 2 * x;
%! u = [w(xy), 3 * xy .^ 2 - 2];
%! file = [tempname() ".png"];
%! [h, s] = telvora_plot (xy, km, u, "file", file, "wdown", "on");
%! assert (s, 0.1 * 4 / max (abs (u(:, 1))), 1e-12);
%! x = objdata (h, "deformed", "XData");
%! y = objdata (h, "deformed", "YData");
%! assert (sum (! isnan (x)) > 3 * 10);
%! assert (y(! isnan (y)), s * w (x(! isnan (x))), 1e-12);
%! assert (objdata (h, "nodes", "YData"), s * u(:, 1)', 1e-15);
%! assert (get (get (h, "CurrentAxes"), "YDir"), "reverse");
%! checkpng (h, file);

%!test
%! % Plane elements of all three types in one model (types from et): outlines in
%! % the order of their boundary, the vertices displaced, the fill coloured by the
%! % displacement's size.
%! xy = [2 1; 2 0; 1 1; 1 0;                     % four-node quadrilateral
%!     4 1; 4 0; 2 1; 2 0; 4 0.5; 2 0.5; 3 1; 3 0;   % eight-node quadrilateral
%!     0 0; 1 0; 0.5 1];                       % triangle
%! km = [1 2 3 4 0 0 0 0; 5 6 7 8 9 10 11 12; 13 14 15 0 0 0 0 0];
%! et = [1037 4 0 0 0; 1416 8 0 0 0; 1036 3 0 0 0];
%! nnd = rows (xy);
%! u = [sin(1:nnd)' / 100, cos(1:nnd)' / 100];
%! file = [tempname() ".png"];
%! h = telvora_plot (xy, km, u, "et", et, "scale", 3, "fill", "on", "file", file);
%! path = [1 2 4 3 1 NaN 5 9 6 12 8 10 7 11 5 NaN 13 14 15 13 NaN];
%! on = ! isnan (path);
%! for c = 1:2
%!   d = objdata (h, "deformed", {"XData", "YData"}{c});
%!   assert (isnan (d), ! on);
%!   assert (d(on), xy(path(on), c)' + 3 * u(path(on), c)', 1e-15);
%!   d = objdata (h, "undeformed", {"XData", "YData"}{c});
%!   assert (d(on), xy(path(on), c)');
%! endfor
%! tri = objdata (h, "magnitude", "Faces");
%! assert (rows (tri), 2 + 6 + 1);
%! c = objdata (h, "magnitude", "FaceVertexCData");
%! assert (c, mean (reshape (sqrt (sum (u .^ 2, 2))(tri), size (tri)), 2), 1e-15);
%! checkpng (h, file);
%! % Models of one type fill only as many km columns as that type has.
%! for k = 1:2
%!   m = {km(1, 1:4), km(3, 1:3)}{k};
%!   path = {[1 2 4 3 1], [1 2 3 1]}{k};
%!   [h, s] = telvora_plot (xy, m, u, "fill", "on", "visible", "off");
%!   x = objdata (h, "deformed", "XData");
%!   assert (x(! isnan (x)), xy(m(path), 1)' + s * u(m(path), 1)', 1e-15);
%!   tri = objdata (h, "magnitude", "Faces");
%!   assert (rows (tri), 3 - k);
%!   mag = sqrt (sum (u .^ 2, 2));
%!   assert (objdata (h, "magnitude", "FaceVertexCData"), mean (reshape (mag(tri), size (tri)), 2), 1e-15);
%!   close (h);
%! endfor

%!test
%! % The scalar field of type 2036 (chosen from the dimensions): the surface has
%! % the height scale * phi and the colour phi, on four triangles per element.
%! xy = [0 0; 2 0; 0 2; 1 0; 1 1; 0 1; 2 2; 2 1; 1 2];
%! km = [1 2 3 4 5 6; 2 7 3 8 9 5];
%! phi = -[0; 0; 0; 0.3; 0.5; 0.2; 0; 0.1; 0.4];
%! file = [tempname() ".png"];
%! [h, s] = telvora_plot (xy, km, phi, "file", file);
%! assert (s, 0.25 * 2 / 0.5, 1e-12);
%! v = objdata (h, "deformed", "Vertices");
%! assert (v, [xy, s * phi], 1e-15);
%! assert (objdata (h, "deformed", "FaceVertexCData"), phi);
%! assert (sortrows (sort (objdata (h, "deformed", "Faces")(1:4, :), 2)), ...
%!         sortrows (sort ([1 4 6; 4 2 5; 6 5 3; 4 5 6], 2)));
%! assert (rows (objdata (h, "deformed", "Faces")), 8);
%! checkpng (h, file);

%!test
%! % A truss held by a fixed support (node 1), a roller (node 5) and a roller on
%! % a 30-degree plane (node 3), with a spring, a prescribed settlement (drawn on
%! % a roller: the direction is held, at the value given) and two
%! % loads: each symbol is there once, small, at its node; the rollers roll
%! % along their planes; the load arrows end at their nodes, pointing as the
%! % loads do, the larger one longer; all of them can be switched off.
%! xy = [0 0; 4 0; 8 0; 12 0; 16 0; 8 3];
%! km = [1 2; 2 3; 3 4; 4 5; 1 6; 2 6; 3 6; 4 6; 5 6];
%! u = 1e-3 * [0 0; 1 -2; 2 -3; 3 -2; 4 0; 2 -2];
%! kr = zeros (6, 2); kr(1, :) = 1; kr(5, 2) = 1;
%! sl = [0; 0; 1; 0; 0; 0]; sw = zeros (6, 3); sw(3, 1) = 30;
%! sc = zeros (6, 2); sc(4, 2) = 1e3;
%! pu = zeros (6, 2); pu(2, 2) = -0.01;
%! bk = zeros (6, 2); bk(6, :) = [30 -40]; bk(4, 2) = -10;
%! args = {"kr", kr, "sl", sl, "sw", sw, "sc", sc, "pu", pu, "bk", bk, "visible", "off"};
%! h = telvora_plot (xy, km, u, args{:});
%! s = 0.035 * 16;
%! for c = {"fixed", 1; "roller", [2 3 5]; "spring", 4; "prescribed", 2; "load", [4 6]}'
%!   o = findobj (h, "Tag", c{1});
%!   o = o(:);
%!   nodes = get (o, "UserData");
%!   if (! iscell (nodes))
%!     nodes = {nodes};
%!   endif
%!   assert (isequal (sort ([nodes{:}]), c{2}), c{1});
%!   for k = 1:numel (o)
%!     p = [get(o(k), "XData")(:), get(o(k), "YData")(:)];
%!     p = p(! isnan (p(:, 1)), :);
%!     node = xy(get (o(k), "UserData"), :);
%!     assert (max (sqrt (sum ((p - node) .^ 2, 2))) <= 4.1 * s, c{1});
%!   endfor
%! endfor
%! roll = @(k) [get(symbol (h, "roller", k), "XData")(end - 1:end);
%!              get(symbol (h, "roller", k), "YData")(end - 1:end)];
%! r = roll (3); d = r(:, 2) - r(:, 1);
%! assert (abs (d' * [-sind(30); cosd(30)]) < 1e-12 * norm (d));
%! r = roll (5); assert (r(2, 1), r(2, 2), 1e-12);
%! % The settlement points down at node 2.
%! p = get (findobj (h, "Tag", "prescribed"), "YData");
%! assert (p(2) < p(1));
%! lens = zeros (1, 2);
%! for k = [4 6]
%!   o = symbol (h, "load", k);
%!   p = [get(o, "XData")(1:2); get(o, "YData")(1:2)];
%!   assert (p(:, 2)', xy(k, :), 1e-12);
%!   f = bk(k, :)';
%!   d = p(:, 2) - p(:, 1);
%!   assert (d' * f / norm (d) / norm (f), 1, 1e-12);
%!   lens(k == [4 6]) = norm (d);
%! endfor
%! assert (lens(2), 4 * s, 1e-12);
%! assert (lens(1), 4 * s * max (0.3, 10 / 50), 1e-12);
%! close (h);
%! h = telvora_plot (xy, km, u, args{:}, "supports", "off", "loads", "off");
%! for tag = {"fixed", "roller", "spring", "prescribed", "load"}
%!   assert (isempty (findobj (h, "Tag", tag{1})), tag{1});
%! endfor
%! close (h);

%!test
%! % Frames and beams: a clamped column foot and a hinged one, a nodal moment; a
%! % beam clamped at its left end (the wall across the beam) and on a roller.
%! xy = [0 0; 0 3; 4 3; 4 0];
%! km = [1 2; 2 3; 4 3];
%! kr = [1 1 1; 0 0 0; 0 0 0; 1 1 0];
%! bk = [0 0 0; 10 0 0; 0 0 5; 0 0 0];
%! u = 1e-3 * [0 0 0; 2 0 -1; 2 -0.1 -0.5; 0 0 -0.8];
%! ep = [1 1 0 0; 1 1 -2 -6; 1 1 0 0];   % the girder loaded downward, rising to the right
%! h = telvora_plot (xy, km, u, "kr", kr, "bk", bk, "ep", ep, "visible", "off");
%! assert (get (findobj (h, "Tag", "memberload"), "UserData"), 2);
%! % Its arrows end on the girder and come from above, longer to the right.
%! x = get (findobj (h, "Tag", "memberload"), "XData");
%! y = get (findobj (h, "Tag", "memberload"), "YData");
%! starts = [1, find(isnan (x(1:end - 1))) + 1];
%! tails = starts(1:2:end - 1);   % each arrow: tail, tip, NaN, head
%! assert (y(tails + 1), 3 * ones (size (tails)), 1e-12);
%! assert (all (diff (y(tails)) > 0) && y(tails(1)) > 3);
%! assert (x(tails), x(tails + 1), 1e-12);
%! assert (get (findobj (h, "Tag", "clamped"), "UserData"), 1);
%! assert (get (findobj (h, "Tag", "fixed"), "UserData"), 4);
%! assert (get (findobj (h, "Tag", "moment"), "UserData"), 3);
%! % The clamp lies under the foot, across the column.
%! y = get (findobj (h, "Tag", "clamped"), "YData");
%! assert (all (y(! isnan (y)) <= 1e-12) && y(1) == 0 && y(2) == 0);
%! close (h);
%! xy = [0; 2; 4];
%! h = telvora_plot (xy, [1 2; 2 3], [0 0; 0.01 0.002; 0 0.004], ...
%!                   "kr", [1 1; 0 0; 1 0], "visible", "off");
%! x = get (symbol (h, "clamped", 1), "XData");
%! assert (x(1:2), [0 0]);
%! assert (all (x(! isnan (x)) <= 1e-12));
%! assert (! isempty (symbol (h, "roller", 3)));
%! close (h);

%!test
%! % Legibility: a margin around everything drawn; a beam's axis shows w itself;
%! % node and element numbers thinned where they would overlap, all on request;
%! % the colour bar keeps both axis labels.
%! xy = [0 0; 4 0; 4 3; 0 3];
%! km = [1 2; 2 3; 3 4; 1 3];
%! u = [0 0; 0.01 -0.02; 0.03 -0.005; 0 0.002];
%! h = telvora_plot (xy, km, u, "scale", 7, "visible", "off");
%! ax = get (h, "CurrentAxes");
%! x = objdata (h, "deformed", "XData");
%! y = objdata (h, "deformed", "YData");
%! xl = get (ax, "XLim"); yl = get (ax, "YLim");
%! assert (xl(1) < min (x) - 0.05 * 4.3 && xl(2) > max (x) + 0.05 * 4.3);
%! assert (yl(1) < min (y) - 0.05 * 4.3 && yl(2) > max (y) + 0.05 * 4.3);
%! close (h);
%! [h, s] = telvora_plot ([0; 1; 2], [1 2; 2 3], [0 0; -0.02 0; 0 0], "visible", "off");
%! ax = get (h, "CurrentAxes");
%! power = regexp (get (get (ax, "YLabel"), "String"), "^w / 1e(-?[0-9]+)$", "tokens");
%! assert (numel (power), 1);
%! assert (str2double (get (ax, "YTickLabel"))' * 10 ^ str2double (power{1}{1}), get (ax, "YTick") / s, 1e-12);
%! assert (! isempty (strfind (get (get (ax, "Title"), "String"), sprintf ("%.3g", s))));
%! close (h);
%! n = 60;
%! xy = [(0:n)' / n, zeros(n + 1, 1)];
%! km = [(1:n)', (2:n + 1)'];
%! for k = 1:2
%!   h = telvora_plot (xy, km, zeros (n + 1, 2), "labels", {"on", "all"}{k}, "visible", "off");
%!   count = [numel(findobj (h, "Tag", "label")), numel(findobj (h, "Tag", "elementlabel"))];
%!   if k == 1
%!     assert (count(1) > 5 && count(1) < n / 2 && count(2) < n);
%!   else
%!     assert (count, [n + 1, n]);
%!   endif
%!   close (h);
%! endfor
%! h = telvora_plot ([0 0; 1 0; 0 1], [1 2 3], 0.01 * [0 0; 1 0; 0 1], "fill", "on", "visible", "off");
%! ax = findobj (h, "Type", "axes", "Tag", "");
%! assert (get (get (ax, "XLabel"), "String"), "x");
%! assert (get (get (ax, "YLabel"), "String"), "y");
%! close (h);

%!test
%! % The file format follows the name, read back from the file's signature;
%! % other names are refused before anything is drawn.
%! xy = [0 0; 1 0];
%! signature = {".png", char([137 80 78 71]); ".pdf", "%PDF"; ".svg", "<?xml"};
%! for k = 1:rows (signature)
%!   file = [tempname() signature{k, 1}];
%!   close (telvora_plot (xy, [1 2], [0 0; 0.1 0], "file", file));
%!   fid = fopen (file, "r");
%!   head = fread (fid, 200, "uint8=>char")';
%!   fclose (fid);
%!   unlink (file);
%!   assert (strncmp (head, signature{k, 2}, numel (signature{k, 2})), signature{k, 1});
%!   if k == 3
%!     assert (! isempty (strfind (head, "<svg")));
%!   endif
%! endfor
%! before = numel (get (0, "Children"));
%! msg = "";
%! try
%!   telvora_plot (xy, [1 2], [0 0; 0.1 0], "file", "bild.jpg");
%! catch err
%!   msg = err.message;
%! end_try_catch
%! assert (! isempty (strfind (msg, ".png, .pdf oder .svg")), msg);
%! assert (numel (get (0, "Children")), before);

%!test
%! % Force diagrams of beams against closed forms at every drawn point: a simply
%! % supported beam under a uniform load (two elements, qL^2/8 at mid-span and
%! % written there), a cantilever under a linear load (cubic M, parabolic Q)
%! % and a beam on an elastic foundation sinking evenly (M from the
%! % foundation's pressure kf*w0 alone).
%! L = 4; q = 10; kf = 50; w0 = 0.02;
%! M1 = @(x) q * x .* (L - x) / 2;       Q1 = @(x) q * (L / 2 - x);
%! M2 = @(x) -q / L * ((L ^ 3 - x .^ 3) / 3 - x .* (L ^ 2 - x .^ 2) / 2);
%! Q2 = @(x) q * (L ^ 2 - x .^ 2) / (2 * L);
%! M3 = @(x) kf * w0 * x .* (x - L) / 2;  Q3 = @(x) kf * w0 * (x - L / 2);
%! cases = {
%!   % xy, km, ep, u, M(x), Q(x)
%!   [0; 2; 4], [1 2; 2 3], [1 q q; 1 q q], zeros(3, 2), M1, Q1
%!   [0; 4], [1 2], [1 0 q], zeros(2, 2), M2, Q2
%!   [0; 4], [1 2], [1 0 0 kf], w0 * [1 0; 1 0], M3, Q3
%! };
%! for k = 1:rows (cases)
%!   [xy, km, ep, u, M, Q] = cases{k, :};
%!   F = nan (rows (km), 12);
%!   for e = 1:rows (km)
%!     x = xy(km(e, :))';
%!     F(e, [3 5 9 11]) = [Q(x(1)), M(x(1)), Q(x(2)), M(x(2))];
%!   endfor
%!   for d = {"M", M; "Q", Q}'
%!     [h, s] = telvora_plot (xy, km, u, "results", struct ("forces", F), "ep", ep, ...
%!                            "diagram", d{1}, "visible", "off");
%!     x = objdata (h, "diagram", "XData");
%!     y = objdata (h, "diagram", "YData");
%!     on = ! isnan (x);
%!     assert (sum (on) > 30);
%!     assert (y(on) / s, d{2} (x(on)), 1e-12 * max (abs (d{2} (x(on)))));
%!     if k == 1 && d{1} == "M"
%!       assert (any (strcmp (get (findobj (h, "Tag", "value"), "String"), "20")));
%!     endif
%!     close (h);
%!   endfor
%! endfor

%!test
%! % A frame girder under a downward load has its moments on the tension side,
%! % below it, whichever way it is numbered (the sign of Mz follows the
%! % member's axes: Mz = EI*v''); its values are those of the parabola.
%! L = 6; w = 30;
%! M = @(x) w * x .* (L - x) / 2;
%! xy = [0 0; 3 0; 6 0];
%! for way = 1:2
%!   if way == 1
%!     km = [1 2; 2 3]; ep = [1 1 -w -w; 1 1 -w -w]; sgn = 1;
%!   else
%!     km = [3 2; 2 1]; ep = [1 1 w w; 1 1 w w]; sgn = -1;
%!   endif
%!   F = nan (2, 12);
%!   for e = 1:2
%!     x = xy(km(e, :), 1);
%!     F(e, [6 12]) = sgn * M(x');
%!     F(e, [2 8]) = sgn * w * (L / 2 - x') * (3 - 2 * way);
%!   endfor
%!   [h, s] = telvora_plot (xy, km, zeros (3, 3), "results", struct ("forces", F), "ep", ep, ...
%!                          "diagram", "M", "visible", "off");
%!   x = objdata (h, "diagram", "XData");
%!   y = objdata (h, "diagram", "YData");
%!   on = ! isnan (x);
%!   assert (-y(on) / s, M (x(on)), 1e-12 * w * L ^ 2);
%!   close (h);
%! endfor

%!test
%! % Through the real modules: a fixed-base portal frame under a sway load bends
%! % its columns in double curvature; each moment lies on the side its fibres are
%! % pulled: the left column's foot outside (left), its head inside (right).
%! xy = [0 0; 0 4; 6 4; 6 0]; km = [1 2; 2 3; 4 3];
%! a = {xy, km, [1e4 1e6 0 0; 1e6 1e6 0 0; 1e4 1e6 0 0], [1 1 1; 0 0 0; 0 0 0; 1 1 1], ...
%!      [0 0 0; 10 0 0; 0 0 0; 0 0 0]};
%! evalc ("[status, u] = telvora (a{:});");
%! R = telvora_results (u, a{:});
%! h = telvora_plot (xy, km, u, "results", R, "ep", a{3}, "diagram", "M", "visible", "off");
%! x = objdata (h, "diagram", "XData");
%! y = objdata (h, "diagram", "YData");
%! foot = find (! isnan (x), 1);
%! head = find (isnan (x), 1) - 1;
%! assert (x(foot) < 0 && x(head) > 0 && abs (y(head) - 4) < 1e-12);
%! close (h);

%!test
%! % Normal forces of a statically determinate truss through the real modules:
%! % each bar's diagram stands off the bar by scale * N along its axis turned by
%! % +90 degrees, at both ends (N by the method of joints: the diagonal pulls
%! % with 5/4 * 30, the post is pressed with 3/4 * 30, the chord carries nothing).
%! xy = [0 0; 4 0; 4 3];
%! km = [1 2; 2 3; 1 3];
%! a = {xy, km, [1; 1; 1], [1 1; 0 1; 0 0], [0 0; 0 0; 30 0]};
%! evalc ("[status, u] = telvora (a{:});");
%! R = telvora_results (u, a{:});
%! assert (R.forces(:, 1)', [0 -22.5 37.5], 1e-9);
%! [h, s] = telvora_plot (xy, km, u, "results", R, "diagram", "N", "visible", "off");
%! x = objdata (h, "diagram", "XData");
%! y = objdata (h, "diagram", "YData");
%! ends = reshape (find (! isnan (x)), 2, []);
%! for e = 1:3
%!   d = xy(km(e, 2), :) - xy(km(e, 1), :);
%!   across = [-d(2), d(1)] / norm (d);
%!   top = [x(ends(:, e))', y(ends(:, e))'];
%!   assert ((top - xy(km(e, :), :)) * across' / s, R.forces(e, [1 7])', 1e-9);
%! endfor
%! close (h);

%!test
%! % Through the real modules, cantilevers of types 15, 17 (with its foundation)
%! % and 20 under linear loads: the drawn course of M meets the end moments of R
%! % and its slope there is R's shear (Q = dM/ds), so the course follows the
%! % elements' loads with the sign R uses.
%! cases = {
%!   % xy, ep, kr, side of positive M, column of M, of Q
%!   [0; 3], [2e3 4 10], [1 1; 0 0], 1, 5, 3
%!   [0; 3], [2e3 4 10 500], [1 1; 0 0], 1, 5, 3
%!   [0 0; 3 0], [2e3 1e5 4 10], [1 1 1; 0 0 0], -1, 6, 2
%! };
%! for k = 1:rows (cases)
%!   [xy, ep, kr, side, cm, cq] = cases{k, :};
%!   a = {xy, [1 2], ep, kr, zeros(size (kr))};
%!   evalc ("[status, u] = telvora (a{:});");
%!   R = telvora_results (u, a{:});
%!   [h, s] = telvora_plot (xy, [1 2], u, "results", R, "ep", ep, "diagram", "M", "visible", "off");
%!   x = objdata (h, "diagram", "XData");
%!   M = side * objdata (h, "diagram", "YData") / s;
%!   n = find (isnan (x), 1) - 1;
%!   slope = [(-3 * M(1) + 4 * M(2) - M(3)) / (x(3) - x(1)), ...
%!            (3 * M(n) - 4 * M(n - 1) + M(n - 2)) / (x(n) - x(n - 2))];
%!   assert (M([1 n]), R.forces(1, [cm, cm + 6]), 1e-12 * abs (R.forces(1, cm)));
%!   assert (slope, R.forces(1, [cq, cq + 6]), 0.02 * abs (R.forces(1, cq)));
%!   close (h);
%! endfor

%!test
%! % Contours: a patch of a quadrilateral and triangles under uniform stress is
%! % coloured by the one exact value; a quadratic field (which both quadratic
%! % elements reproduce) is coloured exactly by its value at the centre of every
%! % drawn piece, on six-node triangles (phi) and on eight-node quadrilaterals
%! % (sx); a constant gradient by one value.
%! xy = [0 0; 2 0; 2 1; 0 1; 3 0; 3 1];
%! km = [3 2 4 1; 2 5 6 0; 2 6 3 0];
%! et = [1037 4 0 0 0; 1036 3 0 0 0; 1036 3 0 0 0];
%! R = struct ("nodalstress", repmat ([5 -2 1.5 sqrt(25 + 4 + 10 + 3 * 2.25)], 6, 1));
%! file = [tempname() ".png"];
%! h = telvora_plot (xy, km, zeros (6, 2), "et", et, "results", R, "contour", "mises", "file", file);
%! c = objdata (h, "contour", "FaceVertexCData");
%! assert (c, repmat (R.nodalstress(1, 4), size (c)), 1e-12);
%! assert (! isempty (strfind (get (get (get (h, "CurrentAxes"), "Title"), "String"), "von-Mises")));
%! checkpng (h, file);
%! % The same patch pulled evenly through the real modules: sx = 10 everywhere.
%! ep = repmat ([0.1 1000 0.3], 3, 1);
%! kr = [1 1; 0 0; 0 0; 1 0; 0 0; 0 0];
%! bk = zeros (6, 2); bk([5 6], 1) = 0.5;
%! a = {xy, km, ep, kr, bk, zeros(6, 2), zeros(6, 2), zeros(6, 2), et};
%! evalc ("[status, u] = telvora (a{:});");
%! R = telvora_results (u, a{:});
%! h = telvora_plot (xy, km, u, "et", et, "results", R, "contour", "sx", "visible", "off");
%! c = objdata (h, "contour", "FaceVertexCData");
%! assert (c, 10 * ones (size (c)), 1e-9);
%! close (h);
%! lin = @(p) 0.3 + 2 * p(:, 1) - 0.7 * p(:, 2) + 0.5 * p(:, 1) .^ 2 - 0.4 * p(:, 1) .* p(:, 2) + 0.25 * p(:, 2) .^ 2;
%! xy = [0 0; 2 0; 0 2; 1 0; 1 1; 0 1; 2 2; 2 1; 1 2];
%! km = [1 2 3 4 5 6; 2 7 3 8 9 5];
%! R = struct ("nodalgradient", repmat ([2 -0.7], 9, 1));
%! for what = {"phi", "grad"}
%!   h = telvora_plot (xy, km, lin (xy), "results", R, "contour", what{1}, "visible", "off");
%!   v = objdata (h, "contour", "Vertices");
%!   f = objdata (h, "contour", "Faces");
%!   centre = [mean(reshape (v(f, 1), size (f)), 2), mean(reshape (v(f, 2), size (f)), 2)];
%!   expect = {lin(centre), repmat(norm ([2 -0.7]), rows (f), 1)}{strcmp (what{1}, "grad") + 1};
%!   assert (objdata (h, "contour", "FaceVertexCData"), expect, 1e-12);
%!   close (h);
%! endfor
%! % Eight-node quadrilaterals: 1 (+1, +1), 2 (+1, -1), 3 (-1, +1), 4 (-1, -1), 5..8 midsides.
%! xy = [2 1; 2 0; 0 1; 0 0; 2 0.5; 0 0.5; 1 1; 1 0];
%! R = struct ("nodalstress", [lin(xy), zeros(8, 3)]);
%! h = telvora_plot (xy, 1:8, zeros (8, 2), "results", R, "contour", "sx", "visible", "off");
%! v = objdata (h, "contour", "Vertices");
%! f = objdata (h, "contour", "Faces");
%! centre = [mean(reshape (v(f, 1), size (f)), 2), mean(reshape (v(f, 2), size (f)), 2)];
%! assert (objdata (h, "contour", "FaceVertexCData"), lin (centre), 1e-12);
%! close (h);

%!test
%! % Input it cannot draw is refused with a message; help prints the usage.
%! assert (! isempty (strfind (evalc ("help telvora_plot"), "Elementfamilien")));
%! xy = [0 0; 1 0];
%! cases = {
%!   {xy, [1 2], zeros(3, 2)}, "Zeile je Knoten"
%!   {xy, [1 3], zeros(2, 2)}, "nicht zwischen 1 und 2"
%!   {xy, [1 2 1], zeros(2, 3)}, "zeichenbaren Elementfamilie"
%!   {xy, [1 2], zeros(2, 2), "scale"}, "Name/Wert-Paare"
%!   {xy, [1 2], zeros(2, 2), "farbe", 1}, "Unbekannte Option"
%!   {xy, [1 2], zeros(2, 2), "scale", NaN}, "endliche reelle Zahl"
%!   {xy, [1 2], zeros(2, 2), "et", [10 2 0 0 0; 10 2 0 0 0]}, "Zeile je Element"
%!   {xy, [1 2], zeros(2, 2), "diagram", "N"}, "R.forces mit 1 x 12"
%!   {xy, [1 2], zeros(2, 2), "diagram", "V"}, "diagram muss"
%!   {xy, [1 2], zeros(2, 2), "results", struct("forces", nan(1, 12)), "diagram", "N"}, "keine Werte"
%!   {[xy, [0; 0]], [1 2], zeros(2, 6), "results", struct("forces", ones(1, 12)), "diagram", "M"}, "My"
%!   {xy, [1 2], zeros(2, 2), "results", struct("nodalstress", ones(2, 4)), "contour", "mises"}, "Scheibenelemente"
%!   {xy, [1 2], zeros(2, 2), "kr", [1 1 1]}, "2 x 2"
%! };
%! before = numel (get (0, "Children"));
%! for k = 1:rows (cases)
%!   msg = "";
%!   try
%!     telvora_plot (cases{k, 1}{:});
%!   catch err
%!     msg = err.message;
%!   end_try_catch
%!   assert (! isempty (strfind (msg, cases{k, 2})), sprintf ("case %d: %s", k, msg));
%!   assert (numel (get (0, "Children")) == before, sprintf ("case %d leaves a figure", k));
%! endfor
