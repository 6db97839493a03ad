// The ambient map effects over the null effect engine: the relief list of hilly blocks, the
// relief effects' low spots, cap, range and stop conditions, the spot effect near the target,
// the battle camera's effects, and that none of it moves the game's random sequence.
#include "game/map/layers/ambient_map_effects.h"
#include "engine/effect/effect_work_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "fixtures/gfx/device_host.h"
#include "fixtures/map/terrain_builder.h"
#include "game/map/layers/stage_layer_records.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/turn/turn_predicates.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/map/stage/map_effect_test_support.h"

namespace {

constexpr std::uint32_t kAmbientEffectLayer0 = 1;
// A field-battle state in which the battle runs.
constexpr std::int32_t kAmbientBattleRunning = 3;

class AmbientMapEffectsTest : public MapEffectTest {
 protected:
  void SetUp() override {
    MapEffectTest::SetUp();
    Initialize();
    gameRandom_ = GetRandomState();
    frame_.hasCameraController = true;
    frame_.zoomLevel = 0;
    frame_.cameraDistance = 100.0f;
    frame_.camera.eye = {60.0f, 5.0f, 30.0f, 1.0f};
    frame_.camera.target = {60.0f, 0.0f, 34.0f, 1.0f};
  }
  void TearDown() override {
    CKaisenScene::Get().SetState(0);
    EXPECT_EQ(GetRandomState(), gameRandom_) << "the game's sequence moved";
    MapEffectTest::TearDown();
  }

  // A flat terrain of blocksX x blocksZ blocks of 8 cells of 2.5 (20 x 20 world units each),
  // the blocks' height records as given, row-major; missing ones stay flat.
  void MakeTerrain(std::uint32_t blocksX, std::uint32_t blocksZ,
                   const std::vector<std::pair<float, float>>& spans) {
    builder_ = std::make_unique<fixtures::TerrainBuilder>(blocksX * 8, blocksZ * 8, 8);
    ASSERT_EQ(terrain_.Init(builder_->Desc()), 1);
    for (std::uint32_t i = 0; i < spans.size(); ++i) {
      TerrainBlock* block = terrain_.GetBlock(i % blocksX, i / blocksX);
      ASSERT_NE(block, nullptr);
      block->minHeight = spans[i].first;
      block->maxHeight = spans[i].second;
    }
    states_.assign(blocksX * blocksZ, 0);
    frame_.blockStates = states_;
    ambient_.Build(terrain_, &effects_, random_);
  }

  void Frames(std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) {
      ambient_.Update(frame_);
      effects_.Update(false, nullptr, 0.1f, kAmbientEffectLayer0);
    }
  }

  // Lets the player free what was stopped (a running effect ends at its next step and is
  // freed at the one after).
  void Settle() {
    for (int i = 0; i < 2; ++i) effects_.Update(false, nullptr, 0.1f, kAmbientEffectLayer0);
  }

  // The transient instances of an effect id that are not free.
  std::vector<const CMapEffect*> Running(std::int32_t id) const {
    std::vector<const CMapEffect*> out;
    for (std::int32_t i = 0; i < kTransientMapEffects; ++i) {
      const CMapEffect* e = effects_.TransientInstance(i);
      if (!e->IsFree() && e->GetId() == id) out.push_back(e);
    }
    return out;
  }

  std::uint32_t ReliefHandles() const {
    std::uint32_t n = 0;
    for (const ReliefBlockEffect& r : ambient_.ReliefBlocks()) n += r.effect != nullptr ? 1 : 0;
    return n;
  }

  std::unique_ptr<fixtures::TerrainBuilder> builder_;
  CTerrainHeightField terrain_;
  std::vector<std::uint8_t> states_;
  StageFrameState frame_;
  CRandomStream random_{12345};
  CAmbientMapEffects ambient_;
  std::uint32_t gameRandom_ = 0;
  fixtures::HeapAllocator heap_;
};

