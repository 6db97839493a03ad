// A virtual X server for one test or suite: Xvfb picks a free display number itself and
// writes it to a pipe once it listens, so that tests running side by side (or beside another
// build's) never share a display, and a socket left by an earlier run is never taken for this
// one.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace hz_test {

struct VirtualDisplay {
  pid_t pid = -1;
  std::string name;  // ":N"; empty when the server did not start
};

// The screen "WxHxDepth" (1920 x 1080 at 24 bits unless a test needs another).
inline VirtualDisplay StartVirtualDisplay(const char* screen = "1920x1080x24") {
  VirtualDisplay display;
  int ready[2];
  if (pipe(ready) != 0) return display;
  const pid_t parent = getpid();
  display.pid = fork();
  if (display.pid == 0) {
    // A test process that crashes takes its server with it (also when it died before this).
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    close(ready[0]);
    const std::string fd = std::to_string(ready[1]);
    execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten",
          "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  std::string number;
  char c = 0;
  while (display.pid > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (!number.empty()) display.name = ":" + number;
  return display;
}

inline void StopVirtualDisplay(VirtualDisplay& display) {
  if (display.pid <= 0) return;
  kill(display.pid, SIGTERM);
  waitpid(display.pid, nullptr, 0);
  display.pid = -1;
}

}  // namespace hz_test
