% BENCH_RENUMBERED  telvora_renumbered on badly numbered meshes, side by side with
% telvora on the same mesh numbered across its short side and with Octave's
% sparse + K\f.
%
%   bench_renumbered(builddir, level, outfile)
%     builddir  folder holding telvora.mex and telvora_renumbered.mex (default:
%               ../../build relative to this file)
%     level     "quick" (1e4 and 3e4 equations, about half a minute) or "full"
%               (default: 1e4 to 1e6 equations, about 15 minutes)
%     outfile   optional file to which the result tables are appended
%
%   Run it single-threaded, e.g.
%     OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 octave-cli --no-gui --norc -H \
%       --eval 'addpath("bench/octave"); bench_renumbered("build")' | grep '^[|#]'
%
%   The meshes of the whole-analysis benchmark (quadmesh, framegrid: strips, 10:1
%   and square plates and frames) are numbered across their short side there.
%   Each is renumbered along its long side ("along") and at random ("shuffled").
%   Per mesh and numbering: the half bandwidth of numbering across (hbw across),
%   of the given numbering and of telvora_renumbered's, their ratio new/across
%   (target <= 1.25); the best wall-clock times of telvora_renumbered on the
%   given numbering, of telvora numbered across and of the sparse analysis, and
%   the ratios renumbered/sparse and across/sparse (target: the first below 1
%   wherever the second is).  The displacements of the renumbered call, taken
%   back to the across numbering, are compared with telvora's (rel.diff).  At
%   the end one mesh numbered along its length is timed with telvora itself.
function bench_renumbered(builddir, level, outfile)
  here = fileparts(mfilename("fullpath"));
  if nargin < 1 || isempty(builddir)
    builddir = fullfile(here, "..", "..", "build");
  end
  if nargin < 2 || isempty(level)
    level = "full";
  end
  if nargin < 3
    outfile = "";
  end
  addpath(builddir);
  if exist("telvora") != 3 || exist("telvora_renumbered") != 3
    error("bench_renumbered: no telvora.mex and telvora_renumbered.mex in %s", builddir);
  end
  [fid, out] = benchopen(outfile, "telvora_renumbered on badly numbered meshes");
  quick = strcmp(level, "quick");
  if quick
    sizes = [1e4, 3e4];
  else
    sizes = [1e4, 1e5, 1e6];
  end
  % {label, kind, shape, short side, sizes}; the squares grow as n^1.5.
  series = {"quad square", "quad", "sq", 0, sizes(sizes <= 2.5e5);
            "quad 10:1", "quad", "rect", 0, sizes};
  for w = [4, 10, 30, 72]
    series(end+1, :) = {sprintf("quad strip %d", w), "quad", "strip", w, sizes};
  end
  for w = [4, 10, 20, 48]
    series(end+1, :) = {sprintf("frame strip %d", w), "frame", "strip", w, sizes};
  end
  series(end+1, :) = {"frame 10:1", "frame", "rect", 0, sizes};
  series(end+1, :) = {"frame square", "frame", "sq", 0, sizes(sizes <= 2.5e5)};

  out("| model | nx x ny | n | numbering | hbw across | hbw given | hbw new | new/across | renumbered s | across s | sparse s | renumbered/sparse | across/sparse | rel.diff |\n");
  out("|---|---|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  misses = {};
  for s = 1:rows(series)
    [label, kind, shape, w, ns] = series{s, :};
    for n = ns
      [nx, ny] = meshsize(kind, shape, w, n);
      if isempty(nx)
        continue;
      end
      if strcmp(kind, "quad")
        m = quadmesh(nx, ny);
      else
        m = framegrid(nx, ny);
      end
      base = timepair(m, 0);   % telvora numbered across against sparse + K\f
      evalc("[st0, u0] = telvora(m.xy, m.km, m.ep, m.kr, m.bk);");
      rand("state", 1);
      numberings = {"along", alongof(nx, ny); "shuffled", randperm(m.nnd)'};
      for k = 1:rows(numberings)
        [name, p] = numberings{k, :};
        b = renamed(m, p);
        [tren, u, widths] = timerenumbered(b, base.tmod);
        reldiff = norm(u(p, :) - u0, "fro") / norm(u0, "fro");
        q = widths(2) / base.hbw;
        out("| %s | %d x %d | %d | %s | %d | %d | %d | %.3f | %.3f | %.3f | %.3f | %.2f | %.2f | %.1e |\n", ...
            label, nx, ny, m.n, name, base.hbw, widths(1), widths(2), q, tren, base.tmod, ...
            base.tsp, tren / base.tsp, base.ratio, reldiff);
        if q > 1.25
          misses{end+1} = sprintf("%s %d %s: hbw %.2f x across", label, m.n, name, q);
        end
        if base.ratio < 1 && tren >= base.tsp
          misses{end+1} = sprintf("%s %d %s: renumbered call %.2f x sparse", label, m.n, name, ...
                                  tren / base.tsp);
        end
      end
    end
  end
  if isempty(misses)
    out("# targets met: hbw within 1.25 x across everywhere; the renumbered call beats sparse wherever the call numbered across does\n");
  else
    out("# NOT met: %s\n", strjoin(misses, "; "));
  end

  % One mesh numbered along its length, with telvora itself.
  if quick
    [nx, ny] = meshsize("quad", "strip", 30, 1e4);
  else
    [nx, ny] = meshsize("quad", "strip", 30, 1e5);
  end
  m = quadmesh(nx, ny);
  b = renamed(m, alongof(nx, ny));
  tic;
  evalc("[st, u1] = telvora(b.xy, b.km, b.ep, b.kr, b.bk);");
  tbad = toc;
  [tren, u2, widths] = timerenumbered(b, 1);
  out("# quad strip 30, %d x %d, n = %d, numbered along its length: telvora %.2f s (hbw %d), telvora_renumbered %.2f s (hbw %d), %.0f times as fast\n", ...
      nx, ny, m.n, tbad, widths(1), tren, widths(2), tbad / tren);
  if fid != 1
    fclose(fid);
  end
end

% Best wall-clock time of telvora_renumbered on model b (runs chosen by the time t of
% a comparable call), its u and the two half bandwidths it printed.
function [best, u, widths] = timerenumbered(b, t)
  reps = 1 + (t < 20) + (t < 2) * 2;
  best = Inf;
  for r = 1:reps
    tic;
    txt = evalc("[st, u] = telvora_renumbered(b.xy, b.km, b.ep, b.kr, b.bk);");
    best = min(best, toc);
    if st != 1
      error("bench_renumbered: status %d", st);
    end
  end
  tok = regexp(txt, 'Umnummerierung: +(\d+) +/ +(\d+)', "tokens", "once");
  widths = str2double(tok);
end

% The new number of each node when the quadmesh/framegrid grid (numbered column by
% column, across ny) is numbered row by row, along nx.
function p = alongof(nx, ny)
  [j, i] = ndgrid(0:ny, 0:nx);
  p = j(:) * (nx + 1) + i(:) + 1;
end

function b = renamed(m, p)
  b = m;
  b.km = p(m.km);
  b.xy(p, :) = m.xy;
  b.kr(p, :) = m.kr;
  b.bk(p, :) = m.bk;
end
