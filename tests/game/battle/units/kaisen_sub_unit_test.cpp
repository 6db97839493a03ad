// Sub-units: their figures at creation, their steering to the formation point and the trail
// the figures follow, the follow mode, engaged blocks, and figures dropped or handed on.
#include "game/battle/units/kaisen_sub_unit.h"

#include "game/battle/kaisen_gather_points.h"
#include "game/battle/units/kaisen_butai.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

namespace {

using battle_math::IntVec;
using battle_test::BattleField;
using battle_test::UnitPlan;

// Distances are compared squared, so no root is taken. Widening the first operand makes the
// subtraction and the products 64-bit: a gap of 50000 squares to 2500000000, more than 32 bits
// signed can hold.
std::int64_t SquaredGap(IntVec a, IntVec b) {
  const std::int64_t dx = std::int64_t{a.x} - b.x;
  const std::int64_t dy = std::int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

class KaisenSubUnitTest : public ::testing::Test {
 protected:
  // A fatal assertion here makes gtest skip the test body, so no test runs on a field that did not
  // come up.
  void SetUp() override { ASSERT_TRUE(field_.Up()); }

  // The budget counts for each block, not for the whole unit: PlaceOne(2, 3) gives two blocks of
  // three figures each.
  CKaisenButai& PlaceOne(std::int32_t blocks = 4, std::int32_t budget = 4) {
    UnitPlan plan;
    plan.blocks = blocks;
    plan.figureBudget = budget;
    return field_.Place(plan);
  }

  BattleField field_;
};

TEST_F(KaisenSubUnitTest, AFigureBudgetBuysPlainFiguresAtOneAndOthersAtTwo) {
  CKaisenButai& unit = PlaceOne(0);
  struct Case {
    std::uint8_t kind;
    std::int32_t budget;
    std::uint32_t figures;
  };
  // An odd budget rounds up for the dearer kinds: kind 3 with 5 points gets 3 figures, the last
  // one bought with a single point. A budget of 0 still yields a block, only an empty one.
  for (const Case& c : {Case{0, 6, 6}, Case{1, 6, 3}, Case{3, 5, 3}, Case{0, 0, 0}}) {
    CKaisenSubUnit* block = unit.AddSubUnit(c.kind, c.budget, unit.position);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->StandingCount(), c.figures) << int(c.kind) << " " << c.budget;
    EXPECT_EQ(block->FallingCount(), 0u);
    EXPECT_EQ(block->gridCell, CKaisenOccupancyGrid::CellOf(block->formationPoint));
    EXPECT_EQ(block->speechState, kSilentSpeech);
    // Both flags are derived from lookByte, so they are checked against it and hold for whatever
    // value the block got. A multiple of 10 sets both.
    EXPECT_EQ((block->flags & kSubUnitLookEven) != 0, block->lookByte % 2 == 0);
    EXPECT_EQ((block->flags & kSubUnitLookFifth) != 0, block->lookByte % 5 == 0);
    // The row with budget 0 has no lead figure to look at, so it stops here.
    if (c.figures > 0) {
      EXPECT_EQ(block->GetLeadFigure()->IsOfficerModel(), c.kind == kOfficerModelClass);
      EXPECT_EQ(block->GetLeadFigure()->position,
                (IntVec{unit.position.x + block->ScatterOffset(0).x,
                        unit.position.y + block->ScatterOffset(0).y}));
    }
  }
}

TEST_F(KaisenSubUnitTest, ABlockSteersToItsFormationPointAndItsFiguresFollowItsTrail) {
  CKaisenButai& unit = PlaceOne();
  CKaisenSubUnit* block = unit.FirstSubUnit();
  ASSERT_NE(block, nullptr);
  // The block must have arrived before the unit is moved. Otherwise the walk below could be left
  // over from the placement.
  field_.Frame(10, true);
  ASSERT_TRUE(block->IsAtFormationPoint(0));
  // The unit moves three cells ahead: the block's slot goes with it and the block walks.
  unit.position.x += 3 * 1024;
  // With both positions equal the unit reads as standing, although it now lies 3072 units from
  // where it was.
  unit.previousPosition = unit.position;
  field_.Frame(10, true);
  // The goal is read after the frame, because it is this frame that moves the formation point
  // along with the unit. The gaps below are all measured to this one copy.
  const IntVec goal = block->formationPoint;
  EXPECT_EQ(block->mode, kModeSlot);
  EXPECT_EQ(block->goal, goal);
  std::int64_t gap = SquaredGap(block->position, goal);
  bool trailed = false;
  // The limit of 40 ticks turns a block that never arrives into a failed expectation after the
  // loop instead of an endless test.
  for (int tick = 0; tick < 40 && !block->IsAtFormationPoint(0); ++tick) {
    field_.Frame(10, true);
    const std::int64_t now = SquaredGap(block->position, goal);
    // Equal gaps are allowed, so a tick without progress passes, but a step away from the goal
    // fails.
    EXPECT_LE(now, gap) << tick;
    gap = now;
    // The trail lags: its first point is farthest behind.
    if (block->trail[0] != block->position) {
      // The flag proves that this branch ran at least once. Without it a trail that never lagged
      // would skip the order check and still pass. Comparing x alone is enough because the walk
      // goes along +x.
      trailed = true;
      EXPECT_LE(block->trail[0].x, block->trail[3].x);
    }
  }
  EXPECT_TRUE(block->IsAtFormationPoint(0));
  EXPECT_TRUE(trailed);
  // Hidden, the figures snap to their trail points every full update.
  const CKaisenFigure* lead = block->GetLeadFigure();
  // Figure 0 takes trail point 3, the one at the other end from the farthest point 0, and adds its
  // own scatter offset.
  EXPECT_EQ(lead->position, (IntVec{block->trail[3].x + block->ScatterOffset(0).x,
                                    block->trail[3].y + block->ScatterOffset(0).y}));
}

// Radius 0 has to be a case of its own: under the strict rule, distance below radius, not even a
// block exactly on its point would count, since 0 is not less than 0.
TEST_F(KaisenSubUnitTest, TheFormationPointIsExactAtZeroAndStrictWithinARadius) {
  CKaisenSubUnit* block = PlaceOne().FirstSubUnit();
  block->position = block->formationPoint;
  EXPECT_TRUE(block->IsAtFormationPoint(0));
  block->position.x += 1;
  EXPECT_FALSE(block->IsAtFormationPoint(0));
  EXPECT_TRUE(block->IsAtFormationPoint(2));
  block->position.x += 1;
  EXPECT_FALSE(block->IsAtFormationPoint(2));  // exactly at r is outside
}

TEST_F(KaisenSubUnitTest, AStandingFormedUnitsBlockKeepsItsSlotWhileTheNewOneIsNear) {
  CKaisenButai& unit = PlaceOne();
  CKaisenSubUnit* block = unit.FirstSubUnit();
  const IntVec kept = block->formationPoint;
  unit.position.x += 300;  // the slot moves 300: within 512 of the old point
  unit.previousPosition = unit.position;
  block->UpdateFormationPoint(false);
  EXPECT_EQ(block->formationPoint, kept);
  // The distance is measured from the kept point and not from the last call, so the two moves add
  // up: 300 + 300 = 600, which is beyond 512, and the point is replaced.
  unit.position.x += 300;
  unit.previousPosition = unit.position;
  block->UpdateFormationPoint(false);
  EXPECT_NE(block->formationPoint, kept);
}

TEST_F(KaisenSubUnitTest, AnEngagedBlockStandsAndTurnsToItsTarget) {
  CKaisenButai& unit = PlaceOne();
  CKaisenSubUnit* block = unit.FirstSubUnit();
  // The next block of the same unit stands in as the enemy; here it only has to supply a position
  // to turn to.
  CKaisenSubUnit* enemy = CKaisenButai::NextSubUnit(block);
  enemy->position = {block->position.x, block->position.y + 5000};
  block->engagedTarget = enemy;
  // The goal lies along +x and the target along +y, so the result tells which one was used: a
  // heading of (0, one) can only come from the target, and an unchanged position shows that the
  // goal was not walked to.
  block->goal = {block->position.x + 5000, block->position.y};
  const IntVec at = block->position;
  block->MoveStep();
  EXPECT_EQ(block->position, at);
  EXPECT_EQ(block->velocity, (IntVec{0, 0}));
  EXPECT_EQ(block->heading, (IntVec{0, battle_math::kQ15One}));
}

TEST_F(KaisenSubUnitTest, AFollowingBlockKeepsItsRankDistanceFromItsLeader) {
  CKaisenButai& unit = PlaceOne(4);
  CKaisenSubUnit* leader = unit.FirstSubUnit();
  CKaisenSubUnit* block = CKaisenButai::NextSubUnit(leader);
  block->slotNumber = 2;  // 768 behind its leader
  block->SetMode(kModeFollow);
  block->position = {leader->position.x + 700, leader->position.y};
  // Goal and position start out equal, so a StepMode that sets a new goal for a block already near
  // enough would show.
  block->goal = block->position;
  block->StepMode();
  EXPECT_EQ(block->goal, block->position);  // within 768: it stays
  block->position = {leader->position.x + 2000, leader->position.y};
  block->StepMode();
  // From 2000 away the new goal lies on the block's own side of the leader, 768 out along the line
  // between them, so the block closes up without walking onto its leader.
  EXPECT_EQ(block->goal, (IntVec{leader->position.x + 768, leader->position.y}));
  EXPECT_EQ(block->goalHeading, unit.heading);
}

TEST_F(KaisenSubUnitTest, ABlocksLastFigureDroppedAtOnceLeavesAMarkerAndTheBlockIsDropped) {
  CKaisenButai& unit = PlaceOne(3, 1);
  CKaisenSubUnit* block = CKaisenButai::NextSubUnit(unit.FirstSubUnit());
  ASSERT_EQ(block->StandingCount(), 1u);
  // The id is kept because the record is looked up again after the block has been dropped from the
  // unit.
  const std::uint16_t id = block->id;
  EXPECT_EQ(block->RemoveFigure(false), 1);
  EXPECT_EQ(block->StandingCount(), 0u);
  EXPECT_EQ(GetFigurePools().Markers().Count(), 1u);
  EXPECT_EQ(GetGatherPoints().Points().Count(), 1u);
  // On an empty block the call returns 0. Loops elsewhere in these tests rely on that to end.
  EXPECT_EQ(block->RemoveFigure(false), 0);
  unit.RemoveDeadSubUnits();
  std::int32_t count = 0;
  unit.CountSubUnits(&count, nullptr);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(GetSubUnitPool().Record(id)->IsActive(), false);
  EXPECT_EQ(unit.appliedFormation, 0);  // the unit re-forms
}

TEST_F(KaisenSubUnitTest, AFigureHandedOnMovesToTheReceiversEnd) {
  CKaisenButai& unit = PlaceOne(2, 3);
  CKaisenSubUnit* giver = unit.FirstSubUnit();
  CKaisenSubUnit* taker = CKaisenButai::NextSubUnit(giver);
  // Both end positions are noted before anything moves, since they identify the figures once they
  // stand in the receiver's list.
  const IntVec tail = GetFigurePools().Standing().Tail(giver->id)->payload.position;
  const IntVec head = giver->GetLeadFigure()->position;
  // True passes on the giver's last figure, which becomes the receiver's last; false passes on the
  // lead figure, which becomes the receiver's lead. The counts go from 3 and 3 to 2 and 4, then 1
  // and 5.
  giver->GiveFigure(*taker, true);
  EXPECT_EQ(giver->StandingCount(), 2u);
  EXPECT_EQ(taker->StandingCount(), 4u);
  EXPECT_EQ(GetFigurePools().Standing().Tail(taker->id)->payload.position, tail);
  giver->GiveFigure(*taker, false);
  EXPECT_EQ(taker->GetLeadFigure()->position, head);
  EXPECT_EQ(taker->StandingCount(), 5u);
}

TEST_F(KaisenSubUnitTest, ADetachedBlockLeavesTheGridAndGivesItsFiguresBack) {
  CKaisenButai& unit = PlaceOne(2, 4);
  CKaisenSubUnit* block = unit.FirstSubUnit();
  // The block must be on the grid first, or finding it without a cell after Release would prove
  // nothing.
  ASSERT_NE(block->gridCell, kKaisenNoCell);
  const std::uint32_t figures = GetFigurePools().Standing().Total();
  block->Release();
  EXPECT_FALSE(block->IsActive());
  EXPECT_EQ(block->gridCell, kKaisenNoCell);
  EXPECT_EQ(GetFigurePools().Standing().Total(), figures - 4);
}

TEST_F(KaisenSubUnitTest, APickHitsAShownBlocksLeadFigureWithinItsProjectedGroundSquare) {
  CKaisenSubUnit* block = PlaceOne().FirstSubUnit();
  const Matrix44 identity = IdentityMatrix44();
  // Under the identity projection the square spans x +-1 around the lead figure's terrain
  // point, at its height.
  const Vector4 at = GetUnitManager().TerrainPoint(block->GetLeadFigure()->drawnPosition);
  EXPECT_EQ(block->HitTest(identity, at.x + 0.5f, at.y), 0);  // hidden
  block->flags |= kSubUnitVisible;
  EXPECT_EQ(block->HitTest(identity, at.x + 0.5f, at.y), 1);
  EXPECT_EQ(block->HitTest(identity, at.x - 1.0f, at.y), 1);  // the bounds belong to it
  EXPECT_EQ(block->HitTest(identity, at.x + 1.5f, at.y), 0);
  // The ground square is flat and the identity projection shows it edge-on, so a pick a quarter
  // unit off its height already misses.
  EXPECT_EQ(block->HitTest(identity, at.x, at.y + 0.25f), 0);
}

TEST_F(KaisenSubUnitTest, TheSoundBlockStepsAudiblyWhileShownAndMovingAndHandsOverWhenEmpty) {
  CRecordingBattleView& view = GetHeadlessBattleView();
  view.Clear();
  CKaisenSubUnit* block = PlaceOne().FirstSubUnit();
  block->flags |= kSubUnitSoundMark | kSubUnitVisible;
  // A previous position 100 units back makes the block count as moving, and a formation point 500
  // ahead keeps it from having arrived.
  block->previousPosition = {block->position.x - 100, block->position.y};
  block->formationPoint = {block->position.x + 500, block->position.y};
  block->GetLeadFigure()->modelClass = 0;
  block->soundStep = 2;
  // At 31 a single update is enough to bring on the step, so the test needs no run of ticks. That
  // update then leaves a value below 16.
  block->soundCountdown = 31;
  block->UpdateSounds();
  ASSERT_EQ(view.sounds.size(), 1u);
  EXPECT_EQ(view.sounds[0].id, 153);  // plain ground, step 2 of model 0
  EXPECT_EQ(block->soundStep, 3);
  EXPECT_NE(block->footstepSound, 0u);
  EXPECT_LT(block->soundCountdown, 16);
  // While it plays, the next pause goes on with the same sound.
  block->soundCountdown = 31;
  block->UpdateSounds();
  EXPECT_EQ(view.sounds.size(), 1u);
  // The sound was moved in both updates, the one that started it included, while only one sound
  // was ever started.
  EXPECT_EQ(view.soundMoves, 2u);
  // Without figures the block stops its sounds and gives up the mark.
  while (block->RemoveFigure(false) != 0) {}
  block->UpdateSounds();
  EXPECT_FALSE(view.IsSoundPlaying(view.sounds[0].handle));
  EXPECT_EQ(block->footstepSound, 0u);
  EXPECT_EQ(block->flags & kSubUnitSoundMark, 0);
  // The view is shared beyond this test, so it is cleared at both ends and its records do not
  // reach the next test.
  view.Clear();
}

}  // namespace
