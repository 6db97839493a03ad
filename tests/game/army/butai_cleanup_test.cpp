// Ending army units: entering a base, the pre-step's removal, tribe units going home, the
// deletion from every registry, resupply and the siege-lift test.
#include "game/army/butai_cleanup.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "game/army/butai.h"
#include "game/army/butai_create.h"
#include "game/army/prisoners.h"
#include "game/core/param_table.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/live/live_contracts.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"
#include "game/world/map/site_history.h"
#include "game/world/map_contract.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/tribes/kokujin.h"
#include "tests/game/army/army_end_fixture.h"
#include "tests/game/army/army_step_map_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

class ButaiCleanupTest : public army_test::ArmyEndTest {
 protected:
  // A unit sent out of base A with two officers and the soldiers.
  CButai* SendFromA(std::int32_t soldiers) {
    commander_ = Officer(nextOfficer_++, baseA_);
    member_ = Officer(nextOfficer_++, baseA_);
    baseA_->SetSoldiers(std::max(baseA_->GetSoldiers(), soldiers));
    corps_->SetSupplies(100000);
    CEntityRef to;
    to.SetKyoten(baseB_);
    return DispatchButaiFromKyoten({commander_, member_}, baseA_, soldiers, 0, 0,
                                   GetParam(ParamId::BUTAI_CARRY_FOOD_PARAM), to, true, true, true);
  }

  CBushou* commander_ = nullptr;
  CBushou* member_ = nullptr;
  std::int32_t nextOfficer_ = 60;
};

TEST_F(ButaiCleanupTest, EnteringAnotherBaseMakesResidentsRaisesTheHomesCounterAndFreesTheRecord) {
  CButai* unit = SendFromA(1000);
  ASSERT_NE(unit, nullptr);
  const std::int32_t id = unit->GetIndex();
  const std::int32_t baseBSoldiers = baseB_->GetSoldiers();
  baseA_->SetRecruitCounter(100);
  const std::int32_t supplies = corps_->GetSupplies();

  ButaiEnterKyoten(unit, baseB_, true, false);

  const GameList<CBushou*>& residents = *baseB_->Residents(0);
  EXPECT_NE(std::find(residents.begin(), residents.end(), commander_), residents.end());
  EXPECT_NE(std::find(residents.begin(), residents.end(), member_), residents.end());
  EXPECT_EQ(commander_->GetLocationKyoten(), baseB_);
  EXPECT_EQ(baseB_->GetSoldiers(), baseBSoldiers);  // elsewhere the soldiers go home later
  EXPECT_EQ(baseA_->GetRecruitCounter(), 100 + 1000 / 50);
  EXPECT_EQ(corps_->GetSupplies(), supplies + 1000);  // counter 50 of 50 with 1,000 soldiers
  EXPECT_FALSE(world_.World().GetButai(id)->IsOnMap());
  const GameList<CButai*>& units = world_.World().GetButaiList();
  EXPECT_EQ(std::find(units.begin(), units.end(), unit), units.end());
  EXPECT_TRUE(baseA_->Units().empty());
}

// A unit's map marker record is its march trail: every game, without a map too, starts one
// when the unit goes out and closes it as arrived when the unit enters a base.
TEST_F(ButaiCleanupTest, ADispatchStartsTheUnitsMarchTrailAndEnteringABaseClosesIt) {
  CButai* unit = SendFromA(1000);
  ASSERT_NE(unit, nullptr);
  CMarchTrail* trail = unit->GetMarchTrail();
  ASSERT_NE(trail, nullptr);
  EXPECT_FALSE(trail->IsEnded());
  EXPECT_EQ(trail->GetCount(), 1);
  EXPECT_EQ(trail->GetOfficer(0), commander_);
  EXPECT_EQ(trail->GetOfficer(1), member_);

  ButaiEnterKyoten(unit, baseB_, true, false);
  EXPECT_TRUE(trail->IsEnded());
  EXPECT_EQ(trail->GetCount(), 2);
  EXPECT_EQ(unit->GetMarchTrail(), nullptr);
}

