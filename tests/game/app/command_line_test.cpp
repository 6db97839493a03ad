// The program's command line and environment, read without starting the program.
#include "game/app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes the words by value because it puts a program name in front of them, as a real argv has at
// index 0; the caller's table stays as it was. The pointers are passed on without copying their
// text, which string literals allow.
ProgramArguments ReadWords(std::vector<const char*> words) {
  words.insert(words.begin(), "HAZU07ZV");
  return ReadProgramArguments(int(words.size()), words.data());
}

TEST(ProgramArguments, OptionsAndValues) {
  using Action = ProgramArguments::Action;
  // For a usage error row, headless and frames are only fillers: the loop compares the action and
  // the error line and nothing else.
  const struct {
    std::vector<const char*> words;
    Action action;
    bool headless;
    // 0 stands for no frame limit given. 4294967295 is the largest uint32_t and must come through
    // whole, while 4294967296 must be refused, not wrap round to that same 0.
    uint32_t frames;
    const char* switches;  // the framework's, or the error line for a usage error
    // Rows that leave this out expect an empty startup file.
    const char* file = "";
  } cases[] = {
      {{}, Action::kRun, false, 0, ""},
      {{"--headless", "--frames", "10"}, Action::kRun, true, 10, ""},
      {{"--frames=4294967295"}, Action::kRun, false, 4294967295u, ""},
      {{"-i", "2", "/M", "/I", "0", "-m"}, Action::kRun, false, 0, "-i 2 /M /I 0 -m"},
      {{"--frames", "1", "-h"}, Action::kHelp, false, 1, ""},
      {{"--version", "--bogus"}, Action::kVersion, false, 0, ""},
      {{"--frames=4294967296"},
       Action::kUsageError,
       false,
       0,
       "option '--frames' needs a whole number from 1 to 4294967295, not '4294967296'"},
      {{"--frames="},
       Action::kUsageError,
       false,
       0,
       "option '--frames' needs a whole number from 1 to 4294967295, not ''"},
      {{"--frames", "+5"},
       Action::kUsageError,
       false,
       0,
       "option '--frames' needs a whole number from 1 to 4294967295, not '+5'"},
      {{"--frames", "-1"},
       Action::kUsageError,
       false,
       0,
       "option '--frames' needs a whole number from 1 to 4294967295, not '-1'"},
      {{"-i"}, Action::kUsageError, false, 0, "option '-i' needs an adapter number"},
      {{"/i", "x"}, Action::kUsageError, false, 0, "option '/i' needs an adapter number, not 'x'"},
      {{"-x"}, Action::kUsageError, false, 0, "unknown option '-x'"},
      {{"--headless=1"}, Action::kUsageError, false, 0, "unknown option '--headless=1'"},
      {{"-mode"}, Action::kUsageError, false, 0, "unknown option '-mode'"},
      {{"--headless", "saves/a b.h07", "-m"}, Action::kRun, true, 0, "-m", "saves/a b.h07"},
      {{"one.h07", "two.h07"}, Action::kUsageError, false, 0, "unexpected argument 'two.h07'"},
      // An absolute path is a file, not a framework switch; the switches keep their '/' form.
      {{"/home/me/save.h07"}, Action::kRun, false, 0, "", "/home/me/save.h07"},
      {{"/M", "/home/me/missing/sceda01.h07"},
       Action::kRun,
       false,
       0,
       "/M",
       "/home/me/missing/sceda01.h07"},
      {{"/nosuchswitch"}, Action::kUsageError, false, 0, "unknown option '/nosuchswitch'"},
  };
  for (const auto& c : cases) {
    // The trace names just the first word, so rows that start alike, such as those with
    // "--frames", are told apart by the values in the failure. The empty row has no words[0] to
    // read.
    SCOPED_TRACE(c.words.empty() ? "(none)" : c.words[0]);
    const ProgramArguments args = ReadWords(c.words);
    EXPECT_EQ(args.action, c.action);
    // Here the switches column holds the error text, so the row must end before that column is
    // compared with frameworkSwitches.
    if (c.action == Action::kUsageError) {
      EXPECT_EQ(args.error, c.switches);
      continue;
    }
    EXPECT_EQ(args.headless, c.headless);
    EXPECT_EQ(args.frames, c.frames);
    // The switches come back in the order given, joined by single spaces, with an adapter number
    // after its own switch.
    EXPECT_EQ(args.frameworkSwitches, c.switches);
    EXPECT_EQ(args.startupFile, c.file);
  }
}

TEST(ProgramEnvironment, KnownValuesServeAndOthersAreTold) {
  std::vector<std::string> warnings;
  ProgramEnvironment env = ReadProgramEnvironment("25", "egl", "1", &warnings);
  EXPECT_EQ(env.frames, 25u);
  EXPECT_TRUE(env.eglGraphics);
  EXPECT_TRUE(warnings.empty());
  // A null or empty value counts as not set: the defaults return and nobody is warned.
  env = ReadProgramEnvironment(nullptr, "", nullptr, &warnings);
  EXPECT_EQ(env.frames, 0u);
  EXPECT_FALSE(env.eglGraphics);
  EXPECT_TRUE(warnings.empty());
  // Three bad values give the defaults and one warning each, in argument order. The driver name is
  // case-sensitive: "egl" is known, "EGL" is not.
  env = ReadProgramEnvironment("0", "EGL", "on", &warnings);
  EXPECT_EQ(env.frames, 0u);
  EXPECT_FALSE(env.eglGraphics);
  // Stops the test on a wrong count, since the lines below index the list.
  ASSERT_EQ(warnings.size(), 3u);
  // rfind from position 0 finds a match only at the start, so this checks how the warning begins
  // and leaves its ending free.
  EXPECT_EQ(warnings[0].rfind("HZ_QUIT_AFTER_FRAMES=0 is not", 0), 0u);
  EXPECT_EQ(warnings[1].rfind("HZ_GRAPHICS=EGL is not a known graphics driver", 0), 0u);
  EXPECT_EQ(warnings[2].rfind("HZ_HEADLESS=on is not 1, true, yes, 0, false or no", 0), 0u);
  // The true and false words of HZ_HEADLESS are known.
  for (const char* known : {"0", "1", "true", "FALSE", "yes", "No", ""}) {
    // The list still holds the three warnings from above; emptied, it speaks for this word alone.
    warnings.clear();
    ReadProgramEnvironment(nullptr, nullptr, known, &warnings);
    EXPECT_TRUE(warnings.empty()) << known;
  }
}

TEST(ProgramUsage, ListsEveryOptionAndExitStatus) {
  const std::string usage = ProgramUsage();
  for (const char* word : {"--headless", "--frames N", "-i ADAPTER", "-m", "--help", "--version",
                           "FILE", "HZ_GRAPHICS", "SIGINT", "Exit status"})
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
