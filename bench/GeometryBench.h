// The geometry rows: flat and smooth builds against writing their output into fresh arrays, and
// how the cost per triangle grows with the level.
#pragma once

class BenchTable;

void registerGeometryBenchmarks();
void addGeometryRows(BenchTable& table);
