// The hostility, ownership and pact predicates between map objects and orders.
#include "game/world/clans/hostility_predicates.h"

#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/map_contract.h"
#include "game/world/officers/bushou.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"
#include "game/world/world_lists.h"

namespace {

constexpr std::int8_t kSupportThreshold = 50;
// An officer's pact index of none.
constexpr std::uint8_t kNoPactIndex = 255;

bool CachedHostility(const CSeiryoku* a, const CSeiryoku* b) {
  return CheckSeiryokuHostility(a, b, false, nullptr);
}

}  // namespace

CSeiryoku* GetMapObjectClan(const CMapObject* object) {
  return object != nullptr ? object->GetSeiryoku() : nullptr;
}

bool IsButaiObject(const CMapObject* object) {
  if (object == nullptr || object->IsKyoten()) return false;
  return !object->IsKokujinSide() || object->IsKokujinButai();
}

bool IsKokujinObject(const CMapObject* object) {
  return object != nullptr && object->IsKokujinSide() && !object->IsKokujinButai();
}

namespace {

// One of the object's officers holds a pact entry in force for the clan.
bool MembersHoldPactFor(const CMapObject* object, const CSeiryoku* seiryoku) {
  const CWorld* world = GetWorld();
  if (object == nullptr || seiryoku == nullptr || world == nullptr) return false;
  CGameState* state = world->GetGameState();
  const std::int32_t clanIndex = seiryoku->GetIndex();
  bool covered = false;
  ForEachMember(object, [&](CBushou* b) {
    if (b == nullptr || b->pactIndex == kNoPactIndex) return true;
    const CKeiryakuSlot* slot = state->GetPactSlot(b->pactIndex);
    covered = slot != nullptr && slot->remainingDays >= 1 && slot->plottingClan == clanIndex;
    return !covered;
  });
  return covered;
}

}  // namespace

bool IsButaiCoveredByPact(const CMapObject* object, const CSeiryoku* seiryoku) {
  return IsButaiObject(object) && MembersHoldPactFor(object, seiryoku);
}

bool IsKyotenCoveredByPact(const CMapObject* object, const CSeiryoku* seiryoku) {
  return MembersHoldPactFor(object, seiryoku);
}

bool IsKyotenHostileTo(const CMapObject* base, const CSeiryoku* seiryoku) {
  if (!IsActiveMapObject(base) || !IsValidRecord(seiryoku)) return false;
  return CachedHostility(GetMapObjectClan(base), seiryoku) &&
         !IsKyotenCoveredByPact(base, seiryoku);
}

CSeiryoku* GetKokujinLeaningClan(const CMapObject* tribe) {
  if (tribe == nullptr) return nullptr;
  if (CSeiryoku* owner = GetMapObjectClan(tribe)) return owner;
  if (!IsKokujinObject(tribe)) return nullptr;
  const auto* kokujin = static_cast<const CKokujin*>(tribe);
  for (std::int32_t slot = 0; slot < CKokujin::kSupportSlots; ++slot) {
    const KokujinSupport s = kokujin->GetSupport(slot);
    if (s.seiryoku != nullptr && s.rate >= kSupportThreshold) return s.seiryoku;
  }
  return nullptr;
}

CSeiryoku* GetKokujinHostilityClan(const CMapObject* object) {
  return object != nullptr ? GetKokujinLeaningClan(object->GetKokujin()) : nullptr;
}

namespace {

// Neither unit's officers hold a pact for the other's clan (a the clan of x, b of y). A pact
// only ever excuses hostility, so the callers ask it last, once the clans are hostile: it
// walks both officer lists, and most of the pairs asked are of friends.
bool NeitherCoveredByPact(const CMapObject* x, const CMapObject* y, const CSeiryoku* a,
                          const CSeiryoku* b) {
  return !IsButaiCoveredByPact(x, b) && !IsButaiCoveredByPact(y, a);
}

}  // namespace

