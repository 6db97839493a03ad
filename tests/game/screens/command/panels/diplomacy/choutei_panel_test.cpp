// The imperial court panel (command 31) over the survey map's world, where the player's lord
// stands at base 20 and the court's seat (base 39) lies 12 days away: a rank requested through
// the panel (posted clicks on the tab, the select button, the rank page and the bar's execute)
// leaves the same world, log, message windows and gold as the built confirmation with the same
// arguments; the court page opens without a tab, disabled tabs explain themselves on hover, a
// tab change drops the choices, the nomination's rank waits for a nominee, the rank list never
// offers ranks 95..97, and the summary previews the tab's cost.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/world/map/road_map.h"
#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/gaikou_work.h"
#include "game/command/diplomacy/choutei_command.h"
#include "game/command/diplomacy/gaikou_orders.h"
#include "game/core/param_table.h"
#include "game/resource/text_format.h"
#include "game/screens/command/panels/diplomacy/choutei_cmd_ctrl.h"
#include "game/screens/command/panels/diplomacy/choutei_dlg.h"
#include "game/screens/command/panels/diplomacy/gaikou_yosan_page.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/live/live_world_contract.h"
#include "game/world/officers/tokusei.h"
#include "game/world/rules/officers/court_rank.h"
#include "game/world/turn/game_state.h"
#include "tests/game/screens/command/panels/panel_world_fixture.h"

