// The process log: lines written through, the end marker, the threshold, open failures and
// whole lines from many threads.
#include "lib/owinsys/system/process_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

using owtest::ReadFileText;

TEST(ProcessLog, LinesThenCloseEndWithTheMarker) {
  owtest::TempDir dir;
  std::string path = dir.File("H07ERROR.TXT");
  CProcessLog log;
  log.Open(path);
  std::string expected;
  for (int i = 0; i < 10; ++i) {
    log.Printf("line %d\n", i);
    expected += "line " + std::to_string(i) + "\n";
  }
  // Written through: a kill now would lose no line.
  EXPECT_EQ(ReadFileText(path), expected);
  log.Close();
  EXPECT_EQ(ReadFileText(path), expected + "\r\nlog end.");
}

// Without a file the lines wait; the five hundredth drops them all (no file will take them).
TEST(ProcessLog, WithoutAFileTheFiveHundredthLineDropsThePendingOnes) {
  CProcessLog log;
  for (int i = 0; i < 499; ++i) log.Write(("l" + std::to_string(i) + "\n").c_str());
  EXPECT_EQ(log.PendingCount(), 499u);
  log.Write("last\n");
  EXPECT_EQ(log.PendingCount(), 0u);
}

TEST(ProcessLog, ThresholdZeroRecordsNothing) {
  owtest::TempDir dir;
  std::string path = dir.File("log.txt");
  CProcessLog log;
  log.Open(path);
  log.SetFlushThreshold(0);
  log.Write("x");
  log.Flush();
  EXPECT_EQ(log.PendingCount(), 0u);
  log.Close();
  EXPECT_EQ(ReadFileText(path), "\r\nlog end.");
}

TEST(ProcessLog, LinesBeforeOpenAreKeptUntilTheFirstFlush) {
  owtest::TempDir dir;
  std::string path = dir.File("log.txt");
  CProcessLog log;
  log.Write("early\n");
  log.Open(path);
  log.Flush();
  EXPECT_EQ(ReadFileText(path), "early\n");
  log.Close();
}

TEST(ProcessLog, OpenEmptiesAnExistingFile) {
  owtest::TempDir dir;
  std::string path = dir.File("log.txt");
  owtest::WriteFileBytes(path, "old content that is long\n");
  CProcessLog log;
  log.Open(path);
  log.Write("new\n");
  log.Close();
  EXPECT_EQ(ReadFileText(path), "new\n\r\nlog end.");
}

TEST(ProcessLog, OpenFailureIsRecordedAndTheLogGoesOn) {
  owtest::TempDir dir;
  std::string path = dir.File("missing/folder/log.txt");
  CProcessLog log;
  log.Open(path);
  EXPECT_EQ(log.PendingCount(), 1u);
  log.Write("x\n");
  log.Close();
  EXPECT_FALSE(std::filesystem::exists(path));
}

std::vector<std::string>& ProcessLogNotices() {
  static std::vector<std::string> notices;
  return notices;
}
void RecordProcessLogNotice(const std::string& line) { ProcessLogNotices().push_back(line); }

// A log without a file is told once, with the path, and the lines still go nowhere quietly.
TEST(ProcessLog, OpenFailureIsToldOnceToTheNoticeHandler) {
  owtest::TempDir dir;
  const std::string path = dir.File("missing/folder/log.txt");
  ProcessLogNotices().clear();
  CProcessLog log;
  log.SetNoticeHandler(&RecordProcessLogNotice);
  log.Open(path);
  log.Write("x\n");
  log.Flush();
  log.Close();
  ASSERT_EQ(ProcessLogNotices().size(), 1u);
  EXPECT_NE(ProcessLogNotices()[0].find("the log file "), std::string::npos);
  EXPECT_NE(ProcessLogNotices()[0].find(" (" + path +
                                        ") cannot be opened for writing; the game "
                                        "runs without a log"),
            std::string::npos)
      << ProcessLogNotices()[0];
}

// /dev/full takes the open and refuses every byte, as a full disk does.
TEST(ProcessLog, AFullDiskIsToldOnceAndTheLogGoesOn) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ProcessLogNotices().clear();
  CProcessLog log;
  log.SetNoticeHandler(&RecordProcessLogNotice);
  log.Open("/dev/full");
  for (int i = 0; i < 3; ++i) {
    log.Write("line\n");
    log.Flush();
  }
  log.Close();
  ASSERT_EQ(ProcessLogNotices().size(), 1u);
  EXPECT_NE(ProcessLogNotices()[0].find("(/dev/full) cannot be written (No space left on device); "
                                        "the game goes on, its log lines are lost"),
            std::string::npos)
      << ProcessLogNotices()[0];
  // A log opened again is told again: a new file, a new chance.
  log.Open("/dev/full");
  log.Write("line\n");
  log.Close();
  EXPECT_EQ(ProcessLogNotices().size(), 2u);
}

TEST(ProcessLog, LongFormattedLinesAreCutAndTerminated) {
  owtest::TempDir dir;
  std::string path = dir.File("log.txt");
  CProcessLog log;
  log.Open(path);
  std::string big(3000, 'a');
  log.Printf("%s", big.c_str());
  log.PrintfW(L"%ls", std::wstring(3000, L'b').c_str());
  log.PrintfW(L"caf\u00e9 \u20ac%d\n", 5);
  log.Close();
  std::string text = ReadFileText(path);
  EXPECT_EQ(text.substr(0, 1023), std::string(1023, 'a'));
  EXPECT_EQ(text[1023], 'b');
  EXPECT_EQ(text.substr(1023, 2047), std::string(2047, 'b'));
  // Wide text reaches the log in UTF-8.
  EXPECT_EQ(text.substr(1023 + 2047),
            "caf\xC3\xA9 \xE2\x82\xAC"
            "5\n\r\nlog end.");
}

TEST(ProcessLog, LinesFromManyThreadsStayWhole) {
  owtest::TempDir dir;
  std::string path = dir.File("log.txt");
  CProcessLog log;
  log.Open(path);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&log, t] {
      for (int i = 0; i < 10000; ++i) log.Printf("thread %d line %05d payload\n", t, i);
    });
  }
  for (auto& th : threads) th.join();
  log.Close();
  std::string text = ReadFileText(path);
  ASSERT_GE(text.size(), 10u);
  std::istringstream in(text.substr(0, text.size() - 10));
  std::string line;
  int count = 0;
  std::vector<int> next(4, 0);
  while (std::getline(in, line)) {
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %05d payload", &t, &i), 2) << line;
    char expected[64];
    std::snprintf(expected, sizeof expected, "thread %d line %05d payload", t, i);
    ASSERT_EQ(line, expected);
    EXPECT_EQ(i, next[size_t(t)]++);  // each thread's lines keep their order
    ++count;
  }
  EXPECT_EQ(count, 40000);
}

}  // namespace
