// The scenario list of the scenario choice.
#include "game/world/rules/start/scenario_list.h"

#include <algorithm>
#include <set>

namespace {

constexpr std::int32_t kFirstListedScenario = 1;
// The end is exclusive, so 39 is the last scenario number scanned.
constexpr std::int32_t kListedScenarioEnd = 40;

}  // namespace

bool CompareScenarioInfo(const CScenarioHeader& a, const CScenarioHeader& b) {
  const bool presetA = a.category == kPresetScenarioKind;
  const bool presetB = b.category == kPresetScenarioKind;
  if (presetA != presetB) return presetA;
  if (a.startYear != b.startYear) return a.startYear < b.startYear;
  if (a.startMonth != b.startMonth) return a.startMonth < b.startMonth;
  const bool groupA = a.IsPlayableCategory();
  const bool groupB = b.IsPlayableCategory();
  // Exactly one of the two is in the group here: with a outside and b inside, groupB is true and a
  // goes first.
  if (groupA != groupB) return groupB;
  return a.scenarioNumber < b.scenarioNumber;
}

void BuildScenarioList(std::vector<CScenarioHeader>& list, std::int32_t mode, DiagLog* log) {
  list.clear();
  std::set<std::int32_t> kinds = {0, 1, 2, 3, 4, 5};
  if (mode == kScenarioListNewGame) kinds.insert(kPresetScenarioKind);
  ScanScenarioHeaders(list, kinds, kFirstListedScenario, kListedScenarioEnd, log);
  // Headers that tie on every key keep the order in which the scan found them.
  std::stable_sort(list.begin(), list.end(), CompareScenarioInfo);
}
