// The start-up rows: the real program from its start to its first presented frame, and its peak
// resident memory, against a bare program that creates the same window and context and presents
// one cleared frame; medians of several runs through the end-to-end harness.
#pragma once

class BenchTable;

void addStartUpRows(BenchTable& table);
