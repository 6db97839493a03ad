// The secret-talk order searches.
#include "game/command/keiryaku_orders.h"

#include "game/world/entity_ref.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/world.h"
#include "game/world/world_cursors.h"
#include "game/world/world_record.h"

namespace {

// Finds the secret-talk orders whose first target is a given officer, either within one corps or
// over the whole registry. Both searches rest on this one test of kind and first target, so
// further targets of an order do not count.
bool IsKeiryakuOrderOn(const CMeirei* order, const CBushou* officer) {
  if (order == nullptr || !order->IsKind(kKeiryakuOrderKind)) return false;
  const CEntityRef* target = order->GetFirstTarget();
  return target != nullptr && target->GetBushou() == officer;
}

}  // namespace

CMeirei* FindKeiryakuOrderOnTarget(const CGundan* corps, const CBushou* officer) {
  if (!IsValidRecord(corps) || !IsValidRecord(officer)) return nullptr;
  // The end cursor is taken once, so the corps' orders must not change during the walk.
  const GundanOrderCursor end = corps->BaseOrdersEnd();
  for (GundanOrderCursor it = corps->BaseOrdersBegin(); it != end; ++it) {
    if (IsKeiryakuOrderOn(*it, officer)) return *it;
  }
  return nullptr;
}

std::int32_t CountKeiryakuOrdersOnTarget(const CBushou* officer, GameList<CMeirei*>* out) {
  const CWorld* world = GetWorld();
  // All three guards give 0 and leave out as it was.
  if (!IsValidRecord(officer) || world == nullptr || world->GetMeireiRegistry() == nullptr)
    return 0;
  std::int32_t count = 0;
  world->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
    if (!IsKeiryakuOrderOn(order, officer)) return;
    ++count;
    // Matches are added behind what out already holds, so the count equals its size only if it
    // came in empty.
    if (out != nullptr) out->push_back(order);
  });
  return count;
}
