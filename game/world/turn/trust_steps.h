// Two month-start steps about the clans' standing: every clan's innovation drifts toward
// the value its lord and officers favour, the player hearing of his own clan's stance
// (step 15); and the standing of the player's clan raises the friendship of the other clans
// toward it, while a coalition's clan effect makes the clans outside it cool (step 52).
#pragma once

#include <cstdint>

class CTokusei;
class MonthTurn;

// The friendship after a post bonus: (GAIKOU_H07ZV_SHINYOU_BONUS_BASE_YAKUSHOKU + the
// square root of the post's level) x the stance rate / 10 added, up to the cap of the
// attitude; never lower than before. Without a post (null) the level is 0 and the rates are
// lower.
std::int32_t CalcShinyouBonus(const CTokusei* post, std::int32_t attitude, std::int32_t stance,
                              std::int32_t friendship);
// The friendship cap of an attitude 0..7 toward the player.
std::int32_t GetShinyouCap(std::int32_t attitude);

// Step 15 (gate: month start): each clan's innovation moves TURN_H07_SOUZOUSEI_SUII toward
// the value its lord and officers favour (CalcInnovation; 0 for an invalid clan); the
// player's clan reports a changed stance (16859) or a pull toward another (16860). Returns
// true.
bool MonthStepInnovationDrift(MonthTurn& turn);
// Step 52 (gate: month start): the post, court-rank and coalition bonuses toward the player,
// then the coalition coolness. A lord post is the lord's first trait of category 6, a court
// rank his first of category 7; the post-94 form holds for the clan of GetTitle94Clan, and a
// court rank reaches the clans that are the player's diplomacy targets (IsGaikouTarget).
// Returns true.
bool MonthStepGaikouShinyou(MonthTurn& turn);