TEST_F(ButaiCleanupTest, EnteringItsHomeReturnsTheSoldiersAndTheCounterStopsAt1000) {
  CButai* unit = SendFromA(800);
  ASSERT_NE(unit, nullptr);
  const std::int32_t before = baseA_->GetSoldiers();
  ButaiEnterKyoten(unit, baseA_, true, false);
  EXPECT_EQ(baseA_->GetSoldiers(), before + 800);
  EXPECT_EQ(baseA_->GetRecruitCounter(), 0);

  unit = SendFromA(5000);
  ASSERT_NE(unit, nullptr);
  baseA_->SetRecruitCounter(990);
  ButaiEnterKyoten(unit, baseB_, true, false);
  EXPECT_EQ(baseA_->GetRecruitCounter(), 1000);
}

TEST_F(ButaiCleanupTest, ProvisionsReturnByTheCounter) {
  struct Case {
    std::uint8_t counter;
    std::int32_t soldiers;
    std::int32_t returned;
  };
  for (const Case& c : {Case{50, 1000, 1000}, Case{10, 1000, 200}, Case{0, 1000, 0}}) {
    CButai* unit = SendFromA(c.soldiers);
    ASSERT_NE(unit, nullptr);
    unit->SetProvisions(c.counter);
    const std::int32_t supplies = corps_->GetSupplies();
    ButaiEnterKyoten(unit, baseB_, true, false);
    EXPECT_EQ(corps_->GetSupplies() - supplies, c.returned) << int{c.counter};
  }
}

TEST_F(ButaiCleanupTest, HorsesAndGunsReturnWithTheirFlags) {
  baseA_->SetSoldiers(1000);
  corps_->SetHorses(500);
  corps_->SetMuskets(500);
  CBushou* officer = Officer(62, baseA_);
  CEntityRef to;
  to.SetKyoten(baseB_);
  CButai* unit =
      DispatchButaiFromKyoten({officer}, baseA_, 1000, 200, 200, 50, to, true, true, true);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(corps_->GetHorses(), 300);
  EXPECT_EQ(corps_->GetMuskets(), 300);
  ButaiEnterKyoten(unit, baseB_, true, false);
  EXPECT_EQ(corps_->GetHorses(), 300 + 1000 * 20 / 100);
  EXPECT_EQ(corps_->GetMuskets(), 300 + 1000 * 20 / 100);
}

TEST_F(ButaiCleanupTest, ABesiegedBaseRefusesEntryAndTellsOnlyThePlayer) {
  CButai* unit = SendFromA(500);
  ASSERT_NE(unit, nullptr);
  baseB_->SetFlag(2, 1);
  ButaiEnterKyoten(unit, baseB_, false, false);
  EXPECT_TRUE(unit->IsOnMap());
  EXPECT_EQ(unit->GetCommander(), commander_);
  EXPECT_EQ(unit->GetSoldiers(), 500);
  ASSERT_EQ(GetHeadlessPresentation().messageBoxes.size(), 1u);
  EXPECT_EQ(GetHeadlessPresentation().messageBoxes[0].bushou, commander_);
}

TEST_F(ButaiCleanupTest, AUnitWithoutAnOriginBaseEntersWithoutARecruitCounter) {
  CButai* unit = SendFromA(500);
  ASSERT_NE(unit, nullptr);
  unit->SetHome(CEntityRef{});
  baseA_->SetRecruitCounter(7);
  const std::int32_t before = baseB_->GetSoldiers();
  ButaiEnterKyoten(unit, baseB_, true, false);
  EXPECT_EQ(baseA_->GetRecruitCounter(), 7);
  EXPECT_EQ(baseB_->GetSoldiers(), before);
  EXPECT_FALSE(unit->IsOnMap());
}

