/*
 * Carries the launcher from its command line to its first window and starts the other programs.
 * Parse fills the launch mode, and RunStartUpSequence uses it last, after the single-instance
 * checks, the first-start settings and the screen check. StartLauncherProgram looks a program up
 * in a table, has RunProgram start it and picks the follow-up message from the result. User
 * messages come from one string table by id, apart from RunProgram's own two.
 */
#include "apps/launcher/model/launcher_start.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

#include "apps/launcher/model/outer_config.h"
#include "apps/tool_common/mutex_object.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/toolui/services.h"

namespace h07launcher {
namespace {

namespace toolui = plat::toolui;

struct LauncherText {
  int id;
  const char* text;
};

constexpr LauncherText kLauncherTexts[] = {
    {129,
     "Program failed to start.\nThe game may not be installed correctly.\nPlease re-install the "
     "game."},
    {4001, "\"TESSARU\" Settings"},
    {4002, "Basic Options"},
    {4003, "Facebook"},
    {4004, "Confirm"},
    {4005, "Cancel"},
    {4006, "Default"},
    {4016, "Please consult the manual for more details."},
    {10000,
     "Game failed to start due to a fatal error.\nPlease try again after restarting Windows."},
    {10002,
     "Unable to start TESSARU.\nPlease close other applications or restart Windows before running "
     "again."},
    {10003,
     "TESSARU was not installed correctly and is unable to run.\nPlease re-install the game."},
    {10004,
     "VELMORAN was not installed correctly and is unable to run.\nPlease re-install the game."},
    {10007,
     "The monitor you are currently using is too small.\nPlease use a monitor that can display in "
     "resolutions of at least 1024x768 or 1280x720."},
    {10010, "「TESSARU」基本版が正しくインストールされていません。\nインストールしてください。"},
    {10011,
     "「TESSARU」基本版を起動できません。\n他のアプリケーションを終了するか、Windowsを再起動して"
     "から、もう一度起動してください。"},
    {10012,
     "VELMORANを起動できません。\n他のアプリケーションを終了するか、Windowsを再起動してから、もう"
     "一度起動してください。"},
    {10014, "Failed to run the import tool. Please re-install the game."},
    {10015, "Connection timed out."},
    {10016, "Username or password is incorrect."},
    {10017, "Username and password confirmed. Please authenticate the application."},
    {10018, "Failed to authenticate application."},
    {10019, "Authentication successful."},
};

struct ProgramRow {
  LauncherProgram program;
  const char* file;
  bool takesMediaCenter;
  int notFoundMessage;
  int failedMessage;
  bool closesLauncher;
};

// Each LauncherProgram value needs a row, because StartLauncherProgram uses the row it finds
// without testing for the end of the table.
constexpr ProgramRow kProgramRows[] = {
    {LauncherProgram::Game, "HAZU07ZV", true, 10003, 10002, true},
    {LauncherProgram::BaseEdition, "HAZU07_ORG", true, 10010, 10011, true},
    {LauncherProgram::FirstTitle, "HAZU1_ORG", true, 10004, 10012, true},
    {LauncherProgram::PortraitEditor, "H07FaceTool", false, 129, 129, true},
    {LauncherProgram::ImportTool, "H07SysConv2ZV", false, 10014, 10014, false},
};

// The first-start size: 1280 x 720 when it fits the full-screen area, else 1024 x 768.
bool ChooseFirstStartSize(int32_t width, int32_t height, int32_t& chosenWidth,
                          int32_t& chosenHeight) {
  // The first size that fits wins, so the order matters: a 1280x800 area fits both and gets
  // 1280x720, while 1152x864 gets 1024x768. When neither fits, the outputs are left untouched.
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1024, 768}}) {
    if (w <= width && h <= height) {
      chosenWidth = w;
      chosenHeight = h;
      return true;
    }
  }
  return false;
}

bool FitsSmallestScreen(int32_t width, int32_t height) {
  // Either pair is enough, but each needs both of its sides: 1152x720 fails, too low for the first
  // and too narrow for the second.
  return (width >= 1024 && height >= 768) || (width >= 1280 && height >= 720);
}

}  // namespace

std::string LauncherString(int id) {
  for (const LauncherText& t : kLauncherTexts) {
    if (t.id == id) return t.text;
  }
  // ShowLauncherMessage would show an empty box for such an id.
  return {};
}

void ShowLauncherMessage(int id, uint32_t iconType) {
  toolui::GetServices().MessageBox(LauncherString(id), kLauncherTitle, toolui::MB_OK | iconType);
}

void CH07LauncherCommandLineInfo::ParseParam(const std::string& argument, bool isSwitch,
                                             bool /*isLast*/) {
  // The framework's own fields are never acted upon, so what it would see is not kept.
  if (!isSwitch || argument.empty()) return;
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char can hold.
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(argument[0])));
  if (argument.size() == 1) {
    // Later switches overwrite earlier ones, so "-s -e" ends with mode 3. The media-center flag is
    // separate and combines with any mode.
    if (letter == 's') launchMode = 1;
    if (letter == 'u') launchMode = 2;
    if (letter == 'e') launchMode = 3;
    if (letter == 'm') mediaCenter = true;
    return;
  }
  if (letter == 'b') {
    const int number = std::atoi(argument.c_str() + 1);
    // "b3" gives 3, while "b7" and "bx" give 0, as atoi returns 0 for text without a number. A
    // lone "b" has one character and never gets here.
    launchMode = number >= 1 && number <= 3 ? number : 0;
  }
}

