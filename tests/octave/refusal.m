% [msg, id] = refusal (fn, nout, args...): calls the module fn (its name) with nout
% outputs and the arguments, and returns the message and identifier of the error it
% raised ("" and "" when it raised none).  Shared by the error tables of the tests.
function [msg, id] = refusal (fn, nout, varargin)
  msg = "";
  id = "";
  try
    if (nout == 0)
      feval (fn, varargin{:});
    else
      out = cell (1, nout);
      [out{:}] = feval (fn, varargin{:});
    endif
  catch err
    msg = err.message;
    id = err.identifier;
  end_try_catch
endfunction
