// The secret talks panel (command 35) over the command panels' world, clan 7's bases 23..25
// within stratagem range: the refusals at the opening, the target list in its order, the
// emissary list in its order, Execute waiting for a change, Relieve asking while the target
// is discontented and emptying the emissary's rows, and leaving without executing moves no
// gold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/command/panels/stratagem/mitsudan_cmd_ctrl.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/column_desc.h"
#include "tests/game/screens/command/panels/stratagem/tribe_panel_world.h"

namespace {

namespace pw = panel_wizard;
namespace sw = strategy_wizard;

// The fixture writes this value into the cost parameter, so the expected gold in the tests follows
// from the same constant.
constexpr std::int32_t kTalksFee = 700;
constexpr std::int32_t kRelieveQuestion = 17249;

// The fixture places two targets at Base(4) and one possible emissary at base_. Tests either walk
// the panel's pages to the confirmation or first start talks through the order functions, so that
// the panel opens on an emissary already at work.
class MitsudanPanelTest : public tribe_panel_test::TribePanelTest {
 protected:
  void SetUp() override {
    TribePanelTest::SetUp();
    // The range is set so wide that distance does not keep a target out; the refusal test later
    // lowers it to 0 to get the opposite case.
    params_.Set(ParamId::CHUUSEI_H07ZV_BLUE_BORDER, 10)
        .Set(ParamId::KEIRYAKU_H07ZV_JIKKOU_RANGE, 100000)
        .Set(ParamId::GAIKOU_H07_KOUSHOU_SPEED, 16)
        .Set(ParamId::KEIRYAKU_H07ZV_MITSUDAN_COMMAND_COST, kTalksFee)
        .Set(ParamId::KEIRYAKU_H07ZV_HANSHIN_NEGLECT_MONTH, 3)
        .Set(ParamId::KEIRYAKU_H07ZV_HANSHIN_INCREASE_SLOW, 10)
        .Set(ParamId::KEIRYAKU_H07ZV_HANSHIN_INCREASE_FAST, 3);
    lordCorps_->SetHeadquarters(base_);
    // The 40 here and the 60 of second_ decide the order of the target list: second_ is expected
    // in front, although target_ is placed first.
    target_ = world_.PlaceStratagemOfficer(100, Base(4), 40, 0);
    second_ = world_.PlaceStratagemOfficer(101, Base(4), 60, 0);
    envoy_ = Resident(30, base_, 80);
  }
  CStrategyMitsudanCmdCtrl* Talks() const { return static_cast<CStrategyMitsudanCmdCtrl*>(panel_); }
  // The result is null while another page is shown, such as the emissary list. Tests use that to
  // tell whether the panel is back on the confirmation.
  CMitsudanConfirmWidget* Confirm() const { return dynamic_cast<CMitsudanConfirmWidget*>(Page()); }
  // Open, take the "List" and choose the target.
  CMitsudanConfirmWidget* ReachConfirmation(CBushou* target) {
    Open<CStrategyMitsudanCmdCtrl>();
    // EXPECT is used because the gtest ASSERT macros return without a value and cannot stand in a
    // function that returns a pointer. Callers check the returned page for null instead.
    EXPECT_EQ(Talks()->GetStep(), pw::kTargetStep) << Talks()->GetDisabledReason();
    Talks()->OnListButton();
    Settle();
    // The target list runs under kOfficerStep as well, so the step alone does not tell it from the
    // emissary list; IsChoosingEmissary does.
    EXPECT_EQ(Talks()->GetStep(), pw::kOfficerStep);
    ChooseOfficers({target});
    EXPECT_EQ(Talks()->GetStep(), pw::kConfirmStep);
    return Confirm();
  }
  bool ExecuteEnabled() const {
    // A button that is hidden or missing counts as not enabled, so a false result does not by
    // itself mean that the button is shown greyed out.
    const CCommandOptionWidget* bar = Talks()->GetBarButton(sw::kExecute);
    return Talks()->IsBarButtonShown(sw::kExecute) && bar != nullptr && bar->IsButtonEnabled();
  }
  // Appoint, the emissary chosen on the list, back on the confirmation.
  void Appoint(CBushou* emissary) {
    Confirm()->OnButtonClick(CMitsudanConfirmWidget::kAppoint);
    Settle();
    // ChooseOfficers works on whatever list is open, so this makes sure the officer is chosen as
    // the emissary and not as a target. A failure ends just this helper, hence the HasFatalFailure
    // checks in the tests.
    ASSERT_TRUE(Talks()->IsChoosingEmissary());
    ChooseOfficers({emissary});
    ASSERT_NE(Confirm(), nullptr);
  }
  static std::string RowText(const CMitsudanConfirmWidget* page, CMitsudanConfirmWidget::Row row) {
    const framed_text_widget* label = page->InfoRow(row)->GetValueLabel();
    // A missing label and a null text both read as an empty string, as building a std::string from
    // null is undefined. Tests that compare two texts therefore also check that the row is not
    // empty.
    const char* text = label != nullptr ? label->GetText() : nullptr;
    return text != nullptr ? text : "";
  }

