% The module and telvora_plot in a child octave-cli as the README's scripts start it:
% on an account without a history folder, and with standard input closed.

%!function [status, out] = child (code, redirect)
%!  % Runs code in a new octave-cli with the module's folder on its path and HOME in a
%!  % fresh folder (no ~/.local/share); returns the exit status and everything printed.
%!  home = tempname ();
%!  mkdir (home);
%!  moddir = fileparts (which ("telvora"));
%!  octave = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%!  cmd = sprintf ("HOME='%s' DISPLAY= '%s' --no-gui --norc --no-history --path '%s' --eval \"%s\" %s 2>&1", ...
%!                 home, octave, moddir, code, redirect);
%!  [status, out] = system (cmd);
%!  confirm_recursive_rmdir (false, "local");
%!  rmdir (home, "s");
%!endfunction

%!test
%! % No complaint at exit about a history that cannot be saved.
%! [status, out] = child ("[s, u] = telvora ([0 0; 1 0], [1 2], 1, [1 1; 0 1], [0 0; 1 0]); printf ('u=%g\\n', u(2, 1));", "");
%! assert (status, 0);
%! assert (! isempty (strfind (out, "u=1")), out);
%! assert (isempty (strfind (out, "execution_exception")), out);

%!test
%! % telvora_plot writes its picture with standard input closed.
%! file = [tempname() ".png"];
%! [status, out] = child (sprintf ("telvora_plot ([0 0; 1 0], [1 2], [0 0; 0.1 0.1], 'file', '%s');", file), "0<&-");
%! assert (status == 0, out);
%! info = dir (file);
%! assert (numel (info) == 1 && info.bytes > 0, out);
%! unlink (file);
