// The full map frame of the renderer at 1280 x 720 on Mesa's software renderer (OpenGL through
// EGL surfaceless): the stage root started on the fixture archives with the synthetic map, the
// map data loaded, the camera at rest at zoom level 3, then per frame the update and every pass,
// finished on the GPU. Beside it, on a context of its own, a plain OpenGL frame that draws the
// same number of triangles from one static buffer in one call, tiling the frame once, with the
// same clears. Goal: the stage frame within 1.3 times the plain one. "triangles" counts the
// stage frame's triangles (instanced draws count their mesh once).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/game/map/stage_bench_data.h"
#include "bench/support/plain_gl_frame.h"
#include "engine/gfx/graphics_device.h"
#include "game/map/stage/stage_root.h"
#include "platform/gfx9/call_log.h"
#include "platform/gfx9/device.h"
#include "platform/gfx9/gl_context.h"

namespace {

constexpr std::int32_t kWidth = 1280;
constexpr std::int32_t kHeight = 720;

// The triangles of the draws a device logged since `mark` (lists, strips and fans).
std::uint64_t LoggedTriangles(const gfx9::CallLog& log, std::size_t mark) {
  constexpr std::uint64_t kTriangleList = 4, kTriangleFan = 6;
  std::uint64_t triangles = 0;
  for (const gfx9::Call& call : log.CallsSince(mark)) {
    const std::uint64_t type = call.Arg(0);
    if (type < kTriangleList || type > kTriangleFan) continue;
    if (call.op == gfx9::Op::kDrawPrimitive) triangles += call.Arg(2);
    if (call.op == gfx9::Op::kDrawIndexedPrimitive) triangles += call.Arg(5);
  }
  return triangles;
}

class GlStageFrame {
 public:
  GlStageFrame()
      : data_("stage_render_gl_frame_bench",
              {.syntheticMap = true, .width = kWidth, .height = kHeight, .gl = true}) {
    if (!data_.Ready()) return;
    data_.Options().capabilitiesChecked = 1;
    root_ = data_.StartRoot();
    if (root_ == nullptr || !LoadStageMapData(root_->Render())) return;
    root_->Render().SetViewQuery(&view_);
    view_.controller.SetDistance(view_.controller.GetZoomLevelDistance(3));
    const float distance = float(view_.controller.GetDistance());
    const Vector4 eye{kStageBenchTarget.x, kStageBenchTarget.y + distance * 0.8f,
                      kStageBenchTarget.z - distance * 0.6f, 1.0f};
    root_->GetCamera().Setup(eye, kStageBenchTarget, kStageBenchUp, 0.0f, 0.8f, 1.0f, 8000.0f,
                             16.0f / 9.0f, 0.0f);
    ready_ = true;
  }
  ~GlStageFrame() {
    if (root_ != nullptr) root_->Render().SetViewQuery(nullptr);
  }
  GlStageFrame(const GlStageFrame&) = delete;
  GlStageFrame& operator=(const GlStageFrame&) = delete;

  bool Ready() const { return ready_; }

  void Frame() {
    obgl::CDX9GraphicsDevice* device = data_.Device();
    device->BeginFrame(kStageBenchFrameClear, 0xFF000000u, 1.0f, 0);
    root_->Render().Update();
    root_->RenderFrame(device);
    device->EndFrame();
    glFinish();
  }

  // The triangles one frame draws.
  std::uint64_t CountTriangles() {
    gfx9::CallLog& log = data_.Device()->D3DDevice()->Log();
    log.SetEnabled(true);
    const std::size_t mark = log.Mark();
    Frame();
    const std::uint64_t triangles = LoggedTriangles(log, mark);
    log.SetEnabled(false);
    log.Clear();
    return triangles;
  }

 private:
  StageBenchData data_;
  CStageRoot* root_ = nullptr;
  StageBenchView view_;
  bool ready_ = false;
};

// The stage frame's triangle count, measured once per process.
std::uint64_t StageFrameTriangles() {
  static const std::uint64_t triangles = [] {
    GlStageFrame frame;
    if (!frame.Ready()) return std::uint64_t{0};
    frame.Frame();
    return frame.CountTriangles();
  }();
  return triangles;
}

void BM_MapFrameOnLlvmpipe(benchmark::State& state) {
  const std::uint64_t triangles = StageFrameTriangles();
  GlStageFrame frame;
  if (!frame.Ready()) {
    state.SkipWithError("no map stage on OpenGL");
    return;
  }
  frame.Frame();
  for (auto _ : state) frame.Frame();
  state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_MapFrameOnLlvmpipe)->Unit(benchmark::kMillisecond);

void BM_PlainGlFrameOfTheSameTriangles(benchmark::State& state) {
  const std::uint64_t triangles = StageFrameTriangles();
  hzbench::PlainGlFrame frame(triangles, kWidth, kHeight);
  if (!frame.Ready()) {
    state.SkipWithError("no OpenGL context or no stage frame to match");
    return;
  }
  frame.Frame();
  for (auto _ : state) frame.Frame();
  state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_PlainGlFrameOfTheSameTriangles)->Unit(benchmark::kMillisecond);

}  // namespace
