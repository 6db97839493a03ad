// od3d_app: construction, start-up (InitApp, Create, graphics bootstrap, InitDevice) and
// teardown, identity strings, the settings store and the user folders.
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/app/screen_info.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/core/resource.h"
#include "engine/core/safe_memory_allocator.h"
#include "engine/core/system.h"
#include "engine/fs/file_system.h"
#include "lib/owinsys/app/app_messages.h"
#include "lib/owinsys/app/config.h"
#include "lib/owinsys/app/d3d_system.h"
#include "lib/owinsys/app/dx_error.h"
#include "lib/owinsys/app/profile_store.h"
#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/system/path_routines.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/fs/drives.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/known_folders.h"
#include "platform/os/com.h"
#include "platform/registry/registry.h"

namespace win = plat::win;
namespace reg = plat::registry;
using gfx9::E_FAIL;
using gfx9::S_OK;

namespace {

// Not an owner. The constructor's last line sets it and the destructor clears it, so GetInstance
// gives null while the constructor is still running.
od3d_app* g_app = nullptr;
int32_t g_activation_code = 0;

// A function-local static is built on its first use, so SetCommandLine works before the
// application object exists.
std::string& CommandLineText() {
  static std::string text;
  return text;
}

// 0x600000 is 6 MiB for the engine system object and what it allocates in place; the graphics
// block below is 1 MiB.
constexpr size_t kSystemBlockSize = 0x600000;
constexpr size_t kGraphicsBlockSize = 0x100000;
constexpr obgl::S_SYSTEM_PARAM kSystemParam{{0x40002, 20, 3, 1, 0, 0}, nullptr};

// Logs a device failure and shows its text followed by the driver advice and the support
// text (framework texts in code page 932, given to the log and the window in UTF-8).
void ReportDeviceFailure(od3d_app& app, const std::string& text, HRESULT hr, int32_t line) {
  // The log gets the bare message, while the box adds advice and support text. The parts are
  // joined before FrameworkText converts them, so all three must still be in the same code page.
  DxErrorLine(FrameworkText(text).c_str(), hr, kSrcD3dApp, line);
  app.ShowMessageText(FrameworkText(text + GetDriverAdviceText() + GetSupportText()),
                      win::MB_ICONERROR);
}

// A framework message box, also written to stderr ("<title>: <text>"): the desktop may not
// show it (no display, or a font without the text's script).
int ShowFrameworkMessageBox(HWND window, const std::string& text, const char* title, UINT type) {
  // Trailing line ends are dropped for stderr only, so the line there ends in a single newline;
  // the box below gets the text unchanged.
  std::string_view shown = text;
  while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.remove_suffix(1);
  // The precision is needed because the shortened view is not null-terminated at its new end.
  std::fprintf(stderr, "%s: %.*s\n", title, int(shown.size()), shown.data());
  std::fflush(stderr);
  return win::MessageBox(window, text, title, type);
}

// The format must use no more than four conversions, all for unsigned values. A result longer than
// 511 characters is cut.
std::string Format(const char* format, unsigned a, unsigned b, unsigned c, unsigned d) {
  char text[512];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

}  // namespace

od3d_app* od3d_app::GetInstance() { return g_app; }
void od3d_app::SetCommandLine(const std::string& text) { CommandLineText() = text.substr(0, 4095); }
void od3d_app::SetActivationCode(int32_t code) { g_activation_code = code; }
int32_t od3d_app::GetActivationCode() { return g_activation_code; }

od3d_app::od3d_app() {
  m_frame_func = DefaultFrame;
  // The result is kept so that the destructor calls CoUninitialize only for a successful
  // CoInitialize. A failure is logged and construction goes on.
  m_com_result = plat::os::CoInitialize(nullptr);
  if (m_com_result < 0)
    CProcessLog::Instance().Printf("CoInitialize error %#08x \n",
                                   static_cast<unsigned>(m_com_result));
  // If this allocation fails, m_system stays null. The mount below, ReleaseGraphics and the
  // teardown test for that.
  m_system_block = std::malloc(kSystemBlockSize);
  if (m_system_block)
    m_system = obgl::CDX9System::CreateInPlace(m_system_block, kSystemBlockSize, &kSystemParam);
  std::string folder;
  // Mounts the program's folder as "host:". If the folder, the system object or its file system is
  // lacking, the mount is skipped without a message.
  if (plat::fs::GetProgramFolder(&folder) == plat::fs::SysError::Success && m_system &&
      m_system->GetFileSystem()) {
    std::string native;
    if (plat::fs::ToNativePath(folder, &native) == plat::fs::SysError::Success)
      m_system->GetFileSystem()->Mount(native.c_str(), "host:", 0);
  }
  std::memset(m_jpeg_name, 0, sizeof m_jpeg_name);
  g_app = this;
}

// Repeats the teardown for whatever Destroy has not already done. Destroy leaves null pointers
// behind, so after it most steps here find nothing to release.
od3d_app::~od3d_app() {
  ReleasePending();
  // The stage's registry outlives the application.
  if (CD3D9System* system = CD3D9System::GetInstance())
    system->DeviceObjects().Unregister(&m_fader);
  // Must precede the release of m_system, because the graphics device is released under that
  // object's lock.
  ReleaseGraphics();
  if (m_system) {
    m_system->Release();
    m_system = nullptr;
  }
  // The system object was built inside this block, so the memory goes only after the object's
  // release.
  std::free(m_system_block);
  if (m_com_result >= 0) plat::os::CoUninitialize();
  if (g_app == this) g_app = nullptr;
}

// ---- Identity ----------------------------------------------------------------------------

const char* od3d_app::GetMakerName() { return "BelduOrva"; }
const char* od3d_app::GetProfileName() { return "Hazumira??"; }
const char* od3d_app::GetProductFolderName() { return "Hazumira??"; }
const char* od3d_app::GetBaseFolderName() { return "Hazumira??"; }
const char* od3d_app::GetClassName() { return "APP_CLASS_NAME"; }
const char* od3d_app::GetMutexName() { return "APP_MUTEX_NAME"; }
const char* od3d_app::GetTitleName() { return "APP_TITLE_NAME"; }
const char* od3d_app::GetConfigSection() { return "CONFIG"; }

int od3d_app::ShowMessage(const std::string& text, UINT type) {
  return ShowMessageText(text, type);
}
int od3d_app::ShowMessageText(const std::string& text, UINT type) {
  return ShowFrameworkMessageBox(m_hwnd, text, GetTitleName(), type);
}

// ---- Seams -------------------------------------------------------------------------------

void od3d_app::UpdateGame(double) {}
HRESULT od3d_app::InitFrameBuffer() { return S_OK; }
HRESULT od3d_app::InitFont() { return S_OK; }
void od3d_app::OnScreenshotSaved() {}
bool od3d_app::TakeRedrawRequest() { return false; }
void od3d_app::QueueCloseScene() {}
void od3d_app::SetSoundActive(bool) {}
int32_t od3d_app::GetConfiguredAdapter() { return 0; }
int32_t od3d_app::GetMusicVolume() { return 100; }
void od3d_app::UpdateMovieSound() {}
plat::movie::MovieAudioOutput od3d_app::AcquireMovieAudioOutput() { return {}; }
bool od3d_app::OnMovieFrame() { return false; }
void od3d_app::OnForceFullScreen() {}
void od3d_app::PrepareGraphics(HWND) {}
obgl::CDX9Texture* od3d_app::GetStageCaptureTexture() { return nullptr; }
std::unique_ptr<OverlayElement> od3d_app::MakeOverlayElement(int32_t, int32_t, int32_t) {
  return nullptr;
}

// ---- Overlays ----------------------------------------------------------------------------

void od3d_app::SetOverlay1(int32_t x, int32_t y) {
  // The new element is made before the assignment deletes the old one, so both exist for a moment.
  // A null result, as from the default MakeOverlayElement, just removes the overlay.
  m_p_overlay1 = MakeOverlayElement(kOverlay1ImageId, x, y);
}
void od3d_app::SetOverlay2(int32_t x, int32_t y) {
  m_p_overlay2 = MakeOverlayElement(kOverlay2ImageId, x, y);
}

// ---- Start-up ----------------------------------------------------------------------------

bool od3d_app::IsWindowsVersionAtLeast(int32_t, int32_t, int32_t) { return true; }

// True only when this call acquires the lock; any other outcome counts as failure. The
// 255-character limit includes the prefix, so "Global\" (7 characters) leaves 248 for the name.
bool od3d_app::CreateSingleInstanceMutex(const char* name, bool global) {
  std::string full = global ? "Global\\" : "";
  full += name ? name : "";
  if (full.size() > 255) full.resize(255);
  return m_mutex.Acquire(full) == plat::shell::InstanceLock::Result::Acquired;
}

void od3d_app::ForceForeground(HWND window) { win::ShowWindow(window, win::SW_SHOWNORMAL); }

HRESULT od3d_app::InitApp() {
  if (!IsWindowsVersionAtLeast(5, 0, 3)) {
    ShowFrameworkMessageBox(nullptr, FrameworkText(GetAppMessage(1)), GetTitleName(),
                            win::MB_ICONERROR);
    return E_FAIL;
  }
  // A program that takes the lock before it opens its log holds it already.
  if (!m_mutex.Held() && !CreateSingleInstanceMutex(GetMutexName(), true)) {
    // The lock is held elsewhere. If the other instance's window is found, it is brought forward
    // and this start ends silently; without a window, message 2 explains the refusal. Both ways
    // return E_FAIL.
    HWND other = win::FindWindow(GetClassName(), GetTitleName());
    if (other) {
      if (win::IsIconic(other)) win::ShowWindow(other, win::SW_RESTORE);
      ForceForeground(other);
      return E_FAIL;
    }
    ShowFrameworkMessageBox(nullptr, FrameworkText(GetAppMessage(2)), GetTitleName(), win::MB_OK);
    return E_FAIL;
  }
  WriteSystemInformation();
  CProcessLog::Instance().Write("od3dapp::InitApp..ok\n");
  return S_OK;
}

// Each step relies on the ones before it: lock, adapter, window, engine device, then display mode.
// A negative result ends the start-up at that step and leaves what was already made for Destroy or
// the destructor.
HRESULT od3d_app::Create(void* instance, int32_t) {
  m_hinstance = instance;
  CD3D9System::CreateInstance();
  if (!ParseCommandLine(CommandLineText().c_str())) return E_FAIL;
  od3d_config& config = od3d_config::Instance();
  // Runs before any window or device is made, so a second instance leaves without creating either.
  HRESULT hr = InitApp();
  if (hr < 0) return hr;

  // Adapter: the configured one when it is below the last, else the last.
  gfx9::IDirect3D9* d3d = gfx9::Direct3DCreate9(gfx9::D3D_SDK_VERSION);
  if (d3d) {
    int32_t count = int32_t(d3d->GetAdapterCount());
    int32_t configured = GetConfiguredAdapter();
    // With two adapters, configured 0 gives 0, configured 1 or 5 gives 1, and -3 gives 0. With no
    // adapters count - 1 is -1, which the next line raises to 0.
    m_adapter = configured < count - 1 ? (configured > 0 ? configured : 0) : count - 1;
    if (m_adapter < 0) m_adapter = 0;
    m_hmonitor = d3d->GetAdapterMonitor(uint32_t(m_adapter));
    d3d->Release();
  }

  // A work area smaller than the configured size forces full screen before the window exists.
  win::RECT work;
  if (win::GetWorkArea(&work) && !config.full_screen &&
      (win::RectWidth(work) < config.width || win::RectHeight(work) < config.height)) {
    CProcessLog::Instance().Write("force full screen.\n");
    ShowMessageText(FrameworkText(GetAppMessage(11)), win::MB_OK);
    OnForceFullScreen();
    // The window is still created windowed. This flag makes a failed mode search fatal in
    // InitDevice, and AfterInitDevice later switches to full screen because of it.
    config.full_screen = true;
  }

  // A window that already exists is kept as it is; the close lock and the steps after it still
  // apply to it.
  if (!m_hwnd) {
    win::RegisterClassEx({GetClassName(), WindowProc});
    // The configured size is the client area. AdjustWindowRect enlarges the rectangle by the frame
    // and can move its corner off zero, so only its width and height are used for placing.
    m_window_rect = win::RECT{0, 0, config.width, config.height};
    win::AdjustWindowRect(&m_window_rect, m_window_style);
    if (!win::GetMonitorRect(&m_monitor_rect))
      CProcessLog::Instance().Write("failed to GetMonitorInfo.\n");
    int32_t w = win::RectWidth(m_window_rect), h = win::RectHeight(m_window_rect);
    // Centres the outer window. On a monitor with left 0 and width 1920, a window 1296 wide starts
    // at (1920 - 1296) / 2 = 312. Adding left keeps this right for a monitor away from the
    // desktop's origin.
    int32_t x = m_monitor_rect.left + (win::RectWidth(m_monitor_rect) - w) / 2;
    int32_t y = m_monitor_rect.top + (win::RectHeight(m_monitor_rect) - h) / 2;
    m_hwnd = win::CreateWindowEx(GetClassName(), GetTitleName(), m_window_style, x, y, w, h);
    if (!m_hwnd) {
      CProcessLog::Instance().Write("failed to CreateWindowEx.\n");
      ShowMessageText(FrameworkText(GetAppMessage(3)), win::MB_OK);
      return E_FAIL;
    }
  }
  // Each window creation holds the close lock once; the Close item is greyed meanwhile.
  ++m_close_lock;
  win::EnableSystemMenuItem(m_hwnd, win::SC_CLOSE, m_close_lock == 0);

  MSG msg;
  // Handles the messages the new window has waiting before the device work starts. While the flag
  // is set, each round first discards pending input. The loop ends on an empty queue or on
  // WM_QUIT, which is not dispatched.
  m_flush_input = true;
  bool found;
  do {
    if (m_flush_input) FlushInputMessages();
    found = win::PeekMessage(&msg, m_hwnd, 0, 0, win::PM_REMOVE);
    if (found && msg.message != win::WM_QUIT) {
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
  } while (found && msg.message != win::WM_QUIT);

  // A failed bootstrap ends Create with the Direct3D message; nothing runs on a released
  // system object.
  if (!BootstrapGraphics(m_adapter)) {
    ReportDeviceFailure(*this, GetAppMessage(4), E_FAIL, 1001);
    return E_FAIL;
  }
  hr = InitDevice(m_adapter);
  if (hr < 0) return hr;
  hr = AfterInitDevice();
  // Follows AfterInitDevice because the switch to full screen and the device reset there can
  // change the screen size.
  UpdateScreenInfo();
  m_ready = true;
  // Read back from the window, so the field holds the style it really has rather than the one
  // asked for at creation.
  m_window_style = win::GetWindowStyle(m_hwnd);
  CD3D9System* system = CD3D9System::GetInstance();
  // Borderless applies only to windowed mode. The style is changed before the size because the
  // same client area needs a different outer size once the frame is different.
  if (system->IsWindowed() && config.borderless) {
    system->ApplyWindowStyle(true);
    system->ResizeWindow(config.width, config.height, true);
  }
  win::ShowWindow(m_hwnd, win::SW_SHOWNORMAL);
  ForceForeground(m_hwnd);
  // Posted, not sent, so it is handled when messages are next pumped rather than inside Create.
  win::PostMessage(m_hwnd, win::WM_LBUTTONUP, 0, 0);
  // The game starts with the input method closed.
  if (win::ImmGetOpenStatus(m_hwnd)) win::ImmSetOpenStatus(m_hwnd, false);
  CProcessLog::Instance().Write("od3dapp::Create..ok\n");
  return S_OK;
}

// Works in two stages: a throwaway device reveals the vertex shader version, then the engine's own
// device is created with flags chosen from it. On failure it releases what it made and returns
// false; Create shows the message.
bool od3d_app::BootstrapGraphics(int32_t adapter) {
  PrepareGraphics(m_hwnd);
  gfx9::IDirect3D9* d3d = gfx9::Direct3DCreate9(gfx9::D3D_SDK_VERSION);
  if (!d3d) return false;
  gfx9::D3DPRESENT_PARAMETERS probeParams{};
  // Windowed with a 1 x 1 back buffer, so the probe changes no display mode and needs hardly any
  // memory. Only its capabilities are read.
  probeParams.Windowed = 1;
  probeParams.SwapEffect = gfx9::D3DSWAPEFFECT::D3DSWAPEFFECT_DISCARD;
  probeParams.hDeviceWindow = m_hwnd;
  probeParams.BackBufferWidth = 1;
  probeParams.BackBufferHeight = 1;
  probeParams.BackBufferFormat = gfx9::D3DFORMAT::D3DFMT_A8R8G8B8;
  gfx9::IDirect3DDevice9* probe = nullptr;
  // Mixed vertex processing is tried first, then software. Only when both fail does the bootstrap
  // give up.
  if (d3d->CreateDevice(0, gfx9::D3DDEVTYPE::D3DDEVTYPE_HAL, m_hwnd,
                        gfx9::D3DCREATE_MIXED_VERTEXPROCESSING, &probeParams, &probe) < 0 &&
      d3d->CreateDevice(0, gfx9::D3DDEVTYPE::D3DDEVTYPE_HAL, m_hwnd,
                        gfx9::D3DCREATE_SOFTWARE_VERTEXPROCESSING, &probeParams, &probe) < 0) {
    d3d->Release();
    return false;
  }
  gfx9::D3DCAPS9 caps{};
  probe->GetDeviceCaps(&caps);
  // Released before the engine creates its own device for the same window.
  probe->Release();

  obgl::S_DX9_GD_DESC desc;
  desc.adapter = adapter;
  desc.focusWindow = m_hwnd;
  desc.deviceType = 1;
  // The low 16 bits hold major and minor version, one byte each. 0xFFFE0300 gives 0x300, at least
  // 0x200, hence 0x46; shader version 1.1 gives 0x101, hence 0x26.
  desc.behaviourFlags = (caps.VertexShaderVersion & 0xFFFF) < 0x200 ? 0x26u : 0x46u;
  desc.direct3d = d3d;
  desc.present.deviceWindow = m_hwnd;
  // The allocator manages this block and the device is created with the allocator, which fixes the
  // release order in ReleaseGraphics. If the block cannot be had, no device is created and the
  // failure path below cleans up.
  m_graphics_block = std::malloc(kGraphicsBlockSize);
  m_graphics_allocator = new obgl::CSafeMemoryAllocator();
  if (m_graphics_block)
    m_graphics_allocator->Initialize(m_graphics_block, kGraphicsBlockSize, 4, 4, 16);
  m_graphics =
      m_graphics_block ? obgl::CDX9GraphicsDevice::Create(desc, m_graphics_allocator) : nullptr;
  // Drops this function's own reference, whether or not the device was created.
  d3d->Release();
  if (!m_graphics) {
    ReleaseGraphics();
    return false;
  }
  obgl::S_DX9_GD_DISPLAY_SETTINGS display;
  // An empty or inverted window rectangle gives a size of 1 rather than zero or a negative number.
  display.width = std::max(win::RectWidth(m_window_rect), 1);
  display.height = std::max(win::RectHeight(m_window_rect), 1);
  display.backBufferCount = 2;
  display.backBufferFormat = 1;
  display.minDepthWidth = std::max(display.width, 0);
  display.minDepthHeight = std::max(display.height, 0);
  display.colourSpace = 0;
  obgl::S_DX9_GD_PRESENT_SETTINGS present;
  present.deviceWindow = m_hwnd;
  // The device calls this member on a device loss, so the device must be released before this
  // object's members are destroyed. Destroy and the destructor both see to that.
  present.resolver = &m_device_lost_resolver;
  if (!m_graphics->ResetDisplay(display, &present)) {
    ReleaseGraphics();
    return false;
  }
  m_graphics->ResetRenderStates();
  return true;
}

// Releases in reverse order of creation: device, allocator, block. It copes with a partly finished
// bootstrap and clears each pointer, so a repeated call does nothing.
void od3d_app::ReleaseGraphics() {
  if (m_graphics) {
    // The device is released under the engine's system lock when there is a system object, so
    // callers must release m_system only afterwards.
    m_system ? m_system->LockSystem() : void();
    m_graphics->Release();
    m_system ? m_system->UnlockSystem() : void();
    m_graphics = nullptr;
  }
  if (m_graphics_allocator) {
    m_graphics_allocator->Clear();
    delete m_graphics_allocator;
    m_graphics_allocator = nullptr;
  }
  std::free(m_graphics_block);
  m_graphics_block = nullptr;
}

// Collects the mode, swap effect and presentation interval in the D3D9 system, checks the shader
// version, and then has ApplyCurrentSettings put them to use. Failures from Initialize onwards
// that end the start-up show a message.
HRESULT od3d_app::InitDevice(int32_t adapter) {
  int32_t width = 0, height = 0, depth = 0;
  if (!od3d_config::Instance().GetMode(&width, &height, &depth)) return E_FAIL;
  CD3D9System* system = CD3D9System::GetInstance();
  HRESULT hr = system->Initialize(m_hwnd);
  // Having no device that can run windowed does not end the start-up, as full screen may still
  // work.
  if (hr < 0 && hr != D3DAPPERR_NOWINDOWABLEDEVICES) {
    ReportDeviceFailure(*this, GetAppMessage(4), hr, 1101);
    return hr;
  }
  ModeSelection selection;
  // m_adapter starts at -1, which would become 4294967295 as an unsigned number, so negative
  // values are raised to 0.
  HRESULT found = system->SearchMode(&selection, uint32_t(width), uint32_t(height),
                                     uint32_t(std::max(adapter, 0)));
  // Only full screen needs a matching display mode. A windowed start goes on without one and skips
  // SelectMode.
  if (found < 0 && od3d_config::Instance().full_screen) {
    char text[256];
    std::snprintf(text, sizeof text, GetAppMessage(6), width, height, depth);
    ReportDeviceFailure(*this, text, found, 1120);
    DxErrorLine("SearchMode Failed", found, kSrcD3dApp, 1123);
    return found;
  }
  if (found >= 0) system->SelectMode(selection);
  od3d_config& config = od3d_config::Instance();
  // The swap effect defaults to 1. Flip changes it to 2 and discard, tested later, sets it back to
  // 1, so discard wins when both options are on. A failing call is only logged.
  system->SetSwapEffect(1);
  if (config.flip) {
    DxErrorLine("pSys->SetSwapEffect(D3DSWAPEFFECT_FLIP)", system->SetSwapEffect(2), kSrcD3dApp,
                1133);
    CProcessLog::Instance().Write("SetSwapEffect D3DSWAPEFFECT_FLIP\n");
  }
  if (config.discard) {
    DxErrorLine("pSys->SetSwapEffect(D3DSWAPEFFECT_DISCARD)", system->SetSwapEffect(1), kSrcD3dApp,
                1138);
    CProcessLog::Instance().Write("SetSwapEffect D3DSWAPEFFECT_DISCARD\n");
  }
  // Immediate presentation does not wait for the vertical blank; the default interval does.
  if (config.immediate) {
    system->SetPresentationInterval(gfx9::D3DPRESENT_INTERVAL_IMMEDIATE);
    CProcessLog::Instance().Write("SetPresentationInterval D3DPRESENT_INTERVAL_IMMEDIATE\n");
  } else {
    system->SetPresentationInterval(gfx9::D3DPRESENT_INTERVAL_DEFAULT);
  }
  // Shader model 3.0 for both vertex and pixel shaders.
  const DeviceEntry* device = system->GetCurrentDevice();
  // Without a current device both versions are 0, so the check below refuses the start.
  uint32_t vs = device ? device->caps.VertexShaderVersion : 0;
  uint32_t ps = device ? device->caps.PixelShaderVersion : 0;
  // For example, 0xFFFE0300 splits into major 3 and minor 0. 0xFFFF0200 gives major 2 and is
  // refused.
  uint32_t vsMajor = (vs >> 8) & 0xFF, vsMinor = vs & 0xFF, psMajor = (ps >> 8) & 0xFF,
           psMinor = ps & 0xFF;
  // Both majors must be 3 or more. The message names the versions found and, unlike
  // ReportDeviceFailure, adds no driver advice.
  if (vsMajor <= 2 || psMajor <= 2) {
    std::string text = Format(GetAppMessage(5), vsMajor, vsMinor, psMajor, psMinor);
    DxErrorLine(FrameworkText(text).c_str(), E_FAIL, kSrcD3dApp, 1160);
    ShowMessageText(FrameworkText(text), win::MB_ICONERROR);
    return E_FAIL;
  }
  hr = system->ApplyCurrentSettings();
  if (hr < 0) {
    ReportDeviceFailure(*this, GetAppMessage(7), hr, 1175);
    CProcessLog::Instance().Write("D3D9System failed initialization");
    return hr;
  }
  CProcessLog::Instance().Write("od3dapp::InitDevice..ok\n");
  return hr;
}

// Full screen is reached from a windowed device: toggle the mode, rebuild the present parameters,
// then reset, since new parameters take effect only through a reset. A device that is already full
// screen needs no reset here.
HRESULT od3d_app::AfterInitDevice() {
  CD3D9System* system = CD3D9System::GetInstance();
  if (system->IsWindowed()) {
    if (od3d_config::Instance().full_screen) {
      system->ToggleFullScreen();
      system->BuildPresentParameters();
      ResetDevice(false);
      system->RestoreWindowPlacement();
    } else {
      ResetDevice(false);
    }
  }
  // Replaces the monitor Create took from the adapter number with the one the device is really on.
  m_hmonitor = system->GetDeviceMonitor();
  return S_OK;
}

// The fader stays registered even when creating its objects fails, so it has to be unregistered
// before it is destroyed; Destroy and the destructor do this.
HRESULT od3d_app::InitFader() {
  if (CD3D9System* system = CD3D9System::GetInstance()) system->DeviceObjects().Register(&m_fader);
  return m_fader.CreateDeviceObjects();
}

void od3d_app::RequestNamedScreenshot(const char* name) {
  // An empty request leaves an earlier one standing. A later valid name replaces one whose frame
  // has not been drawn yet.
  if (name == nullptr || *name == '\0') return;
  std::snprintf(m_jpeg_name, sizeof m_jpeg_name, "%s", name);
  m_named_capture_pending = true;
}

// Holds one object at a time. Passing null just releases the one held.
void od3d_app::SetPendingRelease(obgl::CResource* object) {
  ReleasePending();
  m_p_pending_release = object;
}

void od3d_app::ReleasePending() {
  if (m_p_pending_release == nullptr) return;
  m_p_pending_release->Release();
  m_p_pending_release = nullptr;
}

// Releasing the lock lets another instance start. The log is closed last, after its final line.
HRESULT od3d_app::EndApp() {
  m_mutex.Release();
  CProcessLog::Instance().Write("od3dapp::EndApp..ok\n");
  CProcessLog::Instance().Close();
  return S_OK;
}

// Images and device objects go first because they depend on the device, then the device, the lock
// and log, the window, and finally the engine system whose lock ReleaseGraphics needs.
void od3d_app::Destroy() {
  CProcessLog::Instance().Write("od3d_app::Destroy\n");
  ReleasePending();
  m_p_cursor_image.reset();
  m_p_overlay2.reset();
  m_p_overlay1.reset();
  m_p_image_cache.reset();
  if (CD3D9System* system = CD3D9System::GetInstance()) {
    // Runs while the fader is still registered, so its device objects are released along with the
    // rest.
    system->ReleaseDeviceObjects();
    system->DeviceObjects().Unregister(&m_fader);
  }
  ReleaseGraphics();
  EndApp();
  // The window may already have been destroyed, for example when it was closed, so the handle is
  // checked first.
  if (m_hwnd && win::IsWindow(m_hwnd)) win::DestroyWindow(m_hwnd);
  m_hwnd = nullptr;
  m_ready = false;
  // The engine system object is released here, once; the destructor only frees its block.
  if (m_system) {
    m_system->Release();
    m_system = nullptr;
  }
}

// ---- Settings store ----------------------------------------------------------------------

std::string od3d_app::SettingsKey(const char* section) {
  // Section "CONFIG" gives software\<maker>\<profile>\CONFIG. A null section leaves the path
  // ending in a backslash. The names come from virtual methods, so a derived class can choose
  // another key.
  return std::string("software\\") + GetMakerName() + "\\" + GetProfileName() + "\\" +
         (section ? section : "");
}

std::string od3d_app::ProfilePath() {
  std::string path;
  // GetUserFolder creates missing folders, so with the registry off even a read can create them.
  GetUserFolder(path);
  return path + "\\" + GetProfileName();
}

int32_t od3d_app::ReadInt(const char* section, const char* key, int32_t defaultValue) {
  if (!m_use_registry) return profile::ReadInt(ProfilePath(), section, key, defaultValue);
  uint32_t value = 0;
  if (!key || !reg::QueryDword(reg::Root::CurrentUser, SettingsKey(section), key, value))
    return defaultValue;
  // WriteInt stores the bits as an unsigned DWORD. -1 is stored as 4294967295 and this conversion
  // turns it back into -1.
  return int32_t(value);
}

bool od3d_app::WriteInt(const char* section, const char* key, int32_t value) {
  if (!m_use_registry)
    return key && profile::WriteString(ProfilePath(), section, key, std::to_string(value).c_str());
  return key && reg::SetDword(reg::Root::CurrentUser, SettingsKey(section), key, uint32_t(value));
}

float od3d_app::ReadFloat(const char* section, const char* key, float defaultValue) {
  if (!m_use_registry) {
    // The profile holds "%f" text; its whole-number part is read, the default likewise.
    const bool inRange = defaultValue >= -2147483648.0f && defaultValue < 2147483648.0f;
    // Converting an out-of-range float to an integer is undefined, so such a default becomes
    // INT32_MIN, as does NaN, which fails both comparisons. A default of 0.75 becomes 0 here,
    // while the registry branch returns it unchanged.
    const int32_t whole = inRange ? int32_t(defaultValue) : INT32_MIN;
    return float(profile::ReadInt(ProfilePath(), section, key, whole));
  }
  uint32_t value = 0;
  if (!key || !reg::QueryDword(reg::Root::CurrentUser, SettingsKey(section), key, value))
    return defaultValue;
  return float(value);
}

bool od3d_app::WriteFloat(const char* section, const char* key, float value) {
  if (!m_use_registry) {
    char text[64];
    // The largest float needs 39 digits, a point, 6 decimals and perhaps a sign, 47 characters in
    // all, so 64 bytes are enough. 2.75 is kept as "2.750000" here but as 2 in the registry.
    std::snprintf(text, sizeof text, "%f", double(value));
    return key && profile::WriteString(ProfilePath(), section, key, text);
  }
  // Whole numbers only: the value is stored as a DWORD.
  return WriteInt(section, key, int32_t(value));
}

void od3d_app::ReadString(const char* section, const char* key, const char* defaultValue,
                          std::string& out) {
  if (!m_use_registry) {
    if (!profile::ReadString(ProfilePath(), section, key, &out)) {
      out = defaultValue ? defaultValue : "";
      // The default is held to the length limit of profile values; the registry branch below does
      // not shorten it.
      if (out.size() > profile::kMaxValueLength) out.resize(profile::kMaxValueLength);
    }
    return;
  }
  if (!key || !reg::QueryString(reg::Root::CurrentUser, SettingsKey(section), key, out))
    out = defaultValue ? defaultValue : "";
}

bool od3d_app::WriteString(const char* section, const char* key, const char* value) {
  if (!m_use_registry) return profile::WriteString(ProfilePath(), section, key, value);
  // A null key deletes the whole section key, whatever the value is; a null value deletes just the
  // one entry. The key is tested first, so a null passed by mistake can cost every setting in the
  // section.
  if (!key) return reg::DeleteKey(reg::Root::CurrentUser, SettingsKey(section));
  if (!value) return reg::DeleteValue(reg::Root::CurrentUser, SettingsKey(section), key);
  return reg::SetString(reg::Root::CurrentUser, SettingsKey(section), key, value);
}

bool od3d_app::ReadBinary(const char* section, const char* key, std::vector<uint8_t>& out) {
  if (!m_use_registry) {
    std::string text;
    if (!profile::ReadString(ProfilePath(), section, key, &text)) {
      out.clear();
      return false;
    }
    return profile::DecodeBytes(text, &out);
  }
  reg::Value value;
  if (!key || !reg::QueryValue(reg::Root::CurrentUser, SettingsKey(section), key, value)) {
    out.clear();
    return false;
  }
  // The stored type is not checked, so a value written as a string or DWORD also comes back as its
  // raw bytes.
  out = value.data;
  return true;
}

bool od3d_app::WriteBinary(const char* section, const char* key, const uint8_t* bytes,
                           uint32_t length) {
  // Null bytes are accepted with length 0, which stores an empty value.
  if (!key || (!bytes && length)) return false;
  // The profile holds text, so the bytes are encoded here and decoded again in ReadBinary.
  if (!m_use_registry)
    return profile::WriteString(ProfilePath(), section, key,
                                profile::EncodeBytes(bytes, length).c_str());
  reg::Value value{reg::ValueType::Binary, std::vector<uint8_t>(bytes, bytes + length)};
  return reg::SetValue(reg::Root::CurrentUser, SettingsKey(section), key, value);
}

// The name "Main" reads Main_L, Main_T, Main_R and Main_B. Each side falls back separately, so a
// partly stored rectangle mixes stored and default sides.
win::RECT od3d_app::ReadRect(const char* section, const char* name, const win::RECT& d) {
  std::string n = name ? name : "";
  return win::RECT{ReadInt(section, (n + "_L").c_str(), d.left),
                   ReadInt(section, (n + "_T").c_str(), d.top),
                   ReadInt(section, (n + "_R").c_str(), d.right),
                   ReadInt(section, (n + "_B").c_str(), d.bottom)};
}

bool od3d_app::WriteRect(const char* section, const char* name, const win::RECT& r) {
  std::string n = name ? name : "";
  bool ok = WriteInt(section, (n + "_L").c_str(), r.left);
  // The write stands before "&& ok" so that it still runs after an earlier side failed; the other
  // way round, the remaining sides would be skipped.
  ok = WriteInt(section, (n + "_T").c_str(), r.top) && ok;
  ok = WriteInt(section, (n + "_R").c_str(), r.right) && ok;
  ok = WriteInt(section, (n + "_B").c_str(), r.bottom) && ok;
  return ok;
}

// Builds the path from the top down, because each folder needs its parent first. Creation results
// are not checked, and out receives the full path either way, without a trailing backslash.
void od3d_app::MakeUserFolder(const char* lastLevel, std::string& out) {
  GetMyDocumentsFolder(out);
  plat::fs::CreateDirectory(out);
  for (const char* level : {GetMakerName(), lastLevel}) {
    NormalizeDirPath(out);
    out += level;
    plat::fs::CreateDirectory(out);
  }
}

void od3d_app::GetUserFolder(std::string& out) { MakeUserFolder(GetProductFolderName(), out); }
void od3d_app::GetBaseEditionUserFolder(std::string& out) {
  MakeUserFolder(GetBaseFolderName(), out);
}

// Records the size but resizes neither window nor device. While a device exists, GetScreenSize
// goes on returning its back-buffer size.
void od3d_app::SetScreenSize(int32_t width, int32_t height) {
  od3d_config::Instance().width = width;
  od3d_config::Instance().height = height;
  // WriteInt follows m_use_registry, so with the registry off these values go to the profile file.
  WriteInt("Configs", "WIDTH", width);
  WriteInt("Configs", "HEIGHT", height);
  UpdateScreenInfo();
}

ScreenSizeRecord GetScreenSize() {
  // The back buffer is the size really drawn, which can differ from the configured one, so it
  // comes first.
  if (obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice())
    return {device->GetBackBufferWidth(), device->GetBackBufferHeight()};
  return {od3d_config::Instance().width, od3d_config::Instance().height};
}
