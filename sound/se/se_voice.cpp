/*
 * Plays one track of a sound and keeps its fade, delay, pause and length times. SetupVoice fixes
 * the random values, CreateVoiceForTrack prepares the output, and StartVoice submits the track's
 * data; they must run in that order, as each uses what the one before stored. TickVoice then ends
 * the delay, steps the fade and stops a voice that has faded out. The state goes from set up
 * through created, perhaps delayed, to playing, fading out and idle, while pausing is a separate
 * flag beside it.
 */
#include "sound/se/se_voice.h"

#include <algorithm>
#include <cmath>

#include "sound/device_core.h"

namespace obsl::impl::se {

namespace {

// A fade that ends below this has faded out.
constexpr float kSilentFade = 0.00001f;
// Two octaves up, the top of the range SetupVoice allows a track: 2^2 = 4.
constexpr float kSeMaxFrequencyRatio = 4.0f;

}  // namespace

// Returns 0 when the voice is ready, or 1 when the start offset already reaches the end of the
// play length, which leaves it idle.
std::int32_t CSeVoice::SetupVoice(SSeRandom& random, bool is_3d, float bank_volume,
                                  float note_offset, const SWaveEntry& entry,
                                  const std::uint8_t* track, const std::uint8_t* data,
                                  std::uint32_t start_offset_ms, std::uint32_t play_length_ms) {
  const SWaveTrack t = ReadTrack(track);
  context_.playing.store(false, std::memory_order_release);
  paused_ = false;
  ignore_pan_ = !is_3d && (t.flags & kTrackIgnoresPan) != 0;
  data_ = data;
  fade_.Set(1.0f);
  start_delay_ = random.RandomAdd(t.delay, t.delay_range);

  float volume = t.volume;
  float pitch = t.pitch;
  // With the shared flag one draw moves volume and pitch together: a draw of 0.5 with ranges 0.2
  // and 1 adds 0.1 and 0.5. Ranges of 0 take no draw from the sequence.
  if ((t.flags & kTrackSharedRandom) != 0 && (t.volume_range > 0.0f || t.pitch_range > 0.0f)) {
    const float r = random.RandomUnit();
    if (t.volume_range > 0.0f) volume += r * t.volume_range;
    if (t.pitch_range > 0.0f) pitch += r * t.pitch_range;
  } else {
    if (t.volume_range > 0.0f) volume += random.RandomFloat(0.0f, t.volume_range);
    if (t.pitch_range > 0.0f) pitch += random.RandomFloat(0.0f, t.pitch_range);
  }
  volume_ = volume * bank_volume;
  // Track pitch and note offset are limited as a sum: 1.5 + 1 octaves becomes 2, a ratio of 4.
  pitch_ratio_ = std::exp2(std::clamp(pitch + note_offset, -2.0f, 2.0f));

  pan_x_ = t.pan_x;
  pan_y_ = t.pan_y;
  send_level_ = static_cast<float>(t.send_percent) / 100.0f;
  cutoff_ = random.RandomAdd(t.cutoff, t.cutoff_range);
  const bool spread = is_3d ? (entry.flags & kEntrySpread3D) != 0 : (t.flags & kTrackSpread) != 0;
  spread_ = spread ? 1.0f : 0.0f;

  // The delay absorbs the start offset; what it cannot absorb skips into the track.
  std::uint32_t offset = start_offset_ms;
  if (start_delay_ >= offset) {
    start_delay_ -= offset;
    offset = 0;
  } else {
    // A delay of 300 ms and an offset of 500 leave no delay and 200 ms to skip; a play length of
    // 1000 shrinks to 800. A length of 0 means no limit and stays 0.
    offset -= start_delay_;
    start_delay_ = 0;
    if (play_length_ms != 0) {
      if (play_length_ms <= offset) {
        state_ = ESeVoiceState::kIdle;
        return 1;
      }
      play_length_ms -= offset;
    }
  }
  play_length_ = play_length_ms;
  // In sample frames at the recorded rate: 200 ms at 48000 Hz is 9600. StartVoice scales it by the
  // pitch.
  start_position_ =
      offset != 0 ? static_cast<float>(SampleRate(t)) * static_cast<float>(offset) * 0.001f : 0.0f;
  track_ = track;
  track_fields_ = t;
  state_ = ESeVoiceState::kSetUp;
  return 0;
}

HRESULT CSeVoice::CreateVoiceForTrack(CObslDeviceCore& device, bool pan_3d, float send_factor,
                                      UINT32 voice_flags, std::uint8_t output,
                                      UINT32 operation_set) {
  UTrackFormat format;
  if (!BuildTrackFormat(track_fields_, &format)) return plat::audio::E_FAIL;
  std::uint32_t mask = track_fields_.channel_mask;
  // A mono 3D track is panned, unless it is meant for the low-frequency output alone.
  if (Channels(track_fields_) == 1 && pan_3d && mask != plat::audio::SPEAKER_LOW_FREQUENCY) {
    // A zero mask ties the channel to no speaker, so the panning decides where it is heard; the
    // format must agree with it.
    mask = 0;
    if (format.base.wFormatTag == plat::audio::WAVE_FORMAT_EXTENSIBLE) {
      format.extensible.dwChannelMask = 0;
    }
  }
  const float lfe_level = static_cast<float>(track_fields_.lfe_percent) / 100.0f;
  const HRESULT hr =
      output_.PrepareSeVoice(device, &format.base, mask, lfe_level, output, voice_flags,
                             kSeMaxFrequencyRatio, &context_, operation_set);
  if (plat::audio::FAILED(hr)) return hr;
  output_.SetAuxLevel(std::clamp(send_level_ * send_factor, 0.0f, 1.0f), operation_set);
  output_.SetLowPass(cutoff_, operation_set);
  state_ = ESeVoiceState::kCreated;
  return plat::audio::S_OK;
}

void CSeVoice::StartVoice(std::uint32_t now, std::uint32_t fade_in_ms, float sound_pitch_ratio,
                          UINT32 operation_set) {
  const SWaveTrack& t = track_fields_;
  const bool loops = (t.flags & kTrackLoops) != 0;
  // The offset counts playing time, so a faster voice skips more data: 9600 frames at a total
  // ratio of 2 become 19200.
  auto frame = static_cast<std::uint64_t>(pitch_ratio_ * start_position_ * sound_pitch_ratio);
  if (frame >= t.length) {
    if (!loops) {
      state_ = ESeVoiceState::kIdle;
      return;
    }
    // Folds a start beyond the end back into the loop. With length 48000 and loop start 8000,
    // frame 100000 becomes 8000 + 92000 % 40000 = 20000. The loop start must lie below the length.
    frame = t.loop_start + (frame - t.loop_start) % (t.length - t.loop_start);
  }
  plat::audio::XAUDIO2_BUFFER buffer{};
  buffer.Flags = plat::audio::XAUDIO2_END_OF_STREAM;
  buffer.AudioBytes = t.data_size;
  buffer.pAudioData = data_;
  buffer.PlayBegin = static_cast<std::uint32_t>(frame);
  if (loops) {
    buffer.LoopBegin = t.loop_start;
    buffer.LoopLength = t.length - t.loop_start;
    buffer.LoopCount = plat::audio::XAUDIO2_LOOP_INFINITE;
  }
  output_.SubmitSourceBuffer(buffer);
  context_.playing.store(true, std::memory_order_release);
  start_time_ = now;
  if (fade_in_ms != 0) {
    fade_.Set(0.0f);
    fade_.Start(fade_in_ms, 1.0f);
    output_.SetVolume(0.0f, operation_set);
  } else {
    fade_.Set(1.0f);
  }
  // The data is already queued, but the output stays stopped and the fade is not resumed until
  // TickVoice sees the delay run out.
  if (start_delay_ != 0) {
    state_ = ESeVoiceState::kDelayed;
    return;
  }
  if (!paused_) {
    fade_.Resume(now);
    state_ = ESeVoiceState::kPlaying;
    output_.Start(operation_set);
  }
}

bool CSeVoice::TickVoice(std::uint32_t now, UINT32 operation_set) {
  if (paused_) return false;
  if (state_ == ESeVoiceState::kDelayed) {
    if (now - start_time_ < start_delay_) return false;
    // Restarting the clock here makes the play length count from the first audible moment, not
    // from the request.
    start_time_ = now;
    fade_.Resume(now);
    StartVoiceNow(operation_set);
  }
  bool changed = false;
  if (fade_.remaining != 0 && !fade_.held) {
    changed = fade_.Step(now);
    // Returns false because a stopped voice needs no new volume.
    if (fade_.remaining == 0 && fade_.current < kSilentFade) {
      StopVoice(operation_set);
      return false;
    }
  }
  if (fade_.remaining == 0 && state_ == ESeVoiceState::kFadingOut) StopVoice(operation_set);
  return changed;
}

void CSeVoice::StartVoiceNow(UINT32 operation_set) {
  if (paused_) return;
  state_ = ESeVoiceState::kPlaying;
  output_.Start(operation_set);
}

HRESULT CSeVoice::StopVoice(UINT32 operation_set) {
  const HRESULT hr = output_.Stop(operation_set);
  // For a paused voice only the output is stopped; its state, queued data and playing flag
  // survive. An immediate stop therefore clears the pause first.
  if (!paused_) {
    state_ = ESeVoiceState::kIdle;
    context_.playing.store(false, std::memory_order_release);
    output_.FlushSourceBuffers();
  }
  return hr;
}

void CSeVoice::StopVoiceWithFade(std::uint32_t now, std::uint32_t fade_ms, UINT32 operation_set) {
  if (fade_ms == 0) {
    paused_ = false;
    StopVoice(operation_set);
    return;
  }
  // A voice already at zero gets no fade time, as there is nothing left to hear. On a paused voice
  // the fade waits for ResumeVoice.
  fade_.Start(fade_.current == 0.0f ? 0 : fade_ms, 0.0f);
  if (!paused_) fade_.Resume(now);
  // This also cancels a pending delay, since TickVoice starts the output only from the delayed
  // state.
  state_ = ESeVoiceState::kFadingOut;
}

void CSeVoice::PauseVoice(std::uint32_t now, UINT32 operation_set) {
  if (paused_) return;
  paused_ = true;
  fade_.Freeze(now);
  // While paused, the field holds the elapsed time: started at 4200 and paused at 5000, it is 800.
  // Resuming at 9000 makes it 8200, so delay and length go on where they stopped.
  start_time_ = now - start_time_;
  if (state_ == ESeVoiceState::kPlaying || state_ == ESeVoiceState::kFadingOut) {
    output_.Stop(operation_set);
  }
}

void CSeVoice::ResumeVoice(std::uint32_t now, UINT32 operation_set) {
  if (!paused_) return;
  fade_.Resume(now);
  start_time_ = now - start_time_;
  // A delayed voice has no running output to restart; TickVoice starts it when the rest of its
  // delay is over.
  if (state_ == ESeVoiceState::kPlaying || state_ == ESeVoiceState::kFadingOut) {
    output_.Start(operation_set);
  }
  paused_ = false;
}

void CSeVoice::ReleaseVoice() {
  state_ = ESeVoiceState::kIdle;
  output_.ReleaseVoice();
  context_.playing.store(false, std::memory_order_release);
  track_ = nullptr;
}

}  // namespace obsl::impl::se
