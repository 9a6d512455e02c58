// The export rows: PLY and GLB files written from a built sphere, against writing the same
// number of bytes to a file on the same disk.
#pragma once

#include <string>

class BenchTable;

void registerExportBenchmarks();
void addExportRows(BenchTable& table);
// A file's size in bytes; 0 when it cannot be read. The export rows size their floors by it.
double fileBytes(const std::string& path);
