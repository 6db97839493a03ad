// The battle HUD over a harness battle: every unit in sight carries a marker at its projected
// point with its troops and side colour, a unit past 30 from the camera target has none unless
// selected, more than 54 markable objects fill 54 markers; the own tray shows the squads and
// special commands and queues exactly the clicked one, hovering its buttons sets the
// controller's tactic mode and shows the tactic, the target tray's attack buttons order the
// selected unit at the target in modes 0 and 1; a tray or marker bound to a unit that left the
// field is let go before the next tick; the battle's switches build, show, reset and take the
// panel away twice; a range drag over the own units makes them the controller's group and a
// ground click on the game view then orders all three, the selected one first, while a drag
// over enemies selects none; the officer message line shows for 180 frames and takes the
// battle's messages and alerts from the program's battle view. On the OpenGL backend (Mesa's
// software renderer on EGL surfaceless) the markers' faces show their side colours at the
// units' screen points, the own tray its command's face and the mouse over a marker hovers its
// unit, probed in the frame read back and written as a PNG.
#include "tests/game/battle/scene/hud/kaisen_hud_fixture.h"

#include <algorithm>
#include <functional>
#include <string>

#include "fixtures/ui/battle_hud_ui_files.h"
#include "fixtures/ui/ui_pack_builder.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/scene/kaisen_battle_view_answers.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/screens/battle/tactic_info_panel.h"
#include "game/screens/hud/trays/battle_unit_tray.h"
#include "game/ui/elements/text_element.h"
#include "game/world/officers/bushou.h"
#include "game/world/tactics/senpou.h"
#include "game/world/world_accessors.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using kaisen_hud_test::KaisenHudTest;
using HudSwitch = ISimBattleView::HudSwitch;
namespace win = plat::win;

bool KaisenHudHidden(const widget* w) { return w->HasState(widget_state::kHidden); }

// The commands side 0 has queued, in order.
std::vector<KaisenCommand> KaisenHudQueuedCommands() {
  std::vector<KaisenCommand> commands;
  const CKaisenCommandQueue::CommandList& list = GetKaisenCommandQueue().Commands();
  for (auto* node = list.Head(0); node != nullptr; node = node->next)
    commands.push_back(node->payload);
  return commands;
}

// Every live unit of the battle and its objects, with `extra` more castle-core-like objects.
class KaisenHudCrowdedSource final : public battle_marker_source {
 public:
  KaisenHudCrowdedSource(CKaisenMarkerSource& inner, std::size_t total)
      : inner_(inner), total_(total) {}
  void CollectMarkObjects(std::vector<battle_mark_object>& out) override {
    inner_.CollectMarkObjects(out);
    fillers_.resize(total_);
    for (std::size_t i = out.size(); i < total_; ++i) {
      battle_mark_object o = out.front();
      o.object = &fillers_[i];
      o.kind = battle_object_kind::kMarkedObject;
      o.shown = true;
      out.push_back(o);
    }
  }
  CPoint Project(const gfx9::D3DXVECTOR3& p) override { return inner_.Project(p); }
  const void* GetSelectedUnit() override { return inner_.GetSelectedUnit(); }
  battle_unit_look DescribeUnit(const void* u) override { return inner_.DescribeUnit(u); }
  void SetHoverTarget(const void*) override {}
  bool IsSelectionToolFree() override { return true; }
  bool HasHighlightFlag(const void*) override { return false; }
  void StartHighlight(const void*) override {}
  void ReleaseSelectionTool() override {}
  int32_t SelectedMarkerLayer() override { return -1; }
  const void* GetHoveredOfficerUnit() override { return nullptr; }
  CPoint GetMousePosition() override { return {}; }
  battle_tray_unit DescribeTrayUnit(const void* u) override { return inner_.DescribeTrayUnit(u); }
  bool IsTrayCommandAvailable(const void*, int32_t, int32_t) override { return false; }
  void IssueTrayCommand(const void*, int32_t, int32_t) override {}

 private:
  CKaisenMarkerSource& inner_;
  std::size_t total_;
  std::vector<int> fillers_;
};

