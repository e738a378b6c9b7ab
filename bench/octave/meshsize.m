% MESHSIZE  Cells nx x ny of a benchmark mesh of about n equations: kind "quad" or
% "frame", shape "sq" (square), "rect" (nx = 10 ny) or "strip" (ny = w); empty
% when nx would be smaller than ny.
function [nx, ny] = meshsize(kind, shape, w, n)
  if strcmp(kind, "quad")
    nd = 2;
  else
    nd = 3;
  end
  nodes = n / nd;
  switch shape
    case "sq"
      ny = round(sqrt(nodes)) - 1;  nx = ny;
    case "rect"
      ny = round((-11 + sqrt(121 - 40 * (1 - nodes))) / 20);  nx = 10 * ny;
    otherwise
      ny = w;  nx = round(nodes / (w + 1)) - 1;
  end
  if nx < ny
    nx = [];  ny = [];
  end
end
