// The castle part lookups of the renovation pages.
#include "game/command/domestic/kaishuu_views.h"

#include "game/command/domestic/kaishuu_candidates.h"
#include "game/command/edit/kyoten_edit_values.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_sources.h"
#include "game/world/corps/gundan.h"
#include "game/world/world.h"

namespace {

namespace kv = kaishuu_views;

// Without a source table a site counts as flat ground, so slots closed on mountains stay open
// there. The base is dereferenced, so callers test it for null first.
bool IsKaishuuMountainSite(const CKyoten* base) {
  IKyotenSources* sources = GetKyotenSources();
  return sources != nullptr && sources->IsMountainNode(base->GetNodeIndex());
}

// The design stats that the blockade, storm, soldier and popularity values add up.
constexpr std::int32_t kBlockadeStat = 0;
constexpr std::int32_t kStormStat = 1;
constexpr std::int32_t kMilitiaStat = 8;
constexpr std::int32_t kCoreSoldierStat = 9;
constexpr std::int32_t kPopularityStat = 10;

std::int32_t KaishuuStatOf(const CKaishuuDesign* design, std::int32_t n) {
  return design != nullptr ? design->GetStat(n) : 0;
}

// Whether the new design changes the kind against the installed one.
bool ChangesKaishuuValue(std::int32_t kind, const CKaishuuDesign& next,
                         const CKaishuuDesign& installed) {
  // Compares one raw stat of the two designs. A blockade or storm row is therefore chosen by the
  // stat and not by the rank shown later, and stays listed even where both sums give the same
  // rank.
  const auto differs = [&](std::int32_t n) {
    return KaishuuStatOf(&next, n) != KaishuuStatOf(&installed, n);
  };
  switch (kind) {
    case kv::kMaxHp:
      return next.GetTaikyuuBonus() != installed.GetTaikyuuBonus();
    case kv::kBlockade:
      return differs(kBlockadeStat);
    case kv::kStorm:
      return differs(kStormStat);
    case kv::kMaxSoldiers:
      return differs(kMilitiaStat) || differs(kCoreSoldierStat);
    case kv::kMaxPopularity:
      return differs(kPopularityStat);
    // The two delivery kinds look at the new design's class alone. Installing a class 2 design
    // lists the horses whatever stood before, while replacing one by a design of another class
    // lists no horse row.
    case kv::kDeliveredHorses:
      return next.GetDesignClass() == kv::kHorseDeliveryClass;
    case kv::kDeliveredMuskets:
      return next.GetDesignClass() == kv::kMusketDeliveryClass;
    default:
      // The population, harvest and income estimates have no working-copy form yet.
      return false;
  }
}

// The kind's value over the working copy's designs.
std::int32_t KaishuuValueOf(std::int32_t kind, const KyotenEditValues& copy) {
  const CKyoten* base = copy.GetKyoten();
  switch (kind) {
    case kv::kMaxHp:
      return copy.Get(KyotenEditValues::kMaxDurability);
    case kv::kBlockade:
      // The stat is summed over the copy's designs and only then turned into a rank, so one
      // swapped design is judged together with the parts that stay.
      return TaihouiRankOf(copy.SumDesignStat(kBlockadeStat));
    case kv::kStorm:
      return TaikyoukouRankOf(copy.SumDesignStat(kStormStat));
    case kv::kMaxSoldiers:
      return copy.Get(KyotenEditValues::kMaxSoldiers);
    case kv::kMaxPopularity:
      return copy.Get(KyotenEditValues::kMaxSupport);
    case kv::kDeliveredHorses:
      return CalcTributeDeliveryOf(base, copy.GetDesign(kv::kFacilityCategory), false);
    case kv::kDeliveredMuskets:
      return CalcTributeDeliveryOf(base, copy.GetDesign(kv::kFacilityCategory), true);
    default:
      // Kinds 5 to 7 land here, but ChangesKaishuuValue turns them down first, so
      // CompareKaishuuStats does not list this 0.
      return 0;
  }
}

// The design page's guide texts.
constexpr std::int32_t kDesignMsgChoosable = 19359;
constexpr std::int32_t kDesignMsgChoosableFree = 19372;
constexpr std::int32_t kDesignMsgInstalled = 19360;
constexpr std::int32_t kDesignMsgInstalledFree = 19373;
constexpr std::int32_t kDesignMsgBeyondCapacity = 19355;
constexpr std::int32_t kDesignMsgNoGold = 19356;
constexpr std::int32_t kDesignMsgNotNow = 19363;
struct RequirementMsg {
  KaishuuRequirement requirement;
  std::int32_t msgId;
};
// A requirement without a row here gets no text of its own: GetKaishuuDesignReason goes on to the
// capacity and gold tests and may end at 19363.
constexpr RequirementMsg kRequirementMsgs[] = {
    {KaishuuRequirement::kUnlockA, 19361},      {KaishuuRequirement::kUnlockB, 19362},
    {KaishuuRequirement::kDistrictKind, 19417}, {KaishuuRequirement::kFacilityKind, 19418},
    {KaishuuRequirement::kWalls, 19419},        {KaishuuRequirement::kDevelopment, 19420},
};
// The condition page's guide texts.
constexpr std::int32_t kCategoryMsgOpen = 19353;
constexpr std::int32_t kCategoryMsgRunning = 19354;
constexpr std::int32_t kCategoryMsgNoFit = 19355;
constexpr std::int32_t kCategoryMsgPlainEnclosure = 19422;
constexpr std::int32_t kCategoryMsgPlainFacility = 19423;
constexpr std::int32_t kCategoryMsgFinal = 19424;
constexpr std::int32_t kCategoryMsgNoGold = 19356;
constexpr std::int32_t kCategoryMsgNothing = 19357;
constexpr std::int32_t kEnclosureCategory = 5;
constexpr std::int32_t kWallsCategory = 2;
constexpr std::int32_t kPlainEnclosureDesign = 40;
constexpr std::int32_t kPlainWallsDesign = 16;
constexpr std::int32_t kPlainFacilityDesign = 48;
constexpr std::int32_t kFinalKind = 7;
// The facility designs the condition page weighs for the capacity.
constexpr std::int32_t kFirstWeighedFacility = 48;
// With the slot offset of 42, designs 48 to 53 are slots 6 to 11. Designs 54 to 58 in slots 12 to
// 16 do not count as a possible fit.
constexpr std::int32_t kLastWeighedFacility = 53;

std::int32_t DesignIndexOf(const CKaishuuDesign* design) {
  return design != nullptr ? design->GetIndex() : kv::kNoDesign;
}

// Some design of the category's slots other than the installed one fits the capacity.
bool AnyOtherKaishuuDesignFits(const CKyoten* base, std::int32_t category) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return false;
  const std::int32_t installed = DesignIndexOf(base->GetDesign(category));
  const auto fits = [&](std::int32_t id) {
    return id != kv::kNoDesign && id != installed &&
           FitsKaishuuCost(base, world->GetKaishuuDesign(id));
  };
  if (category == kv::kFacilityCategory) {
    for (std::int32_t id = kFirstWeighedFacility; id <= kLastWeighedFacility; ++id)
      if (fits(id)) return true;
    return false;
  }
  // GetKaishuuSlotDesign has already turned the slots closed at this base into kNoDesign, so a
  // design that only suits another site cannot count as a fit.
  for (std::int32_t slot = 0; slot < kv::kTreeSlots; ++slot)
    if (fits(GetKaishuuSlotDesign(base, category, slot))) return true;
  return false;
}

}  // namespace

