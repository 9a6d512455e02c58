#include "FrameBench.h"

#include "BenchTable.h"

// Hook: the frame benchmarks join once the text renderer is complete. They register here (a
// window and context made once, before the run) and add their rows below, measured against the
// bare frame the same way the geometry rows are measured against their floors.
void registerFrameBenchmarks() {}

void addFrameRows(BenchTable& table) {
    table.addPending("frame drawFrame n=3", "not measured yet (against a bare frame)");
    table.addPending("frame drawInfoOverlay", "not measured yet (against a bare frame)");
}
