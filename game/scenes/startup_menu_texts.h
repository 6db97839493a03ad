// The load item's save-slot box ("Slot 1" .. "Slot 10"), which stands in for the load panel.
#pragma once

#include <cstdint>
#include <string>

namespace startup_menu {

// "Slot N" of the load box, N from 1.
inline std::string SlotText(std::int32_t slot) { return "Slot " + std::to_string(slot + 1); }

}  // namespace startup_menu
