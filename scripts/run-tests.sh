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
    # Leaks inside the GL driver and the X libraries are not ours; the file says what each hides.
    export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    # Keeps the GL driver mapped until the leak check (see tests/sanitizers/KeepLoaded.c); the
    # sanitizer runtime then no longer comes first in the library list, which is fine here.
    export LD_PRELOAD="$(cd "$build_dir" && pwd)/tests/sanitizers/libkeep_loaded.so"
    export ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
fi
jobs=$(nproc)
cmd=(ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" "$@")
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "${cmd[@]}"
fi
exec "${cmd[@]}"
