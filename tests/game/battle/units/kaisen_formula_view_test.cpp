// The formulas' view of a battle unit: the battle formula file loaded into the formula store,
// battle units in the argument slots, and the kind-16 value opcodes reading them through the
// program's resolver.
#include "game/world/live/live_formula_objects.h"

#include "fixtures/battle/battle_tactics.h"
#include "fixtures/battle/spawn_record.h"
#include "fixtures/formula/formula_file_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/test_world.h"
#include "game/battle/units/kaisen_butai_create.h"
#include "game/core/formula.h"
#include "game/core/formula_file.h"
#include "game/world/formula_values.h"
#include "game/world/officers/bushou.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using battle_test::BattleField;
using fixtures::SpawnRecordBuilder;

class KaisenFormulaViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFigureBudget();
    ASSERT_TRUE(field_.Up());
    ASSERT_TRUE(GetFormulaStore().Init(kFormulaStoreFormulas, kFormulaStoreNodes, &heap_));
    folder_ = std::filesystem::path(::testing::TempDir()) / "kaisen_formula_view";
    std::filesystem::remove_all(folder_);
    ASSERT_TRUE(fixtures::WriteBattleFormulaFiles(folder_.string()));
    LoadFormulaFilesFrom(folder_.string());
    InstallFormulaValueTable();
    previous_ = SetFormulaObjects(&objects_);
    ResetFormulaArgs();
  }
  void TearDown() override {
    ResetFormulaArgs();
    SetFormulaObjects(previous_);
    GetFormulaStore().SetValueTable(nullptr);
    GetFormulaStore().Release();
    std::filesystem::remove_all(folder_);
    ResetFigureBudget();
  }

  CKaisenButai& Spawned(std::int32_t index, const KaisenSpawnRecord& record) {
    CKaisenButai& unit = *field_.Manager().GetUnit(index);
    unit.Spawn(record);
    return unit;
  }
  static void Slot(std::int32_t slot, CKaisenButai* unit) {
    GetFormulaArgs()[slot].ref.SetBattleUnit(unit);
  }
  static std::int32_t Opcode(std::int32_t n, std::int32_t slot = 0) {
    return GetFormulaValueTable()[n](slot);
  }
  static void AddWaypoint(CKaisenButai& unit, battle_math::IntVec point) {
    unit.waypoints.Take(true)->payload = {point, nullptr, nullptr, 255};
  }

  fixtures::TestWorld world_;
  BattleField field_;
  fixtures::CountingAllocator heap_{1024 * 1024};
  std::filesystem::path folder_;
  CLiveFormulaObjects objects_;
  IFormulaObjects* previous_ = nullptr;
};

TEST_F(KaisenFormulaViewTest, TheBattleFormulaFileHoldsTheConstants) {
  for (const fixtures::BattleFormulaConstant& c : fixtures::kBattleFormulaConstants)
    EXPECT_EQ(GetFormulaStore().Evaluate(c.id), c.value) << c.id;
  // Without units in the slots the unit-reading formulas read nothing.
  EXPECT_EQ(GetFormulaStore().Evaluate(fixtures::kBattleFormulaSubjectHundreds), 0);
  EXPECT_EQ(GetFormulaStore().Evaluate(fixtures::kBattleFormulaSecondAttackAndClass), 0);
}

TEST_F(KaisenFormulaViewTest, FormulasReadTheUnitsInTheirSlots) {
  CBushou& leader = world_.Bushou(1);
  leader.familyName[0] = 'A';
  CKaisenButai& subject = Spawned(0, SpawnRecordBuilder().Troops(24000).Build());
  CKaisenButai& second = Spawned(1, SpawnRecordBuilder().Officers(1).Side(1).Build());
  second.attack = 77;
  Slot(0, &subject);
  Slot(1, &second);
  EXPECT_EQ(GetFormulaStore().Evaluate(fixtures::kBattleFormulaSubjectHundreds), 240);
  EXPECT_EQ(GetFormulaStore().Evaluate(fixtures::kBattleFormulaSecondAttackAndClass),
            77 + 1000 * second.leaderClass);
  EXPECT_EQ(objects_.GetBattleUnitBushou(GetFormulaArgs()[1].ref), &leader);
  EXPECT_EQ(objects_.GetBattleUnitBushou(GetFormulaArgs()[0].ref), nullptr);
}

TEST_F(KaisenFormulaViewTest, TheValueOpcodesReadTheFieldMap) {
  CKaisenButai& unit = Spawned(0, SpawnRecordBuilder().Troops(30000).Stance(3).Build());
  unit.troops = 28000;
  unit.troopsAtShedding = 29000;
  unit.troopsAtDisplay = 29500;
  unit.troopHistory[(unit.troopHistoryIndex + 1) % 8] = 29900;
  unit.attack = 110;
  unit.defence = 120;
  unit.mobility = 130;
  unit.speedPercent = 140;
  unit.areaPercent = 150;
  unit.combatBase = 160;
  unit.mobilityBase = 170;
  unit.combatHeat = 9;
  unit.concealCountdown = 4;
  Slot(0, &unit);
  std::int32_t blocks = 0;
  unit.CountSubUnits(&blocks, nullptr);
  struct Case {
    std::int32_t opcode;
    std::int32_t value;
  };
  const Case cases[] = {
      {202, 0},                    // side
      {207, 1},                    // flag bit 5: concealed at spawn
      {215, 1},                    // ready: side 0 on the field, no order pending
      {216, 0},                    // placed
      {217, 1},                    // no waypoint: at its target
      {221, 0},                    // no figure budget applied
      {222, unit.figuresAtSpawn},  // the figures it was placed with
      {223, 28000},                // soldiers
      {224, 29500},                // counter 2
      {225, 30000},                // counter 3: at placement
      {226, 3000},                 // loss threshold
      {227, FormulaLossRatio(28000, 3000, 30000)},
      {228, 29900},   // counter 4: the oldest of the history
      {229, 0},       // not losing fast
      {230, blocks},  // sub-units
      {231, 110},
      {232, 120},
      {233, 130},
      {234, 140},
      {235, 150},
      {236, 160},
      {237, 170},
      {241, 0},  // no order countdown
      {242, 0},  // no panic
      {244, 0},
      {245, 0},  // no gauge for the special tactics
      {246, 1},  // the stance
      {247, 4},  // no leader: class 4
      {249, 1},  // the conceal countdown
      {250, 1},  // the combat heat
  };
  for (const Case& c : cases) EXPECT_EQ(Opcode(c.opcode), c.value) << c.opcode;
}