TEST_F(ButaiCleanupTest, ThePreStepRemovesUnitsWithoutCommanderOrSoldiersUnlessFixed) {
  CButai* fixedEmpty = SendFromA(300);
  ASSERT_NE(fixedEmpty, nullptr);
  fixedEmpty->SetSoldiers(0);
  fixedEmpty->SetFlags(fixedEmpty->GetFlags() | CButai::kFlagFixed);
  CButai* empty = SendFromA(300);
  ASSERT_NE(empty, nullptr);
  CBushou* emptyCommander = commander_;
  empty->SetSoldiers(0);
  CButai* leaderless = SendFromA(300);
  ASSERT_NE(leaderless, nullptr);
  leaderless->Officers().clear();
  leaderless->SetFlags(leaderless->GetFlags() | CButai::kFlagFixed);
  CButai* healthy = SendFromA(300);
  ASSERT_NE(healthy, nullptr);
  // An officer record no longer valid (no name, past the always-valid ids) leaves every unit
  // it is listed in, before and after the first removal.
  CBushou* gone = world_.World().GetBushou(1900);
  ASSERT_NE(gone, nullptr);
  ASSERT_FALSE(IsValidRecord(gone));
  fixedEmpty->Officers().push_back(gone);
  healthy->Officers().push_back(gone);
  const std::size_t healthyOfficers = healthy->Officers().size();

  RemoveEmptyButai();

  EXPECT_TRUE(fixedEmpty->IsOnMap());
  EXPECT_FALSE(empty->IsOnMap());
  EXPECT_FALSE(leaderless->IsOnMap());
  EXPECT_TRUE(healthy->IsOnMap());
  EXPECT_EQ(std::count(fixedEmpty->Officers().begin(), fixedEmpty->Officers().end(), gone), 0);
  EXPECT_EQ(healthy->Officers().size(), healthyOfficers - 1);
  // The officers of a removed unit go home.
  EXPECT_EQ(emptyCommander->GetLocationKyoten(), baseA_);
}

TEST_F(ButaiCleanupTest, ATribeUnitReturnsToItsTribeUnlessItsEmployerStandsWithIt) {
  CKokujin* tribe = world_.PlaceKokujin(3, other_);
  tribe->SetSoldierCap(2000);
  tribe->SetSoldiers(1000);
  const std::int32_t kept = tribe->GetSoldiers();
  CButai* unit = CreateKokujinButai(tribe, 400, {4000, 0}, {4100, 0}, nullptr, nullptr, nullptr);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->GetIndex(), 500);
  EXPECT_EQ(tribe->GetSoldiers(), kept - unit->GetSoldiers());

  // An object of the employer's clan on the same spot keeps it in the field.
  CButai* friendUnit = world_.PlaceButai(30, other_);
  friendUnit->SetPosition(unit->GetPosition());
  unit->Neighbours().push_back(friendUnit);
  EXPECT_EQ(ReturnKokujinButai(unit), 0);
  EXPECT_TRUE(unit->IsOnMap());

  unit->Neighbours().clear();
  const std::int32_t soldiers = unit->GetSoldiers();
  EXPECT_EQ(ReturnKokujinButai(unit), 1);
  EXPECT_FALSE(unit->IsOnMap());
  EXPECT_EQ(tribe->GetSoldiers(), kept - soldiers + soldiers);
  EXPECT_EQ(tribe->GetStayCountdown(), 30 * 24 / 2);
  EXPECT_TRUE(tribe->Units().empty());
  EXPECT_EQ(ReturnKokujinButai(friendUnit), 0);  // not a tribe unit
}

