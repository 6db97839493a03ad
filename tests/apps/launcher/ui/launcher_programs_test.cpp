// The launcher's buttons start the real programs, installed side by side with the demo data in
// a temporary program folder as scripts/run installs them: the portrait editor holds its
// instance lock until the test ends it; the game, headless for a few frames, inherits the
// launcher's environment, runs on the settings store the launcher's first start wrote and ends
// with 0. Each button ends the launcher, so each program gets a launcher of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "apps/launcher/ui/launcher_app.h"
#include "apps/launcher/ui/launcher_button.h"
#include "apps/launcher/ui/launcher_view.h"
#include "apps/launcher/ui/main_frame.h"
#include "apps/tool_common/dib.h"
#include "apps/tool_common/mutex_object.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "tests/apps/launcher/model/launcher_test_env.h"
#include "tests/apps/portrait_editor/ui/tool_window_harness.h"

namespace h07launcher {
namespace {

namespace fs = std::filesystem;

constexpr int kGameButton = 201;
constexpr int kEditorButton = 1134;

// Environment variables set for the test's life (the children inherit them), the old values
// back afterwards.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const std::map<std::string, std::string>& values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, old] : saved_) {
      if (old)
        setenv(name.c_str(), old->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// The process id of this process's child of the name (running or ended and not yet waited
// for), or -1.
int ChildNamed(const std::string& name) {
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (name) state ppid ..."
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 > line.size())
      continue;
    if (line.substr(open + 1, close - open - 1) != name.substr(0, 15)) continue;
    const int parent = std::atoi(line.c_str() + close + 4);
    if (parent == getpid()) return std::atoi(pid.c_str());
  }
  return -1;
}

// Whether a file of the name lies anywhere below the folder.
bool HoldsFileNamed(const fs::path& folder, const std::string& name) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error))
    if (it->path().filename() == name) return true;
  return false;
}

class LauncherPrograms : public hz_test::ToolWindowTest {
 protected:
  void TearDown() override {
    plat::registry::SetStorePath(plat::registry::Root::CurrentUser, "");
    h07tool::SetToolResourceFolder("");
  }

  // A launcher on the program folder whose button starts a program and ends the launcher.
  void ClickThrough(CH07LauncherApp& app, int button) {
    ASSERT_TRUE(app.InitInstance({}));
    CH07LauncherView* view = app.LauncherView();
    ASSERT_NE(view, nullptr);
    CLauncherButton* target = view->Button(button);
    ASSERT_NE(target, nullptr);
    wxUIActionSimulator input;
    input.MouseMove(CentreOf(target));
    ASSERT_TRUE(PumpUntil([&] { return Pointer() == CentreOf(target); }));
    input.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return app.MainFrame() == nullptr; }));
  }

  testing::LauncherTestEnv env_{"programs"};
};

TEST_F(LauncherPrograms, TheButtonsStartTheRealEditorAndTheHeadlessGame) {
  const fs::path programs = env_.Root() / "programs";
  const int writer = plat::shell::Spawn(HZ_TEST_MAKE_DEMO_DATA, {programs.string()});
  ASSERT_GT(writer, 0);
  ASSERT_EQ(plat::shell::WaitForExit(writer), 0) << "the demo data";
  for (const fs::path program : {HZ_TEST_GAME_PROGRAM, HZ_TEST_EDITOR_PROGRAM})
    ASSERT_TRUE(fs::copy_file(program, programs / program.filename()));
  for (const char* folder : {"home", "config", "runtime"}) {
    fs::create_directories(env_.Root() / folder);
    fs::permissions(env_.Root() / folder, fs::perms::owner_all);
  }
  // The programs find their settings store and locks through the environment, as the launcher
  // itself does here.
  const ScopedEnvironment environment({{"HOME", (env_.Root() / "home").string()},
                                       {"XDG_CONFIG_HOME", (env_.Root() / "config").string()},
                                       {"XDG_RUNTIME_DIR", (env_.Root() / "runtime").string()},
                                       {"HZ_HEADLESS", "1"},
                                       {"HZ_QUIT_AFTER_FRAMES", "30"}});
  plat::registry::SetStorePath(plat::registry::Root::CurrentUser, "");
  plat::shell::SetLockFolder("");
  h07tool::SetToolResourceFolder((programs / "TOOLS_RES").string());

  {
    CH07LauncherApp launcher(programs.string());
    ClickThrough(launcher, kEditorButton);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(fs::is_regular_file(env_.Root() / "config" / "BelduOrva" / "user.reg"))
        << "the launcher's first start wrote the settings store";
    int editor = -1;
    ASSERT_TRUE(PumpUntil([&] { return (editor = ChildNamed("H07FaceTool")) > 0; }));
    ASSERT_TRUE(PumpUntil([] {
      return h07tool::FindRunningInstance(h07tool::kFaceToolMutexName,
                                          h07tool::kFaceToolWindowClass);
    })) << "the editor holds its instance lock";
    ::kill(editor, SIGTERM);
    plat::shell::WaitForExit(editor);
  }
  {
    CH07LauncherApp launcher(programs.string());
    ClickThrough(launcher, kGameButton);
    if (HasFatalFailure()) return;
    int game = -1;
    ASSERT_TRUE(PumpUntil([&] { return (game = ChildNamed("HAZU07ZV")) > 0; }));
    EXPECT_EQ(plat::shell::WaitForExit(game), 0) << "the game's frames ran out";
    EXPECT_TRUE(HoldsFileNamed(env_.Root() / "home", "H07ERROR.TXT"))
        << "the game kept its log in the inherited home";
  }
}

}  // namespace
}  // namespace h07launcher
