// The filters the graph makes itself: the file source that stands in for the ASF reader, the
// audio renderer with its source voice, and the video window renderer.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/xaudio2.h"
#include "platform/movie/base_filter.h"
#include "platform/movie/media_decoder.h"

namespace plat::movie {

inline const std::u16string kVideoOutputPinName = u"Raw Video 0";
inline const std::u16string kAudioOutputPinName = u"Raw Audio 1";

// The file source: Load opens the file and makes an output pin per stream it can decode.
class FileSourceFilter final : public CBaseFilter, public IFileSourceFilter {
 public:
  FileSourceFilter();

  HRESULT QueryInterface(const IID& iid, void** object) override {
    return CBaseFilter::QueryInterface(iid, object);
  }
  ULONG AddRef() override { return CBaseFilter::AddRef(); }
  ULONG Release() override { return CBaseFilter::Release(); }
  HRESULT Load(LPCWSTR fileName, const AM_MEDIA_TYPE* type) override;

  const std::u16string& FileName() const { return file_name_; }
  MediaDecoder* Decoder() const { return decoder_.get(); }
  // The graph takes the decoder when it starts streaming.
  std::unique_ptr<MediaDecoder> TakeDecoder() { return std::move(decoder_); }

 protected:
  HRESULT QueryFilterInterface(const IID& iid, void** object) override;

 private:
  std::u16string file_name_;
  std::unique_ptr<MediaDecoder> decoder_;
};

// Plays the sound through one IEEE-float source voice at 48 kHz. The voice's buffers are
// kept until their OnBufferEnd; the pass-end callback wakes the streaming thread.
class AudioRendererFilter final : public CBaseFilter, private plat::audio::IXAudio2VoiceCallback {
 public:
  // Frequency ratios up to this are playable (rates up to 4).
  static constexpr float kMaxRate = 4.0f;

  AudioRendererFilter();
  // Makes the voice; takes over the engine reference, also on failure.
  HRESULT Open(plat::audio::IXAudio2* engine, plat::audio::IXAudio2Voice* send,
               std::int32_t channels, std::function<void()> wake);

  void Submit(DecodedSound&& sound);
  // Buffers not yet played to their end.
  std::size_t Queued();
  void Flush();
  void Start();
  void Stop();
  std::uint64_t SamplesPlayed();
  HRESULT SetVolume(LONG volume);
  LONG Volume() const { return volume_; }
  HRESULT SetRate(double rate);

 protected:
  ~AudioRendererFilter() override;

 private:
  void OnVoiceProcessingPassStart(plat::audio::UINT32) override {}
  void OnVoiceProcessingPassEnd() override;
  void OnStreamEnd() override {}
  void OnBufferStart(void*) override {}
  void OnBufferEnd(void* context) override;
  void OnLoopEnd(void*) override {}
  void OnVoiceError(void*, HRESULT) override {}

  plat::audio::IXAudio2* engine_ = nullptr;
  plat::audio::IXAudio2SourceVoice* voice_ = nullptr;
  std::int32_t channels_ = 0;
  LONG volume_ = 0;
  std::function<void()> wake_;
  std::mutex buffers_mutex_;  // never held while calling into the engine
  std::map<std::uint64_t, std::vector<float>> buffers_;
  std::vector<std::uint64_t> ended_;
  std::uint64_t next_buffer_ = 1;
};

// The video window the graph adds when no renderer of the caller takes the pictures: it keeps
// every setting it is given and draws nothing.
struct VideoWindowSettings {
  OAHWND owner = 0;
  OAHWND drain = 0;
  LONG style = 0;
  LONG left = 0, top = 0, width = 0, height = 0;
  LONG full_screen = OAFALSE;
  LONG cursor_hidden = OAFALSE;
  LONG auto_show = OATRUE;
  LONG window_state = SW_SHOWNORMAL_STATE;
  LONG visible = OAFALSE;
  std::uint32_t owner_messages = 0;
};

class VideoWindowFilter final : public CBaseFilter {
 public:
  VideoWindowFilter(std::int32_t width, std::int32_t height);
  VideoWindowSettings& Settings() { return settings_; }

 private:
  VideoWindowSettings settings_;
};

}  // namespace plat::movie
