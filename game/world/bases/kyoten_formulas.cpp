// The balance formulas of a base.
#include "game/world/bases/kyoten_formulas.h"

#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_sources.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_group_ability.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace {

using I64 = std::int64_t;

// The count bounds the index in GetProvinceTamichuuParam, which adds a province number to the
// first parameter's id. The assertion below stops the build if parameters are inserted or removed
// between the two ends without this number changing too.
constexpr std::int32_t kProvinceParamCount = 76;
static_assert(static_cast<std::int32_t>(ParamId::TAMICHUU_H07_KUNI_OOSUMI) -
                      static_cast<std::int32_t>(ParamId::TAMICHUU_H07_KUNI_EZO) ==
                  kProvinceParamCount - 1,
              "the province support parameters are consecutive");

// Facility bonus bytes and flags of a facility kind.
constexpr std::size_t kByteDevelopmentBonus = 11;
// These are indexes into a kind's ByteParams, read through SignedByteOf, so a bonus may also be
// negative.
constexpr std::size_t kBytePopulationBonus = 12;
constexpr std::size_t kByteSupportBonus = 13;
constexpr std::size_t kByteGoldBonus = 15;
// This is a mask tested against Param10. GetDevelopmentMultiplier reads bits 1 to 3 of the same
// field.
constexpr std::int32_t kFacilityFlagDistrictGold = 1 << 5;

// The two development traits apply to value 0 (K) and value 1 (S) in GetOfficerDevelopmentFactor.
// Trait 22 is used twice: its value raises the limit in CalcTamichuuLimit, and holding it earns
// the extra point in GrowSupport.
constexpr std::int32_t kTraitDevelopK = 24;
constexpr std::int32_t kTraitDevelopS = 25;
constexpr std::int32_t kTraitSupport = 22;
constexpr std::int32_t kTraitLord = 110;
constexpr std::int32_t kSeasonAutumn = 2;

std::int32_t P(ParamId id) { return GetParam(id); }

// A 64-bit intermediate as a 32-bit result.
std::int32_t Saturate32(I64 v) {
  // The clamp must come before the cast, because casting an out-of-range 64-bit value would wrap
  // or change sign instead of stopping at the nearest end of the range.
  return static_cast<std::int32_t>(std::clamp<I64>(v, INT32_MIN, INT32_MAX));
}

std::int32_t SignedByteOf(const CShisetsu* kind, std::size_t i) {
  // The byte is reread as signed, so a stored 246 counts as -10 and a facility can lower a sum. A
  // missing kind gives 0, which is neutral because the callers add the result.
  return kind != nullptr ? static_cast<std::int8_t>(kind->ByteParams[i]) : 0;
}

bool IsKyotenActive(const CKyoten* base) { return IsActiveMapObject(base); }

std::int32_t DesignStat(const CKyoten* base, std::int32_t n) {
  // The base is dereferenced without a test, so callers check for null or for an active base
  // before they come here.
  return base->SumDesignStat(n, false);
}

std::int32_t LordTrait110(const CKyoten* base) {
  return GetTokuseiValueIfHeld(base->GetJoushu(), kTraitLord);
}

IKyotenSources* KyotenSources() { return GetKyotenSources(); }

std::int32_t ClanEffectOf(const CSeiryoku* clan, std::int32_t n, bool withPolicies) {
  // A missing source or an invalid clan record yields 0, which is neutral because effects are
  // added to 100 or to other terms. This is stricter than ClanCounterOf and ClanRateOf, which test
  // the clan for null but not for validity.
  IKyotenSources* sources = KyotenSources();
  return sources != nullptr && IsValidRecord(clan) ? sources->GetClanEffect(clan, n, withPolicies)
                                                   : 0;
}

std::int32_t ClanCounterOf(const CSeiryoku* clan, std::int32_t i) {
  IKyotenSources* sources = KyotenSources();
  return sources != nullptr && clan != nullptr ? sources->GetClanAbilityCounter(clan, i) : 0;
}

std::int32_t ClanRateOf(const CSeiryoku* clan, ClanRate rate) {
  IKyotenSources* sources = KyotenSources();
  return sources != nullptr && clan != nullptr ? sources->GetClanRate(clan, rate) : 0;
}

const CGameState* KyotenGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

// The parameter of a castle level: LV0..LV2 for 0..2, LV3 for anything else.
std::int32_t ByLevel(std::int32_t level, ParamId lv0, ParamId lv1, ParamId lv2, ParamId lv3) {
  switch (level) {
    case 0:
      return P(lv0);
    case 1:
      return P(lv1);
    case 2:
      return P(lv2);
    default:
      return P(lv3);
  }
}

bool IsMountainKyoten(const CKyoten* base) {
  IKyotenSources* sources = KyotenSources();
  // Without the sources object a base counts as not being on a mountain, so the flat-land
  // parameters are chosen.
  return sources != nullptr && sources->IsMountainNode(base->GetNodeIndex());
}

// A valid and built district whose facility kind exists and is not its previous kind.
template <class Visit>
void ForEachNewKyotenFacility(const CKyoten* base, Visit visit) {
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    const CKukaku& district = base->District(d);
    if (district.IsValid() && district.IsBuilt() && district.facility.HasNewFacility())
      visit(district, *district.facility.GetKindRecord());
  }
}

std::int32_t SumNewFacilityByte(const CKyoten* base, std::size_t byte) {
  std::int32_t sum = 0;
  ForEachNewKyotenFacility(base, [&sum, byte](const CKukaku&, const CShisetsu& kind) {
    sum += SignedByteOf(&kind, byte);
  });
  return sum;
}

// The upper-limit correction of a running value r of maximum m (m > 0).
std::int32_t UpperLimitCorrection(std::int32_t r, std::int32_t m) {
  // The fill is a percentage computed in 64 bits: r 450 of m 600 gives 75. The tests run in order
  // and are strict, so a fill equal to a threshold falls into the next band. The thresholds must
  // ascend, otherwise a later band can't be reached.
  const I64 q = static_cast<I64>(r) * 100 / m;
  if (q < P(ParamId::NAISEI_H07_KAIHATSU_JOUGENHOSEI_IKICHI0))
    return P(ParamId::NAISEI_H07_KAIHATSU_JOUGENHOSEI_KEISUU0);
  if (q < P(ParamId::NAISEI_H07_KAIHATSU_JOUGENHOSEI_IKICHI1))
    return P(ParamId::NAISEI_H07_KAIHATSU_JOUGENHOSEI_KEISUU1);
  if (q < P(ParamId::NAISEI_H07_KAIHATSU_JOUGENHOSEI_IKICHI2))
    return P(ParamId::NAISEI_H07_KAIHATSU_JOUGENHOSEI_KEISUU2);
  if (q < P(ParamId::NAISEI_H07_KAIHATSU_JOUGENHOSEI_IKICHI3))
    return P(ParamId::NAISEI_H07_KAIHATSU_JOUGENHOSEI_KEISUU3);
  return P(ParamId::NAISEI_H07_KAIHATSU_JOUGENHOSEI_KEISUU4);
}

// One development step of a value: g with at least 1 when developing, the running value
// kept within 0..maximum.
std::int32_t StepDevelopment(I64 g, bool develop, std::int32_t& running, std::int32_t maximum) {
  // The integer divisions in the callers can shrink a small gain to 0, so a value under
  // development gets at least 1. The returned gain is not cut by the maximum, though the running
  // value is: with running 98, maximum 100 and gain 5, running becomes 100 and 5 is returned.
  std::int32_t gain = Saturate32(g);
  if (develop) gain = std::max(gain, 1);
  running =
      static_cast<std::int32_t>(std::clamp<I64>(static_cast<I64>(running) + gain, 0, maximum));
  return gain;
}

