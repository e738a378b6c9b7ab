% Raeumlicher Rahmen: Tischrahmen aus vier eingespannten Stuetzen (Hoehe 3 m)
% und vier Riegeln im Quadrat 4 m x 4 m, alle HEB 200 in S235. Vertikallast
% 50 kN an jeder Ecke und Horizontallast 20 kN in x an einer Ecke.
% Raeumliche Rahmenelemente (Typ 120, automatisch gewaehlt: ndim = 3,
% ndof = 6, npe = 2, nep = 6). ep: E, G, Iy, Iz, It, A. Einheiten: kN, m.
if exist('telvora') ~= 3
  addpath(fullfile(fileparts(mfilename('fullpath')), '..', 'build'));
end

E = 2.1e8; G = 8.1e7;
Iy = 5696e-8; Iz = 2003e-8; It = 59.3e-8; A = 78.1e-4;
% Fusspunkte 1..4, Kopfpunkte 5..8
xy = [0 0 0; 4 0 0; 4 4 0; 0 4 0;
      0 0 3; 4 0 3; 4 4 3; 0 4 3];
km = [1 5; 2 6; 3 7; 4 8;                % Stuetzen
      5 6; 6 7; 7 8; 8 5];               % Riegel
ep = repmat([E, G, Iy, Iz, It, A], size(km, 1), 1);
kr = zeros(8, 6);
kr(1:4, :) = 1;                          % eingespannt
bk = zeros(8, 6);
bk(5:8, 3) = -50;
bk(5, 1) = 20;

[status, u] = telvora(xy, km, ep, kr, bk);

fprintf('Status: %d\n\n', status);
fprintf(['  Knoten     ux [mm]     uy [mm]     uz [mm]   rx [mrad]   ry [mrad]' ...
         '   rz [mrad]\n']);
fprintf('  %6d  %10.4f  %10.4f  %10.4f  %10.4f  %10.4f  %10.4f\n', [(1:8)', 1000 * u]');

% Bild des Ergebnisses (verformtes Raumtragwerk), neben diesem Beispiel gespeichert
bild = fullfile(fileparts(mfilename('fullpath')), 'space_frame.png');
telvora_plot(xy, km, u, 'labels', 'on', 'kr', kr, 'bk', bk, 'file', bild);
fprintf('\nBild gespeichert: %s\n', bild);

% Biegemomente My (Biegung in der lokalen x-z-Ebene, auf der Zugseite), neben diesem Beispiel gespeichert
R = telvora_results(u, xy, km, ep, kr, bk);
bild = fullfile(fileparts(mfilename('fullpath')), 'space_frame_moment.png');
telvora_plot(xy, km, u, 'results', R, 'diagram', 'My', 'kr', kr, 'file', bild);
fprintf('Bild gespeichert: %s\n', bild);

% Was als Naechstes gelesen wird: Auflagerkraefte, Gleichgewicht, Stabendkraefte
fprintf('\nAuflagerkraefte:\n');
fprintf(['  Knoten   Rx [kN]   Ry [kN]   Rz [kN]  Mx [kNm]  My [kNm]  Mz [kNm]\n']);
fprintf('  %6d  %8.3f  %8.3f  %8.3f  %8.3f  %8.3f  %8.3f\n', [(1:4)', R.reactions(1:4, :)]');
gleichgewicht = sum(R.reactions(:, 1:3)) + sum(bk(:, 1:3));
fprintf('Gleichgewicht: Summe der Auflagerkraefte + Summe der Lasten = [%.1e %.1e %.1e] kN\n', ...
        gleichgewicht);
fprintf('\nStabendkraefte in den Stabachsen an Knoten 1 und 2 (N Zug positiv):\n');
fprintf(['  Stab  Ende      N [kN]   Qy [kN]   Qz [kN]  Mt [kNm]  My [kNm]  Mz [kNm]\n']);
for e = 1:size(km, 1)
  fprintf('  %4d  %4d  %10.3f  %8.3f  %8.3f  %8.3f  %8.3f  %8.3f\n', e, km(e, 1), R.forces(e, 1:6));
  fprintf('  %4s  %4d  %10.3f  %8.3f  %8.3f  %8.3f  %8.3f  %8.3f\n', '', km(e, 2), R.forces(e, 7:12));
end
