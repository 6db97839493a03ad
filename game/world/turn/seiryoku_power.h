// Two measures of a clan that the loyalty, ronin, month-end and quest rules compare: its
// domestic strength as a standard score around 50 against all clans, and the development
// its bases still have room for.
#pragma once

#include <cstdint>

class CSeiryoku;

// 50 + the clan's deviation from the mean of commerce + kokudaka + barracks over the
// valid clans, x 10 / the root of the summed squared deviations (0 when that root is 0).
// 0 for an invalid clan.
std::int32_t SeiryokuPowerScore(const CSeiryoku* clan);

// Over the clan's bases: the room left below the kokudaka, commerce and effective
// barracks maxima, plus cells x the highest level of every unbuilt district. Negative
// when bases stand above their maxima; 0 for an invalid clan.
std::int32_t SeiryokuDevelopmentRoom(const CSeiryoku* clan);
