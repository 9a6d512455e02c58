#include "EquirectSphere.h"

#include "ArrayGrowth.h"
#include "BuildInto.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace icosphere {

namespace {

constexpr double pi = 3.14159265358979323846;

// atan(j / 8) for j = 0 to 8, to double precision.
constexpr double eighthArcTangents[9] = {0.0,
                                         0.12435499454676144,
                                         0.24497866312686414,
                                         0.35877067027057225,
                                         0.4636476090008061,
                                         0.5585993153435624,
                                         0.6435011087932844,
                                         0.7188299996216245,
                                         0.7853981633974483};

// Vertices whose arc tangents are taken together (see arcTangents).
constexpr int batchVertices = 32;

// atan2(y[i], x[i]) in (-pi, pi] for i < count, into angle[i]: -pi for y = -0 and x < 0 as the C
// library's, 0 at the origin. From basic operations alone, so that every platform's build gives
// the same bits (the C libraries' atan2f differ in the last bit: glibc and emscripten's musl do).
// For 0 <= a <= b, b > 0: atan(a / b) = atan c + atan r with c = j / 8 the nearest eighth and
// r = (a - c b) / (b + c a), |r| < 1/15, where four terms of the series leave an error under
// 2e-12, far under the float the result is rounded to. At level 256 the whole mapping took 70 ms
// with a longer series and three divisions; its vertex pass alone 13.7 ms finding j by
// comparisons, 9.9 ms by this division.
// A batch at a time, stage by stage: one arc tangent is a long chain of dependent divisions and
// products, and short loops of independent ones let the processor run many chains at once.
// batches of 32: the mapping 2.2-2.6x the smooth build's time at levels 32-256, one vertex at a
// time 2.5-2.9x (native, two alternating runs).
void arcTangents(const double* y, const double* x, double* angle, int count) {
    double a[2 * batchVertices];
    double b[2 * batchVertices];
    int j[2 * batchVertices];
    for (int i = 0; i < count; ++i) {
        const double ay = std::fabs(y[i]);
        const double ax = std::fabs(x[i]);
        a[i] = ax < ay ? ax : ay;
        const double large = ax < ay ? ay : ax;
        // 0 / 0 at the origin: b = 1 leaves atan(0) = 0.
        b[i] = large > 0.0 ? large : 1.0;
        j[i] = static_cast<int>(a[i] / b[i] * 8.0 + 0.5);
    }
    for (int i = 0; i < count; ++i) {
        const double c = j[i] * 0.125;
        const double r = (a[i] - c * b[i]) / (b[i] + c * a[i]);
        const double r2 = r * r;
        const double series = r * (1.0 - r2 * (1.0 / 3.0 - r2 * (1.0 / 5.0 - r2 * (1.0 / 7.0))));
        const double first = eighthArcTangents[j[i]] + series;
        const bool steep = std::fabs(y[i]) > std::fabs(x[i]);
        const double octant = steep ? pi / 2.0 - first : first;
        const double half = x[i] < 0.0 ? pi - octant : octant;
        angle[i] = std::signbit(y[i]) ? -half : half;
    }
}

// The poles' normals are exactly (0, 0, 1) and (0, 0, -1); no other point has x = y = 0.
bool isPole(const float* normal) {
    return normal[0] == 0.0f && normal[1] == 0.0f;
}

// The u a pole vertex holds while the triangles are walked: no u of the mapping (all lie in
// [-0.5, 1.5]) is within half of it, so every triangle at a pole fails the quick span test and
// takes the careful path, which knows its pole by this mark alone.
constexpr float poleMark = 4.0f;

// Room for the seam copies: the seam meridian crosses fewer than 8 n + 8 triangles' corners.
std::size_t seamRoom(int level) {
    return 8 * static_cast<std::size_t>(level > 1 ? level : 1) + 8;
}

// A number for each of a few vertices: the seam copy of each vertex that has one (a vertex
// moves one way only: one copy at most), or a vertex's side of the seam for the counts. An
// open-addressed table sized for the most it will hold, a few kilobytes below level 100: unlike
// a node-based map, no allocation per entry. It doubles when half full.
class VertexTable {
public:
    explicit VertexTable(std::size_t most) : slots_(capacityFor(most)) {}

    // The heap a table for `most` entries holds.
    static std::uint64_t bytes(std::size_t most) { return capacityFor(most) * sizeof(Slot); }

    // The number of vertex k, 0 in a slot now kept for it when it had none.
    std::uint32_t& operator[](std::uint32_t k) {
        if (2 * (count_ + 1) > slots_.size()) {
            grow();
        }
        Slot& slot = slots_[place(k)];
        if (slot.key == 0) {
            slot.key = k + 1;
            ++count_;
        }
        return slot.value;
    }

