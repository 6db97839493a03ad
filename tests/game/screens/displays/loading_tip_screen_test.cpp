// The loading display on the manual clock: its layout on a 1280 x 720 screen and on a wide
// one, the demo data's tip words within its boxes, the tip picture's slide and the texts' fade-in,
// the loading mark, the glow and the bands, the modes, the tip's own random numbers and the
// reference count.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fixtures/msg/loading_tip_messages.h"
#include "game/resource/text_measure.h"
#include "game/resource/wrap_text.h"
#include "game/screens/displays/loading_tip_screen.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_flags.h"
#include "lib/owinsys/system/random.h"
#include "lib/owinsys/system/system_clock.h"
#include "tests/game/screens/displays/loading_display_fixture.h"

namespace {

using loading_test::LoadingDisplayFixture;

// A screen rectangle in whole pixels: the top left corner, then the width and height. The want
// tables below list the numbers in that order.
struct LoadingBox {
  int32_t x, y, w, h;
};

// The casts cut an element's float position toward zero, so a box check can't see a fraction of a
// pixel. Where the fraction matters, the tests compare GetX() or GetY() as floats.
LoadingBox LoadingBoxOf(const draw_element* e) {
  return {int32_t(e->GetX()), int32_t(e->GetY()), e->GetWidth(), e->GetHeight()};
}

// The ASSERT leaves just this helper when the element is null: the failure is recorded under
// `what`, nothing is dereferenced and the calling test goes on to its next box. ASSERT macros need
// a function returning void, which is why the box is not returned from here.
void ExpectLoadingBox(const draw_element* e, LoadingBox want, const char* what) {
  ASSERT_NE(e, nullptr) << what;
  const LoadingBox got = LoadingBoxOf(e);
  EXPECT_EQ(got.x, want.x) << what;
  EXPECT_EQ(got.y, want.y) << what;
  EXPECT_EQ(got.w, want.w) << what;
  EXPECT_EQ(got.h, want.h) << what;
}

using LoadingTipScreenTest = LoadingDisplayFixture;

// The boxes hang together, so a changed bar height moves many of them. The content ends at 720 -
// 59 = 661, where the background (23 + 638) and the tip picture (61 + 600) end too and the bar
// begins. The left band's 396 and the right band's 884 pixels fill the 1280 between them, while
// the tail band waits just off the left edge.
TEST_F(LoadingTipScreenTest, LaysItselfOutOnA1280By720Screen) {
  CLoadingTipScreen::Acquire();
  CLoadingTipScreen* display = CLoadingTipScreen::GetInstance();
  ASSERT_NE(display, nullptr);
  const LoadingLayout& l = display->Layout();
  EXPECT_EQ(l.barHeight, 59);
  EXPECT_EQ(l.contentBottom, 661);
  EXPECT_EQ(l.leftBand, 396);
  EXPECT_EQ(l.tailBand, 2000);
  ExpectLoadingBox(display->Tile(0, 0), {0, 0, 84, 42}, "first tile");
  // Tiles are asked for by row, then column. The last one starts at x 1428, beyond the right edge,
  // and its row at y 630 runs past the content's bottom at 661, so the grid covers the whole area.
  ExpectLoadingBox(display->Tile(15, 17), {17 * 84, 15 * 42, 84, 42}, "last tile");
  ExpectLoadingBox(display->Background(), {0, 23, 1280, 638}, "background");
  ExpectLoadingBox(display->Element(CLoadingTipScreen::kBarEnd), {470, 661, 810, 59}, "bar end");
  ExpectLoadingBox(display->Element(CLoadingTipScreen::kBarBase), {0, 661, 1280, 59}, "bar base");
  ExpectLoadingBox(display->Element(CLoadingTipScreen::kRightBand), {396, 661, 884, 59},
                   "right band");
  ExpectLoadingBox(display->Element(CLoadingTipScreen::kLeftBand), {0, 661, 396, 59}, "left band");
  ExpectLoadingBox(display->Element(CLoadingTipScreen::kTailBand), {-2000, 661, 2000, 59},
                   "tail band");
  ExpectLoadingBox(display->Element(CLoadingTipScreen::kBarLine), {0, 661, 1280, 2}, "bar line");
  // This is the picture's place before its slide; the slide carries it 75 pixels right, to x 144.
  ExpectLoadingBox(display->Element(CLoadingTipScreen::kTipPicture), {69, 61, 422, 600},
                   "tip picture");
  ExpectLoadingBox(display->Element(CLoadingTipScreen::kTitle), {618, 322, 360, 28}, "title");
  ExpectLoadingBox(display->Element(CLoadingTipScreen::kTipText), {618, 359, 492, 170}, "tip text");
  ExpectLoadingBox(display->Element(CLoadingTipScreen::kTextFrame), {554, 290, 620, 271},
                   "text frame");
  // The mark's frames are the elements from index 0 on, so the loop index serves as the element
  // id. They lie on one another in the same box, and alpha picks the one that shows.
  for (int32_t i = 0; i < CLoadingTipScreen::kMarkFrames; ++i)
    ExpectLoadingBox(display->Element(i), {1033, 572, 90, 52}, "mark frame");
  ExpectLoadingBox(display->Element(CLoadingTipScreen::kMarkBase), {1043, 624, 69, 31},
                   "mark base");
  EXPECT_EQ(display->BackdropPicture()->GetX(), 99.0f);
  EXPECT_EQ(display->BackdropPicture()->GetY(), 35.0f);
  // The tip is drawn at random, so the expected picture is looked up by the index the display
  // reports.
  EXPECT_EQ(display->Element(CLoadingTipScreen::kTipPicture)->GetImageId(),
            LoadingTipTable[size_t(display->GetTipIndex())].picture);
}

TEST_F(LoadingTipScreenTest, EveryTipsWordsOfTheDemoDataFitTheDisplaysBoxes) {
  CLoadingTipScreen::Acquire();
  const CLoadingTipScreen& display = *CLoadingTipScreen::GetInstance();
  const auto* title = dynamic_cast<const text_element*>(display.Element(CLoadingTipScreen::kTitle));
  const auto* text =
      dynamic_cast<const text_element*>(display.Element(CLoadingTipScreen::kTipText));
  ASSERT_NE(title, nullptr);
  ASSERT_NE(text, nullptr);
  // Sizes and line heights come from the flags of the display's own text elements, so a change of
  // font there is measured here too.
  const text_metrics titleFont = TextMetricsOf(title->GetTextFlags());
  const text_metrics textFont = TextMetricsOf(text->GetTextFlags());
  std::map<int32_t, std::string> words;
  // Indexing the map with an id that has no message inserts an empty string, so a missing text
  // fails the empty checks below with the tip's title id in the trace. References into a std::map
  // outlive later insertions, so `name` stays valid when the next lookup adds an entry.
  for (const auto& [id, said] : fixtures::LoadingTipMessages()) words[id] = said;
  for (const LoadingTip& tip : LoadingTipTable) {
    SCOPED_TRACE(tip.title);
    const std::string& name = words[tip.title];
    // A tip's advice is the message right after its title.
    const std::string& advice = words[tip.title + 1];
    EXPECT_FALSE(name.empty());
    EXPECT_FALSE(advice.empty());
    EXPECT_LE(MeasureTextBlock(name.c_str(), titleFont.size), title->GetWidth()) << name;
    std::string wrapped;
    // The title has to fit on one line, but the advice may wrap: it is broken at the box's width
    // and the number of lines times the line height is held against the box's height.
    const int32_t lines =
        WrapText(advice.c_str(), wrapped, text->GetWidth(), nullptr, true, textFont.size);
    EXPECT_LE(lines * textFont.lineHeight, text->GetHeight()) << wrapped;
  }
}

class WideLoadingTipScreenTest : public LoadingDisplayFixture {
 protected:
  // At 560 high the bar takes 45 pixels and leaves 515 for the content.
  CSize ScreenSize() const override { return {1280, 560}; }
};

// 1280 / 515 is more than 2: the tiles' height follows the width.
TEST_F(WideLoadingTipScreenTest, TileHeightFollowsTheWidthOnAWideScreen) {
  CLoadingTipScreen::Acquire();
  const LoadingLayout& l = CLoadingTipScreen::GetInstance()->Layout();
  EXPECT_EQ(l.contentBottom, 515);
  // In whole numbers this is 53760 / 660 = 81. On the 1280 x 720 screen the ratio 1280 / 661 is
  // about 1.94, so the content's height decides and 27762 / 660 gives 42.
  EXPECT_EQ(l.tileHeight, 1280 * 42 / 660);
  EXPECT_EQ(ComputeLoadingLayout(1280, 720).tileHeight, 661 * 42 / 660);
}

TEST_F(LoadingTipScreenTest, TipPictureSlidesInAndTheTextsFadeInFromTheNinthStep) {
  CLoadingTipScreen::Acquire();
  CLoadingTipScreen& display = *CLoadingTipScreen::GetInstance();
  const draw_element* picture = display.Element(CLoadingTipScreen::kTipPicture);
  const draw_element* title = display.Element(CLoadingTipScreen::kTitle);
  // Less than a tick's time moves nothing.
  plat::os::AdvanceTestClockMs(30);
  display.Update();
  // 500 is the slide timer's full value, so the 30 ms were not taken for a step.
  EXPECT_EQ(display.GetSlideTimer(), 500);
  std::vector<int32_t> moves;
  std::vector<int32_t> textAlphas;
  int32_t x = int32_t(picture->GetX());
  for (int32_t step = 1; step <= 17; ++step) {
    TickOnce(display);
    // Differences of whole-pixel positions add up without loss: the seventeen moves sum to 75,
    // which is 144 - 69.
    moves.push_back(int32_t(picture->GetX()) - x);
    x = int32_t(picture->GetX());
    textAlphas.push_back(display.GetTextAlpha());
  }
  EXPECT_EQ(moves, (std::vector<int32_t>{11, 10, 9, 8, 7, 6, 5, 4, 3, 3, 2, 2, 1, 1, 1, 1, 1}));
  EXPECT_EQ(int32_t(picture->GetX()), 144);
  EXPECT_EQ(int32_t(picture->GetY()), 61);
  EXPECT_EQ(picture->GetAlpha(), 128);
  // The first nine entries are enough to pin the start of the fade: eight steps at 0, then 5.
  EXPECT_EQ((std::vector<int32_t>(textAlphas.begin(), textAlphas.begin() + 9)),
            (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 5}));
  EXPECT_EQ(title->GetAlpha(), display.GetTextAlpha());
  // The slide has ended: more ticks leave the picture, and the texts reach full alpha.
  for (int32_t i = 0; i < 30; ++i) TickOnce(display);
  EXPECT_EQ(int32_t(picture->GetX()), 144);
  EXPECT_EQ(display.GetTextAlpha(), 128);
  EXPECT_EQ(display.Element(CLoadingTipScreen::kTextFrame)->GetAlpha(), 128);
  // The backdrop picture ends at four fifths of the picture's alpha.
  EXPECT_EQ(display.BackdropPicture()->GetAlpha(), (128 / 5) * 4);
}

