// The province-contest tests of the domestic planners over the world's bases and units.
#include "game/ai/plan/province_contest.h"

#include "game/army/butai.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/map/map_object.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The provinces within some steps of a base's, sorted by address (the order in which the
// bases are asked, as a set of them would give it): a few dozen at most, so a sorted vector
// serves where a tree set allocated a node for each of them at every question.
using ContestProvinces = std::vector<const CKuni*>;

ContestProvinces ContestArea(const CKyoten* base, std::int32_t steps) {
  ContestProvinces area;
  const CKuni* home = base->GetKuni();
  if (!IsValidRecord(home)) return area;
  area.push_back(home);
  std::size_t ringBegin = 0;
  for (std::int32_t i = 0; i < steps; ++i) {
    const std::size_t ringEnd = area.size();
    for (std::size_t r = ringBegin; r < ringEnd; ++r)
      for (const CKuni* n : area[r]->Neighbours())
        if (n != nullptr && std::find(area.begin(), area.end(), n) == area.end()) area.push_back(n);
    ringBegin = ringEnd;
  }
  std::sort(area.begin(), area.end(), std::less<>{});
  return area;
}

bool ContestEnemy(const CSeiryoku* owner, const CMapObject* object) {
  if (!IsActiveMapObject(object)) return false;
  const CSeiryoku* other = object->GetSeiryoku();
  return IsValidRecord(other) && other != owner &&
         CheckSeiryokuHostility(owner, other, true, nullptr);
}

bool ContestedWithin(const CKyoten* base, std::int32_t steps) {
  if (!IsActiveMapObject(base)) return false;
  const CSeiryoku* owner = base->GetSeiryoku();
  const CWorld* world = GetWorld();
  if (!IsValidRecord(owner) || world == nullptr) return false;
  const ContestProvinces area = ContestArea(base, steps);
  for (const CKuni* p : area)
    for (const CKyoten* other : p->Bases())
      if (ContestEnemy(owner, other)) return true;
  for (const CButai* unit : world->GetButaiList())
    if (unit != nullptr &&
        std::binary_search(area.begin(), area.end(), unit->GetKuni(), std::less<>{}) &&
        ContestEnemy(owner, unit))
      return true;
  return false;
}

}  // namespace

bool IsKyotenProvinceContested(const CKyoten* base) { return ContestedWithin(base, 1); }

bool IsKyotenNearContested(const CKyoten* base) { return ContestedWithin(base, 2); }

bool IsKyotenProvinceBorder(const CKyoten* base) {
  return IsKyotenNearContested(base) && !IsKyotenProvinceContested(base);
}

PlayerProvinceSets ListPlayerProvinces() {
  PlayerProvinceSets sets;
  const CWorld* world = GetWorld();
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (world == nullptr || player == nullptr) return sets;
  for (const CKyoten* base : world->GetKyotenList()) {
    if (base == nullptr || base->GetSeiryoku() != player) continue;
    const CKuni* province = base->GetKuni();
    if (!IsValidRecord(province)) continue;
    sets.own.insert(province->GetIndex());
    sets.near.insert(province->GetIndex());
    for (const CKuni* n : province->Neighbours())
      if (IsValidRecord(n)) sets.near.insert(n->GetIndex());
  }
  return sets;
}
