// The delegation rule, the running orders of a base and the reason texts of the candidates.
#include "game/command/base_candidates.h"

#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/entity_ref.h"
#include "game/world/orders/meirei.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

namespace {

// Combines a base's own delegation bit with one game-state flag per category, and scans the base's
// order lists for running work. The two kinds of test do not look at each other, so a caller that
// needs both has to ask both. A missing world or game state, or a category out of range, reads as
// a flag that is not set.
bool IsDelegationFlagSet(std::int32_t category) {
  CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr || category < 0 || category >= CGameState::kDelegationSettings) return false;
  return state->DelegationSettings[category] != 0;
}

// Visits both order lists of the base until visit answers true.
template <class Visit>
bool AnyRunningOrder(const CKyoten* base, Visit visit) {
  // A null base has no orders, so both running-order tests answer false for it.
  if (base == nullptr) return false;
  for (const auto* list : {&base->AwayOrders(), &base->StayingOrders()}) {
    for (const CMeirei* order : *list)
      if (order != nullptr && visit(*order)) return true;
  }
  return false;
}

}  // namespace

bool RefuseCandidate(std::int32_t msgId, std::string* reason) {
  if (reason != nullptr) *reason = GetSimPresentation().GetMsg(msgId, nullptr, 0);
  return false;
}

bool PassesDelegationRule(const CKyoten* base, std::int32_t category, bool ignoreDelegation,
                          bool playerRequest, std::string* reason) {
  // Comes before the null test, so a null base passes when delegation is ignored.
  if (ignoreDelegation) return true;
  if (base == nullptr) return false;
  const bool delegated = base->TestFlag(kKyotenDelegatedBit);
  if (playerRequest) {
    // Both marks are needed to refuse the player: a delegated base whose category 2 flag is clear
    // still takes category 2 work from him.
    if (delegated && IsDelegationFlagSet(category))
      return RefuseCandidate(kMsgKyotenDelegated, reason);
    return true;
  }
  return delegated;
}

bool IsDelegatedFor(const CKyoten* base, std::int32_t category) {
  return base != nullptr && base->TestFlag(kKyotenDelegatedBit) && IsDelegationFlagSet(category);
}

bool HasRunningOrderOfKind(const CKyoten* base, std::int32_t kind) {
  return AnyRunningOrder(base, [kind](const CMeirei& order) { return order.GetKind() == kind; });
}

bool HasRunningOrderOn(const CKyoten* base, std::int32_t kind, const CKukaku* district) {
  if (district == nullptr) return false;
  return AnyRunningOrder(base, [kind, district](const CMeirei& order) {
    if (order.GetKind() != kind) return false;
    const CEntityRef* target = order.GetFirstTarget();
    // The kind is checked before the raw pointer is read, and the district is matched by identity.
    return target != nullptr && target->GetKind() == EntityKind::Kukaku &&
           target->GetRaw<CKukaku>(EntityKind::Kukaku) == district;
  });
}
