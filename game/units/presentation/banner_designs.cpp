// The banner design table, built from its ranges, and the fallback patterns.
#include "game/units/presentation/banner_designs.h"

#include <algorithm>
#include <array>

namespace {

// Consecutive design ids sharing one rule: the drawable counts up from `drawable` when
// `drawableStep` is 1; u = uBase + (id - first) x uStep, in atlas texels.
struct BannerDesignRange {
  std::int32_t first;
  std::int32_t last;
  std::int32_t drawable;
  std::int32_t drawableStep;
  float uBase;
  float uStep;
  float vTexels;
  std::int32_t alternate;
};

// The ranges cover 0..110 without gaps. A design left out would keep the zeroed record, whose
// drawable is 0 rather than kNoBannerDrawable.
constexpr BannerDesignRange kBannerDesignRanges[] = {
    {0, 0, kNoBannerDrawable, 0, 0, 0, 0, 0},
    {1, 23, 25, 0, 0, 44, 0, 0},
    {24, 46, 25, 0, 0, 44, 336, 1},
    {47, 60, 26, 0, 0, 66, 0, 0},
    {61, 74, 26, 0, 0, 66, 168, 0},
    {75, 84, kNoBannerDrawable, 0, 0, 0, 0, 0},
    {85, 91, 10, 1, 0, 0, 0, 0},
    {92, 97, 18, 1, 0, 0, 0, 0},
    {98, 98, 17, 0, 0, 0, 0, 0},
    {99, 100, kNoBannerDrawable, 0, 0, 0, 0, 0},
    {101, 108, 10, 1, 256, 0, 0, 0},
    {109, 110, 17, 0, 512, 256, 0, 0},
};

constexpr std::array<BannerDesign, kBannerDesignCount> BuildBannerDesignTable() {
  std::array<BannerDesign, kBannerDesignCount> table{};
  for (const BannerDesignRange& r : kBannerDesignRanges) {
    for (std::int32_t id = r.first; id <= r.last; ++id) {
      const std::int32_t k = id - r.first;
      // Design 87 is k = 2 in the range from 85, so its drawable is 10 + 2 = 12; design 110 is k =
      // 1 in the last range, so u = (512 + 256) / 1024 = 0.75. Ranges with no drawable need step
      // 0, since adding to the int32 maximum would overflow.
      table[id] = {(r.uBase + static_cast<float>(k) * r.uStep) / 1024.0f, r.vTexels / 1024.0f,
                   r.drawable + k * r.drawableStep, r.alternate};
    }
  }
  return table;
}

constexpr std::array<BannerDesign, kBannerDesignCount> kBannerDesignTable =
    BuildBannerDesignTable();

constexpr std::int32_t kPersonalFallback[18] = {92,  93, 96,  97, 92,  93, 96,  97, 87,
                                                103, 88, 104, 89, 105, 90, 106, 91, 107};
constexpr std::int32_t kPrimaryFallback[4] = {22, 23, 47, 48};
constexpr std::int32_t kClanDefault[4] = {43, 44, 45, 46};
constexpr std::int32_t kUnitAlternate[4] = {98, 108, 109, 110};
// The crest whose clans always show design 11.
constexpr std::int32_t kFixedBannerCrest = 182;

// Index by an id taken modulo the table's length (ids are never negative in the records;
// a negative one counts by its magnitude rather than reading before the table).
template <std::size_t N>
std::int32_t ByIdModulo(const std::int32_t (&table)[N], std::int32_t id) {
  // Negating as unsigned keeps the lowest int32 defined. With four entries, id -6 has magnitude 6
  // and takes entry 2.
  const std::uint32_t magnitude =
      id < 0 ? 0u - static_cast<std::uint32_t>(id) : static_cast<std::uint32_t>(id);
  return table[magnitude % N];
}

}  // namespace

const BannerDesign& BannerDesignOf(std::int32_t design) {
  return kBannerDesignTable[design >= 0 && design < kBannerDesignCount ? design : 0];
}

