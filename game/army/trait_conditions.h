// The battle situations that officer traits depend on: the 22 unit conditions a trait's
// condition number selects, as one table of pure tests of an officer and his unit.
#pragma once

#include <cstdint>

class CBushou;
class CButai;

inline constexpr std::int32_t kTokuseiConditionCount = 22;

// Condition n (0..21) holds for the officer in the unit; false for a number outside the
// table, a null officer or a null unit.
bool CheckButaiTokuseiCondition(std::int32_t condition, const CBushou* officer, const CButai* unit);
