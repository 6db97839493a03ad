// CD3D9System: selection, window geometry, presentation parameters and device objects.
#include "lib/owinsys/app/d3d_system.h"

#include <algorithm>

#include "engine/gfx/graphics_device.h"
#include "lib/owinsys/app/app_messages.h"
#include "lib/owinsys/app/config.h"
#include "lib/owinsys/app/d3dapp.h"

using gfx9::D3DDEVTYPE;
using gfx9::E_FAIL;
using gfx9::S_OK;
namespace win = plat::win;

namespace {

// Points at the static object inside CreateInstance. It is null until that call and again once the
// object is destroyed, so callers of GetInstance must be ready for null.
CD3D9System* g_instance = nullptr;

// BuildAdapterList makes one pass over each adapter per format listed here. A pass whose mode
// count is zero adds nothing.
constexpr D3DFORMAT kAdapterFormats[] = {D3DFORMAT::D3DFMT_X8R8G8B8, D3DFORMAT::D3DFMT_A8R8G8B8};

struct DeviceTypeRow {
  D3DDEVTYPE type;
  const char* name;
};
// HAL comes first so that it becomes device 0 of an adapter whenever it yields modes. The order
// matters because SearchMode and SearchModeOrDefault look only at device 0. If HAL is not offered
// or has no usable mode, REF can take that place.
constexpr DeviceTypeRow kDeviceTypes[] = {{D3DDEVTYPE::D3DDEVTYPE_HAL, "HAL"},
                                          {D3DDEVTYPE::D3DDEVTYPE_REF, "REF"}};

// One depth-stencil format with the depth and stencil bits it provides. A row is passed over when
// the required minimum exceeds either figure.
struct DepthCandidate {
  D3DFORMAT format;
  uint32_t maxDepth;    // tried when the minimum depth bits are at most this
  uint32_t maxStencil;  // and the minimum stencil bits at most this
};
// The order is the order of preference, because PickDepthStencilFormat stops at the first row that
// passes. With the default minimums of 16 depth and 0 stencil bits, D16 is tried first, D15S1 is
// skipped since 16 exceeds 15, and the 24 and 32 bit formats follow.
constexpr DepthCandidate kDepthCandidates[] = {
    {D3DFORMAT::D3DFMT_D16, 16, 0},     {D3DFORMAT::D3DFMT_D15S1, 15, 1},
    {D3DFORMAT::D3DFMT_D24X8, 24, 0},   {D3DFORMAT::D3DFMT_D24S8, 24, 8},
    {D3DFORMAT::D3DFMT_D24X4S4, 24, 4}, {D3DFORMAT::D3DFMT_D32, 32, 0},
};

// The casts go through an unsigned literal because values with the top bit set do not fit a
// positive int32_t. They are turned back to uint32_t when handed to the window calls.
constexpr int32_t kStyleBorderless = int32_t(0x90000000u);
constexpr int32_t kStyleCaption = 0x10CA0000;
constexpr int32_t kStyleFullScreen = int32_t(0x90080000u);

}  // namespace

// Callers in this file use the pointer without releasing it and test it for null on each use,
// since there may be no graphics device yet.
gfx9::IDirect3DDevice9* CurrentD3DDevice() {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  return device ? device->D3DDevice() : nullptr;
}

bool IsSystemFullScreen() {
  // A borderless window still counts as windowed, because only m_windowed is consulted.
  CD3D9System* system = CD3D9System::GetInstance();
  return system && !system->IsWindowed();
}

int CD3D9System::CreateInstance() {
  static CD3D9System instance;
  g_instance = &instance;
  return 1;
}

CD3D9System* CD3D9System::GetInstance() { return g_instance; }

CD3D9System::CD3D9System() = default;

CD3D9System::~CD3D9System() {
  m_device_objects.Clear();
  // The constructor is public, so another instance could exist. The comparison keeps its
  // destruction from clearing the pointer to the shared one.
  if (g_instance == this) g_instance = nullptr;
}

// ---- Lists -------------------------------------------------------------------------------

HRESULT CD3D9System::AcceptDevice(const gfx9::D3DCAPS9* caps, uint32_t behavior, D3DFORMAT) {
  if (!caps) return E_FAIL;
  if (caps->MaxTextureWidth < 512 || caps->MaxTextureHeight < 512) return E_FAIL;
  // Both addressing modes are required, hence the comparison with the whole mask; a device
  // offering only clamp or only wrap is refused.
  constexpr uint32_t kAddress = gfx9::D3DPTADDRESSCAPS_CLAMP | gfx9::D3DPTADDRESSCAPS_WRAP;
  if ((caps->TextureAddressCaps & kAddress) != kAddress) return E_FAIL;
  // The stream and blend-matrix minimums apply only to hardware vertex processing. A device with
  // MaxStreams of 1 is therefore refused for the hardware behaviours but can still be accepted for
  // the software one.
  if ((behavior & gfx9::D3DCREATE_HARDWARE_VERTEXPROCESSING) &&
      (caps->MaxStreams < 2 || caps->MaxVertexBlendMatrices < 2))
    return E_FAIL;
  return S_OK;
}

