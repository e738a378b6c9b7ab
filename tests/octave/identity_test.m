% The displacements of the examples and of small meshes of the whole-analysis
% benchmark keep their bits: the MD5 digest of the bytes of u is the one the module
% gave before its element matrices and its assembly were rearranged (the digests were
% taken with that module; bench/octave/bench_pair.m compares two modules directly).

%!function d = digest (u)
%!  d = hash ("md5", char (typecast (u(:), "uint8"))');
%!endfunction

%!test
%! % Every example, through a stand-in telvora that keeps the digest of the last call.
%! global identity_digest
%! folder = tempname ();
%! mkdir (folder);
%! copyfile (which ("telvora"), fullfile (folder, "telvora_module.mex"));
%! fid = fopen (fullfile (folder, "telvora.m"), "w");
%! fprintf (fid, "function varargout = telvora (varargin)\n  global identity_digest\n");
%! fprintf (fid, "  [s, u] = telvora_module (varargin{:});\n");
%! fprintf (fid, "  identity_digest = hash ('md5', char (typecast (u(:), 'uint8'))');\n");
%! fprintf (fid, "  varargout = {s, u};\nend\n");
%! fclose (fid);
%! addpath (folder);
%! unwind_protect
%!   expected = {
%!     {"plane_truss", "6e79d6a68ccb12eb2b07ca8e783e85b4"};
%!     {"continuous_beam", "f5f037e14d1783f3494b4ecd74e3b177"};
%!     {"elastic_foundation", "038bcd5971d8fc9e4f97b85dba29c6fb"};
%!     {"portal_frame", "03096cb0f97c07a135833d789696172e"};
%!     {"space_frame", "bcac20d39eef71d4dbd743e4e51f8957"};
%!     {"skew_coupled", "259fceb20a77eb18037f21904c7cd6ca"};
%!     {"plane_stress_plate", "2e07fc67febb5dec527fac63225ca46b"};
%!     {"scalar_field", "347bac24ff687eb728b35718b3ad3aeb"}};
%!   for k = 1:numel (expected)
%!     [name, want] = expected{k}{:};
%!     copyfile (fullfile (getenv ("TELVORA_ROOT"), "examples", [name ".m"]), folder);
%!     identity_digest = "";
%!     evalc (sprintf ("run ('%s')", fullfile (folder, [name ".m"])));
%!     close all;
%!     assert (identity_digest, want, name);
%!   endfor
%! unwind_protect_cleanup
%!   rmpath (folder);
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (folder, "s");
%! end_unwind_protect

%!test
%! % Meshes of about 1e4 equations of every series of bench_whole.
%! addpath (fullfile (getenv ("TELVORA_ROOT"), "bench", "octave"));
%! expected = {
%!   {"quad", 70, 70, "e1ab60ebf0641547576e16c369cfcd30"};
%!   {"quad", 220, 22, "4edef0b56b781caf041b2e21befb43a6"};
%!   {"quad", 999, 4, "1e9fa8b82159b63c46994822826a4c73"};
%!   {"quad", 454, 10, "d12c6addb1821405182a6fafee526f69"};
%!   {"quad", 160, 30, "6dd3af6c0573c5ba55455f7b9531461a"};
%!   {"quad", 67, 72, "d01f7d37b75d76fa32c4d3e8418778fd"};
%!   {"frame", 666, 4, "dd46286f6d389a2895db868b2edd06f2"};
%!   {"frame", 302, 10, "5216821bff4c3f3abdfcf619836afca7"};
%!   {"frame", 158, 20, "ac45d8ea47e4c6e8f7a150b3fd26faa9"};
%!   {"frame", 67, 48, "d3e7ef2ce91c04842edaebe5b49728ed"};
%!   {"frame", 57, 57, "dba6e75e592603a10e75a85cebc58374"}};
%! for k = 1:numel (expected)
%!   [kind, nx, ny, want] = expected{k}{:};
%!   if (strcmp (kind, "quad"))
%!     m = quadmesh (nx, ny);
%!   else
%!     m = framegrid (nx, ny);
%!   endif
%!   [status, u] = telvora (m.xy, m.km, m.ep, m.kr, m.bk);
%!   assert (status, 1);
%!   assert (digest (u), want, sprintf ("%s %d x %d", kind, nx, ny));
%! endfor
