// One voice of a sound effect: plays one track of a wave bank entry through its own source
// voice (made when the sound starts, destroyed when the voice is released), with a start
// delay, a volume fade, a play length, pause and resume. States: 0 idle, 1 set up (waiting
// for its source voice), 2 voice made, 3 delayed (buffer submitted), 4 playing, 5 fading out
// to a stop; paused is a flag on top of 3 to 5. The end of the track's one buffer is seen
// through the voice context's playing flag.
#pragma once

#include <atomic>
#include <cstdint>

#include "sound/ramp.h"
#include "sound/se/se_random.h"
#include "sound/se/wave_bank.h"
#include "sound/se_voice_output.h"

namespace obsl::impl::se {

enum class ESeVoiceState : std::uint32_t {
  kIdle = 0,
  kSetUp = 1,
  kCreated = 2,
  kDelayed = 3,
  kPlaying = 4,
  kFadingOut = 5,
};

class CSeVoice {
 public:
  // The voice's callback: only the stream end acts (the track's buffer has played out).
  class SVoiceContext final : public plat::audio::IXAudio2VoiceCallback {
   public:
    void OnVoiceProcessingPassStart(UINT32) override {}
    void OnVoiceProcessingPassEnd() override {}
    void OnStreamEnd() override { playing.store(false, std::memory_order_release); }
    void OnBufferStart(void*) override {}
    void OnBufferEnd(void*) override {}
    void OnLoopEnd(void*) override {}
    void OnVoiceError(void*, HRESULT) override {}

    std::atomic<bool> playing{false};
  };

  CSeVoice() { fade_.Set(1.0f); }

  // Draws the voice's variations from the track and places the start offset against the
  // start delay: 0 when set up, 1 when the offset leaves nothing to play (idle).
  std::int32_t SetupVoice(SSeRandom& random, bool is_3d, float bank_volume, float note_offset,
                          const SWaveEntry& entry, const std::uint8_t* track,
                          const std::uint8_t* data, std::uint32_t start_offset_ms,
                          std::uint32_t play_length_ms);
  // Makes the source voice for the track (state 2); E_FAIL for a codec the voice cannot play.
  HRESULT CreateVoiceForTrack(CObslDeviceCore& device, bool pan_3d, float send_factor,
                              UINT32 voice_flags, std::uint8_t output, UINT32 operation_set);
  void StartVoice(std::uint32_t now, std::uint32_t fade_in_ms, float sound_pitch_ratio,
                  UINT32 operation_set);
  // True when the fade value changed.
  bool TickVoice(std::uint32_t now, UINT32 operation_set);
  void PauseVoice(std::uint32_t now, UINT32 operation_set);
  void ResumeVoice(std::uint32_t now, UINT32 operation_set);
  HRESULT StopVoice(UINT32 operation_set);
  void StopVoiceWithFade(std::uint32_t now, std::uint32_t fade_ms, UINT32 operation_set);
  void StartVoiceNow(UINT32 operation_set);
  // Idle again: the source voice destroyed, the track forgotten.
  void ReleaseVoice();

  // State 1, 2 or 3, or the buffer still playing.
  bool IsPlaying() const {
    return (state_ >= ESeVoiceState::kSetUp && state_ <= ESeVoiceState::kDelayed) ||
           context_.playing.load(std::memory_order_acquire);
  }
  ESeVoiceState State() const { return state_; }
  bool Paused() const { return paused_; }
  float Volume() const { return volume_; }
  float PitchRatio() const { return pitch_ratio_; }
  float PanX() const { return pan_x_; }
  float PanY() const { return pan_y_; }
  float Spread() const { return spread_; }
  float SendLevel() const { return send_level_; }
  std::uint32_t Cutoff() const { return cutoff_; }
  bool IgnoresPan() const { return ignore_pan_; }
  float FadeValue() const { return fade_.current; }
  std::uint32_t StartDelay() const { return start_delay_; }
  std::uint32_t StartTime() const { return start_time_; }
  std::uint32_t PlayLength() const { return play_length_; }
  void ClearPlayLength() { play_length_ = 0; }
  float StartPosition() const { return start_position_; }
  SeVoiceOutput& Output() { return output_; }

  // Links of the manager's free list and of a sound's voice chain.
  CSeVoice* prev = nullptr;
  CSeVoice* next = nullptr;
  CSeVoice* chain = nullptr;

 private:
  SeVoiceOutput output_;
  SVoiceContext context_;
  const std::uint8_t* track_ = nullptr;  // the track record; null when idle
  SWaveTrack track_fields_{};
  const std::uint8_t* data_ = nullptr;  // the track's samples in the bank's data block
  float start_position_ = 0.0f;         // frames into the track
  SLinearRamp fade_;
  std::uint32_t start_delay_ = 0;
  std::uint32_t start_time_ = 0;  // while paused: the time already played
  std::uint32_t play_length_ = 0;
  float volume_ = 1.0f;
  float pitch_ratio_ = 1.0f;
  float pan_x_ = 0.0f;
  float pan_y_ = 0.0f;
  float spread_ = 0.0f;
  float send_level_ = 1.0f;
  std::uint32_t cutoff_ = 0;
  bool ignore_pan_ = false;
  bool paused_ = false;
  ESeVoiceState state_ = ESeVoiceState::kIdle;
};

}  // namespace obsl::impl::se
