// The title grant command (command 32) without its panel: a player's lord who holds title 94
// grants a lord post (a trait of category 6) to the lord of another clan. The target test
// with its guide texts, the list of titles the target may receive, the travel days and the
// grant, which the court rules count down and complete.
#pragma once

#include "game/command/command_refusal.h"
#include "game/command/diplomacy/pick_guide.h"
#include "game/core/node_pool.h"

#include <cstdint>
#include <vector>

class CMapObject;
class CSeiryoku;
class CTokusei;

// The target-check codes, first failing check first.
namespace yakushoku {
inline constexpr std::int32_t kOk = 0;
inline constexpr std::int32_t kNoTarget = 1;      // not another clan's lord's place
inline constexpr std::int32_t kTargetVassal = 2;  // the target serves a clan other than P
inline constexpr std::int32_t kOutOfReach = 3;    // not among the diplomacy targets
inline constexpr std::int32_t kAttitude6 = 4;
inline constexpr std::int32_t kSevered = 5;      // attitude 1
inline constexpr std::int32_t kPending = 6;      // a grant is on its way
inline constexpr std::int32_t kNoTitle = 7;      // no title left to grant
inline constexpr std::int32_t kOwnSuzerain = 9;  // P serves a clan other than the target
inline constexpr std::int32_t kRival = 10;       // rival coalitions
// Titles 91 to 94 are never granted; 90 counts as free always.
inline constexpr std::int32_t kFirstReserved = 91;
inline constexpr std::int32_t kLastReserved = 94;
}  // namespace yakushoku

// The command's working state: the choices and the player's diplomacy targets.
struct YakushokuCommandState {
  CSeiryoku* target = nullptr;
  CTokusei* title = nullptr;
  std::int32_t days = 0;
  CMapObject* targetBase = nullptr;
  GameList<CSeiryoku*> gaikouTargets;
};

// The execution record.
struct YakushokuRequest {
  CSeiryoku* target = nullptr;
  CTokusei* title = nullptr;
  std::int32_t days = 0;
};

// The player's diplomacy targets (emptied without a player clan).
void RefreshYakushokuTargets(YakushokuCommandState& state);
// The code of the object as a target, for the player's clan.
std::int32_t CheckYakushokuTarget(const YakushokuCommandState& state, const CMapObject* object);
// The guide text of a code: 0 shows 18478 naming the clan, 1 18475, 2 18477, 3 18471,
// 4 18472, 5 18473, 6 18474, 7 18476, 9 18479, 10 18480.
PickGuide ExplainYakushokuTarget(std::int32_t code, const CMapObject* object);
// 1 without a player clan or without any valid target on the map, 2 when the player's clan
// is not the title-94 clan, else 0.
std::int32_t GetTitleGrantAvailability(const YakushokuCommandState& state);
// The refusal of the availability: 16307 (1) or 16308 (2), spoken by the best officer of
// the player clan's first corps.
CommandRefusal CheckTitleGrantCommand(const YakushokuCommandState& state);

// The title may go to the clan's lord: a lord post, title 90 or free, and above the post
// the lord holds.
bool IsTitleGrantable(const CSeiryoku* clan, const CTokusei* title);
// The titles the clan's lord may receive (never 91..94), by rank descending, then the
// order byte, then the index.
std::vector<CTokusei*> ListGrantableTitles(const CSeiryoku* clan);
// The travel days between the player's lord and the clan's lord at
// "GAIKOU_H07ZV_YAKUSHOKU_SPEED" map cells a day (5..25); 0 without both places.
std::int32_t CalcYakushokuDays(const CSeiryoku* clan);

// The map pick: target, its base and days; the title is kept only when the same target is
// picked again at the confirmation.
void PickYakushokuTarget(YakushokuCommandState& state, CMapObject* object, bool atConfirmation);

// The advisor's forecast on the confirmation page, spoken by the best officer of the player
// clan's first corps to the lord with the title's name: the stock line 15807 without target
// or title; while the target's title standing (its court value 1, 1) is below
// "GAIKOU_H07ZV_SHISEI_KEISAN_KANISUIKYO_POINT" 16309 for title 90, 16311 for a rank below 7,
// else 16310; otherwise 16312, the one favourable forecast.
struct YakushokuForecast {
  CommandRefusal advice;
  bool favourable = false;
};
YakushokuForecast GetYakushokuForecast(const CSeiryoku* target, const CTokusei* title);

// The grant: the target clan's pending title and days, and the title taken from the free
// ones. Nothing without target or title.
void GrantTitle(const YakushokuRequest& request);
// The player's report (sound 22, box 18482, log 18483) when the player clan's first corps is
// its lord corps, then GrantTitle.
void ExecuteYakushoku(const YakushokuCommandState& state);
