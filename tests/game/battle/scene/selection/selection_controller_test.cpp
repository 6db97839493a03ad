// The battle's selection and command-target controller on the toolkit's headless frame:
// window messages set the key states it reads, the game view is the root under the mouse,
// the pick reads the recording battle view's pointer over a field of units, and the ground
// under the mouse comes from the field's stage. Clicks select own units (busy or not), a
// small drag is still a click, Enter confirms, Shift queues waypoints, a click near the unit
// orders it to stay, an enemy becomes the command target, a modal window keeps the mouse
// away, a group order reaches every member, and an object that left the field is dropped.
#include "game/battle/scene/selection/selection_controller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/window_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/sim_presentation.h"
#include "tests/game/battle/units/battle_field.h"
#include "tests/game/battle/view/top_view.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using battle_test::BattleField;
using battle_test::OnView;
using battle_test::TopView;

// Level ground whose pick answers the point a test puts under the mouse.
class PickingStage final : public IKaisenStageTerrain {
 public:
  float GroundHeight(float, float) override { return 1.0f; }
  float WaterHeight(float, float) override { return 0.0f; }
  bool TriangleHeight(float, float, float* height) override {
    *height = 1.0f;
    return true;
  }
  bool PickMouseWorldPoint(Vector4* world) override {
    if (!picks) return false;
    *world = under;
    return true;
  }
  bool picks = false;
  Vector4 under{};
};

constexpr std::int32_t kViewX = 640;
constexpr std::int32_t kViewY = 360;

class SelectionControllerTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(field_.Up());
    ASSERT_EQ(Manager().Terrain().Init(&field_.Heap(), &stage_), 1);
    view_ = TopView(World({40 * 1024, 40 * 1024}), 40.0f);
    world_.Seiryoku(1).SetDaimyou(&world_.Bushou(3001));
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&world_.Seiryoku(1)));
    screen_ = new CGameViewScreen();
    SetRootWidget(screen_);
    screen_->Initialize();
    GetHeadlessBattleView().Clear();
    GetHeadlessPresentation().sounds.clear();
    View().cameraValues.valid = true;
    View().cameraValues.zoomLevel = 1.0f;
    View().cameraValues.distance = 30.0f;
    ASSERT_EQ(Controller().Init(&field_.Heap()), 1);
    // The mouse over the game view.
    PostMouse(plat::win::WM_MOUSEMOVE, kViewX, kViewY);
    Pump();
  }
  void TearDown() override {
    // Set up without an allocator, the process's controller gives its lists back and forgets
    // this battle's units (the selection, the hover, the highlight) for the tests after it.
    Controller().Init(nullptr);
    GetBattleRangeSelect().Clear();
    if (screen_ != nullptr) {
      SetRootWidget(nullptr);
      delete screen_;
      screen_ = nullptr;
    }
    Manager().Terrain().Release();
    GetHeadlessBattleView().Clear();
    ToolkitFrameTest::TearDown();
  }
  CKaisenButaiManager& Manager() { return field_.Manager(); }
  SelectionController& Controller() { return GetSelectionController(); }
  CRecordingBattleView& View() { return GetHeadlessBattleView(); }
  Vector4 World(battle_math::IntVec point) { return Manager().TerrainPoint(point); }

  // One frame: the messages, the view update (the pick's view) and the controller's step.
  void Frame() {
    Pump();
    Manager().UpdateView(view_);
    Controller().Update();
  }
  // The pointer over a world point, the ground there under the mouse.
  void PointAt(const Vector4& world) {
    const auto at = OnView(view_, world);
    View().cursorShown = true;
    View().cursorX = at[0];
    View().cursorY = at[1];
    stage_.picks = true;
    stage_.under = world;
  }
  void PointAtGround(battle_math::IntVec point) { PointAt(World(point)); }
  void PointAtBlock(const CKaisenButai& unit) { PointAt(unit.FirstSubUnit()->GetWorldPosition()); }
  // A press and a release of the left button over the view, a frame each.
  void Click() {
    PostMouse(plat::win::WM_LBUTTONDOWN, kViewX, kViewY, plat::win::MK_LBUTTON);
    Frame();
    PostMouse(plat::win::WM_LBUTTONUP, kViewX, kViewY);
    Frame();
  }
  void KeyPress(std::int32_t key) {
    // The window's key messages bring the system cursor's place along: keep it over the view.
    plat::win::POINT origin{0, 0};
    plat::win::ClientToScreen(app_->GetWindow(), &origin);
    plat::win::SetCursorPos(origin.x + kViewX, origin.y + kViewY);
    PostKey(plat::win::WM_KEYDOWN, key);
    Frame();
    PostKey(plat::win::WM_KEYUP, key);
    Frame();
  }
  // Frames until the one-frame lock a transition arms is over.
  void Settle() {
    for (int i = 0; i < 2; ++i) Frame();
  }
  CKaisenButai& Own(std::int32_t index, battle_math::IntVec at) {
    return field_.Place(
        {.index = index, .side = 0, .at = at, .officers = {&world_.Bushou(1 + index)}});
  }

  fixtures::TestWorld world_;
  PickingStage stage_;
  BattleField field_;
  CGameViewScreen* screen_ = nullptr;
  obgl::S_CAMERA view_{};
};

