// od3d_app: the main loop, its frame functions, fixed-step pacing, frame drawing,
// screenshots and device resets.
#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/gfx/texture.h"
#include "lib/owinsys/app/app_messages.h"
#include "lib/owinsys/app/config.h"
#include "lib/owinsys/app/d3d_system.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/app/d3dutil.h"
#include "lib/owinsys/app/dx_error.h"
#include "lib/owinsys/app/pixel_format.h"
#include "lib/owinsys/system/system_clock.h"
#include "platform/os/local_time.h"
#include "platform/os/thread.h"

namespace win = plat::win;

namespace {

uint32_t NowMs() { return static_cast<uint32_t>(GetTimeMs()); }

constexpr uint32_t kClearAll = 0x3F;
// The screenshot flash: white at once, cleared over half a second.
constexpr uint32_t kFlashColour = 0x00FFFFFF;
constexpr float kFlashInSeconds = 0.0001f;
constexpr float kFlashOutSeconds = 0.5f;

}  // namespace

int od3d_app::MainLoop() {
  m_active = true;
  m_msg.message = 0;
  win::PeekMessage(&m_msg, nullptr, 0, 0, win::PM_NOREMOVE);
  while (m_msg.message != win::WM_QUIT) RunFrame(&m_msg);
  return static_cast<int>(m_msg.wParam);
}

void od3d_app::RunFrame(MSG* msg) {
  if (m_frame_func) {
    m_frame_func(msg);
  } else {
    m_frame_func = DefaultFrame;
  }
}

void od3d_app::SetFrameFunction(FrameFunction f) {
  if (!f || m_close_frame_installed) return;
  m_frame_func = f;
  m_close_frame_installed = f == CloseFrame;
}

MessageHook od3d_app::SetMessageHook(MessageHook hook) {
  MessageHook previous = m_msg_hook;
  m_msg_hook = hook;
  return previous;
}

void DefaultFrame(MSG* msg) {
  od3d_app* app = od3d_app::GetInstance();
  if (!app) return;
  app->PumpMessages(msg);
  if (app->m_hwnd && win::IsIconic(app->m_hwnd)) plat::os::SwitchToThread();
  if (msg->message != win::WM_QUIT) app->Run_sub_render();
}

void MovieFrame(MSG* msg) {
  if (od3d_app::GetInstance() == nullptr) return;
  MSG m;
  while (win::PeekMessage(&m, nullptr, 0, win::WM_APP, win::PM_REMOVE)) {
    if (m.message == win::WM_QUIT) {
      if (msg != nullptr) *msg = m;
      break;
    }
    win::TranslateMessage(&m);
    win::DispatchMessage(&m);
  }
  plat::os::Sleep(50);
}

LRESULT NullMessageHook(HWND, UINT, WPARAM, LPARAM) { return 0; }

void CloseFrame(MSG* msg) {
  od3d_app* app = od3d_app::GetInstance();
  if (!app) return;
  app->PumpMessages(msg);
  if (msg->message != win::WM_QUIT) app->UpdateGame(0.0);
}

void od3d_app::FlushInputMessages() {
  MSG discard;
  static constexpr UINT kRanges[3][2] = {{win::WM_COMMAND, win::WM_SYSCOMMAND},
                                         {win::WM_MOUSEMOVE, win::WM_XBUTTONDBLCLK},
                                         {win::WM_KEYDOWN, win::WM_UNICHAR}};
  // A peek takes the quit whatever its filter: the flush gives it back, for the loop to end.
  bool quit = false;
  for (const auto& range : kRanges) {
    while (!quit && win::PeekMessage(&discard, m_hwnd, range[0], range[1], win::PM_REMOVE))
      quit = discard.message == win::WM_QUIT;
  }
  if (quit) win::PostQuitMessage(static_cast<int>(discard.wParam));
  m_flush_input = false;
  if (WidgetFrameHooks* widgets = GetWidgetFrameHooks()) widgets->ResetWidgetInput();
}

