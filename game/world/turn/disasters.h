// Disasters: on 1 March the month-start turn draws whether the year brings a good harvest,
// a bad harvest or heavy snow, and which provinces it strikes (step 5). The province's
// disaster kind is its condition byte: 255 (-1) none, 0 good harvest, 1 bad harvest, 2
// heavy snow. During the season the monthly checks (step 8) apply the kind to the stricken
// provinces every month and tell the player in its first month.
#pragma once

#include <cstdint>
#include <vector>

class CKuni;
class CKyoten;
class MonthTurn;

inline constexpr std::int32_t kSaigaiNone = -1;
inline constexpr std::int32_t kSaigaiGoodHarvest = 0;
inline constexpr std::int32_t kSaigaiBadHarvest = 1;
inline constexpr std::int32_t kSaigaiHeavySnow = 2;

// The province's disaster kind -1..2 (-1 for a null province).
std::int32_t GetKuniSaigaiKind(const CKuni* province);
// Stores the disaster kind (-1 as the condition byte 255).
void SetKuniSaigaiKind(CKuni* province, std::int32_t kind);

// Step 5 (gate: 1 March): the yearly disaster draw once the months of play reach
// H07_SAIGAI_KAISHI_MONTH_CNT. Every valid province's kind becomes -1; a year kind is drawn
// (good harvest, bad harvest, heavy snow or nothing); the struck provinces take it, and a
// good or bad harvest spreads one neighbour deep. Heavy snow strikes only provinces of
// weather regions 0, 1, 2, 4 and 5 and never spreads. Returns true.
bool MonthStepSaigai(MonthTurn& turn);

// Appends every active base whose province has the disaster kind and applies the kind to
// that province once per such base. True when a base was found.
bool CollectSaigaiKyoten(std::vector<CKyoten*>& bases, std::int32_t kind);

// The seasonal notices of step 8: in the months of the kind's season (harvests 9..11, snow
// 12, 1, 2) the stricken bases are collected, which applies the disaster to their
// provinces; a bad harvest lowers their popular support by SAIGAI_TAMICHUU_SUB. In the
// season's first month the notice posts a log entry and, when the player is concerned,
// plays its sound and shows its message: during a field battle the message alone (false);
// otherwise the camera zooms in (unless cameraSaved: an earlier notice saved it already),
// the bases are marked, the message shown and the map effect played over the stricken
// provinces' main castles (true: the camera has been saved and moved). False without a
// player clan.
bool ReportHousaku(bool cameraSaved);
bool ReportKyousaku(bool cameraSaved);
bool ReportGousetsu(bool cameraSaved);

// The camera setup the notices share: the camera state pushed, the camera zoomed to level 5
// over a move of 500, then half a second of pause.
void SaveCameraForNotice();
