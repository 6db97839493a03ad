// The nine-slice frame and the three-slice bars over the catalogue's 16 x 16 test pictures:
// where each piece lies, what is stretched, what is hidden, and the colour grid.
#include <gtest/gtest.h>

#include "game/ui/elements/bar_element.h"
#include "game/ui/elements/frame_element.h"
#include "game/ui/elements/image_element.h"
#include "tests/game/ui/element_recorder.h"
#include "tests/game/ui/ui_archive_fixture.h"

namespace {

using uitest::RecordedQuad;

constexpr int32_t kFrameBase = 29916;  // nine pictures 29916 .. 29924
// The bars take three pictures in a row from here: the start cap, the middle and the end cap.
constexpr int32_t kCap = 31386;

// DrawOnce returns the quads in the order they were drawn, so a test can name a piece by its
// index. A hidden piece sends no quad, which moves the later pieces down; this is why the tests
// assert the count before they index.
class FrameBarTest : public uitest::UiArchiveTest {
 protected:
  void SetUp() override {
    UiArchiveTest::SetUp();
    ASSERT_TRUE(Build());
  }
  std::vector<RecordedQuad> DrawOnce(draw_element& element, const CRect* clip = nullptr) {
    element.Layout(clip);
    recorder_.Begin();
    element.Draw();
    EXPECT_EQ(recorder_.Device()->Get2DPixelMode(), kUiDrawModeTextured);
    EXPECT_EQ(recorder_.Device()->Get2DPixelShader(), nullptr);
    EXPECT_FALSE(recorder_.Device()->GetAlphaTestEnable());
    EXPECT_FALSE(recorder_.Device()->GetScissorTestEnable());
    return recorder_.End();
  }
};

TEST_F(FrameBarTest, ANineSliceFrameStretchesItsEdgesAndCentreBetweenItsCorners) {
  // The 16 pixel corners leave 100 - 32 = 68 for the middle column and 60 - 32 = 28 for the middle
  // row. The right column starts at 10 + 100 - 16 = 94 and the bottom row at 20 + 60 - 16 = 64.
  frame_element frame(kFrameBase, CPoint(10, 20), 100, 60, false);
  const std::vector<RecordedQuad> quads = DrawOnce(frame);
  ASSERT_EQ(quads.size(), 9u);
  struct Expected {
    float left, top, width, height;
  };
  // In piece order: top-left, top, top-right, left, centre, right, bottom-left, bottom,
  // bottom-right.
  const Expected expected[9] = {{10, 20, 16, 16}, {26, 20, 68, 16}, {94, 20, 16, 16},
                                {10, 36, 16, 28}, {26, 36, 68, 28}, {94, 36, 16, 28},
                                {10, 64, 16, 16}, {26, 64, 68, 16}, {94, 64, 16, 16}};
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(quads[i].Left(), expected[i].left);
    EXPECT_EQ(quads[i].Top(), expected[i].top);
    EXPECT_EQ(quads[i].Width(), expected[i].width);
    EXPECT_EQ(quads[i].Height(), expected[i].height);
  }
}

TEST_F(FrameBarTest, AFrameCreatesItsPiecesAgainOnlyForANewSizeAndMovesAtItsNextLayout) {
  frame_element frame(kFrameBase, CPoint(0, 0), 100, 60, false);
  frame.Layout(nullptr);
  // Held only to compare addresses while the size is unchanged. A layout with kRecreate set makes
  // the pieces anew, so this pointer must not be used after that.
  const gradient_image_element* piece = frame.Piece(0);
  frame.SetFrameSize(100, 60);
  EXPECT_EQ(frame.GetFrameFlags() & frame_element::kRecreate, 0);
  frame.SetX(50);
  EXPECT_EQ(frame.Piece(0)->GetX(), 0.f);  // nothing moves until the layout
  frame.Layout(nullptr);
  EXPECT_EQ(frame.Piece(0), piece);
  EXPECT_EQ(frame.Piece(0)->GetX(), 50.f);
  // A new size only raises the flag; the pieces follow at the next Layout, where the top edge
  // becomes 120 - 32 = 88 wide.
  frame.SetFrameSize(120, 60);
  EXPECT_NE(frame.GetFrameFlags() & frame_element::kRecreate, 0);
  frame.Layout(nullptr);
  EXPECT_EQ(frame.Piece(1)->GetWidth(), 88);
}

