// The battle AI's situation assessment: the evaluations by the formula file and the effect
// levels, the side summaries with their commander units, the anchors and their threat radii
// (the castle side's fixed point outside the field included), and the engagement clusters
// of both modes with their merging.
#include "tests/game/battle/ai/ai_field.h"

#include "game/army/butai.h"
#include "game/world/clans/seiryoku.h"

#include <gtest/gtest.h>

namespace {

using ai_test::AiFieldTest;
using battle_math::IntVec;

constexpr std::int32_t kAssessCell = 1024;
constexpr IntVec kAssessCastleAnchor{55296, -55296};

std::int64_t AssessSquared(std::int64_t r) { return r * r; }

// (d + 8192)^2 for the enemy at `at` seen from the anchor.
std::int64_t AssessThreat(IntVec anchor, IntVec at) {
  return AssessSquared(battle_math::IntVecLength({at.x - anchor.x, at.y - anchor.y}) + 8192);
}

KaisenEffectEntry AssessEffect(std::uint16_t kind, std::uint8_t level) {
  return {kind, 0, 100, level, 0};
}

class AssessmentTest : public AiFieldTest {
 protected:
  CKaisenAi& Ai() { return GetKaisenAi(); }
  KaisenSideSummary& Summary(std::int32_t side) { return Ai().sideSummary[std::size_t(side)]; }
  // The side's commander for the side records.
  void Command(std::int32_t side, std::int32_t officerId) {
    GetUnitManager().sideRecord[std::size_t(side)].commander = &world_.Bushou(officerId);
  }
  // A map object for the battle's castle (set-up points it at the base fought over).
  void GiveCastle(std::int32_t side) {
    CSeiryoku& clan = world_.Seiryoku(1);
    world_.MakeSeiryokuValid(&clan);
    GetUnitManager().castle = world_.PlaceButai(1, &clan);
    GetUnitManager().castleSide = side;
  }
  // The units of a cluster side, in bucket order.
  static std::vector<const CKaisenButai*> Members(const KaisenCluster& c, std::int32_t side) {
    std::vector<const CKaisenButai*> units;
    for (auto* n = c.sides[std::size_t(side)].Members().Head(); n != nullptr; n = n->next)
      units.push_back(n->payload);
    return units;
  }
};

struct PowerCase {
  const char* name;
  std::int32_t attackUp;    // effect 2's level, -1 none
  std::int32_t attackDown;  // effect 3's level, -1 none
  std::int32_t power;
  std::int32_t strong;
};

TEST_F(AssessmentTest, EvaluationsComeFromFormulasOneAndTwoAndTheEffectLevels) {
  // The level is effect 2's + 100 - effect 3's (-1 for an effect not active).
  const PowerCase cases[] = {
      {"no effects", -1, -1, 400, 0},
      {"level 150 is strong", 49, -1, 600, 1},
      {"level 149", 48, -1, 596, 0},
      {"a negative level gives no power", -1, 150, 0, 0},
  };
  CKaisenButai& unit = Unit(2, 1, {30 * kAssessCell, 30 * kAssessCell}, {}, 20000);
  for (const PowerCase& c : cases) {
    SCOPED_TRACE(c.name);
    unit.effects.Clear();
    if (c.attackUp >= 0) ASSERT_TRUE(unit.AddEffect(AssessEffect(2, std::uint8_t(c.attackUp))));
    if (c.attackDown >= 0) ASSERT_TRUE(unit.AddEffect(AssessEffect(3, std::uint8_t(c.attackDown))));
    unit.TickEffects(false);
    unit.combatBase = 400;
    Ai().AssessSituation();
    EXPECT_EQ(Eval(unit).evalA, 200);
    EXPECT_EQ(Eval(unit).evalB, 400);
    EXPECT_EQ(Eval(unit).power, c.power);
    EXPECT_EQ(Eval(unit).strong, c.strong);
  }
  // A unit out of play keeps what it had.
  unit.troops = 10000;
  unit.flags |= kUnitOutOfPlay;
  Ai().AssessSituation();
  EXPECT_EQ(Eval(unit).evalA, 200);
  EXPECT_EQ(Summary(1).unitCount, 0);
}

TEST_F(AssessmentTest, AFormulaFileWithoutAFormulaEvaluatesItAsZero) {
  CKaisenButai& unit = Unit(2, 1, {30 * kAssessCell, 30 * kAssessCell}, {}, 20000);
  for (const auto& [formulas, evalA, evalB] :
       {std::tuple{3, 200, 400}, std::tuple{2, 200, 0}, std::tuple{1, 0, 0}}) {
    ai_test::AiFormulas store(formulas);
    ASSERT_TRUE(store.Ok());
    Ai().AssessSituation();
    EXPECT_EQ(Eval(unit).evalA, evalA) << formulas;
    EXPECT_EQ(Eval(unit).evalB, evalB) << formulas;
  }
}

TEST_F(AssessmentTest, TheCastleSideWithOneUnitIsAnchoredAtTheFixedPointOutsideTheField) {
  CKaisenButai& own = Unit(1, 1, {60 * kAssessCell, 30 * kAssessCell}, {1});
  Command(1, 1);
  GiveCastle(1);
  Ai().AssessSituation();
  const KaisenSideSummary& s = Summary(1);
  EXPECT_EQ(s.unitCount, 1);
  EXPECT_EQ(s.leaderFreeCount, 1);
  // One counted unit never makes a commander unit.
  EXPECT_EQ(s.commanderUnit, nullptr);
  EXPECT_EQ(s.anchor, kAssessCastleAnchor);
  // No enemy on the field: both radii stay at R^2.
  EXPECT_EQ(s.radiusSq, AssessSquared(0x1B000));
  EXPECT_EQ(s.radiusSqVisible, AssessSquared(0x1B000));
  GetUnitManager().conditions.battleType = 4;
  Ai().AssessSituation();
  EXPECT_EQ(Summary(1).radiusSq, AssessSquared(0x19800));

  // A visible enemy narrows both radii, a concealed nearer one only the radius against all.
  GetUnitManager().conditions.battleType = 0;
  const IntVec farAt{40 * kAssessCell, 40 * kAssessCell};
  const IntVec nearAt{40 * kAssessCell, 20 * kAssessCell};
  Unit(3, 0, farAt);
  CKaisenButai& hidden = Unit(4, 0, nearAt);
  hidden.flags |= kUnitConcealed;
  Ai().AssessSituation();
  EXPECT_EQ(Summary(1).radiusSqVisible, AssessThreat(kAssessCastleAnchor, farAt));
  EXPECT_EQ(Summary(1).radiusSq, AssessThreat(kAssessCastleAnchor, nearAt));
  // The side without a castle and without a valid commander: counts, no anchor, radii 0.
  EXPECT_EQ(Summary(0).unitCount, 2);
  EXPECT_FALSE(Summary(0).HasAnchor());
  EXPECT_EQ(Summary(0).radiusSq, 0);
  EXPECT_EQ(Summary(0).radiusSqVisible, 0);
  EXPECT_EQ(own.side, 1);
}

TEST_F(AssessmentTest, ACommanderUnitAnchorsItsSideUntilItsEvalBPassesTwoFifthsOfTheSide) {
  // evalB = troops / 50: 400 of the side's 1,000 is exactly 2/5; 401 of 1,001 is above
  // 2002 / 5 = 400.
  const IntVec enemyAt{40 * kAssessCell, 30 * kAssessCell};
  Unit(0, 0, enemyAt);
  CKaisenButai& commander = Unit(1, 1, {60 * kAssessCell, 30 * kAssessCell}, {1}, 20000);
  // Without a leader this unit is not leader-free: the side has one leader-free unit.
  Unit(2, 1, {60 * kAssessCell, 50 * kAssessCell}, {}, 30000);
  Command(1, 1);
  ASSERT_TRUE(commander.AddEffect(AssessEffect(2, 60)));
  commander.TickEffects(false);
  Ai().AssessSituation();
  const KaisenSideSummary& s = Summary(1);
  EXPECT_EQ(s.sumB, 1000);
  EXPECT_EQ(s.leaderFreeCount, 1);
  ASSERT_EQ(s.commanderUnit, &commander);
  // The commander unit is never strong.
  EXPECT_EQ(Eval(commander).strong, 0);
  EXPECT_EQ(s.anchor, commander.position);
  EXPECT_EQ(s.radiusSq, AssessThreat(commander.position, enemyAt));

  commander.troops = 20050;
  Ai().AssessSituation();
  EXPECT_EQ(Summary(1).commanderUnit, &commander);
  EXPECT_FALSE(Summary(1).HasAnchor());
  EXPECT_EQ(Summary(1).radiusSq, kKaisenAiNoRadius);
  EXPECT_EQ(Summary(1).radiusSqVisible, kKaisenAiNoRadius);
}

struct AnchorCase {
  const char* name;
  std::int32_t specialState;
  std::int32_t recordId;
  std::int32_t battleType;
  bool secondLeaderFree;
  bool commanderUnit;
  std::int32_t radius;  // 0: no anchor
};

TEST_F(AssessmentTest, PreparedBattlesChooseTheCommanderUnitAndTheAnchorRadius) {
  const AnchorCase cases[] = {
      {"two leader-free units: no commander unit", 0, 0, 0, true, false, 0},
      {"a running prepared battle always has one", 2, 3, 0, true, true, 0x9800},
      {"at a type-2 site the smaller radius", 2, 3, 2, true, true, 0x7800},
      {"type 2 outside a prepared battle", 0, 0, 2, false, true, 0x9800},
      {"record 4 has no anchor", 1, 4, 0, false, true, 0},
      {"record 5 has no anchor", 2, 5, 0, false, true, 0},
      {"record 4 outside a prepared battle", 0, 4, 0, false, true, 0x9800},
  };
  CKaisenButai& commander = Unit(1, 1, {60 * kAssessCell, 30 * kAssessCell}, {1}, 10000);
  CKaisenButai& other = Unit(2, 1, {60 * kAssessCell, 50 * kAssessCell}, {2}, 40000);
  Command(1, 1);
  for (const AnchorCase& c : cases) {
    SCOPED_TRACE(c.name);
    GetSetupBlock().specialState = c.specialState;
    GetSetupBlock().setupRecord.id = c.recordId;
    GetUnitManager().conditions.battleType = c.battleType;
    other.officerSlots[0]->officer = c.secondLeaderFree ? &world_.Bushou(2) : nullptr;
    Ai().AssessSituation();
    const KaisenSideSummary& s = Summary(1);
    EXPECT_EQ(s.commanderUnit, c.commanderUnit ? &commander : nullptr);
    if (c.radius == 0) {
      EXPECT_FALSE(s.HasAnchor());
      EXPECT_EQ(s.radiusSq, kKaisenAiNoRadius);
    } else {
      EXPECT_EQ(s.anchor, commander.position);
      EXPECT_EQ(s.radiusSq, AssessSquared(c.radius));
    }
  }
}

TEST_F(AssessmentTest, MeleeClustersHoldOnlyEngagedUnitsAndProximityClustersEveryUnit) {
  CKaisenButai& a = Unit(0, 0, {20 * kAssessCell, 20 * kAssessCell}, {}, 10000);
  CKaisenButai& b = Unit(1, 1, {24 * kAssessCell, 26 * kAssessCell}, {}, 30000);
  CKaisenButai& alone = Unit(2, 1, {70 * kAssessCell, 70 * kAssessCell});
  Engage(b, a);
  Ai().AssessSituation();
  ASSERT_EQ(Ai().clusterPool[0].ActiveCount(), 1u);
  const KaisenCluster& melee = *Ai().clusterPool[0].Head();
  EXPECT_EQ(Members(melee, 0), (std::vector<const CKaisenButai*>{&a}));
  EXPECT_EQ(Members(melee, 1), (std::vector<const CKaisenButai*>{&b}));
  EXPECT_EQ(melee.sides[0].sumA, 100);
  EXPECT_EQ(melee.sides[1].sumB, 600);
  EXPECT_EQ(melee.minX, 20 * kAssessCell);
  EXPECT_EQ(melee.minY, 20 * kAssessCell);
  EXPECT_EQ(melee.maxX, 24 * kAssessCell);
  EXPECT_EQ(melee.maxY, 26 * kAssessCell);
  EXPECT_EQ(Ai().clusterOf[0][0], &melee);
  EXPECT_EQ(Ai().clusterOf[0][1], &melee);
  EXPECT_EQ(Ai().clusterOf[0][2], nullptr);
  // Without near lists every unit stands in a proximity cluster of its own.
  EXPECT_EQ(Ai().clusterPool[1].ActiveCount(), 3u);
  for (const CKaisenButai* u : {&a, &b, &alone}) {
    const KaisenCluster* c = Ai().clusterOf[1][std::size_t(u->index)];
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Members(*c, u->side), (std::vector<const CKaisenButai*>{u}));
  }
  // The next assessment starts from empty pools.
  a.contacts[3].Clear();
  b.contacts[2].Clear();
  Ai().AssessSituation();
  EXPECT_EQ(Ai().clusterPool[0].ActiveCount(), 0u);
  EXPECT_EQ(Ai().clusterOf[0][0], nullptr);
}

