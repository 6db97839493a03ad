// One stage over the synthetic strategy map for a whole test suite: building it takes the
// better part of a second, so a suite's tests share it and each leaves it as it found it.
#pragma once

#include <gtest/gtest.h>

#include "fixtures/map/synthetic_strategy_map.h"
#include "game/map/stage/renderer/stage_render.h"

template <class Base = ::testing::Test>
class SyntheticMapSuite : public Base {
 protected:
  static void SetUpTestSuite() { map_ = new fixtures::SyntheticMapStage; }
  static void TearDownTestSuite() {
    delete map_;
    map_ = nullptr;
  }
  static CStageRender& Stage() { return map_->Stage(); }

  inline static fixtures::SyntheticMapStage* map_ = nullptr;
};
