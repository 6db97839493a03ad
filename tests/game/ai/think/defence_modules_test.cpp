// The defence think modules on a small two-clan road: front-line interception at an
// approach point, pull-back into the base and the relief mark, the interception sortie,
// general retreat, unit review and relief.
#include "game/ai/think/think_modules.h"

#include "fixtures/world/ai/think_world.h"
#include "fixtures/world/doubles/ai_evaluation_peers_double.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/analysis/march_distances.h"
#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/command/domestic/chikujou_order.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/entity_ref.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using fixtures::ThinkWorld;

// Places far enough apart for marches of days between them.
constexpr std::int32_t kWideSpacing = 4000;

CEntityRef RefOf(CKyoten* base) {
  CEntityRef ref;
  ref.SetKyoten(base);
  return ref;
}

CEntityRef RefOf(CMapGraphElement* element) {
  CEntityRef ref;
  ref.SetMapNetworkElement(element);
  return ref;
}

// Units of the corps raised by the module (those beyond the given ones).
std::vector<CButai*> NewUnits(ThinkWorld& w, const std::vector<CButai*>& before) {
  std::vector<CButai*> out;
  for (CButai* unit : w.UnitsOf(1)) {
    if (std::find(before.begin(), before.end(), unit) == before.end()) out.push_back(unit);
  }
  return out;
}

class DefenceModulesTest : public ::testing::Test {
 protected:
  // Clan 2's unit of 2,000 soldiers stands on A's approach point; A is at alert 3.
  CButai* ThreatAtPoint(std::int32_t soldiers = 2000) { return Threat(Point(), soldiers); }
  CButai* Threat(fixtures::RoadMap::Handle at, std::int32_t soldiers) {
    CButai* enemy = w_.Unit(10, 2, at, soldiers, 0, w_.baseE);
    enemy->SetGoal(RefOf(w_.baseA));
    w_.analysis.alert[w_.baseA] = 3;
    w_.analysis.soldiers[w_.baseA] = soldiers;
    w_.analysis.threats[w_.baseA] = {enemy};
    w_.analysis.unitLevels[enemy] = 3;
    return enemy;
  }
  fixtures::RoadMap::Handle Point() const { return w_.roads[0][0]; }
  CMapGraphElement* PointElement() const { return w_.Element(Point()); }

  ThinkWorld w_;
};

TEST_F(DefenceModulesTest, FrontLineSortieCoversTheApproachPointFromTheBase) {
  ThreatAtPoint();
  w_.baseA->SetSoldiers(60000);
  for (std::int32_t id = 1; id <= 3; ++id) w_.General(id, w_.baseA);
  ASSERT_GE(CalcKyotenSortieTroops(w_.baseA, w_.baseA, 3), 1500) << "2,000 x 75 % needed";
  AiThinkZensenGeigeki(w_.Corps(1));
  const std::vector<CButai*> raised = NewUnits(w_, {});
  ASSERT_EQ(raised.size(), 1u);
  CButai* unit = raised.front();
  EXPECT_EQ(unit->Officers().size(), 2u) << "three generals: one stays";
  EXPECT_EQ(GetOperation(unit), kOpFrontPost);
  EXPECT_EQ(GoalElement(unit), PointElement());
  EXPECT_TRUE(HasAiState(unit, kAiState8));
}

TEST_F(DefenceModulesTest, FrontLineWithoutRiceSendsAHeldUnitInstead) {
  ThreatAtPoint();
  w_.baseA->SetSoldiers(4000);
  for (std::int32_t id = 1; id <= 3; ++id) w_.General(id, w_.baseA);
  w_.Corps(1)->SetSupplies(299);
  CButai* held = w_.Unit(20, 1, w_.v[0], 1800, kOpHold, w_.baseA);
  AiThinkZensenGeigeki(w_.Corps(1));
  EXPECT_EQ(NewUnits(w_, {held}).size(), 0u) << "rice 299: no sortie";
  EXPECT_EQ(GetOperation(held), kOpFrontPost);
  EXPECT_EQ(GoalElement(held), PointElement());
  EXPECT_TRUE(HasAiState(held, kAiState8));
}

TEST_F(DefenceModulesTest, FrontLineNeverServesThePointAtTheDoorOfAnUninvolvedHostileClan) {
  // Clan 3 (hostile, not threatening A) holds a base at v1, the far end of A's point.
  w_.world.MakeSeiryokuValid(w_.Clan(3));
  w_.world.SetSeiryokuInPlay({w_.Clan(1), w_.Clan(2), w_.Clan(3)});
  w_.map.PlaceBase(101, w_.Clan(3), w_.v[1]);
  ThreatAtPoint();
  w_.baseA->SetSoldiers(4000);
  for (std::int32_t id = 1; id <= 3; ++id) w_.General(id, w_.baseA);
  AiThinkZensenGeigeki(w_.Corps(1));
  EXPECT_TRUE(NewUnits(w_, {}).empty());
}

TEST_F(DefenceModulesTest, PullBackTakesInPostsFightingBelowSixtyFivePercentOfTheEnemy) {
  // Alert 3, the post guards the point and fights the enemy standing there: with the
  // defaults the limit is 75 % - 10 % = 65 % of the enemy's soldiers.
  CButai* enemy = ThreatAtPoint(10000);
  PointElement()->GetKaidou(w_.Element(w_.v[0]))->SetRoadKind(1);  // a main road
  struct Case {
    std::int32_t soldiers;
    bool pulled;
  };
  for (const Case c : {Case{6400, true}, Case{6600, false}}) {
    w_.world.GameState().GetCommandCandidates().DropAnalysis();
    CButai* post = w_.Unit(20, 1, Point(), c.soldiers, kOpFrontPost, w_.baseA);
    post->SetGoal(RefOf(PointElement()));
    CKaisen* fight = GetKaisenManager().CreateKaisen();
    fight->AddParticipant(enemy);
    fight->AddParticipant(post);
    AiThinkKoutai(w_.Corps(1));
    EXPECT_EQ(GetOperation(post), c.pulled ? kOpHold : kOpFrontPost) << c.soldiers;
    if (c.pulled) {
      EXPECT_EQ(GoalKyoten(post), w_.baseA);
    }
    EXPECT_FALSE(w_.baseA->TestFlag(kBaseBitReliefMark)) << "a failing post leaves no mark";
    GetKaisenManager().ReleaseKaisen(fight);
    post->Reset();
    w_.baseA->Units().clear();
  }
}

