// The tribe winning-over command (command 33) without its screen: the state of each tribe
// for a corps, the refusal the command gives when no tribe can be won over, the execution
// that the panel and the winning-over planner share, and the panel's confirmation report.
#pragma once

#include "game/command/command_refusal.h"

#include <cstdint>
#include <string>
#include <vector>

class CGundan;
struct KaijuuRequest;

// The state of one tribe for one corps, as ListWinOverTargets codes it (first failed check).
enum class KaijuuTargetState : std::int32_t {
  kSelectable = 0,
  kNoLeader = 1,        // the tribe has no leader officer
  kAlreadyWorking = 2,  // a winning-over of this clan already works on the tribe
  kNoSupport = 3,       // the clan has no support at all with the tribe
  kHeldByOther = 4,     // another clan holds full support
  kHeldByClan = 5,      // this clan already holds full support
  kNoFreeOfficer = 6,   // no base of the corps next to the tribe has a free officer
  kNoGold = 7,          // the corps' gold is below the command cost
};

// The states of every tribe of the world's list for the corps, in list order; true when
// some tribe can be won over now.
bool GetKaijuuTargetStates(const CGundan* corps, std::int32_t flag,
                           std::vector<KaijuuTargetState>& out);

// The refusal message when no tribe is selectable, by the first rule that holds: a tribe
// short of gold 15668, one without a free officer 15667, one already worked on 15666, else
// 15665; with withTutorial, an empty list while the tutorial runs gives 17562. 0 when a
// tribe is selectable.
std::int32_t SelectKaijuuRefusal(const std::vector<KaijuuTargetState>& states, bool withTutorial);

// The command's availability for the player's lord corps: 0 when a tribe can be won over,
// else the refusal message id, its text (spoken by the best officer of the player corps to
// his clan's lord; 15668 names the cost) written to text when given.
CommandRefusal CheckKaijuuPossible();

// The execution: the kind-10 order created and paid (booked for the player's lord corps
// with playerIssued); a negotiator who was his base's development officer leaves the post
// and the base picks another; the HUD refreshes. Callers test gold, officer and tribe first.
void IssueKaijuuOrder(const KaijuuRequest& request, bool playerIssued);

// The panel's confirmation: with a valid player lord corps in a clan, a chosen officer and
// his clan, sound 22, the officer's report 15647 and the action-log entry 17127; then
// IssueKaijuuOrder with the player flag, whether reported or not.
void ReportKaijuuOrder(const KaijuuRequest& request);
