// The Direct3D object of the graphics layer, answered from a machine profile.
#include "platform/gfx9/direct3d.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/gfx9/recording_backend.h"

namespace gfx9 {
namespace {

// Answers adapter, format and capability queries from a MachineProfile held by value, and creates
// devices over backends made by a factory. Queries about an adapter resolve its index through
// Adapter, test the device type with DeviceTypeOffered where one is given, then search the
// profile's lists; CreateDevice passes the same checks before it calls the factory. One
// process-wide Driver record, guarded by its mutex, keeps the profile and factory that
// InstallDriver stores and Direct3DCreate9 copies into each new object. While none is installed,
// the recording backend answers.
void CopyText(char* out, size_t size, const std::string& text) {
  // The text is an argument and not the format, so a percent sign in an adapter name prints as it
  // is. A text longer than size - 1 characters is cut and still terminated.
  std::snprintf(out, size, "%s", text.c_str());
}

}  // namespace

IDirect3D9::IDirect3D9(MachineProfile profile, BackendFactory factory)
    : profile_(std::move(profile)), factory_(std::move(factory)) {}

// The pointer leads into profile_, so it lives no longer than this object. With two adapters,
// indices 0 and 1 give an entry and 2 gives null, which callers turn into an error, a zero count
// or a null handle.
const AdapterProfile* IDirect3D9::Adapter(UINT adapter) const {
  return adapter < profile_.adapters.size() ? &profile_.adapters[adapter] : nullptr;
}

// HAL needs no entry in the profile, REF depends on the adapter's flag, and other device types are
// refused.
bool IDirect3D9::DeviceTypeOffered(const AdapterProfile& adapter, D3DDEVTYPE type) const {
  return type == D3DDEVTYPE::D3DDEVTYPE_HAL ||
         (type == D3DDEVTYPE::D3DDEVTYPE_REF && adapter.offers_ref);
}

UINT IDirect3D9::GetAdapterCount() const { return static_cast<UINT>(profile_.adapters.size()); }

HRESULT IDirect3D9::GetAdapterIdentifier(UINT adapter, DWORD /*flags*/,
                                         D3DADAPTER_IDENTIFIER9* id) const {
  const AdapterProfile* a = Adapter(adapter);
  if (!a || !id) return D3DERR_INVALIDCALL;
  // Fields that are not filled below read as zero instead of whatever the caller's memory held.
  std::memset(id, 0, sizeof *id);
  CopyText(id->Driver, sizeof id->Driver, a->driver);
  CopyText(id->Description, sizeof id->Description, a->description);
  CopyText(id->DeviceName, sizeof id->DeviceName, a->device_name);
  id->VendorId = a->vendor_id;
  id->DeviceId = a->device_id;
  id->WHQLLevel = 1;
  return D3D_OK;
}

// Formats are compared exactly, as in EnumAdapterModes, so this count is the upper bound for that
// method's index.
UINT IDirect3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format) const {
  const AdapterProfile* a = Adapter(adapter);
  if (!a) return 0;
  return static_cast<UINT>(
      std::count_if(a->modes.begin(), a->modes.end(),
                    [format](const D3DDISPLAYMODE& m) { return m.Format == format; }));
}

HRESULT IDirect3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index,
                                     D3DDISPLAYMODE* mode) const {
  const AdapterProfile* a = Adapter(adapter);
  if (!a || !mode) return D3DERR_INVALIDCALL;
  UINT seen = 0;
  for (const D3DDISPLAYMODE& m : a->modes) {
    if (m.Format != format) continue;
    // The index counts matching modes only. With modes of formats A, B, A, index 1 for A gives the
    // third entry, and index 2 runs off the end into D3DERR_INVALIDCALL.
    if (seen++ == index) {
      *mode = m;
      return D3D_OK;
    }
  }
  return D3DERR_INVALIDCALL;
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) const {
  const AdapterProfile* a = Adapter(adapter);
  if (!a || !mode) return D3DERR_INVALIDCALL;
  *mode = a->desktop;
  return D3D_OK;
}