// The delivery of a design of the seventh slot at the base for a delivery type.
std::int32_t TributeDeliveryOf(const CKyoten* base, const CKaishuuDesign* design, bool guns) {
  // Design class 3 belongs to guns and class 2 to the other delivery type. A design of the wrong
  // class delivers nothing, so asking the same slot for both types gives at most one non-zero
  // answer.
  if (base == nullptr || design == nullptr || design->GetDesignClass() != (guns ? 3 : 2)) return 0;
  const std::int32_t k1 = design->GetLinkedKind(1);
  const std::int32_t k2 = design->GetLinkedKind(2);
  // The quantity is the design's own figure plus one for each district of its two linked kinds. A
  // negative kind means no link and must not reach the district count.
  const I64 n = static_cast<I64>(design->GetAuxValue()) +
                (k1 >= 0 ? CountDistrictsOfKind(base, k1) : 0) +
                (k2 >= 0 ? CountDistrictsOfKind(base, k2) : 0);
  const CGameState* state = KyotenGameState();
  const I64 year = state != nullptr ? state->GetCurrentDate().year : 0;
  const I64 end = P(ParamId::H07_GAMEEND_YEAR);
  // Guns start growing from their own arrival year while MonthTurnValueA is 0 or there is no game
  // state. Otherwise both types share the general start year. Without a state the year is 0, so
  // nothing has elapsed and the minimum applies.
  I64 start = P(ParamId::KOKUJIN_H07ZV_NOUHIN_INCREASE_YEAR);
  if (guns && (state == nullptr || state->MonthTurnValueA == 0))
    start = P(ParamId::H07ZV_TEPPOU_DENRAI_KII_YEAR);
  const I64 lo =
      P(guns ? ParamId::KOKUJIN_H07ZV_TEPPOU_NOUHIN_MIN : ParamId::KOKUJIN_H07ZV_GUNBA_NOUHIN_MIN);
  const I64 hi =
      P(guns ? ParamId::KOKUJIN_H07ZV_TEPPOU_NOUHIN_MAX : ParamId::KOKUJIN_H07ZV_GUNBA_NOUHIN_MAX);
  const I64 span = end - start;
  // A game end at or before the start year leaves no span to grow over: the minimum.
  const I64 per =
      span <= 0
          ? lo
          : lo + (hi - lo) / span *
                     ((span + std::max<I64>(end - year, 0)) * std::max<I64>(year - start, 0)) /
                     span;
  return Saturate32(per * n * P(ParamId::SIGEN_H07ZV_RELATEDSHISETSU_RATE) / 100);
}

std::int32_t CalcTributeDelivery(const CKyoten* base, bool guns) {
  // Index 6 is the seventh design slot. An empty slot passes null on, which the callee turns into
  // 0.
  return TributeDeliveryOf(base, base != nullptr ? base->GetDesign(6) : nullptr, guns);
}

}  // namespace

// ---- shared terms -----------------------------------------------------------------------------

CSeiryoku* GetKyotenValidClan(const CKyoten* base) {
  CSeiryoku* clan = base != nullptr ? base->GetSeiryoku() : nullptr;
  // A clan pointer may be set and still refer to an invalid record. Both cases become null here,
  // so callers need a single test.
  return IsValidRecord(clan) ? clan : nullptr;
}

std::int32_t GetKyotenEffect(const CKyoten* base, std::int32_t n, bool effectFlag) {
  if (base == nullptr) return 0;
  // With effectFlag true the clan's policies are requested from the source and the corps is left
  // out. With it false the corps' own policy effect is added instead. Callers comparing two
  // figures must pass the same flag to both.
  std::int32_t e = ClanEffectOf(base->GetSeiryoku(), n, effectFlag);
  if (!effectFlag && base->GetGundan() != nullptr) e += base->GetGundan()->GetPolicyEffect(n);
  return e;
}

bool HasClanFlag21(const CKyoten* base) {
  IKyotenSources* sources = KyotenSources();
  const CSeiryoku* clan = base != nullptr ? base->GetSeiryoku() : nullptr;
  return sources != nullptr && clan != nullptr && sources->TestClanFlag(clan, 21);
}

std::int32_t EffectiveHeishitsuMaxOf(std::int32_t maximum, std::int32_t kokudaka, bool flag21) {
  // Without the flag, kokudaka caps this maximum: a maximum of 500 with kokudaka 300 gives 300,
  // and with the flag it stays 500. The maximum therefore moves whenever kokudaka does.
  return flag21 ? maximum : std::min(maximum, kokudaka);
}

std::int32_t GetProvinceTamichuuParam(std::int32_t province) {
  // An unknown province, such as the -1 from GetKyotenProvince, falls back to the first entry.
  // Without this the added offset would select an unrelated parameter.
  if (province < 0 || province >= kProvinceParamCount) province = 0;
  return P(
      static_cast<ParamId>(static_cast<std::int32_t>(ParamId::TAMICHUU_H07_KUNI_EZO) + province));
}

std::int32_t GetKyotenProvince(const CKyoten* base) {
  IKyotenSources* sources = KyotenSources();
  return sources != nullptr && base != nullptr ? sources->GetNodeProvince(base->GetNodeIndex())
                                               : -1;
}

std::int32_t GetPlayerSideSetting(const CKyoten* base, std::int32_t optionPlayer,
                                  std::int32_t optionOther, std::int32_t less, std::int32_t many) {
  IKyotenSources* sources = KyotenSources();
  // A null base takes the option of the non-player side. A missing source acts as option value 1,
  // the normal setting, so the result is then a neutral 100 percent. Callers multiply by the
  // result and divide by 100.
  const bool player = base != nullptr && base->IsPlayerClan();
  const std::int32_t v =
      sources != nullptr ? sources->GetSystemOption(player ? optionPlayer : optionOther) : 1;
  return v == 0 ? less : v == 2 ? many : 100;
}

// ---- limits -------------------------------------------------------------------------------------

std::int32_t CKyoten::GetMaxCost(const CKyoten* base, bool ignoreForced) {
  if (base == nullptr) return 0;
  // The forced flag overrides castle type, terrain and level with one figure, the highest
  // flat-land main castle limit. Passing ignoreForced gives the limit the base would have by its
  // own properties.
  if (!ignoreForced && base->TestFlag(kFlagForcedCostMax))
    return P(ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV3);
  const std::int32_t level = base->GetLevel();
  const bool mountain = IsMountainKyoten(base);
  if (base->IsHonjou()) {
    return mountain ? ByLevel(level, ParamId::COST_H07ZV_HONJOU_YAMAJIRO_MAX_LV0,
                              ParamId::COST_H07ZV_HONJOU_YAMAJIRO_MAX_LV1,
                              ParamId::COST_H07ZV_HONJOU_YAMAJIRO_MAX_LV2,
                              ParamId::COST_H07ZV_HONJOU_YAMAJIRO_MAX_LV3)
                    : ByLevel(level, ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV0,
                              ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV1,
                              ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV2,
                              ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV3);
  }
  if (base->IsShijou()) {
    return mountain ? ByLevel(level, ParamId::COST_H07ZV_SHIJOU_YAMAJIRO_MAX_LV0,
                              ParamId::COST_H07ZV_SHIJOU_YAMAJIRO_MAX_LV1,
                              ParamId::COST_H07ZV_SHIJOU_YAMAJIRO_MAX_LV2,
                              ParamId::COST_H07ZV_SHIJOU_YAMAJIRO_MAX_LV3)
                    : ByLevel(level, ParamId::COST_H07ZV_SHIJOU_HIRAJIRO_MAX_LV0,
                              ParamId::COST_H07ZV_SHIJOU_HIRAJIRO_MAX_LV1,
                              ParamId::COST_H07ZV_SHIJOU_HIRAJIRO_MAX_LV2,
                              ParamId::COST_H07ZV_SHIJOU_HIRAJIRO_MAX_LV3);
  }
  return 0;
}

