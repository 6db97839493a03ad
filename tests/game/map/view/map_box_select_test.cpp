// The box selection over three army units of a test world: a Shift drag picks the group
// head over a nearer unit, a drag shorter than 8 pixels is a click, Shift let go first
// selects nothing, the whole-map zoom level resets the controller, the mini map's markers
// serve zoom level 4, and a field battle picks among the first 18 of its units in the box.
// The rectangle is four lines on the recording device.
#include "game/map/view/map_box_select.h"

#include "engine/scene/camera.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/army/butai_commands.h"
#include "game/battle/scene/kaisen_battle_view_answers.h"
#include "game/command/order_frame.h"
#include "game/core/scene_types.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/world/sim_presentation.h"
#include "platform/gfx9/device.h"
#include "platform/win/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace bs = box_select;
namespace win = plat::win;

// The selection's target goes to the time-running scene's command context.
std::int32_t BoxSelectInMainGame() { return scene_type::kMainGame; }

// The game view as the controller reads it, with a camera 60 above the units looking down.
class BoxSelectViewDouble final : public IBoxSelectView {
 public:
  BoxSelectViewDouble() {
    camera.Setup({0, 60, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}, 0.0f, 1.0f, 1.0f, 1000.0f,
                 1280.0f / 720.0f, 0.0f);
  }
  bool GameViewExists() override { return true; }
  std::int32_t ZoomLevel() override { return zoomLevel; }
  bool IsCommandPanelOpen() override { return commandPanel; }
  bool IsMapFocusBlocking() override { return focusBlocking; }
  bool AcceptsMapInput() override { return mapInput; }
  bool GetScreenView(MapScreenView* view) override {
    *view = Screen();
    return true;
  }
  std::span<const MiniMapArmyMarker> MiniMapArmyMarkers() override { return markers; }
  void DrawRect(const CRect& rect, std::uint32_t colour) override {
    rects.push_back(rect);
    colours.push_back(colour);
  }
  MapScreenView Screen() const { return MakeMapScreenView(camera, {1280, 720, 0, 0, 0.0f, 1.0f}); }
  CPoint Project(const WorldPoint& p) const {
    const gfx9::POINT s = WorldToScreen(Screen(), {p.x, p.y, p.z, 1.0f});
    return {s.x, s.y};
  }

  obgl::CCamera camera;
  std::int32_t zoomLevel = 2;
  bool commandPanel = false;
  bool focusBlocking = false;
  bool mapInput = true;
  std::vector<MiniMapArmyMarker> markers;
  std::vector<CRect> rects;
  std::vector<std::uint32_t> colours;
};

// A running field battle of `positions.size()` units, all alive unless listed dead.
class BoxSelectBattleDouble final : public IBoxSelectBattle {
 public:
  bool IsRunning() override { return true; }
  bool IsSelectionBusy() override { return busy; }
  std::int32_t UnitCount() override { return std::int32_t(positions.size()); }
  bool CandidatePosition(std::int32_t unit, Vector4* world) override {
    *world = positions[std::size_t(unit)];
    return true;
  }
  bool IsAlive(std::int32_t unit) override {
    return std::find(dead.begin(), dead.end(), unit) == dead.end();
  }
  void Select(std::int32_t unit) override { selected.push_back(unit); }
  void ClearSelection() override { ++clears; }

  std::vector<Vector4> positions;
  std::vector<std::int32_t> dead;
  std::vector<std::int32_t> selected;
  int clears = 0;
  bool busy = false;
};

class MapBoxSelectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::ResetKeyStates();
    CSeiryoku* clan = &world_.Seiryoku(1);
    world_.MakeSeiryokuValid(clan);
    // Left, middle and right of the view; only the right one heads a group.
    const WorldPoint places[3] = {{-10, 0, 0, 1}, {0, 0, 0, 1}, {10, 0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
      units_[i] = world_.PlaceButai(10 + i, clan);
      units_[i]->SetFlags(units_[i]->GetFlags() & ~bs::kPriorityFlag);
      map_.unitDisplays.push_back({units_[i], true, 30.0f, places[i]});
      screen_[i] = view_.Project(places[i]);
    }
    units_[2]->SetFlags(units_[2]->GetFlags() | bs::kPriorityFlag);
    previousMap_ = SetSimMapView(&map_);
    ASSERT_TRUE(box_.Init(&allocator_));
    box_.SetView(&view_);
    previousScene_ = SetSceneTypeSource(&BoxSelectInMainGame);
    CStrategyCmdContext::Instance10().ReleaseTarget();
  }
  void TearDown() override {
    CStrategyCmdContext::Instance10().ReleaseTarget();
    SetSceneTypeSource(previousScene_);
    SetSimMapView(previousMap_);
    win::ResetKeyStates();
    box_.Release();
  }
  // A Shift drag from `from` to `to`, then the button let go there.
  void Drag(CPoint from, CPoint to) {
    win::SetKeyDown(win::VK_SHIFT, true);
    win::SetKeyDown(win::VK_LBUTTON, true);
    box_.OnPress(from);
    box_.OnFrame(to);
    win::SetKeyDown(win::VK_LBUTTON, false);
    box_.OnFrame(to);
  }
  static CButai* Target() { return CStrategyCmdContext::Instance10().GetUnitTarget(); }
  CPoint Around(int i, int dx, int dy) const { return {screen_[i].x + dx, screen_[i].y + dy}; }
  // dx pixels past unit i on the side away from the others (unit 0 one way, 1 and 2 the
  // other), dy below it.
  CPoint Beyond(int i, int dx, int dy) const {
    const int from = i == 0 ? 1 : 0;
    const int side = screen_[i].x >= screen_[from].x ? 1 : -1;
    return {screen_[i].x + side * dx, screen_[i].y + dy};
  }

  fixtures::TestWorld world_;
  CRecordingMapView map_;
  ISimMapView* previousMap_ = nullptr;
  BoxSelectViewDouble view_;
  fixtures::HeapAllocator allocator_;
  CMapBoxSelect box_;
  SceneTypeSource previousScene_ = nullptr;
  CButai* units_[3] = {};
  CPoint screen_[3] = {};
};

TEST_F(MapBoxSelectTest, AShiftDragSelectsTheGroupHeadOverANearerUnit) {
  // The box holds all three; the cursor ends just past the first unit.
  Drag(Beyond(2, 20, -20), Beyond(0, 5, 20));
  EXPECT_EQ(box_.GetState(), bs::State::kSelected);
  EXPECT_EQ(Target(), units_[2]);
  ASSERT_EQ(box_.Chosen().size(), 3u);
  ASSERT_FALSE(view_.rects.empty());
  EXPECT_EQ(view_.colours.back(), bs::kRectColour);
}

TEST_F(MapBoxSelectTest, WithoutAGroupHeadTheUnitNearestTheCursorWins) {
  units_[2]->SetFlags(units_[2]->GetFlags() & ~bs::kPriorityFlag);
  Drag(Beyond(0, 20, -20), Beyond(1, 3, 20));
  EXPECT_EQ(Target(), units_[1]);
}

TEST_F(MapBoxSelectTest, ABoxOverNoUnitClearsTheCommandTarget) {
  CStrategyCmdContext::Instance10().SetKind4Target(units_[0]);
  ASSERT_EQ(Target(), units_[0]);
  Drag({5, 5}, {40, 40});
  EXPECT_EQ(box_.GetState(), bs::State::kIdle);
  EXPECT_EQ(Target(), nullptr);
}

TEST_F(MapBoxSelectTest, ADragBelowEightPixelsIsAClick) {
  const struct {
    CPoint step;
    bs::State afterFrame;
  } cases[] = {
      {{5, 5}, bs::State::kPressed}, {{7, 3}, bs::State::kPressed}, {{8, 0}, bs::State::kDragging}};
  for (const auto& c : cases) {
    box_.Reset();
    win::SetKeyDown(win::VK_SHIFT, true);
    win::SetKeyDown(win::VK_LBUTTON, true);
    const CPoint press = Around(1, 0, 0);
    box_.OnPress(press);
    box_.OnFrame({press.x + c.step.x, press.y + c.step.y});
    EXPECT_EQ(box_.GetState(), c.afterFrame) << c.step.x << "," << c.step.y;
  }
  // The short one let go: nothing is selected and the controller resets.
  box_.Reset();
  const CPoint press = Around(1, 0, 0);
  box_.OnPress(press);
  box_.OnFrame({press.x + 5, press.y + 5});
  win::SetKeyDown(win::VK_LBUTTON, false);
  box_.OnFrame({press.x + 5, press.y + 5});
  EXPECT_EQ(box_.GetState(), bs::State::kIdle);
  EXPECT_EQ(Target(), nullptr);
}

