/*
 * Works out what a planned facility would change, for display beside the present figures.
 * ChooseKenchikuEffectRows picks the effects worth a row, and GetKenchikuEffectValue gives each
 * one's value now and after building. For most effects the second value comes from placing the
 * facility in the real base for a moment, reading the base with the usual formulas and restoring
 * it, so the base is written to even though it ends unchanged. Separate helpers tell whether one
 * more facility pushes a market price under its floor, and how long one officer would need to
 * build.
 */
#include "game/command/domestic/kenchiku_views.h"

#include <algorithm>

#include "game/command/domestic/kenchiku_order.h"
#include "game/core/node_pool.h"
#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kukaku_bonuses.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"

namespace {

namespace kenv = kenchiku_views;

// The facility's bonus bytes the rows read, beside the self and neighbour bonuses.
constexpr std::size_t kByteKenchikuPopulation = 12;
constexpr std::size_t kByteKenchikuPopularity = 13;

// Bonus bytes are signed: a stored 0xFB reads as -5, so the tests for a value above 0 leave
// penalties out.
std::int32_t KenchikuByte(const CShisetsu* facility, std::size_t i) {
  return static_cast<std::int8_t>(facility->ByteParams[i]);
}

// Either bonus is enough, so a facility that helps its neighbours and not its own district still
// earns a row.
bool RaisesOutput(const CShisetsu* facility, std::int32_t c) {
  return GetShisetsuSelfBonus(facility, c) > 0 || GetShisetsuNeighbourBonus(facility, c) > 0;
}

// Whether the facility changes the value of the effect kind.
bool HasKenchikuEffect(const CShisetsu* facility, std::int32_t effect) {
  switch (effect) {
    case kenv::kMaxAgriculture:
    case kenv::kMaxCrafts:
    case kenv::kMaxConscripts:
      // The effect number is passed on as the output category, so these three effects must keep
      // the values of categories 0, 1 and 2.
      return RaisesOutput(facility, effect);
    case kenv::kFacilityIncome:
      return (facility->Param10 & kenv::kIncomeFacilityFlag) != 0;
    case kenv::kPopulationIncrease:
      return KenchikuByte(facility, kByteKenchikuPopulation) > 0;
    case kenv::kInnovation:
      return CShisetsu::GetInnovation(facility) != 0;
    case kenv::kPopularityRestoration:
      // Restoration is decided by membership in a fixed list of kinds, not by a bonus value; a new
      // kind with this effect has to be added there.
      return std::find(kenv::kRestorationKinds.begin(), kenv::kRestorationKinds.end(),
                       facility->GetIndex()) != kenv::kRestorationKinds.end();
    case kenv::kMaxPopularity:
      return KenchikuByte(facility, kByteKenchikuPopularity) > 0;
    default:
      return false;
  }
}

// The base's output maximum of category c as its districts would give it now.
std::int32_t KenchikuOutputSum(const CKyoten* base, std::int32_t c) {
  const std::int64_t unit = GetParam(ParamId::NAISEI_H07_SHISETSU_IKICHI);
  std::int64_t sum = 0;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    const CKukaku& district = base->District(d);
    // Unbuilt districts, districts without cells and those of another category add nothing to this
    // maximum.
    if (!district.IsBuilt() || district.cellCount <= 0 || district.GetCategory() != c) continue;
    // Level 0 still yields one unit per cell. With a unit of 50, a district of 4 cells at level 2
    // adds (2 + 1) * 50 * 4 = 600.
    sum += (district.GetCapacityLevel(c) + 1) * unit * district.cellCount;
  }
  // The sum is kept in 64 bits and limited before narrowing, so large bases cannot wrap around.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, kenv::kMaxOutput));
}

// Categories other than 0 and 1 all fall to the last maximum, so callers must pass 0..2.
std::int32_t KenchikuBaseMaximum(const CKyoten* base, std::int32_t c) {
  return c == 0   ? base->GetKokudakaMax()
         : c == 1 ? base->GetShougyouMax()
                  : base->GetHeishitsuMax();
}

// The value of an effect read off the base as it stands (kinds other than innovation).
std::int32_t ReadKenchikuEffect(const CKyoten* base, std::int32_t effect, bool projected) {
  switch (effect) {
    case kenv::kMaxAgriculture:
    case kenv::kMaxCrafts:
    case kenv::kMaxConscripts:
      // The base's stored maximums do not follow a facility placed for a projection, so the
      // projected value is summed anew from the districts. The other effects are calculated from
      // the base in both cases and ignore the flag.
      return projected ? KenchikuOutputSum(base, effect) : KenchikuBaseMaximum(base, effect);
    case kenv::kFacilityIncome:
      return std::clamp(CalcDistrictGold(base), 0, kenv::kMaxIncome);
    case kenv::kPopulationIncrease: {
      std::int32_t gain = 0;
      // The gain arrives through the pointer and is what the row shows; the call's own result is
      // not used.
      CalcPopulationChange(base, &gain, nullptr, false);
      return std::clamp(gain, 0, kenv::kMaxIncome);
    }
    case kenv::kPopularityRestoration:
      return CalcMonthlySupportGain(base, true);
    case kenv::kMaxPopularity:
      return CKyoten::CalcTamichuuLimit(base, false, false, 0);
    default:
      return 0;
  }
}

