// Diplomatic and court work.
#include "game/ai/diplomacy/gaikou_work.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/command/list_orders.h"
#include "game/core/node_pool.h"
#include "game/core/param_table.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/game_rules.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

// Works out how many points an envoy's monthly work yields toward another clan or the court, and
// turns them into a forecast value or a count of months. CalcGaikouWork and CalcChouteiWork add up
// the points; the AfterWork functions spend one month of them stage by stage, while the WorkMonths
// functions repeat months until a target is met. Both use the shared kousaku helpers, whose cost
// per point depends on the current value. The forecasts change no clan; FinishChouteiWorkMonth is
// the part with effects, giving experience and reporting completed court work.
constexpr std::int32_t kWorkTrait = 27;
// Only tested for nonzero, which switches on the distance check; its value never enters the sum.
constexpr std::int32_t kWorkReachEffect = 32;
constexpr std::int32_t kWorkNearEffect = 33;
constexpr std::int32_t kWorkFarEffect = 34;
constexpr std::int32_t kCourtWorkEffect = 56;
constexpr std::int32_t kStanceKonwaku = 7;
constexpr std::int32_t kStanceTekishi = 2;

// Indexed by the stance clamped to 0..7, as are the two bonus tables below, so all three must keep
// the same order; kStanceTekishi and kStanceKonwaku are positions in it too.
constexpr std::array<ParamId, 8> kWorkBase = {
    ParamId::GAIKOU_H07_KOUSAKU_KIHON_FUTSUU,  ParamId::GAIKOU_H07_KOUSAKU_KIHON_DANZETSU,
    ParamId::GAIKOU_H07_KOUSAKU_KIHON_TEKISHI, ParamId::GAIKOU_H07_KOUSAKU_KIHON_IFU,
    ParamId::GAIKOU_H07_KOUSAKU_KIHON_KEIBU,   ParamId::GAIKOU_H07_KOUSAKU_KIHON_KANSHIN,
    ParamId::GAIKOU_H07_KOUSAKU_KIHON_SHINRAI, ParamId::GAIKOU_H07_KOUSAKU_KIHON_KONWAKU};
constexpr std::array<std::int32_t, 8> kWorkLordBonus = {1, 0, 1, 1, 1, 2, 2, 1};
// Rows are stances and columns are DiplomaticBand results: stance 4 with a worth of 85 falls in
// band 3 and adds 0, while a worth of 30 adds -2.
constexpr std::array<std::array<std::int32_t, 5>, 8> kWorkBandBonus = {{
    {-1, 0, 0, 1, 1},
    {0, 0, 0, 0, 0},
    {-1, -1, 0, 0, 1},
    {-1, -1, 0, 1, 1},
    {-2, -1, 0, 0, 1},
    {-1, 0, 0, 1, 2},
    {-1, 0, 0, 1, 2},
    {-1, 0, 0, 0, 1},
}};
// Entries 0..14 are picked by the lord's rank level; the last, 15, serves a lord without a rank or
// with a level outside that range.
constexpr std::array<ParamId, 16> kCourtBase = {ParamId::GAIKOU_H07ZV_CHOUTEI_KOUSAKU_KIHON_6AU,
                                                ParamId::GAIKOU_H07ZV_CHOUTEI_KOUSAKU_KIHON_5BD,
                                                ParamId::GAIKOU_H07ZV_CHOUTEI_KOUSAKU_KIHON_5BU,
                                                ParamId::GAIKOU_H07ZV_CHOUTEI_KOUSAKU_KIHON_5AD,
                                                ParamId::GAIKOU_H07ZV_CHOUTEI_KOUSAKU_KIHON_5AU,
                                                ParamId::GAIKOU_H07ZV_CHOUTEI_KOUSAKU_KIHON_4BD,
                                                ParamId::GAIKOU_H07ZV_CHOUTEI_KOUSAKU_KIHON_4BU,
                                                ParamId::GAIKOU_H07ZV_CHOUTEI_KOUSAKU_KIHON_4AD,
                                                ParamId::GAIKOU_H07ZV_CHOUTEI_KOUSAKU_KIHON_4AU,
                                                ParamId::GAIKOU_H07ZV_CHOUTEI_KOUSAKU_KIHON_3B,
                                                ParamId::GAIKOU_H07ZV_CHOUTEI_KOUSAKU_KIHON_3A,
                                                ParamId::GAIKOU_H07ZV_CHOUTEI_KOUSAKU_KIHON_2B,
                                                ParamId::GAIKOU_H07ZV_CHOUTEI_KOUSAKU_KIHON_2A,
                                                ParamId::GAIKOU_H07ZV_CHOUTEI_KOUSAKU_KIHON_1B,
                                                ParamId::GAIKOU_H07ZV_CHOUTEI_KOUSAKU_KIHON_1A,
                                                ParamId::GAIKOU_H07ZV_CHOUTEI_KOUSAKU_KIHON_NO};

