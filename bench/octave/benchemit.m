% BENCHEMIT  Writes a result line to fid and, when fid is a file, to standard output too.
function benchemit(fid, varargin)
  fprintf(fid, varargin{:});
  fflush(fid);
  if fid != 1
    fprintf(1, varargin{:});
  end
  fflush(stdout);
end