TEST_F(SelectionControllerTest, AClickOnAnOwnUnitTargetsItOrInspectsItWhileItIsBusy) {
  CKaisenButai& unit = Own(0, {40 * 1024, 40 * 1024});
  PointAtBlock(unit);
  Frame();
  ASSERT_NE(Controller().GetHoveredBlock(), nullptr);
  EXPECT_EQ(Controller().GetHoveredBlock()->unit, &unit);
  Click();
  EXPECT_EQ(Controller().GetState(), SelectionController::kTarget);
  EXPECT_EQ(Controller().GetSelectedUnit(), &unit);
  ASSERT_EQ(GetHeadlessPresentation().sounds.size(), 1u);
  EXPECT_EQ(GetHeadlessPresentation().sounds[0].id, 61);
  EXPECT_EQ(GetHeadlessPresentation().sounds[0].mode, 3);
  // A right click lets go; a busy unit is inspected.
  PostMouse(plat::win::WM_RBUTTONDOWN, kViewX, kViewY, plat::win::MK_RBUTTON);
  Frame();
  PostMouse(plat::win::WM_RBUTTONUP, kViewX, kViewY);
  Frame();
  EXPECT_EQ(Controller().GetState(), SelectionController::kIdle);
  Settle();
  unit.orderCountdown = 5;
  Click();
  EXPECT_EQ(Controller().GetState(), SelectionController::kInspect);
  EXPECT_EQ(GetHeadlessPresentation().sounds.size(), 2u);
}

TEST_F(SelectionControllerTest, AMoveOfFourPixelsMakesADragOfThreeStillAClick) {
  CKaisenButai& unit = Own(0, {40 * 1024, 40 * 1024});
  PointAtBlock(unit);
  Frame();
  const auto pressMoveRelease = [&](std::int32_t dx) {
    PostMouse(plat::win::WM_LBUTTONDOWN, kViewX, kViewY, plat::win::MK_LBUTTON);
    Frame();
    PostMouse(plat::win::WM_MOUSEMOVE, kViewX + dx, kViewY, plat::win::MK_LBUTTON);
    Frame();
    PostMouse(plat::win::WM_LBUTTONUP, kViewX + dx, kViewY);
    Frame();
    PostMouse(plat::win::WM_MOUSEMOVE, kViewX, kViewY);
    Frame();
  };
  pressMoveRelease(4);
  EXPECT_EQ(Controller().GetState(), SelectionController::kIdle);
  pressMoveRelease(3);
  EXPECT_EQ(Controller().GetState(), SelectionController::kTarget);
}

