// The sound manager's music assignments kept in the user options' situation music array
// (76 values: built-in track t as t + 400, downloadable track n as n).
#pragma once

#include <cstdint>

// Applies the active options' array to the sound manager's assignments; a downloadable
// track only when its content is installed. False without a sound manager.
bool ReloadBgmAssignments();
// Writes the assignments into a copy of the active options, makes it the active and the
// stored options (the configuration is marked changed when they differ); 1, or 0 without a
// sound manager.
std::int32_t SaveBgmAssignments();
