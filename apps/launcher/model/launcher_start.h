// The launcher's start: its command line, the start-up sequence up to the first window, and
// the start of the other programs (each a Linux program in the launcher's own folder).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "apps/launcher/model/display_modes.h"

namespace h07tool {
class CMutexObject;
}

namespace h07launcher {

// The launcher's own single-instance pair.
inline constexpr char kLauncherMutexName[] = "Global\\OB_HAZUMIRA_07ZV_LAUNCHER_MUTEX";
inline constexpr char kLauncherWindowClass[] = "OB_HAZUMIRA_07ZV_LAUNCHER_WINDOW";

// The launcher's title: the caption of its window and of its message boxes.
inline constexpr char kLauncherTitle[] = "TESSARU";

// The launcher's string table: the text of an id, empty for an unknown id.
std::string LauncherString(int id);
// Shows a string-table text with the application's title as caption.
void ShowLauncherMessage(int id, uint32_t iconType);

class CH07LauncherCommandLineInfo {
 public:
  // 0 normal; 1 and 2 are accepted and behave as 0; 3 opens only the settings.
  int32_t launchMode = 0;
  bool mediaCenter = false;

  // One argument, its leading '/' or '-' already taken off when isSwitch.
  void ParseParam(const std::string& argument, bool isSwitch, bool isLast);
  // Every argument after the program name.
  void Parse(const std::vector<std::string>& arguments);
};

// What the start-up asks of the screen: the primary display's full-screen client size and its
// acceptable full-screen modes (the settings dialog's list of adapter 0, unsorted).
struct StartUpScreen {
  std::function<void(int32_t& width, int32_t& height)> fullScreenSize;
  std::function<std::vector<DisplayMode>()> fullScreenModes;
};

enum class StartUpOutcome { Exit, SettingsOnly, MainWindow };

// The sequence up to the first window: ends (Exit) while the game or another launcher holds
// its lock, before any registry access; takes the launcher's lock into launcherMutex; writes
// the first-start defaults when no stored width exists; warns (10007) on a screen too small
// for every acceptable mode; then says which window opens.
StartUpOutcome RunStartUpSequence(const CH07LauncherCommandLineInfo& commandLine,
                                  const StartUpScreen& screen,
                                  h07tool::CMutexObject& launcherMutex);

// Whether the own Configs key holds "WIDTH" as a number.
bool HasStoredScreenSize();

// The launcher's folder (of /proc/self/exe), where its programs and documents lie.
std::string LauncherFolder();

enum class RunResult : int { Started = 0, NotFound = 1, Failed = 2 };
// Starts folder/file with the arguments (no shell, no search of PATH or the current folder);
// shows "can not find module.\n" or "can not open file.\n" on failure. *pid (when not null)
// receives the child's process id.
RunResult RunProgram(const std::string& folder, const std::string& file,
                     const std::vector<std::string>& arguments, int* pid = nullptr);

enum class LauncherProgram { Game, BaseEdition, FirstTitle, PortraitEditor, ImportTool };
// Starts one of the launcher's programs from the folder, "-m" in media-center mode where the
// program takes it, and shows the program's own message after RunProgram's on failure. True
// when the launcher closes afterwards (a successful start of any program but the import tool).
bool StartLauncherProgram(LauncherProgram program, bool mediaCenter, const std::string& folder,
                          int* pid = nullptr);

}  // namespace h07launcher
