/*
 * Plays a rotating title background of three scene kinds on two channels that cross-fade, with a
 * black overlay on top. Start creates the textures, picture elements and effects. While active_ is
 * set, RenderChannels advances the scene timers, places the channels and draws pictures and
 * effects into one texture per channel; Draw then puts those textures on the screen using the
 * rectangles and alphas just computed, so it belongs after RenderChannels in a frame. UpdateLayout
 * supplies the sizes the placement works from and has to run again when the screen size changes.
 * Stop ends the effects and frees the elements and textures.
 */
#include "game/map/render/startup_background.h"

#include <algorithm>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "game/map/stage/stage_root.h"
#include "game/ui/elements/draw_element.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/shape_element.h"
#include "lib/owinsys/app/config.h"
#include "lib/owinsys/system/system_clock.h"

namespace {

// A picture of the texture cache and where it is shown in the 1280 x 720 texture.
struct StartupPicture {
  int32_t x, y, width, height;
};
constexpr StartupPicture kStartupPictures[kStartupNoPicture] = {
    {0, 0, 1280, 720},    {0, 0, 1280, 720},    {585, 174, 512, 512}, {585, 174, 512, 512},
    {585, 174, 512, 512}, {585, 174, 512, 512}, {585, 174, 512, 512}, {585, 174, 512, 512},
    {585, 174, 512, 512}, {0, 0, 1280, 720}};
// The first picture of each scene kind.
constexpr int32_t kStartupKindPictures[3] = {0, 1, 9};
// The second picture of a sideways pan: none or one of the small pictures.
constexpr int32_t kStartupPanPictures[8] = {kStartupNoPicture, 2, 3, 4, 5, 6, 7, 8};

// Scene times in milliseconds. The next scene starts at 16000 and the old one ends at 21000; the
// 5000 between them equal the fade-in time, so the new scene is opaque when the old one goes.
constexpr int32_t kStartupSceneEffectStart = 5000;
constexpr int32_t kStartupSwitchTime = 16000;
constexpr int32_t kStartupSceneEnd = 21000;
constexpr uint64_t kStartupLongestStep = 1000;
// Layer and mask must agree: 64 is bit 6, so channel 0 has layer 6 and mask 64, channel 1 layer 7
// and mask 128.
constexpr int32_t kStartupFirstLayer = 6;
constexpr uint32_t kStartupFirstLayerMask = 64;
constexpr uint32_t kStartupClearFlags = 15;
constexpr int32_t kStartupTextureFormat = 1;
constexpr float kStartupOverlayStep = 0.06666667f;
constexpr uint32_t kStartupBlack = 0xFF000000u;
constexpr int32_t kStartupShaderMode = 5;

int32_t StartupLayer(int32_t channel) { return kStartupFirstLayer + channel; }
uint32_t StartupLayerMask(int32_t channel) { return kStartupFirstLayerMask << channel; }

obgl::CDX9GraphicsDevice* StartupDevice() { return obgl::CDX9GraphicsDevice::GetDevice(); }

void ScreenSize(int32_t& width, int32_t& height) {
  width = od3d_config::Instance().width;
  height = od3d_config::Instance().height;
}

}  // namespace

CStartupBackground::CStartupBackground() = default;

CStartupBackground::~CStartupBackground() { ReleaseTextures(); }

void CStartupBackground::Start(IStartupBackgroundOwner* owner) {
  owner_ = owner;
  if (owner == nullptr) return;
  if (obgl::CDX9GraphicsDevice* device = StartupDevice()) {
    // In the screen's colour space, so the pictures keep their colours through the composite.
    const int32_t colourSpace = device->DisplaySettings().colourSpace;
    // Only empty entries are filled, so a second Start reuses the textures. Without a device they
    // stay null and the drawing loops skip them.
    for (obgl::CDX9Texture*& texture : textures_)
      if (texture == nullptr)
        texture = device->CreateTexture(kStartupTextureWidth, kStartupTextureHeight, 1,
                                        kStartupTextureFormat, 0, colourSpace);
  }
  int32_t w = 0;
  int32_t h = 0;
  ScreenSize(w, h);
  // Black at the alpha its level and target give: none yet.
  overlay_ = std::make_unique<shape_element>(CPoint{0, 0}, shape_kind::triangle_strip, 0, 0, w, h,
                                             kStartupBlack & 0xFFFFFFu);
  overlayIn_ = false;
  overlayLevel_ = 0.0f;
  overlayTarget_ = 0.0f;
  for (auto& channel : pictures_)
    for (std::unique_ptr<image_element>& picture : channel) {
      picture = std::make_unique<image_element>(-1);
      picture->SetHidden(true);
    }
  effectView_.Setup({0, 0, 0, 1}, {0, 0, 100, 1}, {0, 1, 0, 0}, 0.0f, 0.08726647f, 1.0f, 10000.0f,
                    16.0f / 9.0f, 0.0f);
  // The first scene starts at 5000 with full alpha, so it does not fade in and its scene effect
  // starts on the first step. This passes over the timer 0 branch of StepChannel, which is why the
  // picture and ambient effects are set by hand below.
  channels_[0] = Channel{0, kStartupSceneEffectStart, 255, {}, {}};
  channels_[1] = Channel{kStartupIdle, 0, 0, {}, {}};
  current_ = 0;
  active_ = false;
  lastTime_ = GetTimeMs();
  UpdateLayout();
  // Must come before the ambient effects are started, or it would stop them as well.
  if (IStartupEffects* effects = owner_->Effects()) effects->StopAll();
  SetPicture(pictures_[0][0].get(), 0);
  for (int32_t c = 0; c < 2; ++c) StartEffect(c, 0, kStartupAmbientEffect);
}