// Returns the first candidate that meets the minimum bits and that Direct3D accepts for this
// adapter format. When none fits it returns false and leaves the output untouched; a null output
// simply asks whether one exists.
bool CD3D9System::PickDepthStencilFormat(gfx9::IDirect3D9* d3d, uint32_t adapter, D3DDEVTYPE type,
                                         D3DFORMAT adapterFormat, D3DFORMAT* out) const {
  for (const DepthCandidate& c : kDepthCandidates) {
    if (m_min_depth_bits > c.maxDepth || m_min_stencil_bits > c.maxStencil) continue;
    if (c.maxStencil == 0 && m_min_stencil_bits != 0) continue;
    // Two separate questions are asked: whether the device can make a depth surface of this format
    // at all, and then whether that surface can be paired with a render target. The adapter format
    // is passed twice in the second call because it doubles as the render target format.
    if (d3d->CheckDeviceFormat(adapter, type, adapterFormat, gfx9::D3DUSAGE_DEPTHSTENCIL,
                               gfx9::D3DRESOURCETYPE::D3DRTYPE_SURFACE, c.format) < 0)
      continue;
    if (d3d->CheckDepthStencilMatch(adapter, type, adapterFormat, adapterFormat, c.format) < 0)
      continue;
    if (out) *out = c.format;
    return true;
  }
  return false;
}

