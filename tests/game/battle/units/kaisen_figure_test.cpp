// Soldier figures: their facing sectors, their turns, their walking look, their falls and
// the ring of fallen-figure markers.
#include "game/battle/units/kaisen_figure.h"

#include "engine/scene/camera.h"
#include "game/battle/kaisen_gather_points.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/core/param_table.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

namespace {

using battle_math::IntVec;
using battle_math::kQ15One;
using battle_test::BattleField;
using battle_test::UnitPlan;

// The sectors are 30 degrees wide and centred on the axes, so index 0 spans 15 degrees either side
// of minus y, and 3, 6 and 9 sit on plus x, plus y and minus x.
TEST(KaisenFacingIndexTest, TwelveSectorsFromMinusYRoundToPlusY) {
  struct Case {
    IntVec direction;
    std::uint8_t index;
  };
  // {1000, -3000} lies about 18 degrees from minus y, past the 15 degree border, and gives 1. The
  // exact diagonals fall on a border and take the lower index: 135 degrees gives 4, 225 gives 7
  // and 315 gives 10. A zero direction gives 0.
  for (const Case& c : {Case{{0, -kQ15One}, 0}, Case{{1000, -3000}, 1}, Case{{1000, -500}, 2},
                        Case{{kQ15One, 0}, 3}, Case{{1000, 1000}, 4}, Case{{1000, 2000}, 5},
                        Case{{0, kQ15One}, 6}, Case{{1, 5000}, 6}, Case{{-kQ15One, 0}, 9},
                        Case{{-1000, -1000}, 10}, Case{{-1000, 1000}, 7}, Case{{0, 0}, 0}}) {
    EXPECT_EQ(KaisenFacingIndex(c.direction), c.index) << c.direction.x << "," << c.direction.y;
  }
}

// One unit with two blocks of two figures each; unit_ and block_ point at records reached through
// field_, so they are good only while it lives.
class KaisenFigureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(field_.Up());
    UnitPlan plan;
    plan.blocks = 2;
    plan.figureBudget = 2;
    unit_ = &field_.Place(plan);
    block_ = unit_->FirstSubUnit();
  }

  BattleField field_;
  CKaisenButai* unit_ = nullptr;
  CKaisenSubUnit* block_ = nullptr;
};

TEST_F(KaisenFigureTest, AFigureFacingAwayFromItsGoalTurnsARightAngleFirst) {
  CKaisenFigure& figure = *block_->GetLeadFigure();
  figure.facing = {kQ15One, 0};
  figure.formationFacing = {-kQ15One, 0};
  // With no distance left to walk, the figure turns to its formation facing.
  figure.targetPoint = figure.position;
  figure.holdCountdown = 0;
  figure.Step(true, *unit_, *block_);
  // Both sides are equally near: it takes (facing y, -facing x).
  EXPECT_EQ(figure.desiredFacing, (IntVec{0, -kQ15One}));
  // The same step that picks the intermediate facing also begins the turn, so the facing has
  // already left plus x.
  EXPECT_LT(figure.facing.x, kQ15One);
  EXPECT_LT(figure.facing.y, 0);
  // Nine steps in all cover both right angles, and the turn ends exactly on the goal rather than
  // near it.
  for (int i = 0; i < 8; ++i) figure.Step(true, *unit_, *block_);
  EXPECT_EQ(figure.facing, (IntVec{-kQ15One, 0}));
  EXPECT_EQ(figure.facingIndex, 9);
}

TEST_F(KaisenFigureTest, AFigureAtItsTargetKeepsItsWalkingLookOnlyWhileItsHoldRuns) {
  CKaisenFigure& figure = *block_->GetLeadFigure();
  figure.flags &= static_cast<std::uint16_t>(~kKaisenFigureSnap);
  figure.targetPoint = figure.position;
  // A hold of 2 covers two steps at the target; the third finds it used up and drops the walking
  // flag.
  figure.holdCountdown = 2;
  figure.Step(true, *unit_, *block_);
  EXPECT_NE(figure.flags & kKaisenFigureWalking, 0);
  figure.Step(true, *unit_, *block_);
  EXPECT_NE(figure.flags & kKaisenFigureWalking, 0);
  figure.Step(true, *unit_, *block_);
  EXPECT_EQ(figure.flags & kKaisenFigureWalking, 0);
  // Losing the walking look does not by itself set the standing flag.
  EXPECT_EQ(figure.flags & kKaisenFigureStanding, 0);
}

TEST_F(KaisenFigureTest, TheRingOfMarkersRecyclesItsOldestAtThe1729thFall) {
  CKaisenFigurePools& pools = GetFigurePools();
  // A copy, so moving it from fall to fall leaves the block's own figure in place.
  CKaisenFigure figure = *block_->GetLeadFigure();
  for (std::int32_t i = 0; i < 1729; ++i) {
    figure.position = {i * 64, 5000};
    pools.AddFallenMarker(figure);
  }
  // The fall with i = 1728 finds 1728 markers in use and takes over the one from i = 0, so the
  // head is now the fall at x = 64 and the newest is at the tail.
  EXPECT_EQ(pools.Markers().Count(), 1728u);
  EXPECT_EQ(pools.Markers().Head()->payload.position, (IntVec{64, 5000}));
  EXPECT_EQ(pools.Markers().Tail()->payload.position, (IntVec{1728 * 64, 5000}));
  EXPECT_EQ(pools.Markers().Head()->payload.animationOffset, 0);
  // The recycled marker left its gathering point; every other one is a member of one.
  EXPECT_EQ(GetGatherPoints().MemberPool().Total(), 1728u);
}

