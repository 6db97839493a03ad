// DibBitmap drawing into a pixel target: each operation against a reference written here,
// pixel by pixel, with clipping and refused headers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/owinsys/bmp_file_builder.h"
#include "lib/owinsys/image/dib_bitmap.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

// The fill has to differ from every colour the reference can expect, or a missed write would go
// unnoticed. A table colour with blue 0xBE, for instance, has green 0x7C and never 0xAD.
constexpr uint32_t kUntouched = 0xDEADBEu;

// Target pixels hold red in the high byte and blue in the low one, the reverse of the byte order
// in a DIB table. Each argument must already be within 0 to 255, since nothing is masked here.
constexpr uint32_t DrawRgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

// Colour-table entry k of the test images: blue k, green 2k, red 3k (mod 256); the fourth
// byte is 16k for odd k and 0 for even k.
void FillDrawTable(DibBitmap& b) {
  uint8_t* table = b.ColorTable();
  for (uint32_t k = 0; k < b.PaletteCount(); ++k) {
    table[k * 4] = uint8_t(k);
    table[k * 4 + 1] = uint8_t(2 * k);
    table[k * 4 + 2] = uint8_t(3 * k);
    table[k * 4 + 3] = uint8_t(k % 2 == 1 ? 16 * k : 0);
  }
}

// The ways an index can turn into a target colour: through the entry's colour, through its fourth
// byte spread over all three channels, or through that byte as a yes or no giving white or black.
enum class TableUse { Colours, Grey, Mask };

// Recomputes the rule of FillDrawTable without reading the table, so a wrong table lookup cannot
// hide. Entry 3 is 0x090603 as a colour, 0x303030 as grey and white as mask. Entry 4 is black as
// grey and as mask, because even entries have a fourth byte of 0.
uint32_t EntryColour(uint32_t k, TableUse use) {
  const uint32_t alpha = k % 2 == 1 ? (16 * k) & 0xFF : 0;
  switch (use) {
    case TableUse::Colours:
      return DrawRgb((3 * k) & 0xFF, (2 * k) & 0xFF, k & 0xFF);
    case TableUse::Grey:
      return DrawRgb(alpha, alpha, alpha);
    case TableUse::Mask:
      return alpha != 0 ? DrawRgb(255, 255, 255) : 0;
  }
  return 0;
}

// ---- a 4 x 4 indexed image, pixel (x, y) holding index 1 + x + 4y ----

DibBitmap Small8() {
  DibBitmap b;
  EXPECT_TRUE(b.Create(4, 4, 8));
  FillDrawTable(b);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      // Indexes start at 1 so that 0 stays free to mean an untouched pixel in the expected tables;
      // the last one is 16.
      const uint8_t v = uint8_t(1 + x + 4 * y);
      b.SetPixelAt(x, y, &v);
    }
  return b;
}

// The draw function returns the draw call's own result, which the test requires to be true even
// when part of the image is clipped away.
struct SmallDrawCase {
  std::string name;
  std::function<bool(const DibBitmap&, PixelTarget&)> draw;
  TableUse use;
  // Source index per target pixel (6 x 5), 0 where the target is untouched.
  int expected[5][6];
};

