// Placed-building rules: creation, removal, damage, state and ownership changes.
#include "game/world/bases/shisetsu_obj_rules.h"

#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world.h"

#include <algorithm>

namespace {

constexpr std::int32_t kShisetsuDamageEffect = 40;
constexpr std::int32_t kShisetsuDamageSound = 82;
constexpr std::int32_t kShisetsuCompletionEffect = 0;
constexpr std::int32_t kShisetsuMaxKaishuuTaikyuu = 99999;

// Only a building placed as standing is filled to its maximum; in another state it keeps the
// durability the record already had.
void FillShisetsuObj(CShisetsuObj* record, CShisetsu* kind, const MapPoint& point,
                     std::uint8_t value, std::uint8_t state, bool visible) {
  if (record == nullptr) return;
  record->Place(kind, point, value, state, visible);
  // Has to follow Place, because the maximum depends on the kind, and on the owner base if one is
  // already linked. The quiet setter avoids a second display update.
  if (state == CShisetsuObj::kStateStanding)
    record->SetTaikyuuQuiet(record->GetRequiredBuildPoints());
}

bool IsAttachableFacilityKind(const CShisetsuObj* building) {
  return building->IsKind53to55() || building->IsKind56or57();
}

}  // namespace

// Leaves the map display untouched, so the caller must refresh it if the building is to appear;
// InitShisetsuObjVisible does so at once.
void InitShisetsuObj(CShisetsuObj* record, CShisetsu* kind, const MapPoint& point,
                     std::uint8_t value, std::uint8_t state) {
  FillShisetsuObj(record, kind, point, value, state, false);
}

void InitShisetsuObjVisible(CShisetsuObj* record, CShisetsu* kind, const MapPoint& point,
                            std::uint8_t value, std::uint8_t state) {
  FillShisetsuObj(record, kind, point, value, state, true);
}

// Null means there is no world or it handed out no record. The new building has its kind and
// place, but the owner and province are left for the caller to set.
CShisetsuObj* CreateShisetsuObj(CShisetsu* kind, const MapPoint& point, std::uint8_t value,
                                std::uint8_t state) {
  CWorld* world = GetWorld();
  CShisetsuObj* record = world != nullptr ? world->AllocShisetsuObj() : nullptr;
  if (record == nullptr) return nullptr;
  InitShisetsuObjVisible(record, kind, point, value, state);
  record->Refresh();
  return record;
}

// The kind is looked up before a record is allocated, so an unknown id takes no slot.
CShisetsuObj* CreateShisetsuObjByKind(std::int32_t kindId, const MapPoint& point,
                                      std::uint8_t value, std::uint8_t state) {
  CWorld* world = GetWorld();
  CShisetsu* kind = world != nullptr ? world->GetShisetsu(kindId) : nullptr;
  if (kind == nullptr) return nullptr;
  return CreateShisetsuObj(kind, point, value, state);
}

// The record is emptied, so pointers to it that others hold must be dropped by their holders. The
// base only serves to refresh its stage node, and may be null.
std::int32_t RemoveShisetsuObj(CShisetsuObj* record, CKyoten* base) {
  if (record == nullptr) return 0;
  ISimPresentation& presentation = GetSimPresentation();
  const std::uint8_t state = record->GetBuildState();
  const bool shown = state == CShisetsuObj::kStateStanding || state == CShisetsuObj::kStateRuined;
  // Requested while the record still has its kind and place, which the Reset at the end wipes.
  if (shown && record->GetShisetsu() != nullptr)
    presentation.RequestView(ISimPresentation::ViewRequest::kRefreshGameView, record, 0);
  record->ClearDisplay();
  if (base != nullptr)
    presentation.RequestView(ISimPresentation::ViewRequest::kRefreshStageNode, base,
                             base->GetNodeIndex());
  if (CWorld* world = GetWorld()) world->RemoveShisetsuObj(record);
  record->Reset();
  return 0;
}

void DamageShisetsuObj(CShisetsuObj* building, std::int32_t amount, bool effects) {
  if (building == nullptr) return;
  building->ReduceTaikyuu(amount);
  // Effects play at the building's place, which the removal below does not keep.
  const MapPoint at = building->GetMapPoint();
  // Decided before any removal, since Reset clears the kind this flag comes from. A kind without
  // the flag stays in place at durability 0.
  const bool destroyed = building->GetKindFlag() && building->GetTaikyuu() <= 0;
  if (destroyed && building->IsValid()) {
    if (building->IsBaseKind()) {
      // Fetched first, because the removal clears the owner link and the base's stage node still
      // has to be refreshed.
      CKyoten* base = building->GetKyoten();
      building->SetBuildState(CShisetsuObj::kStateRuined);
      building->GetDisplayModel();
      RemoveShisetsuObj(building, base);
    } else if (building->GetBuildState() != CShisetsuObj::kStateStanding) {
      RemoveShisetsuObj(building, nullptr);
    }
  }
  if (!effects) return;
  building->PlayEffect(kShisetsuDamageEffect);
  ISimMapView& view = GetSimMapView();
  view.PlayPositionalSound(kShisetsuDamageSound, view.MapPointToWorld(at));
}

