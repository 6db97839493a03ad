/*
 * Pulls passes from a source on a dedicated thread and discards the samples. Open creates the stop
 * event before starting the thread, which renders what is due and then sleeps on that event until
 * the next pass time.
 */
#include "platform/audio/paced_backend.h"

#include <cstdint>
#include <thread>
#include <vector>

#include "platform/audio/xaudio2.h"
#include "platform/os/clock.h"
#include "platform/os/sync.h"

namespace plat::audio {

namespace {

// Multiplies first: kPassFrames / kMixSampleRate alone would truncate to 0 in integers.
constexpr std::int64_t kPacedPassTicks = plat::os::kCounterFrequency * kPassFrames / kMixSampleRate;
constexpr std::int64_t kPacedTicksPerMs = plat::os::kCounterFrequency / 1'000;

std::int64_t PacedCounterNow() {
  std::int64_t count = 0;
  plat::os::QueryPerformanceCounter(&count);
  return count;
}

class PacedBackend final : public Backend {
 public:
  explicit PacedBackend(UINT32 default_channels) : default_channels_(default_channels) {}
  ~PacedBackend() override { Close(); }
  PacedBackend(const PacedBackend&) = delete;
  PacedBackend& operator=(const PacedBackend&) = delete;

  UINT32 DefaultChannels() const override { return default_channels_; }

  HRESULT Open(UINT32 channels, PassSource* source) override {
    if (thread_.joinable() || source == nullptr || channels == 0) return XAUDIO2_E_INVALID_CALL;
    stop_ = plat::os::CreateEvent(true, false);
    if (stop_ == nullptr) return E_FAIL;
    pass_.assign(static_cast<std::size_t>(channels) * kPassFrames, 0.0f);
    thread_ = std::thread([this, source] { Pull(*source); });
    return S_OK;
  }

  void Close() override {
    if (!thread_.joinable()) return;
    plat::os::SetEvent(stop_);
    // The join comes before CloseHandle because the thread still waits on the handle. A caller
    // holding a lock that RenderPass needs would block here forever.
    thread_.join();
    plat::os::CloseHandle(stop_);
    stop_ = nullptr;
  }

 private:
  void Pull(PassSource& source) {
    std::int64_t due = PacedCounterNow();
    for (;;) {
      const std::int64_t now = PacedCounterNow();
      for (UINT32 i = 0; i < kPacedCatchUpPasses && due <= now; ++i, due += kPacedPassTicks) {
        source.RenderPass(pass_.data());
      }
      // Still behind after the catch-up limit: with due 250 ms late, ten passes bring it to 150 ms
      // late, and the schedule restarts one pass after now.
      if (due <= now) due = now + kPacedPassTicks;
      // Rounds up, so 9.2 ms left waits 10 ms; rounding down would turn the last fraction of a
      // millisecond into zero-length waits.
      const auto wait =
          static_cast<plat::os::DWORD>((due - now + kPacedTicksPerMs - 1) / kPacedTicksPerMs);
      if (plat::os::WaitForSingleObject(stop_, wait) != plat::os::WAIT_TIMEOUT) return;
    }
  }

  UINT32 default_channels_;
  plat::os::HANDLE stop_ = nullptr;
  std::vector<float> pass_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<Backend> CreatePacedBackend(UINT32 default_channels) {
  return std::make_unique<PacedBackend>(default_channels);
}

}  // namespace plat::audio
