#include "MeshSource.h"

#include "UsableCores.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using icosphere::BuildLayout;
using icosphere::EquirectSphere;
using icosphere::Icosphere;
using icosphere::MeshBuffers;

namespace {

// Rows are computed into buffers of about this size (a row larger than that is computed whole:
// a flat row at the largest level is 1.6 MB). Half as large, the ring held 2.6 MB less (6.1 MiB
// resident at its peak against 8.7) but level-400 flat took 8 % longer.
constexpr std::uint64_t kRunBytes = std::uint64_t{1} << 20;

// The passes a writer takes are limited by the writer beyond 4 threads (8 gave level-400 flat
// .ply 134 ms against 121 ms); the bounds, folded as they come, by the computing alone, in runs
// small enough that twice the threads hold less than the writing passes do.
constexpr unsigned kMostWritingThreads = 4;
constexpr unsigned kMostBoundsThreads = 8;
constexpr std::uint64_t kBoundsRunBytes = std::uint64_t{256} << 10;

// How a pass runs: the bytes a counted item takes in a run's buffer and the bytes a run takes
// beyond them, about how large a run is, on how many threads at most.
struct Pass {
    std::uint64_t bytesPerItem;
    std::size_t extra;
    std::uint64_t runBytes;
    unsigned mostThreads;
};

Pass writingPass(std::uint64_t bytesPerItem) {
    return {bytesPerItem, 0, kRunBytes, kMostWritingThreads};
}

// The end of the run of rows from `first`: as many as fit in the pass's run at its bytes per
// item of what `start(row)` counts, and at least one.
template <typename Start>
std::uint32_t endOfRun(const BuildLayout& layout, std::uint32_t first, const Pass& pass,
                       const Start& start) {
    std::uint32_t end = first + 1;
    while (end < layout.rowCount() &&
           (start(end + 1) - start(first)) * pass.bytesPerItem <= pass.runBytes) {
        ++end;
    }
    return end;
}

// Where buildInto writes the one array a pass reads.
MeshBuffers buffersFor(VertexField field, float* to) {
    MeshBuffers out;
    (field == VertexField::interleaved ? out.interleaved
     : field == VertexField::positions ? out.positions
     : field == VertexField::normals   ? out.normals
                                       : out.texCoords) = to;
    return out;
}

template <typename Sphere>
const icosphere::FloatArray& arrayOf(const Sphere& sphere, VertexField field) {
    return field == VertexField::interleaved ? sphere.interleaved()
           : field == VertexField::positions ? sphere.positions()
           : field == VertexField::normals   ? sphere.normals()
                                             : sphere.texCoords();
}

// The ring's buffers, kept from one pass of a source to the next (its passes run one at a time),
// so that their pages are faulted in once an export rather than once a pass: level-200 smooth
// .ply took 29.0 ms of processor time against 33.8 ms, with 1,604 page faults against 2,710.
class RingBuffers {
public:
    // `count` buffers of at least `words` words each; those beyond them are given back.
    std::vector<std::uint64_t*> get(std::size_t count, std::size_t words) {
        buffers_.resize(count);
        words_.resize(count, 0);
        std::vector<std::uint64_t*> got;
        for (std::size_t i = 0; i < count; ++i) {
            if (words_[i] < words) {
                // Left as they come (every byte handed over is computed first): zeroed, the ring
                // cost a memset of 5 MB a pass (level-200 smooth .ply 16.0 ms against 20.0 ms).
                buffers_[i].reset(); // given back first, never two held for one slot
                buffers_[i].reset(new std::uint64_t[words]);
                words_[i] = words;
            }
            got.push_back(buffers_[i].get());
        }
        return got;
    }

private:
    std::vector<std::unique_ptr<std::uint64_t[]>> buffers_;
    std::vector<std::size_t> words_;
};

// How many threads compute rows ahead of the one taking them: one a core this process may use,
// up to `most`, and none on one core. On two cores two threads beside the writer beat one
// (level-400 flat .ply 114 ms against 146 ms): the writer waits on the disk as often as it runs.
unsigned computeThreads(unsigned most) {
    const unsigned cores = usableCores();
    return cores > 1 ? std::min(most, cores) : 0;
}

// Hands the runs of rows over in order, `take(bytes, size)`, each made by
// `compute(first, end, to)`, which returns the size it made at `to`: at most the pass's bytes a
// counted item (a vertex or a triangle's index, as `start(row)` counts them) and its extra.
// A few threads compute the runs ahead of the taker into a ring of buffers, each run once and
// independently of the others (buildInto is pure), so the output is the same bytes as computed
// in order; the ring bounds the memory at a few megabytes. Computed on 4 threads beside the
// writer, a level-400 flat .glb took 0.13 s against 0.31 s on one (the write alone 0.07 s).
template <typename Start, typename Compute, typename Take>
void forEachRunInOrder(const BuildLayout& layout, const Pass& pass, const Start& start,
                       const Compute& compute, const Take& take, RingBuffers& buffers) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    for (std::uint32_t first = 0; first < layout.rowCount();) {
        const std::uint32_t end = endOfRun(layout, first, pass, start);
        runs.emplace_back(first, end);
        first = end;
    }
    const unsigned threads = runs.size() > 1 ? computeThreads(pass.mostThreads) : 0;
    const std::size_t slots = threads + 1;
    // Every slot is as large as the largest run, made here: grown run by run, a vector doubled
    // past it (10 MB of ring at level 200 against 5), each in its own thread's heap.
    std::uint64_t largest = 0;
    for (const auto& [first, end] : runs) {
        largest = std::max(largest, start(end) - start(first));
    }
    struct Slot {
        std::uint64_t* data = nullptr; // words, so that floats and indices are aligned
        std::size_t size = 0;
        std::size_t run = 0;
        bool ready = false;
    };
    std::vector<Slot> ring(slots);
    const std::vector<std::uint64_t*> memory =
        buffers.get(slots, (largest * pass.bytesPerItem + pass.extra + 7) / 8);
    for (std::size_t i = 0; i < slots; ++i) {
        ring[i].data = memory[i];
    }
    const auto computeRun = [&](std::size_t r, Slot& slot) {
        slot.size = compute(runs[r].first, runs[r].second, slot.data);
    };
    const auto bytesOf = [](const Slot& slot) {
        return reinterpret_cast<const unsigned char*>(slot.data);
    };
    if (threads == 0) {
        for (std::size_t r = 0; r < runs.size(); ++r) {
            computeRun(r, ring[0]);
            take(bytesOf(ring[0]), ring[0].size);
        }
        return;
    }
    // One waiter each way: the taker for a run's slot to be ready, the threads for a free slot,
    // each woken alone (waking all on every change cost the process more than the write itself).
    std::mutex mutex;
    std::condition_variable readyChanged;
    std::condition_variable spaceChanged;
    std::size_t next = 0;     // the next run a thread takes up
    std::size_t consumed = 0; // runs handed over: their slots are free again
    const auto work = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            // Run r goes into slot r % slots once run r - slots has been handed over.
            spaceChanged.wait(lock, [&] { return next >= runs.size() || next < consumed + slots; });
            if (next >= runs.size()) {
                return;
            }
            const std::size_t r = next++;
            Slot& slot = ring[r % slots];
            lock.unlock();
            computeRun(r, slot);
            lock.lock();
            slot.run = r;
            slot.ready = true;
            readyChanged.notify_one();
        }
    };
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back(work);
    }
    for (std::size_t r = 0; r < runs.size(); ++r) {
        Slot& slot = ring[r % slots];
        {
            std::unique_lock<std::mutex> lock(mutex);
            readyChanged.wait(lock, [&] { return slot.ready && slot.run == r; });
        }
        take(bytesOf(slot), slot.size);
        {
            std::lock_guard<std::mutex> lock(mutex);
            slot.ready = false;
            consumed = r + 1;
        }
        spaceChanged.notify_one();
    }
    spaceChanged.notify_all();
    for (std::thread& worker : workers) {
        worker.join();
    }
}

