#include "lib/owinsys/movie/video_texture_player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/movie/movie_clip_builder.h"
#include "lib/owinsys/app/d3dapp.h"
#include "platform/audio/driver.h"
#include "platform/audio/offline_backend.h"
#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/driver_choice.h"
#include "platform/os/clock.h"
#include "platform/os/thread.h"
#include "tests/lib/owinsys/app/app_fixture.h"
#include "tests/platform/gfx9/backends.h"

namespace {

TEST(MoviePlayerTables, TheLetterBoxKeepsThePicturesAspect) {
  struct Case {
    int32_t screen_w, screen_h, video_w, video_h;
    MovieRect expected;
  };
  const Case cases[] = {
      {1920, 1080, 640, 480, {240, 0, 1440, 1080}},
      {1280, 1024, 1280, 720, {0, 152, 1280, 720}},
      {1280, 720, 1280, 720, {0, 0, 1280, 720}},
      {1280, 720, 0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const MovieRect r = LetterBoxMovie(c.screen_w, c.screen_h, c.video_w, c.video_h);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
  }
}

TEST(MoviePlayerTables, TheMusicVolumeGivesTheLevelAndTheLevelTheVolume) {
  EXPECT_EQ(MovieLevelOfMusicVolume(100), 11);
  EXPECT_EQ(MovieVolumeOfLevel(11), -200);
  EXPECT_EQ(MovieLevelOfMusicVolume(0), 0);
  EXPECT_EQ(MovieVolumeOfLevel(0), -10'000);
  EXPECT_EQ(MovieVolumeOfLevel(15), 0);
  EXPECT_EQ(MovieVolumeOfLevel(40), 0);
  EXPECT_EQ(MovieVolumeOfLevel(-3), -10'000);
}

// An application that counts the sound hook's calls and the movie's frames, is asked to stop
// at the frame `stop_at_frame` (from 1; 0: never) and counts the desktop's close requests,
// its frame steps and its game updates.
class MovieApp : public od3d_app {
 public:
  int sound_updates = 0;
  int movie_frames = 0;
  int stop_at_frame = 0;
  int close_requests = 0;
  int frame_steps = 0;
  int game_updates = 0;
  void RunFrame(MSG* msg) override {
    ++frame_steps;
    od3d_app::RunFrame(msg);
  }
  void UpdateGame(double elapsedMs) override {
    ++game_updates;
    od3d_app::UpdateGame(elapsedMs);
  }
  void UpdateMovieSound() override { ++sound_updates; }
  bool OnMovieFrame() override { return ++movie_frames == stop_at_frame; }
  void OnClose() override {
    ++close_requests;
    od3d_app::OnClose();
  }
};

// Plays a movie on a thread of its own while the test moves the manual clock a millisecond at
// a time (the frame step paces in whole milliseconds). Each step lands while the player is
// parked in its frame step's wait and the graph's streaming thread has caught up with the
// clock, so what every step does depends on the clock alone.
class SteppedMovie {
 public:
  static constexpr uint64_t kOneMs = 1'000'000;
  SteppedMovie(od3d_app& app, const std::string& path, uint8_t flag) : flag_(flag) {
    thread_ = std::thread([this, &app, path] {
      tid_ = plat::os::GetCurrentThreadId();
      result_ = app.PlayMovie(path.c_str(), &flag_, nullptr);
      done_ = true;
    });
  }
  ~SteppedMovie() { Finish(); }
  SteppedMovie(const SteppedMovie&) = delete;
  SteppedMovie& operator=(const SteppedMovie&) = delete;

  // Waits until the player is parked in its frame wait (true) or has returned (false).
  bool Park() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done_) {
      const plat::os::DWORD tid = tid_.load();
      if (tid != 0 && plat::os::WaitForTestClockSleeper(tid, 10)) {
        CatchUpStreaming();
        return true;
      }
      if (std::chrono::steady_clock::now() > give_up) {
        ADD_FAILURE() << "the player neither waits for its next frame nor ends";
        plat::os::DisableTestClock();
        return false;
      }
      std::this_thread::yield();
    }
    return false;
  }
  // Moves the clock one millisecond: one tick short first, so the streaming thread has
  // handled everything before it when the player looks at the graph again.
  void StepMs() {
    plat::os::AdvanceTestClock(kOneMs - 100);
    CatchUpStreaming();
    plat::os::AdvanceTestClock(100);
  }
  // Steps until the movie returns; its result.
  bool Finish() {
    while (Park()) StepMs();
    if (thread_.joinable()) thread_.join();
    return result_;
  }
  uint8_t Flag() const { return flag_; }

 private:
  static void CatchUpStreaming() {
    CMoviePlayback* playback = CurrentMoviePlayback();
    if (playback != nullptr && playback->player != nullptr && playback->player->Graph()) {
      EXPECT_TRUE(plat::movie::WaitForMovieStreamingIdle(playback->player->Graph()));
    }
  }

  uint8_t flag_;
  bool result_ = true;
  std::atomic<plat::os::DWORD> tid_{0};
  std::atomic<bool> done_{false};
  std::thread thread_;
};

class MoviePlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(app_.Create(nullptr, 0), 0);
    app_.m_active = true;
    app_.m_activated = true;
    fixtures::MovieClipDesc desc;
    desc.frames = 10;
    clip_ = (env_.Root() / "clip.wmv").string();
    ASSERT_TRUE(fixtures::WriteMovieClip(clip_, desc));
    app_test::DrainMessages();
  }
  void TearDown() override { app_.Destroy(); }
  gfx9::CallLog& Log() { return obgl::CDX9GraphicsDevice::GetDevice()->D3DDevice()->Log(); }
  // Plays to the end on the stepped clock; PlayMovie's result, the flag in `flag`.
  bool PlayStepped(const std::string& path, uint8_t* flag) {
    SteppedMovie movie(app_, path, *flag);
    const bool result = movie.Finish();
    *flag = movie.Flag();
    return result;
  }

