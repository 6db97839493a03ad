// The masterless-officer hiring command without its screen: the candidates, the
// availability check and the hiring that the command's execute button and the computer
// clans share. The hiring cost of an officer is CalcBushouGoldCost
// (game/world/officers/bushou_group_ability.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/command/command_refusal.h"

class CBushou;
class CGundan;

// Appends the masterless officers staying at each base of the corps that is not in an
// engagement, base by base in list order.
void CollectRoninCandidates(const CGundan* corps, std::vector<CBushou*>& out);
// The availability of the command for the player corps: false without a corps or clan (no
// text), or with the reason 16432 (the lord's place is engaged), 16447 (no candidate) or
// 16435 (gold below the cheapest candidate) in text.
bool CheckRoninPossible(std::string* text);
// The same test as a refusal (without text, or the message with its arguments).
CommandRefusal CheckRoninAvailable();
// The hiring cost of the officers together.
std::int32_t SumHireCost(const std::vector<CBushou*>& officers);
// Hires the officers into the corps, best first (ability sum, then id), each at the base
// where he stays, paying his hiring cost from the corps' gold (clamped; the player's lord
// corps books it in expense category 7). A player clan's corps logs 18636 (one officer) or
// 18708; while reports are shown for the corps its best officer reports 16422 with sound
// 15; in the command phase a player clan sees first-time help page 21. The HUD refreshes.
void HireRonin(const std::vector<CBushou*>& officers, CGundan* corps);