void od3d_app::PumpMessages(MSG* msg) {
  for (;;) {
    // A movie that a message ended leaves the rest of the queue to the frames after it.
    if (m_movie_frame != nullptr && m_movie_frame->HasEnded()) return;
    if (m_flush_input) FlushInputMessages();
    bool found = win::PeekMessage(msg, nullptr, 0, 0, win::PM_REMOVE);
    if (!found) return;
    if (msg->message == win::WM_QUIT) return;
    if (m_movie_frame != nullptr && m_movie_frame->TakeMessage(*msg)) continue;
    // The Alt key alone never opens the system menu.
    if (!(msg->message == win::WM_SYSKEYDOWN && msg->wParam == win::VK_MENU)) {
      win::TranslateMessage(msg);
      win::DispatchMessage(msg);
    }
    bool minimisedInactive = m_ready && !m_active && m_hwnd && win::IsIconic(m_hwnd);
    if (minimisedInactive) return;
  }
}

void od3d_app::GetFramePacing(double* step, double* bound) {
  if (step) *step = 16.0;
  if (bound) *bound = 200.0;
}

MovieFrameSource* od3d_app::SetMovieFrameSource(MovieFrameSource* source) {
  RestartPacing();
  return std::exchange(m_movie_frame, source);
}

void od3d_app::RestartPacing() {
  m_pacing.lastUpdateMs = NowMs();
  m_pacing.lagMs = 0.0;
}

void od3d_app::Run_sub_render() {
  if (!m_ready) return;
  MovieFrameSource* movie = m_movie_frame;
  if (movie != nullptr && movie->HasEnded()) return;
  FramePacingState& p = m_pacing;
  uint32_t now = NowMs();
  if (uint32_t(now - p.lastYieldMs) > 200) {
    p.lastYieldMs = now;
    plat::os::SwitchToThread();
    now = NowMs();
  }
  double step = 16.0, bound = 200.0;
  GetFramePacing(&step, &bound);
  if (movie != nullptr) step = movie->FrameMs();
  if (p.lastUpdateMs == 0.0) p.lastUpdateMs = now;
  // Unsigned 32-bit differences: a wrap of the millisecond counter keeps the pacing going.
  double sinceRender = double(uint32_t(now - m_last_render_ms));
  double elapsed = double(uint32_t(now - uint32_t(p.lastUpdateMs)));
  if (p.lagMs > elapsed && sinceRender < bound) {
    p.lastYieldMs = now;
    if (m_idle_sleep) {
      // Sleep until the next step's deadline (or the frame bound), waking on window events.
      double wait = std::min(p.lagMs - elapsed, bound - sinceRender);
      uint32_t ms = wait > 1.0 ? uint32_t(wait) : 1u;
      win::WaitForEvents(ms);
    } else {
      plat::os::SwitchToThread();
    }
    return;
  }
  p.lagMs = std::max(p.lagMs + step - elapsed, -bound);
  ++m_update_count;
  p.lastUpdateMs = now;
  if (movie != nullptr) {
    movie->Update();
  } else {
    UpdateGame(elapsed);
  }
  const bool due = m_draw_hold > 0 || p.lagMs >= 0.0 || sinceRender >= bound;
  if (movie != nullptr) {
    // Every frame of a movie shows a new picture: each due one is drawn. The widgets under it
    // do not step (the movie's own dialog is among them, running it).
    if (!due || movie->HasEnded()) return;
    HRESULT hr = Render();
    DxErrorLine("Run_sub_render", hr, kSrcD3dAppWin, 949);
    ++m_render_count;
    return;
  }
  // A request is met by whichever frame is drawn next, so it is taken on every step.
  const bool requested = TakeRedrawRequest();
  if (!due && !requested) return;
  if (!m_ready) return;
  // The widgets step with every frame that is due, so what they would draw is known before
  // the frame is drawn or not.
  if (WidgetFrameHooks* widgets = GetWidgetFrameHooks()) widgets->UpdateWidgets(0);
  // A frame that would show the image the window shows already is not drawn again: an
  // idle window then costs the game steps alone, not a full draw and present per step. The
  // pacing counts it as drawn, as the window is up to date.
  if (!requested && m_draw_hold <= 0 && !IsFrameWanted()) {
    ClampFrameTime();
    return;
  }
  // Only a frame that the widgets' drawing alone wanted may be drawn in its area.
  if (requested || m_draw_hold > 0) m_changed_area_known = false;
  if (m_ready) {
    HRESULT hr = Render();
    DxErrorLine("Run_sub_render", hr, kSrcD3dAppWin, 949);
    ++m_render_count;
  }
}

