// The tribe absorption panel (command 34) over the command panels' world: a tribe seated in
// base 20's province that fully backs the player's clan is absorbed into that main castle.
// Support of exactly 100 is enough and 99 explains itself; the page shows gold, population
// (at most 99,999) and maximum soldiers before and after, the castle and the joining officer
// ("OFF" without one); the execution leaves the same world as the built executor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/save/system_config.h"
#include "game/screens/command/panels/stratagem/torikomi_cmd_ctrl.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/map/map_node.h"
#include "game/world/tribes/kokujin_soldiers.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/screens/command/panels/stratagem/tribe_panel_world.h"

namespace {

namespace tkp = torikomi_panel;
constexpr std::uint32_t kRandomState = 12345;

class TorikomiPanelTest : public tribe_panel_test::TribePanelTest {
 protected:
  void SetUp() override {
    TribePanelTest::SetUp();
    castle_ = Base(0);
    castle_->SetDistrictCount(10);
    castle_->SetJinkou(15000);
    castle_->SetOpenDistrictCount(3);
    tribe_ = Tribe(5, 100);
    tribe_->SetOwner(player_);  // full support makes the clan its owner
    tribe_->SetNode(GetKyotenNetworkVertex(Base(1)));
    tribe_->SetHistoricalHead(tribe_->GetHead());
    tribe_->SetSoldierCap(800);  // 8,000 people
    player_->AddEffect(31, 1);
    savedAchievements_ = CSystemConfig::GetInstance().GetAchievements();
  }
  void TearDown() override {
    CSystemConfig::GetInstance().GetAchievements() = savedAchievements_;
    TribePanelTest::TearDown();
  }
  CStrategyTorikomiCmdCtrl* Absorb() const {
    return static_cast<CStrategyTorikomiCmdCtrl*>(panel_);
  }
  const CTorikomiMapPicker* Picker() const {
    return static_cast<const CTorikomiMapPicker*>(Absorb()->GetMapInput());
  }
  CTorikomiConfirmWidget* ReachConfirmation() {
    Open<CStrategyTorikomiCmdCtrl>();
    EXPECT_EQ(Absorb()->GetStep(), tkp::kTargetStep);
    Hover(tribe_);
    ClickMap();
    EXPECT_EQ(Absorb()->GetStep(), tkp::kConfirmStep);
    return dynamic_cast<CTorikomiConfirmWidget*>(Page());
  }