  CBushou* target_ = nullptr;
  CBushou* second_ = nullptr;
  CBushou* envoy_ = nullptr;
};

TEST_F(MitsudanPanelTest, WhileOpenTheCameraShowsTheRangeAndTheGarrisonCountsTheDiscontented) {
  KeepOneCastle();
  // The mode has to be off beforehand, or the later check would not show that the opening turned
  // it on.
  ASSERT_FALSE(GarrisonInStratagemMode());
  Open<CStrategyMitsudanCmdCtrl>();
  ASSERT_EQ(Talks()->GetStep(), pw::kTargetStep) << Talks()->GetDisabledReason();
  EXPECT_EQ(SettledZoomLevel(), 3) << "the zoom of the stratagem commands, not of one castle";
  EXPECT_TRUE(GarrisonInStratagemMode());
  // Opening command 0 closes the running one. The panel object remains and can still be asked
  // whether it is running.
  CStrategyCmdContext::Instance6().OpenCommand(0);
  Settle();
  EXPECT_FALSE(Talks()->IsRunning());
  EXPECT_FALSE(GarrisonInStratagemMode()) << "closing the command ends the count";
}

TEST_F(MitsudanPanelTest, TheOpeningRefusesWithoutAClanInRangeOrTheFee) {
  // Each row breaks one condition and meets the other: range 0 with 10000 gold, then the full
  // range with 699 gold against a fee of 700.
  const struct {
    std::int32_t range, gold;
    std::string speech;
  } cases[] = {{0, 10000, "msg 15690"}, {100000, kTalksFee - 1, "msg 15686"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speech);
    // The world is rebuilt before the values are set, so that each case starts afresh and its
    // range and gold apply to the new corps.
    Rebuild();
    params_.Set(ParamId::KEIRYAKU_H07ZV_JIKKOU_RANGE, c.range);
    lordCorps_->SetGold(c.gold);
    ui_->boxes.clear();
    ui_->msgIds.clear();
    Open<CStrategyMitsudanCmdCtrl>();
    EXPECT_EQ(Speech(), (std::vector<std::string>{c.speech}));
    EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);
  }
  // The ids are cleared in each round, so at this point they come from the last case, the one
  // short of gold.
  EXPECT_NE(std::find(ui_->msgIds.begin(), ui_->msgIds.end(), 15686), ui_->msgIds.end());
}

TEST_F(MitsudanPanelTest, TheListShowsEveryTargetInItsOrderAndAppointListsTheEmissaries) {
  Open<CStrategyMitsudanCmdCtrl>();
  Talks()->OnListButton();
  Settle();
  GameList<CBushou*> expected = Talks()->GetTargets();
  // The expected list is sorted with the game's own function, which checks that the panel uses
  // that order. The check for second_ in front does not depend on the function and fixes the
  // direction.
  SortMitsudanTargets(lordCorps_, expected);
  EXPECT_EQ(PageOfficers(), std::vector<CBushou*>(expected.begin(), expected.end()));
  EXPECT_EQ(PageOfficers().front(), second_) << "the most discontented first";
  ChooseOfficers({target_});
  ASSERT_NE(Confirm(), nullptr);
  EXPECT_FALSE(ExecuteEnabled()) << "nothing changed yet";
  // The target has no emissary yet, so there is nobody to relieve.
  EXPECT_FALSE(Confirm()->GetButton(CMitsudanConfirmWidget::kRelieve)->IsEnabled());
  Confirm()->OnButtonClick(CMitsudanConfirmWidget::kAppoint);
  Settle();
  GameList<CBushou*> emissaries = CollectMitsudanEmissaries(Talks()->GetChoice());
  SortMitsudanEmissaries(target_, emissaries);
  EXPECT_EQ(PageOfficers(), std::vector<CBushou*>(emissaries.begin(), emissaries.end()));
  EXPECT_EQ(Guide(), "msg 17229");
}

