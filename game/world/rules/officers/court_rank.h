// The rung tests of the two rank ladders: court ranks (category 7) and lord posts
// (category 6). An officer normally holds one trait of each ladder; a higher rung replaces
// the lower one when learned.
#pragma once

#include <cstdint>

class CBushou;
class CGameState;
class CSeiryoku;
class CTokusei;

// True when the officer holds no court rank, or the first he holds (lowest id) has a lower
// level than the rank.
bool IsKaniHigher(const CBushou* officer, const CTokusei* rank);
// True when the trait is a lord post, the officer is his clan's lord and he holds no post or
// the first he holds (lowest id) has a lower level than the post.
bool IsYakushokuHigher(const CBushou* officer, const CTokusei* post);

// The game state's two availability tables, one word per trait id 0..246 (saved with the
// game state): the lord posts in TraitValuesA and the court ranks in TraitValuesB. A word of
// 0 means the post or rank is not offered now. Reads give 0 and writes do nothing for an id
// outside the table or without a game state.
std::int32_t GetYakushokuAvailability(const CGameState* state, std::int32_t id);
void SetYakushokuAvailability(CGameState* state, std::int32_t id, std::int32_t word);
std::int32_t GetKaniAvailability(const CGameState* state, std::int32_t id);
void SetKaniAvailability(CGameState* state, std::int32_t id, std::int32_t word);

// The court-rank post that is always open (it ignores the lord-post table).
inline constexpr std::int32_t kAlwaysOpenYakushoku = 90;
// The base whose holder may ask for ranks below his lord's own for his retainers.
inline constexpr std::int32_t kCourtKyotenId = 39;

// Whether the clan may ask the court for the rank now: a court rank (category 7), offered
// (unless ignoreAvailability), the next rung of the lord's ladder (level 0 without a rank),
// or, for the player's clan holding base 39, any rung below the lord's own; with checkPower,
// national power of at least (level + 2)^2 x KOKURYOKU_A + KOKURYOKU_B; with checkCost, the
// lord's corps holds the rank's gold cost.
bool CanReceiveKani(const CSeiryoku* clan, const CTokusei* rank, bool ignoreAvailability,
                    bool checkPower, bool checkCost);

// The same test prepared for many ranks of one clan: the lord's held rank is looked up once,
// the court-base holding and the national power at most once.
class KaniEligibility {
 public:
  explicit KaniEligibility(const CSeiryoku* clan);
  bool CanReceive(const CTokusei* rank, bool ignoreAvailability, bool checkPower, bool checkCost);

 private:
  const CSeiryoku* clan_;
  const CBushou* lord_;
  const CTokusei* held_ = nullptr;
  std::int32_t holdsCourtKyoten_ = -1;  // -1 until asked
  std::int32_t power_ = -1;             // -1 until asked
};
// Whether the clan's lord may receive the lord post (category 6) now: offered (post 90
// always is) and above the post he holds.
bool CanReceiveYakushoku(const CSeiryoku* clan, const CTokusei* post);
