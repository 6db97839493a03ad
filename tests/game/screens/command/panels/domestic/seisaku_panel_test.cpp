// The policy panel (command 12) over the survey map's world with 85 policy records: a change
// of the ticked set adopts in prerequisite order and leaves an unaffordable policy unticked
// and unavailable, Back restores every bit and exactly the opening gold, finishing after
// giving up policy 21 asks first, the focused policy's range bar and guide texts, and a run
// of changes through the page leaves the world the built session leaves.
#include <gtest/gtest.h>

#include <bitset>
#include <cstring>
#include <vector>

#include "game/command/strategy/seisaku_command.h"
#include "game/core/param_table.h"
#include "game/screens/command/panels/domestic/seisaku_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/seisaku_page.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "tests/game/screens/command/panels/panel_world_fixture.h"
#include "tests/game/ui/lists/list_pictures.h"

namespace {

namespace seip = seisaku_panel;
namespace seipg = seisaku_page;

// The fixture gives each policy the same range and base cost, so a test changes just the fields
// its case depends on. Changes to the records come before the panel opens, and the tests then
// compare the clan's policy bits and the lord corps' gold with what the page shows.
class SeisakuPanelTest : public panel_world_test::PanelWorldTest {
 protected:
  void SetUp() override {
    PanelWorldTest::SetUp();
    // Two of the parameters the rules read are fixed here, along with the population of three
    // bases, so that the expected costs don't depend on shipped data. With these values a policy
    // costs its base cost: 100 is shown as "100/month" further down.
    params_.Set(ParamId::NAISEI_H07ZV_POPULATION_SCALE, 1000)
        .Set(ParamId::NAISEI_H07ZV_SEISAKU_BORDER, 10000);
    for (std::int32_t i = 0; i < 3; ++i) Base(i)->SetJinkou(20000);
    // Innovation 500 lies inside the common range of 100 to 900, so a policy is in range unless a
    // test narrows its limits.
    player_->SetInnovation(500);
    for (std::int32_t id = 0; id < CSeisaku::kCount; ++id) {
      CSeisaku& p = Policy(id);
      std::strcpy(p.name, "Policy");
      p.minInnovation = 100;
      p.maxInnovation = 900;
      p.aiUse = 1;
      p.baseCost = 100;
    }
    // Ten policies at the common cost of 100 fit into this gold, so a test that needs a shortage
    // has to lower the gold or raise a cost.
    lordCorps_->SetGold(1000);
  }
  // Returns the live record of the world, not a copy, so a write through it is seen by the panel
  // and by the rules. The same address also identifies the policy's row in the list.
  CSeisaku& Policy(std::int32_t id) { return *world_.Record<CSeisaku>(id); }
  // The cost comes from the program's own rule for the player's clan, so a check against it holds
  // even if the base cost in the fixture changes.
  std::int32_t Cost(std::int32_t id) { return CSeisaku::GetCost(&Policy(id), player_); }
  CStrategySeisakuCmdCtrl* Panel() const { return static_cast<CStrategySeisakuCmdCtrl*>(panel_); }
  CSelectSeisakuWidget* SeisakuPage() const { return Panel()->GetSeisakuPage(); }
  // The rows of the policies ticked (or unticked) at once, then one change of the selection.
  void Tick(std::initializer_list<std::int32_t> ids, bool on = true) {
    // The list is fetched anew on each call. Its rows are set first and the page is told once
    // afterwards, so the page handles the whole new set as one change, not one change per row.
    column_list_widget* list = SeisakuPage()->GetList()->GetCurrentList();
    for (const std::int32_t id : ids) list->FocusRowsOfData(&Policy(id), on, false);
    SeisakuPage()->OnSelectionChanged();
  }
  // Takes a snapshot with bit i standing for policy i, so that two states of the clan can be
  // compared in one expectation that covers all the policies.
  std::bitset<CSeisaku::kCount> Held() const {
    std::bitset<CSeisaku::kCount> bits;
    for (std::int32_t id = 0; id < CSeisaku::kCount; ++id)
      bits[std::size_t(id)] = player_->IsPolicyAdopted(id);
    return bits;
  }
};

TEST_F(SeisakuPanelTest, AChangeAdoptsPrerequisitesFirstAndLeavesTheUnaffordableOut) {
  // Policy 4 needs policy 5, which comes after it in the list; both are held.
  Policy(4).prerequisite[0] = &Policy(5);
  player_->SetPolicyAdopted(4, true);
  player_->SetPolicyAdopted(5, true);
  // Re-applied in the order 5, 6, 7 (no prerequisite), then 4: 7 finds too little gold.
  Policy(6).baseCost = 900;
  // Policy 7 costs 200, which the opening 950 covers, so it is offered at first. It becomes too
  // dear only after policies 5 and 6 have been paid for in the same change.
  Policy(7).baseCost = 200;
  lordCorps_->SetGold(950);
  Open<CStrategySeisakuCmdCtrl>();
  ASSERT_NE(SeisakuPage(), nullptr);
  EXPECT_EQ(SeisakuPage()->GetRows().size(), std::size_t(CSeisaku::kCount));
  EXPECT_TRUE(Panel()->IsBarButtonShown(strategy_wizard::kExecute));
  EXPECT_TRUE(Panel()->IsBarButtonShown(strategy_wizard::kBack));
  EXPECT_FALSE(Panel()->GetBarButton(strategy_wizard::kExecute)->IsButtonEnabled())
      << "nothing changed yet";
  EXPECT_FALSE(SeisakuPage()->IsUnavailable(&Policy(7))) << "affordable on its own";
  // The held policies 4 and 5 are refunded first: 950 + 200 = 1150. Policy 5 then leaves 1050 and
  // policy 6 leaves 150, which is less than the 200 of policy 7. Policy 4 still fits and leaves
  // 50.
  Tick({6, 7});
  EXPECT_TRUE(player_->IsPolicyAdopted(5));
  EXPECT_TRUE(player_->IsPolicyAdopted(4)) << "re-adopted after its prerequisite";
  EXPECT_TRUE(player_->IsPolicyAdopted(6));
  EXPECT_FALSE(player_->IsPolicyAdopted(7)) << "the gold left does not cover it";
  EXPECT_EQ(lordCorps_->GetGold(), 50);
  for (const std::int32_t id : {4, 5, 6}) EXPECT_TRUE(SeisakuPage()->IsTicked(&Policy(id))) << id;
  EXPECT_FALSE(SeisakuPage()->IsTicked(&Policy(7)));
  EXPECT_TRUE(SeisakuPage()->IsUnavailable(&Policy(7)));
  EXPECT_TRUE(Panel()->GetBarButton(strategy_wizard::kExecute)->IsButtonEnabled());
  // Giving the prerequisite up drops the policy that needs it with it.
  Tick({5}, false);
  EXPECT_FALSE(player_->IsPolicyAdopted(4));
  EXPECT_FALSE(SeisakuPage()->IsTicked(&Policy(4)));
  EXPECT_TRUE(SeisakuPage()->IsUnavailable(&Policy(4)));
  EXPECT_EQ(lordCorps_->GetGold(), 250);
}

TEST_F(SeisakuPanelTest, AClickOnARowAdoptsItsPolicyAndASecondGivesItUp) {
  Open<CStrategySeisakuCmdCtrl>();
  ASSERT_NE(SeisakuPage(), nullptr);
  column_list_widget* list = SeisakuPage()->GetList()->GetCurrentList();
  ASSERT_NE(list, nullptr);
  const std::int32_t line = list->IndexOfData(&Policy(3));
  ASSERT_GE(line, 0);
  // The position is read once and used for both clicks, so the test relies on the row staying
  // where it is after the first adoption. The offsets 60 and 10 move the click from the row's
  // corner into the row.
  const CPoint at = list->GetLineScreenPos(line);
  stage_->PostClick(at.x + 60, at.y + 10);
  stage_->RunFrame(16);
  EXPECT_TRUE(player_->IsPolicyAdopted(3));
  EXPECT_TRUE(SeisakuPage()->IsTicked(&Policy(3)));
  EXPECT_EQ(lordCorps_->GetGold(), 1000 - Cost(3));
  stage_->PostClick(at.x + 60, at.y + 10);
  // Input is handled when a frame runs, so each posted click needs its own frame before the policy
  // bit and the gold are checked.
  stage_->RunFrame(16);
  EXPECT_FALSE(player_->IsPolicyAdopted(3));
  // Giving the policy up within the same session returns its full cost, so the gold is back at
  // exactly 1000.
  EXPECT_EQ(lordCorps_->GetGold(), 1000);
}

TEST_F(SeisakuPanelTest, BackRestoresEveryBitAndExactlyTheOpeningGold) {
  player_->SetPolicyAdopted(2, true);
  player_->SetPolicyAdopted(70, true);
  // The gold is set after the two policies are marked as held, so 777 is the opening amount
  // whatever those policies cost.
  lordCorps_->SetGold(777);
  const std::bitset<CSeisaku::kCount> opening = Held();
  Open<CStrategySeisakuCmdCtrl>();
  ASSERT_NE(SeisakuPage(), nullptr);
  EXPECT_TRUE(SeisakuPage()->IsTicked(&Policy(70)));
  // With 2 given up and 70 kept the gold rises to 877, and adopting 8 and 9 lowers it to 677. Both
  // the bits and the gold therefore differ from the opening state before Back is pressed.
  Tick({2}, false);
  Tick({8, 9});
  // Without this check the test could pass on a page that ignored the changes, since there would
  // be nothing for Back to restore.
  ASSERT_NE(Held(), opening);
  Panel()->OnBack();
  Settle();
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);
  EXPECT_EQ(Held(), opening);
  EXPECT_EQ(lordCorps_->GetGold(), 777);
}

