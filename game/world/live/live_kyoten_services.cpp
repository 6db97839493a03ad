// The base rule services answered from the real records.
#include "game/world/live/live_kyoten_services.h"

#include "game/world/bases/kyoten.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"

bool CLiveKyotenServices::IsInKaisen(const CKyoten* base) { return ::IsInKaisen(base); }

bool CLiveKyotenServices::IsBushouAvailable(const CBushou* officer, std::int32_t predicateArg) {
  // Serving and without a current order; with the argument set, not the development
  // officer of the base where he stands.
  if (officer == nullptr || !officer->IsGeneral() || officer->GetMeirei() != nullptr) return false;
  if (predicateArg == 0) return true;
  const CKyoten* base = officer->GetLocationKyoten();
  return base == nullptr || base->GetKaihatsuBushou() != officer;
}

// No sortie evaluation exists yet (the AI evaluations own it): no base has soldiers to send.
std::int32_t CLiveKyotenServices::EvaluateSortieSoldiers(const CKyoten*, std::int32_t,
                                                         std::int32_t) {
  return 0;
}

GameList<CMapObject*> CLiveKyotenServices::CollectRelatedObjects(const CKyoten* base) {
  GameList<CMapObject*> objects;
  const std::int32_t node = base != nullptr ? base->GetNodeIndex() : -1;
  if (node < 0 || node >= static_cast<std::int32_t>(RelationCache::kNodeCount)) return objects;
  // The objects the relation cache keeps near the base's node.
  const KeyedListStore& near = RelationCache::GetInstance().NearNodeUnits();
  for (const PoolNode* n = near.Head(static_cast<std::uint32_t>(node)); n != nullptr; n = n->next)
    objects.push_back(n->As<CMapObject>());
  return objects;
}

bool CLiveKyotenServices::IsHostileToObject(const CKyoten* base, const CMapObject* object) {
  return IsHostileMapObject(base, object) && !IsCoveredByPactOf(object, base);
}

// No army-unit limit of a corps exists yet (the army units' count rules own it): the
// answer refuses as the uninstalled state does.
std::int32_t CLiveKyotenServices::CheckArmyUnitLimit(const CGundan*) { return 1; }

// No district-expansion command exists yet (the command rules own its district and base
// tests).
bool CLiveKyotenServices::IsDistrictCommandTarget(const CKukaku*) { return false; }
bool CLiveKyotenServices::IsBaseCommandTarget(const CKyoten*, std::int32_t, std::int32_t) {
  return false;
}

// The simulation makes no map markers; the map display installs its own maker.
std::unique_ptr<IKyotenDisplay> CLiveKyotenServices::MakeKyotenDisplay() { return nullptr; }

// Army units keep no link to a command order yet (the unit's order link owns this).
bool CLiveKyotenServices::IsOrderOnKind4State3(const CButai*) { return false; }

// Construction and renovation orders are stubs yet (their order kinds own the next three).
std::int32_t CLiveKyotenServices::GetConstructionFacilityKind(const CMeirei*) { return -1; }
const CKaishuuDesign* CLiveKyotenServices::GetRenovationDesign(const CMeirei*, std::int32_t*) {
  return nullptr;
}
bool CLiveKyotenServices::HasShisetsuUpgrades(std::int32_t) { return false; }
