/*
 * Recomputes officers' loyalty factors from dates, clan effects, abilities and the people around
 * them. UpdateAllChuuseiHosei works out the values shared by a clan once, then passes them to the
 * single rules for each of its officers. Some rules write a fresh value, while others step the
 * stored one, so calling those again changes the result again. The successor factor is handled
 * apart, by MonthStepKoukeishaHosei. Rules read and write through GetChuuseiHosei and
 * SetChuuseiHosei, which accept a null officer.
 */
#include "game/world/rules/officers/loyalty_factors.h"

#include "game/core/param_table.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/seiryoku_power.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

// Day counts become years of service by dividing by this and dropping the remainder.
constexpr std::int32_t kDaysPerYear = 360;
// A pactIndex from this value up is not looked up as a pact slot.
constexpr std::int32_t kNoGroup = 250;
constexpr std::int32_t kSuccessionDate = 5;
// Index of the clan date from which UpdateAllChuuseiHosei counts the clan's months.
constexpr std::int32_t kReferenceDate = 3;

CGameState* LoyaltyGameState() {
  CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

std::int32_t TodayDays() {
  const CGameState* state = LoyaltyGameState();
  return state != nullptr ? state->GetCurrentDate().ToDays() : 0;
}

std::int32_t CurrentYear() {
  const CGameState* state = LoyaltyGameState();
  return state != nullptr ? state->GetCurrentDate().year : 0;
}

bool IsLordOfClan(const CBushou* officer) { return officer->IsDaimyou(); }

// One step nearer to zero: 3 becomes 2, -3 becomes -2, and 0 stays.
std::int32_t TowardZero(std::int32_t v) { return v > 0 ? v - 1 : (v < 0 ? v + 1 : 0); }

// The serving officers of every base of every corps of the clan (their units' and orders'
// officers included), in cursor order; a copy.
std::vector<CBushou*> ClanOfficers(const CSeiryoku* clan) {
  std::vector<CBushou*> out;
  for (auto it = clan->BushouBegin(0), end = clan->BushouEnd(0); it != end; ++it) {
    out.push_back(*it);
  }
  return out;
}

}  // namespace

std::int32_t GetChuuseiHosei(const CBushou* officer, ChuuseiHosei factor) {
  return officer != nullptr ? officer->chuuseiFactors[static_cast<std::size_t>(factor)] : 0;
}

// Factors are passed on as 8-bit values, so callers must keep them within -128 to 127; a larger
// number would not survive the cast.
void SetChuuseiHosei(CBushou* officer, ChuuseiHosei factor, std::int32_t value) {
  if (officer != nullptr)
    officer->SetChuuseiFactor(static_cast<std::int32_t>(factor), static_cast<std::int8_t>(value));
}

std::int32_t GetClanEffectValue(const CSeiryoku* clan, std::int32_t effect) {
  return IsValidRecord(clan) ? clan->GetEffect(effect) : 0;
}

// Only the year numbers are compared, so a succession late in one year already counts as 1 when
// the next year begins.
std::int32_t YearsSinceSuccession(const CSeiryoku* clan) {
  return clan != nullptr ? CurrentYear() - clan->GetDate(kSuccessionDate).year : 0;
}

bool MonthStepChuuseiHosei(MonthTurn& turn) {
  static_cast<void>(turn);
  UpdateAllChuuseiHosei();
  return true;
}

