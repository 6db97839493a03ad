// The corps and base lists around a corps.
#include "game/command/corps_base_lists.h"

#include "game/command/military/sortie_dispatch.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/officers/bushou.h"

#include <algorithm>
#include <vector>

namespace {

// A base stops taking commands at this command count.
constexpr std::int32_t kHaikiMaxCommands = 16;
// Links around a branch castle that must be free of hostile objects.
constexpr std::int32_t kHaikiHostileRadius = 2;

// Lists bases and corps by walking a clan's corps or a set of provinces and filtering what it
// finds by hostility, control or map state. The province searches gather provinces first and then
// count bases, so they return a number of bases while their output holds each corps once.
// ListMemberBasesOf turns such a corps list into bases. ListHaikiKyoten starts from the map graph
// instead and narrows its finds stage by stage, ending with HasHostileObjectNear.
template <class Visit>
void ForEachBaseOfClan(const CSeiryoku* clan, Visit visit) {
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (CKyoten* base : corps->MemberBases())
      if (base != nullptr) visit(base);
  }
}

template <class T>
void SortUniqueList(GameList<T*>& list) {
  // unique drops only neighbouring duplicates, so the sort has to come first. The order follows
  // the pointers and carries no ranking.
  list.sort();
  list.unique();
}

void AddKuniOnce(std::vector<CKuni*>& set, CKuni* kuni) {
  // A province entered twice would have its bases counted twice.
  if (std::find(set.begin(), set.end(), kuni) == set.end()) set.push_back(kuni);
}

// Bases in the provinces whose owning clan is valid and hostile to the clan.
std::int32_t CountHostileInKuni(const std::vector<CKuni*>& provinces, const CSeiryoku* clan,
                                GameList<CGundan*>* out) {
  std::int32_t count = 0;
  for (const CKuni* kuni : provinces) {
    for (CKyoten* base : kuni->Bases()) {
      const CSeiryoku* owner = base != nullptr ? base->GetSeiryoku() : nullptr;
      // A null base arrives here as a null owner, so this test also guards the use of base below.
      if (!IsValidRecord(owner) || !CheckSeiryokuHostility(owner, clan, false, nullptr)) continue;
      ++count;
      if (out != nullptr) out->push_back(base->GetGundan());
    }
  }
  // Works on the whole list, including entries the caller passed in. A corps with three matching
  // bases adds 3 to the count but stays in the list once.
  if (out != nullptr) SortUniqueList(*out);
  return count;
}

// The member bases of the corps the finder lists.
template <class Finder>
std::int32_t ListMemberBasesOf(const CGundan* corps, GameList<CKyoten*>* out, Finder find) {
  // The finders leave this list without duplicates, so no corps has its bases added twice.
  GameList<CGundan*> found;
  find(corps, &found);
  std::int32_t count = 0;
  for (const CGundan* c : found) {
    if (c == nullptr) continue;
    // Takes the corps' bases wherever they lie, also outside the provinces that were searched, so
    // this count can differ from the finder's.
    for (CKyoten* base : c->MemberBases()) {
      ++count;
      if (out != nullptr) out->push_back(base);
    }
  }
  return count;
}

// A branch castle of the corps other than its headquarters, on the map.
bool IsHaikiCandidate(const CKyoten* base, const CGundan* corps) {
  // The map test comes first because ListHaikiKyoten also passes null when a node leads to no
  // base.
  return IsActiveMapObject(base) && base->IsShijou() && base->GetGundan() == corps &&
         base != corps->GetHeadquarters();
}

}  // namespace

bool IsControlledGundan(const CGundan* corps) {
  if (!IsValidRecord(corps)) return false;
  if (corps->IsActive()) return true;
  const CBushou* commander = corps->GetCommander();
  return commander != nullptr && commander->IsDaimyou();
}

std::int32_t ListHostileGundanNearClan(const CGundan* corps, GameList<CGundan*>* out) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(corps) || !IsValidRecord(clan)) return 0;
  std::vector<CKuni*> provinces;
  ForEachBaseOfClan(clan, [&](const CKyoten* base) {
    CKuni* kuni = base->GetKuni();
    // An invalid province is skipped together with its neighbours, even if those are valid.
    if (!IsValidRecord(kuni)) return;
    AddKuniOnce(provinces, kuni);
    for (CKuni* neighbour : kuni->Neighbours())
      if (neighbour != nullptr) AddKuniOnce(provinces, neighbour);
  });
  return CountHostileInKuni(provinces, clan, out);
}

