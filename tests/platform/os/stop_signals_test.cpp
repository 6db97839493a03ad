// Stop signals: the first is noted and taken once; a second ends the process at once.
#include "platform/os/stop_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace {

// Run in a child process each, as the handlers and the note last for the process.
TEST(StopSignalsDeathTest, TheFirstSignalIsTakenOnceAndASecondEndsAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        plat::os::InstallStopSignalHandlers();
        if (plat::os::TakeStopSignal() != 0) std::_Exit(10);
        ::raise(SIGINT);
        if (plat::os::TakeStopSignal() != SIGINT) std::_Exit(11);
        if (plat::os::TakeStopSignal() != 0) std::_Exit(12);
        ::raise(SIGTERM);
        std::_Exit(13);  // not reached: the second signal ends the process
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

// A closed terminal (SIGHUP) is a stop signal as SIGTERM is: noted first, fatal second.
TEST(StopSignalsDeathTest, HangUpIsAStopSignal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        plat::os::InstallStopSignalHandlers();
        ::raise(SIGHUP);
        if (plat::os::TakeStopSignal() != SIGHUP) std::_Exit(11);
        ::raise(SIGHUP);
        std::_Exit(13);  // not reached
      },
      ::testing::KilledBySignal(SIGHUP), "");
}

TEST(StopSignals, Names) {
  EXPECT_STREQ(plat::os::StopSignalName(SIGINT), "SIGINT");
  EXPECT_STREQ(plat::os::StopSignalName(SIGTERM), "SIGTERM");
  EXPECT_STREQ(plat::os::StopSignalName(SIGHUP), "SIGHUP");
  EXPECT_STREQ(plat::os::StopSignalName(SIGUSR1), "signal");
}

}  // namespace
