// The headless output driver: nothing plays and no thread runs; RunPasses renders passes on
// the caller's thread, so a test advances the whole voice graph deterministically, and the
// mastering voice's output is kept for reading back.
#pragma once

#include <mutex>
#include <vector>

#include "platform/audio/backend.h"

namespace plat::audio {

class OfflineBackend final : public Backend {
 public:
  explicit OfflineBackend(UINT32 default_channels = 2) : default_channels_(default_channels) {}

  UINT32 DefaultChannels() const override { return default_channels_; }
  HRESULT Open(UINT32 channels, PassSource* source) override;
  void Close() override;

  // Renders `count` passes now; returns how many ran (none while no mastering voice is open).
  UINT32 RunPasses(UINT32 count);
  // The mastering voice's output since the last take: interleaved float frames.
  std::vector<float> TakeOutput();
  // Keep the output (on by default); off saves the copies in long runs.
  void SetKeepOutput(bool keep);
  UINT32 OutputChannels() const;

 private:
  UINT32 default_channels_;
  mutable std::mutex mutex_;
  PassSource* source_ = nullptr;
  UINT32 channels_ = 0;
  bool keep_output_ = true;
  std::vector<float> pass_;
  std::vector<float> output_;
};

}  // namespace plat::audio
