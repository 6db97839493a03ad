/*
 * Keeps the two sides of an officer's membership in step: the order's officer list and the
 * officer's own link to the order. Taking the last officer out aborts the order. A caller that
 * moves an officer copies his old place first and passes that copy to the refresh at the end,
 * which repairs the base, the unit's home or the order he left.
 */
#include "game/world/rules/corps/meirei_membership.h"

#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/rules/bases/base_posts.h"
#include "game/world/rules/officers/bushou_relocation.h"
#include "game/world/rules/officers/bushou_rule_hooks.h"

namespace {

void RefreshPostsAfterLeave(CKyoten* base) {
  if (base == nullptr) return;
  RefreshBasePosts(base, nullptr);
}

}  // namespace

void LeaveMeirei(CBushou* officer) {
  if (officer == nullptr) return;
  CMeirei* order = officer->GetMeirei();
  if (order == nullptr) return;
  order->RemoveOfficer(officer);
  officer->ClearMeirei();
  if (order->GetOfficerCount() == 0) AbortMeirei(order);
}

// A finished order is skipped, so a second call changes nothing. Cancel comes before Finish so
// that the order already counts as called off while it finishes.
void AbortMeirei(CMeirei* order) {
  if (order == nullptr || order->IsFinished()) return;
  order->Cancel();
  order->Finish();
}

void CloseMeirei(CMeirei* order) {
  if (order == nullptr || order->IsFinished()) return;
  order->Release();
  order->Finish();
}

void ClearBushouMeirei(CBushou* officer, CMeirei* order) {
  // The officer's link is cleared whichever order it names, and the order's own list is not
  // touched.
  static_cast<void>(order);
  if (officer != nullptr) officer->ClearMeirei();
}

void FollowMeireiToKyoten(CBushou* officer, CKyoten* base) {
  if (officer == nullptr || base == nullptr || !base->IsOnMap()) return;
  CMeirei* order = officer->GetMeirei();
  if (order == nullptr) return;
  if (order->IsCancelled()) {
    order->Finish();
    return;
  }
  RehomeMeirei(order, base);
}

void RefreshPlaceAfterLeave(const CEntityRef& place) {
  switch (place.GetKind()) {
    case EntityKind::Kyoten:
      RefreshPostsAfterLeave(place.GetKyotenRaw());
      break;
    case EntityKind::Butai:
      if (const CButai* unit = place.GetButaiRaw()) {
        CKyoten* base = AsKyoten(unit->GetHome().GetMapObjectRaw());
        if (base != nullptr && base->IsOnMap()) RefreshPostsAfterLeave(base);
      }
      break;
    case EntityKind::Meirei: {
      CMeirei* order = place.GetMeireiRaw();
      if (order == nullptr) break;
      if (order->GetOfficerCount() == 0) {
        // The base is read before the abort, because finishing can drop the order from the
        // registry and the pointer must not be used after that.
        CKyoten* base = order->GetKyoten();
        AbortMeirei(order);
        RefreshPostsAfterLeave(base);
      } else {
        order->PromoteLeader();
      }
      break;
    }
    default:
      break;
  }
}
