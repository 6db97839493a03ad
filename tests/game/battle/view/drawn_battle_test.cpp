// One battle, whatever draws it: the harness's open-field battle of two clans fought once
// headless and once drawn (every frame the unit manager's render with a camera that circles,
// flies in to the soldiers and out over the field, its zoom passing the near and the far
// views), with the same orders queued at the same ticks, has the same troops and positions of
// every unit at every tick, leaves the same resume record and leaves the game's random
// sequence at the same place. The drawn run shows blocks, walks their figures, lets shed
// figures fall and chooses poses, tints and instances; none of it may reach a rule.
#include "tests/game/battle/setup/battle_harness.h"
#include "tests/game/battle/setup/warring_clans.h"
#include "tests/game/battle/view/battle_states.h"
#include "tests/game/battle/view/top_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/scene/camera.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/world/sim_presentation.h"
#include "lib/owinsys/system/random.h"

namespace {

using battle_test::BattleArchives;
using battle_test::CBattleHarness;
using battle_test::WarringClans;

// Long enough for the units to close, fight and shed figures.
constexpr std::int32_t kDrawnBattleTicks = 500;
constexpr std::uint32_t kDrawnFrameMs = 16;

struct Fought {
  // Per tick, per live unit: index, troops, position, previous position, heading, flags, and
  // per block its position and standing figures.
  std::vector<std::vector<std::int64_t>> ticks;
  std::vector<std::uint8_t> resume;
  std::uint32_t random = 0;
  // What the view was given to draw.
  std::size_t shownBlocks = 0;
  std::size_t figuresDrawn = 0;
};

Fought Fight(bool drawn) {
  Fought fought;
  GetHeadlessBattleView().Clear();
  WarringClans clans(2, {300, 150});
  CBattleHarness harness;
  if (!harness.DeployEngagement(clans.Engagement())) {
    ADD_FAILURE() << "the engagement was not deployed";
    return fought;
  }
  harness.Open();
  CKaisenButaiManager& manager = GetUnitManager();
  CRecordingBattleView& view = GetHeadlessBattleView();
  const CBattleHarness::Orders orders = battle_test::AttackNearestEnemy();
  const std::int32_t divisor = std::max(CKaisenScene::Get().StepDivisor(), 1);
  // The middle of the first unit of each side, where the fighting will be.
  const Vector4 centre = manager.TerrainPoint(manager.GetUnit(0)->position);
  std::int32_t ticks = 0;
  for (std::int32_t frame = 1; ticks < kDrawnBattleTicks; ++frame) {
    manager.UpdateSeconds(static_cast<float>(kDrawnFrameMs) / 1000.0f, nullptr, 0);
    if (drawn) {
      const battle_test::CirclingView camera = battle_test::CirclingCamera(frame, centre);
      view.cameraValues.valid = true;
      view.cameraValues.zoomLevel = camera.zoomLevel;
      view.cameraValues.distance = camera.distance;
      view.cameraValues.moving = frame % 7 == 0;
      manager.Render(camera.camera);
      fought.shownBlocks += manager.VisibleNodes().Count();
      fought.figuresDrawn += view.figuresDrawn.size();
    }
    if (frame % divisor != 0) continue;
    orders(ticks);
    manager.Tick();
    ++ticks;
    fought.ticks.push_back(battle_test::LiveUnitStates());
  }
  fought.resume = battle_test::CapturedResumeBytes();
  fought.random = GetRandomState();
  harness.Finish();
  GetHeadlessBattleView().Clear();
  return fought;
}

class DrawnBattleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(archives_.Ready());
    GetSetupBlock() = KaisenSetupBlock{};
  }
  void TearDown() override { GetSetupBlock() = KaisenSetupBlock{}; }

  BattleArchives archives_;
};

TEST_F(DrawnBattleTest, ABattleDrawnWithAMovingCameraIsTheSameBattleAsHeadless) {
  const Fought headless = Fight(false);
  const Fought drawn = Fight(true);
  ASSERT_EQ(headless.ticks.size(), static_cast<std::size_t>(kDrawnBattleTicks));
  ASSERT_EQ(drawn.ticks.size(), headless.ticks.size());
  // The drawn run did show the battle.
  EXPECT_GT(drawn.shownBlocks, 0u);
  EXPECT_GT(drawn.figuresDrawn, 0u);
  for (std::size_t tick = 0; tick < headless.ticks.size(); ++tick) {
    const std::vector<std::int64_t>& a = drawn.ticks[tick];
    const std::vector<std::int64_t>& b = headless.ticks[tick];
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    ASSERT_EQ(a, b) << "first difference at tick " << tick + 1 << ", value " << at << ": "
                    << (at < a.size() ? a[at] : -1) << " drawn, " << (at < b.size() ? b[at] : -1)
                    << " headless";
  }
  EXPECT_EQ(drawn.resume, headless.resume);
  EXPECT_EQ(drawn.random, headless.random);
}

}  // namespace
