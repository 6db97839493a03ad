// The gift panel (command 29) over three clans (P the player's with three treasures, T with
// its lord at one of its two bases, Q): the map step explains a base without the lord and a
// clan already receiving a gift, the treasure list is ordered by value, then id; at zoom
// level 5 a click plays its sound and picks nothing; the summary page warns when the target
// still holds an earlier gift's score; a gift through the panel leaves the world of
// ExecuteOkurimono on the panel's record; outside the strategy scene the command does not
// open.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/command/diplomacy/okurimono_command.h"
#include "game/map/view/map_camera.h"
#include "game/screens/command/panels/diplomacy/okurimono_cmd_ctrl.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/shared/shinyou_panels.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "tests/game/screens/command/panels/diplomacy/diplomacy_panel_stage.h"

namespace {

namespace okt = okurimono_panel;
namespace opw = panel_wizard;

// Each test gets a fresh world from Build, drives the panel through its wizard by hovers and
// clicks, and reads back its step, request, guide line, sounds or page. World and parameter
// overrides sit in optionals, so Rebuild can drop them in the middle of a test and return to the
// same start. The stage runs on top of both: it starts last and stops first. The base pointers
// lead into the current world and are set anew by Build.
class OkurimonoPanelTest
    : public diplomacy_panel_test::DiplomacyPanelTest<CStrategyOkurimonoCmdCtrl> {
 protected:
  void SetUp() override { Build(); }
  void TearDown() override { Drop(); }

  void Build() {
    world_.emplace();
    params_.emplace();
    world_->SetSeiryokuInPlay({&P(), &T(), &Q()});
    world_->StartGame(CGameDate().Set(1560, 4, 1, 0));
    P().SetPlayer(true);
    params_->Set(ParamId::GAIKOU_H07_OKURIMONO_SPEED, 1)
        .Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 100000);
    // The four bases stand in one row, 30, 30 and 40 units apart. T owns two, so the map step has
    // both a base with the lord and one without.
    ownBase_ = world_->PlaceKyotenAt(40, P(), {100, 100});
    lordBase_ = world_->PlaceKyotenAt(41, T(), {130, 100});
    otherBase_ = world_->PlaceKyotenAt(42, T(), {160, 100});
    world_->PlaceKyotenAt(43, Q(), {200, 100});
    // Reads the corps from ownBase_, so the base has to be placed first.
    world_->GameState().SetPlayerGundan(ownBase_->GetGundan());
    P().GetDaimyou()->SetLocationKyoten(ownBase_);
    T().GetDaimyou()->SetLocationKyoten(lordBase_);
    T().SetAttitude(static_cast<std::int32_t>(GaikouStance::Futsuu));
    // Values 3, 7 and 7: the list shows treasure 2, then 3, then 1.
    for (const auto& [id, value] : {std::pair{1, 3}, std::pair{2, 7}, std::pair{3, 7}})
      GiveKahou(&P(), Treasure(id, value));
    StartStage();
  }
  // Undoes Build in reverse order, the stage before the world its panel works on. The base
  // pointers are not cleared and stay stale until the next Build.
  void Drop() {
    StopStage();
    params_.reset();
    world_.reset();
  }
  // Pointers and references taken before this call are dead afterwards; look records up again by
  // id.
  void Rebuild() {
    Drop();
    Build();
  }

  CSeiryoku& P() { return world_->Seiryoku(1); }
  CSeiryoku& T() { return world_->Seiryoku(2); }
  CSeiryoku& Q() { return world_->Seiryoku(3); }
  // Resets the record before filling it, and leaves it unowned until GiveKahou hands it to a clan.
  // All treasures share one name, so the name cannot decide their order in the list.
  CKahou* Treasure(std::int32_t id, std::int32_t value) {
    CKahou* treasure = world_->World().GetKahou(id);
    treasure->Reset();
    treasure->SetNameHead("Tea bowl");
    treasure->SetValue(value);
    treasure->SetState(CKahou::kStateUnowned);
    world_->World().AddKahou(treasure);
    return treasure;
  }
  CKahou* Kahou(std::int32_t id) { return world_->World().GetKahou(id); }
  // Null while the panel shows another kind of page, so this is for the step with the treasure
  // list.
  CStrategySelListPage* ListPage() const {
    return dynamic_cast<CStrategySelListPage*>(panel_->GetPage());
  }
  void ChooseTreasure(CKahou* treasure) { ChooseOnList(ListPage(), treasure); }

  // Walks target, treasure list and summary. A failed ASSERT leaves only this helper, so callers
  // check HasFatalFailure before they touch the summary.
  void PlayToSummary(CKahou* treasure) {
    Open();
    ASSERT_EQ(panel_->GetStep(), opw::kTargetStep) << panel_->GetDisabledReason();
    Pick(lordBase_);
    ASSERT_EQ(panel_->GetStep(), opw::kOfficerStep);
    ChooseTreasure(treasure);
    ASSERT_EQ(panel_->GetStep(), opw::kConfirmStep);
    ASSERT_NE(Summary(), nullptr);
  }
  COkurimonoConfirmWidget* Summary() const {
    return dynamic_cast<COkurimonoConfirmWidget*>(panel_->GetPage());
  }

  std::optional<fixtures::TestWorld> world_;
  std::optional<fixtures::ParamOverride> params_;
  CKyoten* ownBase_ = nullptr;
  CKyoten* lordBase_ = nullptr;
  CKyoten* otherBase_ = nullptr;
};

