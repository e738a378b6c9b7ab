function [mexfile, mexfiles] = build_telvora(outdir)
% BUILD_TELVORA  Uebersetzt die Module von telvora mit dem mex-Befehl von MATLAB oder Octave.
%   build_telvora           baut die Module im aktuellen Ordner
%   build_telvora(outdir)   baut die Module im Ordner outdir (wird bei Bedarf angelegt)
%   mexfile = build_telvora(...) gibt den Pfad des Moduls telvora zurueck,
%   [mexfile, mexfiles] = build_telvora(...) dazu die Pfade aller Module.
%   Die Hilfetexte und die Zeichenfunktion telvora_plot.m werden neben die
%   Module kopiert; danach genuegt addpath(outdir), um telvora und
%   telvora_plot aufzurufen.
%   Benoetigt einen C++17-Compiler, der fuer mex eingerichtet ist
%   (in MATLAB: mex -setup C++).

  if nargin < 1 || isempty(outdir)
    outdir = pwd;
  end
  root = fileparts(mfilename('fullpath'));
  cfg = read_settings(fullfile(root, 'cmake', 'sources.txt'));
  entries = cellfun(@(m) fullfile(root, m{2}), cfg.module, 'UniformOutput', false);
  host = cellfun(@(f) fullfile(root, f), cfg.host, 'UniformOutput', false);
  sources = {};
  for i = 1:numel(cfg.folders)
    files = dir(fullfile(root, cfg.folders{i}, '*.cpp'));
    for j = 1:numel(files)
      file = fullfile(root, cfg.folders{i}, files(j).name);
      if ~any(strcmp(file, [entries, host]))
        sources{end + 1} = file; %#ok<AGROW>
      end
    end
  end
  if ~exist(outdir, 'dir')
    mkdir(outdir);
  end
  include = ['-I' root];
  optimize = strjoin(cfg.optimize, ' ');
  flags = strjoin(cfg.flags, ' ');

  mexfiles = cell(1, numel(cfg.module));
  for k = 1:numel(cfg.module)
    name = cfg.module{k}{1};
    files = [sources, host, entries(k)];
    if exist('OCTAVE_VERSION', 'builtin')
      % Octave's mex passes the compiler flags on from the environment.
      mexfiles{k} = fullfile(outdir, [name '.' mexext]);
      saved = getenv('CXXFLAGS');
      setenv('CXXFLAGS', [optimize ' -DNDEBUG -std=c++17 ' flags]);
      try
        mex(include, '-DTELVORA_HOST_OCTAVE', '-o', mexfiles{k}, files{:});
      catch err
        setenv('CXXFLAGS', saved);
        rethrow(err);
      end
      setenv('CXXFLAGS', saved);
    else
      % The interrupt flag comes from MATLAB's libut.
      cc = mex.getCompilerConfigurations('C++', 'Selected');
      if ~isempty(cc) && strcmpi(cc(1).Manufacturer, 'Microsoft')
        % No fused multiply-add: every build gives the same results.
        opts = {'COMPFLAGS=$COMPFLAGS /std:c++17 /fp:precise', 'OPTIMFLAGS=/O2 /DNDEBUG'};
      else
        opts = {['CXXFLAGS=$CXXFLAGS -std=c++17 ' flags], ...
                ['CXXOPTIMFLAGS=' optimize ' -DNDEBUG']};
      end
      mex('-R2017b', opts{:}, include, '-lut', '-outdir', outdir, '-output', name, files{:});
      mexfiles{k} = fullfile(outdir, [name '.' mexext]);
    end
  end
  mexfile = mexfiles{1};
  mfiles = dir(fullfile(root, 'gateway', '*.m'));
  for i = 1:numel(mfiles)
    copyfile(fullfile(root, 'gateway', mfiles(i).name), fullfile(outdir, mfiles(i).name));
  end
end

function cfg = read_settings(file)
  % The entries of cmake/sources.txt: cfg.<key> holds the words of its line, for
  % "module" (one line per module) a cell of {name, entry} pairs.
  cfg = struct('folders', {{}}, 'host', {{}}, 'module', {{}}, 'optimize', {{}}, ...
               'flags', {{}});
  lines = strsplit(fileread(file), {sprintf('\r\n'), sprintf('\n')});
  for i = 1:numel(lines)
    line = strtrim(lines{i});
    if isempty(line) || line(1) == '#'
      continue;
    end
    words = strsplit(line);
    key = words{1};
    if strcmp(key, 'module')
      cfg.module{end + 1} = words(2:3);
    elseif isfield(cfg, key)
      cfg.(key) = words(2:end);
    end
  end
end
