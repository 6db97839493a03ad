// Work on placed buildings that the timed orders drive: adding a day's work to a building
// under construction, setting a base's main-building durability with its completion, and
// installing a renovation design in a castle part.
#pragma once

#include <cstdint>

class CKaishuuDesign;
class CKyoten;
class CShisetsuObj;

// Adds work to the building's durability, clamped to 0..its required build points (the
// base's maximum durability for a building standing at a base). When the work lifts the
// durability to the required amount the building shows map effect 15, and sound effect 20
// plays when the site is in view. Answers the new durability; 0 for a null building.
std::int32_t AddShisetsuObjWork(CShisetsuObj* building, std::int32_t amount, bool inView);

// A base's durability: that of its main building (the base's own durability field holds its
// maximum). 0 without a main building.
std::int32_t GetMainBuildingTaikyuu(const CKyoten* base);

// Stores the main building's durability of an active base (nothing for an inactive base or
// one without a valid main building); when the value changed and now equals the build
// amount, the building is completed (state 2 through the map contract's state rule).
void SetMainBuildingTaikyuu(CKyoten* base, std::int32_t value);

// Installs a renovation design in a castle part (0..6) and moves the main building's
// durability by the difference between the new and the old design's durability values b
// and c: with b below c the building gains c - b up to the new maximum; otherwise it is
// lowered to the new maximum when above it. The maximum follows from the installed
// designs; a design that would bring it below 1 is refused and changes nothing (answer
// false), as is a part outside 0..6 or a base without a usable main building.
bool ApplyKaishuuDesign(CKyoten* base, std::int32_t part, CKaishuuDesign* design);

// Sets a placed building's state (kStateStanding: complete) through the map's state rule,
// which also refreshes its display; without a map contract only the state is stored.
void SetShisetsuObjState(CShisetsuObj* building, std::int32_t state);
