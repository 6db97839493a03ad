// A full battlefield for the unit benchmarks: 18 units of 96 sub-units of 4 figures each on
// their own battle heap, nine a side in two lines facing each other, placed as spawning
// places them, and the melee and collision damage formulas in the formula store.
#pragma once

#include <cstdint>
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

namespace bench_battle {

inline constexpr std::size_t kHeapBytes = 6 * 1024 * 1024;
inline constexpr std::int32_t kBlocksPerUnit = 96;
inline constexpr std::int32_t kFiguresPerBlock = 4;
inline constexpr std::int32_t kTroops = 40000;
// Battle formulas 13 (melee) and 14 (collision) as constants.
inline constexpr std::int32_t kDamageFormulas[][2] = {{13, 50}, {14, 30}};

inline void PutInt32(std::vector<std::uint8_t>& out, std::int32_t v) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &v, 4);
  out.insert(out.end(), bytes, bytes + 4);
}

// One wide plain anchor, and the six officer anchors behind it.
inline std::vector<std::uint8_t> FormationTemplate() {
  std::vector<std::uint8_t> bytes;
  const auto anchor = [&bytes](std::int32_t x, std::int32_t y, std::int32_t r) {
    for (std::int32_t v : {x, y, r, 0}) PutInt32(bytes, v);  // the last: value and flags
  };
  PutInt32(bytes, 1);
  anchor(0, 0, 8192);
  for (std::int32_t i = 0; i < 6; ++i) anchor(-4096, (i - 3) * 1024, 512);
  return bytes;
}

class Field {
 public:
  // The two lines stand at the cells rowSide0 and rowSide1 along y.
  Field(std::int32_t rowSide0, std::int32_t rowSide1)
      : block_(new std::uint8_t[kHeapBytes]), rows_{rowSide0, rowSide1} {
    up_ = heap_.Initialize(block_.get(), kHeapBytes, 4, 4, 16) && GetOccupancyGrid().Init(&heap_) &&
          GetGatherPoints().Init(&heap_) && GetUnitManager().Init(&heap_) &&
          GetFormulaStore().Init(kFormulaStoreFormulas, kFormulaStoreNodes, &heap_);
    for (const auto& [id, value] : kDamageFormulas)
      up_ = up_ && GetFormulaStore().GetFormula(id)->Build(&value, 1);
    const std::vector<std::uint8_t> bytes = FormationTemplate();
    up_ = up_ && GetArranger().LoadTemplateBytes(bytes.data(), bytes.size());
    for (std::int32_t i = 0; up_ && i < kKaisenUnits; ++i) Place(i);
  }
  ~Field() {
    GetFormulaStore().Release();
    GetUnitManager().Term();
    GetGatherPoints().Release();
    GetOccupancyGrid().Release();
  }
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  bool Up() const { return up_; }

 private:
  void Place(std::int32_t index) {
    CKaisenButai& unit = *GetUnitManager().GetUnit(index);
    const std::int32_t side = index % 2;
    unit.flags = kUnitActive;
    unit.side = side;
    unit.position = unit.previousPosition = unit.displayPosition = unit.homePoint =
        battle_math::IntVec{(12 + 9 * (index / 2)) * 1024, rows_[side] * 1024};
    unit.heading = {0, side == 0 ? battle_math::kQ15One : -battle_math::kQ15One};
    unit.troops = unit.maxTroops = unit.troopsAtShedding = kTroops;
    unit.routThreshold = 4000;
    CKaisenArranger& arranger = GetArranger();
    arranger.ResetUnit(index, false, false);
    arranger.LayoutSlots(0, 0, kBlocksPerUnit, index, 0, 256, 1024);
    for (std::int32_t i = 0; i < kBlocksPerUnit; ++i) {
      battle_math::IntVec at{};
      arranger.SlotPoint(&at, unit.position, unit.heading, index, 0, i, {0, 0});
      CKaisenSubUnit* block = GetSubUnitPool().Take(index);
      if (block == nullptr) return;
      block->SetSlotNumber(static_cast<std::uint16_t>(i));
      block->Init(&unit, 0, 0, kFiguresPerBlock, at, unit.heading);
      GetOccupancyGrid().MoveTo(block, CKaisenOccupancyGrid::CellOf(at));
    }
    unit.ArrangeFormation(0);
    unit.ComputeFootprint();
    GetUnitManager().AddLiveUnit(&unit);
  }

  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator heap_;
  std::int32_t rows_[2];
  bool up_ = false;
};

}  // namespace bench_battle
