#include "ChunkPipeline.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

constexpr std::size_t kBuffers = 2;

struct Pipeline {
    Pipeline(std::size_t chunkCount, std::size_t chunkBytes, const FillChunk& fillChunk)
        : count(chunkCount), fill(fillChunk) {
        for (auto& buffer : buffers) {
            buffer.resize(chunkBytes);
        }
    }

    const std::size_t count;
    const FillChunk& fill;
    std::vector<unsigned char> buffers[kBuffers];
    std::size_t lengths[kBuffers] = {};
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t filled = 0;  // chunks filled so far
    std::size_t written = 0; // chunks handed to the sink, whose buffers are free again
    bool stopped = false;    // the sink failed: fill no more
};

// The second thread: fills each chunk as soon as a buffer is free.
void* fillAll(void* context) {
    Pipeline& pipeline = *static_cast<Pipeline*>(context);
    for (std::size_t index = 0; index < pipeline.count; ++index) {
        {
            std::unique_lock<std::mutex> lock(pipeline.mutex);
            pipeline.changed.wait(
                lock, [&] { return pipeline.stopped || index - pipeline.written < kBuffers; });
            if (pipeline.stopped) {
                return nullptr;
            }
        }
        const std::size_t slot = index % kBuffers;
        pipeline.lengths[slot] = pipeline.fill(index, pipeline.buffers[slot].data());
        {
            std::lock_guard<std::mutex> lock(pipeline.mutex);
            pipeline.filled = index + 1;
        }
        pipeline.changed.notify_one();
    }
    return nullptr;
}

// This thread: writes each chunk once it is filled, then frees its buffer.
void writeAll(Pipeline& pipeline, ByteSink& out) {
    for (std::size_t index = 0; index < pipeline.count; ++index) {
        const std::size_t slot = index % kBuffers;
        {
            std::unique_lock<std::mutex> lock(pipeline.mutex);
            pipeline.changed.wait(lock, [&] { return pipeline.filled > index; });
        }
        out.write(pipeline.buffers[slot].data(), pipeline.lengths[slot]);
        {
            std::lock_guard<std::mutex> lock(pipeline.mutex);
            pipeline.written = index + 1;
            pipeline.stopped = !out.ok();
        }
        pipeline.changed.notify_one();
        if (!out.ok()) {
            return;
        }
    }
}

void fillAndWriteInTurn(Pipeline& pipeline, ByteSink& out) {
    for (std::size_t index = 0; index < pipeline.count && out.ok(); ++index) {
        const std::size_t length = pipeline.fill(index, pipeline.buffers[0].data());
        out.write(pipeline.buffers[0].data(), length);
    }
}

} // namespace

void writeChunks(ByteSink& out, std::size_t count, std::size_t chunkBytes, const FillChunk& fill) {
    Pipeline pipeline(count, chunkBytes, fill);
    // pthread_create rather than std::thread, which would throw where a thread cannot start:
    // then the chunks are simply filled on this thread.
    pthread_t filler;
    if (count < 2 || !out.ok() || pthread_create(&filler, nullptr, fillAll, &pipeline) != 0) {
        fillAndWriteInTurn(pipeline, out);
        return;
    }
    writeAll(pipeline, out);
    pthread_join(filler, nullptr);
}
