#include "platform/audio/sdl_backend.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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
  // Only a guard against a hang: how fast the passes come is not this test's business.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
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

// Sets an environment variable (null: unsets it) for the life of the object.
class SdlBackendTestEnv {
 public:
  SdlBackendTestEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~SdlBackendTestEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  SdlBackendTestEnv(const SdlBackendTestEnv&) = delete;
  SdlBackendTestEnv& operator=(const SdlBackendTestEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// What the process writes to stderr (file descriptor 2) while the object lives.
class SdlBackendStderr {
 public:
  SdlBackendStderr()
      : path_(std::filesystem::temp_directory_path() /
              ("hz_sdl_stderr_" + std::to_string(getpid()))) {
    std::fflush(stderr);
    saved_ = dup(2);
    const int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    close(file);
  }
  ~SdlBackendStderr() {
    Restore();
    std::filesystem::remove(path_);
  }
  SdlBackendStderr(const SdlBackendStderr&) = delete;
  SdlBackendStderr& operator=(const SdlBackendStderr&) = delete;
  std::string Take() {
    Restore();
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  std::filesystem::path path_;
  int saved_ = -1;
};

// Without a usable sound device the sound libraries say nothing on stderr; the layer tells
// once, in one line of its own, that the game runs without sound.
TEST(SdlAudioBackend, WithoutASoundDeviceTheLayerTellsOnceAndTheLibrariesSayNothing) {
  const struct {
    const char* what;
    const char* driver;
    const char* line;  // the start of the one notice
  } cases[] = {
      // ALSA on a device that is not there, as on a machine without a sound card.
      {"ALSA without the device", "alsa", "no sound device (no audio device can be opened: "},
      {"no such SDL driver", "hz-no-such-driver", "no sound device (SDL audio cannot start: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SdlBackendTestEnv driver("SDL_AUDIODRIVER", c.driver);
    SdlBackendTestEnv device("AUDIODEV", "hz_no_such_device");
    std::vector<std::string> notices;
    SetAudioNoticeHandler([&notices](const std::string& line) { notices.push_back(line); });
    SdlBackendStderr err;
    for (int attempt = 0; attempt < 2; ++attempt) {
      IXAudio2* engine = nullptr;
      ASSERT_EQ(CreateAudioEngine(CreateSdlBackend(), &engine), S_OK);
      IXAudio2MasteringVoice* master = nullptr;
      EXPECT_TRUE(FAILED(engine->CreateMasteringVoice(&master, 2)));
      engine->Release();
    }
    const std::string said = err.Take();
    SetAudioNoticeHandler(nullptr);
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
    ASSERT_EQ(notices.size(), 1u);  // once, though the device was asked for twice
    EXPECT_EQ(notices[0].rfind(c.line, 0), 0u) << notices[0];
    EXPECT_EQ(notices[0].find('\n'), std::string::npos);
    EXPECT_NE(notices[0].find("); the game runs without sound"), std::string::npos) << notices[0];
  }
}

}  // namespace
}  // namespace plat::audio