TEST_F(DefenceModulesTest, PullBackAtTheHighestAlertMarksTheBase) {
  CButai* post = w_.Unit(20, 1, Point(), 1000, kOpFrontPost, w_.baseA);
  post->SetGoal(RefOf(PointElement()));
  struct Case {
    std::int32_t level;
    bool pulled;
  };
  for (const Case c : {Case{3, false}, Case{5, true}}) {
    w_.analysis.alert[w_.baseA] = c.level;
    w_.world.GameState().GetCommandCandidates().DropAnalysis();
    AiThinkKoutai(w_.Corps(1));
    EXPECT_EQ(GetOperation(post) == kOpHold, c.pulled) << c.level;
    EXPECT_EQ(w_.baseA->TestFlag(kBaseBitReliefMark), c.pulled) << c.level;
  }
  EXPECT_EQ(GoalKyoten(post), w_.baseA);
  EXPECT_TRUE(HasAiState(post, kAiState8));
  // Once the alert is down to 2 the next front-line run clears the mark.
  w_.analysis.alert[w_.baseA] = 2;
  w_.world.GameState().GetCommandCandidates().DropAnalysis();
  AiThinkZensenGeigeki(w_.Corps(1));
  EXPECT_FALSE(w_.baseA->TestFlag(kBaseBitReliefMark));
}

TEST_F(DefenceModulesTest, PullBackLeavesPostsStillMarchingAtAlertThree) {
  ThreatAtPoint();
  CButai* post = w_.Unit(20, 1, w_.v[4], 1000, kOpFrontPost, w_.baseA);
  post->SetGoal(RefOf(PointElement()));
  AiThinkKoutai(w_.Corps(1));
  EXPECT_EQ(GetOperation(post), kOpFrontPost);
  EXPECT_FALSE(w_.baseA->TestFlag(kBaseBitReliefMark));
}

TEST_F(DefenceModulesTest, InterceptionSortieNeedsFourHundredRice) {
  // 400 rice covers the first band (25 %) of 1,200 soldiers.
  w_.baseA->SetSoldiers(1200);
  w_.General(1, w_.baseA);
  // The strong case: corps stock 400 >= threat 300 x 120 %, enemy due now.
  CButai* enemy = Threat(w_.v[1], 300);
  w_.analysis.unitLevels[enemy] = 3;
  struct Case {
    std::int32_t rice;
    bool raised;
  };
  for (const Case c : {Case{399, false}, Case{400, true}}) {
    w_.Corps(1)->SetSupplies(c.rice);
    w_.world.GameState().GetCommandCandidates().DropAnalysis();
    AiThinkGeigeki(w_.Corps(1));
    const std::vector<CButai*> raised = NewUnits(w_, {enemy});
    ASSERT_EQ(raised.size(), c.raised ? 1u : 0u) << c.rice;
    if (!c.raised) continue;
    CButai* unit = raised.front();
    EXPECT_EQ(GetOperation(unit), kOpIntercept);
    EXPECT_EQ(GoalKyoten(unit), w_.baseA);
    EXPECT_EQ(unit->GetSoldiers(), 300);
  }
}

TEST_F(DefenceModulesTest, InterceptionSortieTrustsAStrongCastleInTheWeakCase) {
  w_.General(1, w_.baseA);
  const std::int32_t durability = w_.baseA->GetMainBuilding()->GetTaikyuu();
  ASSERT_GT(durability, 1400);
  struct Case {
    std::int32_t threat;
    bool raised;
  };
  // The base's own soldiers equal the threat: below threat x 120 %, the weak case.
  for (const Case c : {Case{durability - 1000, false}, Case{durability - 999, true}}) {
    w_.baseA->SetSoldiers(c.threat);
    CButai* enemy = Threat(w_.v[1], c.threat);
    w_.world.GameState().GetCommandCandidates().DropAnalysis();
    AiThinkGeigeki(w_.Corps(1));
    EXPECT_EQ(NewUnits(w_, {enemy}).size(), c.raised ? 1u : 0u) << c.threat;
  }
}

TEST_F(DefenceModulesTest, GeneralRetreatCallsOffAttacksBelowHalfTheDefence) {
  w_.baseE->SetSoldiers(5000);
  const std::int32_t defence = CalcDefencePower(w_.baseE, false, nullptr);
  ASSERT_GT(defence, 0);
  struct Case {
    std::int32_t attackers;
    bool recalled;
  };
  const Case cases[] = {{defence / 2, false}, {defence / 2 - 1, true}};
  std::int32_t id = 20;
  for (const Case c : cases) {
    CButai* unit = w_.Unit(id++, 1, w_.v[2], c.attackers, kOpCapture, w_.baseA);
    unit->SetGoal(RefOf(w_.baseE));
    unit->SetAiFlags(kAiState1 | kAiState2 | kAiState4);
    AiThinkSoutaikyaku(w_.Corps(1));
    EXPECT_EQ(GetOperation(unit) == kOpRetreat, c.recalled) << c.attackers;
    if (c.recalled) {
      EXPECT_EQ(GoalKyoten(unit), w_.baseA);
      EXPECT_EQ(unit->GetAiFlags(), kAiState8);
    }
    unit->Reset();
    w_.baseA->Units().clear();
  }
}

