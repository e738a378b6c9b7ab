% CPUNAME  The processor's model name as lscpu reports it.
function s = cpuname()
  s = "unknown";
  [st, txt] = system("lscpu | sed -n 's/^Model name: *//p'");
  if st == 0 && !isempty(strtrim(txt))
    s = strtrim(txt);
  end
end
