// The hiring panel driven over the panel world: the candidates best first without those of a
// base in an engagement, the cost rule of a plain candidate, Next greyed while the choice
// costs more than the corps' gold and enabled again when one is taken off, the confirmation's
// gold and officer count after hiring, and two hired officers leaving the world, log and
// ledger that HireRonin leaves with the same officers.
#include <gtest/gtest.h>

#include "game/world/turn/map_display_mode.h"

#include <cstdint>
#include <string>
#include <vector>

#include "game/screens/command/panels/strategy/ronin_cmd_ctrl.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/officers/bushou_group_ability.h"
#include "tests/game/screens/command/panels/strategy/officer_list_panel_world.h"

namespace {

namespace rnp = ronin_panel;
namespace sw = strategy_wizard;

// The lord (10) and officer 12 serve at headquarters 20. Base 21 of the lord's corps hosts
// the masterless 40 (an ability of 91, grade 1: 250 gold) and 41 (abilities of 90, grade 2,
// four traits: 300 gold); base 22, in an engagement, hosts 42.
class RoninPanelTest : public panel_test::OfficerListPanelWorld {
 protected:
  void SetUp() override {
    OfficerListPanelWorld::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    panel_ = MakePanel<CStrategyRoninCmdCtrl>();
  }
  void ArrangeWorld() override {
    player_->SetDaimyou(leader_);
    lordCorps_->AddOfficer(leader_);
    lordCorps_->AddOfficer(Officer(12, base_, lordCorps_));
    host_ = MemberBase(21, lordCorps_);
    strong_ = Ronin(40, host_, 91, 1);
    plain_ = Ronin(41, host_, 90, 2);
    for (std::int32_t trait : {1, 2, 3, 4}) plain_->SetTokusei(trait, 1);
    engaged_ = MemberBase(22, lordCorps_);
    world_.Contract().JoinKaisen(engaged_, 0);
    Ronin(42, engaged_, 99, 0);
    lordCorps_->SetGold(gold_);
  }
  CBushou* Ronin(std::int32_t id, CKyoten* base, std::int32_t ability, std::int32_t grade) {
    CBushou* officer = &world_.Bushou(id);
    officer->SetStatus(BushouStatus::Ronin);
    officer->SetLocationKyoten(base);
    base->AddResident(2, officer);
    officer->SetTousotsu(ability);
    officer->SetBuyuu(60);
    officer->SetChiryaku(60);
    officer->SetSeiji(60);
    officer->SetFlagField19(grade);
    return officer;
  }
  void Settle() { SettleTwice(*panel_); }
  CRoninSelBushouWidget* Page() const {
    return dynamic_cast<CRoninSelBushouWidget*>(panel_->GetPage());
  }
  void ChooseRow(const void* item) {
    ASSERT_NE(Page(), nullptr);
    OfficerListPanelWorld::ChooseRow(Page()->GetList(), item);
  }
  bool NextEnabled() const {
    const CCommandOptionWidget* next = panel_->GetBarButton(sw::kNext);
    return next != nullptr && next->IsButtonEnabled();
  }
  void Next() {
    ClickBar(*panel_, sw::kNext);
    Settle();
  }
  void CloseCommand() { OfficerListPanelWorld::CloseCommand(rnp::kCommand); }

