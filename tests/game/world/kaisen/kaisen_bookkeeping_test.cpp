// The engagement step's bookkeeping of each fight: the armed defections of its newcomers, the
// pledges of the units new in it, and the corps' plans its units leave. Nothing of the map
// screens is installed: the bookkeeping is the step's own.
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_targets.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/live/live_butai_services.h"
#include "game/world/live/live_contracts.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/stratagems/keiryaku_pass_services.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The map answers the plotting clan as near every unit; no unit fights a field battle.
class BookkeepingNearClans final : public IKeiryakuPassServices {
 public:
  std::vector<CSeiryoku*> ListHostileClansNear(const CButai*, std::int32_t) override {
    return near;
  }
  bool HasBattleUnit(const CButai*) override { return false; }
  CSeiryoku* GetMitsudanTargetClan(const CMeirei*) override { return nullptr; }
  std::int32_t GetMitsudanSecondClanId(const CMeirei*) override { return -1; }

  std::vector<CSeiryoku*> near;
};

// How a unit comes to the fight the test looks at. A unit that attacks into a fight is
// listed by the formation pass before the step records the fight's participants, so it
// counts as listed; one that a participant turns on is taken in by the membership rebuild
// and is new.
enum class Arrival {
  FormsIt,        // the fight forms in this step
  ListedAlready,  // the fight is older and listed the unit before the step
  JoinsIt,        // the fight is older and a participant turns on the unit in this step
};

const char* ArrivalName(Arrival arrival) {
  switch (arrival) {
    case Arrival::FormsIt:
      return "forms it";
    case Arrival::ListedAlready:
      return "listed already";
    case Arrival::JoinsIt:
      return "joins it";
  }
  return "?";
}

// Clans 1 (the player's) and 2 are at war; clan 3 is allied to clan 1.
class KaisenBookkeepingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int id = 1; id <= 4; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(id));
    world_.SetSeiryokuInPlay({&Clan(1), &Clan(2), &Clan(3), &Clan(4)});
    Clan(1).SetDoumeiMonths(&Clan(3), 12);
    Clan(3).SetDoumeiMonths(&Clan(1), 12);
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&Clan(1)));
    Clan(1).SetPlayer(true);
    for (int id = 1; id <= 3; ++id) Clan(id).AddGundan(world_.CorpsOf(&Clan(id)), false);
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    previousButai_ = SetButaiServices(&GetLiveButaiServices());
    previousPass_ = SetKeiryakuPassServices(&near_);
  }
  void TearDown() override {
    SetKeiryakuPassServices(previousPass_);
    SetButaiServices(previousButai_);
    GetKaisenManager().Reset();
    RelationCache::GetInstance().Release();
  }

  CSeiryoku& Clan(int id) { return world_.Seiryoku(id); }
  static CKaisenManager& Registry() { return GetKaisenManager(); }
  CBushou* Officer(std::int32_t id, CButai* unit, std::int32_t leadership) {
    CBushou& officer = world_.Bushou(id);
    officer.SetBuyuu(70);
    officer.SetTousotsu(leadership);
    officer.SetPactIndex(keiryaku::kNoSlot);
    unit->Officers().push_back(&officer);
    officer.SetLocationButai(unit);
    officer.gundan = unit->GetGundan();
    return &officer;
  }
  CButai* Unit(std::int32_t id, int clan, std::int32_t soldiers) {
    CButai* unit = world_.PlaceButai(id, &Clan(clan));
    Officer(100 + id, unit, 70);
    unit->SetSoldiers(soldiers);
    unit->SetFlags(unit->GetFlags() | CButai::kFlagGroupHead);
    world_.World().AddButai(unit);
    return unit;
  }
  static void Attack(CButai* unit, CMapObject* target) {
    CEntityRef ref;
    ref.SetMapObject(target);
    unit->Actions().Push(4, ref, 0);
  }
  // `first` fights `newcomer` as the arrival gives it; `arm` readies the stratagem, before
  // the fight for a newcomer and once the fight is on for a unit listed already. `other`
  // is the enemy `first` fought before it turned on the newcomer.
  template <class Arm>
  void Meet(CButai* first, CButai* newcomer, CButai* other, Arrival arrival, Arm arm) {
    if (arrival != Arrival::ListedAlready) arm();
    Attack(first, arrival == Arrival::JoinsIt ? other : newcomer);
    ASSERT_TRUE(Registry().Update());
    if (arrival == Arrival::FormsIt) return;
    Registry().GetFirstKaisen()->SetAge(1);
    if (arrival == Arrival::JoinsIt) Attack(first, newcomer);
    if (arrival == Arrival::ListedAlready) arm();
    ASSERT_TRUE(Registry().Update());
    ASSERT_TRUE(Registry().GetFirstKaisen()->HasParticipant(newcomer));
  }

  fixtures::TestWorld world_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  fixtures::ParamOverride params_;
  BookkeepingNearClans near_;
  IButaiServices* previousButai_ = nullptr;
  IKeiryakuPassServices* previousPass_ = nullptr;
};

