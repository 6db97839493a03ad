// Clan statistics: innovation, best officers, officers held, colour and crest choices.
#include "game/world/clans/seiryoku_stats.h"

#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_colours.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/kahou.h"
#include "game/world/sim_presentation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

class SeiryokuStatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These weights act as percentages: with 500 a lord's value of 20 adds 100, and with 300 a
    // retainer average of 35 adds 105.
    SetParam(ParamId::H07_SOUZOUSEI_KAHOU_PARAM, 100);
    SetParam(ParamId::H07_SOUZOUSEI_KASHIN_PARAM, 300);
    SetParam(ParamId::H07_SOUZOUSEI_DAIMYOU_PARAM, 500);
    clan_ = &world_.Seiryoku(4);
    clan_->SetDaimyou(&Lord());
    Lord().giri = 100;
    corps_ = world_.Record<CGundan>(8);
    clan_->AddGundan(corps_, false);
    base_ = &AddMember(corps_, kBaseId);
    (*(Kyoten(kBaseId))->Residents(0)).push_back(&Lord());
    // Only clans 4 and 5 are in play, which limits whose crests the crest test sets up as taken.
    world_.SetSeiryokuInPlay({clan_, &world_.Seiryoku(5)});
  }

  CBushou& Lord() { return world_.Bushou(40); }
  CKyoten* Kyoten(std::int32_t id) { return world_.Record<CKyoten>(id); }
  // An army unit of the soldiers kept at the base.
  void KeepUnit(std::int32_t baseId, std::int32_t unitId, std::int32_t soldiers) {
    // Each call needs its own unit id: reusing one would overwrite its soldiers and list the same
    // record again.
    CButai* unit = world_.Record<CButai>(unitId);
    unit->SetSoldiers(soldiers);
    Kyoten(baseId)->AddButai(unit);
  }

  // A base of the clan: the world's base record `id`, listed last among the corps' member
  // bases, and its map object.
  fixtures::TestMapObject& AddMember(CGundan* corps, std::int32_t id) {
    // Membership and presence on the map are separate steps; tests that want a base off the map
    // push the record into the list themselves.
    corps->MemberBases().push_back(Kyoten(id));
    return map_.AddKyoten(clan_, id);
  }

  static constexpr std::int32_t kBaseId = 10;

  fixtures::TestWorld world_;
  fixtures::MapDouble map_{world_};
  CSeiryoku* clan_ = nullptr;
  CGundan* corps_ = nullptr;
  fixtures::TestMapObject* base_ = nullptr;
};

TEST_F(SeiryokuStatsTest, InnovationOfALordAloneAndWithTreasures) {
  // The lord's 100 gives 500. With no retainers, 50 takes the place of their average and gives
  // 150.
  EXPECT_EQ(CalcInnovation(clan_), 650);  // 500 + 50 x 300 / 100
  clan_->AddKahou(world_.Record<CKahou>(1));
  clan_->AddKahou(world_.Record<CKahou>(2));
  // The treasures add 150 + 250 at a weight of 100 percent, so 650 becomes 1050 and the cap of
  // 1000 applies.
  map_.SetKahouInnovation(world_.Record<CKahou>(1), 150);
  map_.SetKahouInnovation(world_.Record<CKahou>(2), 250);
  EXPECT_EQ(CalcInnovation(clan_), 1000);             // 1050 clamped
  EXPECT_EQ(CalcInnovation(&world_.Seiryoku(9)), 0);  // no lord
}

