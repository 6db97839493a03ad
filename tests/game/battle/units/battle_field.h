// A battle field for the unit tests: the occupancy grid, the gathering points and the unit
// manager up on a counting battle heap, a formation template of our own (one wide anchor
// and the officer anchors behind it), and units placed the way spawning places them: the
// record made active at a pose, its sub-units made at their slots, its officers in the
// first blocks.
#pragma once

#include "engine/scene/camera.h"
#include "fixtures/battle/formation_template_file.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_gather_points.h"
#include "game/battle/kaisen_occupancy_grid.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/units/formation_arranger.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/world/officers/bushou.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace battle_test {

// Level ground at one height with the water surface at another (below it: dry land).
class FlatBattleStage final : public IKaisenStageTerrain {
 public:
  explicit FlatBattleStage(float ground = 1.0f, float water = 0.0f)
      : ground_(ground), water_(water) {}
  float GroundHeight(float, float) override { return ground_; }
  float WaterHeight(float, float) override { return water_; }
  bool TriangleHeight(float, float, float* height) override {
    *height = ground_;
    return true;
  }
  bool PickMouseWorldPoint(Vector4*) override { return false; }

 private:
  float ground_;
  float water_;
};

struct UnitPlan {
  std::int32_t index = 0;
  std::int32_t side = 0;
  battle_math::IntVec at{20 * 1024, 20 * 1024};
  battle_math::IntVec heading{battle_math::kQ15One, 0};
  std::int32_t blocks = 4;
  std::int32_t figureBudget = 4;
  std::int32_t troops = 20000;
  std::vector<CBushou*> officers;
  // The spawn record's troop flags, which keep the template's 0x20 and 0x10 anchors.
  bool keep20 = false;
  bool keep10 = false;
};

// The formation template's bytes: one plain anchor of radius 4,096 at the centre, officer
// anchors 2,048 behind it.
inline std::vector<std::uint8_t> TestFormationTemplate() {
  fixtures::FormationTemplateContent content;
  content.anchors.push_back({0, 0, 4096, 0, 0});
  content.officers = {{
      {-2048, 0, 512, 0, 0},
      {-2048, -1024, 512, 0, 0},
      {-2048, 1024, 512, 0, 0},
      {-2048, -1024, 512, 0, 0},
      {-2560, 0, 512, 0, 0},
      {-2048, 1024, 512, 0, 0},
  }};
  return fixtures::FormationTemplateBytes(content);
}

class BattleField {
 public:
  BattleField();
  ~BattleField();
  BattleField(const BattleField&) = delete;
  BattleField& operator=(const BattleField&) = delete;

  bool Up() const { return up_; }
  fixtures::CountingAllocator& Heap() { return heap_; }
  CKaisenButaiManager& Manager() { return GetUnitManager(); }

  // A unit placed as spawning places it and put in the live list.
  CKaisenButai& Place(const UnitPlan& plan);
  // Every sub-unit of every live unit.
  std::vector<CKaisenSubUnit*> SubUnits() const;
  // Marks every sub-unit visible (or not) as the view's visibility pass does.
  void MarkVisible(bool visible);
  // One frame of `ms`; with `tick` the frame also forces a tick.
  void Frame(std::uint32_t ms, bool tick);

 private:
  fixtures::CountingAllocator heap_;
  bool up_ = false;
};
inline BattleField::BattleField() : heap_(6 * 1024 * 1024) {
  up_ = GetOccupancyGrid().Init(&heap_) && GetGatherPoints().Init(&heap_) &&
        GetUnitManager().Init(&heap_);
  if (!up_) return;
  // The close view's speech flag, which a drawn battle's view update sets, as no view set it.
  GetUnitManager().speechViewFlag = false;
  const std::vector<std::uint8_t> bytes = TestFormationTemplate();
  up_ = GetArranger().LoadTemplateBytes(bytes.data(), bytes.size());
}

inline BattleField::~BattleField() {
  GetUnitManager().Term();
  GetGatherPoints().Release();
  GetOccupancyGrid().Release();
}

