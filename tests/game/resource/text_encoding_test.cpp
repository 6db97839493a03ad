// The game's text encoding: lead bytes, decoding to UTF-16 and the long-vowel fold.
#include "game/resource/text_encoding.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "lib/owinsys/text/mbcs.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace {

// Checks the one-byte text rules: folding the ten long-vowel bytes 0xA1 to 0xAA, decoding a
// character to UTF-16, and telling lead bytes. Folding and decoding are tested under the code page
// in force, while the lead-byte test switches the runtime code page and has to put it back, since
// that setting is shared.
TEST(TextEncodingTest, LongVowelsFoldToPlainVowels) {
  struct Case {
    const char* text;
    const char* plain;
  };
  const Case cases[] = {
      {"\xA1\xA5\xA6\xAA", "AOao"},
      {"\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9\xAA", "AIUEOaiueo"},
      {"T\xAAky\xAA", "Tokyo"},
      {"\xA0\xAB\xC0 plain\n", "\xA0\xAB\xC0 plain\n"},  // the neighbours stay
      {"", ""},
  };
  char out[TextBufferRing::kChars];
  for (const Case& c : cases) EXPECT_STREQ(CopyWithoutMacrons(out, c.text), c.plain) << c.plain;
  EXPECT_STREQ(CopyWithoutMacrons(out, nullptr), "");
  std::strcpy(out, "\xA2nd");
  EXPECT_STREQ(CopyWithoutMacrons(out, out), "Ind");  // in place
}

TEST(TextEncodingTest, TheFoldWritesAtMostAScratchBuffer) {
  // The text is longer than the buffer, and the filler behind the buffer shows whether the fold
  // stops in time.
  const std::string longText(3000, '\xA1');
  std::string out(TextBufferRing::kChars + 16, '#');
  CopyWithoutMacrons(out.data(), longText.c_str());
  EXPECT_EQ(std::strlen(out.c_str()), TextBufferRing::kChars - 1);
  EXPECT_EQ(out[0], 'A');
  EXPECT_EQ(out[TextBufferRing::kChars], '#');  // nothing written past the NUL
}

TEST(TextEncodingTest, EveryCharacterIsOneCp1252Byte) {
  struct Case {
    const char* text;
    char16_t unit;
  };
  // The pair 0x82 0xA0 yields U+201A from its first byte alone, and an empty text still reports
  // one byte, its NUL.
  for (const Case c : {Case{"A", u'A'}, Case{"\xE9", u'\u00E9'}, Case{"\x80", u'\u20AC'},
                       Case{"\xB1", u'\u00B1'}, Case{"\x82\xA0", u'\u201A'}, Case{"", u'\0'}}) {
    // None of the expected units is 0xFFFF, so a call that leaves the unit unwritten fails.
    char16_t unit = 0xFFFF;
    EXPECT_EQ(DecodeCharToWide(c.text, &unit), 1) << c.text;
    EXPECT_EQ(unit, c.unit) << c.text;
  }
}

TEST(TextEncodingTest, LeadBytesFollowTheRuntimeCodePage) {
  EXPECT_FALSE(IsLeadByteText("\x82\xA0"));  // code page 1252 has none
  EXPECT_FALSE(IsLeadByteText(nullptr));
  const std::uint32_t previous = SetRuntimeCodePage(932);
  EXPECT_TRUE(IsLeadByteText("\x82\xA0"));
  EXPECT_TRUE(IsLeadByteText("\xE0\x40"));
  EXPECT_FALSE(IsLeadByteText("A"));
  EXPECT_FALSE(IsLeadByteText(""));
  SetRuntimeCodePage(previous);
  // Presence depends on the pointer, not on the length.
  EXPECT_TRUE(IsTextPresent(""));
  EXPECT_FALSE(IsTextPresent(nullptr));
}

}  // namespace