// A tribe unit mostly goes home from a road link, which has no province: the tribe stays at
// its camp and keeps its province, so the reinforcement area that every load rebuilds from
// the tribe's node is the one the game built at its start.
TEST_F(ButaiCleanupTest, ATribeUnitGoingHomeFromARoadLeavesTheTribeAtItsCampAndInItsArea) {
  fixtures::CountingAllocator allocator{8 * 1024 * 1024};
  RelationCache& cache = RelationCache::GetInstance();
  ASSERT_EQ(cache.Init(&allocator), 1);
  cache.Reset();
  IMapContract* previousMap = SetMapContract(&GetLiveMapContract());
  CMapGraph& graph = CMapGraph::GetInstance();
  CMapGraphElement* camp = graph.GetNodeVertex(21);
  ASSERT_NE(camp, nullptr);
  CKuni* province = world_.Record<CKuni>(7);
  world_.MakeKuniValid(province);
  world_.World().GetMapNode(21)->SetKuni(province);
  CKokujin* tribe = world_.PlaceKokujin(3, other_);
  tribe->SetNode(camp);
  tribe->SetSoldierCap(2000);
  tribe->SetSoldiers(1000);
  cache.RebuildKokujinAreas();
  ASSERT_EQ(cache.KokujinAreas().Count(3), 1);

  CMapGraphElement* road = graph.LinkVertices().Get(0);
  ASSERT_EQ(GetObjectNodeKuni(road), nullptr);
  CButai* unit = CreateKokujinButai(tribe, 400, {3000, 0}, {2000, 0}, road, camp, nullptr);
  ASSERT_NE(unit, nullptr);
  ASSERT_EQ(unit->GetCurrentElement(), road);
  EXPECT_EQ(ReturnKokujinButai(unit), 1);
  EXPECT_EQ(tribe->GetNode(), camp);
  EXPECT_EQ(tribe->GetKuni(), province);
  EXPECT_EQ(tribe->GetUnitTarget(), road);

  cache.RebuildKokujinAreas();  // what a load does
  EXPECT_EQ(cache.KokujinAreas().Count(3), 1);
  EXPECT_NE(cache.KokujinAreas().Find(ToPoolValue(province), 3), nullptr);
  SetMapContract(previousMap);
  cache.Release();
}

TEST_F(ButaiCleanupTest, DeletingForgetsTheUnitEverywhere) {
  CButai* unit = SendFromA(300);
  CButai* watcher = SendFromA(300);
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(watcher, nullptr);
  watcher->Neighbours().push_back(unit);
  baseB_->Neighbours().push_back(unit);
  unit->UnitGoal().SetKyoten(baseB_);
  RegisterButaiGoal(unit);
  ASSERT_EQ(baseB_->Units2().size(), 1u);
  CMapGraphElement* element = unit->GetCurrentElement();
  ASSERT_NE(element, nullptr);

  DeleteButai(unit);

  EXPECT_TRUE(baseB_->Units2().empty());
  EXPECT_TRUE(watcher->Neighbours().empty());
  EXPECT_TRUE(baseB_->Neighbours().empty());
  const std::vector<CButai*>& bucket = services_.elementUnits[element];
  EXPECT_EQ(std::find(bucket.begin(), bucket.end(), unit), bucket.end());
  EXPECT_EQ(std::find(baseA_->Units().begin(), baseA_->Units().end(), unit), baseA_->Units().end());
  EXPECT_FALSE(unit->IsOnMap());
  EXPECT_EQ(unit->GetCommander(), nullptr);
}

// A unit that takes a base enters it while the base is still its old clan's: the capturing
// corps decides its prisoners, so that none is kept a prisoner of his own clan's base.
TEST_F(ButaiCleanupTest, TheCapturingCorpsDecidesThePrisonersOfABaseItTakes) {
  player_->SetPlayer(false);
  // Both clans have lords, so both would recruit: the taken base's clan its own officer.
  player_->SetDaimyou(Officer(72, baseA_));
  other_->SetDaimyou(Officer(73, baseC_));
  CBushou* captor = Officer(70, baseC_);
  baseC_->GetGundan()->SetSupplies(100000);
  baseC_->SetSoldiers(1000);
  CEntityRef to;
  to.SetKyoten(baseB_);
  CButai* unit = DispatchButaiFromKyoten(
      {captor}, baseC_, 500, 0, 0, GetParam(ParamId::BUTAI_CARRY_FOOD_PARAM), to, true, true, true);
  ASSERT_NE(unit, nullptr);
  CBushou* prisoner = Officer(71, baseB_);
  // An able leader, often captured: he would serve whoever holds him, and both clans want him.
  prisoner->SetCounter41(10);
  prisoner->SetTousotsu(90);
  CEntityRef held;
  held.SetMapObject(unit);
  SetBushouStatus(prisoner, BushouStatus::Prisoner, &held);
  ASSERT_EQ(unit->Members().size(), 1u);

  ButaiEnterKyoten(unit, baseB_, true, false);
  const GameList<CBushou*>& kept = *baseB_->Residents(1);
  EXPECT_EQ(std::find(kept.begin(), kept.end(), prisoner), kept.end());
  EXPECT_FALSE(prisoner->IsPrisoner() && prisoner->GetLocationKyoten() == baseB_)
      << "a prisoner of his own clan's base";
  EXPECT_TRUE(prisoner->IsGeneral()) << "the captor recruits him";
  EXPECT_EQ(prisoner->GetSeiryoku(), other_);
  player_->SetDaimyou(nullptr);
  other_->SetDaimyou(nullptr);
  player_->SetPlayer(true);
}

