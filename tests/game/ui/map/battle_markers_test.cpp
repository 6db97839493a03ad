// The field battle's unit markers and command trays on a scripted battle: which objects get
// markers and where, what a marker shows, and what the trays hold.
#include "game/ui/map/battle_markers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/ui/controls/part_widget.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_element.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

// A scripted battle: its objects, their looks and the trays' units.
class ScriptedBattle final : public battle_marker_source {
 public:
  // Objects are appended in the order of the vector, which is the order that breaks ties in the
  // marker sort.
  void CollectMarkObjects(std::vector<battle_mark_object>& out) override {
    out.insert(out.end(), objects.begin(), objects.end());
  }
  CPoint Project(const gfx9::D3DXVECTOR3& p) override {
    return CPoint(int32_t(p.x), int32_t(p.z - p.y));
  }
  const void* GetSelectedUnit() override { return selected; }
  // Indexing the map creates a default look for a unit that was not scripted, so tests fill in
  // only the units they care about.
  battle_unit_look DescribeUnit(const void* unit) override { return looks[unit]; }
  void SetHoverTarget(const void* object) override { hovered = object; }
  bool IsSelectionToolFree() override { return true; }
  bool HasHighlightFlag(const void*) override { return false; }
  void StartHighlight(const void*) override {}
  void ReleaseSelectionTool() override { ++released; }
  int32_t SelectedMarkerLayer() override { return -1; }
  const void* GetHoveredOfficerUnit() override { return officer_unit; }
  CPoint GetMousePosition() override { return mouse; }
  battle_tray_unit DescribeTrayUnit(const void* unit) override { return trays[unit]; }
  bool IsTrayCommandAvailable(const void*, int32_t, int32_t button) override {
    // The default of -1 matches no button, which leaves every command available until a test names
    // one.
    return button != unavailable;
  }
  void IssueTrayCommand(const void*, int32_t mode, int32_t button) override {
    // Commands are logged as mode and button, so "0:1" is button 1 pressed in mode 0.
    issued.push_back(std::to_string(mode) + ":" + std::to_string(button));
  }

  std::vector<battle_mark_object> objects;
  const void* selected = nullptr;
  const void* hovered = nullptr;
  const void* officer_unit = nullptr;
  CPoint mouse{0, 0};
  std::map<const void*, battle_unit_look> looks;
  std::map<const void*, battle_tray_unit> trays;
  int32_t unavailable = -1;
  int32_t released = 0;
  std::vector<std::string> issued;
};

class BattleMarkersTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // tested here before the root is made.
    if (IsSkipped() || HasFatalFailure()) return;
    root_ = MakeRoot(1280, 720);
  }
  void TearDown() override {
    // The layer's widgets hang under the fixture's root, so the layer is taken down before the
    // base class. Tests that tear it down themselves make this a second call, which must do no
    // harm.
    layer_.Teardown();
    ToolkitFrameTest::TearDown();
  }
  // n units at x = 10 i, with the camera distance i and on the camera target.
  void AddUnits(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      battle_mark_object o;
      // The elements of ids_ serve only as distinct addresses, so n may not exceed 64. Numbering
      // restarts at 0 on every call, and tests that rebuild clear the object list first to avoid
      // duplicates. The x positions run 100, 110, 120 and so on.
      o.object = &ids_[size_t(i)];
      o.kind = battle_object_kind::kUnit;
      o.camera_distance = float(i);
      o.position = {float(100 + 10 * i), 0.0f, 400.0f};
      battle_.objects.push_back(o);
    }
  }
  const void* Id(int32_t i) const { return &ids_[size_t(i)]; }

  widget* root_ = nullptr;
  ScriptedBattle battle_;
  battle_marker_layer layer_;
  std::array<int32_t, 64> ids_{};
};

