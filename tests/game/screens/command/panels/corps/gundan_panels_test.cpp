// The corps change panels over the panel world: the reorganization and the new corps over a
// row of bases (the main base kept in the base list, bases out of reach dropped when the
// bases step is entered again, the officers at the listed bases leading the commander page,
// the confirmation's figures, 9 active corps refusing a new one with 17740, both changes
// through posted clicks leaving the world their built functions leave); the dissolution's map pick
// (a base of an inactive corps refused with 17707), its confirmation figures and caption, the
// dissolution through posted clicks leaving the world, log and ledger ExecuteGundanDissolve leaves,
// and the last corps kept as the next opening's preselection.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixtures/world/corps/territory_row.h"
#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"

#include "game/command/strategy/gundan_commands.h"
#include "game/screens/command/panels/corps/gundan_dissolve_cmd_ctrl.h"
#include "game/screens/command/panels/corps/gundan_new_cmd_ctrl.h"
#include "game/screens/command/panels/corps/gundan_reform_cmd_ctrl.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/turn/expense_ledger.h"
#include "tests/game/screens/command/panels/strategy/officer_list_panel_world.h"

namespace {

namespace gdp = gundan_dissolve_panel;
namespace gc = gundan_confirm;
namespace sw = strategy_wizard;

// The map picks of the corps panels: a base hovered and the map input refreshed, a click.
class GundanPickWorld : public panel_test::OfficerListPanelWorld {
 protected:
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
    if constexpr (requires { panel.Picker()->Click(); })
      panel.Picker()->Click();
    else
      panel.Picker()->Click(0, 0);
    SettleTwice(panel);
  }
};

// The lord (10) leads the lord's corps 30 from headquarters 20. The active corps 31 holds
// base 22 under its commander 12 with officer 13; the inactive corps 32 holds base 23 with
// officer 14.
class GundanPanelWorld : public GundanPickWorld {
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

// ---- reorganization and new corps ----------------------------------------------------------

// The player's clan 4 holds A (100, the headquarters, where the lord stands) and B in the
// lord's corps and C, D and E in an active corps with its headquarters at E, under its
// commander 43 there, with officer 42 at C, 41 at B, 40 at A; F belongs to clan 5. Only
// neighbours on the row are within corps range.
class GundanPlanPanelTest : public GundanPickWorld {
 protected:
  void TearDown() override {
    row_.reset();
    OfficerListPanelWorld::TearDown();
  }
  void BuildWorld() override {
    row_.reset();
    world_.ClearWorld();
    GetKinLedger().Clear();
    row_.emplace(world_, 6, 5);
    ASSERT_TRUE(row_->built);
    lordCorps_ = row_->lordCorps;
    bases_ = row_->bases;
    lordCorps_->SetCommander(row_->lord);
    world_.GameState().SetPlayerGundan(lordCorps_);
    const std::int32_t step = bases_[1]->GetPosition().x - bases_[0]->GetPosition().x;
    params_.Set(ParamId::H07_GUNDAN_RADIUS, step + 1).Set(ParamId::H07_GUNDAN_RADIUS_2, 5);
    second_ = AllocClanGundan(row_->clan, false);
    second_->SetActive(true);
    for (CKyoten* base : {bases_[2], bases_[3], bases_[4]}) {
      lordCorps_->RemoveMemberBase(base);
      base->SetGundan(second_);
      second_->AddMemberBase(base);
    }
    second_->SetHeadquarters(bases_[4]);
    Serve(40, bases_[0], lordCorps_);
    Serve(41, bases_[1], lordCorps_);
    Serve(42, bases_[2], second_);
    commander_ = Serve(43, bases_[4], second_);
    second_->SetCommander(commander_);
  }
  CBushou* Serve(std::int32_t id, CKyoten* base, CGundan* corps) {
    CBushou* officer = row_->ResideAt(id, base);
    officer->SetStatus(BushouStatus::General);
    officer->SetGundan(corps);
    corps->AddOfficer(officer);
    return officer;
  }
  template <class Panel>
  Panel* Make() {
    auto* panel = MakePanel<Panel>();
    plan_ = panel;
    return panel;
  }
  void Next() {
    ClickBar(*plan_, sw::kNext);
    SettleTwice(*plan_);
  }
  std::vector<void*> CommanderRows() const {
    auto* page = dynamic_cast<CStrategySelListPage*>(plan_->GetPage());
    return page != nullptr ? Rows(page->GetList()) : std::vector<void*>{};
  }
  void ChooseCommander(CBushou* officer) {
    auto* page = dynamic_cast<CStrategySelListPage*>(plan_->GetPage());
    ASSERT_NE(page, nullptr);
    std::vector<void*> chosen;
    page->GetSelection(&chosen);
    if (chosen.empty() || chosen.front() != officer) ChooseRow(page->GetList(), officer);
  }
  CGundanChangeConfirmPage* Confirm() const {
    return dynamic_cast<CGundanChangeConfirmPage*>(plan_->GetPage());
  }
  std::string GuideText() const { return GuideTextOf(*plan_); }

