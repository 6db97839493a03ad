/*
 * Plays the engine's passes through an SDL audio device. SDL calls Pull on its own thread, and
 * Fill answers with samples from pass_, asking the PassSource for a new pass when the old one is
 * used up. Open sets source_ and pass_ before it lets the device run, and Close stops the device
 * before it clears source_; that order takes the place of a lock. When SDL cannot start or no
 * device opens, a notice goes out and Open returns an error.
 */
#include "platform/audio/sdl_backend.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/driver.h"
#include "platform/audio/xaudio2.h"

namespace plat::audio {

namespace {

// ALSA prints every failed device probe on stderr (eight lines where there is no sound
// card) unless its error handler is replaced; SDL loads the library itself, so the handler
// goes into the same copy, loaded here first and kept for the process.
using SdlAlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                     const char* format, ...);
void SdlAlsaQuiet(const char*, int, const char*, int, const char*, ...) {}

void SdlQuietAlsa() {
  static std::once_flag once;
  // Runs once per process, however many backends are made. Where the library or the symbol is
  // absent, nothing is replaced and audio start goes on.
  std::call_once(once, [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return;
    using SetHandler = int (*)(SdlAlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
      set(&SdlAlsaQuiet);
  });
}

// SDL's reason, on one line.
std::string SdlAudioError() {
  std::string error = SDL_GetError();
  std::replace(error.begin(), error.end(), '\n', ' ');
  return error.empty() ? "no reason given" : error;
}

void TellNoSound(const std::string& why) {
  TellAudioNoticeOnce("no sound device (" + why + "); the game runs without sound");
}

bool SdlStartAudio() {
  // Has to come before the SDL call, since starting the subsystem is what probes the ALSA devices.
  SdlQuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
  TellNoSound("SDL audio cannot start: " + SdlAudioError());
  return false;
}

class SdlBackend final : public Backend {
 public:
  SdlBackend() : initialised_(SdlStartAudio()) {}
  ~SdlBackend() override {
    Close();
    // SDL counts subsystem starts, so only a start that succeeded is paired with a quit.
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  UINT32 DefaultChannels() const override {
    SDL_AudioSpec device_format{};
    char* name = nullptr;
    // SDL allocates the name even though only the channel count is wanted, so it is freed here. A
    // count outside 1 to 8, or no answer, gives stereo.
    if (initialised_ && SDL_GetDefaultAudioInfo(&name, &device_format, 0) == 0) {
      SDL_free(name);
      if (device_format.channels >= 1 && device_format.channels <= 8) return device_format.channels;
    }
    return 2;
  }

  HRESULT Open(UINT32 channels, PassSource* source) override {
    if (!initialised_ || device_ != 0 || source == nullptr) return XAUDIO2_E_DEVICE_INVALIDATED;
    source_ = source;
    channels_ = channels;
    pass_.assign(static_cast<std::size_t>(channels) * kPassFrames, 0.0f);
    pass_used_ = pass_.size();  // empty: the first pull renders a pass
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(kMixSampleRate);
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = kPassFrames;
    want.callback = &SdlBackend::Pull;
    want.userdata = this;
    SDL_AudioSpec have{};
    // With no changes allowed, the callback gets the format asked for in want, so Fill can write
    // floats without looking at have.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      TellNoSound("no audio device can be opened: " + SdlAudioError());
      source_ = nullptr;
      return XAUDIO2_E_DEVICE_INVALIDATED;
    }
    SDL_PauseAudioDevice(device_, 0);
    return S_OK;
  }

  void Close() override {
    if (device_ == 0) return;
    // Waits for a running callback to return.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    source_ = nullptr;
  }

 private:
  static void SDLCALL Pull(void* self, Uint8* stream, int length) {
    static_cast<SdlBackend*>(self)->Fill(reinterpret_cast<float*>(stream),
                                         static_cast<std::size_t>(length) / sizeof(float));
  }

  void Fill(float* out, std::size_t samples) {
    while (samples > 0) {
      if (pass_used_ == pass_.size()) {
        source_->RenderPass(pass_.data());
        pass_used_ = 0;
      }
      // Callback and pass lengths need not match. With 1000 samples in a pass, a request for 1500
      // takes 1000, renders again and takes 500; the next callback goes on from sample 500.
      const std::size_t take = std::min(samples, pass_.size() - pass_used_);
      std::memcpy(out, pass_.data() + pass_used_, take * sizeof(float));
      pass_used_ += take;
      out += take;
      samples -= take;
    }
  }

  bool initialised_;
  SDL_AudioDeviceID device_ = 0;
  PassSource* source_ = nullptr;
  UINT32 channels_ = 0;
  std::vector<float> pass_;
  std::size_t pass_used_ = 0;
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace plat::audio
