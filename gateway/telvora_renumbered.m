% TELVORA_RENUMBERED  telvora mit Umnummerierung der Knoten fuer eine schmale Bandbreite.
%
% Aufruf (genau wie telvora)
%   [status, u] = telvora_renumbered(xy, km, ep, kr, bk)
%   [status, u] = telvora_renumbered(xy, km, ep, kr, bk, sc, li, pu, et, sl, sw)
%   [status, u] = telvora_renumbered(ndim, ndof, npe, nep, nel, nnd, xy, km, ep,
%                                    kr, bk, sc, li, pu, et, sl, sw)
%
%   Argumente, Pruefungen, Fehlermeldungen, Elementtypen und Ergebnisse sind
%   die von telvora (siehe help telvora). Der Rechenaufwand von telvora waechst
%   mit n * hbw^2, und die halbe Bandweite hbw folgt aus der Knotennummerierung:
%   ein Netz, das entlang seiner langen Seite nummeriert ist, rechnet um ein
%   Vielfaches laenger als dasselbe Netz, quer zur kurzen Seite nummeriert.
%   telvora_renumbered sucht vor der Berechnung eine Knotenreihenfolge mit
%   kleiner halber Bandweite, rechnet das Modell in dieser Reihenfolge und gibt
%   u in der Nummerierung des Aufrufs zurueck: Zeile k von u gehoert wie bei
%   telvora zu Knoten k (Zeile k von xy). u kann daher unveraendert an
%   telvora_plot und telvora_results weitergegeben werden.
%
% Die Reihenfolge
%   - Knoten, die in einem Element zusammentreffen (bei Elementen mit Typ in
%     et Spalte 1 nur die ersten et(:,2) Knoten), sind benachbart; Knoten,
%     deren Freiheitsgrade li koppelt, werden unmittelbar hintereinander
%     nummeriert, denn die Kopplung fasst ihre Gleichungen zusammen.
%   - Jeder zusammenhaengende Teil des Modells wird fuer sich nummeriert
%     (umgekehrter Cuthill-McKee von einem pseudo-peripheren Knoten aus und
%     eine aus beiden Enden eines Pseudodurchmessers gebildete Stufenstruktur;
%     die schmalere gewinnt), die Teile folgen einander in der Reihenfolge
%     ihres kleinsten Knotens.
%   - Ist die Nummerierung des Aufrufs schon mindestens so gut, bleibt sie
%     erhalten; u ist dann bitgleich mit dem von telvora.
%   - Schraeglager, Federn, Kopplungen und vorgeschriebene Verschiebungen
%     bleiben an ihren Knoten (sw, sl, sc, li, pu wandern mit).
%   Der Aufwand dafuer waechst linear mit der Modellgroesse; neben der
%   Berechnung einer Platte ist er gering, bei sehr schmalen Streifen, deren
%   Berechnung am wenigsten kostet, kann er ein Achtel der Rechenzeit
%   ausmachen. Bei gleicher Reihenfolge stimmt u mit dem von telvora
%   bitgenau ueberein, sonst bis auf Rundungsfehler.
%
% Ausgabe
%   Vor den Fortschrittszeilen der Berechnung steht eine Zeile mit der halben
%   Bandweite der Nummerierung des Aufrufs und der neuen, z. B.
%     Halbe Bandweite vor/nach Umnummerierung:   3230 /    66
%   Die Zeile "Halbe Bandweite: hbw =" der Berechnung nennt dann die neue.
%   Warnungen (z. B. bei status = 0 die Gleichung, deren Pivottest scheiterte)
%   nennen Knoten und Gleichungen in der Nummerierung des Aufrufs.
%   Fehlt der Speicher fuer die Umnummerierung, rechnet das Modul ohne sie
%   und ohne diese Zeile.
%
% Beispiel (Streifen aus 200 x 4 Vierecken, entlang der langen Seite nummeriert)
%   nx = 200; ny = 4;
%   [i, j] = ndgrid(0:nx, 0:ny);            % Knoten (i, j): Nummer j*(nx+1)+i+1
%   xy = [i(:), j(:)];
%   n = @(i, j) j * (nx + 1) + i + 1;
%   [ie, je] = ndgrid(0:nx-1, 0:ny-1);
%   km = [n(ie(:)+1, je(:)+1), n(ie(:)+1, je(:)), n(ie(:), je(:)+1), n(ie(:), je(:))];
%   ep = repmat([1, 1000, 0.3], size(km, 1), 1);
%   kr = double([xy(:, 1) == 0, xy(:, 1) == 0]);   % linkes Ende eingespannt
%   bk = zeros(size(xy, 1), 2);  bk(xy(:, 1) == nx, 2) = -1;
%   [status, u] = telvora_renumbered(xy, km, ep, kr, bk);
%
% Siehe auch: telvora, telvora_plot
