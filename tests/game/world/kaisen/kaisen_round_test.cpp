// The engagement step and round: formation and joining, the full-registry rule, rounds by
// phase, losses and merit, siege rounds by the besiegers' action, and the leaders' speech.
#include "game/world/kaisen/kaisen_round.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/battle/field_battle.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/kaisen/kaisen_services.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/teppou_christ.h"
#include "tests/game/army/butai_services_double.h"
#include "tests/game/world/kaisen/garrison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using kaisen_test::Garrison;

// Records what the round says and books.
class RoundServicesRecorder final : public IKaisenServices {
 public:
  struct Line {
    const CButai* unit;
    std::int32_t line;
    const CBushou* speaker;
    const CBushou* addressee;
  };
  void Speak(const CButai* unit, std::int32_t line, const CBushou* speaker,
             const CBushou* addressee) override {
    lines.push_back({unit, line, speaker, addressee});
  }
  std::vector<Line> lines;
};

// Clans 1 (the player's) and 2 are at war; clan 3 is allied to clan 1; clan 4 fights all.
class KaisenRoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int id = 1; id <= 4; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(id));
    world_.SetSeiryokuInPlay({&Clan(1), &Clan(2), &Clan(3), &Clan(4)});
    Clan(1).SetDoumeiMonths(&Clan(3), 12);
    Clan(3).SetDoumeiMonths(&Clan(1), 12);
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&Clan(1)));
    world_.Seiryoku(1).SetPlayer(true);
    world_.Seiryoku(1).AddGundan(world_.CorpsOf(&world_.Seiryoku(1)), false);
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    previous_ = SetKaisenServices(&recorder_);
  }
  void TearDown() override {
    SetKaisenServices(previous_);
    GetKaisenManager().Reset();
    RelationCache::GetInstance().Release();
  }

  CSeiryoku& Clan(int id) { return world_.Seiryoku(id); }
  static CKaisenManager& Registry() { return GetKaisenManager(); }
  CButai* Unit(std::int32_t id, int clan, std::int32_t soldiers) {
    CButai* unit = world_.PlaceButai(id, &Clan(clan));
    CBushou& officer = world_.Bushou(100 + id);
    officer.SetBuyuu(70);
    officer.SetTousotsu(70);
    unit->Officers() = {&officer};
    officer.SetLocationButai(unit);
    officer.gundan = unit->GetGundan();
    unit->SetSoldiers(soldiers);
    unit->SetFlags(unit->GetFlags() | CButai::kFlagGroupHead);
    world_.World().AddButai(unit);
    return unit;
  }
  static void Attack(CButai* unit, CMapObject* target, std::uint16_t parameter = 0) {
    CEntityRef ref;
    ref.SetMapObject(target);
    unit->Actions().Push(4, ref, parameter);
  }
  // Clans 1 and 2 in rival coalitions, each hit's merit counted in full: the merit the
  // round books shows in their coalition contributions.
  void RivalCoalitions() {
    params_.Set(ParamId::GAIKOU_H07ZV_RENGOUKOUKEN_ZOUKAKEISUU_0, 100);
    CRengou* first = world_.Record<CRengou>(0);
    CRengou* second = world_.Record<CRengou>(1);
    world_.MakeRengouValid(first, &Clan(1));
    world_.MakeRengouValid(second, &Clan(2));
    Clan(1).SetRengou(first);
    Clan(2).SetRengou(second);
  }
  CKaisen* Fight(CMapObject* a, CMapObject* b) {
    CKaisen* k = Registry().CreateKaisen();
    k->AddParticipant(a);
    k->AddParticipant(b);
    return k;
  }

  fixtures::TestWorld world_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  fixtures::ParamOverride params_;
  RoundServicesRecorder recorder_;
  IKaisenServices* previous_ = nullptr;
};

