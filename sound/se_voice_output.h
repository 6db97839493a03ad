// The output of one sound-effect voice: a mono source voice per sound, made on the device's
// engine with one biquad filter (kept in place here) in its effect chain and routed to the
// outputs of an output id; pan, two-axis pan with spread, low-pass, send level, volume and
// pitch as voice calls under the caller's operation set. Setters answer 1 and change nothing
// without a voice or without the output they need. A volume, frequency ratio, spread pan or
// low-pass equal to the one last sent is not sent again (sounds re-send them every frame).
#pragma once

#include <cstdint>

#include "platform/audio/xaudio2.h"
#include "sound/fx/biquad_filter.h"
#include "sound/voice_output.h"

namespace obsl {

class SeVoiceOutput {
 public:
  SeVoiceOutput() = default;
  ~SeVoiceOutput() { ReleaseVoice(); }
  SeVoiceOutput(const SeVoiceOutput&) = delete;
  SeVoiceOutput& operator=(const SeVoiceOutput&) = delete;

  // Makes the voice for a sound: E_INVALIDARG for a null format; the engine's error when the
  // voice cannot be made. Places it by the mask (0: centre), the mono send at 1.0, the
  // low-pass off.
  HRESULT PrepareSeVoice(CObslDeviceCore& device, const WAVEFORMATEX* format, UINT32 channel_mask,
                         float lfe_level, std::uint8_t output, UINT32 voice_flags,
                         float max_frequency_ratio, IXAudio2VoiceCallback* callback,
                         UINT32 operation_set);
  // Destroys the voice (a later sound makes a new one).
  void ReleaseVoice();

  // 0 Hz turns the filter off; a frequency the design refuses (48,000 Hz and above) answers 1.
  HRESULT SetLowPass(std::uint32_t hz, UINT32 operation_set);
  HRESULT SetPan(float x, UINT32 operation_set);
  HRESULT SetPanSpread(float x, float y, float spread, UINT32 operation_set);
  HRESULT SetAuxLevel(float level, UINT32 operation_set);

  HRESULT SetFrequencyRatio(float ratio, UINT32 operation_set);
  HRESULT SetVolume(float volume, UINT32 operation_set);
  HRESULT Start(UINT32 operation_set);
  HRESULT Stop(UINT32 operation_set);
  HRESULT FlushSourceBuffers();
  HRESULT SubmitSourceBuffer(const plat::audio::XAUDIO2_BUFFER& buffer);
  // Zeros without a voice.
  plat::audio::XAUDIO2_VOICE_STATE GetState();

  IXAudio2SourceVoice* Voice() const { return voice_; }
  const SOutputSends& Sends() const { return sends_; }
  float Pitch() const { return pitch_; }

 private:
  // Sends a mono level set: the main row, then (on success) the auxiliary gains × level.
  HRESULT ApplyMonoPan(const SMonoPan& pan, UINT32 operation_set);
  HRESULT SendAux(UINT32 operation_set);

  CObslFXBiquadFilter filter_;
  SBiquadParameters filter_block_ = kBiquadOff;
  IXAudio2SourceVoice* voice_ = nullptr;
  UINT32 channel_mask_ = 0;
  float pitch_ = 0.0f;
  float pan_ = 0.0f;
  float lfe_level_ = 0.0f;
  float aux_level_ = 0.0f;
  float aux_gains_[2] = {};
  SOutputSends sends_;
  // What was last sent, to skip sending it again.
  float volume_sent_ = 1.0f;
  float ratio_sent_ = 1.0f;
  bool spread_sent_valid_ = false;
  float spread_sent_[3] = {};
  std::uint32_t low_pass_sent_ = 0;
  bool low_pass_sent_valid_ = false;
};

}  // namespace obsl