// Widgets set their elements' places every frame: setting the place a frame already has lays
// nothing out again, while a move or a new clip does.
TEST_F(FrameBarTest, AFrameLaysItsPiecesOutAgainOnlyForAMoveOrANewClip) {
  frame_element frame(kFrameBase, CPoint(10, 20), 100, 60, false);
  frame.Layout(nullptr);
  frame.SetX(10);
  frame.SetY(20);
  EXPECT_EQ(frame.GetFrameFlags() & frame_element::kRelayout, 0);
  frame.SetY(30);
  EXPECT_NE(frame.GetFrameFlags() & frame_element::kRelayout, 0);
  frame.Layout(nullptr);

  // A clip at x 60 hides the right column and cuts the top edge (the second quad).
  const CRect clip(0, 0, 60, 200);
  // The right column starts at 94, beyond the clip, so three of the nine pieces vanish. The top
  // edge, 26 to 94, now ends at 60.
  std::vector<RecordedQuad> quads = DrawOnce(frame, &clip);
  ASSERT_EQ(quads.size(), 6u);
  EXPECT_EQ(quads[1].Left() + quads[1].Width(), 60.f);
  const CRect wider(0, 0, 80, 200);
  // The right column is still hidden, but the top edge must grow again to 80. That holds only if
  // each layout cuts the full piece, not what the last clip left of it.
  quads = DrawOnce(frame, &wider);
  ASSERT_EQ(quads.size(), 6u);
  EXPECT_EQ(quads[1].Left() + quads[1].Width(), 80.f);
  // Going from a clip to none counts as a new clip too; otherwise the pieces would stay cut.
  quads = DrawOnce(frame);  // no clip: the whole frame again
  ASSERT_EQ(quads.size(), 9u);
  EXPECT_EQ(quads[1].Left() + quads[1].Width(), 94.f);
}

TEST_F(FrameBarTest, AFrameWithoutCornersStretchesItsEdgesOverTheWholeWidth) {
  frame_element::piece_ids ids = frame_element::IdsFromBase(kFrameBase);
  // Indexes 0, 2, 6 and 8 are the corners in piece order, and -1 stands for no picture. Such a
  // piece is never created, so Piece returns null for it.
  ids[0] = ids[2] = ids[6] = ids[8] = -1;
  frame_element frame(ids, CPoint(0, 0), 100, 60, true);
  frame.Layout(nullptr);
  EXPECT_EQ(frame.Piece(0), nullptr);
  // With no corner to make room for, the top edge starts at the frame's own left and takes all 100
  // pixels.
  EXPECT_EQ(frame.Piece(1)->GetX(), 0.f);
  EXPECT_EQ(frame.Piece(1)->GetWidth(), 100);
  EXPECT_EQ(frame.Background().GetWidth(), 100);
  // The background is drawn first, under the five pieces.
  EXPECT_EQ(DrawOnce(frame).size(), 6u);
}

TEST_F(FrameBarTest, AFrameSmallerThanItsCornersDrawsNoStretchedPiece) {
  // The corners need 32 pixels each way and the frame has 20, so a stretched piece would be -12
  // wide or high. Such pieces are left out, and the corners overlap.
  frame_element frame(kFrameBase, CPoint(0, 0), 20, 20, false);
  EXPECT_EQ(DrawOnce(frame).size(), 4u);  // the corners only, none mirrored
}

TEST_F(FrameBarTest, TheColourGridInterpolatesTheCornersAcrossThePieces) {
  frame_element frame(kFrameBase, CPoint(0, 0), 100, 60, false);
  frame.Layout(nullptr);
  frame.SetVerticalGradient(0xFF000000u, 0xFF00003Cu);  // 0 to 60 in the low byte down 60 px
  frame.Layout(nullptr);
  // Corner colours run top-left, top-right, bottom-left, bottom-right. 0x3C is 60, one step per
  // pixel, so the low byte equals the row. The corner piece ends with the 0x10 the centre starts
  // with, and the centre ends at row 60 - 16 = 44, or 0x2C.
  const uint32_t* top = frame.Piece(0)->GetCornerColours();
  EXPECT_EQ(top[0], 0xFF000000u);
  EXPECT_EQ(top[2], 0xFF000010u);  // row 16
  const uint32_t* centre = frame.Piece(4)->GetCornerColours();
  EXPECT_EQ(centre[0], 0xFF000010u);
  EXPECT_EQ(centre[3], 0xFF00002Cu);  // row 44
  // One flat colour ends the gradient and reaches the pieces at once, without another Layout.
  frame.SetColour(0xFF808080u);
  EXPECT_EQ(frame.GetFrameFlags() & frame_element::kGradient, 0);
  EXPECT_EQ(frame.Piece(4)->GetCornerColours()[3], 0xFF808080u);
}

TEST_F(FrameBarTest, ABarStretchesItsMiddleBetweenItsCapsOrHidesIt) {
  struct Case {
    int32_t length;
    bool middle;
    float endLeft;
  };
  // At length 100 the end cap lies at 100 - 16 = 84 and the middle gets 68. At 30 the middle would
  // be 30 - 32 = -2 wide, so it is hidden and the end cap at 14 overlaps the first by two pixels.
  for (const Case c : {Case{100, true, 84}, Case{30, false, 14}}) {
    SCOPED_TRACE(c.length);
    bar_element bar(CPoint(5, 0), c.length, 16, kCap, kCap + 1, kCap + 2, true);
    const std::vector<RecordedQuad> quads = DrawOnce(bar);
    ASSERT_EQ(quads.size(), c.middle ? 3u : 2u);
    EXPECT_EQ(quads[0].Left(), 5.f);
    EXPECT_EQ(quads.back().Left(), 5 + c.endLeft);
    if (c.middle) {
      EXPECT_EQ(quads[1].Left(), 21.f);
      EXPECT_EQ(quads[1].Width(), 68.f);
    }
  }
  // Without a middle picture the caps keep their places and the gap between them stays empty.
  bar_element noMiddle(CPoint(0, 0), 100, 16, kCap, -1, kCap + 2, true);
  EXPECT_EQ(DrawOnce(noMiddle).size(), 2u);
}

