// The computer clans' entry to secret talks: a computer corps starts talks on an enemy
// officer (a secret-talk order led by its emissary, the talks recorded in the stratagem
// table's computer range, the one-time cost paid) or ends them (the order stopped, the
// record cleared, the cost given back). The stratagem planner calls it; the player's
// corps use the secret-talks panel instead.
#pragma once

class CBushou;
class CGundan;

// Nothing for an invalid corps or target, or a corps of a player clan. Starting needs a
// valid emissary and a free entry in the computer range of the stratagem table (without one
// nothing is created or paid); it costs "KEIRYAKU_H07ZV_ALGOMITSUDAN_COMMAND_COST". Ending
// stops the corps' talks on the target when there are any, clears the target's stratagem
// entry and gives the cost back.
void SetAiMitsudan(CGundan* corps, CBushou* target, CBushou* emissary, bool start);
