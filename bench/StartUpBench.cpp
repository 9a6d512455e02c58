#include "StartUpBench.h"

#include "BenchTable.h"

// Hook: filled in with the end-to-end harness (tests/e2e, e2e_harness) and a bare program built
// beside the real one. Each run is a whole process, so these are timed directly rather than
// through Google Benchmark's loop.
void addStartUpRows(BenchTable& table) {
    table.addPending("start-up to first frame", "not measured yet (against the bare program)");
    table.addPending("start-up peak RSS", "not measured yet (against the bare program)");
}