// The records of `count` items of `itemBytes` (or the items themselves, without a maker), made a
// chunk of about a megabyte at a time, handed to `take` in order.
template <typename T, typename Make>
void recordsOf(const T* items, std::size_t count, std::size_t itemElements, std::size_t recordBytes,
               const Make* make, const MeshSource::ByteRun& take) {
    if (make == nullptr) {
        take(reinterpret_cast<const unsigned char*>(items), count * itemElements * sizeof(T));
        return;
    }
    const std::size_t perChunk = std::max<std::size_t>(1, kRunBytes / recordBytes);
    std::vector<unsigned char> chunk(std::min(perChunk, count) * recordBytes);
    for (std::size_t first = 0; first < count; first += perChunk) {
        const std::size_t run = std::min(perChunk, count - first);
        (*make)(items + first * itemElements, run, chunk.data());
        take(chunk.data(), run * recordBytes);
    }
}

// The bounds of `count` positions folded into low and high, in order: where two values compare
// equal (0 and -0) the first one met stays, so folding runs in order gives the same bits as one
// fold over all.
void widenBounds(const float* positions, std::size_t count, float* low, float* high) {
    for (std::size_t v = 0; v < count; ++v) {
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], positions[3 * v + c]);
            high[c] = std::max(high[c], positions[3 * v + c]);
        }
    }
}