// A unit of the clan standing at the base keeps a weak attack on it going, whatever the
// defence (which is then not weighed).
TEST_F(DefenceModulesTest, GeneralRetreatKeepsAnAttackWhileAnOwnUnitStandsAtTheBase) {
  w_.baseE->SetSoldiers(5000);
  for (const bool ownAtTheBase : {false, true}) {
    SCOPED_TRACE(ownAtTheBase);
    CButai* unit = w_.Unit(20, 1, w_.v[2], 100, kOpCapture, w_.baseA);
    unit->SetGoal(RefOf(w_.baseE));
    CButai* there = ownAtTheBase ? w_.Unit(21, 1, w_.v[3], 100, kOpHold, w_.baseA) : nullptr;
    AiThinkSoutaikyaku(w_.Corps(1));
    EXPECT_EQ(GetOperation(unit), ownAtTheBase ? kOpCapture : kOpRetreat);
    unit->Reset();
    if (there != nullptr) there->Reset();
    w_.baseA->Units().clear();
  }
}

TEST_F(DefenceModulesTest, GeneralRetreatKeepsAnAttackAClanAskedForWhenItsHelpIsPoor) {
  // Clan 3 asked clan 1 to take E and rates clan 1's help as poor: the limit falls by
  // P = 20 % to 40 % of the defence, so an attack at 45 % goes on.
  w_.world.MakeSeiryokuValid(w_.Clan(3));
  w_.world.SetSeiryokuInPlay({w_.Clan(1), w_.Clan(2), w_.Clan(3)});
  fixtures::AiEvaluationPeersDouble peers;
  w_.baseE->SetSoldiers(5000);
  const std::int32_t defence = CalcDefencePower(w_.baseE, false, nullptr);
  ASSERT_GT(defence, 0);
  ASSERT_EQ(GetParam(ParamId::ALGO_H07_YOUSEI_SENRYOKU_PER), 20);
  for (const bool asked : {false, true}) {
    w_.Clan(3)->SetEngunTarget(w_.Clan(1)->GetIndex(), asked ? w_.baseE : nullptr);
    peers.reinforcement[{w_.Clan(1), w_.Clan(3)}] = asked ? 2 : 0;
    CButai* unit = w_.Unit(20, 1, w_.v[2], defence * 45 / 100, kOpCapture, w_.baseA);
    unit->SetGoal(RefOf(w_.baseE));
    AiThinkSoutaikyaku(w_.Corps(1));
    EXPECT_EQ(GetOperation(unit), asked ? kOpCapture : kOpRetreat) << asked;
    unit->Reset();
    w_.baseA->Units().clear();
  }
}

bool MessagePosted(std::int32_t msgId) {
  const auto& messages = GetHeadlessPresentation().messages;
  return std::any_of(messages.begin(), messages.end(),
                     [msgId](const auto& m) { return m.msgId == msgId; });
}

TEST_F(DefenceModulesTest, GeneralRetreatReportsOnlyForAPlayerSideCorps) {
  w_.baseE->SetSoldiers(5000);
  for (const bool playerSide : {false, true}) {
    GetHeadlessPresentation().Clear();
    w_.Clan(1)->SetPlayer(playerSide);
    w_.Corps(1)->SetActive(playerSide);
    CButai* unit = w_.Unit(20, 1, w_.v[2], 100, kOpCapture, w_.baseA);
    unit->SetGoal(RefOf(w_.baseE));
    AiThinkSoutaikyaku(w_.Corps(1));
    EXPECT_EQ(GetOperation(unit), kOpRetreat);
    EXPECT_EQ(MessagePosted(16547), playerSide);
    unit->Reset();
    w_.baseA->Units().clear();
  }
}

TEST_F(DefenceModulesTest, UnitReviewRecallsWeakUnitsToTheNearestOwnBase) {
  Threat(w_.v[2], 3000);  // A's threat is due at once
  struct Case {
    std::uint8_t op;
    std::int32_t soldiers;
    bool threatDue;
    bool recalled;
  };
  const Case cases[] = {
      {kOpCapture, 299, true, true},     // below 300
      {kOpCapture, 300, true, false},    //
      {kOpIntercept, 200, true, false},  // never recalled for weakness
      {kOpIntercept, 200, false, true},  // its home's threat is not due
  };
  for (const Case& c : cases) {
    w_.analysis.threats[w_.baseA].clear();
    if (c.threatDue) w_.analysis.threats[w_.baseA] = {w_.world.World().GetButai(10)};
    w_.world.GameState().GetCommandCandidates().DropAnalysis();
    // Sent out from R, standing at v1: A is the nearer own base.
    CButai* unit =
        w_.Unit(20, 1, w_.v[1], c.soldiers, c.op, c.op == kOpCapture ? w_.baseR : w_.baseA);
    ThinkWorld::MarchOn(unit, RefOf(c.op == kOpCapture ? w_.baseE : w_.baseA));
    unit->SetAiFlags(kAiState8);
    AiThinkTettai(w_.Corps(1));
    const bool recalled = GetOperation(unit) != c.op;
    EXPECT_EQ(recalled, c.recalled) << int{c.op} << " " << c.soldiers;
    if (recalled) {
      // Weakness sends a unit home as a supply return (op 3), a lost point as a retreat.
      EXPECT_EQ(GetOperation(unit), c.op == kOpCapture ? kOpSupply : kOpRetreat);
      EXPECT_EQ(GoalKyoten(unit), w_.baseA);
    }
    unit->Reset();
    w_.baseA->Units().clear();
    w_.baseR->Units().clear();
  }
}