// Marker m holds unit 59 - m, so the cut falls on the six nearest, units 0 to 5. That works only
// if sorting by distance comes before the limit is applied; cutting the list first would drop
// whatever came last in it.
TEST_F(BattleMarkersTest, OfSixtyMarkableObjectsTheFiftyFourFarthestGetMarkersFarthestFirst) {
  AddUnits(60);
  layer_.Build(root_, 1280, 720, &battle_);
  for (int32_t m = 0; m < battle_marker_layer::kMarkerCount; ++m) {
    SCOPED_TRACE(m);
    battle_marker_button* marker = layer_.GetMarker(m);
    EXPECT_EQ(marker->GetObject(), Id(59 - m));
    EXPECT_TRUE(marker->IsActive());
    // Nearer markers draw on top.
    EXPECT_EQ(marker->layer, 64 + m);
  }
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(layer_.FindMarker(Id(i)), nullptr) << i;
  // A unit's marker hangs 3.0 above it, moved by (-19, -32).
  const battle_marker_button* farthest = layer_.FindMarker(Id(59));
  // Unit 59 stands at x 690 and z 400, so its marker is at 690 - 19 = 671 and 400 - 3 - 32 = 365.
  EXPECT_EQ(farthest->x, 100 + 590 - 19);
  EXPECT_EQ(farthest->y, 400 - 3 - 32);
  EXPECT_TRUE(layer_.IsPanelEnabled());
}

// Distances 5.2 and 5.9 both count as 5, so units 0 and 1 keep the order in which the source
// listed them, although unit 1 is farther. The sort therefore has to be stable on the whole
// number; 7.0 still comes first.
TEST_F(BattleMarkersTest, TheSortTakesDistancesInWholeUnitsAndKeepsTheChainsOrderWithinOne) {
  AddUnits(3);
  battle_.objects[0].camera_distance = 5.2f;
  battle_.objects[1].camera_distance = 5.9f;
  battle_.objects[2].camera_distance = 7.0f;
  layer_.Build(root_, 1280, 720, &battle_);
  EXPECT_EQ(layer_.GetMarker(0)->GetObject(), Id(2));
  EXPECT_EQ(layer_.GetMarker(1)->GetObject(), Id(0));
  EXPECT_EQ(layer_.GetMarker(2)->GetObject(), Id(1));
}

// Both limits include their end value: 30 is shown and 31 is not, while the selected unit is shown
// up to 50 and dropped at 51.
TEST_F(BattleMarkersTest, AUnitBeyondThirtyUnitsOfTheCameraTargetHasNoMarkerUnlessSelected) {
  struct Case {
    float distance;
    bool selected;
    bool shown;
  };
  for (const Case c : {Case{30.0f, false, true}, Case{31.0f, false, false}, Case{31.0f, true, true},
                       Case{50.0f, true, true}, Case{51.0f, true, false}}) {
    // The sign tells the two runs at distance 31 apart in a failure message: 31 is the unselected
    // one, -31 the selected one.
    SCOPED_TRACE(c.distance * (c.selected ? -1.0f : 1.0f));
    battle_.objects.clear();
    AddUnits(1);
    battle_.objects[0].target_distance = c.distance;
    battle_.selected = c.selected ? Id(0) : nullptr;
    layer_.Build(root_, 1280, 720, &battle_);
    battle_marker_button* marker = layer_.GetMarker(0);
    EXPECT_EQ(marker->IsActive(), c.shown);
    if (!c.shown) {
      // An unused marker is parked at (-100, -100) as well as made inactive.
      EXPECT_EQ(CPoint(marker->x, marker->y), CPoint(-100, -100));
    }
    // The layer is built anew for the next case, so the markers of this one are removed first.
    layer_.Teardown();
  }
}

// A marked object's marker hangs 4.5 above it and is moved by (-10, -20): 400 - 4.5 is cut to 395,
// giving y 375. Kind 5 is not known and uses up no marker, so marker 1 stays without an object.
TEST_F(BattleMarkersTest, OtherObjectsHangHigherAndUnknownKindsAreSkipped) {
  AddUnits(2);
  battle_.objects[0].kind = battle_object_kind::kMarkedObject;
  battle_.objects[1].kind = 5;
  layer_.Build(root_, 1280, 720, &battle_);
  battle_marker_button* marker = layer_.GetMarker(0);
  EXPECT_EQ(marker->GetObject(), Id(0));
  EXPECT_EQ(CPoint(marker->x, marker->y), CPoint(100 - 10, int32_t(400 - 4.5f) - 20));
  EXPECT_FALSE(layer_.GetMarker(1)->IsActive());
  EXPECT_EQ(layer_.GetMarker(1)->GetObject(), nullptr);
}