std::int32_t ListHostileGundanNearGundan(const CGundan* corps, GameList<CGundan*>* out) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(corps) || !IsValidRecord(clan)) return 0;
  std::vector<CKuni*> provinces;
  // No neighbours are added here; the search covers just the provinces this call collects.
  CollectGundanKeyKuni(corps, provinces);
  return CountHostileInKuni(provinces, clan, out);
}

std::int32_t ListHostileKyotenNearClan(const CGundan* corps, GameList<CKyoten*>* out) {
  return ListMemberBasesOf(corps, out, ListHostileGundanNearClan);
}

std::int32_t ListFriendlyGundanNear(const CGundan* corps, GameList<CGundan*>* out) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(corps) || !IsValidRecord(clan)) return 0;
  std::vector<CKuni*> provinces;
  for (const CKyoten* base : corps->MemberBases())
    if (base != nullptr && base->GetKuni() != nullptr) provinces.push_back(base->GetKuni());
  std::sort(provinces.begin(), provinces.end());
  provinces.erase(std::unique(provinces.begin(), provinces.end()), provinces.end());
  // Fixed before the loop appends, so that neighbours of neighbours stay out. The loop uses an
  // index because push_back may move the vector's storage.
  const std::size_t own = provinces.size();
  for (std::size_t i = 0; i < own; ++i)
    for (CKuni* neighbour : provinces[i]->Neighbours())
      if (neighbour != nullptr) provinces.push_back(neighbour);
  // Adjoining provinces bring each other in again, so the duplicates must go before bases are
  // counted.
  std::sort(provinces.begin(), provinces.end());
  provinces.erase(std::unique(provinces.begin(), provinces.end()), provinces.end());
  std::int32_t count = 0;
  for (const CKuni* kuni : provinces) {
    for (const CKyoten* base : kuni->Bases()) {
      const CSeiryoku* owner = base != nullptr ? base->GetSeiryoku() : nullptr;
      if (!IsValidRecord(owner)) continue;
      CGundan* other = base->GetGundan();
      // Leaves out the corps' own bases and those of corps outside control before hostility is
      // asked.
      if (other == corps || !IsControlledGundan(other)) continue;
      if (CheckSeiryokuHostility(owner, clan, false, nullptr)) continue;
      ++count;
      if (out != nullptr) out->push_back(other);
    }
  }
  if (out != nullptr) SortUniqueList(*out);
  return count;
}

std::int32_t ListFriendlyKyotenNear(const CGundan* corps, GameList<CKyoten*>* out) {
  return ListMemberBasesOf(corps, out, ListFriendlyGundanNear);
}

std::int32_t ListClanKyoten(const CSeiryoku* clan, const CGundan* corps, GameList<CKyoten*>* out,
                            bool uncontrolled) {
  if (!IsValidRecord(clan)) return 0;
  std::int32_t count = 0;
  ForEachBaseOfClan(clan, [&](CKyoten* base) {
    const CGundan* owner = base->GetGundan();
    if (corps != nullptr && (!IsValidRecord(owner) || owner != corps)) return;
    // An active corps counts in both modes. An inactive corps led by a lord counts in neither,
    // although IsControlledGundan accepts it.
    bool counts = owner != nullptr && owner->IsActive();
    if (!counts && uncontrolled) {
      const CBushou* commander = owner != nullptr ? owner->GetCommander() : nullptr;
      counts = commander == nullptr || !commander->IsDaimyou();
    }
    if (!counts) return;
    ++count;
    if (out != nullptr) out->push_back(base);
  });
  return count;
}

// Not symmetric: b must be controlled, while a is not tested for it. A corps is not its own ally.
bool IsAlliedGundan(const CGundan* a, const CGundan* b) {
  return a != nullptr && b != nullptr && b != a && b->GetSeiryoku() == a->GetSeiryoku() &&
         IsControlledGundan(b);
}

std::int32_t ListAlliedGundan(const CGundan* corps, GameList<CGundan*>& out) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (clan != nullptr) {
    for (CGundan* other : clan->GetGundanList())
      if (IsAlliedGundan(corps, other)) out.push_back(other);
  }
  // Entries already in the list are included: two before the call and three allies found give 5.
  return static_cast<std::int32_t>(out.size());
}

