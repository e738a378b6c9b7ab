% TELVORA_RESULTS  Auflagerkraefte, Schnittgroessen, Spannungen und Gradienten.
%
% Aufruf
%   [status, u] = telvora(a{:});
%   R = telvora_results(u, a{:})
%
%   u ist die Verschiebungsmatrix (nnd x ndof), die telvora geliefert hat
%   (oder telvora_renumbered: auch dessen u steht in der Knotennummerierung
%   des Aufrufs, nichts muss umgerechnet werden);
%   danach folgen die Argumente des telvora-Aufrufs unveraendert, in der
%   Matrixform oder in der Skalarform, mit denselben Pruefungen und
%   Meldungen (siehe help telvora). Ein u anderer Groesse wird mit einer
%   Meldung abgewiesen, die die erwartete Groesse nennt. Es wird ein
%   Ausgabewert erzeugt; Fortschrittszeilen werden nicht ausgegeben.
%
% Ergebnis: die Struktur R mit den Feldern
%   reactions      nnd x ndof   R = K*u - f in globalen Richtungen: K die
%                  Summe der Elementsteifigkeiten (ohne Federn), f die
%                  Knotenlasten bk plus die Elementlasten (Vordehnung von
%                  Typ 11, Balken- und Rahmenlasten, Quelle des Feldes 2036).
%                  Das ist die Kraft, die Auflager, vorgeschriebene
%                  Verschiebungen, Federn und Kopplungen auf das Tragwerk
%                  ausueben: an einer Feder -s*u, an einem freien
%                  Freiheitsgrad 0 bis auf Rundung, an einem Schraeglager
%                  senkrecht zur Gleitrichtung, in einer gekoppelten Gruppe
%                  die Koppelkraefte, deren Summe 0 ist. Fuer jede
%                  Verschiebungsrichtung gilt
%                  sum(reactions) + sum(Lasten) = 0; beim elastisch
%                  gebetteten Balken (Typ 17) traegt die Bettung kf*int(w)
%                  ihren Teil.
%   residual       1 x 1        groesstes |R| ueber die freien Freiheitsgrade
%                  (nicht festgehalten, nicht vorgeschrieben, ohne Feder,
%                  nicht gekoppelt; ohne beide Verschiebungen von Knoten mit
%                  Schraeglager), bezogen auf den groessten Eintrag von f
%                  (ohne Lasten: auf die groesste Auflagerkraft). Ein grosser
%                  Wert zeigt ein schlecht konditioniertes Modell an
%                  (gemischte Einheiten, fast verschieblich).
%   forces         nel x 12     Schnittgroessen der Linienelemente an ihren
%                  Enden in den Elementachsen: [N Qy Qz Mt My Mz] an Knoten 1,
%                  dann dasselbe an Knoten 2 (Vorzeichen unten).
%   stress         nel x 3 x 9  Scheibenspannungen sx, sy, txy (je
%                  Flaecheneinheit, sigma = D*B*u mit E und nu des Elements,
%                  ohne die Dicke) an den Auswertepunkten: Typ 1036 im
%                  Schwerpunkt (Punkt 1), Typen 1037 und 1416 an den neun
%                  Gausspunkten der Steifigkeit in deren Reihenfolge
%                  (xi, eta) = (0,0), (0,s), (s,0), (0,-s), (-s,0), (s,s),
%                  (s,-s), (-s,-s), (-s,s) mit s = sqrt(0.6).
%   nodalstress    nnd x 4      sx, sy, txy und die Vergleichsspannung nach
%                  von Mises sqrt(sx^2 - sx*sy + sy^2 + 3*txy^2) an den
%                  Knoten: Mittel ueber die Scheibenelemente am Knoten; die
%                  Vierecke extrapolieren ihre neun Gausspunktwerte
%                  (quadratisch in xi und eta) auf die Knoten, das Dreieck
%                  1036 gibt seinen konstanten Wert; die Vergleichsspannung
%                  wird aus den gemittelten Spannungen gebildet.
%   gradient       nel x 2      d(phi)/dx, d(phi)/dy des Feldes 2036 im
%                  Schwerpunkt jedes Elements.
%   nodalgradient  nnd x 2      der Gradient an den Knoten, gemittelt ueber
%                  die Elemente 2036 am Knoten (an den Knoten ausgewertet).
%
%   Jedes Feld ist immer vorhanden; was fuer ein Element oder einen Knoten
%   nicht zutrifft, ist NaN (Zeilen der Scheiben in forces, Zeilen der
%   Linienelemente in stress, Knoten ohne Scheibe oder Feldelement).
%   Elemente, die die Berechnung uebergeht (Laengenpruefung nicht bestanden,
%   unbekannter oder nicht passender Typ, entartetes Element), erhalten
%   NaN-Zeilen und tragen nichts zu den Auflagerkraeften bei.
%
% Schnittgroessen und Vorzeichen (Elementachsen, s von Knoten 1 nach 2)
%   N    > 0 bei Zug, an beiden Enden.
%   Mz   > 0, wenn die Fasern auf der negativen Seite der lokalen y-Achse
%        gezogen werden (Mz = EI*v''); My ebenso fuer die lokale z-Achse
%        (My = EI*w'').
%   Qy = dMz/ds, Qz = dMy/ds (die Querkraft ist die Ableitung des Moments
%        laengs des Stabes).
%   Mt   Rechtsschraube um die lokale x-Achse.
%   Die Schnittgroessen an den Enden sind die inneren Kraefte des Schnitts:
%   aus Ke*ue - fe in den Elementachsen, mit den Lasten der Elemente,
%   der Vordehnung von Typ 11 (N = k*(eps - eps0)) und der Bettung von
%   Typ 17.
%   Staebe 10, 11, 110      N.
%   Balken 15, 17, 10015    Qz und My: die Ebene x-w des Balkens ist die
%                           lokale x-z-Ebene mit w in Richtung -z und
%                           phi = dw/ds als Drehung um die lokale y-Achse
%                           (s von Knoten 1 nach Knoten 2); also
%                           My = -EI*w'' (ein Einfeldtraeger mit Last in
%                           +w-Richtung hat ein positives Feldmoment) und
%                           Qz = dMy/ds.
%   Rahmen 20, 10020        N, Qy, Mz in der lokalen x-y-Ebene (lokale
%                           y-Achse = Stabachse um +90 Grad gedreht, die
%                           Richtung der Last q1, q2).
%   Raumrahmen 120          alle sechs in den lokalen Achsen des Elements
%                           (siehe help telvora).
%
% Fehler
%   Ein abgewiesener Aufruf endet mit einer Meldung, die mit
%   "telvora_results: " beginnt, und einer Kennung wie telvora:badSize,
%   telvora:badClass, telvora:inputs, telvora:outputs oder telvora:noMemory
%   (dieselben wie bei telvora).
%
% Beispiel
%   a = {[0 0; 1 0; 1 1; 0 1], [1 2; 2 3; 3 4; 4 1; 1 3], ...
%        [100; 100; 100; 100; 150], [1 1; 0 0; 0 0; 1 0], [0 0; 0 0; 10 -5; 0 0]};
%   [status, u] = telvora(a{:});
%   R = telvora_results(u, a{:});
%   R.reactions                % Auflagerkraefte an Knoten 1 und 4
%   R.forces(:, [1 7])         % Stabkraefte N
%
% Siehe auch telvora, telvora_plot, telvora_renumbered.
