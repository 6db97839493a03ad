// The imperial court command (command 31) without its screen: the state of its three tabs
// (the standing court envoy, a rank for the own clan, a rank for another clan's lord), the
// trust each request costs, the ranks a clan may ask for, and the execution with its
// confirmation report. Court trust is the clan's court favour (0..100); a clan keeps one
// pending rank request (court record 0 with its days in court value 0 of slot 0); the game
// state keeps a vacancy word for each of the 247 ranks.
#pragma once

#include "game/command/command_refusal.h"
#include "game/core/node_pool.h"

#include <cstdint>

class CBushou;
class CMeireiChoutei;
class CSeiryoku;
class CTokusei;

enum class ChouteiTab : std::int32_t {
  kDiplomacy = 0,   // appoint or relieve the standing envoy (order kind 17)
  kRequest = 1,     // ask for a rank for the own clan, paid with court trust
  kNomination = 2,  // ask for a rank for another clan's lord, paid with court trust
};

// What the execution takes: the chosen and the current envoy (null = none), the first chosen
// rank, the travel days of the request (5..25) and the nominated clan.
struct ChouteiOrderParams {
  CBushou* newAgent = nullptr;
  CBushou* currentAgent = nullptr;
  CTokusei* rank = nullptr;
  std::int32_t travelDays = 0;
  CSeiryoku* nominatedClan = nullptr;
};

// The first running court order whose envoy serves the clan; null when there is none.
CMeireiChoutei* FindChouteiOrder(const CSeiryoku* clan);
// The envoy of that order while he is a valid record.
CBushou* GetChouteiAgent(const CSeiryoku* clan);

// The court trust a request of the tab costs: "GAIKOU_H07ZV_COMMAND_CHOUTEI_KANI" for the own
// clan, "GAIKOU_H07ZV_COMMAND_CHOUTEI_SUIKYO" for a nomination, 0 for the envoy tab. The tab
// gate, the preview and the charge all use it.
std::int32_t GetChouteiTrustCost(ChouteiTab tab);
// The clan's court trust after paying for a request of the tab (never below 0).
std::int32_t PreviewChouteiTrust(const CSeiryoku* clan, ChouteiTab tab);

// The envoy tab: 0 open (an envoy works, or an officer is free and the player's corps holds
// "GAIKOU_H07_WORK_MONEY"), 1 no player corps or no free officer at any base of the clan,
// 2 not enough gold.
std::int32_t GetChouteiDiplomacyState();
// The request tab: 0 open, 1 court trust below the request's cost, 2 some clan's request is
// pending, 3 no player clan or no offered rank the clan may ask for (without the power test).
std::int32_t GetChouteiRequestState();
// The nomination tab: 1 to 3 as for a request (with the nomination's cost), 0 when some other
// clan may be nominated, else 3.
std::int32_t GetChouteiNominationState();
// Whether the player may nominate the clan's lord: another clan, not of a rival coalition,
// whose attitude to the player is neither severed (1) nor trusting (6), neither of the two
// the vassal of a third clan, with an offered rank it may receive (with the power test).
bool CanNominateClan(const CSeiryoku* player, const CSeiryoku* clan);
bool IsAnyChouteiTabOpen();
// The command's availability: refused without a player corps or an open tab, with message
// 16318 (envoy tab state 1), 16319 (state 2; names the monthly cost) or 16320.
CommandRefusal CheckChouteiPossible();

// The ranks the rank list offers the clan (the nominee's clan on the nomination tab, with the
// power test only there), never ranks 95..97, ordered by level (highest first), then by the
// rank's sort order.
void CollectChouteiRanks(const CSeiryoku* clan, ChouteiTab tab, GameList<CTokusei*>& out);

// The execution for the clan (the player's). Envoy tab: with a current envoy the clan's court
// order is stopped and, when one ran, one month's "GAIKOU_H07_WORK_MONEY" goes back to the
// player's corps; a new envoy starts a court order, the corps pays one month and he leaves a
// development post; choosing the envoy who already works changes nothing. Request and nomination:
// the clan (or the nominated clan) gets the rank and the days as its pending request, the clan pays
// the tab's trust cost (not below 0) and the rank is no longer offered. False, with nothing
// changed, for a null clan, a request or nomination without a rank, a nomination without a valid
// clan, or an unknown tab.
bool ExecuteChoutei(CSeiryoku* clan, ChouteiTab tab, const ChouteiOrderParams& params);
// The confirmation: the envoy's speech (16321 appointed, 16322 relieved, 16323 replaced), the
// request's message window 18525 and log entry 18526, or the nomination's 18527 and 18528;
// then ExecuteChoutei for the player's clan.
void ConfirmChoutei(ChouteiTab tab, const ChouteiOrderParams& params);
