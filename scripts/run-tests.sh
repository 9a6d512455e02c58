#!/usr/bin/env bash
# Runs every test of a build directory: run-tests.sh BUILD_DIR [--sanitized] [ctest arguments].
# Without a display, the whole run goes under an Xvfb started here, so the GL tests get a real
# OpenGL context from Mesa's software renderer (the end-to-end tests start their own servers).
set -euo pipefail
build_dir=${1:?usage: run-tests.sh BUILD_DIR [--sanitized] [ctest arguments]}
shift
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = "--sanitized" ]; then
    shift
    # shellcheck source=../tests/sanitizers/env.sh
    . "$root/tests/sanitizers/env.sh" "$build_dir"
fi
# Every file a test makes goes into one scratch folder of this run: TEST_TMPDIR for GoogleTest's
# TempDir(), TMPDIR for mkdtemp, mktemp, node and the browsers. Short, under the machine's /tmp,
# because the browsers put their sockets there. Removed when the run passes, kept when it fails.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/icosphere-tests-XXXXXX")
export TMPDIR="$scratch" TEST_TMPDIR="$scratch"
finish() {
    status=$?
    if [ "$status" -eq 0 ]; then
        rm -rf "$scratch"
    else
        echo "run-tests.sh: the tests' files are kept in $scratch"
    fi
    exit "$status"
}
trap finish EXIT
jobs=$(nproc)
cmd=(ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" "$@")
if [ -z "${DISPLAY:-}" ]; then
    cmd=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "${cmd[@]}")
fi
# ctest pads every name with dots to the longest one; three dots read as well on any terminal.
# Its "Start" lines only repeat the names that the result lines give again.
"${cmd[@]}" | sed -u -E -e '/^ +Start +[0-9]+: /d' -e 's/ \.{4,}/ .../'

