/*
 * Checks the picture scalers and region renderers against slow models that work out one pixel at a
 * time. Source pictures come from fixed seeds, so a failure repeats. The code under test and the
 * model each fill their own 32-bit bottom-up picture, and the two are compared byte for byte,
 * alpha included. That leaves no tolerance: a model has to truncate and clamp at the same points
 * as the code it mirrors. The remaining tests pin single properties with values worked out by
 * hand.
 */
#include "apps/portrait_editor/model/picture_resample.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace facetool {
namespace {

using h07tool::RowOrder;

// Each byte, alpha too, is the low byte of one generator output, so a seed and a size fix the
// whole picture.
CDIB RandomPicture(int32_t w, int32_t h, uint32_t seed) {
  CDIB picture;
  picture.Create(w, h, RowOrder::BottomUp, nullptr, 32);
  std::mt19937 random(seed);
  for (int64_t i = 0; i < picture.GetBitsSize(); ++i) picture.Bits()[i] = uint8_t(random());
  return picture;
}

CDIB Target(int32_t w, int32_t h) {
  CDIB picture;
  picture.Create(w, h, RowOrder::BottomUp, nullptr, 32);
  return picture;
}

// Byte k of source pixel (x, y), y counted from the bottom.
double S(const CDIB& p, int x, int y, int k) {
  // GetPixelAddress counts rows from the top, so y = 0 of a 30-row picture is its row 29.
  return p.GetPixelAddress(x, p.GetHeight() - 1 - y)[k];
}

// Cubic convolution weight for a sample at distance t. W(0) = 1 and W(1) = W(2) = 0, so a point
// that falls on a pixel returns that pixel. Halfway between two pixels the four weights are
// -0.0625, 0.5625, 0.5625 and -0.0625, which sum to 1; the negative ones cause the overshoot.
double W(double t) {
  if (t < 0) t = -t;
  if (t <= 1) return 1.5 * t * t * t - 2.5 * t * t + 1;
  if (t < 2) return -0.5 * t * t * t + 2.5 * t * t - 4 * t + 2;
  return 0;
}

// The formulas as written, pixel by pixel, in double precision.
CDIB ReferenceResize(const CDIB& src, int tw, int th, int left, int top, int cw, int ch,
                     bool sharp) {
  CDIB out = Target(tw, th);
  const int W_ = src.GetWidth(), H_ = src.GetHeight();
  const double sx = double(cw) / tw, sy = double(ch) / th;
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x) {
      // `top` counts from the top but y from the bottom: a 33-row rectangle at top 4 of 40 rows
      // starts at 40 - 4 - 33 = 3. Target pixel 0 falls exactly on the rectangle's first pixel,
      // with no half-pixel shift.
      const double fx = left + x * sx, fy = (H_ - top - ch) + y * sy;
      const int x0 = int(fx), y0 = int(fy);
      const double dx = fx - x0, dy = fy - y0;
      // In the last column or row the neighbour is the pixel itself, so nothing beyond the picture
      // is read.
      const int x1 = x0 < W_ - 1 ? x0 + 1 : x0, y1 = y0 < H_ - 1 ? y0 + 1 : y0;
      uint8_t* o = out.GetPixelAddress(x, th - 1 - y);
      for (int k = 0; k < 4; ++k) {
        if (!sharp) {
          const double v = ((1 - dx) * S(src, x0, y0, k) + dx * S(src, x1, y0, k)) * (1 - dy) +
                           ((1 - dx) * S(src, x0, y1, k) + dx * S(src, x1, y1, k)) * dy;
          o[k] = uint8_t(int(v));
          continue;
        }
        const int xm = x0 > 0 ? x0 - 1 : x0, x2 = x0 < W_ - 2 ? x1 + 1 : x1;
        const int ym = y0 > 0 ? y0 - 1 : y0, y2 = y0 < H_ - 2 ? y1 + 1 : y1;
        const int xs[4] = {xm, x0, x1, x2}, ys[4] = {ym, y0, y1, y2};
        const double wx[4] = {W(1 + dx), W(dx), W(1 - dx), W(2 - dx)};
        const double wy[4] = {W(1 + dy), W(dy), W(1 - dy), W(2 - dy)};
        // The row sums stay unrounded and unclamped; only the final value is cut to a byte, since
        // clamping here would change the result near edges.
        double rows[4];
        for (int j = 0; j < 4; ++j)
          rows[j] = wx[0] * S(src, xs[0], ys[j], k) + wx[1] * S(src, xs[1], ys[j], k) +
                    wx[2] * S(src, xs[2], ys[j], k) + wx[3] * S(src, xs[3], ys[j], k);
        const double v = wy[0] * rows[0] + wy[1] * rows[1] + wy[2] * rows[2] + wy[3] * rows[3];
        o[k] = v < 0 ? 0 : v > 255 ? 255 : uint8_t(int(v));
      }
    }
  return out;
}

