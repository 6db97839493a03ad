// The monthly merchant visit of a corps: which merchant comes, how much of each good can
// be traded with him and which treasures he offers. The outcome is kept in the game state
// (merchant kind, four trade amounts, three treasure slots), where the trade command and
// the computer planners read it. The command phase sets it up for the player's corps, the
// computer turn for each corps it plans for; the keyed draws depend on the corps and the
// day, so both set-ups of one day agree on the merchant.
#pragma once

#include <cstdint>

class CGundan;
class CSeiryoku;

// The merchant kinds, as the game state stores them.
inline constexpr std::int32_t kMerchantOrdinary = 0;
inline constexpr std::int32_t kMerchantNanban = 1;
inline constexpr std::int32_t kMerchantSakai = 2;

// The port facilities (district facility kind 54) at the corps' member bases.
std::int32_t CountGundanPorts(const CGundan* corps);

// value scaled by the percentage of the clan's band of main castles (0, 1..2, 3..4, 5 and
// more; NAISEI_H07_TORIHIKI_SHOUNIN_HONJOUHOSEICHI_0.._3), truncating toward zero; 0 for
// an invalid clan.
std::int32_t ScaleByMainCastles(const CSeiryoku* clan, std::int32_t value);

// The merchant who visits the corps today: the Sakai merchant when the draw falls below
// the chance the corps' merchant houses (bases with renovation design 50 as part 6) give,
// else the Nanban merchant when the second draw falls below the chance its ports give and
// the clan has flag 0x200, else the ordinary merchant; -1 for an invalid corps or clan.
std::int32_t DecideMerchantVisit(const CGundan* corps);

// Fills each given amount: the kind's four base amounts (kinds 0..2; any other kind keeps
// what the caller put in), scaled by the clan's national power and by the share of its
// diplomacy targets that are not hostile, cut to a multiple of 10; amount 0 doubles in
// autumn while fewer provinces than NAISEI_H07_TORIHIKI_HOUSAKUKYOUSAKU_HANTEI have a bad
// harvest. Computed in 64 bits; a result beyond the 32-bit range saturates.
void CalcTradeAmounts(const CGundan* corps, std::int32_t kind, std::int32_t* a0, std::int32_t* a1,
                      std::int32_t* a2, std::int32_t* a3);

// Stores today's merchant kind (-1 leaves the stored kind) and the four trade amounts
// (clamped to 0..60,000 by the game state). Nothing for an invalid corps.
void SetupTradeVisit(const CGundan* corps);

// Empties the merchant's three treasure slots, then, when the draw allows, fills one to
// three of them with free treasures the merchant deals in, drawn from a pool of at most
// NAISEI_H07_TORIHIKI_KAHOU_PICKUPRANGE candidates (dearer ones for a clan with more main
// castles).
void ChooseMerchantTreasures(const CGundan* corps);
// ChooseMerchantTreasures for a valid corps; nothing otherwise.
void SetupMerchantTreasures(const CGundan* corps);
