/*
 * Checks a single figure group: how many figures it gets and where, how it moves, and how its
 * figures trail behind, fall, rise and are picked. Standing figures sit in one bucket of the
 * figure pool and fallen ones in a second bucket a fixed offset higher, so losing and reviving
 * move figures between the two. Movement runs in layers: the behaviour moves the group's point,
 * stepping pulls four trail points after it and sends figures to them, and interpolation sets what
 * is drawn. The group asks its owner for speed, march and water, so tests change those values
 * between calls.
 */
#include "game/units/presentation/display/figure_group.h"

#include "lib/owinsys/system/random.h"
#include "tests/game/units/presentation/display/figure_test_owner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using battle_math::IntVec;

class FigureGroupTest : public FigurePoolsFixture {
 protected:
  // A group of the owner taken from the pool, in group bucket 0.
  CFigureGroup& NewGroup(std::uint16_t figureBucket, std::int32_t slot = 0,
                         IntVec start = {1000, 2000}) {
    CFigureGroup* group = FigureGroupPool().PushBack(0);
    EXPECT_NE(group, nullptr);
    group->Init(&owner_, start, {battle_math::kQ15One, 0}, figureBucket, slot);
    return *group;
  }
  // Fallen figures sit in another bucket and are left out; the position in this list is the k that
  // picks a figure's trail point and scatter entry.
  std::vector<const CFigure*> Standing(const CFigureGroup& group) const {
    std::vector<const CFigure*> out;
    FigurePool().ForEach(group.FigureBucket(), [&](const CFigure& f) { out.push_back(&f); });
    return out;
  }

  FigureTestOwner owner_;
};

TEST_F(FigureGroupTest, SoldiersGiveFourToEightFigures) {
  struct Case {
    bool active;
    std::int32_t soldiers;
    std::uint32_t figures;
  };
  // Four figures plus one for each full 500 soldiers, at most eight: 1999 gives 4 + 3 = 7, 2000
  // gives 8. Without an active unit the soldiers are not counted, so 5000 still gives 4.
  const Case cases[] = {{true, 0, 4},
                        {true, 499, 4},
                        {true, 500, 5},
                        {true, 1999, 7},
                        {true, 2000, 8},
                        {true, 90000, 8},
                        {false, 5000, 4},
                        // only the low 30 bits of the count are soldiers
                        {true, 0x40000000 | 1000, 6}};
  std::uint16_t bucket = 0;
  for (const Case& c : cases) {
    owner_.active = c.active;
    owner_.soldiers = c.soldiers;
    const CFigureGroup& group = NewGroup(bucket++);
    EXPECT_EQ(group.StandingCount(), c.figures) << c.soldiers;
    EXPECT_EQ(group.FallenCount(), 0u);
  }
}

TEST_F(FigureGroupTest, InitScattersTheFiguresAroundTheStartFromTheStagesStream) {
  CRandomStream expected(99);  // the owner's stream, as yet untouched
  const CFigureGroup& group = NewGroup(3, 2, {1000, 2000});
  // Init draws from the stream in a fixed order, first the scatter start and then a phase for each
  // figure; the twin stream must be read in that same order or the later numbers no longer match.
  EXPECT_EQ(group.ScatterStart(), expected.Int(255));
  EXPECT_EQ(group.Slot(), 2);
  EXPECT_EQ(group.Current(), (IntVec{1000, 2000}));
  EXPECT_EQ(group.Previous(), (IntVec{1000, 2000}));
  for (const IntVec& t : group.Trail()) EXPECT_EQ(t, (IntVec{1000, 2000}));
  EXPECT_EQ(group.State(), CFigureGroup::Behaviour::kHold);
  EXPECT_EQ(group.Owner(), &owner_);
  std::int32_t k = 0;
  for (const CFigure* figure : Standing(group)) {
    const IntVec offset = FigureScatterOffset(group.ScatterStart() + k++);
    EXPECT_EQ(figure->current, (IntVec{1000 + offset.x, 2000 + offset.y}));
    EXPECT_EQ(figure->phase, expected.Int(kFigurePhaseRange));
    EXPECT_FALSE(figure->IsLeader());
  }
}

