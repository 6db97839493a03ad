/*
 * Runs the crop dialog's model without a window: each test draws a picture whose colours encode
 * pixel position, builds a model for a target size and calls Start with a client size before using
 * it. The rectangle is then moved and sized by direct calls or by mouse points, and the tests read
 * back the rectangle, handle and scroll bars, or compare the pixels that Ok and Paint write. Three
 * coordinate systems meet here: a client point less the view's origin (0, 8) is a view point, and
 * adding the scroll positions gives a picture point. Options chosen in one model reach the next
 * through RememberedCropOptions, so the fixture resets that state around every test.
 */
#include "apps/portrait_editor/model/crop_dialog_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "apps/portrait_editor/model/picture_resample.h"
#include "fixtures/apps/tool_resources.h"

namespace facetool {
namespace {

// A picture as shown: pixel (x, y) is blue x, green y, red 100, alpha 128 + x % 100.
Surface ShownPicture(int32_t w, int32_t h) {
  Surface s(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = s.PixelAt(x, y);
      // The cast wraps at 256, so column 300 is stored as 44. The stretch test reads source
      // columns 30 to 127 and can therefore compare colours with plain coordinates.
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = 100;
      // Runs from 128 to 227 and starts again every 100 columns. It is never 0 or 255, so either
      // value in an unscaled result cannot have come from the picture.
      p[3] = uint8_t(128 + x % 100);
    }
  return s;
}

// Needed where the outline's alpha is under test, including the sizes that must ignore it. The
// stretch and resampler tests pass an empty CropMasks instead.
CropMasks BuiltMasks() {
  CropMasks masks;
  masks.s = fixtures::BuildOutlineMask(322);
  masks.l = fixtures::BuildOutlineMask(323);
  masks.ll = fixtures::BuildOutlineMask(324);
  return masks;
}

class CropModelTest : public ::testing::Test {
 protected:
  void SetUp() override { RememberedCropOptions() = CropOptions{}; }
  void TearDown() override { RememberedCropOptions() = CropOptions{}; }
};

TEST_F(CropModelTest, TheStartRectangleIsCutToThePictureInItsProportions) {
  const Surface shown = ShownPicture(300, 300);
  CropDialogModel ll(422, 600, shown, 300, 300);
  // 600 rows do not fit into 300, so the height becomes 300 and the width follows in proportion:
  // 300 * 422 / 600 = 211.
  ll.Start(800, 600);
  EXPECT_EQ(ll.CropRect().right, 211);
  EXPECT_EQ(ll.CropRect().bottom, 300);
  EXPECT_EQ(ll.CropRect().left, 0);
  // Right after Start the handle's x equals the rectangle's right. After a move or a resize it
  // lies one pixel further out, as the tests below expect.
  EXPECT_EQ(ll.HandleX(), 211);
  CropDialogModel m(204, 120, shown, 300, 300);
  m.Start(800, 600);
  EXPECT_EQ(m.CropRect().right, 204);  // fits: unchanged
  EXPECT_EQ(m.CropRect().bottom, 120);
  EXPECT_EQ(m.HandleX(), 204);
  // The working copy holds the picture, alpha included.
  EXPECT_EQ(ll.WorkingCopy().GetPixelAddress(7, 9)[0], 7);
  EXPECT_EQ(ll.WorkingCopy().GetPixelAddress(7, 9)[3], 135);
  EXPECT_FALSE(ll.WorkingCopy().TopDown());
}

TEST_F(CropModelTest, LayoutAtAnEightHundredBySixHundredClient) {
  const Surface shown = ShownPicture(100, 100);
  CropDialogModel model(96, 82, shown, 100, 100);
  model.Start(800, 600);
  struct Want {
    CropControl control;
    Rect rect;
  };
  // The view is 640 x 568 with its top-left at client (0, 8). The scroll, mouse and paint tests
  // take their numbers from this layout, so a change here shifts their expected values too.
  for (const Want& w :
       {Want{CropControl::View, {0, 8, 640, 576}}, Want{CropControl::Ok, {672, 24, 792, 48}},
        Want{CropControl::Cancel, {672, 64, 792, 88}},
        Want{CropControl::VerticalBar, {640, 8, 656, 576}},
        Want{CropControl::HorizontalBar, {0, 576, 640, 592}},
        Want{CropControl::Resize, {666, 504, 792, 524}},
        Want{CropControl::Smooth, {682, 524, 808, 544}},
        Want{CropControl::Sharp, {682, 544, 808, 564}},
        Want{CropControl::Transparency, {666, 572, 792, 592}}}) {
    const Rect r = model.PlaceOf(w.control);
    EXPECT_EQ(r.left, w.rect.left) << int(w.control);
    EXPECT_EQ(r.top, w.rect.top) << int(w.control);
    EXPECT_EQ(r.right, w.rect.right) << int(w.control);
    EXPECT_EQ(r.bottom, w.rect.bottom) << int(w.control);
  }
}

TEST_F(CropModelTest, ScrollBarsFollowThePictureAgainstTheView) {
  // Exactly the size of the view, the largest picture that needs no scrolling: both bars must stay
  // disabled.
  const Surface small = ShownPicture(640, 568);
  CropDialogModel fits(96, 82, small, 640, 568);
  fits.Start(800, 600);
  EXPECT_FALSE(fits.HorizontalBar().enabled);
  EXPECT_FALSE(fits.VerticalBar().enabled);
  const Surface large = ShownPicture(1000, 700);
  CropDialogModel scrolls(96, 82, large, 1000, 700);
  scrolls.Start(800, 600);
  EXPECT_TRUE(scrolls.HorizontalBar().enabled);
  // A limit is the picture's size less the view's: 1000 - 640 = 360 across and 700 - 568 = 132
  // down. A page is a quarter of the view, 568 / 4 = 142.
  EXPECT_EQ(scrolls.HorizontalBar().limit, 360);
  EXPECT_EQ(scrolls.VerticalBar().limit, 132);
  EXPECT_EQ(scrolls.VerticalBar().page, 142);
  // One page from 0 would be 142, past the limit, so the position stops at 132.
  scrolls.Scroll(true, ScrollCode::PageDown);
  EXPECT_EQ(scrolls.VerticalBar().position, 132);
  scrolls.Scroll(true, ScrollCode::LineUp);
  EXPECT_EQ(scrolls.VerticalBar().position, 131);
  scrolls.Scroll(false, ScrollCode::ThumbTrack, 200);
  // Back by a quarter of the view's width: 200 - 640 / 4 = 40.
  scrolls.Scroll(false, ScrollCode::PageUp);
  EXPECT_EQ(scrolls.HorizontalBar().position, 40);
  scrolls.Scroll(false, ScrollCode::Bottom);
  EXPECT_EQ(scrolls.HorizontalBar().position, 360);
  scrolls.Scroll(false, ScrollCode::EndScroll);
  EXPECT_EQ(scrolls.HorizontalBar().position, 360);
  // A new layout puts both bars back to 0.
  scrolls.Layout(900, 650);
  EXPECT_EQ(scrolls.HorizontalBar().position, 0);
  // The client grew by 100 and the view with it, to 740: 1000 - 740 = 260.
  EXPECT_EQ(scrolls.HorizontalBar().limit, 260);
}

TEST_F(CropModelTest, ResizingKeepsTheProportionsAndStopsThirteenPixelsFromTheCorner) {
  const Surface shown = ShownPicture(500, 400);
  CropDialogModel model(240, 240, shown, 500, 400);
  model.Start(800, 600);
  // A point almost on the rectangle's corner is pushed out to 13, and the rectangle ends one pixel
  // before the handle, which leaves it 12 x 12.
  model.ResizeCropTo(3, 3);
  EXPECT_EQ(model.HandleX(), 13);
  EXPECT_EQ(model.CropRect().right, 12);
  EXPECT_EQ(model.CropRect().bottom, 12);
  CropDialogModel ll(422, 600, shown, 500, 400);
  ll.Start(800, 600);
  ll.MoveCropTo(50, 20);  // the fitted rectangle is as high as the picture: top stays 0
  for (auto [x, y] : {std::pair{200, 150}, {120, 390}, {999, 999}, {70, 40}}) {
    ll.ResizeCropTo(x, y);
    const Rect r = ll.CropRect();
    // Integer division keeps TW:TH to within one pixel, inside the picture.
    EXPECT_LE(std::abs(r.Width() * 600 - r.Height() * 422), 600) << x << "," << y;
    EXPECT_LE(r.right, 500);
    EXPECT_LE(r.bottom, 400);
    EXPECT_GE(r.Width(), 12);
  }
  // Here the picture's height is the limit, not its width: 400 rows allow 400 * 422 / 600 = 281
  // columns, so the right side is 50 + 281 = 331, well short of 500.
  ll.ResizeCropTo(999, 999);
  EXPECT_EQ(ll.CropRect().bottom, 400);
  EXPECT_EQ(ll.CropRect().right, 50 + 400 * 422 / 600);
}

TEST_F(CropModelTest, MovesStopAtTheEdgesAndAWholePictureRectangleCannotMove) {
  const Surface shown = ShownPicture(300, 200);
  CropDialogModel model(96, 82, shown, 300, 200);
  model.Start(800, 600);
  model.MoveCropTo(250, -40);
  // The furthest left that keeps 96 columns inside the picture: 300 - 96 = 204.
  EXPECT_EQ(model.CropRect().left, 204);
  EXPECT_EQ(model.CropRect().top, 0);
  // The handle may lie outside the picture: 204 + 96 + 1 = 301 in a picture 300 wide.
  EXPECT_EQ(model.HandleX(), 301);
  model.MoveCropTo(-5, 500);
  EXPECT_EQ(model.CropRect().left, 0);
  EXPECT_EQ(model.CropRect().top, 118);
  const Surface same = ShownPicture(96, 82);
  CropDialogModel whole(96, 82, same, 96, 82);
  whole.Start(800, 600);
  whole.MoveCropTo(10, 10);
  EXPECT_EQ(whole.CropRect().left, 0);
  EXPECT_EQ(whole.CropRect().top, 0);
}

TEST_F(CropModelTest, TheMouseMovesAndSizesTheRectangle) {
  const Surface shown = ShownPicture(1000, 900);
  CropDialogModel model(96, 82, shown, 1000, 900);
  model.Start(800, 600);
  model.Scroll(false, ScrollCode::ThumbPosition, 10);
  // Inside the rectangle (view top-left is client 0, 8; scrolled 10 across): a move.
  auto press = model.LeftButtonDown(30, 28, true);
  EXPECT_TRUE(press.capture);
  EXPECT_EQ(press.cursor, CursorKind::Hand);
  // The rectangle follows the distance dragged, not the pointer itself: (30, 28) to (130, 58) is
  // 100 across and 30 down, added to its old place at (0, 0).
  model.MouseMove(130, 58);
  EXPECT_EQ(model.CropRect().left, 100);
  EXPECT_EQ(model.CropRect().top, 30);
  model.LeftButtonUp();
  EXPECT_FALSE(model.Dragging());
  // Below and to the right of it: a resize from there at once.
  press = model.LeftButtonDown(300, 200, false);
  EXPECT_FALSE(press.capture);
  EXPECT_EQ(press.cursor, CursorKind::SizeNwse);
  EXPECT_TRUE(model.Resizing());
  // Client 300 plus the scroll position 10. The press alone already moves the handle, before any
  // MouseMove.
  EXPECT_EQ(model.HandleX(), 310);
  model.MouseMove(400, 200);
  EXPECT_EQ(model.HandleX(), 410);
  EXPECT_EQ(model.CropRect().right, 409);
  model.LeftButtonUp();
  EXPECT_EQ(model.MouseMove(20, 20), std::nullopt);  // above and left of it: no cursor
  // A double click puts the top-left at the point.
  model.DoubleClick(60, 70);
  EXPECT_EQ(model.CropRect().left, 70);
  // 70 less the view's top of 8; the vertical bar is at 0. Across it is 60 + 10 = 70.
  EXPECT_EQ(model.CropRect().top, 62);
  // Outside the view a press starts nothing.
  press = model.LeftButtonDown(700, 100, true);
  EXPECT_TRUE(press.capture);
  EXPECT_FALSE(model.Dragging());
}

TEST_F(CropModelTest, AutoScrollMovesTheBarsOnlyDuringADrag) {
  const Surface shown = ShownPicture(1000, 900);
  CropDialogModel model(96, 82, shown, 1000, 900);
  model.Start(800, 600);
  // Far outside the view, but no button is down, so nothing scrolls.
  EXPECT_FALSE(model.AutoScroll(900, 700));
  model.LeftButtonDown(10, 20, true);
  // 574 is still above the view's bottom at 576, yet the vertical bar moves too: scrolling begins
  // just before the pointer leaves the view.
  EXPECT_TRUE(model.AutoScroll(646, 574));
  EXPECT_EQ(model.HorizontalBar().position, 20);
  EXPECT_EQ(model.VerticalBar().position, 20);
  EXPECT_TRUE(model.AutoScroll(-6, 100));
  EXPECT_EQ(model.HorizontalBar().position, 0);
  EXPECT_FALSE(model.AutoScroll(-5, 100));
}

TEST_F(CropModelTest, OkWithoutTransparencyCarriesTheMaskAlphaEverywhere) {
  const Surface shown = ShownPicture(600, 800);
  const CropMasks masks = BuiltMasks();
  // The picture holds the full 422 x 600, so the rectangle is not cut and Ok copies at scale 1.
  CropDialogModel model(422, 600, shown, 600, 800);
  model.Start(800, 600);
  model.SetTransparency(false);
  CDIB target;
  ASSERT_TRUE(model.Ok(target, masks));
  ASSERT_EQ(target.GetWidth(), 422);
  ASSERT_EQ(target.GetHeight(), 600);
  EXPECT_FALSE(target.TopDown());
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 422; ++x)
      ASSERT_EQ(target.GetPixelAddress(x, y)[3], masks.ll.GetPixelAddress(x, y)[3])
          << x << "," << y;
  // Row 599 is the bottom of the picture as seen, although the target stores its rows bottom-up.
  EXPECT_EQ(target.GetPixelAddress(0, 599)[3], 0);      // the soft left edge
  EXPECT_EQ(target.GetPixelAddress(211, 599)[3], 255);  // the bottom stays opaque
  EXPECT_EQ(target.GetPixelAddress(211, 10)[3], fixtures::FadeAlpha(10, 23));
  // With transparency on, the picture's own alpha stays where it is lower.
  CropDialogModel kept(240, 240, shown, 600, 800);
  kept.Start(800, 600);
  kept.SetTransparency(true);
  ASSERT_TRUE(kept.Ok(target, masks));
  // The lower of the two alphas wins. Picture column 100 has 128 + 100 % 100 = 128; its left
  // neighbour has 227, so 128 also shows that no neighbour was mixed in.
  EXPECT_EQ(target.GetPixelAddress(100, 100)[3], 128);
  // The picture has 128 here as well, but the mask's 0 is lower.
  EXPECT_EQ(target.GetPixelAddress(0, 100)[3], 0);
}

TEST_F(CropModelTest, MAndSsGetNoOutline) {
  const Surface shown = ShownPicture(300, 300);
  const CropMasks masks = BuiltMasks();
  // The masks are passed in and must go unused: with transparency off every pixel ends at 255, the
  // edges included.
  for (auto [w, h] : {std::pair{204, 120}, {48, 48}}) {
    CropDialogModel model(w, h, shown, 300, 300);
    model.Start(800, 600);
    model.SetTransparency(false);
    CDIB target;
    ASSERT_TRUE(model.Ok(target, masks));
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) ASSERT_EQ(target.GetPixelAddress(x, y)[3], 255) << w;
  }
}

