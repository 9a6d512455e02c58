#!/usr/bin/env bash
# Runs the benchmarks of a build directory (the frame benchmarks need a display: without one
# they run under an Xvfb started here).
set -euo pipefail
build_dir=${1:?usage: run-bench.sh BUILD_DIR}
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$build_dir/bench/icosphere_bench"
fi
exec "$build_dir/bench/icosphere_bench"
