/*
 * Exercises the functions that manage all figure groups of one display: seating, releasing,
 * stepping, interpolating, and losing or reviving figures. Those functions know a display by a
 * group bucket index and a group count, passed by pointer where allocation or release may change
 * them. A test seats groups through that pair, changes plain values on the owner, calls a function
 * and reads the groups back from the pool. The pools are global, so the fixture creates them
 * before a test and destroys them after it.
 */
#include "game/units/presentation/display/figure_formation.h"

#include "tests/game/units/presentation/display/figure_test_owner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using battle_math::IntVec;

class FigureFormationTest : public FigurePoolsFixture {
 protected:
  // A display at `point` facing +x with 16 groups.
  void Allocate(IntVec point = {10000, 10000}) {
    // Set on the owner as well as passed on, since a group that keeps formation measures from the
    // owner's point on later steps.
    owner_.point = point;
    ASSERT_EQ(AllocateFigureGroups(&owner_, &groupBucket_, &groupCount_, point, owner_.heading), 1);
  }
  // The list comes in slot order, so index i is slot i; the pointers hold only while the groups
  // stay in the pool.
  std::vector<CFigureGroup*> Groups() const {
    std::vector<CFigureGroup*> out;
    FigureGroupPool().ForEach(groupBucket_, [&](CFigureGroup& g) { out.push_back(&g); });
    return out;
  }

  FigureTestOwner owner_;
  std::uint16_t groupBucket_ = kNoPoolIndex;
  std::uint8_t groupCount_ = kGroupsPerDisplay;
};

TEST_F(FigureFormationTest, AllocateSeatsSixteenGroupsInFormationWithFigureBucketsOfTheirOwn) {
  Allocate({10000, 10000});
  EXPECT_EQ(groupBucket_, 0);
  const auto groups = Groups();
  ASSERT_EQ(groups.size(), 16u);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // With the owner heading along +x the slot offset needs no turn: (80, -56) for slot 1 gives
    // (10080, 9944).
    const IntVec offset = FormationSlotOffset(static_cast<std::int32_t>(i), 0);
    EXPECT_EQ(groups[i]->Slot(), static_cast<std::int32_t>(i));
    EXPECT_EQ(groups[i]->Current(), (IntVec{10000 + offset.x, 10000 + offset.y}));
    EXPECT_EQ(groups[i]->FigureBucket(), i);
    EXPECT_EQ(groups[i]->StandingCount(), 8u);
  }
  // 3000 soldiers give the full 8 figures a group, and 16 times 8 is 128.
  EXPECT_EQ(FigurePool().Used(), 128u);
  // A bucket that holds groups is kept as it is.
  EXPECT_EQ(AllocateFigureGroups(&owner_, &groupBucket_, &groupCount_, {0, 0}, owner_.heading), 1);
  EXPECT_EQ(Groups().size(), 16u);
  EXPECT_EQ(FigurePool().Used(), 128u);
}

TEST_F(FigureFormationTest, OnlySixteenDisplaysGetGroupBuckets) {
  std::vector<std::uint16_t> buckets(17, kNoPoolIndex);
  std::uint8_t count = 1;
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(AllocateFigureGroups(&owner_, &buckets[i], &count, {0, 0}, owner_.heading), 1);
    EXPECT_EQ(buckets[i], i);
  }
  EXPECT_EQ(AllocateFigureGroups(&owner_, &buckets[16], &count, {0, 0}, owner_.heading), 0);
  EXPECT_EQ(buckets[16], kNoPoolIndex);
  ReleaseFigureGroups(&buckets[3], &count, false);
  EXPECT_EQ(buckets[3], kNoPoolIndex);
  EXPECT_EQ(AllocateFigureGroups(&owner_, &buckets[16], &count, {0, 0}, owner_.heading), 1);
  EXPECT_EQ(buckets[16], 3);
}

TEST_F(FigureFormationTest, RunningShortOfFigureBucketsGivesEverythingBackAndKeepsTheCount) {
  CFigurePool& figures = FigurePool();
  while (figures.UsedBucketIndices() < kFigureBuckets - 5) figures.TakeBucketIndex();
  // Sixteen buckets are wanted and five are left, so nothing is seated, but the count comes back
  // as 5 for a later try.
  EXPECT_EQ(AllocateFigureGroups(&owner_, &groupBucket_, &groupCount_, {0, 0}, owner_.heading), 0);
  EXPECT_EQ(groupBucket_, kNoPoolIndex);
  EXPECT_EQ(groupCount_, 5);
  EXPECT_EQ(FigureGroupPool().Used(), 0u);
  EXPECT_EQ(FigureGroupPool().UsedBucketIndices(), 0u);
  EXPECT_EQ(figures.Used(), 0u);
  EXPECT_EQ(figures.UsedBucketIndices(), kFigureBuckets - 5);
  // Asking for five now succeeds.
  Allocate();
  EXPECT_EQ(Groups().size(), 5u);
}

