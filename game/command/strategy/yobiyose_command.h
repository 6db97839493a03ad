// The officer summons command without its screen: the availability and destination tests,
// the officers a destination can summon in the order the choice list shows them, the checks
// after the choice (busy officers, corps that would lose their last commander), and the
// execution that sends every summoned officer on his own kind-7 journey.
#pragma once

#include "game/command/command_refusal.h"
#include "game/command/strategy/idou_command.h"

#include <vector>

class CBushou;
class CGundan;
class CKyoten;

// Whether the acting corps may summon at all: refused without text without a corps, clan or
// speaker; 16453 for a one-base clan, 16456 with no general outside engagements, 16455 when
// the only base with generals is the only base outside engagements, 16503 when that base
// holds only the clan lord and the corps has no second free base.
CommandRefusal CheckYobiyoseAvailable(const CGundan* corps);
// The destination test of the map pick: refused without text for an invalid base or corps,
// 18828 for another clan's base, 18627 for a base in an engagement.
CommandRefusal CheckYobiyoseDestination(const CGundan* corps, const CKyoten* base);

// The generals the destination can summon from the acting corps' other bases outside
// engagements: a base of another corps that has exactly one remaining officer gives none,
// and the clan lord comes only within the destination's corps. Sorted for the choice list:
// travel days to the destination (at "BUSYOUUNIT_IDOU_SPEED" map cells a day, as the
// journey itself), then present base id, then total ability descending, then officer id.
std::vector<CBushou*> CollectYobiyoseCandidates(const CGundan* corps, const CKyoten* destination);
// The destination candidates of the map pick: the clan's free bases that can summon someone.
std::vector<CKyoten*> CollectYobiyoseDestinations(const CGundan* corps);

// The officer among the leaving ones who refuses to leave the corps because the corps' bases
// would keep nobody to command it once they and the officers already leaving by kind-7
// orders are gone: the one of lowest total ability (the first of equals). Null when the
// corps keeps a commander.
CBushou* CheckCorpsRelease(const CGundan* corps, const std::vector<CBushou*>& leaving);

// The checks after the officers are chosen for the request's destination. Busy officers are
// asked about (17324 for one, 17455 for several); a No returns false and leaves the request
// as it was. Then every corps other than the destination's that the chosen officers leave
// may keep one of them back (CheckCorpsRelease): he says 16484 and drops out. The remaining
// officers become the request's officers (none remaining keeps the previous ones) with the
// chosen castellan designate, cleared when he refused.
bool ConfirmYobiyoseOfficers(const CGundan* corps, IdouRequest& request,
                             const std::vector<CBushou*>& chosen, CBushou* designate);

// The execution for the acting corps: for the player's lord corps sound 22, the first
// officer's report 16427 and the log 18840 (one officer) or 18841; every summoned officer's
// running order ends; then IssueSummonOrders.
void ExecuteYobiyose(const CGundan* corps, const IdouRequest& request);
// Creates one kind-7 order per summoned officer, in request order, each taking him alone to
// the destination. With the player flag the designate standing at the destination becomes
// its castellan at once (log 18630) unless the clan lord holds it, only the designate
// travels as castellan-on-arrival, and with a designate the other travellers bound for the
// destination lose that mark. Nothing for an empty request.
void IssueSummonOrders(const IdouRequest& request, bool playerFlag);
