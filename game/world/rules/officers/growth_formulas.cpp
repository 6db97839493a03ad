// The growth formulas (see growth_formulas.h).
#include "game/world/rules/officers/growth_formulas.h"

#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace {

// The clan and corps effect that raises experience.
constexpr std::int32_t kGrowthExpEffect = 50;
constexpr std::int32_t kGrowthCorpsSlots = 11;
constexpr std::array<std::int32_t, 4> kGrowthTierBonus = {0, 10, 15, 20};

// Clamps a 64-bit result to the ends of the 32-bit range, so an oversized value stops at the limit
// instead of wrapping to the other sign.
std::int32_t GrowthSaturate(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::int32_t GetExpBonusRate(const CBushou* officer) {
  const CSeiryoku* clan = officer != nullptr ? officer->GetSeiryoku() : nullptr;
  // This one check covers a null officer, an officer without a clan and a clan that is not valid.
  // An officer with no corps still gets the clan's part.
  if (!IsValidRecord(clan)) return 0;
  const CGundan* corps = officer->GetGundan();
  const std::int32_t corpsEffect = corps != nullptr ? corps->GetPolicyEffect(kGrowthExpEffect) : 0;
  return clan->GetEffect(kGrowthExpEffect) + corpsEffect;
}

// A null officer is not taken for the player's, so he gets the divisor of the difficulty.
std::int32_t GetAiExpDivisor(const CBushou* officer) {
  if (officer != nullptr && officer->IsPlayerClan()) return 1;
  std::int32_t divisor = 1;
  switch (CSystemConfig::GetInstance().GetOption4()) {
    case 0:
      divisor = GetParam(ParamId::SEICHOU_EXP_EXTRA_NANIDO_0);
      break;
    case 1:
      divisor = GetParam(ParamId::SEICHOU_EXP_EXTRA_NANIDO_1);
      break;
    default:
      break;
  }
  // CalcAbilityExp divides by this result, so a parameter of zero or less must not get through.
  return std::max(divisor, 1);
}

// With assumed parameters q 2, minimum 10 and limit 120, a counter of 50, ability 70, amount 20
// and divisor 1 give g = 100 - 25 = 75 and (120 - 70) * 75 * 20 / 10000 = 7.
std::int32_t CalcAbilityExp(const CBushou* officer, std::int32_t amount, std::int32_t counter,
                            std::int32_t ability) {
  std::int64_t q = GetParam(ParamId::SEICHOU_EXP_EXTRA_GLOW_PARAM);
  // A parameter below 2 counts as 1, which also keeps the next division away from zero.
  if (q < 2) q = 1;
  const std::int64_t g =
      std::max<std::int64_t>(100 - counter / q, GetParam(ParamId::SEICHOU_EXP_EXTRA_GLOW_MIN));
  // Everything is multiplied before the single division, so only one truncation happens. An
  // ability above the limit makes the first factor negative; the floor of 1 below then decides.
  const std::int64_t gain =
      (GetParam(ParamId::SEICHOU_EXP_EXTRA_LIMIT_PARAM) - static_cast<std::int64_t>(ability)) * g *
      amount / (std::int64_t{GetAiExpDivisor(officer)} * 10000);
  return GrowthSaturate(std::max<std::int64_t>(gain, 1));
}

std::int32_t FindGrowableAbility(const CBushou* officer, std::int32_t exclude) {
  if (officer == nullptr) return -1;
  const std::array<std::int32_t, 4> values = {officer->tousotsuExp, officer->buyuuExp,
                                              officer->chiryakuExp, officer->seijiExp};
  // The minimum is taken over all four counters, the excluded one included. For {30, 10, 20, 40},
  // excluding index 1 gives -1, not the next smallest; for {30, 10, 10, 40} it gives 2.
  const std::int32_t smallest = *std::min_element(values.begin(), values.end());
  for (std::int32_t i = 0; i < 4; ++i) {
    if (i != exclude && values[static_cast<std::size_t>(i)] == smallest) return i;
  }
  return -1;
}

std::int32_t CalcFivePercentShare(std::int32_t a, std::int32_t b) {
  return GrowthSaturate(std::int64_t{a} * b * 5 / 100);
}

std::int32_t CalcGundanBaseShare(const CGundan* corps, std::int32_t a) {
  if (!IsValidRecord(corps)) return 0;
  return GrowthSaturate(std::int64_t{a} * SumBaseValue(corps, false) * 5 / 100);
}

std::int32_t CalcClanBaseShare(const CSeiryoku* clan, std::int32_t a) {
  if (!IsValidRecord(clan)) return 0;
  std::int64_t sum = 0;
  for (std::int32_t slot = 0; slot < kGrowthCorpsSlots; ++slot) {
    const CGundan* corps = clan->GetGundan(slot);
    // Each corps share is truncated before it is added. With a = 1 and two corps of base value 30,
    // the sum is 1 + 1 = 2, while 5 percent of 60 would be 3.
    if (IsValidRecord(corps)) sum += CalcGundanBaseShare(corps, a);
  }
  return GrowthSaturate(sum);
}

std::int32_t GetTierBonus(std::int32_t tier) {
  return tier >= 0 && tier < static_cast<std::int32_t>(kGrowthTierBonus.size())
             ? kGrowthTierBonus[static_cast<std::size_t>(tier)]
             : 0;
}

std::int32_t GetChuuseiExpBonus(const CBushou* officer) {
  static_cast<void>(officer);
  return GetParam(ParamId::SEICHOU_EXP_EXTRA_CHUUSEI);
}
