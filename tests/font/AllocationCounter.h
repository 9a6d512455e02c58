#pragma once

// Counts calls of the global operator new between start and stop (this test binary replaces
// it). Drawing and measuring text run every frame and must not allocate.
void startCountingAllocations();
int stopCountingAllocations();
