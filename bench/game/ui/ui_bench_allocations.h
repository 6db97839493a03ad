// The count of operator new calls of the UI benchmark program (its counting operator new
// lives in widget_frame_bench.cpp): benchmarks read it before and after their frames.
#pragma once

#include <cstdint>

uint64_t UiBenchAllocationCount();
