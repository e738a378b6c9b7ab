% Calls of the real module: both call forms, the published plane truss, a stopped
% analysis, a call after an error, the help text beside the module.

%!shared xy, km, ep, kr, bk, sc, li, pu, u0
%! xy = [0 0; 1 0; 1 1; 0 1];
%! km = [1 2; 2 3; 3 4; 4 1; 1 3];
%! ep = [100; 100; 100; 100; 150];
%! kr = [1 1; 0 0; 0 0; 1 0];
%! bk = [0 0; 0 0; 10 -5; 0 0];
%! sc = [0 0; 0 0; 0 50; 0 0];
%! li = [0 0; 0 1; 1 0; 0 0];
%! pu = [0 0; 0.02 0; 0 0; 0 0.01];
%! u0 = [0 0; 0.02 0.036517439772; 0.036517439772 -0.016179072274; 0 0.01];

%!test
%! % The plane truss with springs, prescribed and coupled displacements.
%! [status, u] = telvora (xy, km, ep, kr, bk, sc, li, pu);
%! assert (status, 1);
%! assert (size (u), [4 2]);
%! assert (u, u0, 1e-11);

%!test
%! % The scalar form with the same model, and both forms with every argument.
%! [s1, u1] = telvora (2, 2, 2, 1, 5, 4, xy, km, ep, kr, bk, sc, li, pu);
%! assert (s1, 1);
%! assert (u1, u0, 1e-11);
%! et = zeros (5, 5); sl = zeros (4, 1); sw = zeros (4, 3);
%! [s2, u2] = telvora (xy, km, ep, kr, bk, sc, li, pu, et, sl, sw);
%! [s3, u3] = telvora (2, 2, 2, 1, 5, 4, xy, km, ep, kr, bk, sc, li, pu, et, sl, sw);
%! assert ([s2 s3], [1 1]);
%! assert (u2, u1);
%! assert (u3, u1);

%!test
%! % Vector arguments in the scalar form are read node by node.
%! [s, u] = telvora (2, 2, 2, 1, 5, 4, reshape (xy', [], 1), reshape (km', 1, []), ep, ...
%!                   reshape (kr', 1, []), reshape (bk', [], 1), sc, li, pu);
%! assert (s, 1);
%! assert (u, u0, 1e-11);

%!test
%! % Without supports the system is singular: status 0, zeros, no error.
%! [status, u] = telvora (xy, km, ep, zeros (4, 2), bk);
%! assert (status, 0);
%! assert (u, zeros (4, 2));

%!test
%! % A call after an error starts afresh.
%! try
%!   [s, u] = telvora (xy, km, ep, zeros (3, 3), bk);
%! catch
%! end_try_catch
%! [status, u] = telvora (xy, km, ep, kr, bk, sc, li, pu);
%! assert (status, 1);
%! assert (u, u0, 1e-11);

%!test
%! % A model without nodes or elements.
%! [status, u] = telvora (2, 2, 2, 1, 0, 0, zeros (0, 2), zeros (0, 2), zeros (0, 1), ...
%!                        zeros (0, 2), zeros (0, 2));
%! assert (status, 1);
%! assert (size (u), [0 2]);

%!test
%! % The calls reach the module; help prints the text of telvora.m beside it.
%! [~, ~, ext] = fileparts (which ("telvora"));
%! assert (ext, ".mex");
%! text = evalc ("help telvora");
%! assert (! isempty (strfind (text, "[status, u] = telvora(xy, km, ep, kr, bk)")));
%! assert (! isempty (strfind (text, "Elementtypen")));
