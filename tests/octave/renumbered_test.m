% telvora_renumbered through the real modules: the displacements of every element type
% equal telvora's on the same badly numbered model, with supports, a skew support,
% springs, a coupling and a prescribed displacement on nodes that the renumbering
% moves; a numbering that is kept gives the same bits; the line with both half
% bandwidths; the checks, messages and call forms of telvora.

%!function m = model_of (code)
%!  % A small model of the element type code on a grid of (nx+1) x (ny+1) nodes,
%!  % node (i, j) numbered j*(nx+1) + i + 1; plane models with a skew support, a
%!  % spring, a coupling and a settlement.
%!  nx = 6; ny = 2;
%!  id = @(i, j) j * (nx + 1) + i + 1;
%!  [gx, gy] = ndgrid (0:nx, 0:ny);
%!  h = []; v = []; d = []; q4 = []; t3 = [];
%!  for j = 0:ny
%!    for i = 0:nx
%!      if (i < nx) h(end+1, :) = [id(i, j), id(i+1, j)]; endif
%!      if (j < ny) v(end+1, :) = [id(i, j), id(i, j+1)]; endif
%!      if (i < nx && j < ny)
%!        d(end+1, :) = [id(i, j), id(i+1, j+1)];
%!        q4(end+1, :) = [id(i+1, j+1), id(i+1, j), id(i, j+1), id(i, j)];
%!        t3(end+1, :) = [id(i, j), id(i+1, j), id(i+1, j+1)];
%!        t3(end+1, :) = [id(i, j), id(i+1, j+1), id(i, j+1)];
%!      endif
%!    endfor
%!  endfor
%!  xy = [gx(:), gy(:)];
%!  ndof = 2;
%!  switch (code)
%!    case {10, 11}
%!      km = [h; v; d];  ep = repmat ([1000, 1e-3](1:code - 9), rows (km), 1);
%!    case {20, 10020}
%!      km = [h; v];  ndof = 3;
%!      ep = repmat ([10, 1000, -0.1, -0.1](1:4 - (code > 20)), rows (km), 1);
%!    case 1036
%!      km = t3;  ep = repmat ([0.2, 3e4, 0.2], rows (km), 1);
%!    case 1037
%!      km = q4;  ep = repmat ([0.2, 3e4, 0.2], rows (km), 1);
%!    case 1416
%!      km = [];
%!      for i = 0:2:nx - 2
%!        km(end+1, :) = [id(i+2, 2), id(i+2, 0), id(i, 2), id(i, 0), ...
%!                        id(i+2, 1), id(i, 1), id(i+1, 2), id(i+1, 0)];
%!      endfor
%!      ep = repmat ([0.2, 3e4, 0.2], rows (km), 1);
%!    case 110
%!      km = [h; v; d];  ep = repmat (1000, rows (km), 1);
%!      xy = [xy, zeros(rows (xy), 1)];  ndof = 3;
%!    case 120
%!      km = [h; v];  ep = repmat ([2.1e8, 8.1e7, 5.7e-5, 2e-5, 6e-7, 7.8e-3], rows (km), 1);
%!      xy = [xy(:, 1), zeros(rows (xy), 1), xy(:, 2)];  ndof = 6;
%!    case {15, 17, 10015}
%!      xy = (0:8)';  km = [(1:8)', (2:9)'];
%!      ep = repmat ([100, -1, -2, 50](1:3 + (code == 17)), 8, 1);
%!      if (code == 10015) ep = repmat ([100, 1], 8, 1); endif
%!    case 2036
%!      km = [];
%!      for i = 0:2:nx - 2
%!        km(end+1, :) = [id(i, 0), id(i+2, 0), id(i+2, 2), id(i+1, 0), id(i+2, 1), id(i+1, 1)];
%!        km(end+1, :) = [id(i, 0), id(i+2, 2), id(i, 2), id(i+1, 1), id(i+1, 2), id(i, 1)];
%!      endfor
%!      ep = zeros (rows (km), 0);  ndof = 1;
%!  endswitch
%!  nnd = rows (xy);
%!  m.xy = xy;  m.km = km;  m.ep = ep;
%!  m.et = zeros (rows (km), 5);  m.et(:, 1) = code;  m.et(:, 2) = columns (km);
%!  m.kr = zeros (nnd, ndof);  m.bk = zeros (nnd, ndof);  m.sc = zeros (nnd, ndof);
%!  m.li = zeros (nnd, ndof);  m.pu = zeros (nnd, ndof);
%!  m.sl = zeros (nnd, 1);  m.sw = zeros (nnd, 3);
%!  if (columns (xy) == 1)                   % beams: clamped left, w held right
%!    m.kr(1, :) = 1;  m.kr(9, 1) = 1;
%!    m.bk(:, 1) = -1;  m.sc(5, 1) = 20;  m.li([3 7], 1) = 2;  m.pu(4, 1) = -0.01;
%!  elseif (ndof == 1)                       % scalar field: phi = 0 on the left edge
%!    m.kr(xy(:, 1) == 0) = 1;  m.sc(id(4, 1)) = 0.5;
%!    m.li([id(2, 2), id(6, 2)]) = 4;  m.pu(id(6, 0)) = 0.01;
%!  else                                     % left edge held, a load at the top
%!    left = xy(:, 1) == 0;
%!    vert = 2 + (code == 120);              % the grid's j direction
%!    top = xy(:, vert) == ny;
%!    m.bk(top, vert) = -1;  m.bk(id(nx, ny), 1) = 0.5;
%!    m.sc(id(3, 0), vert) = 500;  m.li([id(2, ny), id(5, ny)], 1) = 7;
%!    if (columns (xy) == 2)                 % plane: node 1 slides and settles
%!      m.kr(left & xy(:, 2) > 0, :) = 1;
%!      m.kr(1, 1) = 1;  m.pu(1, 2) = -0.001;
%!      m.sl(id(nx, 0)) = 1;  m.sw(id(nx, 0), 1) = 30;
%!    else                                   % space: clamped edge, out of plane
%!      m.kr(left, :) = 1;
%!      if (code == 110) m.kr(:, 3) = 1; else m.bk(id(nx, ny), 2) = 0.2; endif
%!    endif
%!  endif
%!  % the cell centres of the 8-node quadrilaterals belong to no element
%!  unused = setdiff ((1:nnd)', unique (km(:)));
%!  m.kr(unused, :) = 1;  m.pu(unused, :) = 0;
%!endfunction

%!function r = renamed (m, p, nnd = numel (p))
%!  % The same model with node k renamed p(k), in a model of nnd nodes.
%!  r = m;
%!  r.km = p(m.km);
%!  for f = {"xy", "kr", "bk", "sc", "li", "pu", "sl", "sw"}
%!    r.(f{1}) = zeros (nnd, columns (m.(f{1})));
%!    r.(f{1})(p, :) = m.(f{1});
%!  endfor
%!endfunction

%!function [s, u, out] = call (f, m)
%!  out = evalc ("[s, u] = f (m.xy, m.km, m.ep, m.kr, m.bk, m.sc, m.li, m.pu, m.et, m.sl, m.sw);");
%!endfunction

%!function w = widths (out)
%!  % The two half bandwidths of the renumbering line, which comes first.
%!  t = regexp (out, '^Halbe Bandweite vor/nach Umnummerierung: +(\d+) +/ +(\d+)\n\nSystem-Steifigkeitsmatrix:', "tokens", "once");
%!  assert (numel (t) == 2, "no renumbering line before the progress lines");
%!  w = str2double (t);
%!endfunction

%!test
%! % Every element type, numbered at random: the same displacements as telvora's,
%! % in the caller's numbering, from a narrower band.
%! codes = [10, 11, 110, 15, 17, 10015, 20, 10020, 120, 1036, 1037, 1416, 2036];
%! for code = codes
%!   m = model_of (code);
%!   rand ("state", code);
%!   s = renamed (m, randperm (rows (m.xy))');
%!   [s1, u1] = call (@telvora, s);
%!   [s2, u2, out] = call (@telvora_renumbered, s);
%!   assert (isequal ([s1, s2], [1, 1]), sprintf ("type %d", code));
%!   assert (max (abs (u2(:) - u1(:))) <= 1e-12 * max (abs (u1(:))), sprintf ("type %d", code));
%!   w = widths (out);
%!   assert (w(2) < w(1), sprintf ("type %d", code));
%!   assert (! isempty (strfind (out, sprintf ("hbw = %5d\n", w(2)))), sprintf ("type %d", code));
%! endfor

%!test
%! % A numbering that is already the best is kept: the very bits of telvora.  (The
%! % coupling is left out: it joins nodes far apart.)
%! for code = [15, 20, 1037]
%!   m = model_of (code);
%!   m.li(:) = 0;
%!   if (code != 15)   % the grids numbered across their short side
%!     nx = 6; ny = 2;
%!     [i, j] = ndgrid (0:nx, 0:ny);
%!     m = renamed (m, (i(:) * (ny + 1) + j(:) + 1));
%!   endif
%!   [s1, u1, out1] = call (@telvora, m);
%!   [s2, u2, out2] = call (@telvora_renumbered, m);
%!   assert ([s1, s2], [1, 1]);
%!   assert (isequal (u2, u1), sprintf ("type %d", code));
%!   w = widths (out2);
%!   assert (w(1), w(2));
%! endfor

%!test
%! % Two trusses whose nodes alternate (two parts), a failed analysis (no supports: status 0,
%! % zeros), and the scalar and vector call forms.
%! m = model_of (10);
%! n = rows (m.xy);
%! two = renamed (m, 2 * (1:n)' - 1, 2 * n);
%! other = renamed (m, 2 * (1:n)', 2 * n);
%! for f = {"xy", "kr", "bk", "sc", "pu", "sl", "sw"}
%!   two.(f{1}) += other.(f{1});
%! endfor
%! other.li(other.li != 0) = 8;
%! two.li += other.li;
%! two.km = [two.km; other.km];  two.ep = [two.ep; other.ep];  two.et = [two.et; other.et];
%! [s1, u1] = call (@telvora, two);
%! [s2, u2, out] = call (@telvora_renumbered, two);
%! assert ([s1, s2], [1, 1]);
%! assert (u2, u1, 1e-12 * max (abs (u1(:))));
%! w = widths (out);
%! [~, ~, outone] = call (@telvora_renumbered, m);
%! one = widths (outone);
%! assert (w(2) <= one(2));   % the parts one after another, not side by side
%! [s3, u3] = telvora_renumbered (2, 2, 2, 1, rows (two.km), 2 * n, reshape (two.xy', [], 1), ...
%!                                reshape (two.km', 1, []), two.ep, two.kr, two.bk, two.sc, ...
%!                                two.li, two.pu, two.et, two.sl, two.sw);
%! assert (s3, 1);
%! assert (isequal (u3, u2));
%! [s4, u4] = telvora_renumbered (two.xy, two.km, two.ep, zeros (size (two.kr)), two.bk);
%! assert (s4, 0);
%! assert (u4, zeros (size (u2)));

%!test
%! % Refused calls: telvora's messages and identifiers, with this module's name.
%! m = model_of (10);
%! calls = {{m.xy}, {m.xy, m.km, m.ep, m.kr}, {m.xy, m.km, m.ep, m.kr(1:3, :), m.bk}, ...
%!          {m.xy, m.km + 100, m.ep, m.kr, m.bk}, ...
%!          {m.xy, m.km, m.ep, m.kr, m.bk, m.sc, m.li, m.kr, m.et}};
%! for c = 1:numel (calls)
%!   got = {};
%!   for f = {@telvora, @telvora_renumbered}
%!     try
%!       [s, u] = f{1} (calls{c}{:});
%!       got{end+1} = {"", ""};
%!     catch err
%!       got{end+1} = {err.message, err.identifier};
%!     end_try_catch
%!   endfor
%!   assert (! isempty (got{1}{1}), sprintf ("call %d", c));
%!   assert (got{2}{1}, strrep (got{1}{1}, "telvora: ", "telvora_renumbered: "));
%!   assert (got{2}{2}, got{1}{2});
%! endfor

%!test
%! % The help text beside the module.
%! txt = help ("telvora_renumbered");
%! assert (! isempty (strfind (txt, "[status, u] = telvora_renumbered(xy, km, ep, kr, bk)")));

%!test
%! % A stopped analysis warns as telvora does, naming the caller's nodes: nodes 9
%! % and 10 hang on one horizontal bar each, their coupled vertical displacements
%! % have no stiffness.
%! m = model_of (10);
%! m.li(:) = 0;  m.sl(:) = 0;  m.pu(:) = 0;
%! n = rows (m.xy);
%! m.xy(end+1:end+2, :) = [7, 0; -1, 0];
%! m.km(end+1:end+2, :) = [7, n + 1; 1, n + 2];
%! m.ep(end+1:end+2, :) = m.ep(1);  m.et(end+1:end+2, :) = [m.et(1, :); m.et(1, :)];
%! for f = {"kr", "bk", "sc", "li", "pu", "sl", "sw"}
%!   m.(f{1})(end+1:end+2, :) = 0;
%! endfor
%! m.li([n + 1, n + 2], 2) = 5;
%! rand ("state", 3);
%! s = renamed (m, randperm (n + 2)');
%! texts = {};
%! for f = {@telvora, @telvora_renumbered}
%!   lastwarn ("");
%!   [st, u] = call (f{1}, s);
%!   [msg, id] = lastwarn ();
%!   assert (st, 0);
%!   texts(end+1, :) = {id, regexp(msg, "Master: .*\\)", "match", "once")};
%! endfor
%! assert (! isempty (texts{1, 2}));
%! assert (texts(2, :), texts(1, :));
