// The program's field battle as the world reaches it: the active units listed, the loss of a
// world unit's counterpart, the officer queries, the quest scripts' orders and the spawn
// groups they release, and the scripted battle started from a setup record.
#include "game/battle/kaisen_field_battle.h"

#include "fixtures/battle/battle_setup_files.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_record_log.h"
#include "game/battle/kaisen_scene.h"
#include "game/world/officers/bushou.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/game/battle/units/battle_field.h"
#include "tests/lib/owinsys/support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using battle_test::BattleField;
using battle_test::UnitPlan;

// Battle unit 0 (side 0, officers 11 and 12, formed from army unit 30 of clan 1) and
// battle unit 1 (side 1, officer 21) on the field.
class KaisenFieldBattleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(field_.Up());
    GetSetupBlock() = {};
    CKaisenScene::Get().SetRequestFlag(0);
    world_.SetSeiryokuInPlay({&world_.Seiryoku(1)});
    army_ = world_.PlaceButai(30, &world_.Seiryoku(1));
    army_->AddBushou(&world_.Bushou(11));
    UnitPlan a;
    a.index = 0;
    a.side = 0;
    a.at = {3 * 1024 + 500, 7 * 1024 + 10};
    a.troops = 20000;
    a.officers = {&world_.Bushou(11), &world_.Bushou(12)};
    unitA_ = &field_.Place(a);
    unitA_->armyObject = army_;
    unitA_->flags |= kUnitFlagA;
    UnitPlan b;
    b.index = 1;
    b.side = 1;
    b.at = {30 * 1024, 7 * 1024};
    b.officers = {&world_.Bushou(21)};
    unitB_ = &field_.Place(b);
  }
  void TearDown() override {
    GetSetupBlock() = {};
    CKaisenScene::Get().SetRequestFlag(0);
    CDataFileLoader::Destroy();
    SetHostFolder("");
  }
  static std::vector<KaisenCommand> Pending(std::uint32_t side) {
    std::vector<KaisenCommand> out;
    for (auto* node = GetKaisenCommandQueue().Commands().Head(side); node != nullptr;
         node = node->next)
      out.push_back(node->payload);
    return out;
  }

  owtest::TempDir dir_;
  fixtures::TestWorld world_;
  BattleField field_;
  CKaisenFieldBattle battle_{field_.Manager()};
  CButai* army_ = nullptr;
  CKaisenButai* unitA_ = nullptr;
  CKaisenButai* unitB_ = nullptr;
};

TEST_F(KaisenFieldBattleTest, TheActiveUnitsAreListedInTheBattlesOrder) {
  const std::vector<FieldBattleUnitInfo> units = battle_.ListActiveUnits();
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[0].slotBushou[0], &world_.Bushou(11));
  EXPECT_EQ(units[0].slotBushou[1], &world_.Bushou(12));
  EXPECT_EQ(units[0].slotBushou[2], nullptr);
  EXPECT_EQ(units[0].strength, 20000);
  EXPECT_EQ(units[0].flags, FieldBattleUnitInfo::kFlagCavalry);
  EXPECT_EQ(units[0].source, army_);
  EXPECT_EQ(units[1].side, 1);
  EXPECT_EQ(units[1].source, nullptr);
  unitB_->flags &= ~kUnitActive;
  EXPECT_EQ(battle_.ListActiveUnits().size(), 1u);
}

TEST_F(KaisenFieldBattleTest, ACounterpartReportsItsLossOutOf1024) {
  std::int32_t loss = -1;
  ASSERT_TRUE(battle_.GetCounterpartLoss(army_, loss));
  EXPECT_EQ(loss, 0);
  unitA_->troops = 15000;  // a quarter lost
  ASSERT_TRUE(battle_.GetCounterpartLoss(army_, loss));
  EXPECT_EQ(loss, 256);
  unitA_->troops = 0;
  ASSERT_TRUE(battle_.GetCounterpartLoss(army_, loss));
  EXPECT_EQ(loss, 1024);
  CButai* other = world_.PlaceButai(31, &world_.Seiryoku(1));
  EXPECT_FALSE(battle_.GetCounterpartLoss(other, loss));
  EXPECT_EQ(loss, 0);
}