TEST_F(KaisenRoundTest, TwoHostileUnitsFormOneEngagementAndAThirdJoinsOnlyAgainstOneSide) {
  CButai* mine = Unit(1, 1, 1000);
  CButai* enemy = Unit(2, 2, 1000);
  Attack(mine, enemy);
  Registry().Step();
  ASSERT_EQ(Registry().GetActiveCount(), 1);
  CKaisen* k = Registry().GetFirstKaisen();
  EXPECT_EQ(k->GetSideOf(mine), 0);
  EXPECT_EQ(k->GetSideOf(enemy), 1);
  EXPECT_EQ(k->GetAge(), 1u);

  CButai* ally = Unit(3, 3, 500);   // hostile to clan 2 only
  CButai* rogue = Unit(4, 4, 500);  // hostile to both sides
  Attack(ally, enemy);
  Attack(rogue, enemy);
  Registry().Update();
  EXPECT_TRUE(k->HasParticipant(ally));
  EXPECT_EQ(k->GetSideOf(ally), 0);
  EXPECT_FALSE(k->HasParticipant(rogue));
}

TEST_F(KaisenRoundTest, OfTwoEquallyConflictedMembersTheOneWithMoreAttachedUnitsStays) {
  // A unit of the clan that fights everyone, put into the engagement, stands beside the
  // enemy: the two conflict once each. On the tie the newcomer leaves; a unit linked to it
  // as its group head keeps it, and the enemy leaves instead.
  for (const bool rogueLeads : {false, true}) {
    Registry().Reset();
    const std::int32_t id = rogueLeads ? 10 : 0;
    CButai* mine = Unit(id + 1, 1, 1000);
    CButai* enemy = Unit(id + 2, 2, 1000);
    Attack(mine, enemy);
    Registry().Step();
    ASSERT_EQ(Registry().GetActiveCount(), 1);
    CKaisen* k = Registry().GetFirstKaisen();
    CButai* rogue = Unit(id + 4, 4, 500);
    Attack(rogue, enemy);
    k->AddParticipant(rogue);
    ASSERT_EQ(k->GetSideOf(rogue), k->GetSideOf(enemy));
    CButai* follower = Unit(id + 5, 4, 500);
    follower->SetFlags(follower->GetFlags() & ~CButai::kFlagGroupHead);
    follower->SetGroupLink(rogueLeads ? rogue : nullptr);
    Registry().Update();
    EXPECT_TRUE(k->HasParticipant(mine)) << rogueLeads;
    EXPECT_EQ(k->HasParticipant(enemy), !rogueLeads) << rogueLeads;
    EXPECT_EQ(k->HasParticipant(rogue), rogueLeads) << rogueLeads;
    EXPECT_FALSE(k->HasParticipant(follower)) << rogueLeads;
    for (CButai* unit : {mine, enemy, rogue, follower}) world_.World().RemoveButai(unit);
  }
}

TEST_F(KaisenRoundTest, WithEveryRecordInUseANewContactSkipsTheRestOfTheUpdate) {
  for (int i = 0; i < kKaisenCapacity; ++i) {
    CKaisen* k = Registry().CreateKaisen();
    k->SetAge(5);
    k->SetFlags(0);
  }
  CButai* mine = Unit(1, 1, 1000);
  CButai* enemy = Unit(2, 2, 1000);
  Attack(mine, enemy);
  EXPECT_FALSE(Registry().Update());
  // The empty engagements were not removed: nothing after formation ran.
  EXPECT_EQ(Registry().GetActiveCount(), kKaisenCapacity);
  Registry().Step();
  // The per-engagement part still runs: age and signature.
  EXPECT_EQ(Registry().GetFirstKaisen()->GetAge(), 6u);
  EXPECT_EQ(Registry().GetFirstKaisen()->GetFlags() & kKaisenChanged, 0u);
}

TEST_F(KaisenRoundTest, MusketsSpreadFromAClanThatKnowsThemToTheClansItFights) {
  struct Case {
    bool mineKnow, mineGuns, enemyKnow;
    bool enemyLearns;
  };
  const Case cases[] = {
      {true, true, false, true},    // a musket user teaches the other side
      {true, false, false, false},  // knowing without using teaches nothing
      {false, true, false, false},  // nobody knows them
      {true, true, true, true},     // both know them already: nothing changes
  };
  for (const Case& c : cases) {
    Registry().Reset();
    SetSeiryokuTeppou(&Clan(1), c.mineKnow);
    SetSeiryokuTeppou(&Clan(2), c.enemyKnow);
    CButai* mine = Unit(1, 1, 1000);
    CButai* enemy = Unit(2, 2, 1000);
    if (c.mineGuns) mine->SetFlags(mine->GetFlags() | CButai::kFlagGuns);
    Attack(mine, enemy);
    Registry().Update();
    EXPECT_EQ(SeiryokuHasTeppou(&Clan(2)), c.enemyLearns)
        << c.mineKnow << c.mineGuns << c.enemyKnow;
    EXPECT_EQ(SeiryokuHasTeppou(&Clan(1)), c.mineKnow);
    world_.World().GetButai(1)->Reset();
    world_.World().GetButai(2)->Reset();
  }
  SetSeiryokuTeppou(&Clan(1), false);
  SetSeiryokuTeppou(&Clan(2), false);
}

