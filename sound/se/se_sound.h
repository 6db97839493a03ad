// One playing sound effect: one entry of a bank, addressed by category, slot, entry and note,
// with one voice per track it plays. It carries the request's volume, pitch, pan, cut-off and
// send level with a change bit each, and for 3D sounds an emitter; every frame it turns them
// (and the emitter's results) into its voices' calls under the frame's operation set.
#pragma once

#include <bitset>
#include <cstdint>

#include "sound/emitter.h"
#include "sound/se/se_category.h"
#include "sound/se/se_request.h"
#include "sound/se/se_voice.h"

namespace obsl::impl::se {

// Sound flags.
inline constexpr std::uint16_t kSoundStartPending = 0x1;
inline constexpr std::uint16_t kSoundStopRequested = 0x2;
inline constexpr std::uint16_t kSoundPauseRequested = 0x4;
inline constexpr std::uint16_t kSoundResumeRequested = 0x8;
inline constexpr std::uint16_t kSoundGainChanged = 0x10;
inline constexpr std::uint16_t kSoundPitchChanged = 0x20;
inline constexpr std::uint16_t kSoundPanChanged = 0x40;
inline constexpr std::uint16_t kSoundCutoffChanged = 0x80;
inline constexpr std::uint16_t kSoundSendLevelChanged = 0x100;

// The tracks of an entry that a play starts (an entry has at most 255).
using TrackMask = std::bitset<256>;

// The key of a sound: category | slot << 8 | entry << 16 | note << 24.
constexpr std::uint32_t SoundKey(std::uint8_t category, std::uint8_t slot, std::uint8_t entry,
                                 std::uint8_t note) {
  return category | static_cast<std::uint32_t>(slot) << 8 |
         static_cast<std::uint32_t>(entry) << 16 | static_cast<std::uint32_t>(note) << 24;
}

struct SSeSound {
  // Starts the sound's voices on the tracks of the mask: the last voice setup's result;
  // E_FAIL when the sound has fewer voices than tracks to play; E_INVALIDARG for a bank slot
  // out of range.
  HRESULT StartSound(SSeRandom& random, const TrackMask& tracks, const SSeCategory& category,
                     const SSeRequest& request, bool three_d, std::uint8_t output_id);
  void UpdateSound(CObslDeviceCore& device, std::uint32_t now, const SListener& listener,
                   UINT32 operation_set);
  // Takes a new category gain; on a change (or one pending) every voice's volume is set.
  void ApplySoundGain(float gain, UINT32 operation_set);
  // Every voice idle, its source voice destroyed.
  void ReleaseSound();
  bool HasPlayingVoice() const;

  SSeSound* prev = nullptr;
  SSeSound* next = nullptr;
  SSeSound* same_id_next = nullptr;  // the manager's lookup of active sounds by request id
  SEmitter emitter;
  std::uint32_t index = 0;
  CSeVoice* voices = nullptr;  // the first voice; voices chain through CSeVoice::chain
  std::uint32_t fade_in_time = 0;
  std::uint32_t stop_fade_time = 0;
  std::uint32_t key = 0;
  std::uint32_t id = 0;
  float category_gain = 1.0f;
  float volume = 1.0f;
  float pitch = 0.0f;
  float pan = 0.0f;
  std::int32_t cutoff = 0;
  float send_level = 1.0f;
  float pitch_ratio = 1.0f;
  std::uint16_t priority = 0;
  std::uint16_t flags = 0;
  std::uint8_t group = 0;
  std::uint8_t output = 1;
  bool is_3d = false;
  bool pan_3d = false;

 private:
  float VoiceGain(const CSeVoice& voice, float gain) const;
  void Apply3D(CSeVoice& voice, float gain, UINT32 operation_set);
  void Apply2D(CSeVoice& voice, std::uint16_t changes, float gain, UINT32 operation_set);
};

}  // namespace obsl::impl::se
