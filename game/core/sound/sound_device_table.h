// The process-wide table of engine sound devices. Entry 0 is the device the game's sound
// manager makes at start-up; it is null before that and after the manager's shutdown, so
// callers test for null before use.
#pragma once

#include <cstdint>

#include "sound/device_core.h"

namespace obgl {

class CSoundDevice {
 public:
  explicit CSoundDevice(obsl::CObslDeviceCore* core) : core_(core) {}

  // Runs every pending sound-engine update now (argument 0: all parts); 0, or the device's
  // error.
  std::int32_t UpdateSoundEngine(std::int32_t parts);
  obsl::CObslDeviceCore& Core() { return *core_; }

 private:
  obsl::CObslDeviceCore* core_;
};

inline constexpr std::int32_t kSoundDeviceSlots = 1;

// Entry `index`; null when it is empty or outside the table.
CSoundDevice* GetSoundDevice(std::int32_t index);
// Fills or (with null) empties entry `index`; false outside the table.
bool SetSoundDevice(std::int32_t index, CSoundDevice* device);

}  // namespace obgl
