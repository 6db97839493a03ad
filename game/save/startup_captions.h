// Caption tables that several screens take their field and button texts from; constant
// texts of the program, set before the first scene runs.
#pragma once

#include <span>

namespace captions {

std::span<const char* const> Development();
std::span<const char* const> Delegation();
const char* District();
std::span<const char* const> Trust();
std::span<const char* const> NewLord();
std::span<const char* const> InGameMenu();
std::span<const char* const> Detail();

}  // namespace captions
