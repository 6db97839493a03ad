// The program's command line.
#include "game/app/command_line.h"

#include <sys/stat.h>

#include <cstring>
#include <string_view>

#include "platform/win/window.h"

namespace {

// Turns the argument words and three environment values into plain structures and holds the usage
// text. Nothing is printed here and the program is not ended here: the caller acts on the action,
// the error line and the warnings. Both readers share one frame-count check, so --frames and
// HZ_QUIT_AFTER_FRAMES accept the same range. They treat bad input differently: a bad word stops
// the reading with a usage error, while a bad environment value adds a warning and leaves its
// default.
constexpr char kProgramUsage[] =
    "Usage: HAZU07ZV [--headless] [--frames N] [-i ADAPTER] [-m] [FILE]\n"
    "       HAZU07ZV --help | --version\n"
    "Runs the game on the data in its own folder (or the current folder); FILE, a scenario\n"
    "  or a save (also as an absolute path), is what the start menu opens.\n"
    "  --headless     run without a window (also with HZ_HEADLESS=1, or without a display)\n"
    "  --frames N     end after N drawn frames (N from 1); also --frames=N\n"
    "  -i ADAPTER     use that graphics adapter (also /i)\n"
    "  -m             the framework's m switch (also /m)\n"
    "  -h, --help     show this text and end\n"
    "  --version      show the version and end\n"
    "Environment: HZ_HEADLESS=1 (true, yes) as --headless, 0 (false, no) not;\n"
    "  HZ_QUIT_AFTER_FRAMES=N as --frames N;\n"
    "  HZ_GRAPHICS=egl draws headless through OpenGL on EGL.\n"
    "SIGINT, SIGTERM or SIGHUP ends the game as closing its window does; a second one at\n"
    "  once, the process killed by it (a shell shows 128 + its number: 130 for SIGINT).\n"
    "Exit status: 0 ended normally; 1 a start-up step failed (data, configuration, display,\n"
    "  window, device); 2 bad command line; 3 the home, settings or log folder cannot be written;\n"
    "  4 another instance is running; 5 the instance lock file cannot be opened; 6 the game ran\n"
    "  out of memory.\n";

// A whole number 1..4294967295 in decimal digits only.
bool ReadFrameCount(std::string_view text, uint32_t* frames) {
  // Ten digits are enough for 4294967295, and the limit keeps the 64-bit sum from overflowing, so
  // one range test after the loop will do. Leading zeros count: "0000000005" gives 5, with one
  // more zero it is refused.
  if (text.empty() || text.size() > 10) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + uint64_t(c - '0');
  }
  // 4294967296 passes the length test and is refused here. *frames is written on success only, so
  // a refused value leaves the caller's 0 in place.
  if (value == 0 || value > UINT32_MAX) return false;
  *frames = uint32_t(value);
  return true;
}

// A framework switch: '-' or '/' and the letter, in either case.
bool IsFrameworkSwitch(std::string_view word, char letter) {
  // The letter must be passed in lower case: 'i' - 'a' + 'A' gives 'I'. A joined form such as
  // "-i0" has three characters and does not match.
  return word.size() == 2 && (word[0] == '-' || word[0] == '/') &&
         (word[1] == letter || word[1] == letter - 'a' + 'A');
}