TEST_F(LoadingTipScreenTest, MarkGlowAndBandsRunOnTheirTicks) {
  CLoadingTipScreen::Acquire();
  CLoadingTipScreen& display = *CLoadingTipScreen::GetInstance();
  std::vector<int32_t> frames;
  std::vector<int32_t> glows;
  for (int32_t i = 0; i < 63; ++i) {
    TickOnce(display);
    // The mark moves on every third tick, so it is sampled after ticks 3, 6, 9 and so on. The 21
    // samples climb to 10, fall back to 0 and start up again at 1.
    if (i % 3 == 2) frames.push_back(display.GetMarkFrame());
    if (i < 22) glows.push_back(display.GetBlinkAlpha());
  }
  EXPECT_EQ(frames,
            (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1}));
  // The glow gains 5 a tick, reaches 100 on the twentieth and then falls by the same amount.
  EXPECT_EQ(glows[0], 5);
  EXPECT_EQ(glows[19], 100);
  EXPECT_EQ(glows[20], 95);
  EXPECT_EQ(glows[21], 90);
  // Only the frame at the index shows.
  for (int32_t i = 0; i < CLoadingTipScreen::kMarkFrames; ++i)
    EXPECT_EQ(display.Element(i)->GetAlpha(), i == 1 ? 128 : 0) << i;
  // 63 steps of 24 pixels; the tail band (from -2000) has not reached the screen's edge.
  const int32_t moved = 63 * 24;
  // The three bands are 2000 + 396 + 884 = 3280 pixels long together, the same distance a band
  // goes back. That keeps them joined after a wrap: here the left band starts at -1768, the right
  // at -1372 and the tail at -488, each where the one before it ends.
  EXPECT_EQ(display.Element(CLoadingTipScreen::kTailBand)->GetX(), float(-2000 + moved));
  // The left band passed the edge at x 1,296 once and went back by 2,000 + 1,280.
  EXPECT_EQ(display.Element(CLoadingTipScreen::kLeftBand)->GetX(), float(moved - 3280));
  // The right band starts 396 further on and so passes the edge earlier, at x 1284 on tick 37, but
  // it too has wrapped once by now.
  EXPECT_EQ(display.Element(CLoadingTipScreen::kRightBand)->GetX(), float(396 + moved - 3280));
  EXPECT_EQ(display.Element(CLoadingTipScreen::kLeftBand)->GetY(), 661.0f);
}

