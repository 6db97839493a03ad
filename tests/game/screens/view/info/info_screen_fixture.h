// The fixture of the information pages' and the host's tests on the toolkit frame at
// 1,280 x 720: the tests' messages, the main game's scene type, the pages' fixture world,
// the HUD built under a plain root, a page environment and picks of the test's own and a
// camera at zoom 2.
#pragma once

#include <gtest/gtest.h>

#include "fixtures/world/sim_test_messages.h"
#include "game/battle/kaisen_scene.h"
#include "game/core/scene_types.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/trays/tray_actions.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/screens/view/info/info_fixture_world.h"
#include "tests/game/screens/view/info/info_test_support.h"

namespace info_test {

class InfoScreenTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(fixtures::LoadCompleteSimTestMessages());
    game_view_test::TestSceneType() = scene_type::kMainGame;
    GetMainHud().SetTrayActions(&actions_);
    ASSERT_TRUE(GetMainHud().Build());
    root_ = MakeRoot();
    GetMainHud().AttachTo(root_);
    SetZoomLevel(camera_, 2);
  }
  void TearDown() override {
    GetMainHud().SetTrayActions(nullptr);
    CKaisenScene::Get().SetState(0);
    GameViewTest::TearDown();
  }
  // A page of the class under the root, initialised, in the test's environment.
  template <class Page>
  Page* MakePage() {
    auto* page = new Page(root_);
    page->SetEnvironment(&environment_);
    page->Initialize();
    return page;
  }
  CEntityRef BaseRef(std::int32_t id) {
    CEntityRef ref;
    ref.SetKyoten(world_.Base(id));
    return ref;
  }

  InfoFixtureWorld world_;
  CTrayActionRecorder actions_;
  FixedPageEnvironment environment_;
  FieldPicks picks_;
  CMapCameraController camera_;
  widget* root_ = nullptr;
};

}  // namespace info_test
