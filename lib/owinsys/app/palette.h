// The UI colour palette of 630 entries addressed by id, and small colour-value helpers.
// Ids 0..44 come from the framework's own table; ids 45..629 from the game's table (known
// for eight ids, this project's own values for the rest), converted to the device's colour
// order once the graphics device exists (until then they read 0). While there is no stage
// the conversion keeps the values (the identity tone); once the stage exists the palette is
// converted again through the tone table, ids 0..44 too. Any other id gives the colour of
// id 36.
#pragma once

#include <cstdint>

inline constexpr int32_t kPaletteSize = 630;
inline constexpr int32_t kPaletteDefaultId = 36;

uint32_t GetPaletteColor(int32_t id);
// The stage's existence test; the render set-up installs it (null: no stage yet).
using StageTest = bool (*)();
void SetStageTest(StageTest test);
bool HasStage();
// The graphics device's existence test; null (the default) asks the engine's device.
using DeviceTest = bool (*)();
void SetPaletteDeviceTest(DeviceTest test);

// Each byte (byte + 1) / 2.
uint32_t HalfColor(uint32_t argb);
uint32_t SetAlpha(uint32_t colour, uint8_t value);
uint32_t SetRed(uint32_t colour, uint8_t value);
uint32_t SetGreen(uint32_t colour, uint8_t value);
uint32_t SetBlue(uint32_t colour, uint8_t value);