TEST(DibDrawing, FourByFourSourceMatchesTheReference) {
  // A target column takes source column (x - left) * 4 / width, truncated; rows work alike.
  // Stretched to six, the columns are 0, 0, 1, 2, 2, 3. In the case off the top left, target (0,
  // 0) is 2 across and 6 down in a 4 x 8 rectangle, so it shows column 2, row 6 * 4 / 8 = 3, index
  // 15. DrawScaled reads the rectangle's size as 256ths, so 128 halves the image, and a result of
  // 0 is raised to one pixel. Rows written as {} are all zero, hence untouched.
  const std::vector<SmallDrawCase> cases = {
      {"DrawAt(1,1)",
       [](const DibBitmap& b, PixelTarget& t) { return b.DrawAt(t, 1, 1); },
       TableUse::Colours,
       {{0, 0, 0, 0, 0, 0},
        {0, 1, 2, 3, 4, 0},
        {0, 5, 6, 7, 8, 0},
        {0, 9, 10, 11, 12, 0},
        {0, 13, 14, 15, 16, 0}}},
      {"Draw stretched to 6 x 2",
       [](const DibBitmap& b, PixelTarget& t) { return b.Draw(t, CRect(0, 0, 6, 2)); },
       TableUse::Colours,
       {{1, 1, 2, 3, 3, 4}, {9, 9, 10, 11, 11, 12}, {}, {}, {}}},
      {"Draw shrunk to 3 x 3 at (2,1)",
       [](const DibBitmap& b, PixelTarget& t) { return b.Draw(t, CRect(2, 1, 5, 4)); },
       TableUse::Colours,
       {{}, {0, 0, 1, 2, 3, 0}, {0, 0, 5, 6, 7, 0}, {0, 0, 9, 10, 11, 0}, {}}},
      {"Draw partly off the top left",
       [](const DibBitmap& b, PixelTarget& t) { return b.Draw(t, CRect(-2, -6, 2, 2)); },
       TableUse::Colours,
       {{15, 16, 0, 0, 0, 0}, {15, 16, 0, 0, 0, 0}, {}, {}, {}}},
      {"DrawAt partly off the bottom right",
       [](const DibBitmap& b, PixelTarget& t) { return b.DrawAt(t, 4, 3); },
       TableUse::Colours,
       {{}, {}, {}, {0, 0, 0, 0, 1, 2}, {0, 0, 0, 0, 5, 6}}},
      {"DrawScaled half size",
       [](const DibBitmap& b, PixelTarget& t) { return b.DrawScaled(t, CRect(0, 0, 128, 128)); },
       TableUse::Colours,
       {{1, 3, 0, 0, 0, 0}, {9, 11, 0, 0, 0, 0}, {}, {}, {}}},
      {"DrawScaled never below one pixel",
       [](const DibBitmap& b, PixelTarget& t) { return b.DrawScaled(t, CRect(5, 4, 6, 5)); },
       TableUse::Colours,
       {{}, {}, {}, {}, {0, 0, 0, 0, 0, 1}}},
      {"DrawAlphaGrey(2,0)",
       [](const DibBitmap& b, PixelTarget& t) { return b.DrawAlphaGrey(t, 2, 0); },
       TableUse::Grey,
       {{0, 0, 1, 2, 3, 4}, {0, 0, 5, 6, 7, 8}, {0, 0, 9, 10, 11, 12}, {0, 0, 13, 14, 15, 16}, {}}},
      {"DrawAlphaMask into a smaller rectangle",
       [](const DibBitmap& b, PixelTarget& t) { return b.DrawAlphaMask(t, CRect(3, 2, 6, 5)); },
       TableUse::Mask,
       {{}, {}, {0, 0, 0, 1, 2, 3}, {0, 0, 0, 5, 6, 7}, {0, 0, 0, 9, 10, 11}}},
      {"DrawAlphaMask into a larger rectangle keeps the image size",
       [](const DibBitmap& b, PixelTarget& t) { return b.DrawAlphaMask(t, CRect(0, 0, 40, 40)); },
       TableUse::Mask,
       {{1, 2, 3, 4, 0, 0}, {5, 6, 7, 8, 0, 0}, {9, 10, 11, 12, 0, 0}, {13, 14, 15, 16, 0, 0}, {}}},
  };
  const DibBitmap source = Small8();
  for (const SmallDrawCase& c : cases) {
    // Each case gets a fresh target, since pixels left by an earlier draw would no longer equal
    // the fill.
    PixelTarget target(6, 5, kUntouched);
    ASSERT_TRUE(c.draw(source, target)) << c.name;
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 6; ++x) {
        const int index = c.expected[y][x];
        const uint32_t want = index == 0 ? kUntouched : EntryColour(uint32_t(index), c.use);
        EXPECT_EQ(target.At(x, y), want) << c.name << " at " << x << "," << y;
      }
  }
}

// ---- a 33 x 17 image of every depth ----

// The test's own value of pixel (x, y): an index for indexed depths, else 0x00RRGGBB.
uint32_t LargeValue(int32_t bits, int32_t x, int32_t y) {
  // Example for pixel (3, 2): n is 21 + 26 = 47, giving index 1 at one bit, 15 at four and 47 at
  // eight. At 24 bits the colour is 0x2F8D06.
  const uint32_t n = uint32_t(x * 7 + y * 13);
  if (bits <= 8) return n % (1u << bits);
  // Only the top five bits of each channel are used, so the value survives packing into 16 bits
  // without loss.
  if (bits == 16) return DrawRgb((n % 32) << 3, ((n / 2) % 32) << 3, ((n / 3) % 32) << 3);
  return DrawRgb(n & 0xFF, (n * 3) & 0xFF, (x * y) & 0xFF);
}

