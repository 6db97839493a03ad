// The district expansion panel (command 15) over the panel fixture world, base 20 with two
// built districts and two open sites: the whole expansion through its steps (map picks, the
// use page's button, the officer page's choice, the bar's Execute) issues the order
// IssueExpansionOrder issues and leaves the same world, log and ledger; the new district
// blinks in 100-ms halves from half a second after Execute and the panel takes no input until
// the blink is over; Execute and Continue starts again at the base or, with nothing left to
// expand, speaks the reason and closes; the end through step 6 takes the camera back to where
// it stood at the opening; the pages' figures.
#include "game/screens/command/panels/domestic/kakuchou_cmd_ctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/town_builder.h"
#include "game/command/domestic/expansion_command.h"
#include "game/command/domestic/henkou_command.h"
#include "game/command/domestic/work_rates.h"
#include "game/map/overlay/district_highlight.h"
#include "game/map/overlay/map_figure_list.h"
#include "game/save/system_config.h"
#include "game/screens/command/panels/domestic/district_use_page.h"
#include "game/screens/command/panels/domestic/kakuchou_confirm_page.h"
#include "game/ui/controls/image_button.h"
#include "game/world/bases/kukaku.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/help_flags.h"
#include "platform/os/clock.h"
#include "tests/game/screens/command/panels/corps_panel_fixture.h"