TEST_F(KaisenHudTest, EveryUnitInSightCarriesAMarkerWithItsTroopsAndSideColour) {
  BuildAndShow();
  // The other side's concealed units show no marker until they are seen.
  for (CKaisenButai* enemy : Side(1)) enemy->flags |= kUnitConcealed;
  DrawnFrame();
  for (const CKaisenButai* enemy : Side(1)) {
    const battle_marker_button* marker = Panel().Layer().FindMarker(enemy);
    EXPECT_TRUE(marker == nullptr || KaisenHudHidden(marker));
  }
  for (CKaisenButai* enemy : Side(1)) enemy->flags &= ~std::uint32_t{kUnitConcealed};
  DrawnFrame();
  battle_marker_layer& layer = Panel().Layer();
  for (std::int32_t side = 0; side < 2; ++side) {
    ASSERT_EQ(Side(side).size(), 3u);
    for (const CKaisenButai* unit : Side(side)) {
      SCOPED_TRACE(testing::Message() << "side " << side << " unit " << unit->index);
      const battle_marker_button* marker = layer.FindMarker(unit);
      ASSERT_NE(marker, nullptr);
      EXPECT_FALSE(KaisenHudHidden(marker));
      const Vector4 at = WorldOf(*unit);
      const CPoint projected = view_.Project({at.x, at.y + 3.0f, at.z, 1.0f});
      EXPECT_EQ(CPoint(marker->x, marker->y), CPoint(projected.x - 19, projected.y - 32));
      EXPECT_EQ(std::string(marker->GetFaceText()->GetText()), std::to_string(unit->troops / 100));
      // Nothing is focused: every face is bright, the own side's blue, the other's grey.
      EXPECT_EQ(marker->GetFaceColour(), side == 0 ? 0xFF0000FFu : 0xFF808080u);
    }
  }
  // Selecting an own unit dims the others.
  CKaisenButai* own = Side(0)[0];
  Controller().Select(own->officerSlots[0], false);
  DrawnFrame();
  EXPECT_EQ(layer.FindMarker(Side(0)[1])->GetFaceColour(), 0x1F0000FFu);
  EXPECT_EQ(layer.FindMarker(Side(1)[0])->GetFaceColour(), 0x1F808080u);
}

TEST_F(KaisenHudTest, AUnitPastThirtyFromTheCameraTargetHasNoMarkerUnlessSelected) {
  BuildAndShow();
  CKaisenButai* unit = Side(0)[0];
  const struct {
    float distance;
    bool selected;
    bool shown;
  } cases[] = {{29.0f, false, true},
               {31.0f, false, false},
               {31.0f, true, true},
               {49.0f, true, true},
               {51.0f, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << (c.selected ? " selected" : ""));
    Controller().SetInputLock(0);
    Controller().Reset();
    Controller().SetInputLock(0);
    if (c.selected) Controller().Select(unit->officerSlots[0], false);
    const Vector4 at = WorldOf(*unit);
    view_.LookAt({at.x + c.distance, at.y, at.z, 1.0f});
    DrawnFrame();
    const battle_marker_button* marker = Panel().Layer().FindMarker(unit);
    EXPECT_EQ(marker != nullptr && !KaisenHudHidden(marker), c.shown);
  }
}

TEST_F(KaisenHudTest, SixtyMarkableObjectsGiveFiftyFourMarkers) {
  BuildAndShow();
  for (CKaisenButai* enemy : Side(1)) enemy->flags &= ~std::uint32_t{kUnitConcealed};
  KaisenHudCrowdedSource crowded(Panel().Source(), 60);
  battle_marker_layer layer;
  layer.Build(GetMainHud().Root(), kaisen_hud_test::kScreenW, kaisen_hud_test::kScreenH, &crowded);
  std::int32_t bound = 0;
  for (std::int32_t i = 0; i < battle_marker_layer::kMarkerCount; ++i)
    bound +=
        layer.GetMarker(i)->GetObject() != nullptr && !KaisenHudHidden(layer.GetMarker(i)) ? 1 : 0;
  EXPECT_EQ(bound, 54);
  layer.Teardown();
}

