// The output driver for play: an SDL2 audio device whose callback pulls passes from the
// engine (SDL converts to the device's own format when it differs).
#pragma once

#include <memory>

#include "platform/audio/backend.h"

namespace plat::audio {

std::unique_ptr<Backend> CreateSdlBackend();

}  // namespace plat::audio
