// Creating army units: dispatch from a base, the id ranges and their cursors, the dispatch
// traits, corps stocks, tribe units, what a unit setting out shows and reports, and the field
// battle's unit copies.
#include "game/army/butai_create.h"

#include "game/army/butai.h"
#include "game/battle/field_battle.h"
#include "game/core/param_table.h"
#include "game/world/officers/tokusei.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "tests/game/army/army_end_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace {

// Each test starts from the bases, corps and clans of ArmyEndTest, sends units out of baseA_ and
// then checks both sides of the transfer: what the unit now holds and what the base, corps or
// tribe has lost. A dispatch takes its soldiers from the base, so the tests stock baseA_ before
// they send anyone.
class ButaiCreateTest : public army_test::ArmyEndTest {
 protected:
  CEntityRef RefTo(CKyoten* base) {
    CEntityRef ref;
    ref.SetKyoten(base);
    return ref;
  }
  // Asks for no horses and no muskets (the two zeros) and 50 provisions, so units sent this way
  // differ only in officers, soldiers and goal. The officers should be residents of baseA_, as
  // Officer(id, baseA_) makes them.
  CButai* Send(const std::vector<CBushou*>& officers, std::int32_t soldiers, CKyoten* to) {
    return DispatchButaiFromKyoten(officers, baseA_, soldiers, 0, 0, 50, RefTo(to), true, true,
                                   true);
  }
};

TEST_F(ButaiCreateTest, ADispatchTakesOfficersSoldiersAndStocksAndSetsTheDestination) {
  CBushou* commander = Officer(60, baseA_);
  CBushou* member = Officer(61, baseA_);
  baseA_->SetSoldiers(3000);
  corps_->SetSupplies(5000);
  corps_->SetHorses(100);
  corps_->SetMuskets(50);
  // The request is 1000 soldiers, 300 horses, 20 muskets and 50 provisions. The corps has only 100
  // horses, and that shortage must not stop the dispatch.
  CButai* unit = DispatchButaiFromKyoten({commander, member}, baseA_, 1000, 300, 20, 50,
                                         RefTo(baseB_), true, true, true);
  ASSERT_NE(unit, nullptr);
  // Ids 0 to 499 belong to units sent from bases; a tribe's units start at 500.
  EXPECT_LT(unit->GetIndex(), 500);
  EXPECT_EQ(unit->GetCommander(), commander);
  EXPECT_EQ(unit->GetSoldiers(), 1000);
  EXPECT_EQ(unit->GetProvisions(), 50);
  // The cavalry flag is set although the 300 horses asked for were not all there.
  EXPECT_TRUE(unit->HasFlags(CButai::kFlagCavalry));
  EXPECT_TRUE(unit->HasFlags(CButai::kFlagGuns));
  EXPECT_EQ(baseA_->GetSoldiers(), 2000);
  // Stocks clamp at 0 when the dispatch asks for more than the corps holds.
  EXPECT_EQ(corps_->GetHorses(), 0);
  EXPECT_EQ(corps_->GetMuskets(), 30);
  // 1000 soldiers with 50 provisions cost the corps 1000 of its 5000 supplies.
  EXPECT_EQ(corps_->GetSupplies(), 4000);
  const GameList<CBushou*>& residents = *baseA_->Residents(0);
  // The move has to show on both sides: the commander is gone from the base's residents and his
  // own location names the unit. If only one side changed, he would be in two places or in none.
  EXPECT_EQ(std::find(residents.begin(), residents.end(), commander), residents.end());
  EXPECT_EQ(commander->GetLocation().GetButaiRaw(), unit);
  EXPECT_EQ(unit->GetHomeKyoten(), baseA_);
  EXPECT_EQ(unit->GetGundan(), corps_);
  // The unit is listed twice, with its home base and in the world's unit list, and later code may
  // walk either one.
  EXPECT_NE(std::find(baseA_->Units().begin(), baseA_->Units().end(), unit), baseA_->Units().end());
  const GameList<CButai*>& units = world_.World().GetButaiList();
  EXPECT_NE(std::find(units.begin(), units.end(), unit), units.end());
  // The unit starts on the vertex of the base it left, with baseB_ only requested as its
  // destination; nothing has marched yet.
  EXPECT_EQ(unit->GetCurrentElement(), GetKyotenNetworkVertex(baseA_));
  EXPECT_EQ(unit->RequestedDestination().GetKyotenRaw(), baseB_);

  // A dispatch toward its own base sets no destination.
  CButai* stay = Send({Officer(62, baseA_)}, 100, baseA_);
  ASSERT_NE(stay, nullptr);
  EXPECT_TRUE(stay->RequestedDestination().IsEmpty());
}

