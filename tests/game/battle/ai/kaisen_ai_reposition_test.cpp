// The battle AI's repositioning of concealed units: the turn of a unit by its index, the
// leader-class delay, the anchor, the ring of twelve or seven directions, the crowding rule,
// the enemy it reveals, the units it never moves, and the second thinker on side 0.
#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/units/kaisen_butai.h"
#include "tests/game/battle/ai/ai_pass_field.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using ai_test::Cells;
using battle_math::IntVec;

class AiRepositionTest : public ai_test::AiPassTest {
 protected:
  // A concealed unit of `side` with a movement budget and a delay.
  CKaisenButai& Hidden(std::int32_t index, std::int32_t side, IntVec at, std::int32_t budget,
                       std::int32_t delay = 0, std::uint32_t tickCount = 0) {
    CKaisenButai& unit = Unit(index, side, at);
    unit.flags |= kUnitConcealed;
    GetKaisenAi(side).tick[std::size_t(index)] = {tickCount, budget, delay};
    return unit;
  }
  static bool Moved(const CKaisenButai& unit) { return unit.position != unit.homePoint; }
};

TEST_F(AiRepositionTest, AUnitFreshFromTheStartStandsOnTheRingFacingTheEnemyAtOnce) {
  CKaisenButai& enemy = Unit(0, 0, Cells(60, 50));
  CKaisenButai& hidden = Unit(4, 1, Cells(40, 50));
  hidden.flags |= kUnitConcealed;
  // Init leaves every record at {0, 0, 0}: the delay has already run out.
  const KaisenTickRecord fresh = Tick(hidden);
  EXPECT_EQ(fresh.tickCount, 0u);
  EXPECT_EQ(fresh.budget, 0);
  EXPECT_EQ(fresh.delay, 0);
  Tick(hidden).budget = 40000;

  GetKaisenAi().RepositionConcealedUnits();

  // Direction 0: the ring radius (12,288 at area 100 %) from the enemy toward the unit.
  EXPECT_EQ(hidden.position, (IntVec{enemy.position.x - 12288, enemy.position.y}));
  EXPECT_EQ(hidden.heading, (IntVec{battle_math::kQ15One, 0}));
  EXPECT_EQ(hidden.homePoint, Cells(40, 50));
  const KaisenTickRecord after = Tick(hidden);
  EXPECT_EQ(after.tickCount, 0u);
  EXPECT_EQ(after.budget, 0);
  EXPECT_EQ(after.delay, -1);
  EXPECT_EQ(QueuedCount(), 0u);  // the move is the unit's own, no command
}

TEST_F(AiRepositionTest, AUnitIsConsideredOnlyWhenItsTickCountIsAMultipleOfItsIndexPlusOne) {
  struct Case {
    std::int32_t index;
    std::uint32_t tickCount;
    bool moves;
  };
  const Case cases[] = {
      {3, 4, true}, {3, 5, false},  {3, 6, false},   {3, 8, true},
      {0, 7, true}, {17, 18, true}, {17, 17, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " count " << c.tickCount);
    Unit(1, 0, Cells(60, 50));
    CKaisenButai& hidden = Hidden(c.index, 1, Cells(40, 50), 40000, 0, c.tickCount);
    GetKaisenAi().RepositionConcealedUnits();
    EXPECT_EQ(Moved(hidden), c.moves);
    EXPECT_EQ(Tick(hidden).delay, c.moves ? -1 : 0);
    GetUnitManager().RemoveLiveUnit(&hidden);
    GetUnitManager().RemoveLiveUnit(GetUnitManager().GetUnit(1));
  }
}

