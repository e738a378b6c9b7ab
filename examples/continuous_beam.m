% Durchlauftraeger ueber drei Felder (6 m, 8 m, 6 m), IPE 300 in S235.
% Aussenfelder: Gleichlast 10 kN/m; Mittelfeld: Dreieckslast von 0 auf 20 kN/m.
% Balkenelemente mit linear veraenderlicher Querlast (Typ 15, automatisch
% gewaehlt: ndim = 1, ndof = 2, npe = 2, nep = 3). w und q positiv nach unten.
% Einheiten: kN, m.
if exist('telvora') ~= 3
  addpath(fullfile(fileparts(mfilename('fullpath')), '..', 'build'));
end

EI = 2.1e8 * 8356e-8;                    % kNm^2
spans = [6 8 6];
nper = 4;                                % Elemente je Feld
x = 0;
for s = spans
  x = [x, x(end) + (1:nper) * s / nper]; %#ok<AGROW>
end
nnd = numel(x);
xy = x';
km = [(1:nnd - 1)', (2:nnd)'];
nel = size(km, 1);

% Querlast an den Elementenden: Feld 1 und 3 gleichfoermig, Feld 2 linear steigend
q = zeros(nel, 2);
q(1:nper, :) = 10;
xs = x(km(nper + 1:2 * nper, :)) - spans(1);   % Ortskoordinaten im Mittelfeld
q(nper + 1:2 * nper, :) = 20 * xs / spans(2);
q(2 * nper + 1:end, :) = 10;
ep = [EI * ones(nel, 1), q];

kr = zeros(nnd, 2);
supports = [1, 1 + nper, 1 + 2 * nper, 1 + 3 * nper];
kr(supports, 1) = 1;                     % Durchbiegung an den Auflagern null
bk = zeros(nnd, 2);

[status, u] = telvora(xy, km, ep, kr, bk);

fprintf('Status: %d\n\n', status);
fprintf('  Knoten    x [m]      w [mm]   phi [mrad]\n');
fprintf('  %6d  %7.2f  %10.3f  %11.4f\n', [(1:nnd)', x', 1000 * u]');

% Bild des Ergebnisses (Biegelinie, w nach unten), neben diesem Beispiel gespeichert
bild = fullfile(fileparts(mfilename('fullpath')), 'continuous_beam.png');
telvora_plot(xy, km, u, 'wdown', 'on', 'kr', kr, 'bk', bk, 'ep', ep, 'file', bild);
fprintf('\nBild gespeichert: %s\n', bild);

% Biegemomente (auf der Zugseite, w und M positiv nach unten), neben diesem Beispiel gespeichert
R = telvora_results(u, xy, km, ep, kr, bk);
bild = fullfile(fileparts(mfilename('fullpath')), 'continuous_beam_moment.png');
telvora_plot(xy, km, u, 'results', R, 'ep', ep, 'diagram', 'M', 'wdown', 'on', 'kr', kr, ...
             'file', bild);
fprintf('Bild gespeichert: %s\n', bild);

% Was als Naechstes gelesen wird: Auflagerkraefte, Gleichgewicht, Biegemomente
L = abs(diff(x(km), 1, 2));
last = sum(bk(:, 1)) + sum((q(:, 1) + q(:, 2)) / 2 .* L);
fprintf('\nAuflagerkraefte (in Richtung w) [kN]:\n');
fprintf('  Knoten    x [m]          R\n');
fprintf('  %6d  %7.2f  %10.3f\n', [supports', x(supports)', R.reactions(supports, 1)]');
gleichgewicht = sum(R.reactions(:, 1)) + last;
fprintf('Gleichgewicht: Summe der Auflagerkraefte + Summe der Lasten (%.1f kN) = %.1e kN\n', ...
        last, gleichgewicht);
% Momente an den Knoten: Anfang jedes Elements, Ende des letzten (Feldmoment positiv)
M = [R.forces(:, 5); R.forces(end, 11)];
fprintf('\nBiegemomente (Zug auf der Seite von +w positiv):\n');
fprintf('  Knoten    x [m]     M [kNm]\n');
fprintf('  %6d  %7.2f  %10.3f\n', [(1:nnd)', x', M]');
[~, kmin] = min(M);
fprintf('Groesstes Stuetzmoment %.3f kNm bei x = %.2f m, groesstes Feldmoment %.3f kNm\n', ...
        M(kmin), x(kmin), max(M));