// Rebuilds the list from nothing: for each adapter and format it collects display modes, tests
// each device type against the formats found, and keeps the modes that passed. Clearing the list
// invalidates pointers obtained earlier from GetCurrentDevice or GetCurrentMode. A null Direct3D
// object leaves the list empty and returns the no-compatible-devices code.
HRESULT CD3D9System::BuildAdapterList(gfx9::IDirect3D9* d3d) {
  m_adapters.clear();
  if (!d3d) return D3DAPPERR_NOCOMPATIBLEDEVICES;
  for (uint32_t a = 0; a < d3d->GetAdapterCount(); ++a) {
    AdapterEntry adapter;
    d3d->GetAdapterIdentifier(a, 0, &adapter.identifier);
    d3d->GetAdapterDisplayMode(a, &adapter.desktopMode);
    for (D3DFORMAT passFormat : kAdapterFormats) {
      uint32_t count = d3d->GetAdapterModeCount(a, passFormat);
      std::vector<gfx9::D3DDISPLAYMODE> modes;
      // The desktop format is put in first on purpose: results[0] below is then the verdict on the
      // desktop format, which decides whether the device can run windowed.
      std::vector<D3DFORMAT> formats{adapter.desktopMode.Format};
      for (uint32_t i = 0; i < count; ++i) {
        gfx9::D3DDISPLAYMODE m{};
        if (d3d->EnumAdapterModes(a, passFormat, i, &m) < 0) continue;
        if (m.Width < 1024 || m.Height < 576) continue;
        // Modes that differ only in refresh rate collapse into one entry. For example, 1920x1080
        // at 60 Hz and at 75 Hz gives a single 1920x1080, and the rate is then zeroed because it
        // no longer identifies anything.
        bool seen = std::any_of(modes.begin(), modes.end(), [&](const gfx9::D3DDISPLAYMODE& k) {
          return k.Width == m.Width && k.Height == m.Height;
        });
        if (seen) continue;
        m.RefreshRate = 0;
        modes.push_back(m);
        if (std::find(formats.begin(), formats.end(), m.Format) == formats.end())
          formats.push_back(m.Format);
      }
      // Sorts by format number upwards, then by width and height downwards, so within one format
      // the largest size comes first: 1920x1080, 1280x720, 1024x768, 1024x576. The fallback in
      // SearchModeOrDefault relies on this order.
      std::stable_sort(modes.begin(), modes.end(),
                       [](const gfx9::D3DDISPLAYMODE& x, const gfx9::D3DDISPLAYMODE& y) {
                         if (x.Format != y.Format)
                           return static_cast<uint32_t>(x.Format) < static_cast<uint32_t>(y.Format);
                         if (x.Width != y.Width) return x.Width > y.Width;
                         return x.Height > y.Height;
                       });
      if (count == 0) continue;
      for (const DeviceTypeRow& row : kDeviceTypes) {
        DeviceEntry device;
        device.type = row.type;
        device.name = row.name;
        if (d3d->GetDeviceCaps(a, row.type, &device.caps) < 0) continue;  // type not offered
        struct FormatResult {
          bool confirmed = false;
          uint32_t behavior = 0;
          D3DFORMAT depth = D3DFORMAT::D3DFMT_UNKNOWN;
        };
        // Runs parallel to formats: results[f] holds the verdict, behaviour and depth format for
        // formats[f].
        std::vector<FormatResult> results(formats.size());
        for (size_t f = 0; f < formats.size(); ++f) {
          FormatResult& r = results[f];
          if (d3d->CheckDeviceType(a, row.type, formats[f], formats[f], 0) < 0) continue;
          const gfx9::D3DCAPS9& caps = device.caps;
          if (caps.DevCaps & gfx9::D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
            // Behaviours are tried from the most demanding down: 0x50 needs both capability bits,
            // 0x40 needs only hardware transform and lighting, and 0x20 is the last resort. The
            // first one AcceptDevice takes is kept, so a later step runs only while nothing is
            // confirmed.
            if (caps.DevCaps & gfx9::D3DDEVCAPS_PUREDEVICE) {
              r.behavior = 0x50;
              r.confirmed = AcceptDevice(&caps, r.behavior, formats[f]) >= 0;
            }
            if (!r.confirmed) {
              r.behavior = 0x40;
              r.confirmed = AcceptDevice(&caps, r.behavior, formats[f]) >= 0;
            }
          }
          if (!r.confirmed) {
            r.behavior = 0x20;
            r.confirmed = AcceptDevice(&caps, r.behavior, formats[f]) >= 0;
          }
          // With the depth buffer enabled, a format that passed so far is still dropped if no
          // depth-stencil format goes with it.
          if (r.confirmed && m_use_depth_buffer)
            r.confirmed = PickDepthStencilFormat(d3d, a, row.type, formats[f], &r.depth);
        }
        // The outer loop runs over the sorted modes, so the device's list keeps that order. The
        // formats are unique, so a mode is added at most once.
        for (const gfx9::D3DDISPLAYMODE& m : modes)
          for (size_t f = 0; f < formats.size(); ++f)
            if (formats[f] == m.Format && results[f].confirmed)
              device.modes.push_back(
                  ModeEntry{m.Width, m.Height, m.Format, results[f].behavior, results[f].depth});
        // Chooses the initial mode. A 1024x576 mode with a D16 depth buffer is preferred; a later
        // match replaces an earlier one unless the earlier one had format number 23, 24 or 25,
        // which ends the search. Without a match currentMode stays 0, the first mode in sorted
        // order.
        for (uint32_t i = 0; i < device.modes.size(); ++i) {
          const ModeEntry& m = device.modes[i];
          if (m.width == 1024 && m.height == 576 && m.depthFormat == D3DFORMAT::D3DFMT_D16) {
            device.currentMode = i;
            uint32_t f = static_cast<uint32_t>(m.format);
            if (f == 23 || f == 24 || f == 25) break;
          }
        }
        if (results[0].confirmed) device.canDoWindowed = device.windowed = 1;
        // A device without a full-screen mode is left out, even if it was just marked as able to
        // run windowed. Kept devices therefore have at least one mode.
        if (!device.modes.empty()) adapter.devices.push_back(std::move(device));
      }
      if (!adapter.devices.empty()) m_adapters.push_back(adapter);
    }
  }
  if (m_adapters.empty()) return D3DAPPERR_NOCOMPATIBLEDEVICES;
  // Starts on the first device that can run windowed, in list order. If there is none, the filled
  // list stays in place but the selection and window flags are not changed, and the caller gets
  // the no-windowable-devices code.
  for (uint32_t a = 0; a < m_adapters.size(); ++a) {
    AdapterEntry& entry = m_adapters[a];
    for (uint32_t d = 0; d < entry.devices.size(); ++d) {
      if (!entry.devices[d].windowed) continue;
      entry.currentDevice = d;
      m_current_adapter = a;
      m_windowed = 1;
      m_borderless = 0;
      return S_OK;
    }
  }
  return D3DAPPERR_NOWINDOWABLEDEVICES;
}

// ---- Selection ---------------------------------------------------------------------------

bool CD3D9System::ValidSelection(uint32_t adapter, uint32_t device, uint32_t mode) const {
  // The indices are checked from the outside in, so each lookup uses an index already known to be
  // in range.
  if (adapter >= m_adapters.size()) return false;
  const AdapterEntry& a = m_adapters[adapter];
  if (device >= a.devices.size()) return false;
  return mode < a.devices[device].modes.size();
}

// The result points into m_adapters, so it must not be kept across a call to BuildAdapterList. It
// is null while the list is empty.
DeviceEntry* CD3D9System::GetCurrentDevice() {
  if (m_current_adapter >= m_adapters.size()) return nullptr;
  AdapterEntry& a = m_adapters[m_current_adapter];
  return a.currentDevice < a.devices.size() ? &a.devices[a.currentDevice] : nullptr;
}

