// The selection pages on the test wizard: their centred places, the Next button greyed below
// the fewest choice, the immediate page's reports, the list deaf while the owner's step is not
// open, the base page's candidate markers and camera move, and the two-list page's group, its
// leader against clicks and the marks it leaves behind.
#include "game/screens/command/wizard/strategy_sel_widgets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/map/view/map_camera.h"
#include "game/screens/command/wizard/strategy_2list_sel_bushou.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/columns/kyoten_columns.h"
#include "game/world/officers/bushou.h"
#include "tests/game/screens/command/wizard/wizard_sel_fixture.h"

namespace {

namespace sw = strategy_wizard;

// Notes every choice the immediate page reports.
class PickingPage final : public CStrategySelBushouWidget {
 public:
  using CStrategySelBushouWidget::CStrategySelBushouWidget;
  // Each report is kept as its own entry, so a test sees both how many there were and what each
  // one held.
  void OnPicked(const std::vector<void*>& selection) override { picks.push_back(selection); }
  std::vector<std::vector<void*>> picks;
};

// The wizard and the screen come from the base fixture; this one adds six officers and the helpers
// that fill a page and click its rows.
class SelPagesTest : public wizard_sel_test::WizardSelTest {
 protected:
  void SetUp() override {
    WizardSelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (std::int32_t i = 0; i < 6; ++i) officers_.push_back(&world_.Bushou(100 + i));
  }
  void TearDown() override {
    // The marker state is shared beyond the test and holds pointers to bases of this test's world,
    // so it is emptied before that world goes.
    GetMapMarkerState().candidates.clear();
    WizardSelTest::TearDown();
  }
  // A page made, initialized and filled as a command does.
  template <class Page, class... Args>
  Page* MakePage(const ListDefinition* tabs, const std::vector<void*>& items, Args&&... args) {
    // The arguments after the items go to the page's constructor behind the screen and the wizard,
    // so their meaning depends on the page type.
    auto* page = new Page(screen_, wizard_, std::forward<Args>(args)...);
    page->Initialize();
    page->SetItems(tabs, items, {}, false);
    Frame(16);
    return page;
  }
  std::vector<void*> Items() const { return {officers_.begin(), officers_.end()}; }
  // A posted click on the row's line of the list's current page.
  void ClickRow(CListCtrlBase* list, std::int32_t line) {
    column_list_widget* rows = list->GetCurrentList();
    // A failed assert leaves this helper but not the test that called it.
    ASSERT_NE(rows, nullptr);
    const CPoint at = rows->GetLineScreenPos(line);
    // The offset moves the point from the line's corner to inside the row.
    Click(at.x + 80, at.y + 10);
    // The click is only posted, so a frame has to run before its effect can be checked.
    Frame(16);
  }
  bool NextEnabled() const { return wizard_->GetBarButton(sw::kNext)->IsButtonEnabled(); }