TEST_F(AmbientMapEffectsTest, TheReliefListHoldsTheBlocksSpanningMoreThanTenInBlockOrder) {
  // Spans 10.5, exactly 10, 0, 11 in row 0; 9.99, 25 in row 1 (water included in the maximum).
  MakeTerrain(
      4, 2,
      {{0.0f, 10.5f}, {2.0f, 12.0f}, {0.0f, 0.0f}, {-1.0f, 10.0f}, {0.0f, 9.99f}, {3.0f, 28.0f}});
  std::vector<std::pair<int, int>> listed;
  for (const ReliefBlockEffect& r : ambient_.ReliefBlocks()) {
    listed.emplace_back(r.bx, r.bz);
    EXPECT_EQ(r.effect, nullptr);
  }
  EXPECT_EQ(listed, (std::vector<std::pair<int, int>>{{0, 0}, {3, 0}, {1, 1}}));
  EXPECT_EQ(ambient_.ReliefEffectCount(), 0u);
}

TEST_F(AmbientMapEffectsTest, ReliefEffectsStartOnlyInTheLowestShareOfTheirBlock) {
  // Flat ground at 0; the share of the ground in the block's span decides.
  const struct {
    float minHeight, maxHeight;
    bool starts;
  } cases[] = {
      {-2.5f, 10.0f, true},    // share 0.2
      {-3.75f, 8.75f, false},  // share exactly 0.3
      {-10.0f, 0.5f, false},   // share 0.95
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minHeight);
    MakeTerrain(2, 1, {{c.minHeight, c.maxHeight}});
    Frames(61);
    EXPECT_EQ(ambient_.ReliefEffectCount(), c.starts ? 1u : 0u);
    ASSERT_EQ(Running(kAmbientReliefEffect).size(), c.starts ? 1u : 0u);
    if (c.starts) {
      // Above the ground by 2 to 5, inside block (0, 0).
      const Vector4 at = Running(kAmbientReliefEffect)[0]->GetPosition();
      EXPECT_GE(at.y, 2.0f);
      EXPECT_LT(at.y, 5.0f);
      EXPECT_GE(at.x, 0.0f);
      EXPECT_LT(at.x, 20.0f);
      EXPECT_LT(at.z, 20.0f);
    }
    frame_.zoomLevel = 4;
    Frames(1);
    frame_.zoomLevel = 0;
    Settle();
  }
}

TEST_F(AmbientMapEffectsTest, NoMoreThanTwentyFourReliefEffectsRunAndAllStopAtZoomLevelFour) {
  std::vector<std::pair<float, float>> hills(30, {0.0f, 10.5f});
  MakeTerrain(6, 5, hills);
  ASSERT_EQ(ambient_.ReliefBlocks().size(), 30u);
  // Nothing before the 61st frame, then the cap.
  Frames(60);
  EXPECT_EQ(ambient_.ReliefEffectCount(), 0u);
  Frames(1);
  EXPECT_EQ(ambient_.ReliefEffectCount(), kAmbientReliefMaxInstances);
  EXPECT_EQ(ReliefHandles(), kAmbientReliefMaxInstances);
  // Later passes never go beyond it (some stop by chance and are replaced).
  for (int pass = 0; pass < 5; ++pass) {
    Frames(61);
    Settle();
    EXPECT_LE(ambient_.ReliefEffectCount(), kAmbientReliefMaxInstances);
    EXPECT_EQ(ReliefHandles(), ambient_.ReliefEffectCount());
    EXPECT_EQ(Running(kAmbientReliefEffect).size(), ambient_.ReliefEffectCount());
  }
  frame_.zoomLevel = 4;
  Frames(1);
  EXPECT_EQ(ambient_.ReliefEffectCount(), 0u);
  EXPECT_EQ(ReliefHandles(), 0u);
  Settle();
  EXPECT_TRUE(Running(kAmbientReliefEffect).empty());
}

