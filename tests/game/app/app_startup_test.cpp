// The application's start-up around its steps: the two data folders, the file the program is
// started on, its message boxes and the close button's question.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/map/demo_stage_data.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/app/app_fades.h"
#include "game/app/app_folders.h"
#include "game/app/app_stage.h"
#include "game/app/command_line.h"
#include "game/app/hazu07app.h"
#include "game/app/startup_file.h"
#include "game/core/scene_types.h"
#include "game/save/system_config.h"
#include "game/scenes/scene_manager.h"
#include "game/ui/controls/button_skin.h"
#include "game/ui/core/toolkit_frame_hooks.h"
#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/world.h"
#include "lib/owinsys/app/app_messages.h"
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
      const CGameScene* scene = CSceneManager::Instance().GetCurrentScene();
      ASSERT_NE(scene, nullptr);
      EXPECT_EQ(scene->GetType(), scene_type::kClose);
    } else {
      EXPECT_EQ(app.DrawnFrames(), 30u);
    }
    EXPECT_TRUE(win::ShownMessageBoxes().empty());
    app.Destroy();
  }
}

// The stage's parts as a test sees them: each call written in the shared journal; the
// data-load stage fails when asked to.
class JournalStage final : public IAppStage {
 public:
  explicit JournalStage(std::vector<std::string>& journal) : journal_(journal) {}
  bool LoadMapStage() override {
    journal_.push_back("LoadMapStage");
    return !fail;
  }
  void ReleaseMapStage() override { journal_.push_back("ReleaseMapStage"); }
  void BeginStageFrame() override { journal_.push_back("stage frame begin"); }
  void RenderPictureTarget() override { journal_.push_back("picture target"); }
  void DrawStageFrame() override { journal_.push_back("stage"); }
  bool fail = false;

 private:
  std::vector<std::string>& journal_;
};

// The log's lines that tell a failed start-up step.
std::vector<std::string> FailedStepLines(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("start-up: ", 0) == 0 && line.find(" failed") != std::string::npos)
      lines.push_back(line.substr(0, line.find(" failed") + 7));
  return lines;
}

