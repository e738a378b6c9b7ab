% Schraeglager, gekoppelte und vorgeschriebene Verschiebungen am Fachwerktraeger
% des Beispiels plane_truss: das rechte Lager gleitet auf einer um 30 Grad
% geneigten Ebene, das linke Lager setzt sich um 10 mm, und ein starres Zugband
% verbindet die Obergurtknoten 6 und 8 in x-Richtung. Einheiten: kN, m.
%
% Am Knoten mit Schraeglager gelten kr, pu und sc in den gedrehten Richtungen
% (Freiheitsgrad 1 entlang der Gleitebene, 2 senkrecht dazu, vom Lager
% unterdrueckt); bk und u bleiben in x und y.
if exist('telvora') ~= 3
  addpath(fullfile(fileparts(mfilename('fullpath')), '..', 'build'));
end

xy = [ 0 0;  4 0;  8 0; 12 0; 16 0;
       4 3;  8 3; 12 3];
km = [1 2; 2 3; 3 4; 4 5; 6 7; 7 8; 2 6; 3 7; 4 8; 1 6; 6 3; 3 8; 8 5];
ep = 2.1e8 * 20e-4 * ones(size(km, 1), 1);
nnd = size(xy, 1);
kr = zeros(nnd, 2);
kr(1, 1) = 1;                            % links: horizontal gehalten
bk = zeros(nnd, 2);
bk([2 3 4], 2) = -50;
sc = zeros(nnd, 2);
li = zeros(nnd, 2);
li([6 8], 1) = 1;                        % Zugband: ux(6) = ux(8)
pu = zeros(nnd, 2);
pu(1, 2) = -0.010;                       % Setzung des linken Lagers
et = zeros(size(km, 1), 5);
sl = zeros(nnd, 1);
sw = zeros(nnd, 3);
sl(5) = 1;                               % rechtes Lager: Schraeglager
sw(5, 1) = 30;                           % Gleitebene 30 Grad gegen die x-Achse

[status, u] = telvora(xy, km, ep, kr, bk, sc, li, pu, et, sl, sw);

fprintf('Status: %d\n\n', status);
fprintf('  Knoten      ux [mm]      uy [mm]\n');
fprintf('  %6d  %11.4f  %11.4f\n', [(1:nnd)', 1000 * u]');
alpha = 30 * pi / 180;
fprintf('\nKnoten 5: entlang der Gleitebene %8.4f mm, senkrecht dazu %8.4f mm\n', ...
        1000 * (u(5, 1) * cos(alpha) + u(5, 2) * sin(alpha)), ...
        1000 * (-u(5, 1) * sin(alpha) + u(5, 2) * cos(alpha)));

% Bild des Ergebnisses (verformtes Fachwerk), neben diesem Beispiel gespeichert
bild = fullfile(fileparts(mfilename('fullpath')), 'skew_coupled.png');
telvora_plot(xy, km, u, 'labels', 'on', 'kr', kr, 'bk', bk, 'sc', sc, 'pu', pu, ...
             'sl', sl, 'sw', sw, 'file', bild);
fprintf('\nBild gespeichert: %s\n', bild);

% Was als Naechstes gelesen wird: Auflagerkraefte, Koppelkraefte, Gleichgewicht
R = telvora_results(u, xy, km, ep, kr, bk, sc, li, pu, et, sl, sw);
fprintf('\nAuflagerkraefte [kN]:\n');
fprintf('  Knoten           Rx           Ry\n');
fprintf('  %6d  %11.3f  %11.3f\n', [[1; 5], R.reactions([1 5], :)]');
a5 = 3.141592654 * sw(5, 1) / 180;
fprintf('Knoten 5: Kraft entlang der Gleitebene %.1e kN, senkrecht dazu %.3f kN\n', ...
        R.reactions(5, :) * [cos(a5); sin(a5)], R.reactions(5, :) * [-sin(a5); cos(a5)]);
fprintf('Zugband: Koppelkraefte an Knoten 6 und 8: %.3f und %.3f kN\n', ...
        R.reactions(6, 1), R.reactions(8, 1));
gleichgewicht = sum(R.reactions) + sum(bk);
fprintf('Gleichgewicht: Summe der Auflagerkraefte + Summe der Lasten = [%.1e %.1e] kN\n', ...
        gleichgewicht);
