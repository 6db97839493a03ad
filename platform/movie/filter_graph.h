// The filter graph behind CLSID_FilterGraph. RenderFile (or Render and Connect on the file
// source's pins) connects the picture stream to a video renderer of the graph (the caller's
// CBaseVideoRenderer, else a video window that keeps its settings and draws nothing) and the
// sound stream to an audio renderer: one source voice on the engine the audio output source
// hands over. One streaming thread per graph decodes ahead and presents each picture at its
// time on the graph's clock: the voice's samples played while there is sound, else the
// process's monotonic counter (the manual test clock in tests).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/audio/xaudio2.h"
#include "platform/movie/dshow.h"

namespace plat::movie {

// Where a graph's sound goes: an engine (with a reference the graph takes over) and the voice
// the movie's voice sends to (null: the engine's mastering voice). No engine: no sound.
struct MovieAudioOutput {
  plat::audio::IXAudio2* engine = nullptr;
  plat::audio::IXAudio2Voice* send = nullptr;
};
using MovieAudioOutputSource = std::function<MovieAudioOutput()>;
// Asked by every graph that renders a sound stream; null (the default): no sound.
void SetMovieAudioOutputSource(MovieAudioOutputSource source);

// Blocks until the graph's streaming thread has handled every wake-up so far and waits for a
// time on its clock that has not come (tests step the clock and then wait here). False after
// `guardMs` of real time, or when `graph` is none of the layer's graphs.
bool WaitForMovieStreamingIdle(IUnknown* graph, std::uint32_t guardMs = 60'000);

}  // namespace plat::movie
