// The game_ui benchmark program's count of allocations: its one global operator new (in
// widget_frame_bench.cpp) counts every allocation of the program, so a benchmark checks that
// a steady pass makes none.
#pragma once

#include <cstdint>

uint64_t BenchAllocationCount();
