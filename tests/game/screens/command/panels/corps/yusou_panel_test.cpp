// The corps transport panel driven over the panel world: the slider hints and their places,
// automatic mode's disabled controls and style, OK refused for a destination with every level
// 0 until a level rises or "Delete" is pressed, the page kept inside the screen near an edge,
// and OK writing the instruction that ApplyYusouSettings writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/command/strategy/map_page_placement.h"
#include "game/screens/command/panels/corps/yusou_cmd_ctrl.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/shared/popup_text_window.h"
#include "game/ui/shared/resource_icon_widget.h"
#include "tests/game/screens/command/panels/corps_panel_fixture.h"

namespace {

namespace yu = yusou_panel;
namespace ls = level_slider;

TEST(LevelSlider, ThePositionUnderThePointerIsItsDistanceOver21) {
  // The position changes at 21, 63 and 105, so each middle position spans 42 px: 62 still gives 1
  // although 62 / 21 is 2. Quotients 1 and 2 give position 1, 3 and 4 give 2, 5 and 6 give 3. A
  // pointer left of the slider, as at -3, gives 0.
  const struct {
    std::int32_t dx, position;
  } cases[] = {{0, 0}, {20, 0}, {21, 1}, {62, 1}, {63, 2}, {104, 2}, {105, 3}, {127, 3}, {-3, 0}};
  for (const auto& c : cases) EXPECT_EQ(ls::PositionAt(c.dx), c.position) << c.dx;
  // The knob moves 36 px a step, 3 * 36 = 108, so its places differ from the thresholds above.
  EXPECT_EQ(ls::KnobOffset(3), 108);
}

// The lord (10) leads the lord's corps 30 from headquarters 20; the active corps 31, led by
// officer 11, holds base 21 and 5,000 of each stock. With the preset, corps 31's instruction
// names the lord's corps with every level 0.
class YusouPanelTest : public panel_test::PanelWorldTest {
 protected:
  void SetUp() override {
    PanelWorldTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    panel_ = MakePanel<CStrategyYusouCmdCtrl>();
  }
  // Runs on each BuildWorld. SetUp builds once with preset_ still false, so a test that wants the
  // instruction sets the flag and builds again.
  void ArrangeWorld() override {
    player_->SetDaimyou(leader_);
    lordCorps_->SetCommander(leader_);
    lordCorps_->SetActive(true);
    corpsBase_ = MemberBase(21, otherCorps_);
    CBushou* commander = Officer(11, corpsBase_, otherCorps_);
    otherCorps_->AddOfficer(commander);
    otherCorps_->SetCommander(commander);
    otherCorps_->SetActive(true);
    otherCorps_->SetGold(5000);
    if (!preset_) return;
    YusouSettings s;
    // The source is set first, then the destination and levels are written over whatever it left
    // in the settings.
    SetYusouSource(s, corpsBase_, 0, 0);
    s.destination = lordCorps_;
    s.levels = {0, 0, 0, 0};
    ApplyYusouSettings(s);
  }
  // The hovered reference decides the base, while x and y are the click's place, which the edge
  // test uses to push the page against the screen's border. Only one short frame follows, so a
  // caller that expects a step change settles the panel itself.
  void PickAt(CKyoten* base, std::int32_t x, std::int32_t y) {
    CEntityRef ref;
    ref.SetKyoten(base);
    screen_->Tracker().SetHovered(ref);
    panel_->Picker()->Refresh();
    panel_->Picker()->Click(x, y);
    Frame(16);
  }
  // Null while no settings page is open, as after OK; helpers that use the page need it open.
  CSelectYusouWidget* Page() const { return panel_->SettingsPage(); }
  // Settles twice with a 200 ms frame between, so that a step or page change begun by the button
  // is over before the test looks at the panel.
  void Press(std::int32_t button) {
    ASSERT_NE(Page(), nullptr);
    ClickWidget(*Page()->Button(button));
    Frame(16);
    SettlePanel(*panel_);
    Frame(200);
    SettlePanel(*panel_);
  }
  // Aims 5 px right of the knob's place for the position. That gives distances of 5, 41, 77 and
  // 113 px, which fall under positions 0, 1, 2 and 3 by the thresholds tested above.
  void ClickSlider(std::int32_t slider, std::int32_t position) {
    CLevelSlider* s = Page()->Slider(slider);
    const CPoint at = s->GetAbsolutePosition();
    Click(at.x + ls::KnobOffset(position) + 5, at.y + 10);
    Frame(16);
  }
  // Same point as ClickSlider, but only a mouse move is posted, so no button press reaches the
  // slider.
  void HoverSlider(std::int32_t slider, std::int32_t position) {
    CLevelSlider* s = Page()->Slider(slider);
    const CPoint at = s->GetAbsolutePosition();
    PostMouse(toolkit_test::win::WM_MOUSEMOVE, at.x + ls::KnobOffset(position) + 5, at.y + 10);
    Frame(16);
  }
  void CloseCommand() {
    for (std::int32_t i = 0; i < 10 && ActiveCommand() == yu::kCommand; ++i) Frame(200);
  }