DibBitmap Large(int32_t bits) {
  DibBitmap b;
  // At 33 pixels the last byte of a 1-bit or 4-bit row is only partly used and padding follows it,
  // which would expose a reader that assumes full bytes or unpadded rows.
  EXPECT_TRUE(b.Create(33, 17, bits));
  if (bits <= 8) FillDrawTable(b);
  for (int32_t y = 0; y < 17; ++y) {
    // Rows are written byte by byte, from the bottom, in the DIB layout.
    uint8_t* row = b.Bits() + size_t(16 - y) * b.RowStride();
    for (int32_t x = 0; x < 33; ++x) {
      const uint32_t v = LargeValue(bits, x, y);
      switch (bits) {
        case 1:
          // The leftmost pixel is the highest bit: x = 9 goes to byte 1, bit 6. The value is
          // merged with OR, so this relies on Create leaving the rows zeroed; the 4-bit case below
          // does too.
          row[x / 8] = uint8_t(row[x / 8] | v << (7 - x % 8));
          break;
        case 4:
          row[x / 2] = uint8_t(row[x / 2] | (x % 2 == 0 ? v << 4 : v));
          break;
        case 8:
          row[x] = uint8_t(v);
          break;
        case 16: {
          // The shifts take the top five bits of red, green and blue and pack them as 5-5-5 with
          // blue lowest. Pixel (3, 2) has 15, 23 and 15, which gives 0x3EEF, stored as EF then 3E.
          const uint32_t packed = (v >> 19 & 31) << 10 | (v >> 11 & 31) << 5 | (v >> 3 & 31);
          row[x * 2] = uint8_t(packed);
          row[x * 2 + 1] = uint8_t(packed >> 8);
          break;
        }
        default:
          for (int i = 0; i < 3; ++i) row[x * (bits / 8) + i] = uint8_t(v >> (8 * i));
          // The fourth byte is deliberately not zero. The reference has 0 there, so a draw that
          // copied it into the target would show up as a mismatch.
          if (bits == 32) row[x * 4 + 3] = 0x77;
      }
    }
  }
  return b;
}

uint32_t LargeColour(int32_t bits, int32_t x, int32_t y, TableUse use) {
  const uint32_t v = LargeValue(bits, x, y);
  if (bits <= 8) return EntryColour(v, use);
  if (bits == 16) {
    // Five bits widened with their top three repeated below.
    const auto widen = [](uint32_t c) { return c | c >> 5; };
    // Widening makes full intensity reach 255: 248 becomes 248 | 7. In the same way 120 becomes
    // 123 and 184 becomes 189.
    return DrawRgb(widen(v >> 16 & 0xFF), widen(v >> 8 & 0xFF), widen(v & 0xFF));
  }
  return v;
}

struct LargeDrawCase {
  std::string name;
  std::function<bool(const DibBitmap&, PixelTarget&)> draw;
  TableUse use;
  // The reference scales against this full rectangle and clips afterwards. Giving the clipped one
  // would shift and stretch the expected picture.
  CRect dest;  // where the image lands, before clipping
};

