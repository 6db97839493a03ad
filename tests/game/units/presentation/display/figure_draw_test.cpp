/*
 * Checks what each figure asks to have drawn, with a target that records calls instead of drawing
 * them. The fixture allocates one group of eight figures, and each test sets phases, flags and
 * owner fields before running the counting and drawing passes or drawing a single figure directly.
 * The phase matters throughout: it shifts the animation time and decides who carries a banner and,
 * in water, who is drawn at all. Both passes must come to the same numbers, since the counts
 * reserve the room that the drawing fills.
 */
#include "game/units/presentation/display/figure_draw.h"

#include "game/units/presentation/banner_designs.h"
#include "game/units/presentation/display/figure_formation.h"
#include "tests/game/units/presentation/display/figure_test_owner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace {

using battle_math::IntVec;

// Every instance the figures count and push.
class RecordingFigureTarget final : public IFigureDrawTarget {
 public:
  struct Sprite {
    std::int32_t entry;
    Vector4 position;
    std::int32_t row;
    std::int32_t column;
    std::int32_t timeMs;
    bool loop;
    Vector4 colour;
  };
  // Serves boats and banners alike. The extra values are copied, since the caller's array need not
  // outlive the call.
  struct Model {
    std::int32_t entry;
    Matrix44 world;
    std::vector<float> extra;
  };

  // The letter keeps the kinds apart, because a sprite, a model and a figure may have the same
  // entry number.
  void CountSprite(std::int32_t entry) override { ++counted[{'s', entry}]; }
  void CountModel(std::int32_t entry) override { ++counted[{'m', entry}]; }
  void CountFigure(std::int32_t entry) override { ++counted[{'f', entry}]; }
  void DrawSprite(std::int32_t entry, const Vector4& position, std::int32_t row,
                  std::int32_t column, std::int32_t timeMs, bool loop,
                  const Vector4& colour) override {
    sprites.push_back({entry, position, row, column, timeMs, loop, colour});
    ++drawn[{'s', entry}];
  }
  void DrawModel(std::int32_t entry, const Matrix44& world, const float extra[6]) override {
    models.push_back({entry, world, {extra, extra + 6}});
    ++drawn[{'m', entry}];
  }
  void DrawFigure(std::int32_t entry, const Matrix44& world, const float extra[6]) override {
    banners.push_back({entry, world, {extra, extra + 6}});
    ++drawn[{'f', entry}];
  }

  // Comparing this map with drawn checks every entry in both directions: an entry counted but not
  // drawn, or drawn but not counted, makes them differ even when the totals agree.
  std::map<std::pair<char, std::int32_t>, int> counted;
  std::map<std::pair<char, std::int32_t>, int> drawn;
  std::vector<Sprite> sprites;
  std::vector<Model> models;
  std::vector<Model> banners;
};

class FigureDrawTest : public FigurePoolsFixture {
 protected:
  // Allocation is checked with EXPECT because the ASSERT macros return from the function and
  // cannot be used in a constructor. The owner's point is set first, as the group is placed there.
  FigureDrawTest() {
    owner_.point = {1000, 2000};
    EXPECT_EQ(
        AllocateFigureGroups(&owner_, &groupBucket_, &groupCount_, owner_.point, owner_.heading),
        1);
    group_ = FigureGroupPool().First(groupBucket_);
    // These pointers lead into the shared pool, so a change made through them is what the next
    // pass sees.
    FigurePool().ForEach(group_->FigureBucket(), [&](CFigure& f) { figures_.push_back(&f); });
    context_.clock.elapsed = 1000;
    // Sprite columns are worked out from this heading: (2 - dirIndex + 18) mod 12. The 18 keeps
    // the sum positive for an index up to 11 and gives column 6 when the two headings are equal.
    context_.clock.cameraHeading = 2;
    context_.colour = {2.0f, 2.0f, 2.0f, 1.0f};
  }
  void CountAndDraw() {
    CountFigureGroups(groupBucket_, context_, target_);
    DrawFigureGroups(groupBucket_, context_, target_);
  }

  FigureTestOwner owner_;
  std::uint16_t groupBucket_ = kNoPoolIndex;
  std::uint8_t groupCount_ = 1;
  CFigureGroup* group_ = nullptr;
  std::vector<CFigure*> figures_;
  FigureDrawContext context_;
  RecordingFigureTarget target_;
};

