// The diplomacy budget panel (command 27) over the survey map's world, where clan 7's lord
// stands at base 23: an envoy appointed and confirmed through the panel (hover, posted clicks
// on the map and the page, the officer page) leaves the same world, log, speech and gold as
// the built command with the same arguments; the page only previews the cost, and leaving it
// or the panel without confirming changes nothing; with the officer page open a right click
// closes only the list; hovering a refused residence explains it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_work.h"
#include "game/command/diplomacy/gaikou_orders.h"
#include "game/core/param_table.h"
#include "game/screens/command/panels/diplomacy/gaikou_yosan_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/gaikou_yosan_page.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/ui/shared/shinyou_panels.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/turn/game_state.h"
#include "tests/game/screens/command/panels/panel_world_fixture.h"
#include "tests/game/screens/command/wizard/wizard_sel_fixture.h"

namespace {

namespace gyp = gaikou_yosan_panel;
using YosanPage = CSelectGaikouYosanWidget;

// The monthly price put into the parameter table. Expected values are derived from it: with 10000
// gold the preview and the gold after confirming are both 10000 - 250 = 9750.
constexpr std::int32_t kBudgetWorkMoney = 250;
constexpr std::int32_t kBudgetGold = 10000;

// The helpers are void methods that use ASSERT, and a failed ASSERT leaves just the method it
// stands in. Tests and helpers therefore check HasFatalFailure() after such a call; without that
// they would run on with a null page or an unpicked target.
class GaikouYosanPanelTest : public panel_world_test::PanelWorldTest {
 protected:
  void SetUp() override {
    PanelWorldTest::SetUp();
    params_.Set(ParamId::GAIKOU_H07_WORK_MONEY, kBudgetWorkMoney);
    // The residence is accepted only while the rival's lord stands in it, so the rival needs a
    // lord before the command looks at base 3.
    rival_->SetDaimyou(rivalLeader_);
    world_.SetSeiryokuInPlay({player_, rival_});
    // Every other clan owning a map object is a diplomacy target of the player.
    player_->AddEffect(32, 1);
    // The command's gold is that of the player's corps, so the tests set and read lordCorps_ and
    // not the clan.
    world_.GameState().SetPlayerGundan(lordCorps_);
    lordCorps_->SetGold(kBudgetGold);
  }

  // Stays null except in the refusal test. The lambdas there capture this and read the member when
  // they run, so it may be filled in after the table that holds them is built.
  CSeiryoku* third_ = nullptr;

