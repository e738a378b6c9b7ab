% TIMEPAIR  Times the module and the sparse analysis of one model, interleaved.
%
%   r = timepair(m, reps) first runs both analyses once and checks that the two
%   displacement fields agree (r.reldiff, Frobenius norm of the difference over
%   that of the sparse result); the timed runs follow, alternating, and the best
%   wall-clock time of each side is kept.  reps = 0 chooses the number of runs
%   from the time of the first one.  Fields: n, hbw, tmod, tsp (total), tparts
%   ([element matrices, sparse assembly, solve] of the best sparse run), ratio =
%   tmod / tsp, reldiff, status; when telvora_results is there, tres (best time of
%   R = telvora_results(u, ...) on the module's u) and resratio = tres / tmod.
function r = timepair(m, reps)
  tic;
  [status, u] = telvora(m.xy, m.km, m.ep, m.kr, m.bk);
  tmod = toc;
  [v, tp] = sparsesolve(m);
  r.status = status;
  r.reldiff = norm(u - v, "fro") / norm(v, "fro");
  r.n = m.n;
  r.hbw = m.ndof * (max(max(m.km, [], 2) - min(m.km, [], 2)) + 1);
  clear u v;
  if r.status != 1 || !(r.reldiff <= 1e-8)
    error("timepair: results differ (status %d, relative difference %g)", status, r.reldiff);
  end
  tsp = sum(tp);
  if reps <= 0
    slow = max(tmod, tsp);
    reps = 1 + (slow < 20) + (slow < 2) * 2;   % runs after the checked one
  end
  for k = 1:reps
    tic;
    [status, u] = telvora(m.xy, m.km, m.ep, m.kr, m.bk);
    tmod = min(tmod, toc);
    clear u;
    [v, t] = sparsesolve(m);
    clear v;
    if sum(t) < tsp
      tsp = sum(t);
      tp = t;
    end
  end
  r.tres = NaN;
  if exist("telvora_results") == 3
    [status, u] = telvora(m.xy, m.km, m.ep, m.kr, m.bk);
    for k = 1:(reps + 1)
      tic;
      R = telvora_results(u, m.xy, m.km, m.ep, m.kr, m.bk);
      r.tres = min(r.tres, toc);
      clear R;
    end
    clear u;
  end
  r.resratio = r.tres / tmod;
  r.tmod = tmod;
  r.tsp = tsp;
  r.tparts = tp;
  r.ratio = tmod / tsp;
end