// One mode and the groups it shows; a group that is off must have alpha 0 and must not have moved.
struct LoadingModeCase {
  int32_t mode;
  bool backdrop, tip, frame, bar;
};

TEST_F(LoadingTipScreenTest, ModesShowTheirGroups) {
  constexpr LoadingModeCase kCases[] = {
      {0, false, false, false, false},
      {1, false, true, true, true},
      {2, true, true, false, true},
  };
  for (const LoadingModeCase& c : kCases) {
    SCOPED_TRACE(c.mode);
    // Each pass ends with a release, so the display is built anew for every mode; with a reference
    // left over, Acquire would merely count. The mode is set before the first tick, so no step
    // runs in another mode.
    CLoadingTipScreen::ResetAnimation();
    CLoadingTipScreen::Acquire();
    CLoadingTipScreen& display = *CLoadingTipScreen::GetInstance();
    display.SetMode(c.mode);
    // Forty ticks outlast the slide's seventeen and the texts' fade, yet move the bands just 960
    // pixels, short of a wrap.
    for (int32_t i = 0; i < 40; ++i) TickOnce(display);
    EXPECT_EQ(display.Tile(3, 4)->GetAlpha(), c.backdrop ? 128 : 0);
    EXPECT_EQ(display.Background()->GetAlpha(), c.backdrop ? 128 : 0);
    EXPECT_EQ(display.Element(CLoadingTipScreen::kTipPicture)->GetAlpha(), c.tip ? 128 : 0);
    EXPECT_EQ(int32_t(display.Element(CLoadingTipScreen::kTipPicture)->GetX()), c.tip ? 144 : 69);
    EXPECT_EQ(display.GetTextAlpha(), c.tip ? 128 : 0);
    EXPECT_EQ(display.Element(CLoadingTipScreen::kTextFrame)->GetAlpha(), c.frame ? 128 : 0);
    EXPECT_EQ(display.Element(CLoadingTipScreen::kBarBase)->GetAlpha(), c.bar ? 128 : 0);
    EXPECT_EQ(display.Element(CLoadingTipScreen::kLeftBand)->GetX(), c.bar ? 40.0f * 24 : 0.0f);
    // The division is in whole numbers: 128 / 5 is 25, so the backdrop picture ends at 100 and not
    // 102.
    EXPECT_EQ(display.BackdropPicture()->GetAlpha(), c.backdrop ? (128 / 5) * 4 : 0);
    // The loading mark is of no group: 13 steps up to 10 and back to 7.
    EXPECT_EQ(display.GetMarkFrame(), 7);
    CLoadingTipScreen::Release();
  }
}

