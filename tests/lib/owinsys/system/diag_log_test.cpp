// The diagnostic log, the system's error texts and the parameter text reader.
#include "lib/owinsys/system/diag_log.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

#include "lib/owinsys/system/param_key_reader.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

// Drives the diagnostic log against files in a temporary folder and the parameter reader against
// text streams and a file. The log opens only a file that already exists. The reader passes each
// key together with the stream to a setter or a handler, which reads the value itself, so the
// state it leaves the stream in decides how reading goes on.
TEST(DiagLog, WithoutTheFileNothingIsCreated) {
  owtest::TempDir dir;
  std::string path = dir.File("H07ERROR_Ex.TXT");
  DiagLog log;
  log.OpenPath(path);
  EXPECT_FALSE(log.IsOpen());
  EXPECT_EQ(DiagLogPrintf(&log, "line %d\n", 1), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  owtest::WriteFileBytes(path, "");
  log.OpenPath(path);  // tried once only
  EXPECT_FALSE(log.IsOpen());
}

TEST(DiagLog, AnExistingFileIsEmptiedAndReceivesTheRun) {
  owtest::TempDir dir;
  std::string path = dir.File("H07ERROR_Ex.TXT");
  owtest::WriteFileBytes(path, "old run\n");
  {
    // The inner scope ends the log's life before the file is read back.
    DiagLog log;
    log.OpenPath(path);
    ASSERT_TRUE(log.IsOpen());
    DiagLogPrintf(&log, "[%s] %d%%\n", "Net::Post", 50);
    // The percent sign arrives as an argument and not in the format, so it is written unchanged.
    DiagLogPrintf(&log, "%s", "100% as is\n");
    // One call writes at most 1023 characters, so 977 of these 2000 are cut off.
    DiagLogPrintf(&log, "%s", std::string(2000, 'x').c_str());
    DiagLogPrintfW(&log, L"wide %ls\n", L"caf\u00e9");
    // Code 2 has a system text, which ends up last in the file; 99999 has none, gives 0 and adds
    // nothing.
    EXPECT_GT(DiagLogSystemError(&log, 2), 0);
    EXPECT_EQ(DiagLogSystemError(&log, 99999), 0);
  }
  std::string text = owtest::ReadFileText(path);
  std::string expected =
      "[Net::Post] 50%\n100% as is\n" + std::string(1023, 'x') + "wide caf\xe9\n";
  ASSERT_GE(text.size(), expected.size());
  EXPECT_EQ(text.substr(0, expected.size()), expected);
  std::string message;
  GetSystemMessageText(2, message);
  EXPECT_EQ(text.substr(expected.size()), message);
  GetSystemMessageText(99999, message);
  EXPECT_EQ(message, "");
}

std::vector<std::pair<std::string, int>> g_keys;
void RecordKey(std::istream& in, const std::string& key) {
  int value = 0;
  in >> value;
  g_keys.emplace_back(key, value);
}

TEST(ParamKeyReader, CommentsKeysAndSkippedWords) {
  SetParamKeySetter(&RecordKey);
  g_keys.clear();
  // A # at the start of a word drops the rest of its line, so KEY is not reported.
  std::istringstream in("# a comment KEY 5\nMAXGOLD 300\n12 OTHER 7\nA#B 4\n");
  ReadParamKeyStream(in);
  // "12" is skipped, then OTHER is a key; "A#B" starts with a letter.
  EXPECT_EQ(g_keys,
            (std::vector<std::pair<std::string, int>>{{"MAXGOLD", 300}, {"OTHER", 7}, {"A#B", 4}}));
  owtest::TempDir dir;
  owtest::WriteFileBytes(dir.File("param.txt"), "SPEED 3\n");
  g_keys.clear();
  EXPECT_TRUE(ReadParamKeyFile(dir.File("param.txt")));
  EXPECT_EQ(g_keys.size(), 1u);
  EXPECT_FALSE(ReadParamKeyFile(dir.File("missing.txt")));
  // The setter stays registered from one reading to the next, so it is taken off for the tests
  // that follow.
  SetParamKeySetter(nullptr);
}

TEST(ParamKeyReader, AHandlerTakesKeysUntilAValueCannotBeRead) {
  std::vector<std::pair<std::string, int>> keys;
  const ParamKeyHandler record = [&](std::istream& in, const std::string& key) {
    int value = 0;
    // A failed read stores no pair and leaves the stream's fail bit set, and that ends the
    // reading.
    if (in >> value) keys.emplace_back(key, value);
  };
  std::istringstream in("A 1\n# B 2\nC x D 4\n");
  ReadParamKeyStream(in, record);
  EXPECT_EQ(keys, (std::vector<std::pair<std::string, int>>{{"A", 1}}));
  EXPECT_TRUE(in.fail());  // "x" after C ended the reading; D was never reached

  // Without a handler keys are passed over as words, and the text is read to its end.
  std::istringstream unhandled("A 1 # comment\nB 2");
  ReadParamKeyStream(unhandled, ParamKeyHandler{});
  EXPECT_TRUE(unhandled.eof());
}

}  // namespace
