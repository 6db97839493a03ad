#include "game/world/decisions/edit_targets.h"

#include "game/army/butai.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/world.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

struct EditIdRange {
  std::int32_t first, last;
};
// Officer ids the edit never offers.
constexpr std::array<EditIdRange, 4> kNonEditableOfficerIds = {
    {{1910, 1929}, {2100, 2179}, {2280, 2621}, {3622, INT32_MAX}}};

bool EditListsOfficer(const GameList<CBushou*>& list, const CBushou* officer) {
  return std::find(list.begin(), list.end(), officer) != list.end();
}

bool TakesPartInUnitOrOrder(const CWorld& world, const CBushou* officer) {
  for (const CButai* unit : world.GetButaiList())
    if (unit != nullptr && EditListsOfficer(unit->Officers(), officer)) return true;
  bool inOrder = false;
  if (const IMeireiRegistry* registry = world.GetMeireiRegistry()) {
    registry->ForEach([&](CMeirei* order) {
      if (order != nullptr && EditListsOfficer(order->Officers(), officer)) inOrder = true;
    });
  }
  return inOrder;
}

}  // namespace

bool IsEditableOfficer(const CBushou* officer) {
  if (officer == nullptr) return false;
  const std::int32_t id = officer->GetIndex();
  for (const EditIdRange& r : kNonEditableOfficerIds)
    if (id >= r.first && id <= r.last) return false;
  if (!officer->IsGeneral() && !officer->IsRonin()) return false;
  const CWorld* world = GetWorld();
  return world == nullptr || !TakesPartInUnitOrOrder(*world, officer);
}
