// The start-up rows: the real program from its start to its first presented frame, and its peak
// resident memory, against a bare program that creates the same window and context, makes the
// texture every start-up must make (1024 x 512 RGB with mipmaps) and presents cleared frames;
// medians of several runs through the end-to-end harness.
#pragma once

class BenchTable;

void addStartUpRows(BenchTable& table);
