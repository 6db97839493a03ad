// The development panel (command 2) over the survey map's world (bases 20..22 the player's
// lord corps', 23..25 clan 7's): the map pick and its refusals, the base page near the click,
// kind buttons that move gold and workers at once, OK and Cancel, the "Orders" drop-down, the
// right button under option 43, the advice speaker, and a scripted run that leaves the world
// the built operations leave.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fixtures/world/doubles/gundan_services_double.h"
#include "game/ai/plan/development_planner.h"
#include "game/command/domestic/development_orders.h"
#include "game/map/view/map_camera.h"
#include "game/save/system_config.h"
#include "game/screens/command/panels/domestic/kaihatsu_base_page.h"
#include "game/screens/command/panels/domestic/kaihatsu_cmd_ctrl.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/elements/text_flags.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/columns/gundan_column_values.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/app/d3dapp.h"
#include "tests/game/screens/command/panels/panel_world_fixture.h"
#include "tests/game/ui/lists/list_pictures.h"
#include "tests/game/ui/ui_font_fixture.h"

namespace {

namespace kaihp = kaihatsu_panel;
namespace kaipg = kaihatsu_page;

// Workers one running development takes from the corps. SetUp feeds it to the parameter table, and
// the tests expect free workers to fall by it, from 20 to 15 for one kind.
constexpr std::int32_t kKaihatsuTestWorkers = 5;

// Puts the player's first three bases at levels 150, 100 and 50 under caps of 1000, with 1000 gold
// and 20 free workers in the lord corps. The expected costs, projections and gauge figures below
// rest on these numbers, so changing one here means working them out again.
class KaihatsuPanelTest : public panel_world_test::PanelWorldTest {
 protected:
  // The base fixture has to run first, since it makes the world, the bases and the lord corps that
  // the later lines write to.
  void SetUp() override {
    PanelWorldTest::SetUp();
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKAIHATSU, kKaihatsuTestWorkers)
        .Set(ParamId::NAISEI_H07_KAIHATSU_COST, 100)
        .Set(ParamId::NAISEI_H07_KAIHATSU_KEISUU, 100);
    for (std::int32_t i = 0; i < 3; ++i) Levels(Base(i), 150, 100, 50);
    lordCorps_->SetGold(1000);
    lordCorps_->SetFreeWorkers(20);
    SetOption43(1);
  }
  // Option 43 lives in the CSystemConfig singleton, which outlives the test, so it is put back to
  // 0 here and not left on for whichever test runs next.
  void TearDown() override {
    SetOption43(0);
    PanelWorldTest::TearDown();
  }
  static void SetOption43(std::int32_t v) {
    CSystemConfig::GetInstance().GetOptions().Set(kaihp::kRightClickOption, v);
  }
  // Sets all three caps to 1000 on each call as well as the levels. A test that needs a kind at
  // its cap must therefore lower that cap after calling this, not before.
  static void Levels(CKyoten* base, std::int32_t agri, std::int32_t crafts,
                     std::int32_t conscripts) {
    base->SetKokudakaMax(1000);
    base->SetShougyouMax(1000);
    base->SetHeishitsuMax(1000);
    base->SetKokudaka(agri);
    base->SetShougyou(crafts);
    base->SetHeishitsu(conscripts);
  }
  // An unchecked cast: it holds only while the panel that was opened is the development panel.
  // Before the first Open, panel_ is null, and the helpers that go through Panel() must not be
  // used.
  CStrategyKaihatsuCmdCtrl* Panel() const { return static_cast<CStrategyKaihatsuCmdCtrl*>(panel_); }
  // Asks the panel afresh on each call, because OK, Cancel and the right button close the page.
  // Tests should not hold the pointer across such a step; after it this returns null.
  CSelectKaihatsuWidget* BasePage() const { return Panel()->GetBasePage(); }
  // Open, hover the base and click it.
  void OpenPageOf(CKyoten* base) {
    // Opens the panel only when there is none. A panel whose command has ended still counts as
    // present, so the test that leaves and comes back reopens it through OpenCommand instead.
    if (panel_ == nullptr) Open<CStrategyKaihatsuCmdCtrl>();
    Hover(base);
    ClickMap();
  }
  // Keeps the low three flag bits, one per kind: 0b001 agriculture, 0b010 crafts, 0b100
  // conscripts. Starting one kind replaces the one that ran, so the tests expect at most one bit
  // at a time.
  static std::uint8_t Running(const CKyoten* base) { return base->GetKaihatsuFlags() & 7; }
  // A posted click on the middle of the widget, then the frame that delivers it.
  void ClickOn(const widget* target) {
    // A fatal assertion in a helper returns from the helper alone. The test goes on, so callers
    // check the page themselves before they click on it.
    ASSERT_NE(target, nullptr);
    const CPoint at = target->GetAbsolutePosition();
    stage_->PostClick(at.x + target->width / 2, at.y + target->height / 2);
    stage_->RunFrame(16);
  }
};

