// What each kind of a unit's actions does: the validity test, the step handler and the
// post-step handler of kinds 0..9 (idle, plan, march, ordered march, engage, engage until
// siege, assault, hold, mode-change delay, done), the stack run of one unit step, and the
// mode switch and hostility rules the handlers share.
#pragma once

#include <cstdint>

class CButai;
class CButaiAction;
class CButaiActionStack;
class CMapObject;
class CSeiryoku;

// At most this many action runs happen for one unit in one step.
inline constexpr std::int32_t kMaxActionRunsPerStep = 16;
// Re-route periods of a marching unit: the player's main corps, everyone else.
inline constexpr std::int32_t kRerouteStepsPlayerMain = 12;
inline constexpr std::int32_t kRerouteStepsOthers = 36;
// A plan action plans a route once every 64 of its steps.
inline constexpr std::int32_t kPlanPeriodSteps = 64;

// The validity test of the action's kind; a failing test also clears the target.
bool IsButaiActionValid(CButaiAction& action, CButai& unit);
// One run of the top action: a kind of 10 or more resets the stack; an invalid action pops
// itself; otherwise the step handler of its kind runs.
void RunButaiAction(CButaiActionStack& stack, CButai& unit);
// The post-step handler of the action's kind.
void PostStepButaiAction(CButaiAction& action, CButai& unit);
// The stack run of one unit step: the top action runs, and again while a run changed the
// top index, at most kMaxActionRunsPerStep runs; then the post-step handler of the action
// then on top. Returns the number of runs.
std::int32_t RunButaiActionStack(CButai& unit);

// The requested-mode switch: the requested mode (bits 15, 14, 16, else the automatic
// choice when bit 2 allows it; startCountdown arms the 8-step countdown); on a change the
// previous mode is recorded, the mode changes and kind 8 is pushed. True when the mode
// changed.
bool RunRequestedModeSwitch(CButai& unit, bool startCountdown);
// The mode-change delay a kind-8 action holds the unit for.
std::int32_t CalcModeChangeDelay(const CButai& unit);

// Unit-against-object hostility of the engagement code: both active, neither covered by
// the other's pact, group heads' leaders standing for their units; a base stands for
// itself.
bool IsSiegeHostile(const CMapObject* a, const CMapObject* b);
// Clan-against-object hostility of the route watch.
bool IsClanHostileToObject(const CSeiryoku* clan, const CMapObject* object);
// The avoid tests of route planning.
bool ButaiAvoidsUnits(const CButai& unit);
bool ButaiAvoidsKyoten(const CButai& unit);