std::int32_t GetKaishuuDesignReason(const CKyoten* base, const CKaishuuDesign* design,
                                    bool enabled) {
  if (base == nullptr || design == nullptr) return 0;
  const bool takesPoints = design->GetCost() > 0;
  if (enabled) return takesPoints ? kDesignMsgChoosable : kDesignMsgChoosableFree;
  const std::int32_t category = design->GetCategory();
  if (category < 0 || category >= CKyoten::kDesignSlots) return kDesignMsgNotNow;
  const CKaishuuDesign* installed = base->GetDesign(category);
  // Compares addresses, so the design must be the very record the base points to. This comes
  // before the requirements so that an installed design is named as such even if a requirement
  // fails for it.
  if (design == installed) return takesPoints ? kDesignMsgInstalled : kDesignMsgInstalledFree;
  const KaishuuRequirement failed = CheckKaishuuRequirements(base, design);
  for (const RequirementMsg& row : kRequirementMsgs)
    if (row.requirement == failed) return row.msgId;
  // Capacity and gold are weighed just for a design whose link leads to the installed one; others
  // get 19363. Capacity goes first, so a design beyond both gets 19355. Without a corps the gold
  // test is skipped.
  if (design->GetNextDesign() == installed) {
    if (!FitsKaishuuCost(base, design)) return kDesignMsgBeyondCapacity;
    const CGundan* corps = base->GetGundan();
    if (corps != nullptr && corps->GetGold() < design->GetGoldCost()) return kDesignMsgNoGold;
  }
  return kDesignMsgNotNow;
}