TEST_F(KaisenRoundTest, ASiegeBeginningBeforeTheSiegeReferenceDateLowersItToToday) {
  CGameState& state = world_.GameState();
  CGameDate today;
  today.FromDays(400);
  state.SetCurrentDate(today);
  for (const std::int32_t referenceDay : {700, 100}) {
    Registry().Reset();
    CGameDate reference;
    reference.FromDays(referenceDay);
    state.SetAiDate(reference);
    CKyoten* base = world_.PlaceKyoten(30, &Clan(2));
    Garrison(base, 1000);
    CButai* mine = Unit(1, 1, 1000);
    Attack(mine, base, 3);
    Registry().Update();
    ASSERT_NE(FindKaisenOf(base, true), nullptr);
    EXPECT_EQ(state.GetAiDate().ToDays(), std::min(referenceDay, 400)) << referenceDay;
    world_.World().GetButai(1)->Reset();
  }
  // A fight in the field leaves the date alone.
  Registry().Reset();
  CGameDate reference;
  reference.FromDays(700);
  state.SetAiDate(reference);
  CButai* mine = Unit(1, 1, 1000);
  CButai* enemy = Unit(2, 2, 1000);
  Attack(mine, enemy);
  Registry().Update();
  EXPECT_EQ(state.GetAiDate().ToDays(), 700);
}

// A field battle that can always be set up and starts when `starts` says so.
class OfferingFieldBattle final : public IFieldBattle {
 public:
  bool CanSetUpFieldBattle(const CKaisen*, std::int32_t) override { return true; }
  bool StartFieldBattle(CKaisen*, std::int32_t) override {
    ++started;
    return starts;
  }
  bool starts = false;
  std::int32_t started = 0;
};

// What an announcement is made with in a test: the unit services answering with the
// engagement and its participants, the offering field battle, and the field-battle help
// page's seen mark as it was.
class AnnouncementScope {
 public:
  AnnouncementScope(CKaisen* k, std::vector<CMapObject*> participants)
      : helpSeen_(CSystemConfig::GetInstance().GetOptions().IsHelpSeen(kHelpPage)) {
    services.kaisen = k;
    services.participants = std::move(participants);
    previousServices_ = SetButaiServices(&services);
    previousBattle_ = SetFieldBattle(&battle);
    GetHeadlessPresentation().Clear();
  }
  ~AnnouncementScope() {
    CSystemConfig::GetInstance().GetOptions().SetHelpSeen(kHelpPage, helpSeen_);
    SetFieldBattle(previousBattle_);
    SetButaiServices(previousServices_);
    GetHeadlessPresentation().Clear();
  }
  AnnouncementScope(const AnnouncementScope&) = delete;
  AnnouncementScope& operator=(const AnnouncementScope&) = delete;
  static void SetIntroduced(bool introduced) {
    CSystemConfig::GetInstance().GetOptions().SetHelpSeen(kHelpPage, introduced);
  }

  army_test::ButaiServicesRecorder services;
  OfferingFieldBattle battle;

 private:
  static constexpr std::int32_t kHelpPage = 73;
  bool helpSeen_;
  IButaiServices* previousServices_ = nullptr;
  IFieldBattle* previousBattle_ = nullptr;
};