const DeviceEntry* CD3D9System::GetCurrentDevice() const {
  // The other overload changes nothing, so casting away const only shares its bounds checks.
  return const_cast<CD3D9System*>(this)->GetCurrentDevice();
}

const ModeEntry* CD3D9System::GetCurrentMode() const {
  const DeviceEntry* d = GetCurrentDevice();
  return d && d->currentMode < d->modes.size() ? &d->modes[d->currentMode] : nullptr;
}

HRESULT CD3D9System::SearchMode(ModeSelection* out, uint32_t width, uint32_t height,
                                uint32_t adapter) const {
  if (!out || adapter >= m_adapters.size()) return E_FAIL;
  // The adapter and device fields are written before the search, so a failed search can leave them
  // changed. The mode field is written only on success.
  out->adapter = adapter;
  out->device = 0;
  const AdapterEntry& a = m_adapters[adapter];
  if (a.devices.empty()) return E_FAIL;
  const std::vector<ModeEntry>& modes = a.devices[0].modes;
  for (uint32_t i = 0; i < modes.size(); ++i) {
    uint32_t f = static_cast<uint32_t>(modes[i].format);
    // Size alone is not enough: a mode matches only if its format number is 21 or 22.
    if (modes[i].width == width && modes[i].height == height && (f == 21 || f == 22)) {
      out->mode = i;
      return S_OK;
    }
  }
  return E_FAIL;
}

HRESULT CD3D9System::SearchModeOnCurrentAdapter(ModeSelection* out, uint32_t width,
                                                uint32_t height) const {
  return SearchMode(out, width, height, m_current_adapter);
}

// Tries the exact size first. Failing that, and only for 1280x720 or 1024x768 with fallback set,
// it takes the first mode with format 21 or 22. If the list starts with 1920x1080 and has no
// 1280x720, a request for 1280x720 gives index 0, while a request for 1600x1200 fails.
HRESULT CD3D9System::SearchModeOrDefault(ModeSelection* out, uint32_t width, uint32_t height,
                                         bool fallback) const {
  if (SearchMode(out, width, height, m_current_adapter) >= 0) return S_OK;
  bool standard = (width == 1280 && height == 720) || (width == 1024 && height == 768);
  if (!fallback || !standard || !out || m_current_adapter >= m_adapters.size()) return E_FAIL;
  const AdapterEntry& a = m_adapters[m_current_adapter];
  if (a.devices.empty()) return E_FAIL;
  const std::vector<ModeEntry>& modes = a.devices[0].modes;
  for (uint32_t i = 0; i < modes.size(); ++i) {
    uint32_t f = static_cast<uint32_t>(modes[i].format);
    if (f == 21 || f == 22) {
      *out = ModeSelection{m_current_adapter, 0, i};
      return S_OK;
    }
  }
  return E_FAIL;
}

// Checks the whole selection before writing, so a refused one leaves the current choice intact.
// Only the indices change here; the presentation parameters follow when they are next filled.
bool CD3D9System::SelectMode(const ModeSelection& s) {
  if (!ValidSelection(s.adapter, s.device, s.mode)) return false;
  m_current_adapter = s.adapter;
  m_adapters[s.adapter].currentDevice = s.device;
  m_adapters[s.adapter].devices[s.device].currentMode = s.mode;
  return true;
}

// Only stores the value. It reaches the presentation parameters at the next ApplySettings.
HRESULT CD3D9System::SetSwapEffect(int32_t swapEffect) {
  m_swap_effect = swapEffect;
  return S_OK;
}

// Applies to full screen only. Reset and SetBackBufferSize copy it into the presentation
// parameters there, and use 0 when windowed.
HRESULT CD3D9System::SetPresentationInterval(uint32_t interval) {
  m_full_screen_interval = interval;
  return S_OK;
}

// ---- Window and monitor ------------------------------------------------------------------

HRESULT CD3D9System::ApplyWindowStyle(bool borderless) {
  m_borderless = borderless ? 1 : 0;
  if (m_windowed) {
    m_window_style = borderless ? kStyleBorderless : kStyleCaption;
    win::SetWindowStyle(m_hwnd, uint32_t(m_window_style));
    // The app is given the outer rectangle as its normal one, but only if the query succeeded.
    if (od3d_app* app = od3d_app::GetInstance()) {
      win::RECT r;
      if (win::GetWindowRect(m_hwnd, &r)) app->SetNormalRect(r);
    }
  } else {
    // The rectangles must be read before the style changes, since afterwards they would no longer
    // describe the window as it was.
    win::GetWindowRect(m_hwnd, &m_window_rect);
    win::GetClientRect(m_hwnd, &m_client_rect);
    m_window_style = kStyleFullScreen;
    win::SetWindowStyle(m_hwnd, uint32_t(m_window_style));
  }
  return S_OK;
}