TEST_F(AmbientMapEffectsTest, BlocksOutOfRangeOrInStateSevenLoseTheirReliefEffects) {
  std::vector<std::pair<float, float>> hills(4, {0.0f, 10.5f});
  MakeTerrain(4, 1, hills);
  Frames(61);
  ASSERT_EQ(ambient_.ReliefEffectCount(), 4u);
  // Block 1 in state 7 stops at the next pass; the rest keep theirs unless chance ends them.
  states_[1] = kAmbientSkippedBlockState;
  Frames(61);
  EXPECT_EQ(ambient_.ReliefBlocks()[1].effect, nullptr);
  EXPECT_EQ(ReliefHandles(), ambient_.ReliefEffectCount());
  // A target more than 400 away from every block centre stops them all.
  frame_.camera.target = {1000.0f, 0.0f, 1000.0f, 1.0f};
  Frames(61);
  EXPECT_EQ(ambient_.ReliefEffectCount(), 0u);
  EXPECT_EQ(ReliefHandles(), 0u);
}

TEST_F(AmbientMapEffectsTest, TheStopConditionsEndEveryReliefEffectAtOnce) {
  const std::vector<std::tuple<const char*, int, int, bool, bool>> conditions = {
      // what, zoom level, stage mode, event window, nearly full player
      {"zoom level 4", 4, 0, false, false},
      {"battle stage", 0, 1, false, false},
      {"event window", 0, 0, true, false},
      {"nearly full", 0, 0, false, true},
  };
  std::vector<std::pair<float, float>> hills(2, {0.0f, 10.5f});
  for (const auto& [what, zoom, mode, window, full] : conditions) {
    SCOPED_TRACE(what);
    MakeTerrain(2, 1, hills);
    Frames(61);
    ASSERT_EQ(ambient_.ReliefEffectCount(), 2u);
    frame_.zoomLevel = zoom;
    frame_.stageMode = mode;
    const bool open = window;
    ambient_.SetEventWindowQuery([open] { return open; });
    // Pools of the test's own take the work heap until less than a quarter is free.
    std::vector<obgl::S_EFFECT_BLOCK_NODE*> load;
    obgl::S_EFFECT_BLOCK_NODE* heap = effects_.GetEffectSystem()->WorkHeap();
    while (full && !effects_.IsNearlyFull()) {
      obgl::CHeapLock lock(heap);
      load.push_back(obgl::AllocateBlock(heap, obgl::kMinBlockOrder + 4));
      ASSERT_NE(load.back(), nullptr);
    }
    ambient_.Update(frame_);
    EXPECT_EQ(ambient_.ReliefEffectCount(), 0u);
    EXPECT_EQ(ReliefHandles(), 0u);
    for (obgl::S_EFFECT_BLOCK_NODE* block : load) obgl::FreeBlock(block);
    EXPECT_FALSE(effects_.IsNearlyFull());
    frame_.zoomLevel = 0;
    frame_.stageMode = 0;
    ambient_.SetEventWindowQuery(nullptr);
  }
  // A player without an effect system is never nearly full (it starts nothing either).
  EXPECT_FALSE(CMapEffectManager().IsNearlyFull());
}

TEST_F(AmbientMapEffectsTest, SpotEffectsStartNearTheTargetAboveTheGroundOnlyUpToZoomLevelTwo) {
  MakeTerrain(6, 4, {});
  frame_.camera.target = {60.0f, 0.0f, 40.0f, 1.0f};
  frame_.zoomLevel = 1;
  std::size_t started = 0;
  // At 10 percent a pass, 60 passes start some; they run until stopped.
  for (int pass = 0; pass < 60; ++pass) {
    Frames(61);
    for (const CMapEffect* e : Running(kAmbientSpotEffect)) {
      const Vector4 at = e->GetPosition();
      EXPECT_LE(std::hypot(at.x - 60.0f, at.z - 40.0f), kAmbientSpotRadius + 1e-3f);
      EXPECT_GE(at.y, 1.0f);
      EXPECT_LT(at.y, 2.0f);
      // Doubled at zoom level 1: the transform's rows are twice the unit length.
      const Matrix44& m = e->Transform();
      EXPECT_NEAR(std::hypot(m.m[0][0], m.m[0][1], m.m[0][2]), 2.0f, 1e-4f);
    }
    started = Running(kAmbientSpotEffect).size();
  }
  EXPECT_GT(started, 0u);
  effects_.StopAll();
  // Above zoom level 2, without a camera controller, or on a battle stage: none.
  const std::vector<std::tuple<int, bool, int>> closed = {
      {3, true, 0}, {0, false, 0}, {0, true, 1}};
  for (const auto& [zoom, controller, mode] : closed) {
    frame_.zoomLevel = zoom;
    frame_.hasCameraController = controller;
    frame_.stageMode = mode;
    Frames(61 * 20);
    EXPECT_TRUE(Running(kAmbientSpotEffect).empty());
  }
}