TEST_F(KaisenRoundTest, TheAnnouncementNamesThePlaceOfTheFight) {
  fixtures::MapGraphBuilder builder;
  builder.AddVertex(20, {0, 0});
  builder.AddVertex(21, {9000, 0});
  const std::vector<std::uint8_t> bytes = builder.Build();
  ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(bytes.data(), bytes.size()));
  world_.World().GetMapNode(20)->SetName("Nagashino");
  world_.World().GetMapNode(21)->SetName("Anegawa");
  CButai* mine = Unit(1, 1, 1000);
  CButai* enemy = Unit(2, 2, 1000);
  mine->SetPosition({8000, 0});
  enemy->SetPosition({8400, 0});
  CKaisen* k = Fight(mine, enemy);
  AnnouncementScope scope(k, {mine, enemy});
  CRecordingPresentation& ui = GetHeadlessPresentation();
  for (const bool introduced : {false, true}) {
    AnnouncementScope::SetIntroduced(introduced);
    k->SetFlags(0);
    ui.messages.clear();
    k->Announce();
    std::vector<std::int32_t> named;
    for (const auto& m : ui.messages) {
      for (const MsgArg& arg : m.args)
        if (arg.kind == MsgArg::Kind::Text && arg.text != nullptr &&
            std::strcmp(arg.text, "Anegawa") == 0)
          named.push_back(m.msgId);
    }
    const std::vector<std::int32_t> expected =
        introduced ? std::vector<std::int32_t>{19035} : std::vector<std::int32_t>{16741, 19035};
    EXPECT_EQ(named, expected) << introduced;
  }
  CMapGraph::GetInstance().Release();
}

// The player who takes the offered field battle has it fight the engagement his unit offered
// it for: the unit binds its engagement as the battle's; a refusal or a battle that does not
// start binds nothing.
TEST_F(KaisenRoundTest, TakingTheOfferedFieldBattleBindsTheUnitsEngagementToIt) {
  CButai* mine = Unit(1, 1, 1000);
  CButai* enemy = Unit(2, 2, 1000);
  CKaisen* k = Fight(mine, enemy);
  AnnouncementScope scope(k, {mine, enemy});
  CRecordingPresentation& ui = GetHeadlessPresentation();
  struct Case {
    std::int32_t answer;
    bool starts;
    std::int32_t binds;
  };
  for (const Case& c : {Case{1, true, 1}, Case{0, true, 0}, Case{1, false, 0}}) {
    ui.Clear();
    ui.ScriptAnswer(19033, c.answer);
    AnnouncementScope::SetIntroduced(false);
    scope.battle.starts = c.starts;
    scope.services.calls.clear();
    k->SetFlags(0);
    k->Announce();
    EXPECT_EQ(std::count(scope.services.calls.begin(), scope.services.calls.end(), "bind"), c.binds)
        << c.answer << " " << c.starts;
  }
  EXPECT_EQ(scope.battle.started, 2) << "a refusal starts nothing";
}

TEST_F(KaisenRoundTest, RoundsRunAtPhaseZeroOnlyAndNotWhileFrozen) {
  RivalCoalitions();
  CButai* mine = Unit(1, 1, 3000);
  CButai* enemy = Unit(2, 2, 3000);
  CKaisen* k = Fight(mine, enemy);
  for (std::uint32_t age : {1u, 12u, 35u}) {
    k->SetAge(age);
    k->ResolveRound();
  }
  EXPECT_EQ(mine->GetSoldiers(), 3000);
  k->SetAge(36);
  k->SetFlags(kKaisenFrozen);
  k->ResolveRound();
  EXPECT_EQ(enemy->GetSoldiers(), 3000);
  k->SetFlags(0);
  k->ResolveRound();
  EXPECT_LT(mine->GetSoldiers(), 3000);
  EXPECT_LT(enemy->GetSoldiers(), 3000);
  // Both sides' army units booked merit for the other side's losses.
  EXPECT_GT(Clan(1).GetRengouValue(), 0);
  EXPECT_GT(Clan(2).GetRengouValue(), 0);
}

TEST_F(KaisenRoundTest, LossesNeverGoBelowZeroAndWipeTheUnitOut) {
  CButai* a = Unit(1, 1, 100);
  CButai* b = Unit(2, 2, 100);
  KaisenRoundDamage damage;
  damage.lists[0] = {{a, 100}};
  damage.lists[1] = {{b, 250}};
  ApplyKaisenLosses(damage, false);
  for (CButai* unit : {a, b}) {
    EXPECT_EQ(unit->GetSoldiers(), 0);
    EXPECT_TRUE(unit->HasFlags(0x2000));
    EXPECT_EQ(unit->GetNoTargetCountdown(), 255);
    EXPECT_EQ(unit->GetPendingLoss(), 0);
  }
}

