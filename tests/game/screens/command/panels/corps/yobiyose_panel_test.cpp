// The officer summons panel driven over the panel world: the one-base refusal, the candidates
// the two-list page offers, the busy-officer question that keeps the page, the confirmation's
// marks and their clearing, and three summoned officers leaving the world that ExecuteYobiyose
// leaves with the request the panel built.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/screens/command/panels/corps/yobiyose_cmd_ctrl.h"
#include "game/screens/command/wizard/strategy_2list_sel_bushou.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "tests/game/screens/command/panels/corps_panel_fixture.h"

namespace {

namespace yp = yobiyose_panel;
namespace sw = strategy_wizard;

// The lord (10) stands at headquarters 20; the lord's corps 30 also holds the destination 21
// and base 22, where officers 11, 12 and 13 stand. Corps 31 holds base 23 with its one
// officer 14. The lone variant keeps the headquarters alone, with officer 12 beside the lord.
class YobiyosePanelTest : public panel_test::PanelWorldTest {
 protected:
  // The base SetUp has already called BuildWorld, and through it ArrangeWorld below, so the
  // officers exist before the panel is made. A skip or fatal failure there does not end this
  // override by itself, hence the check before the screen is used.
  void SetUp() override {
    PanelWorldTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    panel_ = MakePanel<CStrategyYobiyoseCmdCtrl>();
  }
  // Runs on each BuildWorld, so a test that sets lone_ has to build the world again. The lone
  // branch returns before any second base is placed.
  void ArrangeWorld() override {
    player_->SetDaimyou(leader_);
    lordCorps_->AddOfficer(leader_);
    if (lone_) {
      Serve(12, base_, lordCorps_);
      return;
    }
    destination_ = MemberBase(21, lordCorps_);
    source_ = MemberBase(22, lordCorps_);
    // BuildWorld can run twice in one test; without the clear, the list would hold each officer
    // twice after a rebuild.
    summoned_.clear();
    for (std::int32_t id : {11, 12, 13}) summoned_.push_back(Serve(id, source_, lordCorps_));
    otherBase_ = MemberBase(23, otherCorps_);
    lastOfficer_ = Serve(14, otherBase_, otherCorps_);
    otherCorps_->SetCommander(lastOfficer_);
  }
  // Officer() sets the officer's own corps and location and makes him a resident of the base.
  // AddOfficer then enters him in the corps' own list, so both sides of the membership agree.
  CBushou* Serve(std::int32_t id, CKyoten* base, CGundan* corps) {
    CBushou* officer = Officer(id, base, corps);
    corps->AddOfficer(officer);
    return officer;
  }
  // SettlePanel stops at the first frame without a pending state. The 200 ms frame after it lets
  // the panel raise a following state, which the second call then consumes.
  void Settle() {
    Frame(16);
    SettlePanel(*panel_);
    Frame(200);
    SettlePanel(*panel_);
  }
  // The base is chosen through the tracker's hovered reference, not by the click's place, so 0, 0
  // serves for every base. Refresh has to come between the two so that the picker sees the new
  // reference.
  void Pick(CKyoten* base) {
    CEntityRef ref;
    ref.SetKyoten(base);
    screen_->Tracker().SetHovered(ref);
    panel_->Picker()->Refresh();
    panel_->Picker()->Click(0, 0);
    Settle();
  }
  // Null both when no page is open and when the page is of another step, so tests assert it before
  // use.
  CStrategy2ListSelBushouWidget* TwoList() const {
    return dynamic_cast<CStrategy2ListSelBushouWidget*>(panel_->GetPage());
  }
  // A missing list or view gives an empty result instead of a crash. The order of the rows is
  // kept, and the candidate test compares it.
  static std::vector<void*> Rows(CListCtrlBase* list) {
    std::vector<void*> items;
    if (list != nullptr)
      if (column_list_widget* rows = list->GetCurrentList()) rows->CollectAllItems(items);
    return items;
  }
  // Finds the row by its data pointer and clicks 80 px right of and 10 px below the row's screen
  // position. A failed assertion returns from this helper only; the calling test runs on.
  void ChooseRow(CListCtrlBase* list, const void* item) {
    ASSERT_NE(list, nullptr);
    column_list_widget* rows = list->GetCurrentList();
    const std::int32_t line = rows->IndexOfData(item);
    ASSERT_GE(line, 0);
    const CPoint at = rows->GetLineScreenPos(line);
    Click(at.x + 80, at.y + 10);
    Frame(16);
  }
  void ChooseSummoned() {
    ASSERT_NE(TwoList(), nullptr);
    for (CBushou* officer : summoned_) ChooseRow(TwoList()->GetCandidateList(), officer);
  }
  void Next() {
    ClickBar(*panel_, sw::kNext);
    Settle();
  }
  // Waits at most 10 frames of 200 ms and reports nothing if the command is still active then.
  void CloseCommand() {
    for (std::int32_t i = 0; i < 10 && ActiveCommand() == yp::kCommand; ++i) Frame(200);
  }

