// The export rows: PLY and GLB files written from a built sphere, against writing the same
// number of bytes to a file on the same disk.
#pragma once

class BenchTable;

void registerExportBenchmarks();
void addExportRows(BenchTable& table);
