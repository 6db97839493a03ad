// The player's travelling envoys: a gift of a treasure to a computer clan, a petition to the
// court (a rank for the player's own lord, or a recommendation of another clan's lord), and
// the grant of a title while the player's lord holds title 94. The command panels fill the
// target clan's mission fields and a day count; the daily passes here count the days down,
// check every day whether the mission has become impossible, and carry it out on arrival.
#pragma once

#include <cstdint>

class CSeiryoku;

// The title whose holding lord makes his clan the title-94 clan.
inline constexpr std::int32_t kTitle94 = 94;
// The court officer who answers petitions.
inline constexpr std::int32_t kCourtOfficerId = 2324;

// The court reply dialog runs as the generic question of this id minus its mode (0 the
// player's own rank, 1 a recommendation, 2 a title offer), with the player's clan, the
// speaker and the trait as arguments: 1 accepts.
inline constexpr std::int32_t kCourtReplyQuestionBase = -120;

// One day of the player's gift to X (hour 18, every clan in the world's clan order).
void DeliverGift(CSeiryoku* x);
// One day of the court petition recorded on L: the player's own rank when L is the player's
// clan, a recommendation of L's lord otherwise.
void ProcessCourtPetition(CSeiryoku* l);
// One day of the title grant to X.
void ProcessTitleGrant(CSeiryoku* x);
// The clan of the first valid officer, in the world's officer order, who is his clan's lord
// and whose first title is title 94; null when there is none.
CSeiryoku* GetTitle94Clan();