// Stages are 20 points wide: band 1 gives (1 + 1) * 20 = 40.
std::int32_t KousakuStageTop(std::int32_t v) { return (GetKousakuBand(v) + 1) * 20; }

// The result is a column index into kWorkBandBonus, so it must stay within 0..4.
std::int32_t DiplomaticBand(std::int32_t worth) {
  if (worth >= 100) return 4;
  if (worth >= 80) return 3;
  if (worth >= 60) return 2;
  if (worth >= 40) return 1;
  return 0;
}

// Unlike DiplomaticBand this is added straight to the points, so a worth below 40 costs one point.
std::int32_t CourtBand(std::int32_t worth) {
  if (worth >= 100) return 2;
  if (worth >= 80) return 1;
  if (worth >= 40) return 0;
  return -1;
}

// The level byte of the officer's first category-7 trait, or -1 without one.
std::int32_t RankLevel(const CBushou* officer) {
  const CTokusei* rank = officer != nullptr ? CBushou::FindTokuseiOfCategory7(officer) : nullptr;
  return rank != nullptr ? rank->GetByte302() : -1;
}

std::int32_t WorkTraitValue(const CBushou* officer) {
  const CTokusei* trait = GetTokusei(kWorkTrait);
  return officer != nullptr && trait != nullptr && officer->HasTokusei(kWorkTrait) != 0
             ? trait->GetValue(0)
             : 0;
}

// Months until the value reaches the target with w points a month, each point adding its
// stage's efficiency in hundredths; -1 when the target lies above 100, the work is not
// positive, or the efficiencies never move the value (a stage of efficiency 0).
std::int32_t CountWorkMonths(std::int32_t value, std::int32_t target, std::int32_t w) {
  // A target already reached gives 0 months, but only when w is positive; this test comes first.
  if (target > 100 || w <= 0) return -1;
  std::int32_t months = 0;
  std::int32_t carry = 0;
  while (value < target) {
    const std::int32_t before = value;
    const std::int32_t carryBefore = carry;
    for (std::int32_t i = 0; i < w && value < 100; ++i) {
      const std::int32_t e = GetKousakuCoefficient(value);
      // Whole points are added and the remaining hundredths carried, across months as well. At
      // efficiency 60 the first point adds nothing and carries 60; the second makes 120, adding 1
      // and carrying 20. The value must be updated before the carry, since both need the old
      // carry.
      value = std::min(value + (carry + e) / 100, 100);
      carry = (carry + e) % 100;
    }
    ++months;
    // A month that changes only the carry still counts as progress; without this exit a month that
    // changes neither would repeat forever.
    if (value == before && carry == carryBefore) return -1;
  }
  return months;
}

}  // namespace

