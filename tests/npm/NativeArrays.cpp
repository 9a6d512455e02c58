// The native library's arrays for one sphere, for the package's tests to compare bit for bit:
//   native_arrays RADIUS LEVEL flat|smooth|equirect
// writes positions, normals, texture coordinates, indices and the interleaved array, in that
// order, as raw little-endian bytes to standard output.
#include <icosphere/EquirectSphere.h>
#include <icosphere/Icosphere.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename Array> bool put(const Array& array) {
    const std::size_t bytes = array.size() * sizeof(array[0]);
    return std::fwrite(array.data(), 1, bytes, stdout) == bytes;
}

template <typename Sphere> bool putAll(const Sphere& sphere) {
    return put(sphere.positions()) && put(sphere.normals()) && put(sphere.texCoords()) &&
           put(sphere.indices()) && put(sphere.interleaved());
}

} // namespace

int main(int argc, char** argv) {
    const bool equirect = argc == 4 && std::strcmp(argv[3], "equirect") == 0;
    if (argc != 4 ||
        (std::strcmp(argv[3], "flat") != 0 && std::strcmp(argv[3], "smooth") != 0 && !equirect)) {
        std::fprintf(stderr, "usage: native_arrays RADIUS LEVEL flat|smooth|equirect\n");
        return 2;
    }
    const float radius = std::strtof(argv[1], nullptr);
    const int level = std::atoi(argv[2]);
    const bool written =
        equirect ? putAll(icosphere::EquirectSphere(radius, level))
                 : putAll(icosphere::Icosphere(radius, level, std::strcmp(argv[3], "smooth") == 0));
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
