// The officer transfer panel driven over the panel world: the one-base refusal, the lord
// as the clan's only general refused 16502, engaged bases leaving no free general (16501) or
// one (16451), map clicks ignored at the farthest zoom, the guide
// texts of refused map picks (the same base twice, a clan lord alone at his base), the
// busy-officer question asked only for busy officers and a No that leaves page, choice and
// request alone, and two officers with a leader moved by posted clicks leaving the world that
// ExecuteIdou leaves with the same request.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/map/view/map_camera.h"
#include "game/screens/command/panels/strategy/idou_cmd_ctrl.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "tests/game/screens/command/panels/strategy/officer_list_panel_world.h"

namespace {

namespace idp = idou_panel;
namespace sw = strategy_wizard;

// The lord (10) stands alone at headquarters 20 of the lord's corps 30, which also holds the
// new base 21 (officer 15) and the old base 22 (officers 11, 12 and 13). Corps 31 holds base
// 23 with its commander 14 and officer 16. The lone variant keeps the headquarters alone, with
// officer 12 beside the lord; the lord-alone variant adds to the headquarters only a princess
// and gives corps 31 an empty base 23.
class IdouPanelTest : public panel_test::OfficerListPanelWorld {
 protected:
  void SetUp() override {
    OfficerListPanelWorld::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    panel_ = MakePanel<CStrategyIdouCmdCtrl>();
  }
  void ArrangeWorld() override {
    player_->SetDaimyou(leader_);
    lordCorps_->AddOfficer(leader_);
    lordCorps_->SetCommander(leader_);
    if (lone_) {
      Serve(12, base_, lordCorps_);
      return;
    }
    if (noGeneral_ || oneFreeGeneral_) {
      // Two bases, one of them in an engagement: the engaged headquarters leaves base 21 with
      // only a princess, who gives the advice (no free base has a general); an engaged base 21
      // with a general leaves the lord's headquarters the one free base with a general.
      newBase_ = MemberBase(21, lordCorps_);
      if (noGeneral_) {
        Serve(12, newBase_, lordCorps_)->SetStatus(BushouStatus::Hime);
        world_.Contract().JoinKaisen(base_, 0);
      } else {
        Serve(15, newBase_, lordCorps_);
        world_.Contract().JoinKaisen(newBase_, 0);
      }
      return;
    }
    if (lordAlone_) {
      // The lord is the clan's only general (a princess at his castle gives the advice); the
      // other corps' base has nobody.
      Officer(12, base_, lordCorps_)->SetStatus(BushouStatus::Hime);
      otherBase_ = MemberBase(23, otherCorps_);
      return;
    }
    newBase_ = MemberBase(21, lordCorps_);
    resident_ = Serve(15, newBase_, lordCorps_);
    oldBase_ = MemberBase(22, lordCorps_);
    moving_.clear();
    for (std::int32_t id : {11, 12, 13}) moving_.push_back(Serve(id, oldBase_, lordCorps_));
    otherBase_ = MemberBase(23, otherCorps_);
    otherCorps_->SetCommander(Serve(14, otherBase_, otherCorps_));
    Serve(16, otherBase_, otherCorps_);
  }
  CBushou* Serve(std::int32_t id, CKyoten* base, CGundan* corps) {
    CBushou* officer = Officer(id, base, corps);
    corps->AddOfficer(officer);
    return officer;
  }
  void Settle() { SettleTwice(*panel_); }
  // The base hovered and the map input refreshed: the guide text the hover leaves.
  void Hover(CKyoten* base) {
    CEntityRef ref;
    ref.SetKyoten(base);
    screen_->Tracker().SetHovered(ref);
    panel_->Picker()->Refresh();
  }
  void Pick(CKyoten* base) {
    Hover(base);
    panel_->Picker()->Click(0, 0);
    Settle();
  }
  std::string GuideText() const {
    const CGuideMessageBar* bar = panel_->GetProgressBar()->GetGuideBar();
    return bar != nullptr ? bar->GetText() : "";
  }
  CIdouSelBushouWidget* TwoList() const {
    return dynamic_cast<CIdouSelBushouWidget*>(panel_->GetPage());
  }
  void OpenOfficerPage() {
    Open(*panel_);
    ASSERT_FALSE(panel_->IsUnavailable()) << panel_->GetDisabledReason();
    Pick(newBase_);
    ASSERT_EQ(panel_->GetStep(), idp::kOldBaseStep);
    Pick(oldBase_);
    ASSERT_EQ(panel_->GetStep(), idp::kOfficerStep);
    ASSERT_NE(TwoList(), nullptr);
  }
  void Next() {
    ClickBar(*panel_, sw::kNext);
    Settle();
  }
  void CloseCommand() { OfficerListPanelWorld::CloseCommand(idp::kCommand); }