// While the layer is frozen, Tick takes over neither the new order nor the new position: unit 1
// stays first and unit 0 stays at 81. The first Tick after that catches up with both, putting unit
// 0 first because its distance is now 10, at 900 - 19 = 881.
TEST_F(BattleMarkersTest, TickWhileFrozenChangesNothing) {
  AddUnits(2);
  layer_.Build(root_, 1280, 720, &battle_);
  battle_.objects[0].camera_distance = 10.0f;
  battle_.objects[0].position.x = 900.0f;
  layer_.SetFrozen(true);
  layer_.Tick();
  EXPECT_EQ(layer_.GetMarker(0)->GetObject(), Id(1));
  EXPECT_EQ(layer_.GetMarker(1)->x, 100 - 19);
  layer_.SetFrozen(false);
  layer_.Tick();
  EXPECT_EQ(layer_.GetMarker(0)->GetObject(), Id(0));
  EXPECT_EQ(layer_.GetMarker(0)->x, 900 - 19);
}

// Alpha and colour are decided apart. Alpha drops from 0xFF to 0x1F once some unit is focused,
// unless this one is hovered or commanded, or is focused while a selection exists. The side test
// turns the grey 808080 into 0000FF, and with the flag set as well into 404040.
TEST_F(BattleMarkersTest, AMarkersLookFollowsFocusSideAndTroops) {
  struct Case {
    battle_unit_look look;
    uint32_t colour;
  };
  const auto look = [](bool anyFocused, bool focused, bool selection, bool hovered, bool flag,
                       bool side) {
    battle_unit_look l;
    l.any_focused = anyFocused;
    l.focused = focused;
    l.selection_exists = selection;
    l.hovered_or_commanded = hovered;
    l.flag_bit1 = flag;
    l.side_test = side;
    l.troops = 1234;
    return l;
  };
  for (const Case& c : {Case{look(false, false, false, false, false, false), 0xFF808080u},
                        Case{look(true, false, false, false, false, true), 0x1F0000FFu},
                        Case{look(true, true, true, false, true, true), 0xFF404040u},
                        Case{look(true, true, false, false, false, false), 0x1F808080u},
                        Case{look(true, false, false, true, false, false), 0xFF808080u}}) {
    SCOPED_TRACE(c.colour);
    battle_.objects.clear();
    AddUnits(1);
    battle_.looks[Id(0)] = c.look;
    layer_.Build(root_, 1280, 720, &battle_);
    UpdateWidgets(0);
    const battle_marker_button* marker = layer_.GetMarker(0);
    EXPECT_EQ(marker->GetFaceColour(), c.colour);
    // The face shows troops in whole hundreds, cut off and not rounded: 1234 gives 12.
    EXPECT_STREQ(marker->GetFaceText()->GetText(), "12");
    layer_.Teardown();
  }
}