    // The number of vertex k, or null when it has none.
    std::uint32_t* find(std::uint32_t k) {
        Slot& slot = slots_[place(k)];
        return slot.key == 0 ? nullptr : &slot.value;
    }

private:
    struct Slot {
        std::uint32_t key = 0; // vertex + 1; 0 is empty
        std::uint32_t value = 0;
    };

    static std::size_t capacityFor(std::size_t most) {
        std::size_t capacity = 16;
        while (capacity < 2 * most) {
            capacity *= 2;
        }
        return capacity;
    }

    std::size_t place(std::uint32_t k) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = (k * 2654435761u) & mask;
        while (slots_[i].key != 0 && slots_[i].key != k + 1) {
            i = (i + 1) & mask;
        }
        return i;
    }

    void grow() {
        std::vector<Slot> old(2 * slots_.size());
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.key != 0) {
                slots_[place(slot.key - 1)] = slot;
            }
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

// Five triangles meet at each pole, each at a pole vertex of its own.
constexpr std::size_t polesOfASmoothBuild = 10;

// A pole vertex, its u from the vertex pass, and the u of the triangle that took it.
struct Pole {
    std::uint32_t vertex;
    float u;
    bool taken;
    float middle;
};

} // namespace

EquirectSphere::EquirectSphere(const Icosphere& s, bool interleaved) {
    if (!s.smooth()) {
        return;
    }
    const std::size_t base = s.vertexCount();
    const std::size_t room = base + seamRoom(s.subdivision());
    positions_.reserve(3 * room);
    normals_.reserve(3 * room);
    texCoords_.reserve(2 * room);
    indices_.reserve(s.indices().size());
    std::copy(s.positions().begin(), s.positions().end(), growBy(positions_, 3 * base));
    std::copy(s.normals().begin(), s.normals().end(), growBy(normals_, 3 * base));
    std::copy(s.indices().begin(), s.indices().end(), growBy(indices_, s.indices().size()));
    map(s.subdivision(), interleaved);
}

// Straight into the mapping's own arrays: positions, normals and indices only, with room for the
// seam copies, and none of the net's texture coordinates or the interleaved copy it would drop.
EquirectSphere::EquirectSphere(float radius, int subdivision, bool interleaved) {
    {
        const BuildLayout layout(subdivision, true);
        const BuildSizes sizes = layout.sizes();
        const auto base = static_cast<std::size_t>(sizes.vertices);
        const auto indices = static_cast<std::size_t>(sizes.indices);
        const std::size_t room = base + seamRoom(layout.level());
        positions_.reserve(3 * room);
        normals_.reserve(3 * room);
        texCoords_.reserve(2 * room);
        indices_.reserve(indices);
        const MeshBuffers out{growBy(positions_, 3 * base), growBy(normals_, 3 * base), nullptr,
                              nullptr, growBy(indices_, indices)};
        buildInto(layout, radius, 0, layout.rowCount(), out);
    }
    map(subdivision, interleaved);
}

