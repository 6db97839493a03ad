// What the base and unit pages read alike from a base and show in their bars: the soldier
// and durability limits, the development bars (a running development fills the main bar,
// any other the second one), the officer pair and the battle's durability of a besieged
// base; and the one gauge update every page uses.
#pragma once

#include <cstdint>

class CKyoten;

inline constexpr std::int32_t OneIfZero(std::int32_t value) { return value != 0 ? value : 1; }

inline constexpr std::int32_t kDevelopmentKinds = 3;
inline constexpr std::int32_t kConscriptsKind = 2;

struct DevelopmentBar {
  std::int32_t limit = 0;
  std::int32_t main = 0;
  std::int32_t second = 0;
};
// Development c (0 crops, 1 crafts, 2 conscripts) against its stored maximum:
// while its development flag is set the value fills the main bar, else the second.
DevelopmentBar DevelopmentBarOf(const CKyoten& base, std::int32_t c);
// The conscripts bar's marker: the effective conscript cap e against the maximum m; 1 when m
// is not 0 and e is 0, else e when e < m, else 0.
std::int32_t ConscriptMarker(const CKyoten& base);

// The player's own base, or one whose soldiers the player knows (state bit 0x100).
bool SoldiersKnown(const CKyoten& base);
// Population soldiers plus kokudaka soldiers, both with the clan's effects.
std::int32_t BaseSoldierLimit(const CKyoten& base);

struct BaseDurability {
  std::int32_t value = -1;
  std::int32_t maximum = 0;
};
// The main building's durability and its maximum (-1 and 0 without one); while a field battle
// is fought over the base, the battle's durability / 100 as the value.
BaseDurability DurabilityOf(const CKyoten& base);

// "%d/%d" of the officers stationed at the base and those present there.
const char* OfficerPairText(const CKyoten& base);
// The number of officers present at the base: its own list, its units' and its orders'.
std::int32_t CountPresentOfficers(const CKyoten& base);
// The number of officers serving at the base (its first resident list).
std::int32_t CountResidents(const CKyoten& base);
// The player's plots among the officers serving at the base (records in use of the player's
// clan, kinds 1 and 2) as the two marks the base pages show: both kinds give the kind-2 mark
// then the kind-1 mark, one kind its mark first; -1 for a mark not shown.
inline constexpr std::int32_t kPlotKind1Mark = 29945;
inline constexpr std::int32_t kPlotKind2Mark = 29946;
struct PlotMarks {
  std::int32_t first = -1;
  std::int32_t second = -1;
};
PlotMarks PlayerPlotMarks(const CKyoten& base);
// The uprising state 0..2 of the base's busy byte.
std::int32_t UprisingState(const CKyoten& base);