TEST_F(AiRepositionTest, EnemiesFirstInReachOnlyStartTheLeaderClassDelay) {
  const std::int32_t expected[] = {32, 80, 176, 208, 144};
  CKaisenButai& enemy = Unit(0, 0, Cells(60, 50));
  for (std::int32_t cls = 0; cls < 5; ++cls) {
    SCOPED_TRACE(cls);
    CKaisenButai& hidden = Hidden(5, 1, Cells(40, 50), 40000, -1);
    hidden.leaderClass = cls;
    GetKaisenAi().RepositionConcealedUnits();
    EXPECT_FALSE(Moved(hidden));
    EXPECT_EQ(Tick(hidden).delay, expected[cls] + 5 + 16);
    // While the delay runs the unit waits; once it has run out a later turn moves it.
    GetKaisenAi().RepositionConcealedUnits();
    EXPECT_FALSE(Moved(hidden));
    Tick(hidden).delay = 0;
    GetKaisenAi().RepositionConcealedUnits();
    EXPECT_EQ(hidden.position, (IntVec{enemy.position.x - 12288, enemy.position.y}));
    GetUnitManager().RemoveLiveUnit(&hidden);
  }
}

TEST_F(AiRepositionTest, NoEnemyInReachStartsNoDelay) {
  Unit(0, 0, Cells(60, 50));
  CKaisenButai& hidden = Hidden(2, 1, Cells(40, 50), 20480, -1);  // exactly at the reach
  GetKaisenAi().RepositionConcealedUnits();
  EXPECT_FALSE(Moved(hidden));
  EXPECT_EQ(Tick(hidden).delay, -1);
}