// Brightness and alpha come from different fields: an available command has colour 808080 and an
// unavailable one 202020, while the alpha follows the focus rules of the marker. Face part 2 is
// the command icon and parts 3 to 5 are the three squads, so a portrait of -1 hides part 4 here.
TEST_F(BattleMarkersTest, TheCommandAndSquadIconsAreBrightWhileTheirCommandsCanBeGiven) {
  AddUnits(1);
  battle_unit_look look;
  look.any_focused = true;  // dim: alpha 31
  look.commands_available = true;
  look.command_icon = 32266;
  look.squad_portraits = {5001, -1, 5003};
  look.squad_commands = {true, true, false};
  battle_.looks[Id(0)] = look;
  layer_.Build(root_, 1280, 720, &battle_);
  UpdateWidgets(0);
  battle_marker_button* marker = layer_.GetMarker(0);
  part_widget* face = marker->GetFace();
  EXPECT_EQ(marker->GetCommandIconColour(), 0x1F808080u);
  EXPECT_EQ(marker->GetCommandIconImage(), 32266);
  EXPECT_TRUE(face->IsPartVisible(2));
  // Squads with an officer show his portrait; the second has none.
  EXPECT_EQ(marker->GetSquadPortrait(0), 5001);
  EXPECT_EQ(marker->GetSquadPortrait(1), -1);
  EXPECT_EQ(marker->GetSquadPortrait(2), 5003);
  EXPECT_TRUE(face->IsPartVisible(3));
  EXPECT_FALSE(face->IsPartVisible(4));
  EXPECT_TRUE(face->IsPartVisible(5));
  EXPECT_EQ(marker->GetSquadIconColour(0), 0x1F808080u);
  EXPECT_EQ(marker->GetSquadIconColour(2), 0x1F202020u);
  // Commands no longer available darken the command icon; a unit without one hides it.
  look.any_focused = false;
  look.commands_available = false;
  look.command_icon = -1;
  look.squad_commands = {false, false, true};
  battle_.looks[Id(0)] = look;
  // A widget update alone is enough to read the unit's look again; neither Tick nor Build is
  // needed. The command icon's colour is still set although its image of -1 hides the part.
  UpdateWidgets(0);
  EXPECT_EQ(marker->GetCommandIconColour(), 0xFF202020u);
  EXPECT_FALSE(face->IsPartVisible(2));
  EXPECT_EQ(marker->GetSquadIconColour(0), 0xFF202020u);
  EXPECT_EQ(marker->GetSquadIconColour(2), 0xFF808080u);
}

TEST_F(BattleMarkersTest, EnteringAMarkerMakesItsObjectTheHoverTargetAndLeavingClearsIt) {
  AddUnits(1);
  layer_.Build(root_, 1280, 720, &battle_);
  battle_marker_button* marker = layer_.GetMarker(0);
  marker->OnMouseEnter();
  EXPECT_EQ(battle_.hovered, Id(0));
  marker->OnMouseLeave();
  EXPECT_EQ(battle_.hovered, nullptr);
  // The explicit teardown gives the selection tool back once and clears the root, which is why the
  // count is read before the fixture's own TearDown runs.
  layer_.Teardown();
  EXPECT_EQ(battle_.released, 1);
  EXPECT_EQ(layer_.GetRoot(), nullptr);
}

// Above means 22 px plus the panel's height over the marker, which fits at y 365. At y 45 it would
// leave the screen, so the panel goes 44 px below the marker's top, to 89. Its x is the marker's,
// 300 - 19 = 281, in both cases.
TEST_F(BattleMarkersTest, TheSelectedPanelSitsAboveTheMarkerWhenThereIsRoomElseBelow) {
  AddUnits(2);
  battle_.objects[0].position = {300.0f, 0.0f, 400.0f};  // marker at y 365
  battle_.objects[1].position = {300.0f, 0.0f, 80.0f};   // marker at y 45
  layer_.Build(root_, 1280, 720, &battle_);
  transition_widget* panel = layer_.GetSelectedPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->IsActive());
  struct Case {
    int32_t unit;
    int32_t y;
  };
  for (const Case c : {Case{0, 365 - 22 - panel->height}, Case{1, 45 + 44}}) {
    SCOPED_TRACE(c.unit);
    battle_.officer_unit = Id(c.unit);
    layer_.Tick();
    EXPECT_EQ(panel->home_y, c.y);
    EXPECT_EQ(panel->home_x, 300 - 19);
  }
  // Without a marker for the unit the panel goes to the mouse.
  int32_t stranger = 0;
  // The address of a local variable belongs to no marker, which forces the fallback. The mouse
  // then takes the marker's place, with the same 22 px gap and without the -19 shift in x.
  battle_.officer_unit = &stranger;
  battle_.mouse = CPoint(600, 500);
  layer_.Tick();
  EXPECT_EQ(panel->home_x, 600);
  EXPECT_EQ(panel->home_y, 500 - 22 - panel->height);
  // Tick only moves the panel; ShowSelected decides whether it is active, and a null unit hides
  // it.
  layer_.ShowSelected(Id(0), nullptr);
  EXPECT_TRUE(panel->IsActive());
  layer_.ShowSelected(nullptr, nullptr);
  EXPECT_FALSE(panel->IsActive());
}