void CStartupBackground::Stop() {
  IStartupEffects* effects = owner_ != nullptr ? owner_->Effects() : nullptr;
  if (effects != nullptr) {
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t slot = 0; slot < 2; ++slot) StopEffect(c, slot);
    const float seconds = owner_->FrameSeconds();
    for (uint32_t mask : {StartupLayerMask(0), StartupLayerMask(1), kStartupMenuLayerMask})
      effects->Advance(mask, seconds);
  }
  for (auto& channel : pictures_)
    for (std::unique_ptr<image_element>& picture : channel) picture.reset();
  overlay_.reset();
  ReleaseTextures();
}

void CStartupBackground::ReleaseTextures() {
  for (obgl::CDX9Texture*& texture : textures_) {
    if (texture != nullptr) texture->Release();
    // Clearing the pointer lets Start create the texture again and keeps the destructor from
    // releasing it a second time after Stop.
    texture = nullptr;
  }
}

void CStartupBackground::FadeOverlayIn(float target) {
  overlayTarget_ = std::clamp(target, 0.0f, 1.0f);
  overlayIn_ = true;
  overlayLevel_ = 0.0f;
}

// The target is kept, so the fade runs down from the alpha last asked for.
void CStartupBackground::FadeOverlayOut() {
  overlayIn_ = false;
  overlayLevel_ = 1.0f;
}

// A 1920 x 1080 screen gives a = 1920 and b = 1080, so cover_ is 2016 x 1134 and wide_ runs from
// (-96, -54) to (2016, 1134). At 2560 x 1080 the width decides and b becomes 1440. The extra 5 and
// 10 percent are the room in which PlaceChannel moves the picture.
void CStartupBackground::UpdateLayout() {
  int32_t w = 0;
  int32_t h = 0;
  ScreenSize(w, h);
  // The 16:9 size that covers the screen, in integers.
  int32_t a = w;
  int32_t b = h;
  if (w * 9 > h * 16)
    b = w * 9 / 16;
  else
    a = h * 16 / 9;
  cover_ = {a * 105 / 100, b * 105 / 100};
  wide_ = {w / 2 - a * 110 / 200, h / 2 - b * 110 / 200, w / 2 + a * 110 / 200,
           h / 2 + b * 110 / 200};
}

void CStartupBackground::SetPicture(image_element* element, int32_t n) {
  if (element == nullptr) return;
  if (n < 0 || n >= kStartupNoPicture) {
    element->SetHidden(true);
    return;
  }
  const StartupPicture& picture = kStartupPictures[n];
  element->SetImage(kStartupFirstPicture + n);
  element->SetPosition(float(picture.x), float(picture.y));
  element->SetSize(picture.width, picture.height);
  element->SetHidden(false);
}

void CStartupBackground::StartEffect(int32_t channel, int32_t slot, int32_t effectId) {
  IStartupEffects* effects = owner_ != nullptr ? owner_->Effects() : nullptr;
  if (effects == nullptr) return;
  int32_t& handle = channels_[size_t(channel)].effects[size_t(slot)];
  const bool running = handle != 0 && effects->IsRunning(handle);
  // The ambient effect goes only into an empty handle; another effect replaces its own.
  if (slot == 0 && running) return;
  if (running) effects->Stop(handle);
  handle = effects->Start(effectId, StartupLayer(channel));
}

