// Facilities and renovations of a base that depend on special buildings it no longer has.
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_cells.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/game_rules.h"
#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <array>
#include <string>
#include <vector>

namespace {

// Special buildings: the resource-site workshops (56, 57) and the two buildings a
// renovation of slot 6 may need (54, 55).
constexpr std::int32_t kWorkshopKindA = 56;
constexpr std::int32_t kWorkshopKindB = 57;
constexpr std::int32_t kSpecialKind54 = 54;
constexpr std::int32_t kSpecialKind55 = 55;
// The resource kind that needs a workshop.
constexpr std::int32_t kWorkshopResourceKind = 74;
// The renovation slot that may need a special building, and the design it falls back to.
constexpr std::int32_t kDependentDesignSlot = 6;
// Step 2 also compares the installed design with this one, so a base that has already fallen back
// is neither changed nor reported again.
constexpr std::int32_t kFallbackDesign = 48;
constexpr std::int32_t kOrderKindConstruction = 8;
constexpr std::int32_t kOrderKindRenovation = 15;
// The player's notices: title and text of the facility fallback, then per reason.
constexpr std::int32_t kMsgFacilityTitle = 19386;
constexpr std::int32_t kMsgFacilityText = 16902;
// Both arrays are indexed by the result of DesignRevocationReason, so their order must follow its
// codes: reason 1 takes title 19388 and text 16904.
constexpr std::array<std::int32_t, 3> kMsgDesignTitles = {19387, 19388, 19389};
constexpr std::array<std::int32_t, 3> kMsgDesignTexts = {16903, 16904, 16905};
constexpr std::int32_t kRevocationLogCategory = 0;

// Gathered once per call of RevokeDependentFacilities and read by its three steps, so all of them
// judge the base by the same set of buildings.
struct SpecialBuildings {
  bool workshop = false;
  bool kind54 = false;
  bool kind55 = false;
};

// A null entry, or a building without a kind record, gets id -1 and matches nothing. Each flag
// stays set once a match is found, and only the kind is compared, not the building's state.
SpecialBuildings FindSpecialBuildings(const CKyoten* base) {
  SpecialBuildings found;
  for (const CShisetsuObj* building : base->Shisetsu()) {
    const CShisetsu* kind = building != nullptr ? building->GetShisetsu() : nullptr;
    const std::int32_t id = kind != nullptr ? kind->GetIndex() : -1;
    found.workshop = found.workshop || id == kWorkshopKindA || id == kWorkshopKindB;
    found.kind54 = found.kind54 || id == kSpecialKind54;
    found.kind55 = found.kind55 || id == kSpecialKind55;
  }
  return found;
}

// A kind without a record counts as not needing a workshop, so such a facility or order is left
// alone.
bool NeedsWorkshop(std::int32_t kind) {
  const CWorld* world = GetWorld();
  const CShisetsu* record = world != nullptr ? world->GetShisetsu(kind) : nullptr;
  return record != nullptr && record->ResourceKind == kWorkshopResourceKind;
}

// The reason the design cannot stay in slot 6 (0 workshop, 1 kind 54, 2 kind 55); -1 when
// it can.
std::int32_t DesignRevocationReason(const CKaishuuDesign* design, const SpecialBuildings& have) {
  // No design means nothing to revoke. This covers an empty slot as well as an order for which no
  // design is found.
  if (design == nullptr) return -1;
  // The workshop test comes first and wins: a design linked to 74 at position 0 and to 54 at
  // position 3, at a base with neither building, gives 0 and not 1.
  if (!have.workshop && design->GetLinkedKind(0) == kWorkshopResourceKind) return 0;
  if (!have.kind54 && design->GetLinkedKind(3) == kSpecialKind54) return 1;
  if (!have.kind55 && design->GetLinkedKind(3) == kSpecialKind55) return 2;
  return -1;
}

// Decides whether a change is reported, not whether it is made. A base without a corps is never
// reported.
bool IsOfPlayerLordCorpsForRevocation(const CKyoten* base) {
  const CGundan* corps = base->GetGundan();
  return corps != nullptr && corps->IsPlayerLordCorps();
}

// A report to the player dated the previous day, with the corps' best officer speaking.
void ReportRevocation(const CKyoten* base, std::int32_t titleMsg, std::int32_t textMsg) {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  CSeiryoku* player = state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
  if (player == nullptr) return;
  ISimPresentation& ui = GetSimPresentation();
  CBushou* officer = PickBestOfficer(base->GetGundan(), nullptr);
  const MsgArg baseArg = MsgArg::Of(static_cast<const CMapObject*>(base));
  const std::string title = ui.GetMsg(titleMsg, &baseArg, 1);
  // The text takes its arguments in this order: officer, the player's daimyou, base. The title
  // takes the base alone.
  const MsgArg textArgs[] = {MsgArg::Of(officer), MsgArg::Of(player->GetDaimyou()), baseArg};
  CGameDate yesterday;
  PostActionLogDated(GetYesterdayDate(yesterday), kRevocationLogCategory, 0,
                     ui.GetMsg(textMsg, textArgs, 3), player, officer, title.c_str());
}

// The live orders at the base that have not finished, copied so that ending them does not disturb
// the walk.
std::vector<CMeirei*> RunningOrdersAt(const CKyoten* base) {
  std::vector<CMeirei*> orders;
  // Without a manager the list stays empty and the callers' loops do nothing.
  if (CMeireiManager* manager = GetMeireiManager(); manager != nullptr) {
    for (CMeirei* order : manager->LiveOrders()) {
      if (order != nullptr && order->GetKyoten() == base && !order->IsFinished())
        orders.push_back(order);
    }
  }
  return orders;
}

void EndDependentOrder(CMeirei* order) {
  if (IGameRules* rules = GetGameRules(); rules != nullptr) rules->EndMeireiNow(order);
}

void ClearPlannedDesign(CKyoten* base) {
  base->SetPlannedDesign(kDependentDesignSlot, nullptr, 0);
  if (CShisetsuObj* building = base->GetMainBuilding(); building != nullptr)
    building->GetDisplayModel();
}

// Step 1: resource-site facilities fall back to their category's basic facility.
void RevokeWorkshopFacilities(IKyotenRuleServices& s, CKyoten* base) {
  // Collected over all districts, so a base that loses several facilities sends one report.
  bool tell = false;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    CKukaku& district = base->District(d);
    if (!district.IsValid() || !NeedsWorkshop(district.facility.kind)) continue;
    const std::int32_t category = district.GetCategory();
    // A category outside 0 to 2 has no basic facility; kNoKind then takes the place of the old
    // kind.
    const std::int32_t basic =
        category >= 0 && category <= 2
            ? CShisetsu::kBasicFacilityKinds[static_cast<std::size_t>(category)]
            : CKukakuShisetsu::kNoKind;
    // Nothing to replace when the basic kind is already there; without this test every call would
    // set it anew and report it.
    if (basic == district.facility.kind) continue;
    // The earlier kind is dropped and the state set to complete before the clearing, so an
    // unfinished change of the old facility does not carry over into it.
    district.facility.previousKind = CKukakuShisetsu::kNoKind;
    district.facility.state = CKukakuShisetsu::kStateComplete;
    ClearDistrictFacility(base, d);
    SetDistrictFacility(base, d, basic, CKukakuShisetsu::kStateComplete, 0);
    // Capacities must follow the new facility before the clamp, which cuts cells and base values
    // to the maxima; in the other order it would measure against the old facility's.
    RecomputeDistrictCapacities(base);
    ClampCellsToCapacity(base);
    if (!s.HasShisetsuUpgrades(basic, base, &district)) district.furtherByte = 0;
    tell = tell || IsOfPlayerLordCorpsForRevocation(base);
  }
  // Runs even if no district changed, since an order may aim at a workshop facility that is not
  // yet in place. Ending an order does not set tell.
  for (CMeirei* order : RunningOrdersAt(base)) {
    if (order->IsKind(kOrderKindConstruction) &&
        NeedsWorkshop(s.GetConstructionFacilityKind(order)))
      EndDependentOrder(order);
  }
  if (tell) ReportRevocation(base, kMsgFacilityTitle, kMsgFacilityText);
}

}  // namespace