// Adds one command tray per side, at x 100 and 400, and enters both in the table that
// GetBattleTrays returns, because the tray functions work on that table.
class BattleTraysTest : public BattleMarkersTest {
 protected:
  void SetUp() override {
    BattleMarkersTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (int32_t side = 0; side < 2; ++side) {
      trays_[size_t(side)] = new battle_cmd_tray(root_, 100 + 300 * side, 600, &battle_);
      trays_[size_t(side)]->Initialize();
      SetTray(GetBattleTrays(), trays_[size_t(side)], side);
    }
  }
  void TearDown() override {
    // The table outlives the test, so it is emptied before the base class takes the widgets down.
    // Otherwise it would keep pointers to trays of a finished test.
    GetBattleTrays() = battle_tray_table{};
    BattleMarkersTest::TearDown();
  }
  std::array<battle_cmd_tray*, 2> trays_{};
};

// Buttons are the squads present plus one for flag 0x800 and two for 0xC00, so two squads with
// 0xC00 give 4 buttons and a width of 40 * 4 + 4 = 164. With no button the tray is 4 px wide but
// still active, because it has a unit.
TEST_F(BattleTraysTest, ATrayIsFortyPixelsAButtonAndFourWide) {
  struct Case {
    int32_t squads;
    uint32_t flags;
    int32_t buttons;
  };
  for (const Case c :
       {Case{3, 0, 3}, Case{1, 0x800, 2}, Case{2, 0xC00, 4}, Case{3, 0xC00, 5}, Case{0, 0, 0}}) {
    SCOPED_TRACE(c.buttons);
    battle_tray_unit unit;
    for (int32_t i = 0; i < c.squads; ++i)
      unit.squads[size_t(i)] = {true, 40000 + i, 400 + 800 * i};
    unit.flags = c.flags;
    battle_.trays[Id(0)] = unit;
    // The tray's contents are read from the battle source at this call, so the scripted unit has
    // to be stored before it.
    SetTrayUnit(GetBattleTrays(), Id(0), 0);
    battle_cmd_tray* tray = trays_[0];
    EXPECT_EQ(tray->ShownButtons(), c.buttons);
    EXPECT_EQ(tray->home_width, 40 * c.buttons + 4);
    EXPECT_TRUE(tray->IsActive());
    for (int32_t i = 0; i < battle_cmd_tray::kButtonCount; ++i)
      EXPECT_EQ(tray->GetButton(i)->IsActive(), i < c.buttons) << i;
    if (c.squads >= 2) {
      // max(1, troops / 500): 400 -> 1, 1200 -> 2.
      EXPECT_EQ(tray->GetButton(0)->GetPips(), 1);
      EXPECT_EQ(tray->GetButton(1)->GetPips(), 2);
    }
  }
  // The squad mode shows its two buttons on an 84 px tray.
  trays_[0]->SetMode(1);
  // The last case left this unit without squads or flags, so the two buttons come from the mode
  // alone. The unit is set again after the mode change so that the tray is filled by the new mode.
  SetTrayUnit(GetBattleTrays(), Id(0), 0);
  EXPECT_EQ(trays_[0]->ShownButtons(), 2);
  EXPECT_EQ(trays_[0]->home_width, 84);
  EXPECT_EQ(trays_[0]->GetButton(0)->GetFaceImage(), 32267);
  EXPECT_EQ(trays_[0]->GetButton(1)->GetFaceImage(), 32268);
  // No unit hides the tray.
  SetTrayUnit(GetBattleTrays(), nullptr, 0);
  EXPECT_FALSE(trays_[0]->IsActive());
}

// Side -1 stands for both trays, while 0 or 1 names one. Showing side 1 after hiding both must
// leave side 0 hidden.
TEST_F(BattleTraysTest, ShowTraysWithSideMinusOneActsOnBoth) {
  ShowTrays(GetBattleTrays(), false, -1);
  EXPECT_FALSE(trays_[0]->IsActive());
  EXPECT_FALSE(trays_[1]->IsActive());
  ShowTrays(GetBattleTrays(), true, 1);
  EXPECT_FALSE(trays_[0]->IsActive());
  EXPECT_TRUE(trays_[1]->IsActive());
  ShowTrays(GetBattleTrays(), true, -1);
  EXPECT_TRUE(trays_[0]->IsActive());
}

