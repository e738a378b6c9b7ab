% telvora_plot draws every element family at the nodes' displaced positions and
% writes a PNG picture of it.

%!function d = objdata (h, tag, prop)
%!  o = findobj (h, "Tag", tag);
%!  assert (numel (o), 1, ["one object tagged " tag]);
%!  d = get (o, prop);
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
%! % Space frame (type from et, six degrees of freedom): 3D lines; the rotations
%! % do not move the nodes.
%! xy = [0 0 0; 0 0 3; 4 0 3];
%! km = [1 2; 2 3];
%! u = [zeros(1, 6); 0.01 0.02 -0.003 0.1 0.2 0.3; 0.011 0.025 -0.04 0.1 0.2 0.3];
%! h = telvora_plot (xy, km, u, "scale", 20, "et", [120 2 0 0 0; 120 2 0 0 0], "visible", "off");
%! ends = km'(:);
%! for c = 1:3
%!   d = objdata (h, "deformed", {"XData", "YData", "ZData"}{c});
%!   assert (d(! isnan (d)), (xy(ends, c) + 20 * u(ends, c))', 1e-15);
%! endfor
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
%!   assert (rows (objdata (h, "magnitude", "Faces")), 3 - k);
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
%! };
%! for k = 1:rows (cases)
%!   msg = "";
%!   try
%!     telvora_plot (cases{k, 1}{:});
%!   catch err
%!     msg = err.message;
%!   end_try_catch
%!   assert (! isempty (strfind (msg, cases{k, 2})), sprintf ("case %d: %s", k, msg));
%! endfor