TEST_F(FigureGroupTest, TheFirstFigureOfSlotFiveLeadsWithPhaseZero) {
  const CFigureGroup& group = NewGroup(4, 5);
  const auto figures = Standing(group);
  ASSERT_EQ(figures.size(), 8u);
  EXPECT_TRUE(figures[0]->IsLeader());
  EXPECT_EQ(figures[0]->phase, 0);
  for (std::size_t i = 1; i < figures.size(); ++i) EXPECT_FALSE(figures[i]->IsLeader());
}

TEST_F(FigureGroupTest, AnExhaustedFigurePoolEndsTheFillEarlyWithoutFailing) {
  CFigurePool& figures = FigurePool();
  while (figures.Free() > 3) figures.PushBack(400);
  // Eight figures are due but three are free, so the group starts with three and still works; the
  // next one starts with none.
  const CFigureGroup& group = NewGroup(5);
  EXPECT_EQ(group.StandingCount(), 3u);
  EXPECT_EQ(figures.Free(), 0u);
  const CFigureGroup& empty = NewGroup(6);
  EXPECT_EQ(empty.StandingCount(), 0u);
}

TEST_F(FigureGroupTest, LoseFigureLaysTheLastStandingFigureDownInTheFallenBucket) {
  CFigureGroup& group = NewGroup(7);
  const CFigure* last = Standing(group).back();
  // Copied before the call, because the figure behind the pointer goes back to the pool and may be
  // handed out again.
  const IntVec where = last->current;
  const std::uint8_t direction = last->dirIndex;
  ASSERT_TRUE(group.LoseFigure());
  EXPECT_EQ(group.StandingCount(), 7u);
  EXPECT_EQ(group.FallenCount(), 1u);
  const CFigure* fallen = FigurePool().First(7 + kFallenBucketOffset);
  ASSERT_NE(fallen, nullptr);
  EXPECT_EQ(fallen->current, where);
  EXPECT_EQ(fallen->drawn, where);
  EXPECT_EQ(fallen->dirIndex, direction);
  EXPECT_EQ(fallen->flags, kFigureFallen);
  // A fallen figure uses its phase as a running clock, so it has to start from 0.
  EXPECT_EQ(fallen->phase, 0);
  EXPECT_EQ(FigurePool().Used(), 8u);
}

TEST_F(FigureGroupTest, LoseFigureStopsAtTheBucketLimits) {
  // Bucket 255 keeps its fallen figures in 511, the last bucket.
  CFigureGroup& lastWithFallen = NewGroup(255);
  EXPECT_TRUE(lastWithFallen.LoseFigure());
  EXPECT_EQ(FigurePool().Count(511), 1u);
  // Bucket 256 and above has no fallen bucket.
  CFigureGroup& noFallen = NewGroup(256);
  // 256 + 256 would be 512, one past the last bucket, so the loss is refused and the figure stays
  // up.
  EXPECT_FALSE(noFallen.LoseFigure());
  EXPECT_EQ(noFallen.StandingCount(), 8u);
  // Without standing figures nothing falls.
  CFigureGroup& group = NewGroup(9);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(group.LoseFigure());
  EXPECT_FALSE(group.LoseFigure());
  EXPECT_EQ(group.FallenCount(), 8u);
  // Without a free figure nothing falls.
  CFigureGroup& full = NewGroup(10);
  while (FigurePool().Free() > 0) FigurePool().PushBack(450);
  // A loss needs a free figure for the fallen bucket before the standing one is given back, so a
  // full pool refuses it and the group keeps all eight.
  EXPECT_FALSE(full.LoseFigure());
  EXPECT_EQ(full.StandingCount(), 8u);
  EXPECT_EQ(full.FallenCount(), 0u);
}

TEST_F(FigureGroupTest, ReviveFigureRaisesTheLastFallenOneAtThePoint) {
  CFigureGroup& group = NewGroup(11);
  EXPECT_FALSE(group.ReviveFigure({0, 0}));
  ASSERT_TRUE(group.LoseFigure());
  ASSERT_TRUE(group.LoseFigure());
  // The figure rises at the point given, not where it fell, and joins the end of the standing
  // bucket.
  EXPECT_TRUE(group.ReviveFigure({-5, 6}));
  EXPECT_EQ(group.StandingCount(), 7u);
  EXPECT_EQ(group.FallenCount(), 1u);
  const CFigure* revived = Standing(group).back();
  EXPECT_EQ(revived->current, (IntVec{-5, 6}));
  EXPECT_EQ(revived->flags, 0);
  // Revive with the pool otherwise full: the fallen figure's place is reused.
  while (FigurePool().Free() > 0) FigurePool().PushBack(450);
  EXPECT_TRUE(group.ReviveFigure({1, 1}));
  EXPECT_EQ(group.FallenCount(), 0u);
}

