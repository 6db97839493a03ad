// The scenario choice's list: which scenarios it holds in each mode and their order, the
// files it leaves out, and the texts of a scenario's header.
#include "game/world/rules/start/scenario_list.h"

#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/save/system_config.h"
#include "game/world/turn/game_state.h"
#include "lib/owinsys/system/diag_log.h"
#include "lib/owinsys/text/mbcs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reduces a list to its scenario numbers in list order, so one vector comparison checks both which
// scenarios are held and how they are sorted.
std::vector<std::int32_t> ListedNumbers(const std::vector<CScenarioHeader>& list) {
  std::vector<std::int32_t> numbers;
  for (const CScenarioHeader& header : list) numbers.push_back(header.GetScenarioNumber());
  return numbers;
}

class ScenarioListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CSystemConfig::GetInstance().ResetToDefaults();
    world_.GameState().PlayMode = 0;
    fixtures::UseScenarioFolder(folder_.Path());
    logPath_ = folder_.Path() + "/diag.txt";
    std::ofstream(logPath_).close();
    log_.OpenPath(logPath_);
  }
  // The configuration is a single shared instance and the scenario folder is set through a free
  // function, so both outlast the fixture. Without this the play record set in one test would
  // still be there in the next.
  void TearDown() override {
    SetScenarioFolder("");
    CSystemConfig::GetInstance().ResetToDefaults();
  }
  // Reads the file from its start on each call while log_ still has it open, so a line is found
  // only once it has been written out.
  std::string LogText() const {
    std::ifstream in(logPath_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fixtures::TestWorld world_;
  fixtures::CTempFolder folder_;
  std::string logPath_;
  // Members are destroyed in reverse order, so the log goes before folder_, whose directory holds
  // its file.
  DiagLog log_;
};

TEST_F(ScenarioListTest, PresetsComeFirstThenDateThenTheKindsOutsideTheGroupThenNumber) {
  ASSERT_TRUE(fixtures::WriteScenarioOrderSet(folder_.Path()));
  std::vector<CScenarioHeader> list;
  // Number 7 (kind 0) waits for the first play record; 8 starts a year earlier.
  BuildScenarioList(list, kScenarioListNewGame, &log_);
  // Scenario 8 precedes 2 to 6 by its date although its number is the highest, and 4 precedes 2,
  // so the number decides only after the earlier keys.
  EXPECT_EQ(ListedNumbers(list), (std::vector<std::int32_t>{1, 8, 4, 2, 3, 5, 6}));
  EXPECT_NE(LogText().find("error: PlayRecord\n"), std::string::npos);

  // Setting record 0 to 1 admits scenario 7, which sorts between 4 and 2. The same vector is
  // passed again uncleared, so the exact match also shows that BuildScenarioList replaces the
  // former entries.
  CSystemConfig::GetInstance().GetAchievements().SetRecordInt(0, 1);
  BuildScenarioList(list, kScenarioListNewGame, &log_);
  EXPECT_EQ(ListedNumbers(list), (std::vector<std::int32_t>{1, 8, 4, 7, 2, 3, 5, 6}));
  // The editor's list has no preset.
  BuildScenarioList(list, kScenarioListEditor, &log_);
  EXPECT_EQ(ListedNumbers(list), (std::vector<std::int32_t>{8, 4, 7, 2, 3, 5, 6}));
}

TEST_F(ScenarioListTest, AFileOfAnotherNumberOrCutShortIsLeftOutWithALogLine) {
  fixtures::ScenarioFileDesc desc;
  // Three files are written: path 1 holds a header numbered 2, path 3 is cut short and path 4 is
  // intact, so only 4 may be listed.
  desc.number = 2;
  ASSERT_TRUE(
      fixtures::WriteScenarioHeaderOnlyFile(fixtures::ScenarioFilePath(folder_.Path(), 1), desc));
  desc.number = 3;
  const std::string cut = fixtures::ScenarioFilePath(folder_.Path(), 3);
  ASSERT_TRUE(fixtures::WriteScenarioHeaderOnlyFile(cut, desc));
  // Cut inside the carried block: the number is read, the rest of the header is not.
  std::filesystem::resize_file(cut, 1300);
  desc.number = 4;
  ASSERT_TRUE(
      fixtures::WriteScenarioHeaderOnlyFile(fixtures::ScenarioFilePath(folder_.Path(), 4), desc));

  std::vector<CScenarioHeader> list;
  BuildScenarioList(list, kScenarioListNewGame, &log_);
  EXPECT_EQ(ListedNumbers(list), (std::vector<std::int32_t>{4}));
  const std::string log = LogText();
  // The line names the index taken from the file's path, 1, and not the number 2 stored in the
  // header.
  EXPECT_NE(log.find("error: no much index 1\n"), std::string::npos);
  EXPECT_NE(log.find("error: short header 3\n"), std::string::npos);
}

TEST(ScenarioHeaderTexts, TheNameStopsAtItsField) {
  CScenarioHeader header;
  // Neither field gets a terminator, so the lengths must come from the limits, 28 and 512. Byte
  // 512 also holds a 'D', which would show up as a 513th character if it were read.
  std::memset(header.title, 'T', sizeof header.title);
  std::memset(header.scenarioBlock, 'D', sizeof header.scenarioBlock);
  EXPECT_EQ(GetScenarioName(header), std::string(28, 'T'));
  // Byte 512 is the terminator's place: never read.
  EXPECT_EQ(GetScenarioDescription(header), std::string(512, 'D'));
}

TEST(ScenarioHeaderTexts, TheDescriptionsEscapesBreakLines) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // In these literals "\\n" is a backslash and a letter. The letters n, N, r and R each make a
  // line break, while \t and a lone backslash at the end stay as they are. In the last row the
  // first backslash is followed by another, so it is kept, and the second one pairs with the n.
  constexpr Case kCases[] = {
      {"one\\ntwo", "one\ntwo"}, {"a\\Nb\\rc\\Rd", "a\nb\nc\nd"},
      {"a\\tb", "a\\tb"},        {"end\\", "end\\"},
      {"\\\\n", "\\\n"},
  };
  for (const Case& c : kCases) {
    CScenarioHeader header;
    std::strcpy(reinterpret_cast<char*>(header.scenarioBlock), c.text);
    EXPECT_EQ(GetScenarioDescription(header), c.shown) << c.text;
  }
  // An escape that would need byte 512 is no escape.
  CScenarioHeader edge;
  // The backslash is the last readable byte, 511, and its letter lies just beyond. The result is
  // 511 times 'x' and the bare backslash, 512 characters in all.
  std::memset(edge.scenarioBlock, 'x', 511);
  edge.scenarioBlock[511] = '\\';
  edge.scenarioBlock[512] = 'n';
  EXPECT_EQ(GetScenarioDescription(edge), std::string(511, 'x') + "\\");
}

TEST(ScenarioHeaderTexts, ASecondByteThatIsABackslashIsNoEscape) {
  // In code page 932 the bytes 0x83 0x5C form one character whose second byte equals a backslash.
  // The n after it therefore stays a letter, and only the following backslash and n become a line
  // break. A byte-by-byte scan would break the line twice and split the character.
  const std::uint32_t previous = SetRuntimeCodePage(932);
  CScenarioHeader header;
  std::strcpy(reinterpret_cast<char*>(header.scenarioBlock), "\x83\\n\\n");
  EXPECT_EQ(GetScenarioDescription(header), "\x83\\n\n");
  // The code page is a runtime setting shared with other tests, so the former one is put back.
  SetRuntimeCodePage(previous);
}

}  // namespace
