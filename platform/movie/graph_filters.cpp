/*
 * Opens a movie file behind output pins, plays decoded sound through a source voice, and holds the
 * settings of a window that is never drawn. For sound, Open has to succeed first; until then
 * Submit drops what it gets and the transport calls do nothing. Submit keeps the samples under a
 * number that travels with the buffer as its context, OnBufferEnd notes that number when the voice
 * is done, and Queued frees the samples. The voice's callbacks and the graph's calls share these
 * two lists under buffers_mutex_.
 */
#include "platform/movie/graph_filters.h"

#include <cmath>
#include <filesystem>

#include "platform/fs/drives.h"
#include "platform/text/code_page.h"

namespace plat::movie {

FileSourceFilter::FileSourceFilter() : CBaseFilter(CLSID_WMAsfReader) {}

HRESULT FileSourceFilter::QueryFilterInterface(const IID& iid, void** object) {
  if (iid == IID_IFileSourceFilter) {
    *object = static_cast<IFileSourceFilter*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT FileSourceFilter::Load(LPCWSTR fileName, const AM_MEDIA_TYPE*) {
  if (fileName == nullptr) return E_POINTER;
  // The pin count is tested as well because TakeDecoder empties decoder_: a filter whose decoder
  // has moved on still refuses a second file.
  if (decoder_ != nullptr || PinCount() > 0) return E_UNEXPECTED;
  const std::u16string wide = WideString(fileName);
  const std::string path = plat::text::Utf16ToUtf8(wide);
  std::string native;
  // A path that has no native mapping is tried as it stands.
  if (plat::fs::ToNativePath(path, &native) != plat::os::SysError::Success) native = path;
  std::error_code error;
  if (!std::filesystem::is_regular_file(native, error)) return HRESULT_FILE_NOT_FOUND;
  auto decoder = std::make_unique<MediaDecoder>();
  if (!decoder->Open(native)) return VFW_E_INVALID_FILE_FORMAT;
  if (decoder->HasVideo()) AddPin(kVideoOutputPinName, PINDIR_OUTPUT, PinMedia::kVideo);
  if (decoder->HasAudio()) AddPin(kAudioOutputPinName, PINDIR_OUTPUT, PinMedia::kAudio);
  // Stored last, so a failed Load leaves no pins, decoder or name behind and can be tried again.
  decoder_ = std::move(decoder);
  file_name_ = wide;
  return S_OK;
}

AudioRendererFilter::AudioRendererFilter() : CBaseFilter(CLSID_AudioRender) {
  AddPin(u"Audio Input pin (rendered)", PINDIR_INPUT, PinMedia::kAudio);
}

AudioRendererFilter::~AudioRendererFilter() {
  // The voice goes first: after DestroyVoice no callback reads the buffers.
  if (voice_ != nullptr) voice_->DestroyVoice();
  if (engine_ != nullptr) engine_->Release();
}

HRESULT AudioRendererFilter::Open(plat::audio::IXAudio2* engine, plat::audio::IXAudio2Voice* send,
                                  std::int32_t channels, std::function<void()> wake) {
  // Kept before the first check, so that the destructor releases the reference on each failing
  // path too.
  engine_ = engine;
  if (engine_ == nullptr || channels <= 0) return E_FAIL;
  channels_ = channels;
  // Set before the voice exists, since its callbacks read wake_ without a lock.
  wake_ = std::move(wake);
  plat::audio::WAVEFORMATEX format{};
  format.wFormatTag = plat::audio::WAVE_FORMAT_IEEE_FLOAT;
  format.nChannels = static_cast<WORD>(channels);
  format.nSamplesPerSec = kMovieAudioRate;
  format.wBitsPerSample = 32;
  // Stereo gives 2 * 4 = 8 bytes a frame and 48'000 * 8 = 384'000 bytes a second.
  format.nBlockAlign = static_cast<WORD>(channels * 4);
  format.nAvgBytesPerSec = kMovieAudioRate * format.nBlockAlign;
  plat::audio::XAUDIO2_SEND_DESCRIPTOR descriptor{0, send};
  plat::audio::XAUDIO2_VOICE_SENDS sends{1, &descriptor};
  return engine_->CreateSourceVoice(&voice_, &format, 0, kMaxRate, this,
                                    send != nullptr ? &sends : nullptr, nullptr);
}

void AudioRendererFilter::Submit(DecodedSound&& sound) {
  if (voice_ == nullptr || sound.samples.empty()) return;
  const std::uint64_t id = next_buffer_++;
  plat::audio::XAUDIO2_BUFFER buffer{};
  {
    std::lock_guard<std::mutex> lock(buffers_mutex_);
    // The engine reads the samples in place. Other insertions and erasures in the map leave this
    // vector where it is, so the pointer holds until its own entry is erased.
    std::vector<float>& kept = buffers_[id] = std::move(sound.samples);
    buffer.AudioBytes = static_cast<plat::audio::UINT32>(kept.size() * sizeof(float));
    buffer.pAudioData = reinterpret_cast<const BYTE*>(kept.data());
  }
  buffer.pContext = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
  // Submitted with the mutex released, because OnBufferEnd locks it as well. A refused buffer is
  // erased here, as no end callback will name it.
  if (FAILED(voice_->SubmitSourceBuffer(&buffer))) {
    std::lock_guard<std::mutex> lock(buffers_mutex_);
    buffers_.erase(id);
  }
}

std::size_t AudioRendererFilter::Queued() {
  std::lock_guard<std::mutex> lock(buffers_mutex_);
  // Samples are freed here, on the caller's thread, which keeps the voice's callback down to
  // noting a number.
  for (std::uint64_t id : ended_) buffers_.erase(id);
  ended_.clear();
  return buffers_.size();
}

void AudioRendererFilter::Flush() {
  // Flushed buffers still count in Queued until OnBufferEnd has named them.
  if (voice_ != nullptr) voice_->FlushSourceBuffers();
}
void AudioRendererFilter::Start() {
  if (voice_ != nullptr) voice_->Start();
}
void AudioRendererFilter::Stop() {
  if (voice_ != nullptr) voice_->Stop();
}

std::uint64_t AudioRendererFilter::SamplesPlayed() {
  if (voice_ == nullptr) return 0;
  plat::audio::XAUDIO2_VOICE_STATE state{};
  voice_->GetState(&state);
  return state.SamplesPlayed;
}

// A volume of -2'000 is -20 dB, a gain of 0.1; 0 is a gain of 1. volume_ changes only when the
// voice accepts the gain, so Volume gives the last value applied.
HRESULT AudioRendererFilter::SetVolume(LONG volume) {
  if (volume < -10'000 || volume > 0) return E_INVALIDARG;
  if (voice_ == nullptr) return E_FAIL;
  // Hundredths of a decibel: 10^(v / 2000) of full scale; the bottom of the range is silence.
  const float gain =
      volume <= -10'000 ? 0.0f : static_cast<float>(std::pow(10.0, volume / 2'000.0));
  const HRESULT result = voice_->SetVolume(gain);
  if (SUCCEEDED(result)) volume_ = volume;
  return result;
}

HRESULT AudioRendererFilter::SetRate(double rate) {
  if (voice_ == nullptr) return E_FAIL;
  if (rate > kMaxRate) return E_INVALIDARG;
  // The rate becomes a frequency ratio, so pitch follows speed: 2.0 plays twice as fast and an
  // octave higher.
  return voice_->SetFrequencyRatio(static_cast<float>(rate));
}

void AudioRendererFilter::OnVoiceProcessingPassEnd() {
  if (wake_) wake_();
}

void AudioRendererFilter::OnBufferEnd(void* context) {
  std::lock_guard<std::mutex> lock(buffers_mutex_);
  ended_.push_back(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(context)));
}

VideoWindowFilter::VideoWindowFilter(std::int32_t width, std::int32_t height)
    : CBaseFilter(CLSID_VideoRenderer) {
  AddPin(u"Input", PINDIR_INPUT, PinMedia::kVideo);
  settings_.width = width;
  settings_.height = height;
}

}  // namespace plat::movie