TEST_F(SeiryokuStatsTest, InnovationAveragesRetainersAndAddsFacilities) {
  world_.Bushou(41).giri = 30;
  world_.Bushou(42).giri = 41;
  (*(Kyoten(kBaseId))->Residents(0)).push_back(&world_.Bushou(41));
  (*(Kyoten(kBaseId))->Residents(0)).push_back(&world_.Bushou(42));
  // Two built districts with facilities of innovation 4 and 3 count; an unbuilt one, one
  // without a facility and one beyond the district count do not.
  CKyoten& base = base_->Kyoten();
  CShisetsu* progressive = world_.Record<CShisetsu>(12);
  CShisetsu* modest = world_.Record<CShisetsu>(13);
  std::strcpy(progressive->Name, "Mill");
  std::strcpy(modest->Name, "Shrine");
  progressive->ByteParams[CShisetsu::kByteInnovation] = 4;
  modest->ByteParams[CShisetsu::kByteInnovation] = 3;
  base.SetDistrictCount(4);
  // Five districts are filled although the count is 4, so index 4 tests the bound. Index 0 gives
  // 4, index 1 gives 3, index 2 is unbuilt, and index 3 loses its facility below.
  for (std::int32_t d = 0; d < 5; ++d) {
    base.District(d).cellCount = 2;
    base.District(d).SetBuilt(d != 2);
    base.District(d).facility.kind = static_cast<std::uint8_t>(d % 2 == 0 ? 12 : 13);
  }
  base.District(3).facility.kind = CKukakuShisetsu::kNoKind;
  EXPECT_EQ(base.SumFacilityInnovation(), 4 + 3);
  // A district without cells fails its own test and counts nothing.
  base.District(1).cellCount = 0;
  EXPECT_EQ(base.SumFacilityInnovation(), 4);
  // The cells are put back because the clan total below expects the full 7 from facilities.
  base.District(1).cellCount = 2;
  Lord().giri = 20;
  // The retainer average is cut to a whole number, (30 + 41) / 2 = 35, which gives 105; the lord
  // gives 20 x 5 = 100 and the facilities 7, for 212.
  EXPECT_EQ(CalcInnovation(clan_), 35 * 3 + 100 + 7);
  clan_->SetInnovation(321);
  // With the fixed flag set, the stored 321 is returned in place of the calculated 212.
  clan_->SetInnovationFixed(true);
  EXPECT_EQ(CalcInnovation(clan_), 321);
}

TEST_F(SeiryokuStatsTest, InnovationCountsEveryResidentOfTheMemberBases) {
  Lord().giri = 20;
  world_.Bushou(41).giri = 30;
  world_.Bushou(42).giri = 41;
  world_.Bushou(43).giri = 52;
  (*(Kyoten(kBaseId))->Residents(0)).push_back(nullptr);
  (*(Kyoten(kBaseId))->Residents(0)).push_back(&world_.Bushou(41));
  // The three retainers are reached by different routes: 41 as a resident, 42 as an officer of a
  // unit at the base, and 43 through an order listed as away.
  CButai* unit = world_.Record<CButai>(3);
  (Kyoten(kBaseId))->Units() = {unit};
  unit->Officers() = {&world_.Bushou(42)};
  CMeirei* away = world_.Registry().AddOrder(5);
  (Kyoten(kBaseId))->AwayOrders() = {away};
  world_.Contract().MeireiOfficers(away) = {&world_.Bushou(43)};
  // The average is (30 + 41 + 52) / 3 = 41. The null resident is not counted in the divisor, and
  // the lord's 20, though he is a resident, stays out of the average.
  EXPECT_EQ(CalcInnovation(clan_), 41 * 3 + 100);
}

TEST_F(SeiryokuStatsTest, BestOfficerIsTheFirstAmongEquals) {
  CBushou& a = world_.Bushou(50);
  CBushou& b = world_.Bushou(51);
  a.seiji = 80;
  b.seiji = 80;
  Lord().seiji = 40;
  CKyoten* kyoten = world_.Record<CKyoten>(12);
  // The assignment replaces the member list, so base 10 drops out and only the residents of base
  // 12 compete.
  corps_->MemberBases() = {kyoten};
  (*kyoten->Residents(0)) = {&Lord(), &a, nullptr, &b};
  // At 80 each the earlier resident wins, so a later officer must be strictly better to replace
  // him, as the 81 below shows.
  EXPECT_EQ(PickBestSeiji(clan_), &a);
  b.seiji = 81;
  EXPECT_EQ(PickBestSeiji(clan_), &b);
  EXPECT_EQ(PickBestSeiji(&world_.Seiryoku(9)), nullptr);
}

