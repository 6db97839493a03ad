// A new game draws the road layer once: every road of the scenario with both ends, in
// index order, closed exactly when the road is closed, then one commit.
#include "game/headless_game.h"

#include "tests/game/app/headless_scenario_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/world/map/kaidou.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"

namespace {

using NewGameRoadsTest = HeadlessScenarioTest;

TEST_F(NewGameRoadsTest, TheStartDrawsEveryRoadOnceAndCommitsTheLayer) {
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  const CRecordingPresentation& ui = GetHeadlessPresentation();
  std::vector<const CKaidou*> expected;
  for (std::int32_t id = 0;; ++id) {
    const CKaidou* road = GetWorld()->GetKaidou(id);
    if (road == nullptr) break;
    if (road->IsValid() || (road->IsClosedForGood() && road->ends[0] != nullptr))
      expected.push_back(road);
  }
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(ui.roadStates.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ui.roadStates[i].road, expected[i]);
    EXPECT_EQ(ui.roadStates[i].closed, expected[i]->IsClosed() || expected[i]->IsClosedForGood());
  }
  EXPECT_EQ(ui.roadLayerCommits, 1);
}

}  // namespace
