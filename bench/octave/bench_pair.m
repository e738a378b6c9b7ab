% BENCH_PAIR  Two builds of telvora.mex side by side: the same bits of u, and the time.
%
%   bench_pair(dira, dirb, level, outfile)
%     dira, dirb  folders holding telvora.mex of two trees (A, e.g. the tree before a
%                 change, and B)
%     level       "quick" (the examples and models of 1e4 equations), "full"
%                 (default: the examples, every mesh of bench_whole up to 1e6
%                 equations except the squares beyond 1e5) or "time" (only the
%                 timing of the 1e6-equation strips and the 10:1 mesh)
%     outfile     optional file to which the result lines are appended
%
%   Both modules are loaded at once, under the names telvora_a and telvora_b, so
%   that every model is analysed by both in one process.  Identity: every call of
%   telvora in every example (through a stand-in telvora.m that calls both and
%   compares) and every benchmark mesh; status and u must agree bit for bit.
%   Time: the whole call [status, u] = telvora(xy, km, ep, kr, bk) of each, runs
%   alternating, best of three; ratio = A / B.  Run single-threaded and pinned, e.g.
%     OMP_NUM_THREADS=1 taskset -c 5 octave-cli --no-gui --norc --eval \
%       'addpath("bench/octave"); bench_pair("/work/base/build", "build")'
function bench_pair(dira, dirb, level, outfile)
  if nargin < 3 || isempty(level)
    level = "full";
  end
  if nargin < 4
    outfile = "";
  end
  here = fileparts(mfilename("fullpath"));
  tmp = tempname();
  mkdir(tmp);
  copyfile(fullfile(dira, "telvora.mex"), fullfile(tmp, "telvora_a.mex"));
  copyfile(fullfile(dirb, "telvora.mex"), fullfile(tmp, "telvora_b.mex"));
  % The other functions of B (telvora_plot, telvora_results) for the examples.
  for f = [dir(fullfile(dirb, "*.m")); dir(fullfile(dirb, "*.mex"))]'
    if !any(strcmp(f.name, {"telvora.m", "telvora.mex"}))
      copyfile(fullfile(dirb, f.name), tmp);
    end
  end
  addpath(tmp);
  addpath(here);
  fid = 1;
  if !isempty(outfile)
    fid = fopen(outfile, "a");
  end
  out = @(varargin) benchemit(fid, varargin{:});
  out("# telvora.mex A: %s\n# telvora.mex B: %s\n# CPU: %s; %s\n", dira, dirb, ...
      cpuname(), datestr(now(), 31));

  bad = 0;
  if !strcmp(level, "time")
    bad += examples(tmp, fileparts(fileparts(here)), out);
    if strcmp(level, "quick")
      sizes = 1e4;
    else
      sizes = [1e4, 1e5, 1e6];
    end
    out("| mesh | nx x ny | n | same bits |\n|---|---|---:|---|\n");
    c = meshes(sizes);
    for j = 1:columns(c)
      [kind, shape, w, ns] = c{:, j};
      for n = ns
        [nx, ny] = meshsize(kind, shape, w, n);
        if isempty(nx)
          continue;
        end
        m = makemesh(kind, nx, ny);
        [sa, ua] = telvora_a(m.xy, m.km, m.ep, m.kr, m.bk);
        [sb, ub] = telvora_b(m.xy, m.km, m.ep, m.kr, m.bk);
        same = sa == sb && samebits(ua, ub);
        bad += !same;
        out("| %s %s %d | %d x %d | %d | %s |\n", kind, shape, w, nx, ny, m.n, yesno(same));
        clear ua ub m;
      end
    end
    out("# identity: %d difference(s)\n", bad);
  end

  if !strcmp(level, "quick")
    out("\n| whole call | nx x ny | n | hbw | A s | B s | A / B |\n|---|---|---:|---:|---:|---:|---:|\n");
    timed = {"quad strip 10", "quad", 45454, 10; "quad strip 30", "quad", 16128, 30;
             "quad 10:1", "quad", 2230, 223; "frame strip 10", "frame", 30302, 10;
             "frame strip 20", "frame", 15872, 20};
    for k = 1:rows(timed)
      [label, kind, nx, ny] = timed{k, :};
      m = makemesh(kind, nx, ny);
      ta = inf;  tb = inf;
      for r = 1:3
        tic; [s, u] = telvora_a(m.xy, m.km, m.ep, m.kr, m.bk); ta = min(ta, toc); clear u;
        tic; [s, u] = telvora_b(m.xy, m.km, m.ep, m.kr, m.bk); tb = min(tb, toc); clear u;
      end
      hbw = m.ndof * (max(max(m.km, [], 2) - min(m.km, [], 2)) + 1);
      out("| %s | %d x %d | %d | %d | %.3f | %.3f | %.2f |\n", label, nx, ny, m.n, hbw, ...
          ta, tb, ta / tb);
    end
  end
  if fid != 1
    fclose(fid);
  end
  rmpath(tmp);
  confirm_recursive_rmdir(false, "local");
  rmdir(tmp, "s");
