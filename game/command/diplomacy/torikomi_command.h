// The tribe absorption command (command 34) without its screen: the state of each tribe
// for a corps, the refusal when none can be absorbed, the population the receiving castle
// would reach, and the execution that the panel and the tribe planner share: a tribe that
// fully supports the clan joins the main castle of its province, whose people, districts
// and officers grow, and the corps pays.
#pragma once

#include "game/command/command_refusal.h"

#include <cstdint>
#include <string>
#include <vector>

class CGundan;
class CKokujin;
class CKyoten;

// The state of one tribe for one corps, as ListAbsorbTargets codes it (first failed check).
enum class TorikomiTargetState : std::int32_t {
  kSelectable = 0,
  kNoCastle = 1,     // no leader, no province or no main castle there
  kOtherClan = 2,    // the main castle belongs to another clan
  kLowSupport = 3,   // the clan's support is below 100
  kCastleBusy = 4,   // the main castle may not do domestic work now
  kInKaisen = 5,     // the main castle takes part in an engagement
  kHostileNear = 6,  // a hostile map object stands within reach of the tribe
  kNoEffect = 7,     // the clan lacks clan effect 31
  kNoGold = 8,       // the corps' gold is below the command cost
};

// The execution record: the tribe, the receiving base (the main castle of the tribe's
// province) and the corps that pays.
struct TorikomiRequest {
  CKokujin* tribe = nullptr;
  CKyoten* base = nullptr;
  CGundan* corps = nullptr;
};

// The states of every tribe of the world's list for the corps, in list order; true when
// some tribe can be absorbed now.
bool GetTorikomiTargetStates(const CGundan* corps, std::vector<TorikomiTargetState>& out);

// The refusal when no tribe is selectable, by the states present: 5 gives 17115, 4 17116,
// 6 17117, 8 17118, 1..3 17114; none of these during the tutorial 17562; else 0 (no
// text). 0 as well when a tribe is selectable.
std::int32_t SelectTorikomiRefusal(const std::vector<TorikomiTargetState>& states);

// The command's availability for the player clan's first corps: 0 when a tribe can be
// absorbed, else the refusal message id (0 too when none applies), its text (spoken by the
// best officer of the player corps to the clan's lord) written to text when given. -1
// without a player clan or acting corps.
CommandRefusal CheckTorikomiPossible();

// The receiving base's population after the absorption: its people plus the tribe's,
// at most 99,999.
std::int32_t CalcTorikomiPopulation(const CKokujin* tribe, const CKyoten* base);

// The execution; nothing without tribe, base or corps. For the player's lord corps the
// tribe's leader speaks (voice 64 or 65, message 15633), the log gets 17077 and the ledger
// books the cost in category 5. The corps pays, the tribe is absorbed into the base, the
// lord corps' absorbed-tribes count rises (at most 50) and the base opens the districts its
// new population allows; a rise at a base of the player's lord corps is announced (sound
// 15, 16871 or, short of workers, 16872, log 19282).
void ExecuteKokujinTorikomi(const TorikomiRequest& request);
