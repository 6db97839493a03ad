// The district change panel over a fixture world: the whole change driven through its steps
// (map picks, posted clicks on the use page's button and the bar's Execute, the officer
// page's choice) issues the one order the built execution issues and leaves the same world,
// log and ledger;
// the changed district blinks in halves of 100 ms from half a second after Execute; the
// refusals of a base with nothing to change and of the only district of its use; the use
// page's buttons and values; a special site's pages; the confirmation's term advice.
#include "game/screens/command/panels/domestic/henkou_cmd_ctrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/town_builder.h"
#include "game/command/domestic/henkou_order.h"
#include "game/map/overlay/district_highlight.h"
#include "game/map/overlay/map_figure_list.h"
#include "game/save/system_config.h"
#include "game/screens/command/panels/domestic/district_use_page.h"
#include "game/screens/command/panels/domestic/henkou_confirm_page.h"
#include "game/screens/command/panels/domestic/kakuchou_confirm_page.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/bases/kukaku.h"
#include "game/world/turn/expense_ledger.h"
#include "tests/game/screens/command/panels/corps_panel_fixture.h"

namespace {

namespace hp = henkou_panel;
namespace hg = henkou_pages;
namespace sw = strategy_wizard;

// The cost returns below as the expected ledger total of 300 and as the confirmation's gold after,
// 10000 - 300 = 9700.
constexpr std::int32_t kHenkouTestCost = 300;
constexpr std::int32_t kHenkouTestWorkers = 5;
// Scales what a district adds to its use's maximum: four cells at aptitude level 2 give (2 + 1) *
// 10 * 4 = 120.
constexpr std::int32_t kHenkouTestUnit = 10;

class HenkouPanelTest : public panel_test::PanelWorldTest {
 protected:
  void SetUp() override {
    // The overrides go in ahead of the base SetUp, so whatever it sets up already runs with these
    // numbers.
    params_.Set(ParamId::HENKOU_COMMAND_COST, kHenkouTestCost)
        .Set(ParamId::H07NUMWOKER_CMDNAISEISECTCHANGE, kHenkouTestWorkers)
        .Set(ParamId::NAISEI_H07_KUKAKU_KIKAN_POINT, 90)
        .Set(ParamId::NAISEI_H07_SHISETSU_IKICHI, kHenkouTestUnit);
    PanelWorldTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it is checked
    // here before a panel is made on a world that may not stand.
    if (IsSkipped() || HasFatalFailure()) return;
    panel_ = MakePanel<CStrategyHenkouCmdCtrl>();
  }
  // Two agricultural districts (the first at level 2) and a commercial one, all built.
  void ArrangeWorld() override { LayOut({{4, 0, 2, true}, {6, 0, 0, true}, {5, 1, 1, true}}); }
  // Each description reads cells, use, aptitude level, built; uses 0, 1 and 2 are the three the
  // page offers.
  void LayOut(const std::vector<fixtures::TownDistrictDesc>& districts) {
    fixtures::LayOutTown(*base_, districts, {0, 0}, 8, 64);
  }
  // The cast is unchecked: call this only while the panel has its district picker as map input.
  CHenkouMapPicker& Picker() { return *static_cast<CHenkouMapPicker*>(panel_->GetMapInput()); }
  // The map pick of what the pointer rests on, then the release.
  void PickOnMap(const CEntityRef& hovered) {
    // The order matters: Refresh turns the hovered object into the picker's target and guide line,
    // and Click then acts on that target.
    screen_->Tracker().SetHovered(hovered);
    Picker().Refresh();
    Picker().Click();
    SettlePanel(*panel_);
  }
  void PickBase(CKyoten* base) {
    CEntityRef ref;
    ref.SetKyoten(base);
    PickOnMap(ref);
  }
  void PickDistrict(std::int32_t d) {
    CEntityRef ref;
    ref.SetKukaku(&base_->District(d));
    PickOnMap(ref);
  }
  // Null while another page, or none, is up, so tests assert on it before using it.
  CDistrictUsePage* UsePage() const { return dynamic_cast<CDistrictUsePage*>(panel_->GetPage()); }
  CHenkouConfirmPage* ConfirmPage() const {
    return dynamic_cast<CHenkouConfirmPage*>(panel_->GetPage());
  }
  // Opened and led to the confirmation of district d's change to the use by the officer.
  void LeadToConfirmation(std::int32_t d, std::int32_t use, CBushou* officer) {
    Open(*panel_);
    PickBase(base_);
    PickDistrict(d);
    ASSERT_NE(UsePage(), nullptr);
    ClickWidget(*UsePage()->Button(use));
    SettlePanel(*panel_);
    ASSERT_EQ(panel_->GetStep(), hp::kOfficerStep) << UsePage()->LastClicked();
    auto* page = dynamic_cast<CDistrictOfficerPage*>(panel_->GetPage());
    ASSERT_NE(page, nullptr);
    // The choice is handed straight to the page's handler; no click on the officer list is played.
    page->OnPicked({officer});
    SettlePanel(*panel_);
    ASSERT_EQ(panel_->GetStep(), hp::kConfirmStep);
  }
  std::string GuideText() const {
    const CGuideMessageBar* bar = panel_->GetProgressBar()->GetGuideBar();
    return bar != nullptr ? bar->GetText() : "";
  }

