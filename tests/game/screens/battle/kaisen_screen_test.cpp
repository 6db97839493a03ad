// The field battle's screen and its idle panel on the toolkit frame (scene 8) over a fixture
// world: the screen registers command 0 first, then its nine corps-order and council panels,
// and answers the screen-value query with the active panel's value; a screen that replaces
// the root goes on with the old root's camera, a running move included; with no battle running a
// left click on an own unit becomes scene 8's target, while a battle runs a click changes nothing;
// a right press is forgotten when the cursor leaves the map.
#include "game/screens/battle/kaisen_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/battle/kaisen_scene.h"
#include "game/core/scene_types.h"
#include "game/screens/battle/kaisen_map_select_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/strategy_cmd_ctrl.h"
#include "game/screens/strategy/strategy_command_table.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/turn/game_state.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

namespace win = plat::win;

// A panel with a screen value of its own.
class ValuedPanel final : public CStrategyCmdCtrl {
 public:
  explicit ValuedPanel(widget* parent) : CStrategyCmdCtrl(parent, 4, -1) {}
  void OnTargetChanged() override {}
  std::int32_t GetScreenValue() override { return 7; }
};

class KaisenScreenTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    game_view_test::TestSceneType() = scene_type::kFieldBattle;
    player_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(player_);
    player_->SetPlayer(true);
    world_.GameState().PlayerGundan = world_.CorpsOf(player_);
    world_.PlaceKyotenAt(10, *player_, {100, 100});
    ownUnit_ = world_.PlaceButai(30, player_);
    ASSERT_TRUE(ownUnit_->IsPlayerDirect());
    CKaisenScene::Get().SetState(0);
    screen_ = MakeScreen<CKaisenScreen>();
  }
  void TearDown() override {
    CKaisenScene::Get().SetState(0);
    Context().ClosePanel(nullptr);
    GameViewTest::TearDown();
  }
  static CStrategyCmdContext& Context() { return CStrategyCmdContext::Instance8(); }
  void ClickOwnUnit() {
    stage_.units = {ownUnit_};
    PostMouse(win::WM_MOUSEMOVE, 400, 300);
    Frame();
    Click(400, 300);
  }

  fixtures::TestWorld world_;
  CSeiryoku* player_ = nullptr;
  CButai* ownUnit_ = nullptr;
  CKaisenScreen* screen_ = nullptr;
};

TEST_F(KaisenScreenTest, CommandZeroComesFirstAndTheScreenValueIsTheActivePanels) {
  ASSERT_FALSE(Context().Panels().empty());
  EXPECT_EQ(Context().Panels().front(), screen_->GetMapSelect());
  EXPECT_EQ(Context().GetActivePanel(), screen_->GetMapSelect());
  EXPECT_EQ(screen_->GetActivePanel(), screen_->GetMapSelect()->GetClickHandler());
  EXPECT_EQ(screen_->GetScreenValue(), 0);
  auto* other = new ValuedPanel(screen_);
  other->Initialize();
  Context().RegisterPanel(other);
  Context().OpenCommand(4);
  EXPECT_EQ(screen_->GetScreenValue(), 7);
  screen_->CloseActiveCmdPanel();
  EXPECT_EQ(Context().GetActivePanel(), screen_->GetMapSelect());
  EXPECT_EQ(screen_->GetScreenValue(), 0);
}

TEST_F(KaisenScreenTest, TheNinePanelsFollowCommandZeroInTheirOrder) {
  std::vector<std::int32_t> commands;
  for (const CStrategyCmdCtrl* panel : Context().Panels())
    commands.push_back(panel->GetCommandNumber());
  // Command 67 (the coalition's corps instruction) registers once its panel has a row.
  std::vector<std::int32_t> expected = {0, 23, 24, 63, 64, 65, 66, 67, 25, 26};
  if (FindStrategyCommandRow(67) == nullptr) std::erase(expected, 67);
  EXPECT_EQ(commands, expected);
}

TEST_F(KaisenScreenTest, TheNextRootGoesOnWithTheCameraAndItsRunningMove) {
  CMapCameraController& before = screen_->OwnCamera();
  before.StartMoveTo(1000, Vector4{600.0f, 0.0f, 700.0f, 1.0f}, 40.0f, false);
  Frame();
  ASSERT_TRUE(before.IsMoving());
  const MapCameraState handed = before.State();
  // The scene installs the next screen, the old one goes; the scene may move the camera
  // before the new root's first update.
  auto* next = new CKaisenScreen();
  SetRootWidget(next);
  screen_->Finalize();
  delete screen_;
  screen_ = next;
  CMapCameraController& after = next->OwnCamera();
  EXPECT_TRUE(after.IsMoving());
  EXPECT_EQ(after.State().moveTo.x, handed.moveTo.x);
  EXPECT_EQ(after.State().moveElapsed, handed.moveElapsed);
  after.StartZoom(500, 30.0f, false);
  const MapCameraState zooming = after.State();
  next->Initialize();
  EXPECT_EQ(after.State().toDistance, zooming.toDistance) << "initialization kept the camera";
  EXPECT_TRUE(after.IsMoving());
}

TEST_F(KaisenScreenTest, AClickTakesTheOwnUnitOnlyWhileNoBattleRuns) {
  ClickOwnUnit();
  EXPECT_EQ(Context().GetUnitTarget(), ownUnit_);
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetUnitTarget(), nullptr);
  Context().ReleaseTarget();
  CKaisenScene::Get().SetState(1);
  ClickOwnUnit();
  EXPECT_EQ(Context().GetUnitTarget(), nullptr) << "a running battle takes no map commands";
}

TEST_F(KaisenScreenTest, ARightPressIsForgottenWhenTheCursorLeavesTheMap) {
  CMapViewClickHandler& handler = *screen_->GetMapSelect()->GetClickHandler();
  PostMouse(win::WM_MOUSEMOVE, 400, 300);
  PostMouse(win::WM_RBUTTONDOWN, 400, 300, win::MK_RBUTTON);
  Pump();
  ASSERT_TRUE(handler.IsRightPressed());
  Frame();
  EXPECT_TRUE(handler.IsRightPressed());
  stage_.mapCellValid = false;
  Frame();
  EXPECT_FALSE(handler.IsRightPressed());
}

}  // namespace
