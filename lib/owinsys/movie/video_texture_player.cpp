#include "lib/owinsys/movie/video_texture_player.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/gfx/graphics_device.h"
#include "lib/owinsys/app/d3d_system.h"
#include "lib/owinsys/app/d3dapp.h"
#include "platform/movie/filter_graph.h"
#include "platform/text/code_page.h"

namespace movie = plat::movie;
namespace win = plat::win;
using plat::movie::FAILED;
using plat::movie::SUCCEEDED;

namespace {

constexpr std::array<int32_t, 16> kMovieVolumeTable = {
    -10'000, -3'000, -2'000, -1'500, -1'000, -800, -600, -500,
    -400,    -300,   -250,   -200,   -150,   -100, -50,  0};
// The music volume's share the player keeps.
constexpr int32_t kMovieMusicShare = 75;
// Characters of the wide path, terminator included.
constexpr std::size_t kMoviePathChars = 520;

CMoviePlayback* g_movie_playback = nullptr;

template <class T>
void ReleaseMovieInterface(T*& p) {
  if (p != nullptr) p->Release();
  p = nullptr;
}

// The screen the movie is boxed into: the back buffer in a window (the display mode is the
// desktop's there, larger than what is shown), the display mode in full screen.
void MovieScreenSize(int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
  CD3D9System* system = CD3D9System::GetInstance();
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (system != nullptr && !system->IsWindowed()) {
    if (const ModeEntry* mode = system->GetCurrentMode()) {
      width = static_cast<int32_t>(mode->width);
      height = static_cast<int32_t>(mode->height);
    }
  }
  if ((width == 0 || height == 0) && device != nullptr) {
    width = device->GetBackBufferWidth();
    height = device->GetBackBufferHeight();
  }
}

int32_t MovieSettingsLevel() {
  od3d_app* app = od3d_app::GetInstance();
  return MovieLevelOfMusicVolume(app != nullptr ? app->GetMusicVolume() : 100);
}

bool IsMovieSkipMessage(win::UINT message) {
  return message == win::WM_LBUTTONDOWN || message == win::WM_RBUTTONDOWN ||
         message == win::WM_LBUTTONDBLCLK || message == win::WM_SYSCOMMAND;
}

// The playback's frames as the application's frame step runs them: the step paces them at
// the drawing period, takes the window messages (a skip, a minimised window and the desktop's
// close request end the movie as an interruption) and the program's stop, keeps the volume
// and the sound engine going, and draws the texture letter-boxed on black.
class CMovieFrames final : public MovieFrameSource {
 public:
  CMovieFrames(od3d_app& app, CMoviePlayback& playback, bool skippable)
      : app_(app), playback_(playback), skippable_(skippable) {}

