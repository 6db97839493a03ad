// The capture think modules on the small two-clan road of the think world, with a source
// base S of clan 1 at v2, next to clan 2's base E at v3: the capture sortie's gates, force
// test, bookkeeping and proposals, its target order against the naive comparator, the
// support capture, and the capture tasks of units already in the field.
#include "game/ai/think/kouryaku.h"
#include "game/ai/think/kouryaku_rice_observer.h"
#include "game/ai/think/think_modules.h"

#include "fixtures/world/ai/think_world.h"
#include "fixtures/world/doubles/ai_evaluation_peers_double.h"
#include "fixtures/world/doubles/front_line_test_double.h"
#include "fixtures/world/doubles/gaikou_rules_double.h"
#include "fixtures/world/map/road_map.h"
#include "fixtures/world/test_world.h"
#include "game/ai/analysis/ai_evaluation_peers.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/nearby_objects.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/ai/think/counter_strike.h"
#include "game/ai/think/think_shared.h"
#include "game/army/ai_think_queue.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/corps/gundan_remarks.h"
#include "game/world/entity_ref.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <utility>
#include <vector>

namespace {

using fixtures::ThinkWorld;

CEntityRef CaptureRef(CKyoten* base) {
  CEntityRef ref;
  ref.SetKyoten(base);
  return ref;
}

std::int32_t CountMessages(std::int32_t msgId) {
  const auto& messages = GetHeadlessPresentation().messages;
  return static_cast<std::int32_t>(std::count_if(
      messages.begin(), messages.end(), [msgId](const auto& m) { return m.msgId == msgId; }));
}

std::int32_t CountQuestions(std::int32_t msgId) {
  const auto& questions = GetHeadlessPresentation().questions;
  return static_cast<std::int32_t>(std::count_if(
      questions.begin(), questions.end(), [msgId](const auto& q) { return q.msgId == msgId; }));
}

CSystemOptions& CaptureOptions() { return CSystemConfig::GetInstance().GetOptions(); }

class CaptureModulesTest : public ::testing::Test {
 protected:
  CaptureModulesTest() : CaptureModulesTest(1000) {}
  explicit CaptureModulesTest(std::int32_t spacing) : w_(spacing), savedOptions_(CaptureOptions()) {
    CaptureOptions().SetSetting2(13, 3);
    source_ = w_.map.PlaceBase(102, w_.Clan(1), w_.v[2]);
    Stock(source_);
    for (std::int32_t id = 1; id <= 3; ++id) w_.General(id, source_);
    w_.baseE->SetSoldiers(1000);
    peers_.roadDays[{source_, w_.baseE}] = 2;
    State().ElapsedDays = 1000;
    // Rice for 150 % of the standing troops.
    Corps()->SetSupplies(1000000);
    for (CKyoten* base : {w_.baseA, w_.baseR, w_.baseE, source_}) base->SetRefreshPending(true);
  }
  ~CaptureModulesTest() override { CSystemConfig::GetInstance().SetOptions(savedOptions_); }

  // The base's stats of the think world; its soldiers at the maximum they allow (a
  // negative count) or the count given.
  static void Stock(CKyoten* base, std::int32_t soldiers = -1) {
    base->SetJinkou(100000);
    base->SetTamichuu(100);
    base->SetKokudaka(20000);
    base->SetHeishitsu(20000);
    base->SetSoldiers(soldiers < 0 ? CKyoten::CalcMaxSoldiers(base) : soldiers);
  }
  CGameState& State() { return w_.world.GameState(); }
  CGundan* Corps() { return w_.Corps(1); }
  // Clan 3 joins the game, so that the clans' activity follows their lords (with two
  // clans left every clan plays at level 3).
  void ThirdClan() {
    w_.world.MakeSeiryokuValid(w_.Clan(3));
    w_.world.SetSeiryokuInPlay({w_.Clan(1), w_.Clan(2), w_.Clan(3)});
  }
  // The provinces of A, of R and between A and S hold no base but clan 1's, so that only
  // S's and A's provinces (within two steps of E's) make the corps' front area, R's not.
  void Hinterland() {
    CKyoten* none = w_.world.World().GetKyoten(0);
    for (CKuni* province : {w_.baseA->GetKuni(), w_.baseR->GetKuni(), w_.map.Province(11)})
      province->Bases().remove(none);
  }
  // The allowed targets of the corps that keep a source, as the full target list and the
  // source lists give them; true when any target at all is allowed.
  bool SourcedFullList(std::vector<CKyoten*>& targets, KouryakuSources& sources,
                       GameList<CKyoten*>& agreements) {
    GameList<CKyoten*> found;
    const bool any = CollectKouryakuTargets(Corps(), found, agreements);
    targets.assign(found.begin(), found.end());
    BuildKouryakuSources(Corps(), targets, sources);
    return any;
  }
  // One run of the capture sortie with a fresh analysis.
  void RunKouryaku() {
    State().GetCommandCandidates().DropAnalysis();
    AiThinkKouryaku(Corps());
  }
  // Takes (or gives back) every free unit record of the bases' range: a dispatch then
  // finds none.
  void OccupyUnitRecords(bool take) {
    if (take) occupied_.clear();
    for (std::int32_t id = CButai::kRangeFirst[0]; id < CButai::kRangeFirst[1]; ++id) {
      CButai* record = w_.world.World().GetButai(id);
      if (take && !record->IsOnMap()) {
        record->SetActive(true);
        occupied_.push_back(record);
      }
    }
    if (!take) {
      for (CButai* record : occupied_) record->SetActive(false);
    }
  }
  std::vector<CButai*> Raised() const {
    std::vector<CButai*> out(source_->Units().begin(), source_->Units().end());
    return out;
  }
  // The unit S raised is back in S: the source can send again.
  void Recall() {
    for (CButai* unit : source_->Units()) unit->Reset();
    source_->Units().clear();
    Stock(source_);
    for (std::int32_t id = 1; id <= 3; ++id) w_.General(id, source_);
  }

