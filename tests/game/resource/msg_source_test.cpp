// The message source and the tool's path: compiled message files load back to the source's
// texts byte for byte; bad sources are refused with their line; the demo data loads.
#include "fixtures/msg/msg_source.h"

#include <random>
#include <string>
#include <vector>

#include "fixtures/msg/demo_messages.h"
#include "fixtures/msg/msg_data_builder.h"
#include "game/resource/get_msg.h"
#include "tests/game/resource/msg_test_support.h"

namespace {

using fixtures::CompileMsgSource;
using fixtures::EscapeMsgSourceText;
using fixtures::MsgSourceFile;
using fixtures::WriteMsgDataFromSource;

// Each test gets its own empty folder from the base fixture, but the loaded data sits in one
// shared instance, which the base TearDown clears.
class MsgSourceTest : public MsgTestBaseFixture {};

TEST_F(MsgSourceTest, CompiledSourceLoadsBackByteForByte) {
  // Mixes both line endings. One space separates the id from its text, so the tab and the trailing
  // space of 105 belong to the text, and "102" alone is an empty message. A lone brace has to be
  // written as \x7B, because a plain "{" must start a tag or be doubled.
  const std::string source =
      "# two files\r\n"
      "@file 100 199 low.h07\r\n"
      "100 Plain text\r\n"
      "102\n"
      "105 \tTab, trailing space \n"
      "\n"
      "@file 10930 30926 high.h07\n"
      "10930 Line\\nbreak, CR\\r, tab\\t, backslash \\\\, \\c1colour\\c0, byte \\xAA\\xd6\n"
      "10931 {B1} and {{ and \\x7B and {C2.Fnc67#} \xE9\xFF\n";
  const std::vector<std::pair<std::int32_t, std::string>> expected = {
      {100, "Plain text"},
      {101, ""},
      {102, ""},
      {103, ""},
      {105, "\tTab, trailing space "},
      {10930, "Line\nbreak, CR\r, tab\t, backslash \\, \\c1colour\\c0, byte \xAA\xD6"},
      {10931, "{B1} and {{ and { and {C2.Fnc67#} \xE9\xFF"},
  };
  std::string error;
  ASSERT_TRUE(WriteMsgDataFromSource(Folder(), source, error)) << error;
  ASSERT_EQ(CMsgData::Instance().Load(Folder()), MsgLoadError::None);
  for (const auto& [id, text] : expected)
    EXPECT_EQ(CMsgData::Instance().GetRawText(id), text) << id;
  // 104 is a gap in the file, 106 lies past its last text, 200 and 10932 likewise.
  for (std::int32_t id : {104, 106, 200, 10932}) EXPECT_EQ(CMsgData::Instance().GetRawText(id), "");
}

TEST_F(MsgSourceTest, RandomTextsSurviveEscapingCompilingAndLoading) {
  std::mt19937 random(2024);
  std::vector<std::string> texts;
  std::string source = "@file 20000 20999 random.h07\n";
  // The ids 20000 to 20299 stay inside the declared range and rise by one, as the compiler
  // demands.
  for (int i = 0; i < 300; ++i) {
    // Lengths run from 0 to 39, so empty texts occur as well.
    std::string text(random() % 40, ' ');
    // Gives bytes 1 to 255. NUL is left out because sources refuse it; line breaks, backslashes
    // and braces do occur and depend on the escaping to survive.
    for (char& c : text) c = static_cast<char>(1 + random() % 255);
    source += std::to_string(20000 + i) + " " + EscapeMsgSourceText(text) + "\n";
    texts.push_back(text);
  }
  std::string error;
  ASSERT_TRUE(WriteMsgDataFromSource(Folder(), source, error)) << error;
  ASSERT_EQ(CMsgData::Instance().Load(Folder()), MsgLoadError::None);
  for (int i = 0; i < 300; ++i)
    ASSERT_EQ(CMsgData::Instance().GetRawText(20000 + i), texts[static_cast<std::size_t>(i)]) << i;
}

TEST_F(MsgSourceTest, BadSourcesAreRefusedWithTheirLine) {
  struct Case {
    const char* source;
    const char* error;
  };
  // Lines count from 1. Ranges include both ends, so 1 to 10 and 10 to 20 share id 10. Ids must
  // rise strictly, which refuses both a repeated and a smaller one. {B20} is an error here,
  // although the expansion would just leave it as written.
  const Case cases[] = {
      {"10 text", "line 1: a message before the first @file line"},
      {"@file 1 10\n", "line 1: a bad @file line"},
      {"@file 10 1 a\n", "line 1: a bad @file line"},
      {"@file 1 10 a/b\n", "line 1: a bad @file line"},
      {"@file 1 10 a\n@file 10 20 b\n", "line 2: a file range that overlaps another"},
      {"@file 1 10 a\n@file 11 20 a\n", "line 2: a file named twice"},
      {"@file 1 10 a\nx text", "line 2: not a message id"},
      {"@file 1 10 a\n-1 text", "line 2: not a message id"},
      {"@file 1 10 a\n11 text", "line 2: an id outside the file's range"},
      {"@file 1 10 a\n5 a\n5 b", "line 3: an id not above the one before"},
      {"@file 1 10 a\n5 a\n4 b", "line 3: an id not above the one before"},
      {"@file 1 10 a\n5 \\q", "line 2: an unknown escape"},
      {"@file 1 10 a\n5 \\x4", "line 2: an unknown escape"},
      {"@file 1 10 a\n5 trailing \\", "line 2: an unknown escape"},
      {"@file 1 10 a\n5 \\x00", "line 2: a NUL byte"},
      {"@file 1 10 a\n5 {B20}", "line 2: a \"{\" that starts no tag"},
      {"@file 1 10 a\n5 {B1", "line 2: a \"{\" that starts no tag"},
  };
  for (const Case& c : cases) {
    std::vector<MsgSourceFile> files;
    std::string error;
    EXPECT_FALSE(CompileMsgSource(c.source, files, error)) << c.source;
    // The whole message is compared, so rewording an error or changing its line prefix breaks this
    // test.
    EXPECT_EQ(error, c.error) << c.source;
  }
}

TEST_F(MsgSourceTest, DemoDataLoadsAndExpands) {
  ASSERT_TRUE(fixtures::WriteDemoMessageData(Folder()));
  ASSERT_EQ(CMsgData::Instance().Load(Folder()), MsgLoadError::None);
  EXPECT_STREQ(GetMsg(10930), "Demo data set");
  MsgTestOfficer officer{{"Nobunaga"}};
  // The officer is passed by address and its type selects the argument kind; the name then comes
  // from the resolver that the fixture installed.
  EXPECT_STREQ(GetMsg(5202, &officer, "LEA", 87), "Nobunaga's LEA rose to 87.");
  // Checked after both calls, so neither may leave the flag set.
  EXPECT_FALSE(GetMsgErrorFlag());
}

}  // namespace