  // The cast is unchecked, so it holds only after Open<CStrategyGaikouYosanCmdCtrl>(). Tests also
  // call this after the command has closed, to see that its target was reset, and so rely on
  // panel_ still pointing to a live panel then.
  CStrategyGaikouYosanCmdCtrl* Budget() const {
    return static_cast<CStrategyGaikouYosanCmdCtrl*>(panel_);
  }
  CKyoten* Residence() { return Base(3); }
  // Null during the map step: confirming and cancelling both remove the page. Fetch it again after
  // a click instead of keeping the pointer.
  YosanPage* MainPage() const { return Budget()->GetMainPage(); }
  // The progress bar's guide line (the panel writes there whatever page is open).
  static std::string BarGuide() {
    const CWizardProgressBar* bar = wizard_test::HudProgressBar();
    // Without a bar the text is empty, so a comparison with a message fails as an ordinary
    // expectation instead of crashing on null.
    return bar != nullptr ? GuideTextOf(bar->GetGuideBar()) : std::string();
  }
  // Field 3 of the bar shows the gold with the pending choice already counted, while the corps's
  // own gold stays unchanged until the confirmation: 9750 here against 10000 there.
  static std::string BarGold() {
    const CWizardProgressBar* bar = wizard_test::HudProgressBar();
    const char* text = bar != nullptr ? bar->GetFieldValue(3) : nullptr;
    return text != nullptr ? text : "";
  }
  std::vector<CMeireiGaikouYosan*> BudgetOrders() const {
    std::vector<CMeireiGaikouYosan*> orders;
    GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
      // Finished orders are left out, so after a replacement the count is 1 even if the cancelled
      // order is still registered. The kind is tested before the push because the cast below
      // relies on it.
      if (order != nullptr && !order->IsFinished() && order->GetKind() == CMeireiGaikouYosan::kKind)
        orders.push_back(static_cast<CMeireiGaikouYosan*>(order));
    });
    return orders;
  }
  // A posted click on the centre of a widget, then frames for the page's fades.
  void ClickWidget(const widget* w) {
    ASSERT_NE(w, nullptr);
    const CPoint at = w->GetAbsolutePosition();
    // The position is the widget's top left corner, so half the size is added: a widget 100 wide
    // at x 40 is clicked at x 90.
    stage_->PostClick(at.x + w->width / 2, at.y + w->height / 2);
    // This short frame handles the posted click; the longer frames after it let a page opened or
    // closed by the click finish its fade before the test looks at it.
    stage_->RunFrame(16);
    RunFrames();
  }
  void ClickButton(YosanPage::Button button) {
    ASSERT_NE(MainPage(), nullptr);
    ClickWidget(MainPage()->GetButton(button));
  }
  void RunFrames() {
    for (int i = 0; i < 3; ++i) stage_->RunFrame(200);
  }
  // Open the command and pick the rival clan's residence on the map.
  void OpenOnResidence() {
    Open<CStrategyGaikouYosanCmdCtrl>();
    ASSERT_TRUE(Budget()->IsMapInputActive());
    // ClickMap() takes no target and acts on what was hovered last, so the hover must come first.
    // The guide text 18136 proves that the residence is accepted before the click relies on it.
    Hover(Residence());
    ASSERT_EQ(BarGuide(), "msg 18136");
    ClickMap();
    RunFrames();
    ASSERT_NE(MainPage(), nullptr);
    ASSERT_EQ(Budget()->GetTarget(), Residence());
  }
  // The built command alone: the envoy appointed on the residence and confirmed.
  void AppointThroughTheCommand(CBushou* officer) {
    CGaikouYosanCommand command;
    // State 0 means that the command may run. The steps then follow the panel's order: target,
    // officer, confirmation. Each result is asserted, so a refusal shows up here and not later as
    // a difference between two worlds.
    ASSERT_EQ(command.CheckCommandState(), 0);
    ASSERT_TRUE(command.PickTarget(Residence()));
    ASSERT_TRUE(command.SetPendingOfficer(officer));
    command.Confirm();
  }
  // The leader is the rival's envoy already; the panel opened on the residence.
  void OpenWithStandingEnvoy() {
    // The standing envoy comes from the command and not from the panel, so the panel meets him as
    // an order that already runs. His first month is paid here, which leaves 9750 gold.
    AppointThroughTheCommand(leader_);
    if (HasFatalFailure()) return;
    ASSERT_EQ(BudgetOrders().size(), 1u);
    OpenOnResidence();
    if (HasFatalFailure()) return;
    ASSERT_EQ(Budget()->GetStandingAgent(), leader_);
  }
  // "Appoint", then the officer chosen on the officer page.
  void Appoint(CBushou* officer) {
    // The click opens the officer list and hides the budget page behind it.
    ClickButton(YosanPage::kAppoint);
    CGaikouYosanBushouPage* list = Budget()->GetOfficerPage();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetList(), nullptr);
    const std::vector<void*> records{officer};
    // The officer is selected by his record and not by a click on a row, so the helper does not
    // depend on how the list is sorted or scrolled. The page is then told of the selection
    // directly.
    static_cast<CListCtrl<void>*>(list->GetList())
        ->FocusRecords(records.begin(), records.end(), true);
    list->OnSelectionChanged();
    RunFrames();
    // A selection closes the list by itself and leaves the officer pending; no order exists until
    // the confirm button is used.
    ASSERT_EQ(Budget()->GetOfficerPage(), nullptr);
    ASSERT_EQ(Budget()->GetPendingAgent(), officer);
  }
};

