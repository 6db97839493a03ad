// The offer to absorb a long-time vassal of the player's clan, and the small operations the
// diplomacy screens use to show a relation: hostility months between two clans, the
// coalition marks, the highest open title and the proposal kind of a reply dialog kind.
#pragma once

#include <cstdint>

class CSeiryoku;

// Vassal months at this value: the clan is never offered for absorption again.
inline constexpr std::int32_t kVassalMonthsFrozen = 255;

// The player's advisor offers to take over vassal C's bases. 1 when the player accepted and
// every base of C went to the player's main corps; 0 otherwise. A refusal freezes C's vassal
// months when no other live clan touches C, or when they reached the absorption limit.
std::int32_t OfferVassalAbsorption(CSeiryoku* c);
// 0 when A or B is null; the player's side is asked of the other clan; else the larger of
// the two clans' hostility months for each other.
std::int32_t GetHostilityMonthsBetween(const CSeiryoku* a, const CSeiryoku* b);
// The coalition mark picture of C seen from the player, in the large and the small set.
std::int32_t GetRengouMarkId(const CSeiryoku* c);
std::int32_t GetRengouMarkIdSmall(const CSeiryoku* c);
// The trait (0..246) with the highest level byte among trait 90 and the traits whose entry in
// the game state's per-trait table is set, never 91..94; the higher index wins a tie; -1
// when none.
std::int32_t GetHighestOpenTitle();
// The proposal kind of a reply dialog kind (the inverse of GetReplyKind, 0 for the kinds
// without a proposal).
std::int32_t GetProposalKind(std::int32_t replyKind);
