/*
 * Renders passes inside the caller's RunPasses call and appends them to a buffer that TakeOutput
 * hands over. One mutex covers the source pointer and both buffers, so Close waits for a running
 * batch and no pass starts after it returns.
 */
#include "platform/audio/offline_backend.h"

#include "platform/audio/xaudio2.h"

namespace plat::audio {

HRESULT OfflineBackend::Open(UINT32 channels, PassSource* source) {
  std::lock_guard lock(mutex_);
  if (source_ != nullptr || source == nullptr) return XAUDIO2_E_INVALID_CALL;
  source_ = source;
  channels_ = channels;
  pass_.assign(static_cast<std::size_t>(channels) * kPassFrames, 0.0f);
  return S_OK;
}

void OfflineBackend::Close() {
  std::lock_guard lock(mutex_);
  source_ = nullptr;
}

UINT32 OfflineBackend::RunPasses(UINT32 count) {
  std::lock_guard lock(mutex_);
  if (source_ == nullptr) return 0;
  for (UINT32 i = 0; i < count; ++i) {
    source_->RenderPass(pass_.data());
    // Grows by channels * kPassFrames floats per pass until the next take.
    if (keep_output_) output_.insert(output_.end(), pass_.begin(), pass_.end());
  }
  return count;
}

std::vector<float> OfflineBackend::TakeOutput() {
  std::lock_guard lock(mutex_);
  std::vector<float> taken;
  // The swap moves the samples out without copying and leaves output_ empty.
  taken.swap(output_);
  return taken;
}

void OfflineBackend::SetKeepOutput(bool keep) {
  std::lock_guard lock(mutex_);
  keep_output_ = keep;
}

UINT32 OfflineBackend::OutputChannels() const {
  std::lock_guard lock(mutex_);
  return channels_;
}

}  // namespace plat::audio
