// Diplomatic and court work: the work an envoy does per month, how work turns into
// friendship or court favour through the five friendship stages, and the forecasts of the
// command panels (the value after one month, the months to reach a target).
#pragma once

#include <cstdint>

class CBushou;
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
