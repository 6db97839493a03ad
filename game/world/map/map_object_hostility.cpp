// The map-object hostility tests and the distance order.
#include "game/world/map/map_object_hostility.h"

#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"

namespace {

// The three hostility tests all end here, after their own pact and tribe checks, so the arguments
// fixed in this call apply to each of them.
bool ClansHostile(const CSeiryoku* a, const CSeiryoku* b) {
  return CheckSeiryokuHostility(a, b, false, nullptr);
}

// The clan an object counts for: a tribe-affiliated object (a tribe or a tribe's unit) its
// tribe's effective clan, any other its owner.
CSeiryoku* CountedClan(const CMapObject* object) {
  if (!object->IsKokujinSide()) return GetMapObjectClan(object);
  // A tribe resolves through itself, while a tribe's unit must first be led back to its tribe.
  if (IsKokujinProper(object)) return TribeEffectiveClan(object);
  return TribeEffectiveClan(object->GetKokujin());
}

// The fixed identity order of the distance sort's ties: bases, then units, then tribes,
// each by record id.
std::int32_t IdentityRank(const CMapObject* object) {
  if (object->IsKyoten()) return 0;
  return IsKokujinProper(object) ? 2 : 1;
}

}  // namespace

CSeiryoku* TribeEffectiveClan(const CMapObject* tribe) { return GetKokujinLeaningClan(tribe); }

bool IsHostileTo(const CMapObject* a, const CMapObject* b) {
  if (!IsActiveMapObject(a) || !IsActiveMapObject(b)) return false;
  const CSeiryoku* clanA = GetMapObjectClan(a);
  const CSeiryoku* clanB = GetMapObjectClan(b);
  // The base pact is tested for a alone, so swapping the arguments can change the answer.
  if (a->IsKyoten() && IsKyotenCoveredByPact(a, clanB)) return false;
  if (IsButaiCoveredByPact(b, clanA)) return false;
  // This replacement comes after the pact tests, which therefore used b's direct clan. Side a
  // keeps its direct clan throughout, unlike in AreHostile.
  if (b->IsKokujinSide()) {
    clanB = CountedClan(b);
    if (clanB == nullptr || clanA == nullptr) return false;
  }
  return ClansHostile(clanA, clanB);
}

bool AreHostile(const CMapObject* a, const CMapObject* b) {
  if (!IsActiveMapObject(a) || !IsActiveMapObject(b)) return false;
  // Pacts are checked against the other side's direct clan, before tribes are resolved to the
  // clans they count for.
  if (IsButaiCoveredByPact(a, GetMapObjectClan(b)) || IsButaiCoveredByPact(b, GetMapObjectClan(a)))
    return false;
  const CSeiryoku* clanA = CountedClan(a);
  const CSeiryoku* clanB = CountedClan(b);
  if (clanA == nullptr || clanB == nullptr) return false;
  return ClansHostile(clanA, clanB);
}

bool IsHostileToOfficer(const CMapObject* object, const CBushou* officer) {
  if (!IsActiveMapObject(object) || !IsValidRecord(officer)) return false;
  const CSeiryoku* clanO = officer->GetSeiryoku();
  if (IsButaiCoveredByPact(object, clanO)) return false;
  const CSeiryoku* clan = CountedClan(object);
  if (clan == nullptr || clanO == nullptr) return false;
  return ClansHostile(clan, clanO);
}

bool CloserToPoint(MapPoint point, const CMapObject* a, const CMapObject* b) {
  const std::int64_t da = SquaredDistance(a->GetPosition(), point);
  const std::int64_t db = SquaredDistance(b->GetPosition(), point);
  if (da != db) return da < db;
  // On equal distances kind outweighs record id: base 9 comes before unit 3, and unit 3 before
  // tribe 1.
  const std::int32_t ra = IdentityRank(a);
  const std::int32_t rb = IdentityRank(b);
  if (ra != rb) return ra < rb;
  // Equal ranks mean the same kind, so the record id separates two different records. An object
  // compared with itself gives false, as a strict order requires.
  return a->GetIndex() < b->GetIndex();
}

void SortByDistance(GameList<CMapObject*>& list, MapPoint point) {
  list.sort(
      [point](const CMapObject* a, const CMapObject* b) { return CloserToPoint(point, a, b); });
}
