// The slot order of the unit queries.
#include "game/battle/units/unit_queries.h"

bool SlotOrderBefore(const KaisenSlot& a, const KaisenSlot& b) {
  const std::uint16_t fa = a.anchor != nullptr ? a.anchor->flags : 0;
  const std::uint16_t fb = b.anchor != nullptr ? b.anchor->flags : 0;
  return SlotOrderKey(fa) > SlotOrderKey(fb);
}
