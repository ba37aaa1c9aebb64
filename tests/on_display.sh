#!/bin/sh
# Runs a test command on the suite's private X server: the one whose
# "DISPLAY PID" line stands in the file named first.  Without that file
# (while CTest lists a test program's cases) the command runs as it is.
state=$1
shift
if [ -r "$state" ]; then
    DISPLAY=$(cut -d' ' -f1 "$state")
    export DISPLAY
fi
exec "$@"