// An officer of clan 2 armed to defect to clan 1 takes his share of the unit's soldiers to
// the unit of clan 1 he meets, when his unit is new in the fight: half of 4,000 for an equal
// leadership beside his commander.
TEST_F(KaisenBookkeepingTest, TheArmedDefectionsOfAFightsNewcomersRun) {
  params_.Set(ParamId::KEIRYAKU_H07ZV_RESPOND_RATIO_MIN, 0);
  params_.Set(ParamId::KEIRYAKU_H07ZV_RESPOND_RATIO_MAX, 100);
  params_.Set(ParamId::KEIRYAKU_H07ZV_RESPOND_RATIO_TAISHOU_HOSEI, 0);
  struct Case {
    Arrival arrival;
    std::int32_t unitAfter;
    std::int32_t receiverAfter;
  };
  const Case cases[] = {
      {Arrival::FormsIt, 2000, 3000},
      {Arrival::ListedAlready, 4000, 1000},
      {Arrival::JoinsIt, 2000, 3000},
  };
  for (const Case& c : cases) {
    Registry().Reset();
    CButai* receiver = Unit(1, 1, 1000);
    CButai* unit = Unit(2, 2, 4000);
    CBushou* defector = Officer(120, unit, 70);
    CButai* other = c.arrival == Arrival::JoinsIt ? Unit(3, 2, 1000) : nullptr;
    SetKeiryakuNegaeri(defector, world_.CorpsOf(&Clan(1)), 0, false);
    Meet(receiver, unit, other, c.arrival, [&] { GetKeiryakuSlot(defector)->activeLimit = 3; });
    const char* name = ArrivalName(c.arrival);
    EXPECT_EQ(unit->GetSoldiers(), c.unitAfter) << name;
    EXPECT_EQ(receiver->GetSoldiers(), c.receiverAfter) << name;
    // A defector is settled: his slot is cleared; one who stayed keeps it armed.
    EXPECT_EQ(GetKeiryakuSlot(defector) == nullptr, c.unitAfter != 4000) << name;
    // The re-evaluated fight goes on between the two clans.
    ASSERT_EQ(Registry().GetActiveCount(), 1) << name;
    EXPECT_TRUE(Registry().GetFirstKaisen()->HasParticipant(receiver)) << name;
    for (std::int32_t id = 1; id <= 3; ++id) world_.World().GetButai(id)->Reset();
    ClearKeiryakuSlot(defector);
  }
}

