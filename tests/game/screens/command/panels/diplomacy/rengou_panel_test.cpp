// The coalition panel (command 30) over five clans on a line (clan 0 the player's, every clan
// at full friendship with the others, no coalitions yet): a Muster walks the page and its pick
// steps by clicks and leaves the world ExecuteRengouCommand leaves with the request the panel
// built; a new target or leader empties the later choices, a second pick of an invited clan
// removes it; the player as leader with one invited clan keeps Execute off (18594); the page
// previews the two coalitions by the target lord's family name and names each side's leader clan
// on one line; a right click at a pick step returns to the page; the diplomacy highlight is on
// while the panel is open.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/ai/diplomacy/clan_relations.h"
#include "game/command/diplomacy/rengou_command.h"
#include "game/save/system_config.h"
#include "game/screens/command/panels/diplomacy/rengou_cmd_ctrl.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/ui/controls/image_button.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "tests/game/command/diplomacy/line_clans.h"
#include "tests/game/screens/command/panels/diplomacy/diplomacy_panel_stage.h"

namespace {

namespace rp = rengou_panel;
namespace rsw = strategy_wizard;

class RengouPanelTest : public diplomacy_panel_test::DiplomacyPanelTest<CStrategyRengouCmdCtrl> {
 protected:
  void SetUp() override { Build(); }
  void TearDown() override { Drop(); }

  void Build() {
    world_.emplace();
    params_.emplace();
    bases_ = line_clans::PlaceLineClans(*world_, *params_, ParamId::GAIKOU_H07_KOUSHOU_SPEED,
                                        {0, 20, 7, 12, 3});
    params_->Set(ParamId::GAIKOU_H07ZV_RENGOU_HYOUTEKI_KOKURYOKU, 0)
        .Set(ParamId::GAIKOU_H07ZV_RENGOU_MEISHU_KOKURYOKU, 0)
        .Set(ParamId::GAIKOU_H07ZV_COMMAND_RENGOU_0, 10)
        .Set(ParamId::GAIKOU_H07ZV_COMMAND_RENGOU_1, 20)
        .Set(ParamId::GAIKOU_H07ZV_COMMAND_RENGOU_2, 30)
        .Set(ParamId::GAIKOU_H07ZV_COMMAND_RENGOU_3, 40)
        .Set(ParamId::GAIKOU_H07_TAISHOUSEIRYOKU_KYORI, 100000);
    for (std::int32_t a = 0; a < 5; ++a)
      for (std::int32_t b = 0; b < 5; ++b)
        if (a != b) SetFriendship(&Clan(a), &Clan(b), 100);
    Clan(3).GetDaimyou()->SetFamilyName("Hojo");
    Clan(1).SetName("Uesaka");
    Clan(3).SetName("Hojo");
    StartStage();
  }
  void Drop() {
    StopStage();
    params_.reset();
    world_.reset();
  }
  void Rebuild() {
    Drop();
    Build();
  }

  CSeiryoku& Clan(std::int32_t id) { return world_->Seiryoku(id); }
  CKyoten* Base(std::int32_t id) { return bases_[static_cast<std::size_t>(id)]; }
  CStrategyRengouDlg* Page() const { return panel_->GetDialog(); }

  void ClickWidget(const widget* w) {
    ASSERT_NE(w, nullptr);
    const CPoint at = w->GetAbsolutePosition();
    stage_->PostClick(at.x + w->width / 2, at.y + w->height / 2);
    stage_->RunFrame(16);
    Settle();
  }
  // A "Select" button of the shown action widget.
  void Select(std::size_t slot) {
    ASSERT_NE(Page(), nullptr);
    CRengouActionWidget* action = Page()->GetActionWidget(panel_->GetAction());
    ASSERT_NE(action, nullptr);
    ClickWidget(action->GetSelectButton(slot));
  }
  bool ExecuteEnabled() const {
    const CCommandOptionWidget* button = panel_->GetBarButton(rsw::kExecute);
    return panel_->IsBarButtonShown(rsw::kExecute) && button != nullptr &&
           button->IsButtonEnabled();
  }
  // Opened on the Muster tab.
  void OpenMuster() {
    Open();
    ASSERT_EQ(panel_->GetStep(), rp::kPageStep) << panel_->GetDisabledReason();
    ASSERT_NE(Page(), nullptr);
    ClickWidget(Page()->GetTab(rengou_cmd::kMuster));
    ASSERT_EQ(panel_->GetAction(), rengou_cmd::kMuster);
  }
  // The Muster's target, leader and invited clans picked through the page's buttons; the
  // steps the panel passes are recorded.
  void PickMuster(std::int32_t target, std::int32_t leader, std::vector<std::int32_t> invited) {
    steps_.push_back(panel_->GetStep());
    Select(0);
    steps_.push_back(panel_->GetStep());
    Pick(Base(target));
    steps_.push_back(panel_->GetStep());
    Select(1);
    steps_.push_back(panel_->GetStep());
    Pick(Base(leader));
    steps_.push_back(panel_->GetStep());
    Select(2);
    steps_.push_back(panel_->GetStep());
    for (std::int32_t id : invited) Pick(Base(id));
    ClickWidget(panel_->GetBarButton(rsw::kExecute));
    steps_.push_back(panel_->GetStep());
  }

