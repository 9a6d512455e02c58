#!/usr/bin/env bash
# Builds for the Windows build what Debian has no mingw package of, into DIR/prefix, once:
# GLFW from Debian's source package (apt-get source glfw3, into DIR) and GoogleTest from the
# source Debian installs in /usr/src/googletest; and makes the build's wine prefix, DIR/wine.
# Usage: build-windows-deps.sh DIR [JOBS]
set -euo pipefail
dir=${1:?usage: build-windows-deps.sh DIR [JOBS]}
jobs=${2:-4}
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

if ! compgen -G "$dir/glfw3-*/CMakeLists.txt" >/dev/null; then
    echo "Fetching GLFW's source: apt-get source glfw3"
    # As root apt would hand the download to its own user, who may not write here.
    (cd "$dir" && apt-get source -qq -o APT::Sandbox::User=root glfw3)
fi
glfw_source=$(dirname "$(compgen -G "$dir/glfw3-*/CMakeLists.txt" | head -n 1)")

# Configures, builds and installs one package with the mingw-w64 toolchain; its output goes to
# DIR/NAME.log and is shown only when it fails.
build() {
    local name=$1 source=$2
    shift 2
    [ -f "$dir/$name.built" ] && return
    echo "Building $name for Windows"
    if ! {
        cmake -S "$source" -B "$dir/$name-build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$dir/prefix" "$@" &&
            cmake --build "$dir/$name-build" -j "$jobs" &&
            cmake --install "$dir/$name-build"
    } >"$dir/$name.log" 2>&1; then
        cat "$dir/$name.log"
        echo "build-windows-deps.sh: $name did not build for Windows (its output above)"
        exit 1
    fi
    touch "$dir/$name.built"
}
build glfw "$glfw_source" -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF
build googletest /usr/src/googletest

# The wine prefix the build runs its own tools in; wineboot's words go to a log.
if [ ! -f "$dir/wine/system.reg" ]; then
    echo "Making the build's wine prefix"
    if ! WINEPREFIX=$dir/wine env -u DISPLAY "$root/scripts/wine-run.sh" wineboot -i \
        >"$dir/wineboot.log" 2>&1 || ! WINEPREFIX=$dir/wine "$root/scripts/wine-run.sh" --wineserver -w; then
        cat "$dir/wineboot.log"
        echo "build-windows-deps.sh: wineboot could not make the build's wine prefix (its output above)"
        exit 1
    fi
fi
