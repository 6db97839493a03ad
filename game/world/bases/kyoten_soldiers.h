// The bases' soldier step: every HEISUU_H07_PER_MONTH days of the month, each base on the map
// that is not under siege moves its soldiers toward its maximum (CKyoten::CalcMaxSoldiers): a
// base below it takes in the step's recruits (the gain of CalcSoldierChange), a base above it
// loses the step's loss, neither passing the maximum. A besieged base has the siege's own daily
// rules.
#pragma once

#include <cstdint>

class CKyoten;

// Whether the day of the month (1..30) is one of the step's days: a multiple of the step's
// length in days (HEISUU_H07_PER_MONTH; a length of 0 has no step).
bool IsKyotenSoldierStepDay(std::int32_t day);
// One step of the base; nothing for a base off the map or under siege.
void StepKyotenSoldiers(CKyoten* base);
// The step of every base of the world's base list, in list order, on the step's days.
void RunKyotenSoldierStep(std::int32_t day);
