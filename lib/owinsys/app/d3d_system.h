// CD3D9System: the framework's single Direct3D system object. It builds and keeps the usable
// adapters, device types and full-screen modes, remembers the selection and whether the game
// runs windowed or borderless, keeps the window's style and rectangles and the monitor's,
// fills the presentation parameters, and drives the device-object registry around device
// changes. The Direct3D device itself belongs to the graphics device.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/owinsys/app/device_objects.h"
#include "lib/owinsys/app/pixel_format.h"
#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/types.h"
#include "platform/win/window.h"

struct ModeEntry {
  uint32_t width = 0;
  uint32_t height = 0;
  D3DFORMAT format = D3DFORMAT::D3DFMT_UNKNOWN;
  uint32_t behavior = 0;
  D3DFORMAT depthFormat = D3DFORMAT::D3DFMT_UNKNOWN;
};

struct DeviceEntry {
  gfx9::D3DDEVTYPE type = gfx9::D3DDEVTYPE::D3DDEVTYPE_HAL;
  gfx9::D3DCAPS9 caps{};
  const char* name = "";
  int32_t canDoWindowed = 0;
  std::vector<ModeEntry> modes;
  uint32_t currentMode = 0;
  int32_t windowed = 0;
  uint32_t multisampleWindowed = 0;
  uint32_t multisampleFullScreen = 0;
};

struct AdapterEntry {
  gfx9::D3DADAPTER_IDENTIFIER9 identifier{};
  gfx9::D3DDISPLAYMODE desktopMode{};
  std::vector<DeviceEntry> devices;
  uint32_t currentDevice = 0;
};

struct ModeSelection {
  uint32_t adapter = 0;
  uint32_t device = 0;
  uint32_t mode = 0;
};

class CD3D9System {
 public:
  // Constructs the object on the first call; always 1.
  static int CreateInstance();
  // Null before CreateInstance.
  static CD3D9System* GetInstance();

  CD3D9System();
  virtual ~CD3D9System();
  CD3D9System(const CD3D9System&) = delete;
  CD3D9System& operator=(const CD3D9System&) = delete;

  // ---- Virtual operations, in slot order ----------------------------------------------
  virtual HRESULT ApplyWindowStyle(bool borderless);
  virtual HRESULT AcceptDevice(const gfx9::D3DCAPS9* caps, uint32_t behavior, D3DFORMAT format);
  virtual HRESULT Initialize(plat::win::HWND window);
  virtual HRESULT ReleaseDeviceObjects();
  virtual HRESULT ApplySettings(uint32_t adapter, uint32_t device, uint32_t mode);
  virtual HRESULT ApplyCurrentSettings();
  virtual HRESULT SetBackBufferSize(int32_t width, int32_t height);
  virtual HRESULT UpdateBackBufferDesc();
  virtual HRESULT Resize(int32_t width, int32_t height);
  virtual HRESULT Reset();
  virtual HRESULT UpdateMonitorRect(gfx9::HMONITOR monitor);
  virtual HRESULT ResizeWindow(int32_t width, int32_t height, bool borderless);
  virtual const plat::win::RECT* GetClientArea() const { return &m_client_rect; }
  virtual const plat::win::RECT* GetWindowArea() const { return &m_window_rect; }
  virtual HRESULT UpdateMonitorRects();
  virtual HRESULT UpdateMonitorRectsIfFullScreen();
  virtual bool GetMonitorRect(plat::win::RECT* rect) const;
  virtual bool GetWorkAreaRect(plat::win::RECT* rect) const;
  virtual HRESULT OnDeviceLost();
  virtual HRESULT OnDeviceRestored();
  virtual HRESULT PreRender();
  virtual HRESULT Present();
  virtual HRESULT ApplyBackBufferSize(int32_t width, int32_t height);
  virtual plat::win::HWND BuildPresentParameters();
  virtual HRESULT RestoreWindowPlacement();
  virtual HRESULT RecreateDeviceObjects(bool full);

  // ---- Lists (built on a Direct3D object) ----------------------------------------------
  HRESULT BuildAdapterList(gfx9::IDirect3D9* direct3d);
  bool PickDepthStencilFormat(gfx9::IDirect3D9* direct3d, uint32_t adapter, gfx9::D3DDEVTYPE type,
                              D3DFORMAT adapterFormat, D3DFORMAT* out) const;

