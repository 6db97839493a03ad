// A time-running map screen stand-in of 100 panels of pictures at 1280 x 720 on the recording
// device with the UI packs: one steady frame of the tree alone, beside the same tree with the
// map hover manager attached (its base panel open for a hovered base and refreshed every
// frame) and the field battle's 54 unit markers ticked every frame. The difference is what
// the hover manager and the markers cost a frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/game/ui/ui_bench_stage.h"
#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/test_world.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/window_widget.h"
#include "game/ui/map/battle_markers.h"
#include "game/ui/map/hover_manager.h"
#include "game/ui/map/hover_panels.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/ui/resources/image_catalogue.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"

namespace {

// 54 units spread over the screen, all in marker range.
class MapHoverBenchBattle final : public battle_marker_source {
 public:
  MapHoverBenchBattle() {
    for (int32_t i = 0; i < 54; ++i) {
      battle_mark_object o;
      // Only the address matters, as a distinct identity for the unit; the number behind it stays
      // 0. Since the marks point into this object's own array, a copy of the battle would still
      // refer to the original's.
      o.object = &ids_[size_t(i)];
      o.camera_distance = float(i % 17);
      o.position = {float(40 + 130 * (i % 9)), 0.0f, float(80 + 100 * (i / 9))};
      objects_.push_back(o);
    }
  }
  // Appends to the caller's vector and does not clear it first.
  void CollectMarkObjects(std::vector<battle_mark_object>& out) override {
    out.insert(out.end(), objects_.begin(), objects_.end());
  }
  // With every height at 0 the ground position is already the pixel position, so unit 13 lands at
  // 560, 180; a height would move the point up the screen.
  CPoint Project(const gfx9::D3DXVECTOR3& p) override {
    return CPoint(int32_t(p.x), int32_t(p.z - p.y));
  }
  // Unit 3 stays selected and unit 5 hovered in every frame, so the marker work does not vary
  // between frames.
  const void* GetSelectedUnit() override { return objects_[3].object; }
  battle_unit_look DescribeUnit(const void*) override {
    battle_unit_look look;
    look.troops = 4321;
    look.side_test = true;
    return look;
  }
  void SetHoverTarget(const void*) override {}
  bool IsSelectionToolFree() override { return true; }
  bool HasHighlightFlag(const void*) override { return false; }
  void StartHighlight(const void*) override {}
  void ReleaseSelectionTool() override {}
  int32_t SelectedMarkerLayer() override { return -1; }
  const void* GetHoveredOfficerUnit() override { return objects_[5].object; }
  CPoint GetMousePosition() override { return CPoint(0, 0); }
  battle_tray_unit DescribeTrayUnit(const void*) override { return {}; }
  bool IsTrayCommandAvailable(const void*, int32_t, int32_t) override { return true; }
  void IssueTrayCommand(const void*, int32_t, int32_t) override {}

 private:
  std::array<int32_t, 54> ids_{};
  std::vector<battle_mark_object> objects_;
};

// Members are destroyed in reverse order, so the markers go before the battle they were built
// with, and the stage with its device goes last.
struct MapHoverBenchScreen {
  UiBenchStage stage{"map_hover"};
  fixtures::TestWorld world;
  MapHoverBenchBattle battle;
  battle_marker_layer markers;
  bool withHover = false;
  bool ready = false;

  explicit MapHoverBenchScreen(bool hover) : withHover(hover) {
    if (!stage.IsReady()) return;
    auto* root = new screen_window(1280, 720);
    SetRootWidget(root);
    for (int32_t panel = 0; panel < 100; ++panel) {
      // Ten by ten holders of 128 x 72 tile the screen exactly; panel 37 is at 7 * 128 = 896, 3 *
      // 72 = 216.
      auto* holder = new widget(root, (panel % 10) * 128, (panel / 10) * 72, 128, 72, 1);
      // The five pictures start at 0, 20, 40, 60 and 80 and are 16 wide, so they end at 96, within
      // the holder. The whole tree has 500 pictures.
      for (int32_t i = 0; i < 5; ++i)
        new picture_widget(holder, 31403, i * 20, 40, 16, 16, nullptr);
    }
    root->Initialize();
    if (withHover) {
      // The recorder is shared by the process, so what is set here lasts until the destructor
      // replaces it.
      CMapUiSeamRecorder& seams = GetMapUiSeamRecorder();
      seams.scene_type = 10;
      seams.hud_command_menu_top = 720;
      CSeiryoku* clan = &world.Seiryoku(1);
      world.MakeSeiryokuValid(clan);
      CKyoten* base = world.PlaceKyoten(1, clan);
      seams.plates[base] = CRect(500, 500, 580, 520);
      seams.hovered_base = base;
      CreateHoverManager();
      hover_manager* manager = GetHoverManager();
      manager->AttachTo(root);
      UpdateWidgets(0);
      manager->ShowBase(base);
      // Ends the panel's opening at once, so that the measured frames show the open panel and not
      // its transition.
      manager->GetBasePanel()->FinishTransition();
      markers.Build(root, 1280, 720, &battle);
    }
    ready = true;
  }
  ~MapHoverBenchScreen() {
    if (withHover) {
      // The markers and the manager were attached to the root, so they are taken down before
      // ShutdownWidgets ends the tree.
      markers.Teardown();
      DestroyHoverManager();
      // A fresh recorder drops the plate and hovered-base pointers, which lead into this screen's
      // world and would otherwise outlast it.
      GetMapUiSeamRecorder() = CMapUiSeamRecorder{};
    }
    ShutdownWidgets();
  }

  void DrawFrame() {
    obgl::CDX9GraphicsDevice* device = stage.Device();
    // The markers tick ahead of the widget update, so what they change is taken up and drawn in
    // the same frame. The idle screen leaves this step out.
    if (withHover) markers.Tick();
    UpdateWidgets(0);
    device->BeginFrame(obgl::kClearColour, 0, 1.0f, 0);
    device->Begin2D();
    DrawWidgets();
    device->Flush2DBatch();
    device->End2D();
    device->EndFrame();
  }
};

void RunMapHoverFrames(benchmark::State& state, bool withHover) {
  MapHoverBenchScreen screen(withHover);
  if (!screen.ready) {
    state.SkipWithError("no device or packs");
    return;
  }
  // Three untimed frames let first-time work finish before the steady frame is measured.
  for (int32_t i = 0; i < 3; ++i) screen.DrawFrame();
  for (auto _ : state) screen.DrawFrame();
}

void BM_IdleMapScreenFrame(benchmark::State& state) { RunMapHoverFrames(state, false); }
BENCHMARK(BM_IdleMapScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_MapScreenFrameWithHoverManagerAnd54Markers(benchmark::State& state) {
  RunMapHoverFrames(state, true);
}
BENCHMARK(BM_MapScreenFrameWithHoverManagerAnd54Markers)->Unit(benchmark::kMicrosecond);

}  // namespace
