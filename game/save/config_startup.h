// The program entry's steps for the system configuration, and the display values the
// framework's display configuration (od3d_config) takes from it.
#pragma once

#include <cstdint>
#include <string>

// Start-up, once the store client is up and the archive pool reserved, before the
// application object is created: loads "systemcfgZVEN.h07" (the first start writes it).
// False means it could neither be read nor written; the entry then shows the framework's
// message naming the file and ends the program. A file that could not be read and was
// replaced is told in *notice (already in the log) for the entry to put on stderr.
bool LoadSystemConfigAtStartup(std::string* notice = nullptr);

// Shutdown, after the main loop ends: writes the configuration and the registry values.
bool SaveSystemConfigAtShutdown();

// The display part of the active options, in the form of the display configuration.
struct DisplayConfigValues {
  int32_t width = 0;
  int32_t height = 0;
  bool fullScreen = false;
  bool flip = false;       // swap effect 1
  bool discard = false;    // swap effect 2
  bool immediate = false;  // present without waiting for the vertical blank
};
DisplayConfigValues GetDisplayConfigValues();