std::int32_t GetUsedCost(const CKyoten* base) {
  if (base == nullptr) return 0;
  std::int32_t sum = 0;
  for (std::int32_t slot = 0; slot < CKyoten::kDesignSlots; ++slot)
    if (const CKaishuuDesign* design = base->GetDesign(slot)) sum += design->GetCost();
  return sum;
}

std::int32_t GetPlannedCost(const CKyoten* base) {
  if (base == nullptr) return 0;
  std::int32_t sum = 0;
  for (std::int32_t slot = 0; slot < CKyoten::kDesignSlots; ++slot) {
    const CKaishuuDesign* installed = base->GetDesign(slot);
    const CKaishuuDesign* planned = base->GetPlannedDesign(slot);
    if (installed == nullptr) continue;
    // Each slot is charged at the dearer of its installed and planned design, so a cheaper plan
    // frees no cost yet. Installed costs 3 and 5 with planned costs 6 and 4 give 6 + 5 = 11, where
    // GetUsedCost gives 8.
    sum += planned != nullptr && planned->GetCost() > installed->GetCost() ? planned->GetCost()
                                                                           : installed->GetCost();
  }
  return sum;
}

std::int32_t GetTaikyuuMaxParam(std::int32_t level, bool honjou, bool mountain) {
  if (honjou) {
    return mountain
               ? ByLevel(level, ParamId::TAIKYUU_H07_HONJOU_YAMAJIRO_MAX_LV0,
                         ParamId::TAIKYUU_H07_HONJOU_YAMAJIRO_MAX_LV1,
                         ParamId::TAIKYUU_H07_HONJOU_YAMAJIRO_MAX_LV2,
                         ParamId::TAIKYUU_H07_HONJOU_YAMAJIRO_MAX_LV3)
               : ByLevel(level, ParamId::TAIKYUU_H07_HONJOU_MAX_LV0,
                         ParamId::TAIKYUU_H07_HONJOU_MAX_LV1, ParamId::TAIKYUU_H07_HONJOU_MAX_LV2,
                         ParamId::TAIKYUU_H07_HONJOU_MAX_LV3);
  }
  return mountain
             ? ByLevel(level, ParamId::TAIKYUU_H07_SHIJOU_YAMAJIRO_MAX_LV0,
                       ParamId::TAIKYUU_H07_SHIJOU_YAMAJIRO_MAX_LV1,
                       ParamId::TAIKYUU_H07_SHIJOU_YAMAJIRO_MAX_LV2,
                       ParamId::TAIKYUU_H07_SHIJOU_YAMAJIRO_MAX_LV3)
             : ByLevel(level, ParamId::TAIKYUU_H07_SHIJOU_MAX_LV0,
                       ParamId::TAIKYUU_H07_SHIJOU_MAX_LV1, ParamId::TAIKYUU_H07_SHIJOU_MAX_LV2,
                       ParamId::TAIKYUU_H07_SHIJOU_MAX_LV3);
}

// The level parameter is the foundation and the designs add flat bonuses to it, with no percentage
// step and no upper limit here.
std::int32_t CalcMaxTaikyuu(const CKyoten* base) {
  if (base == nullptr) return 0;
  std::int32_t bonus = 0;
  for (std::int32_t slot = 0; slot < CKyoten::kDesignSlots; ++slot)
    if (const CKaishuuDesign* design = base->GetDesign(slot)) bonus += design->GetTaikyuuBonus();
  return GetTaikyuuMaxParam(base->GetLevel(), base->IsHonjou(), IsMountainKyoten(base)) + bonus;
}

std::int32_t CKyoten::CalcTamichuuLimit(const CKyoten* base, bool effectFlag, bool useGiven,
                                        std::int32_t givenDesign) {
  // The clan is looked up before the base is tested, which works because GetKyotenValidClan
  // accepts null. The terms below dereference the base and must stay after the return.
  const CSeiryoku* clan = GetKyotenValidClan(base);
  if (!IsKyotenActive(base) || clan == nullptr) return 0;
  const std::int32_t e = GetKyotenEffect(base, 13, effectFlag);
  const std::int32_t d = SumNewFacilityByte(base, kByteSupportBonus);
  const std::int32_t t22 = GetTokuseiValueIfHeld(base->GetJoushu(), kTraitSupport);
  const std::int32_t t110 = LordTrait110(base);
  const std::int32_t p = GetProvinceTamichuuParam(GetKyotenProvince(base));
  const CGameState* state = KyotenGameState();
  // Whole years only: 23 elapsed months count as 1.
  const std::int32_t y = state != nullptr ? state->ElapsedMonths / 12 : 0;
  // A caller can supply its own design figure to learn the limit under a different set of designs
  // without changing the base.
  const std::int32_t g = useGiven ? givenDesign : DesignStat(base, 10);
  const std::int32_t h =
      clan->IsKamon75() ? ClanCounterOf(clan, 10) * P(ParamId::KOKUJIN_H07ZV_TOKUNOU_JISHA_HONGANJI)
                        : 0;
  // There are two caps. The province figure and the years stop at 70 together, then the bonuses
  // may lift the total to 100. With p 60 and y 15 the first part is 70, bonuses of 20 give 90, and
  // bonuses of 40 give 100 rather than 110.
  return std::min(std::min(p + y, 70) + t110 + h + g + t22 + d + e, 100);
}

