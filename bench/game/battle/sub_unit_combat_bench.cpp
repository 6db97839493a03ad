// The cost of one full update's sub-unit think, target and damage steps over a full field
// (18 units, 1,728 sub-units) whose two sides stand close enough to fight, beside a plain
// loop over the same records doing one distance test each.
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
#include "game/core/formula.h"

namespace {

using battle_math::IntVec;

constexpr std::size_t kCombatHeapBytes = 6 * 1024 * 1024;
constexpr std::int32_t kCombatBlocksPerUnit = 96;
constexpr std::int32_t kCombatTroops = 40000;
// The melee and collision damage of the battle formulas.
constexpr std::int32_t kCombatFormulas[][2] = {{13, 50}, {14, 30}};

void CombatPutInt32(std::vector<std::uint8_t>& out, std::int32_t v) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &v, 4);
  out.insert(out.end(), bytes, bytes + 4);
}

void CombatPutAnchor(std::vector<std::uint8_t>& out, std::int32_t x, std::int32_t y,
                     std::int32_t r) {
  CombatPutInt32(out, x);
  CombatPutInt32(out, y);
  CombatPutInt32(out, r);
  CombatPutInt32(out, 0);  // value and flags
}

// One wide plain anchor, and the six officer anchors behind it.
std::vector<std::uint8_t> CombatFormationTemplate() {
  std::vector<std::uint8_t> bytes;
  CombatPutInt32(bytes, 1);
  CombatPutAnchor(bytes, 0, 0, 8192);
  for (std::int32_t i = 0; i < 6; ++i) CombatPutAnchor(bytes, -4096, (i - 3) * 1024, 512);
  return bytes;
}

// A full field on its own battle heap: nine units a side in two lines four cells apart,
// and the two damage formulas in the formula store.
class CombatBenchField {
 public:
  CombatBenchField() : block_(new std::uint8_t[kCombatHeapBytes]) {
    up_ = heap_.Initialize(block_.get(), kCombatHeapBytes, 4, 4, 16) &&
          GetOccupancyGrid().Init(&heap_) && GetGatherPoints().Init(&heap_) &&
          GetUnitManager().Init(&heap_) &&
          GetFormulaStore().Init(kFormulaStoreFormulas, kFormulaStoreNodes, &heap_);
    for (const auto& [id, value] : kCombatFormulas)
      up_ = up_ && GetFormulaStore().GetFormula(id)->Build(&value, 1);
    const std::vector<std::uint8_t> bytes = CombatFormationTemplate();
    up_ = up_ && GetArranger().LoadTemplateBytes(bytes.data(), bytes.size());
    for (std::int32_t i = 0; up_ && i < kKaisenUnits; ++i) Place(i);
  }
  ~CombatBenchField() {
    GetFormulaStore().Release();
    GetUnitManager().Term();
    GetGatherPoints().Release();
    GetOccupancyGrid().Release();
  }
  CombatBenchField(const CombatBenchField&) = delete;
  CombatBenchField& operator=(const CombatBenchField&) = delete;

  bool Up() const { return up_; }

 private:
  void Place(std::int32_t index) {
    CKaisenButai& unit = *GetUnitManager().GetUnit(index);
    const std::int32_t side = index % 2;
    unit.flags = kUnitActive;
    unit.side = side;
    unit.position = unit.previousPosition = unit.displayPosition = unit.homePoint =
        IntVec{(12 + 9 * (index / 2)) * 1024, (side == 0 ? 50 : 54) * 1024};
    unit.heading = {0, side == 0 ? battle_math::kQ15One : -battle_math::kQ15One};
    unit.troops = unit.maxTroops = unit.troopsAtShedding = kCombatTroops;
    unit.routThreshold = 4000;
    CKaisenArranger& arranger = GetArranger();
    arranger.ResetUnit(index, false, false);
    arranger.LayoutSlots(0, 0, kCombatBlocksPerUnit, index, 0, 256, 1024);
    for (std::int32_t i = 0; i < kCombatBlocksPerUnit; ++i) {
      IntVec at{};
      arranger.SlotPoint(&at, unit.position, unit.heading, index, 0, i, {0, 0});
      CKaisenSubUnit* block = GetSubUnitPool().Take(index);
      if (block == nullptr) return;
      block->SetSlotNumber(static_cast<std::uint16_t>(i));
      block->Init(&unit, 0, 0, 4, at, unit.heading);
      GetOccupancyGrid().MoveTo(block, CKaisenOccupancyGrid::CellOf(at));
    }
    unit.ArrangeFormation(0);
    unit.ComputeFootprint();
    GetUnitManager().AddLiveUnit(&unit);
  }

  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator heap_;
  bool up_ = false;
};

template <class Step>
void CombatEachBlock(Step&& step) {
  for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
    for (CKaisenSubUnit* s = node->payload->FirstSubUnit(); s != nullptr;
         s = CKaisenButai::NextSubUnit(s))
      step(*node->payload, *s);
}

void BM_FieldSubUnitThinkTargetAndDamage(benchmark::State& state) {
  CombatBenchField field;
  if (!field.Up()) {
    state.SkipWithError("the field cannot be placed");
    return;
  }
  for (auto _ : state) {
    CombatEachBlock(
        [](CKaisenButai& unit, CKaisenSubUnit& s) { s.ThinkStep(false, unit.panicTime != 0); });
    CombatEachBlock([](CKaisenButai&, CKaisenSubUnit& s) { s.TargetStep(); });
    CombatEachBlock([](CKaisenButai&, CKaisenSubUnit& s) { s.ExchangeDamage(); });
    CombatEachBlock([](CKaisenButai& unit, CKaisenSubUnit& s) {
      s.ApplyPendingDamage();
      unit.troops = kCombatTroops;  // the field fights on at full strength
    });
  }
  std::int32_t engaged = 0;
  CombatEachBlock([&engaged](CKaisenButai&, CKaisenSubUnit& s) {
    if (s.engagedTarget != nullptr) ++engaged;
  });
  state.counters["sub_units"] = static_cast<double>(GetSubUnitPool().Buckets().Total());
  state.counters["engaged"] = static_cast<double>(engaged);
}
BENCHMARK(BM_FieldSubUnitThinkTargetAndDamage)->Unit(benchmark::kMicrosecond);

// The floor: every sub-unit of the same field tested once against its unit's position.
void BM_FieldPlainDistanceLoop(benchmark::State& state) {
  CombatBenchField field;
  if (!field.Up()) {
    state.SkipWithError("the field cannot be placed");
    return;
  }
  for (auto _ : state) {
    std::int32_t near = 0;
    CombatEachBlock([&near](CKaisenButai& unit, CKaisenSubUnit& s) {
      if (battle_math::SquaredDistance(s.position, unit.position) < 2304LL * 2304) ++near;
    });
    benchmark::DoNotOptimize(near);
  }
}
BENCHMARK(BM_FieldPlainDistanceLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
