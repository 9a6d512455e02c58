// The geometry library as a WebAssembly module for the npm package: one sphere at a time lives
// in the module's memory, from a build until the JavaScript side has copied what it wants and
// released it. No JavaScript glue from the toolchain: package/index.js loads the module itself.
#include <icosphere/BuildSizes.h>
#include <icosphere/Icosphere.h>

#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<icosphere::Icosphere> current;

// Where the JavaScript side finds the arrays: byte addresses, then the counts.
struct Handover {
    std::uint32_t positions;
    std::uint32_t normals;
    std::uint32_t texCoords;
    std::uint32_t interleaved;
    std::uint32_t indices;
    std::uint32_t vertexCount;
    std::uint32_t indexCount;
};
Handover handover;

std::uint32_t address(const void* p) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

} // namespace

extern "C" {

// The previous sphere is released first, so a run of builds never holds two at once. The
// options are checked by the caller (package/index.js).
__attribute__((export_name("icosphere_build"))) const Handover*
icosphere_build(float radius, int level, int smooth) {
    current.reset();
    current = std::make_unique<icosphere::Icosphere>(radius, level, smooth != 0);
    const icosphere::Icosphere& s = *current;
    handover = {address(s.positions().data()),
                address(s.normals().data()),
                address(s.texCoords().data()),
                address(s.interleaved().data()),
                address(s.indices().data()),
                s.vertexCount(),
                s.indexCount()};
    return &handover;
}

// A build's counts and peak memory before it is made, as doubles (exact: all stay below 2^53).
__attribute__((export_name("icosphere_sizes"))) const double* icosphere_sizes(int level,
                                                                              int smooth) {
    static double sizes[4];
    const icosphere::BuildSizes s = icosphere::buildSizes(level, smooth != 0);
    sizes[0] = static_cast<double>(s.vertices);
    sizes[1] = static_cast<double>(s.triangles);
    sizes[2] = static_cast<double>(s.indices);
    sizes[3] = static_cast<double>(s.peakBytes);
    return sizes;
}

__attribute__((export_name("icosphere_max_level"))) int icosphere_max_level() {
    return icosphere::maxSubdivision;
}

__attribute__((export_name("icosphere_release"))) void icosphere_release() {
    current.reset();
}

} // extern "C"
