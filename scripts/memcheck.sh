#!/usr/bin/env bash
# Runs the real program under valgrind memcheck through one scripted session (start, SPACE, D,
# left and right drags, a resize, ESC) and prints valgrind's summary:
#   memcheck.sh BUILD_DIR [valgrind options...]
# Fails on any memcheck error in our code: invalid reads or writes, uses of uninitialised values,
# definite leaks. tests/sanitizers/valgrind.supp covers only the loader, GL driver and X
# libraries. The session starts its own X server, so no display is needed. Extra options go to
# valgrind, e.g. --gen-suppressions=all or --track-origins=yes.
set -euo pipefail
build_dir=${1:?usage: memcheck.sh BUILD_DIR [valgrind options...]}
shift
root=$(cd "$(dirname "$0")/.." && pwd)
session="$build_dir/tests/e2e/memcheck_session"
if [ ! -x "$session" ]; then
    echo "memcheck.sh: $session is not built (target memcheck_session)" >&2
    exit 2
fi
exec "$session" "$root/tests/sanitizers/valgrind.supp" "$@"