void UpdateAllChuuseiHosei() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  const std::int32_t today = TodayDays();
  const GameList<CSeiryoku*> clans = world->GetSeiryokuList();
  for (CSeiryoku* clan : clans) {
    if (!IsValidRecord(clan)) continue;
    const std::int32_t years = YearsSinceSuccession(clan);
    const std::int32_t clanStance = GetStance(clan);
    const std::int32_t power = SeiryokuPowerScore(clan);
    // Adding 29 rounds a started month up: 30 days give 1, 31 days give 2, and 331 to 360 days
    // give 12.
    const std::int32_t clanMonths = (today - clan->GetDate(kReferenceDate).ToDays() + 29) / 30;
    for (CBushou* officer : ClanOfficers(clan)) {
      if (officer == nullptr) continue;
      // A service start later than today counts as no service rather than a negative time.
      const std::int32_t daysServed = std::max(0, today - officer->GetServiceStartDate().ToDays());
      const std::int32_t officerStance = officer->GetInnovationStance();
      // Stands before the lord check because the capture factor runs out for lords too; the rules
      // below do not apply to them.
      UpdateChuuseiHosei9(officer);
      if (IsLordOfClan(officer)) continue;
      UpdateChuuseiHosei2(officer, daysServed);
      UpdateChuuseiHosei4(officer);
      UpdateChuuseiHosei6(officer, years, power);
      UpdateChuuseiHosei18(officer, clanMonths);
      UpdateChuuseiHosei20(officer, clan);
      // Same result as UpdateChuuseiHosei21, whose lord check has already been made here.
      SetChuuseiHosei(officer, ChuuseiHosei::ClanEffect24, GetClanEffectValue(clan, 24));
      UpdateChuuseiHosei22(officer, clan);
      UpdateChuuseiHosei23(officer, clan, clanStance, officerStance);
      UpdateChuuseiHosei24(officer, clan, officerStance);
      UpdateChuuseiHosei25(officer);
      UpdateChuuseiHosei5(officer, clan);
      UpdateChuuseiHosei8(officer);
      // A reward wears off by one a month and stops at zero; a negative value is left as it is.
      // The Fading factor below moves toward zero from either side.
      const std::int32_t reward = GetChuuseiHosei(officer, ChuuseiHosei::Reward);
      if (reward > 0) SetChuuseiHosei(officer, ChuuseiHosei::Reward, reward - 1);
      SetChuuseiHosei(officer, ChuuseiHosei::Fading,
                      TowardZero(GetChuuseiHosei(officer, ChuuseiHosei::Fading)));
    }
  }
}

bool MonthStepKoukeishaHosei(MonthTurn& turn) {
  static_cast<void>(turn);
  CWorld* world = GetWorld();
  if (world == nullptr) return true;
  const GameList<CSeiryoku*> clans = world->GetSeiryokuList();
  for (CSeiryoku* clan : clans) {
    if (clan == nullptr) continue;
    const std::int32_t years = YearsSinceSuccession(clan);
    for (CBushou* officer : ClanOfficers(clan)) {
      if (officer != nullptr) UpdateChuuseiHosei15(officer, years);
    }
  }
  return true;
}

// Adds the full years served to a negative grudge at every call, so the recovery builds up month
// by month. With -5 and 800 days served the first call gives -5 + 2 = -3 and the next -1, then it
// stops at 0. Exactly 360 days do nothing yet.
bool UpdateChuuseiHosei2(CBushou* officer, std::int32_t daysServed) {
  if (officer == nullptr || IsLordOfClan(officer)) return false;
  const std::int32_t f = GetChuuseiHosei(officer, ChuuseiHosei::Grudge);
  if (daysServed > kDaysPerYear && f < 0)
    SetChuuseiHosei(officer, ChuuseiHosei::Grudge, std::min(0, f + daysServed / kDaysPerYear));
  return true;
}

// Service before the game's start date and service since then are counted by different scales and
// added, with 5 as the upper limit. With assumed parameters update 10 and maximum 3, 25 years
// before the start give 2; reaching border 2 but not border 3 since then adds 2, for a factor of
// 4.
bool UpdateChuuseiHosei4(CBushou* officer) {
  if (officer == nullptr || IsLordOfClan(officer)) return false;
  const CGameState* state = LoyaltyGameState();
  std::int32_t start = officer->GetServiceStartDate().ToDays();
  std::int32_t b = 0;
  if (state != nullptr && start < state->GetStartDate().ToDays()) {
    const std::int32_t began = state->GetStartDate().ToDays();
    // Used as a divisor, so it is held at 1 or more.
    const std::int32_t update = std::max(1, GetParam(ParamId::CHUUSEI_H07_SHIKAN_HOSEI_UPDATE));
    b = std::min((began - start) / kDaysPerYear / update,
                 GetParam(ParamId::CHUUSEI_H07_SHIKAN_HOSEI_MAX));
    // Counting goes on from the game's start, so the earlier years are not counted a second time.
    start = began;
  }
  const std::int32_t y = (TodayDays() - start) / kDaysPerYear;
  constexpr std::array<ParamId, 5> kBorders = {
      ParamId::CHUUSEI_H07ZV_SHIKAN_HOSEI_BORDER_5, ParamId::CHUUSEI_H07ZV_SHIKAN_HOSEI_BORDER_4,
      ParamId::CHUUSEI_H07ZV_SHIKAN_HOSEI_BORDER_3, ParamId::CHUUSEI_H07ZV_SHIKAN_HOSEI_BORDER_2,
      ParamId::CHUUSEI_H07ZV_SHIKAN_HOSEI_BORDER_1};
  // Tried from border 5 down to border 1, and the first one reached decides. This needs the border
  // parameters to fall in that order.
  for (std::size_t i = 0; i < kBorders.size(); ++i) {
    if (y >= GetParam(kBorders[i])) {
      b += 5 - static_cast<std::int32_t>(i);
      break;
    }
  }
  SetChuuseiHosei(officer, ChuuseiHosei::Service, std::min(b, 5));
  return true;
}