TEST(DibDrawing, ThirtyThreeBySeventeenSourceOfEveryDepthMatchesTheReference) {
  // The DrawScaled size is 33 * 200 / 256 = 25 by 17 * 300 / 256 = 19. DrawAlphaMask limits each
  // side to the image's own size separately: 16 columns are asked for and kept, so the 33 source
  // columns are shrunk into them, while 36 rows are cut to 17 and drawn one to one.
  const std::vector<LargeDrawCase> cases = {
      {"Draw past both sides",
       [](const DibBitmap& b, PixelTarget& t) { return b.Draw(t, CRect(-5, -3, 40, 30)); },
       TableUse::Colours, CRect(-5, -3, 40, 30)},
      {"DrawAt past the bottom right",
       [](const DibBitmap& b, PixelTarget& t) { return b.DrawAt(t, 10, 8); }, TableUse::Colours,
       CRect(10, 8, 43, 25)},
      {"DrawScaled",
       [](const DibBitmap& b, PixelTarget& t) { return b.DrawScaled(t, CRect(2, 1, 202, 301)); },
       TableUse::Colours, CRect(2, 1, 2 + 33 * 200 / 256, 1 + 17 * 300 / 256)},
      {"DrawAlphaGrey past the top left",
       [](const DibBitmap& b, PixelTarget& t) { return b.DrawAlphaGrey(t, -3, -2); },
       TableUse::Grey, CRect(-3, -2, 30, 15)},
      {"DrawAlphaMask",
       [](const DibBitmap& b, PixelTarget& t) { return b.DrawAlphaMask(t, CRect(4, 4, 20, 40)); },
       TableUse::Mask, CRect(4, 4, 20, 21)},
  };
  for (const int32_t bits : {1, 4, 8, 16, 24, 32}) {
    const DibBitmap source = Large(bits);
    for (const LargeDrawCase& c : cases) {
      PixelTarget target(37, 21, kUntouched);
      ASSERT_TRUE(c.draw(source, target)) << c.name;
      // Grey and mask tables replace only a colour table: direct colours draw as they are.
      const TableUse use = bits <= 8 ? c.use : TableUse::Colours;
      int mismatches = 0;
      for (int32_t y = 0; y < target.Height(); ++y)
        for (int32_t x = 0; x < target.Width(); ++x) {
          uint32_t want = kUntouched;
          if (x >= c.dest.left && x < c.dest.right && y >= c.dest.top && y < c.dest.bottom) {
            // For the first case the rectangle is 45 x 33, so target (0, 0) takes column 5 * 33 /
            // 45 = 3 and row 3 * 17 / 33 = 1. The bounds test above keeps both differences from
            // being negative, so the division always rounds down.
            const int32_t sx = (x - c.dest.left) * 33 / c.dest.Width();
            const int32_t sy = (y - c.dest.top) * 17 / c.dest.Height();
            want = LargeColour(bits, sx, sy, use);
          }
          // The counter goes up only on a mismatch, and just the first three are reported, so one
          // wrong draw does not print up to 777 lines.
          if (target.At(x, y) != want && ++mismatches <= 3) {
            ADD_FAILURE() << c.name << " depth " << bits << " at " << x << "," << y << ": "
                          << std::hex << target.At(x, y) << " want " << want;
          }
        }
    }
  }
}

// ---- headers that disagree with the blocks ----

