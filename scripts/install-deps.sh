#!/usr/bin/env bash
# Installs the Debian packages that a make target needs, and only those that are missing.
# Usage: scripts/install-deps.sh run|test|bench|fuzz|font|glad|msvc-check|web|windows
set -euo pipefail

run_pkgs=(cmake make g++ pkg-config libglfw3-dev libgl-dev libgl1-mesa-dri libpng-dev)
# The web page: its toolchain, the browsers its tests drive, node with npm for the driver, and
# the compressors of its files.
web_pkgs=(cmake make python3 emscripten chromium firefox-esr nodejs brotli gzip)
# The Windows build: the mingw-w64 cross compiler (its posix thread model, for std::thread and
# std::mutex), wine to run the build-time tools and the tests, dpkg-dev for `apt-get source`,
# which brings GLFW's source, and GoogleTest's source (Debian has neither built for mingw).
windows_pkgs=(cmake make g++-mingw-w64-x86-64-posix wine64 dpkg-dev libgtest-dev)
# The tests check that glad still writes the committed loader.
test_pkgs=(python3-glad libgtest-dev xvfb xauth libx11-dev libxtst-dev libxdamage-dev libfreetype-dev fonts-courier-prime valgrind imagemagick assimp-utils nodejs fusefat dosfstools)

case "${1:-run}" in
    run) pkgs=("${run_pkgs[@]}") ;;
    test) pkgs=("${run_pkgs[@]}" "${test_pkgs[@]}") ;;
    bench) pkgs=("${run_pkgs[@]}" "${test_pkgs[@]}" libbenchmark-dev time) ;;
    fuzz) pkgs=("${run_pkgs[@]}" "${test_pkgs[@]}" clang libclang-rt-14-dev) ;;
    font) pkgs=("${run_pkgs[@]}" libfreetype-dev fonts-courier-prime) ;;
    glad) pkgs=(cmake python3-glad) ;;
    msvc-check) pkgs=(cmake ninja-build pkg-config libglfw3-dev clang-tools-14 llvm-14 lld-14 mingw-w64-x86-64-dev g++-mingw-w64-x86-64-posix) ;;
    web) pkgs=("${web_pkgs[@]}") ;;
    windows) pkgs=("${windows_pkgs[@]}") ;;
    *) echo "install-deps.sh: unknown target '$1' (expected run, test, bench, fuzz, font, glad, msvc-check, web or windows)" >&2; exit 2 ;;
esac

# `apt-get source glfw3` needs a deb-src entry for Debian's main archive; one is added beside the
# system's own sources, in the same deb822 form, when none gives GLFW's source yet.
src_list=/etc/apt/sources.list.d/icosphere-debian-src.sources
codename() {
    # shellcheck source=/dev/null
    . /etc/os-release
    echo "${VERSION_CODENAME:-bookworm}"
}
need_src=0
if [ "${1:-run}" = windows ] && ! apt-cache showsrc glfw3 2>/dev/null | grep -q '^Package: glfw3'; then
    need_src=1
fi

missing=()
for p in "${pkgs[@]}"; do
    if ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
        missing+=("$p")
    fi
done
# npm comes with some builds of nodejs and as its own package with Debian's; either will do.
case "${1:-run}" in
    test | bench | fuzz | web)
        if ! command -v npm >/dev/null 2>&1; then
            missing+=(npm)
        fi
        ;;
esac
[ ${#missing[@]} -eq 0 ] && [ "$need_src" -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    if [ "$need_src" -eq 1 ]; then
        echo "No deb-src entry gives GLFW's source. Add one with:"
        echo "printf 'Types: deb-src\\nURIs: http://deb.debian.org/debian\\nSuites: $(codename)\\nComponents: main\\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\\n' | sudo tee $src_list && sudo apt-get update"
    fi
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Missing packages. Install them with:"
        echo "sudo apt-get install ${missing[*]}"
    fi
    exit 1
fi
if [ "$need_src" -eq 1 ]; then
    echo "Adding Debian's source archive: $src_list"
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$(codename)" >"$src_list"
    if [ ${#missing[@]} -eq 0 ]; then
        apt-get update -qq
        exit 0
    fi
fi
echo "Installing missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
