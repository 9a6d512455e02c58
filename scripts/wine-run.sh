#!/usr/bin/env bash
# Runs a Windows program under wine: wine-run.sh PROGRAM.exe [ARGUMENTS]. CMake runs the Windows
# build's own tools through it, ctest its tests, and the end-to-end harness the .exe.
# wine-run.sh --wineserver [ARGUMENTS] runs the prefix's wineserver instead (-w waits for its end,
# -k ends it).
#
# Each wine prefix has one wineserver, and two programs sharing one lose key presses to each
# other, so every test gets a prefix of its own: scripts/run-tests.sh makes a few in
# $ICOSPHERE_WINE_PREFIXES/0, 1, ... and ctest hands each test one ("wineprefix" resource).
# Anything else (the build, ctest's test discovery) uses $WINEPREFIX.
set -euo pipefail
group=${CTEST_RESOURCE_GROUP_0_WINEPREFIX:-}
if [ -n "$group" ] && [ -n "${ICOSPHERE_WINE_PREFIXES:-}" ]; then
    id=${group#id:}
    export WINEPREFIX="$ICOSPHERE_WINE_PREFIXES/${id%%,*}"
fi
if [ -z "${WINEPREFIX:-}" ]; then
    echo "wine-run.sh: no wine prefix: set WINEPREFIX, or run the tests with scripts/run-tests.sh" >&2
    exit 2
fi
# Wine's own files (fontconfig's cache, user folders) stay inside the prefix too.
export HOME="$WINEPREFIX/home"
export XDG_CACHE_HOME="$HOME/.cache" XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
mkdir -p "$HOME"
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko to install (nothing here uses .NET or HTML), no menu entries for the desktop.
# No XInput either: GLFW loads it for gamepads, which the program never reads, and unloads it in
# glfwTerminate while wine's XInput still runs a thread of its own in it, which then faults now
# and then (a page fault inside xinput1_4.dll after "Terminate program", under load).
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe,xinput1_4,xinput1_3,xinput9_1_0,xinput1_2,xinput1_1=d}
if [ "${1:-}" = --wineserver ]; then
    shift
    exec /usr/lib/wine/wineserver "$@"
fi
# A prefix is made on first use; a test's own prefix comes made by run-tests.sh.
exec /usr/lib/wine/wine64 "$@"
