// The exporter's whole-process rows: icosphere-export from spawn to exit, the sphere built in
// the process, against a process that writes the same number of bytes to the same disk.
#pragma once

class BenchTable;

void addExportProcessRows(BenchTable& table);