  double FrameMs() const override { return double(kMovieFrameTicks) / 10'000.0; }

  bool TakeMessage(const win::MSG& msg) override {
    if ((app_.m_hwnd != nullptr && win::IsIconic(app_.m_hwnd)) ||
        (skippable_ && IsMovieSkipMessage(msg.message))) {
      interrupted_ = true;
      return true;
    }
    // The desktop's close request ends the movie too, once the window procedure had it.
    if (msg.message == win::WM_CLOSE) interrupted_ = true;
    return false;
  }

  bool HasEnded() const override { return played_out_ || interrupted_; }
  bool Interrupted() const { return interrupted_; }

  void Update() override {
    if (HasEnded()) return;
    win::SetThreadExecutionState(win::ES_SYSTEM_REQUIRED);
    CVideoTexturePlayer& player = *playback_.player;
    if (player.PollEvents()->GetState() == CVideoTexturePlayer::kStopped) {
      played_out_ = true;
      return;
    }
    // A program asked to stop does not wait for the movie's end; its close follows once the
    // modal loops around the movie have ended.
    if (app_.OnMovieFrame()) {
      interrupted_ = true;
      return;
    }
    player.SetVolumeLevel(app_.m_active && app_.m_activated ? MovieSettingsLevel() : 0);
    app_.UpdateMovieSound();
  }

  void Draw() override {
    obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
    if (device == nullptr) return;
    CVideoTexturePlayer& player = *playback_.player;
    device->ApplyRenderTargets();
    device->Flush2DBatch();
    device->Clear(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil, 0, 1.0f, 0);
    if (!device->Begin2D()) return;
    player.LockRenderer();
    const int32_t frame = player.CurrentFrame();
    device->Set2DPixelMode(3, nullptr);
    const MovieRect r = player.GetDrawRect();
    player.Draw(r.x, r.y, r.width, r.height);
    device->Set2DPixelMode(4, nullptr);
    if (playback_.callback != nullptr) playback_.callback(frame);
    device->End2D();
    player.UnlockRenderer();
  }

 private:
  od3d_app& app_;
  CMoviePlayback& playback_;
  bool skippable_;
  bool played_out_ = false;
  bool interrupted_ = false;
};

// The playback: the application's frame step until the movie has played out or was
// interrupted; 1 then, 0 when it could not start.
int32_t PlayMovieLoop(od3d_app& app, CMoviePlayback& playback, const std::u16string& path,
                      int32_t level, uint8_t* flag) {
  const bool skippable = *flag != 0;
  *flag = 0;
  if (playback.player == nullptr) playback.player = new CVideoTexturePlayer();
  CVideoTexturePlayer& player = *playback.player;
  if (FAILED(player.BuildGraph(path, 29.97f, true, false))) {
    delete playback.player;
    playback.player = nullptr;
    return 0;
  }
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  MovieScreenSize(screenWidth, screenHeight);
  player.SetDrawRect(
      LetterBoxMovie(screenWidth, screenHeight, player.VideoWidth(), player.VideoHeight()));
  player.SetVolumeLevel(level);
  player.Run();
  player.PollEvents();
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device != nullptr) {
    device->EndFrame();
    device->Present(nullptr);
  }
  CMovieFrames frames(app, playback, skippable);
  MovieFrameSource* previous = app.SetMovieFrameSource(&frames);
  win::MSG* msg = app.GetMessageRecord();
  while (!frames.HasEnded() && msg->message != win::WM_QUIT) app.RunFrame(msg);
  app.SetMovieFrameSource(previous);
  // The loop's end (a quit message) cuts the movie short as well.
  *flag = frames.HasEnded() && !frames.Interrupted() ? 0 : 1;
  return 1;
}

}  // namespace

int32_t MovieVolumeOfLevel(int32_t level) {
  return kMovieVolumeTable[static_cast<std::size_t>(std::clamp(level, 0, 15))];
}

int32_t MovieLevelOfMusicVolume(int32_t musicVolume) {
  return std::clamp(musicVolume * kMovieMusicShare / 100 * 15 / 99, 0, 15);
}

