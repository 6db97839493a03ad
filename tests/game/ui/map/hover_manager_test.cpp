// The map hover manager through the toolkit's frame on the null window driver, the manual
// clock and the map seams' recorder: which panel shows for what, where, and what it leaves
// the scene and the HUD.
#include "game/ui/map/hover_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/resource/get_msg.h"
#include "game/save/system_config.h"
#include "game/screens/view/info/info_page_values.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/map/hover_panels.h"
#include "game/ui/map/map_info_display.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "tests/game/ui/map/map_ui_fixture.h"

namespace {

// Fixture for driving the manager from outside. A test writes the hover targets and map facts into
// seams_, runs frames with Step, then reads the panels, the sound counts and the journal. Nothing
// reaches the panels until a frame runs, except where a test calls the manager or a panel
// directly.
class HoverManagerTest : public map_ui_test::MapUiTest {
 protected:
  void SetUp() override {
    MapUiTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before root_, seams_ and world_ are used.
    if (IsSkipped() || HasFatalFailure()) return;
    // The options belong to a process-wide singleton and outlive the test, so the old value is
    // kept for TearDown. With the option at 0 the hover pause stays out of every test that does
    // not ask for it.
    savedPauseOption_ = Options().Get(hover_manager_rules::kHoverPauseOption);
    Options().Set(hover_manager_rules::kHoverPauseOption, 0);
    ASSERT_TRUE(CreateHoverManager());
    manager_ = GetHoverManager();
    manager_->AttachTo(root_);
    seams_->scene_type = 10;
    // The HUD's edges on screen. The clamping test depends on the 40: a panel whose computed top
    // would be higher is placed there.
    seams_->hud_top_bar_bottom = 40;
    seams_->hud_command_menu_top = 680;
    baseA_ = world_.PlaceKyoten(1, clan_);
    baseB_ = world_.PlaceKyoten(2, clan_);
    unit_ = world_.PlaceButai(1, clan_);
  }
  void TearDown() override {
    // The manager goes first, while the base fixture it was attached to still stands.
    DestroyHoverManager();
    Options().Set(hover_manager_rules::kHoverPauseOption, savedPauseOption_);
    MapUiTest::TearDown();
  }
  static CSystemOptions& Options() { return CSystemConfig::GetInstance().GetOptions(); }
  // Matches a whole line anywhere in the journal, without regard to order or count. Lines stay
  // until a test clears the journal, so a check that something did not happen needs a clear
  // beforehand.
  bool JournalHas(const std::string& line) const {
    for (const std::string& l : seams_->journal)
      if (l == line) return true;
    return false;
  }
  // Frames until neither panel moves any more.
  void SettlePanels() {
    // Twenty steps of 16 add up to 320. A transition made longer than that would still be running
    // when this returns, and the IsLive checks after it would read a moving panel.
    for (int32_t i = 0; i < 20; ++i) Step(16);
  }
  // The base hovered with its name plate at (x, y), its panel opened by the plate's click.
  void OpenBasePanel(CKyoten* base, int32_t px, int32_t py) {
    seams_->plates[base] = CRect(px, py, px + 80, py + 20);
    seams_->hovered_base = base;
    Step();
    manager_->ShowBase(base);
    SettlePanels();
  }