TEST_F(FigureFormationTest, ReleaseGivesBackGroupsAndFiguresAndCanKeepTheCount) {
  Allocate();
  ASSERT_TRUE(LoseDisplayFigure(groupBucket_));
  // Starts at a number that does not match, so the 16 below can come only from release counting
  // the groups.
  std::uint8_t count = 3;
  ReleaseFigureGroups(&groupBucket_, &count, true);
  EXPECT_EQ(count, 16);
  EXPECT_EQ(groupBucket_, kNoPoolIndex);
  EXPECT_EQ(FigurePool().Used(), 0u);
  EXPECT_EQ(FigurePool().UsedBucketIndices(), 0u);
  EXPECT_EQ(FigureGroupPool().Used(), 0u);
  EXPECT_EQ(FigureGroupPool().UsedBucketIndices(), 0u);
  // An empty bucket stays with its display.
  std::uint16_t empty = FigureGroupPool().TakeBucketIndex();
  ReleaseFigureGroups(&empty, &count, true);
  EXPECT_EQ(empty, 0);
  // With no groups to count, release leaves the old 16 instead of writing 0.
  EXPECT_EQ(count, 16);
}

TEST_F(FigureFormationTest, AMarchingBlockFollowsRowByRowAndAColumnRunByRun) {
  Allocate();
  const auto groups = Groups();
  owner_.activityKind = 2;
  owner_.formationA = 0;
  StepFigureGroups(owner_, groupBucket_);
  for (std::size_t slot = 0; slot < groups.size(); ++slot) {
    // Rows are four wide: slots 0 to 3 steer by the owner's point, slot 4 follows 0, and slot 15
    // follows 11.
    if (slot < 4) {
      EXPECT_EQ(groups[slot]->State(), CFigureGroup::Behaviour::kKeepFormation) << slot;
    } else {
      EXPECT_EQ(groups[slot]->State(), CFigureGroup::Behaviour::kFollow) << slot;
      EXPECT_EQ(groups[slot]->Followed(), groups[slot - 4]) << slot;
    }
  }
  // The eleventh group follows the seventh.
  EXPECT_EQ(groups[10]->Followed(), groups[6]);

  owner_.formationA = 1;
  StepFigureGroups(owner_, groupBucket_);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // Runs are eight long, headed by slots 0 and 8, so slot 9 follows 8 but slot 8 does not follow
    // 7.
    if (i % 8 == 0) {
      EXPECT_EQ(groups[i]->State(), CFigureGroup::Behaviour::kKeepFormation) << i;
    } else {
      EXPECT_EQ(groups[i]->State(), CFigureGroup::Behaviour::kFollow) << i;
      EXPECT_EQ(groups[i]->Followed(), groups[i - 1]) << i;
    }
  }

  // First a march with contact, then standing without it: following needs a march and no contact,
  // so both cases end it.
  for (const bool contact : {true, false}) {
    owner_.inContact = contact;
    owner_.activityKind = contact ? 2 : 0;
    StepFigureGroups(owner_, groupBucket_);
    for (const CFigureGroup* group : groups) {
      EXPECT_EQ(group->State(), CFigureGroup::Behaviour::kKeepFormation);
    }
  }
}