std::int32_t GetKaishuuCategoryReason(const CKyoten* base, std::int32_t category, bool enabled) {
  if (base == nullptr || category < 0 || category >= CKyoten::kDesignSlots) return 0;
  // Unlike the design page, this asks the rule again even for an enabled button, and gives no text
  // when the rule says no.
  if (enabled) return CanKaishuuSlot(base, category, nullptr, false, true) ? kCategoryMsgOpen : 0;
  if (HasRunningKaishuuOnSlot(base, category)) return kCategoryMsgRunning;
  if (!AnyOtherKaishuuDesignFits(base, category)) return kCategoryMsgNoFit;
  const CKaishuuDesign* installed = base->GetDesign(category);
  const bool planned = base->GetPlannedDesign(category) != nullptr;
  // Needs all of these: enclosure design 40, nothing planned for the slot, and walls design 16.
  // With walls design 17 the same enclosure goes on to the class and candidate tests.
  if (category == kEnclosureCategory && DesignIndexOf(installed) == kPlainEnclosureDesign &&
      !planned && DesignIndexOf(base->GetDesign(kWallsCategory)) == kPlainWallsDesign)
    return kCategoryMsgPlainEnclosure;
  if (category == kv::kFacilityCategory && DesignIndexOf(installed) == kPlainFacilityDesign &&
      !planned)
    return kCategoryMsgPlainFacility;
  if (installed != nullptr && installed->GetDesignClass() == kFinalKind) return kCategoryMsgFinal;
  GameList<CKaishuuDesign*> designs;
  // Starts at 1 so that the gold text appears only when BuildKaishuuCandidates sets it to 0. It is
  // tested before the count, so an empty list with nothing affordable gets 19356 and not 19357.
  std::int32_t affordable = 1;
  const std::int32_t n = BuildKaishuuCandidates(designs, base, category, &affordable, nullptr);
  if (affordable == 0) return kCategoryMsgNoGold;
  return n == 0 ? kCategoryMsgNothing : 0;
}

std::int32_t GetKaishuuSlotDesign(const CKyoten* base, std::int32_t category, std::int32_t slot) {
  if (base == nullptr || category < 0 || category > kv::kFacilityCategory || slot < 0 ||
      slot >= kv::kSlotCount)
    return kv::kNoDesign;
  if (category == kv::kFacilityCategory)
    return slot >= kv::kFirstFacilitySlot ? slot + kv::kFacilitySlotDesignOffset : kv::kNoDesign;
  if (slot >= kv::kTreeSlots) return kv::kNoDesign;
  const kv::SlotRow& row = kv::kSlotRows[static_cast<std::size_t>(category)];
  const auto s = static_cast<std::size_t>(slot);
  // The two rules are independent. In category 3, slot 3 (design 26) is closed on a mountain but
  // open in a branch castle, while slot 4 (design 28) is the reverse.
  if (!row.onMountain[s] && IsKaishuuMountainSite(base)) return kv::kNoDesign;
  if (!row.inBranch[s] && !base->IsHonjou()) return kv::kNoDesign;
  return row.design[s];
}

std::int32_t GetKaishuuAppearance(const CKyoten* base) {
  if (base == nullptr) return kv::kNoAppearance;
  // Only the low two bits of the level count, so levels 2 and 6 share a key. A branch castle of
  // level 6 on a mountain gives 4 x 2 + 2 + 1 = 11.
  return 4 * (base->GetLevel() & 3) + (IsKaishuuMountainSite(base) ? 2 : 0) +
         (base->IsHonjou() ? 0 : 1);
}

KaishuuStatComparison CompareKaishuuStats(const CKyoten* base, const CKaishuuDesign* design) {
  KaishuuStatComparison result;
  if (base == nullptr || design == nullptr) return result;
  const std::int32_t category = design->GetCategory();
  if (category < 0 || category >= CKyoten::kDesignSlots) return result;
  const CKaishuuDesign* installed = base->GetDesign(category);
  if (installed == nullptr) return result;
  // The edit dialog's working copy stands for the base: the live base is only read.
  KyotenEditValues now;
  now.InitFromKyoten(const_cast<CKyoten*>(base));
  // Copied before the swap, so the two copies differ in this one category and a difference in
  // values comes from the new design.
  KyotenEditValues next = now;
  next.SetDesign(category, const_cast<CKaishuuDesign*>(design));
  std::size_t shown = 0;
  // Stops after two rows, so the lower kinds win: a design that changes the durability, storm and
  // soldier values lists kinds 0 and 2 and drops 3.
  for (std::int32_t kind = 0; kind < kv::kValueKinds && shown < result.kinds.size(); ++kind) {
    if (!ChangesKaishuuValue(kind, *design, *installed)) continue;
    result.kinds[shown] = kind;
    result.before[shown] = KaishuuValueOf(kind, now);
    result.after[shown] = KaishuuValueOf(kind, next);
    ++shown;
  }
  return result;
}
