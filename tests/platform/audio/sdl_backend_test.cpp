#include "platform/audio/sdl_backend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/audio/driver.h"

namespace plat::audio {
namespace {

class PassCounter : public IXAudio2EngineCallback {
 public:
  void OnProcessingPassStart() override {}
  void OnProcessingPassEnd() override { ++passes; }
  void OnCriticalError(HRESULT) override {}
  std::atomic<int> passes{0};
};

// SDL's dummy output consumes audio at the real rate without a sound card.
TEST(SdlAudioBackend, TheDeviceCallbackPullsPasses) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  IXAudio2* engine = nullptr;
  ASSERT_EQ(CreateAudioEngine(CreateSdlBackend(), &engine), S_OK);
  PassCounter counter;
  engine->RegisterForCallbacks(&counter);
  IXAudio2MasteringVoice* master = nullptr;
  const HRESULT hr = engine->CreateMasteringVoice(&master, 2);
  if (FAILED(hr)) {
    engine->Release();
    GTEST_SKIP() << "no SDL audio output here";
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (counter.passes < 5 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(counter.passes, 5);
  master->DestroyVoice();
  const int after_close = counter.passes;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(counter.passes, after_close);  // no pass after the device closed
  engine->Release();
}

}  // namespace
}  // namespace plat::audio