  // Read only by ArrangeWorld, so a change has no effect until the next BuildWorld.
  bool lone_ = false;
  CStrategyYobiyoseCmdCtrl* panel_ = nullptr;
  // This and the pointers below are set only in the full world. A lone rebuild leaves them as the
  // earlier build set them, so lone tests must not use them.
  CKyoten* destination_ = nullptr;
  CKyoten* source_ = nullptr;
  CKyoten* otherBase_ = nullptr;
  std::vector<CBushou*> summoned_;
  CBushou* lastOfficer_ = nullptr;
};

TEST_F(YobiyosePanelTest, AOneBaseClanIsRefused16453) {
  lone_ = true;
  BuildWorld();
  Open(*panel_);
  EXPECT_EQ(panel_->GetDisabledReason(), Msg(16453));
  EXPECT_EQ(panel_->GetPage(), nullptr);
}

TEST_F(YobiyosePanelTest, ThePageOffersTheBuiltCandidatesAndACorpsLastOfficerIsNotAmongThem) {
  Open(*panel_);
  ASSERT_FALSE(panel_->IsUnavailable()) << panel_->GetDisabledReason();
  Pick(destination_);
  ASSERT_EQ(panel_->GetStep(), yp::kOfficerStep);
  ASSERT_NE(TwoList(), nullptr);
  const std::vector<CBushou*> built = CollectYobiyoseCandidates(lordCorps_, destination_);
  // Vector equality covers order as well as content: the page has to list the candidates in the
  // order the collector returns them.
  EXPECT_EQ(Rows(TwoList()->GetCandidateList()), std::vector<void*>(built.begin(), built.end()));
  EXPECT_EQ(std::find(built.begin(), built.end(), lastOfficer_), built.end())
      << "corps 31 has one remaining officer";
  for (CBushou* officer : summoned_)
    EXPECT_NE(std::find(built.begin(), built.end(), officer), built.end());
}

TEST_F(YobiyosePanelTest, DecliningTheBusyQuestionKeepsThePageAndItsChoice) {
  // The order lives on the stack while the officer holds a pointer to it, so the test takes it off
  // him again before it ends.
  CMeireiIdou task;
  summoned_[0]->SetMeirei(&task);
  // The presentation answers yes by default; listing the id here makes it answer no to this one
  // question.
  ui_->refused = {17324};
  Open(*panel_);
  Pick(destination_);
  ASSERT_NE(TwoList(), nullptr);
  ChooseRow(TwoList()->GetCandidateList(), summoned_[0]);
  Next();
  // Comparing the whole list also proves that the question came once and that no other was asked.
  EXPECT_EQ(ui_->questions, std::vector<std::int32_t>{17324});
  EXPECT_EQ(panel_->GetStep(), yp::kOfficerStep) << "the page stays";
  ASSERT_NE(TwoList(), nullptr);
  std::vector<CBushou*> chosen;
  TwoList()->GetSelection(&chosen);
  EXPECT_EQ(chosen, std::vector<CBushou*>{summoned_[0]});
  // The choice is still on the page but has not reached the request.
  EXPECT_TRUE(panel_->Request().officers.empty());
  summoned_[0]->SetMeirei(nullptr);
  panel_->OnBack();
  CloseCommand();
}

TEST_F(YobiyosePanelTest, ThreeSummonedOfficersGiveThreeOrdersAsTheExecutorDoes) {
  Open(*panel_);
  Pick(destination_);
  ChooseSummoned();
  Next();
  ASSERT_EQ(panel_->GetStep(), yp::kConfirmStep);
  auto* confirm = dynamic_cast<CYobiyoseConfirmPage*>(panel_->GetPage());
  ASSERT_NE(confirm, nullptr);
  // A copy, because the request is needed after the command has closed and again after the world
  // is rebuilt.
  const IdouRequest request = panel_->Request();
  ASSERT_EQ(request.officers.size(), 3u);
  EXPECT_TRUE(IsBushouTransferMode()) << "castellans ranked by the list mark";
  // The designate carries mark 1, every other listed officer 0.
  EXPECT_EQ(confirm->Listed().size(), 3u);
  for (const CBushou* officer : confirm->Listed())
    EXPECT_EQ(GetBushouListMark(officer),
              officer == request.leader ? kBushouListLeader : kBushouListed);
  ClickBar(*panel_, sw::kExecute);
  CloseCommand();
  for (const CBushou* officer : request.officers)
    EXPECT_EQ(GetBushouListMark(officer), kBushouNoListMark) << "the page is gone";
  EXPECT_FALSE(IsBushouTransferMode());
  const std::vector<CMeirei*> orders = Orders(CMeireiIdou::kKind);
  ASSERT_EQ(orders.size(), 3u);
  for (const CMeirei* order : orders) EXPECT_EQ(order->Officers().size(), 1u);
  // World and log are captured before BuildWorld clears them for the second run.
  const std::vector<std::uint8_t> panelWorld = SaveWorld();
  const std::vector<std::string> panelLog = LogTexts();

  BuildWorld();
  // The rebuilt world keeps its records in the same slots.
  IdouRequest headless;
  // BuildWorld has set destination_ and lordCorps_ anew. The officers come from the panel's
  // request, so they are looked up by index in the rebuilt world.
  headless.newBase = destination_;
  for (const CBushou* officer : request.officers)
    headless.officers.push_back(&world_.Bushou(officer->GetIndex()));
  if (request.leader != nullptr) headless.leader = &world_.Bushou(request.leader->GetIndex());
  ExecuteYobiyose(lordCorps_, headless);
  EXPECT_EQ(LogTexts(), panelLog);
  EXPECT_TRUE(SaveWorld() == panelWorld);
}

}  // namespace
