// The treasure grant command without its panel: the clan gives one of its treasures to one
// of its officers to raise his loyalty. The availability test, the predicted loyalty and
// the grant serve the command's panel, the computer clans and the quest scripts alike.
#pragma once

#include "game/command/command_refusal.h"
#include "game/core/node_pool.h"

#include <cstdint>

class CBushou;
class CGundan;
class CKahou;

// What the grant is handed: the first treasure goes to the first recipient.
struct KahouGrantParams {
  GameList<CBushou*> recipients;
  GameList<CKahou*> treasures;

  // Exactly one recipient and one treasure are chosen.
  bool IsComplete() const { return recipients.size() == 1 && treasures.size() == 1; }
};

// The loyalty score the officer would have holding the treasure: his loyalty factors with
// the treasure factor (12) replaced by the treasure's affinity for him, scored as his
// loyalty is; 0..20 (0 for null).
std::int32_t PredictLoyaltyWithKahou(const CBushou* officer, const CKahou* treasure);

// The clan's treasures the officer would value (those whose affinity for him exceeds his
// treasure factor), in the order the grant's treasure list shows them: the loyalty he would
// have with each (PredictLoyaltyWithKahou; -2 for all when he is none or his clan's lord),
// then the value, both highest first, then the lower index.
GameList<CKahou*> CollectGrantTreasures(const CBushou* recipient);

// The command for the acting corps: refused without reason without a valid corps and clan;
// 16432 (speaker, lord, clan) while the lord's place is in an engagement; 16516 (speaker,
// lord) when the lord is the clan's only officer; 16445 (speaker, lord) when the clan
// holds no treasure; 16497 (speaker, lord) when no officer would gain by one. The speaker
// is the corps' best officer.
CommandRefusal CheckKahouGrantAvailable(const CGundan* corps);

// The recipient receives the treasure; the one he held goes back to his clan's storehouse.
// His treasure factor becomes the treasure's affinity for him, unless he is his clan's
// lord. With messages, for the player's clan: action-log entry 18643 and, with sound 14,
// the recipient's speech 16423. The HUD refreshes. Nothing changes unless there are exactly
// one recipient, serving a clan, and one treasure in play.
void ExecuteKahouGrant(const KahouGrantParams& params, bool withMessages);
