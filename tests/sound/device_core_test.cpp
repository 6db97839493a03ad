/*
 * Runs the sound device core on an offline audio backend, which mixes a pass when a test asks for
 * one, so time and output do not depend on sound hardware. The fixture installs a driver factory
 * that hands out the backend and remembers it in sink_; tests start the core with Init and then
 * advance it with RunPasses. On that base they check the clock and pass event, the routing of
 * voices, engine references, and on which thread clients and executor work run.
 */
#include "sound/device_core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/audio/driver.h"
#include "platform/audio/offline_backend.h"
#include "platform/audio/readback.h"
#include "platform/os/clock.h"
#include "platform/os/thread.h"

namespace obsl {
namespace {

using plat::audio::OfflineBackend;

// A device core on the offline driver; the test drives its passes.
class DeviceCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::audio::InstallAudioDriver([this] {
      auto backend = std::make_unique<OfflineBackend>(2);
      // Set when the factory is called, so tests use sink_ after a successful Init. The backend
      // itself is handed over to the caller.
      sink_ = backend.get();
      return backend;
    });
  }
  void TearDown() override {
    // The core is shut down while its driver is still installed. Then the factory is removed, as
    // it captures this fixture and must not outlive it.
    device_.Shutdown();
    plat::audio::InstallAudioDriver(nullptr);
  }

  CObslDeviceCore device_;
  OfflineBackend* sink_ = nullptr;
};

