/*
 * Sets where an officer stands and keeps his corps in line with that place. PlaceServingBushou
 * writes the location according to the destination's kind, then compares the corps of that place
 * with his own and calls MoveBushouToGundan when they differ. PlaceBushouAt changes location and
 * home province together but leaves the corps alone. The game-over and selection functions only
 * pass requests on to the world, the scene queue or the hooks.
 */
#include "game/world/rules/officers/bushou_placement.h"

#include "game/core/scene_types.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/rules/officers/bushou_rule_hooks.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"

#include <array>

namespace {}  // namespace

void PlaceBushouAt(CBushou* officer, CKyoten* base) {
  if (officer == nullptr) return;
  if (base != nullptr) {
    officer->location.SetKyoten(base);
  } else {
    officer->location.Release();
  }
  officer->SetStationKuni(base != nullptr ? base->GetKuni() : nullptr);
}

std::int32_t PlaceServingBushou(CBushou* officer, const CEntityRef* destination) {
  if (officer == nullptr || destination == nullptr || destination->IsEmpty()) return 0;
  // A copy: the destination may be the officer's own location.
  const CEntityRef dest(*destination);
  switch (dest.GetKind()) {
    case EntityKind::Kyoten:
      PlaceBushouAt(officer, dest.GetKyotenRaw());
      break;
    case EntityKind::Butai:
      officer->location.SetButai(dest.GetUsableUnit());
      break;
    case EntityKind::Meirei:
      SetMeireiOfMember(dest.GetMeireiRaw(), officer);
      break;
    default:
      break;
  }
  // Read from the copy, so the corps is compared even for a kind that set no location above.
  CGundan* corps = dest.GetGundan();
  if (corps != officer->GetGundan()) MoveBushouToGundan(officer, corps);
  return 1;
}

void SetMeireiOfMember(CMeirei* order, CBushou* officer) {
  if (officer == nullptr) return;
  // An order of this sort leaves his location untouched, so he still counts as standing in his
  // base; a null order goes to the location below.
  if (order != nullptr && order->KeepsOfficersInBase()) {
    officer->SetMeirei(order);
    return;
  }
  officer->location.SetMeirei(order);
}

void RunGameOver() {
  // Comes before the option test, so a pending save is finished even when no game-over scene
  // follows.
  if (CWorld* world = GetWorld()) world->FinishPendingSave();
  if (CSystemConfig::GetInstance().GetOption51() != 0) return;
  constexpr std::array<std::uint8_t, 2> kFollowOn = {1, 0};
  GetSimSceneRequests().PushScene(scene_type::kGameOver, kFollowOn);
}

void ResetUiSelections() {
  if (IBushouRuleHooks* hooks = GetBushouRuleHooks()) hooks->ResetUiSelections();
}