TEST_F(AssessmentTest, ClustersThatCameToShareAUnitEndAsOneWithTheSumsOfBoth) {
  // x and y form clusters of their own; z's near friends are x and y, so z joins x's cluster
  // with y, which then shares y with y's own cluster: the two merge.
  CKaisenButai& x = Unit(0, 1, {20 * kAssessCell, 20 * kAssessCell}, {}, 10000);
  CKaisenButai& y = Unit(1, 1, {30 * kAssessCell, 20 * kAssessCell}, {}, 20000);
  CKaisenButai& z = Unit(2, 1, {25 * kAssessCell, 30 * kAssessCell}, {}, 40000);
  Contact(z, 0, x);
  Contact(z, 0, y);
  Ai().AssessSituation();
  ASSERT_EQ(Ai().clusterPool[1].ActiveCount(), 1u);
  const KaisenCluster& merged = *Ai().clusterPool[1].Head();
  EXPECT_EQ(Members(merged, 1), (std::vector<const CKaisenButai*>{&y, &x, &z}));
  // y's cluster had y (200); x's had x, y and z (100 + 200 + 400).
  EXPECT_EQ(merged.sides[1].sumA, 200 + 700);
  EXPECT_EQ(merged.sides[1].sumB, 400 + 1400);
  for (const CKaisenButai* u : {&x, &y, &z})
    EXPECT_EQ(Ai().clusterOf[1][std::size_t(u->index)], &merged);
  EXPECT_EQ(merged.minX, 20 * kAssessCell);
  EXPECT_EQ(merged.maxY, 30 * kAssessCell);
}