// A pledged officer of clan 2 whose pledge toward clan 1 is armed activates it when his unit
// is new in a fight: 40 days and 20 more as commander, over his unit's one officer. The unit
// then counts as no enemy of clan 1 and leaves the fight at the next step.
TEST_F(KaisenBookkeepingTest, APledgeActivatesWhenItsUnitIsNewInAFight) {
  params_.Set(ParamId::KEIRYAKU_H07ZV_EFFECT_TIME, 40);
  params_.Set(ParamId::KEIRYAKU_H07ZV_EFFECT_TIME_TAISHOU_HOSEI, 20);
  near_.near = {&Clan(1)};
  struct Case {
    Arrival arrival;
    std::int32_t remainingDays;
  };
  const Case cases[] = {
      {Arrival::FormsIt, 60},
      {Arrival::ListedAlready, -1},
      {Arrival::JoinsIt, 60},
  };
  for (const Case& c : cases) {
    Registry().Reset();
    CButai* mine = Unit(1, 1, 1000);
    CButai* pledged = Unit(2, 2, 1000);
    CBushou* officer = pledged->Officers().front();
    CButai* other = c.arrival == Arrival::JoinsIt ? Unit(3, 2, 1000) : nullptr;
    SetKeiryakuFusen(officer, world_.CorpsOf(&Clan(1)), 0, false);
    CKeiryakuSlot* slot = GetKeiryakuSlot(officer);
    ASSERT_NE(slot, nullptr);
    Meet(mine, pledged, other, c.arrival, [slot] { slot->activeLimit = 2; });
    const char* name = ArrivalName(c.arrival);
    EXPECT_EQ(slot->remainingDays, c.remainingDays) << name;
    if (c.arrival == Arrival::FormsIt) {
      ASSERT_TRUE(Registry().Update());
      EXPECT_EQ(FindKaisenOf(pledged, false), nullptr);
    }
    for (std::int32_t id = 1; id <= 3; ++id) world_.World().GetButai(id)->Reset();
    ClearKeiryakuSlot(officer);
  }
}

// A unit marked for its corps' target that fights leaves the plan while the target is an
// enemy of the corps' clan and the unit is on the march; the corps' plan ends with its last
// marked unit.
TEST_F(KaisenBookkeepingTest, AFightingUnitLeavesItsCorpsPlanWhoseTargetIsAnEnemy) {
  struct Case {
    const char* name;
    int targetClan;
    std::uint8_t marchState;
    bool secondMarked;
    bool unitMarked;
    bool targetKept;
  };
  const Case cases[] = {
      {"the last marked unit", 2, 0, false, false, false},
      {"another marked unit remains", 2, 0, true, false, true},
      {"an allied target", 3, 0, false, true, true},
      {"not on the march", 2, CButai::kNoMission, false, true, true},
  };
  CKyoten* home = world_.PlaceKyoten(40, &Clan(1));
  CGundan* corps = world_.CorpsOf(&Clan(1));
  corps->AddMemberBase(home);
  std::int32_t targetId = 41;
  for (const Case& c : cases) {
    Registry().Reset();
    CButai* mine = Unit(1, 1, 1000);
    CButai* enemy = Unit(2, 2, 1000);
    CButai* waiting = Unit(3, 1, 1000);  // marked with it, far from the fight
    home->Units().clear();
    home->AddButai(mine);
    home->AddButai(waiting);
    mine->SetMissionKind(c.marchState);
    CKyoten* target = world_.PlaceKyoten(targetId++, &Clan(c.targetClan));
    std::vector<CButai*> planned = {mine};
    if (c.secondMarked) planned.push_back(waiting);
    SetCorpsTarget(corps, target, planned, 100);
    Attack(mine, enemy);
    ASSERT_TRUE(Registry().Update());
    ASSERT_TRUE(FindKaisenOf(mine, false) != nullptr) << c.name;
    EXPECT_EQ(HasCorpsTargetMark(mine), c.unitMarked) << c.name;
    EXPECT_EQ(HasCorpsTargetMark(waiting), c.secondMarked) << c.name;
    EXPECT_EQ(corps->GetTarget(), c.targetKept ? target : nullptr) << c.name;
    EXPECT_EQ(corps->GetTargetDeadline().ToDays(), c.targetKept ? 460 : 0) << c.name;
    ClearCorpsTarget(corps);
    for (std::int32_t id = 1; id <= 3; ++id) world_.World().GetButai(id)->Reset();
  }
}