bool UpdateChuuseiHosei5(CBushou* officer, const CSeiryoku* clan) {
  if (officer == nullptr || IsLordOfClan(officer)) return false;
  if (clan != nullptr && IsValidRecord(clan->GetSuzerain())) {
    constexpr std::array<ParamId, 8> kByPersonality = {
        ParamId::CHUUSEI_H07_JUUZOKU_HOSEI_0,   ParamId::CHUUSEI_H07_JUUZOKU_HOSEI_1,
        ParamId::CHUUSEI_H07_JUUZOKU_HOSEI_2,   ParamId::CHUUSEI_H07_JUUZOKU_HOSEI_3,
        ParamId::CHUUSEI_H07_JUUZOKU_HOSEI_4,   ParamId::CHUUSEI_H07_JUUZOKU_HOSEI_5,
        ParamId::CHUUSEI_H07ZV_JUUZOKU_HOSEI_6, ParamId::CHUUSEI_H07ZV_JUUZOKU_HOSEI_7};
    // The personality is used as the table index without a range check, so it must lie in 0 to 7.
    SetChuuseiHosei(officer, ChuuseiHosei::Vassal,
                    GetParam(kByPersonality[static_cast<std::size_t>(officer->GetPersonality())]));
  } else if (GetChuuseiHosei(officer, ChuuseiHosei::Vassal) < 0) {
    // Without a valid suzerain only a penalty is taken back; a positive value stays.
    SetChuuseiHosei(officer, ChuuseiHosei::Vassal, 0);
  }
  return true;
}

bool UpdateChuuseiHosei6(CBushou* officer, std::int32_t yearsSinceSuccession,
                         std::int32_t clanPowerScore) {
  if (officer == nullptr || IsLordOfClan(officer)) return false;
  // In the year of the succession the factor keeps its old value, and the call still returns true.
  if (yearsSinceSuccession <= 0) return true;
  std::int32_t v = 0;
  // A score equal to either border, or between them, gives 0.
  if (clanPowerScore < GetParam(ParamId::CHUUSEI_H07_KOKURYOKUHIKAKU_HOSEI_BORDER_0)) {
    v = -1;
  } else if (clanPowerScore > GetParam(ParamId::CHUUSEI_H07_KOKURYOKUHIKAKU_HOSEI_BORDER_1)) {
    v = 1;
  }
  // Personality 4 takes no penalty from a weak clan but still gets the bonus from a strong one.
  if (officer->GetPersonality() == 4 && v < 0) v = 0;
  SetChuuseiHosei(officer, ChuuseiHosei::ClanPower, v);
  return true;
}

void UpdateChuuseiHosei8(CBushou* officer) {
  if (officer == nullptr || IsLordOfClan(officer)) return;
  std::int32_t h = officer->hanshin;
  // The officer's own value comes first. The disloyalty of his pact slot is read only when his own
  // value is zero or less and his index is below 250.
  if (h <= 0 && officer->pactIndex < kNoGroup) {
    if (CGameState* state = LoyaltyGameState()) {
      if (const CKeiryakuSlot* group = state->GetPactSlot(officer->pactIndex))
        h = group->disloyalty;
    }
  }
  std::int32_t v = 0;
  if (h == GetParam(ParamId::CHUUSEI_H07ZV_HANSHIN_HOSEI_HIGH)) {
    v = -2;
  } else if (h >= GetParam(ParamId::CHUUSEI_H07ZV_HANSHIN_HOSEI_LOW)) {
    v = -1;
  }
  SetChuuseiHosei(officer, ChuuseiHosei::Hanshin, v);
}