TEST_F(FigureGroupTest, ReleaseFiguresReturnsBothBucketsWholeAndTheBucketIndex) {
  CFigurePool& figures = FigurePool();
  // The index is really taken here, unlike the fixed bucket numbers in the tests above, so its
  // return can be checked.
  const std::uint16_t bucket = figures.TakeBucketIndex();
  ASSERT_EQ(bucket, 0);
  CFigureGroup& group = NewGroup(bucket);
  ASSERT_TRUE(group.LoseFigure());
  ASSERT_TRUE(group.LoseFigure());
  EXPECT_EQ(figures.Used(), 8u);
  group.ReleaseFigures();
  EXPECT_EQ(figures.Used(), 0u);
  EXPECT_EQ(figures.Count(bucket), 0u);
  EXPECT_EQ(figures.Count(bucket + kFallenBucketOffset), 0u);
  EXPECT_FALSE(figures.IsBucketIndexUsed(bucket));
  EXPECT_EQ(group.FigureBucket(), kNoPoolIndex);
  EXPECT_EQ(group.StandingCount(), 0u);
  EXPECT_EQ(group.FallenCount(), 0u);
  // A second release finds no bucket and must do nothing; the next index taken is still 0.
  group.ReleaseFigures();
  EXPECT_EQ(figures.TakeBucketIndex(), 0);
}

TEST_F(FigureGroupTest, FormationOffsetsFollowTheUnitsMarchWaterAndGrouping) {
  struct Case {
    const char* name;
    std::int32_t activity;
    std::int32_t formationA;
    std::int32_t formationB;
    bool contact;
    bool water;
    bool grouped;
    bool active;
    IntVec local;
  };
  // Slot 1: (80, -56) in formation 0, (240, -280) in formation 1.
  const Case cases[] = {
      {"standing block", 0, 0, 0, false, false, false, true, {80, -56}},
      {"wings", 0, 0, 2, false, false, false, true, {240, -280}},
      {"narrow column", 2, 1, 0, false, false, false, true, {80, -14}},
      {"column in contact", 3, 1, 0, true, false, false, true, {80, -56}},
      {"in water", 0, 0, 0, false, true, false, true, {160, -112}},
      {"grouped", 0, 0, 0, false, false, true, true, {53, -112}},
      {"inactive", 2, 1, 2, false, true, true, false, {80, -56}},
  };
  // Each case varies slot 1's plain offset (80, -56): a march in column quarters y to -14, water
  // doubles both parts, and grouping gives x * 2 / 3 = 53 with y doubled. Contact cancels the
  // narrowing, and without an active unit none of these values count.
  for (const Case& c : cases) {
    owner_.activityKind = c.activity;
    owner_.formationA = c.formationA;
    owner_.formationB = c.formationB;
    owner_.inContact = c.contact;
    owner_.displayInWater = c.water;
    owner_.grouped = c.grouped;
    owner_.active = c.active;
    const CFigureGroup& group = NewGroup(20, 1);
    EXPECT_EQ(group.FormationOffset({battle_math::kQ15One, 0}), c.local) << c.name;
    // A quarter turn: x forward becomes +y.
    EXPECT_EQ(group.FormationOffset({0, battle_math::kQ15One}), (IntVec{-c.local.y, c.local.x}))
        << c.name;
  }
}

