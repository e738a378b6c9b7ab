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

%!function [line, pending] = wholeline (out, pending)
%! % The next whole line of the pipe out, or -1 while none has arrived.  A busy
%! % machine may hand over part of a line: it waits in pending for its end.
%! line = -1;
%! chunk = fgets (out);
%! if (! ischar (chunk))
%!   fclear (out);
%!   return;
%! endif
%! pending = [pending chunk];
%! if (pending(end) == "\n")
%!   line = pending(1:end-1);
%!   pending = "";
%! endif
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

%!test
%! % Ctrl-C during a long factorisation: the call ends within a moment with the error
%! % telvora:interrupted, the band is released, and the next call in the same process
%! % gives the same bits as before.  The child is an interactive octave-cli whose
%! % progress lines come through a pipe; the interrupt is sent once it factorises.
%! octave = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%! moddir = fileparts (which ("telvora"));
%! [in, out, pid] = popen2 (octave, {"--no-gui", "--norc", "--no-history", "-q", "-i", ...
%!                                   "--path", moddir});
%! unwind_protect
%!   % A square plate of m x m nodes, four-node quadrilaterals, held along one edge.
%!   plate = ["[X, Y] = meshgrid (0:m-1); xy = [X'(:) Y'(:)]; [I, J] = meshgrid (1:m-1); " ...
%!            "a = (J'(:) - 1) * m + I'(:); km = [a+m+1, a+1, a+m, a]; " ...
%!            "ep = repmat ([1 1000 0.3], rows (km), 1); kr = zeros (m*m, 2); kr(1:m, :) = 1; " ...
%!            "bk = zeros (m*m, 2); bk(end, 2) = -1;"];
%!   rss = "rss = @() 1024 * str2double (regexp (fileread ('/proc/self/status'), 'VmRSS:\\s*(\\d+)', 'tokens'){1}{1});";
%!   fputs (in, [rss "\n" "m = 120; " plate " [s0, u0] = telvora (xy, km, ep, kr, bk);\n" ...
%!               "r0 = rss (); m = 300; " plate " try, [s, u] = telvora (xy, km, ep, kr, bk); " ...
%!               "disp ('fertig'), catch e, disp (['abgebrochen ' e.identifier]), end\n" ...
%!               "r1 = rss (); m = 120; " plate " [s1, u1] = telvora (xy, km, ep, kr, bk); " ...
%!               "printf ('gleich %d frei %d\\n', s0 == 1 && isequal (typecast (u0(:), 'uint64'), " ...
%!               "typecast (u1(:), 'uint64')), r1 - r0 < 100e6); exit\n"]);
%!   fflush (in);
%!   seen = {};
%!   line = "";
%!   pending = "";
%!   waiting = tic ();
%!   factorising = 0;
%!   while (toc (waiting) < 120)
%!     [line, pending] = wholeline (out, pending);
%!     if (! ischar (line))
%!       pause (0.002);
%!       continue;
%!     endif
%!     seen{end + 1} = line;
%!     if (! factorising && ! isempty (strfind (line, "Loesen des Gleichungssystems            ...")) ...
%!         && ! isempty (strfind ([seen{:}], "n =180000")))
%!       factorising = 1;
%!       pause (0.3);
%!       kill (pid, 2);
%!       sent = tic ();
%!     elseif (strncmp (line, "abgebrochen", 11) || strncmp (line, "fertig", 6))
%!       if (factorising)
%!         elapsed = toc (sent);
%!       endif
%!       break;
%!     endif
%!   endwhile
%!   assert (factorising == 1, strjoin (seen, "\n"));
%!   assert (line, "abgebrochen telvora:interrupted");
%!   printf ("      Strg+C bis zur Rueckkehr: %.3f s\n", elapsed);
%!   assert (elapsed < 1.5, sprintf ("%.3f s", elapsed));
%!   while (toc (waiting) < 120)
%!     [line, pending] = wholeline (out, pending);
%!     if (ischar (line) && strncmp (line, "gleich", 6))
%!       break;
%!     elseif (! ischar (line))
%!       pause (0.01);
%!     endif
%!   endwhile
%!   assert (line, "gleich 1 frei 1");
%! unwind_protect_cleanup
%!   fclose (in);
%!   fclose (out);
%!   waitpid (pid);
%! end_unwind_protect
