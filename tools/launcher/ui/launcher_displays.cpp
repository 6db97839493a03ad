// The displays of the launcher.
#include "tools/launcher/ui/launcher_displays.h"

#include <wx/display.h>

namespace h07launcher {

// Walks the toolkit's display indices from 0 and adds one entry per display, so an entry's place
// in the snapshot is its index. The snapshot counts as available as soon as it holds one display.
DisplaySnapshot LauncherDisplays() {
  DisplaySnapshot snapshot;
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
    const wxDisplay display(i);
    LauncherDisplay entry;
    entry.deviceName = DisplayDeviceName(int32_t(i));
    entry.description = display.GetName().utf8_string();
    const wxRect work = display.GetClientArea();
    entry.workArea = {work.width, work.height};
    const wxArrayVideoModes modes = display.GetModes();
    for (size_t m = 0; m < modes.GetCount(); ++m)
      entry.modes.push_back({modes[m].GetWidth(), modes[m].GetHeight(), modes[m].GetRefresh()});
    // A display that lists no modes offers its current one.
    if (entry.modes.empty()) {
      // The refresh rate is not queried here: a 1920 x 1080 display without a mode list gets one
      // mode, 1920 x 1080 at 60.
      const wxRect all = display.GetGeometry();
      entry.modes.push_back({all.width, all.height, 60});
    }
    snapshot.displays.push_back(std::move(entry));
  }
  snapshot.available = !snapshot.displays.empty();
  return snapshot;
}

}  // namespace h07launcher
