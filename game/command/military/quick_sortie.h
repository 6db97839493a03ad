// The sortie menu of a base on the strategy screen without its widgets: which of its twelve
// items are enabled, what each does (0 sends a unit out, 1..2 the two-valued preference, 3..7
// the troop share, 8..11 the no-horses and no-guns toggles), and the sortie itself.
#pragma once

#include <cstdint>
#include <vector>

class CBushou;
class CButai;
class CKyoten;
enum class SortieReason : std::int32_t;

inline constexpr std::int32_t kSortieMenuItems = 12;

// The share code of option 36 for the sortie tests: 0 -> 4, 1 -> 3, 2 -> 2, 3 -> 1, 4 -> 0,
// any other value -1.
std::int32_t GetSortieShareCode();

// The sortie test of a base at option 36's share: SortieReason::Allowed when it can send a
// unit now, else the refusal's reason. With the entered amount the share tested is every
// soldier above the reserve: the entry then offers the smallest sortie and more exactly when
// that share reaches the smallest sortie (share code 0 itself sends nothing and would refuse
// every entered sortie).
SortieReason TestSortieFromBase(const CKyoten* base);

// False for a null base or an item outside 0..11. Item 0: TestSortieFromBase allows; 1, 2: option
// 35 is not item - 1; 3..7: option 36 is not item - 3; 8..11 always.
bool IsSortieMenuItemEnabled(const CKyoten* base, std::int32_t item);

// Carries out an enabled item (nothing otherwise): 0 SortieFromBase; 1, 2 option 35 =
// item - 1; 3..7 option 36 = item - 3; 8, 10 option 37 toggled; 9, 11 option 38 toggled.
// The HUD then refreshes.
void ExecuteSortieMenuItem(CKyoten* base, std::vector<CBushou*>& officers, std::int32_t item);

// Sends a unit out of an active base: officers not resident there leave the list (none left:
// nothing); with option 36 at 4 the player enters the amount (SHUTSUJIN_HEIRYOKU_MIN up to the
// smaller of the base's soldiers and the lord corps' supplies; a smaller maximum or a cancel
// sends nothing). The troops follow option 36, horses and guns the sortie rules within the
// corps' stocks; the unit carries BUTAI_CARRY_FOOD_PARAM and becomes the current scene's
// command target. The HUD refreshes. The unit, or null when none was sent.
CButai* SortieFromBase(CKyoten* base, std::vector<CBushou*>& officers);
