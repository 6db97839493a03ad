// Read-back of what the mixer really uses, for tests and tools: the applied (committed)
// volumes, output matrices and frequency ratios, the engine's counters, and captures of a
// voice's output. Effect parameters read back through GetEffectParameters.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/audio/engine_counters.h"
#include "platform/audio/xaudio2.h"

namespace plat::audio {

EngineCounters GetEngineCounters(IXAudio2* engine);
float GetAppliedVolume(IXAudio2Voice* voice);
std::vector<float> GetAppliedChannelVolumes(IXAudio2Voice* voice);
// destination channels x source channels; empty when the voice does not send there.
std::vector<float> GetAppliedOutputMatrix(IXAudio2Voice* voice, IXAudio2Voice* destination);
float GetAppliedFrequencyRatio(IXAudio2SourceVoice* voice);
bool IsVoiceRunning(IXAudio2SourceVoice* voice);

// Keeps up to `max_frames` frames of the voice's output from now on (after its effects and
// volumes, before the output matrices); TakeVoiceCapture hands them over.
void StartVoiceCapture(IXAudio2Voice* voice, std::size_t max_frames);
std::vector<float> TakeVoiceCapture(IXAudio2Voice* voice);

}  // namespace plat::audio