TEST_F(FigureDrawTest, LandFiguresAreSpritesOfTheirActionFacingTheCamera) {
  ASSERT_EQ(figures_.size(), 8u);
  for (CFigure* f : figures_) f->phase = 1;  // no banners
  figures_[0]->dirIndex = 0;
  figures_[1]->dirIndex = 5;
  figures_[1]->flags = kFigureMoving;
  // Phase 10 is no multiple of 3, so this figure carries no banner either, and its time becomes
  // 1000 + 10.
  figures_[1]->phase = 10;
  // A negative coordinate shows that the sign survives the scaling: -400 becomes z = -4.
  figures_[0]->drawn = {300, -400};
  CountAndDraw();
  ASSERT_EQ(target_.sprites.size(), 8u);
  EXPECT_EQ(target_.counted, target_.drawn);
  const auto& standing = target_.sprites[0];
  EXPECT_EQ(standing.entry, kFigureStandingSprite);
  EXPECT_EQ(standing.row, 0);
  EXPECT_EQ(standing.column, 8);  // (2 - 0 + 18) mod 12
  EXPECT_EQ(standing.timeMs, 1001);
  EXPECT_TRUE(standing.loop);
  EXPECT_FLOAT_EQ(standing.position.x, 3.0f);
  EXPECT_FLOAT_EQ(standing.position.y, 0.1f);
  EXPECT_FLOAT_EQ(standing.position.z, -4.0f);
  EXPECT_FLOAT_EQ(standing.colour.x, 2.0f);
  const auto& moving = target_.sprites[1];
  EXPECT_EQ(moving.entry, kFigureMovingSprite);
  EXPECT_EQ(moving.row, 1);
  EXPECT_EQ(moving.column, 3);  // (2 - 5 + 18) mod 12
  EXPECT_EQ(moving.timeMs, 1010);
  EXPECT_TRUE(target_.models.empty());
  EXPECT_TRUE(target_.banners.empty());
}

// Being inside a map object changes the sprite and its row, for the fallen figure the sprite too.
// Losing a figure does not lower the number drawn: seven remain and the eighth is drawn falling.
TEST_F(FigureDrawTest, FiguresInsideAMapObjectAndFallenOnesUseTheirOwnPoses) {
  owner_.insideObject = true;
  for (CFigure* f : figures_) f->phase = 1;
  ASSERT_TRUE(group_->LoseFigure());
  FigureClock clock;
  // A clock of its own: the fallen figure's time must be these 40 ms since its fall, not the
  // context's 1000 ms plus a phase.
  clock.lastDelta = 40;
  group_->Interpolate(clock, false);
  CountAndDraw();
  ASSERT_EQ(target_.sprites.size(), 8u);
  EXPECT_EQ(target_.counted, target_.drawn);
  EXPECT_EQ(target_.sprites[0].entry, kFigureInsideSprite);
  EXPECT_EQ(target_.sprites[0].row, 4);
  // The fallen figure comes last: its animation does not loop and runs from its fall.
  const auto& fallen = target_.sprites.back();
  EXPECT_FALSE(fallen.loop);
  EXPECT_EQ(fallen.timeMs, 40);
  EXPECT_EQ(fallen.entry, kFigureInsideSprite);
}

// Phases 0 to 7 leave four boats, for 0, 2, 4 and 6. The odd figures are skipped by the counting
// pass as well, or the comparison of the two maps would fail.
TEST_F(FigureDrawTest, InWaterOnlyEvenPhasesAreDrawnAsBoatsTurnedToTheGroup) {
  for (std::size_t i = 0; i < figures_.size(); ++i) {
    figures_[i]->flags = kFigureInWater;
    figures_[i]->phase = static_cast<std::uint16_t>(i);
  }
  CountAndDraw();
  EXPECT_TRUE(target_.sprites.empty());
  ASSERT_EQ(target_.models.size(), 4u);
  EXPECT_EQ(target_.counted, target_.drawn);
  const auto& boat = target_.models[0];
  EXPECT_EQ(boat.entry, kFigureBoatModel);
  // Scaled 0.2, facing +x (the group's heading), at the figure lifted 0.1.
  EXPECT_NEAR(boat.world(2, 0), 0.2f, 1e-5f);
  // The rows of the matrix are the images of the model's axes. A quarter turn about the vertical
  // sends the z axis to +x and the x axis to -z, hence the minus sign; row 3 holds the position.
  EXPECT_NEAR(boat.world(0, 2), -0.2f, 1e-5f);
  const Vector4 at = owner_.MapPointToWorld(figures_[0]->drawn);
  EXPECT_FLOAT_EQ(boat.world(3, 0), at.x);
  EXPECT_FLOAT_EQ(boat.world(3, 1), 0.1f);
  EXPECT_FLOAT_EQ(boat.world(3, 2), at.z);
  EXPECT_FLOAT_EQ(boat.extra[0], 2.0f);
}

TEST_F(FigureDrawTest, TheLeadersBoatIsItsOwnModelAndATraitLeaderAnother) {
  owner_.soldiers = 0;
  // A second bucket, apart from the fixture's own group, so that the leader's group can be made
  // without touching the eight figures.
  std::uint16_t bucket = kNoPoolIndex;
  std::uint8_t count = 6;
  ASSERT_EQ(AllocateFigureGroups(&owner_, &bucket, &count, {0, 0}, owner_.heading), 1);
  const CFigureGroup* slot5 = nullptr;
  FigureGroupPool().ForEach(bucket, [&](const CFigureGroup& g) {
    // The leader is looked for in the group with slot number 5, wherever that group stands in the
    // bucket.
    if (g.Slot() == 5) slot5 = &g;
  });
  ASSERT_NE(slot5, nullptr);
  CFigure* leader = FigurePool().First(slot5->FigureBucket());
  ASSERT_TRUE(leader->IsLeader());
  // The bit is added instead of assigned, so that the leader's other flags stay as they were.
  leader->flags |= kFigureInWater;
  for (const bool trait : {false, true}) {
    // The trait is read when the figure is drawn: the same leader, not allocated again, changes
    // its boat.
    owner_.traitLeader = trait;
    RecordingFigureTarget target;
    DrawFigure(*slot5, *leader, context_, target);
    ASSERT_EQ(target.models.size(), 1u);
    EXPECT_EQ(target.models[0].entry, trait ? kFigureTraitLeaderBoatModel : kFigureLeaderBoatModel);
  }
}