TEST_F(MitsudanPanelTest, TheListButtonUnderTheTopBarListsEveryTargetAndGoesWithTheMapStep) {
  Open<CStrategyMitsudanCmdCtrl>();
  ASSERT_EQ(Talks()->GetStep(), pw::kTargetStep);
  ExpectListButtonAtItsPlace(Talks()->GetListButton());
  if (HasFatalFailure()) return;
  ClickListButton(Talks()->GetListButton());
  if (HasFatalFailure()) return;
  EXPECT_EQ(Talks()->GetStep(), pw::kOfficerStep);
  EXPECT_EQ(PageOfficers().size(), Talks()->GetTargets().size());
  // On the list page the button is hidden but still has its holder; the holder goes away when the
  // command closes, as the last check shows.
  EXPECT_TRUE(Talks()->GetListButton().GetHolder()->HasState(widget_state::kHidden));
  CStrategyCmdContext::Instance6().OpenCommand(0);
  Settle();
  EXPECT_EQ(Talks()->GetListButton().GetHolder(), nullptr) << "released with the command";
}

TEST_F(MitsudanPanelTest, TheSameEmissaryKeepsExecuteOffAndRelieveAsksAndEmptiesTheRows) {
  // Talks already run with the envoy.
  MitsudanChoice running = BeginMitsudanChoice(lordCorps_, target_);
  ASSERT_TRUE(PickMitsudanEmissary(running, envoy_));
  // Talks are started in three steps: begin the choice for the target, pick the emissary, issue
  // the order. The panel then finds envoy_ as the current emissary when it opens.
  ASSERT_EQ(IssueMitsudanOrder(running), mitsudan::kStarted);
  // The gold is read after the order was issued, so the fee already paid stays out of the later
  // comparison.
  const std::int32_t gold = lordCorps_->GetGold();
  CMitsudanConfirmWidget* page = ReachConfirmation(target_);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Talks()->GetChoice().current, envoy_);
  EXPECT_FALSE(ExecuteEnabled()) << "the same emissary";
  EXPECT_EQ(RowText(page, CMitsudanConfirmWidget::kAssigned), envoy_->GetName());
  EXPECT_FALSE(RowText(page, CMitsudanConfirmWidget::kPlannedCompletion).empty());

  ui_->questions.clear();
  page->OnButtonClick(CMitsudanConfirmWidget::kRelieve);
  // Nothing stands in refused, so the question is answered with Yes and the rows are emptied at
  // once, before Execute is pressed.
  EXPECT_EQ(ui_->questions, (std::vector<std::int32_t>{kRelieveQuestion}));
  for (const auto row :
       {CMitsudanConfirmWidget::kAssigned, CMitsudanConfirmWidget::kEmissaryIntelligence,
        CMitsudanConfirmWidget::kRelative, CMitsudanConfirmWidget::kEmissaryIdeals,
        CMitsudanConfirmWidget::kEmissaryTrade, CMitsudanConfirmWidget::kPlannedCompletion})
    EXPECT_EQ(RowText(page, row), "") << row;
  EXPECT_FALSE(page->GetButton(CMitsudanConfirmWidget::kRelieve)->IsEnabled());
  // Execute depends on a difference from the running talks: it is off with the same emissary and
  // comes on when he is taken away.
  EXPECT_TRUE(ExecuteEnabled()) << "ending the talks is a change";
  EXPECT_EQ(lordCorps_->GetGold(), gold) << "nothing moves before the confirmation";
}