TEST_F(AiRepositionTest, EnemiesOutsideTheAnchorCountOnlyForAUnitFreeOfIt) {
  struct Case {
    const char* what;
    bool anchor;
    std::int64_t radius;
    bool free;
    bool moves;
  };
  const Case cases[] = {
      {"no anchor", false, 0, false, true},
      {"enemy outside the anchor", true, 20479, false, false},
      {"enemy on the anchor's radius", true, 20480, false, true},
      {"outside, but the unit is free of the anchor", true, 20479, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Unit(0, 0, Cells(60, 50));
    CKaisenButai& hidden = Hidden(4, 1, Cells(40, 50), 40000);
    if (c.free) hidden.flags |= kUnitArrived;
    KaisenSideSummary& own = GetKaisenAi().sideSummary[1];
    own = {};
    own.radiusSq = own.radiusSqVisible = kKaisenAiNoRadius;
    if (c.anchor) {
      own.anchor = Cells(40, 50);
      own.radiusSq = c.radius * c.radius;
    }
    GetKaisenAi().RepositionConcealedUnits();
    EXPECT_EQ(Moved(hidden), c.moves);
    GetUnitManager().RemoveLiveUnit(&hidden);
    GetUnitManager().RemoveLiveUnit(GetUnitManager().GetUnit(0));
  }
}

TEST_F(AiRepositionTest, LeaderClassZeroTriesTwelveDirectionsAndTheOthersSeven) {
  // A ring of radius 61,440 (area 500 %) around an enemy near the west edge: the seven
  // directions nearest to the unit all leave the field, the far side stays on it.
  for (const std::int32_t cls : {0, 1, 4}) {
    SCOPED_TRACE(cls);
    CKaisenButai& enemy = Unit(0, 0, {33792, 55296});
    CKaisenButai& hidden = Hidden(4, 1, {5120, 55296}, 200000);
    hidden.leaderClass = cls;
    hidden.areaPercent = 500;
    GetKaisenAi().RepositionConcealedUnits();
    if (cls == 0) {
      ASSERT_TRUE(Moved(hidden));
      EXPECT_GT(hidden.position.x, enemy.position.x + 40000);  // behind the enemy
      EXPECT_EQ(Tick(hidden).delay, -1);
    } else {
      EXPECT_FALSE(Moved(hidden));
      EXPECT_EQ(Tick(hidden).delay, 0);  // it tries again on its next turn
    }
    GetUnitManager().RemoveLiveUnit(&hidden);
    GetUnitManager().RemoveLiveUnit(&enemy);
  }
}

TEST_F(AiRepositionTest, AnEnemyNearerThanFourFifthsOfTheWayKeepsTheUnitFromTheFartherOne) {
  struct Case {
    const char* what;
    IntVec second;
    IntVec expected;
  };
  const Case cases[] = {
      // The nearer enemy halfway: no spot by the farther one; the unit goes to the nearer.
      {"halfway", Cells(50, 50), {50 * 1024 - 12288, 50 * 1024}},
      // Off the way at 18,432 (more than 4/5 of 20,480): the farther one is taken first.
      {"off the way", Cells(40, 68), {60 * 1024 - 12288, 50 * 1024}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Unit(0, 0, Cells(60, 50));
    Unit(1, 0, c.second);
    CKaisenButai& hidden = Hidden(6, 1, Cells(40, 50), 40000);
    GetKaisenAi().RepositionConcealedUnits();
    EXPECT_EQ(hidden.position, c.expected);
    for (std::int32_t i : {0, 1, 6}) GetUnitManager().RemoveLiveUnit(GetUnitManager().GetUnit(i));
  }
}

// The unit has found the enemy it stands by: that enemy is revealed for its next full update,
// so the thinkers' other passes can take it for a target. The enemies it did not go to and
// the ones a waiting unit has in reach stay concealed.
TEST_F(AiRepositionTest, TheUnitRevealsTheConcealedEnemyItIsPlacedByAndNoOther) {
  for (const std::int32_t delay : {0, 5}) {
    SCOPED_TRACE(delay);
    CKaisenButai& farther = Unit(0, 0, Cells(60, 50));
    CKaisenButai& nearer = Unit(1, 0, Cells(40, 68));
    for (CKaisenButai* enemy : {&farther, &nearer}) enemy->flags |= kUnitConcealed;
    CKaisenButai& hidden = Hidden(6, 1, Cells(40, 50), 40000, delay);
    GetKaisenAi().RepositionConcealedUnits();
    EXPECT_EQ(Moved(hidden), delay == 0);
    EXPECT_EQ((farther.flags & kUnitRevealed) != 0, delay == 0);
    EXPECT_EQ(nearer.flags & kUnitRevealed, 0u);
    EXPECT_NE(hidden.flags & kUnitConcealed, 0u);
    for (std::int32_t i : {0, 1, 6}) GetUnitManager().RemoveLiveUnit(GetUnitManager().GetUnit(i));
  }
}

TEST_F(AiRepositionTest, VisibleExcludedHaltedAndHoldingUnitsAndTheEnemySideStayWhereTheyAre) {
  struct Case {
    const char* what;
    std::int32_t side;
    std::uint32_t add;
    std::uint32_t remove;
  };
  const Case cases[] = {
      {"visible", 1, 0, kUnitConcealed},     {"excluded from the AI", 1, kUnitNoAi, 0},
      {"halted", 1, kUnitHalted, 0},         {"hold mode 2", 1, kUnitHold2, 0},
      {"out of play", 1, kUnitOutOfPlay, 0}, {"the enemy side's", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Unit(0, 1 - c.side, Cells(60, 50));
    CKaisenButai& hidden = Hidden(4, c.side, Cells(40, 50), 40000);
    GetKaisenAi(1).tick[4] = {0, 40000, 0};
    hidden.flags = (hidden.flags | c.add) & ~c.remove;
    GetKaisenAi().RepositionConcealedUnits();
    EXPECT_FALSE(Moved(hidden));
    EXPECT_EQ(GetKaisenAi(1).tick[4].budget, 40000);
    GetUnitManager().RemoveLiveUnit(&hidden);
    GetUnitManager().RemoveLiveUnit(GetUnitManager().GetUnit(0));
  }
}

TEST_F(AiRepositionTest, TheSecondThinkerRepositionsSideZerosConcealedUnits) {
  SetSecondKaisenAi(true);
  CKaisenButai& enemy = Unit(0, 1, Cells(40, 50));
  CKaisenButai& hidden = Hidden(3, 0, Cells(60, 50), 40000);
  GetKaisenAi(1).RepositionConcealedUnits();
  EXPECT_FALSE(Moved(hidden));
  GetKaisenAi(0).RepositionConcealedUnits();
  EXPECT_EQ(hidden.position, (IntVec{enemy.position.x + 12288, enemy.position.y}));
  EXPECT_EQ(Tick(hidden, 0).delay, -1);
}

}  // namespace
