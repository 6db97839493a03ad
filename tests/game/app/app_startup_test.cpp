// The application's start-up around its steps: the two data folders, the file the program is
// started on, its message boxes and the close button's question.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/app_folders.h"
#include "game/hazu07app.h"
#include "game/save/system_config.h"
#include "game/startup_file.h"
#include "platform/fs/drives.h"
#include "platform/fs/known_folders.h"
#include "platform/win/window.h"
#include "tests/game/app/game_start_fixture.h"

namespace {

namespace fs = std::filesystem;
namespace win = plat::win;
using app_test::GameStart;

// A temporary folder removed at the end.
class StartupFolder {
 public:
  explicit StartupFolder(const std::string& name)
      : path_(fs::temp_directory_path() / ("hz_startup_" + std::to_string(getpid()) + "_" + name)) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~StartupFolder() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }
  // A folder under it, with the base data marker when asked.
  fs::path Folder(const std::string& name, bool marker) const {
    const fs::path folder = path_ / name;
    fs::create_directories(folder / "RES");
    if (marker) std::ofstream(folder / "RES" / "res_else.bin") << "marker";
    return folder;
  }

 private:
  fs::path path_;
};

std::string WindowsFolder(const fs::path& folder) {
  return plat::fs::ToWindowsPath(folder.string()) + "\\";
}