TEST_F(SeisakuPanelTest, GivingUpPolicy21OverItsCapAsksAndNoStaysOnThePage) {
  player_->SetPolicyAdopted(21, true);
  // The base gets 200 soldiers against a kokudaka of 100, which puts it over the cap once policy
  // 21 is gone. That is what makes finishing ask its question.
  Base(1)->SetKokudaka(100);
  Base(1)->SetHeishitsu(200);
  Open<CStrategySeisakuCmdCtrl>();
  ASSERT_NE(SeisakuPage(), nullptr);
  Tick({21}, false);
  // A question whose id is in this list is answered with No. The first attempt to finish must
  // therefore leave the panel active, and once the list is empty the same call goes through and
  // closes it.
  ui_->refused = {19314};
  Panel()->OnExecute();
  Settle();
  EXPECT_EQ(ui_->questions, (std::vector<std::int32_t>{19314}));
  EXPECT_NE(SeisakuPage(), nullptr) << "No keeps the page";
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), panel_);
  ui_->refused.clear();
  Panel()->OnExecute();
  Settle();
  EXPECT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), nullptr);
  EXPECT_FALSE(player_->IsPolicyAdopted(21));
  EXPECT_EQ(Speech().back(), "msg 16873") << "no policy is held";
}

TEST_F(SeisakuPanelTest, TheFocusedPolicyShowsItsRangeBarAndItsGuide) {
  Policy(3).minInnovation = 200;
  Policy(3).maxInnovation = 800;
  Policy(7).minInnovation = 600;
  Open<CStrategySeisakuCmdCtrl>();
  ASSERT_NE(SeisakuPage(), nullptr);
  SeisakuPage()->OnFocusChanged(&Policy(3));
  EXPECT_FALSE(SeisakuPage()->RangeBar()->HasState(widget_state::kHidden));
  // One innovation point is a quarter of a pixel and higher values lie further up. The top is 375
  // - 200 = 175 and the range of 600 gives a height of 150, so the lower end is at 325, which
  // matches 375 - 200 / 4.
  EXPECT_EQ(SeisakuPage()->RangeBar()->y, 375 - 800 / 4);
  EXPECT_EQ(SeisakuPage()->RangeBar()->height, 600 * 250 / 1000);
  EXPECT_STREQ(SeisakuPage()->ValueText(seipg::kCost), "100/month");
  EXPECT_EQ(Guide(), "msg 19236");
  // Policy 7 starts at 600, above the clan's 500, so the blocked bar replaces the ordinary one.
  // The two bars are never both visible in these checks.
  SeisakuPage()->OnFocusChanged(&Policy(7));
  EXPECT_TRUE(SeisakuPage()->RangeBar()->HasState(widget_state::kHidden));
  EXPECT_FALSE(SeisakuPage()->BlockedRangeBar()->HasState(widget_state::kHidden));
  EXPECT_EQ(Guide(), "msg 19235") << "innovation 500 is below the range";
  SeisakuPage()->OnFocusCleared();
  EXPECT_EQ(Guide(), "msg 19199");
}

