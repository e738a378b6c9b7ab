% FRAMESTIFF  Element matrices and loads of two-node plane frame members, vectorised.
%
%   [Ke, fe] = framestiff(xy, km, ep): Ke has one row of 36 entries per member
%   (the full symmetric 6 x 6 matrix, row-major), fe one row of 6 loads, for the
%   degrees of freedom (ux, uy, phi) of node 1, then of node 2.
%   ep columns: EI, EA, q1, q2 (transverse load, linear from node 1 to node 2).
function [Ke, fe] = framestiff(xy, km, ep)
  nel = rows(km);
  dx = xy(km(:, 2), 1) - xy(km(:, 1), 1);
  dy = xy(km(:, 2), 2) - xy(km(:, 1), 2);
  L = sqrt(dx .^ 2 + dy .^ 2);
  cx = dx ./ L;  cy = dy ./ L;
  EI = ep(:, 1);  EA = ep(:, 2);  q1 = ep(:, 3);  q2 = ep(:, 4);
  e = EI ./ L .^ 3;
  a = EA ./ L;
  k11 = a .* cx .^ 2 + 12 * e .* cy .^ 2;
  k12 = (a - 12 * e) .* cx .* cy;
  k22 = a .* cy .^ 2 + 12 * e .* cx .^ 2;
  k13 = -6 * e .* L .* cy;
  k23 = 6 * e .* L .* cx;
  k33 = 4 * e .* L .^ 2;
  k36 = 2 * e .* L .^ 2;
  z = zeros(nel, 1);
  % Upper triangle by rows, then mirrored.
  K = zeros(nel, 6, 6);
  K(:, 1, :) = [k11, k12, k13, -k11, -k12, k13];
  K(:, 2, :) = [z, k22, k23, -k12, -k22, k23];
  K(:, 3, :) = [z, z, k33, -k13, -k23, k36];
  K(:, 4, :) = [z, z, z, k11, k12, -k13];
  K(:, 5, :) = [z, z, z, z, k22, -k23];
  K(:, 6, :) = [z, z, z, z, z, k33];
  K = K + permute(K, [1, 3, 2]) - K .* reshape(eye(6), 1, 6, 6);
  Ke = reshape(permute(K, [1, 3, 2]), nel, 36);
  H = 0.05 * L .* (7 * q1 + 3 * q2);
  J = 0.05 * L .* (3 * q1 + 7 * q2);
  fe = [-cy .* H, cx .* H, L .^ 2 .* (3 * q1 + 2 * q2) / 60, ...
        -cy .* J, cx .* J, -L .^ 2 .* (2 * q1 + 3 * q2) / 60];
end