void CH07LauncherCommandLineInfo::Parse(const std::vector<std::string>& arguments) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    const bool isSwitch = !a.empty() && (a[0] == '/' || a[0] == '-');
    // Only one leading character is taken off. A lone "-" becomes an empty switch, which
    // ParseParam ignores.
    ParseParam(isSwitch ? a.substr(1) : a, isSwitch, i + 1 == arguments.size());
  }
}

bool HasStoredScreenSize() {
  uint32_t width = 0;
  return plat::registry::QueryDword(plat::registry::Root::CurrentUser, kOwnConfigsKey, "WIDTH",
                                    width);
}

StartUpOutcome RunStartUpSequence(const CH07LauncherCommandLineInfo& commandLine,
                                  const StartUpScreen& screen,
                                  h07tool::CMutexObject& launcherMutex) {
  // Looks for a running game or launcher before the lock is created, so a second start ends
  // without touching the lock or the settings.
  if (h07tool::FindRunningInstance(h07tool::kGameMutexName, h07tool::kGameWindowClass) ||
      h07tool::FindRunningInstance(kLauncherMutexName, kLauncherWindowClass)) {
    return StartUpOutcome::Exit;
  }
  // Two launchers started together: the one that does not get the lock ends too.
  launcherMutex.Create(kLauncherMutexName);
  if (launcherMutex.AnotherHolds()) return StartUpOutcome::Exit;

  int32_t width = 0, height = 0;
  screen.fullScreenSize(width, height);
  int32_t chosenWidth = 0, chosenHeight = 0;
  // A stored width skips this block, so existing settings are not reset. When neither size fits,
  // nothing is saved either, and the next start tries again unless a width has been stored by
  // then.
  if (!HasStoredScreenSize() && ChooseFirstStartSize(width, height, chosenWidth, chosenHeight)) {
    COuterConfig& config = COuterConfig::GetInstance();
    config.Load();
    config.ResetToDefaults();
    // The size and window mode are set after ResetToDefaults, which would otherwise replace them
    // with the default values.
    config.SetInt(kWidth, chosenWidth);
    config.SetInt(kHeight, chosenHeight);
    config.SetInt(kWindowMode, 1);
    config.Save();
  }

  screen.fullScreenSize(width, height);
  if (!FitsSmallestScreen(width, height)) {
    // The modes are asked for only when the current size is too small. A screen now at 800x600
    // that also offers 1280x720 gets no warning, and the warning itself does not stop the start.
    const std::vector<DisplayMode> modes = screen.fullScreenModes();
    const bool anyFits = std::any_of(modes.begin(), modes.end(), [](const DisplayMode& m) {
      return FitsSmallestScreen(m.width, m.height);
    });
    if (!anyFits) ShowLauncherMessage(10007, toolui::MB_ICONWARNING);
  }
  return commandLine.launchMode == 3 ? StartUpOutcome::SettingsOnly : StartUpOutcome::MainWindow;
}

std::string LauncherFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  // An unreadable link gives an empty folder, which RunProgram reports as NotFound.
  return error ? std::string() : self.parent_path().string();
}

RunResult RunProgram(const std::string& folder, const std::string& file,
                     const std::vector<std::string>& arguments, int* pid) {
  const std::string path = (std::filesystem::path(folder) / file).string();
  struct stat info {};
  // An empty folder is refused because the path would then be relative and resolve against the
  // current folder. The S_ISREG test turns away directories; stat follows symbolic links, so a
  // link to a regular file passes.
  if (folder.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    toolui::GetServices().MessageBox("can not find module.\n", "Error",
                                     toolui::MB_OK | toolui::MB_ICONERROR);
    return RunResult::NotFound;
  }
  const int child = plat::shell::Spawn(path, arguments);
  if (child <= 0) {
    toolui::GetServices().MessageBox("can not open file.\n", "Error",
                                     toolui::MB_OK | toolui::MB_ICONERROR);
    return RunResult::Failed;
  }
  // Written only on success; after a failure the caller's variable keeps its old value.
  if (pid != nullptr) *pid = child;
  return RunResult::Started;
}

// On failure the user sees two boxes in turn, the general one from RunProgram and then the row's
// own text. For the game that is "can not find module." followed by message 10003.
bool StartLauncherProgram(LauncherProgram program, bool mediaCenter, const std::string& folder,
                          int* pid) {
  const auto row = std::find_if(std::begin(kProgramRows), std::end(kProgramRows),
                                [program](const ProgramRow& r) { return r.program == program; });
  std::vector<std::string> arguments;
  if (row->takesMediaCenter && mediaCenter) arguments.emplace_back("-m");
  switch (RunProgram(folder, row->file, arguments, pid)) {
    case RunResult::Started:
      // Game, BaseEdition, FirstTitle and PortraitEditor give true here; ImportTool gives false,
      // so the launcher stays open while it runs.
      return row->closesLauncher;
    case RunResult::NotFound:
      ShowLauncherMessage(row->notFoundMessage, toolui::MB_ICONWARNING);
      return false;
    case RunResult::Failed:
      ShowLauncherMessage(row->failedMessage, toolui::MB_ICONWARNING);
      return false;
  }
  // Reached only if the result is none of the three enumerators, since each case above returns.
  return false;
}

}  // namespace h07launcher
