// The delegation command without its panel: the player picks which bases of his corps the
// computer manages and which of the twelve kinds of domestic work it takes over; applying
// the choice writes the game state's twelve delegation flags and the automatic-management
// mark of every base of the corps.
#pragma once

#include "game/command/command_refusal.h"

#include <cstdint>
#include <vector>

class CGundan;
class CKyoten;

inline constexpr std::int32_t kIninItems = 12;

// Work done base by base (develop, add, upgrade, repair, expand: items 0, 2, 3, 4, 7), which
// only reaches automatically managed bases.
bool IninItemNeedsAutoBases(std::int32_t item);

// What the player chose: the bases managed automatically and the delegated items.
struct IninSelection {
  std::vector<CKyoten*> autoBases;
  std::vector<std::int32_t> items;
};

// Available with an acting corps of a clan; refused without text otherwise.
CommandRefusal CheckIninAvailable(const CGundan* acting);
// The choice the command opens with: the corps' bases that are managed automatically now, in
// member order, and the items whose delegation flag is set.
IninSelection LoadIninSelection(const CGundan* acting);
// The pick of a base: another clan's base (17416), one whose corps the lord does not command
// (17876), one that is no member of the acting corps (17877); an inactive base is refused
// without text.
CommandRefusal CheckIninTarget(const CGundan* acting, const CKyoten* base);
// The advisor's comment on the choice: 15806 when an item needs automatically managed bases,
// else 15955.
std::int32_t IninAdviceMsgId(const IninSelection& selection);

// Applies the choice: the HUD refreshes, sound 15, the corps' best officer says 15956; the
// twelve flags become exactly the chosen items (others and out-of-range items ignored) and
// of the corps' bases exactly the chosen ones are managed automatically.
void ApplyInin(CGundan* acting, const IninSelection& selection);