  app_test::HeadlessEnvironment env_;
  MovieApp app_;
  std::string clip_;
};

// What one round between two parks of the player did on the device.
struct MovieRoundCalls {
  size_t presents = 0;
  size_t draws = 0;
  std::vector<uint32_t> clear_colours;
  std::vector<uint64_t> draw_colour_ops;  // stage 0's colour operation at each draw
  std::vector<uint64_t> draw_textures;    // stage 0's texture at each draw
};

MovieRoundCalls CountMovieRound(const gfx9::CallLog& log, size_t mark) {
  MovieRoundCalls calls;
  uint64_t colour_op = 0;
  uint64_t texture = 0;
  for (const gfx9::Call& c : log.CallsSince(mark)) {
    switch (c.op) {
      case gfx9::Op::kPresent:
        ++calls.presents;
        break;
      case gfx9::Op::kClear:
        calls.clear_colours.push_back(static_cast<uint32_t>(c.Arg(3)));
        break;
      case gfx9::Op::kSetTexture:
        if (c.Arg(0) == 0) texture = c.Arg(1);
        break;
      case gfx9::Op::kSetTextureStageState:
        if (c.Arg(0) == 0 &&
            c.Arg(1) == static_cast<uint64_t>(gfx9::D3DTEXTURESTAGESTATETYPE::D3DTSS_COLOROP)) {
          colour_op = c.Arg(2);
        }
        break;
      case gfx9::Op::kDrawIndexedPrimitive:
        ++calls.draws;
        calls.draw_colour_ops.push_back(colour_op);
        calls.draw_textures.push_back(texture);
        break;
      default:
        break;
    }
  }
  return calls;
}

