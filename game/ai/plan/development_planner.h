// The development step of a corps' strategy turn: which bases start which development.
#pragma once

#include <cstdint>

class CGundan;

// ownFlag is 1 when the player hands development of his lord corps to the computer; a and b
// are the run-kind flags of the strategy turn.
void AiPlanKaihatsu(CGundan* corps, std::int32_t ownFlag, std::int32_t a, std::int32_t b);
