// The output of one streaming voice: a source voice of 1 to 12 channels made per playback,
// with an optional volume meter and up to two biquad filters (kept in place here) in its
// effect chain. The channels form equal layers that share one speaker layout S (channels of a
// layer onto the internal speakers front left, front right, front centre, low frequency,
// side left, side right, back left, back right); the speaker matrix P puts the internal
// speakers on the main output, the auxiliary send gets a stereo fold-down, the mono send a
// mono one. Mono voices without a channel mask are panned instead. Setters answer 1 and
// change nothing without a voice or without the output, filter or meter they need.
#pragma once

#include <cstdint>

#include "platform/audio/xaudio2.h"
#include "sound/fx/biquad_filter.h"
#include "sound/voice_output.h"

namespace obsl {

class StreamVoiceOutput {
 public:
  StreamVoiceOutput();
  ~StreamVoiceOutput() { DestroyStreamVoice(); }
  StreamVoiceOutput(const StreamVoiceOutput&) = delete;
  StreamVoiceOutput& operator=(const StreamVoiceOutput&) = delete;

  // E_INVALIDARG for a null format or more than two filters; E_FAIL for a channel or layer
  // layout it cannot place (1..12 channels; layers dividing them; one layer of at most 8,
  // several of 2, 3, 4 or 6; surround only with one layer); else the engine's result.
  HRESULT CreateStreamVoice(CObslDeviceCore& device, const WAVEFORMATEX* format,
                            UINT32 channel_mask, bool surround, UINT32 layers, float lfe_level,
                            UINT32 filter_count, UINT32 voice_flags, float max_frequency_ratio,
                            IXAudio2VoiceCallback* callback, std::uint8_t output, bool meter,
                            UINT32 operation_set);
  void DestroyStreamVoice();

  HRESULT SetFilterBlock(int filter, const SBiquadParameters& block, UINT32 operation_set);
  HRESULT SetPitch(float octaves, UINT32 operation_set);
  HRESULT SetPan(float x, UINT32 operation_set);
  HRESULT SetPan2D(float x, float y, bool centre, UINT32 operation_set);
  HRESULT SetAuxLevel(float level, UINT32 operation_set);
  HRESULT SetLayerVolume(int layer, float volume, UINT32 operation_set);
  // 64 floats (rows main-output channels, columns internal speakers, both in main-output
  // order) or null for the default.
  HRESULT SetSpeakerMatrix(const float* matrix, UINT32 operation_set);
  // The meter's level: the root of the summed squares of the channels' RMS levels.
  bool ReadLevel(float* level);

  HRESULT SetFrequencyRatio(float ratio, UINT32 operation_set);
  HRESULT SetVolume(float volume, UINT32 operation_set);
  HRESULT Start(UINT32 operation_set);
  HRESULT Stop(UINT32 operation_set);
  HRESULT FlushSourceBuffers();
  plat::audio::XAUDIO2_VOICE_STATE GetState();

  IXAudio2SourceVoice* Voice() const { return voice_; }
  const SOutputSends& Sends() const { return sends_; }
  UINT32 ChannelMask() const { return channel_mask_; }
  bool Surround() const { return surround_; }
  float Pitch() const { return pitch_; }

 private:
  static constexpr int kSpeakers = 8;
  static constexpr UINT32 kMaxChannels = 12;

  static bool IsPlaceableLayout(UINT32 channels, UINT32 layers);
  void DefaultLayout(UINT32 per_layer);
  void ApplyRouting(UINT32 operation_set);
  void SendMonoMix(UINT32 operation_set);
  HRESULT ApplyMonoPan(const SMonoPan& pan, UINT32 operation_set);
  HRESULT SendAux(UINT32 operation_set);

  CObslFXBiquadFilter filters_[2];
  SBiquadParameters filter_blocks_[2] = {kBiquadOff, kBiquadOff};
  IXAudio2SourceVoice* voice_ = nullptr;
  UINT32 channels_ = 0;
  UINT32 channel_mask_ = 0;
  UINT32 layers_ = 1;
  bool surround_ = false;
  float pitch_ = 0.0f;
  float pan_ = 0.0f;
  float lfe_level_ = 0.0f;
  float aux_level_ = 0.0f;
  int meter_index_ = -1;
  int filter_indices_[2] = {-1, -1};
  float layout_[kSpeakers][kSpeakers] = {};    // S: internal speaker × layer channel
  float speakers_[kSpeakers][kSpeakers] = {};  // P: main output × internal speaker
  float aux_[2][kMaxChannels] = {};
  SOutputSends sends_;
};

}  // namespace obsl
