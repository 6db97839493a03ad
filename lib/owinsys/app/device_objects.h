// The registry of device-dependent objects: objects that must be created, restored,
// invalidated and deleted around device changes register here and are driven together.
// The list is itself such an object, so lists nest. A lock guards it (the stage loader adds
// from its own thread), and a hold defers the framework's device events while a loader runs.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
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

class CDeviceObjectRegistry : public IDeviceObject {
 public:
  CDeviceObjectRegistry() = default;
  CDeviceObjectRegistry(const CDeviceObjectRegistry&) = delete;
  CDeviceObjectRegistry& operator=(const CDeviceObjectRegistry&) = delete;

  // Appends the object (a second time too), creates it and, when that did not fail,
  // restores it. The first negative result, else the restore's; a failing object stays.
  gfx9::HRESULT Add(IDeviceObject* object);
  // Takes every entry of the object off, then invalidates and deletes it once; 0.
  gfx9::HRESULT Remove(IDeviceObject* object);
  // Invalidates then deletes each member in order, then empties the list; 0.
  gfx9::HRESULT RemoveAll();
  // Lists the object once, without calling it; Unregister takes it off without calls.
  void Register(IDeviceObject* object);
  void Unregister(IDeviceObject* object);

  // Each runs the members in list order and stops at the first negative result, which it
  // returns; 0 when all succeed.
  gfx9::HRESULT CreateAll();
  gfx9::HRESULT RestoreAll();
  gfx9::HRESULT InvalidateAll();
  gfx9::HRESULT DeleteAll();
  gfx9::HRESULT CreateDeviceObjects() override { return CreateAll(); }
  gfx9::HRESULT RestoreDeviceObjects() override { return RestoreAll(); }
  gfx9::HRESULT InvalidateDeviceObjects() override { return InvalidateAll(); }
  gfx9::HRESULT DeleteDeviceObjects() override { return DeleteAll(); }

  // Forgets the members without calling them.
  void Clear();
  size_t Count() const;

  // While held (holds nest), device events handed to DeferWhileHeld wait; the last release
  // runs them in order on the releasing thread, which should be the one that delivers them.
  void HoldDeviceEvents();
  void ReleaseDeviceEvents();
  bool DeviceEventsHeld() const;
  // True when the event was kept for the release; false when the caller runs it now.
  bool DeferWhileHeld(std::function<void()> event);

 private:
  template <class F>
  gfx9::HRESULT Each(F f);

  mutable std::recursive_mutex mutex_;
  std::vector<IDeviceObject*> objects_;
  mutable std::mutex holdMutex_;
  int holds_ = 0;
  std::vector<std::function<void()>> deferred_;
};

// Holds a list's device events for its lifetime.
class CDeviceEventHold {
 public:
  explicit CDeviceEventHold(CDeviceObjectRegistry& list) : list_(&list) {
    list_->HoldDeviceEvents();
  }
  ~CDeviceEventHold() {
    if (list_) list_->ReleaseDeviceEvents();
  }
  CDeviceEventHold(CDeviceEventHold&& other) noexcept : list_(other.list_) {
    other.list_ = nullptr;
  }
  CDeviceEventHold(const CDeviceEventHold&) = delete;
  CDeviceEventHold& operator=(const CDeviceEventHold&) = delete;
  CDeviceEventHold& operator=(CDeviceEventHold&&) = delete;

 private:
  CDeviceObjectRegistry* list_;
};

// The stage's names for the list and its members.
using CDeviceResourceList = CDeviceObjectRegistry;
using IStageDeviceResource = IDeviceObject;
