// The collusion command (strategy command 36): a corps starts a stratagem against a
// discontented officer of a hostile clan within stratagem range. Pacify (stratagem kind 1),
// Betray (2) and Extract (3) cost the corps gold, take the kind's discontent from the
// target and record the stratagem in the player range of the stratagem table, whose later
// course belongs to the stratagem rules. The computer clans use the same stratagems through
// AiExecuteCollusion, recorded in the computer range without a discontent charge.
//
// Refusal codes (the highest met over all candidates): 0 no candidate clan or officer, 1
// the officer's clan is out of range, 2 loyalty at or above "CHUUSEI_H07ZV_BLUE_BORDER", 3
// discontent below "KEIRYAKU_H07ZV_FUSEN_HANSHIN_COST", 4 already the target of this clan's
// stratagem, 5 corps gold below "KEIRYAKU_H07ZV_FUSEN_COMMAND_COST", 6 the player range of
// the stratagem table is full; -1 available.
#pragma once

#include "game/command/command_refusal.h"
#include "game/core/node_pool.h"

#include <cstdint>

class CBushou;
class CButai;
class CGundan;
class CKyoten;
class CMapObject;

namespace naitsuu {
inline constexpr std::int32_t kCommand = 36;
inline constexpr std::int32_t kAvailable = -1;
inline constexpr std::int32_t kNoCorps = 7;
inline constexpr std::int32_t kTableFull = 6;
// The message of a collusion that finds the player range full.
inline constexpr std::int32_t kMsgTableFull = 15739;
}  // namespace naitsuu

// The refusal code of the command for the corps (kNoCorps without one); the officers who
// may be targeted now are appended to candidates when given. The candidate clans are the
// clans within stratagem range of the corps' clan that it may treat as enemies; their lords
// are never candidates.
std::int32_t ComputeNaitsuuAvailability(const CGundan* corps, GameList<CBushou*>* candidates);
// The same as a refusal: none when available, without text for no corps, else the message
// of the code (15685, 15685, 15684, 15683, 15682, 15681, 15739) spoken by the corps' best
// officer to the clan's lord, codes 3 and 5 naming the discontent and the gold needed.
CommandRefusal CheckNaitsuuAvailable(const CGundan* corps, GameList<CBushou*>* candidates);

// The refusal code for the officers at a base (its own residents) or in an army unit, as
// the map pick asks it: -1 when some may be targeted (each appended to out).
std::int32_t CollectNaitsuuTargetsAtBase(const CGundan* corps, const CKyoten* base,
                                         GameList<CBushou*>& out);
std::int32_t CollectNaitsuuTargetsInUnit(const CGundan* corps, const CButai* unit,
                                         GameList<CBushou*>& out);
// The map pick's test of a hovered object (null for none): accepted when it is one of the
// highlighted places of the candidates, or an active base or army unit of a clan the corps
// may treat as an enemy where someone may be targeted now. The guide text goes to guideMsg
// when given (0 for none): 17206 a highlighted base, 17207 a highlighted unit, 17139 an
// object of a clan that is no enemy, 17138, 17291, 17137, 17136, 17135, 17135 for the
// refusal codes 0..5 of the place, 17134 for nothing under the cursor.
bool CheckNaitsuuMapTarget(const CGundan* corps, const CMapObject* object,
                           const GameList<CMapObject*>& highlights, std::int32_t* guideMsg);
// The player confirms the chosen target: when the corps already runs secret talks on him he
// is asked 17247 naming the officer; true to go on.
bool ConfirmNaitsuuTarget(const CGundan* corps, const CBushou* target);
// The order of the officer list: highest discontent first, then lowest loyalty, then
// lowest officer id.
void SortNaitsuuTargets(GameList<CBushou*>& list);
// Days from the corps' headquarters to the target at "GAIKOU_H07_KOUSHOU_SPEED" map cells
// a day, 5..25; 0 without a corps, its headquarters or a target.
std::int32_t GetNaitsuuArrivalDays(const CGundan* corps, const CBushou* target);

// The player's collusion of stratagem kind 1..3 against the target: every secret-talk order
// on him stops, his old entry is freed, the new entry is made in the player range (his
// discontent lowered by the kind's cost, not below 0), sound 22, the message box, the action
// log and the kind's gold from the corps, booked in ledger category 5; the HUD refreshes.
// With the player range full nothing changes and the refusal 15739 is answered; an invalid
// corps, target or kind is refused without text.
CommandRefusal ExecuteCollusion(CGundan* corps, CBushou* target, std::int32_t kind);
// The gold the player's corps pays for a collusion of stratagem kind 1..3; 0 for another.
std::int32_t GetCollusionCost(std::int32_t kind);
// A computer corps' collusion of kind 1..3: the entry in the computer range with the
// arrival days from the corps' clan, no discontent charge, the kind's computer cost. False,
// with nothing changed, for an invalid corps or officer, another kind, a corps of the
// player's clan or a full computer range.
bool AiExecuteCollusion(CGundan* corps, CBushou* officer, std::int32_t kind);