// Away from the edges the page stands 276 left of the click and 303 above it: (640, 600) gives
// (364, 297). A click at (10, 10) would put it off the screen, so it is held at x 5 and under the
// top bar. At (1270, 715) the plain x would be 994, which is held at 1280 - 557 = 723.
TEST_F(KaihatsuPanelTest, ThePageOpensUpAndLeftOfTheClickAndStaysOnTheScreen) {
  const CSize screen(1280, 720);
  // The upper limit follows the height of the top bar, so it is computed here and not written as a
  // number.
  const std::int32_t top = TopBarHeight() + kaihp::kPageTopMargin;
  struct Case {
    std::int32_t x, y;
    CPoint at;
  };
  for (const Case& c : {Case{640, 600, CPoint(364, 297)}, Case{10, 10, CPoint(5, top)},
                        Case{1270, 715, CPoint(1280 - 557, 720 - 308)}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    const CPoint at = kaihp::KaihatsuPagePosition(c.x, c.y, screen);
    EXPECT_EQ(at.x, c.at.x);
    EXPECT_EQ(at.y, c.at.y);
  }
}

TEST_F(KaihatsuPanelTest, HoverExplainsThePickAndAClickOpensThePageAtItsPlace) {
  Open<CStrategyKaihatsuCmdCtrl>();
  ASSERT_NE(Panel()->GetOrdersPage(), nullptr) << "the Orders page stands while picking";
  EXPECT_TRUE(Panel()->IsBarButtonShown(strategy_wizard::kFinish));
  struct Case {
    CKyoten* base;
    const char* guide;
    std::int32_t cursor;
  };
  // The order of the cases matters: the refused Base(3) comes last and stays hovered, so the
  // ClickMap after the loop lands on it.
  for (const Case& c : {Case{nullptr, "msg 19068", 14}, Case{Base(0), "msg 19069", 0},
                        Case{Base(3), "msg 17569", 14}}) {
    SCOPED_TRACE(c.guide);
    Hover(c.base);
    EXPECT_EQ(Guide(), c.guide);
    EXPECT_EQ(stage_->Host().GetCursorKind(), c.cursor);
  }
  // Hovering may have recorded sounds of its own. Clearing the list lets the comparison below see
  // just what the click played.
  stage_->Host().sounds.clear();
  ClickMap();
  EXPECT_EQ(BasePage(), nullptr) << "a refused base opens nothing";
  EXPECT_EQ(stage_->Host().sounds, (std::vector<std::int32_t>{41}));
  Hover(Base(1));
  stage_->Host().sounds.clear();
  ClickMap();
  ASSERT_NE(BasePage(), nullptr);
  // Only the first sound is compared, so further sounds played while the page opens do not fail
  // the test.
  EXPECT_EQ(stage_->Host().sounds.front(), 61);
  EXPECT_EQ(Panel()->GetChosenBase(), Base(1));
  EXPECT_EQ(Panel()->GetPage(), BasePage());
  // Uses the same function as the placement test, whose fixed numbers pin its results. What is
  // checked here is that the panel passes it the click's position and the screen size.
  const CPoint expected = kaihp::KaihatsuPagePosition(kMapX, kMapY, GetUiHost().GetScreenSize());
  const CPoint at = BasePage()->GetAbsolutePosition();
  EXPECT_EQ(at.x, expected.x);
  EXPECT_EQ(at.y, expected.y);
  EXPECT_EQ(BasePage()->width, kaipg::kWidth);
  EXPECT_EQ(BasePage()->height, kaipg::kHeight);
  EXPECT_FALSE(Panel()->IsBarButtonShown(strategy_wizard::kFinish));
  // 300 is the gold one development costs at the parameters and levels from SetUp, the same amount
  // the gold checks in the next tests subtract.
  EXPECT_STREQ(BasePage()->ValueText(kaipg::kCost), "300");
}

TEST_F(KaihatsuPanelTest, AtTheFarthestZoomAPickPlaysItsSoundAndOpensNothing) {
  Open<CStrategyKaihatsuCmdCtrl>();
  CMapCameraController& camera = CGameViewScreen::Current()->GetActiveCamera();
  // The camera is moved by distance, and the zoom level is then read back from it. The assertion
  // makes sure that the level the panel ignores has really been reached before the click.
  camera.SetDistance(camera.GetZoomLevelDistance(kaihp::kIgnoredZoomLevel));
  ASSERT_EQ(camera.GetZoomLevel(), kaihp::kIgnoredZoomLevel);
  Hover(Base(0));
  stage_->Host().sounds.clear();
  ClickMap();
  // The sound is 61, the one a successful pick plays, so sound alone does not tell whether a page
  // opened. The Orders page staying up shows that the panel is still picking.
  EXPECT_EQ(stage_->Host().sounds, (std::vector<std::int32_t>{61}));
  EXPECT_EQ(BasePage(), nullptr);
  EXPECT_NE(Panel()->GetOrdersPage(), nullptr);
}

// Follows one page through its changes: agriculture on takes gold from 1000 to 700 and workers
// from 20 to 15, and pressing it again refunds the gold. OK is enabled by a difference from the
// state at opening, not by the number of presses, so on and off again disables it.
TEST_F(KaihatsuPanelTest, KindButtonsMoveGoldAndWorkersAtOnceAndOkWaitsForAChange) {
  OpenPageOf(Base(0));
  ASSERT_NE(BasePage(), nullptr);
  EXPECT_FALSE(BasePage()->Button(kaipg::kOk)->IsEnabled()) << "nothing changed yet";
  BasePage()->Press(kaipg::kAgriculture);
  EXPECT_EQ(Running(Base(0)), 0b001);
  EXPECT_EQ(lordCorps_->GetGold(), 1000 - 300);
  EXPECT_EQ(lordCorps_->GetFreeWorkers(), 20 - kKaihatsuTestWorkers);
  EXPECT_TRUE(BasePage()->Button(kaipg::kAgriculture)->IsChecked());
  EXPECT_TRUE(BasePage()->Button(kaipg::kOk)->IsEnabled());
  // Back to the opening state: nothing to keep.
  BasePage()->Press(kaipg::kAgriculture);
  EXPECT_EQ(lordCorps_->GetGold(), 1000);
  EXPECT_FALSE(BasePage()->Button(kaipg::kOk)->IsEnabled());
  // A change of officer alone enables OK as well.
  BasePage()->Press(kaipg::kRelieve);
  EXPECT_EQ(Base(0)->GetKaihatsuBushou(), nullptr);
  // Relieving is a change only if the base had an officer when the page opened. The expectation is
  // read from the opening snapshot, so it holds whether or not the fixture gives the base one.
  EXPECT_EQ(BasePage()->Button(kaipg::kOk)->IsEnabled(),
            BasePage()->GetOpened().officer != nullptr);
  // OK keeps what runs and gives the map pick back.
  BasePage()->Press(kaipg::kCrafts);
  BasePage()->Press(kaipg::kOk);
  EXPECT_EQ(BasePage(), nullptr);
  EXPECT_NE(Panel()->GetOrdersPage(), nullptr);
  EXPECT_TRUE(Panel()->IsMapInputActive());
  EXPECT_EQ(Running(Base(0)), 0b010);
  EXPECT_EQ(lordCorps_->GetGold(), 1000 - 300);
}

TEST_F(KaihatsuPanelTest, ClickedOkCancelAndTheRightButtonCloseThePageTheirClickCameThrough) {
  struct Case {
    std::int32_t button;
    CKyoten* base;
    std::uint8_t running;
  };
  // Each case has a base of its own. OK leaves agriculture running on Base(0), and a second click
  // on that button there would stop it instead of starting it.
  for (const Case& c : {Case{kaipg::kOk, Base(0), 0b001}, Case{kaipg::kCancel, Base(1), 0}}) {
    SCOPED_TRACE(c.button);
    OpenPageOf(c.base);
    ASSERT_NE(BasePage(), nullptr);
    // Goes through posted input and not Press, so the page is closed while a click on one of its
    // own buttons is being delivered.
    ClickOn(BasePage()->Button(kaipg::kAgriculture));
    ASSERT_EQ(Running(c.base), 0b001);
    ClickOn(BasePage()->Button(c.button));
    EXPECT_EQ(BasePage(), nullptr);
    EXPECT_EQ(Running(c.base), c.running);
    ASSERT_NE(Panel()->GetOrdersPage(), nullptr) << "the map pick is back";
    EXPECT_EQ(Panel()->GetPage(), Panel()->GetOrdersPage());
    // Runs another frame with the page already closed, before the next case opens one.
    stage_->RunFrame(16);
  }
  // The page's right button under option 43 undoes and closes it the same way.
  OpenPageOf(Base(2));
  ASSERT_NE(BasePage(), nullptr);
  ClickOn(BasePage()->Button(kaipg::kCrafts));
  ASSERT_EQ(Running(Base(2)), 0b010);
  // The point (300, 20) from the page's corner lies on the page, so the right click goes to the
  // page and not to the map under it.
  const CPoint at = BasePage()->GetAbsolutePosition();
  stage_->PostRightClick(at.x + 300, at.y + 20);
  stage_->RunFrame(16);
  EXPECT_EQ(BasePage(), nullptr);
  EXPECT_EQ(Running(Base(2)), 0);
  stage_->RunFrame(16);
}

// Crafts already run under leader_ when the page opens, so Cancel has to return to a running state
// and not to an idle one. Each kind pressed replaces the one before: agriculture, conscripts,
// crafts, then conscripts again, which is why the flags read 0b010 and then 0b100 rather than
// several bits together.
TEST_F(KaihatsuPanelTest, CancelAfterThreeTogglesRestoresGoldWorkersFlagsAndOfficer) {
  Base(0)->SetKaihatsuBushou(leader_);
  ToggleBaseDevelopment(Base(0), 1, nullptr, nullptr, nullptr);
  // Read after the toggle, so both figures already include what the running crafts took. They are
  // what Cancel must arrive at, not SetUp's 1000 and 20.
  const std::int32_t gold = lordCorps_->GetGold();
  const std::int32_t workers = lordCorps_->GetFreeWorkers();
  OpenPageOf(Base(0));
  ASSERT_NE(BasePage(), nullptr);
  BasePage()->Press(kaipg::kAgriculture);
  BasePage()->Press(kaipg::kConscripts);
  BasePage()->Press(kaipg::kRelieve);
  BasePage()->Press(kaipg::kCrafts);
  EXPECT_EQ(Running(Base(0)), 0b010);
  BasePage()->Press(kaipg::kConscripts);
  ASSERT_EQ(Running(Base(0)), 0b100);
  BasePage()->Press(kaipg::kCancel);
  EXPECT_EQ(BasePage(), nullptr);
  EXPECT_EQ(Running(Base(0)), 0b010);
  EXPECT_EQ(lordCorps_->GetGold(), gold);
  EXPECT_EQ(lordCorps_->GetFreeWorkers(), workers);
  EXPECT_EQ(Base(0)->GetKaihatsuBushou(), leader_);
}

// Agriculture runs, then its cap is lowered to its present level of 150 and the gold set to 0. The
// button now refuses a new start, yet Cancel must still bring back the agriculture that ran at
// opening. The refund of one kind pays for the other both ways, so gold is 0 before and after.
TEST_F(KaihatsuPanelTest, CancelKeepsADevelopmentAtItsCapOnTheCorpsLastGold) {
  ToggleBaseDevelopment(Base(0), 0, nullptr, nullptr, nullptr);
  Base(0)->SetKokudakaMax(Base(0)->GetDevelopment(0));
  lordCorps_->SetGold(0);
  OpenPageOf(Base(0));
  ASSERT_NE(BasePage(), nullptr);
  EXPECT_FALSE(BasePage()->Button(kaipg::kAgriculture)->IsEnabled()) << "at its cap: 19076";
  EXPECT_EQ(BasePage()->HoverMsg(kaipg::kAgriculture), 19076);
  BasePage()->Press(kaipg::kCrafts);
  ASSERT_EQ(Running(Base(0)), 0b010) << "the refund paid the crafts";
  BasePage()->Press(kaipg::kCancel);
  EXPECT_EQ(Running(Base(0)), 0b001) << "the agriculture that ran comes back";
  EXPECT_EQ(lordCorps_->GetGold(), 0);
  EXPECT_NE(Guide(), "msg 16761") << "nothing failed";
}

TEST_F(KaihatsuPanelTest, TheOrdersListRunsTheBulkOrders) {
  Open<CStrategyKaihatsuCmdCtrl>();
  CNaiseiConfirmWidget* orders = Panel()->GetOrdersPage();
  ASSERT_NE(orders, nullptr);
  EXPECT_FALSE(orders->IsListOpen());
  EXPECT_TRUE(orders->ListFrame()->HasState(widget_state::kHidden));
  // Fires the click signal directly, with the button itself as the sender, so no frame or screen
  // position is involved.
  orders->Toggle()->sig_click(orders->Toggle());
  EXPECT_TRUE(orders->IsListOpen());
  EXPECT_FALSE(orders->OrderButton(KaihatsuOrder::kCancelAll)->IsEnabled()) << "nothing runs";
  // Starts a different kind on each base, behind the widget's back. The widget does not watch the
  // world, so RefreshButtons has to follow before the cancel button is read.
  for (std::int32_t i = 0; i < 3; ++i) ToggleBaseDevelopment(Base(i), i, nullptr, nullptr, nullptr);
  orders->RefreshButtons();
  ASSERT_TRUE(orders->OrderButton(KaihatsuOrder::kCancelAll)->IsEnabled());
  orders->RunOrder(KaihatsuOrder::kCancelAll);
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(Running(Base(i)), 0) << i;
  EXPECT_EQ(lordCorps_->GetGold(), 1000);
  // No RefreshButtons call stands between the order and this check: RunOrder has to bring the
  // buttons up to date itself.
  EXPECT_FALSE(orders->OrderButton(KaihatsuOrder::kCancelAll)->IsEnabled());
}

// Each order's label ends where its kind's icon starts (80 pixels): "Agriculture",
// "Conscripts" and the other long orders lost letters there, and take a smaller size that fits;
// a short order keeps the usual size.
TEST_F(KaihatsuPanelTest, EachOrderLabelTakesASizeThatFitsBesideItsIcon) {
  // Installed before the panel opens and held until the test ends, so the labels and the
  // measurement below work with the same font.
  const uitest::InstalledUiFont font(obgl::CDX9GraphicsDevice::GetDevice());
  ASSERT_NE(font.Get(), nullptr);
  Open<CStrategyKaihatsuCmdCtrl>();
  CNaiseiConfirmWidget* orders = Panel()->GetOrdersPage();
  ASSERT_NE(orders, nullptr);
  // Counts from 0 up to and including kCancelAll, so the check covers every order only while
  // kCancelAll stays the last value of the enum.
  for (std::int32_t i = 0; i <= static_cast<std::int32_t>(KaihatsuOrder::kCancelAll); ++i) {
    const framed_text_widget* label = orders->OrderLabel(static_cast<KaihatsuOrder>(i));
    ASSERT_NE(label, nullptr);
    SCOPED_TRACE(label->GetText());
    TextSize size;
    // Measures with the label's own flags, which carry the size chosen for it. Without them the
    // long labels would be measured at the usual size and come out too wide.
    MeasureTextWith(font.Get()->FontSets(), label->GetText(), &size, label->GetTextFlags());
    EXPECT_LE(size.cx, label->GetTextElement()->GetWidth());
    EXPECT_EQ(label->GetTextElement()->GetWidth(), 80);
  }
  // Keeps only the size bits of the flags. Zero stands for the usual size, so a long order must
  // give something other than zero and the short "Crafts" exactly zero.
  const auto sizeFlag = [&](KaihatsuOrder order) {
    return orders->OrderLabel(order)->GetTextFlags() & text_flag::kSizeMask;
  };
  EXPECT_NE(sizeFlag(KaihatsuOrder::kAgriculture), 0u);
  EXPECT_NE(sizeFlag(KaihatsuOrder::kConscripts), 0u);
  EXPECT_EQ(sizeFlag(KaihatsuOrder::kCrafts), 0u);
}

TEST_F(KaihatsuPanelTest, TheRightButtonActsOnlyUnderOption43) {
  OpenPageOf(Base(0));
  ASSERT_NE(BasePage(), nullptr);
  BasePage()->Press(kaipg::kAgriculture);
  // The option is switched while the page is open, so the test also shows that it is read at the
  // click and not when the page is made.
  SetOption43(0);
  Panel()->OnMapRightClick();
  EXPECT_NE(BasePage(), nullptr) << "option 43 off: nothing happens";
  EXPECT_EQ(Running(Base(0)), 0b001);
  SetOption43(1);
  stage_->Host().sounds.clear();
  Panel()->OnMapRightClick();
  EXPECT_EQ(BasePage(), nullptr);
  EXPECT_EQ(Running(Base(0)), 0) << "the page's changes are undone";
  EXPECT_EQ(stage_->Host().sounds, (std::vector<std::int32_t>{37}));
  // On the map pick it leaves the command.
  Panel()->OnMapRightClick();
  Settle();
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);
}