TEST_F(SeisakuPanelTest, TheStancePictureAndTheStyledLabelFollowTheClansInnovation) {
  struct Case {
    std::int32_t innovation;
    std::int32_t picture;
    std::size_t own;
  };
  // The cases sit on both sides of each border: 299 is still conservative and 300 neutral, 699 is
  // still neutral and 700 progressive.
  for (const Case& c :
       {Case{299, 30123, seipg::kStanceConservative}, Case{300, 30124, seipg::kStanceNeutral},
        Case{699, 30124, seipg::kStanceNeutral}, Case{700, 30125, seipg::kStanceProgressive}}) {
    SCOPED_TRACE(c.innovation);
    // Each case starts from a new world, so the innovation has to be set after this call and
    // before the panel opens.
    Rebuild();
    // The stance pictures' catalogue row, so that the picture keeps the id it is given.
    const list_pictures::scoped_list_pictures pictures(list_pictures::kInfoListPictureRows);
    ASSERT_TRUE(pictures.IsMounted());
    player_->SetInnovation(c.innovation);
    Open<CStrategySeisakuCmdCtrl>();
    ASSERT_NE(SeisakuPage(), nullptr);
    EXPECT_EQ(SeisakuPage()->StancePicture()->GetImageId(), c.picture);
    for (const std::size_t label :
         {seipg::kStanceProgressive, seipg::kStanceNeutral, seipg::kStanceConservative})
      EXPECT_EQ(SeisakuPage()->ValueStyle(label), label == c.own ? 19 : 18) << label;
    EXPECT_STREQ(SeisakuPage()->ValueText(seipg::kStanceNeutral), "NTRL");
    // The division drops the remainder: 299 / 4 is 74 and puts the marker at 289, while 300 / 4 is
    // 75 and puts it at 288.
    EXPECT_EQ(SeisakuPage()->Marker()->y, 363 - c.innovation / 4);
  }
}