  bool lone_ = false;
  bool lordAlone_ = false;
  bool noGeneral_ = false;
  bool oneFreeGeneral_ = false;
  CStrategyIdouCmdCtrl* panel_ = nullptr;
  CKyoten* newBase_ = nullptr;
  CKyoten* oldBase_ = nullptr;
  CKyoten* otherBase_ = nullptr;
  CBushou* resident_ = nullptr;
  std::vector<CBushou*> moving_;
};

TEST_F(IdouPanelTest, AOneBaseClanIsRefused16449) {
  lone_ = true;
  BuildWorld();
  Open(*panel_);
  EXPECT_EQ(panel_->GetDisabledReason(), Msg(16449));
  EXPECT_EQ(panel_->GetPage(), nullptr);
}

TEST_F(IdouPanelTest, ALordAloneAsTheOnlyGeneralIsRefused16502AndTwoBasesWithGeneralsAreNot) {
  lordAlone_ = true;
  BuildWorld();
  Open(*panel_);
  EXPECT_EQ(panel_->GetDisabledReason(), Msg(16502));
  EXPECT_EQ(panel_->GetPage(), nullptr);
  CloseCommand();
  lordAlone_ = false;
  BuildWorld();
  Open(*panel_);
  EXPECT_FALSE(panel_->IsUnavailable()) << panel_->GetDisabledReason();
  EXPECT_EQ(panel_->GetStep(), idp::kNewBaseStep);
}

TEST_F(IdouPanelTest, EngagedBasesCountForNoGeneral16501AndForTheOneFreeGeneral16451) {
  struct Case {
    bool noGeneral;
    std::int32_t msgId;
  };
  for (const Case c : {Case{true, 16501}, Case{false, 16451}}) {
    noGeneral_ = c.noGeneral;
    oneFreeGeneral_ = !c.noGeneral;
    BuildWorld();
    Open(*panel_);
    EXPECT_EQ(panel_->GetDisabledReason(), Msg(c.msgId)) << c.msgId;
    EXPECT_EQ(panel_->GetPage(), nullptr) << c.msgId;
    CloseCommand();
    world_.Contract().LeaveKaisen(base_);
    world_.Contract().LeaveKaisen(newBase_);
  }
}

TEST_F(IdouPanelTest, AtTheFarthestZoomLevelMapClicksPickNothing) {
  Open(*panel_);
  ASSERT_EQ(panel_->GetStep(), idp::kNewBaseStep);
  CMapCameraController& camera = screen_->GetActiveCamera();
  const double distance = camera.State().distance;
  camera.SetDistance(camera.GetZoomLevelDistance(idp::kIgnoredZoomLevel));
  ASSERT_EQ(camera.GetZoomLevel(), idp::kIgnoredZoomLevel);
  Pick(newBase_);
  EXPECT_EQ(panel_->GetStep(), idp::kNewBaseStep);
  EXPECT_EQ(panel_->Request().newBase, nullptr);
  camera.SetDistance(distance);
  Pick(newBase_);
  EXPECT_EQ(panel_->GetStep(), idp::kOldBaseStep);
  EXPECT_EQ(panel_->Request().newBase, newBase_);
}

TEST_F(IdouPanelTest, RefusedOldBasesExplainThemselvesAndAClickKeepsTheStep) {
  Open(*panel_);
  Pick(newBase_);
  ASSERT_EQ(panel_->GetStep(), idp::kOldBaseStep);
  Hover(newBase_);
  EXPECT_EQ(GuideText(), Msg(18723)) << "the same base as new and old";
  panel_->Picker()->Click(0, 0);
  Settle();
  EXPECT_EQ(panel_->GetStep(), idp::kOldBaseStep);
  EXPECT_EQ(panel_->GetOldBase(), nullptr);
  panel_->OnBack();
  CloseCommand();

  // Into another corps' base the clan lord alone at his headquarters cannot go.
  Open(*panel_);
  Pick(otherBase_);
  ASSERT_EQ(panel_->GetStep(), idp::kOldBaseStep);
  Hover(base_);
  EXPECT_EQ(GuideText(), Msg(18763));
  EXPECT_EQ(std::find(panel_->Candidates().begin(), panel_->Candidates().end(), base_),
            panel_->Candidates().end());
  panel_->OnBack();
  CloseCommand();
}

TEST_F(IdouPanelTest, OnlyBusyOfficersAreAskedAboutAndANoKeepsPageChoiceAndRequest) {
  CMeireiIdou task;
  moving_[1]->SetMeirei(&task);
  ui_->refused = {17324};
  OpenOfficerPage();
  ChooseRow(TwoList()->GetCandidateList(), moving_[1]);
  Next();
  EXPECT_EQ(ui_->questions, std::vector<std::int32_t>{17324});
  EXPECT_EQ(panel_->GetStep(), idp::kOfficerStep) << "the page stays";
  ASSERT_NE(TwoList(), nullptr);
  std::vector<CBushou*> chosen;
  TwoList()->GetSelection(&chosen);
  EXPECT_EQ(chosen, std::vector<CBushou*>{moving_[1]});
  EXPECT_TRUE(panel_->Request().officers.empty()) << "nothing half-applied";
  moving_[1]->SetMeirei(nullptr);
  panel_->OnBack();
  CloseCommand();

  // Free officers pass without a question.
  ui_->questions.clear();
  OpenOfficerPage();
  ChooseRow(TwoList()->GetCandidateList(), moving_[0]);
  Next();
  EXPECT_TRUE(ui_->questions.empty());
  EXPECT_EQ(panel_->GetStep(), idp::kConfirmStep);
  EXPECT_EQ(panel_->Request().officers, std::vector<CBushou*>{moving_[0]});
  panel_->OnBack();
  CloseCommand();
}

TEST_F(IdouPanelTest, AnOfficerHisCorpsCannotLoseRefusesAndTheStepStays) {
  Open(*panel_);
  Pick(newBase_);
  Pick(otherBase_);
  ASSERT_EQ(panel_->GetStep(), idp::kOfficerStep);
  ASSERT_NE(TwoList(), nullptr);
  // Corps 31 would keep nobody at its base.
  for (void* officer : Rows(TwoList()->GetCandidateList()))
    ChooseRow(TwoList()->GetCandidateList(), officer);
  Next();
  EXPECT_TRUE(Said(16484));
  EXPECT_EQ(panel_->GetStep(), idp::kOfficerStep);
  EXPECT_TRUE(panel_->Request().officers.empty());
  panel_->OnBack();
  CloseCommand();
}

TEST_F(IdouPanelTest, ExecuteAndContinueKeepsTheCommandAtItsFirstStepWithoutMarkingTheBoundBase) {
  OpenOfficerPage();
  ChooseRow(TwoList()->GetCandidateList(), moving_[0]);
  Next();
  ASSERT_EQ(panel_->GetStep(), idp::kConfirmStep);
  ClickBar(*panel_, sw::kExecuteAndContinue);
  Settle();
  EXPECT_EQ(ActiveCommand(), idp::kCommand);
  EXPECT_EQ(panel_->GetStep(), idp::kNewBaseStep);
  EXPECT_EQ(panel_->Request().newBase, nullptr);
  EXPECT_EQ(Orders(CMeireiIdou::kKind).size(), 1u);
  // The new base the transfer is bound for stays pickable, but the map no longer marks it;
  // at the old base step every candidate is marked again.
  Hover(nullptr);
  EXPECT_TRUE(GetMapMarkerState().transferDestination);
  const std::vector<CKyoten*>& marked = GetMapMarkerState().candidates;
  EXPECT_NE(std::find(panel_->Candidates().begin(), panel_->Candidates().end(), newBase_),
            panel_->Candidates().end());
  EXPECT_EQ(std::find(marked.begin(), marked.end(), newBase_), marked.end());
  EXPECT_NE(std::find(marked.begin(), marked.end(), otherBase_), marked.end());
  Pick(newBase_);
  ASSERT_EQ(panel_->GetStep(), idp::kOldBaseStep);
  EXPECT_FALSE(GetMapMarkerState().transferDestination);
  EXPECT_EQ(marked, panel_->Candidates());
  panel_->OnBack();
  panel_->OnBack();
  CloseCommand();
  EXPECT_FALSE(GetMapMarkerState().transferDestination);
}

TEST_F(IdouPanelTest, TwoOfficersWithALeaderLeaveTheWorldThatExecuteIdouLeaves) {
  OpenOfficerPage();
  const std::vector<CBushou*> residents = panel_->CollectResidents();
  EXPECT_EQ(Rows(TwoList()->GetGroupList()).front(), resident_);
  std::vector<CBushou*> candidates;
  CollectIdouCandidates(newBase_, oldBase_, candidates);
  SortIdouOfficers(candidates);
  EXPECT_EQ(Rows(TwoList()->GetCandidateList()),
            std::vector<void*>(candidates.begin(), candidates.end()));
  ChooseRow(TwoList()->GetCandidateList(), moving_[0]);
  ChooseRow(TwoList()->GetCandidateList(), moving_[2]);
  ChooseRow(TwoList()->GetGroupList(), moving_[2]);
  EXPECT_EQ(TwoList()->FindLeader(), moving_[2]);
  Next();
  ASSERT_EQ(panel_->GetStep(), idp::kConfirmStep);
  auto* confirm = dynamic_cast<CIdouConfirmWidget*>(panel_->GetPage());
  ASSERT_NE(confirm, nullptr);
  const IdouRequest request = panel_->Request();
  ASSERT_EQ(request.officers.size(), 2u);
  EXPECT_EQ(request.leader, moving_[2]);
  EXPECT_EQ(request.newBase, newBase_);
  EXPECT_TRUE(IsBushouTransferMode());
  ASSERT_EQ(confirm->Listed().size(), 3u) << "the resident and the two moving officers";
  for (const CBushou* officer : confirm->Listed())
    EXPECT_EQ(GetBushouListMark(officer),
              officer == request.leader ? kBushouListLeader : kBushouListed);
  ClickBar(*panel_, sw::kExecute);
  CloseCommand();
  for (const CBushou* officer : confirm->Listed())
    EXPECT_EQ(GetBushouListMark(officer), kBushouNoListMark) << "the page is gone";
  EXPECT_FALSE(IsBushouTransferMode());
  const std::vector<CMeirei*> orders = Orders(CMeireiIdou::kKind);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders.front()->Officers().size(), 2u);
  const std::vector<std::uint8_t> panelWorld = SaveWorld();
  const std::vector<std::string> panelLog = LogTexts();
  EXPECT_FALSE(panelLog.empty());

  BuildWorld();
  // The rebuilt world keeps its records in the same slots.
  IdouRequest headless;
  headless.newBase = newBase_;
  for (const CBushou* officer : request.officers)
    headless.officers.push_back(&world_.Bushou(officer->GetIndex()));
  headless.leader = &world_.Bushou(request.leader->GetIndex());
  ExecuteIdou(headless, true);
  EXPECT_EQ(LogTexts(), panelLog);
  EXPECT_TRUE(SaveWorld() == panelWorld);
}

}  // namespace
