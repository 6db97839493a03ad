/*
 * Measures the peak and RMS level of each channel in the buffer a mixer pass hands over, leaving
 * the audio untouched. LockForProcess has to come first, since it sets the channel count that
 * Process uses to step through the interleaved samples. Process fills a block of levels and
 * publishes it, and GetParameters copies out the newest published block. The two meet only in one
 * atomic word holding a block number and a fresh bit. The object is reference counted and deletes
 * itself on the last Release.
 */
#include "platform/audio/volume_meter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/audio/task_memory.h"

namespace plat::audio {

namespace {

// Sizes the level arrays, so IsMeterFormat must refuse anything wider or Process would write past
// them.
constexpr UINT32 kMeterMaxChannels = 64;

XAPO_REGISTRATION_PROPERTIES MeterRegistration() {
  XAPO_REGISTRATION_PROPERTIES properties{};
  properties.clsid = CLSID_AudioVolumeMeter;
  constexpr char16_t kName[] = u"VolumeMeter";
  // Copies 24 bytes: 11 characters and the terminator. The rest of the text stays zero from the
  // initialization above.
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
  // The tag must be plain IEEE float, so an extensible record is refused even when its sub-format
  // is float.
  return format != nullptr && format->wFormatTag == WAVE_FORMAT_IEEE_FLOAT &&
         format->wBitsPerSample == 32 && format->nChannels >= 1 &&
         format->nChannels <= kMeterMaxChannels;
}

// The levels travel through three blocks: the mixer thread fills its own block and swaps it
// with the shared one by an atomic exchange; a reader swaps the shared one in when it is
// fresh. Each block is touched by one side at a time and neither side ever waits. One thread
// at a time reads.
class VolumeMeter final : public IXAPO, public IXAPOParameters {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    // The two bases sit at different addresses, so each id needs its own cast. IUnknown is
    // answered through IXAPO, which gives one stable identity pointer whichever interface is
    // asked.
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
    // The result is kept in a local because the member is gone after the delete, and only the
    // thread that sees 0 deletes.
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
    // No alternative format is offered; the caller gets null along with the refusal.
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
    // channels_ is 0 until the first successful lock. A disabled pass publishes nothing, so
    // readers keep the levels of the last enabled one.
    if (!enabled || channels_ == 0) return;
    MeterLevels& levels = blocks_[writer_block_];
    // Clearing first makes a silent or empty buffer publish zeros, and keeps sums from this
    // block's earlier use out of the new ones.
    levels = MeterLevels{};
    const UINT32 frames = input->ValidFrameCount;
    if (input->BufferFlags == XAPO_BUFFER_VALID && frames > 0) {
      const float* samples = static_cast<const float*>(input->pBuffer);
      for (UINT32 f = 0; f < frames; ++f) {
        for (UINT32 c = 0; c < channels_; ++c) {
          const float v = samples[f * channels_ + c];
          levels.peak[c] = std::fmax(levels.peak[c], std::fabs(v));
          // rms holds the sum of squares until the loop below turns it into a level. Samples 0.6
          // and -0.8 sum to 1.0, and over 2 frames give sqrt(0.5), about 0.707, with a peak of
          // 0.8.
          levels.rms[c] += v * v;
        }
      }
      for (UINT32 c = 0; c < channels_; ++c) {
        levels.rms[c] = std::sqrt(levels.rms[c] / static_cast<float>(frames));
      }
    }
    // Publishes the filled block and takes back whichever was shared, read or not. On the first
    // pass 0 | 4 goes in and 1 comes out, so the next pass fills block 1.
    writer_block_ =
        shared_.exchange(writer_block_ | kMeterFresh, std::memory_order_acq_rel) & kMeterIndexMask;
  }
  UINT32 CalcInputFrames(UINT32 frames) override { return frames; }
  UINT32 CalcOutputFrames(UINT32 frames) override { return frames; }

  void SetParameters(const void*, UINT32) override {}
  void GetParameters(void* parameters, UINT32 size) override {
    if (parameters == nullptr || size < sizeof(XAUDIO2FX_VOLUMEMETER_LEVELS)) return;
    auto* out = static_cast<XAUDIO2FX_VOLUMEMETER_LEVELS*>(parameters);
    // Without the fresh bit the reader keeps its block, as swapping would bring back an older one.
    // The relaxed load suffices because only the reader clears the bit, and the exchange does the
    // acquiring.
    if ((shared_.load(std::memory_order_relaxed) & kMeterFresh) != 0) {
      reader_block_ = shared_.exchange(reader_block_, std::memory_order_acq_rel) & kMeterIndexMask;
    }
    const MeterLevels& levels = blocks_[reader_block_];
    // Entries beyond the locked channel count read as zero, since Process clears whole blocks.
    const UINT32 count = std::min(out->ChannelCount, kMeterMaxChannels);
    for (UINT32 c = 0; c < count; ++c) {
      if (out->pPeakLevels != nullptr) out->pPeakLevels[c] = levels.peak[c];
      if (out->pRMSLevels != nullptr) out->pRMSLevels[c] = levels.rms[c];
    }
  }

 private:
  // Block numbers 0 to 2 fit in the low two bits and the flag is the third, so 0x6 means block 2,
  // not yet read.
  static constexpr std::uint32_t kMeterFresh = 0x4;
  static constexpr std::uint32_t kMeterIndexMask = 0x3;

  struct MeterLevels {
    float peak[kMeterMaxChannels];
    float rms[kMeterMaxChannels];
  };

  // Private, so that the object can only end through Release.
  ~VolumeMeter() = default;

  std::atomic<ULONG> references_{1};
  UINT32 channels_ = 0;
  MeterLevels blocks_[3] = {};
  // Together with the two members below, this starts the blocks as 1, 0 and 2. Exchanges only swap
  // these numbers, so no two holders ever have the same block. The fresh bit is clear, so a read
  // before the first pass gives zeros.
  std::atomic<std::uint32_t> shared_{1};
  std::uint32_t writer_block_ = 0;  // the mixer thread's
  std::uint32_t reader_block_ = 2;  // the reading thread's
};

}  // namespace

HRESULT XAudio2CreateVolumeMeter(IUnknown** effect) {
  if (effect == nullptr) return E_POINTER;
  // The nothrow form turns a failed allocation into an error code instead of an exception.
  auto* meter = new (std::nothrow) VolumeMeter();
  if (meter == nullptr) return E_OUTOFMEMORY;
  *effect = static_cast<IXAPO*>(meter);
  return S_OK;
}

}  // namespace plat::audio