// In ForecastBestEnvoyFriendship, y is the envoy's clan and x the clan being worked on, with k as
// x's stance. The effects are therefore read from y. A null envoy still gets the band 0 bonus, and
// the result is never below 1.
std::int32_t CalcGaikouWork(const CSeiryoku* x, const CSeiryoku* y, const CBushou* envoy,
                            std::int32_t k, bool liveEffect) {
  k = std::clamp(k, 0, 7);
  const std::size_t ki = static_cast<std::size_t>(k);
  const std::int32_t d = envoy != nullptr ? DiplomaticBand(envoy->GetChiryaku()) : 0;
  const bool lord = envoy != nullptr && envoy->IsDaimyou();
  // The bonus applies when x is y's suzerain, not the other way round, and is withheld in stance
  // 7.
  const std::int32_t e =
      y != nullptr && y->GetSuzerain() == x && x != nullptr && k != kStanceKonwaku
          ? GetParam(ParamId::GAIKOU_H07_KOUSAKU_KEISAN_KANKEIBONUS_3)
          : 0;
  std::int32_t slot = kWorkNearEffect;
  if (GetClanEffect(y, kWorkReachEffect, liveEffect) != 0 &&
      !IsWithinReach(x, y, GetParam(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI)))
    slot = kWorkFarEffect;
  const std::int32_t f = GetClanEffect(y, slot, liveEffect);
  // The effect is a percentage on top of the base: with a base of 10 and an effect of 25, 125 * 10
  // / 100 gives 12, the fraction dropped.
  const std::int32_t base = (f + 100) * GetParam(kWorkBase[ki]) / 100;
  std::int32_t g = WorkTraitValue(envoy);
  if (k == kStanceTekishi)
    g = g * GetParam(ParamId::GAIKOU_H07_KOUSAKU_TOKUSEI_GAIKOUSHISEIKEISUU) / 100;
  const std::int32_t level = RankLevel(envoy);
  // The truncated square root flattens high ranks: level 8 gives 2 and level 9 gives 3. Level 0 is
  // raised to 1 and so still earns a point, unlike having no rank.
  const std::int32_t h =
      level >= 0 ? static_cast<std::int32_t>(std::sqrt(static_cast<double>(std::max(level, 1))))
                 : 0;
  const std::int32_t total = kWorkBandBonus[ki][static_cast<std::size_t>(d)] +
                             (lord ? kWorkLordBonus[ki] : 0) + h + g + base + e;
  return std::max(total, 1);
}

std::int32_t CalcFriendshipAfterWork(const CSeiryoku* x, const CSeiryoku* y, const CBushou* envoy,
                                     std::int32_t k, bool liveEffect) {
  const std::int32_t initial = CalcGaikouWork(x, y, envoy, k, liveEffect);
  std::int32_t w = initial;
  const std::int32_t start = GetFriendship(x, y);
  std::int32_t m = start;
  std::int32_t gain = 0;
  // Five steps are enough to cross all five stages from 0 to 100.
  for (std::int32_t step = 0; step < 5 && m < 100 && w > 0; ++step) {
    const std::int32_t next = KousakuStageTop(m);
    const std::int32_t need = GetKousakuPointsNeeded(m, next - m);
    // Points short of the stage top are all spent inside this stage, which ends the loop;
    // otherwise the stage's cost is paid and the rest moves on to the next stage at its own rate.
    if (w < need) {
      const std::int32_t part = GetKousakuGain(m, w);
      gain += part;
      m += part;
      w = 0;
    } else {
      w -= need;
      gain += next - m;
      m = next;
    }
  }
  if (initial > 0) gain = std::max(gain, 1);
  const std::int32_t base = GetRelationBase(x, y);
  // The relation base may lie above 100, so min and max keep the bounds in order, as std::clamp
  // requires: a base of 30 allows 30..100, a base of 110 allows 100..110.
  return std::clamp(start + gain, std::min(base, 100), std::max(base, 100));
}

std::int32_t CalcGaikouWorkMonths(const CSeiryoku* x, const CSeiryoku* y, const CBushou* envoy,
                                  std::int32_t target) {
  if (x == nullptr || y == nullptr) return -1;
  const std::int32_t w = CalcGaikouWork(x, y, envoy, x->GetAttitude(), true);
  return CountWorkMonths(GetFriendship(x, y), target, w);
}

// There is no lower limit here, unlike CalcGaikouWork, so a weak or missing envoy can bring the
// result to zero or below; the two callers below cope with that.
std::int32_t CalcChouteiWork(const CSeiryoku* c, const CBushou* envoy, bool liveEffect) {
  if (c == nullptr) return 0;
  const std::int32_t level = RankLevel(c->GetDaimyou());
  const std::int32_t base =
      GetParam(kCourtBase[level >= 0 && level <= 14 ? static_cast<std::size_t>(level) : 15]);
  // The bonus needs this clan's own lord, compared by pointer, where CalcGaikouWork accepts any
  // envoy for whom IsDaimyou holds.
  const bool lord = envoy != nullptr && envoy == c->GetDaimyou();
  const std::int32_t band = envoy != nullptr ? CourtBand(envoy->GetChiryaku()) : -1;
  return (lord ? 1 : 0) + WorkTraitValue(envoy) + band +
         base * (GetClanEffect(c, kCourtWorkEffect, liveEffect) + 100) / 100;
}

