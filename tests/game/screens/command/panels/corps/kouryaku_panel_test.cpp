// The conquest-directive panel driven over the panel world: the corps pick's refusal of the
// lord's own corps, the page placed beside the click and inside the right edge, the buttons a
// restricted corps keeps, a right click during a target pick bringing the page back where it
// was, and confirm, cancel and a right click on the page against ApplyKouryakuSettings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/command/strategy/map_page_placement.h"
#include "game/save/system_config.h"
#include "game/screens/command/panels/corps/kouryaku_cmd_ctrl.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/dialogs/screen_layout.h"
#include "tests/game/screens/command/panels/corps_panel_fixture.h"

namespace {

namespace kp = kouryaku_panel;

// The lord (10) commands the lord's corps 30 from headquarters 20; corps 31, led by officer
// 11, holds base 21.
class KouryakuPanelTest : public panel_test::PanelWorldTest {
 protected:
  void SetUp() override {
    PanelWorldTest::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so it is
    // checked again here; without the check the panel would be made over a fixture that is not
    // ready.
    if (IsSkipped() || HasFatalFailure()) return;
    // A copy of the whole option set, taken before the next line changes one of them, for TearDown
    // to write back.
    options_ = CSystemConfig::GetInstance().GetOptions();
    CSystemConfig::GetInstance().GetOptions().Set(strategy_wizard::kRightClickBackOption, 1);
    panel_ = MakePanel<CStrategyKouryakuCmdCtrl>();
  }
  void TearDown() override {
    CSystemConfig::GetInstance().GetOptions() = options_;
    PanelWorldTest::TearDown();
  }
  void ArrangeWorld() override {
    player_->SetDaimyou(leader_);
    lordCorps_->SetCommander(leader_);
    lordCorps_->SetActive(true);
    corpsBase_ = MemberBase(21, otherCorps_);
    commander_ = Officer(11, corpsBase_, otherCorps_);
    otherCorps_->AddOfficer(commander_);
    otherCorps_->SetCommander(commander_);
    // Read while the world is being arranged, so a test that changes active_ has to call
    // BuildWorld again before it takes effect.
    otherCorps_->SetActive(active_);
  }
  void Hover(CKyoten* base) {
    CEntityRef ref;
    ref.SetKyoten(base);
    screen_->Tracker().SetHovered(ref);
    panel_->Picker()->Refresh();
  }
  // The hovered base decides which corps is picked; x and y only decide where the page opens. That
  // is why the same base can be picked with clicks far apart on the screen.
  void PickAt(CKyoten* base, std::int32_t x, std::int32_t y) {
    Hover(base);
    panel_->Picker()->Click(x, y);
    Frame(16);
  }
  // Settled twice with a long frame between, so that a transition starting only after the first
  // has ended is run out too.
  void Settle() {
    SettlePanel(*panel_);
    Frame(200);
    SettlePanel(*panel_);
  }
  std::string Guide() const {
    CWizardProgressBar* bar = panel_->GetProgressBar();
    return bar != nullptr && bar->GetGuideBar() != nullptr ? bar->GetGuideBar()->GetText() : "";
  }
  CSelectKouryakuWidget* Page() const { return panel_->SettingsPage(); }
  void ClickButton(std::int32_t i) {
    // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
    ASSERT_NE(Page(), nullptr);
    ClickWidget(*Page()->Button(i));
    Frame(16);
    Settle();
  }
  void CloseCommand() {
    // Bounded at ten frames, so a command that stays open ends the loop instead of hanging the
    // test.
    for (std::int32_t i = 0; i < 10 && ActiveCommand() == kp::kCommand; ++i) Frame(200);
  }
  // Corps 31's directive as the command loads it.
  std::vector<std::int32_t> Directive() const {
    // Read afresh from the world, so changes still pending on an open page do not show. Target and
    // assist become indices, -1 for none, which lets results be compared across a BuildWorld where
    // pointers could not be.
    KouryakuSettings s;
    LoadKouryakuSettings(s, corpsBase_, 0, 0);
    return {s.target != nullptr ? s.target->GetIndex() : -1,
            s.assist != nullptr ? s.assist->GetIndex() : -1,
            s.attackOthers,
            s.priority,
            s.appease,
            s.assimilate,
            s.changeLord,
            s.moveOfficer,
            s.innovation};
  }