  fixtures::ParamOverride params_;
  fixtures::KyotenSourcesDouble sources_;
  fixtures::GameRulesDouble rules_;
  std::optional<fixtures::TerritoryRow> row_;
  std::vector<CKyoten*> bases_;
  CGundan* second_ = nullptr;
  CBushou* commander_ = nullptr;
  CGundanPlanCmdCtrl* plan_ = nullptr;
};

namespace grp = gundan_reform_panel;
namespace gnp = gundan_new_panel;

TEST_F(GundanPlanPanelTest, TheReorganizationKeepsItsMainBaseAndDropsBasesOutOfReach) {
  auto* panel = Make<CStrategyGundanReformCmdCtrl>();
  Open(*panel);
  ASSERT_FALSE(panel->IsUnavailable()) << panel->GetDisabledReason();
  Pick(*panel, bases_[4]);
  ASSERT_EQ(panel->GetChosenGundan(), second_);
  ASSERT_EQ(panel->GetStep(), grp::kMainBaseStep);
  EXPECT_EQ(panel->BaseList(), (std::vector<CKyoten*>{bases_[2], bases_[3], bases_[4]}));
  EXPECT_EQ(panel->WorkingList(), std::vector<CKyoten*>{bases_[4]}) << "the corps' headquarters";
  Hover(*panel, bases_[0]);
  EXPECT_EQ(GuideText(), Msg(gundan_plan::kRefusedHeadquarters)) << "the lord's headquarters";
  Next();
  ASSERT_EQ(panel->GetStep(), grp::kBasesStep);
  EXPECT_EQ(panel->GetMainBase(), bases_[4]);
  EXPECT_EQ(panel->WorkingList(), (std::vector<CKyoten*>{bases_[3], bases_[4]}))
      << "C is out of E's reach";
  // The main base cannot be toggled off.
  Hover(*panel, bases_[4]);
  EXPECT_EQ(GuideText(), Msg(gundan_plan::kRefusedHeadquarters));
  panel->ToggleBase(bases_[4]);
  EXPECT_EQ(panel->WorkingList(), (std::vector<CKyoten*>{bases_[3], bases_[4]}));
  Next();
  ASSERT_EQ(panel->GetStep(), grp::kCommanderStep);
  // Back to the main base: with C as main base E leaves the reach, C joins the list.
  panel->GoToStep(grp::kMainBaseStep, false);
  SettleTwice(*panel);
  ASSERT_EQ(panel->GetStep(), grp::kMainBaseStep);
  Pick(*panel, bases_[2]);
  EXPECT_EQ(panel->WorkingList(), std::vector<CKyoten*>{bases_[2]});
  Next();
  ASSERT_EQ(panel->GetStep(), grp::kBasesStep);
  EXPECT_EQ(panel->WorkingList(), (std::vector<CKyoten*>{bases_[3], bases_[2]}));
}

TEST_F(GundanPlanPanelTest, TheReorganizationThroughThePanelLeavesTheWorldTheBuiltOneLeaves) {
  auto* panel = Make<CStrategyGundanReformCmdCtrl>();
  Open(*panel);
  Pick(*panel, bases_[4]);
  Next();  // main base E
  ASSERT_EQ(panel->GetStep(), grp::kBasesStep);
  Pick(*panel, bases_[3]);  // D off
  EXPECT_EQ(panel->WorkingList(), std::vector<CKyoten*>{bases_[4]});
  Next();
  ASSERT_EQ(panel->GetStep(), grp::kCommanderStep);
  EXPECT_EQ(BushouColumnContext().list_mode, kBushouListModeOutsideControl);
  const std::vector<void*> rows = CommanderRows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), commander_) << "the officer at the listed base leads";
  // The list words plan the corps each officer would serve in: E's commander stays in the
  // corps; C's officer, out of the lord's reach, in none; B's in the lord's corps.
  EXPECT_EQ(CGundanPlanCmdCtrl::PlannedGundanIndex(commander_), RecordIdOf(second_));
  EXPECT_EQ(CGundanPlanCmdCtrl::PlannedGundanIndex(&world_.Bushou(42)), 511);
  EXPECT_EQ(CGundanPlanCmdCtrl::PlannedGundanIndex(&world_.Bushou(41)), RecordIdOf(lordCorps_));
  ChooseCommander(commander_);
  Next();
  ASSERT_EQ(panel->GetStep(), grp::kConfirmStep);
  EXPECT_EQ(CGundanPlanCmdCtrl::PlannedGundanIndex(commander_), 511) << "reset with the page";
  EXPECT_EQ(BushouColumnContext().list_mode, kBushouListModeNormal);
  ASSERT_NE(Confirm(), nullptr);
  // The corps now: C, D and E with two officers; after: E with its commander already there.
  const struct {
    std::size_t label;
    const char* text;
  } figures[] = {
      {gc::kChangedBasesNow, "3"},
      {gc::kChangedOfficersNow, "2"},
      {gc::kChangedBasesAfter, "1"},
      {gc::kChangedOfficersAfter, "1"},
  };
  for (const auto& row : figures)
    EXPECT_STREQ(Confirm()->ValueText(row.label), row.text) << row.label;
  EXPECT_EQ(Confirm()->ValueText(gc::kChangedCaption),
            std::string(commander_->GetName()) + " Province");
  ClickBar(*panel, sw::kExecute);
  CloseCommand(grp::kCommand);
  EXPECT_EQ(ActiveCommand(), -1);
  const std::vector<std::uint8_t> panelWorld = SaveWorld();
  const std::vector<std::string> panelLog = LogTexts();
  EXPECT_EQ(panelLog, std::vector<std::string>{Msg(17717)});
  // The next opening preselects the corps and its commander.
  EXPECT_EQ(panel->GetChosenGundan(), second_);
  EXPECT_EQ(panel->GetCommander(), commander_);

  BuildWorld();
  ExecuteGundanReform({second_, bases_[4], {bases_[4]}, commander_});
  EXPECT_EQ(LogTexts(), panelLog);
  EXPECT_TRUE(SaveWorld() == panelWorld);
}