TEST_F(GaikouYosanPanelTest, AnEnvoyAppointedThroughThePanelAsThroughTheCommand) {
  // Both plays run on a rebuilt world.
  Rebuild();
  OpenOnResidence();
  if (HasFatalFailure()) return;
  EXPECT_STREQ(MainPage()->LabelText(YosanPage::kClanName), rival_->GetName());
  EXPECT_FALSE(MainPage()->GetButton(YosanPage::kConfirm)->IsEnabled()) << "nothing chosen yet";
  Appoint(leader_);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(MainPage()->GetButton(YosanPage::kConfirm)->IsEnabled());
  EXPECT_STREQ(MainPage()->LabelText(YosanPage::kCost), "250/month");
  EXPECT_EQ(lordCorps_->GetGold(), kBudgetGold) << "the page only previews the cost";
  EXPECT_EQ(BarGold(), std::to_string(kBudgetGold - kBudgetWorkMoney));
  ClickButton(YosanPage::kConfirm);
  if (HasFatalFailure()) return;
  EXPECT_EQ(MainPage(), nullptr);
  EXPECT_TRUE(Budget()->IsMapInputActive()) << "the map step again";
  // The trace has to be taken before Rebuild() replaces the world that it describes.
  const panel_world_test::CommandTrace panel = Trace(CMeireiGaikouYosan::kKind);
  EXPECT_EQ(panel.orders, 1);
  EXPECT_EQ(panel.gold, kBudgetGold - kBudgetWorkMoney);
  // This is the report for a first envoy; replacing a standing one reports 16094 instead.
  EXPECT_EQ(panel.speech, (std::vector<std::string>{"msg 16092"}));

  Rebuild();
  AppointThroughTheCommand(leader_);
  if (HasFatalFailure()) return;
  const panel_world_test::CommandTrace headless = Trace(CMeireiGaikouYosan::kKind);
  // Compared inside EXPECT_TRUE so that a mismatch prints the short message and not a dump of raw
  // bytes.
  EXPECT_TRUE(panel.world == headless.world) << "the world bytes differ";
  EXPECT_EQ(panel.log, headless.log);
  EXPECT_EQ(panel.speech, headless.speech);
  EXPECT_EQ(panel.gold, headless.gold);
  EXPECT_EQ(panel.ledger, headless.ledger);
}

TEST_F(GaikouYosanPanelTest, AppointThenRelieveOnThePageMovesNoGoldAndConfirmsNothing) {
  OpenOnResidence();
  if (HasFatalFailure()) return;
  Appoint(leader_);
  if (HasFatalFailure()) return;
  EXPECT_EQ(BarGold(), std::to_string(kBudgetGold - kBudgetWorkMoney));
  ClickButton(YosanPage::kRelieve);
  EXPECT_EQ(Budget()->GetPendingAgent(), nullptr);
  EXPECT_EQ(BarGold(), std::to_string(kBudgetGold)) << "the preview is given back";
  EXPECT_FALSE(MainPage()->GetButton(YosanPage::kConfirm)->IsEnabled());
  EXPECT_FALSE(MainPage()->GetButton(YosanPage::kRelieve)->IsEnabled());
  // Cleared so that the Speech() check below sees nothing but what Confirm() itself reports.
  ui_->boxes.clear();
  // Called directly because the disabled button would not pass a click on. With no standing and no
  // pending envoy the choice is unchanged, and the command must cope with that itself.
  Budget()->Confirm();
  EXPECT_EQ(lordCorps_->GetGold(), kBudgetGold);
  EXPECT_TRUE(BudgetOrders().empty());
  EXPECT_TRUE(Speech().empty()) << "an unchanged choice reports nothing";
}

TEST_F(GaikouYosanPanelTest, LeavingWithoutConfirmingChangesNothing) {
  // The world after the panel is opened on the residence and left without any choice; a
  // relief left pending must leave the same.
  std::vector<std::uint8_t> untouched;
  // "no choice" has to stay first: its pass fills the reference bytes that the other two are
  // compared with. The entries are std::string so that the comparisons with way below compare text
  // and not pointers.
  for (const std::string way : {"no choice", "the page's cancel", "the command backed out of"}) {
    SCOPED_TRACE(way);
    // A fresh world for each pass; otherwise the bytes would also carry what the pass before had
    // done.
    Rebuild();
    // The rival already has an envoy: he is the standing one.
    OpenWithStandingEnvoy();
    if (HasFatalFailure()) return;
    // Read after the standing envoy's first month was paid, so it is 9750. Relieving him previews
    // 9750 + 250 = 10000 on the bar while the corps keeps 9750.
    const std::int32_t gold = lordCorps_->GetGold();
    if (way != "no choice") {
      ClickButton(YosanPage::kRelieve);
      EXPECT_EQ(Budget()->GetPendingAgent(), nullptr);
      EXPECT_EQ(BarGold(), std::to_string(gold + kBudgetWorkMoney));
    }
    if (way == "the page's cancel") {
      ClickButton(YosanPage::kCancel);
      EXPECT_EQ(MainPage(), nullptr);
      EXPECT_TRUE(Budget()->IsMapInputActive());
    }
    // One step back ends the command in each of the three ways, whether the page is still open or
    // its cancel has already led back to the map step.
    Budget()->OnBack();
    Settle();
    EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr) << "the command closed";
    EXPECT_EQ(Budget()->GetTarget(), nullptr) << "the command's choice is closed";
    EXPECT_EQ(lordCorps_->GetGold(), gold);
    ASSERT_EQ(BudgetOrders().size(), 1u);
    EXPECT_EQ(BudgetOrders().front()->GetLeader(), leader_);
    if (untouched.empty())
      untouched = SaveWorld();
    else
      EXPECT_TRUE(SaveWorld() == untouched) << "the world bytes differ";
  }
}