  // ---- Other operations ----------------------------------------------------------------
  HRESULT SearchMode(ModeSelection* out, uint32_t width, uint32_t height, uint32_t adapter) const;
  HRESULT SearchModeOnCurrentAdapter(ModeSelection* out, uint32_t width, uint32_t height) const;
  HRESULT SearchModeOrDefault(ModeSelection* out, uint32_t width, uint32_t height,
                              bool fallback) const;
  bool SelectMode(const ModeSelection& selection);
  HRESULT SetSwapEffect(int32_t swapEffect);
  HRESULT SetPresentationInterval(uint32_t interval);
  HRESULT ToggleFullScreen();
  HRESULT SwitchToWindowableDevice();
  bool IsWindowTooLarge(int32_t width, int32_t height, bool useMonitor) const;
  int32_t FitWindowOrGoFullScreen(int32_t width, int32_t height);
  void UpdateWindowRects();
  gfx9::HMONITOR GetDeviceMonitor() const;
  HRESULT CheckCurrentFormat(uint32_t usage, gfx9::D3DRESOURCETYPE type, D3DFORMAT format) const;
  HRESULT EvictManagedResources();

  // ---- Thin forms under the names other parts of the game use ---------------------------
  bool IsScreenTooSmall(int32_t width, int32_t height, bool useMonitor) const {
    return IsWindowTooLarge(width, height, useMonitor);
  }
  // Index of the mode of that size in the current device's list; negative when none.
  int32_t FindDisplayMode(uint32_t width, uint32_t height) const;
  int32_t FindFullScreenMode(uint32_t width, uint32_t height) const {
    return FindDisplayMode(width, height);
  }
  bool SelectDisplayMode(int32_t index);
  gfx9::HMONITOR GetAdapterMonitor() const { return GetDeviceMonitor(); }

  // ---- Accessors -----------------------------------------------------------------------
  plat::win::HWND GetWindow() const { return m_hwnd; }
  bool IsBorderless() const { return m_borderless != 0; }
  bool IsWindowed() const { return m_windowed != 0; }
  bool IsReady() const { return m_ready != 0; }
  const ModeEntry* GetCurrentMode() const;
  DeviceEntry* GetCurrentDevice();
  const DeviceEntry* GetCurrentDevice() const;
  std::vector<AdapterEntry>& Adapters() { return m_adapters; }
  uint32_t CurrentAdapterIndex() const { return m_current_adapter; }
  const gfx9::D3DPRESENT_PARAMETERS& PresentParams() const { return m_present_params; }
  const gfx9::D3DSURFACE_DESC& BackBufferDesc() const { return m_back_buffer_desc; }
  CDeviceObjectRegistry& DeviceObjects() { return m_device_objects; }
  int32_t SwapEffect() const { return m_swap_effect; }
  uint32_t FullScreenInterval() const { return m_full_screen_interval; }

 private:
  void FillSelectionParams(gfx9::D3DPRESENT_PARAMETERS& params) const;
  bool ValidSelection(uint32_t adapter, uint32_t device, uint32_t mode) const;

  std::vector<AdapterEntry> m_adapters;
  uint32_t m_current_adapter = 0;
  int32_t m_windowed = 0;
  int32_t m_borderless = 0;
  int32_t m_ready = 0;
  gfx9::D3DPRESENT_PARAMETERS m_present_params{};
  plat::win::HWND m_hwnd = nullptr;
  gfx9::D3DSURFACE_DESC m_back_buffer_desc{};
  uint32_t m_behavior = 0;
  int32_t m_window_style = 0;
  plat::win::RECT m_window_rect;
  plat::win::RECT m_client_rect;
  plat::win::RECT m_work_area;
  plat::win::RECT m_monitor_rect;
  int32_t m_use_depth_buffer = 1;
  uint32_t m_min_depth_bits = 16;
  uint32_t m_min_stencil_bits = 0;
  int32_t m_swap_effect = 1;
  uint32_t m_full_screen_interval = 0;
  CDeviceObjectRegistry m_device_objects;
};

// The Direct3D device of the current graphics device; null without one.
gfx9::IDirect3DDevice9* CurrentD3DDevice();
// True when the system exists and shows full screen.
bool IsSystemFullScreen();

// Thin forms under the names other parts of the game use.
using CDisplayModeManager = CD3D9System;
