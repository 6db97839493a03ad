// Opening placement's rules that need no field: which opening layout (a setup record of
// ids 16..36) a battle's conditions choose, and the formation class that orders the units
// when placement moves them apart.
#pragma once

#include <cstdint>

class CMapObject;

struct KaisenLayoutConditions {
  std::int32_t battleType = 0;
  bool castle = false;
  // 0 or 1 when a side attacks by surprise; anything else is none.
  std::int32_t initiativeSide = -1;
  // 1 when the castle is hostile to the first participant of side 1.
  std::int32_t castleHostileSide = 0;
  // The castle's base index and the castle side's opening value 0..2.
  std::int32_t castleIndex = 0;
  std::int32_t openingValue = 0;
};

// The layout record id, or -1 when the conditions take none.
std::int32_t KaisenOpeningLayoutId(const KaisenLayoutConditions& conditions);

// The participant's formation class: the low four bits of an army unit's formation byte, 3
// for an army unit of the special kind, 0 for bases and excluded objects.
std::int32_t KaisenFormationClass(const CMapObject* participant);
