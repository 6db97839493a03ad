/*
 * Keeps plain pointers to the sound devices and checks the index on both reading and writing; it
 * neither creates nor deletes a device.
 */
#include "game/core/sound/sound_device_table.h"

#include <array>

namespace obgl {

namespace {

std::array<CSoundDevice*, kSoundDeviceSlots> g_sound_devices{};

}  // namespace

// The argument is ignored: the whole core is updated whatever is passed.
std::int32_t CSoundDevice::UpdateSoundEngine(std::int32_t) { return core_->Update(); }

CSoundDevice* GetSoundDevice(std::int32_t index) {
  if (index < 0 || index >= kSoundDeviceSlots) return nullptr;
  return g_sound_devices[static_cast<std::size_t>(index)];
}

bool SetSoundDevice(std::int32_t index, CSoundDevice* device) {
  if (index < 0 || index >= kSoundDeviceSlots) return false;
  g_sound_devices[static_cast<std::size_t>(index)] = device;
  return true;
}

}  // namespace obgl