// The target's required loyalty and ideals and the emissary's ideals and emissary mark are the
// officer columns' texts (REQ Loyalty, Ideals, Emissary); the name plates show the target and the
// emissary, the emissary's empty without one; the target's discontent stands as a number.
TEST_F(MitsudanPanelTest, TheRowsAreTheColumnTextsAndThePlatesShowTheTargetAndTheEmissary) {
  auto column = [](std::int32_t id, CBushou* officer) -> std::string {
    return GetColumnCellText(*GetBushouColumn(id), officer);
  };
  // The trait is switched off first so that the emissary mark starts out empty; it is switched on
  // further down to show that the mark follows it.
  envoy_->SetTokusei(111, 0);
  MitsudanChoice running = BeginMitsudanChoice(lordCorps_, target_);
  ASSERT_TRUE(PickMitsudanEmissary(running, envoy_));
  ASSERT_EQ(IssueMitsudanOrder(running), mitsudan::kStarted);
  CMitsudanConfirmWidget* page = ReachConfirmation(target_);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(RowText(page, CMitsudanConfirmWidget::kRequiredLoyalty), column(49, target_));
  // Two empty texts would also be equal, so the comparison above counts only together with this
  // check.
  EXPECT_FALSE(RowText(page, CMitsudanConfirmWidget::kRequiredLoyalty).empty());
  EXPECT_EQ(RowText(page, CMitsudanConfirmWidget::kIdeals), column(47, target_));
  EXPECT_FALSE(RowText(page, CMitsudanConfirmWidget::kIdeals).empty());
  EXPECT_EQ(RowText(page, CMitsudanConfirmWidget::kEmissaryIdeals), column(47, envoy_));
  EXPECT_FALSE(RowText(page, CMitsudanConfirmWidget::kEmissaryIdeals).empty());
  EXPECT_EQ(RowText(page, CMitsudanConfirmWidget::kEmissaryTrade), "");
  using P = CMitsudanConfirmWidget;
  EXPECT_STREQ(page->PlateName(P::kTargetPlate), target_->GetNameTwoLines());
  ASSERT_GT(target_->hanshin, 0);
  EXPECT_EQ(page->DiscontentText(), std::to_string(target_->hanshin));
  EXPECT_STREQ(page->PlateName(P::kEmissaryPlate), envoy_->GetNameTwoLines());
  // Refreshing with null shows the page as it looks without an emissary, and the name plate has to
  // lose its old text.
  page->RefreshMitsudanConfirm(nullptr);
  EXPECT_STREQ(page->PlateName(P::kEmissaryPlate), "");
  envoy_->SetTokusei(111, 1);
  // The trait was changed on the officer, not on the page, so the page is refreshed before the row
  // is read again.
  page->RefreshMitsudanConfirm(envoy_);
  EXPECT_EQ(RowText(page, CMitsudanConfirmWidget::kEmissaryTrade), "\xCC")
      << "an emissary by trade";
}

TEST_F(MitsudanPanelTest, ANoToRelieveKeepsTheEmissaryAndHisRows) {
  MitsudanChoice running = BeginMitsudanChoice(lordCorps_, target_);
  ASSERT_TRUE(PickMitsudanEmissary(running, envoy_));
  ASSERT_EQ(IssueMitsudanOrder(running), mitsudan::kStarted);
  CMitsudanConfirmWidget* page = ReachConfirmation(target_);
  ASSERT_NE(page, nullptr);
  // The question is asked while the target is discontented, so a value of 0 would leave the
  // refusal below untested.
  ASSERT_GT(target_->hanshin, 0);
  ui_->refused.push_back(kRelieveQuestion);
  page->OnButtonClick(CMitsudanConfirmWidget::kRelieve);
  EXPECT_EQ(ui_->questions, (std::vector<std::int32_t>{kRelieveQuestion}));
  EXPECT_EQ(Talks()->GetChoice().current, envoy_);
  EXPECT_EQ(RowText(page, CMitsudanConfirmWidget::kAssigned), envoy_->GetName());
  EXPECT_TRUE(page->GetButton(CMitsudanConfirmWidget::kRelieve)->IsEnabled());
  EXPECT_FALSE(ExecuteEnabled()) << "nothing changed";
}

TEST_F(MitsudanPanelTest, ADevelopmentOfficerAsEmissaryIsAskedForAndNoKeepsTheEmissaryList) {
  base_->SetKokudakaMax(1000);
  base_->SetKaihatsuBushou(envoy_);
  ASSERT_TRUE(envoy_->IsKaihatsuBushou());
  ASSERT_NE(ReachConfirmation(target_), nullptr);
  // The Appoint helper is not used here, because it expects to end on the confirmation, while a No
  // has to leave the panel on the emissary list.
  Confirm()->OnButtonClick(CMitsudanConfirmWidget::kAppoint);
  Settle();
  ui_->questions.clear();
  ui_->refused.push_back(panel_values::kKaihatsuLeavingQuestion);
  ChooseOfficers({envoy_});
  EXPECT_EQ(ui_->questions, (std::vector<std::int32_t>{panel_values::kKaihatsuLeavingQuestion}));
  EXPECT_TRUE(Talks()->IsChoosingEmissary()) << "the emissary list again";
  EXPECT_EQ(Confirm(), nullptr);
  EXPECT_NE(dynamic_cast<CStrategySelListPage*>(Page()), nullptr);
  // The officer must not enter the choice before the question is answered with Yes.
  EXPECT_EQ(Talks()->GetChoice().current, nullptr);
  // Let go this time: he is the emissary, and the post stays his until the talks start.
  ui_->refused.clear();
  // The emissary list is still open after the No, so the officer can be chosen again without
  // another click on Appoint.
  ChooseOfficers({envoy_});
  ASSERT_NE(Confirm(), nullptr);
  EXPECT_EQ(Talks()->GetChoice().current, envoy_);
  EXPECT_TRUE(ExecuteEnabled());
}

