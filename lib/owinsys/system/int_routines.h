// Small integer routines used by the same callers as the random numbers: sorting
// comparison, weighted average, share in percent and integer square root.
#pragma once

#include <cstdint>

// a < b (signed); the comparison handed to sorting routines.
inline bool LessInt(int32_t a, int32_t b) { return a < b; }
// (a * wa + b * wb) / (wa + wb), truncating; 0 when the weights sum to 0.
int32_t WeightedAverage(int32_t a, int32_t wa, int32_t b, int32_t wb);
// a's share of a + b in percent, clamped to 1..100; 50 when a + b = 0 or a = b.
int32_t SharePercent(int32_t a, int32_t b);
// Integer square root rounded down; negative arguments give the negated root of |a|.
int32_t IntSqrt(int32_t a);
