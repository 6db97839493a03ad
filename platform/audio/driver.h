// The output driver an engine is made on, chosen once at start-up the way the graphics layer
// chooses its device: the program installs the SDL driver; without one, engines get the
// offline driver with two channels.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/audio/backend.h"
#include "platform/audio/xaudio2.h"

namespace plat::audio {

using BackendFactory = std::function<std::unique_ptr<Backend>()>;

// Every later XAudio2Create makes its backend with `factory` (null restores the default).
void InstallAudioDriver(BackendFactory factory);

// An engine over the given backend (one reference).
HRESULT CreateAudioEngine(std::unique_ptr<Backend> backend, IXAudio2** engine);

// Where the layer tells the user what they will notice (the game runs without sound): one
// line without a line feed; null: nowhere. A notice is told once a process; installing a
// handler starts afresh.
using AudioNoticeHandler = std::function<void(const std::string& line)>;
void SetAudioNoticeHandler(AudioNoticeHandler handler);
// Tells the notice unless one was told since the handler was installed (for the drivers).
void TellAudioNoticeOnce(const std::string& line);

}  // namespace plat::audio