// With no officer on the base the fallback speaks. An officer who is the clan's daimyou does not
// speak himself, and the corps' best officer is taken instead; the conditional covers both,
// whichever leader_ is in the fixture.
TEST_F(KaihatsuPanelTest, TheAdviceSpeakerFallsBackToOfficer2328) {
  Base(1)->SetKaihatsuBushou(nullptr);
  EXPECT_EQ(kaihp::KaihatsuAdviceSpeaker(Base(1)), GetBushou(kaihp::kFallbackSpeaker));
  Base(1)->SetKaihatsuBushou(leader_);
  EXPECT_EQ(kaihp::KaihatsuAdviceSpeaker(Base(1)),
            leader_ == lordCorps_->GetDaimyou() ? PickBestOfficer(lordCorps_, nullptr) : leader_);
  Open<CStrategyKaihatsuCmdCtrl>();
  Base(1)->SetKaihatsuBushou(nullptr);
  Hover(Base(1));
  ASSERT_NE(Panel()->GetAdviceBox(), nullptr);
  EXPECT_EQ(Panel()->GetAdviceBox()->GetSpeaker(), GetBushou(kaihp::kFallbackSpeaker));
  EXPECT_FALSE(Panel()->GetAdviceBox()->HasState(widget_state::kHidden));
  Hover(nullptr);
  // The box is hidden, not destroyed, when the pointer leaves the bases, so it can still be asked
  // for its state here.
  EXPECT_TRUE(Panel()->GetAdviceBox()->HasState(widget_state::kHidden));
}

