/*
 * Turns what the system reports about its displays into the list of sizes a user may pick.
 * WindowLayerDisplays gathers a snapshot, and BuildDisplayModeList works on that snapshot alone,
 * so it can be run on made-up displays. The built list keeps the reported order; a caller that
 * wants it by size runs SortDisplayModes afterwards.
 */
#include "apps/launcher/model/display_modes.h"

#include <algorithm>
#include <tuple>

#include "platform/gfx9/direct3d.h"
#include "platform/win/window.h"

namespace h07launcher {
namespace {

// The ratios are compared by cross-multiplying, so the limits themselves pass without rounding:
// 1280x1024 gives 5120 <= 5120. 1280x720 just passes with 983520 >= 983040, while 2560x1080 fails
// with 1475280 against 1966080.
bool IsAcceptableMode(const ReportedMode& mode) {
  if (mode.width < 1024 || mode.height < 720) return false;
  const double width = mode.width, height = mode.height;
  return height * 1366.0 >= width * 768.0 && height * 5.0 <= width * 4.0;
}

bool HasSize(const std::vector<DisplayMode>& list, int32_t width, int32_t height) {
  return std::any_of(list.begin(), list.end(),
                     [=](const DisplayMode& m) { return m.width == width && m.height == height; });
}

}  // namespace

bool BuildDisplayModeList(const DisplaySnapshot& snapshot, int32_t adapter, bool windowMode,
                          std::vector<DisplayMode>& list, uint32_t& errorFlags) {
  // Cleared before any check, so a false return also leaves an empty list.
  list.clear();
  errorFlags = 0;
  if (!snapshot.available) {
    errorFlags = kModeErrorNoGraphics;
    return false;
  }
  // An adapter number out of range is no failure: the list stays empty, flag 2 is set and the
  // result is true.
  const bool known = adapter >= 0 && static_cast<size_t>(adapter) < snapshot.displays.size();
  const LauncherDisplay* display =
      known ? &snapshot.displays[static_cast<size_t>(adapter)] : nullptr;
  if (display != nullptr && snapshot.texturesOf32BitsAccepted) {
    for (const ReportedMode& mode : display->modes) {
      if (!IsAcceptableMode(mode)) continue;
      const DisplayMode entry{mode.width, mode.height, 32, 32};
      if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
    }
  }
  if (windowMode && display != nullptr) {
    // A work area of 1366x728 takes 1280x720 but not 1024x768, which is 40 lines too high.
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1024, 768}}) {
      if (width <= display->workArea.width && height <= display->workArea.height &&
          !HasSize(list, width, height)) {
        list.push_back({width, height, 32, 32});
      }
    }
  }
  if (list.empty()) errorFlags |= kModeErrorEmpty;
  return true;
}

void SortDisplayModes(std::vector<DisplayMode>& list) {
  std::stable_sort(list.begin(), list.end(), [](const DisplayMode& a, const DisplayMode& b) {
    return std::tie(a.width, a.height) < std::tie(b.width, b.height);
  });
}

std::string DisplayDeviceName(int32_t number) {
  return "\\\\.\\DISPLAY" + std::to_string(number + 1);
}

DisplaySnapshot WindowLayerDisplays() {
  DisplaySnapshot snapshot;
  // Adapter 0's word on 32-bit textures for a 32-bit screen.
  gfx9::IDirect3D9* graphics = gfx9::Direct3DCreate9(gfx9::D3D_SDK_VERSION);
  // Without the graphics object the texture flag keeps its default of true, but
  // BuildDisplayModeList stops at available first.
  snapshot.available = graphics != nullptr;
  if (graphics != nullptr) {
    constexpr gfx9::D3DFORMAT kFormat = gfx9::D3DFORMAT::D3DFMT_X8R8G8B8;
    snapshot.texturesOf32BitsAccepted =
        graphics->CheckDeviceFormat(0, gfx9::D3DDEVTYPE::D3DDEVTYPE_HAL, kFormat, 0,
                                    gfx9::D3DRESOURCETYPE::D3DRTYPE_TEXTURE,
                                    kFormat) == gfx9::D3D_OK;
    graphics->Release();
  }
  for (int display = 0; display < plat::win::GetDisplayCount(); ++display) {
    LauncherDisplay entry;
    entry.deviceName = DisplayDeviceName(display);
    plat::win::GetDisplayName(display, &entry.description);
    plat::win::RECT work{};
    // If the call fails the work area stays 0x0, and no window size is added for this display.
    if (plat::win::GetDisplayWorkArea(display, &work))
      entry.workArea = {work.right - work.left, work.bottom - work.top};
    plat::win::DEVMODE mode;
    // Mode numbers run from 0 until the call reports that there is no such mode.
    for (plat::win::DWORD i = 0; plat::win::EnumDisplaySettingsOf(display, i, &mode); ++i)
      entry.modes.push_back({int32_t(mode.dmPelsWidth), int32_t(mode.dmPelsHeight),
                             int32_t(mode.dmDisplayFrequency)});
    snapshot.displays.push_back(std::move(entry));
  }
  return snapshot;
}

}  // namespace h07launcher