TEST_F(AmbientMapEffectsTest, AFieldBattleStartsCameraEffectsAndNoSpotOrReliefEffects) {
  std::vector<std::pair<float, float>> hills(24, {0.0f, 10.5f});
  MakeTerrain(6, 4, hills);
  CKaisenScene::Get().SetState(kAmbientBattleRunning);
  ASSERT_TRUE(IsKaisenRunning());
  std::int32_t zoom = 1;
  ambient_.SetBattleZoomQuery([&zoom] { return zoom; });
  std::uint32_t mostLive = 0;
  for (int i = 0; i < 300; ++i) {
    Frames(1);
    std::uint32_t live = 0;
    for (const CMapEffect* e : ambient_.CameraEffects()) live += e != nullptr ? 1 : 0;
    ASSERT_LE(live, kAmbientCameraMaxInstances);
    mostLive = std::max(mostLive, live);
    for (const CMapEffect* e : ambient_.CameraEffects()) {
      if (e == nullptr) continue;
      // Within the disc of 10 around the point halfway to the target, 1 to 2 above the ground.
      const Vector4 at = e->GetPosition();
      EXPECT_LE(std::hypot(at.x - 60.0f, at.z - 32.0f), kAmbientCameraRadius + 1e-3f);
      EXPECT_GE(at.y, 1.0f);
      EXPECT_LE(at.y, 2.0f);
    }
  }
  EXPECT_EQ(mostLive, kAmbientCameraMaxInstances);
  Settle();
  std::uint32_t live = 0;
  for (const CMapEffect* e : ambient_.CameraEffects()) live += e != nullptr ? 1 : 0;
  EXPECT_EQ(Running(kAmbientBattleCameraEffect).size(), live);
  EXPECT_TRUE(Running(kAmbientSpotEffect).empty());
  EXPECT_TRUE(Running(kAmbientReliefEffect).empty());
  EXPECT_EQ(ambient_.ReliefEffectCount(), 0u);
  // The battle camera zoomed out beyond level 1 stops them all.
  zoom = 2;
  Frames(1);
  Settle();
  EXPECT_TRUE(Running(kAmbientBattleCameraEffect).empty());
  for (const CMapEffect* e : ambient_.CameraEffects()) EXPECT_EQ(e, nullptr);
  // Outside the battle the relief effects come and the camera's never do.
  zoom = 0;
  CKaisenScene::Get().SetState(0);
  Frames(300);
  EXPECT_TRUE(Running(kAmbientBattleCameraEffect).empty());
  EXPECT_GT(ambient_.ReliefEffectCount(), 0u);
}

TEST_F(AmbientMapEffectsTest, ACameraEffectFartherThanFifteenFromTheEyeStops) {
  MakeTerrain(6, 4, {});
  CKaisenScene::Get().SetState(kAmbientBattleRunning);
  Frames(30);
  ASSERT_FALSE(Running(kAmbientBattleCameraEffect).empty());
  // The eye moves away: every effect is out of reach at the next frame; new ones start near.
  frame_.camera.eye = {60.0f, 5.0f, 80.0f, 1.0f};
  frame_.camera.target = {60.0f, 0.0f, 84.0f, 1.0f};
  Frames(1);
  for (const CMapEffect* e : ambient_.CameraEffects()) {
    if (e == nullptr) continue;
    EXPECT_GT(e->GetPosition().z, 60.0f);
  }
}

}  // namespace
