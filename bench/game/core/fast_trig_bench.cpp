// SinCos beside the runtime's sine and cosine over the same angles in [-2 pi, 2 pi].
#include "game/core/fast_trig.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// The fixed seed makes each call return the same 4,096 angles in the same order, so both
// benchmarks work on identical input.
std::vector<float> TrigBenchAngles() {
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> angles(-6.2831855f, 6.2831855f);
  std::vector<float> out(4096);
  for (float& a : out) a = angles(random);
  return out;
}

void BM_SinCosPolynomial(benchmark::State& state) {
  const std::vector<float> angles = TrigBenchAngles();
  for (auto _ : state) {
    for (float a : angles) {
      float s = 0.0f, c = 0.0f;
      SinCos(a, &s, &c);
      // Both results count as used here; otherwise the compiler could drop whatever work it can
      // see has no effect.
      benchmark::DoNotOptimize(s);
      benchmark::DoNotOptimize(c);
    }
  }
  // One item is one angle, meaning a sine and a cosine together: 10 iterations report 40,960
  // items.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(angles.size()));
}
BENCHMARK(BM_SinCosPolynomial);

void BM_SinCosStdSinPlusStdCos(benchmark::State& state) {
  const std::vector<float> angles = TrigBenchAngles();
  for (auto _ : state) {
    for (float a : angles) {
      float s = std::sin(a);
      float c = std::cos(a);
      benchmark::DoNotOptimize(s);
      benchmark::DoNotOptimize(c);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(angles.size()));
}
BENCHMARK(BM_SinCosStdSinPlusStdCos);

}  // namespace