TEST_F(KaihatsuPanelTest, FinishEndsTheCommandAndSetsTheHelpFlagWhileADevelopmentRuns) {
  OpenPageOf(Base(0));
  ASSERT_NE(BasePage(), nullptr);
  BasePage()->Press(kaipg::kAgriculture);
  BasePage()->Press(kaipg::kOk);
  // Cleared first, so that finding it set afterwards can only come from finishing the command.
  world_.GameState().SetHelpFlag(kaihp::kRunningHelpFlag, false);
  Panel()->OnFinish();
  Settle();
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);
  EXPECT_TRUE(world_.GameState().TestHelpFlag(kaihp::kRunningHelpFlag));
  EXPECT_EQ(Running(Base(0)), 0b001) << "the development stays";
}

// Plays the same orders twice, through posted clicks and through direct calls, and compares what
// they leave. Both runs start from Rebuild with the same gold and workers; a setting added to one
// run must be added to the other, or the comparison fails for that reason alone.
TEST_F(KaihatsuPanelTest, APanelRunLeavesTheWorldTheBuiltOperationsLeave) {
  Rebuild();
  lordCorps_->SetGold(1000);
  lordCorps_->SetFreeWorkers(20);
  OpenPageOf(Base(0));
  ASSERT_NE(BasePage(), nullptr);
  // Posted clicks: the three kinds, OK, then the drop-down and its "Agriculture".
  for (const std::int32_t button :
       {kaipg::kAgriculture, kaipg::kCrafts, kaipg::kConscripts, kaipg::kOk})
    ClickOn(BasePage()->Button(button));
  ASSERT_EQ(BasePage(), nullptr) << "OK closed the page";
  CNaiseiConfirmWidget* orders = Panel()->GetOrdersPage();
  ASSERT_NE(orders, nullptr);
  ClickOn(orders->Toggle());
  ASSERT_TRUE(orders->IsListOpen());
  ClickOn(orders->OrderButton(KaihatsuOrder::kAgriculture));
  Panel()->OnFinish();
  Settle();
  // Taken before the second Rebuild, which replaces the world this run has changed.
  const panel_world_test::CommandTrace panel = Trace(0);
  Rebuild();
  lordCorps_->SetGold(1000);
  lordCorps_->SetFreeWorkers(20);
  // Repeats the replaced kinds too, not just the conscripts that remain, because speech and ledger
  // are compared as well as the final state.
  for (const std::int32_t kind : {0, 1, 2})
    ToggleBaseDevelopment(Base(0), kind, nullptr, nullptr, nullptr);
  OrderKaihatsuAll(lordCorps_, 0);
  // In the panel run OnFinish sets this flag. The direct calls do not pass through it, so it is
  // set by hand to keep the world bytes equal.
  world_.GameState().SetHelpFlag(kaihp::kRunningHelpFlag, true);
  const panel_world_test::CommandTrace headless = Trace(0);
  // Compared inside EXPECT_TRUE, so a failure prints the short message and not the whole content
  // of both worlds.
  EXPECT_TRUE(panel.world == headless.world) << "the world bytes differ";
  EXPECT_EQ(panel.speech, headless.speech);
  EXPECT_EQ(panel.gold, headless.gold);
  EXPECT_EQ(panel.ledger, headless.ledger);
}

