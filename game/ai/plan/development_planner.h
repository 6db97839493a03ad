// The development step of a corps' strategy turn: which bases start which development.
#pragma once

#include <cstdint>

class CBushou;
class CGundan;
class CKyoten;

// ownFlag is 1 when the player hands development of his lord corps to the computer; a and b
// are the run-kind flags of the strategy turn. Every base of the corps that develops
// nothing gets a kind and the best officer for it while the corps' gold and workers last,
// each started through the development command.
void AiPlanKaihatsu(CGundan* corps, std::int32_t ownFlag, std::int32_t a, std::int32_t b);

// The kind (0 agriculture, 1 crafts, 2 conscripts) the planner would start at the base,
// with the base's development officer; -1 for none. Changes nothing.
std::int32_t RecommendKaihatsu(const CGundan* corps, const CKyoten* base);

// A month's gain of the kind at the base under the officer, cut to the room left below the
// kind's maximum; *capped (when given) tells whether the cut applied.
std::int32_t CalcKaihatsuGain(const CKyoten* base, const CBushou* officer, std::int32_t kind,
                              bool* capped);
