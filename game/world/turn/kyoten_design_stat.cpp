// The renovation stat sums of a base: each design's statistic, strengthened by the base's
// districts changed to the design's related facility kinds.
#include "game/core/param_table.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"

#include <array>
#include <cstdint>
#include <optional>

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

// The facility kinds of a base's districts that CountDistrictsOfKind counts (valid
// districts with a new facility), read in one pass for all of a base's designs.
class NewFacilityKinds {
 public:
  explicit NewFacilityKinds(const CKyoten* base) {
    for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
      const CKukaku& district = base->District(d);
      const CKukakuShisetsu& facility = district.facility;
      // An unchanged kind is no new facility: most districts stop at this test.
      if (facility.kind == facility.previousKind) continue;
      if (district.IsValid() && facility.HasNewFacility()) kinds_[count_++] = facility.kind;
    }
  }

  std::int32_t CountRelated(const CKaishuuDesign* design) const {
    std::int32_t n = 0;
    for (std::int32_t link : {kFirstRelatedLink, kSecondRelatedLink}) {
      const std::int32_t kind = design->GetLinkedKind(link);
      if (kind == -1) continue;
      for (std::int32_t i = 0; i < count_; ++i) n += kinds_[i] == kind ? 1 : 0;
    }
    return n;
  }

 private:
  std::array<std::uint8_t, CKyoten::kDistrictCount> kinds_{};
  std::int32_t count_ = 0;
};

std::int32_t ScaleDesignStat(const CKaishuuDesign* design, std::int32_t n, std::int32_t rate) {
  const std::int32_t value = design->GetStat(n);
  return n == kShrinkingDesignStat ? value * 100 / rate : value * rate / 100;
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
    sum += GetDesignStat(this, n, design);
  }
  return sum;
}

std::array<std::int32_t, 2> CKyoten::SumDesignStatPair(std::int32_t a, std::int32_t b) const {
  std::array<std::int32_t, 2> sums{};
  // The districts are read once for all designs, and only when a design has either stat.
  std::optional<NewFacilityKinds> kinds;
  for (const CKaishuuDesign* design : designs_) {
    // A design without either stat adds nothing whatever its related districts: most
    // designs, and the pair is summed for every base at every step.
    if (design == nullptr || (design->GetStat(a) == 0 && design->GetStat(b) == 0)) continue;
    if (!kinds) kinds.emplace(this);
    // The related districts are counted once for both stats.
    const std::int32_t rate =
        GetParam(ParamId::SIGEN_H07ZV_RELATEDSHISETSU_RATE) * kinds->CountRelated(design) + 100;
    sums[0] += ScaleDesignStat(design, a, rate);
    sums[1] += ScaleDesignStat(design, b, rate);
  }
  return sums;
}