namespace {

// The design stats the militia and the kokudaka soldiers read.
constexpr std::int32_t kMinpeiDesignStat = CKyoten::kMinpeiDesignStat;
constexpr std::int32_t kKokudakaSoldiersDesignStat = CKyoten::kKokudakaSoldiersDesignStat;

// The effect on a base's kokudaka soldiers: a main castle's, or any other base's.
std::int32_t KokudakaSoldiersEffectId(const CKyoten* base) { return base->IsHonjou() ? 12 : 45; }

std::int32_t KokudakaSoldiersEffect(const CKyoten* base, bool effectFlag) {
  return GetKyotenEffect(base, KokudakaSoldiersEffectId(base), effectFlag);
}

// The kokudaka soldiers of a value under effect e and design stat f.
std::int32_t KokudakaSoldiersFrom(std::int32_t value, std::int32_t e, std::int32_t f) {
  // One point of effect weighs as much as ten points of the design stat. The floor of -100 keeps
  // the factor b + 100 from going negative, so heavy penalties end at zero soldiers. With value
  // 200, coefficient 3, e 2 and f 5, b is 25 and the result is 300 * 125 / 100 = 375.
  const I64 b = std::max<I64>(static_cast<I64>(f) + 10 * static_cast<I64>(e), -100);
  return Saturate32(static_cast<I64>(value) * P(ParamId::HEISUU_KOKUDAKA_KEISUU) / 2 * (b + 100) /
                    100);
}

// The militia of a population and support under clan effect e and design stat f.
std::int32_t MinpeiFrom(std::int32_t population, std::int32_t support, I64 e, I64 f) {
  // The population is scaled first, then the support percentage, then the bonuses. With rates 5
  // and 100, a population of 20000 gives 1000. Support 60 makes it 600, and e 1 with f 10 makes
  // 120 percent, so 720. The divisor is kept at least 1 against a zero parameter.
  const I64 x = static_cast<I64>(P(ParamId::JINKOU_MINPEI_RATE)) * population /
                std::max(P(ParamId::JINKOU_MINPEI_RATE2), 1);
  const I64 y = x * support / 100;
  return Saturate32(y * (100 + 10 * e + f) / 100);
}

// The maximum of an active base: its militia plus its kokudaka soldiers, the two design
// stats summed in one pass (known 0 for a base without them) and the clan's two effects read
// through one lookup of the clan (the maximum is taken for every base at every step).
std::int32_t MaxSoldiersOf(const CKyoten* base, std::int32_t population, std::int32_t support,
                           std::int32_t heishitsu) {
  // Entry 0 is the militia stat and entry 1 the kokudaka soldiers stat. They are not
  // interchangeable in the sum below.
  const std::array<std::int32_t, 2> design = base->SumSoldierDesignStats();
  const std::int32_t kokudakaEffectId = KokudakaSoldiersEffectId(base);
  std::int32_t minpeiEffect = 0;
  std::int32_t kokudakaEffect = 0;
  const CSeiryoku* clan = base->GetSeiryoku();
  // This repeats by hand what CalcMinpei and CalcKokudakaSoldiersCore read with effectFlag false.
  // The corps' policy is added to the kokudaka effect and not to the militia effect, exactly as
  // there. A change to either formula's inputs must be made in both places, or the total will no
  // longer match its parts.
  if (IKyotenSources* sources = KyotenSources(); sources != nullptr && IsValidRecord(clan)) {
    minpeiEffect = sources->GetClanEffect(clan, 11, false);
    kokudakaEffect = sources->GetClanEffect(clan, kokudakaEffectId, false);
  }
  if (const CGundan* corps = base->GetGundan())
    kokudakaEffect += corps->GetPolicyEffect(kokudakaEffectId);
  // Each part can reach the 32-bit limit by itself, so they are added in 64 bits before the cap at
  // kMaxSoldiers.
  const I64 sum = static_cast<I64>(MinpeiFrom(population, support, minpeiEffect, design[0])) +
                  KokudakaSoldiersFrom(heishitsu, kokudakaEffect, design[1]);
  return static_cast<std::int32_t>(std::clamp<I64>(sum, INT32_MIN, CKyoten::kMaxSoldiers));
}

}  // namespace

// Unlike CalcKokudakaSoldiers, this takes the value from the caller and doesn't require an active
// base, just a non-null one.
std::int32_t CalcKokudakaSoldiersCore(const CKyoten* base, std::int32_t value, bool effectFlag) {
  if (base == nullptr) return 0;
  return KokudakaSoldiersFrom(value, KokudakaSoldiersEffect(base, effectFlag),
                              DesignStat(base, kKokudakaSoldiersDesignStat));
}

std::int32_t CalcMinpei(const CKyoten* base, std::int32_t population, std::int32_t support,
                        bool effectFlag) {
  if (!IsKyotenActive(base)) return 0;
  // The militia reads the clan's effect directly and not through GetKyotenEffect, so a corps
  // policy has no part in it.
  return MinpeiFrom(population, support, ClanEffectOf(base->GetSeiryoku(), 11, effectFlag),
                    DesignStat(base, kMinpeiDesignStat));
}

std::int32_t CKyoten::CalcKokudakaSoldiers(const CKyoten* base, bool effectFlag) {
  return IsKyotenActive(base) ? CalcKokudakaSoldiersCore(base, base->GetHeishitsu(), effectFlag)
                              : 0;
}

std::int32_t CKyoten::CalcMaxSoldiers(const CKyoten* base) {
  // The 0 for a null base just avoids a dereference here. CalcMaxSoldiersWith returns 0 for an
  // inactive base whatever value it is given.
  return CalcMaxSoldiersWith(base, base != nullptr ? base->GetHeishitsu() : 0);
}

// This answers what the maximum would be with another heishitsu, while CalcMaxSoldiersFor varies
// population and support. Both leave the base unchanged and share one formula with
// CalcMaxSoldiers.
std::int32_t CalcMaxSoldiersWith(const CKyoten* base, std::int32_t heishitsu) {
  return IsKyotenActive(base)
             ? MaxSoldiersOf(base, base->GetJinkou(), base->GetTamichuu(), heishitsu)
             : 0;
}

std::int32_t CalcMaxSoldiersFor(const CKyoten* base, std::int32_t population,
                                std::int32_t support) {
  return IsKyotenActive(base) ? MaxSoldiersOf(base, population, support, base->GetHeishitsu()) : 0;
}

// Heishitsu is compared with its effective maximum, which may lie below the nominal one. Growing
// kokudaka can thus raise that bar and turn the answer back to false.
bool AreAllValuesAtMaximum(const CKyoten* base) {
  return IsKyotenActive(base) && base->GetKokudaka() >= base->GetKokudakaMax() &&
         base->GetShougyou() >= base->GetShougyouMax() &&
         base->GetHeishitsu() >= base->GetEffectiveHeishitsuMax();
}

// ---- ratings ------------------------------------------------------------------------------------

std::int32_t TaihouiRankOf(std::int32_t value) {
  // The comparisons are strict, so a value equal to a threshold already earns the higher rank. The
  // thresholds must ascend. The results 0 to 4 match the indexes of GetRankName.
  if (value < P(ParamId::KAISHUU_H07ZV_TAIHOUI_PARAM00)) return 0;
  if (value < P(ParamId::KAISHUU_H07ZV_TAIHOUI_PARAM01)) return 1;
  if (value < P(ParamId::KAISHUU_H07ZV_TAIHOUI_PARAM02)) return 2;
  if (value < P(ParamId::KAISHUU_H07ZV_TAIHOUI_PARAM03)) return 3;
  return 4;
}

std::int32_t GetTaihouiRank(const CKyoten* base) {
  return base != nullptr ? TaihouiRankOf(DesignStat(base, 0)) : 0;
}

std::int32_t GetTaikyoukouRank(const CKyoten* base) {
  // A null base is rated as a stat of 0 through the thresholds, while GetTaihouiRank returns rank
  // 0 for it directly.
  return TaikyoukouRankOf(base != nullptr ? DesignStat(base, 1) : 0);
}

std::int32_t TaikyoukouRankOf(std::int32_t v) {
  if (v < P(ParamId::KAISHUU_H07ZV_TAIKYOUKOU_PARAM00)) return 0;
  if (v < P(ParamId::KAISHUU_H07ZV_TAIKYOUKOU_PARAM01)) return 1;
  if (v < P(ParamId::KAISHUU_H07ZV_TAIKYOUKOU_PARAM02)) return 2;
  if (v < P(ParamId::KAISHUU_H07ZV_TAIKYOUKOU_PARAM03)) return 3;
  return 4;
}

const char* GetRankName(std::int32_t rank) {
  constexpr const char* kRankNames[] = {"D", "C", "B", "A", "S"};
  return rank >= 0 && rank <= 4 ? kRankNames[rank] : " - ";
}

// ---- development --------------------------------------------------------------------------------

std::int32_t CalcDevelopmentCost(const CKyoten* base) {
  if (base == nullptr) return 0;
  const std::int32_t sum = base->GetKokudaka() + base->GetHeishitsu() + base->GetShougyou();
  // The price grows in whole steps and is never less than one step. With a divisor of 1000 and a
  // unit cost of 5, a sum of 2500 costs 2 * 5 = 10, and a sum of 900 still costs 5. The inner max
  // protects the division from a zero parameter.
  return std::max(sum / std::max(P(ParamId::NAISEI_H07_KAIHATSU_KEISUU), 1), 1) *
         P(ParamId::NAISEI_H07_KAIHATSU_COST);
}

