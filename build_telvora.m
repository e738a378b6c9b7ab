function mexfile = build_telvora(outdir)
% BUILD_TELVORA  Uebersetzt das Modul telvora mit dem mex-Befehl von MATLAB oder Octave.
%   build_telvora           baut telvora im aktuellen Ordner
%   build_telvora(outdir)   baut telvora im Ordner outdir (wird bei Bedarf angelegt)
%   mexfile = build_telvora(...) gibt den Pfad des erzeugten Moduls zurueck.
%   Die Hilfe telvora.m und die Zeichenfunktion telvora_plot.m werden neben
%   das Modul kopiert; danach genuegt addpath(outdir), um telvora und
%   telvora_plot aufzurufen.
%   Benoetigt einen C++17-Compiler, der fuer mex eingerichtet ist
%   (in MATLAB: mex -setup C++).

  if nargin < 1 || isempty(outdir)
    outdir = pwd;
  end
  root = fileparts(mfilename('fullpath'));
  folders = {'model', 'report', 'analysis', 'equations', 'elements', 'gateway'};
  sources = {};
  for i = 1:numel(folders)
    files = dir(fullfile(root, folders{i}, '*.cpp'));
    for j = 1:numel(files)
      sources{end + 1} = fullfile(root, folders{i}, files(j).name); %#ok<AGROW>
    end
  end
  if ~exist(outdir, 'dir')
    mkdir(outdir);
  end
  include = ['-I' root];

  if exist('OCTAVE_VERSION', 'builtin')
    % Octave's mex passes the compiler flags on from the environment.
    mexfile = fullfile(outdir, ['telvora.' mexext]);
    saved = getenv('CXXFLAGS');
    setenv('CXXFLAGS', '-O2 -std=c++17 -ffp-contract=off');
    try
      mex(include, '-o', mexfile, sources{:});
    catch err
      setenv('CXXFLAGS', saved);
      rethrow(err);
    end
    setenv('CXXFLAGS', saved);
  else
    % No fused multiply-add: every build gives the same results.
    cc = mex.getCompilerConfigurations('C++', 'Selected');
    if ~isempty(cc) && strcmpi(cc(1).Manufacturer, 'Microsoft')
      flags = {'COMPFLAGS=$COMPFLAGS /std:c++17 /fp:precise', 'OPTIMFLAGS=/O2 /DNDEBUG'};
    else
      flags = {'CXXFLAGS=$CXXFLAGS -std=c++17 -ffp-contract=off', 'CXXOPTIMFLAGS=-O2 -DNDEBUG'};
    end
    mex('-R2017b', flags{:}, include, '-outdir', outdir, '-output', 'telvora', sources{:});
    mexfile = fullfile(outdir, ['telvora.' mexext]);
  end
  copyfile(fullfile(root, 'gateway', 'telvora.m'), fullfile(outdir, 'telvora.m'));
  copyfile(fullfile(root, 'gateway', 'telvora_plot.m'), fullfile(outdir, 'telvora_plot.m'));
end