bool IsKyotenHostileToButai(const CMapObject* x, const CMapObject* y) {
  if (!IsActiveMapObject(x) || !IsActiveMapObject(y)) return false;
  const CSeiryoku* a = GetMapObjectClan(x);
  const CSeiryoku* b = GetMapObjectClan(y);
  const CSeiryoku* judged = b;
  if (y->IsKokujinSide()) {
    judged = GetKokujinHostilityClan(y);
    if (a == nullptr || judged == nullptr) return false;
  }
  // Both sides take the units' pact test, so only a unit is ever excused: a base at a node
  // judges the units there by its clan's relations, whatever pacts its own officers hold
  // (IsKyotenHostileTo, a base judged by a clan, is where those count).
  return CachedHostility(a, judged) && NeitherCoveredByPact(x, y, a, b);
}

namespace {

// The clan rule between the units' clans (a the clan of x, b of y; a tribe unit's through
// its tribe's leaning clan).
bool ButaiClansHostile(const CMapObject* x, const CMapObject* y, const CSeiryoku* a,
                       const CSeiryoku* b) {
  const bool xTribe = x->IsKokujinSide();
  const bool yTribe = y->IsKokujinSide();
  if (xTribe) {
    const CSeiryoku* a2 = GetKokujinHostilityClan(x);
    const CSeiryoku* b2 = yTribe && y->GetKokujin() != nullptr ? GetKokujinHostilityClan(y) : b;
    return a2 != nullptr && b2 != nullptr && CachedHostility(a2, b2);
  }
  if (!yTribe) return CachedHostility(a, b);
  const CSeiryoku* b2 = GetKokujinHostilityClan(y);
  return a != nullptr && b2 != nullptr && CachedHostility(a, b2);
}

}  // namespace

bool IsButaiHostileToButai(const CMapObject* x, const CMapObject* y) {
  if (!IsActiveMapObject(x) || !IsActiveMapObject(y)) return false;
  const CSeiryoku* a = GetMapObjectClan(x);
  const CSeiryoku* b = GetMapObjectClan(y);
  return ButaiClansHostile(x, y, a, b) && NeitherCoveredByPact(x, y, a, b);
}

bool AreButaiClansHostile(const CMapObject* x, const CMapObject* y) {
  if (!IsActiveMapObject(x) || !IsActiveMapObject(y)) return false;
  return ButaiClansHostile(x, y, GetMapObjectClan(x), GetMapObjectClan(y));
}

bool IsSeiryokuHostile(const CSeiryoku* a, const CSeiryoku* b) {
  return IsValidRecord(a) && IsValidRecord(b) && CachedHostility(a, b);
}

bool IsSeiryokuHostileToButai(const CSeiryoku* seiryoku, const CMapObject* object) {
  if (!IsValidRecord(seiryoku) || !IsActiveMapObject(object)) return false;
  const CSeiryoku* owner =
      object->IsKokujinSide() ? GetKokujinHostilityClan(object) : GetMapObjectClan(object);
  // The pacts, which only excuse, are asked once the clans are hostile.
  return owner != nullptr && CachedHostility(seiryoku, owner) &&
         !IsButaiCoveredByPact(object, seiryoku) && !IsKyotenCoveredByPact(object, seiryoku);
}

bool IsButaiHostileToMeirei(const CMapObject* unit, const CMeirei* order) {
  IMapContract* map = GetMapContract();
  if (map == nullptr || !IsActiveMapObject(unit) || order == nullptr || !map->IsMeireiValid(order))
    return false;
  const CSeiryoku* a = GetMapObjectClan(unit);
  const CSeiryoku* b = map->GetMeireiClan(order);
  if (IsButaiCoveredByPact(unit, b)) return false;
  if (unit->IsKokujinSide()) {
    if (unit->GetKokujin() == nullptr) return false;
    const CSeiryoku* a2 = GetKokujinHostilityClan(unit);
    return a2 != nullptr && b != nullptr && CachedHostility(a2, b);
  }
  return CachedHostility(a, b);
}
