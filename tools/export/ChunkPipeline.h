// A stream made chunk by chunk, each chunk filled on a second thread while this one writes the
// chunk before it.
#pragma once

#include "ByteSink.h"

#include <cstddef>
#include <functional>

// Fills `buffer` (chunkBytes long) with chunk `index` and returns the chunk's length in bytes.
using FillChunk = std::function<std::size_t(std::size_t index, unsigned char* buffer)>;

// Writes chunks 0 .. count-1 to `out` in order. Each is filled by `fill` into one of two buffers
// of chunkBytes, on a second thread, while this thread hands the one filled before it to the
// sink. When no thread can be started, chunks are filled and written in turn on this one. Stops
// filling at the sink's first failure, which the sink keeps.
void writeChunks(ByteSink& out, std::size_t count, std::size_t chunkBytes, const FillChunk& fill);
