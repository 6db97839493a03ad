#include "platform/toolui/surface.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace plat::toolui {
namespace {

// Pixel (x, y) of a numbered surface holds blue = x, green = y, red = 7, alpha = 200.
Surface NumberedSurface(int32_t w, int32_t h) {
  Surface s(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = s.PixelAt(x, y);
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = 7;
      p[3] = 200;
    }
  return s;
}

TEST(ToolSurface, CreateRefusesEmptyAndHugeSizes) {
  Surface s;
  EXPECT_FALSE(s.Create(0, 5));
  EXPECT_FALSE(s.Create(5, -1));
  EXPECT_FALSE(s.Create(20000, 20000));
  EXPECT_TRUE(s.Empty());
  ASSERT_TRUE(s.Create(3, 2));
  EXPECT_EQ(s.Stride(), 12);
  EXPECT_EQ(s.Bytes().size(), 24u);
  EXPECT_EQ(s.PixelAt(3, 0), nullptr);
  EXPECT_EQ(s.PixelAt(0, -1), nullptr);
}

TEST(ToolSurface, StretchTakesTheSourcePixelOfTheIntegerRule) {
  const Surface source = NumberedSurface(10, 7);
  struct Case {
    int32_t dw, dh, xs, ys, sw, sh;
  };
  for (const Case c : {Case{4, 3, 0, 0, 10, 7}, Case{13, 9, 2, 1, 5, 4}, Case{7, 7, 1, 2, 7, 3}}) {
    Surface target(c.dw + 2, c.dh + 2);
    StretchBlt(target, 1, 1, c.dw, c.dh, source, c.xs, c.ys, c.sw, c.sh);
    for (int32_t y = 0; y < c.dh; ++y)
      for (int32_t x = 0; x < c.dw; ++x) {
        const uint8_t* p = target.PixelAt(1 + x, 1 + y);
        EXPECT_EQ(p[0], c.xs + x * c.sw / c.dw) << c.dw << "x" << c.dh << " at " << x << "," << y;
        EXPECT_EQ(p[1], c.ys + y * c.sh / c.dh);
        EXPECT_EQ(p[3], 200);
      }
    // The border around the rectangle stays as it was.
    EXPECT_EQ(target.PixelAt(0, 0)[3], 0);
    EXPECT_EQ(target.PixelAt(c.dw + 1, c.dh + 1)[3], 0);
  }
}

TEST(ToolSurface, StretchLeavesPixelsWhoseSourceLiesOutside) {
  const Surface source = NumberedSurface(4, 4);
  Surface target(8, 8);
  StretchBlt(target, -2, 0, 8, 8, source, 2, 0, 4, 4);  // columns of source x 4, 5 are outside
  for (int32_t x = 0; x < 8; ++x) {
    const int32_t sx = 2 + (x + 2) * 4 / 8;
    EXPECT_EQ(target.PixelAt(x, 0)[3], sx < 4 ? 200 : 0) << x;
  }
}

TEST(ToolSurface, BitBltIsCutToBothSurfaces) {
  const Surface source = NumberedSurface(5, 5);
  Surface target(4, 4);
  BitBlt(target, -1, 2, 10, 10, source, 1, -1);
  // Target (0, 3) takes source (2, 0): the left column was cut by the target, the top row of
  // the rectangle by the source, which moves the rectangle down in the target.
  EXPECT_EQ(target.PixelAt(0, 3)[0], 2);
  EXPECT_EQ(target.PixelAt(0, 3)[1], 0);
  EXPECT_EQ(target.PixelAt(2, 3)[0], 4);
  EXPECT_EQ(target.PixelAt(3, 3)[3], 0);  // source column 5 does not exist
  EXPECT_EQ(target.PixelAt(0, 2)[3], 0);
}

TEST(ToolSurface, XorLinesInvertColourKeepAlphaAndStayInTheClip) {
  Surface s = NumberedSurface(6, 6);
  const Rect clip{1, 1, 5, 5};
  XorHorizontalLine(s, -3, 10, 2, clip);
  XorVerticalLine(s, 4, 0, 6, clip);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      const bool onRow = y == 2 && x >= 1 && x < 5;
      const bool onColumn = x == 4 && y >= 1 && y < 5;
      const bool inverted = onRow != onColumn;  // the crossing is inverted twice
      const uint8_t* p = s.PixelAt(x, y);
      EXPECT_EQ(p[0], inverted ? uint8_t(~x) : x) << x << "," << y;
      EXPECT_EQ(p[2], inverted ? 0xF8 : 7);
      EXPECT_EQ(p[3], 200);
    }
}

TEST(ToolSurface, FillAndFrame) {
  Surface s(5, 4);
  FillRect(s, Rect{-1, 1, 3, 9}, 0xFF000000u);
  FrameRect(s, Rect{1, 0, 5, 4}, 0xFFFFFFFFu);
  EXPECT_EQ(s.PixelAt(0, 0)[3], 0);
  EXPECT_EQ(s.PixelAt(0, 3)[3], 255);
  EXPECT_EQ(s.PixelAt(0, 3)[0], 0);
  EXPECT_EQ(s.PixelAt(1, 2)[0], 255);  // the frame's left edge
  EXPECT_EQ(s.PixelAt(2, 2)[0], 0);    // inside the frame: the fill
  EXPECT_EQ(s.PixelAt(3, 2)[3], 0);    // inside the frame, right of the fill
  EXPECT_EQ(s.PixelAt(4, 1)[2], 255);  // the right edge
}

}  // namespace
}  // namespace plat::toolui
