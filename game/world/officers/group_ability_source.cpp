// The group ability's questions answered from the world's records.
#include "game/world/officers/group_ability_source.h"

#include "game/army/butai.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/world.h"
#include "game/world/world_contract.h"

namespace {
// The clan and corps effect that strengthens a camp.
constexpr std::int32_t kGroupCampEffectIndex = 49;
}  // namespace

std::int32_t CWorldGroupAbilitySource::SumTokuseiEffect(const CBushou* bushou, std::int32_t kind) {
  const CWorld* world = GetWorld();
  if (world == nullptr || !IsValidRecord(bushou)) return 0;
  std::int32_t sum = 0;
  // The counter plays no part in the sum: an entry adds its value once, whatever its counter says.
  for (const auto& [tokusei, counter] : bushou->tempTokusei) {
    if (tokusei != nullptr) sum += tokusei->GetValue(kind);
  }
  // Needed to tell temporary kinds apart. Say a temporary trait worth 5 is in the map and also has
  // its bit set, next to an ordinary trait worth 3: the sum is 8, not 13. Without a contract no
  // held trait is skipped.
  IWorldContract* contract = GetWorldContract();
  bushou->ForEachHeldTokusei([&](std::int32_t id) {
    const CTokusei* tokusei = world->GetTokusei(id);
    if (!IsValidRecord(tokusei)) return;
    // A temporary kind counts through the map above, not through its bit.
    if (contract != nullptr && contract->IsTokuseiTemporary(tokusei)) return;
    sum += tokusei->GetValue(kind);
  });
  return sum;
}

const CTokusei* CWorldGroupAbilitySource::GetTokusei(std::int32_t id) {
  const CWorld* world = GetWorld();
  const CTokusei* tokusei = world != nullptr ? world->GetTokusei(id) : nullptr;
  // An invalid record is turned into null, which GetTokuseiEffect answers with 0, so the two calls
  // can be chained without a test in between.
  return IsValidRecord(tokusei) ? tokusei : nullptr;
}

std::int32_t CWorldGroupAbilitySource::GetTokuseiEffect(const CTokusei* tokusei,
                                                        std::int32_t index) {
  return tokusei != nullptr ? tokusei->GetValue(index) : 0;
}

std::int32_t CWorldGroupAbilitySource::GetClanEffect(const CSeiryoku* clan, std::int32_t index) {
  return IsValidRecord(clan) ? clan->GetEffect(index) : 0;
}

std::int32_t CWorldGroupAbilitySource::GetGundanEffect(const CGundan* corps, std::int32_t index) {
  return corps != nullptr ? corps->GetPolicyEffect(index) : 0;
}

bool CWorldGroupAbilitySource::IsActiveBase(const CMapObject* object) {
  return IsActiveMapObject(object);
}

std::int32_t CWorldGroupAbilitySource::SumDesignStat(const CMapObject* base, std::int32_t stat) {
  const CKyoten* kyoten = AsKyoten(base);
  return kyoten != nullptr ? kyoten->SumDesignStat(stat, false) : 0;
}

std::int32_t CWorldGroupAbilitySource::CountDistrictsOfKind(const CMapObject* base,
                                                            std::int32_t kind) {
  const CKyoten* kyoten = AsKyoten(base);
  // The leading :: is required: the member of the same name hides the free function, and an
  // unqualified call would come back here without end.
  return kyoten != nullptr ? ::CountDistrictsOfKind(kyoten, kind) : 0;
}

bool CWorldGroupAbilitySource::GetCampByte(const CBushou* bushou, std::int32_t& value) {
  const auto* unit = static_cast<const CButai*>(GetActiveUnit(bushou));
  // Other officers riding in the unit get false; the works count for its commander alone. On every
  // false return value is left as the caller had it.
  if (unit == nullptr || unit->GetCommander() != bushou) return false;
  const CMapNode* node = GetObjectNode(unit->GetCurrentNode());
  const CSeiryoku* clan = unit->GetSeiryoku();
  if (node == nullptr || clan == nullptr || node->GetFortClan() != clan) return false;
  // The level is read as a signed byte, so 255 becomes -1 and anything from 128 up is negative.
  value = static_cast<std::int8_t>(node->GetFortLevel());
  return true;
}

const void* CWorldGroupAbilitySource::GetActiveUnit(const CBushou* bushou) {
  if (bushou == nullptr) return nullptr;
  const CButai* unit = bushou->location.GetUsableUnit();
  // The pointer leaves as const void* but points to a CButai. GetCampByte, GetSides and
  // GetUnitCampEffect cast it back to exactly that type, so a pointer to another class must not be
  // passed in its place.
  return IsActiveMapObject(unit) ? unit : nullptr;
}

GroupSides CWorldGroupAbilitySource::GetSides(const CBushou* leader) {
  const auto* unit = static_cast<const CButai*>(GetActiveUnit(leader));
  const CKaisen* kaisen = unit != nullptr ? FindKaisenOf(unit, false) : nullptr;
  if (kaisen == nullptr) return {};
  GameList<CMapObject*> own;
  GameList<CMapObject*> other;
  // The split is made from the viewpoint of the unit's clan, so own is the leader's side whichever
  // side of the engagement that is.
  kaisen->SplitSides(own, other, unit->GetSeiryoku());
  GroupSides sides;
  sides.found = true;
  sides.ownMeasure = CountSupportingUnits(own);
  sides.otherMeasure = CountSupportingUnits(other);
  sides.ownCount = static_cast<std::int32_t>(own.size());
  // The lists hold general map objects, so the type test must come before the cast to CButai. Just
  // units in posture 0 are counted, while ownCount above covers everything on the side.
  for (const CMapObject* object : own)
    if (IsButaiObject(object) && static_cast<const CButai*>(object)->GetPosture() == 0)
      ++sides.ownIdleUnits;
  return sides;
}

bool CWorldGroupAbilitySource::GetUnitCampEffect(const void* unit, std::int32_t& value) {
  const auto* butai = static_cast<const CButai*>(unit);
  const CSeiryoku* clan = butai != nullptr ? butai->GetSeiryoku() : nullptr;
  if (clan == nullptr) return false;
  // A unit without a corps is still answered: GetGundanEffect gives 0 for null, so a clan effect
  // of 10 stands alone, and with a corps effect of 5 the value is 15.
  value = GetClanEffect(clan, kGroupCampEffectIndex) +
          GetGundanEffect(butai->GetGundan(), kGroupCampEffectIndex);
  return true;
}

CWorldGroupAbilitySource& WorldGroupAbilitySource() {
  // Built on the first call and shared by all callers, who must not delete it. The class has no
  // data members of its own, so sharing it carries no state between them.
  static CWorldGroupAbilitySource source;
  return source;
}