TEST_F(KaisenFieldBattleTest, TheOfficerQueriesReadTheOfficersUnit) {
  FieldBattleOfficerUnit unit;
  ASSERT_TRUE(battle_.FindOfficerUnit(&world_.Bushou(12), unit));
  EXPECT_EQ(unit.strength, 20000);
  EXPECT_EQ(unit.side, 0);
  EXPECT_FALSE(battle_.FindOfficerUnit(&world_.Bushou(99), unit));
  std::int32_t x = -1;
  std::int32_t y = -1;
  ASSERT_TRUE(battle_.GetOfficerUnitCell(&world_.Bushou(21), x, y));
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 7);
  ASSERT_TRUE(battle_.GetOfficerUnitCell(&world_.Bushou(11), x, y));
  EXPECT_EQ(x, 3);
  EXPECT_EQ(battle_.GetOfficerUnitEffect(&world_.Bushou(11), 14), 0);
}

// Code 1110: officer b serves in a unit that officer a's unit engages or is engaged by; the
// units merely near it do not count.
TEST_F(KaisenFieldBattleTest, AnOfficerIsInTheUnitListsOfTheUnitsHisUnitFights) {
  const auto list = [](CKaisenButai::ContactList& contacts, CKaisenButai* unit) {
    CKaisenButai::ContactList::Node* node = contacts.Take(true);
    ASSERT_NE(node, nullptr);
    node->payload = {unit, 0, 0, 0, 0};
  };
  CBushou* a = &world_.Bushou(11);
  CBushou* a2 = &world_.Bushou(12);
  CBushou* b = &world_.Bushou(21);
  EXPECT_FALSE(battle_.IsInUnitListsOf(a, b));
  list(unitA_->contacts[1], unitB_);  // enemies near
  list(unitA_->contacts[0], unitA_);  // friends near: itself
  EXPECT_FALSE(battle_.IsInUnitListsOf(a, b));
  EXPECT_FALSE(battle_.IsInUnitListsOf(a, a2));
  list(unitA_->contacts[2], unitB_);  // engaged
  EXPECT_TRUE(battle_.IsInUnitListsOf(a, b));
  EXPECT_TRUE(battle_.IsInUnitListsOf(a2, b));
  EXPECT_FALSE(battle_.IsInUnitListsOf(b, a));
  list(unitB_->contacts[3], unitA_);  // engaged by
  EXPECT_TRUE(battle_.IsInUnitListsOf(b, a2));
  // Without a unit, or without an officer, none.
  EXPECT_FALSE(battle_.IsInUnitListsOf(&world_.Bushou(99), b));
  EXPECT_FALSE(battle_.IsInUnitListsOf(a, nullptr));
  EXPECT_FALSE(battle_.IsInUnitListsOf(nullptr, b));
  for (CKaisenButai* unit : {unitA_, unitB_}) unit->ClearContactLists();
}

// Codes 1120 and 1130 read the battle's record log: an officer is unpaired while he leads a
// unit and no unit he served in was defeated or left; a is paired against b when a unit of
// a's was defeated by one of b's.
TEST_F(KaisenFieldBattleTest, ThePairingsAreTheDefeatsAndDeparturesOfTheRecordLog) {
  CKaisenRecordLog& log = GetRecordLog();
  ASSERT_TRUE(log.Init(&field_.Heap()));
  log.ClearEvents();
  CBushou* a = &world_.Bushou(11);
  CBushou* a2 = &world_.Bushou(12);
  CBushou* b = &world_.Bushou(21);
  EXPECT_TRUE(battle_.IsUnpaired(a));
  EXPECT_TRUE(battle_.IsUnpaired(b));
  EXPECT_FALSE(battle_.IsUnpaired(&world_.Bushou(99)));
  EXPECT_FALSE(battle_.IsUnpaired(nullptr));
  EXPECT_FALSE(battle_.IsPairedAgainst(b, a));

  log.RecordDefeat(*unitB_, unitA_);
  struct Pairing {
    const CBushou* a;
    const CBushou* b;
    bool paired;
  };
  for (const Pairing& p : {Pairing{b, a, true}, Pairing{b, a2, true}, Pairing{a, b, false},
                           Pairing{b, b, false}, Pairing{b, nullptr, false}}) {
    EXPECT_EQ(battle_.IsPairedAgainst(p.a, p.b), p.paired);
  }
  EXPECT_FALSE(battle_.IsUnpaired(b));
  // The victor stands in the second group only.
  EXPECT_TRUE(battle_.IsUnpaired(a));
  // A departure pairs the unit with none and against none.
  log.RecordDeparture(*unitA_);
  EXPECT_FALSE(battle_.IsUnpaired(a2));
  EXPECT_FALSE(battle_.IsPairedAgainst(a, nullptr));
  // A defeat by no unit pairs against none either.
  log.ClearEvents();
  log.RecordDefeat(*unitA_, nullptr);
  EXPECT_FALSE(battle_.IsUnpaired(a));
  EXPECT_FALSE(battle_.IsPairedAgainst(a, b));
  log.Release();
}

