% -*- texinfo -*-
% TELVORA  Lineare statische FEM-Berechnung (Platzhalter der Hilfe).
