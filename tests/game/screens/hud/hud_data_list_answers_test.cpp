// The game view's answers to the data list's HUD requests on the toolkit frame: the map
// highlight is the display mode record's subject clan and corps (the recorder below without
// the record), and the HUD refresh rebuilds every HUD part.
#include <gtest/gtest.h>

#include <cstdint>

#include "fixtures/world/test_world.h"
#include "game/core/scene_types.h"
#include "game/screens/data_list_seams.h"
#include "game/screens/hud/hud_root_layer.h"
#include "game/screens/hud/hud_ui_answers.h"
#include "game/screens/hud/main_hud.h"
#include "game/world/turn/map_display_mode.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

// A HUD part that counts its refreshes.
class RefreshCountingPart final : public widget {
 public:
  explicit RefreshCountingPart(widget* parent) : widget(parent, 0, 0, 10, 10, 1) {}
  void Refresh() override { ++refreshes; }
  std::int32_t refreshes = 0;
};

class HudDataListAnswersTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    game_view_test::TestSceneType() = scene_type::kStrategy;
    InstallGameViewUiAnswers();
  }
  void TearDown() override {
    GetDataListSeamRecorder().highlighted_clan = nullptr;
    GetDataListSeamRecorder().highlighted_corps = nullptr;
    RemoveGameViewUiAnswers();
    GameViewTest::TearDown();
  }
  fixtures::TestWorld world_;
};

TEST_F(HudDataListAnswersTest, TheMapHighlightIsTheDisplayModesSubjectClanAndCorps) {
  CSeiryoku* clan = &world_.Seiryoku(3);
  CGundan* corps = world_.Record<CGundan>(7);
  IDataListSeams& seams = GetDataListSeams();
  // Without the record the layer below keeps them.
  ASSERT_EQ(GetMapDisplayMode(), nullptr);
  seams.SetHighlightedClan(clan);
  EXPECT_EQ(GetDataListSeamRecorder().highlighted_clan, clan);
  seams.SetHighlightedClan(nullptr);

  ASSERT_TRUE(CreateMapDisplayMode());
  seams.SetHighlightedClan(clan);
  seams.SetHighlightedCorps(corps);
  EXPECT_EQ(GetMapDisplayMode()->GetSubjectClan(), clan);
  EXPECT_EQ(GetMapDisplayMode()->GetSubjectCorps(), corps);
  EXPECT_EQ(seams.GetHighlightedClan(), clan);
  EXPECT_EQ(seams.GetHighlightedCorps(), corps);
  EXPECT_EQ(GetDataListSeamRecorder().highlighted_clan, nullptr);
  seams.SetHighlightedClan(nullptr);
  seams.SetHighlightedCorps(nullptr);
  EXPECT_EQ(GetMapDisplayMode()->GetSubjectClan(), nullptr);
  EXPECT_EQ(GetMapDisplayMode()->GetSubjectCorps(), nullptr);
  DeleteMapDisplayMode();
}

TEST_F(HudDataListAnswersTest, TheHudRefreshRebuildsEveryPart) {
  ASSERT_TRUE(GetMainHud().Build());
  auto* log = new RefreshCountingPart(GetMainHud().Root());
  auto* miniMap = new RefreshCountingPart(GetMainHud().Root());
  GetMainHud().RegisterPart(HudSlot::kLogWidget, log);
  GetMainHud().RegisterPart(HudSlot::kMiniMap, miniMap);
  GetDataListSeams().RefreshHudWidgets();
  EXPECT_EQ(log->refreshes, 1);
  EXPECT_EQ(miniMap->refreshes, 1);
}

}  // namespace
