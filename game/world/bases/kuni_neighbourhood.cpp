// Province neighbourhood and hostility queries.
#include "game/world/bases/kuni_neighbourhood.h"

#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/record_transfer.h"

#include <algorithm>

namespace {

// Answers questions about a province and its surroundings by walking base and province lists, with
// no state kept between calls. The counting, collecting and hostility queries test the starting
// province with IsUsableKuni, then pass it and the provinces around it to per-province helpers
// that accept null. Two separate relations are used, Neighbours() and Adjacency(), and a query
// keeps to one of them. Enemy questions end in CheckSeiryokuHostility. Results are gathered in the
// caller's list or set, and the threat checks on a base first resolve its province and clan, then
// reuse the province queries.
bool IsUsableKuni(const CKuni* province) { return province != nullptr && province->IsValid(); }

bool IsValidClan(const CSeiryoku* clan) { return clan != nullptr && clan->IsValid(); }

// The base's clan exists (and is valid when asked) and clan may treat it as an enemy.
bool IsBaseHostileToClan(const CKyoten* base, const CSeiryoku* clan, std::int32_t mode,
                         bool needValidClan) {
  if (base == nullptr) return false;
  const CSeiryoku* owner = base->GetSeiryoku();
  // A null owner is refused in both cases; an owner that exists but is not valid is refused only
  // when needValidClan is set.
  if (owner == nullptr || (needValidClan && !owner->IsValid())) return false;
  // The asking clan goes first and the base's owner second. Any nonzero mode counts as true, so 1
  // and 2 act alike.
  return CheckSeiryokuHostility(clan, owner, mode != 0, nullptr);
}

bool KuniHasBaseHostileTo(const CKuni* province, const CSeiryoku* clan, std::int32_t mode,
                          bool needValidClan) {
  // Only null is refused here. A neighbour that fails IsValid() still has its bases examined.
  if (province == nullptr) return false;
  const GameList<CKyoten*>& bases = province->Bases();
  return std::any_of(bases.begin(), bases.end(), [&](const CKyoten* base) {
    return IsBaseHostileToClan(base, clan, mode, needValidClan);
  });
}

template <typename List>
bool ListHoldsKuni(const List& list, const CKuni* province) {
  // Compares pointers, one entry at a time, so the cost grows with the list. It serves both
  // GameList and std::vector.
  return std::find(list.begin(), list.end(), province) != list.end();
}

std::int32_t CountMatchingBasesOf(const CKuni* province, const CSeiryoku* clan, bool shijouOnly,
                                  GameList<CKyoten*>* list) {
  // A null clan means any owner, and even a base without an owner then matches. Matches are
  // appended with no search for repeats, and the count is the same whether or not a list is given.
  if (province == nullptr) return 0;
  std::int32_t count = 0;
  for (CKyoten* base : province->Bases()) {
    if (base == nullptr) continue;
    if (shijouOnly && !base->IsShijou()) continue;
    if (clan != nullptr && base->GetSeiryoku() != clan) continue;
    ++count;
    if (list != nullptr) list->push_back(base);
  }
  return count;
}

// The base's province and clan when the base is on the map with a valid clan.
bool BaseKuniAndClan(const CKyoten* base, const CKuni*& province, const CSeiryoku*& clan) {
  // The two outputs stay untouched when the base is null or off the map. On success the clan is
  // valid but the province may still be null, which the callers leave to IsUsableKuni.
  if (base == nullptr || !base->IsOnMap()) return false;
  clan = base->GetSeiryoku();
  province = base->GetKuni();
  return IsValidClan(clan);
}

}  // namespace

bool KuniByIndex::operator()(const CKuni* a, const CKuni* b) const {
  // Both pointers are dereferenced, so null must never enter a KuniSet. Two provinces with the
  // same index count as one element.
  return a->GetIndex() < b->GetIndex();
}

bool IsHostileInOrNextTo(const CKuni* province, const CSeiryoku* clan, std::int32_t mode) {
  if (!IsUsableKuni(province)) return false;
  // The province's own bases are tested without asking for a valid owner; the neighbours' bases
  // below do need one.
  if (KuniHasBaseHostileTo(province, clan, mode, false)) return true;
  const GameList<CKuni*>& neighbours = province->Neighbours();
  return std::any_of(neighbours.begin(), neighbours.end(),
                     [&](const CKuni* n) { return KuniHasBaseHostileTo(n, clan, mode, true); });
}