TEST_F(GaikouYosanPanelTest, TheStandingEnvoyChosenAgainEnablesNothingAndAnotherReplacesHim) {
  CBushou* deputy = &world_.Bushou(12);
  // Status, corps, location and the base's resident list are set together so that they agree; the
  // deputy has to be an officer whom the officer page can offer.
  deputy->SetStatus(BushouStatus::General);
  deputy->SetGundan(lordCorps_);
  deputy->SetLocationKyoten(base_);
  base_->Residents(0)->push_back(deputy);
  OpenWithStandingEnvoy();
  if (HasFatalFailure()) return;
  const std::int32_t gold = lordCorps_->GetGold();
  EXPECT_TRUE(Budget()->GetTrustLegend()->HasState(widget_state::kHidden))
      << "the legend goes with the map step";
  // Choosing the standing envoy makes the pending choice equal to the present one, so there is
  // nothing to confirm.
  Appoint(leader_);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(MainPage()->GetButton(YosanPage::kConfirm)->IsEnabled());
  Appoint(deputy);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(MainPage()->GetButton(YosanPage::kConfirm)->IsEnabled());
  EXPECT_EQ(BarGold(), std::to_string(gold)) << "a replacement costs nothing more";
  // Drops what appointing the first envoy reported, so that the replacement's 16094 stands alone
  // in the check below.
  ui_->boxes.clear();
  ClickButton(YosanPage::kConfirm);
  EXPECT_FALSE(Budget()->GetTrustLegend()->HasState(widget_state::kHidden));
  ASSERT_EQ(BudgetOrders().size(), 1u) << "the old order is cancelled, a new one runs";
  EXPECT_EQ(BudgetOrders().front()->GetLeader(), deputy);
  EXPECT_EQ(lordCorps_->GetGold(), gold);
  EXPECT_EQ(Speech(), (std::vector<std::string>{"msg 16094"}));
}

TEST_F(GaikouYosanPanelTest, WithTheOfficerPageOpenARightClickClosesOnlyTheList) {
  const wizard_sel_test::ScopedSystemOption option(strategy_wizard::kRightClickBackOption, 1);
  OpenOnResidence();
  if (HasFatalFailure()) return;
  ClickButton(YosanPage::kAppoint);
  ASSERT_NE(Budget()->GetOfficerPage(), nullptr);
  EXPECT_EQ(BarGuide(), "msg 18138");
  // The budget page is hidden, not destroyed, while the list is open. Going back can therefore
  // show it again with its target kept.
  EXPECT_TRUE(MainPage()->HasState(widget_state::kHidden));
  Budget()->GetMapInput()->RightClickBack();
  RunFrames();
  EXPECT_EQ(Budget()->GetOfficerPage(), nullptr);
  ASSERT_NE(MainPage(), nullptr) << "the budget page stays";
  EXPECT_FALSE(MainPage()->HasState(widget_state::kHidden));
  EXPECT_EQ(Budget()->GetPendingAgent(), nullptr);
}

