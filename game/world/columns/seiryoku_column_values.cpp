// The computed quantities of the clan columns.
#include "game/world/columns/seiryoku_column_values.h"

#include "game/command/order_frame.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_sources.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr std::int32_t kClanSetupSceneType = 2;
constexpr std::int32_t kClanAutumn = 2;
constexpr std::int32_t kClanHarvestGrowthEffect = 3;
constexpr std::int32_t kClanLastGrowthMonth = 7;

const IClanSetupOverride*& InstalledClanSetupOverride() {
  static const IClanSetupOverride* source = nullptr;
  return source;
}

std::int32_t SaturateClanSum(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The sum of term over the bases the override counts.
template <class Term>
std::int64_t SumCountedBases(const CSeiryoku& clan, const IClanSetupOverride& setup, Term term) {
  std::int64_t sum = 0;
  ForEachClanBase(clan, [&](const CKyoten& base) {
    if (CountsUnderSetupOverride(setup, base)) sum += term(base);
  });
  return sum;
}

template <class Term>
std::int64_t SumCorps(const CSeiryoku& clan, Term term) {
  std::int64_t sum = 0;
  for (const CGundan* corps : clan.GetGundanList())
    if (corps != nullptr) sum += term(*corps);
  return sum;
}

std::int64_t ClanBaseTroops(const CKyoten& base) {
  return static_cast<std::int64_t>(base.GetSoldiers()) + base.GetButaiSoldiers();
}

}  // namespace

const IClanSetupOverride* SetClanSetupOverride(const IClanSetupOverride* source) {
  return std::exchange(InstalledClanSetupOverride(), source);
}

const IClanSetupOverride* ActiveClanSetupOverride() {
  const IClanSetupOverride* setup = InstalledClanSetupOverride();
  if (setup == nullptr || GetCurrentSceneType() != kClanSetupSceneType) return nullptr;
  return setup->IsOverrideSet() ? setup : nullptr;
}

std::int32_t CapClanColumnSum(std::int64_t sum) {
  return SaturateClanSum(std::min<std::int64_t>(sum, kClanColumnSumCap));
}

bool CountsUnderSetupOverride(const IClanSetupOverride& setup, const CKyoten& base) {
  if (base.IsHonjou()) return true;
  const CKuni* country = base.GetKuni();
  const CKyoten* castle = country != nullptr ? country->GetMainCastle() : nullptr;
  return castle == nullptr || setup.GetOverrideValue(castle->GetSeiryoku()) != 1;
}

std::int32_t ClanHarvestGrowthFigure(const CSeiryoku* clan) {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  IKyotenSources* sources = GetKyotenSources();
  if (!IsValidRecord(clan) || state == nullptr) return 0;
  const std::int32_t month = state->GetCurrentDate().month;
  const std::int32_t monthsLeft = month > kClanLastGrowthMonth ? 20 - month + 1 : 8 - month + 1;
  const std::int64_t stored = sources != nullptr ? sources->GetClanRate(clan, ClanRate::Rice) : 0;
  return SaturateClanSum(
      stored +
      static_cast<std::int64_t>(GetClanEffect(clan, kClanHarvestGrowthEffect, true)) * monthsLeft);
}

std::int32_t ClanTroopTotal(const CSeiryoku& clan) {
  std::int64_t sum = 0;
  if (const IClanSetupOverride* setup = ActiveClanSetupOverride()) {
    sum = SumCountedBases(clan, *setup, ClanBaseTroops);
  } else {
    ForEachClanBase(clan, [&](const CKyoten& base) { sum += ClanBaseTroops(base); });
  }
  return CapClanColumnSum(sum);
}

std::int32_t ClanIncome(const CSeiryoku& clan) {
  if (const IClanSetupOverride* setup = ActiveClanSetupOverride()) {
    return SaturateClanSum(SumCountedBases(clan, *setup, [](const CKyoten& base) {
      return CalcGoldIncomeOfBase(&base, false, nullptr);
    }));
  }
  return SaturateClanSum(
      SumCorps(clan, [](const CGundan& corps) { return SumBaseValue(&corps, true); }));
}

std::int32_t ClanHarvest(const CSeiryoku& clan, std::int32_t season) {
  if (const IClanSetupOverride* setup = ActiveClanSetupOverride()) {
    return SaturateClanSum(SumCountedBases(clan, *setup, [season](const CKyoten& base) {
      return CalcRiceIncomeOfBase(&base, season, nullptr);
    }));
  }
  return SaturateClanSum(
      SumCorps(clan, [season](const CGundan& corps) { return SumBaseHarvest(&corps, season, 0); }));
}

std::int32_t ClanComingHarvest(const CSeiryoku& clan) {
  if (ActiveClanSetupOverride() != nullptr) return ClanHarvest(clan, kClanAutumn);
  const std::int32_t growth = ClanHarvestGrowthFigure(&clan);
  std::int64_t sum = 0;
  ForEachClanBase(
      clan, [&](const CKyoten& base) { sum += CalcRiceIncomeOfBase(&base, kClanAutumn, &growth); });
  return SaturateClanSum(sum);
}

std::int32_t ClanOfficerCount(const CSeiryoku& clan) {
  std::int32_t count = 0;
  for (auto it = clan.BushouBegin(0), end = clan.BushouEnd(0); it != end; ++it) ++count;
  return count;
}
