/*
 * Drives the stream player pool by hand on an offline device. A channel gathers requests, Update
 * turns them into the pending command of the entry with the channel's index, CommitAll hands that
 * command to the player, and GetEntryStatus with RefreshState brings the player's state back to
 * the channel. Players take commands on their own thread, so tests that need the result poll for
 * it. The master fade moves with the mixer passes the test runs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <thread>
#include <vector>

#include "fixtures/sound/stream_file_builder.h"
#include "sound/stream/str_player_pool.h"
#include "tests/sound/offline_sound_device.h"

namespace obsl {
namespace {

using fixtures::TestStrFile;
using testing::OfflineSoundDevice;

constexpr std::uint32_t kPoolVolumePitchPause = kStrCmdVolume | kStrCmdPitch | kStrCmdPause;

class StrPlayerPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(rig_.init_result, 0);
    config_.entry_count = 2;
    config_.work_buffer_size = 64 * 1024;
    config_.default_output = 2;
    // Elements of max_align_t give the pool an aligned block; the division drops any remainder, so
    // one element is added to keep the block large enough.
    memory_.resize(CObslStrPlayerPool::MemorySize(config_) / sizeof(std::max_align_t) + 1);
    ASSERT_EQ(pool_.Create(config_, memory_.data()), 0);
    for (std::uint32_t i = 0; i < 2; ++i) channels_[i].channel_index = i;
    fixtures::WavDesc wav;
    wav.samples = fixtures::SampleBytes(fixtures::StreamTestSignal(48'000, 2));
    file_.emplace(TestStrFile::InMemory(fixtures::BuildWav(wav)));
  }
  // Members are destroyed from the last to the first, so file_ would go before the channels and
  // the pool. Destroying the pool and clearing the channels' sources here ends their use of the
  // file while it still exists.
  void TearDown() override {
    pool_.Destroy();
    for (SStrChannel& channel : channels_) channel.SetSource(nullptr);
  }

  // One device frame: requests to commands, commands to players, states back.
  void Frame(SStrChannel& channel) {
    pool_.Update(&channel, false);
    pool_.CommitAll();
    SStrChannelStatus status;
    channel.RefreshState(pool_.GetEntryStatus(channel.channel_index, &status, nullptr));
  }

  // Must stay ahead of pool_, which takes the device's address and has to be destroyed before it.
  OfflineSoundDevice rig_;
  SStrPoolConfig config_;
  std::vector<std::max_align_t> memory_;
  CObslStrPlayerPool pool_{&rig_.device};
  SStrChannel channels_[2];
  std::optional<TestStrFile> file_;
  // RequestPlay advances this counter and makes the channel's handle from it.
  std::uint32_t generation_ = 0;
};

TEST_F(StrPlayerPoolTest, SizesAndLifetime) {
  SStrPoolConfig config;
  config.entry_count = 3;
  EXPECT_EQ(CObslStrPlayerPool::WorkBufferSize(config), 0x20000u);
  config.work_buffer_size = 1'000;
  // 1,000 is rounded up to the next multiple of 16.
  EXPECT_EQ(CObslStrPlayerPool::WorkBufferSize(config), 1'008u);
  EXPECT_EQ(CObslStrPlayerPool::MemorySize(config) % 16, 0u);
  CObslStrPlayerPool empty(&rig_.device);
  EXPECT_EQ(empty.Create(config, nullptr), kObslInvalidArgument);
  EXPECT_EQ(empty.Update(nullptr, false), kObslNotInitialised);
  EXPECT_EQ(empty.SetMasterVolume(0.5f, 0), kObslNotInitialised);
  EXPECT_EQ(empty.SetMute(true), kObslNotInitialised);
  SStrChannelStatus status;
  float level = 1.0f;
  // The pool has two entries, so entry 7 gives state 0 and sets the level to 0 instead of leaving
  // the caller's 1.0.
  EXPECT_EQ(pool_.GetEntryStatus(7, &status, &level), 0u);
  EXPECT_EQ(level, 0.0f);
}

TEST_F(StrPlayerPoolTest, RequestsOfOneFrameReachThePlayerAsOneCommand) {
  SStrChannel& channel = channels_[0];
  channel.state = kStrStatePlaying;
  channel.RequestVolume(0.5f, 0);
  channel.RequestPitch(-1.0f, 0);
  channel.RequestPause(1, 200);
  ASSERT_EQ(pool_.Update(&channel, false), 0);
  const SStrPlayerCommand* pending = pool_.PendingCommand(0);
  EXPECT_EQ(pending->flags, kPoolVolumePitchPause);
  EXPECT_EQ(pending->volume.target, 0.5f);
  EXPECT_EQ(pending->pitch.target, -1.0f);
  EXPECT_EQ(pending->pause_fade_time, 200u);
  EXPECT_EQ(channel.request_flags, 0u);

  // A busy entry keeps the next frame's request for later.
  channel.RequestVolume(0.25f, 0);
  ASSERT_EQ(pool_.Update(&channel, false), 0);
  EXPECT_EQ(channel.request_flags, kChanVolume);
  EXPECT_EQ(pool_.PendingCommand(0)->volume.target, 0.5f);

  ASSERT_EQ(pool_.CommitAll(), 0);
  EXPECT_EQ(pool_.PendingCommand(0)->flags, 0u);
  ASSERT_EQ(pool_.Player(0)->WaitIdle(true), 0);
  SStrPlayerStatus status;
  ASSERT_TRUE([&] {
    // The player thread takes the values; a minute guards against a hang only.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
      pool_.Player(0)->GetStatus(&status, nullptr);
      if (status.volume == 0.5f && status.pitch == -1.0f) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }());
}

TEST_F(StrPlayerPoolTest, AStopRightAfterAPlayCancelsIt) {
  SStrChannel& channel = channels_[0];
  SStrPlayParams params;
  channel.RequestPlay(generation_, &*file_, 0, params, nullptr);
  EXPECT_EQ(file_->References(), 1u);
  EXPECT_EQ(channel.state, kStrStateBusy);
  // The play is still only a request on the channel, so the stop drops it and releases the file
  // reference it took. The stop itself stays set until the next frame clears it.
  channel.RequestStop(100, 1);
  EXPECT_EQ(file_->References(), 0u);
  EXPECT_EQ(channel.request_flags & (kChanPlay | kChanPlay3D), 0u);
  EXPECT_NE(channel.request_flags & kChanStop, 0u);
  Frame(channel);
  EXPECT_EQ(pool_.PendingCommand(0)->flags, 0u);
  EXPECT_EQ(pool_.PendingCommand(0)->source, nullptr);
  EXPECT_EQ(channel.state, 0u);
  EXPECT_EQ(channel.request_flags, 0u);

  // On an idle channel a stop resets the whole request.
  channel.RequestVolume(0.5f, 0);
  channel.RequestStop(0, 1);
  EXPECT_EQ(channel.request_flags, 0u);
  EXPECT_EQ(channel.state, 0u);
}

TEST_F(StrPlayerPoolTest, APlayReachesThePlayer) {
  SStrChannel& channel = channels_[1];
  SStrPlayParams params;
  params.start_flags = 3u << kStrStartUnitShift;
  params.initial_volume = 0.75f;
  // Above the limit: the filter gets 20,000 instead.
  params.low_pass_cutoff = 50'000;
  channel.RequestPlay(generation_, &*file_, 0, params, nullptr);
  EXPECT_EQ(channel.filters[0].type, kFilterLowPass);
  EXPECT_EQ(channel.filters[0].frequency, 20'000.0f);
  EXPECT_EQ(channel.filters[1].type, kFilterOff);
  pool_.Update(&channel, false);
  const SStrPlayerCommand* pending = pool_.PendingCommand(1);
  EXPECT_EQ(pending->flags, kStrCmdPlay | kStrCmdPan | kStrCmdFilters);
  EXPECT_EQ(pending->start_flags & (kStrStartVolume | kStrStartPitch | kStrStartAuxLevel),
            kStrStartVolume | kStrStartPitch | kStrStartAuxLevel);
  // Bits 0 and 1: both filters are sent, so the one that is off reaches the player too.
  EXPECT_EQ(pending->filter_mask, 3u);
  pool_.CommitAll();
  SStrChannelStatus status;
  bool playing = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!playing && std::chrono::steady_clock::now() < until) {
    channel.RefreshState(pool_.GetEntryStatus(1, &status, nullptr));
    playing = channel.state == kStrStatePlaying;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(playing);
  EXPECT_EQ(status.volume, 0.75f);
  EXPECT_EQ(status.info.total_frames, 48'000u);
  EXPECT_EQ(file_->References(), 1u);  // the reader's
}

TEST_F(StrPlayerPoolTest, HandlesSkipGenerationsWithoutLowBits) {
  SStrChannel& channel = channels_[1];
  SStrPlayParams params;
  // The counter goes up before use, and the handle is the counter shifted left by 8 with the
  // channel index in the low byte: 0xFFFFFF gives 0xFFFFFF01. The next value, 0x1000000, has 24
  // zero low bits and would leave nothing above the index after the shift, so it is skipped and
  // 0x1000001 gives 0x101.
  generation_ = 0xFFFFFE;
  channel.RequestPlay(generation_, &*file_, 0, params, nullptr);
  EXPECT_EQ(channel.handle, 0xFFFFFF01u);
  channel.RequestPlay(generation_, &*file_, 0, params, nullptr);
  EXPECT_EQ(generation_, 0x1000001u);
  EXPECT_EQ(channel.handle, 0x101u);
  EXPECT_NE(channel.handle >> 8, 0u);
  channel.ResetRequest();
}

TEST_F(StrPlayerPoolTest, EmitterUpdatesOnA3DEntry) {
  SStrChannel& channel = channels_[0];
  SStrPlayParams params;
  params.start_flags = 3u << kStrStartUnitShift;
  SStrEmitterInput emitter;
  emitter.inner_distance = 2.0f;
  emitter.outer_distance = 40.0f;
  channel.RequestPlay(generation_, &*file_, 0, params, &emitter);
  EXPECT_EQ(channel.request_flags & (kChanPlay3D | kChanEmitter | kChanPan),
            kChanPlay3D | kChanEmitter);
  Frame(channel);
  channel.state = kStrStatePlaying;

  struct EmitterCase {
    std::uint32_t mask;
    float inner;
    float outer;
  };
  // The two distances change only as a pair: a mask with the inner one alone leaves them at 2 and
  // 40, though the input holds 5 and 50. The cases share one entry, so this one has to run before
  // the one that changes both.
  for (const EmitterCase c : {EmitterCase{kEmitterInner, 2.0f, 40.0f},
                              EmitterCase{kEmitterInner | kEmitterOuter, 5.0f, 50.0f}}) {
    SStrEmitterInput moved;
    moved.position = {3.0f, 0.0f, 0.0f, 0.0f};
    moved.inner_distance = 5.0f;
    moved.outer_distance = 50.0f;
    channel.RequestEmitter(moved, c.mask | kEmitterPosition);
    pool_.Update(&channel, true);
    EXPECT_EQ(pool_.PendingCommand(0)->flags, 0u);  // an emitter update is no command
    const SEmitter* placed = pool_.EntryEmitter(0);
    EXPECT_EQ(placed->position.x, 3.0f);
    EXPECT_EQ(placed->inner_distance, c.inner) << c.mask;
    EXPECT_EQ(placed->outer_distance, c.outer) << c.mask;
    pool_.CommitAll();  // Update3D on the player
  }
}

// The pool runs the fade itself: Update works out the level and sends it with time 0, beginning at
// the old level 1.0. A pass is 10 ms, so five passes of the 100 ms fade give 1 - 0.5 * 50 / 100 =
// 0.75, and ten more go past the end, where the level is exactly the target.
TEST_F(StrPlayerPoolTest, AMasterFadeSetsEachStepWithTimeZero) {
  ASSERT_EQ(pool_.SetMasterVolume(0.5f, 100), 0);
  EXPECT_EQ(pool_.PendingCommand(0)->flags, kStrCmdMasterVolume);
  EXPECT_EQ(pool_.PendingCommand(0)->master_volume.target, 1.0f);
  EXPECT_EQ(pool_.PendingCommand(0)->master_volume.time, 0u);
  rig_.sink->RunPasses(1);
  pool_.Update(nullptr, false);  // the fade starts now
  rig_.sink->RunPasses(5);
  pool_.Update(nullptr, false);
  const float halfway = pool_.PendingCommand(1)->master_volume.target;
  EXPECT_NEAR(halfway, 0.75f, 0.01f);
  EXPECT_EQ(pool_.PendingCommand(1)->master_volume.time, 0u);
  // Requests still turn into commands while the fade runs.
  channels_[0].state = kStrStatePlaying;
  channels_[0].RequestAuxLevel(0.3f);
  pool_.Update(&channels_[0], false);
  // A pending master volume does not make the entry busy, so the aux level joins the same command
  // with no CommitAll in between. A pending channel request would have kept it waiting.
  EXPECT_EQ(pool_.PendingCommand(0)->flags, kStrCmdMasterVolume | kStrCmdAuxLevel);
  rig_.sink->RunPasses(10);
  pool_.Update(nullptr, false);
  EXPECT_EQ(pool_.PendingCommand(1)->master_volume.target, 0.5f);
}

}  // namespace
}  // namespace obsl
