/*
 * Checks text measuring and alignment with three small synthetic font sets whose glyph advances
 * differ, so that a result shows which set was used. The fixture builds the sets in its own heap
 * and gives them to the application object before a test body runs. The tests then call the free
 * advance function with the sets directly, or the measuring and aligning methods on the object.
 * Expected sizes follow from advances, line heights and line spacing, and positions follow from
 * those sizes and the rectangle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/font/fontset.h"
#include "fixtures/gfx/fontset_builder.h"
#include "lib/owinsys/app/d3dapp.h"
#include "tests/lib/owinsys/app/app_fixture.h"

namespace {

using namespace app_test;
namespace win = plat::win;

// A font set whose font 0 gives 'A' and 'c' the advance `a`, '\\' and '1' the advance `b`.
class FontsetFile {
 public:
  // The set goes through the real parser: content is serialised to bytes, then read back from a
  // stream. A failed open or parse leaves Get() null, so the user has to check it.
  FontsetFile(obgl::IMemoryAllocator* heap, int8_t a, int8_t b) {
    fixtures::FontsetContent content;
    std::array<uint32_t, 16> palette{};
    content.palettes = {palette};
    fixtures::FontContent font;
    font.glyphs = {fixtures::PatternGlyph('A', 2, 2, a, 0), fixtures::PatternGlyph('c', 2, 2, a, 0),
                   fixtures::PatternGlyph('\\', 2, 2, b, 0),
                   fixtures::PatternGlyph('1', 2, 2, b, 0)};
    content.fonts = {font};
    bytes_ = fixtures::BuildFontset(content);
    obgl::CByteArrayInputStream stream;
    if (stream.Open(bytes_.data(), 0, static_cast<uint32_t>(bytes_.size())))
      set_ = obgl::CFontset::Create(stream, heap);
  }
  ~FontsetFile() {
    if (set_) set_->Release();
  }
  const obgl::CFontset* Get() const { return set_; }

 private:
  // Outlives the set, which the destructor body releases before the members go.
  std::vector<uint8_t> bytes_;
  obgl::CFontset* set_ = nullptr;
};

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The heap has to be ready before the sets are built from it.
    ASSERT_TRUE(heap_.Initialize(block_.get(), kBlock, 4, 4, 16));
    // Advances 13-point 13/5, 18-point 10/3, 28-point 28/7.
    set13_.emplace(&heap_, 13, 5);
    set18_.emplace(&heap_, 10, 3);
    set28_.emplace(&heap_, 28, 7);
    ASSERT_NE(set13_->Get(), nullptr);
    ASSERT_NE(set18_->Get(), nullptr);
    ASSERT_NE(set28_->Get(), nullptr);
    app_.SetTextFonts(set13_->Get(), set18_->Get(), set28_->Get());
  }

  static constexpr size_t kBlock = 1 << 20;
  std::unique_ptr<uint8_t[]> block_ = std::make_unique<uint8_t[]>(kBlock);
  obgl::CMemoryAllocator heap_;
  // Declared after the heap and before the application, so destruction runs application, sets,
  // heap: the sets still have their heap when they are released.
  std::optional<FontsetFile> set13_, set18_, set28_;
  HeadlessEnvironment env_;
  od3d_app app_;
};

TEST_F(TextLayoutTest, CharAdvancePicksTheSetBySizeAndRoundsTheScaledWidthUp) {
  struct Case {
    int32_t size;
    uint8_t character;
    int32_t advance;
  };
  // Sizes 12 and 13 come from the first set, 15 to 18 from the second, 22 and 28 from the third.
  // An exact result is not raised: 13 * 12 / 13 stays 12.
  const Case cases[] = {
      {13, 'A', 13}, {12, 'A', 12}, {13, '1', 5}, {15, 'A', 9},  // 10 * 15 / 18 = 8.33
      {18, 'A', 10}, {18, '1', 3},  {16, '1', 3},                // 3 * 16 / 18 = 2.67
      {22, 'A', 22}, {28, '1', 7},  {22, '1', 6},                // 7 * 22 / 28 = 5.5
      {18, 'Z', 0},                                              // no glyph
  };
  for (const Case& c : cases)
    EXPECT_EQ(CharAdvance(set13_->Get(), set18_->Get(), set28_->Get(), c.character, c.size),
              c.advance)
        << c.size << " " << c.character;
  // Size 13 needs the absent first set. The 18-point set is present but does not stand in for it,
  // so the width is 0.
  EXPECT_EQ(CharAdvance(nullptr, set18_->Get(), nullptr, 'A', 13), 0);
}

TEST_F(TextLayoutTest, MeasureTextCountsLinesAndTakesTheWidestLine) {
  TextSize size;
  // Default style: height 18, spacing 4; advance of 'A' 10.
  EXPECT_EQ(app_.MeasureText("AA\r\nAAA", &size, 0), 2);
  // The second line wins with 3 * 10; "\r\n" counted as one break.
  EXPECT_EQ(size.cx, 30);
  EXPECT_EQ(size.cy, 18 + 18 + 4);
  EXPECT_EQ(app_.MeasureText("A\rA\nA", &size, 0), 3);
  // Here '\r' and '\n' stand alone and break a line each.
  EXPECT_EQ(size.cx, 10);
  EXPECT_EQ(size.cy, 18 * 3 + 4 * 2);
  // The colour escape has no width; a lone backslash does.
  EXPECT_EQ(app_.MeasureText(std::string("A\\c1A"), &size, 0), 1);
  // Two 'A' of 10. Measuring the three escape characters too would give 3 + 10 + 3 more, 36 in
  // all.
  EXPECT_EQ(size.cx, 20);
  app_.MeasureText("A\\1", &size, 0);
  // No 'c' follows the backslash, so it is measured as a glyph: 10 + 3 + 3.
  EXPECT_EQ(size.cx, 16);
  // 0x10: height 28 with the 28 set, spacing 8; 0x800: height 13, spacing 2; 0x100 no spacing.
  EXPECT_EQ(app_.MeasureText("A\nA", &size, 0x10), 2);
  EXPECT_EQ(size.cx, 28);
  EXPECT_EQ(size.cy, 28 + 28 + 8);
  app_.MeasureText("AA\nA", &size, 0x800);
  EXPECT_EQ(size.cx, 26);
  EXPECT_EQ(size.cy, 13 + 13 + 2);
  app_.MeasureText("A\nA", &size, 0x800 | 0x100);
  // The flags combine: the height of 13 stays and the spacing of 2 goes.
  EXPECT_EQ(size.cy, 26);
  // An empty text has no line but the height of one.
  EXPECT_EQ(app_.MeasureText("", &size, 0), 0);
  EXPECT_EQ(size.cx, 0);
  EXPECT_EQ(size.cy, 18);
}

TEST_F(TextLayoutTest, AlignTextPlacesTheTextInTheRectangle) {
  struct Case {
    uint32_t flags;
    win::POINT at;
  };
  // "AAA" is 30 x 18 in a 100 x 50 rectangle at (10, 20).
  const Case cases[] = {
      {0x0, {10, 36}},        {0x2, {80, 36}},        {0x8, {45, 36}},
      {0x8 | 0x40, {45, 20}}, {0x2 | 0x40, {80, 20}},
  };
  for (const Case& c : cases) {
    // Made anew for each case because the call can change the rectangle; one with area must keep
    // its right edge.
    win::RECT rect{10, 20, 110, 70};
    win::POINT at;
    app_.AlignText("AAA", c.flags, &rect, &at);
    EXPECT_EQ(at.x, c.at.x) << c.flags;
    EXPECT_EQ(at.y, c.at.y) << c.flags;
    EXPECT_EQ(rect.right, 110);
  }
  // A text wider than the rectangle stays at the left when centred.
  win::RECT narrow{0, 0, 20, 10};
  win::POINT at;
  app_.AlignText(std::string("AAA"), 0x8, &narrow, &at);
  // Plain centring would give (20 - 30) / 2 = -5 across and (10 - 18) / 2 = -4 down; both are held
  // at the edge.
  EXPECT_EQ(at.x, 0);
  EXPECT_EQ(at.y, 0);
}

TEST_F(TextLayoutTest, AlignTextGrowsARectangleWithoutAreaToTheText) {
  // The text is 20 wide and 18 + 18 + 4 = 40 high, which gives right 5 + 20 and bottom 7 + 40.
  // With no room left over, the centring flag moves nothing.
  win::RECT rect{5, 7, 5, 7};
  win::POINT at{-1, -1};
  app_.AlignText("AA\nA", 0x8, &rect, &at);
  EXPECT_EQ(rect.left, 5);
  EXPECT_EQ(rect.top, 7);
  EXPECT_EQ(rect.right, 25);
  EXPECT_EQ(rect.bottom, 7 + 40);
  EXPECT_EQ(at.x, 5);
  EXPECT_EQ(at.y, 7);
}

}  // namespace