std::int32_t GetOfficerDevelopmentFactor(std::int32_t c, const CBushou* officer) {
  if (officer == nullptr) return 100;
  // Ability counts by its square, so high values gain disproportionately. A seiji of 80 gives p =
  // 6400 * 4 / 100 = 256 and a factor of 356 without a trait. A trait value of 20 lifts it to 120
  // * 356 / 100 = 427. No officer means a neutral 100.
  const std::int32_t pol = officer->GetSeiji();
  const std::int32_t p = pol * pol * 4 / 100;
  std::int32_t t = 0;
  // The third value, c 2, has no matching trait. A negative trait value is raised to 0, so a trait
  // can't slow development.
  if (c == 0 || c == 1)
    t = std::max(GetTokuseiValueIfHeld(officer, c == 0 ? kTraitDevelopK : kTraitDevelopS), 0);
  return (t + 100) * (p + 100) / 100;
}

std::int32_t GetSeasonDevelopmentFactor(std::int32_t ignore, std::int32_t, std::int32_t season) {
  // Seasons 0 and 1 give a tenth more unless the caller asks to ignore the season. The unnamed
  // province argument has no influence.
  return ignore == 0 && (season == 0 || season == 1) ? 110 : 100;
}

std::int32_t GetDevelopmentMultiplier(const CKyoten* base, std::int32_t c) {
  if (base == nullptr || c < 0 || c > 2) return 100;
  std::int32_t sum = 100;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    const CKukaku& district = base->District(d);
    // IsBuilt is not tested here, so this loop selects districts differently from
    // ForEachNewKyotenFacility and can't simply be replaced by it.
    if (!district.IsValid() || !district.facility.HasNewFacility()) continue;
    const CShisetsu* kind = district.facility.GetKindRecord();
    // Bits 1, 2 and 3 of Param10 say whether a facility helps value 0, 1 or 2. Bonuses are added
    // together, not compounded: two matching facilities of 15 and 10 give 125.
    if ((kind->Param10 >> (c + 1) & 1) != 0) sum += SignedByteOf(kind, kByteDevelopmentBonus);
  }
  return sum;
}

// The base is only read. Growth is simulated on local copies over the steps and the totals are
// handed back, so the caller decides whether to apply them. Output pointers may be null, and a
// null base or fewer than one step gives zeros.
void CalcDevelopment(std::int32_t* outK, std::int32_t* outS, std::int32_t* outH,
                     const CBushou* officer, const CSeiryoku*, std::int32_t province,
                     const CKyoten* base, bool devK, bool devS, bool devH, std::int32_t season,
                     std::int32_t steps, bool effectFlag) {
  std::int32_t k_out = 0, s_out = 0, h_out = 0;
  if (base != nullptr && steps >= 1) {
    std::int32_t k = base->GetKokudaka(), s = base->GetShougyou(), h = base->GetHeishitsu();
    // The growth parameters are divided by this number of steps per month, so each pass of the
    // loop adds one step's share.
    const I64 u = std::max(P(ParamId::NAISEI_H07_PER_MONTH), 1);
    const std::int32_t hMax = base->GetEffectiveHeishitsuMax();
    // The officer's, the season's, the effects' and the districts' factors stay the same
    // over the steps (only the values grow): each is read once, not at every step.
    struct Factors {
      // These are percentages with 100 as neutral. They are 64-bit so that the chained products
      // below don't overflow before each division.
      I64 officer, effect, districts;
    };
    std::array<Factors, 3> f{};
    for (std::int32_t c = 0; c < 3; ++c) {
      f[static_cast<std::size_t>(c)] = {GetOfficerDevelopmentFactor(c, officer),
                                        GetKyotenEffect(base, c, effectFlag) + 100,
                                        GetDevelopmentMultiplier(base, c)};
    }
    const I64 seasonK = GetSeasonDevelopmentFactor(0, province, season);
    for (std::int32_t step = 0; step < steps; ++step) {
      // UpperLimitCorrection divides by the maximum, so this test must stay ahead of it. A value
      // with no maximum doesn't develop at all.
      if (base->GetKokudakaMax() > 0) {
        // Every division truncates, so reordering the factors can change the result. Take a
        // parameter of 200, officer 356, season 110, effect 100, districts 125, correction -20 and
        // u 3: the values run 712, 783, 783, 978, then 782 / 3 = 260. The correction uses the
        // running k, so later steps slow down as the value fills.
        I64 g = static_cast<I64>(devK ? P(ParamId::KOKUDAKA_ZOUKARYOU) : 0) * f[0].officer / 100;
        g = g * seasonK / 100;
        g = g * f[0].effect / 100;
        g = g * f[0].districts / 100;
        g = g * (UpperLimitCorrection(k, base->GetKokudakaMax()) + 100) / 100 / u;
        k_out += StepDevelopment(g, devK, k, base->GetKokudakaMax());
      }
      if (base->GetShougyouMax() > 0) {
        // No season factor applies here, and the district factor comes before the effect, the
        // reverse of the kokudaka order.
        I64 g = f[1].officer * (devS ? P(ParamId::SHOUGYOU_ZOUKARYOU) : 0) / 100;
        g = g * f[1].districts / 100;
        g = g * f[1].effect / 100;
        g = g * (UpperLimitCorrection(s, base->GetShougyouMax()) + 100) / 100 / u;
        s_out += StepDevelopment(g, devS, s, base->GetShougyouMax());
      }
      if (hMax > 0) {
        I64 g = f[2].officer * (devH ? P(ParamId::HEISHITSU_ZOUKARYOU) : 0) / 100;
        g = g * f[2].effect / 100;
        g = g * f[2].districts / 100;
        // The correction is one fixed coefficient, the middle band's, instead of one chosen by how
        // full the value is. The gain per step therefore stays constant.
        g = g * (P(ParamId::NAISEI_H07_KAIHATSU_JOUGENHOSEI_KEISUU2) + 100) / 100 / u;
        h_out += StepDevelopment(g, devH, h, hMax);
      }
    }
  }
  if (outK != nullptr) *outK = k_out;
  if (outS != nullptr) *outS = s_out;
  if (outH != nullptr) *outH = h_out;
}

void CalcBaseDevelopment(std::int32_t* outK, std::int32_t* outS, std::int32_t* outH,
                         const CKyoten* base, std::int32_t season, std::int32_t steps,
                         bool effectFlag) {
  // The outputs are cleared before the activity test, so an inactive base reports zeros and not
  // whatever the caller's variables held.
  if (outK != nullptr) *outK = 0;
  if (outS != nullptr) *outS = 0;
  if (outH != nullptr) *outH = 0;
  if (!IsKyotenActive(base)) return;
  CalcDevelopment(outK, outS, outH, base->GetKaihatsuBushou(), base->GetSeiryoku(),
                  GetKyotenProvince(base), base, base->TestKaihatsuFlag(0),
                  base->TestKaihatsuFlag(1), base->TestKaihatsuFlag(2), season, steps, effectFlag);
}

void ApplyNodeCombatPenalty(std::int32_t* a, std::int32_t* b, std::int32_t* c, const CKyoten*,
                            std::int32_t count) {
  // The division comes before the repetition, so the remainder is lost at each step: a parameter
  // of 10 over 3 steps takes 3 each time, and a count of 2 takes 6. Nothing stops the values from
  // dropping below zero.
  const std::int32_t step =
      P(ParamId::NAISEI_H07_NODE_KOUSEN_MINUS) / std::max(P(ParamId::NAISEI_H07_PER_MONTH), 1);
  for (std::int32_t i = 0; i < count; ++i) {
    for (std::int32_t* v : {a, b, c})
      if (v != nullptr) *v -= step;
  }
}