TEST_F(SeisakuPanelTest, GuideTextsNameWhyAPolicyCannotBeAdopted) {
  Policy(1).unlockFlags = CSeisaku::kUnlockFirst;
  Policy(2).unlockFlags = CSeisaku::kUnlockSecond;
  Policy(3).prerequisite[0] = &Policy(0);
  // The cost of 5000 is far above the lord corps' 1000, so money is the only obstacle for policy
  // 4. Policies 1 to 3 are each blocked by one other reason, which keeps the messages apart.
  Policy(4).baseCost = 5000;
  player_->SetPolicyAdopted(5, true);
  struct Case {
    std::int32_t id;
    bool adoptable;
    std::int32_t msg;
  };
  for (const Case& c : {Case{1, false, 19337}, Case{2, false, 19338}, Case{3, false, 19303},
                        Case{4, false, 19304}, Case{5, true, 19237}, Case{6, true, 19236}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(
        CanAdoptOfferedSeisaku(player_, &Policy(c.id), false) || player_->IsPolicyAdopted(c.id),
        c.adoptable);
    EXPECT_EQ(SeisakuGuideMsg(player_, lordCorps_, &Policy(c.id), c.adoptable), c.msg);
  }
}

TEST_F(SeisakuPanelTest, AHouse44LordOfLineage46IsListedOnlyTheHousePoliciesOfOwner46) {
  struct Case {
    const char* name;
    std::int32_t lineage;
    std::int32_t listed;
    std::int32_t left;
  };
  // House code 44 is the same in both cases and only the lord's lineage differs. Lineage 46 swaps
  // the clan's own house policy for that of owner 46; it doesn't add a second one.
  for (const Case& c : {Case{"lineage 46", 46, 2, 1}, Case{"another lineage", 3, 1, 2}}) {
    SCOPED_TRACE(c.name);
    Rebuild();
    player_->SetHouseCode(44);
    player_->GetDaimyou()->lineage = c.lineage;
    // House policies of owner codes 44, 46 and 53.
    for (const auto& [id, owner] : {std::pair{1, 44}, std::pair{2, 46}, std::pair{3, 53}}) {
      Policy(id).policyClass = CSeisaku::kClassHouse;
      Policy(id).houseCode = owner;
    }
    Open<CStrategySeisakuCmdCtrl>();
    ASSERT_NE(SeisakuPage(), nullptr);
    column_list_widget* list = SeisakuPage()->GetList()->GetCurrentList();
    ASSERT_NE(list, nullptr);
    // Of the three house policies one is listed and two are left out, so the row count is two
    // below the full number. A negative index means that the list has no row for the record.
    EXPECT_EQ(SeisakuPage()->GetRows().size(), std::size_t(CSeisaku::kCount - 2));
    EXPECT_GE(list->IndexOfData(&Policy(c.listed)), 0);
    EXPECT_LT(list->IndexOfData(&Policy(c.left)), 0);
    EXPECT_LT(list->IndexOfData(&Policy(3)), 0) << "another house's policy";
    EXPECT_GE(list->IndexOfData(&Policy(4)), 0) << "an ordinary policy";
  }
}

TEST_F(SeisakuPanelTest, ChangesThroughThePageLeaveTheWorldTheSessionLeaves) {
  // Both runs begin on a rebuilt world, since the comparison covers the world's bytes and a
  // different starting state would show up as a difference.
  Rebuild();
  Open<CStrategySeisakuCmdCtrl>();
  ASSERT_NE(SeisakuPage(), nullptr);
  Tick({3, 10});
  Tick({3}, false);
  Tick({40});
  Panel()->OnExecute();
  Settle();
  // The trace has to be taken before the next rebuild, which replaces the world the panel has
  // changed.
  const panel_world_test::CommandTrace panel = Trace(0);
  Rebuild();
  SeisakuSession session = OpenSeisakuSession(lordCorps_);
  // The session takes the whole selection each time, while the page is given single ticks. The
  // three sets {3, 10}, {10} and {10, 40} are what the page holds after each of its three changes.
  ApplySeisakuSelection(session, {&Policy(3), &Policy(10)});
  ApplySeisakuSelection(session, {&Policy(10)});
  ApplySeisakuSelection(session, {&Policy(10), &Policy(40)});
  ReportSeisakuResult(session);
  const panel_world_test::CommandTrace headless = Trace(0);
  // Comparing inside EXPECT_TRUE keeps a failure short, because EXPECT_EQ would print both
  // operands, here two whole worlds.
  EXPECT_TRUE(panel.world == headless.world) << "the world bytes differ";
  EXPECT_EQ(panel.speech, headless.speech);
  EXPECT_EQ(panel.gold, headless.gold);
}

}  // namespace
