// The base rule services answered from the real records and rules.
#include "game/world/live/live_kyoten_services.h"

#include "game/ai/analysis/stock_estimates.h"
#include "game/army/butai.h"
#include "game/army/unit_limits.h"
#include "game/command/domestic/district_candidates.h"
#include "game/command/domestic/kaishuu_order.h"
#include "game/command/domestic/kenchiku_candidates.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world_accessors.h"

bool CLiveKyotenServices::IsInKaisen(const CKyoten* base) { return ::IsInKaisen(base); }

bool CLiveKyotenServices::IsBushouAvailable(const CBushou* officer, std::int32_t predicateArg) {
  // Serving and without a current order; with the argument set, not the development
  // officer of the base where he stands.
  if (officer == nullptr || !officer->IsGeneral() || officer->GetMeirei() != nullptr) return false;
  if (predicateArg == 0) return true;
  const CKyoten* base = officer->GetLocationKyoten();
  return base == nullptr || base->GetKaihatsuBushou() != officer;
}

// The AI's share of the base's soldiers for the requested level a, or for the largest
// level that the stock b covers when a is -1.
std::int32_t CLiveKyotenServices::EvaluateSortieSoldiers(const CKyoten* base, std::int32_t a,
                                                         std::int32_t b) {
  return base != nullptr ? CalcSortieTroops(base->GetSoldiers(), nullptr, a, b) : 0;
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

std::int32_t CLiveKyotenServices::CheckArmyUnitLimit(const CGundan* corps) {
  return GetButaiLimitState(corps);
}

// The expansion command's district test, without a message.
bool CLiveKyotenServices::IsDistrictCommandTarget(const CKukaku* district) {
  return CanKakuchouKukaku(district, nullptr);
}

// The expansion command's base test with gold 0 and no message: a passes the base whatever
// its delegation bit; otherwise b asks for a base the player may pick (its delegation bit
// refuses only while the expansion is delegated), and without b only a delegated base
// passes.
bool CLiveKyotenServices::IsBaseCommandTarget(const CKyoten* base, std::int32_t a, std::int32_t b) {
  return CanKakuchouKyoten(base, 0, nullptr, a != 0, b != 0);
}

// The simulation makes no map markers; the map display installs its own maker.
std::unique_ptr<IKyotenDisplay> CLiveKyotenServices::MakeKyotenDisplay() { return nullptr; }

// A unit's current order is the top entry of its action stack: an attack (kind 4) whose
// target is a base.
bool CLiveKyotenServices::IsOrderOnKind4State3(const CButai* unit) {
  return unit != nullptr && unit->IsAttackingKyoten();
}

std::int32_t CLiveKyotenServices::GetConstructionFacilityKind(const CMeirei* order) {
  const auto* construction = dynamic_cast<const CMeireiKenchiku*>(order);
  const CShisetsu* kind = construction != nullptr ? construction->GetShisetsu() : nullptr;
  return kind != nullptr ? kind->GetIndex() : -1;
}

const CKaishuuDesign* CLiveKyotenServices::GetRenovationDesign(const CMeirei* order,
                                                               std::int32_t* slot) {
  const auto* renovation = dynamic_cast<const CMeireiKaishuu*>(order);
  if (renovation == nullptr) return nullptr;
  if (slot != nullptr) *slot = renovation->GetPart();
  return renovation->GetDesign();
}

bool CLiveKyotenServices::HasShisetsuUpgrades(std::int32_t kind, const CKyoten* base,
                                              const CKukaku* district) {
  const CShisetsu* record = GetShisetsu(kind);
  return record != nullptr && ListShisetsuUpgrades(record, nullptr, base, district) > 0;
}
