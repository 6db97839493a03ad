// The scenarios a new game (or the historical-data editor) may start from, in the order the
// scenario choice lists them: presets first, then by start date, the kinds outside the kind
// group before those in it, then by number. Also called CollectScenarioHeaders and
// GetInstalledScenarios.
#pragma once

#include <cstdint>
#include <vector>

#include "game/save/scenario_header.h"

class DiagLog;

// The modes of the scenario choice.
inline constexpr std::int32_t kScenarioListNewGame = 0;
inline constexpr std::int32_t kScenarioListEditor = 1;
// The preset kind: the scene flow fixes the player's lord and skips the clan choice.
inline constexpr std::uint8_t kPresetScenarioKind = 6;

// The scenario list's "less": a before b.
bool CompareScenarioInfo(const CScenarioHeader& a, const CScenarioHeader& b);

// Empties the list and fills it with the readable headers of scenarios 1..39 whose kind is
// 0..5, or 6 as well in the new-game mode, stably sorted by CompareScenarioInfo. Skipped
// files write a line to the diagnostic log (the program's unless another is given).
void BuildScenarioList(std::vector<CScenarioHeader>& list, std::int32_t mode,
                       DiagLog* log = nullptr);
