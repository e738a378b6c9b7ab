% BENCHOPEN  Opens the result output of a benchmark.
%
%   [fid, out] = benchopen(outfile, title): fid is outfile opened for appending,
%   or 1 (standard output) when outfile is empty; out(format, ...) prints a
%   result line there (and on standard output).  Prints the title with the date
%   and a line with the processor, the Octave version and the thread settings.
function [fid, out] = benchopen(outfile, title)
  fid = 1;
  if !isempty(outfile)
    fid = fopen(outfile, "a");
  end
  out = @(varargin) benchemit(fid, varargin{:});
  out("# %s (%s)\n", title, datestr(now(), 31));
  out("# CPU: %s; Octave %s; OMP_NUM_THREADS=%s OPENBLAS_NUM_THREADS=%s\n", cpuname(), ...
      OCTAVE_VERSION, getenv("OMP_NUM_THREADS"), getenv("OPENBLAS_NUM_THREADS"));
end
