/*
 * Drives one source voice of a sound effect with a low-pass filter as its only effect, and sends
 * its single filtered channel to the main, aux and mono outputs that exist. PrepareSeVoice must
 * succeed first; without a voice the setters and transport calls do nothing and return S_FALSE,
 * which still counts as success. The last volume, ratio, cutoff and spread pan sent are
 * remembered, so repeated values cost no voice call. Changes carry the caller's operation set, so
 * these memories hold what was requested, which may not be in effect yet.
 */
#include "sound/se_voice_output.h"

#include "sound/device_core.h"
#include "sound/filter_design.h"

namespace obsl {

namespace {

// One over the square root of two, the Q of a second-order low pass with no peak before its
// cutoff.
constexpr float kSeLowPassQ = 0.70710677f;

}  // namespace

HRESULT SeVoiceOutput::PrepareSeVoice(CObslDeviceCore& device, const WAVEFORMATEX* format,
                                      UINT32 channel_mask, float lfe_level, std::uint8_t output,
                                      UINT32 voice_flags, float max_frequency_ratio,
                                      IXAudio2VoiceCallback* callback, UINT32 operation_set) {
  if (format == nullptr) return plat::audio::E_INVALIDARG;
  // The old voice goes first, so a failed creation leaves no voice, and later calls return
  // S_FALSE.
  ReleaseVoice();
  sends_ = OutputSends(device, output);
  // The filter is a member of this object and the voice runs it, so the object must outlive the
  // voice. Its one output channel is why the matrices here have one source channel.
  XAUDIO2_EFFECT_DESCRIPTOR effect{static_cast<plat::audio::IXAPO*>(&filter_), 1, 1};
  IXAudio2SourceVoice* voice = nullptr;
  const HRESULT hr = CreateOutputVoice(device, format, voice_flags, max_frequency_ratio, callback,
                                       sends_, &effect, 1, &voice);
  if (plat::audio::FAILED(hr)) return hr;
  voice_ = voice;
  // Every memory is reset with the voice. Values kept from the previous voice would make the
  // setters skip calls the new one needs.
  volume_sent_ = 1.0f;  // a new voice's own volume and ratio
  ratio_sent_ = 1.0f;
  spread_sent_valid_ = false;
  low_pass_sent_valid_ = false;
  pitch_ = InitialPitch(max_frequency_ratio);
  lfe_level_ = lfe_level;
  channel_mask_ = channel_mask;
  pan_ = 0.0f;
  aux_level_ = 0.0f;
  aux_gains_[0] = aux_gains_[1] = 0.0f;
  // Takes the voice's starting aux gains, which stay the base for SetAuxLevel when no placement
  // below replaces them.
  if (sends_.Aux() != nullptr) voice_->GetOutputMatrix(sends_.Aux(), 1, 2, aux_gains_);
  SMonoPan placed;
  // A mask of 0 means a voice that can be panned, starting at the centre. Any other mask gets a
  // fixed placement, if there is one for it, and the pan setters then refuse the voice.
  if (channel_mask == 0) {
    SetPan(0.0f, operation_set);
  } else if (MonoPlacement(channel_mask, lfe_level, &placed)) {
    ApplyMonoPan(placed, operation_set);
  }
  if (sends_.Mono() != nullptr) {
    const float unit = 1.0f;
    voice_->SetOutputMatrix(sends_.Mono(), 1, 1, &unit, operation_set);
  }
  // Sends the neutral filter block even though the cutoff is 0, because the memory was marked
  // invalid above.
  SetLowPass(0, operation_set);
  return plat::audio::S_OK;
}

void SeVoiceOutput::ReleaseVoice() {
  // The member is cleared before the voice is destroyed, so a second call does nothing.
  IXAudio2SourceVoice* voice = voice_;
  voice_ = nullptr;
  if (voice != nullptr) voice->DestroyVoice();
}

HRESULT SeVoiceOutput::SetLowPass(std::uint32_t hz, UINT32 operation_set) {
  if (voice_ == nullptr) return plat::audio::S_FALSE;
  if (low_pass_sent_valid_ && hz == low_pass_sent_) return plat::audio::S_OK;
  SBiquadParameters block = kBiquadOff;
  // The design takes the cutoff as a fraction of the mix rate. If it refuses the value, the filter
  // already sent and its memory stay as they were.
  if (hz != 0 &&
      !DesignLowPass(static_cast<float>(hz) / static_cast<float>(plat::audio::kMixSampleRate),
                     kSeLowPassQ, &block)) {
    return plat::audio::S_FALSE;
  }
  filter_block_ = block;
  const HRESULT hr =
      voice_->SetEffectParameters(0, &filter_block_, sizeof(filter_block_), operation_set);
  // After a failed send the memory is invalid, so the same cutoff is tried again next time.
  low_pass_sent_valid_ = plat::audio::SUCCEEDED(hr);
  low_pass_sent_ = hz;
  return hr;
}

HRESULT SeVoiceOutput::SendAux(UINT32 operation_set) {
  if (sends_.Aux() == nullptr) return plat::audio::S_FALSE;
  // Pan and aux level change separately, so both are kept and multiplied here: gains 0.5 and 0.25
  // at level 0.5 send 0.25 and 0.125.
  const float levels[2] = {aux_gains_[0] * aux_level_, aux_gains_[1] * aux_level_};
  return voice_->SetOutputMatrix(sends_.Aux(), 1, 2, levels, operation_set);
}

HRESULT SeVoiceOutput::ApplyMonoPan(const SMonoPan& pan, UINT32 operation_set) {
  if (sends_.Main() == nullptr) return plat::audio::S_FALSE;
  // The aux gains are kept for later SetAuxLevel calls, which then follow this pan without
  // computing it again.
  aux_gains_[0] = pan.aux[0];
  aux_gains_[1] = pan.aux[1];
  const HRESULT hr =
      voice_->SetOutputMatrix(sends_.Main(), 1, kMainOutputChannels, pan.main, operation_set);
  if (plat::audio::FAILED(hr)) return hr;
  SendAux(operation_set);
  return hr;
}

HRESULT SeVoiceOutput::SetPan(float x, UINT32 operation_set) {
  if (voice_ == nullptr || channel_mask_ != 0) return plat::audio::S_FALSE;
  pan_ = x;
  // The matrix no longer matches the remembered spread pan, so the next SetPanSpread must send
  // even if its values are unchanged.
  spread_sent_valid_ = false;
  return ApplyMonoPan(PanLaw(x), operation_set);
}

HRESULT SeVoiceOutput::SetPanSpread(float x, float y, float spread, UINT32 operation_set) {
  if (voice_ == nullptr || channel_mask_ != 0) return plat::audio::S_FALSE;
  if (spread_sent_valid_ && spread_sent_[0] == x && spread_sent_[1] == y &&
      spread_sent_[2] == spread) {
    return plat::audio::S_OK;
  }
  const HRESULT hr = ApplyMonoPan(PanSpreadLaw(x, y, spread, lfe_level_), operation_set);
  // Only S_OK counts here: S_FALSE means there was no main output and nothing was sent.
  spread_sent_valid_ = hr == plat::audio::S_OK;
  spread_sent_[0] = x;
  spread_sent_[1] = y;
  spread_sent_[2] = spread;
  return hr;
}

HRESULT SeVoiceOutput::SetAuxLevel(float level, UINT32 operation_set) {
  if (voice_ == nullptr) return plat::audio::S_FALSE;
  aux_level_ = level;
  return SendAux(operation_set);
}

HRESULT SeVoiceOutput::SetFrequencyRatio(float ratio, UINT32 operation_set) {
  if (voice_ == nullptr) return plat::audio::S_FALSE;
  // A new voice starts at ratio 1, so a first request for 1 sends nothing. A failed call keeps the
  // old memory, and the value is tried again.
  if (ratio == ratio_sent_) return plat::audio::S_OK;
  const HRESULT hr = voice_->SetFrequencyRatio(ratio, operation_set);
  if (plat::audio::SUCCEEDED(hr)) ratio_sent_ = ratio;
  return hr;
}

HRESULT SeVoiceOutput::SetVolume(float volume, UINT32 operation_set) {
  if (voice_ == nullptr) return plat::audio::S_FALSE;
  if (volume == volume_sent_) return plat::audio::S_OK;
  const HRESULT hr = voice_->SetVolume(volume, operation_set);
  if (plat::audio::SUCCEEDED(hr)) volume_sent_ = volume;
  return hr;
}

HRESULT SeVoiceOutput::Start(UINT32 operation_set) {
  return voice_ != nullptr ? voice_->Start(0, operation_set) : plat::audio::S_FALSE;
}

HRESULT SeVoiceOutput::Stop(UINT32 operation_set) {
  return voice_ != nullptr ? voice_->Stop(0, operation_set) : plat::audio::S_FALSE;
}

HRESULT SeVoiceOutput::FlushSourceBuffers() {
  return voice_ != nullptr ? voice_->FlushSourceBuffers() : plat::audio::S_FALSE;
}

HRESULT SeVoiceOutput::SubmitSourceBuffer(const plat::audio::XAUDIO2_BUFFER& buffer) {
  return voice_ != nullptr ? voice_->SubmitSourceBuffer(&buffer) : plat::audio::S_FALSE;
}

plat::audio::XAUDIO2_VOICE_STATE SeVoiceOutput::GetState() {
  // Without a voice the state is all zero, which reads as no buffers queued and no samples played.
  plat::audio::XAUDIO2_VOICE_STATE state{};
  if (voice_ != nullptr) voice_->GetState(&state);
  return state;
}

}  // namespace obsl