TEST_F(LoadingTipScreenTest, TipComesFromTheDisplaysOwnNumbersSeededByTheTime) {
  plat::os::AdvanceTestClockMs(123457);
  // A known state in the shared generator shows whether building the display draws from it: it
  // must still be 777 afterwards.
  SetRandomState(777);
  CLoadingTipScreen::Acquire();
  EXPECT_EQ(GetRandomState(), 777u);
  // The test clock stands still between Acquire and this line, so the same seed can be rebuilt
  // from the time. The tip must be the first number drawn from that stream; a draw put before it
  // would change the tip.
  CRandomStream same(static_cast<uint32_t>(GetTimeMs()));
  EXPECT_EQ(CLoadingTipScreen::GetInstance()->GetTipIndex(), same.Int(kLoadingTipCount));
  EXPECT_EQ(LoadingTipTable[0].picture, 32271);
  EXPECT_EQ(LoadingTipTable[0].title, 11612);
  EXPECT_EQ(LoadingTipTable[127].picture, 34206);
  EXPECT_EQ(LoadingTipTable[127].title, 14869);
}

TEST_F(LoadingTipScreenTest, SecondAcquireOnlyCountsAndReleaseAtZeroDoesNothing) {
  // A release with nothing held leaves the count at 0 and builds nothing.
  CLoadingTipScreen::Release();
  EXPECT_EQ(CLoadingTipScreen::GetReferenceCount(), 0);
  EXPECT_EQ(CLoadingTipScreen::GetInstance(), nullptr);

  CLoadingTipScreen::Acquire();
  CLoadingTipScreen& display = *CLoadingTipScreen::GetInstance();
  // Five ticks leave the picture in mid-slide, at x 114, so a second Acquire that restarted the
  // slide would show in the position and the timer.
  for (int32_t i = 0; i < 5; ++i) TickOnce(display);
  const int32_t tip = display.GetTipIndex();
  const float pictureX = display.Element(CLoadingTipScreen::kTipPicture)->GetX();
  const int32_t slide = display.GetSlideTimer();
  // With the time moved on, a new seed would differ from the first one, so drawing the tip again
  // could not pass unnoticed by repeating the seed.
  plat::os::AdvanceTestClockMs(5000);
  CLoadingTipScreen::Acquire();
  EXPECT_EQ(CLoadingTipScreen::GetReferenceCount(), 2);
  EXPECT_EQ(CLoadingTipScreen::GetInstance(), &display);
  EXPECT_EQ(display.GetTipIndex(), tip);
  EXPECT_EQ(display.Element(CLoadingTipScreen::kTipPicture)->GetX(), pictureX);
  EXPECT_EQ(display.GetSlideTimer(), slide);
  CLoadingTipScreen::Release();
  EXPECT_TRUE(display.IsBuilt());
  EXPECT_NE(display.Tile(0, 0), nullptr);
  // The last release drops the elements and the instance pointer, but the object must outlive it:
  // the checks below still go through the reference taken earlier.
  CLoadingTipScreen::Release();
  EXPECT_EQ(CLoadingTipScreen::GetInstance(), nullptr);
  EXPECT_FALSE(display.IsBuilt());
  EXPECT_EQ(display.Tile(0, 0), nullptr);
  CLoadingTipScreen::Release();
  EXPECT_EQ(CLoadingTipScreen::GetReferenceCount(), 0);
  // The restarted animation slides the kept tip in again.
  CLoadingTipScreen::Acquire();
  CLoadingTipScreen::ResetAnimation();
  TickOnce(*CLoadingTipScreen::GetInstance());
  // One tick takes 30 from the full 500, which shows that the slide began afresh and did not
  // resume where the five ticks had left it.
  EXPECT_EQ(CLoadingTipScreen::GetInstance()->GetSlideTimer(), 470);
}

}  // namespace
