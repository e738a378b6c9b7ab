% Ebenes Fachwerk: Fachwerktraeger mit vier Feldern (Spannweite 16 m, Hoehe 3 m),
% links festes Lager, rechts verschiebliches Lager, drei Knotenlasten am Untergurt.
% Einheiten: kN, m.
if exist('telvora') ~= 3
  addpath(fullfile(fileparts(mfilename('fullpath')), '..', 'build'));
end

% Knoten 1..5 Untergurt, 6..8 Obergurt
xy = [ 0 0;  4 0;  8 0; 12 0; 16 0;
       4 3;  8 3; 12 3];
km = [1 2; 2 3; 3 4; 4 5;      % Untergurt
      6 7; 7 8;                % Obergurt
      2 6; 3 7; 4 8;           % Pfosten
      1 6; 6 3; 3 8; 8 5];     % Diagonalen
EA = 2.1e8 * 20e-4;            % Stahl, A = 20 cm^2
ep = EA * ones(size(km, 1), 1);
kr = zeros(8, 2);
kr(1, :) = [1 1];              % festes Lager
kr(5, :) = [0 1];              % verschiebliches Lager
bk = zeros(8, 2);
bk([2 3 4], 2) = -50;          % je 50 kN nach unten

[status, u] = telvora(xy, km, ep, kr, bk);

fprintf('Status: %d\n\n', status);
fprintf('  Knoten      ux [mm]      uy [mm]\n');
fprintf('  %6d  %11.4f  %11.4f\n', [(1:size(u, 1))', 1000 * u]');

% Bild des Ergebnisses (verformtes Fachwerk), neben diesem Beispiel gespeichert
bild = fullfile(fileparts(mfilename('fullpath')), 'plane_truss.png');
telvora_plot(xy, km, u, 'labels', 'on', 'kr', kr, 'bk', bk, 'file', bild);
fprintf('\nBild gespeichert: %s\n', bild);

% Was als Naechstes gelesen wird: Auflagerkraefte, Gleichgewicht, Stabkraefte
R = telvora_results(u, xy, km, ep, kr, bk);
lager = find(any(kr, 2));
fprintf('\nAuflagerkraefte [kN]:\n');
fprintf('  Knoten           Rx           Ry\n');
fprintf('  %6d  %11.3f  %11.3f\n', [lager, R.reactions(lager, :)]');
gleichgewicht = sum(R.reactions) + sum(bk);
fprintf('Gleichgewicht: Summe der Auflagerkraefte + Summe der Lasten = [%.1e %.1e] kN\n', ...
        gleichgewicht);
fprintf('\nStabkraefte (Zug positiv):\n');
fprintf('  Stab  Knoten      N [kN]\n');
fprintf('  %4d  %2d - %-2d  %10.3f\n', [(1:size(km, 1))', km, R.forces(:, 1)]');
