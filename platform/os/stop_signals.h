// The stop signals of a terminal or a service manager (SIGINT, SIGTERM, and SIGHUP when the
// terminal closes): the first one is
// only noted, for the program to end in order at its next frame; a second one ends the
// process at once, as the signal's default action does.
#pragma once

namespace plat::os {

// Installs the handlers of SIGINT, SIGTERM and SIGHUP (before any library installs its own).
void InstallStopSignalHandlers();
// The first stop signal's number once it has arrived, 0 before; the next calls give 0 again
// (a stop is taken once).
int TakeStopSignal();
// Forgets any stop signal noted or taken, as at process start (the handlers stay): for tests
// that raise a stop signal in a process that already had one.
void ResetStopSignalsForTesting();
// Name of a stop signal ("SIGINT", "SIGTERM", "SIGHUP"; "signal" for another number).
const char* StopSignalName(int signal);

}  // namespace plat::os
