// A whole field of units stepped for many ticks: what the view sets (visibility, how many
// frames it draws between ticks) never changes the units, the sub-units or the game's random
// sequence, and a full field takes nothing more from the battle heap while it runs.
#include "game/battle/kaisen_butai_manager.h"

#include "engine/scene/camera.h"
#include "game/battle/kaisen_gather_points.h"
#include "game/battle/kaisen_occupancy_grid.h"
#include "game/battle/units/kaisen_butai.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using battle_math::IntVec;
using battle_test::BattleField;
using battle_test::UnitPlan;

constexpr std::int32_t kCell = 1024;

// Units of both sides, facing each other across the middle of the field.
void PlaceField(BattleField& field, std::int32_t units, std::int32_t blocks, std::int32_t budget) {
  for (std::int32_t i = 0; i < units; ++i) {
    UnitPlan plan;
    plan.index = i;
    plan.side = i % 2;
    plan.at = {(20 + 8 * (i / 2)) * kCell, (plan.side == 0 ? 40 : 60) * kCell};
    plan.heading = {0, plan.side == 0 ? battle_math::kQ15One : -battle_math::kQ15One};
    plan.blocks = blocks;
    plan.figureBudget = budget;
    plan.troops = 12000 + 1000 * i;
    field.Place(plan);
  }
}

// The units march toward each other, turn now and then and lose troops: the simulation's
// side of a battle, the same in every run.
void DriveUnits(CKaisenButaiManager& manager, std::int32_t tick) {
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai& unit = *node->payload;
    unit.previousPosition = unit.position;
    if (unit.appliedFormation == 1 && tick % 3 != 0) unit.position.y += unit.side == 0 ? 96 : -96;
    if (tick % 50 == 25) unit.heading = {-unit.heading.y, unit.heading.x};
    if (tick % 7 == 0 && unit.troops > unit.routThreshold) unit.troops -= 40;
    if (tick % 11 == 0)
      if (CKaisenSubUnit* s = unit.FirstSubUnit())
        s->shownDamage = static_cast<std::uint16_t>(s->shownDamage + 16);
  }
}

// The unit and sub-unit records outside what the view owns (the visibility flags, unit flag
// 0x4000, the casualty-effect countdown, the figures), in order.
std::vector<std::int64_t> SimulationRecords(const BattleField& field) {
  std::vector<std::int64_t> out;
  const auto put = [&out](std::int64_t v) { out.push_back(v); };
  const auto putVec = [&put](IntVec v) {
    put(v.x);
    put(v.y);
  };
  const CKaisenButaiManager& manager = GetUnitManager();
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai& u = *node->payload;
    put(u.index);
    put(u.flags & ~std::uint32_t{kUnitShowsCasualties});
    putVec(u.position);
    putVec(u.heading);
    for (const KaisenFootprintBox& box : u.boxes) {
      putVec(box.corner);
      putVec(box.sideA);
      putVec(box.sideB);
    }
    for (std::int32_t r : u.radius) put(r);
    put(u.appliedFormation);
    put(u.officerCount);
    put(u.troops);
    put(u.troopsAtShedding);
    put(u.unitRadius);
    put(u.casualtySum);
  }
  for (const CKaisenSubUnit* s : field.SubUnits()) {
    put(s->id);
    put(s->slotNumber);
    put(s->flags & ~(kSubUnitVisible | kSubUnitWasVisible | kSubUnitPushed));
    put(s->shownDamage);
    put(s->lossesToReport);
    put(s->reportCountdown);
    for (IntVec v : {s->position, s->previousPosition, s->displayPosition, s->heading, s->velocity,
                     s->goal, s->goalHeading, s->formationPoint})
      putVec(v);
    for (IntVec v : s->trail) putVec(v);
    put(s->gridCell);
    put(s->thinkPeriod);
    put(s->thinkPhase);
    put(s->kind);
    put(s->lookByte);
    put(s->mode);
    put(s->previousMode);
    put(s->StandingCount());
  }
  return out;
}

struct RunResult {
  std::vector<std::int64_t> records;
  std::uint32_t randomState;
  std::uint32_t markers;
};

RunResult RunField(bool visible, std::int32_t framesPerTick) {
  SetRandomState(12345);
  BattleField field;
  EXPECT_TRUE(field.Up());
  PlaceField(field, 6, 12, 4);
  obgl::S_CAMERA camera{};
  camera.eye = {0.0f, 50.0f, 0.0f, 1.0f};
  camera.target = {10.0f, 0.0f, 10.0f, 1.0f};
  for (std::int32_t tick = 0; tick < 1000; ++tick) {
    DriveUnits(field.Manager(), tick);
    for (std::int32_t frame = 0; frame < framesPerTick; ++frame) {
      if (visible) {
        field.MarkVisible(true);
        field.Manager().Render(camera);
      }
      field.Frame(100 / std::uint32_t(framesPerTick), frame + 1 == framesPerTick);
    }
  }
  return {SimulationRecords(field), GetRandomState(), GetFigurePools().Markers().Count()};
}

TEST(KaisenFieldTest, WhatTheViewSeesAndHowOftenItDrawsNeverChangesTheBattle) {
  const RunResult hidden = RunField(false, 1);
  ASSERT_FALSE(hidden.records.empty());
  EXPECT_GT(hidden.markers, 0u);  // figures were shed
  for (const auto& [visible, frames] :
       {std::pair{true, 1}, std::pair{false, 4}, std::pair{true, 4}}) {
    const RunResult run = RunField(visible, frames);
    EXPECT_EQ(run.records, hidden.records) << visible << " " << frames;
    EXPECT_EQ(run.randomState, hidden.randomState) << visible << " " << frames;
  }
}

TEST(KaisenFieldTest, AFullFieldTakesNothingFromTheHeapWhileItRunsAndReleasesItAll) {
  {
    BattleField field;
    ASSERT_TRUE(field.Up());
    PlaceField(field, 18, 96, 4);
    EXPECT_EQ(field.SubUnits().size(), 1728u);
    EXPECT_EQ(GetFigurePools().Standing().Total(), 6912u);
    const std::size_t used = field.Heap().GetUsedSize();
    const int blocks = field.Heap().LiveBlocks();
    const int requests = field.Heap().Requests();
    for (std::int32_t tick = 0; tick < 1000; ++tick) {
      DriveUnits(field.Manager(), tick);
      field.Frame(100, true);
    }
    EXPECT_EQ(field.Heap().GetUsedSize(), used);
    EXPECT_EQ(field.Heap().LiveBlocks(), blocks);
    EXPECT_EQ(field.Heap().Requests(), requests);
    GetUnitManager().Term();
    GetGatherPoints().Release();
    GetOccupancyGrid().Release();
    EXPECT_EQ(field.Heap().GetUsedSize(), 0u);
    EXPECT_EQ(field.Heap().LiveBlocks(), 0);
  }
}

}  // namespace