void ApplyBurnPenalty(std::int32_t* a, std::int32_t* b, std::int32_t* c, const CKyoten* base,
                      std::int32_t count) {
  // The design stat reduces the burn loss by its percentage, and a null base gets no reduction.
  // The step is truncated once, after all factors: a parameter of 30, a stat of 50 and 3 steps a
  // month give 30 * 0.5 / 3 = 5.
  const float f = (100.0f - static_cast<float>(base != nullptr ? DesignStat(base, 4) : 0)) / 100.0f;
  const auto step =
      static_cast<std::int32_t>(static_cast<float>(P(ParamId::NAISEI_H07_YAKIUCHI_MINUS_VAL)) * f /
                                static_cast<float>(std::max(P(ParamId::NAISEI_H07_PER_MONTH), 1)));
  for (std::int32_t i = 0; i < count; ++i) {
    for (std::int32_t* v : {a, b, c})
      if (v != nullptr) *v -= step;
  }
}

// ---- incomes and growth -----------------------------------------------------------------------

std::int32_t GoldFromShougyou(std::int32_t value) {
  // This is the plain conversion with no base, season or setting involved. CalcGoldIncome starts
  // from the same product and then applies its own factors.
  return Saturate32(static_cast<I64>(value) * P(ParamId::NAISEI_H07_KINSEN_SHUUNYUU_KEISUU) / 100);
}

std::int32_t CalcBuildingGold(const CKyoten* base, bool effectFlag, BuildingGoldPart part) {
  if (base == nullptr) return 0;
  const CSeiryoku* clan = base->GetSeiryoku();
  // The mines' and the ports' rates are read at the first of each (most bases have neither;
  // the mines' rate counts the base's market districts).
  std::optional<I64> mineRate;
  std::optional<std::pair<I64, I64>> portRates;
  IKyotenSources* sources = KyotenSources();
  I64 sum = 0;
  for (const CShisetsuObj* building : base->Shisetsu()) {
    // The list may hold empty entries or buildings whose owner is another base. Those must not pay
    // here.
    if (building == nullptr || building->GetKyoten() != base) continue;
    const bool mine = building->IsKind56or57();
    const bool port = building->IsKind53to55();
    // The filter has to run before the income is read, so that a request for mines or ports leaves
    // out the rest. Any other part value lets all buildings through.
    if ((part == BuildingGoldPart::kMines && !mine) || (part == BuildingGoldPart::kPorts && !port))
      continue;
    const I64 v = sources != nullptr ? sources->GetBuildingIncome(building) : 0;
    if (mine) {
      if (!mineRate) {
        const CShisetsu* market = GetWorld() != nullptr ? GetWorld()->GetShisetsu(50) : nullptr;
        // The clan's market rate and the market districts add up to one percentage. With a clan
        // rate of 10 and two districts worth 5 each it is 20, so a mine of 200 yields 240. A
        // missing world or kind record makes the district share 0.
        mineRate =
            static_cast<I64>(ClanRateOf(clan, ClanRate::Market)) +
            static_cast<I64>(CountDistrictsOfKind(base, 50)) * SignedByteOf(market, kByteGoldBonus);
      }
      sum += v * (*mineRate + 100) / 100;
    } else if (port) {
      if (!portRates) {
        portRates.emplace(ClanRateOf(clan, ClanRate::SecondBuilding),
                          ClanEffectOf(clan, 20, effectFlag));
      }
      // The two port rates compound instead of adding: an income of 100 with rates 10 and 20
      // becomes 110 and then 132.
      sum += v * (portRates->first + 100) / 100 * (portRates->second + 100) / 100;
    } else {
      sum += v;
    }
  }
  return Saturate32(sum);
}

std::int32_t CalcDistrictGold(const CKyoten* base) {
  if (base == nullptr) return 0;
  I64 sum = 0;
  ForEachNewKyotenFacility(base, [&sum](const CKukaku& district, const CShisetsu& kind) {
    if ((kind.Param10 & kFacilityFlagDistrictGold) == 0) return;
    // The capacity level starts at 0, so one is added to let the lowest level pay. At level 2 with
    // parameters 50 and 40 a district yields 3 * 50 * 40 / 100 = 60. The truncation happens per
    // district, before the sum.
    sum += static_cast<I64>(district.GetCapacityLevel(district.GetCategory()) + 1) *
           P(ParamId::NAISEI_H07_KINSEN_SHUUNYUU_KEISUU) *
           P(ParamId::NAISEI_H07_TOKUSHUSISETSU_KINSEN_KEISUU) / 100;
  });
  return Saturate32(sum);
}

std::int32_t CalcGoldIncome(const CKyoten* base, std::int32_t shougyou, bool effectFlag,
                            CExpenseLedger* ledger) {
  if (!IsKyotenActive(base) || GetKyotenValidClan(base) == nullptr) return 0;
  // This is one percentage for the base, 100 plus its design stat and effects. It applies to the
  // trade, fixed and district gold but not to the buildings, which carry their own rates.
  const I64 r = static_cast<I64>(DesignStat(base, 14)) + GetKyotenEffect(base, 4, effectFlag) + 100;
  const I64 m = GetPlayerSideSetting(base, 0, 1, P(ParamId::CUSTOMIZE_H07ZV_MONEY_LESS),
                                     P(ParamId::CUSTOMIZE_H07ZV_MONEY_MANY));
  // The difficulty setting m touches this part alone. With shougyou 1000, a coefficient of 50, r
  // 120 and m 150, the value runs 500, 600, 900.
  const std::int32_t a =
      Saturate32(static_cast<I64>(shougyou) * P(ParamId::NAISEI_H07_KINSEN_SHUUNYUU_KEISUU) / 100 *
                 r / 100 * m / 100);
  const std::int32_t b = CalcBuildingGold(base, effectFlag);
  const std::int32_t c = Saturate32(
      r * P(base->IsHonjou() ? ParamId::BASE_H07_KINSEN_HONJOU : ParamId::BASE_H07_KINSEN_SHIJOU) /
      100);
  const std::int32_t d = Saturate32(r * CalcDistrictGold(base) / 100);
  // Passing a ledger has a lasting effect, since the amounts are added to its totals. Estimates
  // should pass null, or the same income is booked again. Building gold goes to entry 1 and the
  // other three parts to entry 0.
  if (ledger != nullptr) {
    ledger->AddTotal(0, a);
    ledger->AddTotal(1, b);
    ledger->AddTotal(0, c);
    ledger->AddTotal(0, d);
  }
  return Saturate32(static_cast<I64>(a) + b + c + d);
}

std::int32_t CalcGoldIncomeOfBase(const CKyoten* base, bool effectFlag, CExpenseLedger* ledger) {
  return base != nullptr ? CalcGoldIncome(base, base->GetShougyou(), effectFlag, ledger) : 0;
}