  std::int32_t gold_ = 10000;
  CStrategyRoninCmdCtrl* panel_ = nullptr;
  CKyoten* host_ = nullptr;
  CKyoten* engaged_ = nullptr;
  CBushou* strong_ = nullptr;
  CBushou* plain_ = nullptr;
};

TEST_F(RoninPanelTest, CandidatesComeBestFirstWithoutThoseOfAnEngagedBase) {
  EXPECT_EQ(CalcBushouGoldCost(plain_), 100 + 100 * 2) << "abilities of 90 and four traits";
  EXPECT_EQ(CalcBushouGoldCost(strong_), 100 + 100 * 1 + 50);
  Open(*panel_);
  ASSERT_FALSE(panel_->IsUnavailable()) << panel_->GetDisabledReason();
  ASSERT_NE(Page(), nullptr);
  EXPECT_EQ(Rows(Page()->GetList()), (std::vector<void*>{strong_, plain_}));
  panel_->OnBack();
  CloseCommand();
}

TEST_F(RoninPanelTest, TheMapOverlayIsHeldOffWhileThePanelIsOpen) {
  const bool created = CreateMapDisplayMode();
  CMapDisplayMode& display = *GetMapDisplayMode();
  display.SetOverlayOn(true);
  Open(*panel_);
  EXPECT_FALSE(display.IsOverlayOn());
  EXPECT_TRUE(display.IsOverlayHeld());
  panel_->OnBack();
  CloseCommand();
  EXPECT_TRUE(display.IsOverlayOn()) << "the closed panel gives the overlay back";
  EXPECT_FALSE(display.IsOverlayHeld());
  // An overlay the player had off stays off.
  display.SetOverlayOn(false);
  Open(*panel_);
  panel_->OnBack();
  CloseCommand();
  EXPECT_FALSE(display.IsOverlayOn());
  if (created) DeleteMapDisplayMode();
}

TEST_F(RoninPanelTest, AChoiceOverTheGoldGreysNextAndTakingOneOffEnablesIt) {
  gold_ = 400;
  BuildWorld();
  Open(*panel_);
  ASSERT_NE(Page(), nullptr);
  ChooseRow(strong_);
  EXPECT_TRUE(NextEnabled());
  ChooseRow(plain_);
  EXPECT_EQ(Page()->ChoiceCost(), 550);
  EXPECT_FALSE(NextEnabled()) << "550 gold chosen, 400 held";
  ChooseRow(strong_);
  EXPECT_EQ(Page()->ChoiceCost(), 300);
  EXPECT_TRUE(NextEnabled());
  panel_->OnBack();
  CloseCommand();
}

TEST_F(RoninPanelTest, TwoHiredOfficersLeaveTheWorldThatHireRoninLeaves) {
  Open(*panel_);
  ChooseRow(strong_);
  ChooseRow(plain_);
  Next();
  ASSERT_EQ(panel_->GetStep(), rnp::kConfirmStep);
  auto* confirm = dynamic_cast<CRoninConfirmWidget*>(panel_->GetPage());
  ASSERT_NE(confirm, nullptr);
  const std::vector<CBushou*> request = panel_->GetRequest();
  ASSERT_EQ(request.size(), 2u);
  EXPECT_STREQ(confirm->Label(CRoninConfirmWidget::kGoldNow)->GetText(), "10000");
  EXPECT_STREQ(confirm->Label(CRoninConfirmWidget::kGoldAfter)->GetText(), "9450");
  EXPECT_STREQ(confirm->Label(CRoninConfirmWidget::kOfficersNow)->GetText(), "2");
  EXPECT_STREQ(confirm->Label(CRoninConfirmWidget::kOfficersAfter)->GetText(), "4");
  ClickBar(*panel_, sw::kExecute);
  CloseCommand();
  EXPECT_EQ(lordCorps_->GetGold(), 9450);
  EXPECT_EQ(GetKinLedger().GetCategory(7, false), 550);
  // Every test starts on a configuration that has seen no help page: the command's page 22
  // shows before the hire's 21.
  EXPECT_EQ(ui_->helpPages, (std::vector<std::int32_t>{22, 21}));
  const std::vector<std::uint8_t> panelWorld = SaveWorld();
  const std::vector<std::string> panelLog = LogTexts();
  const std::int32_t panelLedger = GetKinLedger().GetCategory(7, false);

  BuildWorld();
  std::vector<CBushou*> headless;
  for (const CBushou* officer : request) headless.push_back(&world_.Bushou(officer->GetIndex()));
  HireRonin(headless, lordCorps_);
  EXPECT_EQ(LogTexts(), panelLog);
  EXPECT_EQ(GetKinLedger().GetCategory(7, false), panelLedger);
  EXPECT_TRUE(SaveWorld() == panelWorld);
}

}  // namespace