TEST_F(KaisenFormulaViewTest, TheOpcodesFollowTheUnitAsItChanges) {
  CKaisenButai& unit = Spawned(0, SpawnRecordBuilder().AtCell(20, 20).Facing(32768, 0).Build());
  Slot(0, &unit);
  AddWaypoint(unit, {30 * 1024, 20 * 1024});
  EXPECT_EQ(Opcode(217), 0);
  EXPECT_EQ(Opcode(218), 1);  // heading toward it
  EXPECT_EQ(Opcode(219), 0);
  unit.waypoints.Clear();
  AddWaypoint(unit, {10 * 1024, 20 * 1024});
  EXPECT_EQ(Opcode(218), 0);
  EXPECT_EQ(Opcode(219), 1);  // it lies behind
  EXPECT_EQ(Opcode(220), 1);

  // A target unit counts where it stands, not where the waypoint was put down.
  CKaisenButai& target = Spawned(1, SpawnRecordBuilder().AtCell(40, 20).Side(1).Build());
  unit.waypoints.Clear();
  unit.waypoints.Take(true)->payload = {{10 * 1024, 20 * 1024}, &target, nullptr, 255};
  EXPECT_EQ(Opcode(218), 1);

  unit.panicTime = 30;
  unit.orderCountdown = 2;
  EXPECT_EQ(Opcode(241), 1);
  EXPECT_EQ(Opcode(242), 1);
  EXPECT_EQ(Opcode(215), 0);  // an order is pending

  unit.orderCountdown = 0;
  unit.flags |= kUnitOffField;
  EXPECT_EQ(Opcode(216), 1);  // off the field
  EXPECT_EQ(Opcode(215), 0);
  EXPECT_EQ(Opcode(209), 0);  // bit 10: flag A clear
  unit.flags |= kUnitFlagA;
  EXPECT_EQ(Opcode(209), 1);
  EXPECT_EQ(Opcode(202, 0), 0);
  Slot(1, &target);
  EXPECT_EQ(Opcode(202, 1), 1);
  EXPECT_EQ(Opcode(214, 1), 1);  // side 1, concealed
}

TEST_F(KaisenFormulaViewTest, TheSpecialTacticsAnswerAsTheUnitsOwnChecks) {
  fixtures::InstallBattleTactics();
  world_.Bushou(1).familyName[0] = 'A';
  CKaisenButai& unit = Spawned(0, SpawnRecordBuilder().Officers(1).TroopFlags(true, false).Build());
  Slot(0, &unit);
  // Tactic 68 costs 1,000 and 69 2,000 of the gauge; 68 asks for flag A, 69 for flag B.
  struct Case {
    std::int32_t gauge;
    std::int32_t countdown68;
    std::int32_t available68, available69;
  };
  const Case cases[] = {
      {0, 0, 0, 0},     // no gauge
      {1500, 0, 1, 0},  // enough for 68; 69 lacks its flag
      {1500, 4, 0, 0},  // 68 waits out its countdown
  };
  for (const Case& c : cases) {
    field_.Manager().sideRecord[0].gauge = c.gauge;
    unit.specialCountdowns[0] = c.countdown68;
    EXPECT_EQ(Opcode(244), c.available68) << c.gauge << " " << c.countdown68;
    EXPECT_EQ(Opcode(245), c.available69) << c.gauge << " " << c.countdown68;
    EXPECT_EQ(Opcode(244), unit.CanUseTactic68() != 0 ? 1 : 0);
  }
  field_.Manager().sideRecord[0].gauge = 0;
}

TEST_F(KaisenFormulaViewTest, OnlyTheRunningBattlesActiveUnitsResolve) {
  CKaisenButai& unit = Spawned(0, SpawnRecordBuilder().Troops(24000).Build());
  CKaisenButai stray;
  stray.flags = kUnitActive;
  stray.troops = 5000;
  Slot(0, &unit);
  EXPECT_NE(objects_.GetKaisenButai(GetFormulaArgs()[0].ref), nullptr);
  EXPECT_EQ(Opcode(223), 24000);
  // A record that is no unit of the battle, and a unit that has left.
  Slot(0, &stray);
  EXPECT_EQ(objects_.GetKaisenButai(GetFormulaArgs()[0].ref), nullptr);
  EXPECT_EQ(Opcode(223), 0);
  Slot(0, &unit);
  unit.Deactivate();
  field_.Manager().RemoveLiveUnit(&unit);
  EXPECT_EQ(objects_.GetKaisenButai(GetFormulaArgs()[0].ref), nullptr);
  EXPECT_EQ(Opcode(223), 0);
  EXPECT_EQ(objects_.GetBattleUnitBushou(GetFormulaArgs()[0].ref), nullptr);
  // Another kind of reference is never a battle unit.
  GetFormulaArgs()[0].ref.SetBushou(&world_.Bushou(1));
  EXPECT_EQ(objects_.GetKaisenButai(GetFormulaArgs()[0].ref), nullptr);
}

}  // namespace
