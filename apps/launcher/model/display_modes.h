// The displays the launcher offers and the screen sizes each allows: the acceptable modes of a
// display (at least 1024 x 720, between 5:4 and 1366:768, textures of 32 bits accepted), plus
// in window mode the window sizes its work area holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace h07launcher {

// A screen size as the settings list holds it.
struct DisplayMode {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 32;
  int32_t fourth = 32;
  bool operator==(const DisplayMode&) const = default;
};

// One mode a display reports (sizes repeat across refresh rates).
struct ReportedMode {
  int32_t width = 0;
  int32_t height = 0;
  int32_t refreshRate = 0;
};

struct WorkArea {
  int32_t width = 0;
  int32_t height = 0;
};

// One display in the system's order, which is also the game's adapter number.
struct LauncherDisplay {
  std::string deviceName;   // "\\.\DISPLAY<n + 1>"
  std::string description;  // what the system calls the screen
  WorkArea workArea;        // the display without its panels
  std::vector<ReportedMode> modes;
};

// What the launcher sees of the displays when a list is built.
struct DisplaySnapshot {
  bool available = true;                 // the graphics interface could be made
  bool texturesOf32BitsAccepted = true;  // adapter 0's texture format check
  std::vector<LauncherDisplay> displays;
};

// Error flags of a build.
inline constexpr uint32_t kModeErrorNoGraphics = 1;
inline constexpr uint32_t kModeErrorEmpty = 2;
inline constexpr uint32_t kModeErrorEnumeration = 0x1000;

// Fills list with the acceptable sizes of one display in the order reported, each once; in
// window mode 1280 x 720 and 1024 x 768 follow when they fit the work area and are missing.
// False (flag 1) when no graphics interface is there; an empty list sets flag 2.
bool BuildDisplayModeList(const DisplaySnapshot& snapshot, int32_t adapter, bool windowMode,
                          std::vector<DisplayMode>& list, uint32_t& errorFlags);

// The displays of the window layer (plat::win): every display's device name, the system's
// name, work area and modes; and whether the graphics layer's object (gfx9) is there and
// takes 32-bit textures on adapter 0. The launcher installs no graphics driver, so the
// default machine profile answers.
DisplaySnapshot WindowLayerDisplays();

// By width, then height, ascending.
void SortDisplayModes(std::vector<DisplayMode>& list);

// The device name of the display numbered from 0: "\\.\DISPLAY" and its number from 1.
std::string DisplayDeviceName(int32_t number);

}  // namespace h07launcher
