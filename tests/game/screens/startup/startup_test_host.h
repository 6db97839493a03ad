// What the start-up screens' tests share: a toolkit host of a chosen screen size that records
// the sounds played, and a start-up scene stand-in that records the steps reported to it.
#pragma once

#include <cstdint>
#include <vector>

#include "game/save/scenario_header.h"
#include "game/screens/startup/startup_scene_link.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace startup_test {

class SizedUiHost final : public IUiHost {
 public:
  CSize GetScreenSize() override { return size; }
  int32_t PlaySe(int32_t id, int32_t, int32_t) override {
    sounds.push_back(id);
    return 0;
  }
  CSize size{1280, 720};
  std::vector<int32_t> sounds;
};

// The toolkit's frame fixture with the sized host installed: the widgets are let go before the
// recording host comes back.
class StartupToolkitTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    SetUiHost(&sized_);
  }
  void TearDown() override {
    ShutdownWidgets();
    SetUiHost(&host_);
    ToolkitFrameTest::TearDown();
  }

  SizedUiHost sized_;
};

class RecordingSetupScene final : public INewGameSetupScene {
 public:
  RecordingSetupScene() { previous_ = SetNewGameSetupScene(this); }
  ~RecordingSetupScene() { SetNewGameSetupScene(previous_); }
  RecordingSetupScene(const RecordingSetupScene&) = delete;
  RecordingSetupScene& operator=(const RecordingSetupScene&) = delete;

  std::int32_t SetStep(std::int32_t step) override {
    steps.push_back(step);
    return step;
  }
  std::int32_t GetStep() const override { return steps.empty() ? 0 : steps.back(); }
  StartupSetupRecord& GetSetupRecord() override { return setup; }
  const CScenarioHeader* FindScenarioEntry(std::int32_t number) const override {
    for (const CScenarioHeader& header : scenarios)
      if (header.GetScenarioNumber() == number) return &header;
    return scenarios.empty() ? nullptr : &scenarios.front();
  }
  bool FindScenarioInfo(CScenarioHeader& destination, std::int32_t number) const override {
    const CScenarioHeader* entry = FindScenarioEntry(number);
    if (entry == nullptr) return false;
    destination = *entry;
    return true;
  }
  std::vector<CScenarioHeader>& GetScenarioRecords() override { return scenarios; }
  void SetReturnStep(std::int32_t step) override { returnStep = step; }
  void SetShuffleRequested(bool on) override { shuffle = on; }
  void SetNewDaimyouRequested(bool on) override { newDaimyou = on; }

  std::vector<std::int32_t> steps;
  StartupSetupRecord setup;
  std::vector<CScenarioHeader> scenarios;
  std::int32_t returnStep = 0;
  bool shuffle = false;
  bool newDaimyou = false;

 private:
  INewGameSetupScene* previous_ = nullptr;
};

}  // namespace startup_test