TEST_F(CropModelTest, WithoutResizeThePlainStretchRuleHolds) {
  const Surface shown = ShownPicture(400, 300);
  CropDialogModel model(48, 48, shown, 400, 300);
  model.Start(800, 600);
  model.MoveCropTo(30, 20);
  // The handle lies one pixel beyond the rectangle, hence 101 for a width of 100.
  model.ResizeCropTo(30 + 101, 20 + 101);  // a 100 x 100 rectangle
  ASSERT_EQ(model.CropRect().Width(), 100);
  model.SetResize(false);
  EXPECT_FALSE(model.ResamplingEnabled());
  CDIB target;
  ASSERT_TRUE(model.Ok(target, CropMasks{}));
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 48; ++x) {
      const uint8_t* p = target.GetPixelAddress(x, y);
      // Each target pixel takes one source pixel, with the division rounded down: x = 47 reads
      // column 30 + 4700 / 48 = 127. Blending would break the equality.
      ASSERT_EQ(p[0], 30 + x * 100 / 48) << x;
      ASSERT_EQ(p[1], 20 + y * 100 / 48) << y;
      ASSERT_EQ(p[3], uint8_t(128 + (30 + x * 100 / 48) % 100));
    }
}

TEST_F(CropModelTest, ResizeOnUsesTheChosenResampler) {
  const Surface shown = ShownPicture(400, 300);
  for (const Resampling choice : {Resampling::Smooth, Resampling::Sharp}) {
    CropDialogModel model(96, 82, shown, 400, 300);
    model.Start(800, 600);
    // Makes the rectangle larger than the 96 x 82 target, so that there is something to resample.
    model.ResizeCropTo(151, 200);
    model.SetResampling(choice);
    CDIB target, expected;
    ASSERT_TRUE(model.Ok(target, CropMasks{}));
    // Must have the same size, depth and row order as Ok's target, because the raw bytes are
    // compared below.
    expected.Create(96, 82, h07tool::RowOrder::BottomUp, nullptr, 32);
    const Rect r = model.CropRect();
    (choice == Resampling::Smooth ? ResizePictureSmooth : ResizePictureSharp)(
        expected, model.WorkingCopy(), 96, 82, r.left, r.top, r.Width(), r.Height());
    EXPECT_EQ(std::memcmp(target.Bits(), expected.Bits(), size_t(target.GetBitsSize())), 0);
  }
}

