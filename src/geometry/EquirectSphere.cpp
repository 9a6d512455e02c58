#include "EquirectSphere.h"

#include "ArrayGrowth.h"
#include "BuildInto.h"
#include "EquirectAngles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace icosphere {

namespace {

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
    // In `slots` (two words a slot: vertex + 1, 0 for empty, then the number), whose room a
    // caller that maps many keeps from one mapping to the next.
    VertexTable(std::vector<std::uint32_t>& slots, std::size_t most) : slots_(slots) {
        slots_.assign(2 * capacityFor(most), 0);
    }

    // The heap a table for `most` entries holds.
    static std::uint64_t bytes(std::size_t most) {
        return capacityFor(most) * 2 * sizeof(std::uint32_t);
    }

    // The number of vertex k, 0 in a slot now kept for it when it had none.
    std::uint32_t& operator[](std::uint32_t k) {
        if (4 * (count_ + 1) > slots_.size()) {
            grow();
        }
        const std::size_t i = place(k);
        if (slots_[i] == 0) {
            slots_[i] = k + 1;
            ++count_;
        }
        return slots_[i + 1];
    }

    // The number of vertex k, or null when it has none.
    std::uint32_t* find(std::uint32_t k) {
        const std::size_t i = place(k);
        return slots_[i] == 0 ? nullptr : &slots_[i + 1];
    }

private:
    static std::size_t capacityFor(std::size_t most) {
        std::size_t capacity = 16;
        while (capacity < 2 * most) {
            capacity *= 2;
        }
        return capacity;
    }

    // The first word of vertex k's slot, or of the empty one where it would go.
    std::size_t place(std::uint32_t k) const {
        const std::size_t mask = slots_.size() / 2 - 1;
        std::size_t i = (k * 2654435761u) & mask;
        while (slots_[2 * i] != 0 && slots_[2 * i] != k + 1) {
            i = (i + 1) & mask;
        }
        return 2 * i;
    }

    void grow() {
        std::vector<std::uint32_t> old(2 * slots_.size());
        old.swap(slots_);
        for (std::size_t i = 0; i < old.size(); i += 2) {
            if (old[i] != 0) {
                const std::size_t to = place(old[i] - 1);
                slots_[to] = old[i];
                slots_[to + 1] = old[i + 1];
            }
        }
    }

    std::vector<std::uint32_t>& slots_;
    std::size_t count_ = 0;
};

// Five triangles meet at each pole, each at a pole vertex of its own: the smooth build's first
// ten vertices. A pole vertex after them can only be one a caller appended to a model, which no
// triangle uses: it keeps its u.
constexpr int polesOfASmoothBuild = 10;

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

EquirectSphere::EquirectSphere(float radius, int subdivision, bool interleaved) {
    int level = 0;
    {
        // The layout's tables go before the mapping: they are not in its peak.
        const BuildLayout layout(subdivision, true);
        level = layout.level();
        buildSmooth(layout, radius);
    }
    map(level, interleaved);
}

void EquirectSphere::build(const BuildLayout& layout, float radius, bool interleaved) {
    buildSmooth(layout, radius);
    map(layout.level(), interleaved);
}

// Straight into the mapping's own arrays: positions, normals and indices only, with room for the
// seam copies, and none of the net's texture coordinates or the interleaved copy it would drop.
void EquirectSphere::buildSmooth(const BuildLayout& layout, float radius) {
    const BuildSizes sizes = layout.sizes();
    const auto base = static_cast<std::size_t>(sizes.vertices);
    const auto indices = static_cast<std::size_t>(sizes.indices);
    const std::size_t room = base + seamRoom(layout.level());
    if (positions_.capacity() < 3 * room || indices_.capacity() < indices) {
        release();
    }
    positions_.clear();
    normals_.clear();
    texCoords_.clear();
    indices_.clear();
    interleaved_.clear();
    positions_.reserve(3 * room);
    normals_.reserve(3 * room);
    texCoords_.reserve(2 * room);
    indices_.reserve(indices);
    const MeshBuffers out{growBy(positions_, 3 * base), growBy(normals_, 3 * base), nullptr,
                          nullptr, growBy(indices_, indices)};
    buildInto(layout, radius, 0, layout.rowCount(), out);
}

void EquirectSphere::release() {
    positions_ = FloatArray();
    normals_ = FloatArray();
    texCoords_ = FloatArray();
    indices_ = IndexArray();
    interleaved_ = FloatArray();
    copySlots_ = std::vector<std::uint32_t>();
    smoothVertexCount_ = 0;
}

