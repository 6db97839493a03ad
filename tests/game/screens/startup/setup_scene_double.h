// The start-up scene as the new-game panels see it, for their tests: it records the steps
// they report and answers from its own set-up record and scenario records.
#pragma once

#include <cstdint>
#include <vector>

#include "game/save/scenario_header.h"
#include "game/screens/startup/startup_scene_link.h"

// The start-up scene as the panels see it: it records the steps they report.
class RecordingSetupScene final : public INewGameSetupScene {
 public:
  std::int32_t SetStep(std::int32_t step) override {
    steps.push_back(step);
    return step;
  }
  std::int32_t GetStep() const override { return steps.empty() ? 0 : steps.back(); }
  StartupSetupRecord& GetSetupRecord() override { return setup; }
  const CScenarioHeader* FindScenarioEntry(std::int32_t number) const override {
    if (records.empty()) return nullptr;
    for (const CScenarioHeader& header : records)
      if (header.GetScenarioNumber() == number) return &header;
    return &records.front();
  }
  bool FindScenarioInfo(CScenarioHeader& destination, std::int32_t number) const override {
    const CScenarioHeader* entry = FindScenarioEntry(number);
    if (entry != nullptr) destination = *entry;
    return entry != nullptr;
  }
  std::vector<CScenarioHeader>& GetScenarioRecords() override { return records; }
  void SetReturnStep(std::int32_t step) override { returnStep = step; }
  void SetShuffleRequested(bool on) override { shuffleRequested = on; }
  void SetNewDaimyouRequested(bool on) override { newDaimyouRequested = on; }

  std::vector<std::int32_t> steps;
  StartupSetupRecord setup;
  std::vector<CScenarioHeader> records;
  std::int32_t returnStep = 0;
  bool shuffleRequested = false;
  bool newDaimyouRequested = false;
};
