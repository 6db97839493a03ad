// Small integer routines with 32-bit wrap-around arithmetic.
#include "lib/owinsys/system/int_routines.h"

namespace {

int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

}  // namespace

int32_t WeightedAverage(int32_t a, int32_t wa, int32_t b, int32_t wb) {
  int32_t weight = Wrap(int64_t(wa) + wb);
  if (weight == 0) return 0;
  int32_t sum = Wrap(int64_t(Wrap(int64_t(a) * wa)) + Wrap(int64_t(b) * wb));
  if (weight == -1 && sum == INT32_MIN) return sum;  // the one quotient that overflows
  return sum / weight;
}

int32_t SharePercent(int32_t a, int32_t b) {
  int32_t total = Wrap(int64_t(a) + b);
  if (total == 0 || a == b) return 50;
  int32_t scaled = Wrap(int64_t(a) * 100);
  int32_t share = (total == -1 && scaled == INT32_MIN) ? scaled : scaled / total;
  if (share < 1) return 1;
  if (share > 100) return 100;
  return share;
}

int32_t IntSqrt(int32_t a) {
  if (a == 0) return 0;
  if (a > 0) {
    int32_t r = 1;
    int32_t b = a;
    while (r < b) {
      b /= 2;
      r *= 2;
    }
    int32_t c = (r + a / r) / 2;
    while (c < r) {
      r = c;
      c = (r + a / r) / 2;
    }
    return r;
  }
  // Negative arguments in 64 bits: the estimate's doubling and the Newton sums can pass
  // the 32-bit range for large magnitudes.
  int64_t r = -1;
  int64_t b = a;
  while (r > b) {
    b /= 2;
    r *= 2;
  }
  int64_t c = (r - a / r) / 2;
  while (r < c) {
    r = c;
    c = (r - a / r) / 2;
  }
  return int32_t(r);
}
