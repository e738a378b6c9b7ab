% Skalares Feld auf Dreiecken mit 6 Knoten (Typ 2036, automatisch gewaehlt:
% ndim = 2, ndof = 1, npe = 6, nep = 0): Torsion eines quadratischen Stabes
% nach Prandtl. Das Element loest Laplace(phi) = 1; mit phi = 0 am Rand ist
% die Spannungsfunktion -2*G*theta*phi und das Torsionstraegheitsmoment
% It = -4 * Integral(phi). Fuer das Quadrat mit Seitenlaenge a gilt
% It = 0.1406 * a^4.
if exist('telvora') ~= 3
  addpath(fullfile(fileparts(mfilename('fullpath')), '..', 'build'));
end

a = 1; n = 6;                            % n x n Zellen, je zwei Dreiecke
h = a / (2 * n);                         % Abstand der Gitterpunkte
m = 2 * n + 1;                           % Gitterpunkte je Richtung
[gx, gy] = ndgrid((0:m - 1) * h, (0:m - 1) * h);
xy = [gx(:), gy(:)];
id = @(i, j) j * m + i + 1;              % i, j = 0 .. 2n
km = zeros(2 * n * n, 6);
e = 0;
for j = 0:2:m - 3
  for i = 0:2:m - 3
    % Ecken gegen den Uhrzeigersinn, dann die Seitenmitten 1-2, 2-3, 3-1
    e = e + 1;
    km(e, :) = [id(i, j), id(i + 2, j), id(i + 2, j + 2), ...
                id(i + 1, j), id(i + 2, j + 1), id(i + 1, j + 1)];
    e = e + 1;
    km(e, :) = [id(i, j), id(i + 2, j + 2), id(i, j + 2), ...
                id(i + 1, j + 1), id(i + 1, j + 2), id(i, j + 1)];
  end
end
nnd = size(xy, 1);
ep = zeros(size(km, 1), 0);
kr = double(gx(:) == 0 | gx(:) == a | gy(:) == 0 | gy(:) == a);  % phi = 0 am Rand
bk = zeros(nnd, 1);

[status, phi] = telvora(xy, km, ep, kr, bk);

% Integral von phi: die Eckfunktionen integrieren zu 0, die Seitenmitten zu A/3.
area = (2 * h)^2 / 2;
It = -4 * sum(area / 3 * sum(phi(km(:, 4:6)), 2));

fprintf('Status: %d\n\n', status);
mid = find(abs(gy(:) - a / 2) < 1e-12);
fprintf('phi entlang y = a/2:\n');
fprintf('  Knoten    x [m]          phi\n');
fprintf('  %6d  %7.4f  %11.6f\n', [mid, xy(mid, 1), phi(mid)]');
fprintf('\nIt / a^4 = %.4f (genau: 0.1406)\n', It / a^4);

% Bild des Ergebnisses (phi als Flaeche ueber den Dreiecken), neben diesem Beispiel gespeichert
bild = fullfile(fileparts(mfilename('fullpath')), 'scalar_field.png');
telvora_plot(xy, km, phi, 'kr', kr, 'file', bild);
fprintf('\nBild gespeichert: %s\n', bild);

% Betrag des Gradienten von phi (proportional zur Schubspannung), neben diesem Beispiel gespeichert
R = telvora_results(phi, xy, km, ep, kr, bk);
bild = fullfile(fileparts(mfilename('fullpath')), 'scalar_field_gradient.png');
telvora_plot(xy, km, phi, 'results', R, 'contour', 'grad', 'kr', kr, 'file', bild);
fprintf('Bild gespeichert: %s\n', bild);

% Was als Naechstes gelesen wird: der Fluss ueber den Rand und der groesste Gradient
gleichgewicht = sum(R.reactions) - a^2;  % Quelle 1 je Flaeche ueber a x a
fprintf('\nFluss ueber den Rand (Summe der Randreaktionen): %.6f (Quelle: %.6f)\n', ...
        sum(R.reactions), a^2);
[gmax, k] = max(sqrt(sum(R.nodalgradient .^ 2, 2)));
fprintf('Groesster Gradient |grad phi| = %.4f an Knoten %d (x = %.3f, y = %.3f)\n', ...
        gmax, k, xy(k, 1), xy(k, 2));