  CKyoten* castle_ = nullptr;
  CKokujin* tribe_ = nullptr;
  CAchievementRecord savedAchievements_;
};

TEST_F(TorikomiPanelTest, TheOpeningZoomsToTheTribesAndPutsTheirSeatsFirstInTheInfoPanels) {
  KeepOneCastle();
  Open<CStrategyTorikomiCmdCtrl>();
  ASSERT_EQ(Absorb()->GetStep(), tkp::kTargetStep) << Absorb()->GetDisabledReason();
  EXPECT_EQ(SettledZoomLevel(), 3) << "the zoom of the tribe commands, not of one castle";
  EXPECT_EQ(FirstInfoPick().category, info_host::kFacilityCategory);
  EXPECT_EQ(FirstInfoPick().priority, 1000);
  EXPECT_TRUE(CGameViewScreen::Current()->AreInfoPanelsEnabled());
}

TEST_F(TorikomiPanelTest, FullSupportIsEnoughAnd99ExplainsItself) {
  CKokujin* short99 = Tribe(6, 99);
  short99->SetNode(GetKyotenNetworkVertex(Base(1)));
  Open<CStrategyTorikomiCmdCtrl>();
  ASSERT_EQ(Absorb()->GetStep(), tkp::kTargetStep);
  EXPECT_EQ(Absorb()->GetTargetStates().at(TribeIndex(short99)), TorikomiTargetState::kLowSupport);
  Hover(short99);
  EXPECT_EQ(Guide(), "msg 17072");
  EXPECT_EQ(GetUiHost().GetCursorKind(), panel_wizard::kCursorNothingPicked);
  EXPECT_EQ(Picker()->GetHighlighted(), (std::vector<CKokujin*>{tribe_}));
  Hover(nullptr);
  EXPECT_EQ(Guide(), "msg 17109");
  Hover(tribe_);
  EXPECT_EQ(Guide(), "msg 17111");
  ClickMap();
  EXPECT_EQ(Absorb()->GetStep(), tkp::kConfirmStep);
  EXPECT_EQ(Absorb()->GetRequest().base, castle_) << "the main castle of the tribe's province";
}

TEST_F(TorikomiPanelTest, ThePageShowsBeforeAndAfter) {
  CTorikomiConfirmWidget* page = ReachConfirmation();
  ASSERT_NE(page, nullptr);
  using V = CTorikomiConfirmWidget;
  EXPECT_STREQ(page->ValueText(V::kGoldNow), "10000");
  EXPECT_STREQ(page->ValueText(V::kGoldAfter), "9500");
  EXPECT_STREQ(page->ValueText(V::kPopulationNow), "15000");
  EXPECT_STREQ(page->ValueText(V::kPopulationAfter), "23000");
  EXPECT_STREQ(page->ValueText(V::kSoldiersNow),
               std::to_string(CKyoten::CalcMaxSoldiers(castle_)).c_str());
  EXPECT_STREQ(page->ValueText(V::kSoldiersAfter),
               std::to_string(CalcMaxSoldiersFor(castle_, 23000, castle_->GetTamichuu())).c_str());
  EXPECT_STREQ(page->ValueText(V::kDestination), castle_->GetName());
  EXPECT_STREQ(page->ValueText(V::kOfficer), tribe_->GetHistoricalHead()->GetName());
  EXPECT_TRUE(Absorb()->IsBarButtonShown(strategy_wizard::kExecuteAndContinue));

  // Near the top the population stops at 99,999; a tribe without a historical head shows "OFF"
  // (the head the game made for it retires when it is absorbed).
  castle_->SetJinkou(95000);
  tribe_->SetHistoricalHead(nullptr);
  page->Fill();
  EXPECT_STREQ(page->ValueText(V::kPopulationAfter), "99999");
  EXPECT_STREQ(page->ValueText(V::kOfficer), "OFF");
}

TEST_F(TorikomiPanelTest, ThroughThePanelAsThroughTheExecutor) {
  // A castle already at its districts announces nothing; one below the new count does.
  for (const std::int32_t open : {3, 10}) {
    SCOPED_TRACE(open);
    Rebuild();
    castle_->SetOpenDistrictCount(open);
    // The leader's voice draws from the game's generator: both runs start from one state.
    SetRandomState(kRandomState);
    ASSERT_NE(ReachConfirmation(), nullptr);
    ui_->boxes.clear();
    Absorb()->OnExecute();
    Settle();
    const panel_world_test::CommandTrace panel = Trace(0);
    EXPECT_EQ(panel.gold, 10000 - tribe_panel_test::kAbsorbCost);
    EXPECT_EQ(GetKinLedger().GetCategory(5, false), tribe_panel_test::kAbsorbCost);
    const std::vector<std::string> logged =
        open == 3 ? std::vector<std::string>{"msg 17077", "msg 17098", "msg 19282"}
                  : std::vector<std::string>{"msg 17077", "msg 17098"};
    EXPECT_EQ(panel.log, logged);
    EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);

    Rebuild();
    castle_->SetOpenDistrictCount(open);
    ui_->boxes.clear();
    SetRandomState(kRandomState);
    ExecuteKokujinTorikomi({tribe_, castle_, lordCorps_});
    const panel_world_test::CommandTrace headless = Trace(0);
    EXPECT_TRUE(panel.world == headless.world) << "the world bytes differ";
    EXPECT_EQ(panel.log, headless.log);
    EXPECT_EQ(panel.speech, headless.speech);
    EXPECT_EQ(panel.ledger, headless.ledger);
  }
}

TEST_F(TorikomiPanelTest, WithNoTribeToAbsorbTheCommandIsRefused) {
  tribe_->SetRate(player_, 99);
  ui_->boxes.clear();
  Open<CStrategyTorikomiCmdCtrl>();
  EXPECT_EQ(Speech(), (std::vector<std::string>{"msg 17114"}));
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);
}

}  // namespace
