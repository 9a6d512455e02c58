// The frame rows: in one process with a hidden 500 x 500 window and a real context (swap
// interval 0), the median drawFrame at level 3 against a bare frame (clear and swap only), and
// drawInfoOverlay alone.
#pragma once

class BenchTable;

void registerFrameBenchmarks();
void addFrameRows(BenchTable& table);
