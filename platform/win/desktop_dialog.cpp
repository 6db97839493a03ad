// The desktop's dialog programs as message boxes.
#include "platform/win/desktop_dialog.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace plat::win {
namespace {

// Runs a program found on PATH and waits for it; its exit status, or -1 when it could not
// be started or did not exit by itself. What the program says on stderr (a font's missing
// charsets) is its own: it goes nowhere.
int RunDialogProgram(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool HasCharactersBeyondLatin1(std::string_view utf8) {
  // U+0100 and above take a lead byte from 0xC4 on.
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0xC4 && static_cast<unsigned char>(c) < 0xF8) return true;
  return false;
}

int ShowDesktopDialog(const std::string& text, const std::string& caption, UINT type) {
  const bool yesNo = (type & 0xF) == MB_YESNO;
  const UINT icon = type & 0xF0;
  // zenity: 0 for OK or Yes, 1 for No or a closed box; anything else is its own failure.
  const char* zenityKind = yesNo                    ? "--question"
                           : icon == MB_ICONERROR   ? "--error"
                           : icon == MB_ICONWARNING ? "--warning"
                                                    : "--info";
  int status = RunDialogProgram(
      {"zenity", zenityKind, "--title=" + caption, "--text=" + text, "--no-markup"});
  if (status != 0 && status != 1) {
    // kdialog: 0 for OK or Yes, 1 for No; 2 and above its own failure.
    const char* kdialogKind = yesNo                    ? "--yesno"
                              : icon == MB_ICONERROR   ? "--error"
                              : icon == MB_ICONWARNING ? "--sorry"
                                                       : "--msgbox";
    status = RunDialogProgram({"kdialog", "--title", caption, kdialogKind, text});
  }
  if (status != 0 && status != 1) {
    // xmessage, the X server's own box: the value of the button clicked, 0 OK or Yes, 1 No.
    status =
        RunDialogProgram({"xmessage", "-center", "-title", caption, "-buttons",
                          yesNo ? "Yes:0,No:1" : "OK:0", "-default", yesNo ? "Yes" : "OK", text});
  }
  if (status != 0 && status != 1) return 0;
  if (!yesNo) return IDOK;
  return status == 0 ? IDYES : IDNO;
}

}  // namespace plat::win