TEST_F(KaihatsuPanelTest, WhileTheTutorialRunsOnlyTheControlsItAllowsAreEnabled) {
  // The tutorial armed and at no step yet: it allows none of the development's controls.
  world_.GameState().PlayMode = CTutorial::kTutorialPlayMode;
  GetWorld()->GetTutorial().Reset();
  ASSERT_TRUE(GetWorld()->GetTutorial().IsActive());
  OpenPageOf(Base(0));
  ASSERT_NE(BasePage(), nullptr);
  for (const std::int32_t button : {kaipg::kAgriculture, kaipg::kCrafts, kaipg::kConscripts}) {
    SCOPED_TRACE(button);
    // The page's button numbers are also the tutorial's action numbers, so renumbering the buttons
    // would change what the tutorial allows.
    EXPECT_EQ(GetWorld()->GetTutorial().IsActionAllowed(button), 0);
    EXPECT_FALSE(BasePage()->Button(button)->IsEnabled());
  }
  BasePage()->Press(kaipg::kOk);
  CNaiseiConfirmWidget* orders = Panel()->GetOrdersPage();
  ASSERT_NE(orders, nullptr);
  for (std::int32_t i = 0; i < 6; ++i)
    EXPECT_FALSE(orders->OrderButton(static_cast<KaihatsuOrder>(i))->IsEnabled()) << i;
  // The game on as an ordinary one: the same controls are open again.
  world_.GameState().PlayMode = 0;
  GetWorld()->GetTutorial().Reset();
  // The Orders page was built under the tutorial and keeps its disabled buttons until it is told
  // to look again.
  orders->RefreshButtons();
  EXPECT_TRUE(orders->OrderButton(KaihatsuOrder::kAgriculture)->IsEnabled());
  OpenPageOf(Base(0));
  ASSERT_NE(BasePage(), nullptr);
  EXPECT_TRUE(BasePage()->Button(kaipg::kAgriculture)->IsEnabled());
}

