/*
 * Decides which officers the game edit may offer and in what order. The collector walks all
 * officer ids, keeps those that pass the eligibility test, then sorts them with the list
 * comparator. Eligibility depends on the current armies and orders, so a collected list reflects
 * the moment of the call and has to be built again after either changes.
 */
#include "game/world/decisions/edit_targets.h"

#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/orders/meirei.h"
#include "game/world/world.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Both ends are inclusive: id 2179 is refused and 2180 passes this test. The last range runs to
// INT32_MAX, so it has no upper limit.
struct EditIdRange {
  std::int32_t first, last;
};
// Officer ids the edit never offers.
constexpr std::array<EditIdRange, 4> kNonEditableOfficerIds = {
    {{1910, 1929}, {2100, 2179}, {2280, 2621}, {3622, INT32_MAX}}};

bool EditListsOfficer(const GameList<CBushou*>& list, const CBushou* officer) {
  return std::find(list.begin(), list.end(), officer) != list.end();
}

// Scans the officer list of every unit and order, so the cost grows with both. The unit loop can
// return at once, but the registry walks through a callback, whose return wouldn't leave this
// function; hence the flag.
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

// The cheap id and status tests run before the scan of units and orders. Without a world there is
// nothing to scan, and the first tests decide alone.
bool IsEditableOfficer(const CBushou* officer) {
  if (officer == nullptr) return false;
  const std::int32_t id = officer->GetIndex();
  for (const EditIdRange& r : kNonEditableOfficerIds)
    if (id >= r.first && id <= r.last) return false;
  if (!officer->IsGeneral() && !officer->IsRonin()) return false;
  const CWorld* world = GetWorld();
  return world == nullptr || !TakesPartInUnitOrOrder(*world, officer);
}

namespace {

// A serving officer at a base sorts before the others; the base's id, or -1.
bool EditListServesAtBase(const CBushou* officer) {
  return officer->IsGeneral() && officer->GetLocationKyoten() != nullptr;
}
// Officers not serving at a base all share -1, so they compare equal here and fall through to the
// station order.
std::int32_t EditListBaseId(const CBushou* officer) {
  return EditListServesAtBase(officer) ? officer->GetLocationKyoten()->GetIndex() : -1;
}

}  // namespace

bool CompareOfficersForEditList(const CBushou* a, const CBushou* b) {
  // Asking in both directions separates "before", "after" and "same clan rank"; only a tie goes on
  // to the bases. Within a tie, an officer at base 12 precedes one at base 30, and both precede a
  // ronin. Both pointers must be non-null.
  if (CompareBushouClan(a, b)) return true;
  if (CompareBushouClan(b, a)) return false;
  const bool atBaseA = EditListServesAtBase(a);
  const bool atBaseB = EditListServesAtBase(b);
  if (atBaseA != atBaseB) return atBaseA;
  const std::int32_t baseA = EditListBaseId(a);
  const std::int32_t baseB = EditListBaseId(b);
  if (baseA != baseB) return baseA < baseB;
  return CBushou::CompareStation(a, b, false);
}

std::vector<CBushou*> CollectEditableOfficers() {
  std::vector<CBushou*> officers;
  const CWorld* world = GetWorld();
  if (world == nullptr) return officers;
  // Ids without an officer need no check of their own, because the eligibility test rejects null.
  for (std::int32_t id = 0; id < kBushouCount; ++id)
    if (CBushou* officer = world->GetBushou(id); IsEditableOfficer(officer))
      officers.push_back(officer);
  // Stable, so officers the comparator treats as equal stay in id order.
  std::stable_sort(officers.begin(), officers.end(), CompareOfficersForEditList);
  return officers;
}