TEST_F(KaisenHudTest, TheOwnTrayShowsItsSquadsAndCommandsAndQueuesExactlyTheClickedOne) {
  CKaisenButai* unit = Side(0)[0];
  CBushou* officer = unit->officerSlots[0]->Officer();
  ASSERT_NE(officer, nullptr);
  officer->senpouList.push_back(GetSenpou(5));
  unit->flags |= kaisen_marker::kFirstCommandFlag | kaisen_marker::kSecondCommandFlag;
  BuildAndShow();
  Controller().SetHighlight(unit->officerSlots[0]);
  battle_cmd_tray* tray = Panel().Tray(kaisen_marker::kOwnTray);
  ASSERT_EQ(tray->GetUnit(), unit);
  EXPECT_FALSE(KaisenHudHidden(tray));
  ASSERT_EQ(tray->ShownButtons(), 3);
  EXPECT_EQ(tray->width, 40 * 3 + 4);
  // One officer holds the unit's troops: max(1, troops / 500) pips.
  EXPECT_EQ(tray->GetButton(0)->GetPips(), std::min(5, std::max(1, unit->troops / 500)));
  EXPECT_EQ(tray->GetButton(0)->GetFaceImage(), officer->GetKaoPictureId(0));
  EXPECT_EQ(tray->GetButton(1)->GetFaceImage(), 32266);
  EXPECT_EQ(tray->GetButton(2)->GetFaceImage(), 32269);
  const struct {
    std::int32_t button;
    KaisenCommandKind kind;
    std::uint8_t argA;
  } cases[] = {{0, KaisenCommandKind::kUseTactic, std::uint8_t(GetSenpou(5)->GetIndex())},
               {1, KaisenCommandKind::kTactic69, kKaisenNoArg},
               {2, KaisenCommandKind::kTactic68, kKaisenNoArg}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    const std::size_t before = KaisenHudQueuedCommands().size();
    tray->Click(c.button);
    const std::vector<KaisenCommand> queued = KaisenHudQueuedCommands();
    ASSERT_EQ(queued.size(), before + 1);
    EXPECT_EQ(queued.back().kind, std::uint8_t(c.kind));
    EXPECT_EQ(queued.back().unit, unit->index);
    if (c.argA != kKaisenNoArg) EXPECT_EQ(queued.back().argA, c.argA);
  }
  officer->senpouList.clear();
}