HMONITOR IDirect3D9::GetAdapterMonitor(UINT adapter) const {
  const AdapterProfile* a = Adapter(adapter);
  // The stored number is brought to pointer width before it is reinterpreted as a handle.
  return a ? reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(a->monitor)) : nullptr;
}

HRESULT IDirect3D9::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT display_format,
                                    D3DFORMAT back_buffer_format, BOOL windowed) const {
  const AdapterProfile* a = Adapter(adapter);
  if (!a) return D3DERR_INVALIDCALL;
  if (!DeviceTypeOffered(*a, type)) return D3DERR_NOTAVAILABLE;
  // A windowed device may also use the desktop's format when no listed mode has it; a full-screen
  // one needs a listed mode.
  const bool display_ok =
      (windowed && display_format == a->desktop.Format) ||
      std::any_of(a->modes.begin(), a->modes.end(),
                  [display_format](const D3DDISPLAYMODE& m) { return m.Format == display_format; });
  if (!display_ok) return D3DERR_NOTAVAILABLE;
  // D3DFMT_UNKNOWN skips the back buffer test, so the display format alone decides.
  if (back_buffer_format != D3DFORMAT::D3DFMT_UNKNOWN &&
      !FormatListContains(a->render_target_formats, back_buffer_format)) {
    return D3DERR_NOTAVAILABLE;
  }
  return D3D_OK;
}

HRESULT IDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT /*adapter_format*/,
                                      DWORD usage, D3DRESOURCETYPE resource_type,
                                      D3DFORMAT check_format) const {
  const AdapterProfile* a = Adapter(adapter);
  if (!a) return D3DERR_INVALIDCALL;
  if (!DeviceTypeOffered(*a, type)) return D3DERR_NOTAVAILABLE;
  bool ok;
  // Depth-stencil is tested first: a usage with both bits set is looked up in the depth list
  // alone.
  if (usage & D3DUSAGE_DEPTHSTENCIL) {
    ok = FormatListContains(a->depth_formats, check_format);
  } else if (usage & D3DUSAGE_RENDERTARGET) {
    ok = FormatListContains(a->render_target_formats, check_format);
  } else {
    ok = FormatListContains(a->texture_formats, check_format);
  }
  // The sRGB queries can only narrow the answer: the format has to be in the list chosen above and
  // in each sRGB list asked for.
  if (usage & D3DUSAGE_QUERY_SRGBREAD)
    ok = ok && FormatListContains(a->srgb_read_formats, check_format);
  if (usage & D3DUSAGE_QUERY_SRGBWRITE)
    ok = ok && FormatListContains(a->srgb_write_formats, check_format);
  // Volume textures are refused as render targets or depth buffers whatever the lists say.
  if (resource_type == D3DRESOURCETYPE::D3DRTYPE_VOLUMETEXTURE &&
      (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))) {
    ok = false;
  }
  return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT format,
                                               BOOL /*windowed*/, D3DMULTISAMPLE_TYPE multisample,
                                               DWORD* quality_levels) const {
  const AdapterProfile* a = Adapter(adapter);
  if (!a) return D3DERR_INVALIDCALL;
  if (!DeviceTypeOffered(*a, type)) return D3DERR_NOTAVAILABLE;
  const bool format_ok = FormatListContains(a->render_target_formats, format) ||
                         FormatListContains(a->depth_formats, format);
  // No multisampling is accepted even when the profile does not list it.
  const bool type_ok = multisample == D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_NONE ||
                       std::find(a->multisample_types.begin(), a->multisample_types.end(),
                                 multisample) != a->multisample_types.end();
  if (!format_ok || !type_ok) return D3DERR_NOTAVAILABLE;
  // One level means that 0 is the only valid quality value. The count is written only on success,
  // and the caller may pass null.
  if (quality_levels) *quality_levels = 1;
  return D3D_OK;
}

