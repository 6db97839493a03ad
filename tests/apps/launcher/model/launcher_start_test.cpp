#include "apps/launcher/model/launcher_start.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "apps/launcher/model/outer_config.h"
#include "apps/tool_common/mutex_object.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/toolui/services.h"
#include "tests/apps/launcher/model/launcher_test_env.h"

namespace h07launcher {
namespace {

namespace reg = plat::registry;
namespace fs = std::filesystem;
using testing::kUser;

TEST(LauncherCommandLine, SwitchesSetTheLaunchModeAndTheMediaCenterFlag) {
  struct Case {
    std::vector<std::string> arguments;
    int32_t mode;
    bool mediaCenter;
  };
  const Case cases[] = {
      {{"/e"}, 3, false},      {{"-E"}, 3, false},          {{"/b3"}, 3, false},
      {{"-B3"}, 3, false},     {{"/e", "/b7"}, 0, false},   {{"/b3", "/s"}, 1, false},
      {{"/b"}, 0, false},      {{"/u"}, 2, false},          {{"/B2", "/b1"}, 1, false},
      {{"/m", "/e"}, 3, true}, {{"-M"}, 0, true},           {{"/x", "/zz", "e"}, 0, false},
      {{"/bx"}, 0, false},     {{"/s", "/mode"}, 1, false},
  };
  for (const Case& c : cases) {
    CH07LauncherCommandLineInfo info;
    info.Parse(c.arguments);
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    EXPECT_EQ(info.launchMode, c.mode) << shown;
    EXPECT_EQ(info.mediaCenter, c.mediaCenter) << shown;
  }
}

TEST(LauncherCommandLine, ABareBChangesNothing) {
  CH07LauncherCommandLineInfo info;
  info.Parse({"/e", "/b"});
  // "b" alone is a one-letter switch of no meaning; only "b" with a number sets the mode.
  EXPECT_EQ(info.launchMode, 3);
}

class LauncherStartUpTest : public ::testing::Test {
 protected:
  StartUpScreen Screen(int32_t width, int32_t height, std::vector<DisplayMode> modes = {}) {
    StartUpScreen screen;
    screen.fullScreenSize = [width, height](int32_t& w, int32_t& h) {
      w = width;
      h = height;
    };
    screen.fullScreenModes = [this, modes] {
      ++modeQueries_;
      return modes;
    };
    return screen;
  }
  const std::vector<plat::toolui::MessageBoxRecord>& Boxes() {
    return plat::toolui::GetHeadlessServices().ShownMessageBoxes();
  }