TEST_F(SeiryokuStatsTest, OfficersHeldByAnotherClan) {
  CGundan* otherCorps = world_.Record<CGundan>(9);
  otherCorps->SetSeiryoku(&world_.Seiryoku(5));
  world_.Bushou(60).SetGundan(otherCorps);
  CKyoten* kyoten = world_.Record<CKyoten>(12);
  corps_->MemberBases() = {kyoten};
  (*kyoten->Residents(1)) = {&world_.Bushou(60), &world_.Bushou(61)};
  GameList<CBushou*> held;
  // Officer 60 belongs to clan 5 through his corps and sits in a base of clan 4. Officer 61 is in
  // the same list but has been given no corps, so he is not collected.
  EXPECT_EQ(CollectBushouHeldBy(&world_.Seiryoku(5), clan_, held), 1);
  EXPECT_EQ(held.front(), &world_.Bushou(60));
}

TEST_F(SeiryokuStatsTest, ColourAndCrestChoices) {
  EXPECT_EQ(ChooseSeiryokuColour(0), 0);
  EXPECT_EQ(ChooseSeiryokuColour(9), 248);
  EXPECT_EQ(ChooseSeiryokuColour(41), 251);
  clan_->SetColourIndex(3);
  for (int i = 0; i < 50; ++i) {
    // No exact colour is expected for this id, only the limits: 0 to 250, and not 3, which a clan
    // in play already uses.
    const std::int32_t c = ChooseSeiryokuColour(200);
    EXPECT_GE(c, 0);
    EXPECT_LT(c, 251);
    EXPECT_NE(c, 3);
  }
  clan_->SetKamon(241);
  world_.Seiryoku(5).SetKamon(245);
  EXPECT_TRUE(IsKamonInUse(245));
  EXPECT_FALSE(IsKamonInUse(246));
  GameList<std::int32_t> free;
  // The candidates are crests 241 to 250; the two taken by the clans in play leave eight.
  EXPECT_EQ(CollectFreeKamon(free), 8);
  EXPECT_EQ(std::vector<std::int32_t>(free.begin(), free.end()),
            (std::vector<std::int32_t>{242, 243, 244, 246, 247, 248, 249, 250}));
}

}  // namespace

