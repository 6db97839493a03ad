// Diplomatic and court work: the work an envoy does per month, how work turns into
// friendship or court favour through the five friendship stages, and the forecasts of the
// command panels (the value after one month, the months to reach a target).
#pragma once

#include <cstdint>

class CBushou;
class CMeirei;
class CSeiryoku;

// Work points per month of envoy O of clan Y on clan X whose attitude index is k; at least 1.
std::int32_t CalcGaikouWork(const CSeiryoku* x, const CSeiryoku* y, const CBushou* envoy,
                            std::int32_t k, bool liveEffect);
// X's friendship for Y after one month of the envoy's work, never below the relation base.
std::int32_t CalcFriendshipAfterWork(const CSeiryoku* x, const CSeiryoku* y, const CBushou* envoy,
                                     std::int32_t k, bool liveEffect);
// Months of work until X's friendship for Y reaches t; -1 when t is above 100 or the work
// cannot reach it.
std::int32_t CalcGaikouWorkMonths(const CSeiryoku* x, const CSeiryoku* y, const CBushou* envoy,
                                  std::int32_t target);

// Court work points per month of envoy O for clan C.
std::int32_t CalcChouteiWork(const CSeiryoku* c, const CBushou* envoy, bool liveEffect);
std::int32_t CalcCourtFavourAfterWork(const CSeiryoku* c, const CBushou* envoy, bool liveEffect);
std::int32_t CalcChouteiWorkMonths(const CSeiryoku* c, const CBushou* envoy, std::int32_t target);

std::int32_t GetGaikouWorkDays();
std::int32_t GetGaikouWorkMoney();

// The month-end step of the player's court work order: its first officer, the envoy, gains
// "SEICHOU_EXP_KOUSAKU" growth experience of kind 8; while the player's court favour is
// below 100 the work goes on (0). At 100 the envoy reports to the player's lord (16342), the
// action log records 18556 dated the day before, and the work is over (1). 1 without a valid
// envoy or player clan.
std::int32_t FinishChouteiWorkMonth(const CMeirei* order);

// The friendship X would have for A after one month of A's best envoy: A's officers (its
// officer cursor, category 0) in the envoy orderings of the diplomacy commands
// (SortBushouAsEnvoys), the first of them working with X's stored attitude and the live
// effects. Returns that envoy, or null with friendship 0 when A has no officer (or A or X
// is null).
CBushou* ForecastBestEnvoyFriendship(const CSeiryoku* a, const CSeiryoku* x,
                                     std::int32_t& friendship);
