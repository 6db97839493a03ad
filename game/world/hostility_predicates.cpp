// The hostility, ownership and pact predicates between map objects and orders.
#include "game/world/hostility_predicates.h"

#include "game/world/bushou.h"
#include "game/world/map_contract.h"
#include "game/world/seiryoku.h"
#include "game/world/seiryoku_hostility.h"
#include "game/world/world_accessors.h"

namespace {

// Decides whether two map objects, or a unit and an order, are enemies by reducing each side to a
// clan and comparing the clans through CachedHostility. The object tests first drop inactive
// objects, then let a pact held by a unit's officer rule out hostility, and last may swap a
// tribe-side object's own clan for the one its tribe leans to. Without an installed map contract
// these tests answer false.
constexpr std::int8_t kSupportThreshold = 50;

bool CachedHostility(const CSeiryoku* a, const CSeiryoku* b) {
  return CheckSeiryokuHostility(a, b, false, nullptr);
}

}  // namespace

CSeiryoku* GetMapObjectClan(const CMapObject* object) {
  IWorldContract* world = GetWorldContract();
  return world != nullptr ? world->GetMapObjectSeiryoku(object) : nullptr;
}

bool IsButaiObject(const CMapObject* object) {
  IMapContract* map = GetMapContract();
  if (object == nullptr || map == nullptr || map->IsKyoten(object)) return false;
  // On the tribe side only the tribe's units pass, not the tribe itself; IsKokujinObject takes the
  // opposite half.
  return !map->IsKokujinSide(object) || map->IsKokujinButai(object);
}

bool IsKokujinObject(const CMapObject* object) {
  IMapContract* map = GetMapContract();
  return object != nullptr && map != nullptr && map->IsKokujinSide(object) &&
         !map->IsKokujinButai(object);
}

bool IsButaiCoveredByPact(const CMapObject* object, const CSeiryoku* seiryoku) {
  if (object == nullptr || seiryoku == nullptr || !IsButaiObject(object)) return false;
  IMapContract* map = GetMapContract();
  const std::int32_t clanIndex = seiryoku->GetIndex();
  bool covered = false;
  // The callback's result drives the walk: true goes on to the next officer, false stops at the
  // first pact that matches. An entry matches only with a count of at least 1 and the other clan's
  // index, so a count of 0 gives no cover.
  ForEachMember(object, [&](CBushou* b) {
    if (b == nullptr || b->pactIndex == kNoPact) return true;
    const PactEntry* entry = map->GetPactEntry(b->pactIndex);
    covered = entry != nullptr && entry->count >= 1 && entry->seiryoku == clanIndex;
    return !covered;
  });
  return covered;
}

CSeiryoku* GetKokujinLeaningClan(const CMapObject* tribe) {
  IMapContract* map = GetMapContract();
  if (tribe == nullptr || map == nullptr) return nullptr;
  if (CSeiryoku* owner = GetMapObjectClan(tribe)) return owner;
  for (std::int32_t slot = 0; slot < kKokujinSupportSlots; ++slot) {
    const KokujinSupport s = map->GetKokujinSupport(tribe, slot);
    // The first slot at 50 or more wins, not the highest: support 55 in slot 0 beats 80 in slot 1,
    // while 49 does not count.
    if (s.seiryoku != nullptr && s.support >= kSupportThreshold) return s.seiryoku;
  }
  return nullptr;
}

CSeiryoku* GetKokujinHostilityClan(const CMapObject* object) {
  IMapContract* map = GetMapContract();
  return object != nullptr && map != nullptr ? GetKokujinLeaningClan(map->GetKokujin(object))
                                             : nullptr;
}

bool IsKyotenHostileToButai(const CMapObject* x, const CMapObject* y) {
  IMapContract* map = GetMapContract();
  if (map == nullptr || !IsActiveMapObject(x) || !IsActiveMapObject(y)) return false;
  const CSeiryoku* a = GetMapObjectClan(x);
  const CSeiryoku* b = GetMapObjectClan(y);
  // Pacts are tested against the objects' direct clans, so this has to come before b is replaced
  // by the tribe's leaning clan.
  if (IsButaiCoveredByPact(x, b) || IsButaiCoveredByPact(y, a)) return false;
  if (map->IsKokujinSide(y)) {
    b = GetKokujinHostilityClan(y);
    if (a == nullptr || b == nullptr) return false;
  }
  return CachedHostility(a, b);
}

bool IsButaiHostileToButai(const CMapObject* x, const CMapObject* y) {
  IMapContract* map = GetMapContract();
  if (map == nullptr || !IsActiveMapObject(x) || !IsActiveMapObject(y)) return false;
  const CSeiryoku* a = GetMapObjectClan(x);
  const CSeiryoku* b = GetMapObjectClan(y);
  if (IsButaiCoveredByPact(x, b) || IsButaiCoveredByPact(y, a)) return false;
  const bool xTribe = map->IsKokujinSide(x);
  const bool yTribe = map->IsKokujinSide(y);
  if (xTribe) {
    const CSeiryoku* a2 = GetKokujinHostilityClan(x);
    // A tribe-side y for which GetKokujin gives null falls back to its direct clan here; otherwise
    // its leaning clan is used, and if there is none the answer is false.
    const CSeiryoku* b2 = yTribe && map->GetKokujin(y) != nullptr ? GetKokujinHostilityClan(y) : b;
    return a2 != nullptr && b2 != nullptr && CachedHostility(a2, b2);
  }
  if (!yTribe) return CachedHostility(a, b);
  const CSeiryoku* b2 = GetKokujinHostilityClan(y);
  return a != nullptr && b2 != nullptr && CachedHostility(a, b2);
}

bool IsSeiryokuHostile(const CSeiryoku* a, const CSeiryoku* b) {
  return IsValidRecord(a) && IsValidRecord(b) && CachedHostility(a, b);
}

bool IsButaiHostileToMeirei(const CMapObject* unit, const CMeirei* order) {
  IMapContract* map = GetMapContract();
  if (map == nullptr || !IsActiveMapObject(unit) || order == nullptr || !map->IsMeireiValid(order))
    return false;
  const CSeiryoku* a = GetMapObjectClan(unit);
  const CSeiryoku* b = map->GetMeireiClan(order);
  // Only the unit's officers are tested for a pact; those serving in the order are not looked at.
  if (IsButaiCoveredByPact(unit, b)) return false;
  if (map->IsKokujinSide(unit)) {
    if (map->GetKokujin(unit) == nullptr) return false;
    const CSeiryoku* a2 = GetKokujinHostilityClan(unit);
    return a2 != nullptr && b != nullptr && CachedHostility(a2, b);
  }
  return CachedHostility(a, b);
}