bool IsHostileWithinTwo(const CKuni* province, const CSeiryoku* clan, std::int32_t mode) {
  if (!IsUsableKuni(province)) return false;
  if (KuniHasBaseHostileTo(province, clan, mode, false)) return true;
  // The start is marked as seen because a neighbour's own list can lead back to it, and its bases
  // were already tested under the looser owner rule.
  std::vector<const CKuni*> visited{province};
  // Looks at a province not seen before and remembers it.
  const auto examine = [&](const CKuni* p) {
    if (p == nullptr || ListHoldsKuni(visited, p)) return false;
    visited.push_back(p);
    return KuniHasBaseHostileTo(p, clan, mode, true);
  };
  for (const CKuni* n : province->Neighbours()) {
    // A false result can also mean that n was seen earlier, so its neighbours are still walked. If
    // A borders B and C, and B borders C, then C is examined through B, yet provinces reached only
    // through C are still found when the loop comes to C.
    if (examine(n)) return true;
    // examine accepts null, but the inner loop dereferences n.
    if (n == nullptr) continue;
    for (const CKuni* m : n->Neighbours()) {
      if (examine(m)) return true;
    }
  }
  return false;
}

std::int32_t CountBasesNear(const CKuni* province, const CSeiryoku* clan, bool shijouOnly,
                            GameList<CKyoten*>* list) {
  if (!IsUsableKuni(province)) return 0;
  return CountMatchingBasesOf(province, clan, shijouOnly, list) +
         CountBasesOfAdjacent(province, clan, shijouOnly, list);
}

std::int32_t CountBasesOfAdjacent(const CKuni* province, const CSeiryoku* clan, bool shijouOnly,
                                  GameList<CKyoten*>* list) {
  if (!IsUsableKuni(province)) return 0;
  std::int32_t count = 0;
  // A null entry adds 0 through the helper. Entries are not compared with each other, so a
  // province named by two entries has its bases counted and appended twice.
  for (const CKuni::AdjacencyEntry& entry : province->Adjacency())
    count += CountMatchingBasesOf(entry.first, clan, shijouOnly, list);
  return count;
}

std::int32_t CollectBasesOfProvinceAndNeighbours(const CKuni* province, GameList<CKyoten*>& list) {
  // Clearing comes before the province test, so a caller never reads results of an earlier call,
  // even when 0 is returned.
  list.clear();
  if (!IsUsableKuni(province)) return 0;
  // Null clan and false switch both filters off. The helper's counts are ignored because the list
  // length gives the total.
  CountMatchingBasesOf(province, nullptr, false, &list);
  for (const CKuni* n : province->Neighbours()) CountMatchingBasesOf(n, nullptr, false, &list);
  return static_cast<std::int32_t>(list.size());
}

std::int32_t CollectProvincesWithinTwo(CKuni* province, GameList<CKuni*>& list) {
  // The result is the full length of the list, including what the caller had put there before.
  if (!IsUsableKuni(province)) return static_cast<std::int32_t>(list.size());
  list.push_back(province);
  for (CKuni* n : province->Neighbours()) {
    if (n == nullptr || ListHoldsKuni(list, n)) continue;
    list.push_back(n);
    for (CKuni* m : n->Neighbours()) {
      if (m != nullptr && !ListHoldsKuni(list, m)) list.push_back(m);
    }
  }
  return static_cast<std::int32_t>(list.size());
}

std::int32_t CollectCorpsProvinces(const CGundan* corps, GameList<CKuni*>& list) {
  list.clear();
  if (corps == nullptr) return 0;
  for (const CKyoten* base : corps->MemberBases()) {
    CKuni* province = base != nullptr ? base->GetKuni() : nullptr;
    if (!IsUsableKuni(province)) continue;
    // A province already listed, perhaps as the neighbour of an earlier base, is not added again,
    // but its own neighbours are still walked. Two member bases in one province therefore list it
    // once.
    if (!ListHoldsKuni(list, province)) list.push_back(province);
    for (CKuni* n : province->Neighbours()) {
      if (n != nullptr && !ListHoldsKuni(list, n)) list.push_back(n);
    }
  }
  return static_cast<std::int32_t>(list.size());
}

std::int32_t AppendAdjacency(const CKuni* province, std::vector<CKuni::AdjacencyEntry>& list) {
  if (IsUsableKuni(province))
    list.insert(list.end(), province->Adjacency().begin(), province->Adjacency().end());
  return static_cast<std::int32_t>(list.size());
}

std::int32_t AppendProvinceAndAdjacency(CKuni* province, std::vector<CKuni::AdjacencyEntry>& list) {
  if (!IsUsableKuni(province)) return static_cast<std::int32_t>(list.size());
  // The usable test above must come first, since AppendAdjacency would skip an unusable province
  // but this entry would already be in the list.
  list.emplace_back(province, 0);
  return AppendAdjacency(province, list);
}