bool UpdateChuuseiHosei9(CBushou* officer) {
  if (officer == nullptr) return true;
  // A counter of zero means there is nothing to run out. When the days are over, the counter, the
  // factor and the capture date are reset together, so later calls do nothing until the counter is
  // set again.
  if (officer->GetCounter41() != 0 && TodayDays() - officer->GetCaptureDate().ToDays() >=
                                          GetParam(ParamId::CHUUSEI_H07_HOBAKU_HOSEI_DAY)) {
    officer->SetCounter41(0);
    SetChuuseiHosei(officer, ChuuseiHosei::Capture, 0);
    officer->SetCaptureDate(CGameDate{}.Set(0, 1, 1, 0));
  }
  return true;
}

// Computed from the years and not from the old value, so repeated calls in one year agree. With an
// assumed parameter of 5, two years after the succession give -3 and five years give 0. From 0 on
// the rule no longer touches the factor.
bool UpdateChuuseiHosei15(CBushou* officer, std::int32_t yearsSinceSuccession) {
  if (officer == nullptr || IsLordOfClan(officer)) return false;
  if (GetChuuseiHosei(officer, ChuuseiHosei::Successor) < 0) {
    SetChuuseiHosei(
        officer, ChuuseiHosei::Successor,
        std::min(0, yearsSinceSuccession - GetParam(ParamId::CHUUSEI_H07_KOUKEISHA_HOSEI_UPDATE)));
  }
  return true;
}

// Moves the factor only when the month count is a multiple of 12, zero included. A caller that
// runs it more than once in such a month takes more than one step.
bool UpdateChuuseiHosei18(CBushou* officer, std::int32_t clanMonths) {
  if (officer == nullptr || IsLordOfClan(officer)) return false;
  if (clanMonths % 12 == 0)
    SetChuuseiHosei(officer, ChuuseiHosei::Yearly,
                    TowardZero(GetChuuseiHosei(officer, ChuuseiHosei::Yearly)));
  return true;
}

// One ability at its high border is enough for the bonus, while the penalty needs all four below
// their low borders. The bonus is tested first. An officer who meets neither condition keeps the
// factor he had.
bool UpdateChuuseiHosei20(CBushou* officer, const CSeiryoku* clan) {
  if (officer == nullptr || IsLordOfClan(officer)) return false;
  const std::array<std::int32_t, 4> abilities = {officer->GetTousotsu(), officer->GetBuyuu(),
                                                 officer->GetChiryaku(), officer->GetSeiji()};
  constexpr std::array<ParamId, 4> kHigh = {
      ParamId::CHUSEIHOSEI_NOURYOKU_TOUSOTUS_HIGH, ParamId::CHUSEIHOSEI_NOURYOKU_BUYUU_HIGH,
      ParamId::CHUSEIHOSEI_NOURYOKU_CHIRYAKU_HIGH, ParamId::CHUSEIHOSEI_NOURYOKU_SEIJI_HIGH};
  constexpr std::array<ParamId, 4> kLow = {
      ParamId::CHUSEIHOSEI_NOURYOKU_TOUSOTUS_LOW, ParamId::CHUSEIHOSEI_NOURYOKU_BUYUU_LOW,
      ParamId::CHUSEIHOSEI_NOURYOKU_CHIRYAKU_LOW, ParamId::CHUSEIHOSEI_NOURYOKU_SEIJI_LOW};
  bool anyHigh = false;
  bool allLow = true;
  for (std::size_t i = 0; i < abilities.size(); ++i) {
    if (abilities[i] >= GetParam(kHigh[i])) anyHigh = true;
    if (abilities[i] >= GetParam(kLow[i])) allLow = false;
  }
  const std::int32_t effect = GetClanEffectValue(clan, 23);
  if (anyHigh) {
    SetChuuseiHosei(officer, ChuuseiHosei::Ability, effect);
  } else if (allLow) {
    SetChuuseiHosei(officer, ChuuseiHosei::Ability, -effect);
  }
  return true;
}

