// A sound-effect manager on an offline sound device, with banks from the fixture builder:
// tests play requests, run device frames and mixer passes, and read back what the voice
// graph applied and what it mixed.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "fixtures/sound/wave_bank_builder.h"
#include "platform/audio/readback.h"
#include "sound/se/se_manager.h"
#include "tests/sound/offline_sound_device.h"

namespace obsl::impl::se::testing {

// A mono track of `frames` frames counting up from 1 (so a sample tells its frame).
inline fixtures::WaveTrackDesc CountingTrack(std::size_t frames, std::uint32_t rate = 48'000) {
  fixtures::WaveTrackDesc track;
  track.rate = rate;
  track.data = fixtures::CountingPcm16(frames, 1);
  return track;
}

// A mono track of one level that loops for ever.
inline fixtures::WaveTrackDesc LoopingTrack(std::int16_t level = 8'000, std::size_t frames = 480) {
  fixtures::WaveTrackDesc track;
  track.data = fixtures::ConstantPcm16(frames, level);
  track.flags = kTrackLoops;
  return track;
}

inline fixtures::WaveEntryDesc EntryWith(std::vector<fixtures::WaveTrackDesc> tracks) {
  fixtures::WaveEntryDesc entry;
  entry.tracks = std::move(tracks);
  return entry;
}

class SeManagerRig : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kRigVoices = 16;

  void SetUp() override {
    ASSERT_EQ(rig_.init_result, 0);
    rig_.sink->SetKeepOutput(true);
    config_.categories = 4;
    config_.slots_per_category = 4;
    config_.voices = kRigVoices;
    memory_.resize(CSeManager::MemorySize(config_));
    ASSERT_EQ(manager_.Init(config_, memory_.data()), 0);
  }
  void TearDown() override { manager_.Shutdown(); }

  // Registers the bank (kept alive by the rig) in category 0 unless told otherwise.
  std::int32_t Register(const fixtures::WaveBankBuilder& builder, std::uint32_t category = 0,
                        std::uint32_t slot = 0) {
    banks_.push_back(builder.Build());
    const fixtures::WaveBankImage& bank = banks_.back();
    return manager_.RegisterBank(category, slot, bank.header.data(), bank.header.size(),
                                 bank.data.data(), bank.data.size());
  }

  static SSeRequest RequestFor(std::uint8_t entry, std::uint32_t id = 1, std::uint8_t category = 0,
                               std::uint8_t slot = 0) {
    SSeRequest request;
    request.id = id;
    request.category = category;
    request.slot = slot;
    request.entry = entry;
    return request;
  }

  // One device frame (requests, then the manager's frame), then `passes` mixer passes.
  void FrameAndPasses(std::uint32_t passes = 1) {
    manager_.Frame();
    rig_.sink->RunPasses(passes);
  }
  // Frames and passes in turn, as the running game does, for `passes` passes.
  void RunFrames(std::uint32_t passes) {
    for (std::uint32_t i = 0; i < passes; ++i) FrameAndPasses(1);
  }

  std::vector<std::uint32_t> ActiveIds() const {
    std::vector<std::uint32_t> ids;
    for (const SSeSound* s = manager_.FirstActiveSound(); s != nullptr; s = s->next) {
      ids.push_back(s->id);
    }
    return ids;
  }
  const SSeSound* NewestSound() const {
    const SSeSound* last = nullptr;
    for (const SSeSound* s = manager_.FirstActiveSound(); s != nullptr; s = s->next) last = s;
    return last;
  }
  static plat::audio::IXAudio2SourceVoice* FirstVoiceOf(const SSeSound* sound) {
    return sound != nullptr && sound->voices != nullptr ? sound->voices->Output().Voice() : nullptr;
  }
  // The left channel of the captured master output.
  std::vector<float> TakeLeft() {
    const std::vector<float> out = rig_.sink->TakeOutput();
    std::vector<float> left;
    for (std::size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
    return left;
  }

  obsl::testing::OfflineSoundDevice rig_;
  SSeManagerConfig config_;
  std::vector<std::uint8_t> memory_;
  CSeManager manager_{&rig_.device};
  std::deque<fixtures::WaveBankImage> banks_;
};

// What a mono 2D sample of `value` at pan (0, 0) becomes on the master's left channel: half
// on each front speaker and half on each side speaker (the two-axis law at the middle), the
// main mix folding its front left at 1 and its side left at 0.70710677 into the left.
inline float CentredLevel(float value) { return value * (0.5f + 0.70710677f * 0.5f); }

}  // namespace obsl::impl::se::testing