TEST_F(KaisenRoundTest, ABaseDefendingAloneBooksNoMeritButItsLossesApply) {
  RivalCoalitions();
  CKyoten* castle = world_.PlaceKyoten(10, &Clan(2));
  Garrison(castle, 500);
  castle->GetMainBuilding()->SetTaikyuuQuiet(0);
  CButai* a = Unit(1, 1, 1000);
  CButai* b = Unit(2, 1, 1000);
  KaisenRoundDamage damage;
  damage.lists[0] = {{a, 40}, {b, 0}};
  damage.lists[1] = {{castle, 90}};
  ApplyKaisenLosses(damage, false);
  // The base side has no dealer: nothing is booked for the units' losses.
  EXPECT_EQ(Clan(2).GetRengouValue(), 0);
  EXPECT_EQ(Clan(1).GetRengouValue(), 2 * 45);  // 90 shared by two dealers
  EXPECT_EQ(castle->GetPendingLoss(), 90);
  EXPECT_EQ(a->GetSoldiers(), 960);
}

TEST_F(KaisenRoundTest, AStandingWallTakesTheDamageAsBuildingLoss) {
  CKyoten* castle = world_.PlaceKyoten(10, &Clan(2));
  world_.RepairMainBuilding(castle);
  ASSERT_GT(castle->GetMainBuilding()->GetTaikyuu(), 0);
  KaisenRoundDamage damage;
  damage.lists[1] = {{castle, 70}};
  ApplyKaisenLosses(damage, false);
  EXPECT_EQ(castle->GetPendingBuildingLoss(), 70);
  EXPECT_EQ(castle->GetPendingLoss(), 0);
  ApplyKaisenLosses(damage, true);  // without wall accounting it is a loss of soldiers
  EXPECT_EQ(castle->GetPendingLoss(), 70);
}

TEST_F(KaisenRoundTest, ASiegeRoundFollowsTheLeadsAction) {
  CKyoten* castle = world_.PlaceKyoten(10, &Clan(2));
  world_.RepairMainBuilding(castle);
  castle->SetTaikyuu(1000);
  Garrison(castle, 2000);
  CButai* besieger = Unit(1, 1, 5000);
  CKaisen* k = Fight(besieger, castle);
  k->SetKyoten(castle);
  // No action: no round.
  k->ResolveRound();
  EXPECT_EQ(castle->GetPendingBuildingLoss(), 0);
  // Tower fire without towers: no round either.
  besieger->Actions().Push(6, CEntityRef(), 0);
  k->ResolveRound();
  EXPECT_EQ(besieger->GetSoldiers(), 5000);
  EXPECT_EQ(castle->GetPendingBuildingLoss(), 0);
  besieger->Actions().Reset();
  // A full attack: the wall takes damage and the besieger takes the base's fire.
  Attack(besieger, castle, 3);
  k->ResolveRound();
  EXPECT_GT(castle->GetPendingBuildingLoss(), 0);
  EXPECT_LT(besieger->GetSoldiers(), 5000);
}

// The attack on a base is a full round on every step it runs, whatever its step counter:
// a storm pushed by the assault starts at counter 0 and counts up.
TEST_F(KaisenRoundTest, AnAttackOnTheBaseIsAFullRoundAtEveryCounter) {
  CKyoten* castle = world_.PlaceKyoten(10, &Clan(2));
  world_.RepairMainBuilding(castle);
  castle->SetTaikyuu(1000);
  Garrison(castle, 2000);
  CButai* besieger = Unit(1, 1, 5000);
  CKaisen* k = Fight(besieger, castle);
  k->SetKyoten(castle);
  for (const std::uint16_t counter : {0, 1, 3, 40}) {
    besieger->Actions().Reset();
    Attack(besieger, castle, counter);
    const std::int32_t before = castle->GetPendingBuildingLoss();
    k->ResolveRound();
    EXPECT_GT(castle->GetPendingBuildingLoss(), before) << counter;
  }
  // An attack aimed at a unit of the base's side is no siege round.
  CButai* defender = Unit(2, 2, 3000);
  besieger->Actions().Reset();
  Attack(besieger, defender, 3);
  const std::int32_t before = castle->GetPendingBuildingLoss();
  k->ResolveRound();
  EXPECT_EQ(castle->GetPendingBuildingLoss(), before);
}