TEST_F(ButaiCreateTest, WithEveryBaseIdInUseADispatchTakesNothingWhileATribeStillRaisesAUnit) {
  // Marking all ids from 0 to 499 active leaves the base range without a free record, while the
  // ids from 500 on stay free.
  for (std::int32_t id = 0; id < 500; ++id) world_.World().GetButai(id)->SetActive(true);
  CBushou* officer = Officer(60, baseA_);
  baseA_->SetSoldiers(1000);
  corps_->SetSupplies(5000);
  // A refused dispatch must leave no trace: soldiers, supplies and the resident list are compared
  // with their values from before the call. Taking anything before an id is found would lose it
  // here.
  EXPECT_EQ(Send({officer}, 500, baseB_), nullptr);
  EXPECT_EQ(baseA_->GetSoldiers(), 1000);
  EXPECT_EQ(corps_->GetSupplies(), 5000);
  const GameList<CBushou*>& residents = *baseA_->Residents(0);
  EXPECT_NE(std::find(residents.begin(), residents.end(), officer), residents.end());

  CKokujin* tribe = world_.PlaceKokujin(3, other_);
  tribe->SetSoldierCap(2000);
  tribe->SetSoldiers(800);
  // The tribe's unit is raised from its own 800 soldiers and leaves 500 behind. It belongs to no
  // corps, so no corps stocks are involved.
  CButai* unit = CreateKokujinButai(tribe, 300, {4000, 0}, {4100, 0}, nullptr, nullptr, nullptr);
  ASSERT_NE(unit, nullptr);
  // The first id of the tribe range, which shows that the full base range has no effect on it.
  EXPECT_EQ(unit->GetIndex(), 500);
  EXPECT_TRUE(unit->IsKokujinButai());
  EXPECT_EQ(unit->GetProvisions(), 60);
  EXPECT_EQ(unit->GetGundan(), nullptr);
  EXPECT_EQ(tribe->GetSoldiers(), 500);
  EXPECT_NE(std::find(tribe->Units().begin(), tribe->Units().end(), unit), tribe->Units().end());
}

TEST_F(ButaiCreateTest, TheBaseRangeCursorWrapsAfter499) {
  // The cursor holds the last id handed out, so the search begins one past it: 498 gives 499
  // first, and the next search wraps to 0 instead of running on into the tribe range at 500.
  world_.World().SetLastButai(0, 498);
  baseA_->SetSoldiers(1000);
  CButai* first = Send({Officer(60, baseA_)}, 100, baseB_);
  CButai* second = Send({Officer(61, baseA_)}, 100, baseB_);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetIndex(), 499);
  EXPECT_EQ(second->GetIndex(), 0);
}

