// What the game-edit commit tests share: the stage double that records the road levels it is
// told, and a front-line test that records which bases were re-checked.
#pragma once

#include "game/command/edit/data_edit_stage.h"
#include "game/world/bases/kyoten.h"
#include "game/world/turn/front_line_refresh.h"

#include <set>
#include <utility>
#include <vector>

namespace data_edit_test {

class RecordingDataEditStage final : public IDataEditStage {
 public:
  RecordingDataEditStage() : previous_(SetDataEditStage(this)) {}
  ~RecordingDataEditStage() override { SetDataEditStage(previous_); }
  void SetRoadLevel(std::int32_t road, std::int32_t level) override {
    roadLevels.emplace_back(road, level);
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> roadLevels;

 private:
  IDataEditStage* previous_;
};

class RecordingFrontLineTest final : public IFrontLineTest {
 public:
  RecordingFrontLineTest() : previous_(SetFrontLineTest(this)) {}
  ~RecordingFrontLineTest() { SetFrontLineTest(previous_); }
  bool IsFrontLine(const CKyoten* base, std::int32_t) override {
    checked.insert(base->GetIndex());
    return false;
  }
  std::set<std::int32_t> checked;

 private:
  IFrontLineTest* previous_;
};

}  // namespace data_edit_test
