// Scouting and patrol targets, idle officers and trip days.
#include "game/command/mission_targets.h"

#include "game/world/bases/chihou.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/world.h"

#include <algorithm>

namespace {

// ignoreCounter is handed on as options.ignoreBusy. The corps-wide count passes true and the
// province walk passes false, so the same base can pass in CountIdleBushouOfGundan and drop out of
// CountIdleBushouAround.
bool MissionIsIdleCommandBase(const CKyoten* base, bool ignoreCounter) {
  CommandAtBaseOptions options;
  options.ignoreBusy = ignoreCounter;
  return CanIssueCommandAtBase(base, kyoten_rules::kAnyCommand, -1, options, nullptr);
}

// The province's bases of the corps that can take a command, appended to out.
void MissionAddIdleCommandBasesOf(const CKuni* province, const CGundan* corps,
                                  GameList<const CKyoten*>& out) {
  // Neighbour entries are handed in unchecked, so a null province is absorbed here and adds
  // nothing.
  if (province == nullptr) return;
  for (const CKyoten* base : province->Bases()) {
    if (base != nullptr && base->GetGundan() == corps && MissionIsIdleCommandBase(base, false))
      out.push_back(base);
  }
}

// The element type and T may differ in constness, which lets one helper search the targeted bases,
// a province's neighbours and a region's list. Comparison is by pointer, not by id.
template <class List, class T>
bool MissionListHolds(const List& list, const T* value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

bool HasMeireiOnKyoten(const CSeiryoku* clan, std::int32_t kind, const CKyoten* base) {
  const CWorld* world = GetWorld();
  IMeireiRegistry* registry = world != nullptr ? world->GetMeireiRegistry() : nullptr;
  if (registry == nullptr || clan == nullptr || base == nullptr) return false;
  bool found = false;
  registry->ForEach([&](CMeirei* order) {
    // The walk is not stopped after a hit, so the found test comes first. Without it, the
    // assignment below would let a later order of the same kind overwrite true with false.
    if (found || order == nullptr || order->IsFinished() || !order->IsKind(kind)) return;
    const CEntityRef* target = order->GetFirstTarget();
    // Only the first target is compared; an order that names the base in a later target does not
    // count.
    found = target != nullptr && target->GetKyotenRaw() == base && order->GetClan() == clan;
  });
  return found;
}

CMeirei* FindClanMeirei(const CSeiryoku* clan, std::int32_t kind) {
  const CWorld* world = GetWorld();
  IMeireiRegistry* registry = world != nullptr ? world->GetMeireiRegistry() : nullptr;
  if (registry == nullptr || clan == nullptr) return nullptr;
  CMeirei* found = nullptr;
  registry->ForEach([&](CMeirei* order) {
    // The found test keeps the first match; without it the last matching order in the registry
    // would win.
    if (found == nullptr && order != nullptr && !order->IsFinished() && order->IsKind(kind) &&
        order->GetClan() == clan)
      found = order;
  });
  return found;
}

std::int32_t ListMissionTargets(const CSeiryoku* clan, bool scouting, GameList<CKyoten*>* list) {
  const CWorld* world = GetWorld();
  if (world == nullptr || clan == nullptr) return 0;
  const std::int32_t kind = scouting ? kTeisatsuOrderKind : kJunsatsuOrderKind;
  // One walk of the registry: the bases the clan's running orders of the kind aim at.
  GameList<const CKyoten*> targeted;
  // Without a registry the targeted list stays empty, and ownership and the flag bits alone
  // decide. Two orders aiming at one base enter it twice, which does no harm because only
  // membership is asked.
  if (IMeireiRegistry* registry = world->GetMeireiRegistry()) {
    registry->ForEach([&](CMeirei* order) {
      if (order == nullptr || order->IsFinished() || !order->IsKind(kind)) return;
      const CEntityRef* target = order->GetFirstTarget();
      if (target != nullptr && target->GetKyotenRaw() != nullptr && order->GetClan() == clan)
        targeted.push_back(target->GetKyotenRaw());
    });
  }
  std::int32_t count = 0;
  for (CKyoten* base : world->GetKyotenList()) {
    if (base == nullptr) continue;
    const bool own = base->GetSeiryoku() == clan;
    // Each mode reads its own bit. An own base with bit 8 set and bit 9 clear is still a patrol
    // target, while a foreign base with bit 8 set is dropped from scouting whatever its bit 9
    // says.
    if (scouting ? (own || base->TestFlag(kKyotenScoutedBit))
                 : (!own || base->TestFlag(kKyotenPatrolledBit)))
      continue;
    if (!targeted.empty() && MissionListHolds(targeted, base)) continue;
    // Counting does not depend on the list, so a caller may pass null to learn only the number. A
    // given list is appended to, not cleared.
    ++count;
    if (list != nullptr) list->push_back(base);
  }
  return count;
}

std::int32_t CountIdleBushouOfGundan(const CGundan* corps, GameList<CBushou*>* list,
                                     std::int32_t mode) {
  if (corps == nullptr) return 0;
  std::int32_t count = 0;
  for (const CKyoten* base : corps->MemberBases()) {
    // Passing true keeps a base in the count even when the busy test would refuse it a command.
    if (MissionIsIdleCommandBase(base, true)) count += CollectObjectsAt(base, list, mode);
  }
  return count;
}

std::int32_t CountIdleBushouNear(const CGundan* corps, const CMapObject* object,
                                 GameList<CBushou*>* list, std::int32_t mode) {
  if (object == nullptr) return 0;
  return CountIdleBushouAround(corps, object->GetKuni(), list, mode);
}

std::int32_t CountIdleBushouAround(const CGundan* corps, const CKuni* province,
                                   GameList<CBushou*>* list, std::int32_t mode) {
  if (!IsValidRecord(corps) || province == nullptr) return 0;
  GameList<const CKyoten*> bases;
  // The province itself goes first, so its officers stand ahead of the neighbours' in the list.
  // Nothing removes duplicates from bases: a province reached twice would have its officers
  // counted and listed twice, so a province must not be its own neighbour.
  MissionAddIdleCommandBasesOf(province, corps, bases);
  for (const CKuni* neighbour : province->Neighbours())
    MissionAddIdleCommandBasesOf(neighbour, corps, bases);
  std::int32_t count = 0;
  for (const CKyoten* base : bases) count += CollectObjectsAt(base, list, mode);
  return count;
}

// The tests run from near to far and the first match wins: a province that is both a neighbour and
// in an adjacency group gives 30, not 60. A null on either side skips them all and gives 120.
std::int32_t ClassifyTripDays(const CKuni* target, const CKuni* from) {
  if (target != nullptr && from != nullptr) {
    if (from == target || MissionListHolds(target->Neighbours(), from)) return 30;
    const auto& groups = target->Adjacency();
    if (std::any_of(groups.begin(), groups.end(),
                    [from](const CKuni::AdjacencyEntry& e) { return e.first == from; }))
      return 60;
    const CChihou* region = target->GetChihou();
    // Only the target region's list is searched, and there is no separate test for both provinces
    // sharing a region. Swapping target and from can therefore change the answer if the lists are
    // not symmetrical.
    if (region != nullptr && from->GetChihou() != nullptr &&
        MissionListHolds(region->Regions(), from->GetChihou()))
      return 90;
  }
  return 120;
}

std::int32_t GetChousaDays(const CSeiryoku* clan, const CMapObject* target,
                           const CBushou* officer) {
  // The cast only keeps the compiler from warning about the unused parameter.
  static_cast<void>(clan);
  if (target == nullptr) return 0;
  // With no officer, or an officer without a location object, the starting province is null and
  // the trip takes the longest class, 120. An officer standing in a neighbour province of the
  // target gets 30.
  const CMapObject* at = officer != nullptr ? officer->GetLocationObject() : nullptr;
  return ClassifyTripDays(target->GetKuni(), at != nullptr ? at->GetKuni() : nullptr);
}
