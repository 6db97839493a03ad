/*
 * Turns one play request into a set of voices and carries the sound's state to them frame by
 * frame. StartSound reads the bank entry, draws the random times and sets up one voice per chosen
 * track, but creates no source voice. UpdateSound does that in the frame that sees the pending
 * start flag, then takes the change bits, advances the fades and sends the results through Apply3D
 * or Apply2D. ApplySoundGain is a shorter path for the volume alone.
 */
#include "sound/se/se_sound.h"

#include <algorithm>
#include <cmath>

#include "sound/device_core.h"

namespace obsl::impl::se {

namespace {

constexpr float kOctavesPerNoteCent = 0.00083333f;  // 1/1200
constexpr UINT32 kSeVoiceFlags = plat::audio::XAUDIO2_VOICE_USEFILTER;

// The lowest of the cut-offs that are set (above 0); 0 when none is.
std::uint32_t LowestSetCutoff(std::initializer_list<std::int64_t> cutoffs) {
  // Signed 64 bits take cut-offs of either signedness unchanged, so a negative one counts as not
  // set. For 0, 8000 and 5000 the result is 5000.
  std::int64_t lowest = 0;
  for (std::int64_t c : cutoffs) {
    if (c > 0 && (lowest == 0 || c < lowest)) lowest = c;
  }
  return static_cast<std::uint32_t>(lowest);
}

float ClampPan(float value) { return std::clamp(value, -1.0f, 1.0f); }

}  // namespace

HRESULT SSeSound::StartSound(SSeRandom& random, const TrackMask& tracks,
                             const SSeCategory& category, const SSeRequest& request, bool three_d,
                             std::uint8_t output_id) {
  category_gain = category.effective_volume * category.volume;
  id = request.id;
  volume = request.volume;
  pitch = request.pitch;
  pan = request.position.x;
  cutoff = request.cutoff;
  key = SoundKey(request.category, request.slot, request.entry, request.note);
  // Assigned, not added, so bits left from the sound's last use vanish. The send level needs no
  // bit here because CreateVoiceForTrack applies it.
  flags = kSoundGainChanged | kSoundPitchChanged | kSoundCutoffChanged;
  if (request.slot >= category.slot_count) return plat::audio::E_INVALIDARG;
  const SSeBankSlot& slot = category.slots[request.slot];
  const std::uint8_t* entry_record = EntryRecord(slot.header, request.entry);
  if (entry_record == nullptr) return plat::audio::E_INVALIDARG;
  const SWaveEntry entry = ReadEntry(entry_record);

  is_3d = three_d;
  if (is_3d) {
    emitter.inner_distance = entry.inner_distance;
    emitter.outer_distance = entry.outer_distance;
    emitter.parameter_3d = entry.parameter_3d;
    emitter.scale_flag = true;
  } else {
    flags |= kSoundPanChanged;
  }
  group = entry.group;
  priority = static_cast<std::uint16_t>(entry.priority + BankPriorityBias(slot.header) +
                                        category.priority_bias);
  // Drawn once per sound, so that all its tracks share the same length and fades; delays, volumes
  // and pitches are drawn per voice.
  const std::uint32_t play_length = random.RandomAdd(entry.play_length, entry.play_length_range);
  fade_in_time = random.RandomAdd(entry.fade_in, entry.fade_in_range);
  stop_fade_time = random.RandomAdd(entry.release, entry.release_range);
  send_level = (request.flags & kRequestSendLevel) != 0 ? request.send_level : 1.0f;
  output = output_id;
  pan_3d = is_3d && (request.flags & kRequestNo3DPan) == 0;

  const float bank_volume = BankVolume(slot.header);
  // In octaves: note 72 gives 12 * 100 / 1200 = 1, twice the recorded rate, and note 48 gives -1,
  // half of it.
  const float note_offset =
      static_cast<float>(static_cast<int>(request.note) - 60) * 100.0f * kOctavesPerNoteCent;
  HRESULT result = plat::audio::S_OK;
  CSeVoice* voice = voices;
  for (std::uint32_t j = 0; j < entry.track_count; ++j) {
    // Skipped tracks use up no voice: with tracks 0 and 2 chosen, the first two voices of the
    // chain play them.
    if (!tracks.test(j)) continue;
    if (voice == nullptr) return plat::audio::E_FAIL;
    const std::uint8_t* track = TrackRecord(entry_record, j);
    result = voice->SetupVoice(random, is_3d, bank_volume, note_offset, entry, track,
                               slot.data + ReadTrack(track).data_offset, request.start_offset,
                               play_length);
    // Only negative results end the start. A 1 means that the start offset has passed this track's
    // play length; its voice stays idle and the others go on.
    if (result < 0) return result;
    voice = voice->chain;
  }
  if (is_3d) {
    emitter.direct_pan = pan_3d;
    if (!pan_3d) emitter.pan_x = emitter.pan_y = 0.0f;
  }
  return result;
}

bool SSeSound::HasPlayingVoice() const {
  for (const CSeVoice* voice = voices; voice != nullptr; voice = voice->chain) {
    if (voice->IsPlaying()) return true;
  }
  return false;
}

float SSeSound::VoiceGain(const CSeVoice& voice, float gain) const {
  return voice.Volume() * voice.FadeValue() * gain;
}

// Sends everything without looking at change bits, since the emitter's results are computed anew
// each frame.
void SSeSound::Apply3D(CSeVoice& voice, float gain, UINT32 operation_set) {
  SeVoiceOutput& out = voice.Output();
  out.SetVolume(VoiceGain(voice, gain), operation_set);
  out.SetFrequencyRatio(pitch_ratio * emitter.frequency * voice.PitchRatio(), operation_set);
  // Direct panning uses the emitter's pan alone; otherwise it is added to the track's own pan, and
  // the sum is clamped to -1..1.
  if (emitter.direct_pan) {
    out.SetPanSpread(emitter.pan_x, emitter.pan_y, voice.Spread(), operation_set);
  } else {
    const float x = voice.PanX() + (voice.IgnoresPan() ? 0.0f : emitter.pan_x);
    const float y = voice.PanY() + (voice.IgnoresPan() ? 0.0f : emitter.pan_y);
    out.SetPanSpread(ClampPan(x), ClampPan(y), voice.Spread(), operation_set);
  }
  out.SetLowPass(LowestSetCutoff({emitter.cutoff, cutoff, voice.Cutoff()}), operation_set);
}

void SSeSound::Apply2D(CSeVoice& voice, std::uint16_t changes, float gain, UINT32 operation_set) {
  SeVoiceOutput& out = voice.Output();
  if ((changes & kSoundGainChanged) != 0) out.SetVolume(VoiceGain(voice, gain), operation_set);
  if ((changes & kSoundPitchChanged) != 0) {
    out.SetFrequencyRatio(voice.PitchRatio() * pitch_ratio, operation_set);
  }
  if ((changes & kSoundPanChanged) != 0) {
    const float x = voice.PanX() + (voice.IgnoresPan() ? 0.0f : pan);
    out.SetPanSpread(ClampPan(x), voice.PanY(), voice.Spread(), operation_set);
  }
  if ((changes & kSoundCutoffChanged) != 0) {
    out.SetLowPass(LowestSetCutoff({cutoff, voice.Cutoff()}), operation_set);
  }
  if ((changes & kSoundSendLevelChanged) != 0) {
    out.SetAuxLevel(std::clamp(voice.SendLevel() * send_level, 0.0f, 1.0f), operation_set);
  }
}

void SSeSound::UpdateSound(CObslDeviceCore& device, std::uint32_t now, const SListener& listener,
                           UINT32 operation_set) {
  // A start that already has a stop request beside it creates no source voices.
  if ((flags & (kSoundStartPending | kSoundStopRequested)) == kSoundStartPending) {
    for (CSeVoice* voice = voices; voice != nullptr; voice = voice->chain) {
      if (voice->State() != ESeVoiceState::kSetUp) continue;
      if (plat::audio::FAILED(voice->CreateVoiceForTrack(device, pan_3d, send_level, kSeVoiceFlags,
                                                         output, operation_set))) {
        // One track that cannot be created goes back to idle without holding up the rest of the
        // sound.
        voice->ReleaseVoice();
      }
    }
  }
  if (is_3d) Compute3D(listener, &emitter);
  // Taken and cleared together, so each request acts in one frame only. The loop below may add the
  // gain bit to this copy without leaving it set for the next frame.
  std::uint16_t changes = flags;
  flags = 0;
  // Octaves to a ratio: 1 gives 2, -1 gives 0.5. It must come before the loop, where StartVoice
  // uses it to place the start offset.
  if ((changes & kSoundPitchChanged) != 0) pitch_ratio = std::exp2(pitch);
  float gain = volume * category_gain;
  if (is_3d) gain *= emitter.gain;

  for (CSeVoice* voice = voices; voice != nullptr; voice = voice->chain) {
    if (!voice->IsPlaying()) continue;
    // Resuming comes before the length test because a paused voice's start time holds elapsed
    // time, not a clock value.
    if ((changes & kSoundResumeRequested) != 0 && voice->Paused()) {
      voice->ResumeVoice(now, operation_set);
    }
    bool stopped = false;
    // The unsigned difference stays right when the clock wraps. A voice started at 1000 with a
    // length of 500 is stopped in the first frame at or after 1500; a voice still in its delay is
    // not measured.
    const bool length_over = !voice->Paused() && voice->State() == ESeVoiceState::kPlaying &&
                             voice->PlayLength() != 0 &&
                             now - voice->StartTime() >= voice->PlayLength();
    if (length_over) voice->ClearPlayLength();
    if (length_over || (changes & kSoundStopRequested) != 0) {
      voice->StopVoiceWithFade(now, stop_fade_time, operation_set);
      stopped = true;
    }
    // A voice about to start has no running fade yet, so ticking begins one frame later.
    if ((changes & kSoundStartPending) == 0 && voice->TickVoice(now, operation_set)) {
      changes |= kSoundGainChanged;  // this voice and the ones after it
    }
    if (is_3d) {
      Apply3D(*voice, gain, operation_set);
    } else {
      Apply2D(*voice, changes, gain, operation_set);
    }
    // Starting after the Apply calls gives the voice its parameters first, and lets the zero
    // volume of a fade-in override the full gain just sent.
    if ((changes & kSoundStartPending) != 0 && !stopped) {
      voice->StartVoice(now, fade_in_time, pitch_ratio, operation_set);
    }
    // Pausing comes last, so a sound started and paused in the same frame ends up paused, as does
    // one with both resume and pause requested.
    if ((changes & kSoundPauseRequested) != 0 && !voice->Paused()) {
      voice->PauseVoice(now, operation_set);
    }
  }
}

// Clears the gain bit once the volume is sent, so a later UpdateSound does not repeat it for that
// reason. A 3D sound uses the emitter gain of its last computation.
void SSeSound::ApplySoundGain(float gain, UINT32 operation_set) {
  if (gain != category_gain) {
    category_gain = gain;
    flags |= kSoundGainChanged;
  }
  if ((flags & kSoundGainChanged) == 0) return;
  flags &= static_cast<std::uint16_t>(~kSoundGainChanged);
  float total = volume * category_gain;
  if (is_3d) total *= emitter.gain;
  for (CSeVoice* voice = voices; voice != nullptr; voice = voice->chain) {
    voice->Output().SetVolume(VoiceGain(*voice, total), operation_set);
  }
}

// The voices stay chained to the sound; only their playback state and output are released.
void SSeSound::ReleaseSound() {
  for (CSeVoice* voice = voices; voice != nullptr; voice = voice->chain) voice->ReleaseVoice();
}

}  // namespace obsl::impl::se
