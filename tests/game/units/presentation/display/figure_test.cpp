/*
 * Tests one figure on its own, along with the twelve-way direction index and the interpolation
 * between map points. A figure keeps a previous, a current and a drawn point: stepping and placing
 * set where it stands, its direction and its flags, and interpolating with a clock sets what is
 * drawn. No pool or owner is needed, so the tests write the fields directly.
 */
#include "game/units/presentation/display/figure.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using battle_math::IntVec;

TEST(FigureDirectionTest, TwelveSectorsOfThirtyDegreesCountFromPlusX) {
  struct Case {
    IntVec v;
    std::int32_t sector;
  };
  // Sectors are centred on multiples of 30 degrees, so sector 0 reaches 15 degrees to either side:
  // (1000, 250) and (1000, -250) lie about 14 degrees off and both give 0. The zero vector also
  // gives 0.
  const Case cases[] = {
      {{0, 0}, 0},       {{1000, 0}, 0},     {{1000, 250}, 0},  {{1000, 577}, 1},
      {{500, 866}, 2},   {{0, 5}, 3},        {{-500, 866}, 4},  {{-1000, 577}, 5},
      {{-7, 0}, 6},      {{-1000, -577}, 7}, {{-500, -866}, 8}, {{0, -5}, 9},
      {{500, -866}, 10}, {{1000, -577}, 11}, {{1000, -250}, 0}, {{32768, 1}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectionIndex12(c.v), c.sector) << c.v.x << ", " << c.v.y;
  }
}

TEST(FigureDirectionTest, InterpolationMultipliesFirstAndTruncatesWithinTheInterval) {
  FigureClock clock;
  clock.stepInterval = 100;
  clock.phase = 50;
  EXPECT_EQ(InterpolateMapPoint({0, 0}, {100, -200}, clock), (IntVec{50, -100}));
  clock.phase = 33;
  // 10 * 33 / 100 is 3, cut toward zero for both signs; dividing 33 by 100 first would give 0.
  EXPECT_EQ(InterpolateMapPoint({0, 0}, {10, -10}, clock), (IntVec{3, -3}));
  clock.phase = 250;  // past the interval: the current point
  EXPECT_EQ(InterpolateMapPoint({0, 0}, {100, -200}, clock), (IntVec{100, -200}));
  clock.phase = 0;
  EXPECT_EQ(InterpolateMapPoint({7, 8}, {100, -200}, clock), (IntVec{7, 8}));
}

TEST(FigureTest, InitAtTakesTheDrawnPhaseAndStandsStill) {
  CFigure figure;
  figure.flags = 0xFF;
  figure.dirIndex = 4;
  figure.InitAt({30, 40}, 4094);
  EXPECT_EQ(figure.current, (IntVec{30, 40}));
  EXPECT_EQ(figure.previous, (IntVec{30, 40}));
  EXPECT_EQ(figure.drawn, (IntVec{30, 40}));
  EXPECT_EQ(figure.flags, 0);
  EXPECT_EQ(figure.dirIndex, 0);
  EXPECT_EQ(figure.phase, 4094);
}

TEST(FigureTest, StepMarksMovesWithTheirDirectionAndStandingStillClearsIt) {
  CFigure figure;
  figure.current = {0, 0};
  figure.Step({0, 100}, false);
  EXPECT_EQ(figure.previous, (IntVec{0, 0}));
  EXPECT_EQ(figure.current, (IntVec{0, 100}));
  EXPECT_NE(figure.flags & kFigureMoving, 0);
  EXPECT_EQ(figure.dirIndex, 3);
  // A step to the same point has no direction, so the index stays 3 instead of falling to 0.
  figure.Step({0, 100}, true);
  EXPECT_EQ(figure.flags & kFigureMoving, 0);
  EXPECT_EQ(figure.dirIndex, 3);
  EXPECT_TRUE(figure.IsInWater());
  figure.Step({-50, 100}, false);
  EXPECT_EQ(figure.dirIndex, 6);
  EXPECT_FALSE(figure.IsInWater());
}

TEST(FigureTest, PlaceFacesTheHeadingAndCopyFromTakesTheOthersState) {
  CFigure figure;
  figure.flags = kFigureLeader;
  figure.Place({5, 6}, {0, -battle_math::kQ15One}, true);
  EXPECT_EQ(figure.dirIndex, 9);
  EXPECT_EQ(figure.flags, kFigureLeader | kFigureInWater);
  figure.phase = 77;
  figure.current = {8, 9};
  CFigure copy;
  copy.CopyFrom(figure);
  EXPECT_EQ(copy.current, (IntVec{8, 9}));
  // The copy starts at rest: previous and drawn both take the source's current point, the one
  // field changed to (8, 9).
  EXPECT_EQ(copy.previous, (IntVec{8, 9}));
  EXPECT_EQ(copy.drawn, (IntVec{8, 9}));
  EXPECT_EQ(copy.dirIndex, 9);
  EXPECT_EQ(copy.flags, figure.flags);
  EXPECT_EQ(copy.phase, 77);
}

TEST(FigureTest, FallenFiguresKeepTheirPointAndRunTheirClockOn) {
  FigureClock clock;
  clock.stepInterval = 100;
  clock.phase = 50;
  clock.lastDelta = 16;
  CFigure standing;
  standing.previous = {0, 0};
  standing.current = {100, 0};
  standing.phase = 5;
  standing.Interpolate(clock, false);
  EXPECT_EQ(standing.drawn, (IntVec{50, 0}));
  EXPECT_EQ(standing.phase, 5);

  CFigure fallen;
  fallen.flags = kFigureFallen;
  fallen.drawn = {1, 1};
  fallen.current = {9, 9};
  fallen.phase = 10;
  fallen.Interpolate(clock, false);
  EXPECT_EQ(fallen.drawn, (IntVec{1, 1}));
  // 10 + 16: a fallen figure's phase grows by the clock's lastDelta on each call, while the
  // standing one kept its 5.
  EXPECT_EQ(fallen.phase, 26);
  fallen.Interpolate(clock, true);
  // The true flag makes the drawn point jump to current, without interpolation.
  EXPECT_EQ(fallen.drawn, (IntVec{9, 9}));
  EXPECT_EQ(fallen.phase, 42);
}

}  // namespace
