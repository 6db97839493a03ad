// The end of a field battle written back into the strategy world, in the four passes the
// field-battle scene runs: once the battle is decided the officers' battle results and the
// soldiers that return to their army units (ComputeOfficerResults, ComputeBattleOutcome);
// when the camera is back over the map the deferred outcomes the battle queued and the
// casualty tally of both sides (ProcessDeferredOutcomes, ApplySiegeTally); last what the
// player hears of it: who reports, a besieged base's captured soldiers, the treasures and
// traits won, experience and the relations between the clans that fought
// (WriteBattleAftermath).
//
// The passes read the unit manager's participant ledger (bucket side x 3 + 0 the world
// participants still on the field, side x 3 + 2 those to which soldiers return) and the
// battle record log (its notes are the deferred outcomes, its entries the casualty tally).
#pragma once

#include "game/battle/kaisen_scene.h"
#include "game/core/bucketed_node_pool.h"

#include <cstdint>
#include <utility>
#include <vector>

class CBushou;
class CKahou;
class CMapObject;
class CSeiryoku;
class CTokusei;

// What the scene keeps of a battle's settlement from its decision to its aftermath: the
// winning side (-1 none), the siege tally of two buckets (side 0 and side 1), the base
// fought over (null in the field) and the soldiers still to add to it. The scene hands its
// own fields in; a test its own.
struct KaisenSettlement {
  std::int32_t winnerSide;
  CBucketedNodePool<KaisenSiegeTallyNode>& siegeTally;
  CMapObject*& siegeBase;
  std::int32_t& siegeSoldiers;
};

// Battle progress (trait 104) of the leaders: pending progress cleared on every army unit
// to which soldiers return and on every leader of a battle unit, then each leader's army
// unit recomputes its trait flags and is marked (flag bit 25).
void ComputeOfficerResults();
// The soldiers each participant takes back (hundreds), the siege tally of what each lost,
// and the base fought over with the soldiers still to add to it.
void ComputeBattleOutcome(KaisenSettlement settlement);
// The record log's deferred outcomes in order (kind 1 the unit withdraws into the nearest
// base of the clan, kind 2 a running stratagem gets its term, kind 3 the officer dies),
// then the list is emptied. Also run by the battle question box when the player answers.
void ProcessDeferredOutcomes();
// The siege tally's losses (over 0) go to the engagement's loss distribution by side; the
// base fought over takes its soldiers (effect 83, sound 81, a number popup) and refreshes.
// False when the tally held nothing.
bool ApplySiegeTally(KaisenSettlement settlement);
// The player-facing aftermath (nothing of it without a player clan or a winner), then the
// tally's write-back (experience by formula 39, a relation change per pair of clans that
// fought) and the record log's entries and notes emptied.
void WriteBattleAftermath(KaisenSettlement settlement);

// One treasure of the list (count is at most 1) drawn, removed from the list and given to
// the player's clan with the speaker's report.
void GrantTreasureSpoils(CBushou* speaker, std::vector<CKahou*>& treasures, std::int32_t count);
// min(list size, 3, count) traits, at least 1, drawn and removed from the list; the player's
// clan learns each with the speaker's report (16743..16745 for one to three).
void GrantTraitSpoils(CBushou* speaker, std::vector<const CTokusei*>& traits, std::int32_t count);

// The pairs of distinct clans, one of side 0 and one of side 1, of the record log entries'
// first officers: each pair once, in the order the entries name them.
std::vector<std::pair<CSeiryoku*, CSeiryoku*>> KaisenClanPairs();
// The officer who reports the aftermath (see WriteBattleAftermath): the best intelligence
// among the officers of side 0's active army units, the player's lord replaced by his best
// other officer, officer 2332 when nobody is found.
CBushou* KaisenAftermathSpeaker();
