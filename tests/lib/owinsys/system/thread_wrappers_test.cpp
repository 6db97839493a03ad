// The thread holder and the job thread.
#include <gtest/gtest.h>

#include <atomic>

#include "lib/owinsys/system/job_thread.h"
#include "lib/owinsys/system/sys_thread.h"
#include "platform/os/clock.h"

namespace {

std::atomic<int> g_runs{0};

plat::os::DWORD ReturnSeven(void*) { return 7; }

TEST(SysThread, EmptyHolderAnswersNeutrally) {
  CSysThread t;
  EXPECT_EQ(t.GetPriority(), 0x7FFFFFFF);
  EXPECT_EQ(t.Resume(), -1);
  EXPECT_EQ(t.Suspend(), -1);
  EXPECT_FALSE(t.SetPriority(0));
  plat::os::DWORD code = 0;
  EXPECT_FALSE(t.GetExitCode(&code));
  EXPECT_FALSE(t.IsRunning());
  EXPECT_EQ(t.Close(), 0);
}

TEST(SysThread, CreatedSuspendedRunsAfterResume) {
  CSysThread t;
  ASSERT_TRUE(t.Create(&ReturnSeven, nullptr));
  EXPECT_TRUE(t.IsRunning());  // waiting behind its start gate
  EXPECT_EQ(t.GetPriority(), 0);
  EXPECT_EQ(t.Resume(), 1);
  ASSERT_TRUE(t.WaitForExit(plat::os::INFINITE));
  plat::os::DWORD code = 0;
  EXPECT_TRUE(t.GetExitCode(&code));
  EXPECT_EQ(code, 7u);
  EXPECT_FALSE(t.IsRunning());
  // Creating again lets the old thread go first.
  ASSERT_TRUE(t.Create(&ReturnSeven, nullptr));
  t.Resume();
  EXPECT_TRUE(t.WaitForExit(plat::os::INFINITE));
}

void CountRun() { ++g_runs; }

class JobThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::os::EnableTestClock(plat::os::TestClockMode::AutoAdvance);
    g_runs = 0;
  }
  void TearDown() override { plat::os::DisableTestClock(); }
};

TEST_F(JobThreadTest, FreshJobThreadIsIdle) {
  CJobThread job;
  ASSERT_TRUE(job.Create(&CountRun, nullptr, 0, 3, 32768));
  EXPECT_EQ(job.IsIdle(), 1);
  job.WaitIdle();
  job.Stop();  // never kicked: the job never runs
  EXPECT_EQ(g_runs.load(), 0);
}

TEST_F(JobThreadTest, EachKickRunsTheJobOnce) {
  CJobThread job;
  ASSERT_TRUE(job.Create(&CountRun, nullptr, 0, 3, 32768));
  for (int i = 1; i <= 3; ++i) {
    job.Kick();
    job.WaitIdle();
    EXPECT_EQ(g_runs.load(), i);
  }
  job.Stop();
  job.Stop();
  EXPECT_EQ(g_runs.load(), 3);
}

TEST_F(JobThreadTest, EmptyJobThreadIgnoresEverything) {
  CJobThread job;
  job.Kick();
  EXPECT_EQ(job.IsIdle(), 1);
  job.WaitIdle();
  job.Stop();
}

}  // namespace
