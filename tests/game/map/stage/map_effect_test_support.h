// The map effect manager over the null effect engine on the recording device, its files from
// the stage's fixture data set (one file may be taken away).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "fixtures/map/stage_fixture_data.h"
#include "game/map/stage/map_effect_manager.h"
#include "game/map/stage/render_options.h"
#include "tests/engine/shaders/shader_fixture.h"

class MapEffectTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    entries_ = fixtures::StageFixtureEntries();
    effects_.SetFileLoader([this](uint32_t id, std::vector<uint8_t>& data) {
      const auto it = entries_.find(id);
      if (missing_.count(id) != 0 || it == entries_.end() || it->second.empty()) return false;
      data = it->second;
      return true;
    });
  }
  void TearDown() override {
    effects_.Release();
    ResetRenderOptionsForTest();
    ShaderTest::TearDown();
  }

  void Initialize() { ASSERT_EQ(effects_.Initialize(), 0); }
  static Matrix44 At(float x, float y, float z) {
    Matrix44 m = IdentityMatrix44();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
  }
  // Instances of the pool that are not free.
  int32_t Busy(bool transientPool, int32_t id = kFreeMapEffect) const {
    int32_t count = 0;
    const int32_t size = transientPool ? kTransientMapEffects : kPersistentMapEffects;
    for (int32_t i = 0; i < size; ++i) {
      const CMapEffect* e =
          transientPool ? effects_.TransientInstance(i) : effects_.PersistentInstance(i);
      count += !e->IsFree() && (id == kFreeMapEffect || e->GetId() == id) ? 1 : 0;
    }
    return count;
  }

  std::map<uint32_t, std::vector<uint8_t>> entries_;
  std::set<uint32_t> missing_;
  CMapEffectManager effects_;
  const int key_ = 0;
};
