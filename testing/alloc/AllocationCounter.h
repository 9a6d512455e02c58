#pragma once

#include <cstdint>

// Counts calls of the global operator new between start and stop; a binary that links this
// library has every form of operator new and delete replaced. Drawing and measuring text run
// every frame and must not allocate. Atomic: the GL driver's threads may allocate meanwhile.
void startCountingAllocations();
int stopCountingAllocations();

// The bytes of the blocks operator new has handed out and delete not yet taken back, as asked
// for (the allocator's own overhead not counted), and the most of them at once since
// startMeasuringHeap, which starts from the bytes live at that moment.
std::uint64_t liveHeapBytes();
void startMeasuringHeap();
std::uint64_t peakHeapBytes();