std::int32_t AddProvinceAndAdjacencyToSet(CKuni* province, KuniSet& set) {
  if (IsUsableKuni(province)) {
    // The set drops repeats by record index, so calls for several provinces can share one set. The
    // result is the size of the whole set, not the number added.
    set.insert(province);
    for (const CKuni::AdjacencyEntry& entry : province->Adjacency()) {
      if (entry.first != nullptr) set.insert(entry.first);
    }
  }
  return static_cast<std::int32_t>(set.size());
}

std::int32_t AddProvinceAndNeighboursToSet(CKuni* province, KuniSet& set) {
  if (IsUsableKuni(province)) {
    set.insert(province);
    for (CKuni* n : province->Neighbours()) {
      if (n != nullptr) set.insert(n);
    }
  }
  return static_cast<std::int32_t>(set.size());
}

std::int32_t AppendProvinceAndNeighbours(CKuni* province, GameList<CKuni*>& list) {
  if (IsUsableKuni(province)) {
    list.push_back(province);
    // Neighbours are copied as they stand, without the null and repeat tests of the set version
    // above.
    for (CKuni* n : province->Neighbours()) list.push_back(n);
  }
  return static_cast<std::int32_t>(list.size());
}

bool IsNeighbour(const CKuni* province, const CKuni* other) {
  // Only province's own list is searched, so the answer holds in that direction alone.
  return province != nullptr && other != nullptr && ListHoldsKuni(province->Neighbours(), other);
}

bool IsSameOrNeighbour(const CKuni* province, const CKuni* other) {
  if (province == nullptr || other == nullptr) return false;
  return province == other || IsNeighbour(province, other);
}

bool HasClanBaseInOrNextTo(const CKuni* province, const CSeiryoku* clan) {
  // A null clan must stop here, because CountMatchingBasesOf would read it as any owner and report
  // a base of anyone.
  if (!IsUsableKuni(province) || clan == nullptr) return false;
  if (CountMatchingBasesOf(province, clan, false, nullptr) > 0) return true;
  const GameList<CKuni*>& neighbours = province->Neighbours();
  return std::any_of(neighbours.begin(), neighbours.end(), [&](const CKuni* n) {
    return CountMatchingBasesOf(n, clan, false, nullptr) > 0;
  });
}

bool IsBaseThreatenedNear(const CKyoten* base, std::int32_t mode) {
  const CKuni* province = nullptr;
  const CSeiryoku* clan = nullptr;
  // The order matters: province and clan are filled by the first call and read only if it
  // succeeds.
  return BaseKuniAndClan(base, province, clan) && IsHostileInOrNextTo(province, clan, mode);
}

bool IsBaseThreatenedWithinTwo(const CKyoten* base) {
  const CKuni* province = nullptr;
  const CSeiryoku* clan = nullptr;
  return BaseKuniAndClan(base, province, clan) && IsHostileWithinTwo(province, clan, 1);
}

bool IsBaseThreatenedOnlyAtTwo(const CKyoten* base) {
  // Both checks use mode 1, so only the distance differs. For a base off the map the first part is
  // true, but the second is false and so is the result.
  return !IsBaseThreatenedNear(base, 1) && IsBaseThreatenedWithinTwo(base);
}

std::int32_t AddObjectProvinceAndAdjacency(const CMapObject* object, KuniSet& set) {
  // A null object becomes a null province, which leaves the set unchanged and returns its present
  // size.
  return AddProvinceAndAdjacencyToSet(object != nullptr ? object->GetKuni() : nullptr, set);
}

std::int32_t AddObjectProvinceAndNeighbours(const CMapObject* object, KuniSet& set) {
  return AddProvinceAndNeighboursToSet(object != nullptr ? object->GetKuni() : nullptr, set);
}

bool IsHostileToClan(const CMapObject* object, const CSeiryoku* clan) {
  if (object == nullptr || !object->IsOnMap() || !IsValidClan(clan)) return false;
  // The pact is tested before the owner is looked up, so a covered unit is never an enemy,
  // whichever clan it would count for.
  if (IsButaiCoveredByPact(object, clan)) return false;
  const CSeiryoku* owner = GetMapObjectClan(object);
  // A tribe-side object counts for the clan its tribe leans to; a tribe itself names no
  // tribe behind it and so is nobody's enemy here.
  if (object->IsKokujinSide()) {
    owner = GetKokujinHostilityClan(object);
    if (owner == nullptr) return false;
  }
  // Here the object's side comes first and clan second, the reverse of IsBaseHostileToClan,
  // because the question is whether the object may attack clan.
  return CheckSeiryokuHostility(owner, clan, false, nullptr);
}

// Taking the array by reference fixes its length in the type, so an array of another size does not
// compile.
void TransferBytes89(CArchive& archive, std::uint8_t (&bytes)[89]) {
  TransferBytes(archive, bytes);
}
