// Renovation candidates.
#include "game/command/domestic/kaishuu_candidates.h"

#include "game/command/base_candidates.h"
#include "game/command/domestic/kaishuu_order.h"
#include "game/command/domestic/work_rates.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"

#include <algorithm>

namespace {

// Flag bits of a design.
constexpr std::int32_t kDesignNeedsUnlock8 = 0;
constexpr std::int32_t kDesignNeedsUnlock9 = 1;
constexpr std::int32_t kDesignNotOnMountain = 4;
constexpr std::int32_t kDesignNotAtBranchCastle = 5;
constexpr std::int32_t kDesignNeedsSlot2Design18or19 = 6;
constexpr std::int32_t kDesignNeedsGradedSlot2 = 7;
// The design flags above are bit numbers handed to HasFlag, while these are ready masks for the
// clan's flags: bit 8 is 256 and bit 9 is 512.
constexpr std::uint16_t kClanUnlock8 = 1u << 8;
constexpr std::uint16_t kClanUnlock9 = 1u << 9;
// The linked kinds that name the required district facility and attached building.
constexpr std::int32_t kLinkDistrictFacility = 0;
constexpr std::int32_t kLinkAttachedBuilding = 1;

CKaishuuDesign* KaishuuDesignAt(std::int32_t id) {
  CWorld* world = GetWorld();
  return world != nullptr ? world->GetKaishuuDesign(id) : nullptr;
}

// A missing design counts as grade 0, so an empty slot needs no test of its own.
std::int32_t DesignGrade(const CKaishuuDesign* design) {
  return design != nullptr ? design->GetDesignClass() : 0;
}

// What the tests read of the base or of the plan that stands for it.
struct KaishuuSlotView {
  const CKaishuuDesign* installed = nullptr;
  // Stays null under an edit plan, so the rule that a planned design shuts out the others does not
  // apply there.
  const CKaishuuDesign* planned = nullptr;
  const CKaishuuDesign* slot2 = nullptr;
  std::int32_t development[3] = {};
};

// Lets one set of tests serve both a real base and an edit plan. With a plan nothing is read from
// the base here; without one the base must exist. Slot 2 is read whichever slot is tested, because
// designs of other slots can depend on it.
KaishuuSlotView ViewKaishuuSlot(const CKyoten* base, std::int32_t slot,
                                const IKaishuuEditPlan* plan) {
  KaishuuSlotView view;
  for (std::int32_t i = 0; i < 3; ++i)
    view.development[i] = plan != nullptr ? plan->GetDevelopment(i) : base->GetDevelopment(i);
  if (plan != nullptr) {
    view.installed = plan->GetDesign(slot);
    view.slot2 = plan->GetDesign(2);
  } else {
    view.installed = base->GetDesign(slot);
    view.planned = base->GetPlannedDesign(slot);
    view.slot2 = base->GetDesign(2);
  }
  return view;
}

// Counts facilities in the valid open districts against two required numbers. A kind of -1 in
// either place drops the whole demand; a kind of 0 is not tested. Kinds 5 and 7 with values 2 and
// 1 need two districts of kind 5 and one of kind 7.
bool MeetsDistrictKinds(const CKyoten* base, const CKaishuuDesign& design) {
  const std::int32_t kind0 = design.GetRequirementKind(0);
  const std::int32_t kind1 = design.GetRequirementKind(1);
  if (kind0 == -1 || kind1 == -1) return true;
  std::int32_t c0 = 0;
  std::int32_t c1 = 0;
  for (std::int32_t d = 0; d < base->GetOpenDistrictCount() && d < CKyoten::kDistrictCount; ++d) {
    const CKukaku& district = base->District(d);
    if (!district.IsValid()) continue;
    if (district.facility.kind == kind0)
      ++c0;
    else if (district.facility.kind == kind1)
      ++c1;
  }
  if (kind0 != 0 && c0 < design.GetRequirementValue(0)) return false;
  return !(kind1 != 0 && c1 < design.GetRequirementValue(1));
}

// Unlike MeetsDistrictKinds this reads the special facility, and it looks at all districts, open
// or not.
bool HasDistrictFacility(const CKyoten* base, std::int32_t kind) {
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    const CKukaku& district = base->District(d);
    if (district.specialShown != 0 && district.specialKind == kind) return true;
  }
  return false;
}