  // Has no effect until the next BuildWorld.
  bool preset_ = false;
  CStrategyYusouCmdCtrl* panel_ = nullptr;
  CKyoten* corpsBase_ = nullptr;
};

TEST_F(YusouPanelTest, TheSliderHintsNameTheRatesAtTheKnobsPlaces) {
  preset_ = true;
  BuildWorld();
  Open(*panel_);
  ASSERT_FALSE(panel_->IsUnavailable()) << panel_->GetDisabledReason();
  PickAt(corpsBase_, 500, 600);
  ASSERT_NE(Page(), nullptr);
  for (std::int32_t position = 0; position < ls::kPositions; ++position) {
    SCOPED_TRACE(position);
    HoverSlider(0, position);
    ASSERT_FALSE(Page()->Hint()->HasState(widget_state::kHidden));
    // Position 0 has a text of its own; the other positions share 17774.
    EXPECT_STREQ(Page()->Hint()->GetText(), Msg(position == 0 ? 17775 : 17774).c_str());
    // Both x values are relative to the page, so the hint for position 2 has to stand 72 px right
    // of the slider's left edge.
    EXPECT_EQ(Page()->Hint()->x, Page()->Slider(0)->x + position * 36);
  }
}

TEST_F(YusouPanelTest, TheGoodsIconsNameTheirResourcesUnderThePointer) {
  preset_ = true;
  BuildWorld();
  Open(*panel_);
  PickAt(corpsBase_, 500, 600);
  ASSERT_NE(Page(), nullptr);
  std::vector<const CResourceIconWidget*> icons;
  // The icons are collected in child order, which the name lookup below relies on: the two icons
  // of one resource follow each other, so index 5 gives names[2], "Horses".
  for (widget* w = Page()->FirstChild(); w != nullptr; w = w->NextSibling())
    if (const auto* icon = dynamic_cast<const CResourceIconWidget*>(w)) icons.push_back(icon);
  // Gold, supplies, horses, muskets, each on the left and on the right.
  const char* const names[] = {"Gold", "Supplies", "Horses", "Muskets"};
  // Fatal, because more than 8 icons would make i / 2 run past the four names.
  ASSERT_EQ(icons.size(), 8u);
  for (std::size_t i = 0; i < icons.size(); ++i) {
    SCOPED_TRACE(i);
    const CPoint at = icons[i]->GetAbsolutePosition();
    PostMouse(toolkit_test::win::WM_MOUSEMOVE, at.x + 10, at.y + 10);
    Frame(16);
    EXPECT_TRUE(icons[i]->GetTooltip()->IsActive());
    EXPECT_EQ(icons[i]->GetTooltip()->GetText(), names[i / 2]);
  }
}

TEST_F(YusouPanelTest, OkWaitsForALevelOrDeleteWhenEveryLevelOfADestinationIs0) {
  preset_ = true;
  // Each round builds its own world and opens the panel again, so the second starts with OK
  // disabled as the first did.
  for (bool byDelete : {false, true}) {
    SCOPED_TRACE(byDelete);
    BuildWorld();
    Open(*panel_);
    PickAt(corpsBase_, 500, 600);
    ASSERT_NE(Page(), nullptr);
    EXPECT_FALSE(Page()->Button(yu::kOk)->IsEnabled());
    if (byDelete) {
      Press(yu::kDelete);
    } else {
      ClickSlider(0, 1);
      EXPECT_EQ(Page()->Slider(0)->GetLevel(), 1);
      // The knob's x is relative to its slider: one step is 36 px.
      EXPECT_EQ(Page()->Slider(0)->Knob()->x, 36);
    }
    EXPECT_TRUE(Page()->Button(yu::kOk)->IsEnabled());
    // Cancel, then OnFinish and the wait for the command to close, so that the next round can open
    // the panel afresh.
    Press(yu::kCancel);
    panel_->OnFinish();
    CloseCommand();
  }
}

TEST_F(YusouPanelTest, AutomaticModeDisablesTheSlidersSettingsAndDeleteInStyle14) {
  preset_ = true;
  BuildWorld();
  Open(*panel_);
  PickAt(corpsBase_, 500, 600);
  ASSERT_NE(Page(), nullptr);
  // Checked before the button is pressed, so that the disabled sliders below can be put down to
  // automatic mode.
  EXPECT_TRUE(Page()->Slider(0)->IsEnabled());
  Press(yu::kAuto);
  ASSERT_TRUE(panel_->Settings().automatic);
  for (std::int32_t i = 0; i < yu::kSliderCount; ++i) EXPECT_FALSE(Page()->Slider(i)->IsEnabled());
  EXPECT_FALSE(Page()->Button(yu::kSettings)->IsEnabled());
  EXPECT_FALSE(Page()->Button(yu::kDelete)->IsEnabled());
  EXPECT_EQ(Page()->Label(yu::kFirstAmount)->GetTextStyle(), yu::kAutomaticStyle);
  EXPECT_EQ(Page()->Label(yu::kDestination)->GetTextStyle(), yu::kAutomaticStyle);
}

TEST_F(YusouPanelTest, APageNearAnEdgeStaysInsideAndBelowTheTopBand) {
  Open(*panel_);
  PickAt(corpsBase_, 1279, 10);
  ASSERT_NE(Page(), nullptr);
  const CSize screen = GetUiHost().GetScreenSize();
  // The click at x 1279 leaves no room to the right, so the page is moved back until its right
  // edge is 5 px from the screen's.
  EXPECT_EQ(Page()->x, screen.cx - yu::kWidth - 5);
  // The click at y 10 lies above the lowest y allowed, which then becomes the page's y.
  EXPECT_EQ(Page()->y, TopBarHeight() + 85);
}

TEST_F(YusouPanelTest, OkWritesTheInstructionApplyYusouSettingsWrites) {
  Open(*panel_);
  PickAt(corpsBase_, 500, 600);
  ASSERT_NE(Page(), nullptr);
  // There is no preset here, so the destination is picked through the panel: the button leaves the
  // page for the destination step, and picking the headquarters base names its corps.
  Press(yu::kSettings);
  ASSERT_EQ(panel_->GetStep(), yu::kDestinationStep);
  PickAt(base_, 400, 400);
  SettlePanel(*panel_);
  Frame(200);
  SettlePanel(*panel_);
  ASSERT_NE(Page(), nullptr) << "the page comes back";
  EXPECT_EQ(panel_->Settings().destination, lordCorps_);
  ClickSlider(0, 2);
  Press(yu::kOk);
  EXPECT_EQ(Page(), nullptr);
  EXPECT_EQ(otherCorps_->GetTransportPartner(), lordCorps_);
  // Read now, because BuildWorld below replaces the corps' instruction.
  const std::vector<std::int32_t> written = {
      otherCorps_->GetTransportLevel(TransportGood::Gold),
      otherCorps_->GetTransportLevel(TransportGood::Horses),
      otherCorps_->GetTransportLevel(TransportGood::Supplies),
      otherCorps_->GetTransportLevel(TransportGood::Muskets)};
  panel_->OnFinish();
  CloseCommand();
  // Taken after the command has closed and before the rebuild, so it holds the state the panel
  // finally leaves.
  const fixtures::WorldBodyImage panelImage = fixtures::CaptureWorldBody();

  BuildWorld();
  YusouSettings s;
  SetYusouSource(s, corpsBase_, 0, 0);
  SetYusouDestination(s, base_);
  // Every level is set explicitly, so the result does not depend on what choosing the source and
  // destination put there.
  for (TransportGood good : yu::kSliderGoods) SetYusouLevel(s, good, 0);
  SetYusouLevel(s, TransportGood::Gold, 2);
  ApplyYusouSettings(s);
  EXPECT_EQ(written, (std::vector<std::int32_t>{2, 0, 0, 0}));
  // The levels alone would not show a side effect elsewhere; the comparison of the world body
  // does.
  EXPECT_TRUE(fixtures::CaptureWorldBody().bytes == panelImage.bytes) << ::testing::PrintToString(
      fixtures::DescribeBodyDifferences(panelImage, fixtures::CaptureWorldBody()));
}

}  // namespace