// A recall goes to a base only within the day limit, as the route search without a guide
// finds it (no hostile base lies on the way, so the guide keeps off nothing): the search
// that plans the guide gives up at the same limit. The limit's march cost is scaled by the
// day's march distance, so that A lies beyond it at the smaller scales.
TEST_F(DefenceModulesTest, UnitReviewRecallsToABaseOnlyWithinTheDayLimit) {
  Threat(w_.v[2], 3000);
  const MarchDistances original = GetMarchDistances();
  ASSERT_GT(original.dayMarch, 64);
  const std::int32_t limit = GetParam(ParamId::ALGO_H07_MAX_DISTANCE_DAY);
  bool anyWithin = false;
  bool anyBeyond = false;
  for (const std::int32_t share : {1, 4, 16, 64, 256, 1024}) {
    SetMarchDistances(original.dayMarch * share / 1024, original.longestLinkSpan);
    w_.world.GameState().GetCommandCandidates().DropAnalysis();
    CButai* unit = w_.Unit(20, 1, w_.v[1], 299, kOpCapture, w_.baseR);
    ThinkWorld::MarchOn(unit, RefOf(w_.baseE));
    unit->SetAiFlags(kAiState8);
    CEntityRef from;
    from.SetButai(unit);
    const std::int32_t toA =
        CalcRouteDistance(from, RefOf(w_.baseA), limit, nullptr, true, true, nullptr, false);
    const bool within = toA >= 0 && toA <= limit;
    (within ? anyWithin : anyBeyond) = true;
    AiThinkTettai(w_.Corps(1));
    EXPECT_EQ(GoalKyoten(unit) == w_.baseA, within) << share;
    EXPECT_EQ(GetOperation(unit), within ? kOpSupply : kOpCapture) << share;
    unit->Reset();
    w_.baseA->Units().clear();
    w_.baseR->Units().clear();
  }
  SetMarchDistances(original.dayMarch, original.longestLinkSpan);
  EXPECT_TRUE(anyWithin);
  EXPECT_TRUE(anyBeyond);
}

// A recall takes the own base the march to which takes the fewest days (the lower id on a
// tie), as the plain searches to each base find them: the search to a base weighed after a
// nearer one gives up past the nearer one's days, and one just as near is still weighed.
// Clan 1 holds A, the unit's home, at v0, B (id 105) at v1 and R (id 104) at v4, B and R
// as far from v0, where B is weighed first; A at alert 5 takes no unit back. The places lie far
// enough apart for a march of a day or more between them.
TEST(DefenceModulesWideTest, UnitReviewRecallsToTheBaseOfFewestDaysAsThePlainSearchesFindIt) {
  ThinkWorld w(kWideSpacing);
  CButai* enemy = w.Unit(10, 2, w.v[2], 3000, 0, w.baseE);
  enemy->SetGoal(RefOf(w.baseA));
  w.analysis.soldiers[w.baseA] = 3000;
  w.analysis.threats[w.baseA] = {enemy};
  w.analysis.unitLevels[enemy] = 3;
  CKyoten* baseB = w.map.PlaceBase(105, w.Clan(1), w.v[1]);
  CKyoten* const bases[] = {w.baseA, w.baseR, baseB};  // in id order
  const std::int32_t limit = GetParam(ParamId::ALGO_H07_MAX_DISTANCE_DAY);
  struct Case {
    std::int32_t at;
    std::int32_t alertA;
  };
  bool anyTie = false;
  std::vector<const CKyoten*> chosen;
  for (const Case c : {Case{0, 3}, Case{0, 5}, Case{1, 3}, Case{1, 5}, Case{4, 3}, Case{4, 5}}) {
    w.analysis.alert[w.baseA] = c.alertA;
    w.world.GameState().GetCommandCandidates().DropAnalysis();
    CButai* unit = w.Unit(20, 1, w.v[c.at], 299, kOpCapture, w.baseA);
    ThinkWorld::MarchOn(unit, RefOf(w.baseE));
    unit->SetAiFlags(kAiState8);
    CEntityRef from;
    from.SetButai(unit);
    const CKyoten* expected = nullptr;
    std::int32_t fewest = -1;
    for (CKyoten* base : bases) {
      if (base == w.baseA && c.alertA >= 5) continue;
      const std::int32_t days =
          CalcRouteDistance(from, RefOf(base), limit, nullptr, true, true, nullptr, false);

      if (days < 0 || days > limit) continue;
      anyTie = anyTie || (days == fewest && days > 0);
      if (expected == nullptr || days < fewest) {
        expected = base;
        fewest = days;
      }
    }
    ASSERT_NE(expected, nullptr);
    AiThinkTettai(w.Corps(1));
    const std::string where = "v" + std::to_string(c.at) + " alert " + std::to_string(c.alertA);
    EXPECT_EQ(GetOperation(unit), kOpSupply) << where;
    EXPECT_EQ(GoalKyoten(unit), expected) << where << " " << fewest;
    chosen.push_back(GoalKyoten(unit));
    unit->Reset();
    for (CKyoten* base : bases) base->Units().clear();
  }
  EXPECT_TRUE(anyTie) << "B and R as far from v0, a day or more";
  for (const CKyoten* base : bases)
    EXPECT_NE(std::find(chosen.begin(), chosen.end(), base), chosen.end()) << base->GetIndex();
}