TEST_F(FigureDrawTest, BannersRideOnEveryThirdPhaseOnLandAndEvenPhasesInWater) {
  owner_.clanBanner = 44;  // a clan default, tinted
  owner_.leaderBanner = 5;
  // Phases 0 and 3 qualify on land, and 6 in water. Figure 7 is afloat with an odd phase, so it
  // gets neither boat nor banner; six sprites and one boat remain.
  const std::uint16_t phases[] = {0, 1, 2, 3, 4, 5, 6, 7};
  for (std::size_t i = 0; i < figures_.size(); ++i) figures_[i]->phase = phases[i];
  figures_[6]->flags = kFigureInWater;  // even: a boat and a banner
  figures_[7]->flags = kFigureInWater;  // odd: nothing
  CountAndDraw();
  EXPECT_EQ(target_.counted, target_.drawn);
  // Phases 0 and 3 on land, 6 in water.
  ASSERT_EQ(target_.banners.size(), 3u);
  EXPECT_EQ(target_.banners[0].entry, BannerDrawable(44, false));
  // The second banner belongs to phase 3 and uses the alternate drawable, while phase 0 uses the
  // plain one.
  EXPECT_EQ(target_.banners[1].entry, BannerDrawable(44, true));
  EXPECT_FLOAT_EQ(target_.banners[0].extra[0], owner_.clanColour.x);
  EXPECT_FLOAT_EQ(target_.banners[0].extra[1], owner_.clanColour.y);
  EXPECT_FLOAT_EQ(target_.banners[0].extra[4], BannerOffsetU(44));
  EXPECT_FLOAT_EQ(target_.banners[0].extra[5], BannerOffsetV(44));
  const Vector4 at = owner_.MapPointToWorld(figures_[0]->drawn);
  EXPECT_FLOAT_EQ(target_.banners[0].world(3, 0), at.x);
  EXPECT_FLOAT_EQ(target_.banners[0].world(3, 1), 0.1f);
  EXPECT_EQ(target_.sprites.size(), 6u);
  EXPECT_EQ(target_.models.size(), 1u);

  // An untinted design is white; design 0 and an inactive unit carry none.
  owner_.clanBanner = 5;
  // A fresh target holds this one figure only, so its banner is at index 0.
  RecordingFigureTarget white;
  DrawFigure(*group_, *figures_[0], context_, white);
  ASSERT_EQ(white.banners.size(), 1u);
  EXPECT_FLOAT_EQ(white.banners[0].extra[0], 1.0f);
  EXPECT_FLOAT_EQ(white.banners[0].extra[4], BannerOffsetU(5));
  for (const bool active : {true, false}) {
    // Each round has a single cause: first an active unit with design 0, then an inactive unit
    // with the valid design 44.
    owner_.clanBanner = active ? 0 : 44;
    owner_.active = active;
    RecordingFigureTarget none;
    CountFigure(*group_, *figures_[0], context_, none);
    DrawFigure(*group_, *figures_[0], context_, none);
    EXPECT_TRUE(none.banners.empty());
    // The counting pass must leave the banner out too, otherwise room would be reserved that is
    // never filled.
    EXPECT_EQ(none.counted, none.drawn);
  }
}

TEST_F(FigureDrawTest, TheLeaderCarriesTheUnitsFirstBanner) {
  owner_.soldiers = 0;
  owner_.leaderBanner = 30;
  // The clan has a design of its own, and a tinted one, so taking it for the leader by mistake
  // would show in the colour.
  owner_.clanBanner = 44;
  std::uint16_t bucket = kNoPoolIndex;
  std::uint8_t count = 6;
  ASSERT_EQ(AllocateFigureGroups(&owner_, &bucket, &count, {0, 0}, owner_.heading), 1);
  const CFigureGroup* slot5 = nullptr;
  FigureGroupPool().ForEach(bucket, [&](const CFigureGroup& g) {
    if (g.Slot() == 5) slot5 = &g;
  });
  ASSERT_NE(slot5, nullptr);
  RecordingFigureTarget target;
  // The leader is drawn on land, without the water flag, so the banner follows the land rule for
  // phases.
  DrawFigure(*slot5, *FigurePool().First(slot5->FigureBucket()), context_, target);
  ASSERT_EQ(target.banners.size(), 1u);  // the leader's phase is 0
  EXPECT_EQ(target.banners[0].entry, BannerDrawable(30, false));
  // White shows that design 30 came without the clan's tint.
  EXPECT_FLOAT_EQ(target.banners[0].extra[0], 1.0f);
}

}  // namespace
