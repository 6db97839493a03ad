// Stop signals: an atomic note set by the handler, taken by the main loop.
#include "platform/os/stop_signals.h"

#include <signal.h>

#include <atomic>

namespace plat::os {
namespace {

// The first stop signal's number (0: none yet); whether the main loop has taken it.
std::atomic<int> g_stop_signal{0};
std::atomic<bool> g_stop_taken{false};
static_assert(std::atomic<int>::is_always_lock_free, "used inside a signal handler");

void OnStopSignal(int signal) {
  int none = 0;
  if (g_stop_signal.compare_exchange_strong(none, signal)) return;
  // A second stop signal: the default action, at once.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

void InstallStopSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted waits resume: the loop notices the stop at its next frame.
  action.sa_flags = SA_RESTART;
  // SIGHUP: the terminal closed; the game ends as for SIGTERM, its settings saved.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

int TakeStopSignal() {
  const int signal = g_stop_signal.load();
  if (signal == 0 || g_stop_taken.exchange(true)) return 0;
  return signal;
}

void ResetStopSignalsForTesting() {
  g_stop_taken = false;
  g_stop_signal = 0;
}

const char* StopSignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "signal";
  }
}

}  // namespace plat::os
