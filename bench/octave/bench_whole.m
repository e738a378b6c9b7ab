% BENCH_WHOLE  Whole analyses through telvora.mex against Octave's sparse + K\f.
%
%   bench_whole(builddir, level, outfile)
%     builddir  folder holding telvora.mex (default: ../../build-wholebench
%               relative to this file)
%     level     "quick" (small models only, a smoke run of about 15 s),
%               "full" (default: 1e4 to 1e6 equations, about 13 minutes) or
%               "huge" (only the square quad mesh of 1e6 equations, whose band
%               needs 11.4 GB; about 5 minutes)
%     outfile   optional file to which the result tables are appended
%
%   Run it single-threaded, e.g.
%     OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 octave-cli --no-gui --norc \
%       --eval 'addpath("bench/octave"); bench_whole("build-wholebench")' | grep '^[|#]'
%   (the module prints its progress lines on standard output; the result lines
%   start with '|' or '#').
%
%   Per model: equations n, half bandwidth hbw, best wall-clock time of the call
%   [status, u] = telvora(xy, km, ep, kr, bk), best time of the sparse analysis
%   (element matrices + sparse(I,J,V) + removal of the fixed degrees of freedom +
%   K\f) with its three parts, and their ratio.  Both fields are compared before
%   any timing.  The sweep of square meshes finds the half bandwidth at which
%   the band stops winning.  With telvora_results.mex beside the module, the last
%   two columns give the best time of R = telvora_results(u, ...) and its ratio to
%   the telvora call (the last line: the largest ratio).
function bench_whole(builddir, level, outfile)
  here = fileparts(mfilename("fullpath"));
  if nargin < 1 || isempty(builddir)
    builddir = fullfile(here, "..", "..", "build-wholebench");
  end
  if nargin < 2 || isempty(level)
    level = "full";
  end
  if nargin < 3
    outfile = "";
  end
  addpath(builddir);
  if exist("telvora") != 3
    error("bench_whole: no telvora.mex in %s", builddir);
  end
  [fid, out] = benchopen(outfile, "whole analysis: telvora.mex against sparse + K\\f");

  global results_worst
  results_worst = [];
  quick = strcmp(level, "quick");
  huge = strcmp(level, "huge");
  if quick
    sizes = [1e4, 3e4];
  else
    sizes = [1e4, 1e5, 1e6];
  end

  % Series: {label, kind, shape ("sq" | "rect" | "strip"), short side, sizes}.
  % The square bands grow as n^1.5: the squares stop at 5e5 (quads) and 2.5e5
  % (frames) equations; "huge" runs the quad square of 1e6 alone.
  series = {};
  if huge
    series(end+1, :) = {"quad square", "quad", "sq", 0, 1e6};
  elseif quick
    series(end+1, :) = {"quad square", "quad", "sq", 0, sizes};
    series(end+1, :) = {"quad 10:1", "quad", "rect", 0, sizes};
    for w = [4, 30]
      series(end+1, :) = {sprintf("quad strip %d", w), "quad", "strip", w, sizes};
      series(end+1, :) = {sprintf("frame strip %d", w), "frame", "strip", w, sizes};
    end
  else
    series(end+1, :) = {"quad square", "quad", "sq", 0, [1e4, 1e5, 2.5e5, 5e5]};
    series(end+1, :) = {"quad 10:1", "quad", "rect", 0, sizes};
    for w = [4, 10, 30, 72]
      series(end+1, :) = {sprintf("quad strip %d", w), "quad", "strip", w, sizes};
    end
    for w = [4, 10, 20, 48]
      series(end+1, :) = {sprintf("frame strip %d", w), "frame", "strip", w, sizes};
    end
    series(end+1, :) = {"frame square", "frame", "sq", 0, [1e4, 1e5, 2.5e5]};
  end

  out("| model | nx x ny | n | hbw | telvora s | sparse s | elem s | assem s | solve s | ratio | rel.diff | results s | results/telvora |\n");
  out("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  target = 400;  % every model with hbw <= target should be faster than sparse + K\f
  worst = [];    % models with hbw <= target where the band did not win
  for s = 1:rows(series)
    [label, kind, shape, w, ns] = series{s, :};
    for n = ns(ns > 0)
      [nx, ny] = meshsize(kind, shape, w, n);
      if isempty(nx)
        continue;
      end
      r = runone(kind, nx, ny, out, label);
      if r.hbw <= target && r.ratio >= 1
        worst(end+1) = r.ratio;
      end
    end
  end

  % Break-even sweep: square meshes of growing width.
  for kind = {"quad", "frame"}(1:2 * !huge)
    kind = kind{1};
    if quick
      widths = [10, 20, 40, 60];
    elseif strcmp(kind, "quad")
      widths = [10, 20, 30, 40, 50, 60, 70, 80, 100, 120, 140, 170, 200, 240];
    else
      widths = [10, 20, 30, 40, 50, 60, 70, 80, 100, 120, 140, 170];
    end
    out("\n| %s square sweep | nx x ny | n | hbw | telvora s | sparse s | elem s | assem s | solve s | ratio | rel.diff | results s | results/telvora |\n", kind);
    out("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    h = [];  q = [];
    for w = widths
      r = runone(kind, w, w, out, sprintf("%s square", kind));
      h(end+1) = r.hbw;  q(end+1) = r.ratio;
      if r.hbw <= target && r.ratio >= 1
        worst(end+1) = r.ratio;
      end
    end
    k = find(q >= 1, 1);
    if isempty(k)
      out("# %s squares: the band wins up to hbw = %d (widest in the sweep)\n", kind, h(end));
    elseif k == 1
      out("# %s squares: the band loses already at hbw = %d\n", kind, h(1));
    else
      % Interpolate log(ratio) linearly in hbw between the last win and the first loss.
      a = log(q(k - 1));  b = log(q(k));
      he = h(k - 1) + (h(k) - h(k - 1)) * (0 - a) / (b - a);
      out("# %s squares: the band stops winning at hbw ~ %.0f (wins at %d, ratio %.2f; loses at %d, ratio %.2f)\n", ...
          kind, he, h(k - 1), q(k - 1), h(k), q(k));
    end
  end

  global results_worst
  if !isempty(results_worst)
    out("# telvora_results: at most %.3f x the telvora call on these models (target 0.2)\n", ...
        results_worst);
  end
  if huge
    % no model of this level has hbw <= target
  elseif isempty(worst)
    out("# target hbw <= %d: the module is faster on every such model\n", target);
  else
    out("# target hbw <= %d: NOT met on %d models (worst ratio %.2f)\n", target, numel(worst), ...
        max(worst));
  end
  if fid != 1
    fclose(fid);
  end
end

function r = runone(kind, nx, ny, out, label)
  if strcmp(kind, "quad")
    m = quadmesh(nx, ny);
  else
    m = framegrid(nx, ny);
  end
  r = timepair(m, 0);
  out("| %s | %d x %d | %d | %d | %.3f | %.3f | %.3f | %.3f | %.3f | %.2f | %.1e | %.4f | %.3f |\n", ...
      label, nx, ny, r.n, r.hbw, r.tmod, r.tsp, r.tparts(1), r.tparts(2), r.tparts(3), ...
      r.ratio, r.reldiff, r.tres, r.resratio);
  if !isnan(r.resratio)
    global results_worst
    results_worst = max([results_worst, r.resratio]);
  end
end