void od3d_app::ClampFrameTime() {
  uint32_t now = NowMs();
  int32_t diff = int32_t(now - m_last_render_ms);
  m_frame_ms = std::min(std::max(diff, 5), 100);
  m_last_render_ms = now;
}

WidgetFrameHooks* od3d_app::GetWidgetFrameHooks() { return nullptr; }
bool od3d_app::HasFrameContentChanged() { return true; }

od3d_app::ScreenshotKeys od3d_app::HeldScreenshotKeys() const {
  ScreenshotKeys keys;
  if (!m_active) return keys;
  keys.bmp = m_f9_enabled && (win::GetAsyncKeyState(win::VK_F9) & 0x8000) != 0;
  keys.jpeg = (win::GetAsyncKeyState(win::VK_SNAPSHOT) & 0x8000) != 0;
  return keys;
}

bool od3d_app::IsFrameWanted() {
  m_changed_area_known = false;
  // The body's answer is asked first and always: it may take the changes it reports.
  if (HasFrameContentChanged()) m_frame_invalid = true;
  if (m_frame_invalid || m_capture_request || m_clear_request || m_fader.IsFading()) return true;
  if (WidgetFrameHooks* widgets = GetWidgetFrameHooks(); widgets && widgets->HasDrawingChanged()) {
    m_changed_area_known = widgets->ChangedArea(&m_changed_area);
    return true;
  }
  if (WantsFrameForSteps()) {
    m_changed_area.Clear();
    m_changed_area_known = true;
    return true;
  }
  const ScreenshotKeys keys = HeldScreenshotKeys();
  return keys.bmp || keys.jpeg;
}

HRESULT od3d_app::OnRender() {
  WidgetFrameHooks* widgets = GetWidgetFrameHooks();
  if (widgets) widgets->DrawWidgets();
  DrawCursor();
  if (widgets) {
    widgets->UpdatePopupWindows();
    widgets->DrawPopupWindows();
  }
  return 0;
}

void od3d_app::DrawCursor() {
  // A frame that both screenshot keys capture is drawn without the cursor.
  if (m_bmp_request && m_jpeg_request) return;
  if (m_p_cursor_image && m_cursor_mode == 2) {
    // The software cursor follows the toolkit's mouse; without the toolkit it is not drawn.
    if (WidgetFrameHooks* widgets = GetWidgetFrameHooks()) {
      const win::POINT at = widgets->GetMousePos();
      m_p_cursor_image->SetPosition(float(at.x), float(at.y));
      m_p_cursor_image->Update(0);
      m_p_cursor_image->Draw();
    }
  } else if (m_cursor_mode == 0 && IsSystemFullScreen()) {
    if (gfx9::IDirect3DDevice9* device = CurrentD3DDevice()) {
      win::POINT at;
      win::GetCursorPos(&at);
      device->SetCursorPosition(at.x, at.y, gfx9::D3DCURSOR_IMMEDIATE_UPDATE);
    }
  }
}

