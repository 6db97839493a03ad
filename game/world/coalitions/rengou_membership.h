// Coalition membership and creation: clans joining and leaving a coalition with the side
// effects on friendship, truces, ties and vassals; the dissolution of a coalition; and the
// creation of the anti-coalition (slot 0) and the counter-coalition (slot 1).
//
// The side effects are the diplomacy rules': the attitude toward the player
// (RefreshAttitudeToPlayer), friendship (AddFriendship, SetFriendship), the ties between two
// clans (BreakAllTies, ReleaseVassal), the ceasefire (EndAgreementBBoth), the favour
// balance (SetFavour) and the deferred refresh of related map objects.
#pragma once

#include <cstdint>

class CRengou;
class CSeiryoku;

// Adds the clan (false when it is already a member). Unless keepVassals is set, its vassals
// that belong to no coalition (the player's clan excepted) join with it.
bool AddRengouMember(CRengou& rengou, CSeiryoku* clan, bool keepVassals);
// Removes the clan and its vassals of the same coalition; penalise costs the player
// friendship when the player leaves and dissolves the leaver's ties to the remaining members.
void RemoveRengouMember(CRengou& rengou, CSeiryoku* clan, bool penalise);
// Coalition i (when valid): its members without suzerain leave, every base is marked for
// refresh and the slot is reset.
void DissolveRengou(std::int32_t i);

// A coalition in a free slot 0 or 1 led by the leader against the target; null when the
// slot is taken or out of range.
CRengou* CreateRengou(CSeiryoku* leader, CSeiryoku* target, const char* name, std::int32_t slot,
                      bool keepVassals);
// The anti-coalition in slot 0, named after the target's lord.
CRengou* CreateAntiRengou(CSeiryoku* leader, CSeiryoku* target, bool keepVassals);
// The counter-coalition in slot 1, led by slot 0's target against slot 0's leader; only
// while slot 0 is valid and slot 1 is free. Type -1 names it "Pro-%s Coalition".
CRengou* CreateProRengou(std::int32_t type);

// The clan joins valid coalition i (see AddRengouMember); true when it was added.
bool JoinRengou(std::int32_t i, CSeiryoku* clan, bool keepVassals);
// The clan joins valid coalition i with its vassals and its related bases are marked.
void JoinRengouPlain(std::int32_t i, CSeiryoku* clan);
// The clan leaves valid coalition i with the penalty; the leader cannot leave this way.
void LeaveRengou(std::int32_t i, CSeiryoku* clan);