TEST_F(FigureGroupTest, FiguresSpreadInWaterGroupedInsideOrInTheSecondRankedColumn) {
  struct Case {
    const char* name;
    bool active;
    bool water;
    bool grouped;
    bool inside;
    std::int32_t activity;
    std::int32_t formationB;
    bool spread;
  };
  // Water counts even without an active unit, while grouping needs one. The formation spreads the
  // figures for kind 1 together with formationB 1, so either value alone gives false.
  const Case cases[] = {
      {"plain", true, false, false, false, 0, 0, false},
      {"water", true, true, false, false, 0, 0, true},
      {"water, no unit", false, true, false, false, 0, 0, true},
      {"grouped", true, false, true, false, 0, 0, true},
      {"grouped, no unit", false, false, true, false, 0, 0, false},
      {"inside", true, false, false, true, 0, 0, true},
      {"kind 1, formation 1", true, false, false, false, 1, 1, true},
      {"kind 1, formation 0", true, false, false, false, 1, 0, false},
      {"kind 2, formation 1", true, false, false, false, 2, 1, false},
  };
  for (const Case& c : cases) {
    owner_.active = c.active;
    owner_.displayInWater = c.water;
    owner_.grouped = c.grouped;
    owner_.insideObject = c.inside;
    owner_.activityKind = c.activity;
    owner_.formationB = c.formationB;
    EXPECT_EQ(FiguresSpread(owner_), c.spread) << c.name;
  }
}

TEST_F(FigureGroupTest, MoveTowardStepsAtTheUnitsSpeedAndArrivesWithTheGivenHeading) {
  CFigureGroup& group = NewGroup(30, 0, {0, 0});
  const IntVec arrival{0, battle_math::kQ15One};
  group.MoveToward({0, 100}, &arrival);
  EXPECT_EQ(group.Previous(), (IntVec{0, 0}));
  EXPECT_EQ(group.Current(), (IntVec{0, 42}));
  EXPECT_EQ(group.TargetHeading(), (IntVec{0, battle_math::kQ15One}));
  const IntVec facing{-battle_math::kQ15One, 0};
  // 30 units remain, less than one step, so the group lands exactly and takes the heading passed
  // in, here -x, instead of its travel direction +y.
  group.MoveToward({0, 72}, &facing);
  EXPECT_EQ(group.Previous(), (IntVec{0, 42}));
  EXPECT_EQ(group.Current(), (IntVec{0, 72}));
  EXPECT_EQ(group.TargetHeading(), facing);
  owner_.stepLength = 64;
  // The step length is asked for afresh, 64 now. A null heading is allowed and leaves the group
  // facing its travel direction.
  group.MoveToward({300, 72}, nullptr);
  EXPECT_EQ(group.Current(), (IntVec{64, 72}));
  EXPECT_EQ(group.TargetHeading(), (IntVec{battle_math::kQ15One, 0}));
}

TEST_F(FigureGroupTest, BehavioursHoldMoveKeepFormationAndFollow) {
  CFigureGroup& group = NewGroup(31, 0, {0, 0});
  // Moving to a point: two steps of 42 to 60, then done and holding.
  group.SetMoveTarget({60, 0});
  group.SetBehaviour(CFigureGroup::Behaviour::kMoveTo);
  group.RunBehaviour();
  EXPECT_EQ(group.Current(), (IntVec{42, 0}));
  group.RunBehaviour();
  EXPECT_EQ(group.Current(), (IntVec{60, 0}));
  EXPECT_EQ(group.State(), CFigureGroup::Behaviour::kMoveTo);
  // With nothing left to cover, this run ends the move; previous is brought up to current so that
  // drawing does not replay the last step.
  group.RunBehaviour();
  EXPECT_EQ(group.State(), CFigureGroup::Behaviour::kHold);
  EXPECT_EQ(group.PrevState(), CFigureGroup::Behaviour::kMoveTo);
  EXPECT_EQ(group.Previous(), group.Current());

  // Keeping formation: slot 0 stands at (64, -168) from the owner's point.
  owner_.point = {64, -100};
  owner_.stepLength = 1000;
  group.SetBehaviour(CFigureGroup::Behaviour::kKeepFormation);
  group.RunBehaviour();
  EXPECT_EQ(group.Current(), (IntVec{128, -268}));
  EXPECT_EQ(group.State(), CFigureGroup::Behaviour::kKeepFormation);

  // Following on the march: 56 units behind the followed group.
  owner_.activityKind = 2;
  owner_.stepLength = 5000;
  CFigureGroup& leader = NewGroup(32, 4, {1000, 0});
  CFigureGroup& follower = NewGroup(33, 8, {0, 0});
  follower.SetFollowed(&leader);
  follower.SetBehaviour(CFigureGroup::Behaviour::kFollow);
  follower.RunBehaviour();
  EXPECT_EQ(follower.Current(), (IntVec{944, 0}));
  // Already 56 behind, the follower stays put but goes on following, although the leader holds.
  follower.RunBehaviour();
  EXPECT_EQ(follower.Current(), (IntVec{944, 0}));
  EXPECT_EQ(follower.Previous(), follower.Current());

  // Following while standing: the follower's offset from the followed group; once there it
  // holds when the followed group holds.
  owner_.activityKind = 0;
  follower.RunBehaviour();
  EXPECT_EQ(follower.Current(), (IntVec{1000 - 64, -168}));
  EXPECT_EQ(follower.State(), CFigureGroup::Behaviour::kFollow);
  // The leader was never given a behaviour and has held since Init, which is what lets the
  // follower hold now.
  follower.RunBehaviour();
  EXPECT_EQ(follower.State(), CFigureGroup::Behaviour::kHold);
  EXPECT_EQ(follower.PrevState(), CFigureGroup::Behaviour::kFollow);
}

