// The selection and command marks of a frame near the ground (zoom level 0.5): 18 units, a
// range-selected group of six whose first unit is choosing its order target (state 2), into
// three geometry batches on the CPU; beside the geometry batch's cost for as many vertices
// added as quads.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/scene/selection/ground_marks.h"
#include "game/battle/scene/selection/selection_controller.h"
#include "game/map/overlay/geometry_batch.h"
#include "game/world/sim_presentation.h"
#include "tests/game/battle/units/battle_field.h"
#include "tests/game/battle/view/top_view.h"

namespace {

constexpr std::int32_t kMarkedUnits = 18;
constexpr std::uint32_t kMarkedGroup = 0x3F;

class MarkBatches {
 public:
  MarkBatches() {
    up_ = true;
    for (CMapGeometryBatch* batch : {&opaque_, &translucent_, &overlay_})
      up_ = batch->Setup(1 << 16, 3 << 16, batch != &opaque_, batch == &overlay_) == 1 && up_;
  }
  bool Up() const { return up_; }
  MarkerBatches Batches() { return {&opaque_, &translucent_, &overlay_}; }
  void Reset() {
    for (CMapGeometryBatch* batch : {&opaque_, &translucent_, &overlay_}) batch->Reset();
  }
  std::uint32_t Vertices() const {
    return opaque_.CpuVertexCount() + translucent_.CpuVertexCount() + overlay_.CpuVertexCount();
  }
  CMapGeometryBatch& Translucent() { return translucent_; }

 private:
  CMapGeometryBatch opaque_{nullptr};
  CMapGeometryBatch translucent_{nullptr};
  CMapGeometryBatch overlay_{nullptr};
  bool up_ = false;
};

// The field in two lines of nine over level ground, seen from above near the ground, and the
// controller started with the group and its first unit's order target chosen.
class MarkedField {
 public:
  MarkedField() {
    if (!field_.Up() || field_.Manager().Terrain().Init(&field_.Heap(), &stage_) != 1 ||
        !batches.Up())
      return;
    for (std::int32_t i = 0; i < kMarkedUnits; ++i) {
      const std::int32_t side = i % 2;
      field_.Place({.index = i,
                    .side = side,
                    .at = {(12 + 9 * (i / 2)) * 1024, (side == 0 ? 40 : 52) * 1024},
                    .heading = {0, side == 0 ? battle_math::kQ15One : -battle_math::kQ15One},
                    .blocks = 24,
                    .officers = {&world_.Bushou(1 + i)}});
    }
    InitMarkerScratchVertices();
    CRecordingBattleView& view = GetHeadlessBattleView();
    view.Clear();
    view.cameraValues.valid = true;
    view.cameraValues.zoomLevel = 0.5f;
    view.cameraValues.distance = 30.0f;
    SelectionController& controller = GetSelectionController();
    if (controller.Init(&field_.Heap()) != 1) return;
    const Vector4 middle = field_.Manager().TerrainPoint({48 * 1024, 46 * 1024});
    obgl::S_CAMERA top = battle_test::TopView(middle, 200.0f);
    top.eye = {middle.x, middle.y + 40.0f, middle.z, 1.0f};
    for (int i = 0; i < 4; ++i) {
      field_.Frame(100, false);
      field_.Manager().UpdateView(top);
    }
    controller.Select(field_.Manager().GetUnit(0)->officerSlots[0], true);
    controller.SetInputLock(0);
    GetBattleRangeSelect().SetGroup(kMarkedGroup);
    up_ = controller.GetState() == SelectionController::kTarget;
  }
  ~MarkedField() {
    GetSelectionController().Release();
    GetBattleRangeSelect().Clear();
    field_.Manager().Terrain().Release();
    GetHeadlessBattleView().Clear();
  }
  MarkedField(const MarkedField&) = delete;
  MarkedField& operator=(const MarkedField&) = delete;

  bool Up() const { return up_; }
  void Frame() {
    batches.Reset();
    GetSelectionController().DrawMarks(batches.Batches());
  }

  MarkBatches batches;

 private:
  fixtures::TestWorld world_;
  battle_test::FlatBattleStage stage_;
  battle_test::BattleField field_;
  bool up_ = false;
};

// The vertices one frame's marks put into the batches.
std::uint32_t MarkVertices() {
  MarkedField field;
  if (!field.Up()) return 0;
  field.Frame();
  return field.batches.Vertices();
}

void BM_SelectionMarks(benchmark::State& state) {
  auto field = std::make_unique<MarkedField>();
  if (!field->Up()) {
    state.SkipWithError("the field or the controller did not come up");
    return;
  }
  for (auto _ : state) {
    field->Frame();
    benchmark::DoNotOptimize(field->batches.Vertices());
  }
  state.counters["vertices"] = field->batches.Vertices();
}
BENCHMARK(BM_SelectionMarks)->Unit(benchmark::kMicrosecond);

// The baseline: as many vertices added to a batch as quads of one colour.
void BM_GeometryBatchQuads(benchmark::State& state) {
  const std::uint32_t vertices = MarkVertices();
  MarkBatches batches;
  if (vertices == 0 || !batches.Up()) {
    state.SkipWithError("the marks drew nothing");
    return;
  }
  CMapGeometryBatch& batch = batches.Translucent();
  for (auto _ : state) {
    batch.Reset();
    for (std::uint32_t i = 0; i < vertices / 4; ++i) {
      const float x = static_cast<float>(i % 64), z = static_cast<float>(i / 64);
      const auto v = [&](float dx, float dz) {
        return MapGeometryVertex{{x + dx, 1.0f, z + dz}, {0.0f, 1.0f, 0.0f}, 0x8000FFFFu};
      };
      batch.AddQuad(v(0, 0), v(1, 0), v(1, 1), v(0, 1), false);
    }
    benchmark::DoNotOptimize(batch.CpuVertexCount());
  }
  state.counters["vertices"] = vertices;
}
BENCHMARK(BM_GeometryBatchQuads)->Unit(benchmark::kMicrosecond);

}  // namespace