MovieRect LetterBoxMovie(int32_t screenWidth, int32_t screenHeight, int32_t videoWidth,
                         int32_t videoHeight) {
  MovieRect r;
  if (videoWidth <= 0 || videoHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return r;
  if (static_cast<float>(screenWidth) / static_cast<float>(screenHeight) >
      static_cast<float>(videoWidth) / static_cast<float>(videoHeight)) {
    r.height = screenHeight;
    r.width = static_cast<int32_t>(int64_t{screenHeight} * videoWidth / videoHeight);
    r.x = (screenWidth - r.width) / 2;
  } else {
    r.width = screenWidth;
    r.height = static_cast<int32_t>(int64_t{screenWidth} * videoHeight / videoWidth);
    r.y = (screenHeight - r.height) / 2;
  }
  return r;
}

HRESULT CVideoTexturePlayer::BuildGraph(const std::u16string& path, float framesPerSecond,
                                        bool withAudio, bool loop) {
  m_state = kBuilding;
  HRESULT result =
      movie::CoCreateInstance(movie::CLSID_FilterGraph, nullptr, movie::CLSCTX_INPROC,
                              movie::IID_IGraphBuilder, reinterpret_cast<void**>(&m_graph));
  if (FAILED(result)) return result;
  HRESULT made = gfx9::S_OK;
  m_renderer = new CVideoTextureRenderer(nullptr, &made);
  m_renderer_filter = m_renderer;
  if (FAILED(made)) return made;
  result = m_graph->AddFilter(m_renderer_filter, u"VideoTextureRenderer");
  if (FAILED(result)) return result;

  movie::IBaseFilter* source = nullptr;
  result = movie::CoCreateInstance(movie::CLSID_WMAsfReader, nullptr, movie::CLSCTX_INPROC,
                                   movie::IID_IBaseFilter, reinterpret_cast<void**>(&source));
  if (FAILED(result)) return result;
  result = m_graph->AddFilter(source, u"SOURCE");
  movie::IFileSourceFilter* file = nullptr;
  if (SUCCEEDED(result)) {
    result = source->QueryInterface(movie::IID_IFileSourceFilter, reinterpret_cast<void**>(&file));
  }
  if (SUCCEEDED(result)) result = file->Load(path.c_str(), nullptr);
  ReleaseMovieInterface(file);
  movie::IPin* output = nullptr;
  if (SUCCEEDED(result) && FAILED(source->FindPin(u"Output", &output))) {
    movie::IBasicAudio* audio = nullptr;
    m_graph->QueryInterface(movie::IID_IBasicAudio, reinterpret_cast<void**>(&audio));
    result = m_graph->RenderFile(path.c_str(), nullptr);
    if (SUCCEEDED(result) && audio != nullptr) audio->put_Volume(withAudio ? 0 : -10'000);
    ReleaseMovieInterface(audio);
  } else if (SUCCEEDED(result) && withAudio) {
    result = m_graph->Render(output);
  } else if (SUCCEEDED(result)) {
    movie::IPin* input = nullptr;
    result = m_renderer->FindPin(u"In", &input);
    if (SUCCEEDED(result)) result = m_graph->Connect(output, input);
    ReleaseMovieInterface(input);
  }
  ReleaseMovieInterface(output);
  ReleaseMovieInterface(source);
  if (FAILED(result)) return result;

  result = m_graph->QueryInterface(movie::IID_IMediaControl, reinterpret_cast<void**>(&m_control));
  if (SUCCEEDED(result)) {
    result =
        m_graph->QueryInterface(movie::IID_IMediaSeeking, reinterpret_cast<void**>(&m_seeking));
  }
  movie::DWORD capabilities = 0;
  if (SUCCEEDED(result)) result = m_seeking->GetCapabilities(&capabilities);
  if (SUCCEEDED(result)) {
    result = m_graph->QueryInterface(movie::IID_IMediaEvent, reinterpret_cast<void**>(&m_events));
  }
  if (FAILED(result)) return result;
  // A movie without a picture has nothing to draw (and no aspect to box by).
  if (m_renderer->VideoWidth() <= 0 || m_renderer->VideoHeight() <= 0) {
    return movie::VFW_E_CANNOT_RENDER;
  }
  m_fps = framesPerSecond;
  m_draw_x = 0;
  m_draw_y = 0;
  m_draw_width = m_renderer->VideoWidth();
  m_draw_height = m_renderer->VideoHeight();
  m_aspect = static_cast<float>(m_draw_width) / static_cast<float>(m_draw_height);
  m_loop = loop ? 1 : 0;
  return gfx9::S_OK;
}

HRESULT CVideoTexturePlayer::AddAudioSource(const std::u16string& path) {
  if (m_state != kBuilding || m_graph == nullptr) return gfx9::E_FAIL;
  movie::IBaseFilter* source = nullptr;
  HRESULT result =
      movie::CoCreateInstance(movie::CLSID_WMAsfReader, nullptr, movie::CLSCTX_INPROC,
                              movie::IID_IBaseFilter, reinterpret_cast<void**>(&source));
  if (SUCCEEDED(result)) result = m_graph->AddFilter(source, u"AUDIOSOURCE");
  movie::IFileSourceFilter* file = nullptr;
  if (SUCCEEDED(result)) {
    result = source->QueryInterface(movie::IID_IFileSourceFilter, reinterpret_cast<void**>(&file));
  }
  if (SUCCEEDED(result)) result = file->Load(path.c_str(), nullptr);
  if (SUCCEEDED(result)) result = m_graph->RenderFile(path.c_str(), nullptr);
  ReleaseMovieInterface(file);
  ReleaseMovieInterface(source);
  return result;
}

void CVideoTexturePlayer::Release() {
  if (m_control != nullptr) Stop();
  m_state = kReleased;
  ReleaseMovieInterface(m_control);
  ReleaseMovieInterface(m_events);
  ReleaseMovieInterface(m_seeking);
  ReleaseMovieInterface(m_graph);
  ReleaseMovieInterface(m_renderer_filter);
  m_renderer = nullptr;
}

CVideoTexturePlayer* CVideoTexturePlayer::PollEvents() {
  if (m_events == nullptr) {
    m_state = kReleased;
    return this;
  }
  movie::LONG code = 0;
  movie::LONG_PTR param1 = 0;
  movie::LONG_PTR param2 = 0;
  if (m_events->GetEvent(&code, &param1, &param2, 0) == gfx9::S_OK) {
    // A stream that fails ends the movie as its end does: a damaged file never holds a
    // movie that cannot be skipped on the screen for ever.
    const bool ended =
        code == movie::EC_COMPLETE || code == movie::EC_ERRORABORT || code == movie::EC_USERABORT;
    if (ended && m_loop != 0 && code == movie::EC_COMPLETE) {
      SeekToFrame(0);
      Run();
    } else if (ended) {
      m_state = kStopped;
    }
    m_events->FreeEventParams(code, param1, param2);
  }
  return this;
}

int32_t CVideoTexturePlayer::CurrentFrame() {
  movie::LONGLONG position = 0;
  if (m_seeking == nullptr || FAILED(m_seeking->GetCurrentPosition(&position))) return -1;
  return static_cast<int32_t>(static_cast<double>(position) / 10'000'000.0 * m_fps + 0.5);
}

void CVideoTexturePlayer::Draw(int32_t x, int32_t y, int32_t width, int32_t height) {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device == nullptr || m_renderer == nullptr || m_renderer->Texture() == nullptr) return;
  obgl::CDX9Texture* texture = m_renderer->Texture();
  device->SetTexture(0, &texture->Record());
  const float textureWidth = texture->Record().width;
  const float textureHeight = texture->Record().height;
  // The texture holds the picture bottom-up: v runs from its height down to 0.
  device->DrawRect2D(x, y, x + width - 1, y + height - 1, 0.0f,
                     static_cast<float>(m_renderer->VideoHeight()) / textureHeight,
                     static_cast<float>(m_renderer->VideoWidth()) / textureWidth, 0.0f, 0xFFFFFFFFu,
                     0.0f);
}

HRESULT CVideoTexturePlayer::SetVolumeLevel(int32_t level) {
  if (m_graph == nullptr) return gfx9::E_FAIL;
  movie::IBasicAudio* audio = nullptr;
  HRESULT result =
      m_graph->QueryInterface(movie::IID_IBasicAudio, reinterpret_cast<void**>(&audio));
  if (SUCCEEDED(result)) result = audio->put_Volume(MovieVolumeOfLevel(level));
  ReleaseMovieInterface(audio);
  return result;
}

void CVideoTexturePlayer::Run() {
  if (m_control != nullptr) m_control->Run();
  m_state = kRunning;
}
void CVideoTexturePlayer::Pause() {
  if (m_control != nullptr) m_control->Pause();
  m_state = kPaused;
}
void CVideoTexturePlayer::Stop() {
  if (m_control != nullptr) m_control->Stop();
  m_state = kStopped;
}

void CVideoTexturePlayer::SeekToFrame(int32_t frame) {
  if (m_seeking == nullptr || m_fps <= 0.0f) return;
  movie::LONGLONG position =
      static_cast<movie::LONGLONG>(static_cast<double>(frame) / m_fps * 10'000'000.0);
  m_seeking->SetPositions(&position, movie::AM_SEEKING_AbsolutePositioning, nullptr,
                          movie::AM_SEEKING_NoPositioning);
}

void CVideoTexturePlayer::StepForward() {
  const int32_t frame = CurrentFrame();
  if (frame >= 0) SeekToFrame(frame + 1);
}

void CVideoTexturePlayer::StepBack() {
  const int32_t frame = CurrentFrame();
  if (frame >= 1) SeekToFrame(frame - 1);
}

void CVideoTexturePlayer::SetRate(double rate) {
  if (m_seeking != nullptr) m_seeking->SetRate(rate);
}

double CVideoTexturePlayer::GetFrameCount() {
  movie::LONGLONG duration = 0;
  if (m_seeking == nullptr || FAILED(m_seeking->GetDuration(&duration))) return -1.0;
  return static_cast<double>(duration) / 10'000'000.0 * m_fps;
}

void CVideoTexturePlayer::SetDrawRect(const MovieRect& r) {
  m_draw_x = r.x;
  m_draw_y = r.y;
  m_draw_width = r.width;
  m_draw_height = r.height;
}

void CVideoTexturePlayer::LockRenderer() {
  if (m_renderer != nullptr) m_renderer->Lock();
}
void CVideoTexturePlayer::UnlockRenderer() {
  if (m_renderer != nullptr) m_renderer->Unlock();
}

CMoviePlayback* CurrentMoviePlayback() { return g_movie_playback; }

int32_t PlayMovieToTexture(const char* path, uint8_t* interruptFlag, MovieFrameCallback callback) {
  uint8_t unused = 0;
  uint8_t* flag = interruptFlag != nullptr ? interruptFlag : &unused;
  if (path == nullptr) {
    *flag = 0;
    return 1;
  }
  // A path the wide buffer cannot hold is not played: cut short it would name another file.
  const std::u16string wide = plat::text::Cp1252ToUtf16(path);
  if (wide.size() + 1 > kMoviePathChars) {
    *flag = 0;
    return 1;
  }
  od3d_app* app = od3d_app::GetInstance();
  // The movie's frames are the application's frame step.
  if (app == nullptr) {
    *flag = 0;
    return 1;
  }
  CMoviePlayback playback;
  playback.callback = callback;
  g_movie_playback = &playback;
  movie::SetMovieAudioOutputSource(
      [app]() -> movie::MovieAudioOutput { return app->AcquireMovieAudioOutput(); });
  const int32_t played = PlayMovieLoop(*app, playback, wide, MovieSettingsLevel(), flag);
  if (playback.player != nullptr) {
    playback.player->Release();
    delete playback.player;
  }
  movie::SetMovieAudioOutputSource(nullptr);
  g_movie_playback = nullptr;
  return played == 0 ? 1 : 0;
}

void PauseMovie() {
  if (g_movie_playback != nullptr && g_movie_playback->player != nullptr) {
    g_movie_playback->player->Pause();
  }
}

void ResumeMovie() {
  if (g_movie_playback != nullptr && g_movie_playback->player != nullptr) {
    g_movie_playback->player->Run();
  }
}

void SetMovieVolume(int32_t level) {
  if (g_movie_playback != nullptr && g_movie_playback->player != nullptr) {
    g_movie_playback->player->SetVolumeLevel(std::max(level, 0));
  }
}

// Stops the graph; the playback's loop sees the player stopped and releases it.
void StopMovie() {
  if (g_movie_playback != nullptr && g_movie_playback->player != nullptr) {
    g_movie_playback->player->Stop();
  }
}

bool od3d_app::PlayMovie(const char* path, uint8_t* interruptFlag, const plat::win::RECT*) {
  return PlayMovieToTexture(path, interruptFlag, nullptr) != 0;
}
