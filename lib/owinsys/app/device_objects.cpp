// The registry of device-dependent objects.
#include "lib/owinsys/app/device_objects.h"

#include <algorithm>

void CDeviceObjectRegistry::Register(IDeviceObject* object) {
  if (object && std::find(objects_.begin(), objects_.end(), object) == objects_.end())
    objects_.push_back(object);
}

void CDeviceObjectRegistry::Unregister(IDeviceObject* object) { std::erase(objects_, object); }

template <class F>
gfx9::HRESULT CDeviceObjectRegistry::Each(F f) {
  gfx9::HRESULT result = 0;
  for (IDeviceObject* o : std::vector<IDeviceObject*>(objects_)) {
    gfx9::HRESULT hr = f(o);
    if (hr < 0 && result >= 0) result = hr;
  }
  return result;
}

gfx9::HRESULT CDeviceObjectRegistry::CreateAll() {
  return Each([](IDeviceObject* o) { return o->CreateDeviceObjects(); });
}
gfx9::HRESULT CDeviceObjectRegistry::RestoreAll() {
  return Each([](IDeviceObject* o) { return o->RestoreDeviceObjects(); });
}
gfx9::HRESULT CDeviceObjectRegistry::InvalidateAll() {
  return Each([](IDeviceObject* o) { return o->InvalidateDeviceObjects(); });
}
gfx9::HRESULT CDeviceObjectRegistry::DeleteAll() {
  return Each([](IDeviceObject* o) { return o->DeleteDeviceObjects(); });
}