TEST_F(DeviceCoreTest, TheAudioClockCountsTenMillisecondsAPass) {
  ASSERT_EQ(device_.Init({}), 0);
  // A second Init on a running core returns 1, which tells it apart from a fresh start.
  EXPECT_EQ(device_.Init({}), 1);
  EXPECT_EQ(device_.Now(), 0u);
  sink_->SetKeepOutput(false);
  ASSERT_EQ(sink_->RunPasses(100), 100u);
  EXPECT_EQ(device_.PassCount(), 100u);
  // 100 passes of 10 ms each make 1,000.
  EXPECT_EQ(device_.Now(), 1'000u);
}

TEST_F(DeviceCoreTest, ThePassEventWakesAWaiterEveryPass) {
  // The test does not advance the manual clock, so a slow machine cannot make the waiter's timeout
  // run out.
  plat::os::ScopedTestClock clock(plat::os::TestClockMode::Manual);
  ASSERT_EQ(device_.Init({}), 0);
  std::atomic<int> woken{0};
  std::atomic<int> timed_out{0};
  std::thread waiter([&] {
    for (int i = 0; i < 10; ++i) {
      const auto result = plat::os::WaitForSingleObject(device_.PassEvent(), 1'000);
      (result == plat::os::WAIT_OBJECT_0 ? woken : timed_out)++;
    }
  });
  // The two threads go in lockstep. A pass is run once the waiter sleeps, and the next round
  // starts after that wait has been counted; otherwise two passes could fall into one wake-up and
  // leave the waiter short.
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(plat::os::WaitForTestClockSleepers(1));  // the waiter is in its wait
    sink_->RunPasses(1);
    while (woken + timed_out <= i) std::this_thread::yield();
  }
  waiter.join();
  EXPECT_EQ(woken, 10);
  EXPECT_EQ(timed_out, 0);
}

TEST_F(DeviceCoreTest, OperationSetIdsSkipNowAndAll) {
  ASSERT_EQ(device_.Init({}), 0);
  EXPECT_EQ(device_.NextOperationSet(), 1u);
  EXPECT_EQ(device_.NextOperationSet(), 2u);
  std::atomic<std::uint32_t> counter{0xFFFFFFFDu};
  EXPECT_EQ(TakeOperationSet(counter), 0xFFFFFFFEu);
  // After 0xFFFFFFFE the counter would give 0xFFFFFFFF and then wrap to 0. Both are skipped, so
  // the next id is 1.
  EXPECT_EQ(TakeOperationSet(counter), 1u);  // past "all" and "now"
  EXPECT_EQ(TakeOperationSet(counter), 2u);
}

TEST_F(DeviceCoreTest, SendListsByOutputId) {
  SObslDeviceConfig config;
  config.mono_send = true;
  ASSERT_EQ(device_.Init(config), 0);
  XAUDIO2_SEND_DESCRIPTOR sends[3] = {};
  struct SendCase {
    std::uint8_t output;
    std::uint32_t count;
    plat::audio::IXAudio2Voice* first;
  };
  // Outputs 4 to 6 go to their group alone. The others also feed the aux and mono outputs, and ids
  // without a group of their own, such as 7 and 255, fall back to the main output.
  const SendCase cases[] = {
      {0, 3, device_.MainOutput()},   {1, 3, device_.MainOutput()},
      {2, 3, device_.MainOutput()},   {3, 3, device_.GroupOutput(3)},
      {4, 1, device_.GroupOutput(4)}, {5, 1, device_.GroupOutput(5)},
      {6, 1, device_.GroupOutput(6)}, {7, 3, device_.MainOutput()},
      {255, 3, device_.MainOutput()},
  };
  for (const SendCase& c : cases) {
    ASSERT_EQ(device_.GetSendList(c.output, sends), c.count) << int(c.output);
    EXPECT_EQ(sends[0].pOutputVoice, c.first) << int(c.output);
    EXPECT_EQ(sends[0].Flags, 0u);
    if (c.count == 3) {
      EXPECT_EQ(sends[1].pOutputVoice, device_.AuxOutput());
      EXPECT_EQ(sends[2].pOutputVoice, device_.MonoOutput());
    }
  }
  // The groups feed the main mix, which folds into the mastering voice.
  EXPECT_EQ(
      plat::audio::GetAppliedOutputMatrix(device_.GroupOutput(5), device_.MainOutput()).size(),
      64u);
  // A matrix has one level per pair of source and destination channels. The backend has 2
  // channels, so 16 levels mean 8 main channels, and the 64 above are 8 by 8.
  EXPECT_EQ(plat::audio::GetAppliedOutputMatrix(device_.MainOutput(), device_.MasterVoice()).size(),
            16u);
  // The mono output is connected to the mastering voice at zero level, so it runs without being
  // heard there.
  EXPECT_EQ(plat::audio::GetAppliedOutputMatrix(device_.MonoOutput(), device_.MasterVoice()),
            std::vector<float>({0.0f, 0.0f}));
}

TEST_F(DeviceCoreTest, WithoutAMonoSendTheListHasTwoEntries) {
  ASSERT_EQ(device_.Init({}), 0);
  XAUDIO2_SEND_DESCRIPTOR sends[3] = {};
  EXPECT_EQ(device_.GetSendList(2, sends), 2u);
  EXPECT_EQ(device_.MonoOutput(), nullptr);
  device_.Shutdown();
  // After shutdown there are no outputs to send to, and the count 0 says so.
  EXPECT_EQ(device_.GetSendList(2, sends), 0u);
}

TEST_F(DeviceCoreTest, EngineAccessAddsAReference) {
  EXPECT_EQ(device_.AcquireEngine(), nullptr);
  ASSERT_EQ(device_.Init({}), 0);
  IXAudio2* engine = device_.AcquireEngine();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->CommitChanges(device_.NextOperationSet()), 0);
  EXPECT_EQ(plat::audio::GetEngineCounters(engine).commits, 1u);
  // The remaining reference is the core's own, so a caller has to release what AcquireEngine gave
  // it.
  EXPECT_EQ(engine->Release(), 1u);
}

TEST_F(DeviceCoreTest, AnEngineThatCannotStartLeavesNothingBehind) {
  // Replaces the fixture's factory before Init, so sink_ stays null in this test.
  plat::audio::InstallAudioDriver(
      [] { return std::make_unique<OfflineBackend>(13); });  // no mastering voice possible
  EXPECT_EQ(device_.Init({}), kObslStartFailed);
  EXPECT_EQ(device_.AcquireEngine(), nullptr);
  EXPECT_EQ(device_.Update(), kObslNotInitialised);
}