TEST_F(KaisenHudTest, HoveringAnOwnTrayButtonSetsTheTacticModeAndLeavingClearsIt) {
  CKaisenButai* unit = Side(0)[0];
  unit->flags |= kaisen_marker::kFirstCommandFlag | kaisen_marker::kSecondCommandFlag;
  CBushou* officer = unit->officerSlots[0]->Officer();
  officer->senpouList.push_back(GetSenpou(5));
  BuildAndShow();
  Controller().SetHighlight(unit->officerSlots[0]);
  const battle_cmd_tray* tray = Panel().Tray(kaisen_marker::kOwnTray);
  const struct {
    std::int32_t button;
    std::int32_t mode;
    const CSenpou* tactic;
  } cases[] = {{0, 1, GetSenpou(5)}, {1, 3, GetSenpou(69)}, {2, 2, GetSenpou(68)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    const CPoint at = tray->GetButton(c.button)->GetAbsolutePosition();
    PostMouse(win::WM_MOUSEMOVE, at.x + 18, at.y + 18);
    Frame();
    EXPECT_EQ(Controller().TacticMode(), c.mode);
    EXPECT_EQ(Controller().Tactic(), c.tactic);
    // The tactic panel names it while a tactic record exists.
    EXPECT_EQ(KaisenHudHidden(Panel().Layer().GetTacticPanel()), c.tactic == nullptr);
    PostMouse(win::WM_MOUSEMOVE, 640, 200);
    Frame();
    EXPECT_EQ(Controller().TacticMode(), 0);
    EXPECT_TRUE(KaisenHudHidden(Panel().Layer().GetTacticPanel()));
  }
  officer->senpouList.clear();
}

TEST_F(KaisenHudTest, TheTargetTraysAttackButtonsOrderTheSelectedUnitAtTheTarget) {
  BuildAndShow();
  for (std::int32_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    CKaisenButai* own = Side(0)[std::size_t(mode)];
    CKaisenButai* enemy = Side(1)[0];
    Controller().SetInputLock(0);
    Controller().Select(own->officerSlots[0], false);
    Controller().SetInputLock(0);
    Controller().SetHover(enemy->officerSlots[0]);
    Controller().EnterAttackTargetState();
    ASSERT_EQ(Controller().GetState(), SelectionController::kAttackTarget);
    DrawnFrame();
    battle_cmd_tray* tray = Panel().Tray(kaisen_marker::kTargetTray);
    ASSERT_EQ(tray->GetUnit(), enemy);
    EXPECT_FALSE(KaisenHudHidden(tray));
    ASSERT_EQ(tray->ShownButtons(), 2);
    EXPECT_EQ(tray->width, 84);
    tray->Click(mode);
    ASSERT_NE(own->waypoints.Head(), nullptr);
    EXPECT_EQ(own->waypoints.Head()->payload.targetUnit, enemy);
    EXPECT_EQ((own->flags & kUnitHold1) != 0, mode == 1);
    // The order is given: the controller is idle and the target tray empties.
    EXPECT_EQ(Controller().GetState(), SelectionController::kIdle);
    DrawnFrame();
    EXPECT_EQ(tray->GetUnit(), nullptr);
  }
}

TEST_F(KaisenHudTest, ATrayOrMarkerBoundToAUnitThatLeftTheFieldIsLetGoBeforeTheNextTick) {
  BuildAndShow();
  CKaisenButai* unit = Side(0)[0];
  Controller().SetHighlight(unit->officerSlots[0]);
  DrawnFrame();
  battle_marker_button* marker = Panel().Layer().FindMarker(unit);
  ASSERT_NE(marker, nullptr);
  ASSERT_EQ(Panel().Tray(kaisen_marker::kOwnTray)->GetUnit(), unit);
  unit->flags |= kUnitOutOfPlay;
  // What left reads as nothing even before the panel lets it go.
  EXPECT_EQ(Panel().Source().DescribeUnit(unit).troops, 0);
  Panel().DropGoneObjects();
  EXPECT_EQ(marker->GetObject(), nullptr);
  EXPECT_EQ(Panel().Tray(kaisen_marker::kOwnTray)->GetUnit(), nullptr);
  EXPECT_TRUE(KaisenHudHidden(Panel().Tray(kaisen_marker::kOwnTray)));
  DrawnFrame();
  EXPECT_EQ(Panel().Layer().FindMarker(unit), nullptr);
  unit->flags &= ~std::uint32_t{kUnitOutOfPlay};
}

TEST_F(KaisenHudTest, TheBattlesSwitchesBuildShowResetAndTakeThePanelAwayTwice) {
  const std::int32_t ownParts = GetMainHud().Root()->ChildCount();
  IKaisenUnitPanels& before = GetKaisenUnitPanels();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    SwitchHudFromBattle(HudSwitch::kBuildBattleTrays, 1);
    ASSERT_TRUE(Panel().IsBuilt());
    EXPECT_EQ(&GetKaisenUnitPanels(), static_cast<IKaisenUnitPanels*>(&Panel().Panels()));
    EXPECT_EQ(GetBattleTrays()[0], Panel().Tray(0));
    EXPECT_EQ(GetBattleTrays()[1], Panel().Tray(1));
    // The opening: everything hidden.
    SwitchHudFromBattle(HudSwitch::kCommandButtons, 0);
    SwitchHudFromBattle(HudSwitch::kBattleTrays, 0);
    SwitchHudFromBattle(HudSwitch::kBattlePanel, 0);
    EXPECT_TRUE(KaisenHudHidden(Panel().Layer().GetRoot()));
    Controller().SetHighlight(Side(0)[0]->officerSlots[0]);
    EXPECT_TRUE(KaisenHudHidden(Panel().Tray(0)));
    // The running state shows the group and the panel.
    SwitchHudFromBattle(HudSwitch::kBattleGroup, 1 | 3u << 8);
    SwitchHudFromBattle(HudSwitch::kBattlePanel, 1);
    EXPECT_FALSE(KaisenHudHidden(Panel().Layer().GetRoot()));
    EXPECT_FALSE(KaisenHudHidden(Panel().Tray(0)));
    EXPECT_TRUE(KaisenHudHidden(Panel().Tray(1))) << "no command target";
    SwitchHudFromBattle(HudSwitch::kBattleGroup, 0 | 3u << 8);
    EXPECT_TRUE(KaisenHudHidden(Panel().Tray(0)));
    SwitchHudFromBattle(HudSwitch::kBattleGroup, 1 | 3u << 8);
    // The end: the rows reset, the panel goes.
    SwitchHudFromBattle(HudSwitch::kResetCommandRows, 1);
    EXPECT_EQ(Panel().Tray(0)->GetUnit(), nullptr);
    EXPECT_TRUE(KaisenHudHidden(Panel().Tray(0)));
    SwitchHudFromBattle(HudSwitch::kDismantleBattlePanel, 1);
    SwitchHudFromBattle(HudSwitch::kBattleGroup, 0 | 3u << 8);
    EXPECT_FALSE(Panel().IsBuilt());
    SwitchHudFromBattle(HudSwitch::kRemoveBattleParts, 1);
    EXPECT_EQ(GetBattleTrays()[0], nullptr);
    EXPECT_EQ(GetBattleTrays()[1], nullptr);
    EXPECT_EQ(&GetKaisenUnitPanels(), &before);
    EXPECT_EQ(GetMainHud().Root()->ChildCount(), ownParts) << "nothing of the panel is left";
    Controller().SetInputLock(0);
    Controller().Reset();
    Controller().SetInputLock(0);
  }
}

