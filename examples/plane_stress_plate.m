% Scheibe im ebenen Spannungszustand: Kragscheibe 4 m x 1 m, Dicke 0.2 m
% (Beton, E = 30000 MN/m^2, nu = 0.2), links eingespannt, am rechten Rand
% eine Querlast von 100 kN nach unten, gleichmaessig auf die Randknoten
% verteilt. Dasselbe Netz aus Vierecken mit 4 Knoten (Typ 1037), aus Dreiecken
% (Typ 1036) und aus Vierecken mit 8 Knoten (Typ 1416). Einheiten: kN, m.
if exist('telvora') ~= 3
  addpath(fullfile(fileparts(mfilename('fullpath')), '..', 'build'));
end

Lx = 4; Ly = 1; t = 0.2; E = 3e7; nu = 0.2; P = 100;
nx = 8; ny = 2;                          % Zellen in x und y
ep1 = [t, E, nu];                        % Vierecke und Dreiecke: t, E, nu

% Knotengitter (nx+1) x (ny+1), Nummer von Knoten (i, j): j*(nx+1) + i + 1
[gx, gy] = ndgrid(linspace(0, Lx, nx + 1), linspace(0, Ly, ny + 1));
xy = [gx(:), gy(:)];
nnd = size(xy, 1);
id = @(i, j) j * (nx + 1) + i + 1;
quads = zeros(nx * ny, 4);
tris = zeros(2 * nx * ny, 3);
e = 0;
for j = 0:ny - 1
  for i = 0:nx - 1
    e = e + 1;
    % Reihenfolge der Vierecksknoten: 1 oben rechts, 2 unten rechts,
    % 3 oben links, 4 unten links (1, 3, 4, 2 gegen den Uhrzeigersinn)
    quads(e, :) = [id(i + 1, j + 1), id(i + 1, j), id(i, j + 1), id(i, j)];
    tris(2 * e - 1, :) = [id(i, j), id(i + 1, j), id(i + 1, j + 1)];
    tris(2 * e, :) = [id(i, j), id(i + 1, j + 1), id(i, j + 1)];
  end
end
kr = zeros(nnd, 2);
kr(gx(:) == 0, :) = 1;                   % linker Rand eingespannt
right = find(gx(:) == Lx);
bk = zeros(nnd, 2);
bk(right, 2) = -P / numel(right);

[s4, u4] = telvora(xy, quads, repmat(ep1, size(quads, 1), 1), kr, bk);
[s3, u3] = telvora(xy, tris, repmat(ep1, size(tris, 1), 1), kr, bk);

% Vierecke mit 8 Knoten auf einem Netz mit halb so vielen Zellen: Eckknoten
% und Seitenmitten liegen auf demselben feinen Gitter.
m = 0;
q8 = zeros(nx * ny / 4, 8);
for j = 0:2:ny - 2
  for i = 0:2:nx - 2
    m = m + 1;
    q8(m, :) = [id(i + 2, j + 2), id(i + 2, j), id(i, j + 2), id(i, j), ...
                id(i + 2, j + 1), id(i, j + 1), id(i + 1, j + 2), id(i + 1, j)];
  end
end
used = unique(q8(:));
kr8 = kr; bk8 = bk;
unused = setdiff((1:nnd)', used);        % Zellmittelpunkte gehoeren zu keinem Element
kr8(unused, :) = 1;
[s8, u8] = telvora(xy, q8, repmat(ep1, size(q8, 1), 1), kr8, bk8);

fprintf('Status: %d (4 Knoten), %d (Dreiecke), %d (8 Knoten)\n\n', s4, s3, s8);
fprintf('Verschiebungen mit Vierecken (4 Knoten):\n');
fprintf('  Knoten    x [m]    y [m]      ux [mm]      uy [mm]\n');
fprintf('  %6d  %7.2f  %7.2f  %11.4f  %11.4f\n', [(1:nnd)', xy, 1000 * u4]');

I = t * Ly^3 / 12; G = E / (2 * (1 + nu));
beam = P * Lx^3 / (3 * E * I) + 1.2 * P * Lx / (G * t * Ly);
fprintf('\nMittlere Durchbiegung des rechten Randes [mm]:\n');
fprintf('  Vierecke (4 Knoten) %8.4f\n', -1000 * mean(u4(right, 2)));
fprintf('  Dreiecke            %8.4f\n', -1000 * mean(u3(right, 2)));
fprintf('  Vierecke (8 Knoten) %8.4f\n', -1000 * mean(u8(right, 2)));
fprintf('  Balkentheorie       %8.4f\n', 1000 * beam);

% Bild des Ergebnisses (Netz mit 8 Knoten je Viereck, eingefaerbt nach |u|), neben diesem Beispiel gespeichert
bild = fullfile(fileparts(mfilename('fullpath')), 'plane_stress_plate.png');
telvora_plot(xy, q8, u8, 'fill', 'on', 'kr', kr8, 'bk', bk8, 'file', bild);
fprintf('\nBild gespeichert: %s\n', bild);

% Vergleichsspannung nach von Mises im Netz mit 8 Knoten je Viereck, neben diesem Beispiel gespeichert
R = telvora_results(u8, xy, q8, repmat(ep1, size(q8, 1), 1), kr8, bk8);
bild = fullfile(fileparts(mfilename('fullpath')), 'plane_stress_plate_mises.png');
telvora_plot(xy, q8, u8, 'results', R, 'contour', 'mises', 'kr', kr8, 'bk', bk8, 'file', bild);
fprintf('Bild gespeichert: %s\n', bild);

% Was als Naechstes gelesen wird: Auflagerkraefte, Gleichgewicht, groesste Spannung
gleichgewicht = sum(R.reactions) + sum(bk8);
fprintf('\nSumme der Auflagerkraefte am linken Rand: [%.3f %.3f] kN\n', sum(R.reactions));
fprintf('Gleichgewicht: Summe der Auflagerkraefte + Summe der Lasten = [%.1e %.1e] kN\n', ...
        gleichgewicht);
[smax, k] = max(R.nodalstress(:, 4));
fprintf('Groesste Vergleichsspannung (von Mises, Knotenmittel) %.0f kN/m^2 an Knoten %d\n', ...
        smax, k);
fprintf('  bei x = %.2f m, y = %.2f m; Balkentheorie an der Einspannung: %.0f kN/m^2\n', ...
        xy(k, 1), xy(k, 2), 6 * P * Lx / (t * Ly^2));
