% STATUS_KIB  A memory figure of this process in KiB: status_kib ("VmRSS") is the
%   resident memory, status_kib ("VmHWM") its peak (Linux, /proc/self/status).
function kib = status_kib (field)
  t = regexp (fileread ("/proc/self/status"), [field ':\s*(\d+)'], "tokens", "once");
  kib = str2double (t{1});
endfunction