// A building counts only when it names this base as its own and is one of the kinds 53 to 55
// besides being of the wanted kind.
bool HasAttachedBuilding(const CKyoten* base, std::int32_t kind) {
  for (const CShisetsuObj* building : base->Shisetsu()) {
    if (building != nullptr && building->GetKyoten() == base && building->IsKind53to55() &&
        building->IsKindId(kind))
      return true;
  }
  return false;
}

bool HasOfficerOfLineage(const CKyoten* base, std::int32_t lineage) {
  for (const CBushou* officer : *base->Residents(0))
    if (officer != nullptr && officer->lineage == lineage) return true;
  return false;
}

// Without a world or a node the answer is false, so the site rule then lets the design through.
bool IsOnMountainNode(const CKyoten* base) {
  CWorld* world = GetWorld();
  const CMapNode* node = world != nullptr ? world->GetMapNode(base->GetNodeIndex()) : nullptr;
  return node != nullptr && (node->GetTerrainFlags() & CMapNode::kKeepKind8Flag) != 0;
}

// The first requirement of a design (neither the plain-grade option nor the planned design)
// that the base or the plan standing for it fails, in the order the design page explains
// them; all must pass.
KaishuuRequirement FirstFailedKaishuuRequirement(const CKyoten* base, const CSeiryoku* clan,
                                                 const CKaishuuDesign& design,
                                                 const KaishuuSlotView& view) {
  using R = KaishuuRequirement;
  // A base without a clan has no flags, so a design that needs an unlock fails for it.
  const std::uint16_t clanFlags = clan != nullptr ? clan->GetFlags() : 0;
  if (design.HasFlag(kDesignNeedsUnlock8) && (clanFlags & kClanUnlock8) == 0) return R::kUnlockA;
  if (design.HasFlag(kDesignNeedsUnlock9) && (clanFlags & kClanUnlock9) == 0) return R::kUnlockB;
  // District and building demands are read from the base itself even under an edit plan; only the
  // slot 2 design and the development come from the view.
  const std::int32_t facility = design.GetLinkedKind(kLinkDistrictFacility);
  if (!MeetsDistrictKinds(base, design) || (facility != -1 && !HasDistrictFacility(base, facility)))
    return R::kDistrictKind;
  const std::int32_t building = design.GetLinkedKind(kLinkAttachedBuilding);
  if (building != -1 && !HasAttachedBuilding(base, building)) return R::kFacilityKind;
  if (design.HasFlag(kDesignNeedsSlot2Design18or19)) {
    const std::int32_t id = view.slot2 != nullptr ? view.slot2->GetIndex() : -1;
    if (id != 18 && id != 19) return R::kWalls;
  }
  if (design.HasFlag(kDesignNeedsGradedSlot2) &&
      !(view.slot2 != nullptr && view.slot2->IsValid() && DesignGrade(view.slot2) > 1))
    return R::kWalls;
  for (std::int32_t i = 0; i < 3; ++i) {
    // A negative minimum means no demand. A value equal to the minimum passes: 300 meets 300, 299
    // does not.
    const std::int32_t minimum = design.GetExtraValue(i);
    if (minimum >= 0 && minimum > view.development[i]) return R::kDevelopment;
  }
  if (design.HasFlag(kDesignNotOnMountain) && IsOnMountainNode(base)) return R::kSite;
  if (design.HasFlag(kDesignNotAtBranchCastle) && base->IsShijou()) return R::kSite;
  // This one design needs both a base for which IsHonjou holds and a resident officer of the set
  // lineage; lacking either gives the same answer.
  if (design.GetIndex() == kaishuu_candidates::kLineageDesign &&
      !(base->IsHonjou() && HasOfficerOfLineage(base, kaishuu_candidates::kLineageOfDesign28)))
    return R::kLineage;
  return R::kMet;
}

bool PassesKaishuuRequirements(const CKyoten* base, const CSeiryoku* clan,
                               const CKaishuuDesign& design, const KaishuuSlotView& view) {
  return FirstFailedKaishuuRequirement(base, clan, design, view) == KaishuuRequirement::kMet;
}

// The predecessor of the design resolves to the given design (none resolves to none).
bool IsKaishuuSuccessorOf(const CKaishuuDesign& design, const CKaishuuDesign* predecessor) {
  // The link runs from the later design back to the earlier one, whatever the method's name
  // suggests, and must be the very object given.
  return design.GetNextDesign() == predecessor;
}

}  // namespace

