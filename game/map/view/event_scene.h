// Story events shown over the map: ShowEventScene plays a scene id either as a movie or as
// the full-screen event picture window, with what must pause paused, the HUD refreshed after
// it and the scene recorded as seen in the system configuration. The event picture player
// (one a process) renders the event window into an off-screen 1,280 x 720 target once a frame
// (RenderPictureTarget, the render body's picture-target hook) and draws it back.
//
// What lies outside the map view (the field battle's pause, the movie playback, the event
// window, the HUD) goes through IEventSceneHost; the program installs its answers at start-up.
#pragma once

#include <array>
#include <cstdint>

#include "engine/gfx/streams.h"
#include "engine/scene/camera.h"
#include "platform/gfx9/constant_table.h"

namespace obgl {
class CDX9Texture;
}  // namespace obgl

// Scene ids 0..1023; 890..894 are movies 4..8 and 800..824 movies 9..33, every other id an
// event picture.
inline constexpr std::int32_t kEventSceneIds = 1024;
inline constexpr std::int32_t kFirstEventMovieScene = 890;
inline constexpr std::int32_t kLastEventMovieScene = 894;
inline constexpr std::int32_t kEventMovieSceneOffset = 886;
inline constexpr std::int32_t kFirstGalleryMovieScene = 800;
inline constexpr std::int32_t kLastGalleryMovieScene = 824;
inline constexpr std::int32_t kGalleryMovieSceneOffset = 791;
// The music fades out and back over this long around a movie.
inline constexpr std::int32_t kEventMovieFadeMs = 1000;
// The event picture's pixel program and its constant.
inline constexpr std::uint32_t kEventPictureShaderFile = 629;
inline constexpr const char* kEventPictureConstant = "param";
inline constexpr std::uint32_t kPictureTargetWidth = 1280;
inline constexpr std::uint32_t kPictureTargetHeight = 720;
// The effect channel the picture's effects run on.
inline constexpr std::int32_t kEventPictureEffectChannel = 32;

// The movie a scene id plays, or -1 for an event picture (and for ids outside 0..1023).
constexpr std::int32_t EventSceneMovie(std::int32_t id) {
  if (id >= kFirstEventMovieScene && id <= kLastEventMovieScene) return id - kEventMovieSceneOffset;
  if (id >= kFirstGalleryMovieScene && id <= kLastGalleryMovieScene)
    return id - kGalleryMovieSceneOffset;
  return -1;
}

// What a scene asks outside the map view. The program's answers: the sound manager and the
// system configuration; the field battle's pause, the movie playback, the event window and
// the HUD do nothing here, the application derives and answers them.
class CEventSceneHost {
 public:
  CEventSceneHost() = default;
  CEventSceneHost(const CEventSceneHost&) = delete;
  CEventSceneHost& operator=(const CEventSceneHost&) = delete;
  virtual ~CEventSceneHost();

  // The field battle's hold and event interruption before a movie or a picture, unless a
  // picture comes while the battle scene's state is 2 (the battle shows it itself).
  virtual void InterruptFieldBattle(bool picture);
  // Movie n through the application's playback; `seen` as the configuration had it.
  virtual void PlayMovie(std::int32_t movie, bool seen);
  // Constructs the event window for the id, runs it modally and destroys it.
  virtual void RunEventWindow(std::int32_t id);
  // The HUD refreshed (its jump lists hidden while a field battle's state is 2).
  virtual void RefreshHud();

  // The sound manager's event flag (no world position is audible while it is set).
  virtual std::int32_t SoundEventFlag();
  virtual void SetSoundEventFlag(std::int32_t flag);
  // The music's volume faded over `ms`; the effects' volume at once.
  virtual void FadeMusic(std::int32_t volume, std::int32_t ms);
  virtual void SetEffectsVolume(std::int32_t volume);
  // The last frame's time, for the picture's effects.
  virtual std::uint32_t FrameTimeMs();
};

// Installs the host (null: the program's default); returns the previous one.
CEventSceneHost* SetEventSceneHost(CEventSceneHost* host);
CEventSceneHost& GetEventSceneHost();

// The event picture window as the player draws it.
class IEventPictureWindow {
 public:
  virtual ~IEventPictureWindow() = default;
  virtual bool IsVisible() const = 0;
  // 0: drawn into the target's texture with the effects; 1: into its level-0 surface.
  virtual std::int32_t Mode() const = 0;
  // The window's own drawing, inside a 2D section.
  virtual void DrawWindow() = 0;
  // x, y, width, height on the screen.
  virtual std::array<float, 4> Rect() const = 0;
};

class CEventPicturePlayer {
 public:
  CEventPicturePlayer() = default;
  ~CEventPicturePlayer();
  CEventPicturePlayer(const CEventPicturePlayer&) = delete;
  CEventPicturePlayer& operator=(const CEventPicturePlayer&) = delete;

  // The camera looking down +z from the origin (fov 0.08726647, near 1, far 10,000, 16:9) and
  // the pixel program of file 629 with its "param"; a missing file leaves the program null.
  void Initialize();

  void SetWindow(IEventPictureWindow* window) { window_ = window; }
  IEventPictureWindow* Window() const { return window_; }
  // The 1,280 x 720 render texture (one level, a render target); false when it cannot be made.
  bool CreatePictureTarget();
  void ReleasePictureTarget();
  obgl::CDX9Texture* Target() const { return target_; }
  obgl::CCamera& Camera() { return camera_; }
  obgl::CDX9HLPixelShader* Shader() const { return shader_; }
  std::array<float, 4>& Param() { return param_; }

  // Once a frame before the main render: the picture's effects stepped and the window drawn
  // into the target.
  void RenderPictureTarget();
  // The event window's draw: the target back on the screen.
  void DrawPicture();

 private:
  IEventPictureWindow* window_ = nullptr;
  obgl::CDX9Texture* target_ = nullptr;
  obgl::CCamera camera_;
  obgl::CDX9HLPixelShader* shader_ = nullptr;
  gfx9::D3DXHANDLE paramHandle_ = nullptr;
  std::array<float, 4> param_{};
};

void CreateEventPicturePlayer();
void DestroyEventPicturePlayer();
CEventPicturePlayer* GetEventPicturePlayer();
// The render body's picture-target hook: nothing without a player.
void RenderPictureTarget();

// Plays scene `id` (0..1023; anything else does nothing).
void ShowEventScene(std::int32_t id);
// Movie n with the music faded out and back, then marked seen.
void PlayEventMovie(std::int32_t movie);
