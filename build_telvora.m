function mexfile = build_telvora(outdir)
% BUILD_TELVORA  Uebersetzt die Module telvora und telvora_results mit dem
%   mex-Befehl von MATLAB oder Octave.
%   build_telvora           baut die Module im aktuellen Ordner
%   build_telvora(outdir)   baut sie im Ordner outdir (wird bei Bedarf angelegt)
%   mexfile = build_telvora(...) gibt den Pfad des Moduls telvora zurueck.
%   Die Hilfetexte telvora.m und telvora_results.m und die Zeichenfunktion
%   telvora_plot.m werden neben die Module kopiert; danach genuegt
%   addpath(outdir), um telvora, telvora_results und telvora_plot aufzurufen.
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
      % The entry points gateway/mex*.cpp belong to one module each.
      if ~(strcmp(folders{i}, 'gateway') && strncmp(files(j).name, 'mex', 3))
        sources{end + 1} = fullfile(root, folders{i}, files(j).name); %#ok<AGROW>
      end
    end
  end
  if ~exist(outdir, 'dir')
    mkdir(outdir);
  end
  include = ['-I' root];

  % Every module: its name and its entry point; the library sources are shared.
  modules = {'telvora', 'mexfunction.cpp'; 'telvora_results', 'mexresults.cpp'};
  for i = 1:size(modules, 1)
    file = buildone(modules{i, 1}, [sources, {fullfile(root, 'gateway', modules{i, 2})}], ...
                    include, outdir);
    if i == 1
      mexfile = file;
    end
  end
  for mfile = {'telvora.m', 'telvora_plot.m', 'telvora_results.m'}
    copyfile(fullfile(root, 'gateway', mfile{1}), fullfile(outdir, mfile{1}));
  end
end

function mexfile = buildone(name, sources, include, outdir)
  if exist('OCTAVE_VERSION', 'builtin')
    % Octave's mex passes the compiler flags on from the environment.
    mexfile = fullfile(outdir, [name '.' mexext]);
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
    mex('-R2017b', flags{:}, include, '-outdir', outdir, '-output', name, sources{:});
    mexfile = fullfile(outdir, [name '.' mexext]);
  end
end