TEST(BaseDataFolder, TheSourcesInTheirOrderAndTheFallBack) {
  const StartupFolder root("sources");
  const std::string program = root.Folder("program", false).string();
  const std::string programWithData = root.Folder("program_data", true).string();
  const std::string good = root.Folder("good", true).string();
  const std::string bad = root.Folder("bad", false).string();
  const struct {
    const char* what;
    BaseDataFolderSources sources;
    std::string expected;
    bool notice;
  } cases[] = {
      {"the program folder holds the data", {programWithData, good, good}, programWithData, false},
      {"the environment", {program, good, ""}, good, false},
      {"the environment before the settings", {program, good, bad}, good, false},
      {"the settings", {program, "", good}, good, false},
      {"the settings in Windows form", {program, "", WindowsFolder(good)}, good, false},
      {"an environment folder without the marker", {program, bad, good}, program, true},
      {"a settings folder without the marker", {program, "", bad}, program, true},
      {"no source", {program, "", ""}, program, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string notice;
    EXPECT_EQ(ResolveBaseDataFolder(c.sources, &notice), WindowsFolder(c.expected));
    EXPECT_EQ(notice.empty(), !c.notice) << notice;
    if (c.notice) {
      EXPECT_NE(notice.find("RES\\res_else.bin"), std::string::npos);
    }
  }
}

TEST(BaseDataFolder, OneSeparatorJoinsTheFolderAndThePath) {
  const struct {
    const char* folder;
    const char* relative;
    const char* expected;
  } cases[] = {
      {"Z:\\data\\", "BGM/a.ogg", "Z:\\data\\BGM/a.ogg"},
      {"Z:\\data", "BGM\\a.ogg", "Z:\\data\\BGM\\a.ogg"},
      {"Z:\\data\\", "\\MOVIE\\op.wmv", "Z:\\data\\MOVIE\\op.wmv"},
      {"Z:\\data/", "//VOICE", "Z:\\data/VOICE"},
      {"Z:\\data\\", "C:\\elsewhere\\a.ogg", "C:\\elsewhere\\a.ogg"},
      {"", "BGM/a.ogg", "BGM/a.ogg"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JoinBaseDataPath(c.folder, c.relative), c.expected) << c.folder << " " << c.relative;
}

// The start-up finds the base data folder: the environment's when it holds the marker, the
// program folder with one log line when it does not.
TEST_F(GameStart, TheStartFindsTheBaseDataFolderAndMakeBaseDataPathLiesUnderIt) {
  const StartupFolder root("create");
  for (const bool marker : {true, false}) {
    SCOPED_TRACE(marker ? "with the marker" : "without the marker");
    const fs::path folder = root.Folder(marker ? "with" : "without", marker);
    setenv(kBaseDataEnvironment, folder.c_str(), 1);
    std::string expected = WindowsFolder(folder);
    if (!marker) plat::fs::GetProgramFolder(&expected);
    {
      hazu07app app;
      app.SetDataFolder(DataFolder());
      ASSERT_EQ(app.Create(nullptr, 0), 0);
      EXPECT_EQ(app.GetBaseDataFolder(), expected);
      EXPECT_EQ(MakeBaseDataPath("BGM/a.ogg"), expected + "BGM/a.ogg");
      std::string native;
      ASSERT_EQ(plat::fs::ToNativePath(MakeBaseDataPath("BGM/a.ogg"), &native),
                plat::fs::SysError::Success);
      if (marker) {
        EXPECT_EQ(fs::path(native), folder / "BGM" / "a.ogg");
      }
      app.Destroy();
    }
    const std::string log = Log();
    const std::size_t line = log.find("holds no RES\\res_else.bin");
    EXPECT_EQ(line != std::string::npos, !marker) << log;
    if (line != std::string::npos) {
      EXPECT_EQ(log.find("holds no RES\\res_else.bin", line + 1), std::string::npos);
    }
  }
  unsetenv(kBaseDataEnvironment);
}

// Header bytes: the data version, then the version text in its field.
std::string HeaderBytes(const char* version) {
  std::string bytes("\x22\0\0\0", 4);
  bytes += version;
  bytes.resize(64, '\0');
  return bytes;
}

TEST(StartupFile, TheVersionTextTellsTheKind) {
  const StartupFolder root("probe");
  const struct {
    const char* name;
    std::string bytes;
    StartupFileKind kind;
  } cases[] = {
      {"scenario.h07", HeaderBytes("HZ07ZVSCENARIOVERSION00"), StartupFileKind::kScenario},
      {"save.h07", HeaderBytes("HZ07ZVVERSION00"), StartupFileKind::kSave},
      {"longer.h07", HeaderBytes("HZ07ZVVERSION000"), StartupFileKind::kUnknown},
      {"notes.txt", "a text file, no game's", StartupFileKind::kUnknown},
      {"short.h07", std::string("\x22\0\0\0HZ07", 8), StartupFileKind::kUnknown},
      {"empty.h07", "", StartupFileKind::kUnknown},
  };
  for (const auto& c : cases) {
    std::ofstream(root.Path() / c.name, std::ios::binary) << c.bytes;
    EXPECT_EQ(ProbeStartupFile((root.Path() / c.name).string()), c.kind) << c.name;
  }
  EXPECT_EQ(ProbeStartupFile((root.Path() / "missing.h07").string()), StartupFileKind::kUnreadable);
  EXPECT_EQ(ProbeStartupFile(root.Path().string()), StartupFileKind::kUnreadable);
}

// A scenario and a save named on the command line set their start-up paths (a relative name
// from the folder the program was started in); a text file or a missing one sets neither.
TEST(StartupFile, TheCommandLineStepSetsTheStartUpPaths) {
  const StartupFolder root("command_line");
  std::ofstream(root.Path() / "sceda01.h07", std::ios::binary)
      << HeaderBytes("HZ07ZVSCENARIOVERSION00");
  std::ofstream(root.Path() / "savedaZVEN01.h07", std::ios::binary)
      << HeaderBytes("HZ07ZVVERSION00");
  std::ofstream(root.Path() / "notes.txt") << "notes";
  const std::string scenario = plat::fs::ToWindowsPath((root.Path() / "sceda01.h07").string());
  const std::string save = plat::fs::ToWindowsPath((root.Path() / "savedaZVEN01.h07").string());
  const fs::path previous = fs::current_path();
  const struct {
    std::string file;
    std::string scenario;
    std::string save;
  } cases[] = {
      {(root.Path() / "sceda01.h07").string(), scenario, ""},
      {"savedaZVEN01.h07", "", save},
      {"notes.txt", "", ""},
      {"missing.h07", "", ""},
  };
  CSystemConfig& config = CSystemConfig::GetInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    config.SetStartupScenarioPath("");
    config.SetStartupSavePath("");
    fs::current_path(root.Path());
    hazu07app app;
    app.SetStartupFile(c.file);
    EXPECT_TRUE(app.ParseCommandLine("HAZU07ZV"));
    EXPECT_EQ(config.GetStartupScenarioPath(), c.scenario);
    EXPECT_EQ(config.GetStartupSavePath(), c.save);
  }
  fs::current_path(previous);
  config.SetStartupScenarioPath("");
  config.SetStartupSavePath("");
}

// The game's boxes a test answers, with what they were asked and whether the window could
// be activated meanwhile.
struct StartupBoxes {
  static inline std::vector<std::string> asked;
  static inline bool answer = false;
  static inline bool canActivate = true;
  static bool AskYesNo(const std::string& text) {
    asked.push_back("question: " + text);
    canActivate = od3d_app::GetInstance()->m_can_activate;
    return answer;
  }
  static void Show(const std::string& text) { asked.push_back("message: " + text); }
  static hazu07app::GameMessageBoxes Boxes() { return {&AskYesNo, &Show}; }
};

TEST_F(GameStart, ShowMessageUsesTheGameBoxesWhileTheWindowIsShownAndActive) {
  hazu07app app;
  app.SetDataFolder(DataFolder());
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  app.SetGameMessageBoxes(StartupBoxes::Boxes());
  const struct {
    bool active;
    bool minimised;
    win::UINT type;
    bool answer;
    int result;
    const char* box;  // the game box asked, or null for the system's
  } cases[] = {
      {true, false, win::MB_YESNO, true, win::IDYES, "question: text"},
      {true, false, win::MB_YESNO, false, win::IDNO, "question: text"},
      {true, false, win::MB_OK, false, win::IDOK, "message: text"},
      {true, false, win::MB_ICONERROR, false, win::IDOK, "message: text"},
      {false, false, win::MB_YESNO, true, win::IDNO, nullptr},
      {false, false, win::MB_OK, false, win::IDOK, nullptr},
      {true, true, win::MB_YESNO, true, win::IDNO, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.active << c.minimised << c.type);
    StartupBoxes::asked.clear();
    StartupBoxes::answer = c.answer;
    win::ClearShownMessageBoxes();
    win::ScriptMessageBoxAnswers({c.result});
    app.m_active = c.active;
    win::ShowWindow(app.m_hwnd, c.minimised ? win::SW_MINIMIZE : win::SW_RESTORE);
    EXPECT_EQ(app.ShowMessage("text", c.type), c.result);
    if (c.box != nullptr) {
      EXPECT_EQ(StartupBoxes::asked, std::vector<std::string>{c.box});
      EXPECT_TRUE(win::ShownMessageBoxes().empty());
    } else {
      EXPECT_TRUE(StartupBoxes::asked.empty());
      ASSERT_EQ(win::ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(win::ShownMessageBoxes()[0].text, "text");
    }
  }
  win::ScriptMessageBoxAnswers({});
  app.Destroy();
}

// The close button asks once: no keeps the game (the window can be activated again), yes
// ends it through the close scene. The program's own close (the frame limit) does not ask.
TEST_F(GameStart, TheCloseButtonAsksOnceAndTheFrameLimitDoesNot) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    StartupBoxes::asked.clear();
    StartupBoxes::answer = yes;
    StartupBoxes::canActivate = true;
    hazu07app app;
    app.SetDataFolder(DataFolder());
    app.SetIdleSleep(false);
    ASSERT_EQ(app.Create(nullptr, 0), 0);
    app.SetGameMessageBoxes(StartupBoxes::Boxes());
    app.m_active = true;
    app.SetQuitAfterFrames(30);
    win::PostMessage(app.m_hwnd, win::WM_CLOSE, 0, 0);
    EXPECT_EQ(app.MainLoop(), 0);
    EXPECT_EQ(StartupBoxes::asked, std::vector<std::string>{"question: End the game?"});
    EXPECT_FALSE(StartupBoxes::canActivate);
    EXPECT_TRUE(app.m_can_activate);
    // No ran the game on to the frame limit, yes ended it at once.
    if (yes) {
      EXPECT_LT(app.DrawnFrames(), 30u);
    } else {
      EXPECT_EQ(app.DrawnFrames(), 30u);
    }
    EXPECT_TRUE(win::ShownMessageBoxes().empty());
    app.Destroy();
  }
}

}  // namespace