bool SameBytes(const CDIB& a, const CDIB& b) {
  // The sizes are compared first, so memcmp cannot run past the shorter buffer.
  return a.GetBitsSize() == b.GetBitsSize() &&
         std::memcmp(a.Bits(), b.Bits(), size_t(a.GetBitsSize())) == 0;
}

TEST(PictureResample, ARectangleOfTheTargetSizeIsCopiedUnchanged) {
  const CDIB source = RandomPicture(40, 30, 1);
  for (auto resize : {&ResizePictureSmooth, &ResizePictureSharp}) {
    CDIB target = Target(20, 10);
    // At scale 1 the fractions are all 0, so both filters give the source pixel itself. The 80
    // bytes compared below are one row of 20 pixels.
    resize(target, source, 20, 10, 3, 5, 20, 10);
    for (int y = 0; y < 10; ++y)
      EXPECT_EQ(std::memcmp(target.GetPixelAddress(0, y), source.GetPixelAddress(3, 5 + y), 80), 0)
          << y;
  }
}

// The clamped neighbours repeat the one column with weights that sum to 1. The widths are
// powers of two, whose steps the weights hold exactly; at other widths the truncated sum of
// the weights' products may fall one below the pixel, as the formula says.
TEST(PictureResample, ASourceOnePixelWideGivesCopiesOfItsColumn) {
  const CDIB source = RandomPicture(1, 10, 2);
  for (auto resize : {&ResizePictureSmooth, &ResizePictureSharp}) {
    CDIB target = Target(8, 16);
    resize(target, source, 8, 16, 0, 0, 1, 10);
    for (int y = 0; y < 16; ++y)
      for (int x = 1; x < 8; ++x)
        EXPECT_EQ(std::memcmp(target.GetPixelAddress(x, y), target.GetPixelAddress(0, y), 4), 0);
  }
}

TEST(PictureResample, SharpClampsAHardEdgeToBlackAndWhite) {
  CDIB source = Target(8, 2);
  source.Fill(0xFF000000u);
  // 16 bytes are four pixels, so columns 4 to 7 turn white and the edge lies between columns 3 and
  // 4.
  for (int y = 0; y < 2; ++y) std::memset(source.GetPixelAddress(4, y), 255, 16);
  CDIB target = Target(32, 2);
  ResizePictureSharp(target, source, 32, 2, 0, 0, 8, 2);
  bool sawBlack = false, sawWhite = false;
  // The step is 8/32 = 0.25, so x = 14 samples 3.5, the middle of the edge; 14 to 17 are left
  // unchecked. At x = 10 the sample is 2.5 and only the outermost weight meets white: -0.0625 *
  // 255 is about -15.9, which has to become 0.
  for (int x = 0; x < 32; ++x) {
    const uint8_t v = target.GetPixelAddress(x, 0)[0];
    // Without the clamp, the undershoot beside the edge would wrap to bright values.
    if (x < 14) EXPECT_LT(v, 128) << x;
    if (x >= 18) EXPECT_GT(v, 128) << x;
    sawBlack |= v == 0;
    sawWhite |= v == 255;
  }
  EXPECT_TRUE(sawBlack);
  EXPECT_TRUE(sawWhite);
  // And the reference agrees that the unclamped sums left 0..255 there.
  EXPECT_TRUE(SameBytes(target, ReferenceResize(source, 32, 2, 0, 0, 8, 2, true)));
}