TEST_F(MitsudanPanelTest, StartedTalksCompleteTheTutorialsStep) {
  // The tutorial is put at its step before the panel opens, so that the started talks can complete
  // it.
  TutorialAtStep(9);
  ASSERT_NE(ReachConfirmation(target_), nullptr);
  Appoint(envoy_);
  if (HasFatalFailure()) return;
  Talks()->OnExecute();
  Settle();
  ASSERT_EQ(CountOrders(16), 1);
  EXPECT_TRUE(TutorialStepDone(9));
}

TEST_F(MitsudanPanelTest, LeavingWithoutExecutingMovesNoGold) {
  const std::int32_t gold = lordCorps_->GetGold();
  CMitsudanConfirmWidget* page = ReachConfirmation(target_);
  ASSERT_NE(page, nullptr);
  Appoint(envoy_);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Talks()->GetChoice().current, envoy_);
  EXPECT_TRUE(ExecuteEnabled());
  EXPECT_EQ(lordCorps_->GetGold(), gold);
  // One step back from the confirmation, even with an emissary appointed, closes the whole command
  // and not just the page.
  Talks()->OnBack();
  Settle();
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);
  EXPECT_EQ(lordCorps_->GetGold(), gold);
  EXPECT_EQ(CountOrders(16), 0);
}

TEST_F(MitsudanPanelTest, ExecutingStartsTheTalksAndTheCommandGoesOnAtTheMap) {
  const std::int32_t gold = lordCorps_->GetGold();
  ASSERT_NE(ReachConfirmation(target_), nullptr);
  Appoint(envoy_);
  if (HasFatalFailure()) return;
  ui_->boxes.clear();
  Talks()->OnExecute();
  Settle();
  EXPECT_EQ(CountOrders(16), 1);
  // The fee is taken at the execution: appointing alone left the gold unchanged in the test above,
  // and here it falls by 700.
  EXPECT_EQ(lordCorps_->GetGold(), gold - kTalksFee);
  EXPECT_EQ(Speech().front(), "msg 15691");
  // The panel stays open and returns to the choice of a target, so more talks can be started
  // without opening the command again.
  EXPECT_EQ(Talks()->GetStep(), pw::kTargetStep);
}

}  // namespace

namespace {

TEST_F(MitsudanPanelTest, AnAppointmentThroughThePanelAsThroughTheOrder) {
  // Both runs start from a rebuilt world, since the byte comparison at the end would also show
  // differences left over from the setup.
  Rebuild();
  ASSERT_NE(ReachConfirmation(target_), nullptr);
  Appoint(envoy_);
  if (HasFatalFailure()) return;
  ui_->boxes.clear();
  Talks()->OnExecute();
  Settle();
  // The trace is taken before the second Rebuild clears away the result of the panel's run.
  const panel_world_test::CommandTrace panel = Trace(16);
  EXPECT_EQ(panel.orders, 1);

  Rebuild();
  // The messages of the first run are dropped, so the second trace holds just the speech of the
  // directly issued order.
  ui_->boxes.clear();
  MitsudanChoice choice = BeginMitsudanChoice(lordCorps_, target_);
  ASSERT_TRUE(PickMitsudanEmissary(choice, envoy_));
  EXPECT_EQ(IssueMitsudanOrder(choice), mitsudan::kStarted);
  const panel_world_test::CommandTrace headless = Trace(16);
  EXPECT_TRUE(panel.world == headless.world) << "the world bytes differ";
  EXPECT_EQ(panel.speech, headless.speech);
  EXPECT_EQ(panel.gold, headless.gold);
  EXPECT_EQ(panel.ledger, headless.ledger);
}

}  // namespace
