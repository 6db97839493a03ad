// The provisions step of a corps' strategy turn: buying rice when the corps is short of
// provisions and has gold to spare, selling surplus rice when it is short of gold.
#pragma once

#include <cstdint>

class CGundan;

// At most one rice trade, through the trade command's execution without messages.
void AiPlanHyourouBaibai(CGundan* corps);

// The trade the step wants: true with the trade kind (0 sell, 1 buy, as BaibaiRequest::Init
// takes them) and a positive amount; false when nothing is to be traded.
bool DecideHyourouBaibai(const CGundan* corps, std::int32_t* amount, std::int32_t* kind);