  fixtures::TestWorld world_;
  std::vector<CBushou*> officers_;
};

TEST_F(SelPagesTest, EveryPageStandsCentredOnTheScreenAtItsSize) {
  // The side margins are equal: 246 + 788 + 246 and 427 + 426 + 427 both make 1280. The tall page
  // is 20 higher than the others and starts 20 further up, at 135 instead of 155, so its bottom
  // edge stays at 565 like theirs.
  const struct {
    const strategy_sel::SelPageLayout& layout;
    CRect place;
  } cases[] = {
      {strategy_sel::BushouPage(), {246, 155, 246 + 788, 155 + 410}},
      {strategy_sel::BushouTallPage(), {246, 135, 246 + 788, 135 + 430}},
      {strategy_sel::MeireiPage(), {246, 155, 246 + 788, 155 + 410}},
      {strategy_sel::CastlePage(), {427, 155, 427 + 426, 155 + 410}},
  };
  for (const auto& c : cases) {
    auto* page = new CStrategySelListPage(screen_, wizard_, c.layout, 1, 1, false);
    EXPECT_EQ(CRect(page->x, page->y, page->x + page->width, page->y + page->height), c.place)
        << c.layout.typeId;
    EXPECT_TRUE(page->IsKindOf(c.layout.typeId));
    EXPECT_TRUE(page->IsKindOf(strategy_wizard_page::kTypeId));
    DestroyWidget(page);
  }
  auto* two = new CStrategy2ListSelBushouWidget(screen_, wizard_, 3);
  EXPECT_EQ(CRect(two->x, two->y, two->x + two->width, two->y + two->height),
            CRect(147, 155, 147 + 986, 155 + 410));
  DestroyWidget(two);
}

TEST_F(SelPagesTest, WithMinSelectOneNextIsGreyUntilARowIsChosen) {
  // The step must be open before the clicks, because the list ignores them otherwise.
  OpenAtStep(1);
  auto* page =
      MakePage<CStrategySelBushouWidget>(GetBushouListLayout(1), Items(), 2, 1, false, false);
  EXPECT_FALSE(NextEnabled());
  // The page writes the wizard's command number into the shared column context while it lives.
  // Destroying it puts the normal mode back, which is checked at the end of this test.
  EXPECT_EQ(BushouColumnContext().list_mode, 4) << "the command's number";
  ClickRow(page->GetList(), 0);
  std::vector<void*> chosen;
  page->GetSelection(&chosen);
  EXPECT_EQ(chosen, (std::vector<void*>{officers_[0]}));
  EXPECT_TRUE(NextEnabled());
  // A second click on a chosen row takes the choice back, so the count falls from 1 to 0, below
  // the minimum of 1, and Next goes grey.
  ClickRow(page->GetList(), 0);
  EXPECT_FALSE(NextEnabled()) << "nothing chosen again";
  DestroyWidget(page);
  EXPECT_EQ(BushouColumnContext().list_mode, kBushouListModeNormal);
}

TEST_F(SelPagesTest, AnImmediatePageReportsEveryChoiceAndLeavesNextAlone) {
  OpenAtStep(1);
  // Greyed by hand first, so that a page which enabled the button on a choice would be caught by
  // the last check.
  wizard_->SetBarButtonEnabled(sw::kNext, false);
  auto* page = MakePage<PickingPage>(GetBushouListLayout(1), Items(), 1, 1, true, false);
  ClickRow(page->GetList(), 1);
  // With a maximum of one, the second click replaces the first choice, so the second report holds
  // the officer of row 2 alone and not both.
  ClickRow(page->GetList(), 2);
  ASSERT_EQ(page->picks.size(), 2u);
  EXPECT_EQ(page->picks[0], (std::vector<void*>{officers_[1]}));
  EXPECT_EQ(page->picks[1], (std::vector<void*>{officers_[2]})) << "a single pick";
  EXPECT_FALSE(NextEnabled()) << "never touched";
  DestroyWidget(page);
}

TEST_F(SelPagesTest, WhileTheOwnersStepIsNotOpenTheListIgnoresClicks) {
  // Opened without settling, so the wizard has its page but its step is not open yet. The same
  // click is tried before and after Settle, and only the second one counts.
  Open();
  auto* page =
      MakePage<CStrategySelBushouWidget>(GetBushouListLayout(1), Items(), 2, 1, false, false);
  ASSERT_FALSE(wizard_->IsStepOpen());
  ClickRow(page->GetList(), 0);
  EXPECT_EQ(page->CountChosen(), 0);
  Settle();
  ASSERT_TRUE(wizard_->IsStepOpen());
  ClickRow(page->GetList(), 0);
  EXPECT_EQ(page->CountChosen(), 1);
  DestroyWidget(page);
}

TEST_F(SelPagesTest, TheBasePageMarksItsChoiceEveryFrameAndMovesTheCameraOnlyForAChoice) {
  std::vector<void*> bases;
  for (std::int32_t i = 0; i < 3; ++i)
    bases.push_back(world_.PlaceKyotenAt(20 + i, world_.Seiryoku(1), MapPoint{40 + 60 * i, 50}));
  OpenAtStep(1);
  auto* page = MakePage<CStrategySelCastleWidget>(GetKyotenBasicTabs(), bases, 2, 1);
  CMapCameraController& camera = screen_->GetActiveCamera();
  EXPECT_FALSE(NextEnabled());
  EXPECT_FALSE(camera.IsMoving());
  ClickRow(page->GetList(), 1);
  EXPECT_TRUE(NextEnabled());
  // Row 1 stands for the second base placed, so it is the sole candidate marked.
  EXPECT_EQ(GetMapMarkerState().candidates,
            (std::vector<CKyoten*>{static_cast<CKyoten*>(bases[1])}));
  EXPECT_TRUE(camera.IsMoving()) << "to the chosen base";
  // Long enough for the camera to arrive. Without it the check after the next click could not tell
  // an unfinished move from a new one.
  Frame(1000);
  ASSERT_FALSE(camera.IsMoving());
  ClickRow(page->GetList(), 1);
  EXPECT_TRUE(GetMapMarkerState().candidates.empty());
  EXPECT_FALSE(camera.IsMoving()) << "nothing chosen: the camera stays";
  DestroyWidget(page);
}

// Two officers at one base form the fixed part of the group and three at another base are the
// candidates. The page is made empty, so a test can still change the world before Fill.
class TwoListPageTest : public SelPagesTest {
 protected:
  void SetUp() override {
    SelPagesTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CSeiryoku& clan = world_.Seiryoku(1);
    here_ = world_.PlaceKyotenAt(30, clan, MapPoint{40, 40});
    there_ = world_.PlaceKyotenAt(31, clan, MapPoint{200, 40});
    for (std::int32_t i = 0; i < 2; ++i)
      fixed_.push_back(world_.PlaceStratagemOfficer(200 + i, here_, 0, 60));
    for (std::int32_t i = 0; i < 3; ++i)
      moving_.push_back(world_.PlaceStratagemOfficer(210 + i, there_, 0, 60));
    // The castle lord is the second fixed officer, so a leader taken simply from the top of the
    // list would fail the tests.
    here_->SetJoushu(fixed_[1]);
    OpenAtStep(1);
    page_ = new CStrategy2ListSelBushouWidget(screen_, wizard_, 3);
    page_->Initialize();
  }
  void Fill() {
    // The last argument names the list: 1 for the fixed officers of the group, 0 for the
    // candidates.
    page_->SetItems(GetBushouListLayout(1), fixed_, {}, 1);
    page_->SetItems(GetBushouListLayout(1), moving_, {}, 0);
    Frame(16);
  }
  std::vector<std::uint8_t> Marks() const {
    std::vector<std::uint8_t> marks;
    // The order is the two fixed officers, then the three candidates. {0, 1, 0, 0, 0} therefore
    // means that all are listed and fixed_[1] leads.
    for (const std::vector<CBushou*>* list : {&fixed_, &moving_})
      for (const CBushou* o : *list) marks.push_back(GetBushouListMark(o));
    return marks;
  }

