// Word wrapping to a pixel width with the game fonts' glyph widths.
#include "game/resource/wrap_text.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/resource/glyph_widths.h"
#include "game/resource/text_measure.h"
#include "lib/owinsys/text/mbcs.h"

namespace {

// The width of a text at the tests' size, 13.
std::int32_t W(const char* text) { return MeasureTextBlock(text, 13); }

// Wraps through the full form of WrapText and holds its three results against each other: the
// returned count, the list of lines and the text with line breaks must describe the same wrapping.
// Tests can then state one joined string.
class WrapTextTest : public ::testing::Test {
 protected:
  // The wrapped text with its lines joined by "|".
  static std::string Wrap(const char* text, std::int32_t width, bool keepBreaks = true,
                          std::int32_t size = 13) {
    std::string out;
    std::vector<std::string> lines;
    const std::int32_t count = WrapText(text, out, width, &lines, keepBreaks, size);
    EXPECT_EQ(count, static_cast<std::int32_t>(lines.size())) << text;
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? "|" : "") + lines[i];
    std::string fromOut = out;
    // Turns breaks into the joining mark, so the test texts themselves must not contain "|".
    for (char& c : fromOut)
      if (c == '\n') c = '|';
    EXPECT_EQ(fromOut, joined) << text;
    return joined;
  }
};