namespace {

TEST_F(SeiryokuStatsTest, HostileNeighboursAndNeighbourTest) {
  CSeiryoku& enemy = world_.Seiryoku(5);
  CSeiryoku& ally = world_.Seiryoku(6);
  enemy.SetDaimyou(&world_.Bushou(70));
  ally.SetDaimyou(&world_.Bushou(71));
  // The alliance is set from the side of the clan that asks, which keeps the ally out of the
  // hostile list while it still counts as a neighbour.
  clan_->SetDoumeiMonths(&ally, 3);
  // The base stands at the vertex of node 20, linked to the vertex of node 21 where the
  // second base stands; each reaches the other's vertex, which is visited once.
  CMapGraphVertex& own = *map_.AddVertex(20, {0, 0});
  CMapGraphVertex& road = *map_.AddVertex(21, {100, 0});
  own.SetNeighbour(0, &road);
  // Filling a neighbour slot and setting the count are separate steps, done here for both
  // directions of the road.
  own.neighbourCount = 1;
  road.SetNeighbour(0, &own);
  road.neighbourCount = 1;
  fixtures::TestMapObject& second = AddMember(corps_, 11);
  base_->Kyoten().SetNodeIndex(20);
  second.Kyoten().SetNodeIndex(21);
  fixtures::TestMapObject& enemyUnit = map_.AddButai(&enemy);
  fixtures::TestMapObject& allyUnit = map_.AddButai(&ally);
  fixtures::TestMapObject& boundUnit = map_.AddButai(&enemy);
  boundUnit.Members().push_back(&world_.Bushou(72));
  world_.Bushou(72).pactIndex = 3;
  // Clan 4 is the fixture's clan, so with days remaining this pact is in force for it and covers
  // the second enemy unit.
  world_.GameState().PactTable[3].plottingClan = 4;
  world_.GameState().PactTable[3].remainingDays = 2;
  map_.RegisterAt(&own, *base_);
  map_.RegisterAt(&road, enemyUnit);
  map_.RegisterAt(&road, allyUnit);
  map_.RegisterAt(&road, boundUnit);
  GameList<CSeiryoku*> hostile;
  EXPECT_EQ(CollectHostileNeighbours(clan_, hostile), 1);
  EXPECT_EQ(hostile.front(), &enemy);
  EXPECT_EQ(CollectHostileNeighbours(&world_.Seiryoku(9), hostile), 0);
  // The first neighbour the test accepts, in the order the objects are registered.
  auto any = [](const CSeiryoku*) { return true; };
  // The enemy's unit was registered at the road before the ally's, so a test that accepts
  // everything returns the enemy.
  EXPECT_EQ(FindNeighbourSeiryoku(clan_, any), &enemy);
  EXPECT_EQ(FindNeighbourSeiryoku(clan_, [&](const CSeiryoku* s) { return s == &ally; }), &ally);
  // The clan's own base stands on a visited vertex, yet the clan is not offered as its own
  // neighbour.
  EXPECT_EQ(FindNeighbourSeiryoku(clan_, [&](const CSeiryoku* s) { return s == clan_; }), nullptr);
  EXPECT_EQ(FindNeighbourSeiryoku(&world_.Seiryoku(9), any), nullptr);

  // The ally holds more bases, away from the clan's roads: the clan is walked.
  CGundan* allyCorps = world_.Record<CGundan>(21);
  ally.AddGundan(allyCorps, false);
  // Three bases against the clan's two make the clan the smaller side; walking its roads meets the
  // ally's unit.
  for (std::int32_t id : {60, 61, 62}) allyCorps->MemberBases().push_back(Kyoten(id));
  EXPECT_TRUE(AreSeiryokuNeighbours(clan_, &ally));
  // The clan with fewer bases is walked: one without bases touches nobody.
  EXPECT_FALSE(AreSeiryokuNeighbours(&enemy, clan_));
  CGundan* enemyCorps = world_.Record<CGundan>(20);
  enemy.AddGundan(enemyCorps, false);
  // No unit has moved since the false answer above. Three bases make the enemy the larger side, so
  // clan 4 is walked instead and the enemy's units at the road are found.
  for (std::int32_t id : {50, 51, 52}) enemyCorps->MemberBases().push_back(Kyoten(id));
  EXPECT_TRUE(AreSeiryokuNeighbours(&enemy, clan_));
  EXPECT_FALSE(AreSeiryokuNeighbours(clan_, clan_));
  EXPECT_FALSE(AreSeiryokuNeighbours(clan_, &world_.Seiryoku(7)));
}

}  // namespace

namespace {

TEST_F(SeiryokuStatsTest, CorpsSumsTreasureCountAndMainCorpsByte) {
  CGundan* second = world_.Record<CGundan>(9);
  clan_->AddGundan(second, false);
  corps_->SetStock(0, 500);
  second->SetStock(0, 250);
  second->SetStock(2, 7);
  // Stock index 0 holds the gold, 500 + 250 over both corps; the 7 at index 2 does not enter this
  // sum.
  EXPECT_EQ(clan_->SumGundanGold(), 750);
  EXPECT_EQ(clan_->SumGundanStock(2), 7);
  KeepUnit(kBaseId, 0, 3000);
  AddMember(second, 11);
  KeepUnit(11, 1, 1000);
  KeepUnit(11, 2, 200);
  // The count runs over two corps and over two units in the same base: 3000 + 1000 + 200.
  EXPECT_EQ(clan_->CountSoldiers(), 4200);
  for (int i = 0; i < 3; ++i) clan_->AddKahou(world_.Record<CKahou>(i));
  world_.Record<CKahou>(0)->SetState(1);
  world_.Record<CKahou>(1)->SetState(5);  // low bits 01
  world_.Record<CKahou>(2)->SetState(2);
  // A treasure counts when its two lowest state bits are 01: 1 and 5 (binary 101) do, 2 (binary
  // 10) does not.
  EXPECT_EQ(clan_->CountKahou(), 2);
  clan_->SetMainGundanByte(9);
  EXPECT_EQ(clan_->GetMainGundanByte(), 9);
  EXPECT_EQ(world_.Seiryoku(9).GetMainGundanByte(), 0);
}

}  // namespace