// A failing step ends Create with its exit status and one log line naming it; Destroy then
// undoes what was made (clean under the sanitizers): the stage when its load was started, no
// hook before the hooks ran.
TEST_F(GameStart, AFailingStepIsLoggedUnderItsNameAndDestroyUndoesWhatExists) {
  const struct {
    const char* name;
    std::function<void()> prepare;
    bool failStage;
    const char* step;
    std::vector<std::string> journal;
  } cases[] = {
      {"a missing archive",
       [&] { fs::remove(root_ / "data" / "RES_ZV" / "res_eff.bin"); },
       false,
       "start-up: resource archives failed",
       {}},
      {"a damaged picture pack",
       [&] {
         ASSERT_TRUE(fixtures::WriteUiResourceArchives(
             (root_ / "data").string(),
             fixtures::WithDemoStage({{652, std::vector<uint8_t>(64, 0x5A)}})));
       },
       false,
       "start-up: InitFrameBuffer failed",
       {}},
      {"the data-load stage",
       [&] {
         ASSERT_TRUE(fixtures::WriteUiResourceArchives((root_ / "data").string(),
                                                       fixtures::WithDemoStage()));
       },
       true,
       "start-up: LoadMapStage failed",
       {"LoadMapStage", "ReleaseMapStage"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    std::vector<std::string> journal;
    JournalStage stage(journal);
    stage.fail = c.failStage;
    hazu07app app;
    app.SetDataFolder(DataFolder());
    app.SetStage(&stage);
    EXPECT_NE(app.Create(nullptr, 0), 0);
    EXPECT_EQ(app.StartupExitStatus(), kExitStartupFailed);
    app.Destroy();
    const std::string log = Log();
    EXPECT_EQ(FailedStepLines(log), std::vector<std::string>{c.step}) << log;
    EXPECT_EQ(log.find("hook: "), std::string::npos);
    EXPECT_EQ(journal, c.journal);
    EXPECT_EQ(GetWorld(), nullptr);
    EXPECT_EQ(GetButtonSkinRegistry().Count(), 0);
    win::ClearShownMessageBoxes();
  }
}

// The toolkit's frame calls as the render body makes them, written in the journal and passed
// on to the toolkit.
class JournalWidgetHooks final : public WidgetFrameHooks {
 public:
  explicit JournalWidgetHooks(std::vector<std::string>& journal) : journal_(journal) {}
  void DrawWidgets() override {
    journal_.push_back("DrawWidgets");
    GetToolkitFrameHooks().DrawWidgets();
  }
  void UpdatePopupWindows() override {
    journal_.push_back("UpdatePopupWindows");
    GetToolkitFrameHooks().UpdatePopupWindows();
  }
  void DrawPopupWindows() override {
    journal_.push_back("DrawPopupWindows");
    GetToolkitFrameHooks().DrawPopupWindows();
  }
  win::POINT GetMousePos() override { return GetToolkitFrameHooks().GetMousePos(); }
  bool HasModalWindow() override { return GetToolkitFrameHooks().HasModalWindow(); }

 private:
  std::vector<std::string>& journal_;
};

class JournalApp final : public hazu07app {
 public:
  explicit JournalApp(std::vector<std::string>& journal) : hooks_(journal) {}
  WidgetFrameHooks* GetWidgetFrameHooks() override { return &hooks_; }

 private:
  JournalWidgetHooks hooks_;
};

// A root widget that writes its two passes in the journal.
class JournalRoot final : public widget {
 public:
  explicit JournalRoot(std::vector<std::string>& journal)
      : widget(nullptr, 0, 0, 1280, 720, 1), journal_(journal) {}
  void PreDraw() override {
    journal_.push_back("PreDraw");
    widget::PreDraw();
  }
  void Draw() override {
    journal_.push_back("Draw");
    widget::Draw();
  }

 private:
  std::vector<std::string>& journal_;
};

// One frame: the stage's frame begin, the clear to the scene's background colour, the picture
// target, the toolkit's pre-draw pass, the stage, the widgets, the popups, then the fader
// (advanced by the frame).
TEST_F(GameStart, OneFrameFollowsTheRenderBodysOrder) {
  std::vector<std::string> journal;
  JournalStage stage(journal);
  JournalApp app(journal);
  app.SetDataFolder(DataFolder());
  app.SetStage(&stage);
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  auto* root = new JournalRoot(journal);
  SetRootWidget(root);
  root->Initialize();
  app.m_background_colour = 0xFF336699u;  // red 0x99, green 0x66, blue 0x33
  ASSERT_EQ(StartFade(34, 0.75f, false), 0);
  journal.clear();
  // F9 keeps the frame as a bitmap: the recording device shows the clear alone.
  app.m_f9_enabled = true;
  app.m_active = true;
  win::SetKeyDown(win::VK_F9, true);
  ASSERT_EQ(app.Render(), 0);
  win::SetKeyDown(win::VK_F9, false);
  const std::vector<std::string> order = {
      "stage frame begin",  "picture target",  "PreDraw", "stage", "DrawWidgets", "Draw",
      "UpdatePopupWindows", "DrawPopupWindows"};
  EXPECT_EQ(journal, order);
  EXPECT_TRUE(app.m_fader.IsFading());
  EXPECT_GT(app.m_fader.GetElapsed(), 0.0f);
  std::ifstream in(root_ / "home" / "Documents" / "BelduOrva" / "HAZU07ZV_EN" / "SCREENSHOT" /
                       "HAZU07ZV_EN_0000.BMP",
                   std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_GT(bytes.size(), 60u);
  if (bytes.size() > 60u) {
    const uint32_t offset = bytes[10] | (bytes[11] << 8);
    EXPECT_EQ(bytes[offset + 0], 0x33);
    EXPECT_EQ(bytes[offset + 1], 0x66);
    EXPECT_EQ(bytes[offset + 2], 0x99);
  }
  app.Destroy();
}

// The post-frame step runs after the frames of a window that is not minimised: it reports a
// failed background save there, and not while the window is minimised.
TEST_F(GameStart, ThePostFrameStepSkipsMinimisedFrames) {
  hazu07app app;
  app.SetDataFolder(DataFolder());
  app.SetIdleSleep(false);
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  GetWorld()->SetPendingSaveResult(3);
  win::ShowWindow(app.m_hwnd, win::SW_MINIMIZE);
  for (int i = 0; i < 5; ++i) app.RunFrame(app.GetMessageRecord());
  EXPECT_EQ(app.PostFrameSteps(), 0u);
  EXPECT_EQ(GetWorld()->GetPendingSaveResult(), 3);
  win::ShowWindow(app.m_hwnd, win::SW_RESTORE);
  app.RunFrame(app.GetMessageRecord());
  EXPECT_EQ(app.PostFrameSteps(), 1u);
  EXPECT_EQ(GetWorld()->GetPendingSaveResult(), 0);
  app.Destroy();
}

}  // namespace