  CKyoten* here_ = nullptr;
  CKyoten* there_ = nullptr;
  std::vector<CBushou*> fixed_;
  std::vector<CBushou*> moving_;
  CStrategy2ListSelBushouWidget* page_ = nullptr;
};

TEST_F(TwoListPageTest, TheGroupIsTheFixedOfficersAndTheChosenOnesAndTheCastleLordLeads) {
  Fill();
  EXPECT_EQ(page_->FindLeader(), fixed_[1]);
  EXPECT_EQ(Marks(), (std::vector<std::uint8_t>{0, 1, 0, 0, 0}));
  EXPECT_FALSE(NextEnabled()) << "no candidate chosen";
  ClickRow(page_->GetCandidateList(), 2);
  EXPECT_TRUE(NextEnabled());
  std::vector<void*> group;
  // The chosen candidate follows the fixed officers, so moving_[2] is on row 2 of the group as
  // well as of the candidate list.
  page_->GetGroupList()->GetCurrentList()->CollectAllItems(group);
  EXPECT_EQ(group, (std::vector<void*>{fixed_[0], fixed_[1], moving_[2]}));
  // A click on a fixed officer in the group makes him the leader.
  ClickRow(page_->GetGroupList(), 0);
  EXPECT_EQ(page_->FindLeader(), fixed_[0]);
  // A click on the moving officer makes him the leader, and he stays chosen.
  ClickRow(page_->GetGroupList(), 2);
  EXPECT_EQ(page_->FindLeader(), moving_[2]);
  std::vector<CBushou*> chosen;
  // The selection holds the chosen candidates without the fixed officers, even though the group
  // shows both.
  page_->GetSelection(&chosen);
  EXPECT_EQ(chosen, (std::vector<CBushou*>{moving_[2]}));
}

TEST_F(TwoListPageTest, AClanLordInTheGroupLeadsWhateverIsClickedAndTheMarksGoWithThePage) {
  // The clan lord has to be named before Fill, so that the page finds him in place when it gets
  // its officers. He is a candidate here, and so leads only from the moment he is chosen.
  world_.MakeSeiryokuValid(&world_.Seiryoku(1), moving_[1]);
  ASSERT_TRUE(moving_[1]->IsDaimyou());
  Fill();
  ClickRow(page_->GetCandidateList(), 1);
  EXPECT_EQ(page_->FindLeader(), moving_[1]) << "the lord leads once chosen";
  // Row 0 is fixed_[0], whom the same click makes leader when no clan lord is in the group.
  ClickRow(page_->GetGroupList(), 0);
  EXPECT_EQ(page_->FindLeader(), moving_[1]) << "a click does not move it";
  DestroyWidget(page_);
  // An officer on no list has a mark of his own, different from the 0 of one who is listed but
  // does not lead. The page has to take its marks off all five when it goes.
  EXPECT_EQ(Marks(), (std::vector<std::uint8_t>(5, kBushouNoListMark)));
}

TEST_F(TwoListPageTest, WithoutTheLeaderChoiceAClickClearsTheLeaderUntilTheCandidatesChange) {
  Fill();
  // Switching the choice off shows label 2, and switching it on again at the end hides it.
  page_->SetLeaderChoice(false);
  EXPECT_FALSE(page_->GetLabel(2)->HasState(widget_state::kHidden));
  ClickRow(page_->GetCandidateList(), 0);
  EXPECT_EQ(page_->FindLeader(), fixed_[1]) << "the castle lord keeps leading";
  // The group's rows still react to a click, but it leaves the group without a leader instead of
  // naming fixed_[0].
  ClickRow(page_->GetGroupList(), 0);
  EXPECT_EQ(page_->FindLeader(), nullptr);
  EXPECT_EQ(Marks(), (std::vector<std::uint8_t>{0, 0, 0, 0, 0}));
  // A change among the candidates works the leader out anew, which brings the castle lord back
  // after the click had cleared him.
  ClickRow(page_->GetCandidateList(), 1);
  EXPECT_EQ(page_->FindLeader(), fixed_[1]) << "the present castle lord again";
  page_->SetLeaderChoice(true);
  EXPECT_TRUE(page_->GetLabel(2)->HasState(widget_state::kHidden));
}

}  // namespace
