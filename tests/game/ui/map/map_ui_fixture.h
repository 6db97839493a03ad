// The map interface's fixture: the toolkit's frame fixture with a screen root, a fixture
// world for the bases and units the pieces stand for, and the map seams' recorder reset for
// each test.
#pragma once

#include <gtest/gtest.h>

#include "fixtures/world/test_world.h"
#include "game/ui/map/map_ui_seams.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace map_ui_test {

inline constexpr int32_t kScreenWidth = 1280;
inline constexpr int32_t kScreenHeight = 720;

class MapUiTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    seams_ = &GetMapUiSeamRecorder();
    *seams_ = CMapUiSeamRecorder{};
    root_ = MakeRoot(kScreenWidth, kScreenHeight);
    clan_ = &world_.Seiryoku(1);
    world_.MakeSeiryokuValid(clan_);
  }
  void TearDown() override {
    if (seams_ != nullptr) *seams_ = CMapUiSeamRecorder{};
    ToolkitFrameTest::TearDown();
  }
  // The toolkit clock moves on and one widget frame runs.
  void Step(uint64_t ms = 16) {
    plat::os::AdvanceTestClockMs(ms);
    UpdateWidgets(0);
  }
  // Sounds of the id played since the test began.
  int32_t SoundCount(int32_t id) const {
    int32_t n = 0;
    for (int32_t s : host_.sounds) n += s == id ? 1 : 0;
    return n;
  }

  fixtures::TestWorld world_;
  CMapUiSeamRecorder* seams_ = nullptr;
  widget* root_ = nullptr;
  CSeiryoku* clan_ = nullptr;
};

}  // namespace map_ui_test
