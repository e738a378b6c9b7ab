% Ebener Rahmen: eingespannter Portalrahmen (Stuetzen 4 m,
% Riegel 6 m, HEB 240) mit Windlast auf der linken Stuetze und Gleichlast auf
% dem Riegel. Rahmenelemente mit Querlast (Typ 20, automatisch gewaehlt:
% ndim = 2, ndof = 3, npe = 2, nep = 4). Die Querlast wirkt in Richtung der
% um +90 Grad gedrehten Stabachse. Einheiten: kN, m.
if exist('telvora') ~= 3
  addpath(fullfile(fileparts(mfilename('fullpath')), '..', 'build'));
end

E = 2.1e8; I = 11260e-8; A = 106e-4;
% Knoten: linke Stuetze 1-2-3, Riegel 3-4-5-6, rechte Stuetze 6-7-8
xy = [0 0; 0 2; 0 4; 2 4; 4 4; 6 4; 6 2; 6 0];
km = [1 2; 2 3; 3 4; 4 5; 5 6; 8 7; 7 6];
nel = size(km, 1);
ep = repmat([E * I, E * A, 0, 0], nel, 1);
% Linke Stuetze von unten nach oben: +90 Grad gedreht zeigt nach -x;
% Wind 5 kN/m in +x ist daher q = -5.
ep(1:2, 3:4) = -5;
% Riegel von links nach rechts: +90 Grad gedreht zeigt nach +y;
% 30 kN/m nach unten ist q = -30.
ep(3:5, 3:4) = -30;
kr = zeros(8, 3);
kr([1 8], :) = 1;                        % Fusspunkte eingespannt
bk = zeros(8, 3);

[status, u] = telvora(xy, km, ep, kr, bk);

fprintf('Status: %d\n\n', status);
fprintf('  Knoten      ux [mm]      uy [mm]   phi [mrad]\n');
fprintf('  %6d  %11.4f  %11.4f  %11.4f\n', [(1:8)', 1000 * u]');

% Bild des Ergebnisses (verformter Rahmen), neben diesem Beispiel gespeichert
bild = fullfile(fileparts(mfilename('fullpath')), 'portal_frame.png');
telvora_plot(xy, km, u, 'labels', 'on', 'kr', kr, 'bk', bk, 'ep', ep, 'file', bild);
fprintf('\nBild gespeichert: %s\n', bild);

% Biegemomente (auf der Zugseite), neben diesem Beispiel gespeichert
R = telvora_results(u, xy, km, ep, kr, bk);
bild = fullfile(fileparts(mfilename('fullpath')), 'portal_frame_moment.png');
telvora_plot(xy, km, u, 'results', R, 'ep', ep, 'diagram', 'M', 'kr', kr, 'bk', bk, 'file', bild);
fprintf('Bild gespeichert: %s\n', bild);

% Was als Naechstes gelesen wird: Auflagerkraefte, Gleichgewicht, Stabendkraefte
d = xy(km(:, 2), :) - xy(km(:, 1), :);
L = sqrt(sum(d .^ 2, 2));
quer = [-d(:, 2), d(:, 1)] ./ L;           % Richtung der Streckenlast
last = sum(bk(:, 1:2)) + sum((ep(:, 3) + ep(:, 4)) / 2 .* L .* quer);
fprintf('\nAuflagerkraefte:\n');
fprintf('  Knoten      Rx [kN]      Ry [kN]     M [kNm]\n');
fprintf('  %6d  %11.3f  %11.3f  %11.3f\n', [[1; 8], R.reactions([1 8], :)]');
gleichgewicht = sum(R.reactions(:, 1:2)) + last;
fprintf('Gleichgewicht: Summe der Auflagerkraefte + Summe der Lasten = [%.1e %.1e] kN\n', ...
        gleichgewicht);
fprintf('\nStabendkraefte in Stabachsen (N Zug positiv; M positiv bei Zug auf der\n');
fprintf('Seite von -y der Stabachse; Q = dM/ds):\n');
fprintf('  Stab     N1 [kN]    Q1 [kN]   M1 [kNm]     N2 [kN]    Q2 [kN]   M2 [kNm]\n');
fprintf('  %4d  %10.3f %10.3f %10.3f  %10.3f %10.3f %10.3f\n', ...
        [(1:nel)', R.forces(:, [1 2 6 7 8 12])]');
