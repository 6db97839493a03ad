// The marriage command without its panel: an officer of the clan (the groom) marries a
// maiden of the same clan (the bride) at once, raising his loyalty. The availability test,
// the loyalty the groom will have and the marriage itself serve the command's panel and the
// computer clans' planning alike.
#pragma once

#include "game/command/command_refusal.h"
#include "game/core/node_pool.h"

#include <cstdint>

class CBushou;
class CGundan;

// What the marriage is handed: the first groom marries the first bride.
struct CMarriageRequest {
  GameList<CBushou*> grooms;
  GameList<CBushou*> brides;

  // Exactly one groom and one bride are chosen.
  bool IsComplete() const { return grooms.size() == 1 && brides.size() == 1; }
};

// The command for the acting corps: refused without reason without a valid corps and clan;
// 16432 (speaker, lord, clan) while the lord's place is in an engagement; when a maiden of
// the clan could marry at all, 16444 (speaker, lord) without a groom; otherwise 18867
// (speaker, lord) when a maiden serving as an officer stands at no active map object, else
// 16443 (speaker, lord). The speaker is the corps' best officer.
CommandRefusal CheckMarriageAvailable(const CGundan* corps);

// The groom's loyalty score once married: his loyalty factors with the marriage factor (13)
// and the kin factor (3) set as a marriage within the clan sets them, scored as his
// loyalty is; 0..20 (0 for null).
std::int32_t CalcLoyaltyAfterMarriage(const CBushou* groom);

// The first groom marries the first bride (their factors as the marriage rule sets them) and
// the HUD refreshes. A groom of the player's clan is reported: action-log entry 18618, sound
// 8 while the lord and then the groom speak with picture 14146 (16520 and 16521 for a bride
// of id range 4, else 16418 and 16419). Nothing without a groom or a bride.
void ExecuteMarriage(const CMarriageRequest& request);