// Notes the thread as well as the count, because where updates run depends on whether the core has
// a device thread.
struct CountingClient : IObslDeviceClient {
  void OnDeviceUpdate(std::uint32_t now) override {
    last_now = now;
    thread = plat::os::GetCurrentThreadId();
    ++updates;
  }
  std::uint32_t last_now = 0;
  plat::os::DWORD thread = 0;
  int updates = 0;
};

TEST_F(DeviceCoreTest, UpdatesRunTheClientsInlineWithoutADeviceThread) {
  ASSERT_EQ(device_.Init({}), 0);
  CountingClient client;
  device_.AddClient(&client);
  // Adding the same client again has no effect: one Update calls it once, and one RemoveClient
  // below is enough to stop the calls.
  device_.AddClient(&client);
  sink_->RunPasses(3);
  EXPECT_EQ(device_.Update(), 0);
  EXPECT_EQ(client.updates, 1);
  // Three passes of 10 ms.
  EXPECT_EQ(client.last_now, 30u);
  EXPECT_EQ(client.thread, plat::os::GetCurrentThreadId());
  device_.RemoveClient(&client);
  device_.Update();
  EXPECT_EQ(client.updates, 1);
}

// Passed through the executor's void pointer, and read by the test after Execute has returned.
struct ExecutorProbe {
  plat::os::DWORD thread = 0;
  CObslDeviceCore* device = nullptr;
  int nested_result = 0;
};

std::int32_t RecordExecutorThread(void* argument) {
  auto* probe = static_cast<ExecutorProbe*>(argument);
  probe->thread = plat::os::GetCurrentThreadId();
  return 42;
}

// The nested call overwrites the thread recorded in the probe, so the test can see that the inner
// work stayed on the device thread. The differing results, 7 and 42, show which function's value
// came back.
std::int32_t ExecuteFromTheDeviceThread(void* argument) {
  auto* probe = static_cast<ExecutorProbe*>(argument);
  // Work that itself goes through the executor runs at once instead of waiting on itself.
  probe->nested_result = probe->device->Execute(&RecordExecutorThread, probe);
  return 7;
}

TEST_F(DeviceCoreTest, TheExecutorAndUpdatesRunOnTheDeviceThread) {
  SObslDeviceConfig config;
  config.device_thread = true;
  ASSERT_EQ(device_.Init(config), 0);
  ExecutorProbe probe;
  probe.device = &device_;
  EXPECT_EQ(device_.Execute(&RecordExecutorThread, &probe), 42);
  EXPECT_NE(probe.thread, 0u);
  EXPECT_NE(probe.thread, plat::os::GetCurrentThreadId());
  const plat::os::DWORD device_thread = probe.thread;
  EXPECT_EQ(device_.Execute(&ExecuteFromTheDeviceThread, &probe), 7);
  EXPECT_EQ(probe.nested_result, 42);
  EXPECT_EQ(probe.thread, device_thread);

  CountingClient client;
  device_.AddClient(&client);
  // The counts are read right after this without any lock, so Update must not return before the
  // device thread has run the clients.
  EXPECT_EQ(device_.Update(), 0);
  EXPECT_EQ(client.updates, 1);
  EXPECT_EQ(client.thread, device_thread);
  EXPECT_EQ(device_.Execute(nullptr, nullptr), kObslInvalidArgument);
  device_.Shutdown();
  // Without the thread the executor runs on the caller.
  EXPECT_EQ(device_.Execute(&RecordExecutorThread, &probe), 42);
  EXPECT_EQ(probe.thread, plat::os::GetCurrentThreadId());
}

TEST_F(DeviceCoreTest, ClockReadsRaceFreeWhileTheMixerRuns) {
  ASSERT_EQ(device_.Init({}), 0);
  sink_->SetKeepOutput(false);
  std::thread mixer([&] { sink_->RunPasses(500); });
  std::uint32_t last = 0;
  // 500 passes of 10 ms end at 5,000, which stops the loop. Meanwhile each reading may repeat the
  // last one but must not fall behind it.
  while (last < 5'000) {
    const std::uint32_t now = device_.Now();
    ASSERT_GE(now, last);
    last = now;
  }
  mixer.join();
  EXPECT_EQ(device_.Now(), 5'000u);
}

}  // namespace
}  // namespace obsl
