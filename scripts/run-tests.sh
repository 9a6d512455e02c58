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
wine_prefixes=()
finish() {
    status=$?
    # Each prefix's wineserver (and the wine programs it still serves) ends with the run.
    for prefix in "${wine_prefixes[@]}"; do
        WINEPREFIX=$prefix "$root/scripts/wine-run.sh" --wineserver -k 2>/dev/null || true
    done
    if [ "$status" -eq 0 ]; then
        rm -rf "$scratch"
    else
        echo "run-tests.sh: the tests' files are kept in $scratch"
    fi
    exit "$status"
}
trap finish EXIT
jobs=$(nproc)
cmd=(ctest --test-dir "$build_dir" --output-on-failure -j "$jobs")

# Tests under wine (a Windows build's, or its program driven end to end) each get a wine prefix
# of their own: one wineserver shared by two programs loses key presses. A few are made here once
# per run, one by wineboot and the others as hard-linked copies of it (a prefix is about 700 MB,
# nearly all of it DLLs that wine never writes again; the registry files, which it rewrites, are
# copied). ctest hands them out as the "wineprefix" resource, so at most that many tests run
# under wine at a time; the build's own tools and ctest's test discovery use the first.
if grep -q '^ICOSPHERE_WINE_TESTS:INTERNAL=ON' "$build_dir/CMakeCache.txt" 2>/dev/null; then
    count=$((jobs < 4 ? jobs : 4))
    wine_dir=$scratch/wine
    mkdir "$wine_dir"
    if ! WINEPREFIX=$wine_dir/0 env -u DISPLAY "$root/scripts/wine-run.sh" wineboot -i \
        >"$wine_dir/wineboot.log" 2>&1 ||
        ! WINEPREFIX=$wine_dir/0 "$root/scripts/wine-run.sh" --wineserver -w; then
        echo "run-tests.sh: wineboot could not make a wine prefix (its output: $wine_dir/wineboot.log)"
        exit 1
    fi
    wine_prefixes+=("$wine_dir/0")
    prefix_list='{"id": "0", "slots": 1}'
    for ((i = 1; i < count; i++)); do
        cp -al "$wine_dir/0" "$wine_dir/$i"
        # The name of the first prefix's wineserver folder is its own.
        rm -f "$wine_dir/$i/wineserver"
        cp --remove-destination "$wine_dir"/0/*.reg "$wine_dir/$i/"
        wine_prefixes+=("$wine_dir/$i")
        prefix_list+=", {\"id\": \"$i\", \"slots\": 1}"
    done
    echo "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"wineprefix\": [$prefix_list]}]}" \
        >"$wine_dir/resources.json"
    export ICOSPHERE_WINE_PREFIXES=$wine_dir WINEPREFIX=$wine_dir/0
    cmd+=(--resource-spec-file "$wine_dir/resources.json")
    # The Windows build's own tests, every one a program under wine: wine at times ends one at
    # once, with no output and before the test begins (seen once in about 2,600 runs here), so
    # a failed one runs again; a real fault fails the second run as it did the first.
    if grep -q '^CMAKE_TOOLCHAIN_FILE:.*mingw' "$build_dir/CMakeCache.txt"; then
        cmd+=(--repeat until-pass:2)
    fi
fi
cmd+=("$@")
if [ -z "${DISPLAY:-}" ]; then
    cmd=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "${cmd[@]}")
fi
# ctest pads every name with dots to the longest one; three dots read as well on any terminal.
# Its "Start" lines only repeat the names that the result lines give again.
"${cmd[@]}" | sed -u -E -e '/^ +Start +[0-9]+: /d' -e 's/ \.{4,}/ .../'

