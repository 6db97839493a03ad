// The event presentation's bars and ornament on a few screens in both modes, and the cinema
// bars' slide and fade from beyond the screen's edges into place.
#include "game/screens/event/event_letterbox.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "game/screens/event/event_layout.h"
#include "tests/game/screens/displays/loading_display_fixture.h"

namespace {

TEST(EventLayout, BarsAndOrnamentByModeAndScreen) {
  const struct {
    std::int32_t mode;
    CSize screen;
    layout_rect top, bottom, ornament;
  } cases[] = {
      // 8.2 % of 1080 is 88, of 1024 83, of 720 59.
      {0, {1920, 1080}, {0, 0, 1920, 88}, {0, 992, 1920, 88}, {1560, 832, 360, 160}},
      {0, {1280, 1024}, {0, 0, 1280, 83}, {0, 941, 1280, 83}, {920, 781, 360, 160}},
      {0, {1280, 720}, {0, 0, 1280, 59}, {0, 661, 1280, 59}, {920, 501, 360, 160}},
      // Every mode but the windowed one lays out like the cinematic one.
      {2, {1280, 720}, {0, 0, 1280, 59}, {0, 661, 1280, 59}, {920, 501, 360, 160}},
      // The windowed design rectangles from the window's origin (157, 107).
      {1, {1280, 720}, {280, 37, 720, 24}, {280, 413, 720, 24}, {840, 325, 160, 88}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.screen.cx) + "x" +
                 std::to_string(c.screen.cy));
    const auto fields = [](const layout_rect& r) {
      return std::array<std::int32_t, 4>{r.x, r.y, r.width, r.height};
    };
    EXPECT_EQ(fields(GetEventTopBarRect(c.mode, c.screen)), fields(c.top));
    EXPECT_EQ(fields(GetEventBarRect(c.mode, c.screen)), fields(c.bottom));
    EXPECT_EQ(fields(GetEventOrnamentRect(c.mode, c.screen)), fields(c.ornament));
  }
}

using EventLetterboxTest = loading_test::LoadingDisplayFixture;

TEST_F(EventLetterboxTest, TheBarsSlideInFromBeyondTheEdgesAndFadeWithTheirProgress) {
  CEventLetterbox bars;
  bars.Setup(kEventModeCinematic);
  ASSERT_TRUE(bars.IsSetUp());
  EXPECT_EQ(bars.GetBarHeight(), 59);
  using B = CEventLetterbox;
  const struct {
    float progress;
    bool ornamentOnly;
    std::int32_t shift;  // int((1 - sin(p pi / 2)) x 59)
    std::int32_t barAlpha, ornamentAlpha;
  } cases[] = {
      {0.0f, false, 59, 0, 0},
      {0.5f, false, 17, 64, 64},
      {0.5f, true, 17, 128, 64},
      {1.0f, false, 0, 128, 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.progress) + (c.ornamentOnly ? " ornament only" : ""));
    bars.SetProgress(c.progress, c.ornamentOnly);
    EXPECT_EQ(bars.Image(B::kTopBar)->GetY(), float(-c.shift));
    EXPECT_EQ(bars.Image(B::kTopOverlay)->GetY(), float(-c.shift));
    EXPECT_EQ(bars.Image(B::kTopEdge)->GetY(), float(57 - c.shift));
    EXPECT_EQ(bars.Image(B::kBottomBar)->GetY(), float(661 + c.shift));
    EXPECT_EQ(bars.Image(B::kBottomEdge)->GetY(), float(661 + c.shift));
    EXPECT_EQ(bars.Image(B::kOrnament)->GetY(), float(501 + c.shift));
    EXPECT_EQ(bars.Image(B::kOrnament)->GetX(), 920.0f);
    for (const std::int32_t part : {B::kTopBar, B::kTopEdge, B::kBottomOverlay})
      EXPECT_EQ(bars.Image(part)->GetAlpha(), c.barAlpha) << part;
    EXPECT_EQ(bars.Image(B::kOrnament)->GetAlpha(), c.ornamentAlpha);
  }
  EXPECT_EQ(bars.Image(B::kTopBar)->GetWidth(), 1280);
  EXPECT_EQ(bars.Image(B::kTopBar)->GetHeight(), 59);
  EXPECT_EQ(bars.Image(B::kTopBar)->GetImageId(), 29957);
  EXPECT_EQ(bars.Image(B::kBottomOverlay)->GetImageId(), 29956);
  EXPECT_EQ(bars.Image(B::kOrnament)->GetImageId(), 29955);
  bars.Release();
  EXPECT_FALSE(bars.IsSetUp());
  EXPECT_EQ(bars.GetMode(), -1);
  EXPECT_EQ(bars.Image(B::kTopBar), nullptr);
  // The windowed mode has no bars: set up, nothing to place or draw.
  bars.Setup(kEventModeWindowed);
  EXPECT_TRUE(bars.IsSetUp());
  EXPECT_EQ(bars.Image(B::kTopBar), nullptr);
  bars.SetProgress(1.0f, false);
  bars.Draw();
}

}  // namespace