void CStartupBackground::StopEffect(int32_t channel, int32_t slot) {
  int32_t& handle = channels_[size_t(channel)].effects[size_t(slot)];
  IStartupEffects* effects = owner_ != nullptr ? owner_->Effects() : nullptr;
  if (effects != nullptr && handle != 0 && effects->IsRunning(handle)) effects->Stop(handle);
  // Cleared even if the effect has already ended or there is no effect system, so no old handle is
  // left behind.
  handle = 0;
}

// The branches test the timer as it was before this step; dt is added at the end. An idle channel
// only counts time.
void CStartupBackground::StepChannel(int32_t c, int32_t dt) {
  Channel& channel = channels_[size_t(c)];
  if (channel.kind == kStartupIdle) {
    channel.timer += dt;
    return;
  }
  const int32_t t = channel.timer;
  if (t == 0) {
    SetPicture(pictures_[size_t(c)][0].get(), kStartupKindPictures[channel.kind]);
    int32_t second = kStartupNoPicture;
    if (channel.kind == 1) {
      // Drawn from the stage's own stream: the title screen never moves the game's sequence.
      CStageRoot* stage = GetStageRoot();
      second = kStartupPanPictures[stage != nullptr ? stage->RandomStream().Int(8) : 0];
    }
    SetPicture(pictures_[size_t(c)][1].get(), second);
    StartEffect(c, 0, kStartupAmbientEffect);
  } else if (t < kStartupSceneEffectStart) {
    // At 2500 the alpha is half of full. The maximum keeps it from falling back once the ending
    // channel has raised it.
    channel.alpha = std::max(channel.alpha, t * kStartupFullAlpha / kStartupSceneEffectStart);
  } else if (t == kStartupSceneEffectStart) {
    StartEffect(c, 1, kStartupFirstSceneEffect + channel.kind);
  } else if (t < kStartupSceneEnd) {
    channel.alpha = kStartupFullAlpha;
  } else {
    // Idle marks the channel as free for the next scene. The other channel is made opaque at once,
    // because nothing is left behind it; the ambient effect keeps running.
    channel.kind = kStartupIdle;
    channel.timer = 0;
    channel.alpha = 0;
    StopEffect(c, 1);
    channels_[size_t(1 - c)].alpha = kStartupFullAlpha;
  }
  // A timer of 4990 with a step of 16 is held at 5000 instead of 5006, so the next step meets the
  // equality test above.
  channel.timer += dt;
  // The scene effect's start is never stepped over.
  if (t < kStartupSceneEffectStart)
    channel.timer = std::min(channel.timer, kStartupSceneEffectStart);
}

// Kind 0 zooms about the centre, kind 1 pans sideways, the other moves vertically. On a 1920 x
// 1080 screen, p from 0 to 1 widens kind 0 from 2016 to 2112, moves kind 1's left edge from -96 to
// 0 and the last kind's top from 0 to -54.
void CStartupBackground::PlaceChannel(Channel& channel) const {
  if (channel.kind == kStartupIdle) return;
  int32_t w = 0;
  int32_t h = 0;
  ScreenSize(w, h);
  const float p = float(channel.timer) / float(kStartupSceneEnd);
  const float coverW = float(cover_[0]);
  const float coverH = float(cover_[1]);
  const float l = float(wide_[0]);
  const float t = float(wide_[1]);
  const float r = float(wide_[2]);
  const float b = float(wide_[3]);
  float left = 0.0f;
  float top = 0.0f;
  float width = coverW;
  float height = coverH;
  if (channel.kind == 0) {
    width = coverW + ((r - l) - coverW) * p;
    height = coverH + ((b - t) - coverH) * p;
    left = (float(w) - width) / 2;
    top = (float(h) - height) / 2;
  } else if (channel.kind == 1) {
    left = l + ((r - coverW) - l) * p;
    top = (float(h) - coverH) / 2;
  } else {
    top = (b - coverH) + (t - (b - coverH)) * p;
    left = (float(w) - coverW) / 2;
  }
  channel.rect = {left, top, left + width, top + height};
}

void CStartupBackground::UpdateScenes() {
  const uint64_t now = GetTimeMs();
  // A long stall moves the scenes on by one second at most.
  const int32_t dt = int32_t(std::min(now - lastTime_, kStartupLongestStep));
  lastTime_ = now;
  for (int32_t c = 0; c < 2; ++c) StepChannel(c, dt);
  Channel& current = channels_[size_t(current_)];
  Channel& other = channels_[size_t(1 - current_)];
  // Setting an overshoot such as 16012 back to 16000 leaves exactly 5000 to run, in step with the
  // new scene's fade-in. The kinds follow 0, 1, 2, 0. After the swap the current timer is 0, so
  // the switch cannot repeat on the next step.
  if (current.timer >= kStartupSwitchTime && other.kind == kStartupIdle) {
    current.timer = kStartupSwitchTime;
    other.kind = (current.kind + 1) % 3;
    other.timer = 0;
    current_ = 1 - current_;
  }
  for (Channel& channel : channels_) PlaceChannel(channel);
}

