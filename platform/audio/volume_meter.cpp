#include "platform/audio/volume_meter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/audio/task_memory.h"

namespace plat::audio {

namespace {

constexpr UINT32 kMeterMaxChannels = 64;

XAPO_REGISTRATION_PROPERTIES MeterRegistration() {
  XAPO_REGISTRATION_PROPERTIES properties{};
  properties.clsid = CLSID_AudioVolumeMeter;
  constexpr char16_t kName[] = u"VolumeMeter";
  std::memcpy(properties.FriendlyName, kName, sizeof(kName));
  properties.MajorVersion = 1;
  properties.MinorVersion = 0;
  properties.Flags = XAPO_FLAG_CHANNELS_MUST_MATCH | XAPO_FLAG_FRAMERATE_MUST_MATCH |
                     XAPO_FLAG_BITSPERSAMPLE_MUST_MATCH | XAPO_FLAG_BUFFERCOUNT_MUST_MATCH |
                     XAPO_FLAG_INPLACE_SUPPORTED | XAPO_FLAG_INPLACE_REQUIRED;
  properties.MinInputBufferCount = properties.MaxInputBufferCount = 1;
  properties.MinOutputBufferCount = properties.MaxOutputBufferCount = 1;
  return properties;
}

bool IsMeterFormat(const WAVEFORMATEX* format) {
  return format != nullptr && format->wFormatTag == WAVE_FORMAT_IEEE_FLOAT &&
         format->wBitsPerSample == 32 && format->nChannels >= 1 &&
         format->nChannels <= kMeterMaxChannels;
}

// The levels are published under a sequence counter: the mixer thread writes, readers retry
// while a write is under way, so neither side ever blocks.
class VolumeMeter final : public IXAPO, public IXAPOParameters {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IXAPO) {
      *object = static_cast<IXAPO*>(this);
    } else if (iid == IID_IXAPOParameters) {
      *object = static_cast<IXAPOParameters*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT GetRegistrationProperties(XAPO_REGISTRATION_PROPERTIES** properties) override {
    if (properties == nullptr) return E_POINTER;
    void* copy = CoTaskMemAlloc(sizeof(XAPO_REGISTRATION_PROPERTIES));
    if (copy == nullptr) return E_OUTOFMEMORY;
    const XAPO_REGISTRATION_PROPERTIES registration = MeterRegistration();
    std::memcpy(copy, &registration, sizeof(registration));
    *properties = static_cast<XAPO_REGISTRATION_PROPERTIES*>(copy);
    return S_OK;
  }
  HRESULT IsInputFormatSupported(const WAVEFORMATEX* output, const WAVEFORMATEX* requested,
                                 WAVEFORMATEX** supported) override {
    if (supported != nullptr) *supported = nullptr;
    return IsMeterFormat(requested) && IsMeterFormat(output) ? S_OK : XAPO_E_FORMAT_UNSUPPORTED;
  }
  HRESULT IsOutputFormatSupported(const WAVEFORMATEX* input, const WAVEFORMATEX* requested,
                                  WAVEFORMATEX** supported) override {
    return IsInputFormatSupported(input, requested, supported);
  }
  HRESULT Initialize(const void*, UINT32) override { return S_OK; }
  void Reset() override {}
  HRESULT LockForProcess(UINT32 input_count, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* input,
                         UINT32 output_count,
                         const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* output) override {
    if (input_count != 1 || output_count != 1 || input == nullptr || output == nullptr ||
        !IsMeterFormat(input->pFormat)) {
      return XAPO_E_FORMAT_UNSUPPORTED;
    }
    channels_ = input->pFormat->nChannels;
    return S_OK;
  }
  void UnlockForProcess() override {}
  void Process(UINT32, const XAPO_PROCESS_BUFFER_PARAMETERS* input, UINT32,
               XAPO_PROCESS_BUFFER_PARAMETERS*, BOOL enabled) override {
    if (!enabled || channels_ == 0) return;
    std::array<float, kMeterMaxChannels> peak{};
    std::array<float, kMeterMaxChannels> sum{};
    const UINT32 frames = input->ValidFrameCount;
    if (input->BufferFlags == XAPO_BUFFER_VALID && frames > 0) {
      const float* samples = static_cast<const float*>(input->pBuffer);
      for (UINT32 f = 0; f < frames; ++f) {
        for (UINT32 c = 0; c < channels_; ++c) {
          const float v = samples[f * channels_ + c];
          peak[c] = std::fmax(peak[c], std::fabs(v));
          sum[c] += v * v;
        }
      }
    }
    sequence_.fetch_add(1, std::memory_order_acq_rel);  // odd: a write is under way
    for (UINT32 c = 0; c < channels_; ++c) {
      peak_[c].store(peak[c], std::memory_order_relaxed);
      rms_[c].store(frames > 0 ? std::sqrt(sum[c] / static_cast<float>(frames)) : 0.0f,
                    std::memory_order_relaxed);
    }
    sequence_.fetch_add(1, std::memory_order_release);
  }
  UINT32 CalcInputFrames(UINT32 frames) override { return frames; }
  UINT32 CalcOutputFrames(UINT32 frames) override { return frames; }

  void SetParameters(const void*, UINT32) override {}
  void GetParameters(void* parameters, UINT32 size) override {
    if (parameters == nullptr || size < sizeof(XAUDIO2FX_VOLUMEMETER_LEVELS)) return;
    auto* levels = static_cast<XAUDIO2FX_VOLUMEMETER_LEVELS*>(parameters);
    const UINT32 count = std::min(levels->ChannelCount, kMeterMaxChannels);
    for (;;) {
      const UINT32 before = sequence_.load(std::memory_order_acquire);
      if ((before & 1) != 0) continue;
      for (UINT32 c = 0; c < count; ++c) {
        if (levels->pPeakLevels != nullptr) {
          levels->pPeakLevels[c] = peak_[c].load(std::memory_order_relaxed);
        }
        if (levels->pRMSLevels != nullptr) {
          levels->pRMSLevels[c] = rms_[c].load(std::memory_order_relaxed);
        }
      }
      std::atomic_thread_fence(std::memory_order_acquire);
      if (sequence_.load(std::memory_order_relaxed) == before) return;
    }
  }

 private:
  ~VolumeMeter() = default;

  std::atomic<ULONG> references_{1};
  UINT32 channels_ = 0;
  std::atomic<UINT32> sequence_{0};
  std::array<std::atomic<float>, kMeterMaxChannels> peak_{};
  std::array<std::atomic<float>, kMeterMaxChannels> rms_{};
};

}  // namespace

HRESULT XAudio2CreateVolumeMeter(IUnknown** effect) {
  if (effect == nullptr) return E_POINTER;
  auto* meter = new (std::nothrow) VolumeMeter();
  if (meter == nullptr) return E_OUTOFMEMORY;
  *effect = static_cast<IXAPO*>(meter);
  return S_OK;
}

}  // namespace plat::audio
