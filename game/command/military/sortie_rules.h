// The sortie rules of the strategy screen's sortie controls, which the computer planners and
// the corps instructions share: how many war horses and guns go with a sortie's troops, the
// troop share the player chose, and the sortie preferences kept among the system options
// (35 a two-valued preference, 36 the troop share, 37 no horses, 38 no guns for the player's
// lord corps).
#pragma once

#include <cstdint>

class CGundan;
class CKyoten;

inline constexpr std::int32_t kOptionSortiePreference = 35;
inline constexpr std::int32_t kOptionSortieShare = 36;
inline constexpr std::int32_t kOptionSortieNoHorses = 37;
inline constexpr std::int32_t kOptionSortieNoGuns = 38;

// troops x "BUTAI_CARRY_GUNBA_PARAM" / 100 horses, or 0 when a given corps has fewer horses
// than that (never a part of the need), and 0 for the player's lord corps while option 37 is
// set.
std::int32_t CalcSortieHorses(std::int32_t troops, const CGundan* corps);
// The horses of CalcSortieHorses as if option 37 were off, whatever the player chose: the
// sizing of the corps instructions' and the relief routines' units, which must neither obey
// nor change the player's saved preference.
std::int32_t CalcDispatchHorses(std::int32_t troops, const CGundan* corps);
// The same for guns with "BUTAI_CARRY_TEPPOU_PARAM", the corps' guns and option 38.
std::int32_t CalcSortieGuns(std::int32_t troops, const CGundan* corps);
// The menu's check marks: option 37 (38) is 0.
bool IsSortieHorsesOn();
bool IsSortieGunsOn();
// Stores option 37 through a copy of the active options.
void SetSortieNoHorses(std::int32_t value);
// A sortie the player sends with horses: option 37 becomes 0 and the options are stored for
// the system file, only when it was set, so that sending unit after unit leaves the system
// file alone.
void AllowSortieHorses();

// The troops a sortie from the base takes by option 36: 0..3 the stock rule of the sorties
// (CalcSortieTroops) for the base's soldiers at share level 4, 3, 2, 1; 4 the entered
// amount; any other value, or a base that is not active, 0.
std::int32_t SortieTroopsByOption(const CKyoten* base, std::int32_t entered);