void CStartupBackground::RenderChannels() {
  if (!active_) return;
  // Runs before the device check, so scene time goes on even when nothing can be drawn.
  UpdateScenes();
  obgl::CDX9GraphicsDevice* device = StartupDevice();
  if (device == nullptr || owner_ == nullptr) return;
  IStartupEffects* effects = owner_->Effects();
  for (int32_t c = 0; c < 2; ++c) {
    obgl::CDX9Texture* texture = textures_[size_t(c)];
    if (texture == nullptr) continue;
    const uint32_t mask = StartupLayerMask(c);
    if (effects != nullptr) effects->Advance(mask, owner_->FrameSeconds());
    obgl::CDX9Surface* surface = texture->LevelSurface(0);
    // The effects were already advanced, so they are only drawn here. A failed push must not reach
    // the pop below.
    if (surface == nullptr ||
        !device->PushRenderTargetAndClear(&surface, 1, true, kStartupClearFlags, 0)) {
      // Without its texture the channel's effects go where the frame is drawn.
      if (effects != nullptr) effects->Draw(mask, effectView_);
      continue;
    }
    if (device->Begin2D()) {
      // The pictures fill the texture, whatever the screen's size.
      const CRect whole(0, 0, kStartupTextureWidth, kStartupTextureHeight);
      ResetUiRenderStates();
      for (const std::unique_ptr<image_element>& picture : pictures_[size_t(c)]) {
        if (picture == nullptr || picture->IsHidden()) continue;
        picture->Layout(&whole);
        picture->Draw();
      }
      device->End2D();
    }
    device->SetAlphaBlendEnable(0, true);
    device->SetAlphaTestEnable(true);
    if (effects != nullptr) effects->Draw(mask, effectView_);
    device->PopRenderTarget();
  }
}

void CStartupBackground::Composite() {
  obgl::CDX9GraphicsDevice* device = StartupDevice();
  if (device == nullptr) return;
  obgl::CDX9HLPixelShader* shader = owner_ != nullptr ? owner_->ScreenShader() : nullptr;
  const int32_t mode = device->Get2DPixelMode();
  obgl::CDX9HLPixelShader* previous = device->Get2DPixelShader();
  if (shader != nullptr) {
    device->Set2DPixelMode(kStartupShaderMode, shader);
    constexpr float kParam[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    device->SetShaderConstantFloats(owner_->ScreenShaderParam(), kParam, 4);
  }
  // The older channel is drawn first, so the incoming one fades in over it. An alpha of 128 gives
  // 0x80FFFFFF, white with only the opacity changed.
  for (int32_t c : {1 - current_, current_}) {
    obgl::CDX9Texture* texture = textures_[size_t(c)];
    if (texture == nullptr) continue;
    const Channel& channel = channels_[size_t(c)];
    device->SetTexture(0, &texture->Record());
    const uint32_t colour = uint32_t(std::clamp(channel.alpha, 0, 255)) << 24 | 0xFFFFFFu;
    device->DrawRect2D(channel.rect[0], channel.rect[1], channel.rect[2], channel.rect[3], 0.0f,
                       0.0f, 1.0f, 1.0f, colour, 0.0f);
  }
  if (shader != nullptr) device->Set2DPixelMode(mode, previous);
}

void CStartupBackground::Draw() {
  if (!active_) return;
  Composite();
  if (overlay_ != nullptr && !overlay_->IsHidden()) {
    overlay_->Layout(nullptr);
    overlay_->Draw();
  }
}

// Moves by a fixed amount per call, not by time: a full fade takes 15 calls. With target 0.5, the
// third call of a fade-in has level 0.2 and alpha 25.
void CStartupBackground::StepOverlay() {
  if (overlay_ == nullptr || overlay_->IsHidden()) return;
  overlayLevel_ += overlayIn_ ? kStartupOverlayStep : -kStartupOverlayStep;
  overlayLevel_ = std::clamp(overlayLevel_, 0.0f, 1.0f);
  int32_t w = 0;
  int32_t h = 0;
  ScreenSize(w, h);
  overlay_->SetSize(w, h);
  const uint32_t alpha = uint32_t(int32_t(overlayTarget_ * 255.0f * overlayLevel_));
  overlay_->SetColour(alpha << 24 | (kStartupBlack & 0xFFFFFFu));
}