void Poke32(uint8_t* p, uint32_t v) {
  // Stores the bytes lowest first, the order of the header fields, and needs no alignment of the
  // address.
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

TEST(DibDrawing, HeadersThatDisagreeWithTheirBlocksAreRefused) {
  struct Corruption {
    const char* name;
    int32_t bits;
    size_t offset;
    uint32_t value;
    int width;  // bytes written
  };
  // Only the header changes while the blocks keep their size. A width of 34 makes rows of 104
  // bytes where 100 are stored, so 17 rows would read 1768 bytes from a block of 1700. A height of
  // -17 asks for no more rows than exist and is still refused.
  constexpr Corruption kCases[] = {
      {"width one more", 24, 4, 34, 4},
      {"height one more", 24, 8, 18, 4},
      {"negative height", 24, 8, 0xFFFFFFEFu, 4},
      {"zero width", 8, 4, 0, 4},
      {"depth 24 claimed as 32", 24, 14, 32, 2},
      {"unsupported depth", 8, 14, 2, 2},
      {"information header size", 8, 0, 41, 4},
      {"two planes", 8, 12, 2, 2},
      {"compressed", 8, 16, 1, 4},
      {"more colours than the table holds", 8, 32, 257, 4},
      {"more colours than a 4-bit table", 4, 32, 17, 4},
  };
  for (const Corruption& c : kCases) {
    // A new image for each case keeps one corruption from adding to the next.
    DibBitmap b = Large(c.bits);
    uint8_t* h = b.HeaderBlock();
    ASSERT_NE(h, nullptr);
    // Planes and depth are two-byte fields. Writing four bytes at offset 14 would also change the
    // compression field at 16, and the case would no longer test the depth alone.
    if (c.width == 2) {
      h[c.offset] = uint8_t(c.value);
      h[c.offset + 1] = uint8_t(c.value >> 8);
    } else {
      Poke32(h + c.offset, c.value);
    }
    PixelTarget target(40, 40, kUntouched);
    EXPECT_FALSE(b.Draw(target, CRect(0, 0, 40, 40))) << c.name;
    EXPECT_FALSE(b.DrawAt(target, 0, 0)) << c.name;
    EXPECT_FALSE(b.DrawScaled(target, CRect(0, 0, 256, 256))) << c.name;
    EXPECT_FALSE(b.DrawAlphaGrey(target, 0, 0)) << c.name;
    EXPECT_FALSE(b.DrawAlphaMask(target, CRect(0, 0, 40, 40))) << c.name;
    // The header has to be checked before the first pixel is written; a draw that failed halfway
    // would leave marks here.
    for (uint32_t p : target.Pixels()) ASSERT_EQ(p, kUntouched) << c.name;
  }
  DibBitmap empty;
  PixelTarget target(4, 4);
  EXPECT_FALSE(empty.DrawAt(target, 0, 0));
  EXPECT_FALSE(empty.Draw(target, CRect(0, 0, 4, 4)));
}

// A direct-colour image may carry a short colour table; the grey and mask tables read its
// fourth bytes, so a used-colour count beyond the table the block holds is refused too.
TEST(DibDrawing, DirectColourImageWithATableLongerThanItsBlockIsRefused) {
  owtest::TempDir dir;
  fixtures::BmpContent content;
  content.bits = 24;
  content.coloursUsed = 2;
  content.palette = {0x00000000u, 0x80000000u};
  const std::vector<uint8_t> file = fixtures::BuildBmpFile(content);
  const std::string path = dir.File("table24.bmp");
  owtest::WriteFileBytes(path, std::string(file.begin(), file.end()));
  DibBitmap b;
  ASSERT_TRUE(b.LoadBmp(path));
  // Two entries are valid for this block, and the draws below succeed with them, so the later
  // refusals are due to the changed count alone.
  ASSERT_EQ(b.PaletteCount(), 2u);
  PixelTarget target(8, 8, kUntouched);
  EXPECT_TRUE(b.DrawAlphaGrey(target, 0, 0));
  EXPECT_TRUE(b.DrawAlphaMask(target, CRect(0, 0, 8, 8)));

  // The block holds 40 + 2 * 4 = 48 bytes, but 200 entries would reach to 840. Draw and DrawAt are
  // refused as well, although direct colours need no table.
  Poke32(b.HeaderBlock() + 32, 200);
  PixelTarget untouched(8, 8, kUntouched);
  EXPECT_FALSE(b.Draw(untouched, CRect(0, 0, 8, 8)));
  EXPECT_FALSE(b.DrawAt(untouched, 0, 0));
  EXPECT_FALSE(b.DrawScaled(untouched, CRect(0, 0, 256, 256)));
  EXPECT_FALSE(b.DrawAlphaGrey(untouched, 0, 0));
  EXPECT_FALSE(b.DrawAlphaMask(untouched, CRect(0, 0, 8, 8)));
  for (uint32_t p : untouched.Pixels()) ASSERT_EQ(p, kUntouched);
}

TEST(DibDrawing, EmptyInvertedAndFarOffRectanglesTouchNothing) {
  const DibBitmap source = Small8();
  PixelTarget target(6, 5, kUntouched);
  // Having nothing to draw is not an error: empty and inverted rectangles return true, unlike a
  // bad header, which returns false.
  EXPECT_TRUE(source.Draw(target, CRect(3, 3, 3, 5)));
  EXPECT_TRUE(source.Draw(target, CRect(5, 4, 1, 1)));
  // These two sit exactly on the edge: column 6 is the first one outside the target, and at -4 the
  // four-pixel image ends at -1.
  EXPECT_TRUE(source.DrawAt(target, 6, 0));
  EXPECT_TRUE(source.DrawAt(target, -4, -4));
  EXPECT_TRUE(source.DrawAt(target, 0x7FFFFFF0, 0x7FFFFFF0));
  for (uint32_t p : target.Pixels()) ASSERT_EQ(p, kUntouched);
  // A rectangle far larger than the target: its pixels map into the source without overflow,
  // the target's top left lying at the middle of the source.
  EXPECT_TRUE(source.Draw(target, CRect(-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF)));
  // The target's corner is 0x3FFFFFFF columns into a rectangle 0x7FFFFFFE wide. Multiplied by 4
  // this is 0xFFFFFFFC, too large for a signed 32-bit number, and divided by the width it is
  // exactly 2. Column 2, row 2 holds index 1 + 2 + 8 = 11, and five pixels further on the result
  // is still the same.
  EXPECT_EQ(target.At(0, 0), EntryColour(11, TableUse::Colours));
  EXPECT_EQ(target.At(5, 4), EntryColour(11, TableUse::Colours));
}

}  // namespace