TEST(PictureResample, EveryByteIsTheDoublePrecisionFormulas) {
  struct Case {
    int sw, sh, tw, th, left, top, cw, ch;
  };
  // The first case shrinks, the others enlarge. In the 3 x 3 picture every four-pixel
  // neighbourhood is clamped on at least one side.
  const Case cases[] = {{50, 40, 17, 23, 3, 4, 41, 33},   {50, 40, 96, 82, 1, 2, 30, 25},
                        {30, 30, 48, 48, 0, 0, 30, 30},   {9, 7, 240, 240, 2, 1, 5, 5},
                        {64, 80, 204, 120, 5, 9, 51, 30}, {3, 3, 7, 9, 0, 0, 3, 3}};
  uint32_t seed = 10;
  for (const Case& c : cases) {
    const CDIB source = RandomPicture(c.sw, c.sh, seed++);
    for (const bool sharp : {false, true}) {
      CDIB target = Target(c.tw, c.th);
      (sharp ? ResizePictureSharp : ResizePictureSmooth)(target, source, c.tw, c.th, c.left, c.top,
                                                         c.cw, c.ch);
      EXPECT_TRUE(
          SameBytes(target, ReferenceResize(source, c.tw, c.th, c.left, c.top, c.cw, c.ch, sharp)))
          << c.tw << "x" << c.th << (sharp ? " sharp" : " smooth");
    }
  }
}

TEST(PictureResample, ARectangleOutsideTheSourceIsNotRead) {
  const CDIB source = RandomPicture(10, 10, 3);
  CDIB target = Target(4, 4);
  target.Fill(0x11223344u);
  // Columns 8 to 12 pass the right edge of a 10-pixel source; the next call starts one row above
  // it.
  ResizePictureSharp(target, source, 4, 4, 8, 0, 5, 5);
  ResizePictureSmooth(target, source, 4, 4, 0, -1, 5, 5);
  ResizePictureSmooth(target, source, 5, 4, 0, 0, 5, 5);  // not the destination's size
  // Fill takes red in its lowest byte while pixels store blue first, so byte 0 of the untouched
  // fill is 0x22.
  EXPECT_EQ(target.GetPixelAddress(2, 2)[0], 0x22);
}

// The renderers' formulas, pixel by pixel.
void ReferenceRender(const CDIB& src, CDIB& dst, int sx, int sy, const Rect* grey, bool checker) {
  for (int r = 0; r < dst.GetHeight(); ++r)
    for (int c = 0; c < dst.GetWidth(); ++c) {
      uint8_t* o = dst.GetPixelAddress(c, r);
      // The 8-pixel squares are counted in view coordinates, so the pattern stays put when the
      // source offset changes.
      const int k = ((r / 8 + c / 8) % 2) ? 205 : 255;
      const uint8_t* p = src.GetPixelAddress(sx + c, sy + r);
      if (p == nullptr) {
        const uint8_t v = checker ? uint8_t(k) : 0;
        o[0] = o[1] = o[2] = v;
        o[3] = checker ? 255 : 0;
        continue;
      }
      int b = p[0], g = p[1], rd = p[2];
      // Greying averages the channels, then goes halfway to white, truncating twice: 0x30, 0x20,
      // 0x10 give 32, then (32 + 255) / 2 = 143. The rectangle is in source coordinates, and
      // greying comes before the blend over the checker.
      if (grey && !grey->Contains(sx + c, sy + r)) b = g = rd = ((b + g + rd) / 3 + 255) / 2;
      const int a = p[3];
      if (checker) {
        b = (b * a + k * (255 - a)) / 255;
        g = (g * a + k * (255 - a)) / 255;
        rd = (rd * a + k * (255 - a)) / 255;
      }
      o[0] = uint8_t(b);
      o[1] = uint8_t(g);
      o[2] = uint8_t(rd);
      o[3] = 255;
    }
}