  ThinkWorld w_;
  fixtures::AiEvaluationPeersDouble peers_;
  fixtures::FrontLineTestDouble frontLine_;
  CKyoten* source_ = nullptr;
  CSystemOptions savedOptions_;
  std::vector<CButai*> occupied_;
};

// ---- the capture sortie: gates

TEST_F(CaptureModulesTest, TheSortieSendsOneCaptureUnitFromTheSourceAgainstTheTarget) {
  // A second target at v1 has S among its sources too: S still sends one unit only.
  CKyoten* second = w_.map.PlaceBase(101, w_.Clan(2), w_.v[1]);
  Stock(second, 1000);
  second->SetRefreshPending(true);
  peers_.roadDays[{source_, second}] = 2;
  RunKouryaku();
  const std::vector<CButai*> raised = Raised();
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(GetOperation(raised.front()), kOpCapture);
  EXPECT_TRUE(GoalKyoten(raised.front()) == w_.baseE || GoalKyoten(raised.front()) == second);
  EXPECT_TRUE(HasAiState(raised.front(), kAiState8));
  // One recorded target per province, in the order of the targets.
  EXPECT_EQ(Corps()->OperationBases().size(), 2u);
}

// The scan keeps the lists its threat test collected for the engagement list to read again,
// but only the program's own collector's: a stand-in's lists are not what that list reads.
TEST_F(CaptureModulesTest, TheTargetScanKeepsTheNearbyListsOfTheProgramsCollectorOnly) {
  GameList<CKyoten*> agreements;
  std::vector<CKyoten*> targets;
  NearbyObjectsMemo withStandIn;
  ASSERT_TRUE(CollectSourcedKouryakuTargets(Corps(), targets, agreements, &withStandIn));
  ASSERT_EQ(targets, std::vector<CKyoten*>{w_.baseE});
  EXPECT_EQ(withStandIn.Find(w_.baseE), nullptr);
  IAiEvaluationPeers* standIn = SetAiEvaluationPeers(nullptr);
  NearbyObjectsMemo own;
  w_.baseE->SetRefreshPending(true);
  CollectSourcedKouryakuTargets(Corps(), targets, agreements, &own);
  SetAiEvaluationPeers(standIn);
  const NearbyObjects* kept = own.Find(w_.baseE);
  ASSERT_NE(kept, nullptr);
  NearbyObjects collected;
  CollectNearbyObjects(collected, w_.baseE);
  EXPECT_EQ(kept->near, collected.near);
  EXPECT_EQ(kept->incoming, collected.incoming);
}

TEST_F(CaptureModulesTest, ACoalitionWarsLoserStrikesFromItsStrongBasesAtTheWinner) {
  // Clan 1 lost to clan 2: its source S (stocked to its maximum) is its one strong base.
  EXPECT_EQ(LaunchCounterStrike(w_.Clan(1), w_.Clan(2), 0), 0);
  w_.Clan(1)->SetPlayer(true);
  EXPECT_EQ(LaunchCounterStrike(w_.Clan(1), w_.Clan(2), 2), 0) << "the player has no AI";
  w_.Clan(1)->SetPlayer(false);
  w_.Clan(1)->SetDoumeiMonths(w_.Clan(2), 6);
  w_.Clan(2)->SetDoumeiMonths(w_.Clan(1), 6);
  EXPECT_EQ(LaunchCounterStrike(w_.Clan(1), w_.Clan(2), 2), 0) << "no strike at an ally";
  w_.Clan(1)->SetDoumeiMonths(w_.Clan(2), 0);
  w_.Clan(2)->SetDoumeiMonths(w_.Clan(1), 0);
  EXPECT_TRUE(Raised().empty());

  EXPECT_EQ(LaunchCounterStrike(w_.Clan(1), w_.Clan(2), 2), 1);
  const std::vector<CButai*> raised = Raised();
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(GetOperation(raised.front()), kOpCapture);
  EXPECT_EQ(GoalKyoten(raised.front()), w_.baseE);
  EXPECT_TRUE(HasAiState(raised.front(), kAiState8));

  // A source of 200 soldiers is not strong enough.
  Recall();
  Stock(source_, 200);
  EXPECT_EQ(LaunchCounterStrike(w_.Clan(1), w_.Clan(2), 2), 0);
}

TEST_F(CaptureModulesTest, TheModuleTableRunsTheCaptureSortieAtIndexSixteen) {
  ASSERT_EQ(static_cast<std::int32_t>(AiThinkModule::Kouryaku), 16);
  State().GetCommandCandidates().DropAnalysis();
  CAiThinkModules modules;
  modules.Run(AiThinkModule::ShienKouryaku, *Corps());
  EXPECT_TRUE(Raised().empty()) << "the support capture never works with the default intervals";
  modules.Run(AiThinkModule::Kouryaku, *Corps());
  EXPECT_EQ(Raised().size(), 1u);
}

TEST_F(CaptureModulesTest, TheOpeningRestEndsOnTheDayTheSettingAndActivityGive) {
  const std::int32_t spread = RandomKeyed(30, 72000, w_.Clan(1)->GetIndex(), 0, 0, 0);
  ASSERT_GE(spread, 0);
  ASSERT_LT(spread, 30);
  struct Case {
    std::int32_t setting;
    bool threeClans;  // activity 0 (lords of grade 0) instead of 3
    std::int32_t firstDay;
  };
  // Setting 0, activity 0, no siege yet (the reference date 720 days after the start):
  // 3 x (240 + 90 + spread). Setting 2, activity 3: 30 + spread.
  for (const Case c : {Case{2, false, 30 + spread}, Case{0, true, 3 * (240 + 90 + spread)}}) {
    CaptureOptions().SetSetting2(13, c.setting);
    if (c.threeClans) ThirdClan();
    CGameDate siege = State().GetStartDate();
    siege.FromDays(State().GetStartDate().ToDays() + 720);
    State().SetAiDate(siege);
    State().ElapsedDays = c.firstDay - 1;
    RunKouryaku();
    EXPECT_TRUE(Raised().empty()) << c.setting << " rests on day " << c.firstDay - 1;
    State().ElapsedDays = c.firstDay;
    RunKouryaku();
    EXPECT_EQ(Raised().size(), 1u) << c.setting << " attacks on day " << c.firstDay;
    Recall();
  }
}

TEST_F(CaptureModulesTest, CorpsOfTypeOneOrThreeNeverAttack) {
  for (const std::int32_t type : {1, 3, 0}) {
    Corps()->SetOperationMode(type);
    for (std::int32_t day = 0; day <= 730; day += 5) {
      State().ElapsedDays = day;
      RunKouryaku();
    }
    EXPECT_EQ(Raised().empty(), type != 0) << type;
  }
}

TEST_F(CaptureModulesTest, AnUnfulfilledHelpAgreementLiftsTheRestGates) {
  // Clan 1 owes clan 2... a poorly served request of a third clan names E.
  ThirdClan();
  w_.Clan(1)->SetRestCounter(5);
  RunKouryaku();
  EXPECT_TRUE(Raised().empty()) << "resting after a capture";
  w_.Clan(1)->SetEngunTarget(w_.Clan(3)->GetIndex(), w_.baseE);
  peers_.reinforcement[{w_.Clan(1), w_.Clan(3)}] = 2;
  RunKouryaku();
  ASSERT_EQ(Raised().size(), 1u);
  EXPECT_EQ(GoalKyoten(Raised().front()), w_.baseE);
}

TEST_F(CaptureModulesTest, TheRiceReserveCoversWhatTheFrontBasesCanHoldNotTheRearGarrison) {
  // S and A lie in the front area (within two provinces of E's); R, a province further
  // west, does not.
  Hinterland();
  struct Case {
    const char* what;
    std::int32_t frontA;  // A's soldiers: its maximum or none
    std::int32_t rear;    // R's soldiers
    std::int32_t rice;
    bool attacks;
  };
  const std::int32_t room = CKyoten::CalcMaxSoldiers(source_);
  ASSERT_EQ(CKyoten::CalcMaxSoldiers(w_.baseA), room);
  for (const Case c : {
           // 150 % of S's and A's room is 3 x room; the soldiers of all three bases would
           // ask for 4.5 x room.
           Case{"a full rear garrison", room, room, 4 * room, true},
           // A's soldiers are away: its room still asks for rice.
           Case{"an emptied front base", 0, 0, 2 * room, false},
       }) {
    w_.baseA->SetSoldiers(c.frontA);
    w_.baseR->SetSoldiers(c.rear);
    Corps()->SetSupplies(c.rice);
    RunKouryaku();
    EXPECT_EQ(Raised().size(), c.attacks ? 1u : 0u) << c.what;
    Recall();
  }
}

// ---- the force test

TEST_F(CaptureModulesTest, TheNeedIsAShareOfTheDefenceAboveTheSortieFloor) {
  struct Case {
    std::int32_t percent;
    bool weakSource;
    bool owed;
    std::int32_t defence;
    std::int32_t own;
    bool attacks;
  };
  for (const Case c : {
           Case{80, false, false, 3000, 2500, true},   // need 2,400
           Case{80, false, false, 3200, 2500, false},  // need 2,560
           Case{80, false, false, 2000, 1999, false},  // the floor 2,000 holds
           Case{80, false, false, 2000, 2000, true},
           Case{80, true, false, 3000, 2500, false},  // a weak source: 100 % of 3,000
           Case{80, true, true, 3000, 2400, true},    // owed help takes 20 points off again
       }) {
    EXPECT_EQ(c.own >= CalcKouryakuNeed(c.percent, c.weakSource, c.owed, c.defence), c.attacks)
        << c.defence << " " << c.own;
  }
}

TEST_F(CaptureModulesTest, AStrongTargetIsLeftUnlessAnAgreementNamesIt) {
  Stock(w_.baseE);
  RunKouryaku();
  EXPECT_TRUE(Raised().empty()) << "far stronger than S";
  ThirdClan();
  w_.Clan(1)->SetEngunTarget(w_.Clan(3)->GetIndex(), w_.baseE);
  peers_.reinforcement[{w_.Clan(1), w_.Clan(3)}] = 2;
  RunKouryaku();
  EXPECT_EQ(Raised().size(), 1u) << "the agreement target is attacked whatever its defence";
}

TEST_F(CaptureModulesTest, AnEngagedTargetIsReinforcedWhileFewerThanFiveFreeUnitsStandOnIt) {
  w_.baseE->SetSoldiers(60000);
  for (const std::int32_t standing : {4, 5}) {
    std::vector<CButai*> attackers;
    for (std::int32_t i = 0; i < standing; ++i) {
      CButai* unit = w_.Unit(30 + i, 1, w_.v[3], 300, kOpCapture, w_.baseA);
      unit->SetGoal(CaptureRef(w_.baseE));
      unit->SetStepCounter(3, 36);
      w_.baseE->Units2().push_back(unit);
      attackers.push_back(unit);
    }
    ASSERT_TRUE(IsBaseThreatenedByClan(w_.baseE, w_.Clan(1)));
    RunKouryaku();
    EXPECT_EQ(Raised().size(), standing < 5 ? 1u : 0u) << standing;
    Recall();
    for (CButai* unit : attackers) unit->Reset();
    w_.baseA->Units().clear();
    w_.baseE->Units2().clear();
  }
}

// ---- the stalemate breaker

TEST_F(CaptureModulesTest, AStrongCorpsWithNoCaptureUnderWayBreaksTheStalemate) {
  // E is far stronger than S: the force test fails, and no clan is asked for help.
  Stock(w_.baseE);
  w_.params.Set(ParamId::ALGO_H07_SHUTSUJIN_CASTLE_KOUCHAKU, 1)
      .Set(ParamId::ALGO_H07_SHUTSUJIN_SENRYOKU_KOUCHAKU, 0)
      .Set(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_SUM_MUBOU, 0);
  RunKouryaku();
  ASSERT_EQ(Raised().size(), 1u) << "one source and any force break the stalemate";
  EXPECT_EQ(GoalKyoten(Raised().front()), w_.baseE);
  Recall();
  struct Case {
    const char* what;
    std::int32_t sources;  // CASTLE_KOUCHAKU
    std::int32_t force;    // SENRYOKU_KOUCHAKU
    bool captureUnderWay;
    bool weakSource;  // S below 95 % of its maximum
  };
  const Case cases[] = {
      {"more sources needed than there are", 2, 0, false, false},
      {"more force needed than S brings", 1, 10000000, false, false},
      {"a capture unit of the corps is under way", 1, 0, true, false},
      {"a source below 95 % of its maximum", 1, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w_.params.Set(ParamId::ALGO_H07_SHUTSUJIN_CASTLE_KOUCHAKU, c.sources)
        .Set(ParamId::ALGO_H07_SHUTSUJIN_SENRYOKU_KOUCHAKU, c.force);
    CButai* underWay = nullptr;
    if (c.captureUnderWay) {
      underWay = w_.Unit(30, 1, w_.v[1], 300, kOpCapture, w_.baseA);
      underWay->SetGoal(CaptureRef(w_.baseR));
    }
    if (c.weakSource) source_->SetSoldiers(CKyoten::CalcMaxSoldiers(source_) * 94 / 100);
    RunKouryaku();
    EXPECT_TRUE(Raised().empty());
    if (underWay != nullptr) {
      underWay->Reset();
      w_.baseA->Units().clear();
    }
    Recall();
  }
}

TEST_F(CaptureModulesTest, TheStalemateBreakerMeetsItsTruncatedShareOfTheDefence) {
  // The breaker's force floor is the defence x the percentage / 100 in whole soldiers: with
  // 50 % a defence of twice the own force and one soldier asks for the own force exactly.
  w_.params.Set(ParamId::ALGO_H07_SHUTSUJIN_CASTLE_KOUCHAKU, 1)
      .Set(ParamId::ALGO_H07_SHUTSUJIN_SENRYOKU_KOUCHAKU, 0)
      .Set(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_SUM_MUBOU, 50);
  Stock(w_.baseE);
  // A source whose force the target can hold twice over.
  const auto modestSource = [this] {
    source_->SetJinkou(20000);
    source_->SetSoldiers(CKyoten::CalcMaxSoldiers(source_));
  };
  modestSource();
  const std::int32_t own = CalcAttackPower(Corps(), w_.baseE, GameList<CKyoten*>{source_});
  ASSERT_GT(own, 0);
  for (const std::int32_t extra : {1, 2}) {
    SCOPED_TRACE(extra);
    modestSource();
    w_.baseE->SetSoldiers(2 * own + extra);
    ASSERT_EQ(CalcDefencePower(w_.baseE, false, nullptr), 2 * own + extra);
    RunKouryaku();
    EXPECT_EQ(Raised().size(), extra == 1 ? 1u : 0u) << "own " << own;
    Recall();
  }
}

// ---- intermediate targets

// The places stand days of march apart: the way to a defender is measured within the days
// to the target.
class CaptureFarApartTest : public CaptureModulesTest {
 protected:
  CaptureFarApartTest() : CaptureModulesTest(8000) {}
  void EmptyTargetDefendedByE(CKyoten*& d);
  void RecallBoth();
};

// Clan 2's base D at v1 holds no soldiers and is defended by E at v3 (E can send soldiers
// to it); S at v2 stands between them, A at v0 beside D, both stocked. D, a target the corps
// names, is tried first: without the intermediate targets both sources would march on it.
void CaptureFarApartTest::EmptyTargetDefendedByE(CKyoten*& d) {
  d = w_.map.PlaceBase(101, w_.Clan(2), w_.v[1]);
  Stock(d, 0);
  d->SetRefreshPending(true);
  // E's garrison at its maximum, from which it can spare soldiers for D.
  w_.baseE->SetJinkou(3000);
  w_.baseE->SetKokudaka(1500);
  w_.baseE->SetSoldiers(CKyoten::CalcMaxSoldiers(w_.baseE));
  for (std::int32_t id = 7; id <= 9; ++id) w_.General(id, w_.baseE);
  Stock(w_.baseA);
  for (std::int32_t id = 4; id <= 6; ++id) w_.General(id, w_.baseA);
  peers_.roadDays[{source_, d}] = 2;
  peers_.roadDays[{w_.baseA, d}] = 2;
  GameList<CKyoten*> defenders;
  CalcDefencePower(d, false, &defenders);
  ASSERT_NE(std::find(defenders.begin(), defenders.end(), w_.baseE), defenders.end());
  // D, a target the corps names, is tried first: without the intermediate targets both
  // sources would march on it.
  Corps()->GoalBases().push_back(d);
  State().GetCommandCandidates().DropAnalysis();
  GameList<CKyoten*> agreements;
  std::vector<CKyoten*> targets;
  KouryakuSources sources;
  ASSERT_TRUE(SourcedFullList(targets, sources, agreements));
  SortKouryakuTargets({Corps(), &agreements, &sources}, targets);
  ASSERT_EQ(targets, (std::vector<CKyoten*>{d, w_.baseE}));
}

// A and S raised their units and are stocked again for the next run.
void CaptureFarApartTest::RecallBoth() {
  Recall();
  for (CButai* unit : w_.baseA->Units()) unit->Reset();
  w_.baseA->Units().clear();
  Stock(w_.baseA);
  for (std::int32_t id = 4; id <= 6; ++id) w_.General(id, w_.baseA);
}

TEST_F(CaptureFarApartTest, SourcesMeetTheDefenderOfAnEmptyTargetThatIsATargetToo) {
  // The attack on D needs nobody at D itself, so both sources march against E, the defender
  // that is a target of the run too; with a garrison at D they are called back to D.
  CKyoten* d = nullptr;
  ASSERT_NO_FATAL_FAILURE(EmptyTargetDefendedByE(d));
  for (const std::int32_t garrison : {0, 1000}) {
    SCOPED_TRACE(garrison);
    d->SetSoldiers(garrison);
    RunKouryaku();
    CKyoten* expected = garrison == 0 ? w_.baseE : d;
    ASSERT_EQ(source_->Units().size(), 1u);
    ASSERT_EQ(w_.baseA->Units().size(), 1u);
    EXPECT_EQ(GoalKyoten(source_->Units().front()), expected);
    EXPECT_EQ(GoalKyoten(w_.baseA->Units().front()), expected);
    RecallBoth();
  }
}

TEST_F(CaptureFarApartTest, SourcesStayOnADefenderWhenTheyBringItsTruncatedShare) {
  // The sources stay on E while their sortie soldiers reach E's garrison x the factor / 100
  // in whole soldiers. With a garrison whose share has a fraction, soldiers equal to the
  // whole part are enough; one soldier more in the garrison calls them back to D.
  CKyoten* d = nullptr;
  ASSERT_NO_FATAL_FAILURE(EmptyTargetDefendedByE(d));
  Stock(w_.baseE);
  const std::int64_t bring =
      CalcKyotenSortieTroops(source_, w_.baseE, 3) + CalcKyotenSortieTroops(w_.baseA, w_.baseE, 3);
  // Both clans play at level 3; the buffer is chosen so that a garrison has such a share.
  std::int64_t garrison = 0;
  for (std::int32_t buffer = 0; buffer <= 60 && garrison == 0; ++buffer) {
    const std::int64_t factor =
        3 * GetParam(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_SUM_NOMAL) + buffer + 100;
    for (std::int64_t g = bring * 100 / factor - 2; g <= bring * 100 / factor + 2; ++g) {
      if (g * factor / 100 == bring && g * factor % 100 != 0) {
        w_.params.Set(ParamId::ALGO_H07_SHUTSUJIN_HEIRYOKU_BUFFER, buffer);
        garrison = g;
        break;
      }
    }
  }
  ASSERT_GT(garrison, 0);
  ASSERT_LE(garrison, CKyoten::CalcMaxSoldiers(w_.baseE));
  for (const std::int64_t extra : {0, 1}) {
    SCOPED_TRACE(extra);
    w_.baseE->SetSoldiers(static_cast<std::int32_t>(garrison + extra));
    RunKouryaku();
    ASSERT_EQ(source_->Units().size(), 1u);
    ASSERT_EQ(w_.baseA->Units().size(), 1u);
    CKyoten* expected = extra == 0 ? w_.baseE : d;
    EXPECT_EQ(GoalKyoten(source_->Units().front()), expected);
    EXPECT_EQ(GoalKyoten(w_.baseA->Units().front()), expected);
    RecallBoth();
  }
}

// The module plays only the targets that keep a source: with one sortie step and S in
// another corps of clan 1, E (two provinces from A) has none, D at v1 (next to A) has. The
// unsourced target still has its stale front-line flags refreshed, and with no sourced
// target the run goes ahead only to clear the corps' recorded targets.
TEST_F(CaptureModulesTest, TheModulePlaysTheTargetsThatKeepASourceAsTheFullListWould) {
  w_.params.Set(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM, 1);
  CGundan* other = w_.world.World().GetGundan(0);
  ASSERT_FALSE(other->IsValid());
  other->SetSeiryoku(w_.Clan(1));
  source_->SetGundanOnly(other);
  const auto fullList = [this](std::vector<CKyoten*>& targets) {
    GameList<CKyoten*> agreements;
    KouryakuSources sources;
    return SourcedFullList(targets, sources, agreements);
  };
  const auto sourcedList = [this](std::vector<CKyoten*>& targets) {
    GameList<CKyoten*> agreements;
    return CollectSourcedKouryakuTargets(Corps(), targets, agreements);
  };
  std::vector<CKyoten*> full;
  std::vector<CKyoten*> sourced;
  // E alone: allowed, but without a source.
  ASSERT_TRUE(fullList(full));
  EXPECT_TRUE(full.empty());
  for (const bool recorded : {false, true}) {
    SCOPED_TRACE(recorded);
    Corps()->OperationBases().clear();
    if (recorded) Corps()->OperationBases().push_back(w_.baseE);
    w_.baseE->SetRefreshPending(true);
    EXPECT_EQ(sourcedList(sourced), recorded);
    EXPECT_TRUE(sourced.empty());
    EXPECT_FALSE(w_.baseE->IsRefreshPending());
  }
  // D beside A keeps its source; E stays out.
  CKyoten* d = w_.map.PlaceBase(101, w_.Clan(2), w_.v[1]);
  Stock(d, 1000);
  d->SetRefreshPending(true);
  ASSERT_TRUE(fullList(full));
  ASSERT_EQ(full, std::vector<CKyoten*>{d});
  d->SetRefreshPending(true);
  EXPECT_TRUE(sourcedList(sourced));
  EXPECT_EQ(sourced, full);
}

// A base B of the corps at v1, two provinces from E's (S in another corps): E keeps B as
// its source with two sortie steps, not with one, and the module plays it as the full list
// would.
TEST_F(CaptureModulesTest, WithTwoSortieStepsATargetTwoProvincesAwayKeepsItsSource) {
  CGundan* other = w_.world.World().GetGundan(0);
  ASSERT_FALSE(other->IsValid());
  other->SetSeiryoku(w_.Clan(1));
  source_->SetGundanOnly(other);
  CKyoten* b = w_.map.PlaceBase(105, w_.Clan(1), w_.v[1]);
  Stock(b);
  ASSERT_EQ(b->GetGundan(), Corps());
  struct Case {
    std::int32_t steps;
    std::vector<CKyoten*> targets;
  };
  for (const Case& c : {Case{1, {}}, Case{2, {w_.baseE}}}) {
    SCOPED_TRACE(c.steps);
    w_.params.Set(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM, c.steps);
    GameList<CKyoten*> agreements;
    std::vector<CKyoten*> full;
    KouryakuSources sources;
    ASSERT_TRUE(SourcedFullList(full, sources, agreements));
    EXPECT_EQ(full, c.targets);
    std::vector<CKyoten*> sourced;
    CollectSourcedKouryakuTargets(Corps(), sourced, agreements);
    EXPECT_EQ(sourced, full);
  }
}

// Targets of one province share the corps' bases of their area, each target keeping its
// own list; a target of another province gets that province's, with one sortie step and
// with two. Provinces 1 - 2 - 3 - 4 in a row: clan 1's corps holds S in 2 and B in 4,
// clan 2 the targets T and U in 1 and V in 4.
TEST(KouryakuSourcesTest, EachTargetGetsTheSourcesOfItsOwnProvincesArea) {
  fixtures::TestWorld world;
  fixtures::RoadMap map(world);
  world.StartGame(CGameDate{});
  CSeiryoku* own = &world.Seiryoku(1);
  CSeiryoku* enemy = &world.Seiryoku(2);
  world.SetSeiryokuInPlay({own, enemy});
  fixtures::ParamOverride params;
  CKuni* p[4] = {map.Province(1), map.Province(2), map.Province(3), map.Province(4)};
  for (std::int32_t i = 0; i < 3; ++i) map.Neighbours(p[i], p[i + 1]);
  const auto t = map.Place(p[0], {0, 0});
  const auto u = map.Place(p[0], {0, 1000});
  const auto s = map.Place(p[1], {1000, 0});
  const auto b = map.Place(p[3], {3000, 0});
  const auto v = map.Place(p[3], {3000, 1000});
  map.Road(t, s);
  map.Road(u, s);
  map.Road(s, b);
  map.Road(b, v);
  map.Build(2000, 1000);
  CKyoten* baseS = map.PlaceBase(100, own, s);
  CKyoten* baseB = map.PlaceBase(101, own, b);
  CKyoten* targetT = map.PlaceBase(102, enemy, t);
  CKyoten* targetU = map.PlaceBase(103, enemy, u);
  CKyoten* targetV = map.PlaceBase(104, enemy, v);
  struct Case {
    std::int32_t steps;
    std::vector<CKyoten*> ofFirst;
    std::vector<CKyoten*> ofFourth;
  };
  const Case cases[] = {{1, {baseS}, {baseB}}, {2, {baseS}, {baseB, baseS}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    params.Set(ParamId::ALGO_H07_SYUTSUJIN_KEIYU_KUNI_NUM, c.steps);
    std::vector<CKyoten*> targets{targetT, targetV, targetU};
    KouryakuSources sources;
    BuildKouryakuSources(world.CorpsOf(own), targets, sources);
    EXPECT_EQ(targets, (std::vector<CKyoten*>{targetT, targetV, targetU}));
    EXPECT_EQ(sources[targetT], c.ofFirst);
    EXPECT_EQ(sources[targetU], c.ofFirst);
    EXPECT_EQ(sources[targetV], c.ofFourth);
  }
}

// ---- the submission demand

TEST_F(CaptureModulesTest, ADemandForSubmissionTakesThePlaceOfTheAttack) {
  fixtures::GaikouRulesDouble rules;
  // Clan 1 outweighs clan 2 by every measure the demand asks for.
  w_.params.Set(ParamId::GAIKOU_H07_JUUZOKU_KOKURYOKUSA, -1000000)
      .Set(ParamId::GAIKOU_H07_JUUZOKU_SOUHEISUUSA, -1000000)
      .Set(ParamId::GAIKOU_H07_JUUZOKU_SOUBUSHOUSUUSA, -1000000)
      .Set(ParamId::GAIKOU_H07_JUUZOKU_KOKURYOKU_MAX, 1000000);
  ASSERT_EQ(CanProposeSubordination(w_.Clan(1), w_.Clan(2)), 0);
  struct Case {
    std::int32_t chance;  // the parameter, before ten points per grade between the lords
    bool demanded;
  };
  for (const Case c : {Case{0, false}, Case{100, true}}) {
    SCOPED_TRACE(c.chance);
    w_.params.Set(ParamId::ALGO_H07ZV_KOURYAKU_JUUZOKU_KAKURITSU, c.chance);
    rules.calls.clear();
    RunKouryaku();
    EXPECT_EQ(Raised().empty(), c.demanded);
    EXPECT_EQ(rules.calls.empty(), !c.demanded) << "the demand is put to clan 2";
    Recall();
  }
}

// ---- bookkeeping

class CapturePlayerTargetTest : public CaptureModulesTest {
 protected:
  // Clan 2 is the player's; the options let a computer clan attack its last castle.
  CapturePlayerTargetTest() {
    CaptureOptions().SetSetting2(13, 1);
    CaptureOptions().SetSetting2(14, 1);
    w_.Clan(2)->SetPlayer(true);
    State().PlayerGundan = w_.Corps(2);
  }
};

TEST_F(CapturePlayerTargetTest, ACaptureSparesThePlayerForNinetyDaysAndARandomHalfYear) {
  const std::int32_t today = State().GetCurrentDate().ToDays();
  RunKouryaku();
  ASSERT_EQ(Raised().size(), 1u);
  const std::int32_t spare = today + 90 + RandomKeyed(180, 1, 0, 0, 0, 0);
  EXPECT_EQ(State().PlanDate.ToDays(), spare);
  EXPECT_EQ(w_.Clan(1)->GetRestCounter(), 3) << "setting 1 while the player holds one castle";
  Recall();
  w_.Clan(1)->SetRestCounter(0);
  RunKouryaku();
  EXPECT_TRUE(Raised().empty()) << "the player's base is spared until the date";
  CGameDate later = State().GetCurrentDate();
  later.FromDays(spare);
  State().SetCurrentDate(later);
  RunKouryaku();
  EXPECT_EQ(Raised().size(), 1u);
}

// A source whose unit cannot be raised keeps the bookkeeping of a dispatch: the player is
// spared by date, the clan rests and the corps takes the risk as if the unit had marched.
TEST_F(CapturePlayerTargetTest, AFailedDispatchStillWritesTheDateTheRestAndTheRisk) {
  const CGameDate before = State().PlanDate;
  RunKouryaku();
  ASSERT_EQ(Raised().size(), 1u);
  const std::int32_t spare = State().PlanDate.ToDays();
  const std::int32_t risk = Corps()->GetRiskCounter();
  ASSERT_GT(risk, 0);
  Recall();
  State().SetPlanDate(before);
  w_.Clan(1)->SetRestCounter(0);
  Corps()->AddRiskCounter(-risk);
  OccupyUnitRecords(true);
  RunKouryaku();
  OccupyUnitRecords(false);
  EXPECT_TRUE(Raised().empty());
  EXPECT_EQ(State().PlanDate.ToDays(), spare);
  EXPECT_EQ(w_.Clan(1)->GetRestCounter(), 3);
  EXPECT_EQ(Corps()->GetRiskCounter(), risk);
  w_.Clan(1)->SetRestCounter(0);
  RunKouryaku();
  EXPECT_TRUE(Raised().empty()) << "the player's base is spared until the date";
}

TEST_F(CaptureModulesTest, EachCaptureAddsSixToTheRiskCounterUpToFifteen) {
  CaptureOptions().SetSetting2(13, 2);  // setting 3 rates no attack as a risk
  for (const std::int32_t expected : {6, 12, 15}) {
    RunKouryaku();
    ASSERT_EQ(Raised().size(), 1u);
    EXPECT_EQ(Corps()->GetRiskCounter(), expected);
    Recall();
  }
}

TEST_F(CaptureModulesTest, AfterACaptureAtSettingZeroTheClanRestsSixMonthEnds) {
  CaptureOptions().SetSetting2(13, 0);
  State().ElapsedDays = 5000;
  // Taking a base sets the clan's rest counter to 6 at setting 0.
  w_.Clan(1)->SetRestCounter(6);
  for (std::int32_t monthEnd = 1; monthEnd <= 6; ++monthEnd) {
    RunKouryaku();
    EXPECT_TRUE(Raised().empty()) << monthEnd;
    w_.Clan(1)->DecrementRestCounter();
  }
  RunKouryaku();
  EXPECT_EQ(Raised().size(), 1u);
}

// The census's observer hears each run that meets the corps' rice, once, with whether the
// rice covers the sortie floor and 150 % of the standing troops; a resting corps' run never
// meets it.
TEST_F(CaptureModulesTest, TheRiceObserverHearsEachRunThatMeetsTheCorpsRice) {
  struct Observer final : IKouryakuRiceObserver {
    void OnRiceRead(const CGundan& corps, bool coversReserve) override {
      reads.emplace_back(&corps, coversReserve);
    }
    std::vector<std::pair<const CGundan*, bool>> reads;
  } observer;
  IKouryakuRiceObserver* previous = SetKouryakuRiceObserver(&observer);
  struct Case {
    const char* what;
    std::int32_t rice;
    std::int32_t rest;
    std::vector<bool> heard;
  };
  for (const Case& c :
       {Case{"plenty", 1000000, 0, {true}}, Case{"the sortie floor only", 300, 0, {false}},
        Case{"below the floor", 299, 0, {false}}, Case{"resting", 1000000, 3, {}}}) {
    observer.reads.clear();
    Corps()->SetSupplies(c.rice);
    w_.Clan(1)->SetRestCounter(c.rest);
    RunKouryaku();
    std::vector<bool> heard;
    for (const auto& [corps, covers] : observer.reads) {
      EXPECT_EQ(corps, Corps()) << c.what;
      heard.push_back(covers);
    }
    EXPECT_EQ(heard, c.heard) << c.what;
    EXPECT_EQ(Raised().size(), c.heard == std::vector<bool>{true} ? 1u : 0u) << c.what;
    Recall();
  }
  EXPECT_EQ(SetKouryakuRiceObserver(previous), &observer);
}

// ---- proposals of a delegated corps

class CaptureDelegatedTest : public CaptureModulesTest {
 protected:
  // S belongs to corps 300 of the player's clan 1, run by the computer (status bit 0) in
  // proposal mode 1 with a policy that allows capture proposals; clan 2 is hostile to the
  // player, so E is a target of the corps' own choice.
  CaptureDelegatedTest() {
    delegated_ = w_.world.World().GetGundan(300);
    w_.world.MakeGundanValid(delegated_, w_.Clan(1));
    w_.Clan(1)->AddGundan(delegated_, false);
    Corps()->RemoveMemberBase(source_);
    delegated_->AddMemberBase(source_);
    source_->SetGundan(delegated_);
    delegated_->SetCommander(w_.General(7, w_.baseA));
    delegated_->SetPolicyById(1);
    delegated_->GetPolicy()->behaviourBits |= 0x1;
    delegated_->SetSupplies(1000000);
    delegated_->SetActive(true);
    delegated_->SetSettingA(1);
    w_.Clan(1)->SetPlayer(true);
    State().PlayerGundan = Corps();
    w_.Clan(2)->SetAttitude(static_cast<std::int32_t>(GaikouStance::Tekishi));
  }
  void RunDelegated() {
    State().GetCommandCandidates().DropAnalysis();
    AiThinkKouryaku(delegated_);
  }

  CGundan* delegated_ = nullptr;
};

TEST_F(CaptureDelegatedTest, EveryRaisedUnitIsProposedAndReportedOnce) {
  GetHeadlessPresentation().questionScript.push_back({16561, 1, 1});
  RunDelegated();
  ASSERT_EQ(Raised().size(), 1u);
  EXPECT_EQ(CountQuestions(16561), 1);
  EXPECT_EQ(CountMessages(16545), 1);
  const CGundanRemarkBoard* board = GetGundanRemarkBoard();
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->GetUsedCount(), 1);
  const CGundanRemarkBoard::Slot& slot = board->GetSlot(board->UsedSlots().front());
  EXPECT_EQ(slot.corps, delegated_);
  EXPECT_EQ(slot.kind, 7);
  EXPECT_EQ(slot.level, 2);
}

TEST_F(CaptureDelegatedTest, AFailedDispatchIsReportedWithoutAQuestion) {
  OccupyUnitRecords(true);
  RunDelegated();
  OccupyUnitRecords(false);
  EXPECT_TRUE(Raised().empty());
  EXPECT_EQ(CountQuestions(16561), 0) << "no unit to propose";
  EXPECT_EQ(CountMessages(16545), 1);
}

TEST_F(CaptureDelegatedTest, ADeclinedCaptureSendsTheUnitBackAndWaitsFourMonthEnds) {
  GetHeadlessPresentation().questionScript.push_back({16561, 0, 1});
  RunDelegated();
  ASSERT_EQ(Raised().size(), 1u);
  CButai* unit = Raised().front();
  EXPECT_EQ(unit->RequestedDestination().GetKyotenRaw(), source_) << "back into S";
  EXPECT_NE(GoalKyoten(unit), w_.baseE);
  EXPECT_EQ(delegated_->GetCountdown(kTeianCapture), 4);
  EXPECT_EQ(CountMessages(16545), 0) << "no report for a declined unit";
  Recall();
  for (std::int32_t monthEnd = 1; monthEnd <= 4; ++monthEnd) {
    RunDelegated();
    EXPECT_EQ(CountQuestions(16561), 1) << monthEnd;
    Recall();
    delegated_->TickCountdowns();
  }
  GetHeadlessPresentation().questionScript.push_back({16561, 1, 1});
  RunDelegated();
  EXPECT_EQ(CountQuestions(16561), 2);
}

// ---- the target order

TEST_F(CaptureModulesTest, KeysComputedOnceGiveTheComparatorsOrderOnRandomFixtures) {
  CKyoten* extra = w_.map.PlaceBase(101, w_.Clan(2), w_.v[1]);
  std::vector<CKyoten*> bases = {w_.baseA, w_.baseR, w_.baseE, source_, extra};
  CGundan* enemyCorps = w_.Corps(2);
  std::mt19937 random(53);
  const auto pick = [&random](std::int32_t n) {
    return std::uniform_int_distribution<std::int32_t>(0, n - 1)(random);
  };
  for (std::int32_t trial = 0; trial < 200; ++trial) {
    for (CKyoten* base : bases) {
      fixtures::RoadMap::MoveBase(base, {pick(64) * 16 * 64, pick(64) * 16 * 64});
    }
    KouryakuSources sources;
    std::vector<CKyoten*> targets;
    for (CKyoten* t : bases) {
      if (pick(4) == 0) continue;
      targets.push_back(t);
      for (CKyoten* s : bases)
        if (s != t && pick(2) == 0) sources[t].push_back(s);
    }
    GameList<CKyoten*> agreements;
    for (CKyoten* t : targets)
      if (pick(5) == 0) agreements.push_back(t);
    Corps()->GoalBases().clear();
    if (pick(3) == 0) Corps()->GoalBases().push_back(bases[pick(5)]);
    Corps()->SetOperationClan(pick(3) == 0 ? w_.Clan(2) : nullptr);
    enemyCorps->AddRiskCounter(pick(2) == 0 ? 6 : -15);
    Corps()->GetPolicy()->militaryStyle = pick(3);
    std::shuffle(targets.begin(), targets.end(), random);

    const KouryakuOrder order{Corps(), &agreements, &sources};
    std::vector<CKyoten*> naive = targets;
    std::stable_sort(naive.begin(), naive.end(), [&order](const CKyoten* a, const CKyoten* b) {
      return KouryakuTargetLess(order, a, b);
    });
    SortKouryakuTargets(order, targets);
    ASSERT_EQ(targets, naive) << "trial " << trial;
  }
}

TEST_F(CaptureModulesTest, TheMeanSourceDistanceKeepsTheFiveNearest) {
  CKyoten* extra = w_.map.PlaceBase(101, w_.Clan(2), w_.v[1]);
  fixtures::RoadMap::MoveBase(w_.baseE, {0, 0});
  KouryakuSources sources;
  EXPECT_EQ(CalcMeanSourceDistance(w_.baseE, sources), INT32_MAX);
  fixtures::RoadMap::MoveBase(w_.baseA, {48, 0});
  fixtures::RoadMap::MoveBase(w_.baseR, {0, 64});
  fixtures::RoadMap::MoveBase(source_, {80, 0});
  fixtures::RoadMap::MoveBase(extra, {0, 192});
  // Six entries (a base listed twice counts twice): the sixth nearest, the far base's
  // second listing, is dropped.
  sources[w_.baseE] = {extra, w_.baseA, w_.baseR, source_, extra, w_.baseR};
  EXPECT_EQ(CalcMeanSourceDistance(w_.baseE, sources), (48 + 64 + 64 + 80 + 192) / 5);
  // Fewer than five: the mean of them all, whatever their order.
  sources[w_.baseE] = {source_, w_.baseA, w_.baseR};
  EXPECT_EQ(CalcMeanSourceDistance(w_.baseE, sources), (80 + 48 + 64) / 3);
  // A distance whose coordinates pass 32,766 is halved, rooted and doubled back.
  EXPECT_EQ(ThinkStraightDistance({0, 0}, {40000, 30000}), 50000);
  EXPECT_EQ(ThinkStraightDistance({5, 5}, {5, 5}), 0);
}

// The straight distance is the integer root of the squared one, rounded down, up to the
// largest span that is not halved and beyond it.
TEST(ThinkStraightDistanceTest, IsTheIntegerRootRoundedDown) {
  struct Case {
    MapPoint to;
    std::int64_t distance;
  };
  constexpr std::array kCases{
      Case{{1, 1}, 1},
      Case{{2, 2}, 2},
      Case{{3, 4}, 5},
      Case{{3, 3}, 4},
      Case{{20000, 20001}, 28284},
      Case{{32766, 0}, 32766},
      Case{{32766, 32766}, 46338},
      Case{{65535, 65535}, 92676},
      Case{{-3, -4}, 5},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(ThinkStraightDistance({0, 0}, c.to), c.distance) << c.to.x << "," << c.to.y;
}

// ---- the support capture

class SupportCaptureTest : public CaptureDelegatedTest {
 protected:
  // The delegated corps backs the player's own corps (its second linked corps), whose unit
  // marches on E by the player's order; every second cycle is a support cycle.
  SupportCaptureTest() {
    w_.params.Set(ParamId::ALGO_H07_PROGRESS_ALGO_INTERVAL_2, 10);
    delegated_->SetSettingA(0);
    delegated_->SetCooperatingCorps(Corps());
    CButai* ordered = w_.Unit(40, 1, w_.v[1], 3000, kOpCapture, w_.baseA);
    ordered->SetDestination(CaptureRef(w_.baseE));
    State().ElapsedDays = SupportDay();
  }
  // A day of a support cycle of the delegated corps.
  std::int32_t SupportDay() const { return (delegated_->GetIndex() % 2 == 0 ? 1 : 2) * 5 + 1000; }
  void RunSupport() {
    State().GetCommandCandidates().DropAnalysis();
    AiThinkShienKouryaku(delegated_);
  }
};

TEST_F(SupportCaptureTest, CaptureAndSupportTakeAlternateCyclesOfConsecutiveCorps) {
  CGundan* first = w_.world.World().GetGundan(300);
  CGundan* second = w_.world.World().GetGundan(301);
  for (const std::int32_t day : {1000, 1005, 1010, 1015}) {
    State().ElapsedDays = day;
    const bool evenCycle = (first->GetIndex() + day / 5) % 2 == 0;
    EXPECT_EQ(IsThinkCaptureCycle(first, 0), evenCycle) << day;
    EXPECT_EQ(IsThinkCaptureCycle(first, 1), !evenCycle) << day;
    EXPECT_EQ(IsThinkCaptureCycle(second, 0), !evenCycle) << day;
    EXPECT_EQ(IsThinkCaptureCycle(second, 1), evenCycle) << day;
  }
  // With the long interval at 6 every cycle is a capture cycle.
  w_.params.Set(ParamId::ALGO_H07_PROGRESS_ALGO_INTERVAL_2, 6);
  for (const std::int32_t day : {1000, 1005}) {
    State().ElapsedDays = day;
    EXPECT_TRUE(IsThinkCaptureCycle(first, 0));
    EXPECT_FALSE(IsThinkCaptureCycle(first, 1));
  }
}

TEST_F(SupportCaptureTest, AUnitJoinsTheAttackOfTheLinkedCorpsAndIsReported) {
  RunSupport();
  ASSERT_EQ(Raised().size(), 1u);
  CButai* unit = Raised().front();
  EXPECT_EQ(GoalKyoten(unit), w_.baseE);
  EXPECT_EQ(GetOperation(unit), kOpCapture);
  EXPECT_TRUE(HasAiState(unit, kAiState8));
  EXPECT_FALSE(HasAiState(unit, kAiStateSupport)) << "the linked corps is the player's own";
  EXPECT_EQ(CountMessages(16557), 1);
  EXPECT_EQ(CountMessages(16546), 0);
}

TEST_F(SupportCaptureTest, WithTheDefaultIntervalsTheSupportCaptureNeverWorks) {
  w_.params.Set(ParamId::ALGO_H07_PROGRESS_ALGO_INTERVAL_2, 6);
  for (std::int32_t day = 1000; day < 1000 + 365; day += 5) {
    State().ElapsedDays = day;
    RunSupport();
  }
  EXPECT_TRUE(Raised().empty());
  EXPECT_EQ(CountMessages(16557), 0);
}

TEST_F(SupportCaptureTest, TheReportFollowsOnlyARaisedUnit) {
  OccupyUnitRecords(true);
  RunSupport();
  OccupyUnitRecords(false);
  EXPECT_TRUE(Raised().empty());
  EXPECT_EQ(CountMessages(16557), 0) << "no unit, no report";
  RunSupport();
  EXPECT_EQ(Raised().size(), 1u);
  EXPECT_EQ(CountMessages(16557), 1);
}

// ---- capture tasks for units in the field

class FieldCaptureTest : public CaptureModulesTest {
 protected:
  // E's walls are low, so that its defence is its garrison.
  FieldCaptureTest() { w_.baseE->GetMainBuilding()->SetTaikyuuQuiet(100); }
  void RunConsecutive() {
    State().GetCommandCandidates().DropAnalysis();
    AiThinkRensenKouryaku(Corps());
  }
};

TEST_F(FieldCaptureTest, ARetreatingUnitTakesANearTargetOnlyWithOneAndAHalfTimesItsDefence) {
  struct Case {
    std::int32_t defence;
    std::int32_t soldiers;
    bool sent;
  };
  // The floor of 2,000 wins over 150 % of 1,000; 150 % of 2,000 is 3,000.
  for (const Case c : {Case{1000, 1999, false}, Case{1000, 2000, true}, Case{2000, 2999, false},
                       Case{2000, 3000, true}}) {
    w_.baseE->SetSoldiers(c.defence);
    ASSERT_EQ(CalcDefencePower(w_.baseE, false, nullptr), c.defence);
    CButai* unit = w_.Unit(20, 1, w_.v[2], c.soldiers, kOpRetreat, w_.baseA);
    RunConsecutive();
    EXPECT_EQ(GetOperation(unit) == kOpCapture && GoalKyoten(unit) == w_.baseE, c.sent)
        << c.defence << " " << c.soldiers;
    unit->Reset();
    w_.baseA->Units().clear();
  }
}

// A unit in the field goes on to a near target when it retreats, or holds at a goal that is
// gone or calm; one on another operation, or one supporting another corps' attack, does not.
TEST_F(FieldCaptureTest, OnlyARetreatingOrHoldingUnitGoesOnToANearTarget) {
  w_.baseE->SetSoldiers(1000);
  struct Case {
    const char* what;
    std::uint8_t op;
    bool support;
    bool sent;
  };
  for (const Case c :
       {Case{"retreating", kOpRetreat, false, true},
        Case{"holding without a goal", kOpHold, false, true},
        Case{"capturing", kOpCapture, false, false}, Case{"supporting", kOpRetreat, true, false}}) {
    CButai* unit = w_.Unit(20, 1, w_.v[2], 5000, c.op, w_.baseA);
    if (c.support) ChangeAiState(unit, kAiStateSupport, 0);
    RunConsecutive();
    EXPECT_EQ(GetOperation(unit) == kOpCapture && GoalKyoten(unit) == w_.baseE, c.sent) << c.what;
    unit->Reset();
    w_.baseA->Units().clear();
  }
}

TEST_F(FieldCaptureTest, TheRiceReserveCoversHalfOfWhatTheFrontBasesCanHold) {
  // As for the capture sortie: S's and A's room counts, R's garrison in the rear does not.
  Hinterland();
  struct Case {
    const char* what;
    std::int32_t frontA;
    std::int32_t rear;
    std::int32_t rice;
    bool sent;
  };
  const std::int32_t room = CKyoten::CalcMaxSoldiers(source_);
  for (const Case c : {
           // 50 % of S's and A's room is one room; of all three garrisons, 1.5 rooms.
           Case{"a full rear garrison", room, room, room + room / 5, true},
           Case{"an emptied front base", 0, 0, room - room / 5, false},
       }) {
    w_.baseA->SetSoldiers(c.frontA);
    w_.baseR->SetSoldiers(c.rear);
    Corps()->SetSupplies(c.rice);
    CButai* unit = w_.Unit(20, 1, w_.v[2], 5000, kOpRetreat, w_.baseA);
    RunConsecutive();
    EXPECT_EQ(GetOperation(unit) == kOpCapture, c.sent) << c.what;
    unit->Reset();
    w_.baseA->Units().clear();
  }
}

TEST_F(FieldCaptureTest, AUnitAsFarFromTheTargetAsItsHomeIsNotChosen) {
  // S stands where the unit stands: both are 1,000 from E.
  CButai* unit = w_.Unit(20, 1, w_.v[2], 5000, kOpRetreat, source_);
  RunConsecutive();
  EXPECT_EQ(GetOperation(unit), kOpRetreat);
  unit->Reset();
  source_->Units().clear();
  unit = w_.Unit(20, 1, w_.v[2], 5000, kOpRetreat, w_.baseA);
  RunConsecutive();
  EXPECT_EQ(GetOperation(unit), kOpCapture);
}

TEST_F(FieldCaptureTest, ATargetWhoseUnitsAreAllSentElsewhereIsDroppedWithoutDividing) {
  // Two targets as near to the one unit: it goes to the lower index, and E is left with no
  // unit for the next pass.
  CKyoten* second = w_.map.PlaceBase(101, w_.Clan(2), w_.v[1]);
  Stock(second, 1000);
  second->GetMainBuilding()->SetTaikyuuQuiet(100);
  second->SetRefreshPending(true);
  fixtures::RoadMap::MoveBase(second, {2000 - 1008, 0});
  fixtures::RoadMap::MoveBase(w_.baseE, {2000 + 1008, 0});
  w_.baseE->SetSoldiers(1000);
  CButai* unit = w_.Unit(20, 1, w_.v[2], 5000, kOpHold, w_.baseR);
  unit->SetGoal(CaptureRef(w_.baseA));  // its relief goal is no longer threatened
  RunConsecutive();
  EXPECT_EQ(GoalKyoten(unit), second);
  EXPECT_EQ(GetOperation(unit), kOpCapture);
  EXPECT_TRUE(HasAiState(unit, kAiState1)) << "it passes its old goal on the way";
}

TEST_F(FieldCaptureTest, AFollowUpToAGarrisonOfFifteenHundredStopsAtFourThousand) {
  // F assaults E; six free units of 1,000 linked to F stand at v2, bound for E as well.
  CKyoten* next = w_.map.PlaceBase(101, w_.Clan(2), w_.v[1]);
  Stock(next, 1500);
  next->GetMainBuilding()->SetTaikyuuQuiet(100);
  next->SetRefreshPending(true);
  CButai* fighting = w_.Unit(50, 1, w_.v[3], 20000, kOpCapture, w_.baseA);
  fighting->SetGoal(CaptureRef(w_.baseE));
  fighting->Actions().Push(6, CaptureRef(w_.baseE), 0);
  w_.baseE->Units2().push_back(fighting);
  peers_.nearObjects[w_.baseE] = {fighting};
  ASSERT_TRUE(IsBaseThreatenedByClan(w_.baseE, w_.Clan(1))) << "E is no target of its own";
  std::vector<CButai*> linked;
  for (std::int32_t i = 0; i < 6; ++i) {
    CButai* unit = w_.Unit(51 + i, 1, w_.v[2], 1000, kOpCapture, w_.baseA);
    unit->SetGoal(CaptureRef(w_.baseE));
    unit->Actions().Push(2, CaptureRef(w_.baseE), 0);
    CEntityRef friendRef;
    friendRef.SetButai(fighting);
    unit->Contacts().push_back(friendRef);
    unit->SetPartner(fighting);
    linked.push_back(unit);
  }
  State().GetCommandCandidates().DropAnalysis();
  AiThinkRensen(Corps());
  const auto sent = std::count_if(linked.begin(), linked.end(),
                                  [next](const CButai* u) { return GoalKyoten(u) == next; });
  EXPECT_EQ(sent, 4) << "need 2,000; sending stops once 200 % of it is on the way";
  EXPECT_EQ(GoalKyoten(fighting), w_.baseE);
}

TEST_F(FieldCaptureTest, AFollowUpOffersTheUnitsWithTheLongestWayLeftFirst) {
  // As above, but units 55 and 56 stand back from v2 (their way to their element is
  // longer): they are among the four sent, the lower ids 53 and 54 stay.
  CKyoten* next = w_.map.PlaceBase(101, w_.Clan(2), w_.v[1]);
  Stock(next, 1500);
  next->GetMainBuilding()->SetTaikyuuQuiet(100);
  next->SetRefreshPending(true);
  CButai* fighting = w_.Unit(50, 1, w_.v[3], 20000, kOpCapture, w_.baseA);
  fighting->SetGoal(CaptureRef(w_.baseE));
  fighting->Actions().Push(6, CaptureRef(w_.baseE), 0);
  w_.baseE->Units2().push_back(fighting);
  peers_.nearObjects[w_.baseE] = {fighting};
  std::vector<CButai*> linked;
  for (std::int32_t i = 0; i < 6; ++i) {
    CButai* unit = w_.Unit(51 + i, 1, w_.v[2], 1000, kOpCapture, w_.baseA);
    unit->SetGoal(CaptureRef(w_.baseE));
    unit->Actions().Push(2, CaptureRef(w_.baseE), 0);
    CEntityRef friendRef;
    friendRef.SetButai(fighting);
    unit->Contacts().push_back(friendRef);
    unit->SetPartner(fighting);
    linked.push_back(unit);
  }
  for (CButai* back : {linked[4], linked[5]}) {
    MapPoint at = back->GetPosition();
    at.x += back == linked[5] ? 200 : 100;
    back->SetPosition(at);
  }
  State().GetCommandCandidates().DropAnalysis();
  AiThinkRensen(Corps());
  std::vector<std::int32_t> sent;
  for (const CButai* unit : linked)
    if (GoalKyoten(unit) == next) sent.push_back(unit->GetIndex());
  EXPECT_EQ(sent, (std::vector<std::int32_t>{51, 52, 55, 56}));
}

}  // namespace
