// The coalition command (command 30) without its panel: when the player's clan may muster,
// invite into, join or leave a coalition and why not, which clans each step of the command
// may pick and the guide text of each refusal, and what carrying out an action records: the
// proposals (kinds 5 to 9) in the receivers' relation records about the player's clan, which
// the relation logic answers days later.
//
// The relation rules these tests ask are the diplomacy availability tests under their own
// names: the target test is CanTargetRengou, the leader test CanFoundRengou, the invitation
// test CanInviteToRengou, the join test CanJoinRengou, the friendship costs
// GetRengouCommandFriendship, the pending-proposal tests PlayerHasPendingCoalitionNegotiation
// and PlayerHasPendingWithdrawal, and diplomatic reach IsGaikouTarget.
#pragma once

#include "game/command/command_refusal.h"
#include "game/command/diplomacy/pick_guide.h"

#include <cstdint>
#include <vector>

class CMapObject;
class CSeiryoku;

namespace rengou_cmd {
inline constexpr std::int32_t kMuster = 0;
inline constexpr std::int32_t kInvite = 1;
inline constexpr std::int32_t kJoin = 2;
inline constexpr std::int32_t kLeave = 3;
}  // namespace rengou_cmd

// "Muster", "Invite", "Join", "Leave"; "" outside 0..3.
const char* GetRengouActionLabel(std::int32_t action);

// What the panel hands to the execution.
struct RengouProposal {
  std::int32_t days = 0;  // the days of the first answer; 0: from the travel time
  CSeiryoku* leader = nullptr;
  CSeiryoku* target = nullptr;
  std::int32_t coalitionIndex = -1;  // Join only
  // One base per invited clan: the base where its lord stays.
  std::vector<CMapObject*> invited;
};

// ---- availability (the player's clan; the refusal is spoken by the best officer of its
// first corps to its lord)
// 0 when Muster may be used, else 1 (18348: fewer than 4 clans), 5 (18344: a suzerain),
// 6 (18345: coalitions exist; 18361: a coalition proposal waits for an answer), 2 (18346:
// no target), 3 (18347: no leader), 4 (18348: fewer than two clans to invite).
std::int32_t CanMusterRengou(CommandRefusal* refusal);
// The command-list variant: over every valid clan, without the suzerain test and without
// the player's clan as leader.
bool CanMusterRengouForList(CommandRefusal* refusal);
bool CanInviteRengouCommand(CommandRefusal* refusal);
bool CanJoinRengouCommand(CommandRefusal* refusal);
// On refusal 18360 the member clan whose presence blocks the leave is written to blocker.
bool CanLeaveRengouCommand(CommandRefusal* refusal, CSeiryoku** blocker);
// 0 when some action may be used; else 6 without a valid player clan, while no coalitions
// exist the Muster code, while they exist 6 when neither Invite, Join nor Leave may be used.
std::int32_t GetRengouCommandState(CommandRefusal* refusal);

// The first other clan of the player's coalition whose unit heads for a base of the clan
// (through the clan's garrison units), or null.
CSeiryoku* FindRengouAllyPresence(const CSeiryoku* clan);

// ---- the picks (the object hovered or clicked; the player's clan as proposer)
PickGuide CheckRengouTargetPick(const CMapObject* object);
PickGuide CheckRengouLeaderPick(const CMapObject* object, const CSeiryoku* target);
// Muster: target and leader as chosen; Invite: those of the player's coalition. A valid
// candidate already invited shows 18592 instead of 18389.
PickGuide CheckRengouInvitePick(std::int32_t action, const CMapObject* object,
                                const CSeiryoku* target, const CSeiryoku* leader,
                                const std::vector<CMapObject*>& invited);
PickGuide CheckRengouJoinPick(const CMapObject* object);

// ---- friendship costs of a proposal to the clan
std::int32_t RengouProposalCost(const CSeiryoku* receiver);
std::int32_t RengouInviteCost(const CSeiryoku* receiver);

// The days a proposal takes between the two clans' lords at "GAIKOU_H07_KOUSHOU_SPEED" map cells
// a day, within 5..25; 0 when either lord stands at no active map object.
std::int32_t GetRengouTravelDays(const CSeiryoku* from, const CSeiryoku* to);

// ---- execution
// The receiver answers the proposer after days; with 0 days the travel time between both
// lords at "GAIKOU_H07_KOUSHOU_SPEED" map cells a day (5..25) when both stand at active map
// objects. The stored days are kept in 0..31; returns the days.
std::int32_t ScheduleRengouReply(CSeiryoku* proposer, CSeiryoku* receiver, std::int32_t days);
// Carries out the action for the acting clan; the receivers pay friendship only when the
// acting clan is the player's. An incomplete request changes and shows nothing.
void ExecuteRengouCommand(CSeiryoku* acting, std::int32_t action, const RengouProposal& request);