TEST_F(FigureGroupTest, StepFiguresPullsTheTrailAndSendsEachFigureToItsTrailPoint) {
  CFigureGroup& group = NewGroup(40, 0, {0, 0});
  // The way is about 42.4 units long, and one step of 42 still reaches (30, -30) exactly.
  group.MoveToward({30, -30}, nullptr);
  group.StepFigures(false, false);
  for (const IntVec& t : group.Trail()) EXPECT_EQ(t, (IntVec{0, 0}));
  group.StepFigures(true, false);
  // trail[3] moves a third of the way to the group (10, -10); the others stay at (0, 0),
  // which their source still holds, and so jump to it.
  EXPECT_EQ(group.Trail()[3], (IntVec{10, -10}));
  EXPECT_EQ(group.Trail()[0], (IntVec{0, 0}));
  std::int32_t k = 0;
  for (const CFigure* figure : Standing(group)) {
    // Figures share the four trail points in turn, so figures 3 and 7 go to trail[3]; as that
    // point alone has moved, they are the two marked as moving.
    const IntVec trailPoint = group.Trail()[static_cast<std::size_t>(k & 3)];
    const IntVec offset = FigureScatterOffset(group.ScatterStart() + k);
    EXPECT_EQ(figure->current, (IntVec{trailPoint.x + offset.x, trailPoint.y + offset.y}));
    EXPECT_EQ(figure->flags & kFigureOnTrailPoint, 0);
    EXPECT_EQ((figure->flags & kFigureMoving) != 0, (k & 3) == 3) << k;
    ++k;
  }
  // Spread doubles the scatter; a trail point on the group marks its figures.
  for (int i = 0; i < 60; ++i) group.StepFigures(true, true);
  for (const IntVec& t : group.Trail()) EXPECT_EQ(t, (IntVec{30, -30}));
  k = 0;
  for (const CFigure* figure : Standing(group)) {
    const IntVec offset = FigureScatterOffset(group.ScatterStart() + k++);
    EXPECT_EQ(figure->current, (IntVec{30 + 2 * offset.x, -30 + 2 * offset.y}));
    EXPECT_NE(figure->flags & kFigureOnTrailPoint, 0);
  }
}

TEST_F(FigureGroupTest, FiguresInWaterAreMarkedWhereTheyStand) {
  owner_.water = [](IntVec p) { return p.x > 500; };
  CFigureGroup& group = NewGroup(41, 0, {0, 0});
  // The group stands 500 units past the water's edge, more than the scatter reaches, so each
  // figure's own point is in water.
  group.Place({1000, 0}, {0, battle_math::kQ15One}, false);
  for (const CFigure* figure : Standing(group)) {
    EXPECT_TRUE(figure->IsInWater());
    EXPECT_EQ(figure->dirIndex, 3);
  }
  group.Place({0, 0}, {battle_math::kQ15One, 0}, true);
  std::int32_t k = 0;
  for (const CFigure* figure : Standing(group)) {
    const IntVec offset = FigureScatterOffset(group.ScatterStart() + k++);
    EXPECT_EQ(figure->current, (IntVec{2 * offset.x, 2 * offset.y}));
    EXPECT_FALSE(figure->IsInWater());
  }
}