void emptyBounds(float* low, float* high) {
    for (int c = 0; c < 3; ++c) {
        low[c] = std::numeric_limits<float>::infinity();
        high[c] = -std::numeric_limits<float>::infinity();
    }
}

} // namespace

// Either sphere's arrays, as one run each (records a chunk at a time).
template <typename Sphere> MeshSource MeshSource::arraysOf(const Sphere& sphere, int level) {
    MeshSource source;
    source.level_ = level;
    source.vertexCount_ = sphere.vertexCount();
    source.indexCount_ = sphere.indexCount();
    source.vertices_ = [&sphere](VertexField field, std::size_t recordBytes,
                                 const VertexRecords* make, const ByteRun& take) {
        recordsOf(arrayOf(sphere, field).data(), sphere.vertexCount(), floatsPerVertex(field),
                  recordBytes, make, take);
    };
    source.triangles_ = [&sphere](std::size_t recordBytes, const TriangleRecords* make,
                                  const ByteRun& take) {
        recordsOf(sphere.indices().data(), sphere.indexCount() / 3, 3, recordBytes, make, take);
    };
    source.bounds_ = [&sphere](float* low, float* high) {
        emptyBounds(low, high);
        widenBounds(sphere.positions().data(), sphere.vertexCount(), low, high);
    };
    return source;
}

MeshSource MeshSource::of(const Icosphere& sphere) {
    MeshSource source = arraysOf(sphere, sphere.subdivision());
    source.smooth_ = sphere.smooth();
    return source;
}

MeshSource MeshSource::of(const EquirectSphere& sphere, int level) {
    MeshSource source = arraysOf(sphere, level);
    source.smooth_ = true;
    source.equirect_ = true;
    return source;
}

