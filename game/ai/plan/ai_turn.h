// The strategy turn of one corps: phase 0 runs planner steps 1 to 10, phase 1 steps 11 to
// 24, each behind the gate that says whether it runs for a computer clan's corps, for a
// corps of the player's clan that the player delegated, or for the player's own corps.
// The steps are dispatched through one table of planner entries, so that tests can run
// the gates over a recording table.
#pragma once

#include <array>
#include <cstdint>

class CGundan;

// One planner step. a and b are the run-kind flags as the step's planner receives them
// (a computer run of steps 11, 12 and 17 receives a = 0, b = 1 whatever the caller gave).
using AiTurnStepFn = void (*)(CGundan* corps, std::int32_t a, std::int32_t b);

inline constexpr std::int32_t kAiTurnStepCount = 24;
inline constexpr std::int32_t kAiTurnDelegationFlags = 12;

// Entry k - 1 is step k; a null entry is skipped.
using AiTurnStepTable = std::array<AiTurnStepFn, kAiTurnStepCount>;

// The program's planner entries.
const AiTurnStepTable& GetAiTurnSteps();

// Who the corps is for the gates, and how it runs.
struct AiTurnGateView {
  bool playerClan = false;
  bool playerLordCorps = false;
  bool playerSideCorps = false;
  bool delegatedRun = false;
  bool ownRun = false;
  std::array<bool, kAiTurnDelegationFlags> delegation{};
};

// Whether step (1..24) runs for the corps so described.
bool IsAiTurnStepOpen(std::int32_t step, const AiTurnGateView& view);

// One phase (0 or 1) of the corps' turn over the given steps. Nothing for a null corps, a
// phase other than 0 and 1, no game state, or a corps of a computer clan while the
// scenario kind is 6.
void RunAiTurn(const AiTurnStepTable& steps, CGundan* corps, std::int32_t phase, std::int32_t a,
               std::int32_t b);
// RunAiTurn over the program's planner entries.
void AiTurn(CGundan* corps, std::int32_t phase, std::int32_t a, std::int32_t b);