TEST_F(CropModelTest, OptionsPersistAfterOkAndStayAfterCancel) {
  const Surface shown = ShownPicture(100, 100);
  CropDialogModel first(48, 48, shown, 100, 100);
  first.Start(800, 600);
  EXPECT_EQ(first.Options(), CropOptions{});
  first.SetTransparency(false);
  first.SetResampling(Resampling::Smooth);
  CDIB target;
  // Ok is what stores the options; the setters above change this model alone.
  first.Ok(target, CropMasks{});
  CropDialogModel second(48, 48, shown, 100, 100);
  second.Start(800, 600);
  EXPECT_FALSE(second.Options().transparency);
  EXPECT_EQ(second.Options().resampling, Resampling::Smooth);
  second.SetResize(false);  // then cancelled: nothing stored
  CropDialogModel third(48, 48, shown, 100, 100);
  third.Start(800, 600);
  EXPECT_TRUE(third.Options().resize);
  EXPECT_FALSE(third.Options().transparency);
}

// The paint buffer against the rules, pixel by pixel.
TEST_F(CropModelTest, PaintGreysOutsideInvertsTheEdgesAndDrawsAWholeHandle) {
  const Surface shown = ShownPicture(900, 700);
  CropDialogModel model(96, 82, shown, 900, 700);
  model.Start(800, 600);
  model.MoveCropTo(100, 50);
  for (const bool transparency : {false, true}) {
    model.SetTransparency(transparency);
    // Thumb positions are absolute, so the second round of the loop paints the same part of the
    // picture as the first.
    model.Scroll(false, ScrollCode::ThumbPosition, 30);
    model.Scroll(true, ScrollCode::ThumbPosition, 20);
    Surface buffer;
    model.Paint(buffer);
    ASSERT_EQ(buffer.Width(), 640);
    ASSERT_EQ(buffer.Height(), 568);
    CDIB region;
    region.Create(640, 568, h07tool::RowOrder::TopDown, nullptr, 32);
    const Rect crop = model.CropRect();
    (transparency ? RenderRegionOverChecker : RenderRegionOpaque)(model.WorkingCopy(), region, 30,
                                                                  20, &crop);
    // The rectangle in view coordinates: 100 - 30 = 70 and 50 - 20 = 30, then 96 and 82 further
    // on. The right and bottom lines run on column 166 and row 112, just outside the cropped
    // pixels.
    const int32_t l = 70, t = 30, r = 166, b = 112;
    // A 10 x 10 square that starts at the handle point, (197 - 30, 133 - 20) = (167, 113),
    // diagonally next to the lines' corner, so the two never overlap.
    const Rect handle{model.HandleX() - 30, model.HandleY() - 20, model.HandleX() - 20,
                      model.HandleY() - 10};
    for (int32_t y = 0; y < 568; ++y)
      for (int32_t x = 0; x < 640; ++x) {
        const uint8_t* want = region.GetPixelAddress(x, y);
        const uint8_t* got = buffer.PixelAt(x, y);
        // Each side leaves out one of its ends, which gives every corner to exactly one side. A
        // corner inverted twice would show its old colour again.
        const bool edge = (y == t && x >= l && x < r) || (x == r && y >= t && y < b) ||
                          (y == b && x > l && x <= r) || (x == l && y > t && y <= b);
        if (handle.Contains(x, y)) {
          const bool border = x == handle.left || x == handle.right - 1 || y == handle.top ||
                              y == handle.bottom - 1;
          ASSERT_EQ(got[0], border ? 255 : 0) << x << "," << y;
          continue;
        }
        // The complement is computed as an int and would be negative, so it is cut back to a byte
        // before the comparison.
        for (int k = 0; k < 3; ++k)
          ASSERT_EQ(got[k], edge ? uint8_t(~want[k]) : want[k]) << x << "," << y;
        ASSERT_EQ(got[3], 255);
      }
  }
}

