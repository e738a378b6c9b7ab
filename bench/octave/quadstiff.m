% QUADSTIFF  Element matrices of four-node plane-stress quadrilaterals, vectorised.
%
%   Ke = quadstiff(xy, km, ep) returns one row of 64 entries per element, the
%   8 x 8 matrix in row-major order (entry (p, q) in column 8*(p-1) + q), for the
%   corner order of the natural square (+1,+1), (+1,-1), (-1,+1), (-1,-1) and the
%   3 x 3 Gauss rule.  ep columns: thickness, modulus, Poisson's ratio.
%
%   The 4 x 4 blocks uu, uv and vv are summed from products of the shape-function
%   derivatives (the zeros of B are never multiplied); vu is the transpose of uv.
%   The elements are taken in blocks of 8192, so that the temporaries stay in cache.
function Ke = quadstiff(xy, km, ep)
  nel = rows(km);
  Ke = zeros(nel, 64);
  for first = 1:8192:nel
    e = first:min(first + 8191, nel);
    Ke(e, :) = block(xy, km(e, :), ep(e, :));
  end
end

function Ke = block(xy, km, ep)
  nel = rows(km);
  X = reshape(xy(km, 1), nel, 4);
  Y = reshape(xy(km, 2), nel, 4);
  t = ep(:, 1);  E = ep(:, 2);  nu = ep(:, 3);
  h = E ./ (1 - nu .* nu);
  s = sqrt(0.6);
  g1 = [0, s, -s];  w1 = [8/9, 5/9, 5/9];
  P = repelem(1:4, 4);  Q = repmat(1:4, 1, 4);   % (a, b) of each block entry
  Kuu = zeros(nel, 16);  Kuv = Kuu;  Kvv = Kuu;
  for i = 1:3
    for j = 1:3
      xi = g1(i);  eta = g1(j);  w = w1(i) * w1(j);
      dxi  = [(eta + 1), (1 - eta), -(eta + 1), -(1 - eta)] * 0.25;
      deta = [(xi + 1), -(xi + 1), (1 - xi), -(1 - xi)] * 0.25;
      Xxi = X * dxi';  Xeta = X * deta';  Yxi = Y * dxi';  Yeta = Y * deta';
      det = Xxi .* Yeta - Xeta .* Yxi;
      Nx = (Yeta * dxi - Yxi * deta) ./ det;
      Ny = (Xxi * deta - Xeta * dxi) ./ det;
      c = w * det .* t .* h;
      d12 = c .* nu;
      d33 = c .* (1 - nu) * 0.5;
      XX = Nx(:, P) .* Nx(:, Q);
      YY = Ny(:, P) .* Ny(:, Q);
      Kuu += c .* XX + d33 .* YY;
      Kvv += c .* YY + d33 .* XX;
      Kuv += d12 .* (Nx(:, P) .* Ny(:, Q)) + d33 .* (Ny(:, P) .* Nx(:, Q));
    end
  end
  iu = 2 * (1:4) - 1;  iv = 2 * (1:4);
  Ke = zeros(nel, 64);
  Ke(:, 8 * (iu(P) - 1) + iu(Q)) = Kuu;
  Ke(:, 8 * (iu(P) - 1) + iv(Q)) = Kuv;
  Ke(:, 8 * (iv(P) - 1) + iu(Q)) = Kuv(:, 4 * (Q - 1) + P);
  Ke(:, 8 * (iv(P) - 1) + iv(Q)) = Kvv;
end
