// The officer operations the event and quest scripts and the HUD ask for beside the renames
// (CKaimeiApplier): a marriage with its guard, and the fixed pairs of officers the game treats
// as related.
#pragma once

#include <array>
#include <cstdint>

class CBushou;

// The officers' table indexes of the fixed pairs, each pair both ways round.
struct FixedOfficerPair {
  std::int32_t a;
  std::int32_t b;
};
inline constexpr std::array<FixedOfficerPair, 3> kFixedOfficerPairs = {{
    {458, 1185},
    {818, 820},
    {968, 970},
}};

// True exactly for the pairs above, in either order; false when either is null.
bool IsFixedPair(const CBushou* a, const CBushou* b);

// a and b become each other's spouse (MarryBushou) unless a is not valid, is gone, or is a
// princess of a valid clan, or b is not valid or is gone.
void MarryOfficers(CBushou* a, CBushou* b);
