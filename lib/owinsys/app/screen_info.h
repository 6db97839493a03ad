// ScreenInfo: the application's record of the game screen's display settings, read through
// one global pointer. Its width W and height H are the configured resolution: set when the
// application's Create has the device, and again whenever the screen size is set.
#pragma once

#include <cstdint>

struct ScreenInfoRecord {
  int32_t W = 0;
  int32_t H = 0;
};

// Never null.
extern ScreenInfoRecord* const ScreenInfo;

// Takes W and H from the display configuration.
void UpdateScreenInfo();
