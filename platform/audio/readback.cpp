/*
 * Resolves public interface pointers to the mixer's own objects and reads voice state under the
 * owning engine's lock, so a reading from another thread falls between passes. Pointers that do
 * not resolve give zero, false or an empty result.
 */
#include "platform/audio/readback.h"

#include <mutex>

#include "platform/audio/engine.h"
#include "platform/audio/source_voice.h"

namespace plat::audio {

EngineCounters GetEngineCounters(IXAudio2* engine) {
  auto* mixer = dynamic_cast<Engine*>(engine);
  return mixer != nullptr ? mixer->Counters() : EngineCounters{};
}

float GetAppliedVolume(IXAudio2Voice* voice) {
  Voice* mixer = VoiceFromInterface(voice);
  if (mixer == nullptr) return 0.0f;
  // The lock is reached through the voice itself, so the voice must stay alive until the call has
  // it.
  std::lock_guard lock(mixer->Owner().Mutex());
  return mixer->AppliedVolume();
}

std::vector<float> GetAppliedChannelVolumes(IXAudio2Voice* voice) {
  Voice* mixer = VoiceFromInterface(voice);
  if (mixer == nullptr) return {};
  std::lock_guard lock(mixer->Owner().Mutex());
  return mixer->AppliedChannelVolumes();
}

std::vector<float> GetAppliedOutputMatrix(IXAudio2Voice* voice, IXAudio2Voice* destination) {
  Voice* mixer = VoiceFromInterface(voice);
  if (mixer == nullptr) return {};
  std::lock_guard lock(mixer->Owner().Mutex());
  const VoiceSend* send = mixer->FindSend(VoiceFromInterface(destination));
  // The returned matrix is copied before the guard releases the lock, so the caller never holds a
  // pointer into the voice's sends.
  return send != nullptr ? send->matrix_applied : std::vector<float>{};
}

float GetAppliedFrequencyRatio(IXAudio2SourceVoice* voice) {
  auto* source = dynamic_cast<SourceVoice*>(voice);
  if (source == nullptr) return 0.0f;
  std::lock_guard lock(source->Owner().Mutex());
  return source->AppliedFrequencyRatio();
}

bool IsVoiceRunning(IXAudio2SourceVoice* voice) {
  auto* source = dynamic_cast<SourceVoice*>(voice);
  if (source == nullptr) return false;
  std::lock_guard lock(source->Owner().Mutex());
  return source->Running();
}

void StartVoiceCapture(IXAudio2Voice* voice, std::size_t max_frames) {
  Voice* mixer = VoiceFromInterface(voice);
  if (mixer == nullptr) return;
  // Taking the lock makes a capture requested from another thread begin with a whole pass.
  std::lock_guard lock(mixer->Owner().Mutex());
  mixer->StartCapture(max_frames);
}

std::vector<float> TakeVoiceCapture(IXAudio2Voice* voice) {
  Voice* mixer = VoiceFromInterface(voice);
  if (mixer == nullptr) return {};
  std::lock_guard lock(mixer->Owner().Mutex());
  return mixer->TakeCapture();
}

}  // namespace plat::audio
