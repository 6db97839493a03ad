// The rules that keep an officer's 26 loyalty factors current as time passes: the monthly
// recomputation of every serving officer (month-start step 37, also run once at game start),
// the fading successor factor (step 38), and each factor's own rule, which the clan-entry
// rules and the editors call singly. Unless said otherwise a single-factor rule returns
// false and changes nothing for the lord of the officer's clan, true otherwise.
#pragma once

#include <cstdint>

class CBushou;
class CSeiryoku;
class MonthTurn;

// Loyalty factor indices with rules of their own.
enum class ChuuseiHosei : std::int32_t {
  Affinity = 0,
  Entry = 1,
  Grudge = 2,
  Kin = 3,
  Service = 4,
  Vassal = 5,
  ClanPower = 6,
  Reward = 7,
  Hanshin = 8,
  Capture = 9,
  Commander = 10,
  LeaderAffinity = 11,
  Treasure = 12,
  Bond = 13,
  Retired = 14,
  Successor = 15,
  CommanderCompatibility = 16,
  Castellan = 17,
  Yearly = 18,
  Fading = 19,
  Ability = 20,
  ClanEffect24 = 21,
  Territory = 22,
  Innovation = 23,
  InnovationEffect = 24,
  CastellanTrait = 25,
};

// Factor i of the officer (0 for null).
std::int32_t GetChuuseiHosei(const CBushou* officer, ChuuseiHosei factor);
void SetChuuseiHosei(CBushou* officer, ChuuseiHosei factor, std::int32_t value);

// A clan effect read without the policy sums; 0 for an invalid clan.
std::int32_t GetClanEffectValue(const CSeiryoku* clan, std::int32_t effect);
// Current year minus the year of the clan's succession date (date 5).
std::int32_t YearsSinceSuccession(const CSeiryoku* clan);

// Month-start step 37 (always true) and the recomputation it runs over every valid clan.
bool MonthStepChuuseiHosei(MonthTurn& turn);
void UpdateAllChuuseiHosei();
// Month-start step 38 (always true): the successor factor of every non-lord fades.
bool MonthStepKoukeishaHosei(MonthTurn& turn);

bool UpdateChuuseiHosei2(CBushou* officer, std::int32_t daysServed);
bool UpdateChuuseiHosei4(CBushou* officer);
bool UpdateChuuseiHosei5(CBushou* officer, const CSeiryoku* clan);
bool UpdateChuuseiHosei6(CBushou* officer, std::int32_t yearsSinceSuccession,
                         std::int32_t clanPowerScore);
void UpdateChuuseiHosei8(CBushou* officer);
// True always (lords included).
bool UpdateChuuseiHosei9(CBushou* officer);
bool UpdateChuuseiHosei15(CBushou* officer, std::int32_t yearsSinceSuccession);
bool UpdateChuuseiHosei18(CBushou* officer, std::int32_t clanMonths);
bool UpdateChuuseiHosei20(CBushou* officer, const CSeiryoku* clan);
bool UpdateChuuseiHosei21(CBushou* officer, const CSeiryoku* clan);
bool UpdateChuuseiHosei22(CBushou* officer, const CSeiryoku* clan);
bool UpdateChuuseiHosei23(CBushou* officer, const CSeiryoku* clan, std::int32_t clanStance,
                          std::int32_t officerStance);
bool UpdateChuuseiHosei24(CBushou* officer, const CSeiryoku* clan, std::int32_t officerStance);
// False also when the officer stands at no map object.
bool UpdateChuuseiHosei25(CBushou* officer);