end

% Runs every example of the tree through a stand-in telvora that calls both modules.
function bad = examples(tmp, root, out)
  global bench_pair_calls
  bench_pair_calls = [];
  fid = fopen(fullfile(tmp, "telvora.m"), "w");
  fprintf(fid, "function varargout = telvora(varargin)\n");
  fprintf(fid, "  global bench_pair_calls\n");
  fprintf(fid, "  [sa, ua] = telvora_a(varargin{:});\n");
  fprintf(fid, "  [sb, ub] = telvora_b(varargin{:});\n");
  fprintf(fid, "  same = sa == sb && isequal(size(ua), size(ub)) && ");
  fprintf(fid, "isequal(typecast(ua(:), 'uint64'), typecast(ub(:), 'uint64'));\n");
  fprintf(fid, "  bench_pair_calls(end+1) = same;\n");
  fprintf(fid, "  varargout = {sb, ub};\nend\n");
  fclose(fid);
  rehash();
  work = fullfile(tmp, "examples");
  mkdir(work);
  out("| example | calls | same bits |\n|---|---:|---|\n");
  bad = 0;
  for f = dir(fullfile(root, "examples", "*.m"))'
    copyfile(fullfile(root, "examples", f.name), work);
    bench_pair_calls = [];
    try
      evalc(sprintf("run('%s')", fullfile(work, f.name)));
      note = "";
    catch err
      note = sprintf(" (stopped: %s)", err.message);
    end
    close all;
    same = !isempty(bench_pair_calls) && all(bench_pair_calls);
    bad += !same;
    out("| %s | %d | %s%s |\n", f.name, numel(bench_pair_calls), yesno(same), note);
  end
  delete(fullfile(tmp, "telvora.m"));
  rehash();
end

function same = samebits(a, b)
  same = isequal(size(a), size(b)) && isequal(typecast(a(:), "uint64"), typecast(b(:), "uint64"));
end

function s = yesno(t)
  if t
    s = "yes";
  else
    s = "NO";
  end
end

% The meshes of bench_whole: {kind, shape, short side, sizes} in columns.
function c = meshes(sizes)
  c = {"quad", "sq", 0, sizes(sizes <= 1e5); "quad", "rect", 0, sizes};
  for w = [4, 10, 30, 72]
    c(end+1, :) = {"quad", "strip", w, sizes};
  end
  for w = [4, 10, 20, 48]
    c(end+1, :) = {"frame", "strip", w, sizes};
  end
  c(end+1, :) = {"frame", "sq", 0, sizes(sizes <= 1e5)};
  c = c';
end

function m = makemesh(kind, nx, ny)
  if strcmp(kind, "quad")
    m = quadmesh(nx, ny);
  else
    m = framegrid(nx, ny);
  end
end
