% The examples run to the end, and their results have the properties the models
% are built for.

%!function ws = runexample (name)
%!  % Runs a copy of examples/<name>.m in a folder of its own, so that its picture
%!  % lands there, and returns its variables; the picture must have been written.
%!  folder__ = tempname ();
%!  mkdir (folder__);
%!  copyfile (fullfile (getenv ("TELVORA_ROOT"), "examples", [name ".m"]), folder__);
%!  out__ = evalc ("run (fullfile (folder__, [name '.m']));");
%!  picture__ = fullfile (folder__, [name ".png"]);
%!  assert (! isempty (strfind (out__, ["Bild gespeichert: " picture__])), name);
%!  % Every picture it names (the result, and a diagram or contour) was written there.
%!  said__ = regexp (out__, "Bild gespeichert: ([^\n]*)", "tokens");
%!  for k__ = 1:numel (said__)
%!    info__ = dir (said__{k__}{1});
%!    assert (strncmp (said__{k__}{1}, folder__, numel (folder__)), said__{k__}{1});
%!    assert (numel (info__) == 1 && info__.bytes > 0, said__{k__}{1});
%!  endfor
%!  close all;
%!  confirm_recursive_rmdir (false, "local");
%!  rmdir (folder__, "s");
%!  vars = setdiff (who (), {"folder__", "out__", "picture__", "info__", "said__", "k__", "name"});
%!  ws = struct ();
%!  for i = 1:numel (vars)
%!    ws.(vars{i}) = eval (vars{i});
%!  endfor
%!endfunction

%!test
%! for name = {"plane_truss", "continuous_beam", "elastic_foundation", "portal_frame", ...
%!             "space_frame", "skew_coupled"}
%!   ws = runexample (name{1});
%!   assert (ws.status == 1, name{1});
%!   assert (all (isfinite (ws.u(:))) && any (ws.u(:) != 0), name{1});
%! endfor

%!test
%! % The symmetric truss sags symmetrically; the middle post carries nothing.
%! ws = runexample ("plane_truss");
%! assert (ws.u(2, 2), ws.u(4, 2), 1e-12);
%! assert (ws.u(3, 2), ws.u(7, 2), 1e-12);

%!test
%! % The foundation carries the whole load: the pressure integrates to it.
%! ws = runexample ("elastic_foundation");
%! w = ws.u(:, 1);
%! assert (ws.kf * trapz (ws.x', w), 1200 + 10 * ws.g, 2);

%!test
%! % Plane stress: the finer elements approach the beam deflection of the plate.
%! ws = runexample ("plane_stress_plate");
%! assert ([ws.s4 ws.s3 ws.s8], [1 1 1]);
%! tip = -[mean(ws.u3(ws.right, 2)), mean(ws.u4(ws.right, 2)), mean(ws.u8(ws.right, 2))];
%! assert (all (diff (tip) > 0));
%! assert (abs (tip(3) / ws.beam - 1) < 0.05);

%!test
%! % The torsion constant of the square.
%! ws = runexample ("scalar_field");
%! assert (ws.status, 1);
%! assert (ws.It, 0.1406, 0.002);

%!test
%! % Skew support, tie and settlement hold as prescribed.
%! ws = runexample ("skew_coupled");
%! u = ws.u;
%! assert (-u(5, 1) * sin (ws.alpha) + u(5, 2) * cos (ws.alpha), 0, 1e-6);
%! assert (u(6, 1), u(8, 1));
%! assert (u(1, :), [0 -0.010], 1e-12);

%!test
%! % Every example prints its reactions and checks the global equilibrium with them:
%! % reactions plus loads (element loads, and the foundation's share) balance.
%! for name = {"plane_truss", "continuous_beam", "elastic_foundation", "portal_frame", ...
%!             "space_frame", "plane_stress_plate", "scalar_field", "skew_coupled"}
%!   ws = runexample (name{1});
%!   assert (isstruct (ws.R), name{1});
%!   assert (max (abs (ws.gleichgewicht)) < 1e-6, name{1});
%! endfor
%! % The truss's bar forces by the method of joints: lower chord 100, diagonals at
%! % the supports -125, the middle post nothing.
%! ws = runexample ("plane_truss");
%! assert (ws.R.forces([1 10 8], 1), [100; -125; 0], 1e-9);