namespace {

std::array<std::int32_t, 4> Fields(const layout_rect& r) { return {r.x, r.y, r.width, r.height}; }

TEST(EventLayout, TheCinematicStageFillsTheSpaceBetweenTheBarsAt16By9) {
  // 1,920 x 1,080 is wider than 16:9 between its 88-px bars: the stage spans under them.
  EXPECT_EQ(Fields(GetEventStageRect(0, {1920, 1080})),
            (std::array<std::int32_t, 4>{0, 0, 1920, 1080}));
  // 1,280 x 1,024: 858 px between the 83-px bars, the stage wider than the screen, centred.
  EXPECT_EQ(Fields(GetEventStageRect(0, {1280, 1024})),
            (std::array<std::int32_t, 4>{-122, 83, 1525, 858}));
}

TEST(EventLayout, TheWindowedHelpersMatchTheEventPictureBoxAt1280By720) {
  const CSize screen{1280, 720};
  const CPoint centre{640, 360};
  // The event message box's picture (centre - (360, 323), 720 x 400) and faces
  // (centre + (-483, -164) and (243, -164), 240 x 240).
  EXPECT_EQ(Fields(GetEventStageRect(1, screen)),
            (std::array<std::int32_t, 4>{centre.x - 360, centre.y - 323, 720, 400}));
  EXPECT_EQ(Fields(GetEventPortraitRect(1, screen, kEventSideLeft)),
            (std::array<std::int32_t, 4>{centre.x - 483, centre.y - 164, 240, 240}));
  EXPECT_EQ(Fields(GetEventPortraitRect(1, screen, kEventSideRight)),
            (std::array<std::int32_t, 4>{centre.x + 243, centre.y - 164, 240, 240}));
  // The text frame and its text as the box's (centre + (-338, 67) 672 x 236, (-240, 85)).
  EXPECT_EQ(Fields(GetEventTextFrameRect(1, screen)),
            (std::array<std::int32_t, 4>{centre.x - 338, centre.y + 67, 672, 236}));
  EXPECT_EQ(Fields(GetEventTextRect(1, screen)),
            (std::array<std::int32_t, 4>{centre.x - 240, centre.y + 85, 480, 200}));
}

TEST(EventLayout, CinematicTextBoxPortraitsAndButtonsHangFromTheBottomBar) {
  const CSize screen{1280, 720};  // bottom bar at 661
  const struct {
    layout_rect got;
    std::array<std::int32_t, 4> want;
  } cases[] = {
      {GetEventTextFrameRect(0, screen), {123, 504, 1034, 142}},
      {GetEventTextRect(0, screen), {219, 522, 840, 106}},
      {GetEventCursorRect(0, screen), {1059, 640, 20, 20}},
      {GetEventPortraitRect(0, screen, kEventSideLeft), {104, 61, 422, 600}},
      {GetEventPortraitRect(0, screen, kEventSideRight), {754, 61, 422, 600}},
      {GetEventPortraitRect(0, screen, kEventSideCentre), {429, 61, 422, 600}},
      {GetEventNamePlateRect(0, screen, kEventSideLeft), {171, 516, 416, 0}},
      {GetEventNameRect(0, screen, kEventSideLeft), {211, 501, 336, 28}},
      {GetEventFrameOrnamentRect(0, screen), {1182, 676, 78, 24}},
      {GetEventButtonRect(0, screen, 1), {1194, 673, 32, 22}},
      {GetEventButtonRect(1, screen, 0), {1186, 678, 32, 22}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Fields(cases[i].got), cases[i].want) << i;
}

}  // namespace
