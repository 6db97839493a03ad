// The renovation stat sums of a base: each design's statistic, strengthened by the base's
// districts changed to the design's related facility kinds.
#include "game/core/param_table.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/world.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace {

// The statistic that related districts shrink rather than enlarge.
constexpr std::int32_t kShrinkingDesignStat = 17;
// The design's linked kinds that count as its related facility kinds.
constexpr std::int32_t kFirstRelatedLink = 1;
constexpr std::int32_t kSecondRelatedLink = 2;

std::int32_t CountRelatedDistricts(const CKyoten* base, const CKaishuuDesign* design) {
  std::int32_t n = 0;
  for (std::int32_t link : {kFirstRelatedLink, kSecondRelatedLink}) {
    const std::int32_t kind = design->GetLinkedKind(link);
    if (kind != -1) n += CountDistrictsOfKind(base, kind);
  }
  return n;
}

std::int32_t RelatedDistrictRate(const CKyoten* base, const CKaishuuDesign* design) {
  return GetParam(ParamId::SIGEN_H07ZV_RELATEDSHISETSU_RATE) * CountRelatedDistricts(base, design) +
         100;
}

std::int32_t ScaleDesignStat(const CKaishuuDesign* design, std::int32_t n, std::int32_t rate) {
  const std::int32_t value = design->GetStat(n);
  return n == kShrinkingDesignStat ? value * 100 / rate : value * rate / 100;
}

// The slot in the 16-bit table of statistic n; -1 for a statistic kept elsewhere.
std::int32_t Stat16Slot(std::int32_t n) {
  return n >= 0 && n < 10 ? CKaishuuDesign::kStat16Slot[n] : -1;
}

}  // namespace

std::int32_t CKyoten::GetDesignStat(const CKyoten* base, std::int32_t n,
                                    const CKaishuuDesign* design) {
  if (base == nullptr || design == nullptr) return 0;
  return ScaleDesignStat(design, n, RelatedDistrictRate(base, design));
}

std::int32_t CKyoten::SumDesignStat(std::int32_t n, bool planned) const {
  std::int32_t sum = 0;
  for (std::int32_t slot = 0; slot < kDesignSlots; ++slot) {
    const CKaishuuDesign* design =
        planned && plannedDesigns_[slot] != nullptr ? plannedDesigns_[slot] : designs_[slot];
    // A design without the stat adds nothing whatever its related districts, which are
    // counted only for the others.
    if (design != nullptr && design->GetStat(n) != 0) sum += GetDesignStat(this, n, design);
  }
  return sum;
}

namespace {

// Whether any of the designs holds statistic a or b of the 16-bit table (by their slots).
bool AnyDesignHoldsStat16(std::span<CKaishuuDesign* const> designs, std::int32_t slotA,
                          std::int32_t slotB) {
  return std::any_of(designs.begin(), designs.end(), [&](const CKaishuuDesign* design) {
    return design != nullptr &&
           (design->GetStat16AtSlot(slotA) != 0 || design->GetStat16AtSlot(slotB) != 0);
  });
}

}  // namespace

std::array<std::int32_t, 2> CKyoten::SumDesignStatPair(std::int32_t a, std::int32_t b) const {
  std::array<std::int32_t, 2> sums{};
  // Most bases hold no design with either stat, and the soldier maximum sums its pair for
  // every base at every step: two stats of the 16-bit table are first looked for by their
  // slots, as reading a stat by its number costs more than the rest of the walk.
  const std::int32_t slotA = Stat16Slot(a);
  const std::int32_t slotB = Stat16Slot(b);
  if (slotA >= 0 && slotB >= 0 && !AnyDesignHoldsStat16(designs_, slotA, slotB)) return sums;
  for (const CKaishuuDesign* design : designs_) {
    // A design without either stat adds nothing whatever its related districts.
    if (design == nullptr || (design->GetStat(a) == 0 && design->GetStat(b) == 0)) continue;
    // The related districts are counted once for both stats.
    const std::int32_t rate = RelatedDistrictRate(this, design);
    sums[0] += ScaleDesignStat(design, a, rate);
    sums[1] += ScaleDesignStat(design, b, rate);
  }
  return sums;
}

std::array<std::int32_t, 2> CKyoten::SumSoldierDesignStats() const {
  // The districts only scale a design's own statistic: with no design holding either, the
  // sums are 0 whatever the districts, facility kinds and rates are.
  const CWorld* world = GetWorld();
  if (world == nullptr) return SumDesignStatPair(kMinpeiDesignStat, kKokudakaSoldiersDesignStat);
  const std::uint32_t revision = world->GetDesignStatsRevision();
  if (soldierStatsKnownZero_ && soldierStatsRevision_ == revision) return {};
  soldierStatsKnownZero_ = !AnyDesignHoldsStat16(designs_, Stat16Slot(kMinpeiDesignStat),
                                                 Stat16Slot(kKokudakaSoldiersDesignStat));
  soldierStatsRevision_ = revision;
  return soldierStatsKnownZero_ ? std::array<std::int32_t, 2>{}
                                : SumDesignStatPair(kMinpeiDesignStat, kKokudakaSoldiersDesignStat);
}