  fixtures::ParamOverride params_;
  // Null until SetUp has got past the base fixture.
  CStrategyHenkouCmdCtrl* panel_ = nullptr;
};

TEST_F(HenkouPanelTest, TheChangeThroughThePanelLeavesTheWorldTheBuiltExecutionLeaves) {
  LeadToConfirmation(0, 1, leader_);
  ASSERT_NE(ConfirmPage(), nullptr);
  ClickBar(*panel_, sw::kExecute);
  // The limit of ten frames keeps a command that never closes from hanging the test; the
  // expectation below fails instead.
  for (std::int32_t i = 0; i < 10 && ActiveCommand() == hp::kCommand; ++i) Frame(200);
  EXPECT_EQ(ActiveCommand(), -1) << "the command closes after the blink";
  const std::vector<CMeirei*> orders = Orders(CMeireiHenkou::kKind);
  ASSERT_EQ(orders.size(), 1u);
  // Orders was asked for this kind alone, which is what makes the downcast valid.
  const auto* order = static_cast<const CMeireiHenkou*>(orders.front());
  EXPECT_EQ(order->GetKyoten(), base_);
  EXPECT_EQ(order->GetTargetKukakuIndex(), 0);
  EXPECT_EQ(order->GetDevelopmentKind(), 1);
  EXPECT_EQ(order->GetLeader(), leader_);
  // World bytes, body image, log and ledger are all copied out now, because BuildWorld below
  // replaces the world they are read from.
  const std::vector<std::uint8_t> panelWorld = SaveWorld();
  const fixtures::WorldBodyImage panelImage = fixtures::CaptureWorldBody();
  const std::vector<std::string> panelLog = LogTexts();
  const std::int32_t panelLedger = GetKinLedger().GetCategory(3, false);
  EXPECT_EQ(panelLog, std::vector<std::string>{Msg(19162)});
  EXPECT_EQ(panelLedger, kHenkouTestCost);

  BuildWorld();
  HenkouRequest request;
  // The base and the officer are read from the fixture after the rebuild, so the request names
  // objects of the new world.
  request.base = base_;
  request.district = 0;
  request.use = 1;
  request.officers = {leader_};
  IssueHenkouOrder(request);
  // Compared as a bool so that a mismatch prints the named differences between the two images and
  // not two whole byte dumps.
  EXPECT_TRUE(SaveWorld() == panelWorld) << ::testing::PrintToString(
      fixtures::DescribeBodyDifferences(panelImage, fixtures::CaptureWorldBody()));
  EXPECT_EQ(LogTexts(), panelLog);
  // This holds only if the rebuild also starts the ledger afresh; carried over, the second order
  // would bring it to 600.
  EXPECT_EQ(GetKinLedger().GetCategory(3, false), panelLedger);
}

TEST_F(HenkouPanelTest, TheChangedDistrictBlinksInHundredMillisecondHalvesAfterHalfASecond) {
  LeadToConfirmation(1, 2, leader_);
  CMapFigureList figures;
  ASSERT_TRUE(figures.Init());
  CDistrictHighlight highlight(nullptr, figures);
  // Called directly and with no settling frames after it, so the loop below alone moves the blink
  // forward from its start.
  panel_->OnExecute();
  ASSERT_EQ(panel_->GetStep(), hp::kBlinkStep);
  EXPECT_EQ(panel_->CanAct(), 0) << "the use page's buttons hide while the change shows";
  // Looks at 16-ms steps on the test clock: whether the district was drawn.
  struct Look {
    std::int32_t at;
    bool drawn;
  };
  // The looks fit a blink counted from 512, the first 16-ms step past 500. 608 is 96 ms in and
  // still drawn, 624 is 112 ms in and dark, 720 is 208 ms in and drawn again. 1520 falls in the
  // eleventh half and is drawn, and by 1536 the blink is over.
  const Look looks[] = {{16, false},  {496, false},  {512, true},  {608, true},
                        {624, false}, {656, false},  {720, true},  {816, false},
                        {1408, true}, {1504, false}, {1520, true}, {1536, false}};
  std::int32_t now = 0;
  for (const Look& look : looks) {
    // Every look time is a multiple of 16, so the clock stops exactly on it.
    while (now < look.at) {
      plat::os::AdvanceTestClockMs(16);
      now += 16;
      // Emptied at each step, so the count tells what this one step drew and not what earlier
      // steps left behind.
      ASSERT_TRUE(figures.Init());
      panel_->RunChangeHighlight(&highlight);
    }
    EXPECT_EQ(figures.Count() > 0, look.drawn) << look.at << " ms";
  }
  EXPECT_EQ(panel_->GetPhase(), hp::kPhaseDone);
  EXPECT_EQ(panel_->CanAct(), 1);
  EXPECT_EQ(panel_->GetStep(), hp::kFinalStep);
}

TEST_F(HenkouPanelTest, ABaseWithOneDistrictOfEachUseIsRefusedAndItsOnlyDistrictSaysWhy) {
  Open(*panel_);
  EXPECT_TRUE(panel_->IsValidTarget(base_, true));
  CKyoten* single = MemberBase(21, lordCorps_);
  // One district each of uses 0, 1 and 2: changing any of them would leave its use without a
  // district, so the base has nothing to offer.
  fixtures::LayOutTown(*single, {{4, 0, 0, true}, {4, 1, 0, true}, {4, 2, 0, true}}, {0, 0}, 8, 64);
  Officer(12, single, lordCorps_);
  EXPECT_FALSE(panel_->IsValidTarget(single, true));
  EXPECT_EQ(GuideText(), Msg(19320));
  // The only commercial district of the change's base shows the reason while hovered.
  PickBase(base_);
  ASSERT_EQ(panel_->GetStep(), hp::kDistrictStep);
  CEntityRef ref;
  ref.SetKukaku(&base_->District(2));
  screen_->Tracker().SetHovered(ref);
  // Only the hover is refreshed here; the reason must show and the target stay null before any
  // click.
  Picker().Refresh();
  EXPECT_EQ(GuideText(), Msg(19308));
  EXPECT_EQ(Picker().GetTargetDistrict(), nullptr);
  Picker().Click();
  EXPECT_EQ(panel_->GetStep(), hp::kDistrictStep) << "an unchangeable district is not taken";
  // Fatal, because back() on an empty list is undefined.
  ASSERT_FALSE(host_.sounds.empty());
  EXPECT_EQ(host_.sounds.back(), hp::kRefusedSound);
}

TEST_F(HenkouPanelTest, TheUsePageDisablesTheCurrentUseAndShowsEachUsesMaximumAfter) {
  base_->SetKokudakaMax(9990);
  base_->SetShougyouMax(100);
  base_->SetHeishitsuMax(5);
  Open(*panel_);
  PickBase(base_);
  PickDistrict(0);
  CDistrictUsePage* page = UsePage();
  ASSERT_NE(page, nullptr);
  // Two districts have use 0, so this one can be changed, while its own use stays disabled on the
  // page.
  const CKukaku& district = base_->District(0);
  // District 0: four cells, aptitude level 2 for crops.
  const std::int32_t share[3] = {CalcDistrictMaxValue(district, 0),
                                 CalcDistrictMaxValue(district, 1),
                                 CalcDistrictMaxValue(district, 2)};
  // Pins the formula by hand at 120, so row 0 must show 9990 - 120 = 9870 after the change.
  EXPECT_EQ(share[0], (2 + 1) * kHenkouTestUnit * 4);
  const struct {
    std::int32_t use;
    std::string now, after;
    bool enabled;
  } rows[] = {
      {0, "9990", std::to_string(9990 - share[0]), false},
      {1, "100", std::to_string(100 + share[1]), true},
      {2, "5", std::to_string(5 + share[2]), true},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(page->ValueText(district_use::NowLabel(row.use)), row.now) << row.use;
    EXPECT_EQ(page->ValueText(district_use::AfterLabel(row.use)), row.after) << row.use;
    EXPECT_EQ(page->Button(row.use)->IsEnabled(), row.enabled) << row.use;
  }
  // A shrinking maximum never shows below 0, a growing one never above 9999.
  base_->SetKokudakaMax(10);
  base_->SetShougyouMax(9999);
  // The labels keep the text made when the page was filled, so the new maxima show only after this
  // refresh.
  page->RefreshInfo();
  EXPECT_EQ(page->ValueText(district_use::AfterLabel(0)), std::string("0"));
  EXPECT_EQ(page->ValueText(district_use::AfterLabel(1)), std::string("9999"));
}

TEST_F(HenkouPanelTest, ARightReleaseOnTheUsePageStepsBackToTheDistrictsOnlyWithItsOption) {
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  // The options are shared by the whole process, so the old value is put back at the end. The
  // test's last fatal assertion stands before the first Set, so an early return leaves the option
  // untouched.
  const std::int32_t saved = options.Get(strategy_wizard::kRightClickBackOption);
  Open(*panel_);
  PickBase(base_);
  PickDistrict(0);
  ASSERT_NE(UsePage(), nullptr);
  options.Set(strategy_wizard::kRightClickBackOption, 0);
  UsePage()->OnRButtonUp(input_event{});
  SettlePanel(*panel_);
  EXPECT_EQ(panel_->GetStep(), hp::kUseStep);
  options.Set(strategy_wizard::kRightClickBackOption, 1);
  UsePage()->OnRButtonUp(input_event{});
  SettlePanel(*panel_);
  EXPECT_EQ(ActiveCommand(), hp::kCommand);
  EXPECT_EQ(panel_->GetStep(), hp::kDistrictStep);
  EXPECT_EQ(panel_->GetTargetBase(), base_);
  options.Set(strategy_wizard::kRightClickBackOption, saved);
}

class HenkouSpecialSiteTest : public HenkouPanelTest {
 protected:
  // Two special sites of use 5 beside two agricultural districts and a commercial one.
  void ArrangeWorld() override {
    // Two districts share use 5, so the picked one is not the only one of its use and may be
    // changed.
    LayOut({{4, 5, 0, true}, {4, 5, 0, true}, {4, 0, 0, true}, {4, 0, 0, true}, {4, 1, 0, true}});
  }
};

TEST_F(HenkouSpecialSiteTest, ASpecialSiteGainsInEveryRowAndLeavesTheConfirmationsUseRowsEmpty) {
  base_->SetKokudakaMax(100);
  base_->SetShougyouMax(100);
  base_->SetHeishitsuMax(100);
  Open(*panel_);
  PickBase(base_);
  PickDistrict(0);
  CDistrictUsePage* page = UsePage();
  ASSERT_NE(page, nullptr);
  // Use 5 is none of the three rows, so no button is the current use and no row loses a share.
  for (std::int32_t use = 0; use < 3; ++use) {
    EXPECT_TRUE(page->Button(use)->IsEnabled()) << use;
    EXPECT_EQ(page->ValueText(district_use::AfterLabel(use)),
              std::to_string(100 + CalcDistrictMaxValue(base_->District(0), use)))
        << use;
  }
  page->OnButtonClick(2);
  SettlePanel(*panel_);
  static_cast<CDistrictOfficerPage*>(panel_->GetPage())->OnPicked({leader_});
  SettlePanel(*panel_);
  CHenkouConfirmPage* confirm = ConfirmPage();
  ASSERT_NE(confirm, nullptr);
  // Walks the label numbers, so the old and new use labels must stay contiguous between these two.
  for (std::size_t label = hg::kOldUseName; label <= hg::kNewUseAfter; ++label)
    EXPECT_EQ(confirm->ValueText(label), std::string()) << label;
  EXPECT_EQ(confirm->ValueText(hg::kGoldAfter), std::to_string(10000 - kHenkouTestCost));
  EXPECT_EQ(confirm->ValueText(hg::kWorkersAfter), std::to_string(100 - kHenkouTestWorkers));
}

TEST_F(HenkouPanelTest, TheConfirmationsAdvisorSpeaksOfTheTerm) {
  // An officer of politics 10 works 3 a day: the term is the work points over 3, rounded up.
  CBushou* slow = Officer(11, base_, lordCorps_);
  slow->SetSeiji(10);
  const struct {
    std::int32_t points;
    std::int32_t days;
    std::int32_t msgId;
  } cases[] = {{90, 30, 15864}, {93, 31, 15865}, {180, 60, 15865}, {183, 61, 15866}};
  for (const auto& c : cases) {
    // Set before the panel is led on, so the confirmation page is built with this round's points.
    params_.Set(ParamId::NAISEI_H07_KUKAKU_KIKAN_POINT, c.points);
    LeadToConfirmation(0, 1, slow);
    HenkouRequest request = panel_->Request();
    EXPECT_EQ(GetHenkouTerm(request), c.days) << c.points;
    CHenkouConfirmPage* page = ConfirmPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->SpeechText(), Msg(c.msgId)) << c.days;
    // Going back issues no order, so district 0 keeps its use and the next round can ask for the
    // same change; the loop waits for the command to close first.
    panel_->OnBack();
    SettlePanel(*panel_);
    for (std::int32_t i = 0; i < 10 && ActiveCommand() == hp::kCommand; ++i) Frame(200);
  }
  EXPECT_EQ(hg::TermAdviceMsg(0), 0) << "no officer, no term, no advice";
}

TEST_F(HenkouPanelTest, TheExpansionsConfirmationPageIsCentredAndKeepsItsPanel) {
  auto* page = new CKakuchouConfirmPage(screen_, panel_);
  EXPECT_EQ(page->Panel(), panel_);
  EXPECT_EQ(page->GetTypeId(), kakuchou_confirm::kTypeId);
  // On the 1280 x 720 screen this is (246, 155).
  EXPECT_EQ(CPoint(page->x, page->y), CPoint((1280 - 788) / 2, (720 - 410) / 2));
  EXPECT_EQ(CSize(page->width, page->height), CSize(788, 410));
  EXPECT_EQ(page->SpeechText(), std::string()) << "nothing is built before the initialisation";
  // The page was made by the test itself and never became the panel's current page, so the test
  // destroys it.
  DestroyWidget(page);
}

}  // namespace