TEST(PictureRender, CheckerSquaresAndGreyingFollowTheFormulas) {
  CDIB clear = Target(20, 20);
  clear.Fill(0);
  CDIB view = Target(20, 20);
  RenderRegionOverChecker(clear, view, 0, 0, nullptr);
  EXPECT_EQ(view.GetPixelAddress(0, 0)[0], 255);
  EXPECT_EQ(view.GetPixelAddress(8, 0)[1], 205);
  EXPECT_EQ(view.GetPixelAddress(8, 8)[2], 255);
  // Row 15 is in the second band and column 7 in the first, so the sum is odd and the square is
  // 205.
  EXPECT_EQ(view.GetPixelAddress(7, 15)[0], 205);
  CDIB one = Target(1, 1);
  one.Fill(0xFF302010u);  // blue 0x30, green 0x20, red 0x10
  const Rect elsewhere{5, 5, 6, 6};
  RenderRegionOpaque(one, view, 0, 0, &elsewhere);
  const uint8_t grey = uint8_t(((0x30 + 0x20 + 0x10) / 3 + 255) / 2);
  EXPECT_EQ(view.GetPixelAddress(0, 0)[0], grey);
  EXPECT_EQ(view.GetPixelAddress(0, 0)[2], grey);
  EXPECT_EQ(view.GetPixelAddress(0, 0)[3], 255);
}

TEST(PictureRender, OutsideTheSourceIsBlackOrTheChecker) {
  const CDIB source = RandomPicture(10, 6, 4);
  CDIB view = Target(16, 16);
  // View pixel (c, r) shows source (5 + c, r - 3), so the source covers only view columns 0 to 4
  // and rows 3 to 8. Just three bytes are compared because the renderer sets alpha to 255.
  RenderRegionOpaque(source, view, 5, -3, nullptr);
  for (int x : {0, 4})
    EXPECT_EQ(std::memcmp(view.GetPixelAddress(x, 5), source.GetPixelAddress(5 + x, 2), 3), 0);
  for (auto [x, y] : {std::pair{5, 5}, {0, 0}, {0, 9}, {15, 15}})
    for (int k = 0; k < 4; ++k) EXPECT_EQ(view.GetPixelAddress(x, y)[k], 0) << x << "," << y;
  RenderRegionOverChecker(source, view, 5, -3, nullptr);
  EXPECT_EQ(view.GetPixelAddress(9, 4)[0], 205);
  EXPECT_EQ(view.GetPixelAddress(0, 0)[0], 255);
  EXPECT_EQ(view.GetPixelAddress(0, 0)[3], 255);
}

TEST(PictureRender, EveryPixelIsTheFormulasOnRandomPictures) {
  const CDIB source = RandomPicture(37, 29, 5);
  const Rect grey{4, 3, 30, 20};
  struct Case {
    int w, h, sx, sy;
    bool grey;
  };
  // The offsets leave the source at the left and bottom, then at the top and right; the last view
  // lies wholly outside it.
  for (const Case c : {Case{37, 29, 0, 0, true}, Case{20, 40, -5, 3, true},
                       Case{50, 10, 12, -4, false}, Case{9, 9, 40, 40, true}}) {
    for (const bool checker : {false, true}) {
      CDIB view = Target(c.w, c.h), reference = Target(c.w, c.h);
      (checker ? RenderRegionOverChecker : RenderRegionOpaque)(source, view, c.sx, c.sy,
                                                               c.grey ? &grey : nullptr);
      ReferenceRender(source, reference, c.sx, c.sy, c.grey ? &grey : nullptr, checker);
      EXPECT_TRUE(SameBytes(view, reference))
          << c.w << "x" << c.h << (checker ? " checker" : " opaque");
    }
  }
}

}  // namespace
}  // namespace facetool
