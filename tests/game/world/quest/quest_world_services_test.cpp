// The quest commands' default world services: the fixed scripts' alternative clan names are
// the game's table of seven, and the strategy scene is the scene flow's scene 6.
#include "game/world/quest/quest_world_services.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/command/order_frame.h"
#include "game/core/scene_types.h"

namespace {

class DefaultServices final : public IQuestWorldServices {};

TEST(QuestWorldServicesTest, TheFixedScriptsHaveSevenAlternativeClanNames) {
  const DefaultServices services;
  std::set<std::string> names;
  for (std::int32_t index = 0; index < 7; ++index) {
    const char* name = services.GetAlternativeClanName(index);
    ASSERT_NE(name, nullptr) << index;
    EXPECT_NE(std::string(name), "") << index;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 7u);
  EXPECT_EQ(services.GetAlternativeClanName(7), nullptr);
  EXPECT_EQ(services.GetAlternativeClanName(-1), nullptr);
}

std::int32_t gQuestTestScene = 0;

TEST(QuestWorldServicesTest, TheStrategySceneIsTheSceneFlowsSceneSix) {
  const DefaultServices services;
  const SceneTypeSource previous = SetSceneTypeSource([] { return gQuestTestScene; });
  struct Case {
    std::int32_t scene;
    bool strategy;
  };
  for (const Case c : {Case{scene_type::kStrategy, true}, Case{scene_type::kMainGame, false},
                       Case{scene_type::kFieldBattle, false}, Case{-1, false}}) {
    gQuestTestScene = c.scene;
    EXPECT_EQ(services.IsStrategyScene(), c.strategy) << c.scene;
  }
  SetSceneTypeSource(previous);
}

}  // namespace