bool UpdateChuuseiHosei21(CBushou* officer, const CSeiryoku* clan) {
  if (officer == nullptr || IsLordOfClan(officer)) return false;
  SetChuuseiHosei(officer, ChuuseiHosei::ClanEffect24, GetClanEffectValue(clan, 24));
  return true;
}

// A negative factor climbs by one per call before anything else is looked at. Otherwise, too few
// bases turn the bonus into a penalty: with effect 4 and a stored 4, the result is 4 - 2 * 4 = -4,
// then -3, -2, -1 and 0 on later calls. With enough bases the factor is simply the effect.
bool UpdateChuuseiHosei22(CBushou* officer, const CSeiryoku* clan) {
  if (officer == nullptr || IsLordOfClan(officer)) return false;
  const std::int32_t f = GetChuuseiHosei(officer, ChuuseiHosei::Territory);
  const std::int32_t effect = GetClanEffectValue(clan, 25);
  if (f < 0) {
    SetChuuseiHosei(officer, ChuuseiHosei::Territory, f + 1);
  } else if (clan != nullptr && clan->CountKyoten(false) < clan->GetValue601()) {
    SetChuuseiHosei(officer, ChuuseiHosei::Territory, f - 2 * effect);
  } else {
    SetChuuseiHosei(officer, ChuuseiHosei::Territory, effect);
  }
  return true;
}

bool UpdateChuuseiHosei23(CBushou* officer, const CSeiryoku* clan, std::int32_t clanStance,
                          std::int32_t officerStance) {
  static_cast<void>(clan);
  if (officer == nullptr || IsLordOfClan(officer)) return false;
  const std::int32_t d = std::abs(clanStance - officerStance);
  // Indexed by the distance between the two stances, so equal stances read the parameter ending in
  // 2 and a distance of 2 the one ending in 0. A greater distance leaves the factor unchanged.
  constexpr std::array<ParamId, 3> kByDistance = {ParamId::CHUUSEI_H07_SOUZOUSEI_HOSEI_2,
                                                  ParamId::CHUUSEI_H07_SOUZOUSEI_HOSEI_1,
                                                  ParamId::CHUUSEI_H07_SOUZOUSEI_HOSEI_0};
  if (d <= 2)
    SetChuuseiHosei(officer, ChuuseiHosei::Innovation,
                    GetParam(kByDistance[static_cast<std::size_t>(d)]));
  return true;
}

bool UpdateChuuseiHosei24(CBushou* officer, const CSeiryoku* clan, std::int32_t officerStance) {
  if (officer == nullptr || IsLordOfClan(officer)) return false;
  // The officer's stance picks the clan effect: 46 for stance 0, 47 for stance 1 and 48 for any
  // other.
  const std::int32_t effect = officerStance == 0 ? 46 : (officerStance == 1 ? 47 : 48);
  SetChuuseiHosei(officer, ChuuseiHosei::InnovationEffect, GetClanEffectValue(clan, effect));
  return true;
}

// Adds the trait's value when the lord of the clan holding the officer's place has it, and half of
// that when the leader of the place has it. With a value of 5, both together give 5 + 2 = 7.
// Without a place the old factor stays.
bool UpdateChuuseiHosei25(CBushou* officer) {
  if (officer == nullptr || IsLordOfClan(officer)) return false;
  const CMapObject* place = officer->GetLocationObject();
  if (place == nullptr) return false;
  CWorld* world = GetWorld();
  const CTokusei* trait = world != nullptr ? world->GetTokusei(kCastleLordBonusTokusei) : nullptr;
  const std::int32_t t = trait != nullptr ? trait->GetValue(0) : 0;
  std::int32_t v = 0;
  const CSeiryoku* clan = place->GetSeiryoku();
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  // An officer draws no bonus from his own trait, here or as leader of the place.
  if (IsValidRecord(lord) && lord != officer && lord->HasTokusei(kCastleLordBonusTokusei) != 0)
    v = t;
  const CBushou* castellan = place->GetLeader();
  // A lord who leads the place himself was already counted above, so he does not add the half as
  // well.
  if (IsValidRecord(castellan) && !castellan->IsDaimyou() && castellan != officer &&
      castellan->HasTokusei(kCastleLordBonusTokusei) != 0) {
    v += t / 2;
  }
  SetChuuseiHosei(officer, ChuuseiHosei::CastellanTrait, v);
  return true;
}