std::int32_t CalcRiceIncome(const CKyoten* base, std::int32_t kokudaka, std::int32_t season,
                            bool bumper, bool bad, const std::int32_t* rateOverride) {
  // A season of -1 asks for the current one. If there is no game state it stays -1, and the test
  // below returns 0 because rice comes in during autumn alone.
  if (season == -1) {
    const CGameState* state = KyotenGameState();
    season = state != nullptr ? state->GetSeason() : -1;
  }
  if (season != kSeasonAutumn) return 0;
  const I64 up = bumper ? P(ParamId::NAISEI_H07_HYOUROU_HOUSAKU_KOUKA) : 0;
  // Districts of kind 11 soften a bad harvest. With 25 per district and a harvest effect of 40,
  // two districts leave 50 * 40 / 100 = 20 percent loss. Five would give a negative loss, which
  // the floor turns into 0 so that protection can't become a bonus.
  const I64 down = bad ? std::max<I64>((100 - static_cast<I64>(CountDistrictsOfKind(base, 11)) *
                                                  P(ParamId::NAISEI_H07_CYOSUICHI_KOUKA)) *
                                           P(ParamId::NAISEI_H07_HYOUROU_KYOUSAKU_KOUKA) / 100,
                                       0)
                       : 0;
  // The override replaces the clan's rice rate only. The design stat is still added to it below.
  const I64 rate =
      rateOverride != nullptr
          ? *rateOverride
          : ClanRateOf(base != nullptr ? base->GetSeiryoku() : nullptr, ClanRate::Rice);
  const I64 d = base != nullptr ? DesignStat(base, 13) : 0;
  const I64 m = GetPlayerSideSetting(base, 2, 3, P(ParamId::CUSTOMIZE_H07ZV_RICE_LESS),
                                     P(ParamId::CUSTOMIZE_H07ZV_RICE_MANY));
  // The bumper and bad harvest effects are netted in one factor, so both may hold together. The
  // clan rate and the design stat share the next factor, and the difficulty setting comes last.
  return Saturate32(static_cast<I64>(kokudaka) * P(ParamId::NAISEI_H07_HYOUROU_SHUUNYUU_KEISUU) /
                    100 * (up - down + 100) / 100 * (rate + d + 100) / 100 * m / 100);
}

std::int32_t CalcRiceIncomeOfBase(const CKyoten* base, std::int32_t season,
                                  const std::int32_t* rateOverride) {
  return base != nullptr ? CalcRiceIncomeOfBaseAt(base, base->GetKokudaka(), season, rateOverride)
                         : 0;
}

std::int32_t CalcRiceIncomeOfBaseAt(const CKyoten* base, std::int32_t kokudaka, std::int32_t season,
                                    const std::int32_t* rateOverride) {
  const std::int32_t province = GetKyotenProvince(base);
  IKyotenSources* sources = KyotenSources();
  if (!IsKyotenActive(base) || province < 0 || sources == nullptr) return 0;
  // Province flag 0 signals a bumper harvest and flag 1 a bad one. That is why a base with an
  // unknown province or missing sources was already turned away with 0.
  return CalcRiceIncome(base, kokudaka, season, sources->TestProvinceFlag(province, 0),
                        sources->TestProvinceFlag(province, 1), rateOverride);
}

void CalcSoldierChange(std::int32_t* outGain, std::int32_t* outLoss, const CKyoten* base,
                       std::int32_t mode) {
  // An inactive base leaves both outputs untouched, unlike CalcBaseDevelopment. Callers must
  // initialise them.
  if (!IsKyotenActive(base)) return;
  const I64 m = CKyoten::CalcMaxSoldiers(base);
  const I64 n = P(ParamId::HEISUU_H07_PER_MONTH);
  // This share depends on the size of the base's maximum and enters both the gain and the loss.
  const I64 a = static_cast<I64>(P(ParamId::HEISUU_H07_CHOUSEI)) * n * m / 100 / 100;
  // Mode 1 forces the recruiting rates and mode 2 the normal ones. Any other mode follows the
  // base's recruit counter.
  const bool recruiting = mode == 1 || (mode != 2 && base->GetRecruitCounter() >= 1);
  const I64 rate = P(recruiting ? ParamId::HEISUU_ZOUKARYOU : ParamId::HEISUU_ZOUKARYOU_NORMAL);
  const I64 cap =
      P(recruiting ? ParamId::HEISUU_H07_ZOUKARITSU_KIKAN_MAX : ParamId::HEISUU_H07_ZOUKARITSU_MAX);
  const I64 g = ClanCounterOf(base->GetSeiryoku(), 0);
  const I64 k = std::max(P(ParamId::KOKUJIN_H07_TOKUNOU_GIYUU), 1);
  // The clan's counter g adds a fraction g / k of the basic rate. With n 10, rate 3, k 4 and g 2
  // this is 6 * 30 / 4 = 45 instead of 30. Multiplying first keeps the fraction, and k is at least
  // 1 for the division.
  const I64 b = (g + k) * (n * rate) / k;
  const I64 t = P(ParamId::HEISUU_H07_TAMICHUU_BASE);
  const I64 spa = static_cast<I64>(CountDistrictsWithFacility(base, 45)) *
                  P(ParamId::NAISEI_H07_TOUJIBA_KAIHUKU);
  const I64 t110 = LordTrait110(base);
  const I64 mult = GetPlayerSideSetting(base, 6, 7, P(ParamId::CUSTOMIZE_H07ZV_RECOVERY_LESS),
                                        P(ParamId::CUSTOMIZE_H07ZV_RECOVERY_MANY));
  // Support moves the gain between a floor of t percent and 100 percent: with t 40 and support 50
  // the factor is 60 * 50 / 100 + 40 = 70. The facility and lord bonuses form the next percentage,
  // then the difficulty setting.
  const I64 gain = (a + b) * ((100 - t) * base->GetTamichuu() / 100 + t) / 100 *
                   (spa + t110 + 100) / 100 * mult / 100;
  // More steps a month than 30 would make the divisor 0: it is kept at least 1.
  const I64 limit = m * cap / 100 / std::max<I64>(30 / std::max<I64>(n, 1), 1);
  if (outGain != nullptr) *outGain = Saturate32(std::min(gain, limit));
  if (outLoss != nullptr) *outLoss = Saturate32(P(ParamId::HEISUU_GENSHOURYOU) * n + a);
}

void CalcPopulationChange(const CKyoten* base, std::int32_t* outGain, std::int32_t* outLoss,
                          bool effectFlag) {
  // As in CalcSoldierChange, an inactive base writes nothing, so the outputs must hold usable
  // values beforehand.
  if (!IsKyotenActive(base)) return;
  if (outGain != nullptr) {
    I64 road = 0;
    if (IKyotenSources* sources = KyotenSources()) {
      std::int32_t grades[16] = {};
      // The returned count is clamped to the array's size, because the loop below indexes with it
      // and must not run past 16 entries.
      const std::int32_t count = std::clamp(sources->GetRoadGrades(base, grades, 16), 0, 16);
      const std::int32_t levelK = P(ParamId::NAISEI_H07_JINKOU_ROAD_LEVEL);
      const std::int32_t param = P(ParamId::NAISEI_H07_JINKOU_ROAD_PARAM);
      for (std::int32_t i = 0; i < count; ++i) {
        // Roads below the threshold grade add nothing. The threshold itself adds param, one grade
        // more adds 5 on top, and two or more grades above it add 10.
        if (grades[i] == levelK)
          road += param;
        else if (grades[i] == levelK + 1)
          road += param + 5;
        else if (grades[i] >= levelK + 2)
          road += param + 10;
      }
    }
    const CSeiryoku* clan = base->GetSeiryoku();
    I64 e = 0;
    if (effectFlag) {
      e = ClanEffectOf(clan, 10, true);
    } else {
      e = ClanEffectOf(clan, 10, false);
      // The corps contributes its stored policy effect, not the GetPolicyEffect value that
      // GetKyotenEffect would add, so this block can't be folded into that helper.
      if (base->GetGundan() != nullptr) e += base->GetGundan()->GetStoredPolicyEffect(10);
    }
    const I64 d = SumNewFacilityByte(base, kBytePopulationBonus);
    // Support acts at half weight around its reference value. With a reference of 50, support 80
    // gives 115 percent and support 30 gives 90 percent.
    const I64 s = (base->GetTamichuu() - P(ParamId::NAISEI_H07_JINKOU_TAMICHUU_KEISUU)) / 2 + 100;
    const I64 g = DesignStat(base, 11);
    const I64 j =
        static_cast<I64>(ClanCounterOf(clan, 10)) * P(ParamId::KOKUJIN_H07ZV_TOKUNOU_JISHA);
    const I64 t110 = LordTrait110(base);
    const bool honjou = base->IsHonjou();
    const I64 baseTerm =
        static_cast<I64>(base->GetLevel() + 1) *
        P(honjou ? ParamId::JINKOU_H07_HONJOU_KIHON : ParamId::JINKOU_H07_SHIJOU_KIHON);
    // All the bonuses are flat heads added to the growth, and support then scales the whole sum. A
    // bonus is therefore worth more at a well-supported base.
    I64 gain = (static_cast<I64>(base->GetShougyou()) * P(ParamId::JINKOU_H07_SHOUGHOU_RATE) / 100 +
                t110 + baseTerm +
                static_cast<I64>(base->GetKokudaka()) * P(ParamId::JINKOU_H07_KOKUDAKA_RATE) / 100 +
                j + g + d + e + road) *
               s / 100;
    const std::int32_t level = base->GetLevel();
    const std::int32_t cap =
        honjou
            ? ByLevel(level, ParamId::JINKOU_H07_HONJOU_MAX_LV0, ParamId::JINKOU_H07_HONJOU_MAX_LV1,
                      ParamId::JINKOU_H07_HONJOU_MAX_LV2, ParamId::JINKOU_H07_HONJOU_MAX_LV3)
            : ByLevel(level, ParamId::JINKOU_H07_SHIJOU_MAX_LV0, ParamId::JINKOU_H07_SHIJOU_MAX_LV1,
                      ParamId::JINKOU_H07_SHIJOU_MAX_LV2, ParamId::JINKOU_H07_SHIJOU_MAX_LV3);
    // Reaching the level's population cap slows the growth by a percentage instead of stopping it,
    // so the population can pass the cap.
    if (base->GetJinkou() >= cap) gain = gain * P(ParamId::H07_JINKOUZOUKA_YOKUSEI_RATE) / 100;
    *outGain = Saturate32(gain);
  }
  if (outLoss != nullptr) *outLoss = P(ParamId::JINKOU_GENSHOURYOU);
}