// What a projection touches of each district: the facility slot and the bonus bits.
struct KenchikuDistrictSnapshot {
  // These five fields are what the constructor and the bonus recalculation may alter. If a
  // projection comes to change another field, it must be saved here too.
  std::uint8_t kind = 0;
  std::uint8_t previousKind = 0;
  std::uint8_t state = 0;
  std::int16_t value = 0;
  std::uint32_t flags = 0;
};

// The facility stands in the district for the lifetime of the object; the base's districts
// are then restored field by field, whatever state they were in.
class KenchikuProjection {
 public:
  // All districts are saved, not just the chosen one, because recalculating the bonuses can change
  // the flags of its neighbours. Saving must come before the slot is edited.
  KenchikuProjection(CKyoten* base, std::int32_t d, const CShisetsu* facility) : base_(base) {
    for (std::int32_t i = 0; i < CKyoten::kDistrictCount; ++i) {
      const CKukaku& district = base->District(i);
      saved_[static_cast<std::size_t>(i)] = {district.facility.kind, district.facility.previousKind,
                                             district.facility.state, district.facility.value,
                                             district.flags};
    }
    CKukakuShisetsu& slot = base->District(d).facility;
    slot.kind = static_cast<std::uint8_t>(facility->GetIndex());
    // The slot is shown as finished with no progress pending, so the formulas count the facility
    // as standing, even where a construction is under way.
    slot.state = CKukakuShisetsu::kStateComplete;
    slot.value = 0;
    RecomputeKukakuBonuses(base);
  }
  // The saved flags are written back directly, so no second bonus recalculation is needed. This
  // also runs on an early return from the scope.
  ~KenchikuProjection() {
    for (std::int32_t i = 0; i < CKyoten::kDistrictCount; ++i) {
      CKukaku& district = base_->District(i);
      const KenchikuDistrictSnapshot& saved = saved_[static_cast<std::size_t>(i)];
      district.facility.kind = saved.kind;
      district.facility.previousKind = saved.previousKind;
      district.facility.state = saved.state;
      district.facility.value = saved.value;
      district.flags = saved.flags;
    }
  }
  // A copy would restore the base a second time, possibly over later changes.
  KenchikuProjection(const KenchikuProjection&) = delete;
  KenchikuProjection& operator=(const KenchikuProjection&) = delete;

 private:
  // Not owned: the base has to outlive the projection.
  CKyoten* base_;
  std::array<KenchikuDistrictSnapshot, CKyoten::kDistrictCount> saved_{};
};

// A kind whose number depresses a market price, with the kind sharing its good.
struct KenchikuMarketRow {
  // Kinds 29 and 30 form a pair, as do 38 and 39. A partner of -1 marks a kind that stands alone,
  // and its partnerParam is then never read.
  std::int32_t kind;
  ParamId param;
  std::int32_t partner;
  ParamId partnerParam;
  // The partner's count is taken one lower: the new kind replaces one of them.
  std::int32_t partnerOffset;
};
constexpr KenchikuMarketRow kKenchikuMarketRows[] = {
    {29, ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KOMEDONYA, 30,
     ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KOMEKAISHO, 0},
    {30, ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KOMEKAISHO, 29,
     ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KOMEDONYA, -1},
    {38, ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KYUUSHA, 39,
     ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_BOKUJOU, 0},
    {39, ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_BOKUJOU, 38,
     ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_KYUUSHA, -1},
    {28, ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_TEPPOUKAJI, -1,
     ParamId::NAISEI_H07_TORIHIKI_SOUBA_GERAKU_TEPPOUKAJI, 0},
};