  int32_t savedPauseOption_ = 0;
  // Borrowed from GetHoverManager; DestroyHoverManager in TearDown ends its life, not this
  // pointer.
  hover_manager* manager_ = nullptr;
  CKyoten* baseA_ = nullptr;
  CKyoten* baseB_ = nullptr;
  CButai* unit_ = nullptr;
};

// The manager covers its screen above the HUD: only its panels take the pointer, so a button
// under it is still clicked (the HUD's common bar under the command phase's manager).
TEST_F(HoverManagerTest, OnlyItsPanelsTakeThePointerAButtonUnderItIsHit) {
  auto* button = new widget(root_, 100, 100, 40, 20, 1);
  button->Initialize();
  // Attached a second time, now after the button, so that the manager lies above it. With the
  // attachment from SetUp alone the button would be the later child and the hit would prove
  // nothing.
  manager_->AttachTo(root_);
  EXPECT_EQ(root_->HitTest(CPoint(110, 110)), button);
  // No widget lies at this point except the manager's own area, and the result is null rather than
  // the manager.
  EXPECT_EQ(root_->HitTest(CPoint(600, 400)), nullptr);
  OpenBasePanel(baseA_, 600, 300);
  base_hover_panel* panel = manager_->GetBasePanel();
  ASSERT_FALSE(panel->HasState(widget_state::kHidden));
  // Half way across and 4 below the top edge, in absolute coordinates because the hit test starts
  // at the root.
  const CPoint inside = panel->GetAbsolutePosition() + CPoint(panel->width / 2, 4);
  // The hit may land on a child of the panel, so the parent chain is climbed until it reaches the
  // panel or runs out.
  widget* hit = root_->HitTest(inside);
  while (hit != nullptr && hit != panel) hit = hit->GetParent();
  EXPECT_EQ(hit, panel) << "the panel takes the pointer";
}

// The boundary lies between 4, which keeps the targets, and 5, which drops them. The manager
// writes the clearing back to the map, so the seams' own fields turn null as well.
TEST_F(HoverManagerTest, ZoomedOutBeyondLevelFourClearsBothHoverTargets) {
  struct Case {
    int32_t zoom;
    bool cleared;
  };
  for (const Case c : {Case{4, false}, Case{5, true}, Case{7, true}}) {
    SCOPED_TRACE(c.zoom);
    // Without this the case at level 7 could pass on the line that level 5 left behind.
    seams_->journal.clear();
    seams_->camera.zoom_level = c.zoom;
    seams_->hovered_base = baseA_;
    seams_->hovered_unit = unit_;
    // An empty order mask: at level 4 the unit panel must still come up, so showing it does not
    // depend on an allowed order.
    seams_->allowed_orders[unit_] = 0;
    Step();
    EXPECT_EQ(seams_->hovered_base == nullptr, c.cleared);
    EXPECT_EQ(seams_->hovered_unit == nullptr, c.cleared);
    EXPECT_EQ(JournalHas("clear hover targets"), c.cleared);
    SettlePanels();
    // Base and unit are both hovered at level 4, and the unit's panel shows without a click.
    EXPECT_EQ(manager_->IsUnitPanelLive(), !c.cleared);
    // Both targets are dropped and the frames run out, so the next case starts with closed panels.
    seams_->hovered_unit = nullptr;
    seams_->hovered_base = nullptr;
    SettlePanels();
  }
}

TEST_F(HoverManagerTest, AHiddenUnitIsClearedLikeAZoomedOutMap) {
  seams_->hovered_unit = unit_;
  seams_->out_of_sight.insert(unit_);
  // One frame is enough to drop the target. The later frames show that no panel had been started
  // for it in the meantime.
  Step();
  EXPECT_EQ(seams_->hovered_unit, nullptr);
  SettlePanels();
  EXPECT_FALSE(manager_->IsUnitPanelLive());
}

TEST_F(HoverManagerTest, WhileTheMapsHoverInformationIsOffNoPanelShowsAndALiveOneGoes) {
  seams_->hovered_unit = unit_;
  seams_->allowed_orders[unit_] = 0;
  SettlePanels();
  ASSERT_TRUE(manager_->IsUnitPanelLive());
  CMapInfoDisplay::Get().SetHoverInfo(false);
  SettlePanels();
  // The result is kept in a local so that the shared display setting can be reset before anything
  // is checked; left off, it would reach the tests that follow.
  const bool liveWhileOff = manager_->IsUnitPanelLive();
  CMapInfoDisplay::Get().Reset();
  EXPECT_FALSE(liveWhileOff);
  EXPECT_EQ(seams_->hovered_unit, unit_) << "the hover target stays";
  // The target was never dropped, so the panel returns by itself once the information is on again.
  SettlePanels();
  EXPECT_TRUE(manager_->IsUnitPanelLive());
}

// Each state index selects a set of buttons, and the visible ones are packed from the left without
// gaps for the hidden ones.
TEST_F(HoverManagerTest, TheArmyPanelLaysItsButtonsOutByTheUnitsStateIndex) {
  struct Case {
    uint32_t capabilities;  // bit i: test i holds
    int32_t state;
    std::vector<int32_t> shown;
    std::vector<int32_t> xs;
  };
  // Buttons advance by 42, except that button 3 takes 54. With 0x04, buttons 0, 3 and 4 stand at
  // 0, 42 and 42 + 54 = 96; with 0x1B all five show and the last stands at 126 + 54 = 180.
  const std::vector<Case> cases = {
      {0x10, 4, {0, 5}, {0, 42}},
      {0x04, 3, {0, 3, 4}, {0, 42, 96}},
      {0x00, 0, {0}, {0}},
      {0x03, 2, {0, 1, 2}, {0, 42, 84}},
      {0x09, 5, {0, 1, 3, 4}, {0, 42, 84, 138}},
      {0x1B, 6, {0, 1, 2, 3, 4}, {0, 42, 84, 126, 180}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    seams_->capabilities[unit_] = c.capabilities;
    seams_->hovered_unit = unit_;
    SettlePanels();
    army_hover_panel* panel = manager_->GetArmyPanel();
    ASSERT_TRUE(manager_->IsUnitPanelLive());
    EXPECT_EQ(panel->GetStateIndex(), c.state);
    std::vector<int32_t> shown;
    std::vector<int32_t> xs;
    // Walks the buttons by index, so the collected positions also prove that index order is
    // left-to-right order.
    for (int32_t i = 0; i < army_hover_panel::kButtonCount; ++i) {
      if (!panel->GetButton(i)->IsActive()) continue;
      shown.push_back(i);
      xs.push_back(panel->GetButton(i)->x);
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(xs, c.xs);
    // The panel has to close between cases, so that each one opens it afresh with its own
    // capabilities.
    seams_->hovered_unit = nullptr;
    SettlePanels();
    EXPECT_FALSE(manager_->IsUnitPanelLive());
  }
}

// Bits 2 and 3 are interchangeable and outrank bit 4: 0x04 and 0x08 both give 3, and so does 0x1C,
// which has all three. Bit 0 moves the result on, and bits 0 and 1 together move it one further: 3
// becomes 5 and then 6, 4 becomes 7 and then 8.
TEST_F(HoverManagerTest, TheStateIndexFollowsTheFiveCapabilityTests) {
  struct Case {
    uint32_t capabilities;
    int32_t state;
  };
  for (const Case c :
       {Case{0x00, 0}, Case{0x01, 1}, Case{0x03, 2}, Case{0x04, 3}, Case{0x08, 3}, Case{0x10, 4},
        Case{0x05, 5}, Case{0x07, 6}, Case{0x11, 7}, Case{0x13, 8}, Case{0x1C, 3}}) {
    SCOPED_TRACE(c.capabilities);
    seams_->capabilities[unit_] = c.capabilities;
    EXPECT_EQ(army_hover_panel::ComputeStateIndex(unit_), c.state);
  }
  // A map view busy with its own order levels allows nothing.
  seams_->capabilities[unit_] = 0x13;
  // The same capabilities gave 8 in the table above, so the 0 can only come from the lock.
  seams_->order_locked = true;
  EXPECT_EQ(army_hover_panel::ComputeStateIndex(unit_), 0);
}

// Both masks are indexed by order kind: bit 7 belongs to button 3 and bit 8 to button 4. The
// allowed mask decides whether a button is enabled and the running mask whether its overlay shows,
// independently, so button 4 is disabled and marked at once.
TEST_F(HoverManagerTest, TheMarchButtonsFollowTheAllowedAndRunningOrders) {
  seams_->capabilities[unit_] = 0x04;  // state 3
  seams_->allowed_orders[unit_] = 1u << 7;
  seams_->running_orders[unit_] = 1u << 8;
  seams_->hovered_unit = unit_;
  SettlePanels();
  army_hover_panel* panel = manager_->GetArmyPanel();
  EXPECT_TRUE(panel->GetButton(3)->IsEnabled());
  EXPECT_FALSE(panel->GetButton(4)->IsEnabled());
  EXPECT_FALSE(panel->GetButton(3)->GetOverlay()->IsActive());
  EXPECT_TRUE(panel->GetButton(4)->GetOverlay()->IsActive());
}

TEST_F(HoverManagerTest, AnOrderButtonStartsItsOrderWithSound64) {
  seams_->capabilities[unit_] = 0x04;
  seams_->allowed_orders[unit_] = (1u << 7) | (1u << 8);
  seams_->hovered_unit = unit_;
  SettlePanels();
  manager_->GetArmyPanel()->ClickButton(3);
  // Counted straight after the first click, before the later clicks can add to it.
  EXPECT_EQ(SoundCount(kHoverPanelOrderSound), 1);
  EXPECT_EQ(manager_->GetOrderCursor().kind, 7);
  EXPECT_EQ(manager_->GetOrderCursor().unit, unit_);
  // The tutorial refuses the march buttons, not the others.
  seams_->tutorial_running = true;
  // Button 4 would start kind 8. The cursor still holding 7 shows that a refused click leaves the
  // pending order alone instead of cancelling it.
  manager_->GetArmyPanel()->ClickButton(4);
  EXPECT_EQ(manager_->GetOrderCursor().kind, 7);
  manager_->GetArmyPanel()->ClickButton(0);
  EXPECT_EQ(manager_->GetOrderCursor().kind, 5);
  EXPECT_TRUE(JournalHas("war council order 5"));
  EXPECT_EQ(ButtonToOrderKind(2), 11);
  // An index with no order behind it gives -1, which callers must not use as a kind or as a bit
  // number.
  EXPECT_EQ(ButtonToOrderKind(6), -1);
}

// One panel object serves all bases, so it cannot change its base while visible: it slides out
// with the old one, closes, and takes the new one only when shown again.
TEST_F(HoverManagerTest, MovingToAnotherBaseSlidesTheOpenPanelOutFirst) {
  OpenBasePanel(baseA_, 400, 500);
  base_hover_panel* panel = manager_->GetBasePanel();
  ASSERT_TRUE(manager_->IsBasePanelLive());
  ASSERT_EQ(panel->GetBase(), baseA_);

  seams_->plates[baseB_] = CRect(700, 500, 780, 520);
  seams_->hovered_base = baseB_;
  // A single frame, so that the slide is caught while running; SettlePanels would have finished
  // it.
  Step();
  EXPECT_EQ(panel->kind, transition_kind::kSlideOutLeft);
  EXPECT_TRUE(panel->IsRunning());
  EXPECT_EQ(panel->GetBase(), baseA_);
  SettlePanels();
  // Base B has been hovered all this time, yet the panel stays closed: hovering alone does not
  // open a base panel.
  EXPECT_FALSE(manager_->IsBasePanelLive());

  // The closed panel opens for the new base through its name plate's click.
  EXPECT_TRUE(JournalHas("plate click receiver"));
  // ShowBase acts at once. The new base and the slide-in are readable without a frame in between.
  manager_->ShowBase(baseB_);
  EXPECT_EQ(panel->GetBase(), baseB_);
  EXPECT_EQ(panel->kind, transition_kind::kSlideInFromLeft);
  SettlePanels();
  EXPECT_TRUE(manager_->IsBasePanelLive());
}

TEST_F(HoverManagerTest, ARightReleaseSuppressesTheLeaveSoundThatFrame) {
  for (const bool rightRelease : {false, true}) {
    SCOPED_TRACE(rightRelease);
    seams_->plates[baseA_] = CRect(400, 500, 480, 520);
    seams_->hovered_base = baseA_;
    SettlePanels();
    // Sounds add up over both cases, so only the difference from this count is compared.
    const int32_t before = SoundCount(hover_manager_rules::kLeaveSound);
    seams_->hovered_base = nullptr;
    // The release comes after the target is lost and before the frame that notices it. That frame
    // would otherwise play the leave sound, as the first case shows.
    if (rightRelease) manager_->OnRButtonUp(input_event{});
    Step();
    EXPECT_EQ(SoundCount(hover_manager_rules::kLeaveSound) - before, rightRelease ? 0 : 1);
  }
}

// Unclamped, the panel takes the plate's x and a top 321 above the plate's y. Plate x 10 is pushed
// to the left margin at 108, and 1200 is pulled back to the rightmost place. Plate y 500 gives 179
// and 600 gives 279, but 200 would give -121 and is held at the top bar's bottom, 40.
TEST_F(HoverManagerTest, TheBasePanelIsClampedBetweenTheMarginsAndTheHud) {
  struct Case {
    int32_t plateX, plateY;
    int32_t x, y;
  };
  const int32_t rightmost = map_ui_test::kScreenWidth - 232 - base_hover_panel::kWidth;
  for (const Case c : {Case{10, 500, 108, 500 - 321}, Case{1200, 500, rightmost, 500 - 321},
                       Case{500, 200, 500, 40}, Case{500, 600, 500, 600 - 321}}) {
    SCOPED_TRACE(c.plateX);
    OpenBasePanel(baseA_, c.plateX, c.plateY);
    base_hover_panel* panel = manager_->GetBasePanel();
    ASSERT_TRUE(manager_->IsBasePanelLive());
    EXPECT_EQ(panel->home_x, c.x);
    EXPECT_EQ(panel->home_y, c.y);
    // The stored offset keeps the clamped place against the anchor.
    EXPECT_EQ(panel->GetOffset().x, c.x - c.plateX);
    seams_->hovered_base = nullptr;
    SettlePanels();
    // The offset outlives the closing of the panel. The first case leaves 108 - 10 = 98, which
    // would otherwise shift the next case's starting place.
    panel->SetOffset(CPoint(0, 0));
  }
}

// The council's rectangle replaces the HUD limits. Plate x 10 stays at 10 instead of moving to
// 108, and the top, 300 - 321 = -21, is held at the rectangle's 100.
TEST_F(HoverManagerTest, WhileTheWarCouncilIsOpenThePanelKeepsToItsBoundsWithoutMargins) {
  seams_->war_council_open = true;
  seams_->war_council_bounds = CRect(0, 100, 900, 600);
  OpenBasePanel(baseA_, 10, 300);
  base_hover_panel* panel = manager_->GetBasePanel();
  EXPECT_EQ(panel->home_x, 10);
  EXPECT_EQ(panel->home_y, 100);
  // Its action button runs the quick command and updates the council's map selection.
  manager_->GetBasePanel()->ClickButton(0);
  EXPECT_TRUE(JournalHas("quick command 0 officers " +
                         std::to_string(manager_->GetBasePanel()->GetOfficers().size())));
  EXPECT_TRUE(JournalHas("war council update selection"));
}

TEST_F(HoverManagerTest, TheListButtonOpensTheOfficerListOnTheBasesOfficersAndTheTabsDoNot) {
  OpenBasePanel(baseA_, 500, 500);
  base_hover_panel* panel = manager_->GetBasePanel();
  ASSERT_TRUE(manager_->IsBasePanelLive());
  // Opening the panel writes lines of its own, so the journal is emptied here; whatever it holds
  // afterwards comes from the clicks.
  seams_->journal.clear();
  panel->ClickButton(1);
  panel->ClickButton(2);
  EXPECT_TRUE(seams_->journal.empty());
  panel->ClickButton(base_hover_panel::kListButton);
  // Compares the whole journal, so a second line or a second opening of the list would fail too.
  EXPECT_EQ(seams_->journal, std::vector<std::string>{
                                 "officer list " + std::to_string(panel->SortedOfficers().size())});
}

TEST_F(HoverManagerTest, TheHoverPauseIsPinnedWithOption44AndReleasedWhenNothingIsHovered) {
  Options().Set(hover_manager_rules::kHoverPauseOption, 1);
  seams_->hovered_unit = unit_;
  SettlePanels();
  EXPECT_TRUE(manager_->IsPinned());
  EXPECT_TRUE(seams_->hover_paused);
  seams_->hovered_unit = nullptr;
  // A single frame must release both the pin and the pause; neither waits for the panel to finish
  // sliding out.
  Step();
  EXPECT_FALSE(manager_->IsPinned());
  EXPECT_FALSE(seams_->hover_paused);
  EXPECT_TRUE(JournalHas("hud unpin"));
}

// Showing the unit arms the order without a click, and losing the hover cancels it again, so no
// order stays pending behind a closed panel.
TEST_F(HoverManagerTest, AShownUnitArmsTheDefaultOrderAndTheRefusedQuickCommandExplainsWhy) {
  seams_->allowed_orders[unit_] = 1u << 4;
  seams_->hovered_unit = unit_;
  SettlePanels();
  EXPECT_EQ(manager_->GetOrderCursor().kind, hover_manager_rules::kDefaultOrderKind);
  seams_->hovered_unit = nullptr;
  SettlePanels();
  EXPECT_FALSE(manager_->GetOrderCursor().IsPending());
  EXPECT_TRUE(JournalHas("cancel order"));

  // Set before the panel opens, so that its button is filled from the refusal. Result 4 has a
  // message to explain it; 7 has none and gives -1.
  seams_->quick_command_results[baseA_] = 4;
  OpenBasePanel(baseA_, 400, 500);
  EXPECT_FALSE(manager_->GetBasePanel()->GetButton(0)->IsEnabled());
  EXPECT_EQ(base_hover_panel::QuickCommandReasonMessage(4), 18995);
  EXPECT_EQ(base_hover_panel::QuickCommandReasonMessage(7), -1);
}

}  // namespace

namespace {

// The label is 32 wide plus 8 for each digit of both counts. 1200 and 800 have 4 + 3 = 7 digits,
// giving 88; 5 and 12345 have 6, giving 80; a zero counts as one digit, so 0 and 0 give 48.
TEST_F(HoverManagerTest, TheArmyPanelsEngagementLineGrowsByDigitBetweenTheLeadingClansCrests) {
  army_hover_panel* panel = manager_->GetArmyPanel();
  ASSERT_NE(panel->GetInfoLabel(), nullptr);
  // Hidden until a battle-info mode shows it.
  EXPECT_FALSE(panel->GetInfoLabel()->IsActive());
  EXPECT_FALSE(panel->GetCrest(0)->IsActive());
  CSeiryoku* enemy = &world_.Seiryoku(2);
  world_.MakeSeiryokuValid(enemy);
  struct Case {
    int32_t own, other;
    CSeiryoku* otherClan;
    int32_t width;
  };
  for (const Case c : {Case{1200, 800, enemy, 32 + 8 * 7}, Case{5, 12345, enemy, 32 + 8 * 6},
                       Case{0, 0, nullptr, 32 + 8 * 2}}) {
    SCOPED_TRACE(c.width);
    army_battle_info info;
    info.troops = {c.own, c.other};
    info.leading = {clan_, c.otherClan};
    panel->ShowBattleInfo(info);
    text_widget* label = panel->GetInfoLabel();
    const std::string expected = GetMsg(army_hover_panel::kBattleInfoMessage, c.own, c.other);
    EXPECT_EQ(std::string(label->GetText()), expected);
    EXPECT_TRUE(label->IsActive());
    EXPECT_EQ(label->width, c.width);
    EXPECT_EQ(label->y, army_hover_panel::kInfoLabelY);
    // The own side's crest left of the counts, the other's right of them.
    EXPECT_TRUE(panel->GetCrest(0)->IsActive());
    EXPECT_EQ(panel->GetCrest(0)->x, 0);
    EXPECT_EQ(label->x, army_hover_panel::kCrestSize);
    // Without a clan the right crest is hidden, but it is still positioned from the label's width,
    // so its x holds in every case.
    EXPECT_EQ(panel->GetCrest(1)->IsActive(), c.otherClan != nullptr);
    EXPECT_EQ(panel->GetCrest(1)->x, army_hover_panel::kCrestSize + c.width);
  }
}

// Any mode other than 1 and 2 is stored as -1, so readers of the mode have one value for off.
TEST_F(HoverManagerTest, OnlyModesOneAndTwoShowTheEngagementLineAndAUnitWithoutOneHidesIt) {
  army_hover_panel* panel = manager_->GetArmyPanel();
  for (const auto& [mode, kept] :
       {std::pair{1, 1}, std::pair{2, 2}, std::pair{0, -1}, std::pair{3, -1}, std::pair{-1, -1}}) {
    panel->SetBattleInfoMode(mode);
    EXPECT_EQ(panel->GetBattleInfoMode(), kept) << mode;
  }
  army_battle_info info;
  info.troops = {100, 200};
  panel->ShowBattleInfo(info);
  // Leaving the modes takes the line away.
  panel->SetBattleInfoMode(-1);
  EXPECT_FALSE(panel->GetInfoLabel()->IsActive());
  // A unit in no engagement shows none when the panel is placed.
  panel->SetBattleInfoMode(1);
  // The line is made visible by hand first. Place then reads the engagement for the unit itself,
  // finds none and hides it, so the earlier contents cannot linger on another unit's panel.
  panel->ShowBattleInfo(info);
  panel->SetUnit(unit_);
  panel->Place();
  EXPECT_FALSE(panel->GetInfoLabel()->IsActive());
  EXPECT_FALSE(panel->GetCrest(0)->IsActive());
  army_battle_info read;
  // The return value tells whether there is an engagement; callers have to test it before using
  // the struct.
  EXPECT_FALSE(army_hover_panel::ReadBattleInfo(unit_, &read));
}

}  // namespace

namespace {

// Each bar is the share of its maximum: 1000 of 2000 fills half the width, 800 of 800 all of it,
// and 0 of 1000 nothing.
TEST_F(HoverManagerTest, TheBasePanelShowsTheBasesValuesAgainstTheirMaximaAndThePagesCaptions) {
  baseA_->SetKokudakaMax(2000);
  baseA_->SetKokudaka(1000);
  baseA_->SetShougyouMax(800);
  baseA_->SetShougyou(800);
  baseA_->SetHeishitsuMax(4000);
  baseA_->SetHeishitsu(0);
  OpenBasePanel(baseA_, 500, 500);
  base_hover_panel* panel = manager_->GetBasePanel();
  ASSERT_TRUE(manager_->IsBasePanelLive());
  // Heishitsu is held to the kokudaka: its maximum is 1000 here.
  const int32_t full = base_hover_panel::kValueBarWidth;
  EXPECT_EQ(panel->GetValueBarWidth(0), full / 2);
  EXPECT_EQ(panel->GetValueBarWidth(1), full);
  EXPECT_EQ(panel->GetValueBarWidth(2), 0);
  EXPECT_EQ(std::string(panel->GetValueLabel(0)->GetText()), "1000/2000");
  EXPECT_EQ(std::string(panel->GetValueLabel(1)->GetText()), "800/800");
  EXPECT_EQ(std::string(panel->GetValueLabel(2)->GetText()), "0/1000");
  const std::string first = GetMsg(19000);
  EXPECT_EQ(std::string(panel->GetCaption(3)->GetText()), first);
  // The second page's caption.
  panel->ClickButton(2);
  const std::string second = GetMsg(18992);
  EXPECT_EQ(std::string(panel->GetCaption(3)->GetText()), second);
  // A value that moves shows at the next refresh.
  baseA_->SetKokudaka(2000);
  // Setting the base's value does not touch the panel; the bar goes from half to full only through
  // this call.
  panel->RefreshContents();
  EXPECT_EQ(panel->GetValueBarWidth(0), full);
}

// The small frames tell the base's soldiers (as its card does: exact once scouted), its corps'
// provisions and, on the first page whose caption names it, its durability.
TEST_F(HoverManagerTest, TheSmallFramesShowTheSoldiersTheCorpsProvisionsAndTheDurability) {
  // Barracks to hold the soldiers.
  baseA_->SetKokudakaMax(4000);
  baseA_->SetKokudaka(4000);
  baseA_->SetHeishitsuMax(4000);
  baseA_->SetHeishitsu(4000);
  // SetSoldiers returns what the base really took. The assertion makes sure that the limits set
  // above leave 9400 uncut, since the figure is compared with it later.
  ASSERT_EQ(baseA_->SetSoldiers(9400), 9400);
  baseA_->SetFlag(CKyoten::kFlagSoldiersKnown, 1);
  // Provisions are kept by the corps, not the base, so the second figure changes for reasons
  // outside the base.
  world_.CorpsOf(clan_)->SetSupplies(5200);
  world_.RepairMainBuilding(baseA_);
  const int32_t durability = DurabilityOf(*baseA_).value;
  // A durability of 0 would make the comparison below a weak one, so the repaired building has to
  // yield a real number.
  ASSERT_GT(durability, 0);
  OpenBasePanel(baseA_, 500, 500);
  base_hover_panel* panel = manager_->GetBasePanel();
  ASSERT_TRUE(manager_->IsBasePanelLive());
  const auto figure = [panel](int32_t i) { return std::string(panel->GetFigure(i)->GetText()); };
  EXPECT_EQ(figure(0), "9400");
  EXPECT_EQ(figure(1), "5200");
  EXPECT_EQ(figure(2), std::to_string(durability));
  // The second page names no durability: its frame shows no figure; back on the first it does.
  panel->ClickButton(2);
  EXPECT_EQ(figure(0), "9400");
  // The text itself is emptied, so the first page's number cannot show through on the second page.
  EXPECT_EQ(figure(2), "");
  panel->ClickButton(1);
  EXPECT_EQ(figure(2), std::to_string(durability));
  // A figure that moves shows at the next refresh.
  baseA_->SetSoldiers(6300);
  panel->RefreshContents();
  EXPECT_EQ(figure(0), "6300");
}

// A price is the base value times the percentage over 100, rounded down: 999 at 10 gives 99 and at
// 5 gives 49. Funds are short only when the price exceeds the stock, so 300 against 300 is enough,
// 1500 against 1000 is not, and 0 against 0 is enough.
TEST_F(HoverManagerTest, TheCostButtonsPriceTheBaseValueAndCompareItWithTheCorpsStock) {
  struct Case {
    int32_t value;
    std::array<int32_t, 2> percent, stock;
    std::array<bool, 2> available;
    bool clanFlag, field;
    std::array<int32_t, 2> price;
    std::array<bool, 2> short_;
  };
  const Case cases[] = {
      {1000, {30, 150}, {300, 1000}, {true, false}, true, true, {300, 1500}, {false, true}},
      {999, {10, 5}, {50, 100}, {false, true}, false, false, {99, 49}, {true, false}},
      {0, {30, 150}, {0, 0}, {false, false}, true, false, {0, 0}, {false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    base_panel_cost_facts facts;
    facts.base_value = c.value;
    facts.percent = c.percent;
    facts.corps_stock = c.stock;
    facts.available = c.available;
    facts.clan_flag = c.clanFlag;
    facts.base_field = c.field;
    seams_->base_costs[baseA_] = facts;
    OpenBasePanel(baseA_, 500, 500);
    base_hover_panel* panel = manager_->GetBasePanel();
    panel->RefreshContents();
    for (int32_t cost = 0; cost < 2; ++cost) {
      SCOPED_TRACE(cost);
      // Button 0 is the quick command, so cost 0 sits on button 1 and cost 1 on button 2.
      auto* button = static_cast<framed_image_button*>(panel->GetButton(cost + 1));
      EXPECT_EQ(panel->GetPrice(cost), c.price[size_t(cost)]);
      EXPECT_EQ(std::string(button->GetLabelText()), std::to_string(c.price[size_t(cost)]));
      EXPECT_EQ(panel->IsShortOfFunds(cost), c.short_[size_t(cost)]);
      // The overlay follows the availability flag and not the funds: in the last case neither cost
      // is short, yet both overlays are off.
      EXPECT_EQ(button->GetOverlay()->IsActive(), c.available[size_t(cost)]);
      EXPECT_TRUE(panel->GetCostIcon(cost)->IsActive());
      EXPECT_EQ(panel->GetCostIcon(cost)->x,
                button->x + button->GetTextOffset().x + base_hover_panel::kCostIconShift);
    }
    // The second cost needs the owning clan's flag; the further button the base's field.
    image_button* second = panel->GetButton(2);
    EXPECT_EQ(second->IsEnabled(), c.clanFlag);
    // The hint is checked only while the flag is missing, since it explains why the button is
    // disabled.
    if (!c.clanFlag) {
      const std::string hint = GetMsg(base_hover_panel::kClanFlagHint);
      EXPECT_EQ(std::string(second->GetHint()), hint);
    }
    EXPECT_EQ(panel->GetButton(base_hover_panel::kListButton)->IsEnabled(), c.field);
    seams_->hovered_base = nullptr;
    SettlePanels();
  }
}

TEST_F(HoverManagerTest, AnInvalidOwningClanDisablesTheSecondCostButtonWhateverItsFlag) {
  base_panel_cost_facts facts;
  facts.clan_flag = true;
  seams_->base_costs[baseA_] = facts;
  // This clan is never made valid. The facts grant the flag, so only the clan's invalidity can
  // disable the button.
  CSeiryoku* other = &world_.Seiryoku(3);
  CKyoten* base = world_.PlaceKyoten(3, other);
  seams_->base_costs[base] = facts;
  OpenBasePanel(base, 500, 500);
  ASSERT_TRUE(manager_->IsBasePanelLive());
  EXPECT_FALSE(manager_->GetBasePanel()->GetButton(2)->IsEnabled());
}

}  // namespace

namespace {

// The panel shows the officers a sortie of the base would take, in the sortie's order, not the
// residents by leadership: the strongest leads, an officer who would add nothing to him stays
// home (so fewer lines than residents show), and each shown line carries the officer's small
// portrait and his name.
TEST_F(HoverManagerTest, TheBasePanelShowsTheOfficersASortieWouldTakeLeaderFirst) {
  struct Resident {
    std::int32_t id, lea, val, intel, face;
    const char* name;
  };
  // In the base's resident order: the weak one first, the leader last.
  constexpr Resident kResidents[] = {{14, 20, 10, 10, 7, "Tadaoki"},
                                     {11, 60, 90, 30, 5, "Kagemasa"},
                                     {10, 90, 80, 40, 3, "Harutsugu"}};
  for (const Resident& r : kResidents) {
    CBushou& officer = world_.Bushou(r.id);
    officer.SetGivenName(r.name);
    officer.SetTousotsu(r.lea);
    officer.SetBuyuu(r.val);
    officer.SetChiryaku(r.intel);
    officer.SetKaoId(std::int16_t(r.face));
    baseA_->AddResident(0, &officer);
  }
  OpenBasePanel(baseA_, 500, 500);
  base_hover_panel* panel = manager_->GetBasePanel();
  ASSERT_TRUE(manager_->IsBasePanelLive());

  const std::vector<CBushou*> expected = {&world_.Bushou(10), &world_.Bushou(11)};
  EXPECT_EQ(panel->GetOfficers(), expected);
  // The list button's order (by leadership) still holds all three.
  EXPECT_EQ(panel->SortedOfficers().size(), 3u);
  for (std::int32_t line = 0; line < base_hover_panel::kOfficersShown; ++line) {
    SCOPED_TRACE(line);
    const picture_widget* face = panel->GetOfficerFace(line);
    const text_widget* name = panel->GetOfficerName(line);
    ASSERT_TRUE(face != nullptr && name != nullptr);
    // Lines past the last officer must be reset as well as hidden: the portrait goes back to -1,
    // so no earlier face is kept.
    if (std::size_t(line) >= expected.size()) {
      EXPECT_EQ(panel->GetOfficerPortrait(line), -1);
      EXPECT_TRUE(face->HasState(widget_state::kHidden));
      EXPECT_TRUE(name->HasState(widget_state::kHidden));
      continue;
    }
    const CBushou* officer = expected[std::size_t(line)];
    EXPECT_FALSE(face->HasState(widget_state::kHidden));
    EXPECT_FALSE(name->HasState(widget_state::kHidden));
    EXPECT_EQ(panel->GetOfficerPortrait(line), officer->GetKaoPictureId(0));
    EXPECT_NE(std::string(name->GetText()).find(officer->GetPlainGivenName()), std::string::npos)
        << name->GetText();
    EXPECT_EQ(std::string(name->GetText()), officer->GetName());
  }

  // The officers leave: at the next refresh no line shows.
  baseA_->RemoveResident(0, &world_.Bushou(10));
  baseA_->RemoveResident(0, &world_.Bushou(11));
  baseA_->RemoveResident(0, &world_.Bushou(14));
  panel->RefreshContents();
  EXPECT_TRUE(panel->GetOfficers().empty());
  for (std::int32_t line = 0; line < base_hover_panel::kOfficersShown; ++line) {
    EXPECT_TRUE(panel->GetOfficerFace(line)->HasState(widget_state::kHidden)) << line;
    EXPECT_TRUE(panel->GetOfficerName(line)->HasState(widget_state::kHidden)) << line;
  }
}

}  // namespace
