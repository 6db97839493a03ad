// The screen fader. Its draws are 2D draws: they open the device's 2D mode unless it is open.
#include "lib/owinsys/app/screen_fader.h"

#include <algorithm>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"

namespace {

// 2D pixel modes of the device: the diffuse colour alone, and texel times diffuse (colour and
// alpha).
constexpr int32_t kPixelModeUntextured = 0;
constexpr int32_t kPixelModeModulate = 3;
constexpr uint32_t kDefaultBlendWord = 0x554400;
constexpr uint32_t kWhite = 0x00FFFFFF;

// Byte 0 holds bits 0-7; Draw puts the blended bytes back together in the same order.
void SplitColour(uint32_t colour, uint8_t (&bytes)[4]) {
  for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(colour >> (8 * i));
}

uint32_t WithAlpha(uint32_t colour, uint8_t alpha) {
  return (colour & 0x00FFFFFFu) | uint32_t(alpha) << 24;
}

}  // namespace

// Restarting drops the elapsed time and any final frame still waiting to be drawn. The covered
// flag and the capture are left alone, so each caller sets those it needs afterwards.
void CScreenFader::Start(int32_t mode, uint32_t startColour, uint32_t endColour, float duration) {
  mode_ = mode;
  duration_ = duration;
  elapsed_ = 0.0f;
  showFinalFrame_ = false;
  SplitColour(startColour, start_);
  SplitColour(endColour, end_);
}

void CScreenFader::FadeOut(uint32_t colour, float duration) {
  Start(kFadeOut, WithAlpha(colour, 0), WithAlpha(colour, 255), duration);
  // The flag outlives the fade itself, so Draw can go on painting the end colour after the mode
  // has returned to idle.
  covered_ = true;
  capture_ = nullptr;
}

// The covered flag is not set here; the fade is drawn while it runs only if the screen was covered
// before.
void CScreenFader::FadeIn(uint32_t colour, float duration) {
  Start(kFadeIn, WithAlpha(colour, 255), WithAlpha(colour, 0), duration);
  capture_ = nullptr;
}

void CScreenFader::FadeBetween(uint32_t startColour, uint32_t endColour, float duration) {
  // Only the alphas decide the direction: from 0x40 to 0xC0 covers the screen, while equal or
  // falling alpha counts as a fade in.
  if ((endColour >> 24) > (startColour >> 24)) {
    Start(kFadeOut, startColour, endColour, duration);
    covered_ = true;
  } else {
    Start(kFadeIn, startColour, endColour, duration);
  }
  capture_ = nullptr;
}

void CScreenFader::StartCaptureFade(obgl::CDX9Texture* capture, float duration) {
  Start(kCaptureFade, 0, 0, duration);
  // DrawCapture reads the texture on later frames, so it has to stay alive until Update ends the
  // fade.
  capture_ = capture;
}

void CScreenFader::Update(float dt) {
  if (mode_ == kIdle) return;
  elapsed_ += dt;
  const bool captureWithout = mode_ == kCaptureFade && capture_ == nullptr;
  // The time must exceed the duration, so a fade that has just reached it runs for one more
  // update. A capture fade without a texture ends at once.
  if (!(elapsed_ > duration_) && !captureWithout) return;
  if ((mode_ & kFadeIn) != 0) covered_ = false;
  // One last draw is requested so that the end colour appears even when the covered flag was just
  // cleared. These tests read the mode and the capture, so they must precede the resets below.
  if (!(mode_ == kCaptureFade && capture_ != nullptr)) showFinalFrame_ = true;
  mode_ = kIdle;
  elapsed_ = duration_;
  capture_ = nullptr;
}

float CScreenFader::Progress() {
  elapsed_ = std::min(elapsed_, duration_);
  // A fade without length is at its end at once (no division by zero).
  return duration_ > 0.0f ? std::clamp(elapsed_ / duration_, 0.0f, 1.0f) : 1.0f;
}

void CScreenFader::Draw(obgl::CDX9GraphicsDevice* device) {
  if (mode_ == kCaptureFade || (!showFinalFrame_ && !covered_)) return;
  const float t = Progress();
  // The request for a final frame is used up by this draw.
  showFinalFrame_ = false;
  uint32_t colour = 0;
  // Each byte is blended on its own and the fraction dropped: alpha from 0 to 255 at half time
  // gives 127.
  for (int i = 0; i < 4; ++i)
    colour |= uint32_t(float(start_[i]) * (1.0f - t) + float(end_[i]) * t) << (8 * i);
  int32_t width = 0, height = 0;
  if (device != nullptr) device->GetRenderTargetSize(width, height);
  SetQuad({0.0f, 0.0f, float(width), float(height)}, {0.0f, 0.0f, 1.0f, 1.0f}, colour);
  if (device == nullptr) return;
  const bool began = device->Begin2D();
  // The pixel mode is saved and put back, and 2D mode is closed only if this call opened it, so an
  // enclosing 2D pass carries on.
  const int32_t mode = device->Get2DPixelMode();
  device->SetAlphaBlendEnable(0, true);
  device->SetBlendMode(kDefaultBlendWord);
  device->SetTexture(0, nullptr);
  device->Set2DPixelMode(kPixelModeUntextured, nullptr);
  CScreenQuad::Draw(device);
  device->Set2DPixelMode(mode, nullptr);
  if (began) device->End2D();
}

void CScreenFader::DrawCapture(obgl::CDX9GraphicsDevice* device) {
  // Nothing is drawn until Update has moved the time past zero.
  if (mode_ != kCaptureFade || elapsed_ == 0.0f || capture_ == nullptr || device == nullptr) return;
  const float t = Progress();
  // The capture fades out as time runs: a quarter of the way through, 0.75 * 255 gives alpha 191.
  const auto alpha = uint8_t((1.0f - t) * 255.0f);
  const obgl::S_DX9_GD_TEX_RECORD& record = capture_->Record();
  const bool began = device->Begin2D();
  const int32_t mode = device->Get2DPixelMode();
  device->SetAlphaBlendEnable(0, true);
  device->SetBlendMode(kDefaultBlendWord);
  device->SetPixelShader(nullptr);
  device->Set2DPixelMode(kPixelModeModulate, nullptr);
  device->SetTexture(0, &record);
  // White diffuse leaves the texel colours unchanged, so only the alpha varies. The image is drawn
  // at its recorded size from the top left corner, not stretched to the render target.
  device->DrawRect2D(0.0f, 0.0f, float(record.width), float(record.height), 0.0f, 0.0f, 1.0f, 1.0f,
                     WithAlpha(kWhite, alpha), 0.0f);
  device->Set2DPixelMode(mode, nullptr);
  if (began) device->End2D();
}
