// Trait loss: an officer forgets a trait, with what the trait held undone.
#pragma once

#include <cstdint>

class CBushou;
class CTokusei;

// The trait whose bonus the castle lord gives every other resident of his base (loyalty
// factor 25).
inline constexpr std::int32_t kCastleLordBonusTokusei = 29;

// When the officer holds the trait, he forgets it. Forgetting the castle-lord bonus trait
// clears factor 25 of every resident of his base but the clan lord; with report, an officer
// of the player's lord corps is reported (sound 16, action-log message 18737). Nothing for
// null arguments.
void ForgetTokusei(CBushou* officer, const CTokusei* trait, bool report);