TEST_F(KaisenRoundTest, TowersFireOnOddRoundsOnlyAndNeverAtAnAttackerWithTrait105) {
  CKyoten* castle = world_.PlaceKyoten(10, &Clan(2));
  world_.RepairMainBuilding(castle);
  castle->SetTaikyuu(1000);
  Garrison(castle, 2000);
  CKaishuuDesign* towers = world_.World().GetKaishuuDesign(5);
  towers->stat7 = 1;
  castle->SetDesign(0, towers);
  CButai* besieger = Unit(1, 1, 5000);
  besieger->Actions().Push(6, CEntityRef(), 0);
  CKaisen* k = Fight(besieger, castle);
  k->SetKyoten(castle);
  struct Case {
    std::uint32_t age;
    bool trait105;
    bool fires;
  };
  for (const Case& c : {Case{36, false, true}, Case{72, false, false}, Case{108, false, true},
                        Case{108, true, false}, Case{0, false, false}}) {
    besieger->GetCommander()->SetTokusei(105, c.trait105 ? 1 : 0);
    besieger->SetSoldiers(5000);
    recorder_.lines.clear();
    k->SetAge(c.age);
    k->ResolveRound();
    EXPECT_EQ(besieger->GetSoldiers() < 5000, c.fires) << c.age << " " << c.trait105;
    EXPECT_EQ(recorder_.lines.size(), c.fires ? 1u : 0u) << c.age;
    if (c.fires) {
      EXPECT_EQ(recorder_.lines[0].line, 15);
    }
    // Tower fire never hurts the base.
    EXPECT_EQ(castle->GetPendingBuildingLoss(), 0);
  }
}

TEST_F(KaisenRoundTest, TheFieldBattlesUnitsAreHeldAtTheirSnapshot) {
  CButai* mine = Unit(1, 1, 3000);
  CButai* enemy = Unit(2, 2, 2000);
  Attack(mine, enemy);
  Registry().Step();
  CKaisen* k = Registry().GetFirstKaisen();
  ASSERT_NE(k, nullptr);
  Registry().SetBattleKaisen(k);
  EXPECT_TRUE(k->IsFrozen());
  EXPECT_EQ(Registry().GetBattleKaisen(), k);
  EXPECT_TRUE(mine->HasFlags(CButai::kFlagFixed));
  EXPECT_EQ(mine->GetFrozenSoldiers(), 3000);
  // Whatever happens to the soldiers meanwhile, the next step gives the snapshot back and
  // freezes again; the frozen engagement is neither removed nor fought.
  mine->SubtractSoldiers(1000);
  for (int step = 0; step < 40; ++step) Registry().Step();
  EXPECT_EQ(mine->GetSoldiers(), 3000);
  EXPECT_EQ(enemy->GetSoldiers(), 2000);
  EXPECT_TRUE(mine->HasFlags(CButai::kFlagFixed));
  Registry().SetBattleKaisen(nullptr);
  EXPECT_FALSE(k->IsFrozen());
  EXPECT_FALSE(mine->HasFlags(CButai::kFlagFixed));
}

// The engagement's signature counts the walls' durability, the main building's.
TEST_F(KaisenRoundTest, AHitOnTheWallsMarksTheEngagementChanged) {
  CKyoten* castle = world_.PlaceKyoten(10, &Clan(2));
  world_.RepairMainBuilding(castle);
  CKaisen* k = Fight(Unit(1, 1, 3000), castle);
  k->UpdateSignature();
  k->UpdateSignature();
  ASSERT_EQ(k->GetFlags() & kKaisenChanged, 0u);
  CShisetsuObj* walls = castle->GetMainBuilding();
  walls->SetTaikyuuQuiet(walls->GetTaikyuu() - 100);
  k->UpdateSignature();
  EXPECT_NE(k->GetFlags() & kKaisenChanged, 0u);
}