inline CKaisenButai& BattleField::Place(const UnitPlan& plan) {
  CKaisenButai& unit = *GetUnitManager().GetUnit(plan.index);
  unit.flags = kUnitActive;
  unit.side = plan.side;
  unit.position = unit.previousPosition = unit.displayPosition = unit.homePoint = plan.at;
  unit.heading = unit.desiredHeading = unit.spawnDirection = plan.heading;
  unit.troops = unit.maxTroops = unit.troopsAtShedding = plan.troops;
  unit.routThreshold = std::min(plan.troops / 10, 10000);
  unit.colourIndex = static_cast<std::uint8_t>(plan.index);
  const auto officers = static_cast<std::int32_t>(plan.officers.size());
  CKaisenArranger& arranger = GetArranger();
  arranger.ResetUnit(plan.index, plan.keep20, plan.keep10);
  const std::int32_t cell = std::max(plan.blocks * 123 / 96 + 184, 184) / 64 * 64;
  arranger.LayoutSlots(officers, 0, plan.blocks, plan.index, 0, cell, 1024);
  for (std::int32_t i = 0; i < plan.blocks; ++i) {
    battle_math::IntVec at{};
    arranger.SlotPoint(&at, plan.at, plan.heading, plan.index, 0, i, {0, 0});
    CKaisenSubUnit* block = GetSubUnitPool().Take(plan.index);
    if (block == nullptr) break;
    block->SetSlotNumber(static_cast<std::uint16_t>(i));
    block->Init(&unit, unit.colourIndex, i < officers ? kGuardBlockKind : 0, plan.figureBudget, at,
                plan.heading);
    if (i < officers) {
      block->officer = plan.officers[std::size_t(i)];
      unit.officerSlots[i] = block;
      if (i == 0) block->flags |= kSubUnitLeaderMark;
      if (CKaisenFigure* lead = block->GetLeadFigure()) lead->flags |= kKaisenFigureOfficerMark;
    }
  }
  unit.officerCount = officers;
  unit.leaderClass = KaisenLeaderClass(officers > 0 ? plan.officers[0] : nullptr);
  unit.CountSubUnits(&unit.subUnitsAtSpawn, nullptr);
  unit.figuresAtSpawn = unit.CountFigures();
  unit.ArrangeFormation(0);
  unit.ComputeFootprint();
  GetUnitManager().AddLiveUnit(&unit);
  return unit;
}

inline std::vector<CKaisenSubUnit*> BattleField::SubUnits() const {
  std::vector<CKaisenSubUnit*> all;
  for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
    for (CKaisenSubUnit* s = node->payload->FirstSubUnit(); s != nullptr;
         s = CKaisenButai::NextSubUnit(s))
      all.push_back(s);
  return all;
}

inline void BattleField::MarkVisible(bool visible) {
  for (CKaisenSubUnit* s : SubUnits()) {
    s->flags = static_cast<std::uint16_t>(visible ? s->flags | kSubUnitVisible
                                                  : s->flags & ~kSubUnitVisible);
  }
}

inline void BattleField::Frame(std::uint32_t ms, bool tick) {
  CKaisenButaiManager& manager = GetUnitManager();
  manager.Update(ms, nullptr, 0);
  if (tick) manager.Tick();
}

// The scene in a state for the length of a test (the running state by default, in which the
// battle's clock of ticks counts), then back in the state it had.
class ScopedSceneState {
 public:
  explicit ScopedSceneState(std::int32_t state = kKaisenSceneRunningState)
      : previous_(CKaisenScene::Get().GetState()) {
    CKaisenScene::Get().SetState(state);
  }
  ~ScopedSceneState() { CKaisenScene::Get().SetState(previous_); }
  ScopedSceneState(const ScopedSceneState&) = delete;
  ScopedSceneState& operator=(const ScopedSceneState&) = delete;

 private:
  std::int32_t previous_;
};

// The units of a contact list, in list order.
inline std::vector<const CKaisenButai*> ContactUnits(const CKaisenButai::ContactList& list) {
  std::vector<const CKaisenButai*> units;
  for (auto* node = list.Head(); node != nullptr; node = node->next)
    units.push_back(node->payload.unit);
  return units;
}

}  // namespace battle_test