TEST_F(GaikouYosanPanelTest, HoveringARefusedResidenceShowsItsReason) {
  // Each refuse(true) sets up one reason and refuse(false) has to undo it completely. A leftover
  // would make the next case show the wrong message, and the check after the loop would no longer
  // find the residence valid.
  const struct {
    const char* name;
    std::function<void(bool)> refuse;
    std::int32_t guide;
  } cases[] = {
      {"not the lord's residence",
       [this](bool on) { rivalLeader_->SetLocationKyoten(on ? Base(4) : Residence()); }, 18133},
      {"severed",
       [this](bool on) {
         rival_->SetAttitude(on ? static_cast<std::int32_t>(GaikouStance::Danzetsu) : 0);
       },
       18130},
      {"no gold", [this](bool on) { lordCorps_->SetGold(on ? kBudgetWorkMoney - 1 : kBudgetGold); },
       18131},
      {"vassal of a third clan", [this](bool on) { rival_->SetSuzerain(on ? third_ : nullptr); },
       18135},
      {"the player serves a third clan",
       [this](bool on) {
         // Both clans get the same overlord. With the rival alone as his vassal the answer is
         // 18135, as in the case above; when the player serves him too it becomes 18301.
         player_->SetSuzerain(on ? third_ : nullptr);
         rival_->SetSuzerain(on ? third_ : nullptr);
       },
       18301},
      {"leader of a rival coalition",
       [this](bool on) {
         player_->SetRengou(on ? world_.World().GetRengou(0) : nullptr);
         rival_->SetRengou(on ? world_.World().GetRengou(1) : nullptr);
       },
       18465},
      {"no free officer",
       [this](bool on) {
         // Cleared in both directions first, so the same lambda also serves as the undo.
         ruleServices_.unavailable.clear();
         if (on) ruleServices_.unavailable = {leader_};
       },
       18134},
  };
  third_ = &world_.Seiryoku(8);
  world_.MakeSeiryokuValid(third_);
  world_.SetSeiryokuInPlay({player_, rival_, third_});
  // Both coalitions are made valid before the loop, because the coalition case merely assigns them
  // to the clans.
  world_.MakeRengouValid(world_.World().GetRengou(0), player_);
  world_.MakeRengouValid(world_.World().GetRengou(1), rival_);
  // Opened before any reason is set, since the command refuses to open without a month's gold. The
  // reasons then change under the open command and must be found anew at each hover.
  Open<CStrategyGaikouYosanCmdCtrl>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.refuse(true);
    Hover(Residence());
    EXPECT_EQ(BarGuide(), "msg " + std::to_string(c.guide));
    stage_->Host().sounds.clear();
    ClickMap();
    EXPECT_EQ(MainPage(), nullptr);
    EXPECT_EQ(stage_->Host().sounds, (std::vector<std::int32_t>{41}));
    c.refuse(false);
    // Moving off the residence makes the next case a new hover; off a residence the guide falls
    // back to 18133.
    Hover(nullptr);
    EXPECT_EQ(BarGuide(), "msg 18133");
  }
  Hover(Residence());
  EXPECT_EQ(BarGuide(), "msg 18136") << "valid again";
}

// The map step marks, every frame, the residences the command accepts; the player's free
// officer, asked once for all of them, decides only for clans without a running envoy.
TEST_F(GaikouYosanPanelTest, TheMapStepMarksTheResidencesTheCommandAccepts) {
  const std::vector<CKyoten*> residence{Residence()};
  Open<CStrategyGaikouYosanCmdCtrl>();
  // Hovering nothing lets the map step refresh its marks without a base under the pointer.
  Hover(nullptr);
  EXPECT_EQ(GetMapMarkerState().candidates, residence);
  ruleServices_.unavailable = {leader_};
  Hover(nullptr);
  EXPECT_TRUE(GetMapMarkerState().candidates.empty()) << "no free officer";
  // The officer must be free again for the appointment to accept him; he is made unavailable once
  // more only after his order runs.
  ruleServices_.unavailable.clear();
  AppointThroughTheCommand(leader_);
  if (HasFatalFailure()) return;
  ruleServices_.unavailable = {leader_};
  Hover(nullptr);
  EXPECT_EQ(GetMapMarkerState().candidates, residence) << "the clan's envoy runs";
}

