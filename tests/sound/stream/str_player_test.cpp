/*
 * Drives a CObslStrPlayer through posted commands on an offline sound device, where audio time
 * advances only as a test runs passes on the sink. Work goes on in other threads, so a test posts
 * a command, polls the state until the expected bits show, and then runs passes paced to the
 * streaming voice. The fixture owns the device, the source file and the work buffer, and destroys
 * them after the player that uses them. The source counts its references, and a count of zero
 * tells a test that both the command and the reader have let go.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <thread>
#include <vector>

#include "fixtures/sound/stream_file_builder.h"
#include "platform/audio/offline_backend.h"
#include "sound/stream/str_player.h"
#include "tests/sound/offline_sound_device.h"
#include "tests/support/counting_operator_new.h"

namespace obsl {
namespace {

using fixtures::Bytes;
using fixtures::TestStrFile;
using plat::audio::S_OK;
using testing::OfflineSoundDevice;

constexpr std::uint32_t kPlayerTestWork = 256 * 1024;

Bytes PlayerTestWav(std::uint32_t frames, bool loop) {
  fixtures::WavDesc desc;
  desc.samples = fixtures::SampleBytes(fixtures::StreamTestSignal(frames, 2));
  desc.has_loop = loop;
  // The loop end is the index of the last frame, not a count: 48'000 frames loop over 0 to 47'999.
  // Zero frames would wrap the end to the largest unsigned value.
  desc.loop = {0, frames - 1};
  return fixtures::BuildWav(desc);
}

// A guard against a hang only: a minute, however loaded the machine.
template <class Done>
bool WaitUntil(Done done, int ms = 60'000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    // The condition is tested again after each sleep and before the clock, so a result that
    // arrives late still counts as success.
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

bool AllSilent(const std::vector<float>& samples) {
  for (const float s : samples) {
    if (s != 0.0f) return false;
  }
  return true;
}

class StrPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(rig_.init_result, 0);
    ASSERT_EQ(player_.Open({kPlayerTestWork, work_.data(), 2}), 0);
  }
  void TearDown() override { player_.Close(); }

  // A play command over the file (from the beginning); it carries one reference.
  SStrPlayerCommand PlayCommand(Bytes bytes, bool on_disk = false) {
    // Replacing file_ destroys the source of an earlier play, so that play must have released it
    // first.
    file_.emplace(on_disk ? TestStrFile::OnDisk(fixtures::WriteTempStreamFile("player.wav", bytes))
                          : TestStrFile::InMemory(std::move(bytes)));
    SStrPlayerCommand command;
    command.flags = kStrCmdPlay;
    file_->AddRef();
    command.source = &*file_;
    command.start_flags = 3u << kStrStartUnitShift;
    return command;
  }
  // Compares the whole state mask, so one extra or missing bit keeps it waiting; tests that care
  // about a single bit mask the state themselves.
  bool WaitState(std::uint32_t state) {
    return WaitUntil([&] { return player_.GetState() == state; });
  }
  // Passes, each once the streaming voice keeps two buffers queued (or has its last).
  void RunPaced(int passes) {
    CObslXA2Stream& stream = player_.Stream();
    for (int i = 0; i < passes; ++i) {
      // Passes run faster than real time and would drain the voice before decoding catches up.
      // After the last buffer, or once the player is inactive, a second buffer may never come, so
      // those cases end the wait too.
      WaitUntil([&] {
        return stream.PendingBuffers() >= 2 || stream.EndSubmitted() || !player_.IsActive();
      });
      rig_.sink->RunPasses(1);
    }
  }

  OfflineSoundDevice rig_;
  std::optional<TestStrFile> file_;
  std::vector<std::uint8_t> work_ = std::vector<std::uint8_t>(kPlayerTestWork);
  // Declared last so that it is destroyed first, while the device, the file and the work buffer it
  // points to still exist.
  CObslStrPlayer player_{&rig_.device};
};

TEST_F(StrPlayerTest, PlayAndStopInOneCommandEndStopped) {
  SStrPlayerCommand command = PlayCommand(PlayerTestWav(48'000, true));
  command.flags |= kStrCmdStop;
  ASSERT_EQ(player_.Post(command, true), 0);
  EXPECT_TRUE(WaitState(0));
  // PlayCommand took a reference, so the count can reach zero only after the command has been
  // consumed.
  EXPECT_TRUE(WaitUntil([&] { return !player_.IsActive() && file_->References() == 0; }));
  SStrPlayerStatus status;
  ASSERT_EQ(player_.GetStatus(&status, nullptr), 0);
  EXPECT_EQ(status.info.total_frames, 0u);  // the reader is closed
  EXPECT_EQ(player_.GetStatus(nullptr, nullptr), kObslInvalidArgument);
}

TEST_F(StrPlayerTest, APausedStartIsSilentUntilResumed) {
  SStrPlayerCommand command = PlayCommand(PlayerTestWav(48'000, true));
  command.start_flags |= kStrStartPaused;
  ASSERT_EQ(player_.Post(command, true), 0);
  ASSERT_TRUE(WaitState(kStrStatePlaying | kStrStatePaused | kStrStateLooping));
  EXPECT_EQ(file_->References(), 1u);  // the reader's; the command's went
  // Drops the output gathered so far, so that the check covers just the next 20 passes, 200 ms of
  // sound.
  rig_.sink->TakeOutput();
  rig_.sink->RunPasses(20);
  EXPECT_TRUE(AllSilent(rig_.sink->TakeOutput()));

  // The master volume reaches the paused player's ramp at once.
  SStrPlayerCommand master;
  master.flags = kStrCmdMasterVolume;
  master.master_volume = {0.5f, 0};
  ASSERT_EQ(player_.Post(master, true), 0);
  SStrPlayerStatus status;
  EXPECT_TRUE(WaitUntil([&] {
    player_.GetStatus(&status, nullptr);
    return status.master_volume == 0.5f;
  }));
  // The gain is a product: master 0.5 times a pause factor of 0 gives 0, and after the resume the
  // same master gives 0.5.
  EXPECT_EQ(player_.GetEffectiveGain(), 0.0f);  // the pause factor

  SStrPlayerCommand resume;
  resume.flags = kStrCmdResume;
  ASSERT_EQ(player_.Post(resume, true), 0);
  ASSERT_TRUE(WaitState(kStrStatePlaying | kStrStateLooping));
  EXPECT_FLOAT_EQ(player_.GetEffectiveGain(), 0.5f);
  RunPaced(20);
  EXPECT_FALSE(AllSilent(rig_.sink->TakeOutput()));
}

TEST_F(StrPlayerTest, AStopFadeEndsTheSoundWhenItsLevelIsGone) {
  ASSERT_EQ(player_.Post(PlayCommand(PlayerTestWav(48'000, true)), true), 0);
  ASSERT_TRUE(WaitState(kStrStatePlaying | kStrStateLooping));
  SStrPlayerCommand stop;
  stop.flags = kStrCmdStop;
  stop.stop_time = 100;
  ASSERT_EQ(player_.Post(stop, true), 0);
  ASSERT_TRUE(WaitUntil([&] { return (player_.GetState() & kStrStateFadingOut) != 0; }));
  // The fade runs on the audio clock: 100 ms are 10 passes.
  for (int i = 0; i < 40 && player_.GetState() != 0; ++i) {
    RunPaced(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(WaitState(0));
  // A gain this close to zero shows that the fade ran out before the stop, rather than the sound
  // being cut off.
  EXPECT_LT(player_.GetEffectiveGain(), 0.00001f);
  EXPECT_TRUE(WaitUntil([&] { return file_->References() == 0; }));
}

TEST_F(StrPlayerTest, AStreamThatFailsWhilePlayingLeavesTheErrorState) {
  SStrPlayerCommand command = PlayCommand(PlayerTestWav(96'000, true), true);
  command.loop_count = -1;
  // Set before the post, because reading may start as soon as the command is in. The start of the
  // file still reads, so the play begins and fails later.
  file_->FailReadsFrom(200'000);
  ASSERT_EQ(player_.Post(command, true), 0);
  for (int i = 0; i < 1'000 && player_.GetState() != kStrStateError; ++i) RunPaced(1);
  EXPECT_TRUE(WaitState(kStrStateError));
  EXPECT_FALSE(player_.IsActive());
  EXPECT_TRUE(WaitUntil([&] { return file_->References() == 0; }));
}

TEST_F(StrPlayerTest, AFailedStartLeavesTheErrorStateAndReleasesTheSource) {
  SStrPlayerCommand command = PlayCommand(Bytes{'J', 'U', 'N', 'K', 0, 0, 0, 0});
  ASSERT_EQ(player_.Post(command, true), 0);
  EXPECT_TRUE(WaitState(kStrStateError));
  // Checked without a wait: the source must already be released when the error state becomes
  // visible.
  EXPECT_EQ(file_->References(), 0u);
  // A stop with a fade while idle does nothing; the next play clears the error.
  SStrPlayerCommand stop;
  stop.flags = kStrCmdStop;
  stop.stop_time = 500;
  ASSERT_EQ(player_.Post(stop, true), 0);
  ASSERT_EQ(player_.Post(PlayCommand(PlayerTestWav(4'800, false)), true), 0);
  EXPECT_TRUE(WaitUntil([&] { return (player_.GetState() & kStrStateError) == 0; }));
}

TEST_F(StrPlayerTest, AnEmptyCommandPostsNothingAndAVolumeSetsItsRamp) {
  SStrPlayerCommand volume;
  volume.flags = kStrCmdVolume;
  volume.volume = {0.25f, 0};
  EXPECT_EQ(player_.Post(SStrPlayerCommand{}, false), 0);  // nothing to post
  ASSERT_EQ(player_.Post(volume, true), 0);
  // Lets the posted volume take effect before the status is read. With a ramp time of 0 the value
  // is then exactly 0.25.
  ASSERT_EQ(player_.WaitIdle(true), 0);
  SStrPlayerStatus status;
  player_.GetStatus(&status, nullptr);
  EXPECT_EQ(status.volume, 0.25f);
}

TEST_F(StrPlayerTest, StreamingAllocatesNothing) {
  // Keeping the output would grow a buffer during the passes and add allocations that are not the
  // player's.
  rig_.sink->SetKeepOutput(false);
  SOovsHeader looping;
  const Bytes sources[] = {
      PlayerTestWav(96'000, true),
      fixtures::WrapOovs(fixtures::EncodeVorbis({2, 48'000, 96'000, 0.1f, {}}), looping)};
  for (const Bytes& bytes : sources) {
    SStrPlayerCommand command = PlayCommand(bytes, true);
    command.loop_count = -1;
    ASSERT_EQ(player_.Post(command, true), 0);
    ASSERT_TRUE(WaitState(kStrStatePlaying | kStrStateLooping));
    RunPaced(10);  // the first buffers are in and the decode thread runs
    const std::uint64_t before = TestAllocationCount();
    RunPaced(1'000);  // 10 s of playback, five loops of the file
    const std::uint64_t allocations = TestAllocationCount() - before;
    EXPECT_EQ(allocations, 0u);
    // An idle player would allocate nothing either, so the count means something only if the
    // stream is still running.
    EXPECT_TRUE(player_.IsActive());
    SStrPlayerCommand stop;
    stop.flags = kStrCmdStop;
    ASSERT_EQ(player_.Post(stop, true), 0);
    ASSERT_TRUE(WaitState(0));
  }
}

}  // namespace
}  // namespace obsl
