// Small rules many others share: where an officer stands (at a base, or as a serving
// officer at a base, in an army unit or in an order, moving into the corps of that place),
// the order link restored after a load, the game over and the release of what the strategy
// UI still selects of an old world.
#pragma once

#include <cstdint>

class CBushou;
class CEntityRef;
class CKyoten;
class CMeirei;

// The officer's location becomes the base (emptied for none) and his home province the
// province of the base's map node (none without a base). Nothing for a null officer.
void PlaceBushouAt(CBushou* officer, CKyoten* base);

// Puts a serving officer at a base, in an army unit or in an order (other kinds place him
// nowhere new) and moves him into the corps of that place when it differs from his. Returns
// 0 and changes nothing for a null or empty destination, else 1.
std::int32_t PlaceServingBushou(CBushou* officer, const CEntityRef* destination);

// The order becomes the officer's running order: his order when the order keeps its
// officers in their base, otherwise his location.
void SetMeireiOfMember(CMeirei* order, CBushou* officer);

// Ends a lost game: the pending save is finished, then, unless system option 51 is set, the
// game-over scene (16) is pushed with its follow-on flags (1, 0).
void RunGameOver();

// Drops what the strategy UI still holds of the old world.
void ResetUiSelections();
