// The registry of device-dependent objects.
#include "lib/owinsys/app/device_objects.h"

#include <algorithm>
#include <utility>

// The object joins the list before its create runs, so a failed create skips the restore but later
// passes still call it. The lock is recursive and stays held during both calls: the object may use
// the registry from inside them, while other threads wait.
gfx9::HRESULT CDeviceObjectRegistry::Add(IDeviceObject* object) {
  if (!object) return 0;
  std::lock_guard lock(mutex_);
  objects_.push_back(object);
  const gfx9::HRESULT created = object->CreateDeviceObjects();
  if (created < 0) return created;
  return object->RestoreDeviceObjects();
}

gfx9::HRESULT CDeviceObjectRegistry::Remove(IDeviceObject* object) {
  if (!object) return 0;
  std::lock_guard lock(mutex_);
  // No membership check: an object that was not listed is still invalidated and deleted.
  std::erase(objects_, object);
  object->InvalidateDeviceObjects();
  object->DeleteDeviceObjects();
  return 0;
}

gfx9::HRESULT CDeviceObjectRegistry::RemoveAll() {
  std::lock_guard lock(mutex_);
  // Walks a copy, because a member may change the list while it is called. Results are ignored, so
  // one failure does not keep the rest from being released.
  for (IDeviceObject* o : std::vector<IDeviceObject*>(objects_)) {
    o->InvalidateDeviceObjects();
    o->DeleteDeviceObjects();
  }
  objects_.clear();
  return 0;
}

void CDeviceObjectRegistry::Register(IDeviceObject* object) {
  std::lock_guard lock(mutex_);
  // Unlike Add, refuses duplicates; an object added twice would be called twice in each pass.
  if (object && std::find(objects_.begin(), objects_.end(), object) == objects_.end())
    objects_.push_back(object);
}

void CDeviceObjectRegistry::Unregister(IDeviceObject* object) {
  std::lock_guard lock(mutex_);
  std::erase(objects_, object);
}

void CDeviceObjectRegistry::Clear() {
  std::lock_guard lock(mutex_);
  objects_.clear();
}

size_t CDeviceObjectRegistry::Count() const {
  std::lock_guard lock(mutex_);
  return objects_.size();
}

template <class F>
gfx9::HRESULT CDeviceObjectRegistry::Each(F f) {
  // An entry taken off by another member during the pass is still called from the copy, so it must
  // stay alive until the pass ends.
  std::lock_guard lock(mutex_);
  // A copy: a member may take itself off while it is called.
  for (IDeviceObject* o : std::vector<IDeviceObject*>(objects_)) {
    const gfx9::HRESULT hr = f(o);
    // Nothing is rolled back: if the second of three members fails, the first keeps its new state
    // and the third is not called.
    if (hr < 0) return hr;
  }
  return 0;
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

void CDeviceObjectRegistry::HoldDeviceEvents() {
  std::lock_guard lock(holdMutex_);
  ++holds_;
}

void CDeviceObjectRegistry::ReleaseDeviceEvents() {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(holdMutex_);
    // With two holds the first release leaves 1 and returns; the second reaches 0 and takes the
    // queue. A release without a hold changes nothing.
    if (holds_ == 0 || --holds_ > 0) return;
    due.swap(deferred_);
  }
  // Outside the hold's lock: a replayed event may hold the list again and be deferred anew.
  for (const std::function<void()>& event : due) event();
}

bool CDeviceObjectRegistry::DeviceEventsHeld() const {
  std::lock_guard lock(holdMutex_);
  return holds_ > 0;
}

bool CDeviceObjectRegistry::DeferWhileHeld(std::function<void()> event) {
  // Test and append share one lock, otherwise the last release could empty the queue in between
  // and leave this event waiting for a later hold.
  std::lock_guard lock(holdMutex_);
  if (holds_ == 0) return false;
  deferred_.push_back(std::move(event));
  return true;
}
