// The output driver an engine is made on, chosen once at start-up the way the graphics layer
// chooses its device: the program installs the SDL driver; without one, engines get the
// offline driver with two channels.
#pragma once

#include <functional>
#include <memory>

#include "platform/audio/backend.h"
#include "platform/audio/xaudio2.h"

namespace plat::audio {

using BackendFactory = std::function<std::unique_ptr<Backend>()>;

// Every later XAudio2Create makes its backend with `factory` (null restores the default).
void InstallAudioDriver(BackendFactory factory);

// An engine over the given backend (one reference).
HRESULT CreateAudioEngine(std::unique_ptr<Backend> backend, IXAudio2** engine);

}  // namespace plat::audio
