#!/bin/sh
# Runs a Windows program of the tests under Wine:  wine-run.sh LOADER PROGRAM ARGS...
# LOADER is the Wine loader for the program's word size; WINEPREFIX is set by the caller.
#
# The programs of one prefix run one at a time, whatever CTest runs in parallel: when
# several run at once, 32-bit programs now and then crash as they exit, so a lock on the
# prefix serialises them.
#
# The first program of a Wine server starts Wine's background services, which inherit
# its output: CTest would wait for them to end before it took that program's output (and
# a test list could time out).  So a server is started here that outlives its programs
# by 30 s, and its services come up with their output going nowhere.  Neither may keep
# the lock open.
loader=$1
shift
exec 9>"$WINEPREFIX/telvora-lock"
flock 9
if wineserver -p30 </dev/null >/dev/null 2>&1 9>&-; then
  "$loader" cmd /c exit </dev/null >/dev/null 2>&1 9>&-
fi
"$loader" "$@" 9>&-