// Must come before ApplySettings, which needs the window and the adapter list made here. If the
// list cannot be built, the window handle is already stored but its style and rectangles are not
// read, and the system stays not ready.
HRESULT CD3D9System::Initialize(win::HWND window) {
  ReleaseDeviceObjects();
  m_hwnd = window;
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  HRESULT hr = BuildAdapterList(device ? device->Direct3D() : nullptr);
  if (hr < 0) return hr;
  m_window_style = int32_t(win::GetWindowStyle(window));
  win::GetWindowRect(window, &m_window_rect);
  win::GetClientRect(window, &m_client_rect);
  return hr;
}

HRESULT CD3D9System::ReleaseDeviceObjects() {
  // Cleared before the objects go, so Present, PreRender and Reset refuse to work from here until
  // ApplySettings succeeds in getting past its checks.
  m_ready = 0;
  if (obgl::CDX9GraphicsDevice::GetDevice()) {
    // Invalidation comes before deletion, the reverse of the create-then-restore order in
    // ApplySettings.
    m_device_objects.InvalidateAll();
    m_device_objects.DeleteAll();
  }
  return S_OK;
}

// Writes only the fields that depend on the selection; swap effect, back buffer count and interval
// keep what the caller had. Without a valid device and mode nothing is written.
void CD3D9System::FillSelectionParams(gfx9::D3DPRESENT_PARAMETERS& p) const {
  if (m_current_adapter >= m_adapters.size()) return;
  const AdapterEntry& a = m_adapters[m_current_adapter];
  const DeviceEntry* d = GetCurrentDevice();
  const ModeEntry* m = GetCurrentMode();
  if (!d || !m) return;
  // This flag comes from the device entry, while the size below follows m_windowed.
  // ToggleFullScreen and SwitchToWindowableDevice set the two together, and new code that changes
  // one must change the other.
  p.Windowed = d->windowed;
  p.MultiSampleType = static_cast<gfx9::D3DMULTISAMPLE_TYPE>(
      d->windowed ? d->multisampleWindowed : d->multisampleFullScreen);
  p.AutoDepthStencilFormat = m->depthFormat;
  p.hDeviceWindow = m_hwnd;
  // A window takes its client size and the desktop format; full screen takes size and format from
  // the selected mode.
  if (m_windowed) {
    p.BackBufferWidth = uint32_t(win::RectWidth(m_client_rect));
    p.BackBufferHeight = uint32_t(win::RectHeight(m_client_rect));
    p.BackBufferFormat = a.desktopMode.Format;
  } else {
    p.BackBufferWidth = m->width;
    p.BackBufferHeight = m->height;
    p.BackBufferFormat = m->format;
  }
}

HRESULT CD3D9System::ApplySettings(uint32_t adapter, uint32_t device, uint32_t mode) {
  // Dropped first, so an invalid selection or an early return leaves the system not ready.
  m_ready = 0;
  if (!ValidSelection(adapter, device, mode)) return E_FAIL;
  m_current_adapter = adapter;
  m_adapters[adapter].currentDevice = device;
  DeviceEntry& d = m_adapters[adapter].devices[device];
  d.currentMode = mode;
  ApplyWindowStyle(od3d_config::Instance().borderless);
  UpdateMonitorRects();
  // Starts from an empty structure so that no field survives from earlier settings. The
  // presentation interval is thereby cleared too, and is filled in by Reset or SetBackBufferSize.
  m_present_params = gfx9::D3DPRESENT_PARAMETERS{};
  m_present_params.BackBufferCount = 1;
  m_present_params.SwapEffect = static_cast<gfx9::D3DSWAPEFFECT>(m_swap_effect);
  m_present_params.EnableAutoDepthStencil = m_use_depth_buffer;
  FillSelectionParams(m_present_params);
  // Direct3D sets this bit on a reference device that cannot render, so the settings are refused
  // before anything is created on it.
  if (d.caps.PrimitiveMiscCaps & gfx9::D3DPMISCCAPS_NULLREFERENCE) return D3DAPPERR_NULLREFDEVICE;
  if (m_windowed)
    win::SetWindowPos(m_hwnd, m_window_rect.left, m_window_rect.top, win::RectWidth(m_window_rect),
                      win::RectHeight(m_window_rect), true, true);
  m_behavior = d.modes[mode].behavior;
  UpdateBackBufferDesc();
  m_ready = 1;
  // A device object that cannot be made is cleaned up and its code handed back.
  HRESULT hr = m_device_objects.CreateAll();
  // Restoring depends on creation, so it is skipped once CreateAll has failed.
  if (hr >= 0) hr = m_device_objects.RestoreAll();
  if (hr < 0) {
    m_device_objects.InvalidateAll();
    m_device_objects.DeleteAll();
    return hr;
  }
  return S_OK;
}