std::int32_t CalcMonthlySupportGain(const CKyoten* base, bool uncapped) {
  if (!IsKyotenActive(base)) return 0;
  const std::int32_t sum = ClanEffectOf(base->GetSeiryoku(), 53, false) +
                           CountDistrictsOfKind(base, 40) + 2 * CountDistrictsOfKind(base, 49) +
                           LordTrait110(base) / 10 + P(ParamId::TURN_TAMICHUU_BASE1);
  if (uncapped) return sum;
  // The gain is held to the room left under the limit. A sum of 5 with limit 70 and support 68
  // gives 2. When support already exceeds the limit the room is negative: support 75 gives -5,
  // which pulls it back down.
  return std::min(sum, CKyoten::CalcTamichuuLimit(base, false, false, 0) - base->GetTamichuu());
}

bool CanKyotenDevelop(const CKyoten* base) {
  // Flags 1 and 2 must be clear, and so must the two-bit field at bits 4 and 5 of the busy state.
  // Any non-zero value in that field blocks development.
  return base != nullptr && !base->TestFlag(1) && !base->TestFlag(2) &&
         (base->GetBusyState() >> 4 & 3u) == 0;
}

void GrowSupport(CKyoten* base) {
  if (!CanKyotenDevelop(base)) return;
  // The regular gain must be applied first. The test below then reads the updated support, so the
  // trait's extra point is given just when there is still room and can't push support over the
  // limit.
  base->AddTamichuu(CalcMonthlySupportGain(base, false));
  if (base->GetTamichuu() < CKyoten::CalcTamichuuLimit(base, false, false, 0) &&
      base->GetJoushu() != nullptr && base->GetGundan() != nullptr &&
      base->GetSeiryoku() != nullptr && base->GetJoushu()->HasTokusei(kTraitSupport) == 1)
    base->AddTamichuu(1);
}

void CalcSupportLossFromUnit(std::int32_t* out, const CKyoten* base, const CButai* unit) {
  if (out == nullptr) return;
  // The soldier count is read as an unsigned 16-bit number, so the loss is never computed from a
  // negative count.
  const I64 s = unit != nullptr ? static_cast<std::uint16_t>(unit->GetSoldiers()) : 0;
  if (s < P(ParamId::TAMICHUU_H07ZV_HEI_BORDER)) {
    *out = 0;
    return;
  }
  // With 3000 soldiers, a RATE1 of 50 and a RATE0 of 1000, the loss is 3000 * 150 / 100000 = 4. It
  // is then held to the configured maximum and to the support the base has, so subtracting it
  // can't go below zero. A null base has no support to lose.
  const I64 loss = s * (P(ParamId::TAMICHUU_H07ZV_HEI_MINUS_RATE1) + 100) /
                   (std::max(P(ParamId::TAMICHUU_H07ZV_HEI_MINUS_RATE0), 1) * I64{100});
  const I64 most = P(ParamId::TAMICHUU_H07ZV_HEI_MINUS_MAX);
  const I64 support = base != nullptr ? base->GetTamichuu() : 0;
  *out = Saturate32(std::min({loss, most, support}));
}

std::int32_t CalcHorseDelivery(const CKyoten* base) { return CalcTributeDelivery(base, false); }
std::int32_t CalcGunDelivery(const CKyoten* base) { return CalcTributeDelivery(base, true); }
std::int32_t CalcTributeDeliveryOf(const CKyoten* base, const CKaishuuDesign* design, bool guns) {
  return TributeDeliveryOf(base, design, guns);
}

float CalcConstructionShortening(const CBushou* officer) {
  if (officer == nullptr) return 0.0f;
  const std::int32_t n = CountDistrictsOfKind(officer->GetLocationKyoten(), 46);
  if (n == 0) return 0.0f;
  const float first = static_cast<float>(P(ParamId::FUSHIN_H07ZV_TANSHUKU_PARAM00));
  const float ratio = static_cast<float>(P(ParamId::FUSHIN_H07ZV_TANSHUKU_PARAM01)) / 100.0f;
  float sum = 0.0f;
  // Each further district of kind 46 helps less, by a constant ratio. A first value of 10 and a
  // ratio of 0.5 with three districts give 10 + 5 + 2.5 = 17.5. The total is capped at 100.
  for (std::int32_t i = 0; i < n; ++i) sum += first * std::pow(ratio, static_cast<float>(i));
  return std::min(sum, 100.0f);
}

std::int32_t CountQualifiedResidents(const CKyoten* base, std::int32_t traitCategory) {
  if (!IsKyotenActive(base)) return 0;
  std::int32_t n = 0;
  for (const CBushou* officer : *base->Residents(0))
    if (IsValidRecord(officer) && HasTokuseiOfCategory(officer, traitCategory)) ++n;
  return n;
}

std::int32_t GetOption36Rank() {
  IKyotenSources* sources = KyotenSources();
  const std::int32_t v = sources != nullptr ? sources->GetSystemOption(36) : -1;
  // The option runs opposite to the rank, so 0 becomes 4 and 4 becomes 0. Missing sources or a
  // value out of range give -1, for which GetRankName has its placeholder text.
  return v >= 0 && v <= 4 ? 4 - v : -1;
}

std::int32_t ClampSoldierSum(std::int32_t a, std::int32_t b) {
  // The addition is done in 64 bits, so two large counts reach the cap instead of wrapping to a
  // negative number. There is no lower bound.
  return static_cast<std::int32_t>(std::min<I64>(static_cast<I64>(a) + b, CKyoten::kMaxSoldiers));
}