TEST_F(ButaiCreateTest, DispatchTraitsFollowTheOfficersTypeAndTheBasesStats) {
  struct Case {
    const char* what;
    // This value decides the officer's type: in the rows below 80 and 70 give type 0, 50 gives
    // type 1 and 10 gives type 2.
    std::int32_t giri;
    std::int32_t stat25, stat27, stat29;
    std::int32_t trait;  // 0: none
  };
  // Each type looks at one stat only: type 0 at 25, type 1 at 27 and type 2 at 29. The last two
  // rows fill just the stats of the other types, so a match on any stat at all would wrongly grant
  // a trait there.
  const Case cases[] = {
      {"type 0 with stat 25", 80, 1, 0, 0, 101},
      {"type 1 with stat 27", 50, 0, 1, 0, 102},
      {"type 2 with stat 29", 10, 0, 0, 1, 103},
      {"type 1 without stat 27, though stat 25", 50, 5, 0, 5, 0},
      {"type 0 without stat 25", 70, 0, 3, 3, 0},
  };
  std::int32_t id = 60;
  baseA_->SetSoldiers(5000);
  for (const Case& c : cases) {
    // All three stats are written for every row, zeros included, so nothing carries over from the
    // row before.
    SetBaseStat(baseA_, 25, c.stat25);
    SetBaseStat(baseA_, 27, c.stat27);
    SetBaseStat(baseA_, 29, c.stat29);
    // A fresh officer for each row, because a temporary trait from an earlier dispatch would still
    // be on him.
    CBushou* officer = Officer(id++, baseA_);
    officer->SetGiri(c.giri);
    CButai* unit = Send({officer}, 100, baseB_);
    ASSERT_NE(unit, nullptr) << c.what;
    // All three traits are looked up, so a row also fails when a second trait is granted beside
    // the expected one.
    for (std::int32_t trait : {101, 102, 103}) {
      // Granted for the trait's own duration (4 in this world).
      EXPECT_EQ(officer->GetTempTokusei(world_.World().GetTokusei(trait)), trait == c.trait ? 4 : 0)
          << c.what << " trait " << trait;
    }
  }
}

TEST_F(ButaiCreateTest, ARouteDispatchAppendsTheFurtherWaypointsAndOrdersSetFlagsAndConstraints) {
  baseA_->SetSoldiers(1000);
  CBushou* officer = Officer(60, baseA_);
  CEntityRef open;
  open.SetMapNetworkElement(GetNodeNetworkVertex(world_.World().GetMapNode(21)));
  // The first entry is where the unit heads at once; only the other two, baseB_ and baseC_, become
  // waypoints, hence the size of 2 checked below.
  const std::vector<CEntityRef> route{open, RefTo(baseB_), RefTo(baseC_)};
  const std::vector<CEntityRef> orders{RefTo(baseC_)};
  // Without officers there is no unit, and without a route there is none either. The second
  // refusal must leave the officer untouched, since the same man is sent out right after it.
  EXPECT_EQ(DispatchButaiWithOrders({}, 100, 0, 0, route, true, true, &orders, true, true),
            nullptr);
  EXPECT_EQ(DispatchButaiWithOrders({officer}, 100, 0, 0, {}, true, true, &orders, true, true),
            nullptr);
  CButai* unit =
      DispatchButaiWithOrders({officer}, 100, 0, 0, route, true, false, &orders, true, true);
  ASSERT_NE(unit, nullptr);
  // This call takes no provisions argument; the amount comes from the parameter table.
  EXPECT_EQ(unit->GetProvisions(), GetParam(ParamId::BUTAI_CARRY_FOOD_PARAM));
  EXPECT_TRUE(unit->HasFlags(CButai::kFlagPostureHold));
  EXPECT_FALSE(unit->HasFlags(CButai::kFlagRoadIndifferent));
  ASSERT_EQ(unit->Waypoints().size(), 2u);
  EXPECT_EQ(unit->Waypoints().front().GetKyotenRaw(), baseB_);
  // The orders list ends up as the unit's route constraints, apart from its waypoints, even though
  // baseC_ is in both.
  ASSERT_EQ(unit->RouteConstraints().size(), 1u);
  EXPECT_EQ(unit->RouteConstraints().front().GetKyotenRaw(), baseC_);
}