// Does nothing unless the tribe has both a site and a building, so a tribe with only one of them
// keeps it.
void RemoveKokujinCamp(CKokujin* tribe) {
  if (tribe == nullptr) return;
  CMapGraphElement* site = tribe->GetNode();
  CShisetsuObj* camp = tribe->GetBuilding();
  if (site == nullptr || camp == nullptr) return;
  if (CMapNode* node = GetObjectNode(site)) node->ClearOccupant();
  RemoveShisetsuObj(camp, nullptr);
  // The record behind this link has just been emptied; keeping it would leave the tribe pointing
  // at a slot that may later hold another building.
  tribe->SetBuilding(nullptr);
}

// Changes state and display but not durability. The completion effect plays each time standing is
// set, even if the building stood already.
void SetBuildingState(CShisetsuObj* building, std::int32_t state) {
  if (building == nullptr) return;
  building->SetBuildState(static_cast<std::uint8_t>(state));
  if (state == CShisetsuObj::kStateStanding && building->HasCompletionEffect())
    building->PlayEffect(kShisetsuCompletionEffect);
  building->GetDisplayModel();
}

void CompleteBuilding(CShisetsuObj* building) {
  if (building == nullptr || !building->IsKind56or57()) return;
  // Durability is filled before the state is set, so the building is already at its maximum when
  // the effect plays and the display is refreshed.
  building->SetTaikyuu(building->GetRequiredBuildPoints());
  SetBuildingState(building, CShisetsuObj::kStateStanding);
}

// A higher bonus adds the difference to the current durability, so existing damage is kept, not
// repaired. With 800 held and a bonus going from 100 to 300, the result is 1000, or 900 if the
// maximum is 900. A lower or equal bonus only trims what exceeds the maximum: 1000 falls to 900,
// 700 stays.
void ApplyKaishuuDurabilityChange(CKyoten* base, const CKaishuuDesign* before,
                                  const CKaishuuDesign* after) {
  if (base == nullptr) return;
  CShisetsuObj* building = base->GetMainBuilding();
  if (building == nullptr) return;
  const std::int32_t o = before != nullptr ? before->GetTaikyuuBonus() : 0;
  const std::int32_t n = after != nullptr ? after->GetTaikyuuBonus() : 0;
  // Taken from the base as it is at the time of the call, not from the two designs passed in.
  const std::int32_t maximum = std::min(CalcMaxTaikyuu(base), kShisetsuMaxKaishuuTaikyuu);
  const std::int32_t held = building->GetTaikyuu();
  if (n > o) {
    building->SetTaikyuu(std::min(held + n - o, maximum));
  } else if (held > maximum) {
    building->SetTaikyuu(maximum);
  }
}

// Moves a building of kinds 53 to 57 between bases, keeping its owner link and the bases' lists in
// step. A null base just detaches it; other kinds and invalid records are ignored.
void AttachShisetsuToKyoten(CShisetsuObj* building, CKyoten* base) {
  if (building == nullptr || !building->IsValid() || !IsAttachableFacilityKind(building)) return;
  CKyoten* previous = building->GetKyoten();
  if (previous != nullptr) previous->RemoveShisetsu(building);
  building->SetOwnerKyoten(base);
  if (base != nullptr) base->AddShisetsu(building);
  // The former base is refreshed last, once it no longer lists the building. Attaching again to
  // the same base skips this, and the new base is not refreshed here.
  if (previous != nullptr && previous != base) previous->Refresh();
}

// Districts are matched by index. Where either one is invalid the target keeps its own values, and
// fields other than these five are not touched.
void CopyKukakuSpecial(const CKyoten* source, CKyoten* target) {
  if (source == nullptr || target == nullptr) return;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    const CKukaku& from = source->District(d);
    CKukaku& to = target->District(d);
    if (!from.IsValid() || !to.IsValid()) continue;
    to.specialKind = from.specialKind;
    to.specialRotation = from.specialRotation;
    to.specialShown = from.specialShown;
    to.specialX = from.specialX;
    to.specialY = from.specialY;
  }
}
