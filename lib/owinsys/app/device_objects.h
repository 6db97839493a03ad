// The registry of device-dependent objects: objects that must be created, restored,
// invalidated and deleted around device changes register here and are driven together.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/gfx9/types.h"

class IDeviceObject {
 public:
  virtual ~IDeviceObject() = default;
  virtual gfx9::HRESULT CreateDeviceObjects() = 0;
  virtual gfx9::HRESULT RestoreDeviceObjects() = 0;
  virtual gfx9::HRESULT InvalidateDeviceObjects() = 0;
  virtual gfx9::HRESULT DeleteDeviceObjects() = 0;
};

class CDeviceObjectRegistry {
 public:
  void Register(IDeviceObject* object);
  void Unregister(IDeviceObject* object);
  // Each runs every member in registration order and returns the first negative result
  // (the others still run), else 0.
  gfx9::HRESULT CreateAll();
  gfx9::HRESULT RestoreAll();
  gfx9::HRESULT InvalidateAll();
  gfx9::HRESULT DeleteAll();
  // Forgets the members without calling them.
  void Clear() { objects_.clear(); }
  size_t Count() const { return objects_.size(); }

 private:
  template <class F>
  gfx9::HRESULT Each(F f);
  std::vector<IDeviceObject*> objects_;
};