TEST_F(MapBoxSelectTest, ReleasingShiftBeforeTheButtonSelectsNothing) {
  win::SetKeyDown(win::VK_SHIFT, true);
  win::SetKeyDown(win::VK_LBUTTON, true);
  box_.OnPress(Beyond(2, 20, -20));
  box_.OnFrame(Beyond(0, 5, 20));
  ASSERT_EQ(box_.GetState(), bs::State::kDragging);
  win::SetKeyDown(win::VK_SHIFT, false);
  box_.OnFrame(Beyond(0, 5, 20));
  EXPECT_EQ(box_.GetState(), bs::State::kShiftReleased);
  EXPECT_TRUE(box_.IsSelecting());
  win::SetKeyDown(win::VK_LBUTTON, false);
  box_.OnFrame(Beyond(0, 5, 20));
  EXPECT_EQ(box_.GetState(), bs::State::kIdle);
  EXPECT_EQ(Target(), nullptr);
}

TEST_F(MapBoxSelectTest, TheWholeMapZoomLevelResetsTheController) {
  win::SetKeyDown(win::VK_SHIFT, true);
  win::SetKeyDown(win::VK_LBUTTON, true);
  box_.OnPress(Beyond(2, 20, -20));
  box_.OnFrame(Beyond(0, 5, 20));
  ASSERT_EQ(box_.GetState(), bs::State::kDragging);
  ASSERT_EQ(box_.Candidates().size(), 3u);
  view_.zoomLevel = bs::kNoSelectZoomLevel;
  box_.OnFrame(Beyond(0, 5, 20));
  EXPECT_EQ(box_.GetState(), bs::State::kIdle);
  EXPECT_TRUE(box_.Candidates().empty());
  // Nor does a press start there.
  box_.OnPress(Around(1, 0, 0));
  EXPECT_EQ(box_.GetState(), bs::State::kIdle);
}

TEST_F(MapBoxSelectTest, APressNeedsShiftAndAFreeMap) {
  const struct {
    const char* what;
    bool shift, panel, focus, input;
  } cases[] = {
      {"no shift", false, false, false, true}, {"command panel", true, true, false, true},
      {"map focus", true, false, true, true},  {"no map input", true, false, false, false},
      {"accepted", true, false, false, true},
  };
  for (const auto& c : cases) {
    box_.Reset();
    win::SetKeyDown(win::VK_SHIFT, c.shift);
    view_.commandPanel = c.panel;
    view_.focusBlocking = c.focus;
    view_.mapInput = c.input;
    box_.OnPress({100, 100});
    EXPECT_EQ(box_.IsSelecting(), std::strcmp(c.what, "accepted") == 0) << c.what;
  }
}

TEST_F(MapBoxSelectTest, HiddenAndTribeUnitsAreNotCandidates) {
  map_.unitDisplays[0].shown = false;
  units_[1]->SetFlags(units_[1]->GetFlags() | CButai::kFlagTribeUnit);
  win::SetKeyDown(win::VK_SHIFT, true);
  win::SetKeyDown(win::VK_LBUTTON, true);
  box_.OnPress(Beyond(2, 20, -20));
  box_.OnFrame(Beyond(0, 5, 20));
  ASSERT_EQ(box_.Candidates().size(), 1u);
  EXPECT_EQ(box_.Candidates()[0].unit, units_[2]);
}

TEST_F(MapBoxSelectTest, TheMiniMapMarkersServeZoomLevelFour) {
  view_.zoomLevel = bs::kMiniMapZoomLevel;
  view_.markers = {{units_[0], {100, 100}}, {units_[1], {120, 110}}, {units_[2], {400, 400}}};
  Drag({90, 90}, {125, 115});
  EXPECT_EQ(Target(), units_[1]);
}

TEST_F(MapBoxSelectTest, ARemovedUnitLeavesTheSelection) {
  Drag(Around(2, 5, -5), Around(2, -5, 5));
  ASSERT_EQ(box_.GetState(), bs::State::kSelected);
  ASSERT_EQ(box_.Chosen().size(), 1u);
  box_.Remove(units_[0]);
  EXPECT_EQ(box_.GetState(), bs::State::kSelected);
  box_.Remove(units_[2]);
  EXPECT_EQ(box_.GetState(), bs::State::kIdle);
}

