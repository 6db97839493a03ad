// The district expansion command (command 15) once its choices are made: the base test of
// its map pick, the availability test the panel opens with, and the execution that the
// expansion panel and the expansion planner share.
#pragma once

#include "game/command/command_refusal.h"

#include <string>

class CKyoten;
struct KakuchouRequest;

// Whether the player's corps may pick the base for an expansion: an active base of the
// player's corps (another clan's base refuses with 17569, another corps' with 17372) that
// passes the expansion base test, with the gold KAKUCHOU_COMMAND_COST counted when
// countCost is set. The refusal text goes to reason when given.
bool CanConfirmExpansionBase(const CKyoten* base, bool countCost, std::string* reason);

// Creates the kind-12 order from the request (its officers end up sorted by politics; the
// first leads), releases the officers' development posts and refreshes the HUD. For a leader
// of the player's lord corps with a base in the request the action log gets 19153; with
// report, in the command phase, the leader also reports (sound 22, then 16849 with the
// workers when they fall below H07NUMWOKER_CMDNAISEISECTEXPAND, else 16782). The flag is
// not read. Nothing but the HUD refresh when no order can be made.
void IssueExpansionOrder(KakuchouRequest& request, int flag, bool report);

// Whether the player's corps can use the expansion command now. The first failure writes
// its refusal into text: no base can be expanded (16781), gold below KAKUCHOU_COMMAND_COST
// (16780), too few workers (16809). The base test leaves the gold out so that a corps short
// of gold hears that rather than that no base can be expanded. False without text when
// there is no player corps.
CommandRefusal CheckExpansionCommand();