// With glyphs of 8 pixels, a width of 27 holds three (24, a fourth would make 32) and 35 holds
// four. In "ce ceghnopq" the long word leaves the first line although some of it would fit there,
// and is split only once it has a line of its own.
TEST_F(WrapTextTest, WrapsAtSpacesToTheWidth) {
  struct Case {
    const char* text;
    std::int32_t width;
    const char* wrapped;
  };
  // c, e, g, h, n, o, p, q, u and v are all 8 pixels wide at 13.
  const Case cases[] = {
      {"aaa bbb ccc", W("aaa bbb") + 5, "aaa bbb|ccc"},
      {"aaa bbb ccc", W("aaa bbb"), "aaa bbb|ccc"},
      {"aaa bbb ccc", W("aaa bbb") - 1, "aaa|bbb|ccc"},
      {"aaa bbb ccc", W("aaa bbb ccc"), "aaa bbb ccc"},
      {"aaa    bbb", W("aaa "), "aaa|bbb"},      // the spaces at the wrap go
      {"  aaa bbb", W("  aaa b"), "  aaa|bbb"},  // the text's own indent stays
      {"ceghnopquv", 27, "ceg|hno|pqu|v"},       // a long word breaks before the glyph
      {"ce ceghnopq", 35, "ce|cegh|nopq"},       // a long word starts on its own line
      {"abc", 5, "a|b|c"},                       // every line takes one glyph
      {"abc", 0, "a|b|c"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Wrap(c.text, c.width), c.wrapped) << c.text << " " << c.width;
}

// Widths are measured on the texts without escapes, so a counted escape would force an earlier
// wrap. An escape in front of a glyph moves to the new line with it, while one at the end of a
// word stays behind.
TEST_F(WrapTextTest, ColourEscapesHaveNoWidthAndStayWhole) {
  EXPECT_EQ(Wrap("\\c1aaa\\c0 bbb", W("aaa bbb")), "\\c1aaa\\c0 bbb");
  EXPECT_EQ(Wrap("aaa \\c1bbb\\c0", W("aaa bbb") - 1), "aaa|\\c1bbb\\c0");
  EXPECT_EQ(Wrap("ab\\c1cd", W("cd")), "ab|\\c1cd");
  EXPECT_EQ(Wrap("aaa\\c1 bbb", W("aaa")), "aaa\\c1|bbb");
  // A backslash without "c" and a digit is a glyph.
  EXPECT_EQ(Wrap("a\\cx", W("a\\")), "a\\|cx");
}

// A carriage return with a line feed is one break. With the flag off a break acts as a space, so
// it may vanish into a wrap like any other space.
TEST_F(WrapTextTest, KeepFlagKeepsTheTextsBreaks) {
  EXPECT_EQ(Wrap("a\nb", 100, true), "a|b");
  EXPECT_EQ(Wrap("a\r\nb\rc", 100, true), "a|b|c");
  EXPECT_EQ(Wrap("a\n\nb", 100, true), "a||b");
  EXPECT_EQ(Wrap(" a\n  b", 100, true), " a|  b");
  EXPECT_EQ(Wrap("a\nb", 100, false), "a b");
  EXPECT_EQ(Wrap("aaa\nbbb", W("aaa "), false), "aaa|bbb");
}

// A text ending in a break has an empty last line, so "a\n" counts two; an empty or null text has
// no line at all.
TEST_F(WrapTextTest, LineCountsAndShortForms) {
  std::string out = "old";
  EXPECT_EQ(WrapText("", out, 100, 13), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(WrapText(nullptr, out, 100, 13), 0);
  EXPECT_EQ(WrapText("aaa bbb ccc", out, MeasureTextBlock("aaa bbb", 18) + 5, 18), 2);
  EXPECT_EQ(out, "aaa bbb\nccc");
  EXPECT_EQ(WrapText("a\n", out, 75, 18), 2);
  EXPECT_STREQ(WrapTextToScratch("aaa bbb ccc", W("aaa "), 13), "aaa\nbbb\nccc");
}

TEST_F(WrapTextTest, TheSizeClassGivesTheWidths) {
  // "Oda Nobunaga" is 93 pixels at 13 and 186 at 28: a line of 150 holds it only at 13.
  ASSERT_EQ(W("Oda Nobunaga"), 93);
  // The width of 150 must lie between the two measured widths, or the wraps below would prove
  // nothing about the size.
  ASSERT_EQ(MeasureTextBlock("Oda Nobunaga", 28), 186);
  EXPECT_EQ(Wrap("Oda Nobunaga", 150, true, 13), "Oda Nobunaga");
  EXPECT_EQ(Wrap("Oda Nobunaga", 150, true, 28), "Oda|Nobunaga");
}

TEST_F(WrapTextTest, AParagraphBreaksWhereTheNextWordWouldPassTheWidth) {
  const char* paragraph =
      "The lord of Owari marched on the capital with thirty thousand men, and the houses "
      "of the home provinces sent envoys to his camp before the autumn rains began.";
  constexpr std::int32_t kWidth = 200;
  std::vector<std::string> lines;
  std::string out;
  const std::int32_t count = WrapText(paragraph, out, kWidth, &lines, true, 18);
  ASSERT_GE(count, 3);
  std::string rejoined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Two checks fix each break from both sides: the line fits, and with a space and the next word
    // it would not.
    EXPECT_LE(MeasureTextBlock(lines[i].c_str(), 18), kWidth) << lines[i];
    if (i + 1 < lines.size()) {
      // The next line's first word did not fit after a space.
      const std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
      EXPECT_GT(MeasureTextBlock((lines[i] + " " + next).c_str(), 18), kWidth) << lines[i];
    }
    rejoined += (i ? " " : "") + lines[i];
  }
  // The paragraph has single spaces, and each wrap uses up one of them, so joining with spaces
  // must restore it.
  EXPECT_EQ(rejoined, paragraph);
}

TEST_F(WrapTextTest, DoubleByteCharactersStayWholeAndMayBreakAnywhere) {
  // Two characters take 20 of the 25 pixels and a third would make 30, so the break falls between
  // characters although there is no space. The literals are split because "A" after \x82 would be
  // read as another hex digit.
  const std::uint32_t previous = SetRuntimeCodePage(932);
  // Three two-byte characters of 10 pixels each (a lead byte of no width and an A).
  EXPECT_EQ(Wrap("\x82"
                 "A\x82"
                 "A\x82"
                 "A",
                 25),
            "\x82"
            "A\x82"
            "A|\x82"
            "A");
  SetRuntimeCodePage(previous);
}

// The wrapping rules glyph by glyph, without shortcuts: the wrapper must write what this
// writes.
class PlainWrapper {
 public:
  // One object wraps one text: the output and line state build up in the fields and are not reset
  // by Wrap.
  PlainWrapper(std::int32_t width, std::int32_t size) : width_(width), size_(size) {}

  // Spaces are not written when met but counted as pending; the next word, break or end of text
  // decides whether they are kept.
  std::string Wrap(const std::string& text, bool keepBreaks) {
    for (std::size_t i = 0; i < text.size();) {
      const char c = text[i];
      const bool lineBreak = c == '\n' || c == '\r';
      if (lineBreak && keepBreaks) {
        // Steps over a carriage return and line feed together, so the pair makes one line.
        i += c == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        // Has to come before NewLine, which throws pending spaces away; this keeps spaces that
        // stand before a break in the text.
        Flush();
        NewLine(false);
      } else if (c == ' ' || lineBreak) {
        ++i;
        // The index has already moved on, so skipping the space cannot stall the loop.
        if (wrapped_ && !lineHasAny_) continue;  // spaces at a wrapped line's start go
        ++spaces_;
        spaceWidth_ += GetGlyphWidth(' ', size_);
      } else {
        i = Word(text, i);
      }
    }
    Flush();
    return out_;
  }

 private:
  // A piece that must not be split: one glyph, a two-byte character or a whole colour escape, the
  // last with width 0.
  struct Unit {
    std::string bytes;
    std::int32_t width;
    bool escape;
  };

  // Collects the units of one word from i, wraps before the word if needed, then places it unit by
  // unit. Returns the index after the word, which lies past i because the caller has ruled out
  // spaces and breaks there.
  std::size_t Word(const std::string& text, std::size_t i) {
    std::vector<Unit> units;
    std::int32_t wordWidth = 0;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\n' && text[i] != '\r') {
      const auto byte = static_cast<std::uint8_t>(text[i]);
      if (i + 2 < text.size() && text[i] == '\\' && text[i + 1] == 'c' && text[i + 2] >= '0' &&
          text[i + 2] <= '9') {
        units.push_back({text.substr(i, 3), 0, true});
        i += 3;
      } else if (IsLeadByte(byte) && i + 1 < text.size()) {
        // A two-byte character is a word by itself: inside a word it ends that word, and at the
        // start it is taken alone. That allows a break on either side of it. Its second byte may
        // be a space or line feed and is still part of the character.
        if (i > start) break;
        const std::int32_t w = GetGlyphWidth(byte, size_) +
                               GetGlyphWidth(static_cast<std::uint8_t>(text[i + 1]), size_);
        units.push_back({text.substr(i, 2), w, false});
        wordWidth += w;
        i += 2;
        break;
      } else {
        units.push_back({text.substr(i, 1), GetGlyphWidth(byte, size_), false});
        wordWidth += units.back().width;
        ++i;
      }
    }
    // The whole word is tried first, together with the pending spaces. On a wrap those spaces are
    // dropped by NewLine. A line without a glyph is not wrapped, as that would only leave an empty
    // line.
    if (lineHasGlyph_ && lineWidth_ + spaceWidth_ + wordWidth > width_)
      NewLine(true);
    else
      Flush();
    // Escapes wait here until the next glyph has its line. For "ab\\c1cd" at the width of "cd" the
    // break thus falls before the escape, giving "ab|\\c1cd".
    std::string escapes;
    for (const Unit& unit : units) {
      if (unit.escape) {
        escapes += unit.bytes;
        continue;
      }
      // Splits a word too long for a line. The glyph test lets each line take at least one glyph,
      // so width 0 turns "abc" into "a|b|c" without empty lines.
      if (lineHasGlyph_ && lineWidth_ + unit.width > width_) NewLine(true);
      Place(escapes);
      escapes.clear();
      out_ += unit.bytes;
      lineWidth_ += unit.width;
      lineHasGlyph_ = lineHasAny_ = true;
    }
    // Escapes after the last glyph stay on its line.
    Place(escapes);
    return i;
  }

  // Sets lineHasAny_ but not lineHasGlyph_: after an escape, spaces at a wrapped line's start are
  // kept, yet the line still counts as having no glyph to wrap after.
  void Place(const std::string& escapes) {
    if (escapes.empty()) return;
    out_ += escapes;
    lineHasAny_ = true;
  }

  void Flush() {
    // Pending spaces are written all together or not at all. They go when they would pass the
    // width behind a glyph; on a line without glyphs they stay however wide, which preserves an
    // indent.
    if (lineWidth_ + spaceWidth_ <= width_ || !lineHasGlyph_) {
      out_.append(static_cast<std::size_t>(spaces_), ' ');
      lineWidth_ += spaceWidth_;
    }
    spaces_ = 0;
    spaceWidth_ = 0;
  }

  // Starts a line and forgets pending spaces, so a caller who wants them must call Flush first.
  // The argument tells whether the wrapper made the break (true) or the text did (false).
  void NewLine(bool wrapped) {
    out_ += '\n';
    lineWidth_ = spaces_ = spaceWidth_ = 0;
    lineHasGlyph_ = lineHasAny_ = false;
    wrapped_ = wrapped;
  }

  const std::int32_t width_;
  const std::int32_t size_;
  std::string out_;
  // Pixels already written to the line, without the pending spaces.
  std::int32_t lineWidth_ = 0;
  std::int32_t spaces_ = 0;
  std::int32_t spaceWidth_ = 0;
  // Guards both wrap tests; an escape alone does not set it.
  bool lineHasGlyph_ = false;
  bool lineHasAny_ = false;  // a glyph or a colour escape
  // True when the current line began with a wrap. It starts as false so that the text's own indent
  // survives.
  bool wrapped_ = false;
};