namespace {

namespace chp = choutei_panel;
namespace sw = strategy_wizard;
using CourtDlg = CStrategyChouteiDlg;

// The envoy tests take their figures from this: 10000 gold less one month leaves 9700, and 299 is
// one short of a month. The cost label is compared with the literal "300/month", so a new value
// here needs that text changed too.
constexpr std::int32_t kCourtWorkMoney = 300;
// Lies outside 95..97, so this rank should stay in the rank lists while those three, offered just
// the same, are left out.
constexpr std::int32_t kCourtRankId = 200;
// The court's seat stands this many days of travel east of the player's lord.
constexpr std::int32_t kCourtDays = 12;

// Lays out a court that the player can just afford to petition, then drives the panel through
// posted clicks and hovers. The helpers build on each other: ClickTab and
// RequestRankThroughThePanel go through ClickWidget, while Choose and Rows work directly on an
// open list page. Tests that compare two ways of giving an order call Rebuild before each run,
// save a Trace of the first, and pass it to ExpectSameAsHeadless after the second. Court() and
// what rests on it need a panel opened with Open first.
class ChouteiPanelTest : public panel_world_test::PanelWorldTest {
 protected:
  void SetUp() override {
    PanelWorldTest::SetUp();
    // Both rank costs are 100, the very trust the player gets below, so one request or nomination
    // brings him to exactly 0 and a trust of 99 closes both tabs.
    params_.Set(ParamId::GAIKOU_H07_WORK_MONEY, kCourtWorkMoney)
        .Set(ParamId::GAIKOU_H07_KOUSHOU_SPEED, 1)
        .Set(ParamId::GAIKOU_H07ZV_COMMAND_CHOUTEI_KANI, 100)
        .Set(ParamId::GAIKOU_H07ZV_COMMAND_CHOUTEI_SUIKYO, 100)
        .Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_A, 0)
        .Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_B, 0)
        .Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KOUSAKU_KIHON_NO, 10);
    player_->SetDaimyou(leader_);
    rival_->SetDaimyou(rivalLeader_);
    world_.SetSeiryokuInPlay({player_, rival_});
    player_->SetCourtFavour(100);
    // The court's seat, held by a clan out of play.
    CSeiryoku& keeper = world_.Seiryoku(9);
    world_.MakeSeiryokuValid(&keeper);
    CKyoten* court = world_.PlaceKyotenAt(choutei_page::kCourtBase, keeper, {0, 0});
    // 12 * 1024 + 512 = 12800 units east: one day is 1024 units here, and the extra half day keeps
    // the distance clear of the border between two day counts.
    fixtures::RoadMap::MoveBase(court, {kCourtDays * 1024 + 512, 0});
    // Office checks are answered by live_ instead of a fixed result. The lambda holds this
    // fixture's pointer, so it may be called only while the fixture exists.
    world_.Contract().listRules.canGrantOffice = [this](const CSeiryoku* clan, std::int32_t t,
                                                        std::int32_t flag, std::int32_t context) {
      return live_.CanGrantOffice(clan, t, flag, context);
    };
    // Wipes every record and withdraws every offer before Rank() puts four back: 95, 96, 97 and
    // 200. Run after those calls, the loop would erase them and no rank would be offered.
    for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
      world_.World().GetTokusei(id)->Reset();
      SetKaniAvailability(&world_.GameState(), id, 0);
    }
    // Ranks 95..97 are offered too, and every clan could receive them.
    for (std::int32_t id = 95; id <= 97; ++id) Rank(id, "Withheld");
    rank_ = Rank(kCourtRankId, "Junior Rank");
  }

  // An offered court rank of level 0 (a rankless lord's first rung).
  CTokusei* Rank(std::int32_t id, const char* name) {
    CTokusei* rank = world_.World().GetTokusei(id);
    world_.MakeTokuseiValid(rank);
    // Bounded by the name array itself, so a longer name is cut short and still ends in a null.
    std::snprintf(rank->name, sizeof rank->name, "%s", name);
    rank->category = CTokusei::kCategoryOffice;
    rank->grade = 0;
    SetKaniAvailability(&world_.GameState(), id, 1);
    return rank;
  }
  // An unchecked cast: it holds only when the panel was opened as CStrategyChouteiCmdCtrl.
  CStrategyChouteiCmdCtrl* Court() const { return static_cast<CStrategyChouteiCmdCtrl*>(panel_); }
  // Null when the command has no tab to open, so tests that go on to use the page assert it first.
  CourtDlg* CourtPage() const { return Court()->GetCourtPage(); }
  CCommandOptionWidget* Bar(std::int32_t button) const { return Court()->GetBarButton(button); }
  // A hidden button counts as disabled too, and its enabled state is then not asked for.
  bool ExecuteEnabled() const {
    return Court()->IsBarButtonShown(sw::kExecute) && Bar(sw::kExecute)->IsButtonEnabled();
  }
  // A posted click on the centre of a widget, then frames for the page's fades.
  void ClickWidget(const widget* w) {
    // A fatal assertion in a helper returns from that helper alone. The calling test runs on
    // unless it checks HasFatalFailure(), as the tests built on the longer helpers do.
    ASSERT_NE(w, nullptr);
    const CPoint at = w->GetAbsolutePosition();
    stage_->PostClick(at.x + w->width / 2, at.y + w->height / 2);
    stage_->RunFrame(16);
    for (int i = 0; i < 3; ++i) stage_->RunFrame(200);
  }
  // Needs a widget that exists, as there is no null check. The one frame lets the posted move take
  // effect, so Guide() or a description label can be read straight afterwards.
  void MoveOver(const widget* w) {
    const CPoint at = w->GetAbsolutePosition();
    stage_->PostMove(at.x + w->width / 2, at.y + w->height / 2);
    stage_->RunFrame(16);
  }
  // Meant for tabs that should open, since it fails if the tab does not become the current one. To
  // click a disabled tab, call ClickWidget on its button.
  void ClickTab(std::int32_t tab) {
    ASSERT_NE(CourtPage(), nullptr);
    ClickWidget(CourtPage()->GetTabButton(tab));
    ASSERT_EQ(CourtPage()->GetCurrentTab(), tab);
  }
  // The record chosen on the open selection page (its immediate choice).
  static void Choose(CStrategySelListPage* page, void* record) {
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetList(), nullptr);
    const std::vector<void*> records{record};
    // Focusing the record only marks it in the list; the OnSelectionChanged call after it is what
    // makes the panel take the choice. That may close the page, so callers fetch the page from
    // Court() again instead of keeping the pointer.
    static_cast<CListCtrl<void>*>(page->GetList())
        ->FocusRecords(records.begin(), records.end(), true);
    page->OnSelectionChanged();
  }
  // The records the page's list shows, top first.
  static std::vector<void*> Rows(const CStrategySelListPage* page) {
    // Stays empty when the page, its list control or the current list is missing, so a comparison
    // with expected rows fails without a null access. The rows are record pointers, so comparisons
    // are by identity and order.
    std::vector<void*> rows;
    const column_list_widget* list =
        page != nullptr && page->GetList() != nullptr ? page->GetList()->GetCurrentList() : nullptr;
    if (list != nullptr)
      for (std::int32_t i = 0; i < list->GetRowCount(); ++i) rows.push_back(list->GetRow(i)->data);
    return rows;
  }
  // "Request", its "Select" and the rank on the rank page.
  void RequestRankThroughThePanel() {
    ClickTab(1);
    ClickWidget(CourtPage()->GetRequestWidget()->GetButton(0));
    ASSERT_NE(Court()->GetRankPage(), nullptr);
    Choose(Court()->GetRankPage(), rank_);
    // An accepted choice closes the rank page by itself; no confirming click is needed.
    ASSERT_EQ(Court()->GetRankPage(), nullptr);
    ASSERT_EQ(Court()->GetChosenRank(), rank_);
  }
  std::string Guide() const { return PanelWorldTest::Guide(); }
  // What the panel's play left against what the built command left now.
  void ExpectSameAsHeadless(const panel_world_test::CommandTrace& panel) const {
    // Reads the world as it stands now, so call this after the built command has run and before
    // any further Rebuild. The panel's trace has to be taken before the Rebuild that precedes the
    // command.
    const panel_world_test::CommandTrace headless = Trace(CMeireiChoutei::kKind);
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not both byte
    // dumps.
    EXPECT_TRUE(panel.world == headless.world) << "the world bytes differ";
    EXPECT_EQ(panel.log, headless.log);
    EXPECT_EQ(panel.speech, headless.speech);
    EXPECT_EQ(panel.orders, headless.orders);
    EXPECT_EQ(panel.gold, headless.gold);
    EXPECT_EQ(panel.ledger, headless.ledger);
  }

  CLiveWorldContract live_;
  CTokusei* rank_ = nullptr;
};