// Availability is asked of the battle per button, and UpdateTrays asks again without the unit
// being set anew. A click goes through only for a button that is shown: with two squads, button 4
// issues nothing.
TEST_F(BattleTraysTest, AnUnavailableCommandDisablesItsButtonAndAClickIssuesTheCommand) {
  battle_tray_unit unit;
  unit.squads[0] = {true, 40000, 1000};
  unit.squads[1] = {true, 40001, 1000};
  battle_.trays[Id(0)] = unit;
  battle_.unavailable = 1;
  SetTrayUnit(GetBattleTrays(), Id(0), 0);
  battle_cmd_tray* tray = trays_[0];
  EXPECT_TRUE(tray->GetButton(0)->IsEnabled());
  EXPECT_FALSE(tray->GetButton(1)->IsEnabled());
  battle_.unavailable = -1;
  UpdateTrays(GetBattleTrays());
  EXPECT_TRUE(tray->GetButton(1)->IsEnabled());
  tray->Click(1);
  tray->Click(4);  // not shown
  EXPECT_EQ(battle_.issued, (std::vector<std::string>{"0:1"}));
}

// An uncharged button has the full 30 px square, and only its alpha falls, to 0x0F, when it is
// disabled. At a charge of 0.5 the fill is 15 px in both directions and keeps its lower left
// corner at (3, 33), with a different, opaque colour.
TEST_F(BattleTraysTest, TheChargeFillDropsAndShortensAsTheChargeRuns) {
  battle_cmd_button* button = trays_[0]->GetButton(0);
  button->SetCharge(0.0f);
  EXPECT_EQ(button->FillColour(), 0xFF7F7F7Fu);
  EXPECT_EQ(button->FillRect(), CRect(3, 3, 33, 33));
  button->SetEnabled(false);
  EXPECT_EQ(button->FillColour(), 0x0F7F7F7Fu);
  button->SetCharge(0.5f);
  EXPECT_EQ(button->FillColour(), 0xFF00004Fu);
  EXPECT_EQ(button->FillRect(), CRect(3, 18, 18, 33));
}

}  // namespace

// Fixture with a single 24 px icon button under the root. It stands outside the unnamed namespace,
// so its name must stay unique across the whole test program.
class BattleIconButtonTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    root_ = MakeRoot(1280, 720);
    icon_ = new battle_icon_button(root_, 10, 20, 24, 24);
    icon_->Initialize();
  }
  // Gathers the four state pictures in one array, so a test can compare them in one step and keep
  // a copy from before a call.
  std::array<int32_t, 4> Images() const {
    return {icon_->GetStateImage(0), icon_->GetStateImage(1), icon_->GetStateImage(2),
            icon_->GetStateImage(3)};
  }

  widget* root_ = nullptr;
  battle_icon_button* icon_ = nullptr;
};

// The lit argument changes only the fourth picture, to the side's hover picture, 32259 or 32260.
// An unavailable command keeps its rest picture under the pointer too, so hovering does not
// suggest that it can be given.
TEST_F(BattleIconButtonTest, EachStateTakesItsPicturesFromTheTable) {
  struct Case {
    int32_t side, command, lit;
    std::array<int32_t, 4> images;  // rest, disabled, hover, lit
  };
  const Case cases[] = {
      {battle_icon_side::kOwn, battle_icon_command::kReady, 0, {32237, 32237, 32259, 32237}},
      {battle_icon_side::kOwn, battle_icon_command::kReady, 1, {32237, 32237, 32259, 32259}},
      {battle_icon_side::kOwn, battle_icon_command::kCharging, 0, {32238, 32238, 32259, 32238}},
      {battle_icon_side::kOwn, battle_icon_command::kUnavailable, 0, {32239, 32239, 32239, 32239}},
      {battle_icon_side::kOther, battle_icon_command::kReady, 1, {32240, 32240, 32260, 32260}},
      {battle_icon_side::kOther, battle_icon_command::kCharging, 1, {32241, 32241, 32260, 32260}},
      {battle_icon_side::kOther,
       battle_icon_command::kUnavailable,
       1,
       {32242, 32242, 32242, 32260}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.side << " " << c.command << " " << c.lit);
    EXPECT_TRUE(icon_->SetIconState(c.side, c.command, c.lit));
    EXPECT_EQ(Images(), c.images);
  }
  // Every one of the twelve states has pictures; nothing outside them.
  for (int32_t i = 0; i < battle_icon_button::kStateCount; ++i)
    EXPECT_NE(battle_icon_button::IconImages(i / 6, (i / 2) % 3, i % 2), nullptr) << i;
  const std::array<int32_t, 4> before = Images();
  // An argument just past its range, side 2, command 3 or lit 2, is refused with false, and the
  // pictures stay as they were.
  EXPECT_FALSE(icon_->SetIconState(2, 0, 0));
  EXPECT_FALSE(icon_->SetIconState(0, 3, 0));
  EXPECT_FALSE(icon_->SetIconState(0, 0, 2));
  EXPECT_EQ(Images(), before);
}

