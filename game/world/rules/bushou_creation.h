// New officers from an officer description, placing officers at bases when a new game is
// set up, the status class of an officer, and the list registrations of officers.
#pragma once

#include <cstdint>

class CBushou;
class CKyoten;
struct BushouTemplate;

// The officer id range of children created in play.
inline constexpr std::int32_t kChildBushouRange = 6;

// Takes the first record of the kind's id range (0..12) that is not valid, takes him off
// every march trail and clears him, fills him from the description and refreshes him; null
// when the range is full or the kind unknown.
CBushou* CreateBushouFromDescription(std::int32_t kind, const BushouTemplate& description);

// Sets the officer's status and places him at the base: serving (7) among its residents of
// category 0 in its corps, a ronin (3) among its ronin (category 2) without a corps.
// Nothing unless both are given.
void PlaceBushou(CBushou* officer, std::int32_t status, CKyoten* base);

// 0 serving, 1 prisoner, 2 ronin, 3 not found; -1 for any other status or no officer.
std::int32_t GetBushouStatusClass(const CBushou* officer);

struct BushouRegistration {
  CBushou* officer = nullptr;
};
// A serving officer standing at a base joins its residents of category 0 and the world's
// officers in play.
void RegisterServingBushou(const BushouRegistration& request);
// An under-age officer whose corps has a clan joins that clan's list of under-age officers.
void RegisterUnderageBushou(const BushouRegistration& request);
