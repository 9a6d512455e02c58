#!/usr/bin/env bash
# The package as a user meets it (ctest runs each step as a test labelled install):
#   check-install.sh install BUILD_DIR PREFIX      cmake --install the build into PREFIX, check it
#   check-install.sh find-package PREFIX           build and run examples/ with find_package
#   check-install.sh pkg-config PREFIX             build and run the one-file consumer
#   check-install.sh subdirectory                  the consumer project, with add_subdirectory
#   check-install.sh without-app                   build and install with ICOSPHERE_APP=OFF: the
#                                                  libraries and the exporter, no GL
# The consumers build against a copy of PREFIX in a fresh folder, so the install must stand
# alone and be relocatable. Environment: SOURCE_DIR and BUILD_DIR (the trees no consumer may
# reach), CXX, CMAKE_GENERATOR, CONSUMER_FLAGS (flags the libraries need of their users, e.g.
# the sanitizers), WITH_APP (ON when the build has the program), WITH_EXPORTER (ON when it has
# icosphere-export).
set -euo pipefail

fail() {
    echo "check-install.sh: $*" >&2
    exit 1
}

# Runs a build step with its output kept in the scratch folder, shown (its end) when it fails.
quietly() { # what, command...
    local what=$1
    shift
    "$@" >"$scratch/step.log" 2>&1 || fail "$what failed: $(tail -20 "$scratch/step.log")"
}

here=$(cd "$(dirname "$0")" && pwd)
: "${SOURCE_DIR:?}" "${BUILD_DIR:?}" "${CXX:?}" "${CMAKE_GENERATOR:?}"
export CMAKE_GENERATOR
CONSUMER_FLAGS=${CONSUMER_FLAGS:-}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/icosphere-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Fails when any text file under $1 names the source or the build tree.
expect_no_tree_paths() {
    local found
    found=$(grep -rIl -e "$SOURCE_DIR" -e "$BUILD_DIR" "$1" || true)
    [ -z "$found" ] || fail "these files reach into the source or build tree: $found"
}

# The installed exporter runs on its own: a level-1 OBJ holds 20 faces.
expect_exporter_runs() { # prefix
    [ -x "$1/bin/icosphere-export" ] || fail "bin/icosphere-export is not installed"
    local faces
    faces=$("$1/bin/icosphere-export" --level 1 --format obj | grep -c '^f ') ||
        fail "the installed icosphere-export does not run"
    [ "$faces" = 20 ] || fail "the installed icosphere-export wrote $faces faces, expected 20"
}

expect_output() { # command, expected standard output
    local output
    output=$("$1") || fail "$1 failed"
    [ "$output" = "$2" ] || fail "$1 printed \"$output\", expected \"$2\""
}

copy_prefix() {
    cp -a "$1" "$scratch/prefix"
    echo "$scratch/prefix"
}

consumer_output="icosphere::Icosphere: 80 triangles, radius 2
icosphere::buildSizes: 63 vertices smooth at level 2
icosphere::Mat4: translation z 3
icosphere::BmpReader: refused Failed to open a BMP file to read.
own Vec3 length 3, own Mat4 diagonal 0.5"

case "${1:-}" in
install)
    prefix=${3:?PREFIX}
    rm -rf "$prefix"
    quietly "the install" cmake --install "$2" --prefix "$prefix"
    for file in include/icosphere/{BuildInto,BuildSizes,EquirectSphere,Icosphere,SharedVertexMap,Vec,VecMath,Mat4,BmpReader}.h \
        lib/libicosphere_{geometry,math,image}.a lib/pkgconfig/icosphere.pc \
        lib/cmake/icosphere/icosphere{Config,ConfigVersion,Targets}.cmake; do
        [ -f "$prefix/$file" ] || fail "$file is not installed"
    done
    # The geometry's build helpers are not part of its interface.
    for file in ArrayGrowth.h RowWriters.h SeamTest.h VertexWriter.h; do
        [ ! -e "$prefix/include/icosphere/$file" ] || fail "the private header $file is installed"
    done
    if [ "$WITH_APP" = ON ]; then
        [ -x "$prefix/bin/icosphere" ] || fail "bin/icosphere is not installed"
        [ -f "$prefix/share/icosphere/icosahedron_template3.bmp" ] || fail "the texture is not installed"
    fi
    if [ "${WITH_EXPORTER:-OFF}" = ON ]; then
        expect_exporter_runs "$prefix"
    fi
    expect_no_tree_paths "$prefix/include"
    expect_no_tree_paths "$prefix/lib"
    ;;