// A unit that lays a siege and has no fight in the field is weighed against the siege: below
// its floor and outnumbered by the garrison it is recalled; a garrison it outnumbers keeps it.
TEST_F(DefenceModulesTest, UnitReviewWeighsTheSiegeAUnitLays) {
  Threat(w_.v[2], 3000);
  struct Case {
    std::int32_t garrison;
    bool recalled;
  };
  // Raised with 1,000, the unit's floor is 500; it has 400 left, and 80 % of 600 is 480.
  for (const Case c : {Case{600, true}, Case{500, false}}) {
    w_.world.GameState().GetCommandCandidates().DropAnalysis();
    CButai* unit = w_.Unit(20, 1, w_.v[1], 1000, kOpCapture, w_.baseR);
    ThinkWorld::MarchOn(unit, RefOf(w_.baseE));
    unit->SetAiFlags(kAiState8);
    unit->SubtractSoldiers(600);
    w_.baseE->SetSoldiers(c.garrison);
    CKaisen* siege = GetKaisenManager().CreateKaisen();
    siege->SetKyoten(w_.baseE);
    siege->AddParticipant(w_.baseE);
    siege->AddParticipant(unit);
    AiThinkTettai(w_.Corps(1));
    EXPECT_EQ(GetOperation(unit) != kOpCapture, c.recalled) << c.garrison;
    GetKaisenManager().ReleaseKaisen(siege);
    unit->Reset();
    w_.baseA->Units().clear();
    w_.baseR->Units().clear();
    w_.baseE->Units().clear();
  }
}

// A unit strong enough by count is still recalled when its field fight, played forward over
// the progress interval, would wipe it out; a fight with a base in it is not played forward.
TEST_F(DefenceModulesTest, UnitReviewRecallsAUnitItsFightWouldWipeOut) {
  Threat(w_.v[2], 3000);
  struct Case {
    std::int32_t enemySoldiers;
    bool baseInFight;
    bool recalled;
  };
  for (const Case c :
       {Case{30000, false, true}, Case{100, false, false}, Case{30000, true, false}}) {
    w_.world.GameState().GetCommandCandidates().DropAnalysis();
    CButai* unit = w_.Unit(20, 1, w_.v[1], 1000, kOpCapture, w_.baseR);
    ThinkWorld::MarchOn(unit, RefOf(w_.baseE));
    unit->SetAiFlags(kAiState8);
    CButai* enemy = w_.Unit(11, 2, w_.v[1], c.enemySoldiers, 0, w_.baseE);
    CKaisen* fight = GetKaisenManager().CreateKaisen();
    fight->AddParticipant(unit);
    fight->AddParticipant(enemy);
    if (c.baseInFight) fight->AddParticipant(w_.baseE);
    AiThinkTettai(w_.Corps(1));
    EXPECT_EQ(GetOperation(unit) != kOpCapture, c.recalled)
        << c.enemySoldiers << " " << c.baseInFight;
    GetKaisenManager().ReleaseKaisen(fight);
    unit->Reset();
    enemy->Reset();
    w_.baseA->Units().clear();
    w_.baseR->Units().clear();
    w_.baseE->Units().clear();
  }
}

// Two units of the clan in one fight share its forecast: each reads its own soldiers from
// it, the small one wiped out and recalled, the large one kept.
TEST_F(DefenceModulesTest, UnitReviewReadsEachUnitsOwnShareOfOneFightsForecast) {
  Threat(w_.v[2], 3000);
  w_.world.GameState().GetCommandCandidates().DropAnalysis();
  CButai* small = w_.Unit(20, 1, w_.v[1], 1000, kOpCapture, w_.baseR);
  CButai* large = w_.Unit(21, 1, w_.v[1], 20000, kOpCapture, w_.baseR);
  for (CButai* unit : {small, large}) {
    ThinkWorld::MarchOn(unit, RefOf(w_.baseE));
    unit->SetAiFlags(kAiState8);
  }
  CButai* enemy = w_.Unit(11, 2, w_.v[1], 30000, 0, w_.baseE);
  CKaisen* fight = GetKaisenManager().CreateKaisen();
  fight->AddParticipant(small);
  fight->AddParticipant(large);
  fight->AddParticipant(enemy);
  AiThinkTettai(w_.Corps(1));
  EXPECT_NE(GetOperation(small), kOpCapture);
  EXPECT_EQ(GetOperation(large), kOpCapture);
  GetKaisenManager().ReleaseKaisen(fight);
}

TEST_F(DefenceModulesTest, UnitReviewLetsACaptureUnitMarchOnItsHostileGoal) {
  // The unit at v1 marches on E (v3) through v2; its planned route ends at E's vertex. Only
  // a hostile base passed on the way ends the march.
  for (const bool hostileOnTheWay : {false, true}) {
    SCOPED_TRACE(hostileOnTheWay);
    CKyoten* between = hostileOnTheWay ? w_.map.PlaceBase(102, w_.Clan(2), w_.v[2]) : nullptr;
    CButai* unit = w_.Unit(20, 1, w_.v[1], 5000, kOpCapture, w_.baseA);
    ThinkWorld::MarchOn(unit, RefOf(w_.baseE));
    unit->SetAiFlags(kAiState8);
    CEntityRef from;
    from.SetButai(unit);
    ASSERT_GE(CalcRouteDistance(from, RefOf(w_.baseE), GetParam(ParamId::ALGO_H07_MAX_DISTANCE_DAY),
                                nullptr, false, false, nullptr, false, &unit->GetRoute()),
              0);
    w_.world.GameState().GetCommandCandidates().DropAnalysis();
    AiThinkTettai(w_.Corps(1));
    EXPECT_EQ(GetOperation(unit), hostileOnTheWay ? kOpRetreat : kOpCapture);
    EXPECT_EQ(GoalKyoten(unit), hostileOnTheWay ? w_.baseA : w_.baseE);
    unit->Reset();
    w_.baseA->Units().clear();
    if (between != nullptr) w_.world.SetInactive(between);
  }
}