// Both order lists of the base are searched, so a renovation is found whether it is away or
// staying. Orders on other slots do not count, as each slot is tested by itself.
bool HasRunningKaishuuOnSlot(const CKyoten* base, std::int32_t slot) {
  for (const auto* list : {&base->AwayOrders(), &base->StayingOrders()}) {
    for (const CMeirei* order : *list) {
      if (order == nullptr || order->GetKind() != kaishuu_candidates::kKindKaishuu) continue;
      const auto* renovation = dynamic_cast<const CMeireiKaishuu*>(order);
      if (renovation != nullptr && renovation->GetPart() == slot) return true;
    }
  }
  return false;
}

// Appends without clearing the list and counts only what it added. The category is not tested, so
// a null design collects the designs without a predecessor from all slots.
std::int32_t CollectKaishuuSuccessors(GameList<CKaishuuDesign*>& list,
                                      const CKaishuuDesign* design) {
  std::int32_t n = 0;
  for (std::int32_t id = 0; id < CKaishuuDesign::kCount; ++id) {
    CKaishuuDesign* candidate = KaishuuDesignAt(id);
    if (candidate == nullptr || !IsKaishuuSuccessorOf(*candidate, design)) continue;
    list.push_back(candidate);
    ++n;
  }
  return n;
}

// The new design takes the installed one's place, so only the difference is added. With 50 used,
// 70 allowed and 10 installed, a design of 30 just fits: 30 - 10 + 50 = 70.
bool FitsKaishuuCost(const CKyoten* base, const CKaishuuDesign* design) {
  if (base == nullptr || design == nullptr) return false;
  const CKaishuuDesign* installed = base->GetDesign(design->GetCategory());
  const std::int32_t replaced = installed != nullptr ? installed->GetCost() : 0;
  // The used cost counts a slot's planned design where it costs more than the installed one.
  return design->GetCost() - replaced + GetPlannedCost(base) <= CKyoten::GetMaxCost(base, false);
}

// Takes the designs of the slot in id order by one of three routes: plain grade, already planned,
// or ordinary. Only the ordinary route tests succession, cost and requirements. Appends to the
// list and answers the number added.
std::int32_t BuildKaishuuCandidates(GameList<CKaishuuDesign*>& list, const CKyoten* base,
                                    std::int32_t slot, std::int32_t* affordable,
                                    const IKaishuuEditPlan* plan) {
  if (IsTutorialRunning()) {
    list.push_back(KaishuuDesignAt(kaishuu_candidates::kTutorialDesign));
    return 1;
  }
  if (base == nullptr) return 0;
  const CGundan* corps = base->GetGundan();
  const CSeiryoku* clan = base->GetSeiryoku();
  // A plan can do without a corps because its designs are not tested against gold.
  if (plan == nullptr && corps == nullptr) return 0;
  const KaishuuSlotView view = ViewKaishuuSlot(base, slot, plan);
  if (affordable != nullptr) *affordable = 1;
  std::int32_t n = 0;
  const auto append = [&](CKaishuuDesign* design) {
    list.push_back(design);
    ++n;
  };
  for (std::int32_t id = 0; id < CKaishuuDesign::kCount; ++id) {
    CKaishuuDesign* design = KaishuuDesignAt(id);
    // The slot's category first: the cost test of every other design is wasted work.
    if (design == nullptr || design->GetCategory() != slot) continue;
    // A plan may jump to any design but the installed one, while a real base moves one link along
    // the chain.
    const bool successor =
        plan != nullptr ? design != view.installed : IsKaishuuSuccessorOf(*design, view.installed);
    const bool fits = plan != nullptr ? plan->FitsCost(design) : FitsKaishuuCost(base, design);
    // The price must be strictly below the corps' gold: 500 gold does not buy a design of 500.
    const bool canPay = plan != nullptr || design->GetGoldCost() < corps->GetGold();
    // Plain grade is the way back from another grade, so it is offered only when the installed
    // design is not plain itself. In slot 6 this holds for one design alone; its other plain
    // designs go through the ordinary tests.
    if (DesignGrade(design) == kaishuu_candidates::kPlainGrade &&
        (slot != 6 || id == kaishuu_candidates::kPlainDesignOfSlot6)) {
      if (view.installed != nullptr &&
          DesignGrade(view.installed) != kaishuu_candidates::kPlainGrade && canPay)
        append(design);
      continue;
    }
    // A planned design only has to be paid for. While one is planned, the other ordinary designs
    // are left out by the test that follows.
    if (design == view.planned) {
      if (canPay) append(design);
      continue;
    }
    if (!successor || view.planned != nullptr || !fits) continue;
    if (!PassesKaishuuRequirements(base, clan, *design, view)) continue;
    // The flag turns 0 when a design passes every test but gold while the list is still empty, and
    // returns to 1 when a later ordinary design can be paid.
    if (canPay) {
      append(design);
      if (affordable != nullptr) *affordable = 1;
    } else if (affordable != nullptr && list.empty()) {
      *affordable = 0;
    }
  }
  return n;
}

