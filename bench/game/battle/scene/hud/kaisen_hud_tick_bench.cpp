// The battle HUD's per-frame tick over a field of 18 units of three officers each, seen from
// above with every unit in range, on the recording device with the UI packs: the marker
// layer's tick with 54 markers (the units and 36 more marked objects) and both trays showing
// a unit, beside projecting the same 54 objects through the battle camera once each.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "bench/game/ui/ui_bench_stage.h"
#include "engine/scene/camera.h"
#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_occupancy_grid.h"
#include "game/battle/scene/hud/kaisen_marker_source.h"
#include "game/battle/scene/selection/selection_controller.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/map/view/map_box_select.h"
#include "game/map/view/map_projection.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/map/battle_markers.h"
#include "tests/game/battle/units/battle_field.h"

namespace {

// HudTickField assembles the whole scene in its constructor, and each benchmark builds its own and
// gives up unless it is ready. The marker layer is built over FullSource, which pads the unit list
// and forwards everything else to CKaisenMarkerSource; that source sees the field through
// TopCamera. The trays use the inner source directly. One benchmark ticks the layer and then the
// trays, while the other only sends the collected positions through the same source's Project.
constexpr std::int32_t kScreenW = 1280;
constexpr std::int32_t kScreenH = 720;
constexpr std::int32_t kUnits = 18;
constexpr std::size_t kMarkedObjects = 54;

// The battle camera 60 above the field's middle, looking down.
class TopCamera final : public IBoxSelectView {
 public:
  // The eye is straight above the target, so the view runs along y. The up vector is therefore +z:
  // a y up vector would be parallel to the view and leave the screen's orientation undefined.
  explicit TopCamera(const Vector4& target) {
    camera_.Setup({target.x, target.y + 60.0f, target.z, 1.0f}, target, {0, 0, 1, 0}, 0.0f, 1.0f,
                  1.0f, 1000.0f, float(kScreenW) / float(kScreenH), 0.0f);
  }
  bool GameViewExists() override { return true; }
  std::int32_t ZoomLevel() override { return 1; }
  bool IsCommandPanelOpen() override { return false; }
  bool IsMapFocusBlocking() override { return false; }
  bool AcceptsMapInput() override { return true; }
  bool GetScreenView(MapScreenView* view) override {
    *view = MakeMapScreenView(camera_, {kScreenW, kScreenH, 0, 0, 0.0f, 1.0f});
    return true;
  }
  std::span<const MiniMapArmyMarker> MiniMapArmyMarkers() override { return {}; }
  void DrawRect(const CRect&, std::uint32_t) override {}

 private:
  obgl::CCamera camera_;
};

// The battle's units through the program's source, and marked objects beside them up to 54.
class FullSource final : public battle_marker_source {
 public:
  // Only a reference is kept, so the inner source must outlive this object.
  explicit FullSource(CKaisenMarkerSource& inner) : inner_(inner) {}
  void CollectMarkObjects(std::vector<battle_mark_object>& out) override {
    // The list may already hold entries, so the start of this call's own entries is remembered.
    const std::size_t first = out.size();
    inner_.CollectMarkObjects(out);
    // The index starts at the number of entries the inner source added: after 18 units it runs
    // from 18 to 53 and adds 36. If the inner source added none, there is nothing to copy and the
    // loop does not start.
    for (std::size_t i = out.size() - first; i < kMarkedObjects && out.size() > first; ++i) {
      // The entry is copied by value because push_back may move the vector's storage. Index 18
      // copies the first unit and index 53 the last, so fillers share the units' positions.
      battle_mark_object o = out[first + i % kUnits];
      // The address of an array element serves as the identity. It is distinct for each filler and
      // stays the same from one call to the next, and the integer behind it is not used here.
      o.object = &fillers_[i];
      o.kind = battle_object_kind::kMarkedObject;
      o.shown = true;
      out.push_back(o);
    }
  }
  CPoint Project(const gfx9::D3DXVECTOR3& p) override { return inner_.Project(p); }
  const void* GetSelectedUnit() override { return inner_.GetSelectedUnit(); }
  battle_unit_look DescribeUnit(const void* u) override { return inner_.DescribeUnit(u); }
  void SetHoverTarget(const void* o) override { inner_.SetHoverTarget(o); }
  bool IsSelectionToolFree() override { return inner_.IsSelectionToolFree(); }
  bool HasHighlightFlag(const void* o) override { return inner_.HasHighlightFlag(o); }
  void StartHighlight(const void* o) override { inner_.StartHighlight(o); }
  void ReleaseSelectionTool() override { inner_.ReleaseSelectionTool(); }
  int32_t SelectedMarkerLayer() override { return inner_.SelectedMarkerLayer(); }
  const void* GetHoveredOfficerUnit() override { return inner_.GetHoveredOfficerUnit(); }
  CPoint GetMousePosition() override { return inner_.GetMousePosition(); }
  battle_tray_unit DescribeTrayUnit(const void* u) override { return inner_.DescribeTrayUnit(u); }
  bool IsTrayCommandAvailable(const void* u, int32_t mode, int32_t button) override {
    return inner_.IsTrayCommandAvailable(u, mode, button);
  }
  void IssueTrayCommand(const void* u, int32_t mode, int32_t button) override {
    inner_.IssueTrayCommand(u, mode, button);
  }

