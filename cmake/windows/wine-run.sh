#!/bin/sh
# Runs a Windows program of the tests under Wine (WINEPREFIX set by the caller).
#
# The first program of a Wine server starts Wine's background services, and they inherit
# its standard output: CTest would wait for them to end before it took that program's
# output (and a test list could time out).  So the first caller starts a server that
# outlives its programs by 30 s and brings the services up with their output going
# nowhere; the lock makes the others wait until that is done.
(
  flock 9
  # Neither the server nor the services may keep the lock or an output open.
  if wineserver -p30 </dev/null >/dev/null 2>&1 9>&-; then
    wine cmd /c exit </dev/null >/dev/null 2>&1 9>&-
  fi
) 9>"$WINEPREFIX/telvora-lock"
exec wine "$@"