// A unit removed while its trail runs (its clan's last base fallen) ends the trail: a running
// trail of no unit would be taken, after a load, for the next unit its officers lead.
TEST_F(ButaiCleanupTest, ADeletedUnitEndsTheTrailItStillRan) {
  CButai* unit = SendFromA(300);
  ASSERT_NE(unit, nullptr);
  CMarchTrail* trail = unit->GetMarchTrail();
  ASSERT_NE(trail, nullptr);
  DeleteButai(unit);
  EXPECT_TRUE(trail->IsEnded());
  EXPECT_EQ(trail->GetCount(), 2);
}

// The engagements name the unit no more: its record may be handed out again before their
// next step, and a save names no gone unit.
TEST_F(ButaiCleanupTest, ADeletedUnitLeavesEveryEngagementItWasListedIn) {
  CButai* unit = SendFromA(300);
  CButai* other = SendFromA(300);
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(other, nullptr);
  CKaisen* first = GetKaisenManager().CreateKaisen();
  first->AddParticipant(unit);
  first->AddParticipant(other);
  CKaisen* second = GetKaisenManager().CreateKaisen();
  second->AddParticipant(other);
  second->AddParticipant(unit);

  DeleteButai(unit);

  EXPECT_FALSE(GetKaisenManager().IsParticipantAnywhere(unit));
  for (const CKaisen* k : {first, second}) {
    EXPECT_EQ(k->GetParticipantCount(), 1);
    EXPECT_TRUE(k->HasParticipant(other));
  }
  GetKaisenManager().Reset();
}

