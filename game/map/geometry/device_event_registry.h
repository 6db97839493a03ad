// The map's registry of device-event listeners: objects holding device buffers that are not
// members of the stage renderer (the stream pools among them) register here, and the renderer
// passes a lost device and a finished reset on to all of them in registration order.
#pragma once

#include <cstddef>

#include "lib/owinsys/app/device_objects.h"

namespace obgl {
class CDX9GraphicsDevice;
}

// The framework's device-object interface under the map code's name: Restore3DEnv is
// RestoreDeviceObjects, Invalidate3DEnv is InvalidateDeviceObjects.
using CDeviceResourceListener = IDeviceObject;

// A listener registered twice is kept once; removing an absent one does nothing.
void RegisterDeviceListener(CDeviceResourceListener* listener);
void UnregisterDeviceListener(CDeviceResourceListener* listener);
// Every registered listener releases its device resources; the results are not read. The
// argument is the renderer's and reaches no listener.
void NotifyInvalidate3DEnv(int argument);
// Every registered listener re-creates its device resources on the engine's device.
void NotifyRestore3DEnv(obgl::CDX9GraphicsDevice* device);
std::size_t DeviceListenerCount();
