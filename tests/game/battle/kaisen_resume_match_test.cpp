// The resume ring at work: an undecided battle captured from the unit manager, matched by a
// later battle between the same leaders (place, type and age decide), and thinned when its
// officers no longer face each other.
#include "game/battle/kaisen_resume_store.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/army/butai_cleanup.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using battle_math::IntVec;
using battle_test::BattleField;
using battle_test::UnitPlan;

// Towers and fences with the strengths a test gives.
class ResumeStrengthStructures final : public IKaisenCastleStructures {
 public:
  std::vector<std::int32_t> towers;
  std::vector<std::int32_t> fences;
  std::int32_t TowerCount() const override { return static_cast<std::int32_t>(towers.size()); }
  std::int32_t FenceCount() const override { return static_cast<std::int32_t>(fences.size()); }
  // The index is not checked, so a caller must stay between 0 and TowerCount() - 1; the same holds
  // for the fences.
  std::int32_t TowerStrength(std::int32_t i) const override {
    return towers[static_cast<std::size_t>(i)];
  }
  std::int32_t FenceStrength(std::int32_t i) const override {
    return fences[static_cast<std::size_t>(i)];
  }
};

// Clans 1 and 2 at war, clan 3 allied to clan 1; army units 10 (clan 1, officers 101, 102)
// and 20 (clan 2, officer 201) face each other, unit 30 (clan 3) carries officer 301.
class ResumeMatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int id = 1; id <= 3; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(id));
    world_.SetSeiryokuInPlay({&world_.Seiryoku(1), &world_.Seiryoku(2), &world_.Seiryoku(3)});
    // The alliance is entered on both clans, so the relation reads the same from either side.
    world_.Seiryoku(1).SetDoumeiMonths(&world_.Seiryoku(3), 12);
    world_.Seiryoku(3).SetDoumeiMonths(&world_.Seiryoku(1), 12);
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    today_.Set(1560, 6, 10, 0);
    world_.StartGame(today_);
    unitA_ = Army(10, 1, {101, 102});
    unitB_ = Army(20, 2, {201});
    unitC_ = Army(30, 3, {301});
    side0_.push_back(unitA_);
    side1_.push_back(unitB_);
    ASSERT_TRUE(field_.Up());
    // The store is one shared object, so records left by an earlier test would otherwise be
    // matched here and move the ring position away from 0.
    GetResumeStore().Reset();
  }
  void TearDown() override {
    GetResumeStore().Reset();
    // A test may have pointed this at structures on its own stack. Those are gone by the time
    // TearDown runs, so the pointer is cleared before field_ is destroyed.
    field_.Manager().castleStructures = nullptr;
    RelationCache::GetInstance().Release();
  }

  // Places an army unit and links it with its officers both ways: the unit lists the officer and
  // the officer's location names the unit. Several tests later cut just the second link. The order
  // of the ids matters, because the first officer is the one matched as leader.
  CButai* Army(std::int32_t id, std::int32_t clan, std::vector<std::int32_t> officers) {
    CButai* unit = world_.PlaceButai(id, &world_.Seiryoku(clan));
    for (std::int32_t officerId : officers) {
      CBushou* officer = &world_.Bushou(officerId);
      officer->SetGundan(world_.CorpsOf(&world_.Seiryoku(clan)));
      unit->AddBushou(officer);
      officer->SetLocationButai(unit);
    }
    return unit;
  }

  // Units 0 (officers 101, 102) on side 0 and 1 (officer 201) on side 1, captured at
  // battle point (20 cells, 20 cells) in a battle of type 0 on today's date.
  void CaptureBattle() {
    UnitPlan a;
    a.index = 0;
    a.side = 0;
    a.at = {12 * 1024, 20 * 1024};
    a.officers = {&world_.Bushou(101), &world_.Bushou(102)};
    field_.Place(a);
    UnitPlan b;
    b.index = 1;
    b.side = 1;
    b.at = {28 * 1024, 20 * 1024};
    // Faces unit 1 back towards side 0. The value differs from unit 0's heading, which the plan
    // leaves at its default, so the direction checked after a save and load is one set on purpose.
    b.heading = {-battle_math::kQ15One, 0};
    b.officers = {&world_.Bushou(201)};
    field_.Place(b);
    CKaisenButaiManager& manager = field_.Manager();
    // The two gauges differ so that a capture which swapped the sides would show.
    manager.sideRecord[0].gauge = 3100;
    manager.sideRecord[1].gauge = 1700;
    manager.battlePoint = kPoint;
    manager.conditions.battleType = 0;
    manager.openingMode = 2;
    manager.secondMode = 1;
    GetResumeStore().Capture(manager, today_);
  }

  CGameDate DaysLater(std::int32_t days) const {
    CGameDate date;
    // Adding 31 cancels the 31 that ToDays takes off, which leaves day + 30 x (month + 12 x year).
    // For 1560/6/10 and 7 days, 561759 + 7 + 31 = 561797; divided by 360 that is year 1560 with
    // 197 left over, so month 6, day 17.
    const std::int32_t d = today_.ToDays() + days + 31;
    // ToDays = day + (month + year x 12) x 30 - 31.
    date.Set(d / 360, (d % 360) / 30, d % 30 == 0 ? 30 : d % 30, 0);
    return date;
  }

  // Midway between the two captured units, which stand at 12 and 28 cells on x. A cell is 1024
  // units.
  static constexpr IntVec kPoint{20 * 1024, 20 * 1024};

  fixtures::TestWorld world_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  // Declared after world_ and allocator_, so it is destroyed before the officers its units were
  // built from.
  BattleField field_;
  CGameDate today_;
  CButai* unitA_ = nullptr;
  CButai* unitB_ = nullptr;
  CButai* unitC_ = nullptr;
  GameList<CMapObject*> side0_;
  GameList<CMapObject*> side1_;
};