TEST_F(MapBoxSelectTest, AFieldBattleChoosesAmongTheFirst18UnitsInTheBox) {
  BoxSelectBattleDouble battle;
  // 20 units on a line across the view; the last two would be nearest the cursor.
  for (int i = 0; i < 20; ++i) battle.positions.push_back({-19.0f + 2.0f * i, 0, 0, 1});
  battle.dead = {17};
  box_.SetBattle(&battle);
  const CPoint lastUnit = view_.Project({19, 0, 0, 1});
  const CPoint firstUnit = view_.Project({-19, 0, 0, 1});
  const int side = lastUnit.x > firstUnit.x ? 1 : -1;
  const CPoint press{firstUnit.x - side * 10, firstUnit.y - 10};
  const CPoint cursor{lastUnit.x + side * 10, lastUnit.y + 10};
  win::SetKeyDown(win::VK_SHIFT, true);
  win::SetKeyDown(win::VK_LBUTTON, true);
  box_.OnPress(press);
  box_.OnFrame(cursor);
  EXPECT_EQ(box_.BattleCandidateCount(), bs::kBattleListNodes);
  win::SetKeyDown(win::VK_LBUTTON, false);
  box_.OnFrame(cursor);
  // Unit 17 is dead and 18, 19 did not fit: 16 is nearest.
  EXPECT_EQ(battle.selected, std::vector<std::int32_t>{16});
  EXPECT_EQ(box_.GetState(), bs::State::kSelected);
  EXPECT_EQ(Target(), nullptr);
  // A busy battle selection resets the controller.
  box_.Reset();
  box_.OnPress(press);
  EXPECT_TRUE(box_.IsSelecting());
  battle.busy = true;
  box_.OnFrame(cursor);
  EXPECT_EQ(box_.GetState(), bs::State::kIdle);
  box_.SetBattle(nullptr);
}

TEST_F(MapBoxSelectTest, AnEmptyBattleBoxClearsTheBattleSelection) {
  BoxSelectBattleDouble battle;
  battle.positions = {{0, 0, 0, 1}};
  box_.SetBattle(&battle);
  Drag({5, 5}, {40, 40});
  EXPECT_EQ(battle.clears, 1);
  EXPECT_TRUE(battle.selected.empty());
  EXPECT_EQ(box_.GetState(), bs::State::kIdle);
  box_.SetBattle(nullptr);
}

TEST(SelectionRectDrawer, TheOutlineIsFourLinesAroundTheRectangle) {
  fixtures::RecordingDeviceHost host;
  obgl::CDX9GraphicsDevice* device = host.Device();
  ASSERT_NE(device, nullptr);
  gfx9::IDirect3DDevice9* d3d = device->D3DDevice();
  d3d->Log().SetEnabled(true);
  device->BeginFrame(obgl::kClearColour, 0, 1.0f, 0);
  device->Begin2D();
  const std::size_t mark = d3d->Log().Mark();
  SelectionRectDrawer drawer;
  drawer.DrawRect({10, 20, 110, 70}, bs::kRectColour);
  device->Flush2DBatch();
  std::vector<std::vector<float>> lines;
  for (const gfx9::Call& call : d3d->Log().CallsSince(mark)) {
    if (call.op != gfx9::Op::kDrawIndexedPrimitive) continue;
    const std::uint8_t* data = d3d->State().streams[0].buffer->Data();
    for (std::uint64_t v = call.Arg(2); v + 2 <= call.Arg(2) + call.Arg(3); v += 2) {
      float a[7], b[7];
      std::memcpy(a, data + v * 28, sizeof a);
      std::memcpy(b, data + (v + 1) * 28, sizeof b);
      lines.push_back({a[0], a[1], b[0], b[1]});
    }
  }
  device->End2D();
  device->EndFrame();
  // Left edge down, bottom edge right, right edge up, top edge left.
  EXPECT_EQ(lines,
            (std::vector<std::vector<float>>{
                {10, 20, 10, 70}, {10, 70, 110, 70}, {110, 70, 110, 20}, {110, 20, 10, 20}}));
}

TEST(SelectionRectDrawer, TheStartUpMakesOneControllerAndOneDrawer) {
  fixtures::RecordingDeviceHost host;
  CreateSelectionRectDrawer();
  CreateBoxSelect();
  SelectionRectDrawer* drawer = GetSelectionRectDrawer();
  CMapBoxSelect* box = GetBoxSelect();
  ASSERT_NE(drawer, nullptr);
  ASSERT_NE(box, nullptr);
  CreateSelectionRectDrawer();
  CreateBoxSelect();
  EXPECT_EQ(GetSelectionRectDrawer(), drawer);
  EXPECT_EQ(GetBoxSelect(), box);
  EXPECT_FALSE(IsBoxSelecting());
  DestroyBoxSelect();
  DestroySelectionRectDrawer();
  EXPECT_EQ(GetBoxSelect(), nullptr);
  EXPECT_EQ(GetSelectionRectDrawer(), nullptr);
}