namespace {

TEST_F(SeiryokuStatsTest, PlayerClanTraitRiseReachesTheAchievementRecord) {
  clan_->AddTokuseiValue(12, 5);
  EXPECT_TRUE(map_.achievements.empty());  // no game: no player clan
  CGameState& state = world_.StartGame(CGameDate{});
  // The game state is only told the player's corps, so the corps must name its clan for the player
  // clan to be found.
  corps_->SetSeiryoku(clan_);
  state.SetPlayerGundan(corps_);
  clan_->AddTokuseiValue(12, -1);
  clan_->AddTokuseiValue(12, 3);
  world_.Seiryoku(5).AddTokuseiValue(13, 3);
  // Of the three changes made after the game starts, only the rise of the player clan is recorded;
  // its drop and the other clan's rise leave nothing.
  EXPECT_EQ(map_.achievements, (std::vector<std::int32_t>{12}));
}

TEST_F(SeiryokuStatsTest, BaseValueSumsRunOverEveryMemberBaseOfEveryCorps) {
  CGundan* second = world_.Record<CGundan>(9);
  clan_->AddGundan(second, false);
  fixtures::TestMapObject& other = AddMember(second, 11);
  fixtures::TestMapObject& third = AddMember(second, 12);
  // The base records keep no per-index values.
  for (fixtures::TestMapObject* b : {base_, &other, &third})
    EXPECT_EQ(b->Kyoten().GetSlotValue(2), 0);
  EXPECT_EQ(clan_->SumKyotenSlotValue(2), 0);

  map_.SetGundanBaseValue(corps_, 1, 0, 40);
  map_.SetGundanBaseValue(second, 1, 0, 2);
  // The double keeps values by corps and by both arguments, so the 900 under (0, 1) must not leak
  // into the sum for (1, 0), which is 40 + 2.
  map_.SetGundanBaseValue(second, 0, 1, 900);  // other arguments are another sum
  EXPECT_EQ(clan_->SumKyotenValue(1, 0), 42);
  EXPECT_EQ(world_.Seiryoku(9).SumKyotenValue(1, 0), 0);  // no corps
}

TEST_F(SeiryokuStatsTest, BaseSumsPassOverNullEntriesAndBasesWithoutAMapObject) {
  KeepUnit(kBaseId, 0, 300);
  corps_->MemberBases().push_back(nullptr);
  corps_->MemberBases().push_back(Kyoten(11));  // not on the map
  KeepUnit(11, 2, 5);                           // its units count all the same
  AddMember(corps_, 12);
  KeepUnit(12, 1, 20);
  // The null entry is skipped, and the total is 300 + 5 + 20, with the 5 coming from the base that
  // has no map object.
  EXPECT_EQ(clan_->CountSoldiers(), 325);
  EXPECT_EQ(world_.Seiryoku(9).CountSoldiers(), 0);  // no corps
}

// Tone correction of a display that inverts the colour bits below alpha.
class InvertingPresentation final : public ISimPresentation {
 public:
  const char* GetMsg(std::int32_t, const MsgArg*, std::int32_t) override { return ""; }
  void PlaySe(std::int32_t, std::int32_t, std::int32_t) override {}
  void PlaySystemVoice(std::int32_t) override {}
  void ShowBushouMessageAt(const char*, const CBushou*, const MapPoint*) override {}
  void PlayMapEffect(std::int32_t, MapPoint) override {}
  // The XOR flips the low 24 bits and keeps alpha, so 0xFF112233 becomes 0xFFEEDDCC. Applying it
  // twice would restore the input, so the colour test also notices a correction made twice.
  std::uint32_t PackArgbToned(std::uint32_t argb) override { return argb ^ 0x00FFFFFFu; }
};

TEST_F(SeiryokuStatsTest, ColourComesFromTheTableThroughTheDisplayToneCorrection) {
  std::set<std::uint32_t> distinct(seiryoku_colours::kTable.begin(),
                                   seiryoku_colours::kTable.end());
  // A set drops repeated values, so the sizes agree only if no two table entries are equal.
  EXPECT_EQ(distinct.size(), seiryoku_colours::kCount);
  for (std::uint32_t c : seiryoku_colours::kTable) EXPECT_EQ(c >> 24, 0xFFu);

  clan_->SetColourIndex(255);
  EXPECT_EQ(clan_->GetColour(), seiryoku_colours::kTable[255]);  // headless: raw value
  InvertingPresentation display;
  ISimPresentation* previous = SetSimPresentation(&display);
  EXPECT_EQ(clan_->GetColour(), seiryoku_colours::kTable[255] ^ 0x00FFFFFFu);
  // These lie just outside the table, whose last index is 255. The result 0 has no alpha, unlike
  // the table's opaque entries.
  for (std::int32_t outside : {-1, 256}) {
    clan_->SetColourIndex(outside);
    EXPECT_EQ(clan_->GetColour(), 0u) << outside;
  }
  // The display is a local object, so the earlier pointer must be put back before it goes out of
  // scope.
  SetSimPresentation(previous);
}

TEST_F(SeiryokuStatsTest, PlainNameWritesTheLongVowelsAsPlainVowels) {
  // The hex escape ends at the r because r is not a hex digit; a letter from a to f there would be
  // read as part of the byte.
  clan_->SetName("M\xA1ri");
  EXPECT_STREQ(clan_->GetPlainName(), "MAri");  // headless as with a display
  InvertingPresentation display;
  ISimPresentation* previous = SetSimPresentation(&display);
  EXPECT_STREQ(clan_->GetPlainName(), "MAri");
  SetSimPresentation(previous);
}

// Orders of officers travelling to one of the clan's bases: the base is a stand-in base
// record that is its own map object; the orders stand in the second object list of
// another base of the same corps.
class OrderMarksTest : public SeiryokuStatsTest {
 protected:
  void SetUp() override {
    SeiryokuStatsTest::SetUp();
    // Base 22 is made active and given to the clan below but left out of this list, so it can be a
    // target without its own order lists being searched.
    corps_->MemberBases() = {Kyoten(20), Kyoten(21)};
    for (CKyoten* k : {Kyoten(20), Kyoten(21), Kyoten(22)}) {
      world_.SetActive(Object(k));
      world_.SetMapObjectSeiryoku(Object(k), clan_);
    }
  }