TEST_F(ResumeMatchTest, CaptureStoresEveryUnitTheGaugesTheStructuresAndTheConditions) {
  ResumeStrengthStructures structures;
  // Strengths are stored in hundreds, towers first and then fences, but one above zero keeps at
  // least 1. So 0, 99, 250 become 0, 1, 2 and the fences -5, 100 become 0, 1.
  structures.towers = {0, 99, 250};
  structures.fences = {-5, 100};
  field_.Manager().castleStructures = &structures;
  // Three towers and two fences fill slots 0 to 4, so slot 5 is the first one the capture must not
  // write.
  GetResumeStore().Record(0).structureStrength[5] = 77;  // past the structures: kept
  CaptureBattle();
  const KaisenResumeRecord& r = GetResumeStore().Record(0);
  ASSERT_EQ(r.unitCount, 2);
  EXPECT_EQ(r.units[0].officerIds[0], 101);
  EXPECT_EQ(r.units[0].officerIds[1], 102);
  EXPECT_EQ(r.units[1].officerIds[0], 201);
  EXPECT_EQ(r.units[1].side, 1);
  EXPECT_EQ(r.units[0].position, (KaisenPoint{12 * 1024, 20 * 1024}));
  EXPECT_EQ(r.gauge0, 3100);
  EXPECT_EQ(r.gauge1, 1700);
  const std::int16_t strengths[] = {0, 1, 2, 0, 1, 77};
  for (std::size_t i = 0; i < std::size(strengths); ++i)
    EXPECT_EQ(r.structureStrength[i], strengths[i]) << i;
  EXPECT_EQ(r.pointX, kPoint.x);
  EXPECT_EQ(r.pointY, kPoint.y);
  EXPECT_EQ(r.openingMode, 2);
  EXPECT_EQ(r.secondMode, 1);
  EXPECT_EQ(r.date.ToDays(), today_.ToDays());
  EXPECT_EQ(GetResumeStore().GetNextIndex(), 1);
}