TEST_F(KaisenHudTest, ARangeDragOverOwnUnitsMakesThemTheGroupAndOneOverEnemiesSelectsNone) {
  Panel().Build(GetMainHud().Root(), kaisen_hud_test::kScreenW, kaisen_hud_test::kScreenH, &box_);
  for (std::int32_t side = 0; side < 2; ++side)
    for (CKaisenButai* unit : Side(side)) unit->flags |= CKaisenBoxSelectBattle::kOnScreenFlag;
  const auto rectOver = [&](std::int32_t side) {
    CRect r(kaisen_hud_test::kScreenW, kaisen_hud_test::kScreenH, 0, 0);
    for (const CKaisenButai* unit : Side(side)) {
      const CPoint p = view_.Project(WorldOf(*unit));
      r.left = std::min(r.left, p.x - 4);
      r.top = std::min(r.top, p.y - 4);
      r.right = std::max(r.right, p.x + 4);
      r.bottom = std::max(r.bottom, p.y + 4);
    }
    return r;
  };
  const auto drag = [&](CPoint from, CPoint to) {
    win::SetKeyDown(win::VK_SHIFT, true);
    win::SetKeyDown(win::VK_LBUTTON, true);
    box_.OnPress(from);
    box_.OnFrame(to);
    win::SetKeyDown(win::VK_LBUTTON, false);
    box_.OnFrame(to);
    win::SetKeyDown(win::VK_SHIFT, false);
  };
  // Over the enemies: nothing.
  const CRect enemies = rectOver(1);
  drag(enemies.TopLeft(), enemies.BottomRight());
  EXPECT_EQ(GetBattleRangeSelect().GroupMask(), 0u);
  EXPECT_EQ(Controller().GetSelectedUnit(), nullptr);
  // Over the own three: the group, the one nearest the release selected.
  const CRect own = rectOver(0);
  drag(own.TopLeft(), own.BottomRight());
  std::uint32_t mask = 0;
  for (const CKaisenButai* unit : Side(0)) mask |= 1u << unit->index;
  EXPECT_EQ(GetBattleRangeSelect().GroupMask(), mask);
  EXPECT_TRUE(GetBattleRangeSelect().HasGroup());
  const CKaisenButai* selected = Controller().GetSelectedUnit();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->side, 0);
}