  static CMapObject* Object(CKyoten* k) { return k; }

  // An order of a kind in the second list of base 21, aimed at a base, with two marked
  // officers.
  CMeirei* AddOrder(std::int32_t kind, CKyoten* target, std::int32_t firstOfficer) {
    CMeirei* order = world_.Registry().AddOrder(firstOfficer);
    world_.Contract().SetMeireiKind(order, kind);
    (Kyoten(21))->AwayOrders().push_back(order);
    CEntityRef ref;
    ref.SetKyoten(target);
    world_.Contract().SetMeireiFirstTarget(order, ref);
    // Two consecutive officers are marked per order, so callers must leave a gap between the first
    // ids they pass.
    for (std::int32_t id : {firstOfficer, firstOfficer + 1}) {
      world_.Bushou(id).SetFlagField(4, 1, 1);
      world_.Contract().MeireiOfficers(order).push_back(&world_.Bushou(id));
    }
    return order;
  }
  bool Marked(std::int32_t id) { return world_.Bushou(id).GetFlag4() != 0; }
};

TEST_F(OrderMarksTest, TravelOrdersAimedAtTheBaseLoseTheirMarks) {
  AddOrder(7, Kyoten(20), 100);  // aimed at base 20
  AddOrder(6, Kyoten(20), 110);  // another kind
  AddOrder(7, Kyoten(21), 120);  // aimed elsewhere
  world_.Bushou(131).SetFlagField(4, 1, 1);
  // Built by hand because the helper sets a target on every order. It has the right kind, so only
  // the absent target can keep officer 131 marked.
  CMeirei* noTarget = world_.Registry().AddOrder(130);  // no target at all
  world_.Contract().SetMeireiKind(noTarget, 7);
  (Kyoten(21))->AwayOrders().push_back(noTarget);
  world_.Contract().MeireiOfficers(noTarget).push_back(&world_.Bushou(131));

  // Clearing needs both kind 7 and a matching target; of the four orders only the one with
  // officers 100 and 101 has both.
  ClearOrderMarksAt(clan_, Object(Kyoten(20)));
  EXPECT_FALSE(Marked(100));
  EXPECT_FALSE(Marked(101));
  for (std::int32_t id : {110, 111, 120, 121, 131}) EXPECT_TRUE(Marked(id)) << id;
}

TEST_F(OrderMarksTest, OnlyTheClansOwnActiveBaseAndOnlyItsBasesLists) {
  AddOrder(7, Kyoten(22), 100);
  CSeiryoku& other = world_.Seiryoku(5);
  other.SetDaimyou(&world_.Bushou(70));

  world_.SetMapObjectSeiryoku(Object(Kyoten(22)), &other);
  ClearOrderMarksAt(clan_, Object(Kyoten(22)));  // another clan's base
  EXPECT_TRUE(Marked(100));
  // This clan now owns the target base, but the order stands in a list of base 21, which belongs
  // to a corps of clan 4.
  ClearOrderMarksAt(&other, Object(Kyoten(22)));  // its owner, whose bases hold no such order
  EXPECT_TRUE(Marked(100));

  world_.SetMapObjectSeiryoku(Object(Kyoten(22)), clan_);
  world_.SetInactive(Object(Kyoten(22)));
  ClearOrderMarksAt(clan_, Object(Kyoten(22)));  // an inactive base
  EXPECT_TRUE(Marked(100));
  ClearOrderMarksAt(&world_.Seiryoku(9), Object(Kyoten(22)));  // an invalid clan
  ClearOrderMarksAt(clan_, nullptr);
  EXPECT_TRUE(Marked(100));

  // Once the base is active again the same order loses its marks, which shows that the refusals
  // above came from the conditions and not from a badly built order.
  world_.SetActive(Object(Kyoten(22)));
  ClearOrderMarksAt(clan_, Object(Kyoten(22)));
  EXPECT_FALSE(Marked(100));
}

TEST_F(SeiryokuStatsTest, MainCastlesAreCountedBaseByBaseOverEveryCorps) {
  CGundan* second = world_.Record<CGundan>(9);
  clan_->AddGundan(second, false);
  // Bases go onto the map without joining a corps here, because the assignments below set both
  // member lists outright and drop base 10.
  for (std::int32_t id : {30, 31, 32}) map_.SetHonjou(map_.AddKyoten(clan_, id), id != 31);
  corps_->MemberBases() = {world_.Record<CKyoten>(30), world_.Record<CKyoten>(31)};
  second->MemberBases() = {world_.Record<CKyoten>(32),
                           world_.Record<CKyoten>(33)};  // 33: not on the map
  // Bases 30 and 32 count, one from each corps; 31 is on the map but not a main castle, and 33 has
  // no map object.
  EXPECT_EQ(clan_->CountHonjou(), 2);
  EXPECT_EQ(world_.Seiryoku(9).CountHonjou(), 0);
}

}  // namespace