  std::optional<fixtures::TestWorld> world_;
  std::optional<fixtures::ParamOverride> params_;
  std::vector<CKyoten*> bases_;
  std::vector<std::int32_t> steps_;
};

TEST_F(RengouPanelTest, AMusterWalksItsStepsAndLeavesTheWorldOfExecuteRengouCommand) {
  OpenMuster();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(IsDiplomacyHighlightOn());
  PickMuster(3, 1, {2, 4});
  EXPECT_EQ(steps_, (std::vector<std::int32_t>{0, 3, 0, 5, 0, 4, 0}));
  ASSERT_TRUE(ExecuteEnabled());
  const RengouProposal request = panel_->BuildRequest();
  EXPECT_EQ(request.leader, &Clan(1));
  EXPECT_EQ(request.target, &Clan(3));
  EXPECT_EQ(request.invited, (std::vector<CMapObject*>{Base(2), Base(4)}));
  EXPECT_EQ(Page()->GetExpectedDays(), 20) << "the days to the leader's lord";
  ClickWidget(panel_->GetBarButton(rsw::kExecute));
  EXPECT_EQ(panel_->GetStep(), rp::kPageStep) << "the panel went back to its start";
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(),
            CStrategyCmdContext::Instance6().FindPanel(0))
      << "the command closed";
  EXPECT_FALSE(IsDiplomacyHighlightOn());
  EXPECT_EQ(GetNegotiationKind(&Clan(1), &Clan(0)), 5) << "the leader's proposal";
  EXPECT_EQ(GetNegotiationKind(&Clan(2), &Clan(0)), 6) << "an invitation";
  const std::vector<std::uint8_t> through = panel_world_test::SerializedWorld();
  const std::vector<std::string> log = panel_world_test::ActionLogTexts();

  Rebuild();
  RengouProposal headless;
  headless.leader = &Clan(1);
  headless.target = &Clan(3);
  headless.invited = {Base(2), Base(4)};
  ExecuteRengouCommand(&Clan(0), rengou_cmd::kMuster, headless);
  EXPECT_TRUE(through == panel_world_test::SerializedWorld()) << "the world bytes differ";
  EXPECT_EQ(log, panel_world_test::ActionLogTexts());
}

TEST_F(RengouPanelTest, ANewTargetOrLeaderEmptiesTheLaterChoicesAndASecondPickRemovesAClan) {
  OpenMuster();
  if (HasFatalFailure()) return;
  PickMuster(3, 1, {2, 4, 2});
  ASSERT_EQ(panel_->GetStep(), rp::kPageStep);
  EXPECT_EQ(panel_->GetInvited(), (std::vector<CMapObject*>{Base(4)})) << "clan 2 picked twice";
  EXPECT_STREQ(Page()->GetActionWidget(rengou_cmd::kMuster)->OtherCount(), "");
  // A new leader empties the invited clans.
  Select(1);
  Pick(Base(2));
  EXPECT_EQ(panel_->GetSecondBase(), Base(2));
  EXPECT_TRUE(panel_->GetInvited().empty());
  EXPECT_FALSE(ExecuteEnabled());
  // A new target empties leader and invited clans.
  Select(2);
  Pick(Base(1));
  Pick(Base(4));
  ClickWidget(panel_->GetBarButton(rsw::kExecute));
  ASSERT_EQ(panel_->GetInvited().size(), 2u);
  EXPECT_STREQ(Page()->GetActionWidget(rengou_cmd::kMuster)->OtherCount(), " 1");
  Select(0);
  Pick(Base(4));
  EXPECT_EQ(panel_->GetTargetBase(), Base(4));
  EXPECT_EQ(panel_->GetSecondBase(), nullptr);
  EXPECT_TRUE(panel_->GetInvited().empty());
  // Without a leader the invited row's "Select" explains itself.
  const CRengouActionWidget* muster = Page()->GetActionWidget(rengou_cmd::kMuster);
  EXPECT_FALSE(muster->GetSelectButton(2)->IsEnabled());
  stage_->PostMove(muster->GetSelectButton(2)->GetAbsolutePosition().x + 5,
                   muster->GetSelectButton(2)->GetAbsolutePosition().y + 5);
  stage_->RunFrame(16);
  EXPECT_STREQ(muster->GuideText(), "msg 18459");
}

