// The domestic development command's rules without its pages: whether the command can be
// used for a corps, which bases the player may pick, why a development kind cannot be
// started at a base, which bulk orders are open, and whether the base page has anything to
// confirm. Starting, cancelling and the bulk orders themselves are development_orders.h.
#pragma once

#include "game/command/command_refusal.h"
#include "game/command/domestic/development_orders.h"

#include <cstdint>

class CGundan;
class CKyoten;

// The bulk orders of the "Orders" list, in their order on the list.
enum class KaihatsuOrder : std::int32_t {
  kSuggestions,  // DelegateDevelopmentToAi
  kLastOrder,    // OrderKaihatsuByCastle(3)
  kAgriculture,  // OrderKaihatsuAll(0)
  kCrafts,       // OrderKaihatsuAll(1)
  kConscripts,   // OrderKaihatsuAll(2)
  kCancelAll,    // CancelAllKaihatsu
};

// The command for the corps: 16756 when every member base is fully developed; 16759 when
// no member base of the corps and its clan is left to develop (delegated bases count only
// while the player keeps their development); both (speaker, lord). Refused without text
// without a valid corps.
CommandRefusal CheckKaihatsuAvailable(const CGundan* corps);
// The map pick of a base for the corps: refused without text for an inactive base or an
// invalid corps; then 17569 (another clan's base), 17372 (another corps' base), 17891 (its
// development is delegated), 19076 (fully developed).
CommandRefusal CheckKaihatsuBasePick(const CGundan* corps, const CKyoten* base);
// Why the kind's button at the base is disabled for the corps, or available: 19076 at the
// kind's cap; while nothing runs at the base, 19078 without the workers and 19077 without
// the gold of a development; 17313 (flag bit 2), 17315 (16 commands or more). A tutorial
// that does not allow the kind's control (2, 3, 4) refuses without text.
CommandRefusal CheckKaihatsuKind(const CGundan* corps, const CKyoten* base, std::int32_t kind);
// Whether the bulk order's button is enabled: under the tutorial exactly when it allows
// action 20; otherwise a pickable base that can take domestic work (with a last-order bit
// for "Last Order"), or one that runs a development for "Cancel All".
bool IsKaihatsuOrderEnabled(const CGundan* corps, KaihatsuOrder order);
// The base page's OK: a running flag or the development officer differs from the opening.
bool HasKaihatsuPageChanged(const KaihatsuPageState& opened);