// The same drag over the game view, then a click on the ground there.
class KaisenHudGroundTest : public KaisenHudTest {
 protected:
  bool OnGameView() const override { return true; }
  // One frame of the battle view: the messages, the view update and the controller's step.
  void ViewFrame() {
    Pump();
    Manager().UpdateView(view_.camera);
    Controller().Update();
  }
};

TEST_F(KaisenHudGroundTest, AGroundClickAfterARangeDragOrdersTheWholeGroupTheSelectedFirst) {
  Panel().Build(GetMainHud().Root(), kaisen_hud_test::kScreenW, kaisen_hud_test::kScreenH, &box_);
  for (CKaisenButai* unit : Side(0)) unit->flags |= CKaisenBoxSelectBattle::kOnScreenFlag;
  CRect own(kaisen_hud_test::kScreenW, kaisen_hud_test::kScreenH, 0, 0);
  for (const CKaisenButai* unit : Side(0)) {
    const CPoint p = view_.Project(WorldOf(*unit));
    own.left = std::min(own.left, p.x - 4);
    own.top = std::min(own.top, p.y - 4);
    own.right = std::max(own.right, p.x + 4);
    own.bottom = std::max(own.bottom, p.y + 4);
  }
  win::SetKeyDown(win::VK_SHIFT, true);
  win::SetKeyDown(win::VK_LBUTTON, true);
  box_.OnPress(own.TopLeft());
  box_.OnFrame(own.BottomRight());
  win::SetKeyDown(win::VK_LBUTTON, false);
  box_.OnFrame(own.BottomRight());
  win::SetKeyDown(win::VK_SHIFT, false);
  const CKaisenButai* selected = Controller().GetSelectedUnit();
  ASSERT_NE(selected, nullptr);
  std::uint32_t group = 0;
  for (const CKaisenButai* unit : Side(0)) group |= 1u << unit->index;
  ASSERT_EQ(GetBattleRangeSelect().GroupMask(), group);
  // The ground ahead of the selected unit under the mouse, over the game view.
  const Vector4 ground =
      Manager().TerrainPoint({selected->position.x, selected->position.y + 8 * 1024});
  const Vector4 clip = RowTimes(ground, view_.camera.viewProjectionMatrix);
  GetHeadlessBattleView().cursorShown = true;
  GetHeadlessBattleView().cursorX = clip.x / clip.w;
  GetHeadlessBattleView().cursorY = clip.y / clip.w;
  pickStage_.picks = true;
  pickStage_.under = ground;
  const CPoint at = view_.Project(ground);
  PostMouse(win::WM_MOUSEMOVE, at.x, at.y);
  ViewFrame();
  ViewFrame();
  GetHeadlessBattleView().Clear();
  PostMouse(win::WM_LBUTTONDOWN, at.x, at.y, win::MK_LBUTTON);
  ViewFrame();
  PostMouse(win::WM_LBUTTONUP, at.x, at.y);
  ViewFrame();
  const auto& spoken = GetHeadlessBattleView().spokenLines;
  ASSERT_EQ(spoken.size(), 3u);
  EXPECT_EQ(spoken[0].officer, selected->officerSlots[0]->Officer());
  const battle_math::IntVec target = selected->waypoints.Head() != nullptr
                                         ? selected->waypoints.Head()->payload.point
                                         : kKaisenNoPoint;
  EXPECT_NE(target, kKaisenNoPoint);
  for (const CKaisenButai* unit : Side(0)) {
    ASSERT_NE(unit->waypoints.Head(), nullptr);
    EXPECT_EQ(unit->waypoints.Head()->payload.point, target);
  }
}