HRESULT CD3D9System::ApplyCurrentSettings() {
  if (m_current_adapter >= m_adapters.size()) return E_FAIL;
  const AdapterEntry& a = m_adapters[m_current_adapter];
  // An out-of-range device gets mode 0 merely to have a value; ApplySettings then rejects the
  // selection.
  uint32_t mode = a.currentDevice < a.devices.size() ? a.devices[a.currentDevice].currentMode : 0;
  return ApplySettings(m_current_adapter, a.currentDevice, mode);
}

HRESULT CD3D9System::SetBackBufferSize(int32_t width, int32_t height) {
  if (!m_ready) return E_FAIL;
  // The client rectangle is recorded in both cases, but only a window takes its back buffer size
  // from it. The device itself is not reset here.
  m_client_rect = win::RECT{0, 0, width, height};
  if (m_windowed) {
    m_present_params.BackBufferWidth = uint32_t(width);
    m_present_params.BackBufferHeight = uint32_t(height);
    m_present_params.PresentationInterval = 0;
  } else {
    m_present_params.PresentationInterval = m_full_screen_interval;
  }
  return S_OK;
}

// Refreshes the stored description from the device's actual back buffer. On failure the previous
// description stays in place.
HRESULT CD3D9System::UpdateBackBufferDesc() {
  gfx9::IDirect3DDevice9* device = CurrentD3DDevice();
  if (!device) return E_FAIL;
  gfx9::IDirect3DSurface9* surface = nullptr;
  HRESULT hr =
      device->GetBackBuffer(0, 0, gfx9::D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, &surface);
  if (hr < 0 || !surface) return hr < 0 ? hr : E_FAIL;
  surface->GetDesc(&m_back_buffer_desc);
  // GetBackBuffer adds a reference. Keeping it would make a later device reset fail.
  surface->Release();
  return S_OK;
}

HRESULT CD3D9System::Resize(int32_t width, int32_t height) {
  // Must run first: it sets m_client_rect, from which Reset takes the windowed back buffer size.
  ResizeWindow(width, height, m_borderless != 0);
  return Reset();
}

HRESULT CD3D9System::Reset() {
  if (!m_ready) return E_FAIL;
  // While the device events are held, the whole call is queued and runs again from the top later.
  // S_OK then means accepted, not done.
  if (m_device_objects.DeferWhileHeld([this] { Reset(); })) return S_OK;
  if (m_windowed) {
    m_present_params.PresentationInterval = 0;
    m_present_params.BackBufferWidth = uint32_t(win::RectWidth(m_client_rect));
    m_present_params.BackBufferHeight = uint32_t(win::RectHeight(m_client_rect));
  } else {
    m_present_params.PresentationInterval = m_full_screen_interval;
  }
  od3d_app* app = od3d_app::GetInstance();
  if (app) app->ResetDevice(false);
  // The description is read between the app's two steps, after the device has its new size and
  // before the app restores what may depend on it.
  UpdateBackBufferDesc();
  if (app) app->RestoreAfterReset(false);
  return S_OK;
}

HRESULT CD3D9System::UpdateMonitorRect(gfx9::HMONITOR) {
  win::RECT r;
  if (win::GetMonitorRect(&r)) m_monitor_rect = r;
  return S_OK;
}

// Width and height are the client size. A borderless window is centred on the monitor: 1280x720 on
// a 1920x1080 monitor at the origin lands at 320, 180. A captioned window grows by its frame and
// keeps its current top left corner.
HRESULT CD3D9System::ResizeWindow(int32_t width, int32_t height, bool borderless) {
  m_client_rect = win::RECT{0, 0, width, height};
  win::RECT current{};
  win::GetWindowRect(m_hwnd, &current);
  m_window_rect = m_client_rect;
  int32_t left, top, w, h;
  if (borderless) {
    m_window_style = kStyleBorderless;
    left = m_monitor_rect.left + (win::RectWidth(m_monitor_rect) - width) / 2;
    top = m_monitor_rect.top + (win::RectHeight(m_monitor_rect) - height) / 2;
    w = width;
    h = height;
  } else {
    m_window_style = kStyleCaption;
    win::AdjustWindowRect(&m_window_rect, uint32_t(kStyleCaption));
    left = current.left;
    top = current.top;
    w = win::RectWidth(m_window_rect);
    h = win::RectHeight(m_window_rect);
  }
  win::SetWindowPos(m_hwnd, left, top, w, h, true, true);
  // AdjustWindowRect works around the origin, so the stored rectangle is rebuilt here in screen
  // coordinates.
  m_window_rect = win::RECT{left, top, left + w, top + h};
  return S_OK;
}

HRESULT CD3D9System::UpdateMonitorRects() {
  win::RECT monitor, work;
  // A rectangle is replaced only if its query succeeds; otherwise the last known one stays.
  if (win::GetMonitorRect(&monitor)) m_monitor_rect = monitor;
  if (win::GetWorkArea(&work)) m_work_area = work;
  return UpdateMonitorRect(nullptr);
}

