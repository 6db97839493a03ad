// The castle part lookups of the renovation pages.
#include "game/command/domestic/kaishuu_views.h"

#include "game/command/edit/kyoten_edit_values.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_sources.h"

namespace {

namespace kv = kaishuu_views;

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
      return 0;
  }
}

}  // namespace

std::int32_t GetKaishuuSlotDesign(const CKyoten* base, std::int32_t category, std::int32_t slot) {
  if (base == nullptr || category < 0 || category > kv::kFacilityCategory || slot < 0 ||
      slot >= kv::kSlotCount)
    return kv::kNoDesign;
  if (category == kv::kFacilityCategory)
    return slot >= kv::kFirstFacilitySlot ? slot + kv::kFacilitySlotDesignOffset : kv::kNoDesign;
  if (slot >= kv::kTreeSlots) return kv::kNoDesign;
  const kv::SlotRow& row = kv::kSlotRows[static_cast<std::size_t>(category)];
  const auto s = static_cast<std::size_t>(slot);
  if (!row.onMountain[s] && IsKaishuuMountainSite(base)) return kv::kNoDesign;
  if (!row.inBranch[s] && !base->IsHonjou()) return kv::kNoDesign;
  return row.design[s];
}

std::int32_t GetKaishuuAppearance(const CKyoten* base) {
  if (base == nullptr) return kv::kNoAppearance;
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
  KyotenEditValues next = now;
  next.SetDesign(category, const_cast<CKaishuuDesign*>(design));
  std::size_t shown = 0;
  for (std::int32_t kind = 0; kind < kv::kValueKinds && shown < result.kinds.size(); ++kind) {
    if (!ChangesKaishuuValue(kind, *design, *installed)) continue;
    result.kinds[shown] = kind;
    result.before[shown] = KaishuuValueOf(kind, now);
    result.after[shown] = KaishuuValueOf(kind, next);
    ++shown;
  }
  return result;
}