HRESULT od3d_app::Render() {
  ClampFrameTime();
  CD3D9System* system = CD3D9System::GetInstance();
  HRESULT pre = system ? system->PreRender() : gfx9::E_FAIL;
  if (pre < 0) return DxErrorLine("PreRender", pre, kSrcD3dApp, 446);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  const ScreenshotKeys keys = HeldScreenshotKeys();
  // The area is taken by this frame whether it is drawn in it or not.
  const bool areaKnown = std::exchange(m_changed_area_known, false);
  // The software cursor is drawn where the mouse is now, whatever the widgets changed.
  const bool softwareCursor = m_p_cursor_image && m_cursor_mode == 2;
  m_draw_area_on = areaKnown && device != nullptr && DrawsFrameAreas() && m_composed &&
                   device->FrameSerial() == m_composed_serial && !m_frame_invalid &&
                   m_movie_frame == nullptr && !m_capture_request && !m_clear_request &&
                   !m_fader.IsFading() && !keys.bmp && !keys.jpeg && !m_named_capture_pending &&
                   !softwareCursor;
  if (m_draw_area_on) {
    // Within the back buffer; an empty area draws nothing.
    m_draw_area = m_changed_area;
    m_draw_area.Clip(gfx9::RECT{0, 0, device->GetBackBufferWidth(), device->GetBackBufferHeight()});
  }
  m_composed = false;
  const bool bodyClears = m_movie_frame == nullptr && ClearsWholeFrame();
  if (!device || !device->BeginFrame(m_draw_area_on || bodyClears ? 0u : kClearAll,
                                     PackArgbToned(0, 0, 0, 255), 1.0f, 0)) {
    m_draw_area_on = false;
    return pre;
  }
  m_bmp_request = keys.bmp;
  const bool named = m_named_capture_pending;
  m_named_capture_pending = false;
  m_jpeg_request = keys.jpeg || named;
  if (keys.jpeg && !named) {
    plat::os::SYSTEMTIME t;
    plat::os::GetLocalTime(&t);
    std::snprintf(m_jpeg_name, sizeof m_jpeg_name, "%04d_%02d_%02d-%02d-%02d-%02d-%03d.jpg",
                  t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
  }
  HRESULT hr = 0;
  if (m_movie_frame != nullptr) {
    m_movie_frame->Draw();
  } else {
    hr = OnRender();
  }
  m_draw_area_on = false;
  if (hr < 0) {
    // The frame is ended before returning, so that later frames can begin.
    device->EndFrame();
    return DxErrorLine("Render", hr, kSrcD3dApp, 617);
  }
  if (m_capture_request) {
    m_capture_failed = false;
    obgl::CDX9Texture* capture = GetStageCaptureTexture();
    if (!capture || !device->StretchRenderTarget(0, nullptr, capture->LevelSurface(0), nullptr)) {
      m_capture_failed = true;
    }
    m_capture_request = false;
    m_fader_prepare = false;
  }
  device->EndFrame();
  if (m_jpeg_time_only && m_jpeg_request && !named) {
    m_jpeg_press_ms = NowMs();
    m_jpeg_request = false;
  }
  SaveScreenshots();
  if (m_clear_request) {
    if (device->BeginFrame(kClearAll, PackArgbToned(0, 0, 0, 255), 1.0f, 0)) device->EndFrame();
    m_clear_request = false;
  } else if (m_movie_frame == nullptr) {
    m_composed = true;
    m_composed_serial = device->FrameSerial();
  }
  // Cleared before presenting: a device reset inside Present invalidates the frame again.
  m_frame_invalid = false;
  device->Present(nullptr);
  if (device->IsLost()) m_frame_invalid = true;
  return 0;
}

void od3d_app::SaveScreenshots() {
  if (m_bmp_request) {
    OD3D_SaveNumberedScreenshot(&m_pacing.screenshotCounter);
    m_bmp_request = false;
  } else if (m_jpeg_request) {
    HRESULT hr = OD3D_SaveNamedScreenshot(m_jpeg_name);
    m_jpeg_request = false;
    if (hr < 0) {
      ShowMessageText(FrameworkText(GetAppMessage(32)), win::MB_ICONERROR);
      return;
    }
    OnScreenshotSaved();
    m_fader.FadeOut(kFlashColour, kFlashInSeconds);
    m_fader.FadeIn(kFlashColour, kFlashOutSeconds);
  } else {
    ReleasePending();
  }
}

void od3d_app::DrawFader() {
  m_fader.Update(float(m_frame_ms) / 1000.0f);
  m_fader.Draw(obgl::CDX9GraphicsDevice::GetDevice());
}

void od3d_app::DrawCapture() { m_fader.DrawCapture(obgl::CDX9GraphicsDevice::GetDevice()); }

void od3d_app::RefreshFader() {
  m_capture_request = true;
  InvalidateFrame();
}

bool od3d_app::ResetDevice(bool flag) {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (!device) return true;
  CD3D9System* system = CD3D9System::GetInstance();
  if (system && system->DeviceObjects().DeferWhileHeld([this, flag] { ResetDevice(flag); }))
    return true;
  int32_t width = 0, height = 0;
  if (!system || system->IsWindowed()) {
    win::RECT client;
    if (!win::GetClientRect(m_hwnd, &client)) return true;
    width = client.right - client.left;
    height = client.bottom - client.top;
    if (width == 0 || height == 0) return true;
  } else if (const ModeEntry* mode = system->GetCurrentMode()) {
    width = int32_t(mode->width);
    height = int32_t(mode->height);
  }
  obgl::S_DX9_GD_DISPLAY_SETTINGS display;
  display.width = width;
  display.height = height;
  display.backBufferCount = 2;
  display.backBufferFormat = 1;
  display.minDepthWidth = std::max(width, 1024);
  display.minDepthHeight = std::max(height, 1024);
  display.colourSpace = flag ? 0 : 1;
  obgl::S_DX9_GD_PRESENT_SETTINGS present;
  present.deviceWindow = m_hwnd;
  present.windowed = system && !system->IsWindowed() ? 0 : 1;
  present.resolver = &m_device_lost_resolver;
  // A reset leaves the back buffers undefined.
  InvalidateFrame();
  return device->ResetDisplay(display, &present);
}

void od3d_app::RedrawBlack() {
  CD3D9System* system = CD3D9System::GetInstance();
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (!system || !device) return;
  for (int i = 0; i < 2; ++i) {
    if (system->PreRender() < 0) continue;
    if (device->BeginFrame(kClearAll, PackArgbToned(0, 0, 0, 255), 1.0f, 0)) device->EndFrame();
    system->Present();
  }
  InvalidateFrame();
}

void od3d_app::ReleaseDeviceResources() {
  // Invalidation, not CD3D9System::ReleaseDeviceObjects: that one deletes the objects and
  // marks the system not ready, after which nothing presents again.
  if (CD3D9System* system = CD3D9System::GetInstance()) system->OnDeviceLost();
}

void od3d_app::RestoreAfterReset(bool keepCursor) {
  InvalidateFrame();
  if (CD3D9System* system = CD3D9System::GetInstance()) system->OnDeviceRestored();
  if (!keepCursor) {
    SetCursorId(5, 0, 0);
    SetCursorId(14, 0, 0);
  }
  if (WidgetFrameHooks* widgets = GetWidgetFrameHooks()) widgets->ResetWidgetInput();
  RequestScreenRefresh();
}

void od3d_app::DeviceLostResolver::Invalidate(obgl::CDX9GraphicsDevice*) {
  if (CD3D9System* system = CD3D9System::GetInstance()) system->OnDeviceLost();
}

void od3d_app::DeviceLostResolver::Restore(obgl::CDX9GraphicsDevice*) {
  if (od3d_app* app = od3d_app::GetInstance()) app->RestoreAfterReset(false);
}

void od3d_app::RequestScreenRefresh() {
  if (WidgetFrameHooks* widgets = GetWidgetFrameHooks()) widgets->RequestRelayout();
}

void od3d_app::Restore() {
  if (m_ready) RedrawBlack();
  RequestScreenRefresh();
}

int32_t od3d_app::GetCursorId() { return m_cursor_id; }

void od3d_app::SetCursorId(int32_t id, int32_t, int32_t) {
  m_cursor_request = id;
  m_cursor_id = id;
}

bool od3d_app::IsSystemCursor(int32_t id) { return id == -3 || id == -2 || id == 7; }

CWaitCursor::CWaitCursor(int32_t cursorId, void (*function)()) {
  od3d_app* app = od3d_app::GetInstance();
  if (!app) return;
  previous_ = app->GetCursorId();
  app->SetCursorId(cursorId, 0, 0);
  for (int i = 0; i < 2; ++i) {
    if (WidgetFrameHooks* widgets = app->GetWidgetFrameHooks()) widgets->UpdateWidgets(0);
    if (function) {
      app->ClampFrameTime();
      function();
    } else {
      DxErrorLine("CWaitCursor::CWaitCursor", app->Render(), kSrcD3dApp, 1890);
    }
  }
}

CWaitCursor::~CWaitCursor() {
  if (od3d_app* app = od3d_app::GetInstance()) app->SetCursorId(previous_, 0, 0);
}