TEST_F(KaisenFieldBattleTest, TheQuestOrdersGoToTheScriptHooks) {
  FieldBattleOrder move;
  move.officer = &world_.Bushou(11);
  move.code = 4;
  move.cellX = 3;
  move.cellY = 5;
  battle_.SendOrder(move);
  FieldBattleOrder attack;
  attack.officer = &world_.Bushou(21);
  attack.code = 4;
  attack.target = &world_.Bushou(12);
  battle_.SendOrder(attack);
  FieldBattleOrder rout;
  rout.officer = &world_.Bushou(11);
  rout.code = 11;
  battle_.SendOrder(rout);

  const std::vector<KaisenCommand> side0 = Pending(0);
  ASSERT_EQ(side0.size(), 2u);
  EXPECT_EQ(side0[0].kind, static_cast<std::uint8_t>(KaisenCommandKind::kSetTarget));
  EXPECT_EQ(side0[0].valueA, 3072);
  EXPECT_EQ(side0[0].valueB, 5120);
  EXPECT_EQ(side0[1].kind, static_cast<std::uint8_t>(KaisenCommandKind::kRout));
  const std::vector<KaisenCommand> side1 = Pending(1);
  ASSERT_EQ(side1.size(), 1u);
  EXPECT_EQ(side1[0].kind, static_cast<std::uint8_t>(KaisenCommandKind::kSetTarget));
  EXPECT_EQ(side1[0].argA, 0);  // unit 0, officer 12's
}

TEST_F(KaisenFieldBattleTest, AWaitingSpawnGroupIsReleasedOnce) {
  KaisenSetupBlock& block = GetSetupBlock();
  block.specialState = 2;
  block.setupRecord.entries[4].officerIds = {40, 41, -1};
  block.setupRecord.entries[4].state = 1;
  EXPECT_TRUE(battle_.IsInSpawnList(&world_.Bushou(41)));
  EXPECT_FALSE(battle_.IsInSpawnList(&world_.Bushou(42)));
  EXPECT_FALSE(battle_.ReleaseSpawnGroup(&world_.Bushou(42)));
  EXPECT_TRUE(battle_.ReleaseSpawnGroup(&world_.Bushou(41)));
  EXPECT_EQ(block.setupRecord.entries[4].state, 2);
  // No group waits any more.
  EXPECT_FALSE(battle_.ReleaseSpawnGroup(&world_.Bushou(1)));
}

TEST_F(KaisenFieldBattleTest, AScriptedBattleIsPreparedFromItsSetupRecord) {
  SetHostFolder(dir_.Path().string());
  EXPECT_FALSE(battle_.StartScriptedBattle(6));  // no archive yet
  ASSERT_TRUE(fixtures::WriteResourceArchives(dir_.Path().string(), fixtures::kFullArchiveCounts,
                                              fixtures::BattleSetupFiles()));
  ASSERT_TRUE(CDataFileLoader::Init());
  ASSERT_TRUE(battle_.StartScriptedBattle(6));
  EXPECT_EQ(GetSetupBlock().specialState, 1);
  EXPECT_EQ(GetSetupBlock().setupRecord.id, 6);
  EXPECT_EQ(GetSetupBlock().battleArea[0], -1.0f);
  EXPECT_EQ(CKaisenScene::Get().GetRequestFlag(), 1u);
  EXPECT_FALSE(battle_.StartScriptedBattle(99));
  EXPECT_FALSE(battle_.CanSetUpFieldBattle(nullptr, -1));
  EXPECT_FALSE(battle_.StartFieldBattle(nullptr, -1));
}

}  // namespace
