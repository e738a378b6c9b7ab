% QUADMESH  Plane-stress model of nx x ny four-node quadrilaterals (type 1037).
%
%   m = quadmesh(nx, ny) is a rectangle of nx by ny unit squares, t = 1,
%   E = 1000, nu = 0.3.  The nodes are numbered column by column, along the
%   side with ny elements, so that the half bandwidth is 2*(ny + 3): give the
%   short side as ny.  The bottom edge (y = 0) is clamped, the top edge carries
%   a horizontal and a downward load on every node.
%
%   Fields: xy, km, ep, kr, bk (the arguments of the call), nnd, nel, ndof, n.
function m = quadmesh(nx, ny)
  nc = ny + 1;                                  % nodes per column
  [jj, ii] = ndgrid(0:ny, 0:nx);                % node (ii, jj), column-major
  m.xy = [ii(:), jj(:)];
  m.nnd = (nx + 1) * nc;
  [je, ie] = ndgrid(0:ny-1, 0:nx-1);
  bl = ie(:) * nc + je(:) + 1;                  % bottom-left corner of each element
  % Corners in the order of the natural square: (+1,+1), (+1,-1), (-1,+1), (-1,-1),
  % i.e. top right, bottom right, top left, bottom left.
  m.km = [bl + nc + 1, bl + nc, bl + 1, bl];
  m.nel = nx * ny;
  m.ep = repmat([1, 1000, 0.3], m.nel, 1);
  m.ndof = 2;
  m.n = 2 * m.nnd;
  m.kr = zeros(m.nnd, 2);
  m.kr(m.xy(:, 2) == 0, :) = 1;
  m.bk = zeros(m.nnd, 2);
  top = m.xy(:, 2) == ny;
  m.bk(top, 1) = 1;
  m.bk(top, 2) = -2;
end