TEST_F(KaisenFigureTest, AHiddenBlocksShedFigureLiesAtOnceAndAShownOneFallsForTheFallLength) {
  CKaisenFigurePools& pools = GetFigurePools();
  CKaisenSubUnit* other = CKaisenButai::NextSubUnit(block_);
  ASSERT_EQ(block_->StandingCount(), 2u);
  EXPECT_EQ(block_->RemoveFigure(block_->IsVisible()), 1);
  EXPECT_EQ(pools.Markers().Count(), 1u);
  EXPECT_EQ(block_->FallingCount(), 0u);

  other->flags |= kSubUnitVisible;
  EXPECT_EQ(other->RemoveFigure(other->IsVisible()), 1);
  // A falling figure leaves the standing count at once, but becomes a marker only when its fall
  // ends.
  EXPECT_EQ(other->StandingCount(), 1u);
  ASSERT_EQ(other->FallingCount(), 1u);
  EXPECT_EQ(pools.Markers().Count(), 1u);
  std::uint32_t fallen = 0;
  // The bound lets a fall that lasts too long run one frame past kFallMs, so the test fails on the
  // count below instead of looping forever.
  while (other->FallingCount() > 0 && fallen <= CRecordingBattleView::kFallMs) {
    field_.MarkVisible(true);
    // The fall advances by frame time alone: no simulation tick is passed here.
    field_.Frame(50, false);
    field_.Manager().Render(obgl::S_CAMERA{});
    fallen += 50;
  }
  EXPECT_EQ(fallen, CRecordingBattleView::kFallMs);
  EXPECT_EQ(other->FallingCount(), 0u);
  EXPECT_EQ(pools.Markers().Count(), 2u);
}

}  // namespace

namespace {

// Ground under the water west of world x 200 (about cell 6), dry land east of it.
class ShoreStage final : public IKaisenStageTerrain {
 public:
  // The water surface is at 0, so the ground lies one below it in the west and one above it in the
  // east; x = 200 itself is land.
  float GroundHeight(float worldX, float) override { return worldX < 200.0f ? -1.0f : 1.0f; }
  float WaterHeight(float, float) override { return 0.0f; }
  bool TriangleHeight(float, float, float* height) override {
    *height = 0.0f;
    return true;
  }
  bool PickMouseWorldPoint(Vector4*) override { return false; }
};

class KaisenShoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the first assertion, because TearDown runs even when SetUp fails and would
    // otherwise write back 0.
    savedSquare_ = GetParam(ParamId::szSQUARE);
    SetParam(ParamId::szSQUARE, 1024);
    ASSERT_TRUE(field_.Up());
    ASSERT_EQ(field_.Manager().Terrain().Init(&field_.Heap(), &stage_), 1);
  }
  void TearDown() override {
    // The terrain was initialised with the field's heap, so it is released while field_ still
    // exists.
    field_.Manager().Terrain().Release();
    SetParam(ParamId::szSQUARE, savedSquare_);
  }

  // Declared before field_ and so destroyed after it, which keeps the stage alive as long as the
  // manager whose terrain was given it.
  ShoreStage stage_;
  BattleField field_;
  std::int32_t savedSquare_ = 0;
};

TEST_F(KaisenShoreTest, FiguresSinkInWaterAndRiseOnLandAndAUnitMostlyInWaterIsMarked) {
  UnitPlan wet;
  // Cell 2 is west of the shore and cell 30 east of it; the march changes only y, so neither unit
  // crosses over.
  wet.at = {2 * 1024, 30 * 1024};
  UnitPlan dry;
  dry.index = 1;
  dry.at = {30 * 1024, 30 * 1024};
  CKaisenButai& inWater = field_.Place(wet);
  CKaisenButai& onLand = field_.Place(dry);
  // Both march along the shore, the first in the water.
  for (CKaisenButai* unit : {&inWater, &onLand})
    unit->AddWaypointPoint({unit->position.x, unit->position.y + 10 * 1024});
  for (int tick = 0; tick < 40; ++tick) {
    // Shown, so that the figures walk rather than snap to their places.
    field_.MarkVisible(true);
    field_.Frame(10, true);
  }
  const CKaisenFigure* sinking = inWater.FirstSubUnit()->GetLeadFigure();
  const CKaisenFigure* standing = onLand.FirstSubUnit()->GetLeadFigure();
  EXPECT_NE(sinking->flags & kKaisenFigureInWater, 0);
  // Forty ticks are enough for the offset to settle near its sunken value.
  EXPECT_NEAR(sinking->heightOffset, -0.4f, 0.01f);
  EXPECT_EQ(standing->flags & kKaisenFigureInWater, 0);
  EXPECT_NEAR(standing->heightOffset, 0.04f, 0.001f);
  // The water state is kept separately for the figure, the block and the unit.
  EXPECT_NE(inWater.flags & kUnitInWater, 0u);
  EXPECT_EQ(onLand.flags & kUnitInWater, 0u);
  EXPECT_NE(inWater.FirstSubUnit()->flags & kSubUnitInWater, 0);
  // In water a block walks a third of its step.
  EXPECT_EQ(inWater.SubUnitStep(inWater.FirstSubUnit(), nullptr), 2048 / 3);
  // The full step on land is 2048; the wet one is 682, since the division drops the remainder.
  EXPECT_EQ(onLand.SubUnitStep(onLand.FirstSubUnit(), nullptr), 2048);
}

}  // namespace
