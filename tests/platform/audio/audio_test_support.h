// Shared parts of the sound layer's tests: an engine on the offline driver with its
// mastering voice, a callback that writes down what it hears, and signal helpers.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/driver.h"
#include "platform/audio/offline_backend.h"
#include "platform/audio/xaudio2.h"

namespace plat::audio::testing {

// An engine whose backend the test drives, with a mastering voice of `channels` channels.
struct OfflineRig {
  explicit OfflineRig(UINT32 channels = 1) {
    auto backend = std::make_unique<OfflineBackend>(channels);
    sink = backend.get();
    CreateAudioEngine(std::move(backend), &engine);
    engine->CreateMasteringVoice(&master, channels);
  }
  ~OfflineRig() {
    if (master != nullptr) master->DestroyVoice();
    engine->Release();
  }
  OfflineRig(const OfflineRig&) = delete;
  OfflineRig& operator=(const OfflineRig&) = delete;

  IXAudio2* engine = nullptr;
  IXAudio2MasteringVoice* master = nullptr;
  OfflineBackend* sink = nullptr;
};

inline WAVEFORMATEX PcmFormat(UINT32 channels, UINT32 rate, UINT32 bits = 16) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(channels);
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = static_cast<WORD>(bits);
  format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  format.nAvgBytesPerSec = rate * format.nBlockAlign;
  return format;
}

inline WAVEFORMATEX FloatFormat(UINT32 channels, UINT32 rate) {
  WAVEFORMATEX format = PcmFormat(channels, rate, 32);
  format.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
  return format;
}

inline XAUDIO2_BUFFER WholeBuffer(const void* data, UINT32 bytes, void* context = nullptr,
                                  UINT32 flags = 0) {
  XAUDIO2_BUFFER buffer{};
  buffer.Flags = flags;
  buffer.AudioBytes = bytes;
  buffer.pAudioData = static_cast<const BYTE*>(data);
  buffer.pContext = context;
  return buffer;
}

inline std::vector<std::int16_t> SinePcm16(std::size_t frames, double hz, double rate,
                                           double amplitude = 0.5) {
  std::vector<std::int16_t> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    samples[i] = static_cast<std::int16_t>(
        std::lround(amplitude * 32767.0 * std::sin(2.0 * 3.14159265358979 * hz * i / rate)));
  }
  return samples;
}

// Writes each callback as one line: "pass-start", "start 1", "loop 1", "end 1", "stream-end",
// "pass-end" (buffer contexts are small integers cast to pointers).
class RecordingVoiceCallback : public IXAudio2VoiceCallback {
 public:
  void OnVoiceProcessingPassStart(UINT32) override {
    if (record_passes) events.push_back("pass-start");
  }
  void OnVoiceProcessingPassEnd() override {
    if (record_passes) events.push_back("pass-end");
  }
  void OnStreamEnd() override { events.push_back("stream-end"); }
  void OnBufferStart(void* context) override { events.push_back("start " + Name(context)); }
  void OnBufferEnd(void* context) override { events.push_back("end " + Name(context)); }
  void OnLoopEnd(void* context) override { events.push_back("loop " + Name(context)); }
  void OnVoiceError(void* context, HRESULT) override { events.push_back("error " + Name(context)); }

  std::vector<std::string> events;
  bool record_passes = false;

 private:
  static std::string Name(void* context) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(context));
  }
};

inline void* Context(std::uintptr_t n) { return reinterpret_cast<void*>(n); }

}  // namespace plat::audio::testing