  testing::LauncherTestEnv env_{"startup"};
  int modeQueries_ = 0;
};

TEST_F(LauncherStartUpTest, AFirstStartWritesTheDefaultsWithTheSizeThatFits) {
  // A stored account is dropped too: a first start resets every value.
  reg::SetDword(kUser, kOwnConfigsKey, "REG_VER", 1);
  reg::SetString(kUser, kOwnConfigsKey, "FB_ACCOUNT", "old");
  reg::SetDword(kUser, kOwnConfigsKey, "WINDOW_MODE", 0);
  h07tool::CMutexObject mutex;
  EXPECT_EQ(RunStartUpSequence({}, Screen(1366, 768), mutex), StartUpOutcome::MainWindow);
  EXPECT_TRUE(mutex.Held());
  uint32_t value = 0;
  ASSERT_TRUE(reg::QueryDword(kUser, kOwnConfigsKey, "WIDTH", value));
  EXPECT_EQ(value, 1280u);
  ASSERT_TRUE(reg::QueryDword(kUser, kOwnConfigsKey, "HEIGHT", value));
  EXPECT_EQ(value, 720u);
  ASSERT_TRUE(reg::QueryDword(kUser, kOwnConfigsKey, "WINDOW_MODE", value));
  EXPECT_EQ(value, 1u);
  ASSERT_TRUE(reg::QueryDword(kUser, kOwnConfigsKey, "INITIALIZE_BGM", value));
  EXPECT_EQ(value, 1u);
  ASSERT_TRUE(reg::QueryDword(kUser, kGameOptionKey, "Grass", value));
  EXPECT_EQ(value, 0u);
  std::string account = "x";
  ASSERT_TRUE(reg::QueryString(kUser, kOwnConfigsKey, "FB_ACCOUNT", account));
  EXPECT_EQ(account, "");
  EXPECT_EQ(modeQueries_, 0);  // the area fits: no mode list
  EXPECT_TRUE(Boxes().empty());

  // The next start keeps what is stored.
  mutex.Close();
  reg::SetDword(kUser, kOwnConfigsKey, "WIDTH", 1600);
  EXPECT_EQ(RunStartUpSequence({}, Screen(1366, 768), mutex), StartUpOutcome::MainWindow);
  ASSERT_TRUE(reg::QueryDword(kUser, kOwnConfigsKey, "WIDTH", value));
  EXPECT_EQ(value, 1600u);
}

TEST_F(LauncherStartUpTest, AFirstStartOnAnAreaWhereNeitherSizeFitsWritesNothing) {
  h07tool::CMutexObject mutex;
  // 1100 x 740: neither 1280 x 720 nor 1024 x 768; a 1280 x 1024 mode spares the warning.
  EXPECT_EQ(RunStartUpSequence({}, Screen(1100, 740, {{1280, 1024}}), mutex),
            StartUpOutcome::MainWindow);
  EXPECT_FALSE(HasStoredScreenSize());
  EXPECT_FALSE(fs::exists(env_.StorePath()));
  EXPECT_TRUE(Boxes().empty());
  // 1024 x 768 where 1280 x 720 does not fit.
  mutex.Close();
  EXPECT_EQ(RunStartUpSequence({}, Screen(1200, 800), mutex), StartUpOutcome::MainWindow);
  uint32_t width = 0;
  ASSERT_TRUE(reg::QueryDword(kUser, kOwnConfigsKey, "WIDTH", width));
  EXPECT_EQ(width, 1024u);
}

TEST_F(LauncherStartUpTest, ASmallScreenWithoutAnAcceptableModeWarnsAndStillOpens) {
  h07tool::CMutexObject mutex;
  EXPECT_EQ(RunStartUpSequence({}, Screen(1152, 700, {{1000, 800}, {1280, 700}}), mutex),
            StartUpOutcome::MainWindow);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, LauncherString(10007));
  EXPECT_EQ(Boxes()[0].caption, "TESSARU");
  EXPECT_EQ(Boxes()[0].type & 0xF0u, static_cast<uint32_t>(plat::toolui::MB_ICONWARNING));
  mutex.Close();
  plat::toolui::GetHeadlessServices().Reset();
  EXPECT_EQ(RunStartUpSequence({}, Screen(1152, 700, {}), mutex), StartUpOutcome::MainWindow);
  EXPECT_EQ(Boxes().size(), 1u);
  // Exactly 1280 x 720 passes without asking for the modes.
  mutex.Close();
  plat::toolui::GetHeadlessServices().Reset();
  modeQueries_ = 0;
  EXPECT_EQ(RunStartUpSequence({}, Screen(1280, 720), mutex), StartUpOutcome::MainWindow);
  EXPECT_EQ(modeQueries_, 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(LauncherStartUpTest, SettingsOnlyModeOpensOnlyTheSettings) {
  h07tool::CMutexObject mutex;
  CH07LauncherCommandLineInfo info;
  info.Parse({"/m", "/e"});
  EXPECT_EQ(RunStartUpSequence(info, Screen(1920, 1080), mutex), StartUpOutcome::SettingsOnly);
}

TEST_F(LauncherStartUpTest, TheGameOrAnotherLauncherRunningEndsTheStartBeforeAnyRegistryAccess) {
  for (const char* lock : {h07tool::kGameMutexName, kLauncherMutexName}) {
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      plat::shell::InstanceLock held;
      const char ok = held.Acquire(lock) == plat::shell::InstanceLock::Result::Acquired ? 'y' : 'n';
      (void)!write(ready[1], &ok, 1);
      char go = 0;
      (void)!read(release[0], &go, 1);
      _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y') << lock;
    h07tool::CMutexObject mutex;
    EXPECT_EQ(RunStartUpSequence({}, Screen(1920, 1080), mutex), StartUpOutcome::Exit) << lock;
    EXPECT_FALSE(mutex.Held());
    EXPECT_FALSE(fs::exists(env_.StorePath())) << lock;
    ASSERT_EQ(write(release[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
  }
  EXPECT_TRUE(plat::toolui::GetHeadlessServices().ShownMessageBoxes().empty());
}

// A folder of fixture programs that write their arguments to "<name>.args" beside them, and a
// current folder that holds same-named decoys writing "<name>.decoy".
class LauncherProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    programs_ = env_.Root() / "programs";
    decoys_ = env_.Root() / "cwd";
    fs::create_directories(programs_);
    fs::create_directories(decoys_);
    previous_ = fs::current_path();
    fs::current_path(decoys_);
  }
  void TearDown() override { fs::current_path(previous_); }

  void WriteProgram(const fs::path& folder, const std::string& name, const std::string& suffix) {
    const fs::path path = folder / name;
    std::ofstream(path) << "#!/bin/sh\n: > '" << (folder / (name + suffix)).string()
                        << "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                        << (folder / (name + suffix)).string() << "'; done\nexit 0\n";
    fs::permissions(path, fs::perms::owner_all);
    std::ofstream(decoys_ / name) << "#!/bin/sh\ntouch '" << (decoys_ / (name + ".decoy")).string()
                                  << "'\n";
    fs::permissions(decoys_ / name, fs::perms::owner_all);
  }
  void AddProgram(const std::string& name) { WriteProgram(programs_, name, ".args"); }
  // The arguments the program recorded, after its exit.
  std::vector<std::string> RecordedArguments(const std::string& name, int pid) {
    EXPECT_EQ(plat::shell::WaitForExit(pid), 0);
    std::ifstream in(programs_ / (name + ".args"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : plat::toolui::GetHeadlessServices().ShownMessageBoxes()) {
      texts.push_back(box.text);
    }
    return texts;
  }

  testing::LauncherTestEnv env_{"programs"};
  fs::path programs_, decoys_, previous_;
};

TEST_F(LauncherProgramTest, TheGameStartsFromTheLaunchersFolderWithMinusMInMediaCenterMode) {
  AddProgram("HAZU07ZV");
  int pid = -1;
  EXPECT_TRUE(StartLauncherProgram(LauncherProgram::Game, true, programs_.string(), &pid));
  EXPECT_EQ(RecordedArguments("HAZU07ZV", pid), std::vector<std::string>{"-m"});
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_FALSE(fs::exists(decoys_ / "HAZU07ZV.decoy"));
}

TEST_F(LauncherProgramTest,
       EachProgramTakesMinusMOnlyWhereItShouldAndOnlyTheImportToolKeepsTheLauncher) {
  struct Case {
    LauncherProgram program;
    const char* file;
    bool takesMinusM;
    bool closes;
  };
  const Case cases[] = {
      {LauncherProgram::Game, "HAZU07ZV", true, true},
      {LauncherProgram::BaseEdition, "HAZU07_ORG", true, true},
      {LauncherProgram::FirstTitle, "HAZU1_ORG", true, true},
      {LauncherProgram::PortraitEditor, "H07FaceTool", false, true},
      {LauncherProgram::ImportTool, "H07SysConv2ZV", false, false},
  };
  for (const Case& c : cases) {
    AddProgram(c.file);
    int pid = -1;
    EXPECT_EQ(StartLauncherProgram(c.program, true, programs_.string(), &pid), c.closes) << c.file;
    const std::vector<std::string> expected =
        c.takesMinusM ? std::vector<std::string>{"-m"} : std::vector<std::string>{};
    EXPECT_EQ(RecordedArguments(c.file, pid), expected) << c.file;
    pid = -1;
    StartLauncherProgram(c.program, false, programs_.string(), &pid);
    EXPECT_EQ(RecordedArguments(c.file, pid), std::vector<std::string>{}) << c.file;
  }
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(LauncherProgramTest, AMissingProgramShowsBothMessagesAndTheDecoyNeverRuns) {
  struct Case {
    LauncherProgram program;
    const char* file;
    int message;
  };
  const Case cases[] = {
      {LauncherProgram::Game, "HAZU07ZV", 10003},
      {LauncherProgram::BaseEdition, "HAZU07_ORG", 10010},
      {LauncherProgram::FirstTitle, "HAZU1_ORG", 10004},
      {LauncherProgram::PortraitEditor, "H07FaceTool", 129},
      {LauncherProgram::ImportTool, "H07SysConv2ZV", 10014},
  };
  for (const Case& c : cases) {
    // Only the decoy exists, in the current folder.
    WriteProgram(decoys_, c.file, ".decoy");
    plat::toolui::GetHeadlessServices().Reset();
    EXPECT_FALSE(StartLauncherProgram(c.program, false, programs_.string())) << c.file;
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"can not find module.\n", LauncherString(c.message)}))
        << c.file;
    EXPECT_FALSE(fs::exists(decoys_ / (std::string(c.file) + ".decoy"))) << c.file;
  }
  const auto& first = plat::toolui::GetHeadlessServices().ShownMessageBoxes()[0];
  EXPECT_EQ(first.caption, "Error");
  EXPECT_EQ(first.type & 0xF0u, static_cast<uint32_t>(plat::toolui::MB_ICONERROR));
}

TEST_F(LauncherProgramTest, AProgramThatCannotStartShowsTheStartFailure) {
  // A file that is there but cannot be run.
  std::ofstream(programs_ / "HAZU07ZV") << "not a program\n";
  fs::permissions(programs_ / "HAZU07ZV", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(RunProgram(programs_.string(), "HAZU07ZV", {}), RunResult::Failed);
  plat::toolui::GetHeadlessServices().Reset();
  EXPECT_FALSE(StartLauncherProgram(LauncherProgram::Game, false, programs_.string()));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"can not open file.\n", LauncherString(10002)}));
  // A folder of the program's name is no program either.
  fs::create_directories(programs_ / "H07FaceTool");
  EXPECT_EQ(RunProgram(programs_.string(), "H07FaceTool", {}), RunResult::NotFound);
}

TEST(LauncherFolderTest, IsTheFolderOfTheRunningProgram) {
  const std::string folder = LauncherFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(fs::path(folder), fs::read_symlink("/proc/self/exe").parent_path());
}

}  // namespace
}  // namespace h07launcher
