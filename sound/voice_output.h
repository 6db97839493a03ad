// What the two voice outputs (streams and sound effects) share: the outputs of an output id
// (the device's send list: main, auxiliary and mono send), the creation of a source voice on
// the device's engine with the library's own filters in its effect chain, and the pan laws
// that place a mono voice in the 8-channel main mix (front left, front right, front centre,
// low frequency, back left, back right, side left, side right) and the stereo auxiliary send.
#pragma once

#include <cstdint>

#include "platform/audio/xaudio2.h"

namespace obsl {

class CObslDeviceCore;

using plat::audio::HRESULT;
using plat::audio::IXAudio2SourceVoice;
using plat::audio::IXAudio2Voice;
using plat::audio::IXAudio2VoiceCallback;
using plat::audio::UINT32;
using plat::audio::WAVEFORMATEX;
using plat::audio::XAUDIO2_EFFECT_DESCRIPTOR;
using plat::audio::XAUDIO2_SEND_DESCRIPTOR;

inline constexpr float kEqualPowerGain = 0.70710677f;  // 1/√2
inline constexpr UINT32 kMainOutputChannels = 8;

// The device's send list for an output id: entry 0 the main output, 1 the auxiliary send,
// 2 the mono send; absent entries null.
struct SOutputSends {
  XAUDIO2_SEND_DESCRIPTOR sends[3] = {};
  UINT32 count = 0;

  IXAudio2Voice* Main() const { return sends[0].pOutputVoice; }
  IXAudio2Voice* Aux() const { return sends[1].pOutputVoice; }
  IXAudio2Voice* Mono() const { return sends[2].pOutputVoice; }
};

SOutputSends OutputSends(CObslDeviceCore& device, std::uint8_t output);

// Creates a source voice on the device's engine (CO_E_NOTINITIALIZED without one) with the
// voice flags less XAUDIO2_VOICE_USEFILTER (the library's filters stand in for the voice
// filter), the sends and the effects (none: no chain).
HRESULT CreateOutputVoice(CObslDeviceCore& device, const WAVEFORMATEX* format, UINT32 flags,
                          float max_frequency_ratio, IXAudio2VoiceCallback* callback,
                          const SOutputSends& sends, XAUDIO2_EFFECT_DESCRIPTOR* effects,
                          UINT32 effect_count, IXAudio2SourceVoice** voice);

// The pitch in octaves a voice starts at: log2 of a maximum ratio below 1, else 0.
float InitialPitch(float max_frequency_ratio);

// A mono voice's levels: its row of the main output and its auxiliary left and right gains.
struct SMonoPan {
  float main[kMainOutputChannels] = {};
  float aux[2] = {};
};

// x -1 left .. 1 right; y -1 front .. 1 back; lfe the low-frequency level.
SMonoPan PanLaw(float x);
SMonoPan Pan2DLaw(float x, float y, bool centre, float lfe);
SMonoPan PanSpreadLaw(float x, float y, float spread, float lfe);
// A mono voice with a channel mask on the one output the mask names; false for a mask that
// names none (nothing is then changed).
bool MonoPlacement(UINT32 mask, float lfe, SMonoPan* pan);

}  // namespace obsl
