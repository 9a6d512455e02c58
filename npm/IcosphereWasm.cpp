// The geometry library as a WebAssembly module for the npm package: one sphere at a time lives
// in the module's memory, from a build until the JavaScript side has copied what it wants and
// released it. No JavaScript glue from the toolchain: package/index.js loads the module itself.
#include <icosphere/BuildSizes.h>
#include <icosphere/EquirectSphere.h>
#include <icosphere/Icosphere.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// The sphere of the last build: the net's (an Icosphere) or the equirectangular one.
std::unique_ptr<icosphere::Icosphere> current;
std::unique_ptr<icosphere::EquirectSphere> currentEquirect;

// The current sphere's five arrays in the handover's order (no float array at 3, the indices').
struct CurrentArrays {
    const icosphere::FloatArray* floats[5];
    const icosphere::IndexArray* indices;
};
CurrentArrays arrays;

template <typename Sphere> CurrentArrays arraysOf(const Sphere& s) {
    return {{&s.positions(), &s.normals(), &s.texCoords(), nullptr, &s.interleaved()},
            &s.indices()};
}

// Where the JavaScript side finds the arrays: byte addresses, then the counts.
struct Handover {
    std::uint32_t positions;
    std::uint32_t normals;
    std::uint32_t texCoords;
    std::uint32_t indices;
    std::uint32_t interleaved;
    std::uint32_t vertexCount;
    std::uint32_t indexCount;
};
Handover handover;

std::uint32_t address(const void* p) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

// The frame the caller asks for (package/index.js sets the same bits), kept for
// icosphere_reframe.
enum Frame : int {
    yUp = 1,         // (x, y, z) -> (x, z, -y): three.js's frame, the poles on its y axis
    tFromBottom = 2, // t -> 1 - t: v = 0 at the image's bottom row, as a flipped texture has it
    interleaved = 4  // the interleaved array is asked for (an equirectangular build skips it else)
};
int frame = 0;

// Every stride-th triple from xyz: (x, y, z) -> (x, z, -y). A quarter turn about x is a swap
// and a sign, exact in any precision. These two loops are kept out of line: one copy of each
// for all their uses, a smaller module, and they are bound by memory either way.
__attribute__((noinline)) void turnToYUp(float* xyz, std::size_t count, std::size_t stride) {
    for (float* end = xyz + count * stride; xyz != end; xyz += stride) {
        const float y = xyz[1];
        xyz[1] = xyz[2];
        xyz[2] = -y;
    }
}

// Every stride-th t from t: t -> 1 - t.
__attribute__((noinline)) void flipT(float* t, std::size_t count, std::size_t stride) {
    for (float* end = t + count * stride; t != end; t += stride) {
        *t = 1.0f - *t;
    }
}

} // namespace

extern "C" {

// The previous sphere is released first, so a run of builds never holds two at once. The
// options are checked by the caller (package/index.js); `request` holds Frame bits. `equirect`
// maps a smooth build (smooth is then taken as true) to longitude and latitude.
__attribute__((export_name("icosphere_build"))) const Handover*
icosphere_build(float radius, int level, int smooth, int request, int equirect) {
    current.reset();
    currentEquirect.reset();
    if (equirect != 0) {
        currentEquirect = std::make_unique<icosphere::EquirectSphere>(radius, level,
                                                                      (request & interleaved) != 0);
        arrays = arraysOf(*currentEquirect);
    } else {
        current = std::make_unique<icosphere::Icosphere>(radius, level, smooth != 0);
        arrays = arraysOf(*current);
    }
    frame = request;
    handover = {address(arrays.floats[0]->data()),
                address(arrays.floats[1]->data()),
                address(arrays.floats[2]->data()),
                address(arrays.indices->data()),
                address(arrays.floats[4]->data()),
                static_cast<std::uint32_t>(arrays.floats[0]->size() / 3),
                static_cast<std::uint32_t>(arrays.indices->size())};
    return &handover;
}

// One array of the current sphere (its place in the handover) in the frame its build asked for,
// changed in place just before the caller copies it: the sphere is released once its arrays are
// copied, so nothing else ever sees them out of the library's frame. The pass is bound by
// memory: level 200 flat, positions, normals and texture coordinates, about 3.5 ms beside a
// 17 ms build (1.12x the build with its copy-out); one loop over all three, 64-bit swaps,
// backward passes and cache-sized runs copied out one by one measured no faster.
__attribute__((export_name("icosphere_reframe"))) void icosphere_reframe(int array) {
    // The library hands its arrays out read-only; here they are the module's own, about to go.
    float* a = array == 3 ? nullptr : const_cast<float*>(arrays.floats[array]->data());
    const std::size_t n = arrays.floats[0]->size() / 3;
    if ((frame & yUp) && (array == 0 || array == 1)) {
        turnToYUp(a, n, 3);
    }
    if ((frame & tFromBottom) && array == 2) {
        flipT(a + 1, n, 2);
    }
    if ((frame & yUp) && array == 4) {
        turnToYUp(a, n, 8);
        turnToYUp(a + 3, n, 8);
    }
    if ((frame & tFromBottom) && array == 4) {
        flipT(a + 7, n, 8);
    }
}

// A build's counts and peak memory before it is made, as doubles (exact: all stay below 2^53).
// `equirect`: the equirectangular mapping's (smooth).
__attribute__((export_name("icosphere_sizes"))) const double* icosphere_sizes(int level, int smooth,
                                                                              int equirect) {
    static double sizes[4];
    const icosphere::BuildSizes s =
        equirect != 0 ? icosphere::equirectSizes(level) : icosphere::buildSizes(level, smooth != 0);
    sizes[0] = static_cast<double>(s.vertices);
    sizes[1] = static_cast<double>(s.triangles);
    sizes[2] = static_cast<double>(s.indices);
    sizes[3] = static_cast<double>(s.peakBytes);
    return sizes;
}

// The largest level whose build fits in the module's memory, which grows up to the toolchain's
// 2 GiB; a build must leave room for the module's own data. Peak memory grows with the level.
// `kind`: 0 flat, 1 smooth, 2 equirectangular.
__attribute__((export_name("icosphere_largest_level"))) int icosphere_largest_level(int kind) {
    constexpr std::uint64_t buildMemory = (std::uint64_t{1} << 31) - (std::uint64_t{32} << 20);
    int fits = 1;
    int fails = icosphere::maxSubdivision + 1;
    while (fails - fits > 1) {
        const int level = fits + (fails - fits) / 2;
        const std::uint64_t peak = kind == 2 ? icosphere::equirectPeakBound(level)
                                             : icosphere::buildSizes(level, kind == 1).peakBytes;
        (peak <= buildMemory ? fits : fails) = level;
    }
    return fits;
}

__attribute__((export_name("icosphere_max_level"))) int icosphere_max_level() {
    return icosphere::maxSubdivision;
}

// The radii the library builds true (Icosphere.h): smallest, largest.
__attribute__((export_name("icosphere_radius_range"))) const float* icosphere_radius_range() {
    static const float range[2] = {icosphere::smallestRadius, icosphere::largestRadius};
    return range;
}

__attribute__((export_name("icosphere_release"))) void icosphere_release() {
    current.reset();
    currentEquirect.reset();
}

} // extern "C"
