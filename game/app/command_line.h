// The program's command line, its usage text and its exit statuses.
//
//   HAZU07ZV [--headless] [--frames N] [-i ADAPTER] [-m] [FILE]
//   HAZU07ZV --help | --version
//
// -i and -m (also written /i and /m) are the framework's own switches; the program passes
// them on to od3d_app::ParseCommandLine unchanged. FILE is a scenario or a save to start on; an
// absolute path is a FILE, not a switch, when it names a file or has a folder in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the program ends with; the README lists them.
enum ExitStatus : int {
  kExitOk = 0,                 // ended normally, also after SIGINT, SIGTERM or SIGHUP
  kExitStartupFailed = 1,      // a start-up step failed: data, configuration, window, device
  kExitUsage = 2,              // an unknown option or a bad value
  kExitFolderNotWritable = 3,  // the home, settings or log folder cannot be written
  kExitAlreadyRunning = 4,     // another instance holds the instance lock
  kExitLockUnavailable = 5,    // the instance lock file cannot be opened (another user's)
  kExitOutOfMemory = 6,        // the system had no more memory for the game heap
};

struct ProgramArguments {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  bool headless = false;
  uint32_t frames = 0;  // end after that many drawn frames; 0: never
  // The framework's switches, words joined by blanks, for od3d_app::ParseCommandLine.
  std::string frameworkSwitches;
  // The one file argument (a scenario or a save); empty without one.
  std::string startupFile;
  // kUsageError: one line naming the option or the value.
  std::string error;
};

// Reads argv[1..argc-1]. --frames takes its number as the next word or after '='; a number
// is 1..4294967295 in decimal digits only.
ProgramArguments ReadProgramArguments(int argc, const char* const* argv);

// The environment's settings: HZ_QUIT_AFTER_FRAMES=N as --frames N (the command line
// wins), HZ_GRAPHICS=egl for OpenGL over EGL when headless, and HZ_HEADLESS (1, true, yes
// as --headless; 0, false, no or empty not; the window layer reads it when it picks its
// driver). A value the program does not know is left out with a line in *warnings.
struct ProgramEnvironment {
  uint32_t frames = 0;
  bool eglGraphics = false;
};
ProgramEnvironment ReadProgramEnvironment(const char* quitAfterFrames, const char* graphics,
                                          const char* headless, std::vector<std::string>* warnings);

// The usage text, several lines, each ending with a line feed.
const char* ProgramUsage();
