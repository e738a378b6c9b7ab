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
  if wineserver -p30 2>/dev/null; then
    wine cmd /c exit </dev/null >/dev/null 2>&1
  fi
) 9>"$WINEPREFIX/telvora-lock"
exec wine "$@"
