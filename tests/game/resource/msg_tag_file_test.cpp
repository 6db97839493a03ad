// The tag file of the message data: its line syntax and the ranges it may name.
#include "game/resource/msg_tag_file.h"

#include <gtest/gtest.h>

namespace {

TEST(MsgTagFileTest, LinesBecomeEntriesSortedByFirstId) {
  std::vector<MsgTagEntry> entries;
  // Starts at -1 so that the 0 expected after success must have been written by the parser.
  std::int32_t line = -1;
  // Tabs, runs of spaces and leading spaces all separate fields, and the last line needs no line
  // break. The higher range comes first in the text, so the order checked below can only come from
  // sorting.
  ASSERT_EQ(ParseMsgTagFile("# message data\r\n\n10930\t30926  msg_b.h07\r\n  0 10929 msg_a.h07",
                            entries, line),
            MsgTagError::None);
  EXPECT_EQ(line, 0);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].firstId, 0);
  EXPECT_EQ(entries[0].lastId, 10929);
  EXPECT_EQ(entries[0].fileName, "msg_a.h07");
  EXPECT_EQ(entries[1].firstId, 10930);
  EXPECT_EQ(entries[1].lastId, 30926);
  EXPECT_EQ(entries[1].fileName, "msg_b.h07");
}

TEST(MsgTagFileTest, FormattedEntriesParseBack) {
  // Listed in descending order, so the parsed result comes back swapped. The range 5 to 5 holds a
  // single id.
  const std::vector<MsgTagEntry> entries = {{10930, 30926, "b"}, {5, 5, "a"}};
  std::vector<MsgTagEntry> parsed;
  std::int32_t line = 0;
  ASSERT_EQ(ParseMsgTagFile(FormatMsgTagFile(entries), parsed, line), MsgTagError::None);
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[0].fileName, "a");
  EXPECT_EQ(parsed[1].fileName, "b");
}

TEST(MsgTagFileTest, BadLinesAreRefusedWithTheirLineNumber) {
  struct Case {
    const char* text;
    MsgTagError error;
    std::int32_t line;
  };
  // Numbers too long to be read make a bad line, while readable ones outside 0 to 2147483647 make
  // a bad range: twelve digits give the first, eleven the second. A minus sign is read, a plus
  // sign is not. An overlap is reported at the later line of the text, even where that line has
  // the lower first id, as with 5 to 20 followed by 1 to 30.
  const Case cases[] = {
      {"1 2", MsgTagError::BadLine, 1},
      {"1 2 a b", MsgTagError::BadLine, 1},
      {"\n1 x a", MsgTagError::BadLine, 2},
      {"+1 2 a", MsgTagError::BadLine, 1},
      {"1 999999999999 a", MsgTagError::BadLine, 1},
      {"1 99999999999 a", MsgTagError::BadRange, 1},
      {"-1 2 a", MsgTagError::BadRange, 1},
      {"3 2 a", MsgTagError::BadRange, 1},
      {"0 2147483648 a", MsgTagError::BadRange, 1},
      {"1 10 a\n10 20 b", MsgTagError::Overlap, 2},
      {"5 20 a\n1 30 b", MsgTagError::Overlap, 2},
      {"1 2 ../a", MsgTagError::BadName, 1},
      {"1 2 dir\\a", MsgTagError::BadName, 1},
      {"1 2 c:a", MsgTagError::BadName, 1},
      {"1 2 ..", MsgTagError::BadName, 1},
  };
  for (const Case& c : cases) {
    // The entry put in beforehand shows that a refused text leaves the caller's list alone, even
    // when its first line was good.
    std::vector<MsgTagEntry> entries = {{7, 7, "kept"}};
    std::int32_t line = 0;
    EXPECT_EQ(ParseMsgTagFile(c.text, entries, line), c.error) << c.text;
    EXPECT_EQ(line, c.line) << c.text;
    ASSERT_EQ(entries.size(), 1u) << c.text;
    EXPECT_EQ(entries[0].fileName, "kept") << c.text;
  }
}

TEST(MsgTagFileTest, FullRangeOfIdsIsAccepted) {
  std::vector<MsgTagEntry> entries;
  std::int32_t line = 0;
  // The last id is inclusive, so this range holds 2^31 ids, one more than a signed 32-bit count
  // can express.
  EXPECT_EQ(ParseMsgTagFile("0 2147483647 all", entries, line), MsgTagError::None);
}

TEST(MsgTagFileTest, FileNamesAreFlatAndShort) {
  // The maximum length itself is still allowed; one character more is not.
  EXPECT_TRUE(IsValidMsgFileName(std::string(kMsgTagNameMax, 'a')));
  EXPECT_FALSE(IsValidMsgFileName(std::string(kMsgTagNameMax + 1, 'a')));
  EXPECT_FALSE(IsValidMsgFileName(""));
  EXPECT_FALSE(IsValidMsgFileName("a/b"));
  EXPECT_FALSE(IsValidMsgFileName("."));
  // Control characters are refused as well as separators.
  EXPECT_FALSE(IsValidMsgFileName(std::string("a\x01", 2)));
  EXPECT_TRUE(IsValidMsgFileName("msg_zv_1.h07"));
}

}  // namespace