HRESULT CD3D9System::UpdateMonitorRectsIfFullScreen() {
  return m_windowed ? S_OK : UpdateMonitorRects();
}

bool CD3D9System::GetMonitorRect(win::RECT* rect) const {
  if (!rect) return false;
  *rect = m_monitor_rect;
  return true;
}

bool CD3D9System::GetWorkAreaRect(win::RECT* rect) const {
  if (!rect) return false;
  *rect = m_work_area;
  return true;
}

// While a loader holds the device events, the device change waits for the hold's release.
HRESULT CD3D9System::OnDeviceLost() {
  if (m_device_objects.DeferWhileHeld([this] { OnDeviceLost(); })) return S_OK;
  return m_device_objects.InvalidateAll();
}
// The counterpart of OnDeviceLost: objects are restored but not created again, since OnDeviceLost
// only invalidates them.
HRESULT CD3D9System::OnDeviceRestored() {
  if (m_device_objects.DeferWhileHeld([this] { OnDeviceRestored(); })) return S_OK;
  return m_device_objects.RestoreAll();
}
HRESULT CD3D9System::PreRender() { return m_ready ? S_OK : E_FAIL; }

// Success means the system was ready; the outcome of the device's own Present is not passed on.
HRESULT CD3D9System::Present() {
  if (!m_ready) return E_FAIL;
  if (obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice())
    device->Present(nullptr);
  return S_OK;
}

// A negative width or height means keep the current client size for that side. In full screen only
// the selection's parameters are refilled and the arguments have no effect.
HRESULT CD3D9System::ApplyBackBufferSize(int32_t width, int32_t height) {
  FillSelectionParams(m_present_params);
  if (m_windowed) {
    m_present_params.BackBufferWidth = uint32_t(width < 0 ? win::RectWidth(m_client_rect) : width);
    m_present_params.BackBufferHeight =
        uint32_t(height < 0 ? win::RectHeight(m_client_rect) : height);
    if (m_window_rect.left <= 0) m_window_rect.left = 0;
    if (m_window_rect.top <= 0) m_window_rect.top = 0;
    // Both sides must be given for the window to change size. The requested area is widened by the
    // frame of the current style, so the client area rather than the outer window gets the
    // requested size.
    if (width >= 0 && height >= 0) {
      win::RECT r{m_window_rect.left, m_window_rect.top, m_window_rect.left + width,
                  m_window_rect.top + height};
      win::AdjustWindowRect(&r, uint32_t(m_window_style));
      win::SetWindowPos(m_hwnd, r.left, r.top, win::RectWidth(r), win::RectHeight(r), true, true);
    } else {
      win::SetWindowPos(m_hwnd, m_window_rect.left, m_window_rect.top,
                        win::RectWidth(m_window_rect), win::RectHeight(m_window_rect), true, true);
    }
  }
  return S_OK;
}

win::HWND CD3D9System::BuildPresentParameters() {
  FillSelectionParams(m_present_params);
  return m_hwnd;
}

HRESULT CD3D9System::RestoreWindowPlacement() {
  if (m_windowed)
    win::SetWindowPos(m_hwnd, m_window_rect.left, m_window_rect.top, win::RectWidth(m_window_rect),
                      win::RectHeight(m_window_rect), true, true);
  return S_OK;
}

// Stops at the first failing stage. The full form hands over to ApplyCurrentSettings, which
// creates and restores the objects itself, so the lines after it must not run as well.
HRESULT CD3D9System::RecreateDeviceObjects(bool full) {
  HRESULT hr = m_device_objects.InvalidateAll();
  if (hr < 0) return hr;
  hr = m_device_objects.DeleteAll();
  if (hr < 0) return hr;
  if (full) return ApplyCurrentSettings();
  hr = m_device_objects.CreateAll();
  if (hr < 0) return hr;
  hr = m_device_objects.RestoreAll();
  return hr < 0 ? hr : S_OK;
}

// Changes the flags, the window style and the stored rectangles, but does not reset the device in
// the two ordinary cases. Only a device that cannot run windowed leads to
// SwitchToWindowableDevice, which applies complete settings.
HRESULT CD3D9System::ToggleFullScreen() {
  DeviceEntry* d = GetCurrentDevice();
  if (!d) return E_FAIL;
  if (m_windowed) {
    m_window_style = int32_t(win::GetWindowStyle(m_hwnd));
    m_borderless = 0;
    m_windowed = 0;
    d->windowed = 0;
  } else if (d->canDoWindowed) {
    m_windowed = 1;
    d->windowed = 1;
  } else {
    return SwitchToWindowableDevice();
  }
  ApplyWindowStyle(od3d_config::Instance().borderless);
  UpdateMonitorRectsIfFullScreen();
  return S_OK;
}