TEST_F(AssessmentTest, AUnitIsTrackedToTheNearestZoneNodeOfItsLast) {
  CKaisenButai& unit = Unit(0, 1, {30 * kAssessCell, 30 * kAssessCell});
  // A node at (20, 30) leading to nodes at (28, 30) and (40, 30).
  KaisenZoneNode ahead{1, 28, 30, 0, {}, {}};
  KaisenZoneNode beyond{1, 40, 30, 0, {}, {}};
  KaisenZoneNode start{0, 20, 30, 0, {&ahead, &beyond}, {}};
  Eval(unit).node = &start;
  Ai().AssessSituation();
  EXPECT_EQ(Eval(unit).node, &ahead);
  // From there no neighbour is nearer.
  Ai().AssessSituation();
  EXPECT_EQ(Eval(unit).node, &ahead);
}

TEST_F(AssessmentTest, AUnitWithoutANodeTakesTheFirstEdgeOverItsFootprintElseTheNearestNode) {
  battle_test::FlatBattleStage stage;
  CKaisenTerrainGrid& terrain = GetUnitManager().Terrain();
  ASSERT_EQ(terrain.Init(&field_.Heap(), &stage), 1);
  // A zone-0 cell at (10, 30) linked to the zone-1 cells at (20, 30) and (20, 50).
  terrain.CellAt(10, 30)->zone = 1;
  terrain.CellAt(20, 30)->zone = 2;
  terrain.CellAt(20, 50)->zone = 2;
  terrain.BuildZoneGraph();
  const KaisenZoneNode& start = terrain.ZoneNodes().Head(0)->payload;
  ASSERT_EQ(start.forward[0]->z, 30);
  ASSERT_EQ(start.forward[1]->z, 50);
  // The edge from (10, 30) to (20, 30) runs through the unit's footprint at (15, 30); the
  // unit far off is crossed by no edge and takes the node nearest to it.
  CKaisenButai& crossed = Unit(0, 1, {15 * kAssessCell, 30 * kAssessCell});
  CKaisenButai& far = Unit(1, 1, {60 * kAssessCell, 80 * kAssessCell});
  Ai().AssessSituation();
  EXPECT_EQ(Eval(crossed).node, start.forward[0]);
  EXPECT_EQ(Eval(far).node, start.forward[1]);
  terrain.Release();
}

}  // namespace
