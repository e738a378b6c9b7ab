% TELVORA_TESTRUN  Runs Octave test files against the module in moddir.
%   telvora_testrun(moddir, file, ...) runs the %!test blocks of each file,
%   prints "N passed, N failed" and ends Octave with exit code 1 when a test
%   failed (or a file held no tests), else 0.
function telvora_testrun (moddir, varargin)
  addpath (moddir);
  npass = 0;
  nfail = 0;
  for i = 1:numel (varargin)
    [n, nmax] = test (varargin{i}, "quiet", stdout);
    if (nmax == 0)
      printf ("%s: no tests found\n", varargin{i});
      nfail += 1;
    endif
    npass += n;
    nfail += nmax - n;
  endfor
  printf ("%d passed, %d failed\n", npass, nfail);
  exit (nfail > 0);
endfunction
