// The cost of one full update's sub-unit and figure steps over a full field (18 units, 1,728
// sub-units, 6,912 figures) beside a plain loop that reads and writes the same records once.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/memory_allocator.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_gather_points.h"
#include "game/battle/kaisen_occupancy_grid.h"
#include "game/battle/units/formation_arranger.h"
#include "game/battle/units/kaisen_butai.h"

namespace {

using battle_math::IntVec;

constexpr std::size_t kHeapBytes = 6 * 1024 * 1024;
constexpr std::int32_t kBlocksPerUnit = 96;
constexpr std::int32_t kFigureBudget = 4;

void PutInt32(std::vector<std::uint8_t>& out, std::int32_t v) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &v, 4);
  out.insert(out.end(), bytes, bytes + 4);
}

void PutAnchor(std::vector<std::uint8_t>& out, std::int32_t x, std::int32_t y, std::int32_t r) {
  PutInt32(out, x);
  PutInt32(out, y);
  PutInt32(out, r);
  PutInt32(out, 0);  // value and flags
}

// One wide plain anchor, and the six officer anchors behind it.
std::vector<std::uint8_t> BenchFormationTemplate() {
  std::vector<std::uint8_t> bytes;
  PutInt32(bytes, 1);
  PutAnchor(bytes, 0, 0, 8192);
  for (std::int32_t i = 0; i < 6; ++i) PutAnchor(bytes, -4096, (i - 3) * 1024, 512);
  return bytes;
}

// A full field on its own battle heap, its units placed as spawning places them.
class BenchField {
 public:
  BenchField() : block_(new std::uint8_t[kHeapBytes]) {
    up_ = heap_.Initialize(block_.get(), kHeapBytes, 4, 4, 16) && GetOccupancyGrid().Init(&heap_) &&
          GetGatherPoints().Init(&heap_) && GetUnitManager().Init(&heap_);
    const std::vector<std::uint8_t> bytes = BenchFormationTemplate();
    up_ = up_ && GetArranger().LoadTemplateBytes(bytes.data(), bytes.size());
    for (std::int32_t i = 0; up_ && i < kKaisenUnits; ++i) Place(i);
  }
  ~BenchField() {
    GetUnitManager().Term();
    GetGatherPoints().Release();
    GetOccupancyGrid().Release();
  }
  BenchField(const BenchField&) = delete;
  BenchField& operator=(const BenchField&) = delete;

  bool Up() const { return up_; }

 private:
  void Place(std::int32_t index) {
    CKaisenButai& unit = *GetUnitManager().GetUnit(index);
    const std::int32_t side = index % 2;
    unit.flags = kUnitActive;
    unit.side = side;
    unit.position = unit.previousPosition = unit.displayPosition = unit.homePoint =
        IntVec{(12 + 9 * (index / 2)) * 1024, (side == 0 ? 40 : 64) * 1024};
    unit.heading = {0, side == 0 ? battle_math::kQ15One : -battle_math::kQ15One};
    unit.troops = unit.maxTroops = unit.troopsAtShedding = 40000;
    unit.routThreshold = 4000;
    CKaisenArranger& arranger = GetArranger();
    arranger.ResetUnit(index, false, false);
    arranger.LayoutSlots(0, 0, kBlocksPerUnit, index, 0, 256, 1024);
    for (std::int32_t i = 0; i < kBlocksPerUnit; ++i) {
      IntVec at{};
      arranger.SlotPoint(&at, unit.position, unit.heading, index, 0, i, {0, 0});
      CKaisenSubUnit* block = GetSubUnitPool().Take(index);
      if (block == nullptr) return;
      block->SetSlotNumber(static_cast<std::uint16_t>(i));
      block->Init(&unit, 0, 0, kFigureBudget, at, unit.heading);
    }
    unit.ArrangeFormation(0);
    unit.ComputeFootprint();
    GetUnitManager().AddLiveUnit(&unit);
  }

  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator heap_;
  bool up_ = false;
};

// The units march a little every tick, so that every block steers and every figure walks.
void MarchUnits(std::int32_t tick) {
  const CKaisenButaiManager& manager = GetUnitManager();
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai& unit = *node->payload;
    unit.previousPosition = unit.position;
    const std::int32_t step = (tick / 50) % 2 == 0 ? 64 : -64;
    unit.position.y += unit.side == 0 ? step : -step;
  }
}

void BM_FieldSubUnitAndFigureSteps(benchmark::State& state) {
  BenchField field;
  if (!field.Up()) {
    state.SkipWithError("the field cannot be placed");
    return;
  }
  std::int32_t tick = 0;
  for (auto _ : state) {
    MarchUnits(tick++);
    const CKaisenButaiManager& manager = GetUnitManager();
    for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next)
      node->payload->StepSubUnits(true);
  }
  state.counters["sub_units"] = static_cast<double>(GetSubUnitPool().Buckets().Total());
  state.counters["figures"] = static_cast<double>(GetFigurePools().Standing().Total());
}
BENCHMARK(BM_FieldSubUnitAndFigureSteps)->Unit(benchmark::kMicrosecond);

// The floor: every sub-unit and every figure of the same field read and written once.
void BM_FieldPlainRecordLoop(benchmark::State& state) {
  BenchField field;
  if (!field.Up()) {
    state.SkipWithError("the field cannot be placed");
    return;
  }
  std::int32_t tick = 0;
  for (auto _ : state) {
    MarchUnits(tick++);
    const CKaisenButaiManager& manager = GetUnitManager();
    CKaisenFigurePools::FigurePool& standing = GetFigurePools().Standing();
    for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
      for (CKaisenSubUnit* s = node->payload->FirstSubUnit(); s != nullptr;
           s = CKaisenButai::NextSubUnit(s)) {
        s->previousPosition = s->position;
        s->position.y += 1;
        for (auto* figure = standing.Head(s->id); figure != nullptr; figure = figure->next) {
          figure->payload.previousPosition = figure->payload.position;
          figure->payload.position.y += 1;
        }
      }
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FieldPlainRecordLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