void EquirectSphere::map(int level, bool interleaved) {
    const std::size_t base = positions_.size() / 3;
    smoothVertexCount_ = static_cast<std::uint32_t>(base);
    if (base == 0) {
        return; // above maxSubdivision
    }
    float* uv = growBy(texCoords_, 2 * base);
    Pole poles[polesOfASmoothBuild];
    int poleCount = 0;
    for (std::size_t first = 0; first < base; first += angleBatch) {
        longitudeLatitude(&normals_[3 * first], std::min(angleBatch, base - first), uv + 2 * first);
    }
    for (std::size_t k = 0; k < base; ++k) {
        if (isPole(&normals_[3 * k]) && poleCount < polesOfASmoothBuild) {
            poles[poleCount++] = {static_cast<std::uint32_t>(k), uv[2 * k], false, 0.0f};
            uv[2 * k] = poleMark;
        }
    }

    // A vertex on the low side (u < 0.5) only ever moves up by one, a high one down by one: one
    // copy per vertex at most, and only along the seam: a few per row of the grid.
    VertexTable copies(copySlots_, seamRoom(level));
    const auto copyVertex = [&](std::uint32_t k, float u) {
        const std::uint32_t copy = static_cast<std::uint32_t>(positions_.size() / 3);
        growBy(positions_, 3);
        growBy(normals_, 3);
        growBy(texCoords_, 2);
        for (int c = 0; c < 3; ++c) {
            positions_[3 * copy + c] = positions_[3 * k + c];
            normals_[3 * copy + c] = normals_[3 * k + c];
        }
        texCoords_[2 * copy] = u;
        texCoords_[2 * copy + 1] = texCoords_[2 * k + 1];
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
            Pole* pole = poles;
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
    for (int p = 0; p < poleCount; ++p) {
        texCoords_[2 * std::size_t{poles[p].vertex}] =
            poles[p].taken ? poles[p].middle : poles[p].u;
    }

    if (!interleaved) {
        return;
    }
    const std::size_t n = positions_.size() / 3;
    if (interleaved_.capacity() < n * 8) {
        interleaved_ = FloatArray(); // not beside the larger one it grows to
    }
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
// writes, or the copy table and the interleaved array while it maps.
std::uint64_t peakBytes(const BuildLayout& layout, std::uint64_t vertices) {
    const std::uint64_t room = layout.firstVertex(layout.rowCount()) + seamRoom(layout.level());
    const std::uint64_t arrays = (3 + 3 + 2) * sizeof(float) * room +
                                 sizeof(std::uint32_t) * layout.firstIndex(layout.rowCount());
    const std::uint64_t building = layout.tableBytes() + layout.scratchBytes();
    const std::uint64_t mapping =
        VertexTable::bytes(seamRoom(layout.level())) + 8 * sizeof(float) * vertices;
    return arrays + (building > mapping ? building : mapping);
}

// For the counts, the vertices that may be corners of a triangle across the seam meridian: its
// side of it, and whether a triangle moved it across.
enum : std::uint32_t { offStrip = 0, west = 1, east = 2, polar = 3, side = 3, moved = 4 };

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
    std::vector<std::uint32_t> kindSlots;
    VertexTable kinds(kindSlots, 32 * static_cast<std::size_t>(layout.level()));
    std::uint64_t copies = 0;
    // About a thousand vertices a stretch, so that the buffers stay in cache.
    const std::uint32_t step = 1 + 2000 / layout.rowsPerFace();
    // The buffers at the largest stretch's size once, rather than resized for each.
    std::size_t mostVertices = 0;
    std::size_t mostIndices = 0;
    for (std::uint32_t first = 0; first < layout.rowCount(); first += step) {
        const std::uint32_t end = std::min(first + step, layout.rowCount());
        mostVertices = std::max<std::size_t>(mostVertices,
                                             layout.firstVertex(end) - layout.firstVertex(first));
        mostIndices =
            std::max<std::size_t>(mostIndices, layout.firstIndex(end) - layout.firstIndex(first));
    }
    std::vector<float> normals(3 * mostVertices);
    std::vector<std::uint32_t> indices(mostIndices);
    std::vector<std::uint8_t> inStrip(mostVertices);
    for (std::uint32_t first = 0; first < layout.rowCount(); first += step) {
        const std::uint32_t end = std::min(first + step, layout.rowCount());
        const std::uint64_t firstVertex = layout.firstVertex(first);
        const auto vertexCount = static_cast<std::size_t>(layout.firstVertex(end) - firstVertex);
        const auto indexCount =
            static_cast<std::size_t>(layout.firstIndex(end) - layout.firstIndex(first));
        buildInto(layout, 1.0f, first, end,
                  {nullptr, normals.data(), nullptr, nullptr, indices.data()});
        for (std::size_t k = 0; k < vertexCount; ++k) {
            const float* n = &normals[3 * k];
            const auto vertex = static_cast<std::uint32_t>(firstVertex + k);
            const std::uint32_t kind = isPole(n)                                   ? polar
                                       : !(n[0] < 0.0f && std::fabs(n[1]) < strip) ? offStrip
                                       : std::signbit(n[1])                        ? west
                                                                                   : east;
            inStrip[k] = kind != offStrip;
            if (kind != offStrip) {
                kinds[vertex] = kind;
            }
        }
        for (std::size_t t = 0; t < indexCount; t += 3) {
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