TEST_F(GaikouYosanPanelTest, ThePageShowsTheRelationAndTheEnvoysForecast) {
  player_->SetTeisenMonths(rival_, 6);
  CRengou* coalition = world_.World().GetRengou(1);
  // Made valid before the rival joins it, so that the page finds a real coalition to show.
  world_.MakeRengouValid(coalition, rival_);
  rival_->SetRengou(coalition);
  OpenOnResidence();
  if (HasFatalFailure()) return;
  // Asks for the page at each call, so the lambda holds no pointer to it while the officer list
  // opens and closes.
  const auto shown = [this](YosanPage::Picture p) {
    return !MainPage()->GetPicture(p)->HasState(widget_state::kHidden);
  };
  EXPECT_TRUE(shown(YosanPage::kCrest));
  EXPECT_TRUE(shown(YosanPage::kRelation)) << "the truce";
  EXPECT_TRUE(shown(YosanPage::kCoalition));
  EXPECT_FALSE(shown(YosanPage::kCooperation));
  EXPECT_FALSE(shown(YosanPage::kArrow)) << "no envoy yet";
  EXPECT_STREQ(MainPage()->LabelText(YosanPage::kCost), "0/month");
  EXPECT_STREQ(MainPage()->LabelText(YosanPage::kTrustNow),
               std::to_string(GetFriendship(rival_, player_)).c_str());
  EXPECT_STREQ(MainPage()->LabelText(YosanPage::kTrustAfter), "");
  Appoint(leader_);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(shown(YosanPage::kArrow));
  // The expected forecasts come from the same rule functions with the rival's present attitude.
  // The test thus checks that the page passes the right clans and officer, not the formulas
  // themselves.
  const auto attitude = static_cast<std::int32_t>(GetAttitudeToPlayer(rival_));
  EXPECT_STREQ(
      MainPage()->LabelText(YosanPage::kTrustAfter),
      std::to_string(CalcFriendshipAfterWork(rival_, player_, leader_, attitude, true)).c_str());
  EXPECT_STREQ(MainPage()->LabelText(YosanPage::kMonths),
               GaikouYosanMonthsText(CalcGaikouWorkMonths(rival_, player_, leader_, 100)));
  EXPECT_STREQ(MainPage()->LabelText(YosanPage::kIntellect),
               std::to_string(leader_->GetChiryaku()).c_str());
}

TEST_F(GaikouYosanPanelTest, TheBarsFinishButtonShowsOnlyOnTheMapStepAndEndsTheCommand) {
  OpenOnResidence();
  if (HasFatalFailure()) return;
  EXPECT_FALSE(Budget()->IsBarButtonShown(strategy_wizard::kFinish)) << "the page is open";
  ClickButton(YosanPage::kCancel);
  ASSERT_TRUE(Budget()->IsBarButtonShown(strategy_wizard::kFinish));
  ClickWidget(Budget()->GetBarButton(strategy_wizard::kFinish));
  Settle();
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr) << "the command closed";
  EXPECT_TRUE(BudgetOrders().empty());
  EXPECT_EQ(lordCorps_->GetGold(), kBudgetGold);
}

TEST_F(GaikouYosanPanelTest, WithoutOneMonthsGoldTheCommandIsRefusedWithTheCost) {
  // One gold short of a month, so the command reports 16068 and closes itself before a residence
  // can be picked.
  lordCorps_->SetGold(kBudgetWorkMoney - 1);
  ui_->boxes.clear();
  Open<CStrategyGaikouYosanCmdCtrl>();
  Settle();
  EXPECT_EQ(Speech(), (std::vector<std::string>{"msg 16068"}));
  EXPECT_EQ(MainPage(), nullptr);
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr) << "the command closed";
}

TEST(GaikouYosanPage, PlannedCompletionShowsADashWithoutProgressElseOneTo999Months) {
  // A negative count means no progress and gives the dash. Other counts are kept within 1 to 999:
  // 0 is raised to 1, 12 stays and 1500 is cut to 999.
  EXPECT_STREQ(GaikouYosanMonthsText(-1), "-");
  EXPECT_STREQ(GaikouYosanMonthsText(0), "1 months later");
  EXPECT_STREQ(GaikouYosanMonthsText(12), "12 months later");
  EXPECT_STREQ(GaikouYosanMonthsText(1500), "999 months later");
}

TEST(GaikouYosanPage, ThePageOpensBesideThePickWithinTheScreen) {
  EXPECT_EQ(GaikouYosanPagePosition(640, 600, 1280, 720, 40), CPoint(404, 302));
  // A pick in the top left corner leaves the page at (5, 181), and one in the bottom right corner
  // moves it back to (803, 417), so the page's corner stays on the 1280 x 720 screen at both
  // extremes.
  EXPECT_EQ(GaikouYosanPagePosition(0, 0, 1280, 720, 40), CPoint(5, 181));
  EXPECT_EQ(GaikouYosanPagePosition(1280, 720, 1280, 720, 40), CPoint(803, 417));
}

}  // namespace