TEST_F(DefenceModulesTest, UnitReviewPrefersTheLowerBaseIdOnATie) {
  // A second own base B (id 102) at v2: a unit at v1 is as far from A (id 100) as from B.
  // With B listed first and the unit too weak to hold its home R, it still goes to A.
  CKyoten* baseB = w_.map.PlaceBase(102, w_.Clan(1), w_.v[2]);
  w_.Corps(1)->RemoveMemberBase(w_.baseA);
  w_.Corps(1)->AddMemberBase(w_.baseA);
  ASSERT_NE(w_.Corps(1)->MemberBases().front(), w_.baseA);
  Threat(w_.v[2], 3000);
  CButai* unit = w_.Unit(20, 1, w_.v[1], 299, kOpCapture, w_.baseR);
  unit->SetGoal(RefOf(w_.baseE));
  unit->SetAiFlags(kAiState8);
  CEntityRef from;
  from.SetButai(unit);
  const std::int32_t limit = GetParam(ParamId::ALGO_H07_MAX_DISTANCE_DAY);
  const std::int32_t toA =
      CalcRouteDistance(from, RefOf(w_.baseA), limit, nullptr, false, false, nullptr, false);
  ASSERT_GE(toA, 0);
  ASSERT_EQ(CalcRouteDistance(from, RefOf(baseB), limit, nullptr, false, false, nullptr, false),
            toA);
  AiThinkTettai(w_.Corps(1));
  EXPECT_EQ(GetOperation(unit), kOpSupply);
  EXPECT_EQ(GoalKyoten(unit), w_.baseA);
}

TEST_F(DefenceModulesTest, UnitReviewHoldsAFreeUnitAtAFriendlyGoalAndReportsIt) {
  w_.Corps(1)->SetCommander(w_.General(5, w_.baseR));
  for (const bool playerSide : {false, true}) {
    GetHeadlessPresentation().Clear();
    w_.Clan(1)->SetPlayer(playerSide);
    w_.Corps(1)->SetActive(playerSide);
    CButai* unit = w_.Unit(20, 1, w_.v[1], 1000, kOpCapture, w_.baseA);
    ThinkWorld::MarchOn(unit, RefOf(w_.baseR));
    const CEntityRef sentinel = RefOf(w_.Element(w_.v[3]));
    unit->RouteConstraints().push_back(sentinel);
    AiThinkTettai(w_.Corps(1));
    EXPECT_EQ(GetOperation(unit), kOpHold);
    EXPECT_EQ(GoalKyoten(unit), w_.baseR) << "held in place";
    const GameList<CEntityRef>& guide = unit->RouteConstraints();
    EXPECT_TRUE(std::none_of(guide.begin(), guide.end(), [&](const CEntityRef& r) {
      return r.Equals(sentinel);
    })) << "the route to the goal is planned again into the guide list";
    EXPECT_EQ(MessagePosted(16554), playerSide);
    unit->Reset();
    w_.baseA->Units().clear();
  }
}

// The movement review: a unit halted with a target but neither destination nor planned
// route (98) goes back without the AI's route-keeping bit and without a new guide list; an
// idle unit away from its goal, or a returning one halted on it (99), goes back with both.
TEST_F(DefenceModulesTest, UnitReviewRecallsAStalledOrIdleUnit) {
  struct Case {
    const char* name;
    std::uint8_t op;
    std::int32_t at;  // the place the unit stands on
    bool target;
    bool destination;
    bool halted;
    bool routeId;
    std::uint16_t aiFlags;
    bool recalled;
    bool stalled;
  };
  const Case cases[] = {
      {"halted with a target and no route", kOpCapture, 1, true, false, true, false, 0, true, true},
      {"its route handle taken", kOpCapture, 1, true, false, true, true, 0, false, false},
      {"not halted", kOpCapture, 1, true, false, false, false, 0, false, false},
      {"a destination set", kOpCapture, 1, true, true, true, false, 0, false, false},
      {"idle off its goal", kOpCapture, 1, false, false, false, false, 0, true, false},
      {"idle off its goal as a guard", kOpCapture, 1, false, false, false, false, kAiState2, false,
       false},
      {"returned and halted on its goal", kOpRetreat, 0, false, false, true, false, 0, true, false},
      {"returned on its goal, not halted", kOpRetreat, 0, false, false, false, false, 0, false,
       false},
      {"supply return halted on its goal", kOpSupply, 0, false, false, true, false, 0, true, false},
  };
  CEntityRef sentinel = RefOf(w_.Element(w_.v[4]));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w_.world.GameState().GetCommandCandidates().DropAnalysis();
    CButai* unit = w_.Unit(20, 1, w_.v[c.at], 1000, c.op, w_.baseA);
    CKyoten* goal = c.op == kOpCapture ? w_.baseE : w_.baseA;
    unit->SetGoal(RefOf(goal));
    if (c.target) unit->Destination() = RefOf(goal);
    if (c.destination) unit->RequestedDestination() = RefOf(goal);
    if (c.halted) unit->Actions().Push(1, CEntityRef(), 0);
    if (c.routeId) unit->GetRoute().EnsureId();
    unit->SetAiFlags(static_cast<std::uint16_t>(c.aiFlags | kAiState8));
    unit->RouteConstraints().push_back(sentinel);
    AiThinkTettai(w_.Corps(1));
    // A supply return stays one; any other recall is a retreat to A.
    const std::uint8_t returnOp = c.op == kOpSupply ? kOpSupply : kOpRetreat;
    const bool recalled = unit->RequestedDestination().GetKyotenRaw() == w_.baseA &&
                          GetOperation(unit) == returnOp && GoalKyoten(unit) == w_.baseA;
    EXPECT_EQ(recalled, c.recalled);
    if (recalled) {
      EXPECT_EQ(HasAiState(unit, kAiState8), !c.stalled);
      const GameList<CEntityRef>& guide = unit->RouteConstraints();
      const bool kept = std::any_of(guide.begin(), guide.end(),
                                    [&](const CEntityRef& r) { return r.Equals(sentinel); });
      EXPECT_EQ(kept, c.stalled) << "the guide list is planned again unless it stalled";
    }
    unit->Reset();
    w_.baseA->Units().clear();
  }
}