TEST_F(ResumeMatchTest, TheSeventeenthCaptureOverwritesTheFirst) {
  // This capture fills record 0 and the loop fills records 1 to 15, after which the ring position
  // wraps to 0. The new gauge of 5000 then tells the seventeenth capture from the sixteen with
  // 3100.
  CaptureBattle();
  for (int i = 1; i < CKaisenResumeStore::kRecords; ++i)
    GetResumeStore().Capture(field_.Manager(), today_);
  EXPECT_EQ(GetResumeStore().GetNextIndex(), 0);
  field_.Manager().sideRecord[0].gauge = 5000;
  GetResumeStore().Capture(field_.Manager(), today_);
  EXPECT_EQ(GetResumeStore().Record(0).gauge0, 5000);
  EXPECT_EQ(GetResumeStore().Record(1).gauge0, 3100);
  EXPECT_EQ(GetResumeStore().GetNextIndex(), 1);
}

TEST_F(ResumeMatchTest, ACapturedBattleSavedAtTheCurrentVersionLoadsAndMatches) {
  CaptureBattle();
  std::vector<std::uint8_t> buffer(256 * 1024);
  {
    CArchive archive(34);
    ASSERT_TRUE(archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                                        CArchive::kModeSave, false));
    ASSERT_TRUE(GetResumeStore().Serialize(archive));
    // Cuts the buffer to the bytes written, so the load cannot run on into the zeros behind them.
    buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
  }
  // Emptied first, so that the match below can come only from the loaded bytes.
  GetResumeStore().Reset();
  {
    CArchive archive(34);
    archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                            CArchive::kModeLoad, false);
    ASSERT_TRUE(GetResumeStore().Serialize(archive));
  }
  KaisenResumeRecord* match =
      GetResumeStore().FindMatch(side0_, side1_, 0, {kPoint.x + 3 * 1024, kPoint.y}, today_);
  ASSERT_EQ(match, &GetResumeStore().Record(0));
  EXPECT_EQ(match->moved, 0);
  EXPECT_EQ(match->gauge0, 3100);
  EXPECT_EQ(match->units[1].position, (KaisenPoint{28 * 1024, 20 * 1024}));
  EXPECT_EQ(match->units[1].direction, (KaisenPoint{-battle_math::kQ15One, 0}));
}