  CSystemOptions options_;
  bool active_ = true;
  CStrategyKouryakuCmdCtrl* panel_ = nullptr;
  CKyoten* corpsBase_ = nullptr;
  CBushou* commander_ = nullptr;
};

TEST_F(KouryakuPanelTest, ABaseOfTheLordsOwnCorpsShows17707AndOpensNothing) {
  Open(*panel_);
  ASSERT_FALSE(panel_->IsUnavailable()) << panel_->GetDisabledReason();
  ASSERT_EQ(panel_->GetStep(), kp::kCorpsStep);
  Hover(base_);
  EXPECT_EQ(Guide(), Msg(17707));
  panel_->Picker()->Click(400, 400);
  Frame(16);
  EXPECT_EQ(Page(), nullptr);
}

TEST_F(KouryakuPanelTest, ThePageOpensBesideTheClickAndInsideTheRightEdge) {
  Open(*panel_);
  struct Case {
    std::int32_t x, y;
  };
  const CSize screen = GetUiHost().GetScreenSize();
  // The first click has room: the page stands at 500 - 252 = 248. The second would put it at 1270
  // - 252 = 1018, so it is held 509 left of the right edge instead.
  for (const Case c : {Case{500, 640}, Case{1270, 640}}) {
    SCOPED_TRACE(c.x);
    PickAt(corpsBase_, c.x, c.y);
    ASSERT_NE(Page(), nullptr);
    const MapPagePosition at =
        PlaceMapPage(kKouryakuPagePlacement, c.x, c.y, screen.cx, screen.cy, TopBarHeight());
    EXPECT_EQ(Page()->x, at.x);
    EXPECT_EQ(Page()->y, at.y);
    if (c.x > 1000) {
      EXPECT_EQ(Page()->x, screen.cx - 509);
    } else {
      EXPECT_EQ(Page()->x, c.x - 252);
    }
    // Closes the page so that the next case starts from the corps pick again.
    ClickButton(kp::kCancel);
    EXPECT_EQ(Page(), nullptr);
  }
}

TEST_F(KouryakuPanelTest, AnInactiveCorpsLedByAnotherKeepsOnlyTheUnrestrictedButtons) {
  active_ = false;
  // SetUp arranged the corps as active; the rebuild comes before Open so the command meets the
  // inactive one.
  BuildWorld();
  Open(*panel_);
  PickAt(corpsBase_, 500, 640);
  ASSERT_NE(Page(), nullptr);
  for (std::int32_t i = 0; i < kp::kButtonCount; ++i) {
    const bool kept =
        std::find(kp::kUnrestricted.begin(), kp::kUnrestricted.end(), i) != kp::kUnrestricted.end();
    EXPECT_EQ(Page()->Button(i)->IsEnabled(), kept) << i;
    if (!kept) EXPECT_EQ(Page()->HelpTextOf(i), kp::kRestrictedText) << i;
  }
}

TEST_F(KouryakuPanelTest, ARightClickDuringATargetPickBringsThePageBackWhereItWas) {
  Open(*panel_);
  PickAt(corpsBase_, 500, 640);
  ASSERT_NE(Page(), nullptr);
  // Kept by value, since Page() is null during the target pick.
  const CPoint at(Page()->x, Page()->y);
  ClickButton(kp::kSetTarget);
  EXPECT_EQ(Page(), nullptr);
  EXPECT_EQ(panel_->GetStep(), kp::kTargetStep);
  panel_->StepBack();
  Settle();
  ASSERT_NE(Page(), nullptr) << "the pick ends, not the command";
  EXPECT_EQ(CPoint(Page()->x, Page()->y), at);
  EXPECT_EQ(ActiveCommand(), kp::kCommand);
}

TEST_F(KouryakuPanelTest, ConfirmWritesAsTheExecutorAndCancelOrARightClickWriteNothing) {
  Open(*panel_);
  const std::vector<std::int32_t> before = Directive();
  // Cancel, then a right click on the page, each after a change on the page.
  for (bool rightClick : {false, true}) {
    PickAt(corpsBase_, 500, 640);
    ClickButton(kp::kAttackForbid);
    ClickButton(kp::kInnovationReduce);
    if (rightClick) {
      panel_->StepBack();
      Settle();
    } else {
      ClickButton(kp::kCancel);
    }
    EXPECT_EQ(Page(), nullptr);
    EXPECT_EQ(Directive(), before) << rightClick;
  }
  PickAt(corpsBase_, 500, 640);
  ClickButton(kp::kAttackForbid);
  ClickButton(kp::kInnovationReduce);
  ClickButton(kp::kConfirm);
  EXPECT_EQ(Page(), nullptr);
  EXPECT_EQ(panel_->GetStep(), kp::kCorpsStep) << "the next corps can be picked";
  const std::vector<std::int32_t> written = Directive();
  // Makes sure the confirmed values differ from the starting ones; otherwise the last comparison
  // would pass even if nothing had been written.
  EXPECT_NE(written, before);
  panel_->OnFinish();
  CloseCommand();

  // Back to the starting world, with corpsBase_ set anew by the arrangement. The same two changes,
  // attackOthers 1 and innovation 2, are then applied without the panel and must give the same
  // directive.
  BuildWorld();
  KouryakuSettings settings;
  LoadKouryakuSettings(settings, corpsBase_, 500, 640);
  settings.attackOthers = 1;
  settings.innovation = 2;
  ApplyKouryakuSettings(settings);
  EXPECT_EQ(Directive(), written);
}

}  // namespace
