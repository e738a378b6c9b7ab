% build_telvora compiles the module with Octave's own mex into a folder of its own.

%!test
%! root = getenv ("TELVORA_ROOT");
%! assert (! isempty (root), "TELVORA_ROOT not set");
%! addpath (root);
%! d = tempname ();
%! mkdir (d);
%! here = pwd ();
%! unwind_protect
%!   mexfile = build_telvora (d);
%!   assert (exist (mexfile, "file") == 2 || exist (mexfile, "file") == 3);
%!   assert (exist (fullfile (d, "telvora.m"), "file") == 2);
%!   assert (exist (fullfile (d, "telvora_plot.m"), "file") == 2);
%!   assert (exist (fullfile (d, "telvora_results.m"), "file") == 2);
%!   assert (exist (fullfile (d, ["telvora_results." mexext]), "file") == 3);
%!   cd (d);
%!   assert (strcmp (fileparts (which ("telvora")), d) || strcmp (which ("telvora"), mexfile));
%!   xy = [0 0; 1 0; 1 1; 0 1];
%!   km = [1 2; 2 3; 3 4; 4 1; 1 3];
%!   ep = [100; 100; 100; 100; 150];
%!   kr = [1 1; 0 0; 0 0; 1 0];
%!   bk = [0 0; 0 0; 10 -5; 0 0];
%!   sc = [0 0; 0 0; 0 50; 0 0];
%!   li = [0 0; 0 1; 1 0; 0 0];
%!   pu = [0 0; 0.02 0; 0 0; 0 0.01];
%!   [status, u] = telvora (xy, km, ep, kr, bk, sc, li, pu);
%!   assert (status, 1);
%!   assert (u, [0 0; 0.02 0.036517439772; 0.036517439772 -0.016179072274; 0 0.01], 1e-11);
%!   % the companion that renumbers the nodes, built beside it
%!   renumbered = fullfile (d, ["telvora_renumbered." mexext()]);
%!   assert (exist (renumbered, "file") == 3);
%!   assert (exist (fullfile (d, "telvora_renumbered.m"), "file") == 2);
%!   assert (strcmp (which ("telvora_renumbered"), renumbered));
%!   [status, u2] = telvora_renumbered (xy, km, ep, kr, bk, sc, li, pu);
%!   assert (status, 1);
%!   assert (u2, u, 1e-15);
%!   assert (strcmp (fileparts (which ("telvora_results")), d));
%!   R = telvora_results (u, xy, km, ep, kr, bk, sc, li, pu);
%!   assert (sum (R.reactions) + sum (bk), [0 0], 1e-12);
%!   msg = "";
%!   try
%!     telvora (xy);
%!   catch err
%!     msg = err.message;
%!     id = err.identifier;
%!   end_try_catch
%!   assert (msg, "telvora: Zwei Ausgabewerte werden von telvora erzeugt.");
%!   assert (id, "telvora:outputs");
%! unwind_protect_cleanup
%!   cd (here);
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (d, "s");
%! end_unwind_protect