TEST_F(ChouteiPanelTest, ARankRequestedThroughThePanelAsThroughTheCommand) {
  Rebuild();
  Open<CStrategyChouteiCmdCtrl>();
  ASSERT_NE(CourtPage(), nullptr);
  RequestRankThroughThePanel();
  if (HasFatalFailure()) return;
  // rfind with start 0 can match only at the beginning, so this is a prefix test: the label may
  // carry more text after the name, but anything before it gives npos and fails.
  EXPECT_EQ(std::string(CourtPage()->GetRequestWidget()->LabelText(CChouteiKanniWidget::kRankName))
                .rfind("Junior Rank", 0),
            0u);
  EXPECT_FALSE(CourtPage()->GetRequestWidget()->GetRankPicture()->HasState(widget_state::kHidden));
  EXPECT_EQ(player_->GetCourtFavour(), 100) << "the page only previews the cost";
  ASSERT_TRUE(ExecuteEnabled());
  ClickWidget(Bar(sw::kExecute));
  Settle();
  // Only the address is compared; panel_ is not dereferenced once the command may have closed it.
  EXPECT_NE(CStrategyCmdContext::Instance6().GetActivePanel(), panel_) << "the command closed";
  EXPECT_EQ(player_->GetCourtRecord(0), rank_);
  EXPECT_EQ(player_->GetCourtValue(0, 0), kCourtDays) << "the travel days to the court's seat";
  EXPECT_EQ(player_->GetCourtFavour(), 0);
  const panel_world_test::CommandTrace panel = Trace(CMeireiChoutei::kKind);
  // Copied now because the second run fills ui_->messageLists with its own messages, and the two
  // lists are compared at the end.
  const std::vector<std::string> panelBoxes = ui_->messageLists;
  EXPECT_EQ(panelBoxes, std::vector<std::string>{"msg 18525"});

  Rebuild();
  ChouteiOrderParams params;
  params.rank = rank_;
  // The built command is handed the travel days, whereas the panel works them out from the map.
  // Equal traces therefore also show that the panel arrived at 12.
  params.travelDays = kCourtDays;
  ConfirmChoutei(ChouteiTab::kRequest, params);
  ExpectSameAsHeadless(panel);
  EXPECT_EQ(panelBoxes, ui_->messageLists);
}

TEST_F(ChouteiPanelTest, TheCourtPageOpensWithoutATabAndTheExecuteButtonDisabled) {
  Open<CStrategyChouteiCmdCtrl>();
  ASSERT_NE(CourtPage(), nullptr);
  EXPECT_EQ(Court()->GetCurrentTab(), chp::kNoTab);
  for (std::int32_t tab = 0; tab < choutei_page::kTabCount; ++tab) {
    EXPECT_TRUE(CourtPage()->GetTabWidget(tab)->HasState(widget_state::kHidden)) << tab;
    EXPECT_TRUE(CourtPage()->GetTabButton(tab)->IsEnabled()) << tab;
  }
  EXPECT_TRUE(Court()->IsBarButtonShown(sw::kExecute));
  // Shown but disabled: ExecuteEnabled() is also false for a hidden button, so the check on the
  // line before tells the two apart.
  EXPECT_FALSE(ExecuteEnabled());
  EXPECT_EQ(Guide(), "msg 18506");
  EXPECT_STREQ(CourtPage()->LabelText(CourtDlg::kTravelDays), DaysText(kCourtDays));
  EXPECT_STREQ(CourtPage()->LabelText(CourtDlg::kTrustNow), "100");
  // On "Diplomacy" with the working envoy (none) still chosen, nothing can be executed.
  ClickTab(0);
  EXPECT_FALSE(CourtPage()->GetTabWidget(0)->HasState(widget_state::kHidden));
  EXPECT_FALSE(ExecuteEnabled());
}

