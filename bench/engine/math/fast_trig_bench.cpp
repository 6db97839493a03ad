// SinCos beside the runtime's sine and cosine: scattered angles in [-2 pi, 2 pi], and the
// slowly turning angles of an animation (a sway or a rotating figure) that the callers pass;
// one call per angle, and the array form over all 4,096 at once.
#include "engine/math/fast_trig.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<float> TrigBenchAngles(bool turning) {
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> angles(-6.2831855f, 6.2831855f);
  std::vector<float> out(4096);
  float turn = -6.2831855f;
  for (float& a : out) {
    if (turning) {
      turn = turn >= 6.2831855f ? -6.2831855f : turn + 0.01f;
      a = turn;
    } else {
      a = angles(random);
    }
  }
  return out;
}

void BM_SinCosPolynomial(benchmark::State& state) {
  const std::vector<float> angles = TrigBenchAngles(state.range(0) != 0);
  for (auto _ : state) {
    for (float a : angles) {
      float s = 0.0f, c = 0.0f;
      SinCos(a, &s, &c);
      benchmark::DoNotOptimize(s);
      benchmark::DoNotOptimize(c);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(angles.size()));
}
// Argument 0: scattered angles; 1: a slowly turning angle.
BENCHMARK(BM_SinCosPolynomial)->Arg(0)->Arg(1);

void BM_SinCosArray(benchmark::State& state) {
  const std::vector<float> angles = TrigBenchAngles(state.range(0) != 0);
  std::vector<float> sines(angles.size());
  std::vector<float> cosines(angles.size());
  for (auto _ : state) {
    SinCosArray(angles.data(), sines.data(), cosines.data(), angles.size());
    benchmark::DoNotOptimize(sines.data());
    benchmark::DoNotOptimize(cosines.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(angles.size()));
}
BENCHMARK(BM_SinCosArray)->Arg(0)->Arg(1);

void BM_SinCosStdSinPlusStdCos(benchmark::State& state) {
  const std::vector<float> angles = TrigBenchAngles(state.range(0) != 0);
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
BENCHMARK(BM_SinCosStdSinPlusStdCos)->Arg(0)->Arg(1);

}  // namespace