std::int32_t CalcCourtFavourAfterWork(const CSeiryoku* c, const CBushou* envoy, bool liveEffect) {
  if (c == nullptr) return 0;
  std::int32_t w = CalcChouteiWork(c, envoy, liveEffect);
  std::int32_t value = c->GetCourtFavour();
  for (std::int32_t step = 0; step < 5 && value < 100; ++step) {
    const std::int32_t next = KousakuStageTop(value);
    const std::int32_t need = GetKousakuPointsNeeded(value, next - value);
    // Points equal to the need still complete the stage and leave w at 0, so the minimum gain of 1
    // below is not added on top.
    if (w < need) break;
    w -= need;
    value = next;
  }
  std::int32_t gain = GetKousakuGain(value, w);
  if (w > 0 && gain < 1) gain = 1;
  return std::clamp(value + gain, 0, 100);
}

std::int32_t CalcChouteiWorkMonths(const CSeiryoku* c, const CBushou* envoy, std::int32_t target) {
  if (c == nullptr) return -1;
  // Passes false for liveEffect, where CalcGaikouWorkMonths passes true. Nonpositive work comes
  // back as -1 from CountWorkMonths.
  return CountWorkMonths(c->GetCourtFavour(), target, CalcChouteiWork(c, envoy, false));
}

std::int32_t GetGaikouWorkDays() { return GetParam(ParamId::GAIKOU_H07_WORK_DAY); }
std::int32_t GetGaikouWorkMoney() { return GetParam(ParamId::GAIKOU_H07_WORK_MONEY); }

namespace {

constexpr std::int32_t kCourtWorkExpKind = 8;
constexpr std::int32_t kMsgCourtWorkReport = 16342;
constexpr std::int32_t kMsgCourtWorkLog = 18556;
constexpr std::int32_t kCourtWorkLogCategory = 2;
constexpr std::int32_t kCourtFavourFull = 100;

}  // namespace

// Returns 1 when the envoy or player record is invalid or the favour has reached 100, and 0 while
// it is still below. The favour is only read here, not raised.
std::int32_t FinishChouteiWorkMonth(const CMeirei* order) {
  CBushou* envoy = order != nullptr ? order->GetLeader() : nullptr;
  CSeiryoku* player = GetPlayerSeiryoku();
  if (!IsValidRecord(envoy) || !IsValidRecord(player)) return 1;
  // Experience comes before the favour test, so the completing month earns it too; without
  // installed rules only this step is skipped.
  if (IGameRules* rules = GetGameRules())
    rules->GiveSeichouExp(envoy, GetParam(ParamId::SEICHOU_EXP_KOUSAKU), kCourtWorkExpKind);
  if (player->GetCourtFavour() < kCourtFavourFull) return 0;
  ISimPresentation& ui = GetSimPresentation();
  const std::array<MsgArg, 2> reportArgs = {MsgArg::Of(envoy), MsgArg::Of(player->GetDaimyou())};
  ui.ShowBushouMessageAt(ui.GetMsg(kMsgCourtWorkReport, reportArgs.data(), 2), envoy, nullptr);
  const MsgArg logArg = MsgArg::Of(envoy);
  const std::string text = ui.GetMsg(kMsgCourtWorkLog, &logArg, 1);
  // The log entry carries the previous day's date, so the date must be filled in before posting.
  CGameDate yesterday;
  GetYesterdayDate(yesterday);
  PostActionLogDated2(yesterday, kCourtWorkLogCategory, 0, text.c_str(), player);
  return 1;
}

// Sorts the officers of a and forecasts only for the first, not for each of them. The output is
// zeroed up front, so a null return always leaves friendship at 0.
CBushou* ForecastBestEnvoyFriendship(const CSeiryoku* a, const CSeiryoku* x,
                                     std::int32_t& friendship) {
  friendship = 0;
  if (a == nullptr || x == nullptr) return nullptr;
  GameList<CBushou*> officers;
  for (auto it = a->BushouBegin(0), end = a->BushouEnd(0); it != end; ++it) officers.push_back(*it);
  SortBushouAsEnvoys(officers);
  if (officers.empty()) return nullptr;
  CBushou* envoy = officers.front();
  // The clans swap places here: x, whose stance is used, goes first, and a, whose envoy works,
  // second.
  friendship = CalcFriendshipAfterWork(x, a, envoy, x->GetAttitude(), true);
  return envoy;
}
