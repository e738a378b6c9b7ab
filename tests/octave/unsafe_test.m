% Inputs that once gave a wrong result or a dangerous demand for memory without a
% word: each is refused with its message and identifier, or analysed with the status
% it deserves, and the call after it gives the good model's result bit for bit.

%!function o = outcome (varargin)
%!  o = struct ("message", "", "id", "", "status", [], "bits", []);
%!  try
%!    [s, u] = telvora (varargin{:});
%!    o.status = s;
%!    o.bits = typecast (u(:), "uint64");
%!  catch err
%!    o.message = err.message;
%!    o.id = err.identifier;
%!  end_try_catch
%!endfunction

%!function a = with (a, varargin)
%!  % a with the arguments at the positions given in pairs (position, value) replaced.
%!  for k = 1:2:numel (varargin)
%!    a{varargin{k}} = varargin{k + 1};
%!  endfor
%!endfunction

%!function a = onebar (nnd)
%!  % One plane bar from node 1 to node nnd on a line of nnd nodes, node 1 held.
%!  a = {[(0:nnd - 1)', zeros(nnd, 1)], [1 nnd], 100, [1 1; zeros(nnd - 1, 2)], ...
%!       [zeros(nnd - 1, 2); 1 0]};
%!endfunction

%!function u = mirrored (varargin)
%!  % The displacements of the model mirrored at the y axis: ux changes its sign.
%!  [~, u] = telvora (varargin{:});
%!  u(:, 1) = 0 - u(:, 1);  % +0 where u is zero, as the module gives it
%!endfunction

%!shared q4, q8, concave, bowtie
%! % A square of four nodes (1 = (1,1), 2 = (1,0), 3 = (0,1), 4 = (0,0)) held at 3 and 4,
%! % and its eight-node form (midsides 5 (1-2), 6 (3-4), 7 (1-3), 8 (2-4)).
%! q4 = {[1 1; 1 0; 0 1; 0 0], 1:4, [1 1000 0.3], [0 0; 0 0; 1 1; 1 1], [0 -1; 0 0; 0 0; 0 0]};
%! q8 = {[q4{1}; 1 0.5; 0 0.5; 0.5 1; 0.5 0], 1:8, q4{3}, [0 0; 0 0; 1 1; 1 1; 0 0; 1 1; 0 0; 0 0], ...
%!       [q4{5}; zeros(4, 2)]};
%! concave = q4{1}; concave(1, :) = [0.2 0.2];
%! bowtie = q8{1}([2 1 3 4 5 6 8 7], :);  % corners 1 and 2 exchanged, with their midsides
%! bowtie([5 7 8], :) = [1 0.5; 0.5 0.5; 0.5 0.5];

%!test
%! % The three-bar truss with node 2 on a 30 degree roller, every argument given.
%! XY = 1; KM = 2; EP = 3; KR = 4; BK = 5; SC = 6; LI = 7; PU = 8; ET = 9; SL = 10; SW = 11;
%! sw = zeros (3, 3); sw(2, 1) = 30;
%! m = {[0 0; 2 0; 1 1], [1 2; 2 3; 1 3], [100; 100; 100], [1 1; 0 0; 0 0], ...
%!      [0 0; 0 0; 5 -10], zeros(3, 2), zeros(3, 2), zeros(3, 2), zeros(3, 5), [0; 1; 0], sw};
%! good = outcome (m{:});
%! assert (good.status, 1);
%! pu = @(r, c, v) full (sparse (r, c, v, 3, 2));
%! sw90 = sw; sw90(2, 1) = 90;
%! ep3 = cat (3, m{EP}, 1e-3 * ones (3, 1));
%! nan3 = m{BK}; nan3(3, 1) = NaN;
%! big = 2^19;  % a band of 8.8 TB, beyond any machine's memory
%! km8000 = [m{KM}, zeros(3, 7998)];
%! % name, arguments, then either the message and identifier of the refusal, or the
%! % status and the arguments whose result must come out bit for bit ({} for zeros; a
%! % function gives the expected displacements).
%! cases = {
%!   "coupled suppressed direction at the skew node", with(m, LI, [0 0; 0 1; 0 1]), ...
%!     "Freiheitsgrad 2 von Knoten 2 ist ueber li gekoppelt, der Knoten hat aber ein Schraeglager.", "telvora:contradiction"
%!   "coupled sliding direction at the skew node", with(m, LI, [0 0; 1 0; 1 0]), ...
%!     "Freiheitsgrad 1 von Knoten 2 ist ueber li gekoppelt, der Knoten hat aber ein Schraeglager.", "telvora:contradiction"
%!   "prescribed suppressed direction", with(m, PU, pu(2, 2, 0.01)), ...
%!     "Freiheitsgrad 2 von Knoten 2 ist durch das Schraeglager festgehalten und hat in pu eine vorgeschriebene Verschiebung.", "telvora:contradiction"
%!   "prescribed suppressed direction at 90 degrees", with(m, PU, pu(2, 2, -1e-3), SW, sw90), ...
%!     "Freiheitsgrad 2 von Knoten 2 ist durch das Schraeglager festgehalten und hat in pu eine vorgeschriebene Verschiebung.", "telvora:contradiction"
%!   "NaN load on a free degree of freedom", with(m, BK, nan3), ...
%!     "Nicht endlicher Zahlenwert in Zeile 3 der Belastungsmatrix bk.", "telvora:badValue"
%!   "infinite prescribed displacement", with(m, PU, pu(3, 2, Inf)), ...
%!     "Nicht endlicher Zahlenwert in Zeile 3 der Matrix der vorgeschriebenen Verschiebungen pu.", "telvora:badValue"
%!   "NaN angle", with(m, SW, [0 0 0; NaN 0 0; 0 0 0]), ...
%!     "Nicht endlicher Zahlenwert in Zeile 2 der Matrix der Schraeglagerwinkel sw.", "telvora:badValue"
%!   "infinite angle", with(m, SW, [0 0 0; -Inf 0 0; 0 0 0]), ...
%!     "Nicht endlicher Zahlenwert in Zeile 2 der Matrix der Schraeglagerwinkel sw.", "telvora:badValue"
%!   "NaN coordinate", with(m, XY, [0 0; 2 NaN; 1 1]), ...
%!     "Nicht endlicher Zahlenwert in Zeile 2 der Koordinatenmatrix xy.", "telvora:badValue"
%!   "infinite stiffness", with(m, EP, [100; 100; Inf]), ...
%!     "Nicht endlicher Zahlenwert in Zeile 3 der Elementparametermatrix ep.", "telvora:badValue"
%!   "NaN spring", with(m, SC, [0 0; 0 0; NaN 0]), ...
%!     "Nicht endlicher Zahlenwert in Zeile 3 der Federsteifigkeitsmatrix sc.", "telvora:badValue"
%!   "NaN in pu prescribes nothing", with(m, PU, [0 NaN; NaN NaN; NaN 0]), 1, m
%!   "ep with a second page", with(m, EP, ep3), ...
%!     "Die Elementparametermatrix ep darf hoechstens zwei Dimensionen haben.", "telvora:badSize"
%!   "bk with a second page", with(m, BK, cat(3, m{BK}, m{BK})), ...
%!     "Die Belastungsmatrix bk darf hoechstens zwei Dimensionen haben.", "telvora:badSize"
%!   "one bar over 8000 nodes", onebar(8000), 0, {}
%!   "one bar beyond the memory", onebar(big), 0, {}
%!   "km of 8000 columns, the bars typed", with(m, KM, km8000, ET, repmat([10 2 0 0 0], 3, 1)), 1, m
%!   "concave quadrilateral", with(q4, XY, concave), 0, {}
%!   "eight-node bow-tie", with(q8, XY, bowtie), 0, {}
%!   "clockwise quadrilateral", with(q4, XY, [-q4{XY}(:, 1), q4{XY}(:, 2)]), 1, @() mirrored(q4{:})
%!   "clockwise eight-node quadrilateral", with(q8, XY, [-q8{XY}(:, 1), q8{XY}(:, 2)]), 1, @() mirrored(q8{:})
%!   "[] for sc, li, pu and et", with(m, SC, [], LI, [], PU, [], ET, []), 1, m
%!   "[] for li only, scalar form", [{2, 2, 2, 1, 3, 3}, with(m, LI, [])], 1, m
%!   "[] for sl and sw", with(m, KR, [1 1; 0 1; 0 0], SL, [], SW, []), 1, with(m(1:9), KR, [1 1; 0 1; 0 0])
%!   "[] for sl, sw given", with(m, SL, []), "Ein Input-Parameter fehlt.", "telvora:inputs"
%!   "[] for sw, sl given", with(m, SW, []), "Ein Input-Parameter fehlt.", "telvora:inputs"
%!   "[] for a required argument keeps its message", with(m, KR, []), ...
%!     "Falsche Dimension der Randbedingungsmatrix kr.", "telvora:badSize"
%! };
%! for i = 1:rows (cases)
%!   [name, args, a, b] = cases{i, :};
%!   o = outcome (args{:});
%!   if (ischar (a))
%!     assert (strcmp (o.message, ["telvora: " a]), [name ": " o.message]);
%!     assert (strcmp (o.id, b), [name ": " o.id]);
%!   else
%!     assert (isempty (o.message), [name ": " o.message]);
%!     assert (o.status == a, name);
%!     if (isempty (b))
%!       assert (all (o.bits == 0), name);
%!     elseif (is_function_handle (b))
%!       assert (isequal (o.bits, typecast (b ()(:), "uint64")), name);
%!     else
%!       assert (isequal (o.bits, getfield (outcome (b{:}), "bits")), name);
%!     endif
%!   endif
%!   assert (isequal (outcome (m{:}), good), ["the good call after: " name]);
%! endfor

%!test
%! % The band beyond the memory and the degenerate elements are not silent: the warnings
%! % say why the analysis stopped.
%! q4{1} = concave;
%! q8{1} = bowtie;
%! skipped = "1 Element wurde nicht verwendet: 1 mit entarteter Geometrie (Element 1).";
%! cases = {onebar(2^19), "Das ist mehr, als dieser Rechner einem Speicherblock geben kann"
%!          q4, skipped
%!          q8, skipped};
%! for i = 1:rows (cases)
%!   [args, text] = cases{i, :};
%!   out = evalc ("[s, u] = telvora (args{:});");
%!   assert (s == 0 && ! any (u(:)), text);
%!   assert (! isempty (strfind (out, "warning: telvora: ")), out);
%!   assert (! isempty (strfind (out, text)), out);
%! endfor
