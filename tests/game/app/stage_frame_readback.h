// What the program tests that look at the running program's map share: main-loop frames the
// pacing draws, and one frame of the root view's stage drawn as the render body draws it and
// read back before it is presented.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/math/matrix_builders.h"
#include "fixtures/gfx/png/frame_png.h"
#include "game/app/hazu07app.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/screen_base.h"
#include "game/scenes/scene_manager.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/elements/draw_element.h"
#include "lib/owinsys/app/d3dapp.h"
#include "platform/os/clock.h"
#include "tests/game/app/worker_wait.h"

namespace app_test {

// The backend of the program's graphics device, or null before it is made.
inline gfx9::Backend* ProgramBackend() {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  return device != nullptr ? &device->D3DDevice()->GetBackend() : nullptr;
}

// While it lives, the program's draws and clears do their pixel work or skip it, as set
// (drawing never changes the game: frames nobody reads need not rasterize); the setting
// before comes back after.
class ScopedPixelWork {
 public:
  explicit ScopedPixelWork(bool done) {
    if (const gfx9::Backend* backend = ProgramBackend())
      skippedBefore_ = backend->IsPixelWorkSkipped();
    Set(done);
  }
  ~ScopedPixelWork() {
    if (gfx9::Backend* backend = ProgramBackend()) backend->SetPixelWorkSkipped(skippedBefore_);
  }
  ScopedPixelWork(const ScopedPixelWork&) = delete;
  ScopedPixelWork& operator=(const ScopedPixelWork&) = delete;
  void Set(bool done) {
    if (gfx9::Backend* backend = ProgramBackend()) backend->SetPixelWorkSkipped(!done);
  }

 private:
  bool skippedBefore_ = false;
};

// `count` main-loop frames of 16 ms, each with a redraw asked for, so the pacing draws it, each
// once no worker job of the program is at work (WaitForProgramWorkers).
inline void RunRedrawnFrames(hazu07app& app, int count) {
  for (int frame = 0; frame < count; ++frame) {
    WaitForProgramWorkers();
    CSceneManager::Instance().RequestRedraw();
    plat::os::AdvanceTestClockMs(16);
    app.RunFrame(app.GetMessageRecord());
  }
}

// `count` frames as RunRedrawnFrames, drawn by the program with no pixel work: the frames that
// move the drawn state on (the camera, the far blocks, a tray's slide) before a frame drawn
// anew to be read (ReadRootStageFrame), which nobody reads themselves.
inline void RunUnreadRedrawnFrames(hazu07app& app, int count) {
  const ScopedPixelWork pixels(false);
  RunRedrawnFrames(app, count);
}

// The clear, the post-effect chain's begin and the root view's stage step (with the stage's
// effects after it when asked, and the interface's widgets and modal windows over it in the 2D
// phase when asked), read back as RGBA with opaque alpha; empty without a view or stage, or
// when the frame cannot begin or be read.
inline fixtures::FrameImage ReadRootStageFrame(bool withEffects = false, bool withWidgets = false) {
  const ScopedPixelWork drawn(true);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  CScreenBase* view = GetRootScreenBase();
  CStageRoot* root = GetStageRoot();
  fixtures::FrameImage frame;
  if (device == nullptr || view == nullptr || root == nullptr ||
      !device->BeginFrame(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil,
                          screen_base::kMapClearColour, 1.0f, 0))
    return frame;
  root->BeginPostEffect(device);
  view->RenderStage();
  if (withEffects) view->DrawStageEffects();
  if (withWidgets && device->Begin2D()) {
    ResetUiRenderStates();
    DrawWidgets();
    device->End2D();
  }
  const ScreenSizeRecord screen = GetScreenSize();
  std::vector<std::uint8_t> bgra(std::size_t(screen.width) * std::size_t(screen.height) * 4);
  const bool read = device->ReadRenderTarget(bgra.data(), std::uint32_t(bgra.size()), 0,
                                             screen.width * 4) == bgra.size();
  device->EndFrame();
  if (!read) return frame;
  frame = {std::uint32_t(screen.width), std::uint32_t(screen.height), std::move(bgra)};
  fixtures::BgraToRgba(frame.rgba, true);
  return frame;
}

// The back buffer as the last frame presented it (resolved first: it may be multisampled), as
// RGBA; empty without a device or when it cannot be read.
inline fixtures::FrameImage ReadPresentedFrame() {
  fixtures::FrameImage frame;
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device == nullptr) return frame;
  gfx9::IDirect3DDevice9* d3d = device->D3DDevice();
  gfx9::IDirect3DSurface9* back = nullptr;
  if (d3d->GetBackBuffer(0, 0, gfx9::D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, &back) !=
      gfx9::D3D_OK)
    return frame;
  const gfx9::D3DSURFACE_DESC& desc = back->Desc();
  gfx9::IDirect3DSurface9* resolved = nullptr;
  if (d3d->CreateRenderTarget(desc.Width, desc.Height, desc.Format,
                              gfx9::D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_NONE, 0, 0, &resolved,
                              nullptr) == gfx9::D3D_OK) {
    if (d3d->StretchRect(back, nullptr, resolved, nullptr,
                         gfx9::D3DTEXTUREFILTERTYPE::D3DTEXF_POINT) != gfx9::D3D_OK ||
        !fixtures::ReadFrame(resolved, &frame))
      frame = {};
    resolved->Release();
  }
  back->Release();
  return frame;
}

// Whether the frame's pixel at `at` is within `tolerance` of the colour (0xAARRGGBB, alpha
// aside) in each channel; false outside the frame.
inline bool IsNearFrameColour(const fixtures::FrameImage& frame, CPoint at, std::uint32_t argb,
                              int tolerance) {
  if (at.x < 0 || at.y < 0 || at.x >= std::int32_t(frame.width) ||
      at.y >= std::int32_t(frame.height))
    return false;
  const std::size_t i = (std::size_t(at.y) * frame.width + std::size_t(at.x)) * 4;
  const int want[3] = {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
  for (int c = 0; c < 3; ++c)
    if (std::abs(int(frame.rgba[i + std::size_t(c)]) - want[c]) > tolerance) return false;
  return true;
}

// The pixel a world point projects to with the stage camera, into *x and *y; false behind the
// camera or within `margin` pixels of the frame's edge.
inline bool ProjectOnStageFrame(const Vector4& at, const fixtures::FrameImage& frame,
                                std::int32_t* x, std::int32_t* y, std::int32_t margin = 0) {
  const Matrix44& m = GetStageRoot()->GetCamera().viewProjectionMatrix;
  const auto clip = [&](int c) {
    return at.x * m(0, c) + at.y * m(1, c) + at.z * m(2, c) + m(3, c);
  };
  const float w = clip(3);
  if (w <= 0.0f) return false;
  *x = std::int32_t((clip(0) / w * 0.5f + 0.5f) * float(frame.width));
  *y = std::int32_t((0.5f - clip(1) / w * 0.5f) * float(frame.height));
  return *x >= margin && *y >= margin && *x + margin < std::int32_t(frame.width) &&
         *y + margin < std::int32_t(frame.height);
}

// The colour of a pixel of a read frame as 0xRRGGBB.
inline std::uint32_t FrameRgb(const fixtures::FrameImage& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = &image.rgba[(std::size_t(y) * image.width + x) * 4];
  return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}

}  // namespace app_test
