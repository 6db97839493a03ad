// Stop signals end the real portrait editor and launcher in order, on the suite's X server:
// the editor with its start-up box open and an earlier run's unsaved edit (SIGTERM), and idle
// (SIGINT); the launcher's start window (SIGTERM) and its settings dialog alone (SIGINT). Each
// ends with status 0 and its line on stderr; the editor keeps the unsaved edit for its next
// start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/apps/tool_resources.h"
#include "fixtures/apps/tool_user_folder.h"
#include "fixtures/dlc/kao_edit_files.h"
#include "fixtures/dlc/kao_slot_file_builder.h"
#include "game/resource/kao_store_format.h"
#include "tests/apps/portrait_editor/ui/tool_window_harness.h"

namespace plat::toolui {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A child process of a program copied into a folder of its own, its stderr into a file.
struct Child {
  pid_t pid = -1;
  fs::path errors;
};

class ToolStopSignals : public hz_test::ToolWindowTest {
 protected:
  void SetUp() override {
    ToolWindowTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* folder : {"programs", "runtime", "config"}) {
      fs::create_directories(user_.Root() / folder);
      fs::permissions(user_.Root() / folder, fs::perms::owner_all);
    }
    ASSERT_TRUE(fixtures::WriteToolResources((user_.Root() / "programs").string()));
  }
  Child Start(const char* program, const std::vector<std::string>& arguments) {
    const fs::path copy = user_.Root() / "programs" / fs::path(program).filename();
    if (!fs::exists(copy)) fs::copy_file(program, copy);
    Child child;
    child.errors = user_.Root() / (copy.filename().string() + ".err");
    child.pid = fork();
    if (child.pid == 0) {
      const int err = ::open(child.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(err, 2);
      setenv("XDG_RUNTIME_DIR", (user_.Root() / "runtime").c_str(), 1);
      setenv("XDG_CONFIG_HOME", (user_.Root() / "config").c_str(), 1);
      setenv("GSETTINGS_BACKEND", "memory", 1);
      std::vector<char*> argv = {const_cast<char*>(copy.c_str())};
      for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(copy.c_str(), argv.data());
      _exit(127);
    }
    return child;
  }
  // Whether a shown top-level window of the title appears within a generous minute.
  bool WindowShows(const std::string& title) {
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < until) {
      Window root = 0, parent = 0, *children = nullptr;
      unsigned count = 0;
      bool found = false;
      if (XQueryTree(server_, DefaultRootWindow(server_), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
          XWindowAttributes attributes{};
          char* name = nullptr;
          if (XGetWindowAttributes(server_, children[i], &attributes) &&
              attributes.map_state == IsViewable && XFetchName(server_, children[i], &name)) {
            found = title == name;
            XFree(name);
          }
        }
        XFree(children);
      }
      if (found) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // The signal, then the child's end: its exit status, or -1 for a death by a signal or no end
  // within a generous minute (then it is killed); *said its stderr.
  static int StopWith(const Child& child, int signal, std::string* said) {
    ::kill(child.pid, signal);
    const auto until = Clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(child.pid, &status, WNOHANG) == 0) {
      if (Clock::now() >= until) {
        ::kill(child.pid, SIGKILL);
        waitpid(child.pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    *said = fixtures::ReadWholeFile(child.errors);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fixtures::ToolUserFolder user_;
};

TEST_F(ToolStopSignals, TheEditorEndsInOrderAndKeepsItsUnsavedEdit) {
  // An earlier run's unsaved edit, and a file number without its SS file: the start-up load
  // ends with its box open.
  const std::string folder = user_.GameUserFolder(true).string();
  ASSERT_TRUE(fixtures::WriteKaoTempFile(folder, {{5, {1, 1, 1, 1, 1}}}));
  for (std::int32_t size = 0; size + 1 < kao_format::kSizes; ++size)
    ASSERT_TRUE(fixtures::WriteKaoSlotFile(folder, kao_format::kBands[std::size_t(size)], 0, {}));
  const fs::path temp = user_.PortraitFolder(false) / "TempFile.h07";
  Child editor = Start(HZ_TEST_EDITOR_PROGRAM, {});
  ASSERT_TRUE(WindowShows("H07FaceTool")) << "the start-up box";
  std::string said;
  EXPECT_EQ(StopWith(editor, SIGTERM, &said), 0) << said;
  EXPECT_NE(said.find("H07FaceTool: SIGTERM: closing\nH07FaceTool: the unsaved edits are kept "
                      "for the next start\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(fs::file_size(temp), kao_format::TempFaceBlockBytes());

  // Idle, its window shown: SIGINT.
  editor = Start(HZ_TEST_EDITOR_PROGRAM, {});
  ASSERT_TRUE(WindowShows("\"TESSARU\" Portrait Editor(Changed)"));
  EXPECT_EQ(StopWith(editor, SIGINT, &said), 0) << said;
  EXPECT_NE(said.find("H07FaceTool: SIGINT: closing"), std::string::npos) << said;
  EXPECT_TRUE(fs::exists(temp));
}

TEST_F(ToolStopSignals, TheLauncherEndsInOrderFromItsWindowAndFromItsSettingsDialog) {
  Child launcher = Start(HZ_TEST_LAUNCHER_PROGRAM, {});
  ASSERT_TRUE(WindowShows("TESSARU"));
  std::string said;
  EXPECT_EQ(StopWith(launcher, SIGTERM, &said), 0) << said;
  EXPECT_NE(said.find("Hazu07LauncherZV: SIGTERM: closing\n"), std::string::npos) << said;

  launcher = Start(HZ_TEST_LAUNCHER_PROGRAM, {"/e"});
  ASSERT_TRUE(WindowShows("\"TESSARU\" Settings"));
  EXPECT_EQ(StopWith(launcher, SIGINT, &said), 0) << said;
  EXPECT_NE(said.find("Hazu07LauncherZV: SIGINT: closing\n"), std::string::npos) << said;
}

}  // namespace
}  // namespace plat::toolui