TEST_F(ButaiCleanupTest, ResupplyRefillsWhenTheCorpsCanPayAndAlwaysRests) {
  CButai* unit = SendFromA(1000);
  ASSERT_NE(unit, nullptr);
  CTokusei* rest = world_.World().GetTokusei(98);
  CTokusei* goodRest = world_.World().GetTokusei(99);
  unit->SetProvisions(30);
  // The cost is (100 - 0) x ((50 - 30) x 1000 / 50) / 100 = 400.
  corps_->SetSupplies(399);
  ResupplyButai(unit, corps_, baseB_);
  EXPECT_EQ(unit->GetProvisions(), 30);
  EXPECT_EQ(corps_->GetSupplies(), 399);
  EXPECT_NE(commander_->GetTempTokusei(rest), 0);

  corps_->SetSupplies(400);
  unit->SetOrderFlags(1);
  ResupplyButai(unit, corps_, baseB_);
  EXPECT_EQ(unit->GetProvisions(), 50);
  EXPECT_EQ(corps_->GetSupplies(), 0);
  EXPECT_EQ(unit->GetOrderFlags(), 0);

  // A base with stat 6 above 10 grants the better rest and takes the plain one away.
  SetBaseStat(baseB_, 6, 11);
  member_->SetTempTokusei(rest, 5);
  ResupplyButai(unit, corps_, baseB_);
  EXPECT_EQ(commander_->GetTempTokusei(goodRest), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(commander_->GetTempTokusei(rest), 0);
  // Holding the better rest, the commander is not given the plain one at a plain base.
  ResupplyButai(unit, corps_, baseA_);
  EXPECT_EQ(commander_->GetTempTokusei(rest), 0);
  EXPECT_EQ(member_->GetTempTokusei(rest), 0);
}

TEST_F(ButaiCleanupTest, TheSiegeIsLiftedBelowFiveTimesTheDefenders) {
  CButai* besieger = world_.PlaceButai(31, other_);
  CButai* tribeUnit = world_.PlaceButai(520, other_);
  tribeUnit->SetFlags(tribeUnit->GetFlags() | CButai::kFlagTribeUnit);
  besieger->SetSoldiers(4999);
  tribeUnit->SetSoldiers(10000);
  baseB_->SetSoldiers(1000);
  const std::vector<CMapObject*> attackers{besieger, tribeUnit};
  const std::vector<CMapObject*> defenders{baseB_};
  EXPECT_TRUE(IsSiegeLifted(attackers, defenders));
  besieger->SetSoldiers(5000);
  EXPECT_FALSE(IsSiegeLifted(attackers, defenders));
  EXPECT_FALSE(IsSiegeLifted(attackers, {}));
}

TEST_F(ButaiCleanupTest, APrisonerTheCorpsRecruitsEntersTheBaseWithTheUnitsOfficers) {
  baseC_->SetSoldiers(2000);
  CEntityRef toA;
  toA.SetKyoten(baseA_);
  CBushou* captor = Officer(80, baseC_);
  CButai* unit = DispatchButaiFromKyoten({captor}, baseC_, 500, 0, 0, 50, toA, true, true, true);
  ASSERT_NE(unit, nullptr);
  // A player's officer of a leadership the computer values and willing to serve it, held
  // by its unit.
  CBushou* prisoner = nullptr;
  for (std::int32_t id = 100; id < 160 && prisoner == nullptr; ++id) {
    CBushou* candidate = Officer(id, baseA_);
    candidate->SetTousotsu(GetParam(ParamId::ALGO_H07_YUUSHUU_TOUSOTSU));
    if (IsWillingToServe(candidate, other_)) prisoner = candidate;
  }
  ASSERT_NE(prisoner, nullptr);
  CEntityRef held;
  held.SetButai(unit);
  SetBushouStatus(prisoner, BushouStatus::Prisoner, &held);
  ASSERT_EQ(unit->Members().size(), 1u);

  ButaiEnterKyoten(unit, baseC_, true, false);

  EXPECT_EQ(prisoner->GetGundan(), baseC_->GetGundan());
  EXPECT_EQ(prisoner->GetLocationKyoten(), baseC_);
  const GameList<CBushou*>& residents = *baseC_->Residents(0);
  EXPECT_NE(std::find(residents.begin(), residents.end(), prisoner), residents.end());
  EXPECT_NE(std::find(residents.begin(), residents.end(), captor), residents.end());
}

class ButaiDeleteRelationCacheTest : public army_test::ArmyStepMapTest {};

TEST_F(ButaiDeleteRelationCacheTest, ADeletedUnitLeavesItsProvincesList) {
  CKuni* kuni = world_.World().GetKuni(4);
  world_.MakeKuniValid(kuni);
  world_.World().GetMapNode(10)->SetKuni(kuni);
  CButai* unit = UnitAt(5, 2, E(a_), 1000);
  CButai* other = UnitAt(6, 2, E(a_), 1000);
  RelationCache& cache = RelationCache::GetInstance();
  ASSERT_EQ(unit->GetKuni(), kuni);
  cache.AddToKuni(unit, kuni);
  cache.AddToKuni(other, kuni);
  const auto key = static_cast<std::uint32_t>(kuni->GetIndex());
  ASSERT_EQ(cache.KuniUnits().Count(key), 2);
  DeleteButai(unit);
  EXPECT_EQ(cache.KuniUnits().Count(key), 1);
  EXPECT_EQ(cache.KuniUnits().Head(key)->As<CMapObject>(), other);
  world_.World().GetMapNode(10)->SetKuni(nullptr);
}

}  // namespace
