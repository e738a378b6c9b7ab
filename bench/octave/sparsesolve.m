% SPARSESOLVE  The same analysis with Octave's sparse matrices and K\f.
%
%   [u, t] = sparsesolve(m) assembles the model m (quadmesh or framegrid) from
%   vectorised element matrices with sparse(I, J, V), removes the fixed degrees
%   of freedom and solves K(free, free) \ f(free).  u is nnd x ndof like the
%   module's result; t = [element matrices, sparse assembly, solve] in seconds
%   (wall clock).
function [u, t] = sparsesolve(m)
  t = zeros(1, 3);
  tic;
  if m.ndof == 2
    Ke = quadstiff(m.xy, m.km, m.ep);
    fe = [];
  else
    [Ke, fe] = framestiff(m.xy, m.km, m.ep);
  end
  t(1) = toc;
  tic;
  nd = m.ndof;
  me = nd * columns(m.km);
  % Equation numbers (1-based) of the element degrees of freedom, node by node.
  dof = zeros(rows(m.km), me);
  for a = 1:columns(m.km)
    for j = 1:nd
      dof(:, (a - 1) * nd + j) = nd * (m.km(:, a) - 1) + j;
    end
  end
  P = repelem(1:me, me);  Q = repmat(1:me, 1, me);
  K = sparse(dof(:, P), dof(:, Q), Ke, m.n, m.n);
  f = reshape(m.bk', [], 1);
  if !isempty(fe)
    f += accumarray(dof(:), fe(:), [m.n, 1]);
  end
  free = find(reshape(m.kr', [], 1) != 1);
  Kf = K(free, free);
  ff = f(free);
  t(2) = toc;
  tic;
  x = Kf \ ff;
  t(3) = toc;
  v = zeros(m.n, 1);
  v(free) = x;
  u = reshape(v, nd, m.nnd)';
end
