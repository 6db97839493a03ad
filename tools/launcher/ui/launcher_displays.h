// What the launcher sees of the displays, from the toolkit: every display in the system's
// order with its name, work area and modes.
#pragma once

#include "tools/launcher/model/display_modes.h"

namespace h07launcher {

DisplaySnapshot LauncherDisplays();

}  // namespace h07launcher