TEST_F(FigureGroupTest, InterpolateTurnsTheDrawnHeadingAtMost1024AFrame) {
  CFigureGroup& group = NewGroup(42, 0, {0, 0});
  group.MoveToward({0, 1000}, nullptr);  // target heading (0, 32768)
  FigureClock clock;
  clock.stepInterval = 100;
  clock.phase = 25;
  group.Interpolate(clock, false);
  // A quarter of the 42-unit step is 10.5, cut to 10.
  EXPECT_EQ(group.Drawn(), (IntVec{0, 10}));
  const IntVec heading = group.DrawnHeading();
  // Normalised (truncation may leave it a unit short).
  EXPECT_NEAR(battle_math::IntVecLength(heading), battle_math::kQ15One, 1);
  EXPECT_GT(heading.y, 0);
  // The limit sits above 1024 because normalising stretches the turned vector a little.
  EXPECT_LT(heading.y, 1100);
  // The clock does not advance, yet the heading turns on: the limit counts per call. 100 calls of
  // 1024 exceed 32768, so the target is reached.
  for (int i = 0; i < 100; ++i) group.Interpolate(clock, false);
  EXPECT_EQ(group.DrawnHeading(), (IntVec{0, battle_math::kQ15One}));
}

TEST_F(FigureGroupTest, HitTestPicksStandingFiguresAndInWaterOnlyEvenPhases) {
  // Seen from above: screen x = world x, screen y = world z.
  Matrix44 topDown{};
  // Rows take the world axes and columns give the clip axes; w is 1 for all points, so perspective
  // plays no part.
  topDown(0, 0) = 1.0f;
  topDown(2, 1) = 1.0f;
  topDown(3, 2) = 0.5f;
  topDown(3, 3) = 1.0f;
  CFigureGroup& group = NewGroup(43, 0, {0, 0});
  auto figures = Standing(group);
  auto* first = const_cast<CFigure*>(figures[0]);
  auto* second = const_cast<CFigure*>(figures[1]);
  FigureClock clock;
  clock.phase = clock.stepInterval = 1;
  group.Interpolate(clock, false);
  const float x = static_cast<float>(first->drawn.x) / 100.0f;
  const float y = static_cast<float>(first->drawn.y) / 100.0f;
  EXPECT_TRUE(group.HitTest(topDown, x + 0.19f, y - 0.19f));
  EXPECT_FALSE(group.HitTest(topDown, x + 5.0f, y + 5.0f));
  // Moves the standing figures 1000 world units off, so a hit below can come only from one put
  // back by hand.
  for (const CFigure* f : figures) const_cast<CFigure*>(f)->drawn = {100000, 100000};
  first->drawn = {0, 0};
  first->flags = kFigureInWater;
  // Marked as in water, a figure can be picked on an even phase and not on an odd one: 3 misses, 4
  // hits.
  first->phase = 3;
  EXPECT_FALSE(group.HitTest(topDown, 0.0f, 0.0f));
  first->phase = 4;
  EXPECT_TRUE(group.HitTest(topDown, 0.0f, 0.0f));
  // A fallen figure is never picked.
  auto* last = const_cast<CFigure*>(figures.back());
  // The current point is set too, because the fallen figure is laid down there.
  last->current = last->drawn = {500, 500};
  ASSERT_TRUE(group.LoseFigure());
  EXPECT_FALSE(group.HitTest(topDown, 5.0f, 5.0f));
  // A standing figure at the same spot is hit, so the miss above is due to the fall and not to the
  // place.
  second->drawn = {500, 500};
  EXPECT_TRUE(group.HitTest(topDown, 5.0f, 5.0f));
}

TEST_F(FigureGroupTest, DestroyingThePoolsGivesEveryGroupsFigureBucketsBack) {
  const std::uint16_t a = FigurePool().TakeBucketIndex();
  const std::uint16_t b = FigurePool().TakeBucketIndex();
  NewGroup(a);
  NewGroup(b).LoseFigure();
  EXPECT_EQ(FigurePool().Used(), 16u);
  DestroyFigurePools();
  EXPECT_FALSE(FigurePool().IsCreated());
  EXPECT_FALSE(FigureGroupPool().IsCreated());
  EXPECT_EQ(allocator_.GetUsedSize(), 0u);
  // The same allocator must serve a second creation, and the new pools are the ones the fixture's
  // destructor takes down.
  EXPECT_TRUE(CreateFigurePools(&allocator_));
  EXPECT_EQ(FigurePool().Used(), 0u);
}

}  // namespace
