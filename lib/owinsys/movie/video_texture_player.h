// Movie playback to the screen: CVideoTexturePlayer owns a movie graph whose pictures end in
// the video-texture renderer, and PlayMovieToTexture plays a file synchronously through it on
// the main thread: the application's frame step runs the movie's frames (the stop signal,
// the window messages, pacing at 29.97 frames a second, the texture drawn letter-boxed on a
// black screen), keeping the sound engine alive and following the music volume.
#pragma once

#include <cstdint>
#include <string>

#include "lib/owinsys/movie/video_texture_renderer.h"
#include "platform/movie/dshow.h"
#include "platform/win/window.h"

// 1 / 29.97 s in 100 ns units: the drawing pace.
inline constexpr int64_t kMovieFrameTicks = 333'667;

// The IBasicAudio volume of a level 0..15 (15 and above: full; below 0: level 0).
int32_t MovieVolumeOfLevel(int32_t level);
// The level of a music volume option 0..100: ((B × 75) / 100) × 15 / 99, clamped to 0..15.
int32_t MovieLevelOfMusicVolume(int32_t musicVolume);

struct MovieRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};
// The largest rectangle of the picture's aspect centred on a screen of W × H; empty for a
// picture without size.
MovieRect LetterBoxMovie(int32_t screenWidth, int32_t screenHeight, int32_t videoWidth,
                         int32_t videoHeight);

class CVideoTexturePlayer {
 public:
  enum State : int32_t { kStopped = 0, kBuilding = 1, kRunning = 2, kPaused = 3, kReleased = 4 };

  CVideoTexturePlayer() = default;
  ~CVideoTexturePlayer() { Release(); }
  CVideoTexturePlayer(const CVideoTexturePlayer&) = delete;
  CVideoTexturePlayer& operator=(const CVideoTexturePlayer&) = delete;

  HRESULT BuildGraph(const std::u16string& path, float framesPerSecond, bool withAudio, bool loop);
  // Only while building: a second source for the sound, rendered through the graph.
  HRESULT AddAudioSource(const std::u16string& path);
  void Release();
  CVideoTexturePlayer* PollEvents();
  int32_t CurrentFrame();
  void Draw(int32_t x, int32_t y, int32_t width, int32_t height);
  HRESULT SetVolumeLevel(int32_t level);
  void Run();
  void Pause();
  void Stop();
  void SeekToFrame(int32_t frame);
  void StepForward();
  void StepBack();
  void SetRate(double rate);
  double GetFrameCount();

  int32_t GetState() const { return m_state; }
  void SetState(int32_t state) { m_state = state; }
  MovieRect GetDrawRect() const { return {m_draw_x, m_draw_y, m_draw_width, m_draw_height}; }
  void SetDrawRect(const MovieRect& r);
  int32_t VideoWidth() const { return m_renderer != nullptr ? m_renderer->VideoWidth() : 0; }
  int32_t VideoHeight() const { return m_renderer != nullptr ? m_renderer->VideoHeight() : 0; }
  CVideoTextureRenderer* Renderer() const { return m_renderer; }
  plat::movie::IGraphBuilder* Graph() const { return m_graph; }
  void LockRenderer();
  void UnlockRenderer();

 private:
  int32_t m_state = kReleased;
  plat::movie::IGraphBuilder* m_graph = nullptr;
  plat::movie::IMediaControl* m_control = nullptr;
  plat::movie::IMediaSeeking* m_seeking = nullptr;
  plat::movie::IMediaEvent* m_events = nullptr;
  plat::movie::IBaseFilter* m_renderer_filter = nullptr;
  CVideoTextureRenderer* m_renderer = nullptr;
  float m_fps = 30.0f;
  int32_t m_draw_x = 0, m_draw_y = 0, m_draw_width = 0, m_draw_height = 0;
  float m_aspect = 0.0f;
  int32_t m_loop = 0;
};

using MovieFrameCallback = void (*)(int32_t frame);

struct CMoviePlayback {
  CVideoTexturePlayer* player = nullptr;
  MovieFrameCallback callback = nullptr;
};

// Plays the movie to its end through the application's frame step (none without an
// application); 1 when it could not be started, else 0. The flag is read on
// entry (non-zero: the user may skip) and written on return (1: interrupted, else 0).
int32_t PlayMovieToTexture(const char* path, uint8_t* interruptFlag, MovieFrameCallback callback);
// Act on the playback in progress; nothing when none.
void PauseMovie();
void ResumeMovie();
void SetMovieVolume(int32_t level);
void StopMovie();
// The playback in progress, or null.
CMoviePlayback* CurrentMoviePlayback();
