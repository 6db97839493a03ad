// The process-wide list behind the map's device-event registry.
#include "game/map/geometry/device_event_registry.h"

namespace {

// Routes the free functions below to one function-local registry, built by the first call that
// reaches it, so a listener registered during another file's static initialisation still finds a
// constructed list; the notification arguments go unused.
CDeviceObjectRegistry& MapDeviceListeners() {
  static CDeviceObjectRegistry registry;
  return registry;
}

}  // namespace

void RegisterDeviceListener(CDeviceResourceListener* listener) {
  MapDeviceListeners().Register(listener);
}

void UnregisterDeviceListener(CDeviceResourceListener* listener) {
  MapDeviceListeners().Unregister(listener);
}

void NotifyInvalidate3DEnv(int /*argument*/) { MapDeviceListeners().InvalidateAll(); }

void NotifyRestore3DEnv(obgl::CDX9GraphicsDevice* /*device*/) { MapDeviceListeners().RestoreAll(); }

std::size_t DeviceListenerCount() { return MapDeviceListeners().Count(); }