void EquirectSphere::map(int level, bool interleaved) {
    const std::size_t base = positions_.size() / 3;
    smoothVertexCount_ = static_cast<std::uint32_t>(base);
    if (base == 0) {
        return; // above maxSubdivision
    }
    float* uv = growBy(texCoords_, 2 * base);
    std::vector<Pole> poles;
    poles.reserve(polesOfASmoothBuild);
    // u = atan2(y, x) / (2 pi) + 0.5 and v = atan2(sqrt(x^2 + y^2), z) / pi (the header), with
    // products by the reciprocals rather than quotients: two divisions fewer a vertex.
    for (std::size_t first = 0; first < base; first += batchVertices) {
        const int count = static_cast<int>(std::min<std::size_t>(batchVertices, base - first));
        double y[2 * batchVertices];
        double x[2 * batchVertices];
        double angle[2 * batchVertices];
        for (int i = 0; i < count; ++i) {
            const float* n = &normals_[3 * (first + i)];
            const double nx = n[0];
            const double ny = n[1];
            y[i] = ny;
            x[i] = nx;
            y[count + i] = std::sqrt(nx * nx + ny * ny);
            x[count + i] = n[2];
        }
        arcTangents(y, x, angle, 2 * count);
        for (int i = 0; i < count; ++i) {
            const std::size_t k = first + i;
            const float u = static_cast<float>(angle[i] * (0.5 / pi) + 0.5);
            uv[2 * k] = u;
            uv[2 * k + 1] = static_cast<float>(angle[count + i] * (1.0 / pi));
            if (isPole(&normals_[3 * k])) {
                poles.push_back({static_cast<std::uint32_t>(k), u, false, 0.0f});
                uv[2 * k] = poleMark;
            }
        }
    }

    // A vertex on the low side (u < 0.5) only ever moves up by one, a high one down by one: one
    // copy per vertex at most, and only along the seam: a few per row of the grid.
    VertexTable copies(seamRoom(level));
    const auto copyVertex = [&](std::uint32_t k, float u) {
        const std::uint32_t copy = static_cast<std::uint32_t>(positions_.size() / 3);
        for (int c = 0; c < 3; ++c) {
            positions_.push_back(positions_[3 * k + c]);
            normals_.push_back(normals_[3 * k + c]);
        }
        texCoords_.push_back(u);
        texCoords_.push_back(texCoords_[2 * k + 1]);
        return copy;
    };
    const auto u = [&](std::uint32_t k) { return texCoords_[2 * k]; };

    for (std::size_t t = 0; t < indices_.size(); t += 3) {
        std::uint32_t* corner = &indices_[t];
        {
            const float u0 = u(corner[0]), u1 = u(corner[1]), u2 = u(corner[2]);
            // Minimum and maximum as two-way picks (minss and maxss), not branches.
            const float lo01 = u0 < u1 ? u0 : u1;
            const float hi01 = u0 < u1 ? u1 : u0;
            const float lo = lo01 < u2 ? lo01 : u2;
            const float hi = hi01 < u2 ? u2 : hi01;
            if (hi - lo <= 0.5f) {
                continue; // all but a few triangles by the seam and the ten at the poles
            }
        }
        int polar = -1;
        int others[3];
        int count = 0;
        for (int c = 0; c < 3; ++c) {
            if (u(corner[c]) == poleMark) {
                polar = c;
            } else {
                others[count++] = c;
            }
        }
        float lo = 2.0f;
        float hi = -1.0f;
        int low = 0;
        for (int i = 0; i < count; ++i) {
            const float ui = u(corner[others[i]]);
            lo = ui < lo ? ui : lo;
            hi = ui > hi ? ui : hi;
            low += ui < 0.5f ? 1 : 0;
        }
        if (hi - lo > 0.5f) {
            // Three corners: the lone one crosses. Two (beside a pole): the high one comes down.
            const bool lowMoves = count == 3 && low == 1;
            for (int i = 0; i < count; ++i) {
                const std::uint32_t k = corner[others[i]];
                const bool isLow = u(k) < 0.5f;
                if (isLow != lowMoves) {
                    continue;
                }
                std::uint32_t& copy = copies[k];
                if (copy == 0) {
                    copy = copyVertex(k, u(k) + (isLow ? 1.0f : -1.0f));
                }
                corner[others[i]] = copy;
            }
        }
        if (polar >= 0 && count == 2) {
            const std::uint32_t k = corner[polar];
            const float middle = (u(corner[others[0]]) + u(corner[others[1]])) * 0.5f;
            Pole* pole = poles.data();
            while (pole->vertex != k) {
                ++pole;
            }
            // The pole keeps its mark until the walk is over, so that a second triangle at it
            // (none in a smooth build) finds it here, taken, and gets a copy of its own.
            if (pole->taken) {
                corner[polar] = copyVertex(k, middle);
            } else {
                pole->taken = true;
                pole->middle = middle;
            }
        }
    }
    for (const Pole& pole : poles) {
        texCoords_[2 * std::size_t{pole.vertex}] = pole.taken ? pole.middle : pole.u;
    }

    if (!interleaved) {
        return;
    }
    const std::size_t n = positions_.size() / 3;
    float* out = growBy(interleaved_, n * 8);
    for (std::size_t k = 0; k < n; ++k, out += 8) {
        for (int c = 0; c < 3; ++c) {
            out[c] = positions_[3 * k + c];
            out[3 + c] = normals_[3 * k + c];
        }
        out[6] = texCoords_[2 * k];
        out[7] = texCoords_[2 * k + 1];
    }
}

namespace {

// The heap a mapping at this layout holds at its peak with `vertices` in all: its arrays as
// reserved (room for the copies) and, the larger of, the build's layout and scratch while it
// writes, or the copy table, the poles and the interleaved array while it maps.
std::uint64_t peakBytes(const BuildLayout& layout, std::uint64_t vertices) {
    const std::uint64_t room = layout.firstVertex(layout.rowCount()) + seamRoom(layout.level());
    const std::uint64_t arrays = (3 + 3 + 2) * sizeof(float) * room +
                                 sizeof(std::uint32_t) * layout.firstIndex(layout.rowCount());
    const std::uint64_t building = layout.tableBytes() + layout.scratchBytes();
    const std::uint64_t mapping = VertexTable::bytes(seamRoom(layout.level())) +
                                  polesOfASmoothBuild * sizeof(Pole) + 8 * sizeof(float) * vertices;
    return arrays + (building > mapping ? building : mapping);
}

// For the counts, the vertices that may be corners of a triangle across the seam meridian: its
// side of it, and whether a triangle moved it across.
enum : std::uint32_t { west = 1, east = 2, polar = 3, side = 3, moved = 4 };

} // namespace