// Texts of words, runs of spaces, breaks, colour escapes, stray backslashes, bytes without a
// glyph and (for code page 932) lead bytes.
std::string RandomWrapText(std::mt19937& random) {
  // The single space is listed three times to make it more frequent. Some pieces change meaning
  // with the code page: 0x81 and a line feed are one character under 932, but a glyph and a break
  // under 1252.
  static const char* const pieces[] = {"a",
                                       "mm",
                                       "Oda",
                                       "Nobunaga",
                                       "W",
                                       "iiiiiiiiiiii",
                                       " ",
                                       " ",
                                       " ",
                                       "   ",
                                       "\n",
                                       "\r\n",
                                       "\r",
                                       "\\c1",
                                       "\\c0",
                                       "\\",
                                       "\\c",
                                       "\x01",
                                       "\xAB",
                                       "\xC0",
                                       "\x82"
                                       "A",
                                       "\x82",
                                       "\xE0"
                                       " ",
                                       "\x81"
                                       "\n",
                                       "ceghnopquvceghnopquv"};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 40);
  std::string text;
  for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
  return text;
}

// Compares WrapText with PlainWrapper for every mix of text, width, size and flag, under both code
// pages. The fixed seed makes a failure repeatable.
TEST_F(WrapTextTest, RandomTextsWrapAsTheRulesGlyphByGlyph) {
  std::mt19937 random(8383);
  // From 0, where each line gets a single glyph, to 400, where many words share a line.
  const std::int32_t widths[] = {0, 5, 20, 37, 60, 100, 150, 400};
  const std::int32_t sizes[] = {13, 18, 22, 28, 90};
  for (const std::uint32_t codePage : {1252u, 932u}) {
    const std::uint32_t previous = SetRuntimeCodePage(codePage);
    for (int round = 0; round < 400; ++round) {
      const std::string text = RandomWrapText(random);
      for (const std::int32_t width : widths) {
        for (const std::int32_t size : sizes) {
          for (const bool keepBreaks : {true, false}) {
            const std::string expected = PlainWrapper(width, size).Wrap(text, keepBreaks);
            std::string out;
            // Old contents show that the list is replaced, not appended to.
            std::vector<std::string> lines = {"stale", "lines", "from", "before"};
            const std::int32_t count = WrapText(text.c_str(), out, width, &lines, keepBreaks, size);
            ASSERT_EQ(out, expected)
                << "code page " << codePage << ", width " << width << " at " << size << ", keep "
                << keepBreaks << ": " << ::testing::PrintToString(text);
            std::string joined;
            for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
            ASSERT_EQ(joined, text.empty() ? "" : expected) << ::testing::PrintToString(text);
            // There is one line more than there are breaks, except that an empty text counts 0 and
            // not 1.
            ASSERT_EQ(count, text.empty()
                                 ? 0
                                 : static_cast<std::int32_t>(
                                       std::count(expected.begin(), expected.end(), '\n') + 1))
                << ::testing::PrintToString(text);
          }
        }
      }
    }
    SetRuntimeCodePage(previous);
  }
}

}  // namespace
