% FRAMEGRID  Plane frame (type 20) on a grid of (nx + 1) x (ny + 1) nodes.
%
%   m = framegrid(nx, ny) joins neighbouring nodes of a grid with unit spacing
%   by horizontal and vertical members, EI = 10, EA = 1000, with a uniform
%   transverse load q = -0.1 on every member.  The nodes are numbered column
%   by column, along the side with ny members, so that the half bandwidth is
%   3*(ny + 2): give the short side as ny.  The bottom row is clamped, the top
%   row carries a horizontal load.
%
%   Fields: xy, km, ep, kr, bk (the arguments of the call), nnd, nel, ndof, n.
function m = framegrid(nx, ny)
  nc = ny + 1;
  [jj, ii] = ndgrid(0:ny, 0:nx);
  m.xy = [ii(:), jj(:)];
  m.nnd = (nx + 1) * nc;
  node = reshape(1:m.nnd, nc, nx + 1);
  a = node(1:ny, :);    b = node(2:nc, :);      % vertical members
  c = node(:, 1:nx);    d = node(:, 2:nx+1);    % horizontal members
  m.km = [a(:), b(:); c(:), d(:)];
  m.nel = rows(m.km);
  m.ep = repmat([10, 1000, -0.1, -0.1], m.nel, 1);
  m.ndof = 3;
  m.n = 3 * m.nnd;
  m.kr = zeros(m.nnd, 3);
  m.kr(m.xy(:, 2) == 0, :) = 1;
  m.bk = zeros(m.nnd, 3);
  m.bk(m.xy(:, 2) == ny, 1) = 1;
end