find-package)
    prefix=$(copy_prefix "${2:?PREFIX}")
    cp -a "$SOURCE_DIR/examples" "$scratch/example-source"
    quietly "the example's configure" cmake -S "$scratch/example-source" -B "$scratch/example" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
        -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_CXX_FLAGS="$CONSUMER_FLAGS" \
        -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
    grep -qx "icosphere_DIR:PATH=$prefix/lib/cmake/icosphere" "$scratch/example/CMakeCache.txt" ||
        fail "find_package did not take icosphere from the prefix"
    quietly "the example's build" cmake --build "$scratch/example"
    expect_output "$scratch/example/sphere_counts" "level 3: 128 vertices, 180 triangles, 540 indices"
    expect_no_tree_paths "$scratch/example"
    ;;
pkg-config)
    prefix=$(copy_prefix "${2:?PREFIX}")
    read -r -a flags <<<"$CONSUMER_FLAGS"
    # shellcheck disable=SC2046 # pkg-config's output is a list of words
    "$CXX" "${flags[@]}" -o "$scratch/consumer" "$here/consumer/consumer.cpp" \
        $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs icosphere)
    expect_output "$scratch/consumer" "$consumer_output"
    ;;
subdirectory)
    quietly "the consumer's configure" cmake -S "$here/consumer" -B "$scratch/build" \
        -DICOSPHERE_SOURCE_DIR="$SOURCE_DIR" -DCMAKE_CXX_COMPILER="$CXX" \
        -DCMAKE_DISABLE_FIND_PACKAGE_glfw3=ON -DCMAKE_DISABLE_FIND_PACKAGE_OpenGL=ON
    ! grep -q '^GLAD_EXECUTABLE' "$scratch/build/CMakeCache.txt" || fail "the configure looked for glad"
    [ -z "$(find "$scratch/build" -name run)" ] || fail "a run folder appeared in the consumer's build"
    quietly "the consumer's build" cmake --build "$scratch/build" -j 2
    expect_output "$scratch/build/consumer" "$consumer_output"
    ;;
without-app)
    # The exporter needs no GL: the source tree without the program builds and installs it, and
    # neither OpenGL, GLFW nor glad is looked for.
    quietly "the configure" cmake -S "$SOURCE_DIR" -B "$scratch/build" --no-warn-unused-cli \
        -DICOSPHERE_APP=OFF -DICOSPHERE_TESTS=OFF -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_CXX_FLAGS="$CONSUMER_FLAGS" \
        -DCMAKE_DISABLE_FIND_PACKAGE_glfw3=ON -DCMAKE_DISABLE_FIND_PACKAGE_OpenGL=ON
    ! grep -q '^GLAD_EXECUTABLE' "$scratch/build/CMakeCache.txt" || fail "the configure looked for glad"
    quietly "the build" cmake --build "$scratch/build" -j 2
    quietly "the install" cmake --install "$scratch/build" --prefix "$scratch/prefix"
    [ ! -e "$scratch/prefix/bin/icosphere" ] || fail "bin/icosphere is installed without the program"
    expect_exporter_runs "$scratch/prefix"
    ;;
*)
    fail "unknown step '${1:-}' (install, find-package, pkg-config, subdirectory or without-app)"
    ;;
esac
