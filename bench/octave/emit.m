% EMIT  Prints a result line to the file fid (1 = standard output), and to
%   standard output as well when fid is a file; flushes both.
function emit(fid, varargin)
  fprintf(fid, varargin{:});
  fflush(fid);
  if fid != 1
    fprintf(1, varargin{:});
  end
  fflush(stdout);
end
