// Word wrapping to a pixel width with a fixed glyph width.
#include "game/resource/wrap_text.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib/owinsys/text/mbcs.h"

namespace {

// Every glyph `width` pixels wide at every size.
class WrapTestGlyphWidths final : public IGlyphWidthSource {
 public:
  explicit WrapTestGlyphWidths(std::int32_t width) : width_(width) {}
  std::int32_t GetGlyphWidth(std::uint8_t, std::int32_t) const override { return width_; }

 private:
  std::int32_t width_;
};

class WrapTextTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = SetGlyphWidthSource(&widths_); }
  void TearDown() override { SetGlyphWidthSource(previous_); }

  // The wrapped text with its lines joined by "|".
  static std::string Wrap(const char* text, std::int32_t width, bool keepBreaks = true) {
    std::string out;
    std::vector<std::string> lines;
    const std::int32_t count = WrapText(text, out, width, &lines, keepBreaks, 13);
    EXPECT_EQ(count, static_cast<std::int32_t>(lines.size())) << text;
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? "|" : "") + lines[i];
    std::string fromOut = out;
    for (char& c : fromOut)
      if (c == '\n') c = '|';
    EXPECT_EQ(fromOut, joined) << text;
    return joined;
  }

  WrapTestGlyphWidths widths_{10};
  const IGlyphWidthSource* previous_ = nullptr;
};

TEST_F(WrapTextTest, WrapsAtSpacesToTheWidth) {
  struct Case {
    const char* text;
    std::int32_t width;
    const char* wrapped;
  };
  const Case cases[] = {
      {"aaa bbb ccc", 75, "aaa bbb|ccc"},
      {"aaa bbb ccc", 70, "aaa bbb|ccc"},
      {"aaa bbb ccc", 69, "aaa|bbb|ccc"},
      {"aaa bbb ccc", 110, "aaa bbb ccc"},
      {"aaa    bbb", 50, "aaa|bbb"},        // the spaces at the wrap go
      {"  aaa bbb", 60, "  aaa|bbb"},       // the text's own indent stays
      {"abcdefghij", 35, "abc|def|ghi|j"},  // a long word breaks before the glyph
      {"ab abcdefgh", 40, "ab|abcd|efgh"},  // a long word starts on its own line
      {"abc", 5, "a|b|c"},                  // every line takes one glyph
      {"abc", 0, "a|b|c"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Wrap(c.text, c.width), c.wrapped) << c.text << " " << c.width;
}

TEST_F(WrapTextTest, ColourEscapesHaveNoWidthAndStayWhole) {
  EXPECT_EQ(Wrap("\\c1aaa\\c0 bbb", 70), "\\c1aaa\\c0 bbb");
  EXPECT_EQ(Wrap("aaa \\c1bbb\\c0", 60), "aaa|\\c1bbb\\c0");
  EXPECT_EQ(Wrap("ab\\c1cd", 20), "ab|\\c1cd");
  EXPECT_EQ(Wrap("aaa\\c1 bbb", 30), "aaa\\c1|bbb");
  // A backslash without "c" and a digit is a glyph.
  EXPECT_EQ(Wrap("a\\cx", 20), "a\\|cx");
}

TEST_F(WrapTextTest, KeepFlagKeepsTheTextsBreaks) {
  EXPECT_EQ(Wrap("a\nb", 100, true), "a|b");
  EXPECT_EQ(Wrap("a\r\nb\rc", 100, true), "a|b|c");
  EXPECT_EQ(Wrap("a\n\nb", 100, true), "a||b");
  EXPECT_EQ(Wrap(" a\n  b", 100, true), " a|  b");
  EXPECT_EQ(Wrap("a\nb", 100, false), "a b");
  EXPECT_EQ(Wrap("aaa\nbbb", 50, false), "aaa|bbb");
}

TEST_F(WrapTextTest, LineCountsAndShortForms) {
  std::string out = "old";
  EXPECT_EQ(WrapText("", out, 100, 13), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(WrapText(nullptr, out, 100, 13), 0);
  EXPECT_EQ(WrapText("aaa bbb ccc", out, 75, 18), 2);
  EXPECT_EQ(out, "aaa bbb\nccc");
  EXPECT_EQ(WrapText("a\n", out, 75, 18), 2);
  EXPECT_STREQ(WrapTextToScratch("aaa bbb ccc", 35, 13), "aaa\nbbb\nccc");
}

TEST_F(WrapTextTest, DoubleByteCharactersStayWholeAndMayBreakAnywhere) {
  const std::uint32_t previous = SetRuntimeCodePage(932);
  // Three two-byte characters of 20 pixels each.
  EXPECT_EQ(Wrap("\x82\xA0\x82\xA2\x82\xA4", 45), "\x82\xA0\x82\xA2|\x82\xA4");
  SetRuntimeCodePage(previous);
}

TEST(WrapTextWithoutGlyphsTest, OnlyTheTextsBreaksMakeLines) {
  const IGlyphWidthSource* previous = SetGlyphWidthSource(nullptr);
  std::string out;
  EXPECT_EQ(WrapText("aaa bbb ccc\nddd", out, 10, nullptr, true, 13), 2);
  EXPECT_EQ(out, "aaa bbb ccc\nddd");
  SetGlyphWidthSource(previous);
}

}  // namespace
