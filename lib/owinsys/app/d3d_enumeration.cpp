// The adapter survey.
#include "lib/owinsys/app/d3d_enumeration.h"

#include "lib/owinsys/app/dx_error.h"
#include "lib/owinsys/system/process_log.h"

// Surveys the adapters Direct3D reports and keeps a record of those with a usable device.
// Enumerate rebuilds the list on each call, asking EnumerateDevices to fill one adapter's record
// at a time. A null Direct3D object fails before the old lists are cleared.
gfx9::HRESULT d3d_enumeration::Enumerate() {
  if (!direct3d_) return gfx9::E_FAIL;
  adapters_.clear();
  allowedFormats_.clear();
  uint32_t count = direct3d_->GetAdapterCount();
  for (uint32_t a = 0; a < count; ++a) {
    AdapterRecord record;
    // Stored because a skipped adapter makes positions in adapters_ differ from Direct3D's adapter
    // numbers.
    record.adapter = a;
    direct3d_->GetAdapterIdentifier(a, 0, &record.identifier);
    CProcessLog::Instance().Printf("\n Adapter:%s:Driver:%s\n", record.identifier.Description,
                                   record.identifier.Driver);
    gfx9::HRESULT hr = EnumerateDevices(record);
    if (hr < 0) return DxErrorLine("EnumerateDevices error!", hr, kSrcD3dEnum, 378);
    // A device is kept only with a combination; with no allowed adapter format there is none.
    bool kept = false;
    for (const DeviceRecord& d : record.devices) kept = kept || !d.combinations.empty();
    // The record is moved from here, so its devices must be examined first.
    if (kept) adapters_.push_back(std::move(record));
  }
  return gfx9::S_OK;
}

// Tries the hardware device, then the reference device. A type whose capabilities cannot be read
// is logged and skipped, so it does not fail the adapter.
gfx9::HRESULT d3d_enumeration::EnumerateDevices(AdapterRecord& record) {
  for (gfx9::D3DDEVTYPE type :
       {gfx9::D3DDEVTYPE::D3DDEVTYPE_HAL, gfx9::D3DDEVTYPE::D3DDEVTYPE_REF}) {
    DeviceRecord device;
    device.adapter = record.adapter;
    device.type = type;
    gfx9::HRESULT hr = direct3d_->GetDeviceCaps(record.adapter, type, &device.caps);
    if (hr < 0) {
      DxErrorLine("GetDeviceCaps error!", hr, kSrcD3dEnum, 423);
      continue;
    }
    if (!device.combinations.empty()) record.devices.push_back(device);
  }
  return gfx9::S_OK;
}
