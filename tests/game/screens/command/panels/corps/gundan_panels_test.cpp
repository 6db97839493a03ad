// The corps change panels over the panel world: the dissolution's map pick (a base of an
// inactive corps refused with 17707), its confirmation figures and caption, the dissolution
// through posted clicks leaving the world, log and ledger ExecuteGundanDissolve leaves, and
// the last corps kept as the next opening's preselection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/command/strategy/gundan_commands.h"
#include "game/screens/command/panels/corps/gundan_dissolve_cmd_ctrl.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/world/turn/expense_ledger.h"
#include "tests/game/screens/command/panels/strategy/officer_list_panel_world.h"

namespace {

namespace gdp = gundan_dissolve_panel;
namespace gc = gundan_confirm;
namespace sw = strategy_wizard;

// The lord (10) leads the lord's corps 30 from headquarters 20. The active corps 31 holds
// base 22 under its commander 12 with officer 13; the inactive corps 32 holds base 23 with
// officer 14.
class GundanPanelWorld : public panel_test::OfficerListPanelWorld {
 protected:
  void ArrangeWorld() override {
    player_->SetDaimyou(leader_);
    lordCorps_->AddOfficer(leader_);
    lordCorps_->SetCommander(leader_);
    lordCorps_->SetActive(true);
    activeBase_ = MemberBase(22, otherCorps_);
    otherCorps_->SetHeadquarters(activeBase_);
    otherCorps_->SetActive(true);
    commander_ = Serve(12, activeBase_, otherCorps_);
    otherCorps_->SetCommander(commander_);
    Serve(13, activeBase_, otherCorps_);
    idleCorps_ = world_.Record<CGundan>(32);
    world_.MakeGundanValid(idleCorps_, player_);
    player_->AddGundan(idleCorps_, false);
    idleBase_ = MemberBase(23, idleCorps_);
    idleCorps_->SetHeadquarters(idleBase_);
    Serve(14, idleBase_, idleCorps_);
  }
  CBushou* Serve(std::int32_t id, CKyoten* base, CGundan* corps) {
    CBushou* officer = Officer(id, base, corps);
    corps->AddOfficer(officer);
    return officer;
  }
  template <class Panel>
  static std::string GuideTextOf(const Panel& panel) {
    const CGuideMessageBar* bar = panel.GetProgressBar()->GetGuideBar();
    return bar != nullptr ? bar->GetText() : "";
  }
  template <class Panel>
  void Hover(Panel& panel, CKyoten* base) {
    CEntityRef ref;
    ref.SetKyoten(base);
    screen_->Tracker().SetHovered(ref);
    panel.Picker()->Refresh();
  }
  template <class Panel>
  void Pick(Panel& panel, CKyoten* base) {
    Hover(panel, base);
    panel.Picker()->Click(0, 0);
    SettleTwice(panel);
  }

  CKyoten* activeBase_ = nullptr;
  CKyoten* idleBase_ = nullptr;
  CGundan* idleCorps_ = nullptr;
  CBushou* commander_ = nullptr;
};

// ---- dissolution ---------------------------------------------------------------------------

class GundanDissolvePanelTest : public GundanPanelWorld {
 protected:
  void SetUp() override {
    GundanPanelWorld::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    panel_ = MakePanel<CStrategyGundanDissolveCmdCtrl>();
  }
  CGundanChangeConfirmPage* Confirm() const {
    return dynamic_cast<CGundanChangeConfirmPage*>(panel_->GetPage());
  }
  std::string GuideText() const { return GuideTextOf(*panel_); }

  CStrategyGundanDissolveCmdCtrl* panel_ = nullptr;
};

TEST_F(GundanDissolvePanelTest, ABaseOfAnInactiveCorpsIsRefused17707AndAnActiveCorpsIsPicked) {
  Open(*panel_);
  ASSERT_FALSE(panel_->IsUnavailable()) << panel_->GetDisabledReason();
  ASSERT_EQ(panel_->GetStep(), gdp::kPickStep);
  Hover(*panel_, nullptr);
  EXPECT_EQ(GuideText(), Msg(gdp::kGuideNothing));
  Hover(*panel_, idleBase_);
  EXPECT_EQ(GuideText(), Msg(17707));
  panel_->Picker()->Click(0, 0);
  SettleTwice(*panel_);
  EXPECT_EQ(panel_->GetStep(), gdp::kPickStep) << "the refused base is not picked";
  EXPECT_EQ(panel_->GetChosenGundan(), nullptr);
  Hover(*panel_, activeBase_);
  EXPECT_EQ(GuideText(), Msg(gdp::kGuideCandidate));
  Pick(*panel_, activeBase_);
  EXPECT_EQ(panel_->GetChosenGundan(), otherCorps_);
  ASSERT_EQ(panel_->GetStep(), gdp::kConfirmStep);
  ASSERT_NE(Confirm(), nullptr);
  // Block 3 is the corps going: one base and two officers now, nothing after.
  const struct {
    std::size_t label;
    const char* text;
  } rows[] = {
      {gc::kChangedBasesNow, "1"},    {gc::kChangedBasesAfter, "0"},
      {gc::kChangedOfficersNow, "2"}, {gc::kChangedOfficersAfter, "0"},
      {gc::kPlayerBasesNow, "1"},     {gc::kPlayerOfficersNow, "1"},
  };
  for (const auto& row : rows) EXPECT_STREQ(Confirm()->ValueText(row.label), row.text) << row.label;
  EXPECT_EQ(Confirm()->ValueText(gc::kChangedCaption),
            std::string(commander_->GetName()) + " Province");
  EXPECT_EQ(panel_->GetButtonState(), panel_wizard::kConfirmAndContinueButtons);
}

TEST_F(GundanDissolvePanelTest, TheDissolutionThroughThePanelLeavesTheWorldTheBuiltOneLeaves) {
  Open(*panel_);
  Pick(*panel_, activeBase_);
  ASSERT_NE(Confirm(), nullptr);
  ClickBar(*panel_, sw::kExecute);
  CloseCommand(gdp::kCommand);
  EXPECT_EQ(ActiveCommand(), -1);
  const std::vector<std::uint8_t> panelWorld = SaveWorld();
  const std::vector<std::string> panelLog = LogTexts();
  EXPECT_EQ(panelLog, std::vector<std::string>{Msg(17723)}) << "the lord's corps reports it";
  EXPECT_TRUE(Said(15964));

  BuildWorld();
  ExecuteGundanDissolve({otherCorps_, nullptr, {}, nullptr});
  EXPECT_EQ(LogTexts(), panelLog);
  EXPECT_TRUE(SaveWorld() == panelWorld);
}

TEST_F(GundanDissolvePanelTest, ReopeningKeepsTheLastCorps) {
  Open(*panel_);
  Pick(*panel_, activeBase_);
  ASSERT_EQ(panel_->GetChosenGundan(), otherCorps_);
  panel_->OnBack();
  CloseCommand(gdp::kCommand);
  Open(*panel_);
  EXPECT_EQ(panel_->GetChosenGundan(), otherCorps_);
  EXPECT_EQ(panel_->GetStep(), gdp::kPickStep);
}

}  // namespace