// Brings the base in line with the special buildings it still has: installed facilities and their
// orders first, then the design in slot 6, then the renovations under way. Does nothing without a
// base, the rule services or a world. A second call with the same buildings finds nothing left to
// replace.
void RevokeDependentFacilities(CKyoten* base) {
  IKyotenRuleServices* s = GetKyotenRuleServices();
  CWorld* world = GetWorld();
  if (base == nullptr || s == nullptr || world == nullptr) return;
  const SpecialBuildings have = FindSpecialBuildings(base);
  if (!have.workshop) RevokeWorkshopFacilities(*s, base);

  // Step 2: the installed design of slot 6.
  CKaishuuDesign* fallback = world->GetKaishuuDesign(kFallbackDesign);
  const CKaishuuDesign* installed = base->GetDesign(kDependentDesignSlot);
  const std::int32_t reason = DesignRevocationReason(installed, have);
  // Example: the design is linked to 54 at position 3 and the base has no building of kind 54. The
  // reason is 1, design 48 is installed and the plan for the slot is cleared.
  if (reason >= 0 && installed != fallback) {
    base->SetDesign(kDependentDesignSlot, fallback);
    ClearPlannedDesign(base);
    if (IsOfPlayerLordCorpsForRevocation(base)) {
      const auto r = static_cast<std::size_t>(reason);
      ReportRevocation(base, kMsgDesignTitles[r], kMsgDesignTexts[r]);
    }
  }

  // Step 3: renovations of slot 6 toward such a design.
  bool ended = false;
  for (CMeirei* order : RunningOrdersAt(base)) {
    if (!order->IsKind(kOrderKindRenovation)) continue;
    // Starts at -1 so that an order for which no slot is filled in cannot pass for slot 6.
    std::int32_t slot = -1;
    const CKaishuuDesign* design = s->GetRenovationDesign(order, &slot);
    if (slot != kDependentDesignSlot || DesignRevocationReason(design, have) < 0) continue;
    EndDependentOrder(order);
    ended = true;
  }
  // Once after the walk is enough, as all the ended orders share slot 6. The plan stays if no
  // order was ended here, because it may belong to a renovation that is still allowed.
  if (ended) ClearPlannedDesign(base);
}
