// The Direct3D object: adapters, identifiers, display modes, format and multisample checks,
// capabilities and device creation, answered from a machine profile.
#pragma once

#include <functional>
#include <memory>

#include "platform/gfx9/backend.h"
#include "platform/gfx9/device.h"
#include "platform/gfx9/machine_profile.h"
#include "platform/gfx9/resources.h"
#include "platform/gfx9/types.h"

namespace gfx9 {

// Makes the backend of a new device; null refuses the device.
using BackendFactory = std::function<std::unique_ptr<Backend>(const D3DPRESENT_PARAMETERS&)>;

class IDirect3D9 : public Unknown {
 public:
  IDirect3D9(MachineProfile profile, BackendFactory factory);

  UINT GetAdapterCount() const;
  HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* id) const;
  UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) const;
  HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* mode) const;
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) const;
  HMONITOR GetAdapterMonitor(UINT adapter) const;
  HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT display_format,
                          D3DFORMAT back_buffer_format, BOOL windowed) const;
  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, DWORD usage,
                            D3DRESOURCETYPE resource_type, D3DFORMAT check_format) const;
  HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT format, BOOL windowed,
                                     D3DMULTISAMPLE_TYPE multisample, DWORD* quality_levels) const;
  HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                 D3DFORMAT render_target_format,
                                 D3DFORMAT depth_stencil_format) const;
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) const;
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD behavior,
                       D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device);

  const MachineProfile& Profile() const { return profile_; }

 private:
  const AdapterProfile* Adapter(UINT adapter) const;
  bool DeviceTypeOffered(const AdapterProfile& adapter, D3DDEVTYPE type) const;

  MachineProfile profile_;
  BackendFactory factory_;
};

// A Direct3D object over the recording backend: resources in CPU memory, draws logged.
IDirect3D9* CreateRecordingDirect3D(MachineProfile profile = DefaultMachineProfile());
// A Direct3D object with a backend of the caller's choice.
IDirect3D9* CreateDirect3D(MachineProfile profile, BackendFactory factory);

// The driver that Direct3DCreate9 uses, chosen once at start-up (the program installs the
// OpenGL driver; without an installed driver the recording backend with the default profile
// answers).
void InstallDriver(MachineProfile profile, BackendFactory factory);
// Takes the installed driver back at a program's end: the context its factory holds goes once
// the last device on it is released, so no context of an ended program stays current.
void UninstallDriver();
IDirect3D9* Direct3DCreate9(UINT sdk_version);

}  // namespace gfx9
