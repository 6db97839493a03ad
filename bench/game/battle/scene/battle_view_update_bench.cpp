// A drawn frame of a full battlefield (18 units of 96 blocks of 4 figures: 6,912 figures)
// through the program's battle view: the unit manager's view update (visibility, detail,
// poses, tints, both figure passes into the battle resources' 29 instance pools on the
// recording device), the stage's 100 box instances and the resources' flush into their
// instance streams; beside copying the frame's instance records once with memcpy.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fixtures/battle/battle_resource_files.h"
#include "fixtures/gfx/device_host.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/scene/kaisen_battle_view_answers.h"
#include "game/battle/view/battle_view.h"
#include "game/map/view/battle_camera.h"
#include "game/units/presentation/motion_key_tables.h"
#include "game/units/presentation/resources/battle_resources.h"
#include "tests/game/battle/units/battle_field.h"
#include "tests/game/units/presentation/battle_resource_test_files.h"

namespace {

constexpr std::int32_t kViewUnits = 18;
constexpr std::int32_t kViewBlocks = 96;
constexpr std::int32_t kViewFigures = 4;

// The field in two lines of nine, facing each other, over level ground; the program's battle
// view with its battle camera held over the middle of the field, and the battle resources
// built for the field battle on the recording device.
class ViewUpdateField {
 public:
  ViewUpdateField() {
    if (!host_.Device() || !field_.Up() ||
        field_.Manager().Terrain().Init(&field_.Heap(), &stage_) != 1)
      return;
    for (std::int32_t i = 0; i < kViewUnits; ++i) {
      const std::int32_t side = i % 2;
      field_.Place({.index = i,
                    .side = side,
                    .at = {(12 + 9 * (i / 2)) * 1024, (side == 0 ? 40 : 52) * 1024},
                    .heading = {0, side == 0 ? battle_math::kQ15One : -battle_math::kQ15One},
                    .blocks = kViewBlocks,
                    .figureBudget = kViewFigures,
                    .troops = 40000,
                    .officers = {}});
    }
    const std::vector<std::uint8_t> tableBytes = fixtures::BattleSpriteAnimTableBytes();
    table_.Build(tableBytes.data(), static_cast<std::uint32_t>(tableBytes.size()), &host_.Heap());
    CBattleResources& resources = GetBattleResources();
    resources.SetFileSource(&files_);
    resources.SetAnimationTable(&table_);
    if (!resources.Load(&host_.Heap()) || !resources.CreatePools(&host_.Heap(), kBattleMaskField) ||
        !resources.BuildDrawables(&host_.Heap(), kBattleMaskField))
      return;
    InstallKaisenProgramBattleView();
    view_ = dynamic_cast<CKaisenProgramBattleView*>(&GetSimBattleView());
    if (view_ == nullptr || view_->CreateBattleCamera() == 0 ||
        !view_->StartBattleSelection(WorldPoint{}))
      return;
    field_.Manager().cameraController = 1;
    CKaisenCameraController& camera = *view_->BattleCamera();
    camera.StopMove();
    camera.SetTarget(field_.Manager().TerrainPoint({48 * 1024, 46 * 1024}));
    camera.SetYaw(0.0);
    camera.SetPitch(0.9);
    camera.SetDistance(camera.GetZoomLevelDistance(0));
    view.SetAspect(16.0f / 9.0f);
    camera.Update(view);
    up_ = true;
  }
  ~ViewUpdateField() {
    field_.Manager().cameraController = 0;
    if (view_ != nullptr) view_->StopBattleSelection();
    RemoveKaisenProgramBattleView();
    CBattleResources& resources = GetBattleResources();
    resources.ReleaseDrawables(kBattleMaskField);
    resources.ReleasePools(kBattleMaskField);
    resources.Unload();
    resources.SetFileSource(nullptr);
    resources.SetAnimationTable(nullptr);
    table_.Release();
    field_.Manager().Terrain().Release();
  }
  ViewUpdateField(const ViewUpdateField&) = delete;
  ViewUpdateField& operator=(const ViewUpdateField&) = delete;

  bool Up() const { return up_; }
  // One drawn frame: the view update, the box instances, the flush. The boxes collected.
  std::uint32_t Frame() {
    GetBattleResources().BeginFrame();
    field_.Manager().UpdateView(view);
    boxes = KaisenInstanceBatch{};
    std::uint32_t count = 0;
    field_.Manager().CollectInstances(boxes, count);
    GetBattleResources().FlushInstances();
    return count;
  }
  // The frame's instance records: their bytes, and the pools that hold any.
  std::size_t RecordBytes(std::uint32_t* pools) const {
    const CBattleResources& resources = GetBattleResources();
    std::size_t bytes = 0;
    *pools = 0;
    for (std::uint32_t pool = 0; pool < kBattleSpritePools; ++pool) {
      bytes += std::size_t{resources.SpritePool(pool).Used()} * kBattleSpriteRecordBytes;
      *pools += resources.SpritePool(pool).Used() > 0 ? 1 : 0;
    }
    for (std::uint32_t pool = 0; pool < kBattleModelPools; ++pool) {
      bytes += std::size_t{resources.ModelPool(pool).Used()} * kBattleModelRecordBytes;
      *pools += resources.ModelPool(pool).Used() > 0 ? 1 : 0;
    }
    return bytes + sizeof(boxes.matrices);
  }
  std::int32_t Figures() const {
    std::int32_t n = 0;
    for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
      n += node->payload->CountFigures();
    return n;
  }

  obgl::CCamera view;
  KaisenInstanceBatch boxes;

 private:
  fixtures::RecordingDeviceHost host_;
  battle_test::FlatBattleStage stage_;
  battle_test::BattleField field_;
  battle_test::BattleResourceTestFiles files_;
  CMotionKeyTable table_;
  CKaisenProgramBattleView* view_ = nullptr;
  bool up_ = false;
};

void BM_BattleViewUpdate(benchmark::State& state) {
  auto field = std::make_unique<ViewUpdateField>();
  if (!field->Up()) {
    state.SkipWithError("the field or the battle resources did not come up");
    return;
  }
  std::uint32_t boxes = 0;
  for (auto _ : state) {
    boxes = field->Frame();
    benchmark::DoNotOptimize(boxes);
  }
  std::uint32_t pools = 0;
  state.counters["bytes"] = static_cast<double>(field->RecordBytes(&pools));
  state.counters["figures"] = field->Figures();
  state.counters["instances"] = boxes;
  state.counters["filled_batches"] = pools;
}
BENCHMARK(BM_BattleViewUpdate)->Unit(benchmark::kMicrosecond);

// The baseline: the same frame's instance records copied once.
void BM_CopyBattleViewRecords(benchmark::State& state) {
  std::size_t bytes = 0;
  {
    ViewUpdateField field;
    if (!field.Up()) {
      state.SkipWithError("the field or the battle resources did not come up");
      return;
    }
    field.Frame();
    std::uint32_t pools = 0;
    bytes = field.RecordBytes(&pools);
  }
  std::vector<std::uint8_t> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CopyBattleViewRecords)->Unit(benchmark::kMicrosecond);

}  // namespace
