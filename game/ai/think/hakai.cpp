// Think module 9: destruction raids. Enemy facilities near the corps' provinces that few
// hostile soldiers guard are raided by small units raised at a nearby base of the corps
// with soldiers to spare and at least two generals; a raid unit marches on the facility's
// vertex with operation 5, and the unit's own logic does the rest on arrival.
#include "game/ai/analysis/clan_alert.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/ai/corps/corps_lists.h"
#include "game/ai/think/field_routes.h"
#include "game/ai/think/think_modules.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kuni_neighbourhood.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_route_queries.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Sortie level of the raid units' soldiers.
constexpr std::int32_t kHakaiSortieLevel = 3;
// Officers a raid unit takes at most.
constexpr std::int32_t kHakaiMaxOfficers = 3;

struct HakaiTarget {
  CMapGraphElement* vertex = nullptr;
  std::int32_t defenders = 0;
};

// A base that may raise the raid, with its sortie soldiers and generals.
struct HakaiSource {
  CKyoten* base = nullptr;
  std::int32_t soldiers = 0;
  GameList<CBushou*> generals;
};

bool CanHakaiGoOn(const CGundan* corps) {
  return GetRiceStock(corps) >= GetParam(ParamId::ALGO_H07_HAKAI_HEIRYOKU_MIN) &&
         CanCreateButai(corps);
}