// A triangle lies within one base face, so its corners' longitudes differ by at most 72
// degrees, and its u span exceeds half only where it straddles the seam meridian: all its
// corners (the pole aside) then have x < 0, and which side each lies on is the sign of y alone
// (u < 0.25 for the sign bit set, -0 included, u > 0.75 for it clear). So the mapping's copies
// follow from the signs of the normals, with no arc tangent, and the normals from the rows one
// stretch at a time. Only the corners of such triangles are kept: within an edge of the
// meridian, |y| < 1.4 / n (the longest edge of a level), a strip of about 20 n vertices.
BuildSizes equirectSizes(int level) {
    BuildSizes sizes;
    const BuildLayout layout(level, true);
    if (layout.rowCount() == 0) {
        return sizes;
    }
    const float strip = 4.0f / static_cast<float>(layout.level());
    VertexTable kinds(32 * static_cast<std::size_t>(layout.level()));
    std::uint64_t copies = 0;
    // About a thousand vertices a stretch, so that the buffers stay in cache.
    const std::uint32_t step = 1 + 2000 / layout.rowsPerFace();
    std::vector<float> normals;
    std::vector<std::uint32_t> indices;
    std::vector<std::uint8_t> inStrip;
    for (std::uint32_t first = 0; first < layout.rowCount(); first += step) {
        const std::uint32_t end = std::min(first + step, layout.rowCount());
        const std::uint64_t firstVertex = layout.firstVertex(first);
        const auto vertexCount = static_cast<std::size_t>(layout.firstVertex(end) - firstVertex);
        normals.resize(3 * vertexCount);
        indices.resize(static_cast<std::size_t>(layout.firstIndex(end) - layout.firstIndex(first)));
        buildInto(layout, 1.0f, first, end,
                  {nullptr, normals.data(), nullptr, nullptr, indices.data()});
        inStrip.resize(vertexCount);
        for (std::size_t k = 0; k < vertexCount; ++k) {
            const float* n = &normals[3 * k];
            const auto vertex = static_cast<std::uint32_t>(firstVertex + k);
            inStrip[k] = 1;
            if (isPole(n)) {
                kinds[vertex] = polar;
            } else if (n[0] < 0.0f && std::fabs(n[1]) < strip) {
                kinds[vertex] = std::signbit(n[1]) ? west : east;
            } else {
                inStrip[k] = 0;
            }
        }
        for (std::size_t t = 0; t < indices.size(); t += 3) {
            const std::uint32_t* corner = &indices[t];
            // Nearly every triangle has a corner of this stretch's own, known to lie off the
            // strip without a look in the table: at the top level in node 12.5 s, against 55 s
            // looking up every corner.
            bool off = false;
            for (int c = 0; c < 3; ++c) {
                off = off || (corner[c] >= firstVertex && !inStrip[corner[c] - firstVertex]);
            }
            if (off) {
                continue;
            }
            std::uint32_t* kind[3];
            int wests = 0;
            int easts = 0;
            int poles = 0;
            for (int c = 0; c < 3; ++c) {
                kind[c] = kinds.find(corner[c]);
                const std::uint32_t where = kind[c] != nullptr ? *kind[c] & side : 0;
                wests += where == west;
                easts += where == east;
                poles += where == polar;
            }
            if (wests == 0 || easts == 0) {
                continue;
            }
            // As the mapping moves them: the lone corner of three, the eastern (high) one of
            // two beside a pole.
            const std::uint32_t moves = poles == 0 && wests == 1 ? west : east;
            for (int c = 0; c < 3; ++c) {
                if (kind[c] != nullptr && (*kind[c] & side) == moves && !(*kind[c] & moved)) {
                    *kind[c] |= moved;
                    ++copies;
                }
            }
        }
    }
    sizes.vertices = layout.firstVertex(layout.rowCount()) + copies;
    sizes.indices = layout.firstIndex(layout.rowCount());
    sizes.triangles = sizes.indices / 3;
    sizes.peakBytes = peakBytes(layout, sizes.vertices);
    return sizes;
}

std::uint64_t equirectPeakBound(int level) {
    const BuildLayout layout(level, true);
    if (layout.rowCount() == 0) {
        return 0;
    }
    return peakBytes(layout, layout.firstVertex(layout.rowCount()) + seamRoom(layout.level()));
}

} // namespace icosphere
