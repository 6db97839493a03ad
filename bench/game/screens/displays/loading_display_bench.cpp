// The loading display's frame update (288 backdrop tiles and 23 elements laid out, the texts'
// glyph pass and the 30 ms animation tick) beside the same 311 quads sent straight to the 2D
// batch (its budget: 100 us).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/game/ui/ui_bench_stage.h"
#include "bench/support/bench_fixture.h"
#include "engine/gfx/graphics_device.h"
#include "game/screens/displays/loading_tip_screen.h"

namespace {

// Sets the display's own update against a bare loop of quad draws. The quad count comes from the
// display's constants, 288 + 23 = 311, so a changed grid also changes the baseline's load.
constexpr int32_t kLoadingBenchQuads =
    CLoadingTipScreen::kRows * CLoadingTipScreen::kColumns + CLoadingTipScreen::kElements;

void BM_LoadingDisplayUpdate(benchmark::State& state) {
  UiBenchStage& stage = hzbench::Fixture<UiBenchStage>("loading_display");
  if (!stage.IsReady()) {
    state.SkipWithError("no UI stage");
    return;
  }
  // The not-ready return comes before Acquire, so each Acquire meets its Release.
  CLoadingTipScreen::Acquire();
  CLoadingTipScreen* display = CLoadingTipScreen::GetInstance();
  display->SetMode(2);
  for (auto _ : state) display->Update();
  CLoadingTipScreen::Release();
  state.counters["quads"] = kLoadingBenchQuads;
}
BENCHMARK(BM_LoadingDisplayUpdate)->Unit(benchmark::kMicrosecond);

void BM_LoadingDisplayQuadsStraight(benchmark::State& state) {
  UiBenchStage& stage = hzbench::Fixture<UiBenchStage>("loading_display");
  obgl::CDX9GraphicsDevice* device = stage.Device();
  if (!stage.IsReady() || device == nullptr) {
    state.SkipWithError("no UI stage");
    return;
  }
  const obgl::S_DX9_GD_POINT2 uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  // One frame and one 2D pass span all iterations, so opening and closing them stays out of the
  // time.
  device->BeginFrame(obgl::kClearColour, 0, 1.0f, 0);
  device->Begin2D();
  for (auto _ : state) {
    for (int32_t i = 0; i < kLoadingBenchQuads; ++i) {
      // Eighteen quads to a row: i = 310 gives column 4, row 17, so x = 336 and y = 714.
      const float x = float(i % 18) * 84.0f;
      const float y = float(i / 18) * 42.0f;
      const obgl::S_DX9_GD_POINT2 corners[4] = {
          {x, y}, {x + 84.0f, y}, {x, y + 42.0f}, {x + 84.0f, y + 42.0f}};
      device->DrawQuad2D(corners, uvs, 0x80808080u, 0.0f);
    }
    // Flushing in every pass charges it with its own batch instead of leaving quads queued for the
    // next.
    device->Flush2DBatch();
  }
  device->End2D();
  device->EndFrame();
  state.counters["quads"] = kLoadingBenchQuads;
}
BENCHMARK(BM_LoadingDisplayQuadsStraight)->Unit(benchmark::kMicrosecond);

}  // namespace