// Each case breaks one condition and lists the message per tab in the order Diplomacy, Request,
// Nomination. Officer and gold close just the first tab; trust, a pending request and missing
// ranks close the other two. The pending request is set on the rival, which shows that another
// clan's request blocks the player as well.
TEST_F(ChouteiPanelTest, ADisabledTabExplainsItselfOnHoverAndTheCourtTextComesBack) {
  // Each way of closing tabs, and the message of each closed tab (-1: the tab stays open).
  const struct {
    const char* name;
    std::function<void()> close;
    std::array<std::int32_t, 3> msgs;
  } cases[] = {
      {"no free officer", [this] { ruleServices_.unavailable = {leader_}; }, {18507, -1, -1}},
      {"gold short of a month",
       [this] { lordCorps_->SetGold(kCourtWorkMoney - 1); },
       {18508, -1, -1}},
      {"court trust 99", [this] { player_->SetCourtFavour(99); }, {-1, 18509, 18512}},
      {"a request pending anywhere",
       [this] { rival_->SetCourtValue(0, 0, 4); },
       {-1, 18510, 18513}},
      {"no rank offered",
       [this] {
         for (std::int32_t id = 0; id < kTokuseiCount; ++id)
           SetKaniAvailability(&world_.GameState(), id, 0);
       },
       {-1, 18511, 18514}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rebuild();
    // Undoes the first case, so that its unavailable officer does not close the Diplomacy tab in
    // the cases after it.
    ruleServices_.unavailable.clear();
    c.close();
    Open<CStrategyChouteiCmdCtrl>();
    ASSERT_NE(CourtPage(), nullptr);
    // Picks a tab that stays open, for the pointer to move to when it leaves the closed one.
    // Messages {18507, -1, -1} give tab 1; {-1, 18509, 18512} give tab 0.
    const std::int32_t open = c.msgs[0] < 0 ? 0 : 1;
    for (std::int32_t t = 0; t < choutei_page::kTabCount; ++t) {
      SCOPED_TRACE(t);
      image_button* tab = CourtPage()->GetTabButton(t);
      const std::int32_t msg = c.msgs[static_cast<std::size_t>(t)];
      EXPECT_EQ(tab->IsEnabled(), msg < 0);
      if (msg < 0) continue;
      MoveOver(tab);
      EXPECT_EQ(Guide(), "msg " + std::to_string(msg));
      MoveOver(CourtPage()->GetTabButton(open));
      EXPECT_EQ(Guide(), "msg 18506") << "leaving shows the court text";
      // A disabled tab takes no click.
      ClickWidget(tab);
      EXPECT_EQ(CourtPage()->GetCurrentTab(), chp::kNoTab);
    }
  }
}

TEST_F(ChouteiPanelTest, SwitchingTabsDropsTheRankAndNomineeAndTakesTheWorkingEnvoyBack) {
  Open<CStrategyChouteiCmdCtrl>();
  ASSERT_NE(CourtPage(), nullptr);
  ClickTab(0);
  ClickWidget(CourtPage()->GetDiplomacyWidget()->GetButton(CChouteiKousakuWidget::kAppoint));
  ASSERT_NE(Court()->GetAgentPage(), nullptr);
  EXPECT_EQ(Guide(), "msg 18519");
  // The court page is hidden, not destroyed, while a selection page is open, and it shows again
  // once the choice is made.
  EXPECT_TRUE(CourtPage()->HasState(widget_state::kHidden));
  Choose(Court()->GetAgentPage(), leader_);
  ASSERT_EQ(Court()->GetAgentPage(), nullptr);
  EXPECT_FALSE(CourtPage()->HasState(widget_state::kHidden));
  EXPECT_EQ(Court()->GetChosenAgent(), leader_);
  // The leader differs from the working envoy, who is none, so there is now a change to execute.
  EXPECT_TRUE(ExecuteEnabled());

  ClickTab(2);
  EXPECT_EQ(Court()->GetChosenAgent(), nullptr) << "the working envoy (none) again";
  ClickWidget(CourtPage()->GetNominationWidget()->GetButton(CChouteiSuikyoWidget::kSelectNominee));
  ASSERT_NE(Court()->GetNomineePage(), nullptr);
  // Neither the player's own lord nor the clan that holds the court's seat, which is out of play,
  // is listed.
  EXPECT_EQ(Rows(Court()->GetNomineePage()), std::vector<void*>{rivalLeader_});
  Choose(Court()->GetNomineePage(), rivalLeader_);
  ClickWidget(CourtPage()->GetNominationWidget()->GetButton(CChouteiSuikyoWidget::kSelectRank));
  Choose(Court()->GetRankPage(), rank_);
  EXPECT_EQ(Court()->GetNominee(), rivalLeader_);
  EXPECT_EQ(Court()->GetChosenRank(), rank_);

  ClickTab(1);
  EXPECT_EQ(Court()->GetNominee(), nullptr);
  EXPECT_EQ(Court()->GetChosenRank(), nullptr);
  EXPECT_FALSE(ExecuteEnabled());
  EXPECT_STREQ(CourtPage()->GetRequestWidget()->LabelText(CChouteiKanniWidget::kRankName), "");
  for (std::int32_t tab = 0; tab < choutei_page::kTabCount; ++tab)
    EXPECT_EQ(CourtPage()->GetTabWidget(tab)->HasState(widget_state::kHidden), tab != 1) << tab;
}

TEST_F(ChouteiPanelTest, OnNominationTheRankWaitsForANomineeAndTheListHoldsNoRank95To97) {
  Open<CStrategyChouteiCmdCtrl>();
  ASSERT_NE(CourtPage(), nullptr);
  ClickTab(2);
  CChouteiSuikyoWidget* nomination = CourtPage()->GetNominationWidget();
  EXPECT_FALSE(nomination->GetButton(CChouteiSuikyoWidget::kSelectRank)->IsEnabled());
  // A posted click on the disabled button, to show that it is really ignored and not merely drawn
  // as disabled.
  ClickWidget(nomination->GetButton(CChouteiSuikyoWidget::kSelectRank));
  EXPECT_EQ(Court()->GetRankPage(), nullptr) << "no rank page without a nominee";
  ClickWidget(nomination->GetButton(CChouteiSuikyoWidget::kSelectNominee));
  Choose(Court()->GetNomineePage(), rivalLeader_);
  EXPECT_TRUE(nomination->GetButton(CChouteiSuikyoWidget::kSelectRank)->IsEnabled());
  EXPECT_STRNE(nomination->LabelText(CChouteiSuikyoWidget::kNomineeName), "");
  EXPECT_FALSE(nomination->GetFace()->HasState(widget_state::kHidden));
  EXPECT_FALSE(ExecuteEnabled()) << "a nominee without a rank";
  ClickWidget(nomination->GetButton(CChouteiSuikyoWidget::kSelectRank));
  ASSERT_NE(Court()->GetRankPage(), nullptr);
  EXPECT_EQ(Guide(), "msg 18524");
  EXPECT_EQ(Rows(Court()->GetRankPage()), std::vector<void*>{rank_});
  Choose(Court()->GetRankPage(), rank_);
  EXPECT_TRUE(ExecuteEnabled());

  ClickWidget(Bar(sw::kExecute));
  Settle();
  // The rank and travel days are recorded on the nominee's clan, while the trust is taken from the
  // player, whose own record stays empty.
  EXPECT_EQ(rival_->GetCourtRecord(0), rank_);
  EXPECT_EQ(rival_->GetCourtValue(0, 0), kCourtDays);
  EXPECT_EQ(player_->GetCourtRecord(0), nullptr);
  EXPECT_EQ(player_->GetCourtFavour(), 0);
  EXPECT_EQ(ui_->messageLists, std::vector<std::string>{"msg 18527"});
}

TEST_F(ChouteiPanelTest, TheRequestsRankListHoldsNoRank95To97AndARightClickStepsBack) {
  Open<CStrategyChouteiCmdCtrl>();
  ClickTab(1);
  ClickWidget(CourtPage()->GetRequestWidget()->GetButton(0));
  ASSERT_NE(Court()->GetRankPage(), nullptr);
  EXPECT_EQ(Guide(), "msg 18521");
  EXPECT_EQ(Rows(Court()->GetRankPage()), std::vector<void*>{rank_});
  // A right click closes the list and keeps the court page.
  Court()->StepBack();
  EXPECT_EQ(Court()->GetRankPage(), nullptr);
  // The same page object comes back, with no rank chosen, because nothing was picked before the
  // list closed.
  EXPECT_EQ(Court()->GetPage(), CourtPage());
  EXPECT_EQ(Court()->GetChosenRank(), nullptr);
  EXPECT_EQ(Guide(), "msg 18506");
  // On the court page it backs out of the command.
  Court()->StepBack();
  Settle();
  EXPECT_NE(CStrategyCmdContext::Instance6().GetActivePanel(), panel_);
  EXPECT_EQ(player_->GetCourtFavour(), 100);
}

// Trust after is trust now less the tab's cost, as in 60 - 40 = 20 on Request. The table's cost
// sets the request parameter alone; Nomination keeps the 100 from SetUp. Diplomacy shows "0" with
// its arrow hidden.
TEST_F(ChouteiPanelTest, TheSummaryPreviewsTheTabsTrustCostNeverBelowZero) {
  const struct {
    std::int32_t tab;
    std::int32_t cost;
    std::int32_t trust;
    const char* after;
    bool shown;
  } cases[] = {
      {0, 100, 100, "0", false},
      {1, 100, 100, "0", true},
      {1, 40, 60, "20", true},
      {2, 100, 100, "0", true},
  };
  for (const auto& c : cases) {
    // Puts tab and cost into one number for the failure trace: 1040 is tab 1 at cost 40.
    SCOPED_TRACE(c.tab * 1000 + c.cost);
    Rebuild();
    params_.Set(ParamId::GAIKOU_H07ZV_COMMAND_CHOUTEI_KANI, c.cost);
    player_->SetCourtFavour(c.trust);
    Open<CStrategyChouteiCmdCtrl>();
    ClickTab(c.tab);
    EXPECT_STREQ(CourtPage()->LabelText(CourtDlg::kTrustNow), std::to_string(c.trust).c_str());
    EXPECT_STREQ(CourtPage()->LabelText(CourtDlg::kTrustAfter), c.after);
    EXPECT_EQ(!CourtPage()->GetPicture(CourtDlg::kTrustArrow)->HasState(widget_state::kHidden),
              c.shown);
  }
}

// The first case has an envoy who makes progress. In the second, a basis of 0 with intellect 30
// gives a negative month count, which the page shows as a dash. The expected months and trust come
// from the same rule functions the command uses, so only the fixed figures are spelled out.
TEST_F(ChouteiPanelTest, TheEnvoyTabForecastsTrustAndShowsADashWithoutProgress) {
  const struct {
    std::int32_t basis;
    std::int32_t intellect;
    bool dash;
  } cases[] = {{10, 50, false}, {0, 30, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.basis);
    Rebuild();
    CBushou* deputy = &world_.Bushou(12);
    deputy->SetStatus(BushouStatus::General);
    deputy->SetGundan(lordCorps_);
    deputy->SetLocationKyoten(base_);
    // The officer's location and the base's resident list are separate records, so both are set to
    // place him at the base.
    base_->Residents(0)->push_back(deputy);
    player_->SetCourtFavour(30);
    params_.Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KOUSAKU_KIHON_NO, c.basis);
    deputy->SetChiryaku(c.intellect);
    Open<CStrategyChouteiCmdCtrl>();
    ClickTab(0);
    ClickWidget(CourtPage()->GetDiplomacyWidget()->GetButton(CChouteiKousakuWidget::kAppoint));
    Choose(Court()->GetAgentPage(), deputy);
    const CChouteiKousakuWidget* envoy = CourtPage()->GetDiplomacyWidget();
    using W = CChouteiKousakuWidget;
    EXPECT_STREQ(envoy->LabelText(W::kTrustNow), "30");
    // 10000 - 300 = 9700: the label previews the gold after the first month is paid.
    EXPECT_STREQ(envoy->LabelText(W::kGold), std::to_string(10000 - kCourtWorkMoney).c_str());
    EXPECT_STREQ(envoy->LabelText(W::kCost), "300/month");
    const std::int32_t months = CalcChouteiWorkMonths(player_, deputy, 100);
    EXPECT_EQ(months < 0, c.dash);
    EXPECT_STREQ(envoy->LabelText(W::kMonths), c.dash ? "-" : GaikouYosanMonthsText(months));
    const std::int32_t after = CalcCourtFavourAfterWork(player_, deputy, true);
    EXPECT_STREQ(envoy->LabelText(W::kTrustAfter), std::to_string(after).c_str());
    EXPECT_EQ(envoy->GetGauge()->value4, 30) << "the gauge shows the trust now";
    EXPECT_EQ(envoy->GetGauge()->value3, after) << "and after a month";
    EXPECT_FALSE(envoy->GetArrow()->HasState(widget_state::kHidden));
    EXPECT_FALSE(envoy->GetFace()->HasState(widget_state::kHidden));
    EXPECT_TRUE(envoy->GetButton(W::kRelieve)->IsEnabled());
    // Relieving empties the whole forecast again: months, gauge, arrow and portrait, as well as
    // the Relieve button itself.
    ClickWidget(envoy->GetButton(W::kRelieve));
    EXPECT_EQ(Court()->GetChosenAgent(), nullptr);
    EXPECT_FALSE(envoy->GetButton(W::kRelieve)->IsEnabled());
    EXPECT_STREQ(envoy->LabelText(W::kMonths), "");
    EXPECT_EQ(envoy->GetGauge()->value3, 0);
    EXPECT_TRUE(envoy->GetArrow()->HasState(widget_state::kHidden));
    EXPECT_TRUE(envoy->GetFace()->HasState(widget_state::kHidden));
    Court()->OnBack();
    Settle();
    EXPECT_EQ(lordCorps_->GetGold(), 10000) << "backing out charges nothing";
    EXPECT_EQ(FindChouteiOrder(player_), nullptr);
  }
}

}  // namespace

