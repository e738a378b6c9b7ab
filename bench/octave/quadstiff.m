% QUADSTIFF  Element matrices of four-node plane-stress quadrilaterals, vectorised.
%
%   Ke = quadstiff(xy, km, ep) returns one row of 64 entries per element, the
%   8 x 8 matrix in row-major order (entry (p, q) in column 8*(p-1) + q), for the
%   corner order of the natural square (+1,+1), (+1,-1), (-1,+1), (-1,-1) and the
%   3 x 3 Gauss rule.  ep columns: thickness, modulus, Poisson's ratio.
function Ke = quadstiff(xy, km, ep)
  nel = rows(km);
  X = reshape(xy(km, 1), nel, 4);
  Y = reshape(xy(km, 2), nel, 4);
  t = ep(:, 1);  E = ep(:, 2);  nu = ep(:, 3);
  h = E ./ (1 - nu .* nu);
  s = sqrt(0.6);
  g1 = [0, s, -s];  w1 = [8/9, 5/9, 5/9];
  P = repelem(1:8, 8);  Q = repmat(1:8, 1, 8);   % (p, q) of each of the 64 entries
  Ke = zeros(nel, 64);
  for a = 1:3
    for b = 1:3
      xi = g1(a);  eta = g1(b);  w = w1(a) * w1(b);
      dxi  = [(eta + 1), (1 - eta), -(eta + 1), -(1 - eta)] * 0.25;
      deta = [(xi + 1), -(xi + 1), (1 - xi), -(1 - xi)] * 0.25;
      Xxi = X * dxi';  Xeta = X * deta';  Yxi = Y * dxi';  Yeta = Y * deta';
      det = Xxi .* Yeta - Xeta .* Yxi;
      Nx = (Yeta * dxi - Yxi * deta) ./ det;
      Ny = (Xxi * deta - Xeta * dxi) ./ det;
      B1 = zeros(nel, 8);  B2 = B1;  B3 = B1;
      B1(:, 1:2:8) = Nx;
      B2(:, 2:2:8) = Ny;
      B3(:, 1:2:8) = Ny;  B3(:, 2:2:8) = Nx;
      c = w * det .* t .* h;
      D1 = c .* (B1 + nu .* B2);
      D2 = c .* (nu .* B1 + B2);
      D3 = c .* (1 - nu) * 0.5 .* B3;
      Ke += B1(:, P) .* D1(:, Q) + B2(:, P) .* D2(:, Q) + B3(:, P) .* D3(:, Q);
    end
  end
end