TEST_F(ButaiCreateTest, ATribeUnitLeavingABaseLaysSiege) {
  CKokujin* tribe = world_.PlaceKokujin(3, other_);
  tribe->SetSoldierCap(2000);
  tribe->SetSoldiers(800);
  // The last argument is the base the unit leaves. It puts the unit in posture 2, but it is not
  // kept as the departure object.
  CButai* unit = CreateKokujinButai(tribe, 300, {8000, 0}, {8100, 0}, nullptr, nullptr, baseB_);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->GetPosture(), 2);
  EXPECT_TRUE(unit->DepartureObject().IsEmpty());
  EXPECT_FALSE(unit->HasFlags(CButai::kFlagPostureHold));
  // An inactive tribe raises no unit, although it still has soldiers enough for the request.
  world_.SetInactive(tribe);
  EXPECT_EQ(CreateKokujinButai(tribe, 300, {8000, 0}, {8100, 0}, nullptr, nullptr, nullptr),
            nullptr);
}

// A running field battle that lists the given units.
class ListingFieldBattle final : public IFieldBattle {
 public:
  // Returns a copy of the list, so the code that reads it cannot change the rows a test has set
  // up.
  std::vector<FieldBattleUnitInfo> ListActiveUnits() override { return units; }
  std::vector<FieldBattleUnitInfo> units;
};

// A unit that sets out has its display show the commander's valid trait of the highest tier
// (the lower id of equal tiers; the other officers' traits do not count) and reports the
// trait's activation itself, with or without a display; without a trait it shows none and
// reports nothing. A tribe's unit sets out alike.
TEST_F(ButaiCreateTest, AUnitSettingOutShowsItsCommandersTraitAndReportsItsActivation) {
  CRecordingMapView& view = GetHeadlessMapView();
  // The recording view is shared by the whole process. It is cleared here and again at the end so
  // that the counts of setOuts belong to this test alone.
  view.Clear();
  struct TraitRow {
    std::int32_t id;
    std::int8_t tier;
    bool valid;
  };
  // Trait 50 has the highest tier but is not valid, and 12 is valid but low. That leaves 30 and 40
  // tied at tier 3, and the lower id, 30, is shown.
  const TraitRow traits[] = {{12, 1, true}, {30, 3, true}, {40, 3, true}, {50, 4, false}};
  CBushou* commander = Officer(60, baseA_);
  for (const TraitRow& row : traits) {
    CTokusei* trait = world_.World().GetTokusei(row.id);
    trait->tier = row.tier;
    trait->duration = 0;
    if (row.valid) world_.MakeTokuseiValid(trait);
    commander->SetTokusei(row.id, 1);
  }
  CTokusei* membersTrait = world_.World().GetTokusei(70);
  world_.MakeTokuseiValid(membersTrait);
  // Tier 4 beats everything valid the commander has, so trait 70 would be shown if the other
  // officers counted.
  membersTrait->tier = 4;
  membersTrait->duration = 0;
  CBushou* member = Officer(61, baseA_);
  member->SetTokusei(70, 1);
  baseA_->SetSoldiers(3000);

  CButai* unit = Send({commander, member}, 500, baseB_);
  ASSERT_NE(unit, nullptr);
  ASSERT_EQ(view.setOuts.size(), 1u);
  EXPECT_EQ(view.setOuts[0].unit, unit);
  EXPECT_EQ(view.setOuts[0].trait, 30);
  EXPECT_EQ(view.setOuts[0].tier, 3);
  EXPECT_EQ(unit->GetReportKind(), 4);
  EXPECT_EQ(unit->GetReportSpeaker(), commander);

  CButai* plain = Send({Officer(62, baseA_)}, 100, baseB_);
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(view.setOuts.size(), 2u);
  EXPECT_EQ(view.setOuts[1].unit, plain);
  // A unit without a trait still records that it set out, with -1 in place of a trait id.
  EXPECT_EQ(view.setOuts[1].trait, -1);
  EXPECT_EQ(plain->GetReportKind(), CButai::kNoReport);

  CKokujin* tribe = world_.PlaceKokujin(3, other_);
  tribe->SetSoldierCap(2000);
  tribe->SetSoldiers(800);
  CButai* tribal = CreateKokujinButai(tribe, 300, {4000, 0}, {4100, 0}, nullptr, nullptr, nullptr);
  ASSERT_NE(tribal, nullptr);
  ASSERT_EQ(view.setOuts.size(), 3u);
  EXPECT_EQ(view.setOuts[2].unit, tribal);
  view.Clear();
}

