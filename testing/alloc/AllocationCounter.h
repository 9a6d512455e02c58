#pragma once

// Counts calls of the global operator new between start and stop; a binary that links this
// library has every form of operator new and delete replaced. Drawing and measuring text run
// every frame and must not allocate. Atomic: the GL driver's threads may allocate meanwhile.
void startCountingAllocations();
int stopCountingAllocations();