// For a unit, SetIconState compares the new state with the stored one and returns false without
// touching the pictures when they match. The picture 1 set by hand shows this: it survives the
// repeated call and gives way to 32237 only when lit changes.
TEST_F(BattleIconButtonTest, ABattleUnitsIconKeepsItsPicturesWhileItsStateStays) {
  icon_->SetObjectKind(battle_object_kind::kUnit);
  EXPECT_TRUE(icon_->SetIconState(battle_icon_side::kOwn, battle_icon_command::kReady, 0));
  // A picture changed behind the icon's back stays while the state is the same.
  icon_->SetStateImage(0, 1);
  EXPECT_FALSE(icon_->SetIconState(battle_icon_side::kOwn, battle_icon_command::kReady, 0));
  EXPECT_EQ(icon_->GetStateImage(0), 1);
  EXPECT_TRUE(icon_->SetIconState(battle_icon_side::kOwn, battle_icon_command::kReady, 1));
  EXPECT_EQ(icon_->GetStateImage(0), 32237);
  // Another kind of object takes its pictures every time.
  icon_->SetObjectKind(battle_object_kind::kMarkedObject);
  icon_->SetStateImage(0, 1);
  // The same state is passed again and the answer is still true, because the comparison applies to
  // units only; the hand-set picture is overwritten.
  EXPECT_TRUE(icon_->SetIconState(battle_icon_side::kOwn, battle_icon_command::kReady, 1));
  EXPECT_EQ(icon_->GetStateImage(0), 32237);
}

// Mark and glow are independent flags, each tied to its own picture. Clearing the mark must leave
// the lit flag and the glow as they are, so ShowMark may change only its own bit.
TEST_F(BattleIconButtonTest, TheMarkAndGlowPicturesFollowTheirFlagsAndTakeNoClicks) {
  ASSERT_NE(icon_->GetMarkPicture(), nullptr);
  ASSERT_NE(icon_->GetGlowPicture(), nullptr);
  EXPECT_FALSE(icon_->GetMarkPicture()->IsActive());
  EXPECT_FALSE(icon_->GetGlowPicture()->IsActive());
  EXPECT_EQ(icon_->GetFlags(), 0u);
  EXPECT_FLOAT_EQ(icon_->GetScale(), -1.0f);
  icon_->ShowMark(true);
  EXPECT_TRUE(icon_->GetMarkPicture()->IsActive());
  EXPECT_FALSE(icon_->GetGlowPicture()->IsActive());
  icon_->SetLit(true);
  EXPECT_EQ(icon_->GetFlags(), battle_icon_button::kMarkShownFlag | battle_icon_button::kLitFlag);
  icon_->ShowMark(false);
  EXPECT_EQ(icon_->GetFlags(), battle_icon_button::kLitFlag);
  EXPECT_FALSE(icon_->GetMarkPicture()->IsActive());
  EXPECT_TRUE(icon_->GetGlowPicture()->IsActive());
  // The pictures pass their clicks to the button.
  EXPECT_NE(icon_->GetGlowPicture()->state & widget_state::kPassToParent, 0u);
}