TEST_F(CropModelTest, EdgesAreCutToTheViewAndTheHandleShowsOnlyWhole) {
  const Surface shown = ShownPicture(1200, 900);
  CropDialogModel model(240, 240, shown, 1200, 900);
  model.Start(800, 600);
  model.MoveCropTo(500, 400);  // the handle at (741, 641): beyond the view's 640 x 568
  Surface buffer;
  model.Paint(buffer);
  CDIB region;
  region.Create(640, 568, h07tool::RowOrder::TopDown, nullptr, 32);
  const Rect crop = model.CropRect();
  RenderRegionOverChecker(model.WorkingCopy(), region, 0, 0, &crop);
  // Counts the pixels that differ from the plain region. An inverted byte never equals its
  // original, so looking at one channel is enough.
  int32_t inverted = 0;
  for (int32_t y = 0; y < 568; ++y)
    for (int32_t x = 0; x < 640; ++x)
      if (buffer.PixelAt(x, y)[0] != region.GetPixelAddress(x, y)[0]) {
        ++inverted;
        EXPECT_TRUE((y == 400 && x >= 500) || (x == 500 && y > 400)) << x << "," << y;
      }
  // Columns 500 to 639 are 140 pixels and rows 401 to 567 are 167; the corner (500, 400) counts
  // with the top edge. The right and bottom edges lie beyond the view.
  EXPECT_EQ(inverted, 140 + 167);  // the top edge to the view's right, the left edge to its bottom
  EXPECT_NE(buffer.PixelAt(635, 545)[0], 0);  // no part of the handle from (631, 541) on
  model.Scroll(false, ScrollCode::ThumbPosition, 120);
  model.Scroll(true, ScrollCode::ThumbPosition, 110);
  model.Paint(buffer);
  // After scrolling the handle starts at (741 - 120, 641 - 110) = (621, 531) and its last pixel is
  // (630, 540).
  EXPECT_EQ(buffer.PixelAt(621, 531)[0], 255);  // the handle's border, wholly in view
  EXPECT_EQ(buffer.PixelAt(622, 532)[0], 0);
  EXPECT_EQ(buffer.PixelAt(630, 540)[1], 255);
}

}  // namespace
}  // namespace facetool
