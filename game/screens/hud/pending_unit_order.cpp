// The map's pending unit order.
#include "game/screens/hud/pending_unit_order.h"

#include "game/army/butai.h"

bool CPendingUnitOrder::IsAllowed(const CButai* unit, std::int32_t kind) const {
  return kind >= 0 && ButaiCommandAvailable(unit, kind) != 0;
}

void CPendingUnitOrder::Start(std::int32_t kind, const CButai* unit) {
  Cancel();
  if (!IsAllowed(unit, kind)) return;
  // The slot commands the unit; the seam hands it over as the panel shows it.
  slot_.Begin(const_cast<CButai*>(unit), kind, nullptr);
}

void CPendingUnitOrder::Cancel() {
  if (slot_.Index() >= 0) slot_.Reset();
}

bool CPendingUnitOrder::Advance(std::int32_t kind, const CButai* unit) {
  if (slot_.Index() < 0 || slot_.Index() != kind || slot_.Unit() != unit) return false;
  slot_.Confirm();
  return slot_.Index() >= 0;
}