TEST(SelectionRectDrawer, ItIsListedInTheRegistryUntilItGoes) {
  CDeviceObjectRegistry registry;
  {
    SelectionRectDrawer drawer;
    drawer.Register(&registry);
    drawer.Register(&registry);
    EXPECT_EQ(registry.Count(), 1u);
    // Its device hooks do nothing and succeed.
    EXPECT_EQ(registry.InvalidateAll(), 0);
    EXPECT_EQ(registry.RestoreAll(), 0);
  }
  EXPECT_EQ(registry.Count(), 0u);
}

TEST(CGameViewBoxSelectView, WithoutAGameViewNothingIsSelected) {
  CGameViewBoxSelectView view;
  EXPECT_FALSE(view.GameViewExists());
  EXPECT_EQ(view.ZoomLevel(), bs::kNoSelectZoomLevel);
  MapScreenView screen;
  EXPECT_FALSE(view.GetScreenView(&screen));
  CMapBoxSelect box;
  win::ResetKeyStates();
  win::SetKeyDown(win::VK_SHIFT, true);
  box.OnPress({10, 10});
  EXPECT_EQ(box.GetState(), bs::State::kIdle);
  win::ResetKeyStates();
}

}  // namespace

// The program's box selection is the game view's selection list for the army unit commands
// (the program's battle view answers the commands' group orders from it): a command that a
// group takes, given to the unit the selection targets, goes to every chosen unit; given to
// a unit outside the selection, it stays that unit's own.
class MapBoxSelectGroupOrderTest : public MapBoxSelectTest {
 protected:
  void SetUp() override {
    MapBoxSelectTest::SetUp();
    CreateBoxSelect();
    ASSERT_NE(GetBoxSelect(), nullptr);
    GetBoxSelect()->SetView(&view_);
    world_.Seiryoku(1).SetPlayer(true);
    previousView_ = SetSimBattleView(&program_);
    outsider_ = world_.PlaceButai(20, &world_.Seiryoku(1));
  }
  void TearDown() override {
    SetSimBattleView(previousView_);
    DestroyBoxSelect();
    MapBoxSelectTest::TearDown();
  }
  // Units 0..2 chosen by a drag over all three (unit 2, the group head, is the target).
  void SelectAll() {
    win::SetKeyDown(win::VK_SHIFT, true);
    win::SetKeyDown(win::VK_LBUTTON, true);
    GetBoxSelect()->OnPress(Beyond(2, 20, -20));
    GetBoxSelect()->OnFrame(Beyond(0, 5, 20));
    win::SetKeyDown(win::VK_LBUTTON, false);
    GetBoxSelect()->OnFrame(Beyond(0, 5, 20));
    win::ResetKeyStates();
  }
  static void Give(CButai* unit, ButaiCommand command) {
    CButaiCommandSlot slot;
    slot.Begin(unit, static_cast<std::int32_t>(command), nullptr);
    slot.Confirm();
  }

  CRecordingBattleView headless_;
  CKaisenProgramBattleView program_{headless_};
  ISimBattleView* previousView_ = nullptr;
  CButai* outsider_ = nullptr;
};

TEST_F(MapBoxSelectGroupOrderTest, AGroupCommandGoesToEveryChosenUnitAndAnotherUnitsStaysItsOwn) {
  SelectAll();
  ASSERT_EQ(Target(), units_[2]);
  struct Case {
    const char* name;
    CButai* commanded;
    std::vector<CButai*> returning;
  };
  const Case cases[] = {
      {"the selection's target", units_[2], {units_[0], units_[1], units_[2]}},
      {"a unit outside the selection", outsider_, {outsider_}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (CButai* unit : {units_[0], units_[1], units_[2], outsider_})
      unit->SetFlags(unit->GetFlags() & ~(CButai::kFlagReturning | CButai::kFlagOrderedMarch));
    if (c.commanded == outsider_) SetCmdTargetInCurrentScene(outsider_);
    EXPECT_EQ(program_.IsGroupOrderOn(), c.commanded != outsider_);
    Give(c.commanded, ButaiCommand::kReturnHome);
    for (CButai* unit : {units_[0], units_[1], units_[2], outsider_}) {
      const bool expected =
          std::find(c.returning.begin(), c.returning.end(), unit) != c.returning.end();
      EXPECT_EQ(unit->HasFlags(CButai::kFlagReturning), expected) << unit->GetIndex();
    }
  }
  // The selection list is the chosen units; one that leaves the map leaves it at the refresh.
  EXPECT_EQ(program_.SelectedUnits().size(), 3u);
  units_[0]->Reset();
  program_.RefreshSelection();
  EXPECT_EQ(program_.SelectedUnits(), (std::vector<CButai*>{units_[1], units_[2]}));
}