HRESULT IDirect3D9::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type,
                                           D3DFORMAT /*adapter_format*/,
                                           D3DFORMAT render_target_format,
                                           D3DFORMAT depth_stencil_format) const {
  const AdapterProfile* a = Adapter(adapter);
  if (!a) return D3DERR_INVALIDCALL;
  if (!DeviceTypeOffered(*a, type)) return D3DERR_NOTAVAILABLE;
  // Each format is checked on its own, so any listed target goes with any listed depth format.
  return FormatListContains(a->render_target_formats, render_target_format) &&
                 FormatListContains(a->depth_formats, depth_stencil_format)
             ? D3D_OK
             : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) const {
  const AdapterProfile* a = Adapter(adapter);
  if (!a || !caps) return D3DERR_INVALIDCALL;
  if (!DeviceTypeOffered(*a, type)) return D3DERR_NOTAVAILABLE;
  *caps = a->caps;
  // The profile keeps one caps block per adapter; these two fields are overwritten to match the
  // type and ordinal asked for.
  caps->DeviceType = type;
  caps->AdapterOrdinal = adapter;
  return D3D_OK;
}

HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD behavior,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) {
  const AdapterProfile* a = Adapter(adapter);
  if (!a || !params || !device) return D3DERR_INVALIDCALL;
  if (!DeviceTypeOffered(*a, type)) return D3DERR_NOTAVAILABLE;
  // The backend is made before the device, so a refusal by the factory costs no device object. The
  // factory must hold a callable, since calling an empty std::function throws.
  std::unique_ptr<Backend> backend = factory_(*params);
  if (!backend) return D3DERR_NOTAVAILABLE;
  auto* object = new (std::nothrow)
      IDirect3DDevice9(this, adapter, *a, type, focus, behavior, std::move(backend));
  if (!object) return E_OUTOFMEMORY;
  const HRESULT result = object->Initialize(*params);
  if (FAILED(result)) {
    // The device is reference counted, so a failed one is given up through Release and not
    // deleted. *device is written only after Initialize succeeds.
    object->Release();
    return result;
  }
  *device = object;
  return D3D_OK;
}

IDirect3D9* CreateDirect3D(MachineProfile profile, BackendFactory factory) {
  return new (std::nothrow) IDirect3D9(std::move(profile), std::move(factory));
}

IDirect3D9* CreateRecordingDirect3D(MachineProfile profile) {
  // The present parameters are ignored, and each call makes a new backend, so devices do not share
  // one.
  return CreateDirect3D(std::move(profile), [](const D3DPRESENT_PARAMETERS&) {
    return std::unique_ptr<Backend>(new RecordingBackend());
  });
}

namespace {

struct Driver {
  // Held for every read or write of the three fields below.
  std::mutex lock;
  bool installed = false;
  MachineProfile profile;
  BackendFactory factory;
};

Driver& InstalledDriver() {
  // Built on first use, which C++ makes thread-safe, so it does not depend on the order of static
  // initialisation.
  static Driver driver;
  return driver;
}

}  // namespace

// A later call replaces the earlier driver. Direct3D objects that already exist keep their own
// copies of profile and factory.
void InstallDriver(MachineProfile profile, BackendFactory factory) {
  Driver& driver = InstalledDriver();
  std::lock_guard<std::mutex> hold(driver.lock);
  driver.profile = std::move(profile);
  driver.factory = std::move(factory);
  driver.installed = true;
}

void UninstallDriver() {
  // Declared ahead of the inner block so that it outlives the lock guard.
  BackendFactory factory;
  {
    Driver& driver = InstalledDriver();
    std::lock_guard<std::mutex> hold(driver.lock);
    factory = std::move(driver.factory);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    driver.factory = nullptr;
    driver.profile = MachineProfile{};
    driver.installed = false;
  }
  // Released outside the lock: the context's teardown calls the driver library.
}

IDirect3D9* Direct3DCreate9(UINT sdk_version) {
  if (sdk_version != D3D_SDK_VERSION) return nullptr;
  Driver& driver = InstalledDriver();
  // Held until the profile and factory are copied, so that a concurrent install cannot pair one
  // driver's profile with another's factory.
  std::lock_guard<std::mutex> hold(driver.lock);
  if (!driver.installed) return CreateRecordingDirect3D();
  return CreateDirect3D(driver.profile, driver.factory);
}

}  // namespace gfx9