// Leaves the command by OnBack, once from the base page and once with the officer page over it.
// Unlike Cancel or the right button, this undoes nothing.
TEST_F(KaihatsuPanelTest, LeavingWithAPageOpenKeepsItsDevelopmentsAndDestroysEveryPage) {
  for (const bool officerPage : {false, true}) {
    SCOPED_TRACE(officerPage ? "the officer page" : "the base page");
    if (panel_ == nullptr) {
      Open<CStrategyKaihatsuCmdCtrl>();
    } else {
      // The second round reuses the panel of the first: its command has ended but the object is
      // still there, so the command is opened again by number.
      CStrategyCmdContext::Instance6().OpenCommand(kaihp::kCommand);
      Settle();
    }
    OpenPageOf(Base(0));
    ASSERT_NE(BasePage(), nullptr);
    BasePage()->Press(kaipg::kAgriculture);
    if (officerPage) {
      BasePage()->Press(kaipg::kChange);
      ASSERT_NE(Panel()->GetOfficerPage(), nullptr);
      EXPECT_EQ(Guide(), "msg 19073");
    }
    Panel()->OnBack();
    Settle();
    EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);
    EXPECT_EQ(BasePage(), nullptr);
    EXPECT_EQ(Panel()->GetOfficerPage(), nullptr);
    EXPECT_EQ(Running(Base(0)), 0b001) << "no confirmation step: the development stays";
    // Stops agriculture again, so that the next round's press starts it. Left running, that press
    // would stop it and the final check would fail.
    ToggleBaseDevelopment(Base(0), 0, nullptr, nullptr, nullptr);
  }
}