TEST_F(FigureFormationTest, ALongMarkerMoveRunsSeveralStepsYetFiguresInterpolateFromTheStart) {
  Allocate({10000, 10000});
  const auto groups = Groups();
  std::vector<IntVec> before;
  std::vector<IntVec> groupsBefore;
  for (const CFigureGroup* group : groups) {
    groupsBefore.push_back(group->Current());
    FigurePool().ForEach(group->FigureBucket(),
                         [&](const CFigure& f) { before.push_back(f.current); });
  }
  owner_.point = {10200, 10000};
  StepDisplayFigures(owner_, groupBucket_, false, 200);
  EXPECT_EQ(groups[0]->Current(), groupsBefore[0]);
  StepDisplayFigures(owner_, groupBucket_, true, 200);
  std::size_t k = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // The distance 200 gives three steps of 42, so the groups end 126 units on, still short of the
    // 200.
    EXPECT_EQ(groups[i]->Current().x, groupsBefore[i].x + 3 * 42) << i;
    EXPECT_EQ(groups[i]->Current().y, groupsBefore[i].y) << i;
    FigurePool().ForEach(groups[i]->FigureBucket(), [&](const CFigure& f) {
      // The previous point dates from before all three steps, so drawing glides over the whole 126
      // units and not just the last 42.
      EXPECT_EQ(f.previous, before[k]) << k;
      ++k;
    });
  }
  // A short move is one step, and the figures start from their last points.
  const IntVec start = groups[0]->Current();
  const IntVec figureStart = FigurePool().First(groups[0]->FigureBucket())->current;
  // The owner's point is unchanged with 74 units left to go, so it is the 127 passed in that
  // limits this call to one step.
  StepDisplayFigures(owner_, groupBucket_, true, 127);
  EXPECT_EQ(groups[0]->Current().x, start.x + 42);
  EXPECT_EQ(FigurePool().First(groups[0]->FigureBucket())->previous, figureStart);
}

TEST_F(FigureFormationTest, InterpolationMovesEveryGroupBetweenItsSteps) {
  Allocate({10000, 10000});
  owner_.point = {10100, 10000};
  StepFigureGroups(owner_, groupBucket_);
  FigureClock clock;
  clock.stepInterval = 100;
  clock.phase = 50;
  InterpolateFigureGroups(groupBucket_, clock, false);
  for (const CFigureGroup* group : Groups()) {
    // Half of the interval has passed, so half of the step is drawn: 42 * 50 / 100 = 21.
    EXPECT_EQ(group->Drawn().x, group->Previous().x + 21);
  }
}

TEST_F(FigureFormationTest, LosingAndRevivingPicksTheFullestGroup) {
  EXPECT_FALSE(LoseDisplayFigure(kNoPoolIndex));
  Allocate();
  const auto groups = Groups();
  // All groups tie at 8 and the first of a tie is picked: group 0 drops to 7, so the next loss
  // hits group 1, then group 2.
  EXPECT_TRUE(LoseDisplayFigure(groupBucket_));
  EXPECT_TRUE(LoseDisplayFigure(groupBucket_));
  EXPECT_EQ(groups[0]->FallenCount(), 1u);
  EXPECT_EQ(groups[1]->FallenCount(), 1u);
  EXPECT_EQ(CountStandingFigures(groupBucket_), 126u);
  EXPECT_EQ(CountFallenFigures(groupBucket_), 2u);
  EXPECT_TRUE(LoseDisplayFigure(groupBucket_));
  EXPECT_EQ(groups[2]->FallenCount(), 1u);
  EXPECT_TRUE(ReviveDisplayFigure(groupBucket_, {3, 4}, owner_.heading, false));
  EXPECT_EQ(groups[0]->FallenCount(), 0u);
  EXPECT_EQ(CountFallenFigures(groupBucket_), 2u);
}

TEST_F(FigureFormationTest, AGroupRevivedToItsOnlyFigureIsPlacedAnewAtTheHeading) {
  // No soldiers still gives four figures a group, so four losses empty the single group and a
  // fifth finds nobody.
  owner_.soldiers = 0;
  groupCount_ = 1;
  Allocate({500, 500});
  CFigureGroup* group = Groups()[0];
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(LoseDisplayFigure(groupBucket_));
  EXPECT_FALSE(LoseDisplayFigure(groupBucket_));
  const IntVec north{0, battle_math::kQ15One};
  EXPECT_TRUE(ReviveDisplayFigure(groupBucket_, {9, 9}, north, false));
  EXPECT_EQ(group->TargetHeading(), north);
  const CFigure* figure = FigurePool().First(group->FigureBucket());
  // The point (9, 9) passed in is not used: in an empty group the raised figure takes the first
  // scatter entry around the group's own point.
  const IntVec offset = FigureScatterOffset(group->ScatterStart());
  EXPECT_EQ(figure->current,
            (IntVec{group->Current().x + offset.x, group->Current().y + offset.y}));
  EXPECT_EQ(figure->dirIndex, 3);
  // Reviving the next one leaves the figure where it was raised.
  EXPECT_TRUE(ReviveDisplayFigure(groupBucket_, {9, 9}, north, false));
  EXPECT_EQ(FigurePool().Last(group->FigureBucket())->current, (IntVec{9, 9}));
}

}  // namespace