// Soldiers of the objects at the vertex whose clans may treat the clan as an enemy.
std::int32_t HakaiDefenders(const CMapGraphElement* vertex, const CSeiryoku* clan) {
  std::vector<CMapObject*> occupants;
  ListElementOccupants(vertex, occupants);
  std::int64_t sum = 0;
  for (const CMapObject* object : occupants) {
    const CSeiryoku* owner = object->GetSeiryoku();
    if (IsValidRecord(owner) && CheckSeiryokuHostility(owner, clan, false, nullptr))
      sum += object->GetSoldiers();
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

bool CollectHakaiTargets(CGundan* corps, std::vector<HakaiTarget>& targets) {
  targets.clear();
  const CSeiryoku* clan = corps->GetSeiryoku();
  if (!IsValidRecord(clan) || !CanHakaiGoOn(corps)) return false;
  std::vector<const CMapGraphElement*> raided;
  GameList<CButai*> units;
  ListCorpsUnits(corps, units);
  for (const CButai* unit : units) {
    if (!IsActiveMapObject(unit) || GetOperation(unit) != kOpRaid) continue;
    const CMapGraphElement* goal = unit->UnitGoal().GetNetworkElement();
    if (goal != nullptr && goal->IsVertex()) raided.push_back(goal);
  }
  const std::int32_t least = GetParam(ParamId::ALGO_H07_HAKAI_HEIRYOKU_MIN);
  GameList<CKuni*> provinces;
  CollectCorpsProvinces(corps, provinces);
  for (const CKuni* province : provinces) {
    for (const CMapNode* node : province->Nodes()) {
      // Most nodes hold no facility: that is read before the node's vertex is looked up.
      const CShisetsuObj* building =
          node != nullptr ? node->GetOccupant().GetShisetsuObjRaw() : nullptr;
      if (building == nullptr) continue;
      CMapGraphVertex* vertex = GetNodeNetworkVertex(node);
      if (vertex == nullptr || !HasForeignShisetsuObj(vertex, nullptr)) continue;
      const CSeiryoku* owner = building->GetOwnerSeiryoku();
      if (!IsValidRecord(owner) || !CheckSeiryokuHostility(clan, owner, false, nullptr)) continue;
      const std::int32_t defenders = HakaiDefenders(vertex, clan);
      const auto listed = [vertex](const HakaiTarget& t) { return t.vertex == vertex; };
      if (defenders < least && std::find(raided.begin(), raided.end(), vertex) == raided.end() &&
          std::none_of(targets.begin(), targets.end(), listed))
        targets.push_back({vertex, defenders});
    }
  }
  return !targets.empty();
}

// The map object belongs to the corps, or to a player-side corps that supports it.
bool IsHakaiCorpsObject(const CGundan* corps, const CMapObject* object) {
  const CGundan* owner = object->GetGundan();
  if (owner == corps) return true;
  return IsValidRecord(owner) && IsPlayerSideCorps(owner) && owner->GetCooperatingCorps() == corps;
}

bool IsHakaiKyotenThreatened(CKyoten* base) {
  std::int32_t level = 0;
  BaseAlert(base, &level, nullptr, nullptr);
  return level != 0;
}

// The bases around the target that may raise its raid: at most as many are looked at as
// the corps has member bases.
void CollectHakaiSources(CGundan* corps, const HakaiTarget& target,
                         std::vector<HakaiSource>& sources) {
  sources.clear();
  const std::int32_t lists = corps->CountKyoten(false);
  std::vector<CMapObject*> near;
  CollectObjectsNear(near, target.vertex, GetParam(ParamId::ALGO_H07_HAKAI_RANGE_NODE), true, 0,
                     false);
  std::int32_t examined = 0;
  for (CMapObject* object : near) {
    if (!IsHakaiCorpsObject(corps, object) || !object->IsKyoten()) continue;
    auto* base = static_cast<CKyoten*>(object);
    if (base->TestFlag(kBaseBitBesieged) && !base->TestFlag(kBaseBitSortieAnyway)) continue;
    if (!HasFewBesiegers(base)) continue;
    const std::int32_t soldiers = CalcKyotenSortieTroops(base, nullptr, kHakaiSortieLevel);
    if (soldiers <= target.defenders || IsHakaiKyotenThreatened(base)) continue;
    if (examined >= lists) break;
    ++examined;
    GameList<CBushou*> generals = GeneralsAt(base);
    if (generals.size() >= 2) sources.push_back({base, soldiers, std::move(generals)});
  }
  std::stable_sort(sources.begin(), sources.end(), [](const HakaiSource& a, const HakaiSource& b) {
    if (a.soldiers != b.soldiers) return a.soldiers > b.soldiers;
    if (a.generals.size() != b.generals.size()) return a.generals.size() > b.generals.size();
    return LessKyotenId(a.base, b.base);
  });
}

void RaiseHakaiButai(CGundan* corps, const HakaiTarget& target, const HakaiSource& source) {
  CEntityRef to;
  to.SetMapNetworkElement(target.vertex);
  const auto count = static_cast<std::int32_t>(source.generals.size());
  const std::vector<CBushou*> officers =
      ChooseThinkOfficers(source.base, source.generals, std::min(count - 1, kHakaiMaxOfficers));
  const std::int32_t soldiers = CalcKyotenSortieTroops(source.base, nullptr, kHakaiSortieLevel);
  CButai* unit = RaiseThinkUnit(corps, source.base, officers, soldiers, to);
  if (unit == nullptr) return;
  unit->SetGoal(to);
  SetOperation(unit, kOpRaid);
  ChangeAiState(unit, kAiState8, 0);
  CEntityRef from;
  from.SetKyoten(source.base);
  GameList<CEntityRef>& guide = unit->RouteConstraints();
  guide.clear();
  AssignButaiRoute(guide, corps, from, to);
}

void PlanHakai(CGundan* corps, std::vector<HakaiTarget>& targets) {
  std::stable_sort(targets.begin(), targets.end(), [](const HakaiTarget& a, const HakaiTarget& b) {
    return NetworkIndex(a.vertex) < NetworkIndex(b.vertex);
  });
  std::vector<HakaiSource> sources;
  for (const HakaiTarget& target : targets) {
    CollectHakaiSources(corps, target, sources);
    if (sources.empty()) continue;
    RaiseHakaiButai(corps, target, sources.front());
    if (!CanHakaiGoOn(corps)) return;
  }
}

}  // namespace

void AiThinkHakai(CGundan* corps) {
  if (corps == nullptr) return;
  std::vector<HakaiTarget> targets;
  if (!CollectHakaiTargets(corps, targets)) return;
  PlanHakai(corps, targets);
}