TEST_F(SelectionControllerTest, EnterConfirmsAsTheLeftButtonDoes) {
  CKaisenButai& unit = Own(0, {40 * 1024, 40 * 1024});
  PointAtBlock(unit);
  Frame();
  KeyPress(kKaisenKeyEnter);
  EXPECT_EQ(Controller().GetState(), SelectionController::kTarget);
}

TEST_F(SelectionControllerTest, ShiftClicksQueueThreeWaypointsTheFourthReplacingTheThird) {
  CKaisenButai& unit = Own(0, {40 * 1024, 40 * 1024});
  PointAtBlock(unit);
  Frame();
  Click();
  ASSERT_EQ(Controller().GetState(), SelectionController::kTarget);
  Settle();
  PostKey(plat::win::WM_KEYDOWN, kKaisenKeyShift);
  const std::vector<battle_math::IntVec> points = {{50 * 1024, 40 * 1024},
                                                   {50 * 1024, 50 * 1024},
                                                   {40 * 1024, 50 * 1024},
                                                   {30 * 1024, 50 * 1024}};
  for (const battle_math::IntVec& point : points) {
    PointAtGround(point);
    Click();
  }
  EXPECT_EQ(Controller().WaypointCount(), 3u);
  EXPECT_EQ(Controller().Waypoint(2).point,
            Manager().Terrain().WorldToGrid(World(points[3]).x, World(points[3]).z));
  PostKey(plat::win::WM_KEYUP, kKaisenKeyShift);
  // The plain click orders: the unit's orders cleared, the three waypoints in order, the
  // final target; the controller lets the unit go.
  PointAtGround({30 * 1024, 30 * 1024});
  Click();
  EXPECT_EQ(Controller().GetState(), SelectionController::kIdle);
  std::vector<battle_math::IntVec> ordered;
  for (auto* node = unit.waypoints.Head(); node != nullptr; node = node->next)
    ordered.push_back(node->payload.point);
  ASSERT_EQ(ordered.size(), 4u);
  const auto grid = [&](battle_math::IntVec p) {
    const Vector4 w = World(p);
    return Manager().Terrain().WorldToGrid(w.x, w.z);
  };
  EXPECT_EQ(ordered[0], grid(points[0]));
  EXPECT_EQ(ordered[1], grid(points[1]));
  EXPECT_EQ(ordered[2], grid(points[3]));
  EXPECT_EQ(ordered[3], grid({30 * 1024, 30 * 1024}));
  EXPECT_EQ(Controller().WaypointCount(), 0u);
}

TEST_F(SelectionControllerTest, AClickNearTheUnitOrdersItToStayWithItsFacing) {
  CKaisenButai& unit = Own(0, {40 * 1024, 40 * 1024});
  unit.heading = {0, battle_math::kQ15One};
  PointAtBlock(unit);
  Frame();
  Click();
  Settle();
  // Within 512 of where the unit shows: its leader block's figure.
  const battle_math::IntVec shown = unit.officerSlots[0]->GetLeadFigure()->drawnPosition;
  PointAtGround({shown.x + 300, shown.y + 200});
  Click();
  ASSERT_EQ(unit.waypoints.Count(), 1u);
  EXPECT_EQ(unit.waypoints.Head()->payload.point, unit.position);
  EXPECT_EQ(unit.forcedDirection, (battle_math::IntVec{0, battle_math::kQ15One}));
}