 private:
  CKaisenMarkerSource& inner_;
  std::array<int, kMarkedObjects> fillers_{};
};

// Members are declared before those that point to them: the camera before the source, the source
// before the full source, and that before the layer. Destruction runs in reverse, so keep this
// order.
struct HudTickField {
  UiBenchStage stage{"kaisen_hud"};
  fixtures::TestWorld world;
  battle_test::BattleField field;
  battle_test::FlatBattleStage ground;
  std::unique_ptr<TopCamera> camera;
  CKaisenMarkerSource source;
  std::unique_ptr<FullSource> full;
  battle_marker_layer layer;
  std::vector<battle_mark_object> objects;
  // This stays false when the constructor returns early, so test it before using the layer or the
  // trays.
  bool ready = false;

  HudTickField() {
    if (!stage.IsReady() || !field.Up() ||
        field.Manager().Terrain().Init(&field.Heap(), &ground) != 1 ||
        GetSelectionController().Init(&field.Heap()) != 1)
      return;
    for (std::int32_t i = 0; i < kUnits; ++i) {
      const std::int32_t side = i % 2;
      std::vector<CBushou*> officers;
      // Unit 0 gets officers 100 to 102 and unit 17 gets 151 to 153, so no officer serves in two
      // units.
      for (std::int32_t k = 0; k < 3; ++k) officers.push_back(&world.Bushou(100 + 3 * i + k));
      CKaisenButai& unit =
          field.Place({.index = i,
                       .side = side,
                       .at = {(30 + 2 * (i / 2)) * 1024, (side == 0 ? 30 : 36) * 1024},
                       .heading = {battle_math::kQ15One, 0},
                       .blocks = 8,
                       .figureBudget = 1,
                       .troops = 3000,
                       .officers = officers});
      // As the battle's step lists the blocks where they stand.
      for (CKaisenSubUnit* block = unit.FirstSubUnit(); block != nullptr;
           block = CKaisenButai::NextSubUnit(block))
        GetOccupancyGrid().MoveTo(block, CKaisenOccupancyGrid::CellOf(block->position));
      // The flag is added with an OR so that the flags the unit already has are kept.
      unit.flags |= kaisen_marker::kFirstCommandFlag;
    }
    // The units stand at 30 to 46 along x and at 30 or 36 along y, so (38, 33) is the exact
    // middle.
    camera = std::make_unique<TopCamera>(field.Manager().TerrainPoint({38 * 1024, 33 * 1024}));
    source.SetView(camera.get());
    full = std::make_unique<FullSource>(source);
    auto* root = new widget(nullptr, 0, 0, kScreenW, kScreenH, 1);
    // The root is installed and initialised first because the layer and the trays are built under
    // it.
    SetRootWidget(root);
    root->Initialize();
    layer.Build(root, kScreenW, kScreenH, full.get());
    battle_tray_table& trays = GetBattleTrays();
    // The trays sit at x = 16 and x = 916. They show units 0 and 1, which are on opposite sides
    // because a unit's side is its index modulo 2.
    for (std::int32_t side = 0; side < 2; ++side) {
      auto* tray = new battle_cmd_tray(root, 16 + 900 * side, kScreenH - 60, &source);
      tray->SetMode(side);
      tray->Initialize();
      SetTray(trays, tray, side);
      SetTrayUnit(trays, field.Manager().GetUnit(side), side);
    }
    // This list is taken once, after the setup, and the projection benchmark reuses it, so
    // collecting is not part of its time.
    full->CollectMarkObjects(objects);
    ready = objects.size() == kMarkedObjects;
  }
  ~HudTickField() {
    // The layer goes while its source and parent widget still exist. The tray table is emptied
    // before the widgets are shut down, so it keeps no pointer to a tray. The terrain was set up
    // on the field's heap and is released while the field is still alive.
    layer.Teardown();
    for (std::int32_t side = 0; side < 2; ++side) SetTray(GetBattleTrays(), nullptr, side);
    ShutdownWidgets();
    GetSelectionController().Release();
    field.Manager().Terrain().Release();
  }
  std::int32_t Shown() const {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < battle_marker_layer::kMarkerCount; ++i)
      n += layer.GetMarker(i)->GetObject() != nullptr ? 1 : 0;
    return n;
  }
};

void BM_KaisenHudTick54MarkersAndBothTrays(benchmark::State& state) {
  HudTickField hud;
  if (!hud.ready) {
    state.SkipWithError("no device, packs or field");
    return;
  }
  for (auto _ : state) {
    hud.layer.Tick();
    UpdateTrays(GetBattleTrays());
  }
  // The check runs after the timed loop and so costs nothing in the result. A run that leaves a
  // marker without an object is reported as an error, not as a time.
  if (hud.Shown() != battle_marker_layer::kMarkerCount) state.SkipWithError("not 54 markers");
}
BENCHMARK(BM_KaisenHudTick54MarkersAndBothTrays)->Unit(benchmark::kMicrosecond);

void BM_ProjectTheSame54Objects(benchmark::State& state) {
  HudTickField hud;
  if (!hud.ready) {
    state.SkipWithError("no device, packs or field");
    return;
  }
  // One iteration projects the whole list, so the reported time covers 54 projections, not one.
  for (auto _ : state)
    for (const battle_mark_object& o : hud.objects)
      benchmark::DoNotOptimize(hud.source.Project(o.position));
}
BENCHMARK(BM_ProjectTheSame54Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
