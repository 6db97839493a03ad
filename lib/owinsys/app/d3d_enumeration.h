// d3d_enumeration: the short-lived adapter survey the system-information log runs once: for
// every adapter it logs the description and driver and asks for the HAL and REF
// capabilities, reporting a failing query as a DX_ERROR line. Its lists are discarded with it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx9/direct3d.h"

class d3d_enumeration {
 public:
  struct DeviceRecord {
    uint32_t adapter = 0;
    gfx9::D3DDEVTYPE type = gfx9::D3DDEVTYPE::D3DDEVTYPE_HAL;
    gfx9::D3DCAPS9 caps{};
    std::vector<int> combinations;  // the combination stage yields none as constructed
  };
  struct AdapterRecord {
    uint32_t adapter = 0;
    gfx9::D3DADAPTER_IDENTIFIER9 identifier{};
    std::vector<gfx9::D3DDISPLAYMODE> modes;
    std::vector<DeviceRecord> devices;
  };

  void SetDirect3D(gfx9::IDirect3D9* direct3d) { direct3d_ = direct3d; }
  gfx9::HRESULT Enumerate();
  const std::vector<AdapterRecord>& Adapters() const { return adapters_; }

 private:
  gfx9::HRESULT EnumerateDevices(AdapterRecord& record);

  gfx9::IDirect3D9* direct3d_ = nullptr;
  std::vector<AdapterRecord> adapters_;
  std::vector<gfx9::D3DFORMAT> allowedFormats_;
};
