// The banner strip batch's frame work: 1,024 strips begun, added and filled into the vertex
// stream, beside a plain copy of the same vertex bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/game/map/stage_bench_data.h"
#include "game/map/stage/banner_strip_batch.h"

namespace {

void BM_BannerFill1024Strips(benchmark::State& state) {
  StageBenchData data("banner_fill_bench");
  if (!data.Ready()) {
    state.SkipWithError("no stage data");
    // SkipWithError only marks the run as failed, so the return is needed to keep the code below
    // from running.
    return;
  }
  CStageRoot* root = SetUpStageRoot();
  root->SetDeviceRegistry(&data.Registry());
  // Start reports success as 0. An inactive batch also ends the run, since there would be no
  // strips to time.
  if (root->Start(false) != 0 || !root->BannerBatch().IsActive()) {
    state.SkipWithError("no stage");
    return;
  }
  CBannerStripBatch& batch = root->BannerBatch();
  std::vector<Matrix44> places(kBannerStrips);
  // Lays the strips out in rows of 32, 4 units apart: strip 33 stands at x = 4, z = 4.
  for (int32_t i = 0; i < kBannerStrips; ++i)
    MatrixTranslation(&places[size_t(i)],
                      Vector4{float(i % 32) * 4.0f, 0.0f, float(i / 32) * 4.0f, 1.0f});
  for (auto _ : state) {
    batch.Begin(root->GetCamera());
    // The kinds cycle 0, 1, 2, so neighbouring strips in the order of adding always differ in
    // kind.
    for (int32_t i = 0; i < kBannerStrips; ++i)
      batch.AddStrip(places[size_t(i)], 0.0048f, i, BannerKind(i % 3));
    batch.Fill();
    benchmark::DoNotOptimize(batch.Vertices());
  }
  // Both benchmarks report the same byte count per iteration, so their throughputs compare
  // directly.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBannerVertexBytes));
}
BENCHMARK(BM_BannerFill1024Strips)->Unit(benchmark::kMicrosecond);

// The baseline: the vertex bytes of 1,024 strips copied once.
void BM_BannerVertexBytesMemcpy(benchmark::State& state) {
  std::vector<unsigned char> from(kBannerVertexBytes, 1);
  std::vector<unsigned char> to(kBannerVertexBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kBannerVertexBytes);
    benchmark::DoNotOptimize(to.data());
    // Makes the copied bytes count as observed, so that the repeated identical copies are not
    // optimised away.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBannerVertexBytes));
}
BENCHMARK(BM_BannerVertexBytesMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