// Crafts are capped at their present 100, so their gain is 0 and their text empty, while
// agriculture shows 150 plus its gain. The last two checks make sure that both outcomes really
// occur in the loop.
TEST_F(KaihatsuPanelTest, EachKindShowsTheLevelAMonthReachesAndNoneAtItsCap) {
  Base(0)->SetShougyouMax(Base(0)->GetDevelopment(1));
  Base(0)->SetKaihatsuBushou(leader_);
  OpenPageOf(Base(0));
  ASSERT_NE(BasePage(), nullptr);
  for (const std::int32_t kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    const std::int32_t gain = CalcKaihatsuGain(Base(0), leader_, kind, nullptr);
    EXPECT_EQ(BasePage()->IsGainShown(kind), gain != 0);
    // Adding the kind to the first id needs the three projected values to be numbered in a row, in
    // the order agriculture, crafts, conscripts.
    EXPECT_EQ(std::string(BasePage()->ValueText(kaipg::kAgricultureProjected + std::size_t(kind))),
              gain != 0 ? std::to_string(Base(0)->GetDevelopment(kind) + gain) : "");
  }
  EXPECT_EQ(CalcKaihatsuGain(Base(0), leader_, 1, nullptr), 0) << "crafts stand at their cap";
  EXPECT_GT(CalcKaihatsuGain(Base(0), leader_, 0, nullptr), 0) << "agriculture has room";
}

}  // namespace

