// The succession command without its panel: the lord of a clan hands the headship to a
// successor while he lives. The availability test, the successor's candidates and
// questions, and the executor serve the command's panel, the computer's scripted
// successions and the quest scripts alike.
#pragma once

#include "game/command/command_refusal.h"
#include "game/core/node_pool.h"

#include <vector>

class CBushou;
class CGundan;

// The command for the acting corps: refused without reason without a valid corps and clan;
// 16432 (speaker, lord, clan) while the lord's place is in an engagement; 16440 (speaker,
// lord, clan) when the lord resides at none of the clan's bases; 16441 (speaker, lord)
// without a successor candidate. The speaker is the corps' best officer.
CommandRefusal CheckSuccessionAvailable(const CGundan* corps);

// The officers who may succeed the lord, in succession order: his kin in the clan.
std::vector<CBushou*> CollectSuccessorCandidates(CBushou* lord);

// The player's questions before the successor is taken: 18868 (successor) once when a
// maiden of the clan is not of his lineage; 18856 (the other clan) when one marriage tie
// would not outlive him, 18857 when several would. False at the first no.
bool ConfirmSuccessor(const CBushou* successor);

// The first officer becomes the head of his clan. With messages, for the player's clan: the
// action-log entry 18612, sound 14 while the old lord (16416) and the successor (16417)
// speak. Each marriage tie that does not outlive the successor breaks (logged 18183); each
// maiden of another lineage is logged (18744) and, with messages, for the player's clan,
// speaks 16466 with sound 12. Then the head changes and the old lord's lord post and court
// rank pass to the successor when he can learn them, and are taken from the old lord in any
// case. Nothing changes without a successor who serves a clan that has a lord other than
// him. The HUD refreshes.
void ExecuteSuccession(const GameList<CBushou*>& officers, bool withMessages);