TEST_F(KaisenRoundTest, ABaseWithoutDurabilityLeavesTheFightToItsNeighbours) {
  CKyoten* castle = world_.PlaceKyoten(10, &Clan(2));
  castle->SetTaikyuu(0);
  CButai* besieger = Unit(1, 1, 3000);
  CKaisen* k = Fight(besieger, castle);
  k->SetKyoten(castle);
  Attack(besieger, castle, 3);
  k->ResolveRound();
  // Nobody stands with the base: the engagement is cleared.
  EXPECT_FALSE(k->HasParticipants());
  EXPECT_EQ(besieger->GetSoldiers(), 3000);

  CKaisen* again = Fight(besieger, castle);
  again->SetKyoten(castle);
  CButai* defender = Unit(2, 2, 3000);
  castle->Neighbours().push_back(defender);
  again->ResolveRound();
  EXPECT_TRUE(again->HasParticipants());
  EXPECT_LT(defender->GetSoldiers(), 3000);  // fought in the field
  EXPECT_EQ(castle->GetPendingLoss(), 0);
}

TEST_F(KaisenRoundTest, SpeechLinesCompareTheSoldierTotals) {
  struct Case {
    std::int32_t mine, theirs, line;
  };
  for (const Case& c : {Case{100, 100, 18}, Case{150, 100, 16}, Case{100, 150, 17}}) {
    Registry().Reset();
    recorder_.lines.clear();
    CButai* mine = Unit(1, 1, c.mine);
    CButai* enemy = Unit(2, 2, c.theirs);
    CKaisen* k = Fight(mine, enemy);
    k->SetAge(48);  // a speech phase after the first cycle
    k->Speech();
    ASSERT_EQ(recorder_.lines.size(), 1u) << c.mine;
    EXPECT_EQ(recorder_.lines[0].unit, mine);  // the player's corps speaks
    EXPECT_EQ(recorder_.lines[0].line, c.line) << c.mine << " " << c.theirs;
    EXPECT_EQ(recorder_.lines[0].addressee, enemy->GetCommander());
  }
}

TEST_F(KaisenRoundTest, LordsGreetEachOtherInTheFirstCycleAndSiegesHaveNoSpeech) {
  CButai* mine = Unit(1, 1, 100);
  CButai* enemy = Unit(2, 2, 100);
  mine->Officers().push_back(&world_.Bushou(1));  // the lords of clans 1 and 2
  world_.Bushou(1).gundan = mine->GetGundan();
  world_.Bushou(2).gundan = enemy->GetGundan();
  enemy->Officers().push_back(&world_.Bushou(2));
  CKaisen* k = Fight(mine, enemy);
  k->SetAge(12);
  k->Speech();
  ASSERT_EQ(recorder_.lines.size(), 2u);
  EXPECT_EQ(recorder_.lines[0].line, 2);
  EXPECT_EQ(recorder_.lines[0].speaker, &world_.Bushou(1));
  EXPECT_EQ(recorder_.lines[0].addressee, &world_.Bushou(2));

  recorder_.lines.clear();
  CKyoten* castle = world_.PlaceKyoten(10, &Clan(2));
  CKaisen* siege = Fight(Unit(3, 1, 100), castle);
  siege->SetAge(12);
  siege->Speech();
  EXPECT_TRUE(recorder_.lines.empty());
}

TEST_F(KaisenRoundTest, PickLeadBushouPutsTheCommanderWithTheBestAbilityFirst) {
  CButai* unit = Unit(1, 1, 100);
  CBushou* commander = unit->GetCommander();
  CBushou& strong = world_.Bushou(300);
  CBushou& weak = world_.Bushou(301);
  strong.SetBuyuu(120);
  weak.SetBuyuu(10);
  BushouGroup group{&weak, &strong};
  PickLeadBushou(group, 0);
  EXPECT_EQ(group.front(), &strong);
  group.push_back(commander);  // a unit's commander beats any ability
  PickLeadBushou(group, 0);
  EXPECT_EQ(group.front(), commander);
  BushouGroup empty;
  PickLeadBushou(empty, 1);
  EXPECT_TRUE(empty.empty());
}

}  // namespace