TEST_F(MoviePlaybackTest, PlaysToTheEndOneRoundPerFramePeriodAndReturnsFalse) {
  // The loop's pacing takes a zero time for "not started yet": the clock starts later.
  constexpr uint64_t kStart = 1'000 * SteppedMovie::kOneMs;
  plat::os::ScopedTestClock clock(plat::os::TestClockMode::Manual, kStart);
  Log().SetEnabled(true);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  size_t mark = Log().Mark();
  SteppedMovie movie(app_, clip_, 0);
  int rounds = 0;
  while (movie.Park()) {
    const MovieRoundCalls calls = CountMovieRound(Log(), mark);
    mark = Log().Mark();
    const uint64_t now_ms = (plat::os::TestClockNow() - kStart) / SteppedMovie::kOneMs;
    // The rounds fall on the first millisecond at or after each period's end, and nothing is
    // drawn between them.
    const uint64_t next_ms = static_cast<uint64_t>(
        std::ceil(rounds * static_cast<double>(kMovieFrameTicks) / 10'000.0 - 1e-9));
    if (now_ms < next_ms) {
      EXPECT_EQ(calls.presents, 0u) << now_ms << " ms " << Log().Dump(mark);
      movie.StepMs();
      continue;
    }
    ++rounds;
    SCOPED_TRACE("round " + std::to_string(rounds));
    EXPECT_EQ(now_ms, next_ms);
    EXPECT_EQ(calls.presents, rounds == 1 ? 2u : 1u) << Log().Dump(mark);
    ASSERT_FALSE(calls.clear_colours.empty());
    // The frame opens cleared to opaque black; the round's own clear is black too.
    EXPECT_EQ(calls.clear_colours.front(), 0xFF000000u);
    for (uint32_t colour : calls.clear_colours) EXPECT_EQ(colour & 0xFFFFFFu, 0u);
    ASSERT_EQ(calls.draws, 1u) << Log().Dump(mark);
    EXPECT_EQ(calls.draw_colour_ops[0],
              static_cast<uint64_t>(gfx9::D3DTOP_MODULATE));  // pixel mode 3
    EXPECT_EQ(device->Get2DPixelMode(), 4);
    // The one quad: the movie's texture, flipped, its picture's share of the texture.
    CVideoTextureRenderer* renderer = CurrentMoviePlayback()->player->Renderer();
    const obgl::S_DX9_GD_TEX_RECORD& texture = renderer->Texture()->Record();
    EXPECT_EQ(calls.draw_textures[0], texture.texture->Serial());
    const gfx9::IDirect3DVertexBuffer9* vb = device->VertexBuffer2D();
    ASSERT_NE(vb, nullptr);
    float v[4][7];
    std::memcpy(v, vb->Data(), sizeof v);
    const float u1 = static_cast<float>(renderer->VideoWidth()) / texture.width;
    const float v0 = static_cast<float>(renderer->VideoHeight()) / texture.height;
    EXPECT_EQ(v[0][5], 0.0f);
    EXPECT_EQ(v[0][6], v0);
    EXPECT_EQ(v[3][5], u1);
    EXPECT_EQ(v[3][6], 0.0f);
    // The sound engine is kept going once a round, before its drawing.
    EXPECT_EQ(app_.sound_updates, rounds);
    movie.StepMs();
  }
  EXPECT_FALSE(movie.Finish());
  EXPECT_EQ(movie.Flag(), 0);
  // The 10-frame clip lasts 1/3 s: ten periods of 1/29.97 s cover it, nine do not.
  EXPECT_EQ(rounds, 10);
  EXPECT_EQ(app_.sound_updates, 10);
  EXPECT_GE(plat::win::ExecutionStateRequests().size(), 10u);
  // Every round was a step of the application's frame, the one its main loop runs; the
  // movie's step stood in for the game's update.
  EXPECT_GE(app_.frame_steps, rounds);
  EXPECT_EQ(app_.game_updates, 0);
  Log().SetEnabled(false);
}

// The 1280 x 720 window on the 1920 x 1080 desktop: the 4:3 picture is boxed into the back
// buffer, not into the desktop's display mode, so none of it is cut off.
TEST_F(MoviePlaybackTest, InAWindowThePictureIsBoxedToTheBackBuffer) {
  plat::os::ScopedTestClock clock;
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_EQ(device->GetBackBufferWidth(), 1280);
  ASSERT_EQ(device->GetBackBufferHeight(), 720);
  SteppedMovie movie(app_, clip_, 0);
  ASSERT_TRUE(movie.Park());
  const MovieRect r = CurrentMoviePlayback()->player->GetDrawRect();
  EXPECT_EQ(r.x, 160);
  EXPECT_EQ(r.y, 0);
  EXPECT_EQ(r.width, 960);
  EXPECT_EQ(r.height, 720);
  float v[4][7];
  std::memcpy(v, device->VertexBuffer2D()->Data(), sizeof v);
  EXPECT_EQ(v[0][0], 159.5f);
  EXPECT_EQ(v[0][1], -0.5f);
  EXPECT_EQ(v[3][0], 1118.5f);
  EXPECT_EQ(v[3][1], 718.5f);
  EXPECT_FALSE(movie.Finish());
}

// The engine a movie's sound plays on: the offline sink, whose passes nobody runs here.
class MovieSoundApp : public MovieApp {
 public:
  MovieSoundApp() {
    auto backend = std::make_unique<plat::audio::OfflineBackend>(2);
    plat::audio::CreateAudioEngine(std::move(backend), &engine_);
    engine_->CreateMasteringVoice(&master_, 2);
  }
  ~MovieSoundApp() override {
    master_->DestroyVoice();
    engine_->Release();
  }
  plat::movie::MovieAudioOutput AcquireMovieAudioOutput() override {
    engine_->AddRef();
    return {engine_, nullptr};
  }

 private:
  plat::audio::IXAudio2* engine_ = nullptr;
  plat::audio::IXAudio2MasteringVoice* master_ = nullptr;
};

std::vector<plat::movie::LONG> g_movie_volumes_seen;

plat::movie::LONG MovieVolumeNow() {
  plat::movie::IBasicAudio* audio = nullptr;
  plat::movie::LONG volume = 1;
  if (plat::movie::SUCCEEDED(CurrentMoviePlayback()->player->Graph()->QueryInterface(
          plat::movie::IID_IBasicAudio, reinterpret_cast<void**>(&audio)))) {
    audio->get_Volume(&volume);
    audio->Release();
  }
  return volume;
}

// Sets levels on the playback in progress from its first frame, then stops it.
void SetMovieVolumesOnTheFirstFrame(int32_t) {
  for (int32_t level : {-3, 40, 11, 0, 15}) {
    SetMovieVolume(level);
    g_movie_volumes_seen.push_back(MovieVolumeNow());
  }
  StopMovie();
}

TEST(MovieVolume, ALevelBelowZeroIsSilenceAndAboveFifteenFull) {
  app_test::HeadlessEnvironment env;
  MovieSoundApp app;
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  fixtures::MovieClipDesc desc;
  desc.frames = 10;
  desc.tone_hz = 1'000.0;
  const std::string clip = (env.Root() / "tone.wmv").string();
  ASSERT_TRUE(fixtures::WriteMovieClip(clip, desc));
  g_movie_volumes_seen.clear();
  uint8_t flag = 0;
  EXPECT_EQ(PlayMovieToTexture(clip.c_str(), &flag, SetMovieVolumesOnTheFirstFrame), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(g_movie_volumes_seen, (std::vector<plat::movie::LONG>{-10'000, 0, -200, -10'000, 0}));
  // Nothing is left to act on once the playback has returned.
  EXPECT_EQ(CurrentMoviePlayback(), nullptr);
  SetMovieVolume(5);
  StopMovie();
  app.Destroy();
}

// An application that draws with OpenGL on an EGL surfaceless context.
class MovieEglApp : public od3d_app {
 public:
  void PrepareGraphics(HWND) override {
    std::string error;
    gfx9::InstallDriverForWindow(plat::NativeWindow{}, plat::DriverKind::kReal, &error);
  }
  // As the game's: the driver goes with the device, so its context stays current on the
  // thread no longer.
  void Destroy() override {
    od3d_app::Destroy();
    gfx9::UninstallDriver();
  }
};

// The back buffer as the movie's frame callback finds it (the quad is drawn by then: the
// switch to pixel mode 4 flushes it), kept from the last frame whose picture shows.
fixtures::FrameImage g_movie_frame;

void KeepMovieFrame(int32_t) {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  const uint32_t width = static_cast<uint32_t>(device->GetBackBufferWidth());
  const uint32_t height = static_cast<uint32_t>(device->GetBackBufferHeight());
  std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
  if (device->ReadRenderTarget(bgra.data(), static_cast<uint32_t>(bgra.size()), 0, width * 4) !=
      bgra.size()) {
    return;
  }
  const uint8_t* centre = &bgra[(static_cast<size_t>(height / 2) * width + width / 2) * 4];
  if (centre[0] < 64 && centre[2] < 64) return;  // no picture in the texture yet
  g_movie_frame.width = width;
  g_movie_frame.height = height;
  g_movie_frame.rgba.resize(bgra.size());
  for (size_t i = 0; i < bgra.size(); i += 4) {
    g_movie_frame.rgba[i] = bgra[i + 2];
    g_movie_frame.rgba[i + 1] = bgra[i + 1];
    g_movie_frame.rgba[i + 2] = bgra[i];
    g_movie_frame.rgba[i + 3] = 255;
  }
}

bool MovieFramePixelNear(int x, int y, uint32_t colour) {
  const uint8_t* p = &g_movie_frame.rgba[(static_cast<size_t>(y) * g_movie_frame.width + x) * 4];
  const int r = static_cast<int>(colour >> 16 & 0xFF);
  const int g = static_cast<int>(colour >> 8 & 0xFF);
  const int b = static_cast<int>(colour & 0xFF);
  return std::abs(p[0] - r) <= 16 && std::abs(p[1] - g) <= 16 && std::abs(p[2] - b) <= 16;
}

// On OpenGL: a 4:3 clip red above and blue below, boxed into a 128 x 72 back buffer, shows
// red at the top of the picture, blue at its bottom and black bars beside it.
TEST(MoviePixels, TheClipIsDrawnUprightBetweenBlackBars) {
  app_test::HeadlessEnvironment env;
  od3d_config::Instance().width = 128;
  od3d_config::Instance().height = 72;
  MovieEglApp app;
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  if (!device->D3DDevice()->GetBackend().Rasterizes()) {
    app.Destroy();
    gfx9::testing::FailIfEglRequired("the application fell back to the recorder");
    GTEST_SKIP() << "no EGL surfaceless context";
  }
  ASSERT_EQ(device->GetBackBufferWidth(), 128);
  ASSERT_EQ(device->GetBackBufferHeight(), 72);
  // A second of clip: on a loaded machine a drawn round can take longer than a short clip
  // lasts, and the rounds before the first picture reached the texture show none.
  fixtures::MovieClipDesc desc;
  desc.frames = 30;
  desc.colours.assign(30, fixtures::ClipFrameColours{0xFF0000, 0x0000FF});
  const std::string clip = (env.Root() / "bands.wmv").string();
  ASSERT_TRUE(fixtures::WriteMovieClip(clip, desc));
  g_movie_frame = {};
  uint8_t flag = 0;
  EXPECT_EQ(PlayMovieToTexture(clip.c_str(), &flag, KeepMovieFrame), 0);
  ASSERT_EQ(g_movie_frame.width, 128u) << "no drawn frame showed the picture";
  const std::string png = fixtures::WriteFramePng("movie_bands_128x72", g_movie_frame);
  EXPECT_FALSE(png.empty());
  // 64 x 48 into 128 x 72: 96 x 72 at x 16.
  for (int x : {24, 64, 104}) {
    EXPECT_TRUE(MovieFramePixelNear(x, 4, 0xFF0000)) << x << " " << png;
    EXPECT_TRUE(MovieFramePixelNear(x, 67, 0x0000FF)) << x << " " << png;
  }
  for (int y : {4, 36, 67}) {
    EXPECT_TRUE(MovieFramePixelNear(6, y, 0x000000)) << y << " " << png;
    EXPECT_TRUE(MovieFramePixelNear(121, y, 0x000000)) << y << " " << png;
  }
  app.Destroy();
}

TEST_F(MoviePlaybackTest, AClickSkipsASkippableMovieOnly) {
  plat::os::ScopedTestClock clock;
  plat::win::PostMessage(app_.m_hwnd, plat::win::WM_LBUTTONDOWN, 0, 0);
  uint8_t flag = 1;
  EXPECT_FALSE(PlayStepped(clip_, &flag));
  EXPECT_EQ(flag, 1);
  EXPECT_LE(app_.sound_updates, 2);

  plat::win::PostMessage(app_.m_hwnd, plat::win::WM_LBUTTONDOWN, 0, 0);
  flag = 0;
  EXPECT_FALSE(PlayStepped(clip_, &flag));
  EXPECT_EQ(flag, 0);
  EXPECT_GE(app_.sound_updates, 1);
}

// Whether or not the movie may be skipped, a stop of the program ends it at the step that
// finds it, and the desktop's close request before the next step, once the window procedure
// had it; both as an interruption.
TEST_F(MoviePlaybackTest, AStopOfTheProgramOrACloseRequestEndsTheMovieAsAnInterruption) {
  plat::os::ScopedTestClock clock;
  struct Case {
    const char* name;
    uint8_t skippable;
    int stop_at_frame;
    bool close_request;
    int frames;
  };
  const Case cases[] = {
      {"stop, skippable", 1, 3, false, 3},
      {"stop, not skippable", 0, 3, false, 3},
      {"stop at the first frame", 0, 1, false, 1},
      {"close request, not skippable", 0, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app_.movie_frames = 0;
    app_.close_requests = 0;
    app_.stop_at_frame = c.stop_at_frame;
    if (c.close_request) plat::win::PostMessage(app_.m_hwnd, plat::win::WM_CLOSE, 0, 0);
    uint8_t flag = c.skippable;
    EXPECT_FALSE(PlayStepped(clip_, &flag));
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(app_.movie_frames, c.frames) << "the 10-frame clip was cut short";
    EXPECT_EQ(app_.close_requests, c.close_request ? 1 : 0);
    EXPECT_EQ(CurrentMoviePlayback(), nullptr);
  }
  // Not asked to stop, the clip plays to its end.
  app_.movie_frames = 0;
  app_.stop_at_frame = 0;
  uint8_t flag = 0;
  EXPECT_FALSE(PlayStepped(clip_, &flag));
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(app_.movie_frames, 10);
}

// The main loop's end (a quit message its frame step takes) cuts the movie short as an
// interruption and stays in the message record for the loops around the movie.
TEST_F(MoviePlaybackTest, AQuitMessageEndsTheMovieAndStaysForTheMainLoop) {
  plat::os::ScopedTestClock clock;
  plat::win::PostQuitMessage(3);
  uint8_t flag = 0;
  EXPECT_FALSE(PlayStepped(clip_, &flag));
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(app_.movie_frames, 0);
  EXPECT_EQ(app_.GetMessageRecord()->message, plat::win::WM_QUIT);
  EXPECT_EQ(app_.GetMessageRecord()->wParam, 3u);
  EXPECT_EQ(CurrentMoviePlayback(), nullptr);
  app_.GetMessageRecord()->message = 0;
}

TEST_F(MoviePlaybackTest, AltsKeyDownIsDroppedAndItsKeyUpDispatched) {
  plat::os::ScopedTestClock clock;
  plat::win::PostMessage(app_.m_hwnd, plat::win::WM_SYSKEYDOWN, plat::win::VK_MENU, 0);
  plat::win::PostMessage(app_.m_hwnd, plat::win::WM_SYSKEYUP, plat::win::VK_MENU, 0);
  uint8_t flag = 0;
  EXPECT_FALSE(PlayStepped(clip_, &flag));
  EXPECT_EQ(plat::win::PendingMessageCount(), 0u);
}

TEST_F(MoviePlaybackTest, WhatCannotBePlayedReturnsAtOnceWithTheFlagClear) {
  const std::string noise = (env_.Root() / "noise.wmv").string();
  ASSERT_TRUE(fixtures::WriteNoiseFile(noise, 4'096, 5));
  fixtures::MovieClipDesc sound_only;
  sound_only.video = false;
  sound_only.tone_hz = 440.0;
  const std::string audio = (env_.Root() / "audio.wmv").string();
  ASSERT_TRUE(fixtures::WriteMovieClip(audio, sound_only));
  const std::string long_path = "/" + std::string(600, 'a') + ".wmv";
  for (const std::string& path :
       {(env_.Root() / "missing.wmv").string(), noise, audio, long_path}) {
    uint8_t flag = 1;
    EXPECT_TRUE(app_.PlayMovie(path.c_str(), &flag, nullptr)) << path.substr(0, 80);
    EXPECT_EQ(flag, 0);
  }
  EXPECT_EQ(app_.sound_updates, 0);
}

TEST_F(MoviePlaybackTest, ACutClipPlaysWhatDecodesAndEnds) {
  plat::os::ScopedTestClock clock;
  const std::string cut = (env_.Root() / "cut.wmv").string();
  ASSERT_TRUE(fixtures::CutMovieFile(clip_, cut, std::filesystem::file_size(clip_) / 2));
  uint8_t flag = 0;
  EXPECT_FALSE(PlayStepped(cut, &flag));
  EXPECT_EQ(flag, 0);
}

}  // namespace
