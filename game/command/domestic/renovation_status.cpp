/*
 * Separates a planned castle part that still waits from one already being renovated by comparing
 * design pointers: the part's planned design is looked up among the renovation orders in both the
 * base's away list and its staying list.
 */
#include "game/command/domestic/renovation_status.h"

#include "game/command/domestic/kaishuu_order.h"
#include "game/world/bases/kyoten.h"

namespace {

// One of the base's renovation orders carries the design.
bool RenovationOrderCarries(const CKyoten& base, const CKaishuuDesign* design) {
  for (const auto* list : {&base.AwayOrders(), &base.StayingOrders()}) {
    for (const CMeirei* order : *list) {
      // The kind is tested before the cast, so dynamic_cast runs on renovation orders only; null
      // entries are passed over.
      if (order == nullptr || order->GetKind() != CMeireiKaishuu::kKind) continue;
      const auto* renovation = dynamic_cast<const CMeireiKaishuu*>(order);
      if (renovation != nullptr && renovation->GetDesign() == design) return true;
    }
  }
  return false;
}

}  // namespace

bool IsRenovationPending(const CKyoten* base, std::int32_t part) {
  if (base == nullptr) return false;
  const CKaishuuDesign* planned = base->GetPlannedDesign(part);
  return planned != nullptr && !RenovationOrderCarries(*base, planned);
}

std::int32_t GetRenovationMarkerPicture(const CKyoten* base, std::int32_t part) {
  if (base == nullptr || base->GetPlannedDesign(part) == nullptr) return kRenovationMarkerHidden;
  return IsRenovationPending(base, part) ? kRenovationMarkerPending : kRenovationMarkerRunning;
}