// The crest is tested first and so overrides the clan's own design. That design is returned as
// stored, without a range check; BannerDesignOf maps one outside the table to record 0.
std::int32_t ClanBannerDesign(const BannerClan* clan, const BannerClan* tribe) {
  if (clan != nullptr) {
    if (clan->crest == kFixedBannerCrest) return 11;
    if (clan->bannerDesign != 0) return clan->bannerDesign;
    return ByIdModulo(kClanDefault, clan->id);
  }
  if (tribe != nullptr) return ByIdModulo(kClanDefault, tribe->id);
  return 0;
}

std::int32_t StripeBannerDesign(std::int32_t kind, const BannerOfficer* officer, bool personal,
                                std::uint32_t stripe, std::int32_t clanDesign) {
  if (officer != nullptr && personal) {
    // Without a valid personal design the stripe picks the pattern: stripe 20 gives entry 2,
    // design 96.
    return IsValidBannerDesign(officer->personalDesign) ? officer->personalDesign
                                                        : kPersonalFallback[stripe % 18];
  }
  if (officer != nullptr) {
    const std::int32_t e = IsValidBannerDesign(officer->firstDesign)
                               ? officer->firstDesign
                               : ByIdModulo(kPrimaryFallback, officer->id);
    // The second falls back on the first as stored, valid or not.
    const std::int32_t f =
        IsValidBannerDesign(officer->secondDesign) ? officer->secondDesign : officer->firstDesign;
    // Kind 4 repeats every five banners and other kinds every seven; the closing 0 leaves a banner
    // without a picture between repeats.
    if (kind == 4) {
      const std::int32_t pattern[5] = {e, e, f, f, 0};
      return pattern[stripe % 5];
    }
    const std::int32_t pattern[7] = {e, e, f, f, 86, 102, 0};
    return pattern[stripe % 7];
  }
  std::int32_t first = clanDesign;
  std::int32_t second = clanDesign;
  // Design 11 is the one clan design shown as a pair, with 60 as its partner; other nonzero
  // designs repeat themselves.
  if (clanDesign == 11) second = 60;
  // Parity is that of the whole stripe number, not of its place in the pattern. In the cycle of 13
  // below, stripes 0 and 1 give 43 and 46, while 13 and 14 give 44 and 45. In kind 3's even cycle
  // of eight, only 43 and 46 appear.
  if (clanDesign == 0) {
    const bool even = stripe % 2 == 0;
    first = even ? 43 : 44;
    second = even ? 45 : 46;
  }
  if (kind == 3) {
    const std::int32_t pattern[8] = {86, 102, 85, 101, first, second, 0, 0};
    return pattern[stripe % 8];
  }
  // Two banners with the design are followed by eleven without a picture.
  const std::uint32_t at = stripe % 13;
  return at == 0 ? first : (at == 1 ? second : 0);
}

std::int32_t UnitBannerDesign(const BannerUnit& unit, std::uint32_t stripe, bool alternate) {
  if (!unit.active || unit.commander == nullptr) return 0;
  if (stripe == 0) {
    // The unit's id stands in for the stripe, so units whose commanders lack a valid personal
    // design still differ: unit 20 shows 96, unit 21 shows 97.
    return StripeBannerDesign(0, unit.commander, true, static_cast<std::uint32_t>(unit.id), 0);
  }
  if (alternate) return ByIdModulo(kUnitAlternate, unit.id);
  return ClanBannerDesign(unit.clan, unit.tribe);
}

std::int32_t TroopMarkerSize(const BannerUnit& unit, bool forced) {
  if (forced) return 2;
  if (!unit.active) return 0;
  // Division drops the remainder and the clamp bounds the result to 3..12: 999 soldiers give 3,
  // 4,500 give 7, and 9,000 or more give 12.
  return 3 + std::clamp(unit.soldiers / 1000, 0, 9);
}

std::int32_t BannerDrawable(std::int32_t design, bool alternate) {
  const BannerDesign& record = BannerDesignOf(design);
  // Only designs 24..46 carry the alternate mark in the table; for others the request has no
  // effect and their own drawable is returned.
  return alternate && record.alternate != 0 ? kAlternateBannerDrawable : record.drawable;
}

float BannerOffsetU(std::int32_t design) { return BannerDesignOf(design).u; }

float BannerOffsetV(std::int32_t design) { return BannerDesignOf(design).v; }
