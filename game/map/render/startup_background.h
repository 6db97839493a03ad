// The animated background of the start menu and the screens opened from it: pictures of the
// texture cache slowly zoomed or panned, cross-faded every 16 seconds, with map effects on
// top and a dark overlay that fades in and out. Each of its two channels is drawn into its
// own 1280 x 720 render texture; the composite puts both on the screen.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/gfx/streams.h"
#include "engine/scene/camera.h"
#include "platform/gfx9/constant_table.h"

namespace obgl {
class CDX9Texture;
}  // namespace obgl
class image_element;
class shape_element;

inline constexpr int32_t kStartupTextureWidth = 1280;
inline constexpr int32_t kStartupTextureHeight = 720;
inline constexpr int32_t kStartupFirstPicture = 31551;
// A picture number above the last hides the element.
inline constexpr int32_t kStartupNoPicture = 10;
inline constexpr int32_t kStartupAmbientEffect = 188;
inline constexpr int32_t kStartupFirstSceneEffect = 189;
inline constexpr int32_t kStartupIdle = -1;
// The channel's alpha at full strength (the 2D draw doubles the colour).
inline constexpr int32_t kStartupFullAlpha = 128;
inline constexpr uint32_t kStartupMenuLayerMask = 32;

// What the background asks of the map effect system.
class IStartupEffects {
 public:
  virtual ~IStartupEffects() = default;
  virtual void StopAll() = 0;
  // The started effect's handle, 0 when it cannot start.
  virtual int32_t Start(int32_t effectId, int32_t layer) = 0;
  virtual void Stop(int32_t handle) = 0;
  virtual bool IsRunning(int32_t handle) const = 0;
  // Steps the effects of the layers in the mask, and draws them seen from the view.
  virtual void Advance(uint32_t layerMask, float seconds) = 0;
  virtual void Draw(uint32_t layerMask, const obgl::S_CAMERA& view) = 0;
};

// The start-up screen that owns the background.
class IStartupBackgroundOwner {
 public:
  virtual ~IStartupBackgroundOwner() = default;
  // The map effect system, null without one.
  virtual IStartupEffects* Effects() = 0;
  // The application's frame time in seconds.
  virtual float FrameSeconds() const = 0;
  // The screen pixel program (archive file 629) and its "param" constant; null: none.
  virtual obgl::CDX9HLPixelShader* ScreenShader() const = 0;
  virtual gfx9::D3DXHANDLE ScreenShaderParam() const = 0;
};

class CStartupBackground {
 public:
  // One channel's scene.
  struct Channel {
    int32_t kind = kStartupIdle;       // 0 zoom, 1 pan sideways, 2 pan upwards, -1 idle
    int32_t timer = 0;                 // milliseconds into the scene
    int32_t alpha = 0;                 // 0..255
    std::array<float, 4> rect{};       // left, top, right, bottom on the screen
    std::array<int32_t, 2> effects{};  // ambient and scene effect handles
  };

  CStartupBackground();
  ~CStartupBackground();
  CStartupBackground(const CStartupBackground&) = delete;
  CStartupBackground& operator=(const CStartupBackground&) = delete;

  void Start(IStartupBackgroundOwner* owner);
  void Stop();
  void Enable() { active_ = true; }
  void Disable() { active_ = false; }
  bool IsActive() const { return active_; }
  void FadeOverlayIn(float target);
  void FadeOverlayOut();
  // The cover sizes from the screen size; again when the display size changes.
  void UpdateLayout();
  // Draws both channels into their textures (before the screen is drawn).
  void RenderChannels();
  void UpdateScenes();
  // The composite and the overlay; StepOverlay runs before it each frame.
  void Draw();
  void StepOverlay();
  // The dialogs' notification: nothing to do.
  void Notify() {}

  const Channel& ChannelAt(int32_t c) const { return channels_[size_t(c & 1)]; }
  int32_t CurrentChannel() const { return current_; }
  obgl::CDX9Texture* Texture(int32_t c) const { return textures_[size_t(c & 1)]; }
  image_element* Picture(int32_t c, int32_t slot) const {
    return pictures_[size_t(c & 1)][size_t(slot & 1)].get();
  }
  shape_element* Overlay() const { return overlay_.get(); }
  float OverlayLevel() const { return overlayLevel_; }
  float OverlayTarget() const { return overlayTarget_; }
  const obgl::CCamera& EffectView() const { return effectView_; }
  // Cover size 105 % and the 110 % rectangle (left, top, right, bottom).
  const std::array<int32_t, 2>& CoverSize() const { return cover_; }
  const std::array<int32_t, 4>& WideRect() const { return wide_; }

 private:
  void SetPicture(image_element* element, int32_t n);
  void StartEffect(int32_t channel, int32_t slot, int32_t effectId);
  void StopEffect(int32_t channel, int32_t slot);
  void StepChannel(int32_t c, int32_t dt);
  void PlaceChannel(Channel& channel) const;
  void Composite();
  void ReleaseTextures();

  IStartupBackgroundOwner* owner_ = nullptr;
  std::array<obgl::CDX9Texture*, 2> textures_{};
  std::array<std::array<std::unique_ptr<image_element>, 2>, 2> pictures_;
  obgl::CCamera effectView_;
  std::array<Channel, 2> channels_{};
  int32_t current_ = 0;
  bool active_ = false;
  std::array<int32_t, 2> cover_{};
  std::array<int32_t, 4> wide_{};
  std::unique_ptr<shape_element> overlay_;
  bool overlayIn_ = false;
  float overlayLevel_ = 0.0f;
  float overlayTarget_ = 0.0f;
  uint64_t lastTime_ = 0;
};