// Each run's records are made by the thread that computed it, in the run's own buffer.
MeshSource MeshSource::streamed(float radius, int level, bool smooth) {
    // Shared by the passes; the layout is only read once made.
    const auto layout = std::make_shared<const BuildLayout>(level, smooth);
    const auto buffers = std::make_shared<RingBuffers>();
    MeshSource source;
    source.level_ = layout->level();
    source.smooth_ = smooth;
    source.vertexCount_ = layout->firstVertex(layout->rowCount());
    source.indexCount_ = layout->firstIndex(layout->rowCount());
    source.vertices_ = [layout, radius, buffers](VertexField field, std::size_t recordBytes,
                                                 const VertexRecords* make, const ByteRun& take) {
        const std::size_t itemBytes = floatsPerVertex(field) * sizeof(float);
        const std::size_t bytes = make != nullptr ? recordBytes : itemBytes;
        forEachRunInOrder(
            *layout, writingPass(std::max(bytes, itemBytes)),
            [&](std::uint32_t row) { return layout->firstVertex(row); },
            [&](std::uint32_t first, std::uint32_t end, void* to) {
                auto* vertices = static_cast<float*>(to);
                icosphere::buildInto(*layout, radius, first, end, buffersFor(field, vertices));
                const std::size_t count = layout->firstVertex(end) - layout->firstVertex(first);
                if (make != nullptr) {
                    (*make)(vertices, count, static_cast<unsigned char*>(to));
                }
                return count * bytes;
            },
            take, *buffers);
    };
    source.triangles_ = [layout, radius, buffers](std::size_t recordBytes,
                                                  const TriangleRecords* make,
                                                  const ByteRun& take) {
        const std::size_t itemBytes = 3 * sizeof(std::uint32_t);
        const std::size_t bytes = make != nullptr ? recordBytes : itemBytes;
        // Counted in indices, three to a triangle.
        forEachRunInOrder(
            *layout, writingPass((std::max(bytes, itemBytes) + 2) / 3),
            [&](std::uint32_t row) { return layout->firstIndex(row); },
            [&](std::uint32_t first, std::uint32_t end, void* to) {
                MeshBuffers out;
                out.indices = static_cast<std::uint32_t*>(to);
                icosphere::buildInto(*layout, radius, first, end, out);
                const std::size_t count = (layout->firstIndex(end) - layout->firstIndex(first)) / 3;
                if (make != nullptr) {
                    (*make)(out.indices, count, static_cast<unsigned char*>(to));
                }
                return count * bytes;
            },
            take, *buffers);
    };
    // Each thread bounds the runs it computes; the runs' bounds are folded in order.
    source.bounds_ = [layout, radius, buffers](float* low, float* high) {
        emptyBounds(low, high);
        forEachRunInOrder(
            *layout, {3 * sizeof(float), sizeof(float[6]), kBoundsRunBytes, kMostBoundsThreads},
            [&](std::uint32_t row) { return layout->firstVertex(row); },
            [&](std::uint32_t first, std::uint32_t end, void* to) {
                auto* positions = static_cast<float*>(to);
                icosphere::buildInto(*layout, radius, first, end,
                                     buffersFor(VertexField::positions, positions));
                const std::size_t count = layout->firstVertex(end) - layout->firstVertex(first);
                float bounds[6];
                emptyBounds(bounds, bounds + 3);
                widenBounds(positions, count, bounds, bounds + 3);
                std::memcpy(to, bounds, sizeof bounds);
                return sizeof bounds;
            },
            [&](const unsigned char* run, std::size_t) {
                float bounds[6];
                std::memcpy(bounds, run, sizeof bounds);
                widenBounds(bounds, 1, low, high);
                widenBounds(bounds + 3, 1, low, high);
            },
            *buffers);
    };
    return source;
}

void MeshSource::forEachVertexRun(VertexField field, const VertexRun& take) const {
    const std::size_t vertexBytes = floatsPerVertex(field) * sizeof(float);
    vertices_(field, vertexBytes, nullptr, [&](const unsigned char* bytes, std::size_t size) {
        take(reinterpret_cast<const float*>(bytes), size / vertexBytes);
    });
}

void MeshSource::forEachIndexRun(const IndexRun& take) const {
    triangles_(
        3 * sizeof(std::uint32_t), nullptr, [&](const unsigned char* bytes, std::size_t size) {
            take(reinterpret_cast<const std::uint32_t*>(bytes), size / sizeof(std::uint32_t));
        });
}

void MeshSource::forEachVertexRecordRun(VertexField field, std::size_t recordBytes,
                                        const VertexRecords& make, const ByteRun& take) const {
    vertices_(field, recordBytes, &make, take);
}

void MeshSource::forEachTriangleRecordRun(std::size_t recordBytes, const TriangleRecords& make,
                                          const ByteRun& take) const {
    triangles_(recordBytes, &make, take);
}