// The count function sets the scope, one base or a whole clan, while the rule stays the same.
template <class Count>
bool KenchikuDepressesPrice(std::int32_t kind, Count count) {
  const auto* row = std::find_if(std::begin(kKenchikuMarketRows), std::end(kKenchikuMarketRows),
                                 [kind](const KenchikuMarketRow& r) { return r.kind == kind; });
  if (row == std::end(kKenchikuMarketRows)) return false;
  // The + 1 is the facility about to be built. For kind 39 with one 39 and two 38 standing, the
  // sum is (1 + 1) times the value of 39 plus (2 - 1) times that of 38.
  std::int64_t sum = static_cast<std::int64_t>(count(kind) + 1) * GetParam(row->param);
  if (row->partner >= 0)
    sum += static_cast<std::int64_t>(count(row->partner) + row->partnerOffset) *
           GetParam(row->partnerParam);
  // Strictly below: a sum that just meets the floor does not count as depressing the price.
  return sum < kenv::kPriceFloor;
}

}  // namespace

// Rows fill in the order of the effect numbers, so when a facility has more effects than there are
// rows the lower numbers win. Rows left over keep their default.
kenv::EffectRows ChooseKenchikuEffectRows(const CShisetsu* facility) {
  kenv::EffectRows rows;
  if (facility == nullptr) return rows;
  std::size_t next = 0;
  for (std::int32_t effect = kenv::kMaxAgriculture; effect < kenv::kNoEffect; ++effect) {
    if (!HasKenchikuEffect(facility, effect)) continue;
    if (next == rows.kinds.size()) break;
    rows.kinds[next++] = effect;
  }
  return rows;
}

kenv::EffectValue GetKenchikuEffectValue(CKyoten* base, std::int32_t d, const CShisetsu* facility,
                                         std::int32_t effect) {
  kenv::EffectValue value;
  if (base == nullptr || effect < 0 || effect >= kenv::kNoEffect) return value;
  const CKukaku* district = GetKukaku(base, d);
  // Innovation belongs to the clan, so no projection is needed: the difference between the new
  // kind and the standing one is added. A clan at 40 that replaces a kind of 3 by one of 5 shows
  // 42.
  if (effect == kenv::kInnovation) {
    const CSeiryoku* clan = base->GetSeiryoku();
    value.now = clan != nullptr ? clan->GetInnovation() : 0;
    const CShisetsu* current = district != nullptr && district->facility.HasFacility()
                                   ? district->facility.GetKindRecord()
                                   : nullptr;
    value.after = std::clamp(
        value.now + CShisetsu::GetInnovation(facility) - CShisetsu::GetInnovation(current), 0,
        kenv::kMaxInnovation);
    return value;
  }
  // Must be read before the projection exists, or the present value would already include the new
  // facility.
  value.now = ReadKenchikuEffect(base, effect, false);
  // With nothing to place, the second value is the base as it stands, though output maximums are
  // still summed from the districts.
  if (district == nullptr || !district->IsValid() || facility == nullptr) {
    value.after = ReadKenchikuEffect(base, effect, true);
    return value;
  }
  // The facility stands in the real base until this object goes out of scope, so the reading below
  // has to happen while it lives.
  const KenchikuProjection projection(base, d, facility);
  value.after = ReadKenchikuEffect(base, effect, true);
  return value;
}

// Walks every base of every corps on each call and keeps no total, so the answer follows the
// current state. No clan counts as 0.
std::int32_t CountClanDistrictsOfKind(const CSeiryoku* clan, std::int32_t kind) {
  if (clan == nullptr) return 0;
  std::int32_t n = 0;
  for (const CGundan* corps : clan->GetGundanList())
    if (corps != nullptr)
      for (const CKyoten* base : corps->MemberBases()) n += CountDistrictsOfKind(base, kind);
  return n;
}

// Counts within this one base, so the answer can differ from the clan-wide one for the same kind.
bool KenchikuDepressesBasePrice(const CKyoten* base, std::int32_t kind) {
  return base != nullptr && KenchikuDepressesPrice(kind, [base](std::int32_t k) {
           return CountDistrictsOfKind(base, k);
         });
}

bool KenchikuDepressesClanPrice(const CSeiryoku* clan, std::int32_t kind) {
  return clan != nullptr && KenchikuDepressesPrice(kind, [clan](std::int32_t k) {
           return CountClanDistrictsOfKind(clan, k);
         });
}

// The term depends on the officer and the facility alone; place and both options have no
// influence.
std::int32_t KenchikuTermOfOfficer(const CBushou& officer, const CWorldRecord* target,
                                   const CMapObject* place, std::int32_t optionA,
                                   std::int32_t optionB) {
  static_cast<void>(place);
  static_cast<void>(optionA);
  static_cast<void>(optionB);
  GameList<CBushou*> alone;
  // The list holds non-const pointers, hence the cast; CalcKenchikuDays takes the list as const.
  alone.push_back(const_cast<CBushou*>(&officer));
  // A target that is not a facility kind becomes null in the cast. An answer of 0 means the
  // officer does no daily work, not that building is instant.
  return CalcKenchikuDays(dynamic_cast<const CShisetsu*>(target), alone);
}
