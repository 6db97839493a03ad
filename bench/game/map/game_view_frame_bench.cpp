// A game-view frame on the recording device at 1280 x 720: the stage root started on the
// fixture archives with the synthetic map loaded, a HUD screen over it with the HUD's root
// layer built, and per frame the view's Update, PostUpdate (its camera, the renderer's update,
// the environment's steps), PreDraw and Draw with the stage frame it runs; beside the
// renderer's frame alone (its update, the shadow map's job the view's update asks for, and the
// stage root's frame into the same targets). Camera at rest and panning every frame. The
// goal: the view adds at most 0.3 ms to the renderer's frame, at rest and panning (beside the
// renderer's frame with its camera moving alike).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/game/map/stage_bench_data.h"
#include "engine/gfx/graphics_device.h"
#include "engine/scene/camera.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "lib/owinsys/app/config.h"

namespace {

class GameViewFrameData {
 public:
  GameViewFrameData()
      : data_("game_view_frame_bench", {.syntheticMap = true, .width = 1280, .height = 720}) {
    if (!data_.Ready()) return;
    data_.Options().capabilitiesChecked = 1;
    od3d_config::Instance().width = 1280;
    od3d_config::Instance().height = 720;
    root_ = data_.StartRoot();
    if (root_ == nullptr || !LoadStageMapData(root_->Render())) return;
    CScreenBase::ClearSavedCameraState();
    if (!GetMainHud().Build()) return;
    screen_ = new CMainHudScreen();
    screen_->Initialize();
    ready_ = true;
  }
  ~GameViewFrameData() {
    if (screen_ != nullptr) {
      screen_->Finalize();
      delete screen_;
    }
    GetMainHud().Teardown();
  }
  GameViewFrameData(const GameViewFrameData&) = delete;
  GameViewFrameData& operator=(const GameViewFrameData&) = delete;

  bool Ready() const { return ready_; }
  CMainHudScreen& Screen() { return *screen_; }

  void RendererFrame() {
    obgl::CDX9GraphicsDevice* device = data_.Device();
    device->BeginFrame(kStageBenchFrameClear, 0xFF000000u, 1.0f, 0);
    root_->Render().Update();
    // The shadow map's job, fitted to the camera, as the view's update asks the renderer for it.
    root_->PrepareShadowMap();
    root_->BeginFrameTargets(device);
    root_->RenderFrame(device);
    root_->PostEffect().Resolve(nullptr);
    device->EndFrame();
  }

  // The stage camera moved by dx along x (eye and target) as a pan moves it.
  void MoveStageCamera(float dx) {
    obgl::CCamera& camera = root_->GetCamera();
    Vector4 eye = camera.eye;
    Vector4 target = camera.target;
    eye.x += dx;
    target.x += dx;
    camera.SetEye(eye);
    camera.SetTarget(target);
    camera.UpdateMatrices(true, false);
  }

  void ViewFrame() {
    obgl::CDX9GraphicsDevice* device = data_.Device();
    device->BeginFrame(kStageBenchFrameClear, 0xFF000000u, 1.0f, 0);
    screen_->Update();
    screen_->PostUpdate();
    screen_->RenderStage();
    screen_->PreDraw();
    screen_->Draw();
    device->EndFrame();
  }

 private:
  StageBenchData data_;
  CStageRoot* root_ = nullptr;
  CMainHudScreen* screen_ = nullptr;
  bool ready_ = false;
};

void BM_RendererFrameAlone(benchmark::State& state) {
  GameViewFrameData data;
  if (!data.Ready()) {
    state.SkipWithError("no stage");
    return;
  }
  // The camera where the view stands.
  data.ViewFrame();
  for (auto _ : state) data.RendererFrame();
}
BENCHMARK(BM_RendererFrameAlone)->Unit(benchmark::kMicrosecond);

// The renderer's frame alone with its camera moving every frame as the panning view's does:
// the baseline of the panning view, whose camera change costs the renderer its level of
// detail and visibility refresh.
void BM_RendererFramePanning(benchmark::State& state) {
  GameViewFrameData data;
  if (!data.Ready()) {
    state.SkipWithError("no stage");
    return;
  }
  data.ViewFrame();
  float step = 0.5f;
  std::int32_t frames = 0;
  for (auto _ : state) {
    if (++frames % 200 == 0) step = -step;
    data.MoveStageCamera(step);
    data.RendererFrame();
  }
}
BENCHMARK(BM_RendererFramePanning)->Unit(benchmark::kMicrosecond);

void BM_GameViewFrameAtRest(benchmark::State& state) {
  GameViewFrameData data;
  if (!data.Ready()) {
    state.SkipWithError("no stage");
    return;
  }
  for (auto _ : state) data.ViewFrame();
}
BENCHMARK(BM_GameViewFrameAtRest)->Unit(benchmark::kMicrosecond);

void BM_GameViewFramePanning(benchmark::State& state) {
  GameViewFrameData data;
  if (!data.Ready()) {
    state.SkipWithError("no stage");
    return;
  }
  double step = 0.5;
  std::int32_t frames = 0;
  for (auto _ : state) {
    // Back and forth over the same ground, so that every frame moves the view.
    if (++frames % 200 == 0) step = -step;
    data.Screen().OwnCamera().PanRelative(step, 0.0);
    data.ViewFrame();
  }
}
BENCHMARK(BM_GameViewFramePanning)->Unit(benchmark::kMicrosecond);

}  // namespace
