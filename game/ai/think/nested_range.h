// The walks of the think modules over the units stationed at a corps' or a clan's bases:
// corps by corps in the clan's list, base by base in each corps' member-base list, unit by
// unit; corps without bases and bases without units are passed over. Both are shapes of
// the world's nested cursor.
#pragma once

#include "game/world/clans/seiryoku.h"
#include "game/world/world_cursors.h"

// The units of one corps' member bases.
using CNestedIterator = GundanGarrisonCursor;
// The units of every corps of a clan.
using CNestedRange = SeiryokuGarrisonCursor;

inline CNestedRange ClanUnitsBegin(const CSeiryoku& clan) {
  return SeiryokuCursorBegin(clan.GetGundanList(), KyotenButaiLoad{});
}
inline CNestedRange ClanUnitsEnd(const CSeiryoku& clan) {
  return SeiryokuCursorEnd(clan.GetGundanList(), KyotenButaiLoad{});
}
