// The market prices of the trade command: what a corps pays for 100 units of rice, horses
// and guns and what it gets for 100 units of rice, in tenths of gold. The trade page, the
// computer planners for provisions and for horses and guns and the advisor read the same
// prices.
#pragma once

#include <cstdint>

class CGundan;

// The four prices of one market; a null pointer in CalcSouba leaves that price out.
struct SoubaPrices {
  std::int32_t* komeBuy = nullptr;
  std::int32_t* umaBuy = nullptr;
  std::int32_t* teppouBuy = nullptr;
  std::int32_t* komeSell = nullptr;
};

// Fills each given price for the corps at market class 0, 1 or 2: the class's base price,
// plus the game's elapsed days over the price's inflation divisor (a divisor of 0 or 1
// counts as 1); the purchase prices scaled by clan and corps effect 16; both rice prices
// adjusted for the autumn harvest; purchase prices lowered by the corps' trade districts
// (at most 40 %) and kept within 100..9999, the sale price within its minimum..9999. With
// another class the caller's values are the starting prices. Nothing for an invalid corps.
void CalcSouba(const CGundan* corps, std::int32_t marketClass, const SoubaPrices& out);

// The autumn adjustment of a rice price: in season 2 the price is scaled by the bumper-
// harvest, bad-harvest or plain autumn percentage, by how many provinces carry the
// harvest flags; outside autumn it is returned unchanged.
std::int32_t AdjustKomeSoubaForHarvest(std::int32_t price);