TEST_F(KaisenHudTest, TheOfficerMessageLineShowsItsSpeakerForAHundredAndEightyFrames) {
  BuildAndShow();
  const CKaisenButai* unit = Side(0)[0];
  const CBushou* officer = unit->officerSlots[0]->Officer();
  const Vector4 at = WorldOf(*unit);
  Panel().PostMessage({at.x, at.y, at.z, 1.0f}, officer, "Forward!");
  CKaisenMessageLine& line = Panel().MessageLine();
  EXPECT_EQ(line.Text(), "Forward!");
  EXPECT_EQ(line.Speaker(), officer);
  EXPECT_EQ(line.PortraitImage(), officer->GetKaoPictureId(0));
  EXPECT_FALSE(KaisenHudHidden(line.Widget()));
  // Over the unit's place on the screen.
  const CPoint p = view_.Project(at);
  EXPECT_EQ(line.Widget()->x, p.x - kaisen_hud::kMessageWidth / 2);
  for (std::int32_t frame = 1; frame < kaisen_hud::kMessageFrames; ++frame) UpdateKaisenHudPanel();
  EXPECT_FALSE(KaisenHudHidden(line.Widget()));
  UpdateKaisenHudPanel();
  EXPECT_TRUE(KaisenHudHidden(line.Widget()));
  // A tactic's name over its officer's block.
  Panel().PostBlockMessage(unit->officerSlots[0]->id, nullptr, "Volley");
  EXPECT_EQ(line.Speaker(), officer);
  EXPECT_TRUE(line.IsShown());
}

