// The native library's arrays for one sphere, for the package's tests to compare bit for bit:
//   native_arrays RADIUS LEVEL flat|smooth
// writes positions, normals, texture coordinates, indices and the interleaved array, in that
// order, as raw little-endian bytes to standard output.
#include <icosphere/Icosphere.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename Array> bool put(const Array& array) {
    const std::size_t bytes = array.size() * sizeof(array[0]);
    return std::fwrite(array.data(), 1, bytes, stdout) == bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[3], "flat") != 0 && std::strcmp(argv[3], "smooth") != 0)) {
        std::fprintf(stderr, "usage: native_arrays RADIUS LEVEL flat|smooth\n");
        return 2;
    }
    const icosphere::Icosphere sphere(std::strtof(argv[1], nullptr), std::atoi(argv[2]),
                                      std::strcmp(argv[3], "smooth") == 0);
    const bool written = put(sphere.positions()) && put(sphere.normals()) &&
                         put(sphere.texCoords()) && put(sphere.indices()) &&
                         put(sphere.interleaved());
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