// Adds a second officer, free and at the lord's base, so that an envoy can be appointed or
// replaced without sending the lord himself.
class ChouteiEnvoyPanelTest : public ChouteiPanelTest {
 protected:
  void SetUp() override {
    ChouteiPanelTest::SetUp();
    deputy_ = &world_.Bushou(12);
    deputy_->SetStatus(BushouStatus::General);
    deputy_->SetGundan(lordCorps_);
    deputy_->SetLocationKyoten(base_);
    deputy_->SetChiryaku(90);
    base_->Residents(0)->push_back(deputy_);
  }
  // "Diplomacy", "Appoint" and the officer on the officer page.
  void AppointThroughThePanel(CBushou* officer) {
    ClickTab(0);
    ClickWidget(CourtPage()->GetDiplomacyWidget()->GetButton(CChouteiKousakuWidget::kAppoint));
    Choose(Court()->GetAgentPage(), officer);
  }

  CBushou* deputy_ = nullptr;
};

TEST_F(ChouteiEnvoyPanelTest, AnEnvoyAppointedThroughThePanelAsThroughTheCommand) {
  Rebuild();
  Open<CStrategyChouteiCmdCtrl>();
  AppointThroughThePanel(deputy_);
  // Stops here if a helper failed, since the lines below rely on the panel having the officer
  // chosen.
  if (HasFatalFailure()) return;
  ASSERT_EQ(Court()->GetChosenAgent(), deputy_);
  EXPECT_EQ(lordCorps_->GetGold(), 10000) << "the page only previews the cost";
  ClickWidget(Bar(sw::kExecute));
  Settle();
  EXPECT_EQ(GetChouteiAgent(player_), deputy_);
  const panel_world_test::CommandTrace panel = Trace(CMeireiChoutei::kKind);
  EXPECT_EQ(panel.orders, 1);
  EXPECT_EQ(panel.gold, 10000 - kCourtWorkMoney);
  EXPECT_EQ(panel.speech, std::vector<std::string>{"msg 16321"});

  Rebuild();
  ChouteiOrderParams params;
  params.newAgent = deputy_;
  ConfirmChoutei(ChouteiTab::kDiplomacy, params);
  ExpectSameAsHeadless(panel);
}