TEST_F(KaisenHudTest, TheProgramsBattleViewPassesTheBattlesMessagesToTheLine) {
  BuildAndShow();
  InstallKaisenProgramBattleView();
  ISimBattleView& view = GetSimBattleView();
  CKaisenButai* unit = Side(0)[0];
  const CKaisenSubUnit* block = unit->officerSlots[0];
  const CBushou* officer = block->Officer();
  const Vector4 p = WorldOf(*unit);
  const WorldPoint at{p.x, p.y, p.z, 1.0f};
  CKaisenMessageLine& line = Panel().MessageLine();
  const CSenpou* tactic = GetSenpou(5);
  ASSERT_NE(tactic, nullptr);
  const struct {
    const char* what;
    std::function<void()> call;
    std::string text;
  } cases[] = {
      {"officer message", [&] { view.PostOfficerMessage(at, officer, "Hold the line"); },
       "Hold the line"},
      {"tactic name", [&] { view.ShowTacticName(block->id, tactic->GetIndex()); },
       tactic->GetName()},
      {"panic message", [&] { view.ShowPanicMessage(block->id, "Panic!", officer->GetIndex()); },
       "Panic!"},
      {"panic alert", [&] { view.RaisePanicAlert(at, officer->GetIndex()); }, officer->GetName()},
      {"defeat alert", [&] { view.RaiseDefeatAlert(at, officer->GetIndex()); }, officer->GetName()},
      {"unit alert", [&] { view.RaiseUnitAlert(officer->GetIndex(), at, "Seen"); }, "Seen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::int32_t frame = 0; frame < kaisen_hud::kMessageFrames; ++frame)
      UpdateKaisenHudPanel();
    ASSERT_FALSE(line.IsShown());
    c.call();
    EXPECT_TRUE(line.IsShown());
    EXPECT_EQ(line.Text(), c.text);
    EXPECT_EQ(line.Speaker(), officer);
  }
  view.SetBattleTutorialFlag(true);
  EXPECT_TRUE(Panel().TutorialFlag());
  view.SetBattleTutorialFlag(false);
  EXPECT_FALSE(Panel().TutorialFlag());
  RemoveKaisenProgramBattleView();
}

// ---- on the OpenGL backend
constexpr std::int32_t kKaisenHudPixelWidth = 640;
constexpr std::int32_t kKaisenHudPixelHeight = 400;
// The markers' faces (row 673: 21271..28317) in white, tinted by the face colour; the battle
// widgets' row with the HUD's flat colours.
constexpr std::uint32_t kKaisenHudFaceRowArchive = 673;
constexpr std::uint32_t kKaisenHudFaceRowCount = 28317 - 21271 + 1;

using KaisenHudRgb = ui_pixel_test::Rgb;

class KaisenHudPixels
    : public ui_pixel_test::UiPixelTest<kaisen_hud_test::KaisenHudTest, kKaisenHudPixelWidth,
                                        kKaisenHudPixelHeight> {
 protected:
  CSize ScreenSize() const override { return {kKaisenHudPixelWidth, kKaisenHudPixelHeight}; }
  // The battle's archives give way to the pictures' once the battle has read its files.
  void BattleDeployed() override {
    CDataFileLoader::Destroy();
    SetHostFolder("");
  }
  // The panel and the HUD go while the widgets they hang under still exist.
  void TearDown() override {
    DismantleKaisenHudPanel();
    GetMainHud().Teardown();
    UiPixelTest::TearDown();
  }
  std::map<std::uint32_t, std::vector<std::uint8_t>> Packs() const override {
    return {
        {kKaisenHudFaceRowArchive,
         fixtures::BuildSolidUiPack(kKaisenHudFaceRowCount, 16, 16, 6, 0xFFFFFFFFu)},
        {fixtures::kBattleWidgetArchive, fixtures::BuildBattleWidgetRowPack()},
    };
  }
};

TEST_F(KaisenHudPixels, TheMarkersFacesShowTheSideColoursTheTrayItsCommandAndAMarkerTakesTheMouse) {
  for (CKaisenButai* enemy : Side(1)) enemy->flags &= ~std::uint32_t{kUnitConcealed};
  CKaisenButai* own = Side(0)[0];
  own->flags |= kaisen_marker::kFirstCommandFlag;
  BuildAndShow();
  Controller().SetHighlight(own->officerSlots[0]);
  UpdateKaisenHudPanel();
  const ui_pixel_test::PixelFrame frame = Frame("kaisen_hud_markers_and_tray", 0xFF000000u);
  // The faces hang at (4, 1) in the marker; the device's colour words carry red in their low
  // byte, so the own side's 0x0000FF shows red.
  for (std::int32_t side = 0; side < 2; ++side) {
    for (const CKaisenButai* unit : Side(side)) {
      const battle_marker_button* marker = Panel().Layer().FindMarker(unit);
      ASSERT_NE(marker, nullptr);
      const CPoint at = marker->GetAbsolutePosition();
      ASSERT_TRUE(at.x >= 0 && at.y >= 0 && at.x + 24 < kKaisenHudPixelWidth &&
                  at.y + 24 < kKaisenHudPixelHeight)
          << at.x << "," << at.y;
      const KaisenHudRgb got = frame.At(at.x + 4 + 8, at.y + 1 + 8);
      // The style program doubles the tint: the other side's grey shows white.
      const KaisenHudRgb want =
          side == 0 ? KaisenHudRgb{0xFF, 0, 0} : KaisenHudRgb{0xFF, 0xFF, 0xFF};
      EXPECT_TRUE(ui_pixel_test::Near(got, want, 24))
          << at.x << "," << at.y << ": " << int(got[0]) << " " << int(got[1]) << " " << int(got[2]);
    }
  }
  // The own tray: the squad's portrait, then the special command's face.
  const battle_cmd_tray* tray = Panel().Tray(kaisen_marker::kOwnTray);
  ASSERT_EQ(tray->ShownButtons(), 2);
  const CPoint face = tray->GetButton(1)->GetAbsolutePosition();
  EXPECT_TRUE(ui_pixel_test::Near(frame.At(face.x + 3 + 8, face.y + 3 + 8),
                                  ui_pixel_test::Channels(fixtures::kBattleTrayCommandColour), 24));
  // The mouse over a marker's picture hovers its unit; off it, the hover goes.
  const CKaisenButai* hovered = Side(0)[1];
  const CPoint marker = Panel().Layer().FindMarker(hovered)->GetAbsolutePosition();
  PostMouse(win::WM_MOUSEMOVE, marker.x + 30, marker.y + 24);
  GameViewTest::Frame();
  EXPECT_EQ(Controller().Hovered(), hovered->officerSlots[0]);
  PostMouse(win::WM_MOUSEMOVE, 5, 200);
  GameViewTest::Frame();
  EXPECT_EQ(Controller().Hovered(), nullptr);
}

}  // namespace
