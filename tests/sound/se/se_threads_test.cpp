// The sound-effect manager as the game runs it: its frames and the executor's work on the
// device thread, the mixer's passes on another thread, the game's requests from a third.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "fixtures/sound/wave_bank_builder.h"
#include "sound/se/se_manager.h"
#include "tests/sound/offline_sound_device.h"

namespace obsl::impl::se {
namespace {

TEST(SeThreads, FramesPassesAndRequestsRunSideBySide) {
  obsl::testing::OfflineSoundDevice rig(true, 2, true);
  ASSERT_EQ(rig.init_result, 0);
  rig.sink->SetKeepOutput(false);
  SSeManagerConfig config;
  config.voices = 8;
  std::vector<std::uint8_t> memory(CSeManager::MemorySize(config));
  CSeManager manager(&rig.device);
  ASSERT_EQ(manager.Init(config, memory.data()), 0);
  fixtures::WaveTrackDesc track;
  track.data = fixtures::ConstantPcm16(2'400, 3'000);  // 50 ms, played out now and then
  fixtures::WaveEntryDesc entry;
  entry.tracks = {track};
  entry.release = 20;
  const fixtures::WaveBankImage bank = fixtures::WaveBankBuilder().Entry(entry).Build();
  ASSERT_EQ(manager.RegisterBank(0, 0, bank.header.data(), bank.header.size(), bank.data.data(),
                                 bank.data.size()),
            0);

  std::atomic<bool> mixing{true};
  // The mixer takes the voices' lock for each pass; with no pause between passes it took the
  // lock back before a woken frame got it, and the frames (and the test) waited for seconds
  // on two cores. A device's mixer, too, rests between its passes.
  std::thread mixer([&] {
    while (mixing.load()) {
      rig.sink->RunPasses(1);
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });
  SSeRequestRecord records[4];
  for (std::uint32_t i = 0; i < 4; ++i) {
    records[i].request.id = i + 1;
    manager.AddRequest(&records[i]);
  }
  for (int frame = 0; frame < 200; ++frame) {
    {
      plat::os::CriticalSection& lock = manager.RequestLock();
      lock.Enter();
      SSeRequestRecord& record = records[frame % 4];
      record.action = frame % 3 == 2 ? kActionStop : kActionPlay;
      record.stop_flags = kStopWithTime;
      record.stop_fade_time = 10;
      record.request.volume = 0.5f + 0.001f * static_cast<float>(frame);
      lock.Leave();
    }
    ASSERT_EQ(rig.device.Update(), 0);
    if (frame == 100) {
      ASSERT_EQ(manager.SetMasterVolume(0.5f, 50), 0);
    }
  }
  ASSERT_EQ(manager.UnregisterBank(0, 0), 0);  // waits for passes while the mixer runs
  EXPECT_EQ(manager.ActiveSounds(), 0u);
  mixing.store(false);
  mixer.join();
  for (SSeRequestRecord& record : records) manager.RemoveRequest(&record);
  EXPECT_EQ(manager.Shutdown(), 0);
}

}  // namespace
}  // namespace obsl::impl::se