// Starts with the leader already at work, then goes through keeping, replacing and relieving him.
// With 9700 gold after his first month, a replacement gets 300 back and pays 300, leaving 9700,
// while relieving him ends at 10000.
TEST_F(ChouteiEnvoyPanelTest, TheOfficerPageListsTheBestCourtWorkerFirstAndRelievingRefundsAMonth) {
  ChouteiOrderParams params;
  params.newAgent = leader_;
  ConfirmChoutei(ChouteiTab::kDiplomacy, params);
  ASSERT_EQ(GetChouteiAgent(player_), leader_);
  // Read after the order is confirmed, so the first month is already paid and later figures count
  // from there.
  const std::int32_t gold = lordCorps_->GetGold();
  Open<CStrategyChouteiCmdCtrl>();
  EXPECT_EQ(Court()->GetCurrentAgent(), leader_);
  EXPECT_EQ(Court()->GetChosenAgent(), leader_);
  ClickTab(0);
  const CChouteiKousakuWidget* envoy = CourtPage()->GetDiplomacyWidget();
  using W = CChouteiKousakuWidget;
  EXPECT_TRUE(envoy->GetButton(W::kRelieve)->IsEnabled());
  EXPECT_STREQ(envoy->LabelText(W::kDescription), "msg 18515");
  MoveOver(envoy->GetButton(W::kRelieve));
  EXPECT_STREQ(envoy->LabelText(W::kDescription), "msg 18517");
  MoveOver(envoy->GetButton(W::kAppoint));
  EXPECT_STREQ(envoy->LabelText(W::kDescription), "msg 18516");
  ClickWidget(envoy->GetButton(CChouteiKousakuWidget::kAppoint));
  const std::vector<void*> rows = Rows(Court()->GetAgentPage());
  // A fatal check, because the lines below index both rows.
  ASSERT_EQ(rows.size(), 2u) << "the free deputy and the working envoy";
  const auto after = [this](void* officer) {
    return CalcCourtFavourAfterWork(player_, static_cast<CBushou*>(officer), true);
  };
  EXPECT_GE(after(rows[0]), after(rows[1]));
  Court()->StepBack();
  EXPECT_EQ(Court()->GetAgentPage(), nullptr);
  EXPECT_EQ(Court()->GetChosenAgent(), leader_) << "closing the page keeps the choice";
  // The chosen envoy is still the working one, so there is no change to execute.
  EXPECT_FALSE(ExecuteEnabled());

  // A replacement: one month back, one month paid.
  ClickWidget(envoy->GetButton(CChouteiKousakuWidget::kAppoint));
  Choose(Court()->GetAgentPage(), deputy_);
  EXPECT_EQ(Court()->GetChosenAgent(), deputy_);
  EXPECT_STREQ(envoy->LabelText(CChouteiKousakuWidget::kGold), std::to_string(gold).c_str());
  EXPECT_TRUE(ExecuteEnabled());

  ClickWidget(envoy->GetButton(CChouteiKousakuWidget::kRelieve));
  EXPECT_EQ(Court()->GetChosenAgent(), nullptr);
  // The click left the pointer on Relieve. Moving it off and back enters the button afresh, now
  // disabled, which brings up the other description.
  MoveOver(envoy->GetButton(W::kAppoint));
  MoveOver(envoy->GetButton(W::kRelieve));
  EXPECT_STREQ(envoy->LabelText(W::kDescription), "msg 18518") << "over the disabled Relieve";
  EXPECT_STREQ(envoy->LabelText(CChouteiKousakuWidget::kGold),
               std::to_string(gold + kCourtWorkMoney).c_str())
      << "the preview gives the month back";
  ASSERT_TRUE(ExecuteEnabled());
  ClickWidget(Bar(sw::kExecute));
  Settle();
  EXPECT_EQ(FindChouteiOrder(player_), nullptr);
  EXPECT_EQ(lordCorps_->GetGold(), gold + kCourtWorkMoney) << "exactly one month back";
}

