// The geometry library as a WebAssembly module for the npm package. A net build goes straight
// into arrays the module keeps between builds (grown only when a build needs more), only those
// the caller asked for; the JavaScript side turns each into the frame asked and copies it out.
// An equirectangular build keeps its arrays the same way, until a net build needs the memory.
// No JavaScript glue from the toolchain: package/index.js loads the module itself.
#include <icosphere/BuildInto.h>
#include <icosphere/BuildSizes.h>
#include <icosphere/EquirectSphere.h>

#include <emscripten/emmalloc.h>
#include <emscripten/heap.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// emmalloc takes a block that fits no free region from the end of the memory, whole, beside any
// free memory there: what a release frees at the end is handed back first, to be taken again.
// The trim gives it back through sbrk(-n), which this toolchain's sbrk refuses (emscripten
// 3.1.6): the break is moved back here by what the trim took off the heap, unless sbrk did.
void trimHeap() {
    std::uintptr_t* brk = emscripten_get_sbrk_ptr();
    const std::uintptr_t end = *brk;
    const std::size_t heap = emmalloc_dynamic_heap_size();
    if (emmalloc_trim(0) && *brk == end) {
        *brk = end - (heap - emmalloc_dynamic_heap_size());
    }
}

// The equirectangular arrays, kept from build to build (grown only when a build needs more),
// and the layout of the last level built. Released whole before a net build. Kept, the build
// alone at level 8 took 0.032 -> 0.029 ms, at 16 0.102 -> 0.096 ms (node, 9 rounds).
struct EquirectBuffers {
    icosphere::EquirectSphere sphere;
    std::unique_ptr<icosphere::BuildLayout> layout;

    void release() {
        if (layout) {
            layout.reset();
            sphere.release();
            trimHeap();
        }
    }
};
EquirectBuffers equirect;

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

// What the caller asks for (package/index.js sets the same bits): the frame, kept for
// icosphere_reframe, and the arrays, one bit each from 4 up in the handover's order.
enum Request : int {
    yUp = 1,         // (x, y, z) -> (x, z, -y): three.js's frame, the poles on its y axis
    tFromBottom = 2, // t -> 1 - t: v = 0 at the image's bottom row, as a flipped texture has it
    positions = 4,
    normals = 8,
    texCoords = 16,
    indices = 32,
    interleaved = 64 // (an equirectangular build skips it when not asked for)
};
int frame = 0;

// The net's arrays, kept from build to build in one block that holds exactly what the largest
// build asked for, and the layout of the last level built (a smooth one holds edge tables).
// Released whole before it grows or an equirectangular build, so the block never sits beside an
// old copy of itself and no build holds more than its peak.
struct NetBuffers {
    std::unique_ptr<unsigned char[]> block;
    std::size_t capacity = 0;
    std::unique_ptr<icosphere::BuildLayout> layout;

    void release() {
        if (layout || block) {
            layout.reset();
            block.reset();
            capacity = 0;
            trimHeap();
        }
    }
};
NetBuffers net;

// Four bytes an element, floats and indices alike.
std::size_t bytesOf(std::uint64_t elements) {
    return static_cast<std::size_t>(elements * 4);
}

// One net build into the kept block: only the arrays `request` names, in the library's frame.
void buildNet(float radius, int level, bool smooth, int request) {
    if (!net.layout || net.layout->level() != level || net.layout->smooth() != smooth) {
        net.layout.reset();
        net.layout = std::make_unique<icosphere::BuildLayout>(level, smooth);
    }
    const icosphere::BuildSizes sizes = net.layout->sizes();
    // The elements of each array, in the handover's order.
    const std::uint64_t counts[5] = {3 * sizes.vertices, 3 * sizes.vertices, 2 * sizes.vertices,
                                     sizes.indices, 8 * sizes.vertices};
    std::size_t bytes = 0;
    for (int i = 0; i < 5; ++i) {
        bytes += (request & (positions << i)) ? bytesOf(counts[i]) : 0;
    }
    if (bytes > net.capacity) {
        net.release();
        net.block.reset(new unsigned char[bytes]);
        net.capacity = bytes;
        net.layout = std::make_unique<icosphere::BuildLayout>(level, smooth);
    }
    std::uint32_t* at[5] = {};
    unsigned char* next = net.block.get();
    for (int i = 0; i < 5; ++i) {
        if (request & (positions << i)) {
            at[i] = reinterpret_cast<std::uint32_t*>(next);
            next += bytesOf(counts[i]);
        }
    }
    const auto floats = [](std::uint32_t* p) { return reinterpret_cast<float*>(p); };
    const icosphere::MeshBuffers out{floats(at[0]), floats(at[1]), floats(at[2]), floats(at[4]),
                                     at[3]};
    icosphere::buildInto(*net.layout, radius, 0, net.layout->rowCount(), out);
    handover = {address(at[0]),
                address(at[1]),
                address(at[2]),
                address(at[3]),
                address(at[4]),
                static_cast<std::uint32_t>(sizes.vertices),
                static_cast<std::uint32_t>(sizes.indices)};
}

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

// A net build releases the equirectangular arrays first and the other way round, so a run of
// builds never holds both. The options are checked by the caller (package/index.js); `request`
// holds Request bits. `equirect` maps a smooth build (smooth is then taken as true) to longitude
// and latitude.
__attribute__((export_name("icosphere_build"))) const Handover*
icosphere_build(float radius, int level, int smooth, int request, int equirect_) {
    frame = request;
    if (equirect_ == 0) {
        equirect.release();
        buildNet(radius, level, smooth != 0, request);
        return &handover;
    }
    // The largest levels fit the memory only with nothing of the net's beside them.
    net.release();
    if (!equirect.layout || equirect.layout->level() != level) {
        // A larger level outgrows the kept arrays: they go before its layout is made.
        if (equirect.layout && equirect.layout->level() < level) {
            equirect.release();
        }
        equirect.layout.reset();
        equirect.layout = std::make_unique<icosphere::BuildLayout>(level, true);
    }
    icosphere::EquirectSphere& s = equirect.sphere;
    s.build(*equirect.layout, radius, (request & interleaved) != 0);
    handover = {address(s.positions().data()),
                address(s.normals().data()),
                address(s.texCoords().data()),
                address(s.indices().data()),
                address(s.interleaved().data()),
                s.vertexCount(),
                s.indexCount()};
    return &handover;
}

// One array of the last build (its place in the handover) in the frame its build asked for,
// changed in place just before the caller copies it: the next build writes over every array it
// hands over, so nothing else ever sees them out of the library's frame. The pass is bound by
// memory: level 200 flat, positions, normals and texture coordinates, about 3.5 ms beside a 17 ms
// build (1.12x the build with its copy-out); one loop over all three, 64-bit swaps, backward passes
// and cache-sized runs copied out one by one measured no faster. Written in the build instead (a
// frame option of buildInto's vertex writer), the frame took 0.9 KB of the module gzipped, the room
// its SIMD needs (CMakeLists.txt).
__attribute__((export_name("icosphere_reframe"))) void icosphere_reframe(int array) {
    // The arrays are the module's own: their addresses are offsets into its memory.
    const std::uint32_t addresses[5] = {handover.positions, handover.normals, handover.texCoords,
                                        handover.indices, handover.interleaved};
    float* a = reinterpret_cast<float*>(static_cast<std::uintptr_t>(addresses[array]));
    const std::size_t n = handover.vertexCount;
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

// Both kinds of build keep their arrays for the next: nothing to release after a copy-out.
__attribute__((export_name("icosphere_release"))) void icosphere_release() {}

} // extern "C"