TEST_F(ButaiCreateTest, TheFieldBattleCopyStopsAtTheSuppliedRecords) {
  CButai* source = world_.PlaceButai(40, player_);
  source->SetProvisions(33);
  CBushou* prisoner = &world_.Bushou(70);
  source->AddMember(prisoner);
  ListingFieldBattle battle;
  // 20 units against 18 records: the last two must be dropped without a write past the end of the
  // array.
  battle.units.resize(20);
  for (std::size_t i = 0; i < battle.units.size(); ++i) {
    FieldBattleUnitInfo& unit = battle.units[i];
    // Slot 1 holds the officer who becomes the record's commander, so unit i is led by officer 60
    // + i.
    unit.slotBushou[1] = &world_.Bushou(static_cast<std::int32_t>(60 + i));
    // Strength is in hundredths of a soldier and is cut, not rounded: 12345 becomes 123.
    unit.strength = 12345;
    unit.flags = i == 1 ? FieldBattleUnitInfo::kFlagGuns : FieldBattleUnitInfo::kFlagCavalry;
    unit.side = static_cast<std::int32_t>(i % 2);
  }
  battle.units[0].source = source;
  // The battle's own unit records are opaque to the world: any address stands for one.
  alignas(8) static std::byte battleUnit[8];
  auto* target = reinterpret_cast<CKaisenButai*>(battleUnit);
  battle.units[0].firstTarget = target;
  std::array<CButai, 18> records;
  // Starts at -1 so that the 0 expected below can only have been written by the call.
  std::int32_t count = -1;
  // Without a field battle nothing is copied.
  CopyKaisenButaiForList(records, count);
  EXPECT_EQ(count, 0);
  IFieldBattle* previous = SetFieldBattle(&battle);
  CopyKaisenButaiForList(records, count);
  // The battle is a local object, so the earlier one is put back before any check can leave the
  // test early.
  SetFieldBattle(previous);
  EXPECT_EQ(count, 18);
  EXPECT_EQ(records[0].GetSoldiers(), 123);
  EXPECT_EQ(records[0].GetProvisions(), 33);
  EXPECT_EQ(records[0].GetCommander(), &world_.Bushou(60));
  EXPECT_TRUE(records[0].HasFlags(CButai::kFlagCavalry));
  EXPECT_FALSE(records[0].HasFlags(CButai::kFlagGuns));
  EXPECT_TRUE(records[0].HasFlags(0x80000000u));
  ASSERT_EQ(records[0].Members().size(), 1u);
  EXPECT_EQ(records[0].Members().front(), prisoner);
  EXPECT_EQ(records[0].Destination().GetKind(), EntityKind::BattleUnit);
  CEntityRef expected;
  expected.SetBattleUnit(target);
  EXPECT_TRUE(records[0].Destination().Equals(expected));
  // A unit without a world unit has unknown provisions and no destination.
  EXPECT_EQ(records[1].GetCommander(), &world_.Bushou(61));
  EXPECT_EQ(records[1].GetProvisions(), 255);
  EXPECT_TRUE(records[1].HasFlags(CButai::kFlagGuns));
  EXPECT_FALSE(records[1].HasFlags(0x80000000u));
  EXPECT_TRUE(records[1].Destination().IsEmpty());
  // Record 17 is the last one filled, from officer 60 + 17 = 77.
  EXPECT_EQ(records[17].GetCommander(), &world_.Bushou(77));
}

}  // namespace