TEST_F(ChouteiEnvoyPanelTest, ADevelopmentOfficerGoesOnlyWhenThePlayerLetsHim) {
  base_->SetKaihatsuBushou(deputy_);
  Open<CStrategyChouteiCmdCtrl>();
  // Makes the player answer no to this question. The choice is then dropped and the officer page
  // stays open, so the same officer can be picked again once the refusal is cleared.
  ui_->refused = {panel_values::kKaihatsuLeavingQuestion};
  AppointThroughThePanel(deputy_);
  if (HasFatalFailure()) return;
  EXPECT_EQ(ui_->questions, std::vector<std::int32_t>{panel_values::kKaihatsuLeavingQuestion});
  EXPECT_NE(Court()->GetAgentPage(), nullptr) << "the officer page again";
  EXPECT_EQ(Court()->GetChosenAgent(), nullptr);
  ui_->refused.clear();
  Choose(Court()->GetAgentPage(), deputy_);
  EXPECT_EQ(Court()->GetAgentPage(), nullptr);
  EXPECT_EQ(Court()->GetChosenAgent(), deputy_);
  ClickWidget(Bar(sw::kExecute));
  Settle();
  EXPECT_EQ(GetChouteiAgent(player_), deputy_);
  EXPECT_NE(base_->GetKaihatsuBushou(), deputy_) << "he left his post";
}