TEST_F(OkurimonoPanelTest, OnlyTheLordsBaseIsAGiftsTargetAndAGiftOnItsWayIsExplained) {
  Open();
  ASSERT_EQ(panel_->GetStep(), opw::kTargetStep) << panel_->GetDisabledReason();
  EXPECT_FALSE(panel_->GetLegend()->HasState(widget_state::kHidden));
  Hover(otherBase_);
  EXPECT_EQ(Guide(), "msg 18234");
  EXPECT_EQ(GetUiHost().GetCursorKind(), opw::kCursorNothingPicked);
  // Emptied first, so the comparison below sees the sound of this click alone.
  stage_->Host().sounds.clear();
  Click();
  EXPECT_EQ(stage_->Host().sounds, std::vector<std::int32_t>{41});
  EXPECT_EQ(panel_->GetStep(), opw::kTargetStep);
  // A count above zero stands for a gift under way; setting it back to 0 makes the same base a
  // target again. Each change is followed by a new hover before the guide line is read.
  T().SetGiftShort(4);
  Hover(lordBase_);
  EXPECT_EQ(Guide(), "msg 18233") << "a gift already on its way";
  T().SetGiftShort(0);
  Hover(lordBase_);
  EXPECT_EQ(Guide(), "msg 18237");
  EXPECT_EQ(GetUiHost().GetCursorKind(), opw::kCursorPicked);
  Click();
  ASSERT_EQ(panel_->GetStep(), opw::kOfficerStep);
  EXPECT_EQ(panel_->Request().target, &T());
  EXPECT_EQ(panel_->Request().days, 5) << "the lords a day apart: at least 5";
  EXPECT_EQ(ListRows(ListPage()), (std::vector<void*>{Kahou(2), Kahou(3), Kahou(1)}));
  ASSERT_NE(ListPage()->GuideBar(), nullptr);
  EXPECT_STREQ(ListPage()->GuideBar()->GetText(), "msg 18229") << "the list's own guide line";
}

TEST_F(OkurimonoPanelTest, AtZoomLevelFiveAClickPlaysItsSoundAndPicksNothing) {
  Open();
  ASSERT_EQ(panel_->GetStep(), opw::kTargetStep);
  CMapCameraController& camera = CGameViewScreen::Current()->GetActiveCamera();
  // Stops a camera move that could still change the distance set on the next line.
  camera.StopMove();
  camera.SetDistance(camera.GetZoomLevelDistance(okt::kNoPickZoomLevel));
  // The lord's base is a valid target at other distances, so only the zoom level can refuse it
  // here. The sound, 61, also differs from the 41 of a refused base.
  Hover(lordBase_);
  stage_->Host().sounds.clear();
  Click();
  EXPECT_EQ(stage_->Host().sounds, std::vector<std::int32_t>{61});
  EXPECT_EQ(panel_->GetStep(), opw::kTargetStep);
  EXPECT_EQ(panel_->Request().target, nullptr);
}

TEST_F(OkurimonoPanelTest, TheSummaryWarnsWhileTheTargetHoldsAnEarlierGiftsScore) {
  PlayToSummary(Kahou(2));
  if (HasFatalFailure()) return;
  EXPECT_STREQ(Summary()->ValueText(0), "5 days");
  EXPECT_STREQ(Summary()->Lord().Name(), T().GetDaimyou()->GetNameTwoLines());
  EXPECT_EQ(Summary()->StanceImage(), arrival_page::kAttitudeIconBase);
  EXPECT_EQ(Summary()->ResultImage(), Summary()->StanceImage()) << "a favourable forecast";
  EXPECT_FALSE(Summary()->ResultIcon()->HasState(widget_state::kHidden));

  Rebuild();
  // Set after Rebuild, because Build creates new overrides, and before the summary opens, so that
  // the page is filled with it.
  params_->Set(ParamId::GAIKOU_H07_SHISEI_KEISAN_OKURIMONO_POINT, 10);
  T().SetGiftPoints(10);
  PlayToSummary(Kahou(2));
  if (HasFatalFailure()) return;
  EXPECT_EQ(Summary()->ResultImage(), arrival_page::kUnfavourableIcon);
  EXPECT_STREQ(Summary()->SpeechText(), "msg 16209");
}

TEST_F(OkurimonoPanelTest, AGiftThroughThePanelLeavesTheWorldOfExecuteOkurimono) {
  PlayToSummary(Kahou(3));
  if (HasFatalFailure()) return;
  const OkurimonoRequest request = panel_->Request();
  // Keeps the index, since the request's pointers lead into the world that Rebuild drops; of the
  // copied request only the days are used after that.
  const std::int32_t treasure = request.treasure->GetIndex();
  panel_->OnExecute();
  Settle();
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(),
            CStrategyCmdContext::Instance6().FindPanel(0));
  EXPECT_EQ(T().GetGiftShort(), 5);
  // Both records read the current world, so they are taken before Rebuild replaces it.
  const std::vector<std::uint8_t> through = panel_world_test::SerializedWorld();
  const std::vector<std::string> log = panel_world_test::ActionLogTexts();

  Rebuild();
  ExecuteOkurimono({&T(), Kahou(treasure), request.days});
  // Compared inside EXPECT_TRUE, so a mismatch prints the short message instead of byte values.
  EXPECT_TRUE(through == panel_world_test::SerializedWorld()) << "the world bytes differ";
  EXPECT_EQ(log, panel_world_test::ActionLogTexts());
}

TEST_F(OkurimonoPanelTest, OutsideTheStrategySceneTheCommandDoesNotOpen) {
  // The view's scene type and the scene source both report 10 before the command is opened.
  game_view_test::TestSceneType() = 10;
  SetSceneTypeSource([] { return std::int32_t{10}; });
  Open();
  EXPECT_FALSE(panel_->IsRunning() && panel_->IsMapInputActive());
  EXPECT_EQ(panel_->Request().target, nullptr);
}

}  // namespace