// The membership rebuild takes into a fight every active unit standing at a fighter's
// station that is no enemy of it, in the order of the world's unit list, and nobody from
// another station: here among forty units at stations of their own.
TEST_F(KaisenBookkeepingTest, AFightTakesInTheUnitsAtItsFightersStationsInListOrder) {
  std::vector<CMapGraphVertex> stations(44);
  std::int32_t id = 1;
  const auto at = [&](int clan, std::size_t station) {
    CButai* unit = Unit(id++, clan, 1000);
    unit->SetStationElement(&stations[station]);
    return unit;
  };
  CButai* ally = at(3, 0);
  for (std::size_t s = 2; s < 22; ++s) at(1, s);
  CButai* mine = at(1, 0);
  at(2, 0);  // an enemy at the same station
  CButai* enemy = at(2, 1);
  for (std::size_t s = 22; s < 42; ++s) at(s % 2 == 0 ? 1 : 2, s);
  CButai* enemyFriend = at(2, 1);
  CButai* friendly = at(1, 0);
  world_.SetInactive(at(1, 0));
  at(1, 42)->SetStationElement(nullptr);
  Attack(mine, enemy);

  ASSERT_TRUE(Registry().Update());

  ASSERT_EQ(Registry().GetActiveCount(), 1);
  const CKaisen* fight = Registry().GetFirstKaisen();
  std::vector<const CMapObject*> listed;
  for (auto it = fight->ParticipantsBegin(); it != fight->ParticipantsEnd(); ++it)
    listed.push_back(it->object);
  EXPECT_EQ(listed, (std::vector<const CMapObject*>{ally, mine, friendly, enemy, enemyFriend}));
  EXPECT_EQ(fight->GetSideOf(ally), fight->GetSideOf(mine));
  EXPECT_NE(fight->GetSideOf(enemyFriend), fight->GetSideOf(mine));

  // The next step's index holds the stations as they stand then: the ally has moved on and
  // the friend stands with the enemy, whose station takes in none of its enemies.
  Registry().Reset();
  ally->SetStationElement(&stations[43]);
  friendly->SetStationElement(&stations[1]);
  ASSERT_TRUE(Registry().Update());
  ASSERT_EQ(Registry().GetActiveCount(), 1);
  listed.clear();
  fight = Registry().GetFirstKaisen();
  for (auto it = fight->ParticipantsBegin(); it != fight->ParticipantsEnd(); ++it)
    listed.push_back(it->object);
  EXPECT_EQ(listed, (std::vector<const CMapObject*>{mine, enemy, enemyFriend}));
}

// The membership rebuild's two filters: a member whose officers hold a pact for the clan of
// any opponent leaves first (a unit of clan 2 pledged to clan 3); then a member that is no
// enemy of an opponent (of clan 3, allied to both clans at war) leaves by the conflict pass.
// The fighters stay.
TEST_F(KaisenBookkeepingTest, PactsAndThenConflictsTakeMembersOutOfAFight) {
  Clan(2).SetDoumeiMonths(&Clan(3), 12);
  Clan(3).SetDoumeiMonths(&Clan(2), 12);
  CMapGraphVertex here;
  CMapGraphVertex there;
  const auto at = [&](std::int32_t id, int clan, CMapGraphVertex& station) {
    CButai* unit = Unit(id, clan, 1000);
    unit->SetStationElement(&station);
    return unit;
  };
  CButai* mine = at(1, 1, here);
  CButai* friendOfBoth = at(2, 3, here);
  CButai* enemy = at(3, 2, there);
  CButai* pledged = at(4, 2, there);
  CBushou* plotter = pledged->Officers().front();
  plotter->SetPactIndex(5);
  world_.GameState().PactTable[5].plottingClan = static_cast<std::uint8_t>(Clan(3).GetIndex());
  world_.GameState().PactTable[5].remainingDays = 3;
  Attack(mine, enemy);

  ASSERT_TRUE(Registry().Update());

  ASSERT_EQ(Registry().GetActiveCount(), 1);
  const CKaisen* fight = Registry().GetFirstKaisen();
  EXPECT_TRUE(fight->HasParticipant(mine));
  EXPECT_TRUE(fight->HasParticipant(enemy));
  EXPECT_FALSE(fight->HasParticipant(friendOfBoth));
  EXPECT_FALSE(fight->HasParticipant(pledged));
  EXPECT_EQ(fight->GetParticipantCount(), 2);
  plotter->SetPactIndex(keiryaku::kNoSlot);
  world_.GameState().PactTable[5] = {};
}

}  // namespace