TEST_F(GundanPlanPanelTest, ANewCorpsThroughThePanelLeavesTheWorldTheBuiltOneLeaves) {
  auto* panel = Make<CStrategyGundanNewCmdCtrl>();
  Open(*panel);
  ASSERT_FALSE(panel->IsUnavailable()) << panel->GetDisabledReason();
  Hover(*panel, bases_[4]);
  EXPECT_EQ(GuideText(), Msg(gundan_plan::kRefusedHeadquarters)) << "an active corps' headquarters";
  Hover(*panel, bases_[2]);
  EXPECT_EQ(GuideText(), Msg(gundan_plan::kGuideMainBase));
  Pick(*panel, bases_[2]);
  ASSERT_EQ(panel->GetStep(), gnp::kBasesStep) << "the main base's click moves on";
  EXPECT_EQ(panel->GetMainBase(), bases_[2]);
  Hover(*panel, bases_[1]);
  EXPECT_EQ(GuideText(), Msg(gundan_plan::kGuideAddBase));
  Pick(*panel, bases_[1]);
  EXPECT_EQ(panel->WorkingList(), (std::vector<CKyoten*>{bases_[2], bases_[1]}));
  Next();
  ASSERT_EQ(panel->GetStep(), gnp::kCommanderStep);
  const std::vector<void*> rows = CommanderRows();
  ASSERT_GE(rows.size(), 2u);
  CBushou* atB = &world_.Bushou(41);
  CBushou* atC = &world_.Bushou(42);
  EXPECT_TRUE((rows[0] == atB && rows[1] == atC) || (rows[0] == atC && rows[1] == atB))
      << "the officers at the listed bases lead";
  ChooseCommander(atB);
  Next();
  ASSERT_NE(Confirm(), nullptr);
  // B and C with one officer each, the commander among them.
  EXPECT_STREQ(Confirm()->ValueText(gc::kChangedBasesNow), "0");
  EXPECT_STREQ(Confirm()->ValueText(gc::kChangedBasesAfter), "2");
  EXPECT_STREQ(Confirm()->ValueText(gc::kChangedOfficersAfter), "2");
  ClickBar(*panel, sw::kExecute);
  CloseCommand(gnp::kCommand);
  const std::vector<std::uint8_t> panelWorld = SaveWorld();
  const std::vector<std::string> panelLog = LogTexts();

  BuildWorld();
  EXPECT_TRUE(ExecuteGundanNew({nullptr, bases_[2], {bases_[2], bases_[1]}, &world_.Bushou(41)}));
  EXPECT_EQ(LogTexts(), panelLog);
  EXPECT_TRUE(SaveWorld() == panelWorld);
}

