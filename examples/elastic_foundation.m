% Streifenfundament als Balken auf elastischer Bettung (Typ 17, automatisch
% gewaehlt: ndim = 1, ndof = 2, npe = 2, nep = 4): Laenge 10 m, Breite 1 m,
% Dicke 0.8 m (C25/30), Bettungsmodul 50 MN/m^3. Zwei Stuetzenlasten von je
% 600 kN bei x = 2 m und x = 8 m, dazu das Eigengewicht als Gleichlast.
% Keine Lager: die Bettung traegt. Einheiten: kN, m.
if exist('telvora') ~= 3
  addpath(fullfile(fileparts(mfilename('fullpath')), '..', 'build'));
end

b = 1.0; h = 0.8;
EI = 3.1e7 * b * h^3 / 12;               % kNm^2
kf = 5e4 * b;                            % kN/m^2 je m Laenge
g = 25 * b * h;                          % Eigengewicht kN/m
nel = 20;
x = linspace(0, 10, nel + 1);
xy = x';
km = [(1:nel)', (2:nel + 1)'];
ep = repmat([EI, g, g, kf], nel, 1);
kr = zeros(nel + 1, 2);
bk = zeros(nel + 1, 2);
bk([5 17], 1) = 600;                     % Stuetzenlasten bei x = 2 und 8, nach unten

[status, u] = telvora(xy, km, ep, kr, bk);

fprintf('Status: %d\n\n', status);
fprintf('  Knoten    x [m]      w [mm]   phi [mrad]   p [kN/m^2]\n');
fprintf('  %6d  %7.2f  %10.3f  %11.4f  %11.1f\n', ...
        [(1:nel + 1)', x', 1000 * u, kf * u(:, 1) / b]');

% Bild des Ergebnisses (Biegelinie, w nach unten), neben diesem Beispiel gespeichert
bild = fullfile(fileparts(mfilename('fullpath')), 'elastic_foundation.png');
telvora_plot(xy, km, u, 'wdown', 'on', 'kr', kr, 'bk', bk, 'ep', ep, 'file', bild);
fprintf('\nBild gespeichert: %s\n', bild);

% Biegemomente (auf der Zugseite, w und M positiv nach unten), neben diesem Beispiel gespeichert
R = telvora_results(u, xy, km, ep, kr, bk);
bild = fullfile(fileparts(mfilename('fullpath')), 'elastic_foundation_moment.png');
telvora_plot(xy, km, u, 'results', R, 'ep', ep, 'diagram', 'M', 'wdown', 'on', 'bk', bk, ...
             'file', bild);
fprintf('Bild gespeichert: %s\n', bild);

% Was als Naechstes gelesen wird: Gleichgewicht mit der Bettung, Biegemomente
L = diff(x(km), 1, 2);
w1 = u(km(:, 1), 1); w2 = u(km(:, 2), 1);
p1 = u(km(:, 1), 2); p2 = u(km(:, 2), 2);
bettung = kf * sum(L / 2 .* (w1 + w2) + L .^ 2 / 12 .* (p1 - p2));
last = sum(bk(:, 1)) + sum((ep(:, 2) + ep(:, 3)) / 2 .* L);
gleichgewicht = sum(R.reactions(:, 1)) + last - bettung;
fprintf('\nLasten %.2f kN, von der Bettung getragen kf*int(w) = %.2f kN\n', last, bettung);
fprintf('Gleichgewicht: Auflagerkraefte + Lasten - Bettung = %.1e kN\n', gleichgewicht);
M = [R.forces(:, 5); R.forces(end, 11)];
fprintf('\nBiegemomente (Zug auf der Seite von +w positiv):\n');
fprintf('  Knoten    x [m]     M [kNm]\n');
fprintf('  %6d  %7.2f  %10.3f\n', [(1:nel + 1)', x', M]');
fprintf('Groesstes Moment %.3f kNm, kleinstes %.3f kNm\n', max(M), min(M));
