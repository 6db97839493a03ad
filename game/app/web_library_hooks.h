// The web library's host hooks in the game: its lines go to the diagnostic log, its blocks
// come from the engine system's default allocator under the library's allocation tag.
#pragma once

#include <cstdint>

// The allocation tag of the web library's blocks.
inline constexpr std::uint16_t kWebLibraryAllocationTag = 43;

// Installs the hooks; the program calls it once the engine system exists.
void InstallWebLibraryHooks();
// Stops the social service (its requests give their blocks back) and restores the library's
// defaults; the program calls it before the engine system goes.
void RemoveWebLibraryHooks();