// An adapter number: decimal digits, at most 9 of them.
bool IsAdapterNumber(std::string_view text) {
  // Nine digits reach 999999999 at most, which fits a signed 32-bit integer. Zero is accepted, a
  // sign is not.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// A word that starts with '/' is a path rather than a switch when it names an existing file
// or has a folder in it ("/home/me/save.h07"; a missing one is told when the start-up reads
// it); "/i" and "/m" stay the framework's switches.
bool IsAbsolutePath(std::string_view word) {
  if (word.size() < 2 || word[0] != '/') return false;
  // A second '/' decides without asking the disk, so "/home/x.h07" counts even when missing, while
  // "/x.h07" must exist and not be a folder.
  if (word.find('/', 1) != std::string_view::npos) return true;
  struct stat info {};
  return ::stat(std::string(word).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// Starts from a fresh result, so what earlier words had set is dropped: after --headless and then
// a bad word, headless is false again.
ProgramArguments UsageError(std::string line) {
  ProgramArguments result;
  result.action = ProgramArguments::Action::kUsageError;
  result.error = std::move(line);
  return result;
}

// Built step by step: g++ 12 at -O3 mistakes "'" + text + "'" for overlapping copies
// (-Wrestrict).
std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '\'';
  quoted.append(text);
  quoted += '\'';
  return quoted;
}

}  // namespace

// One pass from left to right, where an option with a value moves i past it. The first word that
// ends the reading wins: "--help --bogus" shows the help, "--bogus --help" is a usage error. A
// repeated --frames keeps the last number.
ProgramArguments ReadProgramArguments(int argc, const char* const* argv) {
  ProgramArguments result;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "-h" || word == "--help") {
      result.action = ProgramArguments::Action::kHelp;
      return result;
    }
    if (word == "--version") {
      result.action = ProgramArguments::Action::kVersion;
      return result;
    }
    if (word == "--headless") {
      result.headless = true;
    } else if (word == "--frames" || word.rfind("--frames=", 0) == 0) {
      std::string_view value;
      if (word == "--frames") {
        if (i + 1 >= argc) return UsageError("option '--frames' needs a number of frames");
        // The next word is the value whatever it looks like, so "--frames --headless" fails as a
        // bad number.
        value = argv[++i];
      } else {
        value = word.substr(std::strlen("--frames="));
      }
      if (!ReadFrameCount(value, &result.frames))
        return UsageError("option '--frames' needs a whole number from 1 to 4294967295, not " +
                          Quoted(value));
    } else if (IsFrameworkSwitch(word, 'i')) {
      // The bound is tested first, so argv[i + 1] is examined only when that word exists.
      if (i + 1 >= argc || !IsAdapterNumber(argv[i + 1]))
        return UsageError("option " + Quoted(word) + " needs an adapter number" +
                          (i + 1 < argc ? ", not " + Quoted(argv[i + 1]) : std::string()));
      // The blank goes between switches only: "/i 1 -m" is kept as "/i 1 -m", with none in front.
      result.frameworkSwitches += (result.frameworkSwitches.empty() ? "" : " ");
      result.frameworkSwitches += std::string(word) + " " + argv[++i];
    } else if (IsFrameworkSwitch(word, 'm')) {
      result.frameworkSwitches += (result.frameworkSwitches.empty() ? "" : " ");
      result.frameworkSwitches += word;
    } else if (!word.empty() && (word[0] == '-' || word[0] == '/') && !IsAbsolutePath(word)) {
      // The framework's switches were matched earlier, so "/m" stays a switch even if a file has
      // that name. A lone "-" or "/" ends here too.
      return UsageError("unknown option " + Quoted(word));
    } else if (result.startupFile.empty() && !word.empty()) {
      result.startupFile = word;
    } else {
      // Reached by a second file word or by an empty word, which cannot be a file because an empty
      // startupFile means none was given.
      return UsageError("unexpected argument " + Quoted(word));
    }
  }
  return result;
}

ProgramEnvironment ReadProgramEnvironment(const char* quitAfterFrames, const char* graphics,
                                          const char* headless,
                                          std::vector<std::string>* warnings) {
  ProgramEnvironment result;
  // The condition also does the work: ReadFrameCount stores the number when it succeeds. An unset
  // or empty variable is skipped without a warning.
  if (quitAfterFrames && *quitAfterFrames && !ReadFrameCount(quitAfterFrames, &result.frames))
    warnings->push_back("HZ_QUIT_AFTER_FRAMES=" + std::string(quitAfterFrames) +
                        " is not a whole number from 1; the game runs until it is closed");
  if (graphics && *graphics) {
    if (std::string_view(graphics) == "egl")
      result.eglGraphics = true;
    else
      warnings->push_back("HZ_GRAPHICS=" + std::string(graphics) +
                          " is not a known graphics driver (known: egl); the default serves");
  }
  // Tests whether a value was recognised, not whether headless is on. The answer is not stored in
  // the result; the check serves the warning.
  if (!plat::win::ReadHeadlessValue(headless))
    warnings->push_back("HZ_HEADLESS=" + std::string(headless) +
                        " is not 1, true, yes, 0, false or no; the default serves (a window "
                        "where there is a display)");
  return result;
}

const char* ProgramUsage() { return kProgramUsage; }
