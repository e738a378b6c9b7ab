% TELVORA  Lineare statische Berechnung eines Finite-Elemente-Modells.
%
% Aufruf
%   [status, u] = telvora(xy, km, ep, kr, bk)
%   [status, u] = telvora(xy, km, ep, kr, bk, sc, li, pu, et, sl, sw)
%   [status, u] = telvora(ndim, ndof, npe, nep, nel, nnd, xy, km, ep, kr, bk,
%                         sc, li, pu, et, sl, sw)
%
%   Matrixform: die Modelldimensionen ergeben sich aus den Matrixgroessen,
%     nnd = Zeilen von xy, ndim = Spalten von xy, nel = Zeilen von km,
%     npe = Spalten von km, nep = Spalten von ep, ndof = Spalten von bk.
%   Skalarform: ist das erste Argument eine 1x1-Matrix, so sind die ersten
%     sechs Argumente die Dimensionen ndim, ndof, npe, nep, nel, nnd (jeweils
%     ganzzahlig abgeschnitten), und die Modellmatrizen folgen ab Position 7.
%     Ein Modell mit einem Knoten und einer Koordinate laesst sich daher nur
%     in der Skalarform angeben.
%   Es werden genau zwei Ausgabewerte erzeugt. Von den Argumenten nach bk
%   duerfen hintere weggelassen werden; sl nur zusammen mit sw. Wer ein
%   spaeteres Argument braucht, gibt fuer die davor [] an, etwa
%   telvora(xy, km, ep, kr, bk, [], [], [], [], sl, sw): sc, li, pu und et
%   gelten als [] wie nicht angegeben, sl und sw nur beide zugleich (ist nur
%   eines von beiden [], endet der Aufruf mit einer Fehlermeldung).
%
% Dimensionen
%   ndim  Koordinaten je Knoten         ndof  Freiheitsgrade je Knoten (<= 9)
%   npe   Knotenpositionen je Element   nep   Parameter je Element
%   nel   Anzahl der Elemente           nnd   Anzahl der Knoten
%
% Argumente (alle als reelle, volle double-Matrizen mit hoechstens zwei
% Dimensionen; xy, ep, bk, sc und die Winkel in sw nur mit endlichen Zahlen,
% also ohne NaN und Inf)
%   xy  nnd x ndim   Knotenkoordinaten, eine Zeile je Knoten.
%   km  nel x npe    Koinzidenzmatrix: Knotennummern (ab 1) jedes Elements in
%                    der Knotenreihenfolge seines Typs (siehe unten).
%   ep  nel x nep    Elementparameter, eine Zeile je Element (Spalten je Typ).
%   kr  nnd x ndof   Randbedingungen: 1 = Freiheitsgrad festgehalten (u = 0),
%                    jeder andere Wert (0, 2, 0.5, ...) = frei.
%   bk  nnd x ndof   Knotenlasten.
%   sc  nnd x ndof   Federsteifigkeiten je Freiheitsgrad.        Vorgabe: keine
%   li  nnd x ndof   identische Verschiebungen: Freiheitsgrade mit gleicher
%                    Kennzahl ungleich 0 verschieben sich gleich (auch ueber
%                    Knoten und Freiheitsgradnummern hinweg); 0 = nicht
%                    gekoppelt.                                  Vorgabe: keine
%   pu  nnd x ndof   vorgeschriebene Verschiebungen; ein Wert ungleich 0 wird
%                    erzwungen, 0 und NaN schreiben nichts vor (NaN kann also
%                    freie Freiheitsgrade kennzeichnen; eine Verschiebung 0
%                    wird ueber kr festgelegt); Inf ist nicht erlaubt.
%                                                                Vorgabe: keine
%   et  nel x 5      Elementtypen: Spalte 1 Typkennzahl (0 = automatische Wahl
%                    aus ndim, ndof, npe, nep), Spalte 2 Knotenzahl des
%                    Elements (nur bei Spalte 1 ungleich 0 benutzt; hoechstens
%                    npe); Spalten 3 bis 5 werden nicht benutzt. Vorgabe: alle 0
%   sl  nnd x 1      Schraeglager: 1 = Knoten hat ein Schraeglager, jeder
%                    andere Wert = keines. Nur in ebenen Modellen (ndim = 2)
%                    wirksam; dort braucht ein Schraeglager ndof >= 2, sonst
%                    endet der Aufruf mit einer Fehlermeldung.   Vorgabe: keine
%   sw  nnd x 3      Schraeglagerwinkel in Grad gegen die x-Achse (Spalte 1;
%                    Spalten 2 und 3 werden nicht benutzt).      Vorgabe: 0
%
%   Ganzzahlige Angaben (km, li, et, sl) werden durch Addition von 0.1 und
%   Abschneiden gebildet: 2.95 ergibt 3, -1 ergibt 0.
%   Ein Zeilen- oder Spaltenvektor wird zeilenweise gelesen, also Knoten fuer
%   Knoten (xy = [x1 y1 x2 y2 ...]); nur li wird spaltenweise gelesen (erst
%   Freiheitsgrad 1 aller Knoten, dann Freiheitsgrad 2, ...).
%
% Elementtypen (et Spalte 1; automatische Wahl bei den Dimensionen in Klammern
% als (ndim, ndof, npe, nep))
%   10     ebener Stab, Freiheitsgrade ux, uy                      (2, 2, 2, 1)
%          ep: k (Dehnsteifigkeit E*A)
%   11     ebener Stab mit Vordehnung                              (2, 2, 2, 2)
%          ep: k, eps0 (Anfangsdehnung; eps0 > 0 drueckt die Knoten auseinander)
%   110    raeumlicher Stab, ux, uy, uz                            (3, 3, 2, 1)
%          ep: k
%   15     Balken auf der x-Achse, w, phi                          (1, 2, 2, 3)
%          ep: EI, q1, q2 (Querlast, linear von q1 an Knoten 1 bis q2
%          an Knoten 2)
%   17     Balken auf elastischer Bettung, w, phi                  (1, 2, 2, 4)
%          ep: EI, q1, q2, kf (Bettungsmodul)
%   10015  Balken mit Massenmatrix (ohne Last), w, phi             (1, 2, 2, 2)
%          ep: EI, mu (Masse je Laenge; fuer die Statik ohne Bedeutung)
%   20     ebenes Rahmenelement, ux, uy, phi                       (2, 3, 2, 4)
%          ep: EI, EA, q1, q2 (Querlast in Richtung der um +90 Grad
%          gedrehten Stabachse)
%   10020  ebenes Rahmenelement mit Massenmatrix (ohne Last)       (2, 3, 2, 3)
%          ep: EI, EA, mu
%   120    raeumliches Rahmenelement, ux, uy, uz, rx, ry, rz       (3, 6, 2, 6)
%          ep: E, G, Iy, Iz, It, A. Die lokale y-Achse liegt waagerecht,
%          die lokale z-Achse zeigt nach oben (senkrechte Staebe: lokale
%          y-Achse = globale y-Achse).
%   1036   Dreieck mit konstanter Dehnung (ebener Spannungszustand), ux, uy
%          ep: t, E, nu (nur das Produkt t*E zaehlt)            (2, 2, 3, 3)
%          Knoten: die drei Ecken.
%   1037   Viereck mit 4 Knoten (ebener Spannungszustand), ux, uy  (2, 2, 4, 3)
%          ep: t, E, nu
%   1416   Viereck mit 8 Knoten (ebener Spannungszustand), ux, uy  (2, 2, 8, 3)
%          ep: t, E, nu
%   2036   Dreieck mit 6 Knoten fuer ein skalares Feld phi         (2, 1, 6, 0)
%          (Gleichung Laplace(phi) = 1, Quelldichte -1), kein ep.
%          Knoten: Ecken 1, 2, 3 gegen den Uhrzeigersinn, dann die
%          Seitenmitten 1-2, 2-3, 3-1.
%   Stab-, Balken- und Rahmenelemente: Knoten 1 und 2 sind die ersten beiden
%   Eintraege der Zeile in km; die Balken messen ihre Laenge nur in x.
%   Vierecke: die Ecken werden zeilenweise im Einheitsquadrat gezaehlt, der
%   Rand laeuft 1 -> 2 -> 4 -> 3, und 1, 3, 4, 2 folgen gegen den
%   Uhrzeigersinn aufeinander (z. B. 1 = (1,1), 2 = (1,0), 3 = (0,1),
%   4 = (0,0)); beim 8-Knoten-Viereck folgen die Seitenmitten 5 (1-2),
%   6 (3-4), 7 (1-3) und 8 (2-4).
%
% Ergebnisse
%   status  1 = Berechnung erfolgreich, 0 = Berechnung abgebrochen.
%   u       nnd x ndof Knotenverschiebungen, eine Zeile je Knoten; bei
%           status = 0 lauter Nullen.
%
% Hinweise
%   - An einem Knoten mit Schraeglager gelten kr, pu und sc in den gedrehten
%     Richtungen: Freiheitsgrad 1 ist die Verschiebung entlang der
%     Gleitrichtung (Winkel sw zur x-Achse), Freiheitsgrad 2 die senkrecht
%     dazu, die das Lager unterdrueckt; dort ist eine Verschiebung in pu ein
%     Widerspruch. bk und u bleiben in x und y. Kein Freiheitsgrad eines
%     Knotens mit Schraeglager darf in li gekoppelt sein (eine Kopplung
%     haette weder in x und y noch in den gedrehten Richtungen einen Sinn).
%   - status = 0 bedeutet: die Systemsteifigkeitsmatrix ist nicht positiv
%     definit (das System ist kinematisch, zu wenig gelagert, oder ein
%     Pivotverhaeltnis liegt unter 1e-8), oder es fehlte Speicher. Eine
%     Bandmatrix, die groesser waere als der physische Speicher des Rechners
%     (oder als die Adressraumgrenze des Prozesses, wo eine gesetzt ist), wird
%     gar nicht erst angefordert; eine Umnummerierung der Knoten verkleinert
%     die Bandbreite. Es wird kein Fehler ausgeloest, aber eine Warnung nennt
%     den Grund.
%   - Elemente, deren Typ nicht bestimmt werden kann oder nicht zum Modell
%     passt, und entartete Elemente (Laenge unter 1e-8, Dreieck ohne Flaeche,
%     Viereck, dessen Jacobi-Determinante an den Knoten oder Gausspunkten das
%     Vorzeichen wechselt oder nahezu verschwindet, etwa ein konkaves oder
%     ueberschlagenes Viereck; im Uhrzeigersinn numerierte Elemente gelten)
%     werden uebergangen; eine Warnung je Aufruf nennt ihre Anzahl und die
%     ersten Elementnummern.
%   - Fehlerhafte Argumente (auch Felder mit mehr als zwei Dimensionen und
%     Zahlen, die nicht endlich sind; die Meldung nennt Argument und Zeile)
%     und widerspruechliche Randbedingungen (ein festgehaltener Freiheitsgrad
%     mit vorgeschriebener Verschiebung, eine gekoppelte Gruppe mit einem
%     festgehaltenen Freiheitsgrad und einer vorgeschriebenen Verschiebung
%     oder mit zwei verschiedenen Werten, ein gekoppelter Freiheitsgrad an
%     einem Knoten mit Schraeglager, eine vorgeschriebene Verschiebung in der
%     unterdrueckten Richtung eines Schraeglagers) beenden den Aufruf mit
%     einer Fehlermeldung.
%   - Strg+C bricht eine laufende Berechnung nach kurzer Zeit ab (Fehler
%     telvora:interrupted); der Speicher wird freigegeben.
%   - Das Modul gibt den Fortschritt (Systemgroesse, Zeiten) ueber die
%     Ausgabe des Programms aus (evalc und diary erfassen ihn).
%
% Kennungen (identifier) der Fehler
%   telvora:outputs        nicht genau zwei Ausgabewerte verlangt
%   telvora:inputs         zu wenige Eingabewerte, sl ohne sw
%   telvora:badClass       ein Argument ist keine reelle, volle double-Matrix
%   telvora:badSize        falsche Anzahl von Elementen, Zeilen, Spalten oder
%                          Dimensionen; Modell zu gross
%   telvora:badValue       ungueltiger Zahlenwert, Knotennummer ausserhalb
%                          des Modells
%   telvora:contradiction  widerspruechliche Randbedingungen
%   telvora:noMemory       kein Speicher fuer das Modell
%   telvora:interrupted    Berechnung mit Strg+C abgebrochen
%   telvora:internal       unerwarteter Fehler
%   Abfangen: try ... catch err, switch err.identifier ... end
%
% Kennungen der Warnungen (abschalten mit warning('off', Kennung))
%   telvora:notPositiveDefinite  status = 0: die Gleichung, deren Pivot
%                                nicht positiv ist oder das
%                                Pivotverhaeltnis unterschreitet, mit
%                                Knoten und Freiheitsgrad (oder gekoppelter
%                                Gruppe und ihrem Master) und der
%                                wahrscheinlichen Ursache
%   telvora:noMemory             status = 0: kein Speicher in der
%                                Berechnung; beim Band mit n, hbw und Bytes
%   telvora:notFinite            status = 0: die Verschiebungen waeren nicht
%                                endlich (Zahlenueberlauf, etwa durch Lasten
%                                weit jenseits der Steifigkeiten)
%   telvora:elementsSkipped      uebergangene Elemente: Anzahl je Grund und
%                                die ersten Elementnummern
%
% Beispiel (ebenes Fachwerk aus drei Staeben)
%   xy = [0 0; 4 0; 2 3];
%   km = [1 2; 2 3; 1 3];
%   ep = [2.1e5; 2.1e5; 2.1e5];
%   kr = [1 1; 0 1; 0 0];
%   bk = [0 0; 0 0; 10 -20];
%   [status, u] = telvora(xy, km, ep, kr, bk)
%   telvora_plot(xy, km, u)      % zeichnet das Modell unverformt und verformt
%
% Siehe auch: telvora_plot, telvora_results, telvora_renumbered