namespace {

// The number a projection row shows.
std::string KaihatsuRowValue(const CSelectKaihatsuWidget& page, std::int32_t kind) {
  const CInfoRowWidget* row = page.ProjectionRow(kind);
  return row->GetValueLabel() != nullptr ? row->GetValueLabel()->GetText() : "<none>";
}

TEST_F(KaihatsuPanelTest, TheProjectionsReachTheCorpsIncomesAndCapacityOnceEveryKindIsAtItsCap) {
  Base(0)->SetKaihatsuBushou(leader_);
  OpenPageOf(Base(0));
  ASSERT_NE(BasePage(), nullptr);
  // Copied as strings before the levels are raised, since the rows will show new figures after
  // RefreshInfo.
  const std::array<std::string, 3> below = {KaihatsuRowValue(*BasePage(), 0),
                                            KaihatsuRowValue(*BasePage(), 1),
                                            KaihatsuRowValue(*BasePage(), 2)};
  // Every base of the corps at its caps: the projections are the figures now, the harvest
  // with the clan's growth, the gold income with the relation income of the player's lord
  // corps, the base's soldier capacity.
  for (std::int32_t i = 0; i < 3; ++i) Levels(Base(i), 1000, 1000, 1000);
  // The levels were changed directly on the bases, so the open page has to be told to read them
  // again.
  BasePage()->RefreshInfo();
  const std::array<std::int32_t, 3> now = {GundanProjectedHarvest(*lordCorps_),
                                           SumBaseValue(lordCorps_, true),
                                           CKyoten::CalcMaxSoldiers(Base(0))};
  for (std::int32_t kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(KaihatsuRowValue(*BasePage(), kind), std::to_string(now[std::size_t(kind)]));
    EXPECT_GT(now[std::size_t(kind)], 0);
    EXPECT_LT(std::stoi(below[std::size_t(kind)]), now[std::size_t(kind)])
        << "the levels below their caps yield less";
    EXPECT_FALSE(BasePage()->IsGainShown(kind));
  }
  // The player's lord corps adds the relation income once.
  std::int32_t bases = 0;
  for (const CKyoten* member : lordCorps_->MemberBases())
    bases += CalcGoldIncomeOfBase(member, true, nullptr);
  // Put in place only after the checks above, which use the ordinary sources. The expected figure
  // is the sum over the bases plus 777 a single time, not 777 for each base.
  fixtures::GundanServicesDouble services;
  services.relationIncome[1] = 777;
  BasePage()->RefreshInfo();
  EXPECT_EQ(KaihatsuRowValue(*BasePage(), 1), std::to_string(bases + 777));
}

TEST_F(KaihatsuPanelTest, ARunningKindLightsItsProjectionAndTheGaugesShowLevelGainAndCap) {
  // The crests' catalogue row, so that the crest keeps the id it is given.
  const list_pictures::scoped_list_pictures pictures(list_pictures::kInfoListPictureRows);
  ASSERT_TRUE(pictures.IsMounted());
  // Agriculture at its cap of 150 and conscription 10 short of it: a month takes the
  // conscription to the agriculture level, which holds it.
  Levels(Base(0), 150, 100, 140);
  // Has to come after Levels, which would set this cap back to 1000.
  Base(0)->SetKokudakaMax(150);
  Base(0)->SetKaihatsuBushou(leader_);
  OpenPageOf(Base(0));
  ASSERT_NE(BasePage(), nullptr);
  EXPECT_EQ(BasePage()->Crest()->GetImageId(), player_->GetKamonPictureId(0));
  EXPECT_FALSE(BasePage()->Crest()->HasState(widget_state::kHidden));
  EXPECT_STREQ(BasePage()->OfficerRow(0)->GetValueLabel()->GetText(), leader_->GetName());
  EXPECT_EQ(std::string(BasePage()->OfficerRow(1)->GetValueLabel()->GetText()),
            std::to_string(leader_->GetSeiji()));
  for (std::int32_t kind = 0; kind < 3; ++kind)
    EXPECT_EQ(BasePage()->ProjectionRow(kind)->GetValueLabel()->GetTextStyle(), kaipg::kIdleStyle);
  BasePage()->Press(kaipg::kCrafts);
  ASSERT_EQ(Running(Base(0)), 0b010);
  EXPECT_EQ(BasePage()->ProjectionRow(1)->GetValueLabel()->GetTextStyle(), kaipg::kRunningStyle);
  EXPECT_EQ(BasePage()->ProjectionRow(0)->GetValueLabel()->GetTextStyle(), kaipg::kIdleStyle);

  // Conscripts stand at 140 and stop at the agriculture level of 150. With a gain of at least 10
  // the projection must read exactly 150; a smaller gain would leave the capped style untested.
  ASSERT_GE(CalcKaihatsuGain(Base(0), leader_, 2, nullptr), 10) << "the fixture's gain";
  EXPECT_STREQ(BasePage()->ValueText(kaipg::kConscriptsProjected), "150");
  EXPECT_EQ(BasePage()->ValueStyle(kaipg::kConscriptsProjected), kaipg::kCappedConscriptsStyle);
  EXPECT_EQ(BasePage()->ValueStyle(kaipg::kCraftsProjected), kaipg::kRunningStyle);

  struct Gauge {
    std::int32_t level, projected, cap, range;
  };
  const std::int32_t crafts = 100 + CalcKaihatsuGain(Base(0), leader_, 1, nullptr);
  // Rows are level, projection, cap and range by kind. For conscripts cap and range differ: growth
  // stops at the agriculture level, 150, while the gauge is still drawn to the base's own maximum
  // of 1000.
  const Gauge expected[] = {{150, 150, 150, 150}, {100, crafts, 1000, 1000}, {140, 150, 150, 1000}};
  for (std::int32_t kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    const gauge_widget& gauge = *BasePage()->Gauge(kind);
    const Gauge& e = expected[std::size_t(kind)];
    EXPECT_EQ(gauge.value4, e.level);
    EXPECT_EQ(gauge.value3, e.projected);
    EXPECT_EQ(gauge.value0, e.cap);
    EXPECT_EQ(gauge.range, e.range);
    EXPECT_EQ(gauge.x, 78);
    // The gauges stand 47 pixels apart: 129, 176 and 223.
    EXPECT_EQ(gauge.y, 129 + 47 * kind);
  }
}

}  // namespace