TEST_F(RengouPanelTest, ThePlayerAsLeaderWithOneInvitedClanCannotConfirm) {
  OpenMuster();
  if (HasFatalFailure()) return;
  PickMuster(3, 0, {2});
  ASSERT_EQ(panel_->GetStep(), rp::kPageStep);
  EXPECT_EQ(panel_->SecondClan(), &Clan(0));
  EXPECT_FALSE(ExecuteEnabled());
  EXPECT_STREQ(Page()->GetActionWidget(rengou_cmd::kMuster)->GuideText(), "msg 18594");
  Select(2);
  Pick(Base(4));
  ClickWidget(panel_->GetBarButton(rsw::kExecute));
  EXPECT_TRUE(ExecuteEnabled()) << "two invited clans";
  EXPECT_STREQ(Page()->GetActionWidget(rengou_cmd::kMuster)->GuideText(), "msg 18362");
}

TEST_F(RengouPanelTest, ThePagePreviewsBothCoalitionsByTheTargetLordsFamilyName) {
  OpenMuster();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Page()->ShownCoalition(0), nullptr) << "no coalitions yet";
  PickMuster(3, 1, {2});
  ASSERT_NE(Page()->ShownCoalition(0), nullptr);
  EXPECT_STREQ(Page()->LabelText(CStrategyRengouDlg::kLeftName), "Anti-Hojo Coalition");
  EXPECT_STREQ(Page()->LabelText(CStrategyRengouDlg::kRightName), "Pro-Hojo Coalition");
  EXPECT_EQ(Page()->ShownCoalition(0)->GetLeader(), &Clan(1));
  EXPECT_EQ(Page()->ShownCoalition(0)->GetTarget(), &Clan(3));
  EXPECT_EQ(Page()->ShownCoalition(1)->GetLeader(), &Clan(3));
  EXPECT_EQ(Page()->ShownCoalition(1)->GetTarget(), &Clan(1));
  EXPECT_STREQ(Page()->LabelText(CStrategyRengouDlg::kDaysCaption), "Estimated Arrival");
  // Each side names its leader clan on one line, above the coalition's name (a lord's name on
  // two lines ran into it).
  EXPECT_EQ(std::string(Page()->LabelText(CStrategyRengouDlg::kLeftLeader)), Clan(1).GetName());
  EXPECT_EQ(std::string(Page()->LabelText(CStrategyRengouDlg::kRightLeader)), Clan(3).GetName());
}

TEST_F(RengouPanelTest, ARightClickOrAStrangerAtAPickStepChangesNothing) {
  OpenMuster();
  if (HasFatalFailure()) return;
  Select(0);
  ASSERT_EQ(panel_->GetStep(), rp::kTargetStep);
  EXPECT_EQ(Guide(), "msg 18365");
  // The player's own base is no target: its click is ignored.
  Pick(Base(0));
  EXPECT_EQ(panel_->GetStep(), rp::kTargetStep);
  EXPECT_EQ(panel_->GetTargetBase(), nullptr);
  Hover(Base(3));
  EXPECT_EQ(Guide(), "msg 18368");
  // A right click on the map with option 43 on.
  stage_->Host().sounds.clear();
  const CSystemOptions options = CSystemConfig::GetInstance().GetOptions();
  CSystemConfig::GetInstance().GetOptions().Set(43, 1);
  stage_->PostRightClick(kMapX, kMapY);
  stage_->RunFrame(16);
  Settle();
  CSystemConfig::GetInstance().GetOptions() = options;
  EXPECT_EQ(panel_->GetStep(), rp::kPageStep);
  ASSERT_FALSE(stage_->Host().sounds.empty());
  EXPECT_EQ(stage_->Host().sounds.front(), 37);
  EXPECT_EQ(panel_->GetTargetBase(), nullptr);
  EXPECT_EQ(GetNegotiationKind(&Clan(3), &Clan(0)), -1) << "nothing carried out";
  EXPECT_NE(panel_->GetDialog(), nullptr);
}

TEST_F(RengouPanelTest, AnUnavailableCommandStoresThePanelsReason) {
  // Three clans in play: too few for a Muster (code 1).
  world_->SetValid(RecordTable::Seiryoku, 3, false);
  world_->SetValid(RecordTable::Seiryoku, 4, false);
  Open();
  EXPECT_EQ(panel_->GetDisabledReason(), "msg 16305");
  EXPECT_FALSE(IsDiplomacyHighlightOn());
}

}  // namespace