TEST_F(FrameBarTest, ABarScalesItsCapsToItsThicknessAndResizes) {
  bar_element bar(CPoint(0, 0), 100, 32, kCap, kCap + 1, kCap + 2, true);
  std::vector<RecordedQuad> quads = DrawOnce(bar);
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].Height(), 32.f);
  EXPECT_EQ(quads[1].Height(), 32.f);
  bar.SetWidth(50);
  quads = DrawOnce(bar);
  ASSERT_EQ(quads.size(), 3u);
  // The caps are stretched across the bar only: they are 32 high but still 16 long, so the middle
  // is 50 - 32 = 18 and the end cap starts at 50 - 16 = 34.
  EXPECT_EQ(quads[1].Width(), 18.f);
  EXPECT_EQ(quads[2].Left(), 34.f);
  EXPECT_EQ(bar.GetWidth(), 50);
  EXPECT_EQ(bar.GetHeight(), 32);
}

TEST_F(FrameBarTest, AVerticalBarRunsDown) {
  // The last argument chooses the direction. With false the length of 60 runs down: the middle
  // gets 60 - 32 = 28 and the end cap starts at 44.
  bar_element bar(CPoint(0, 0), 60, 16, kCap, kCap + 1, kCap + 2, false);
  const std::vector<RecordedQuad> quads = DrawOnce(bar);
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[1].Top(), 16.f);
  EXPECT_EQ(quads[1].Height(), 28.f);
  EXPECT_EQ(quads[2].Top(), 44.f);
}

// A vertical bar's width is its thickness and its height its length, as its widget sizes it.
TEST_F(FrameBarTest, AVerticalBarTakesItsLengthFromItsHeight) {
  bar_element bar(CPoint(0, 0), 60, 16, kCap, kCap + 1, kCap + 2, false);
  bar.SetWidth(12);
  bar.SetHeight(100);
  EXPECT_EQ(bar.GetWidth(), 12);
  EXPECT_EQ(bar.GetHeight(), 100);
  // The thickness of 12 does not shorten the caps: they stay 16 long, which leaves 100 - 32 = 68
  // for the middle and puts the end cap at 84.
  const std::vector<RecordedQuad> quads = DrawOnce(bar);
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[1].Top(), 16.f);
  EXPECT_EQ(quads[1].Height(), 68.f);
  EXPECT_EQ(quads[2].Top(), 84.f);
}

TEST_F(FrameBarTest, AGaugeFillsUpToItsLength) {
  struct Case {
    int32_t length;
    std::vector<std::pair<float, float>> parts;  // left and width of each drawn part
  };
  // A gauge's parts never overlap, and their widths add up to its length. Up to 32 the first part
  // fills to 16 before a second one starts, so 8 is one cut part and 20 is 16 + 4. At 40 both ends
  // have their full 16 and the middle takes the remaining 8.
  const Case cases[] = {{0, {}},
                        {8, {{0, 8}}},
                        {20, {{0, 16}, {16, 4}}},
                        {32, {{0, 16}, {16, 16}}},
                        {40, {{0, 16}, {16, 8}, {24, 16}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    gauge_bar_element gauge(c.length, 16, kCap, kCap + 1, kCap + 2, true);
    const std::vector<RecordedQuad> quads = DrawOnce(gauge);
    ASSERT_EQ(quads.size(), c.parts.size());
    for (size_t i = 0; i < quads.size(); ++i) {
      EXPECT_EQ(quads[i].Left(), c.parts[i].first) << i;
      EXPECT_EQ(quads[i].Width(), c.parts[i].second) << i;
    }
  }
}

TEST_F(FrameBarTest, SwappedCapsAreMirrored) {
  bar_element bar(CPoint(0, 0), 100, 16, kCap, kCap + 1, kCap + 2, true);
  // Set before DrawOnce lays the bar out, and added to the present flags so that the others are
  // kept.
  bar.SetBarFlags(bar.GetBarFlags() | bar_element::kSwapCaps);
  const std::vector<RecordedQuad> quads = DrawOnce(bar);
  ASSERT_EQ(quads.size(), 3u);
  // The u coordinate falls from left to right, so the picture is turned over. The start of the bar
  // now shows the end cap's picture.
  EXPECT_GT(quads[0].c[0].u, quads[0].c[1].u);  // left u on the right
  EXPECT_EQ(bar.Part(0)->GetImageId(), kCap + 2);
}

}  // namespace