// A free guard (AI state bit 2) whose goal is not a hostile base takes up guard duty where it
// is: its goal becomes its target, else its destination, or the vertex it last stood on when
// it has no target; the route to the new goal is planned again into its guide list.
TEST_F(DefenceModulesTest, UnitReviewPostsAFreeGuardAtItsTargetDestinationOrOrigin) {
  struct Case {
    const char* name;
    bool target;
    bool destination;
    std::int32_t goal;  // the place the goal ends on
  };
  const Case cases[] = {
      {"target only", true, false, 2},
      {"target and destination", true, true, 4},
      {"destination only", false, true, 1},
      {"neither", false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w_.world.GameState().GetCommandCandidates().DropAnalysis();
    CButai* unit = w_.Unit(20, 1, w_.v[1], 1000, kOpCapture, w_.baseA);
    unit->SetAiFlags(kAiState2 | kAiState8);
    unit->SetGoal(RefOf(w_.Element(w_.v[0])));
    if (c.target) unit->Destination() = RefOf(w_.Element(w_.v[2]));
    if (c.destination) unit->RequestedDestination() = RefOf(w_.baseR);
    const CEntityRef sentinel = RefOf(w_.Element(w_.v[3]));
    unit->RouteConstraints().push_back(sentinel);
    AiThinkTettai(w_.Corps(1));
    EXPECT_EQ(GetOperation(unit), kOpGuard);
    EXPECT_EQ(GoalElement(unit), w_.Element(w_.v[c.goal]));
    const GameList<CEntityRef>& guide = unit->RouteConstraints();
    EXPECT_TRUE(std::none_of(guide.begin(), guide.end(), [&](const CEntityRef& r) {
      return r.Equals(sentinel);
    })) << "the guide list is planned again";
    unit->Reset();
    w_.baseA->Units().clear();
  }
}

// Where a weak unit goes back to: the nearest base of its corps around the vertex it last
// stood on (that vertex's province and the provinces linked to it), else its home R; R
// comes first when an officer of the unit is on a timed order, and a corps of the player's
// clan that the computer runs sends it straight home unless the player lets it move such
// officers.
TEST_F(DefenceModulesTest, UnitReviewSendsAWeakUnitToABaseAroundItOrHome) {
  struct Case {
    const char* name;
    std::int32_t at;
    bool onOrder;
    bool playerSide;
    bool mayMoveOfficers;
    bool home;
  };
  const Case cases[] = {
      {"A is the nearest base around v1", 1, false, false, false, false},
      {"A lies outside the provinces around v2", 2, false, false, false, true},
      {"an officer on a timed order", 1, true, false, false, true},
      {"a player-side corps that may not move its officers", 1, false, true, false, true},
      {"a player-side corps that may", 1, false, true, true, false},
  };
  Threat(w_.v[2], 3000);
  CBushou* officer = w_.General(5, w_.baseR);
  CMeireiChikujou work;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w_.Clan(1)->SetPlayer(c.playerSide);
    w_.Corps(1)->SetActive(c.playerSide);
    w_.Corps(1)->SetDelegated(1, c.mayMoveOfficers);
    w_.world.GameState().GetCommandCandidates().DropAnalysis();
    CButai* unit = w_.Unit(20, 1, w_.v[c.at], 299, kOpCapture, w_.baseR);
    unit->SetProvisions(120);
    unit->Officers().push_back(officer);
    officer->SetMeirei(c.onOrder ? &work : nullptr);
    ThinkWorld::MarchOn(unit, RefOf(w_.baseE));
    AiThinkTettai(w_.Corps(1));
    EXPECT_EQ(GetOperation(unit), kOpSupply);
    EXPECT_EQ(GoalKyoten(unit), c.home ? w_.baseR : w_.baseA);
    officer->ClearMeirei();
    unit->Reset();
    w_.baseA->Units().clear();
    w_.baseR->Units().clear();
  }
}

// With no base around it to go to (R at the highest alert, A out of reach of v2's area), a
// weak unit still falls back to its home R, but only while it is not halted.
TEST_F(DefenceModulesTest, UnitReviewFallsBackToTheHomeOfAWeakUnitOnlyWhenItIsNotHalted) {
  w_.analysis.alert[w_.baseR] = 5;
  for (const bool halted : {false, true}) {
    SCOPED_TRACE(halted);
    w_.world.GameState().GetCommandCandidates().DropAnalysis();
    CButai* unit = w_.Unit(20, 1, w_.v[2], 299, kOpCapture, w_.baseR);
    ThinkWorld::MarchOn(unit, RefOf(w_.baseE));
    if (halted) unit->Actions().Push(1, CEntityRef(), 0);
    AiThinkTettai(w_.Corps(1));
    EXPECT_EQ(GetOperation(unit), halted ? kOpCapture : kOpSupply);
    EXPECT_EQ(GoalKyoten(unit), halted ? w_.baseE : w_.baseR);
    unit->Reset();
    w_.baseR->Units().clear();
  }
}