namespace {

namespace kup = kakuchou_panel;
namespace kuc = kakuchou_confirm;
namespace kug = district_use;
namespace sw = strategy_wizard;

constexpr std::int32_t kKakuchouTestCost = 400;
constexpr std::int32_t kKakuchouTestWorkers = 6;
constexpr std::int32_t kKakuchouTestUnit = 10;

// The map camera the panel reads at the opening and moves back at the end.
class KakuchouTestCamera final : public IMapCamera {
 public:
  CameraRecord Read() const override { return current; }
  void ResetMotion() override {}
  void MoveTo(const CameraRecord& record, std::int32_t transition, bool) override {
    moves.push_back({record, transition});
  }
  CameraRecord current{};
  std::vector<std::pair<CameraRecord, std::int32_t>> moves;
};

class KakuchouPanelTest : public panel_test::PanelWorldTest {
 protected:
  void SetUp() override {
    params_.Set(ParamId::KAKUCHOU_COMMAND_COST, kKakuchouTestCost)
        .Set(ParamId::H07NUMWOKER_CMDNAISEISECTEXPAND, kKakuchouTestWorkers)
        .Set(ParamId::NAISEI_H07_KUKAKU_KIKAN_POINT, 90)
        .Set(ParamId::NAISEI_H07_SHISETSU_IKICHI, kKakuchouTestUnit);
    PanelWorldTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    previousCamera_ = SetMapCamera(&camera_);
    panel_ = MakePanel<CStrategyKakuchouCmdCtrl>();
  }
  void TearDown() override {
    SetMapCamera(previousCamera_);
    PanelWorldTest::TearDown();
  }
  // Districts 0 and 1 built, sites 2 and 3 open; 2 borders 1, 3 borders 2 only.
  void ArrangeWorld() override {
    fixtures::LayOutTown(*base_,
                         {{4, 0, 2, true}, {4, 1, 0, true}, {4, 0, 0, false}, {4, 2, 0, false}},
                         {0, 0}, 8, 64);
    base_->District(1).adjacentDistricts = 0b0100;
    base_->District(2).adjacentDistricts = 0b1010;
    base_->District(3).adjacentDistricts = 0b0100;
    base_->District(2).SetLevel(0, 3);
  }
  CKakuchouMapPicker& Picker() { return *static_cast<CKakuchouMapPicker*>(panel_->GetMapInput()); }
  void PickOnMap(const CEntityRef& hovered) {
    screen_->Tracker().SetHovered(hovered);
    Picker().Refresh();
    Picker().OnLButtonUp(input_event{});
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
  CDistrictUsePage* UsePage() const { return dynamic_cast<CDistrictUsePage*>(panel_->GetPage()); }
  CKakuchouConfirmPage* ConfirmPage() const {
    return dynamic_cast<CKakuchouConfirmPage*>(panel_->GetPage());
  }
  // Opened and led to the confirmation of site d for the use by the officer.
  void LeadToConfirmation(std::int32_t d, std::int32_t use, CBushou* officer) {
    Open(*panel_);
    ASSERT_EQ(ActiveCommand(), kup::kCommand);
    PickBase(base_);
    ASSERT_EQ(panel_->GetStep(), kup::kDistrictStep);
    PickDistrict(d);
    ASSERT_NE(UsePage(), nullptr);
    ClickWidget(*UsePage()->Button(use));
    SettlePanel(*panel_);
    ASSERT_EQ(panel_->GetStep(), kup::kOfficerStep);
    auto* page = dynamic_cast<CDistrictOfficerPage*>(panel_->GetPage());
    ASSERT_NE(page, nullptr);
    page->OnPicked({officer});
    SettlePanel(*panel_);
    ASSERT_EQ(panel_->GetStep(), kup::kConfirmStep);
    ASSERT_NE(ConfirmPage(), nullptr);
  }
  // The manual clock moved in 16-ms frames of the blink (nothing else runs) up to `until` ms
  // after the start; whether the district was lit at each of the given times.
  void RunBlinkTo(std::int32_t& now, std::int32_t until, CDistrictHighlight* highlight) {
    while (now < until) {
      plat::os::AdvanceTestClockMs(16);
      now += 16;
      panel_->RunExpansionHighlight(highlight);
    }
  }

  // The glide back to the opening record (the close view's own returns take 500 ms).
  bool ReturnedToOpening() const {
    for (const auto& move : camera_.moves)
      if (move.second == kup::kReturnMoveMs) return true;
    return false;
  }

  fixtures::ParamOverride params_;
  KakuchouTestCamera camera_;
  IMapCamera* previousCamera_ = nullptr;
  CStrategyKakuchouCmdCtrl* panel_ = nullptr;
};

TEST_F(KakuchouPanelTest, TheExpansionThroughThePanelLeavesTheWorldTheBuiltExecutionLeaves) {
  LeadToConfirmation(2, 0, leader_);
  if (HasFatalFailure()) return;
  ClickBar(*panel_, sw::kExecute);
  for (std::int32_t i = 0; i < 12 && ActiveCommand() == kup::kCommand; ++i) Frame(200);
  EXPECT_EQ(ActiveCommand(), -1) << "the command closes after the blink";
  const std::vector<CMeirei*> orders = Orders(CMeireiKakuchou::kKind);
  ASSERT_EQ(orders.size(), 1u);
  const auto* order = static_cast<const CMeireiKakuchou*>(orders.front());
  EXPECT_EQ(order->GetKyoten(), base_);
  EXPECT_EQ(order->GetTargetKukakuIndex(), 2);
  EXPECT_EQ(order->GetDevelopmentKind(), 0);
  const std::vector<std::uint8_t> panelWorld = SaveWorld();
  const fixtures::WorldBodyImage panelImage = fixtures::CaptureWorldBody();
  const std::vector<std::string> panelLog = LogTexts();
  const std::vector<std::pair<std::string, const CBushou*>> panelSpeech = ui_->boxes;
  EXPECT_EQ(panelLog, std::vector<std::string>{Msg(19153)});
  EXPECT_EQ(GetKinLedger().GetCategory(3, false), kKakuchouTestCost);

  BuildWorld();
  ui_->boxes.clear();
  KakuchouRequest request;
  request.Reset(base_);
  request.district = 2;
  request.districtKind = 0;
  request.officers = {leader_};
  IssueExpansionOrder(request, 1, true);
  EXPECT_TRUE(SaveWorld() == panelWorld) << ::testing::PrintToString(
      fixtures::DescribeBodyDifferences(panelImage, fixtures::CaptureWorldBody()));
  EXPECT_EQ(LogTexts(), panelLog);
  EXPECT_EQ(ui_->boxes, panelSpeech);
  EXPECT_EQ(GetKinLedger().GetCategory(3, false), kKakuchouTestCost);
}

// "Auto" hands the expansion to the planner and marks the game state's expansion-Auto-used bit,
// which the next command phase's start clears.
TEST_F(KakuchouPanelTest, TheRecommendationMarksTheExpansionAutoUsedBit) {
  world_.GameState().SetHelpFlag(help_flag::kExpansionAutoUsed, false);
  Open(*panel_);
  ASSERT_EQ(ActiveCommand(), kup::kCommand);
  panel_->OnAuto();
  SettlePanel(*panel_);
  EXPECT_TRUE(world_.GameState().TestHelpFlag(help_flag::kExpansionAutoUsed));
}

TEST_F(KakuchouPanelTest, TheNewDistrictBlinksInHundredMillisecondHalvesAndInputWaitsForIt) {
  LeadToConfirmation(2, 1, leader_);
  if (HasFatalFailure()) return;
  CMapFigureList figures;
  ASSERT_TRUE(figures.Init());
  CDistrictHighlight highlight(nullptr, figures);
  panel_->OnExecute();
  ASSERT_EQ(panel_->GetStep(), kup::kBlinkStep);
  EXPECT_FALSE(panel_->IsStepOpen());
  struct Look {
    std::int32_t at;
    bool drawn;
  };
  const Look looks[] = {{16, false}, {496, false}, {512, true},  {608, true},   {624, false},
                        {720, true}, {816, false}, {1408, true}, {1504, false}, {1520, true}};
  std::int32_t now = 0;
  for (const Look& look : looks) {
    while (now < look.at) {
      plat::os::AdvanceTestClockMs(16);
      now += 16;
      ASSERT_TRUE(figures.Init());
      panel_->RunExpansionHighlight(&highlight);
    }
    EXPECT_EQ(figures.Count() > 0, look.drawn) << look.at << " ms";
    if (look.at == 1408) {
      EXPECT_FALSE(panel_->IsStepOpen()) << "no input at 1,400 ms";
    }
  }
  RunBlinkTo(now, 1600, &highlight);
  EXPECT_EQ(panel_->GetPhase(), henkou_panel::kPhaseDone);
  EXPECT_EQ(panel_->GetStep(), kup::kFinalStep);
  EXPECT_EQ(panel_->CanAct(), 1) << "input is taken again at 1,600 ms";
}

TEST_F(KakuchouPanelTest, ExecuteAndContinueStartsAgainAtTheBaseOrSpeaksTheReasonAndCloses) {
  // A second open site: another expansion stays possible.
  base_->District(3).adjacentDistricts = 0b0001;
  LeadToConfirmation(2, 0, leader_);
  if (HasFatalFailure()) return;
  ClickBar(*panel_, sw::kExecuteAndContinue);
  for (std::int32_t i = 0; i < 12 && panel_->GetStep() != kup::kBaseStep; ++i) Frame(200);
  SettlePanel(*panel_);
  EXPECT_EQ(ActiveCommand(), kup::kCommand);
  EXPECT_EQ(panel_->GetStep(), kup::kBaseStep);
  EXPECT_EQ(panel_->GetTargetBase(), nullptr) << "the request starts afresh";
  EXPECT_FALSE(ReturnedToOpening()) << "the camera returns only at the end";

  // Gold for one expansion only: the second ends with the reason.
  lordCorps_->SetGold(kKakuchouTestCost);
  PickBase(base_);
  PickDistrict(3);
  ASSERT_NE(UsePage(), nullptr);
  UsePage()->OnButtonClick(2);
  SettlePanel(*panel_);
  static_cast<CDistrictOfficerPage*>(panel_->GetPage())->OnPicked({leader_});
  SettlePanel(*panel_);
  ASSERT_NE(ConfirmPage(), nullptr);
  ui_->boxes.clear();
  panel_->OnExecuteAndContinue();
  for (std::int32_t i = 0; i < 12 && ActiveCommand() == kup::kCommand; ++i) Frame(200);
  EXPECT_EQ(ActiveCommand(), -1);
  EXPECT_TRUE(Said(16780)) << "gold below the cost";
  EXPECT_EQ(Orders(CMeireiKakuchou::kKind).size(), 2u);
}

TEST_F(KakuchouPanelTest, TheEndThroughStepSixTakesTheCameraBackToItsOpeningRecord) {
  camera_.current = {{1.0f, 2.0f, 3.0f, 4.0f}, {5, 6, 7}};
  LeadToConfirmation(2, 0, leader_);
  if (HasFatalFailure()) return;
  camera_.current = {};
  panel_->OnExecute();
  for (std::int32_t i = 0; i < 12 && ActiveCommand() == kup::kCommand; ++i) Frame(200);
  ASSERT_EQ(ActiveCommand(), -1);
  ASSERT_TRUE(ReturnedToOpening());
  EXPECT_EQ(camera_.moves.back().first, panel_->OpeningCamera());
  EXPECT_EQ(camera_.moves.back().first, (CameraRecord{{1.0f, 2.0f, 3.0f, 4.0f}, {5, 6, 7}}));
  EXPECT_EQ(camera_.moves.back().second, kup::kReturnMoveMs);
  // Backing out does not move it back.
  camera_.moves.clear();
  Open(*panel_);
  panel_->OnBack();
  for (std::int32_t i = 0; i < 5 && ActiveCommand() == kup::kCommand; ++i) Frame(200);
  EXPECT_EQ(ActiveCommand(), -1);
  EXPECT_FALSE(ReturnedToOpening());
}

TEST_F(KakuchouPanelTest, PicksExplainTheirRefusalsAndThePagesShowTheFigures) {
  Open(*panel_);
  PickBase(base_);
  // Site 0 is built, site 3 has no built neighbour: neither is taken.
  CEntityRef ref;
  ref.SetKukaku(&base_->District(3));
  screen_->Tracker().SetHovered(ref);
  Picker().Refresh();
  EXPECT_EQ(Picker().GetTargetDistrict(), nullptr);
  Picker().OnLButtonUp(input_event{});
  EXPECT_EQ(panel_->GetStep(), kup::kDistrictStep);
  ASSERT_FALSE(host_.sounds.empty());
  EXPECT_EQ(host_.sounds.back(), 41);
  base_->SetKokudakaMax(9990);
  base_->SetShougyouMax(100);
  base_->SetHeishitsuMax(5);
  PickDistrict(2);
  CDistrictUsePage* page = UsePage();
  ASSERT_NE(page, nullptr);
  const CKukaku& site = base_->District(2);
  EXPECT_EQ(CalcDistrictMaxValue(site, 0), (3 + 1) * kKakuchouTestUnit * 4);
  EXPECT_EQ(page->ValueText(kug::NowLabel(0)), std::string("9990"));
  EXPECT_EQ(page->ValueText(kug::AfterLabel(0)), std::string("9999")) << "at most 9999";
  EXPECT_EQ(page->ValueText(kug::AfterLabel(1)),
            std::to_string(100 + CalcDistrictMaxValue(site, 1)));
  page->OnButtonClick(2);
  SettlePanel(*panel_);
  static_cast<CDistrictOfficerPage*>(panel_->GetPage())->OnPicked({leader_});
  SettlePanel(*panel_);
  const CKakuchouConfirmPage* confirm = ConfirmPage();
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->ValueText(kuc::kWorkersAfter), std::to_string(100 - kKakuchouTestWorkers));
  EXPECT_EQ(confirm->ValueText(kuc::kGoldAfter), std::to_string(10000 - kKakuchouTestCost));
  EXPECT_EQ(confirm->ValueText(kuc::kKindName), std::string("Conscripts"));
  EXPECT_EQ(confirm->ValueText(kuc::kMaxNow), std::string("5"));
  EXPECT_EQ(confirm->ValueText(kuc::kMaxAfter), std::to_string(5 + CalcDistrictMaxValue(site, 2)));
  GameList<CBushou*> alone;
  alone.push_back(leader_);
  EXPECT_EQ(confirm->ValueText(kuc::kTerm), std::string(PanelDaysText(CalcKakuchouDays(alone))));
}

TEST_F(KakuchouPanelTest, ARightReleaseOnTheUsePageStepsBackToTheSitesOnlyWithItsOption) {
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  const std::int32_t saved = options.Get(strategy_wizard::kRightClickBackOption);
  Open(*panel_);
  PickBase(base_);
  PickDistrict(2);
  ASSERT_NE(UsePage(), nullptr);
  options.Set(strategy_wizard::kRightClickBackOption, 0);
  UsePage()->OnRButtonUp(input_event{});
  SettlePanel(*panel_);
  EXPECT_EQ(panel_->GetStep(), kup::kUseStep);
  options.Set(strategy_wizard::kRightClickBackOption, 1);
  UsePage()->OnRButtonUp(input_event{});
  SettlePanel(*panel_);
  // One step back, not out of the command: the site pick again, the base kept.
  EXPECT_EQ(ActiveCommand(), kup::kCommand);
  EXPECT_EQ(panel_->GetStep(), kup::kDistrictStep);
  EXPECT_TRUE(panel_->IsMapInputActive());
  EXPECT_EQ(panel_->GetTargetBase(), base_);
  options.Set(strategy_wizard::kRightClickBackOption, saved);
}

}  // namespace