// Keeps the current device if it can run windowed, otherwise takes the first one in the list that
// can. If there is none it fails before touching the device objects.
HRESULT CD3D9System::SwitchToWindowableDevice() {
  DeviceEntry* d = GetCurrentDevice();
  if (!d || !d->canDoWindowed) {
    bool found = false;
    for (uint32_t a = 0; a < m_adapters.size() && !found; ++a)
      for (uint32_t i = 0; i < m_adapters[a].devices.size(); ++i)
        if (m_adapters[a].devices[i].canDoWindowed) {
          m_current_adapter = a;
          m_adapters[a].currentDevice = i;
          found = true;
          break;
        }
    if (!found) return E_FAIL;
    // The selection has moved, so the earlier pointer refers to the wrong device or is null.
    d = GetCurrentDevice();
  }
  m_device_objects.InvalidateAll();
  m_device_objects.DeleteAll();
  // Both flags must be set before ApplyCurrentSettings, which reads them for the window style and
  // the presentation parameters.
  d->windowed = 1;
  m_windowed = 1;
  return ApplyCurrentSettings();
}

bool CD3D9System::IsWindowTooLarge(int32_t width, int32_t height, bool useMonitor) const {
  const win::RECT& r = useMonitor ? m_monitor_rect : m_work_area;
  // An exact fit is not too large. With a 1920x1080 monitor and a 1920x1040 work area, 1920x1080
  // passes against the monitor but is too large for the work area.
  return width > win::RectWidth(r) || height > win::RectHeight(r);
}

// Returns 0 if the requested size fits as a window, and 1 if the system was already full screen or
// the switch was attempted here.
int32_t CD3D9System::FitWindowOrGoFullScreen(int32_t width, int32_t height) {
  if (!m_windowed) return 1;
  // A borderless window may cover the whole monitor, while a captioned one must fit the work area.
  if (!IsWindowTooLarge(width, height, m_borderless != 0)) return 0;
  if (od3d_app* app = od3d_app::GetInstance())
    app->ShowMessageText(FrameworkText(GetAppMessage(11)), win::MB_OK);
  // The configuration is updated along with the live state, so the two agree on full screen.
  od3d_config::Instance().full_screen = true;
  ToggleFullScreen();
  return 1;
}

void CD3D9System::UpdateWindowRects() {
  win::GetWindowRect(m_hwnd, &m_window_rect);
  win::GetClientRect(m_hwnd, &m_client_rect);
}

// Uses the adapter the device was created on, not the current selection, which may have changed
// since.
gfx9::HMONITOR CD3D9System::GetDeviceMonitor() const {
  gfx9::IDirect3DDevice9* device = CurrentD3DDevice();
  if (!device) return nullptr;
  gfx9::D3DDEVICE_CREATION_PARAMETERS params{};
  device->GetCreationParameters(&params);
  gfx9::IDirect3D9* d3d = nullptr;
  if (device->GetDirect3D(&d3d) < 0 || !d3d) return nullptr;
  gfx9::HMONITOR monitor = d3d->GetAdapterMonitor(params.AdapterOrdinal);
  // GetDirect3D adds a reference that has to be given back; the monitor handle does not depend on
  // it.
  d3d->Release();
  return monitor;
}

HRESULT CD3D9System::CheckCurrentFormat(uint32_t usage, gfx9::D3DRESOURCETYPE type,
                                        D3DFORMAT format) const {
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  const DeviceEntry* d = GetCurrentDevice();
  const ModeEntry* m = GetCurrentMode();
  if (!device || !device->Direct3D() || !d || !m) return E_FAIL;
  return device->Direct3D()->CheckDeviceFormat(m_current_adapter, d->type, m->format, usage, type,
                                               format);
}

HRESULT CD3D9System::EvictManagedResources() {
  gfx9::IDirect3DDevice9* device = CurrentD3DDevice();
  return device ? device->EvictManagedResources() : E_FAIL;
}

// Searches the current device and ignores the format, unlike SearchMode, which uses device 0 and
// filters by format. With several matches the first in list order wins.
int32_t CD3D9System::FindDisplayMode(uint32_t width, uint32_t height) const {
  const DeviceEntry* d = GetCurrentDevice();
  if (!d) return -1;
  for (uint32_t i = 0; i < d->modes.size(); ++i)
    if (d->modes[i].width == width && d->modes[i].height == height) return int32_t(i);
  return -1;
}

bool CD3D9System::SelectDisplayMode(int32_t index) {
  // Lets a caller pass on the result of FindDisplayMode directly: its -1 for no match is refused
  // before the index becomes unsigned.
  if (index < 0) return false;
  ModeSelection s{
      m_current_adapter,
      m_current_adapter < m_adapters.size() ? m_adapters[m_current_adapter].currentDevice : 0,
      uint32_t(index)};
  return SelectMode(s);
}