// Calls the rule directly, with no panel open. At 4 days the result is raised to 5, 12 and 25 pass
// unchanged, and 40 is cut to 25. A lord without a location gets the minimum.
TEST_F(ChouteiPanelTest, TheTravelDaysToTheCourtAreKeptWithin5To25) {
  CKyoten* court = world_.World().GetKyoten(choutei_page::kCourtBase);
  const struct {
    std::int32_t days;
    std::int32_t shown;
  } cases[] = {{0, 5}, {4, 5}, {12, 12}, {25, 25}, {40, 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.days);
    fixtures::RoadMap::MoveBase(court, {c.days * 1024 + 512, 0});
    EXPECT_EQ(ChouteiTravelDays(player_), c.shown);
  }
  leader_->SetLocationKyoten(nullptr);
  EXPECT_EQ(ChouteiTravelDays(player_), 5) << "a lord nowhere on the map";
}

// It takes both settings to close all three tabs: the unavailable leader closes Diplomacy, and
// trust 99, one short of the cost, closes Request and Nomination. No page is built then, and the
// reason is spoken.
TEST_F(ChouteiPanelTest, WithNoTabOpenTheCommandStaysShutAndSaysWhy) {
  ruleServices_.unavailable = {leader_};
  player_->SetCourtFavour(99);
  Open<CStrategyChouteiCmdCtrl>();
  EXPECT_EQ(CourtPage(), nullptr);
  EXPECT_EQ(Court()->GetDisabledReason(), "msg 16318");
  EXPECT_EQ(Speech(), std::vector<std::string>{"msg 16318"});
  EXPECT_EQ(player_->GetCourtFavour(), 99);
}

TEST_F(ChouteiPanelTest, TheLordPageListsTheNominableClansMostPowerfulFirst) {
  // A clan without bases, so of less national power than the rival with its three.
  CSeiryoku& small = world_.Seiryoku(8);
  CBushou* smallLord = &world_.Bushou(13);
  world_.MakeSeiryokuValid(&small, smallLord);
  // The weaker clan is put ahead of the rival on purpose: a list that merely kept this order would
  // show smallLord first and fail the last check.
  world_.SetSeiryokuInPlay({player_, &small, rival_});
  // Guards the premise: with equal or reversed power, the expected row order would prove nothing.
  ASSERT_GT(CalcKokuryoku(rival_), CalcKokuryoku(&small));
  Open<CStrategyChouteiCmdCtrl>();
  ClickTab(2);
  ClickWidget(CourtPage()->GetNominationWidget()->GetButton(CChouteiSuikyoWidget::kSelectNominee));
  EXPECT_EQ(Guide(), "msg 18523");
  EXPECT_EQ(Rows(Court()->GetNomineePage()), (std::vector<void*>{rivalLeader_, smallLord}));
}