TEST_F(ResumeMatchTest, PlaceTypeAndAgeDecideTheMatch) {
  struct Case {
    const char* what;
    IntVec point;
    std::int32_t type;
    std::int32_t days;
    bool found;
    std::int32_t moved;
  };
  // Distance and type never prevent a match here, they only set moved: 4 cells still count as the
  // same place, 5 do not. Age does prevent it, with 7 days as the last day that matches.
  const Case cases[] = {
      {"3 cells away", {kPoint.x + 3 * 1024, kPoint.y}, 0, 0, true, 0},
      {"4 cells away", {kPoint.x, kPoint.y - 4 * 1024}, 0, 0, true, 0},
      {"5 cells away", {kPoint.x + 5 * 1024, kPoint.y}, 0, 0, true, 1},
      {"another type", kPoint, 3, 0, true, 1},
      {"7 days later", kPoint, 0, 7, true, 0},
      {"8 days later", kPoint, 0, 8, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh record, because the search itself changes it: it writes moved and
    // the battle type, and frees a record that is too old.
    GetResumeStore().Reset();
    CaptureBattle();
    KaisenResumeRecord* match =
        GetResumeStore().FindMatch(side0_, side1_, c.type, c.point, DaysLater(c.days));
    EXPECT_EQ(match != nullptr, c.found);
    if (match == nullptr) {
      EXPECT_TRUE(GetResumeStore().Record(0).IsFree());  // expired: freed by the search
      continue;
    }
    EXPECT_EQ(match->moved, c.moved);
    // The record was captured with type 0, so in the case of type 3 this shows that the search
    // writes the new battle's type into it.
    EXPECT_EQ(match->battleType, c.type);
  }
}

TEST_F(ResumeMatchTest, OnlyALeaderOnHisOwnSideMatches) {
  CaptureBattle();
  // Sides swapped: the leaders stand on the other side's list.
  EXPECT_EQ(GetResumeStore().FindMatch(side1_, side0_, 0, kPoint, today_), nullptr);
  // An adjutant does not count: unit 10 keeps officer 102 only.
  unitA_->RemoveBushou(&world_.Bushou(101));
  // With the other list empty, officer 102 is the sole candidate. The last check turns this round:
  // officer 201 alone, with nobody on side 0, is enough for a match.
  GameList<CMapObject*> none;
  EXPECT_EQ(GetResumeStore().FindMatch(side0_, none, 0, kPoint, today_), nullptr);
  EXPECT_FALSE(GetResumeStore().Record(0).IsFree());  // no match: the record stays
  EXPECT_EQ(GetResumeStore().FindMatch(none, side1_, 0, kPoint, today_),
            &GetResumeStore().Record(0));
}

// Both records carry the same date and leaders, so their place in the ring decides. The search
// must therefore go on past the first match, and it frees the record it passes over.
TEST_F(ResumeMatchTest, OfTwoMatchingRecordsTheLaterWinsAndTheEarlierIsFreed) {
  CaptureBattle();
  field_.Manager().sideRecord[0].gauge = 4200;
  GetResumeStore().Capture(field_.Manager(), today_);
  KaisenResumeRecord* match = GetResumeStore().FindMatch(side0_, side1_, 0, kPoint, today_);
  ASSERT_EQ(match, &GetResumeStore().Record(1));
  EXPECT_EQ(match->gauge0, 4200);
  EXPECT_TRUE(GetResumeStore().Record(0).IsFree());
}

TEST_F(ResumeMatchTest, ValidateKeepsOpposedOfficersAndFreesTheRest) {
  CaptureBattle();
  GetResumeStore().Validate();
  EXPECT_FALSE(GetResumeStore().Record(0).IsFree());

  // Officer 102 leaves his unit: his id is erased, the record stays.
  world_.Bushou(102).SetLocationButai(nullptr);
  GetResumeStore().Validate();
  ASSERT_FALSE(GetResumeStore().Record(0).IsFree());
  // The id is replaced by -1 in its own slot; the other officers do not move up.
  EXPECT_EQ(GetResumeStore().Record(0).units[0].officerIds[1], -1);
  EXPECT_EQ(GetResumeStore().Record(0).units[0].officerIds[0], 101);

  // Officer 201 now serves clan 3, allied to clan 1: nobody is hostile to the anchor.
  world_.Bushou(201).SetGundan(world_.CorpsOf(&world_.Seiryoku(3)));
  // Officer 201 still stands in his unit, so his clan's relation is the one thing that changed.
  // The cached pairs are marked stale before it is asked for again.
  RelationCache::GetInstance().MarkPairsStale();
  GetResumeStore().Validate();
  EXPECT_TRUE(GetResumeStore().Record(0).IsFree());
}

TEST_F(ResumeMatchTest, ValidateFreesARecordWithoutAnyOfficerInAUnit) {
  CaptureBattle();
  // The units still list these officers. Validate goes by each officer's own location, so clearing
  // that is enough.
  for (std::int32_t id : {101, 102, 201}) world_.Bushou(id).SetLocationButai(nullptr);
  GetResumeStore().Validate();
  EXPECT_TRUE(GetResumeStore().Record(0).IsFree());
}

TEST_F(ResumeMatchTest, DisbandingTheLastOpposingUnitFreesTheRecord) {
  CaptureBattle();
  // The test calls no Validate itself; deleting the unit has to reach the ring by its own path.
  DeleteButai(unitB_);
  EXPECT_TRUE(GetResumeStore().Record(0).IsFree());
}

TEST_F(ResumeMatchTest, TheStrategyPhaseHousekeepingValidatesTheRing) {
  CaptureBattle();
  // Officers 101 and 102 remain in their unit but have no opponent left, which is enough for the
  // housekeeping call to free the record.
  world_.Bushou(201).SetLocationButai(nullptr);
  RefreshArmyUnits();
  EXPECT_TRUE(GetResumeStore().Record(0).IsFree());
}

}  // namespace
