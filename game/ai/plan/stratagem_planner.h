// The stratagem step of a computer corps' strategy turn: the clan courts one officer of a
// hostile neighbour at a time through secret talks, gives the talks up once they are
// pointless, and turns talks that have gone far enough into poaching, defection or a
// promise not to fight.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>
#include <vector>

class CBushou;
class CGundan;
class CSeiryoku;
struct CKeiryakuSlot;

// Nothing for a null or clanless corps, or a corps of the player's clan. A clan with talks
// running starts none; talks just started have no progress yet to turn into a stratagem.
void AiPlanKeiryaku(CGundan* corps);

// The hostile neighbour clans to court (true when there are any and the clan may start
// talks now: its monthly turn, past the opening period, gold for the talks, none running).
bool CollectMitsudanClans(const CGundan* corps, GameList<CSeiryoku*>& clans);
// The clan's running secret-talks record (computer range), or null.
CKeiryakuSlot* GetSeiryokuMitsudan(const CGundan* corps);
// The abilities (0 leadership, 1 valour, 2 intelligence, 3 politics) in which the corps'
// best serving officer stays below ALGO_H07ZV_KEIRYAKU_FUSOKUNOURYOKU, weakest first.
std::vector<std::int32_t> ListGundanFusokuNouryoku(const CGundan* corps);
// Lower loyalty margin, strong in the corps' lacking abilities, the player's officer, the
// larger ability sum, the lower id.
bool MitsudanTargetLess(const CBushou* x, const CBushou* y,
                        const std::vector<std::int32_t>& lacking);
// The larger disloyalty gain on the target, then the less able administrator, the lower id.
bool MitsudanAgentLess(const CBushou* x, const CBushou* y, const CBushou* target);