std::int32_t ListTransportPartnerKyoten(const CGundan* corps, GameList<CKyoten*>* out) {
  if (!IsValidRecord(corps)) return 0;
  std::int32_t count = 0;
  ForEachBaseOfClan(corps->GetSeiryoku(), [&](CKyoten* base) {
    // Also drops the corps' own bases, since a corps is not allied to itself.
    if (!IsAlliedGundan(corps, base->GetGundan())) return;
    ++count;
    if (out != nullptr) out->push_back(base);
  });
  return count;
}

std::int32_t ListControlledKyoten(const CGundan* corps, GameList<CKyoten*>* out) {
  if (!IsValidRecord(corps)) return 0;
  std::int32_t count = 0;
  ForEachBaseOfClan(corps->GetSeiryoku(), [&](CKyoten* base) {
    if (!IsActiveMapObject(base) || !IsControlledGundan(base->GetGundan())) return;
    ++count;
    if (out != nullptr) out->push_back(base);
  });
  return count;
}

// The four lists must be separate objects, because each stage reads the one before it. An invalid
// corps returns before anything is cleared, so the lists then keep their old contents.
std::int32_t ListHaikiKyoten(const CGundan* corps, GameList<CKyoten*>& result,
                             GameList<CKyoten*>& calm, GameList<CKyoten*>& ready,
                             GameList<CKyoten*>& found) {
  if (!IsValidRecord(corps)) return 0;
  found.clear();
  const CMapGraph& graph = CMapGraph::GetInstance();
  const std::uint32_t points = graph.VertexCount();
  for (std::uint32_t i = 0; i < points; ++i) {
    const CMapGraphVertex* point = graph.NodeVertices().Get(i);
    if (point == nullptr || IsElementKind3or4(point)) continue;
    const CMapNode* node = GetObjectNode(point);
    if (node == nullptr) continue;
    const CEntityRef& occupant = node->GetOccupant();
    CKyoten* base = occupant.GetKyotenRaw();
    // The occupant may be a building instead of a base; a valid building can still lead to the
    // base it belongs to.
    if (base == nullptr) {
      const CShisetsuObj* building = occupant.GetShisetsuObjRaw();
      if (building != nullptr && building->IsValid()) base = building->GetKyotenIfBaseKind();
    }
    // A base reached through its building takes the same tests as one standing on the
    // node, so the headquarters is never offered either way.
    if (IsHaikiCandidate(base, corps)) found.push_back(base);
  }
  // More than one node can lead to the same castle, which must be offered once.
  SortUniqueList(found);
  ready.clear();
  for (CKyoten* base : found)
    if (base->GetBusyState() < kHaikiMaxCommands) ready.push_back(base);
  calm.clear();
  for (CKyoten* base : ready)
    if (!IsInKaisen(base)) calm.push_back(base);
  result.clear();
  for (CKyoten* base : calm) {
    CMapGraphVertex* vertex = GetKyotenNetworkVertex(base);
    // Without a vertex the surroundings cannot be searched, so the castle is left out.
    if (vertex == nullptr) continue;
    // Passing no list lets the search stop at the first hostile object.
    if (!HasHostileObjectNear(corps->GetSeiryoku(), vertex, kHaikiHostileRadius, nullptr))
      result.push_back(base);
  }
  return static_cast<std::int32_t>(result.size());
}

bool HasHostileObjectNear(const CSeiryoku* clan, CMapGraphElement* point, std::int32_t radius,
                          GameList<CSeiryoku*>* clans) {
  // Hostility is judged from the lord's location, so a clan without a valid lord gets false.
  if (!IsValidRecord(clan) || !IsValidRecord(clan->GetDaimyou())) return false;
  const CMapObject* lordAt = clan->GetDaimyouLocation();
  std::vector<CMapObject*> near;
  // A null point leaves the collection empty, so no object is tested.
  if (point != nullptr) CollectObjectsNear(near, point, radius, true, 0, false);
  for (const CMapObject* object : near) {
    if (!IsButaiHostileToButai(lordAt, object)) continue;
    if (clans == nullptr) return true;
    CSeiryoku* owner = object->GetSeiryoku();
    if (std::find(clans->begin(), clans->end(), owner) == clans->end()) clans->push_back(owner);
  }
  // Reads the list itself, so the answer speaks for this call alone only if the list came in
  // empty.
  return clans != nullptr && !clans->empty();
}