// Candidates are built before the tests for a running order and the final grade, so the flag can
// be filled even when those refuse. It is not written when the delegation rule refuses.
bool CanKaishuuSlot(const CKyoten* base, std::int32_t slot, std::int32_t* affordable,
                    bool ignoreDelegation, bool playerRequest) {
  if (base == nullptr || !PassesDelegationRule(base, delegation_category::kRenovation,
                                               ignoreDelegation, playerRequest, nullptr))
    return false;
  // A fresh list for each call, because the affordable flag depends on the list being empty.
  GameList<CKaishuuDesign*> scratch;
  if (BuildKaishuuCandidates(scratch, base, slot, affordable, nullptr) == 0) return false;
  if (HasRunningKaishuuOnSlot(base, slot)) return false;
  const CKaishuuDesign* installed = base->GetDesign(slot);
  return !(installed != nullptr && DesignGrade(installed) == kaishuu_candidates::kFinalGrade);
}

// Answers for the base as it stands, without a plan, and leaves out gold, cost and succession. A
// missing base or design counts as met.
KaishuuRequirement CheckKaishuuRequirements(const CKyoten* base, const CKaishuuDesign* design) {
  if (base == nullptr || design == nullptr) return KaishuuRequirement::kMet;
  // Clamped so that the category cannot lead outside the base's design slots.
  const std::int32_t slot = std::clamp(design->GetCategory(), 0, CKyoten::kDesignSlots - 1);
  return FirstFailedKaishuuRequirement(base, base->GetSeiryoku(), *design,
                                       ViewKaishuuSlot(base, slot, nullptr));
}

// A base is listed once, at its first slot that can be renovated. The flag is only ever lowered
// here, and only while the list is empty, so the caller must set it beforehand.
std::int32_t ListKaishuuKyoten(GameList<CKyoten*>& list, const CGundan* corps,
                               std::int32_t* affordable, bool ignoreDelegation,
                               bool playerRequest) {
  if (corps == nullptr) return 0;
  std::int32_t n = 0;
  for (CKyoten* base : corps->MemberBases()) {
    if (!CanIssueAnyCommandAtBase(base, -1, CommandAtBaseOptions{})) continue;
    for (std::int32_t slot = 0; slot < kaishuu_candidates::kSlotCount; ++slot) {
      // Set anew for each slot, as CanKaishuuSlot can return without writing it.
      std::int32_t slotAffordable = 1;
      if (CanKaishuuSlot(base, slot, &slotAffordable, ignoreDelegation, playerRequest)) {
        list.push_back(base);
        ++n;
        break;
      }
      if (affordable != nullptr && slotAffordable == 0 && list.empty()) *affordable = 0;
    }
  }
  return n;
}

std::int32_t CalcKaishuuDays(const GameList<CBushou*>& officers, const CKaishuuDesign* design) {
  if (officers.empty() || design == nullptr || officers.front() == nullptr) return 0;
  // Only a base has slot progress; an officer on the road or in a unit has none to read.
  const CKyoten* base = AsKyoten(officers.front()->GetLocationObject());
  if (base == nullptr) return 0;
  std::int32_t slot = design->GetCategory();
  if (slot < 0 || slot >= CKyoten::kDesignSlots) slot = 0;
  // Kept at 1 or more because it is the divisor below.
  const std::int32_t w = std::max(1, CalcKukakuWorkPoints(officers, false));
  // Adding w - 1 rounds up to whole days: with 100 work, 30 done and 20 a day, (70 + 19) / 20
  // gives 4.45, which is cut to 4.
  const float days =
      static_cast<float>(design->GetWorkAmount() - base->GetDesignProgress(slot) + w - 1) /
      static_cast<float>(w);
  return static_cast<std::int32_t>(days * 100.0f / 100.0f);
}