TEST_F(GundanPlanPanelTest, ACommanderFromAnotherBaseIsOneOfficerFewerThereAndOneMoreInTheCorps) {
  CBushou* fromA = &world_.Bushou(40);
  const GundanChangePreview before = PreviewGundanChange(GundanChange::New, {});
  EXPECT_EQ(before.playerBases.after, 0) << "nothing after without a commander";
  EXPECT_EQ(before.playerOfficers.after, 0);
  const GundanChangePreview p =
      PreviewGundanChange(GundanChange::New, {nullptr, bases_[2], {bases_[2]}, fromA});
  // The lord's corps keeps A and B (C, D and E are another active corps' or listed) and
  // gives up the commander from A.
  EXPECT_EQ(p.playerBases.now, 2);
  EXPECT_EQ(p.playerBases.after, 2);
  EXPECT_EQ(p.playerOfficers.after, p.playerOfficers.now - 1);
  EXPECT_EQ(p.changedBases.after, 1);
  EXPECT_EQ(p.changedOfficers.after, 2) << "officer 42 at C and the commander coming";
  // Taken from the listed base, the commander is already counted there.
  const GundanChangePreview here =
      PreviewGundanChange(GundanChange::New, {nullptr, bases_[2], {bases_[2]}, &world_.Bushou(42)});
  EXPECT_EQ(here.playerOfficers.after, here.playerOfficers.now);
  EXPECT_EQ(here.changedOfficers.after, 1);
}

TEST_F(GundanPlanPanelTest, ANewCorpsIsRefused17740AtNineActiveCorps) {
  for (std::int32_t i = 0; i < 7; ++i) AllocClanGundan(row_->clan, false)->SetActive(true);
  auto* panel = Make<CStrategyGundanNewCmdCtrl>();
  Open(*panel);
  EXPECT_EQ(panel->GetDisabledReason(), Msg(17740));
  EXPECT_EQ(panel->GetPage(), nullptr);
}

}  // namespace