TEST_F(DefenceModulesTest, ReliefDemandIsThreatTimesOneAndAQuarterLessDefence) {
  // The rear base could send help: the demand still counts only A's own defence, since that
  // help is what the demand asks for.
  w_.baseR->SetSoldiers(60000);
  for (std::int32_t id = 1; id <= 3; ++id) w_.General(id, w_.baseR);
  const std::int32_t defence = CalcDefencePower(w_.baseA, true, nullptr);
  ASSERT_GT(CalcDefencePower(w_.baseA, false, nullptr), defence) << "R can reinforce A";
  for (const std::int32_t threat : {0, 4000, 10001}) {
    w_.analysis.soldiers[w_.baseA] = threat;
    w_.world.GameState().GetCommandCandidates().DropAnalysis();
    AiClanAnalysis* analysis = ThinkAnalysisFor(w_.Corps(1));
    ASSERT_NE(analysis, nullptr);
    EXPECT_EQ(CalcKyuuenDemand(w_.Corps(1), w_.baseA, *analysis), threat * 125 / 100 - defence)
        << threat;
  }
}

// The reinforcements a base can call never lower its defence, in the months that cap them by
// the corps' means and in the others, whatever those means: the capture modules take the
// defence without them as a bound below the whole.
TEST_F(DefenceModulesTest, ReinforcementsNeverLowerTheDefence) {
  for (std::int32_t id = 1; id <= 3; ++id) w_.General(id, w_.baseR);
  CGameState& state = w_.world.GameState();
  const CGameDate original = state.GetCurrentDate();
  bool anyRaised = false;
  for (const std::int32_t month : {1, 4}) {
    CGameDate date = original;
    date.month = month;
    state.SetCurrentDate(date);
    for (const std::int32_t rear : {0, 5000, 60000}) {
      for (const std::int32_t means : {0, 100000}) {
        w_.baseR->SetSoldiers(rear);
        w_.Corps(1)->SetGold(means);
        w_.Corps(1)->SetSupplies(means);
        const std::int32_t alone = CalcDefencePower(w_.baseA, true, nullptr);
        const std::int32_t helped = CalcDefencePower(w_.baseA, false, nullptr);
        EXPECT_GE(helped, alone) << month << " " << rear << " " << means;
        anyRaised = anyRaised || helped > alone;
      }
    }
  }
  state.SetCurrentDate(original);
  EXPECT_TRUE(anyRaised) << "R can reinforce A";
}

TEST_F(DefenceModulesTest, ReliefSendsAUnitFromTheRearBase) {
  ThreatAtPoint(20000);
  w_.analysis.soldiers[w_.baseA] = 100000;  // more than A and R together hold
  w_.baseR->SetSoldiers(60000);
  for (std::int32_t id = 1; id <= 3; ++id) w_.General(id, w_.baseR);
  AiThinkKyuuen(w_.Corps(1));
  std::vector<CButai*> raised;
  for (CButai* unit : w_.baseR->Units()) raised.push_back(unit);
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(GetOperation(raised.front()), kOpHold);
  EXPECT_EQ(GoalKyoten(raised.front()), w_.baseA);
  EXPECT_TRUE(HasAiState(raised.front(), kAiState8));
}

TEST_F(DefenceModulesTest, AReliefThePlayerDeclinesSendsTheUnitBackAndWaitsFourMonthEnds) {
  // A belongs to a second corps of clan 1; the first corps is a player-side corps whose
  // policy allows relief proposals.
  CGundan* holder = w_.world.World().GetGundan(300);
  w_.world.MakeGundanValid(holder, w_.Clan(1));
  w_.Clan(1)->AddGundan(holder, false);
  w_.Corps(1)->RemoveMemberBase(w_.baseA);
  holder->AddMemberBase(w_.baseA);
  w_.baseA->SetGundan(holder);
  holder->SetCommander(w_.General(7, w_.baseA));
  w_.Clan(1)->SetPlayer(true);
  w_.Corps(1)->SetActive(true);
  w_.Corps(1)->GetPolicy()->behaviourBits |= 0x2;
  ThreatAtPoint(20000);
  w_.analysis.soldiers[w_.baseA] = 100000;  // more than A and R together hold
  w_.baseR->SetSoldiers(60000);
  for (std::int32_t id = 1; id <= 3; ++id) w_.General(id, w_.baseR);
  CRecordingPresentation& presentation = GetHeadlessPresentation();
  presentation.questionScript.push_back({16565, 0, 10});
  const auto asked = [&presentation] {
    return std::count_if(presentation.questions.begin(), presentation.questions.end(),
                         [](const auto& q) { return q.msgId == 16565; });
  };

  AiThinkKyuuen(w_.Corps(1));
  ASSERT_EQ(asked(), 1);
  ASSERT_EQ(w_.baseR->Units().size(), 1u);
  CButai* unit = w_.baseR->Units().front();
  EXPECT_NE(GetOperation(unit), kOpHold);
  EXPECT_EQ(unit->RequestedDestination().GetKyotenRaw(), w_.baseR) << "back into its base";
  EXPECT_EQ(w_.Corps(1)->GetCountdown(kTeianRelief), 4);
  // The unit is back in R with its officers and soldiers.
  unit->Reset();
  w_.baseR->Units().clear();
  w_.baseR->SetSoldiers(60000);
  for (std::int32_t id = 1; id <= 3; ++id) w_.General(id, w_.baseR);

  // No question while the counter runs down over four month ends.
  for (std::int32_t monthEnd = 1; monthEnd <= 4; ++monthEnd) {
    w_.world.GameState().GetCommandCandidates().DropAnalysis();
    AiThinkKyuuen(w_.Corps(1));
    EXPECT_EQ(asked(), 1) << monthEnd;
    w_.Corps(1)->TickCountdowns();
  }
  w_.world.GameState().GetCommandCandidates().DropAnalysis();
  AiThinkKyuuen(w_.Corps(1));
  EXPECT_EQ(asked(), 2);
}

}  // namespace
