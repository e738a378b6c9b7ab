% TELVORA_BANDLIMIT  The band system against the memory limit, in a process whose
%   address space is limited to limitkib KiB (ulimit -v).
%   telvora_bandlimit (moddir, limitkib) calls telvora from moddir with
%   - one bar from node 1 to node nnd in a model so large that its band exceeds the
%     limit: status 0 and u zero, and the process lives on;
%   - one bar from node 1 to node 8000 (a band of 2 GB, 16000 x 16000 doubles, within
%     the limit): the analysis stops at the unsupported nodes, and the band, which
%     comes zero-filled, is hardly touched: the peak resident memory grows by far less
%     than the band's size;
%   and a small truss before and after each, whose results must be the same bit for
%   bit.  Prints the figures and ends Octave with exit code 1 on any failure.
function telvora_bandlimit (moddir, limitkib)
  addpath (moddir);
  nfail = 0;
  [s0, u0] = telvora (truss (){:});

  nnd = ceil (sqrt (limitkib * 1024 / 8) / 2) + 1000;
  [s, u] = telvora (onebar (nnd){:});
  bandgib = 8 * (2 * nnd) ^ 2 / 2^30;
  fprintf (stderr, "one bar over %d nodes, band %.1f GiB: status %d\n", nnd, bandgib, s);
  if (s != 0 || ! isequal (size (u), [nnd 2]) || any (u(:) != 0))
    fprintf (stderr, "  expected status 0 and u zero\n");
    nfail += 1;
  endif
  nfail += ! same_truss (u0, s0);

  before = status_kib ("VmHWM");
  tic;
  [s, u] = telvora (onebar (8000){:});
  t = toc;
  grown = status_kib ("VmHWM") - before;
  bandkib = 8 * 16000^2 / 1024;
  fprintf (stderr, "one bar over 8000 nodes, band %d KiB: status %d, %.3f s, peak resident memory +%d KiB\n",
           bandkib, s, t, grown);
  if (s != 0 || any (u(:) != 0))
    fprintf (stderr, "  expected status 0 and u zero\n");
    nfail += 1;
  endif
  if (grown > bandkib / 8)
    fprintf (stderr, "  the band was touched: more than an eighth of it became resident\n");
    nfail += 1;
  endif
  nfail += ! same_truss (u0, s0);
  exit (nfail > 0);
endfunction

% A plane bar from node 1 to node nnd on a line of nnd nodes, node 1 held: the nodes
% in between have no stiffness.
function a = onebar (nnd)
  a = {[(0:nnd - 1)', zeros(nnd, 1)], [1 nnd], 100, [1 1; zeros(nnd - 1, 2)], ...
       [zeros(nnd - 1, 2); 1 0]};
endfunction

function a = truss ()
  a = {[0 0; 1 0; 1 1; 0 1], [1 2; 2 3; 3 4; 4 1; 1 3], [100; 100; 100; 100; 150], ...
       [1 1; 0 0; 0 0; 1 0], [0 0; 0 0; 10 -5; 0 0]};
endfunction

function ok = same_truss (u0, s0)
  [s, u] = telvora (truss (){:});
  ok = s == s0 && s0 == 1 && isequal (typecast (u(:), "uint64"), typecast (u0(:), "uint64"));
  if (! ok)
    fprintf (stderr, "  the truss after it differs\n");
  endif
endfunction