TEST_F(SelectionControllerTest, AClickOnAnEnemyMakesItTheCommandTargetAndOrdersNothing) {
  CKaisenButai& unit = Own(0, {40 * 1024, 40 * 1024});
  CKaisenButai& enemy = field_.Place({.index = 1, .side = 1, .at = {48 * 1024, 40 * 1024}});
  PointAtBlock(unit);
  Frame();
  Click();
  Settle();
  PointAtBlock(enemy);
  Frame();
  Click();
  EXPECT_EQ(Controller().GetState(), SelectionController::kAttackTarget);
  ASSERT_NE(Controller().CommandTarget(), nullptr);
  EXPECT_EQ(static_cast<const CKaisenSubUnit*>(Controller().CommandTarget())->unit, &enemy);
  EXPECT_EQ(unit.waypoints.Count(), 0u);
  // It stays chosen until the enemy leaves play.
  Settle();
  EXPECT_EQ(Controller().GetState(), SelectionController::kAttackTarget);
  enemy.flags |= kUnitOutOfPlay;
  Frame();
  EXPECT_EQ(Controller().GetState(), SelectionController::kIdle);
}

TEST_F(SelectionControllerTest, WhileAModalWindowIsOpenNothingIsHoveredOrClicked) {
  CKaisenButai& unit = Own(0, {40 * 1024, 40 * 1024});
  PointAtBlock(unit);
  modal_window box(0, 0, 100, 100, false);
  PushModalWindow(&box);
  Frame();
  EXPECT_EQ(Controller().Hovered(), nullptr);
  Click();
  EXPECT_EQ(Controller().GetState(), SelectionController::kIdle);
  PopModalWindow(&box);
  // The mouse moves over the view again.
  PostMouse(plat::win::WM_MOUSEMOVE, kViewX + 1, kViewY);
  Frame();
  ASSERT_NE(Controller().GetHoveredBlock(), nullptr);
  EXPECT_EQ(Controller().GetHoveredBlock()->unit, &unit);
}

TEST_F(SelectionControllerTest, AGroupOrderReachesEveryMemberTheSelectedUnitFirst) {
  CKaisenButai& a = Own(0, {36 * 1024, 40 * 1024});
  CKaisenButai& b = Own(1, {44 * 1024, 40 * 1024});
  CKaisenButai& c = Own(2, {40 * 1024, 44 * 1024});
  Frame();
  // As the range selection hands its group over: the first unit selected, the input free.
  Controller().Select(b.officerSlots[0], false);
  Controller().SetInputLock(0);
  GetBattleRangeSelect().SetGroup(1u << 0 | 1u << 1 | 1u << 2);
  Settle();
  ASSERT_EQ(Controller().GetState(), SelectionController::kTarget);
  PointAtGround({40 * 1024, 60 * 1024});
  Click();
  for (const CKaisenButai* unit : {&a, &b, &c}) EXPECT_EQ(unit->waypoints.Count(), 1u);
  // Each order is announced by the unit's leader: the selected unit's first.
  ASSERT_EQ(View().cutInVoices.size(), 3u);
  EXPECT_EQ(View().cutInVoices[0].officer, b.officerSlots[0]->officer);
  EXPECT_EQ(View().cutInVoices[1].officer, a.officerSlots[0]->officer);
  EXPECT_EQ(View().cutInVoices[2].officer, c.officerSlots[0]->officer);
  EXPECT_FALSE(GetBattleRangeSelect().HasGroup());
}

TEST_F(SelectionControllerTest, AnObjectThatLeftTheFieldIsDroppedNotFollowed) {
  CKaisenButai& unit = Own(0, {40 * 1024, 40 * 1024});
  PointAtBlock(unit);
  Frame();
  Click();
  ASSERT_EQ(Controller().GetSelectedUnit(), &unit);
  // The unit departs: its blocks go back to the pool. With the mouse off the view the pick
  // keeps its last objects, which must be let go before anything reads them.
  PostMouse(plat::win::WM_MOUSEMOVE, -10, -10);
  Pump();
  GetSubUnitPool().DropAll(unit.index);
  Manager().RemoveLiveUnit(&unit);
  Frame();
  EXPECT_EQ(Controller().Hovered(), nullptr);
  EXPECT_EQ(Controller().Selected(), nullptr);
  EXPECT_EQ(Controller().GetState(), SelectionController::kIdle);
}

}  // namespace
