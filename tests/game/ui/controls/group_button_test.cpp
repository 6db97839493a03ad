/*
 * Drives button groups and tabs with real mouse messages and checks which buttons end up checked,
 * what the group counts and which notifications fire. The buttons are children of the root and
 * only members of the group, so either side can be destroyed first. Signals and plain callbacks
 * are recorded in the fixture, and a test compares them with the group's own state after its
 * clicks. The tab tests build on the same fixture and watch page visibility, the change signal and
 * the sounds recorded by the host.
 */
#include "game/ui/controls/group_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/ui/controls/button_widget.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;

// The user pointer is the vector that was registered along with the callback, so the order of the
// calls is kept as well as their number.
void CountGroupCallback(void* user, button_widget* button) {
  static_cast<std::vector<button_widget*>*>(user)->push_back(button);
}

class GroupButtonTest : public ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    root_ = MakeRoot();
  }
  // n buttons of 40 x 20 in a row at y 100, x = 100 + 50 i, in the group.
  std::vector<button_widget*> AddButtons(group_button* g, int32_t n, int32_t y = 100) {
    std::vector<button_widget*> buttons;
    for (int32_t i = 0; i < n; ++i) {
      // The parent is root_ and not the group, so deleting the group leaves the buttons alive.
      auto* b = new button_widget(root_, 100 + 50 * i, y, 40, 20, 0, i);
      b->Initialize();
      g->AddButton(b);
      buttons.push_back(b);
    }
    // Runs after the members have been added, and the listeners are attached after it, so they
    // record only what the test itself causes.
    g->Initialize();
    g->selected.Connect([this](widget*) { ++selected_; });
    g->deselected.Connect([this](widget*) { ++deselected_; });
    g->SetOnSelected(&CountGroupCallback, &onSelected_);
    g->SetOnDeselected(&CountGroupCallback, &onDeselected_);
    return buttons;
  }
  // Aims 10 pixels inside button i: button 2 spans x 200 to 240 and is clicked at 210. The index
  // is a place on screen, not a position in the group.
  void ClickButton(int32_t i, int32_t y = 110) { Click(110 + 50 * i, y); }

  widget* root_ = nullptr;
  int32_t selected_ = 0;
  int32_t deselected_ = 0;
  std::vector<button_widget*> onSelected_;
  std::vector<button_widget*> onDeselected_;
};

TEST_F(GroupButtonTest, ASingleGroupSelectsOnceAndIgnoresASecondClickOnTheCurrentButton) {
  auto* g = new group_button(root_, 0, 0, 10, 10, 0);
  auto b = AddButtons(g, 3);
  // Joining a single-selection group turns a button into a radio button.
  EXPECT_TRUE(b[0]->HasState(button_state::kRadio));
  ClickButton(0);
  EXPECT_EQ(g->GetCurrent(), b[0]);
  EXPECT_EQ(selected_, 1);
  // Clicking the current button must neither uncheck it nor report a selection again.
  ClickButton(0);
  EXPECT_TRUE(b[0]->IsChecked());
  EXPECT_EQ(selected_, 1);
  EXPECT_EQ(deselected_, 0);
  ClickButton(2);
  EXPECT_EQ(g->GetSelected(), b[2]);
  EXPECT_FALSE(b[0]->IsChecked());
  EXPECT_TRUE(b[2]->IsChecked());
  EXPECT_EQ(selected_, 2);
  EXPECT_EQ(onSelected_, (std::vector<button_widget*>{b[0], b[2]}));
  EXPECT_EQ(g->GetSelectedCount(), 1);
}

TEST_F(GroupButtonTest, AMultipleGroupRefusesAClickOverItsMaximumAndDeselectsDownToTheFloor) {
  auto* g = new group_button(root_, 0, 0, 10, 10, kGroupMultiple);
  EXPECT_EQ(g->GetMaxCount(), kGroupMultipleDefaultMax);
  g->SetMaxCount(3);
  // A multiple group starts with a floor of one; 0 lets every button be deselected.
  g->SetMinCount(0);
  auto b = AddButtons(g, 4);
  // The first three clicks fill the maximum. The fourth is refused, so button 3 stays unchecked
  // and no selection is reported for it.
  for (int32_t i = 0; i < 4; ++i) ClickButton(i);
  EXPECT_EQ(g->GetSelectedCount(), 3);
  EXPECT_FALSE(b[3]->IsChecked());
  EXPECT_EQ(selected_, 3);
  ClickButton(1);
  EXPECT_FALSE(b[1]->IsChecked());
  EXPECT_EQ(g->GetSelectedCount(), 2);
  EXPECT_EQ(deselected_, 1);
  EXPECT_EQ(onDeselected_, (std::vector<button_widget*>{b[1]}));
}

TEST_F(GroupButtonTest, AFloorOfOneKeepsTheLastSelectedButton) {
  auto* g = new group_button(root_, 0, 0, 10, 10, kGroupMultiple);
  auto b = AddButtons(g, 2);
  ClickButton(0);
  // The floor is left at its default here. This click would take the count from 1 to 0, so the
  // button stays checked.
  ClickButton(0);
  EXPECT_TRUE(b[0]->IsChecked());
  EXPECT_EQ(g->GetSelectedCount(), 1);
  EXPECT_EQ(deselected_, 0);
}

TEST_F(GroupButtonTest, SetMaxCountOnASingleGroupChangesNothing) {
  group_button g(nullptr, 0, 0, 1, 1, 0);
  // The maximum of a single group is fixed at 1, and the call is ignored without an error.
  g.SetMaxCount(5);
  EXPECT_EQ(g.GetMaxCount(), 1);
  EXPECT_EQ(g.GetTypeId(), 11);
  EXPECT_EQ(g.GetButton(-1), nullptr);
  EXPECT_EQ(g.GetButton(0), nullptr);
  button_widget stranger(nullptr, 0, 0, 1, 1, 0, 0);
  // A button that is not a member gives -1, and an index outside the list gives null.
  EXPECT_EQ(g.IndexOf(&stranger), -1);
}

TEST_F(GroupButtonTest, AnOuterGroupCapsTheSelectionsOfAnInnerOne) {
  auto* outer = new group_button(root_, 0, 0, 10, 10, kGroupMultiple);
  outer->SetMaxCount(2);
  // The inner group is a child of the outer one, which is how its selections come to be counted
  // there as well.
  auto* inner = new group_button(outer, 0, 0, 10, 10, kGroupMultiple);
  inner->SetMaxCount(5);
  auto b = AddButtons(inner, 3);
  // The inner group alone would accept all three, but the outer maximum of 2 is reached after the
  // second click and the third is refused.
  for (int32_t i = 0; i < 3; ++i) ClickButton(i);
  EXPECT_TRUE(b[0]->IsChecked());
  EXPECT_TRUE(b[1]->IsChecked());
  EXPECT_FALSE(b[2]->IsChecked());
  EXPECT_EQ(outer->GetSelectedCount(), 2);
  // Clearing acts on the inner count alone; the outer group still holds 2 afterwards.
  inner->ClearSelection();
  EXPECT_EQ(inner->GetSelectedCount(), 0);
  EXPECT_EQ(outer->GetSelectedCount(), 2);
}

TEST_F(GroupButtonTest, AReleaseOutsideLeavesTheSelectionAndTheCurrentButtonChecked) {
  auto* g = new group_button(root_, 0, 0, 10, 10, 0);
  auto b = AddButtons(g, 2);
  ClickButton(0);
  PostMouse(win::WM_MOUSEMOVE, 160, 110);
  // The press lands on button 1, which spans x 150 to 190, and the release comes far outside it.
  // Only a release over the button completes a click, so the selection must not move.
  PostMouse(win::WM_LBUTTONDOWN, 160, 110, win::MK_LBUTTON);
  PostMouse(win::WM_MOUSEMOVE, 600, 600, win::MK_LBUTTON);
  PostMouse(win::WM_LBUTTONUP, 600, 600);
  Pump();
  EXPECT_EQ(g->GetCurrent(), b[0]);
  EXPECT_TRUE(b[0]->IsChecked());
  EXPECT_FALSE(b[1]->IsChecked());
  EXPECT_EQ(selected_, 1);
}

TEST_F(GroupButtonTest, SelectingACountedMemberAgainDoesNotCountItTwice) {
  auto* g = new group_button(root_, 0, 0, 10, 10, kGroupMultiple);
  auto b = AddButtons(g, 2);
  // The count adds up weights and not buttons: this one member takes it from 0 to 3, and selecting
  // it twice must not make it 6.
  b[0]->group_weight = 3;
  g->Select(b[0], false);
  EXPECT_TRUE(b[0]->IsChecked());
  EXPECT_EQ(g->GetSelectedCount(), 3);
  g->Select(b[0], false);
  EXPECT_EQ(g->GetSelectedCount(), 3);
  EXPECT_EQ(selected_, 1);
  // Lowers the floor so that it cannot be what stops the deselections below.
  g->SetMinCount(0);
  g->Deselect(b[1], false);  // never counted
  EXPECT_EQ(g->GetSelectedCount(), 3);
  g->Deselect(b[0], false);
  EXPECT_EQ(g->GetSelectedCount(), 0);
  EXPECT_FALSE(b[0]->IsChecked());
}

TEST_F(GroupButtonTest, AMemberDestroyedInTheGroupLeavesItAndItsCount) {
  auto* g = new group_button(root_, 0, 0, 10, 10, 0);
  auto b = AddButtons(g, 3);
  ClickButton(1);
  // The button takes itself out of the group while being destroyed. It was the current one, so the
  // current pointer becomes null and its count is given back.
  delete b[1];
  EXPECT_EQ(g->GetButtonCount(), 2);
  EXPECT_EQ(g->GetCurrent(), nullptr);
  EXPECT_EQ(g->GetSelectedCount(), 0);
  // The list closes up, so the third button moves from index 2 to 1.
  EXPECT_EQ(g->IndexOf(b[2]), 1);
  ClickButton(2);
  EXPECT_EQ(g->GetCurrent(), b[2]);
}

TEST_F(GroupButtonTest, MembersThatOutliveTheirGroupNoLongerCallIt) {
  auto* g = new group_button(root_, 0, 0, 10, 10, 0);
  auto b = AddButtons(g, 2);
  // The buttons must forget the group here, or the clicks below would call into a deleted object.
  delete g;
  ClickButton(0);
  ClickButton(1);
  // Without a group a button still handles its own checked state.
  EXPECT_TRUE(b[1]->IsChecked());
  EXPECT_EQ(selected_, 0);
}

// ---- Tabs ----------------------------------------------------------------------------------

class TabWidgetTest : public GroupButtonTest {
 protected:
  // Three tabs of widths 60, 80 and 70 over three pages.
  tab_widget* MakeTabs() {
    auto* tabs = new tab_widget(root_, 100, 100, 300, 200, 1);
    const int32_t widths[] = {60, 80, 70};
    for (int32_t i = 0; i < 3; ++i) {
      pages_[i] = new widget(tabs, 0, 30, 300, 170, 0);
      tabs->AddTab(pages_[i], "tab", widths[i], 24, 1000, 1003, 1006, 1009);
      // Makes the tab button react to its whole rectangle, so a simulated click does not depend on
      // its pictures.
      tabs->GetTabButton(i)->state |= widget_state::kRectangleHit;
    }
    tabs->sig_tab_changed.Connect([this](widget*) { ++changes_; });
    tabs->Initialize();
    return tabs;
  }
  widget* pages_[3] = {};
  int32_t changes_ = 0;
};

TEST_F(TabWidgetTest, BeforeAnyPageSelectTabDoesNothing) {
  tab_widget tabs(nullptr, 0, 0, 100, 100, 1);
  tabs.SelectTab(0);
  EXPECT_EQ(tabs.GetCurSel(), -1);
  EXPECT_EQ(tabs.GetCurrentPage(), nullptr);
  EXPECT_EQ(tabs.GetTypeId(), 23);
}

TEST_F(TabWidgetTest, TabsTouchEachOtherFromXFour) {
  tab_widget* tabs = MakeTabs();
  EXPECT_EQ(tabs->GetTabButton(0)->x, 4);
  // Each tab starts where the previous one ends: 4 + 60 = 64, then 64 + 80 = 144.
  EXPECT_EQ(tabs->GetTabButton(1)->x, 64);
  EXPECT_EQ(tabs->GetTabButton(2)->x, 144);
  EXPECT_EQ(tabs->GetPageCount(), 3);
  EXPECT_EQ(tabs->GetPage(-1), nullptr);
  EXPECT_EQ(tabs->GetPage(3), nullptr);
  // The underline lies directly below the 24 pixel tabs and runs over the full width of the
  // widget.
  EXPECT_EQ(tabs->GetUnderline()->y, 24);
  EXPECT_EQ(tabs->GetUnderline()->width, 300);
}

TEST_F(TabWidgetTest, SelectTabShowsOnlyItsPageAndFiresEveryTime) {
  tab_widget* tabs = MakeTabs();
  // After Initialize no page is selected, so all of them are inactive until the first SelectTab.
  for (widget* page : pages_) EXPECT_FALSE(page->IsActive());
  tabs->SelectTab(0);
  tabs->SelectTab(1);
  EXPECT_EQ(changes_, 2);
  EXPECT_FALSE(pages_[0]->IsActive());
  EXPECT_TRUE(pages_[1]->IsActive());
  EXPECT_FALSE(pages_[2]->IsActive());
  EXPECT_EQ(tabs->GetPreviousPage(), pages_[0]);
  EXPECT_TRUE(tabs->GetTabButton(1)->IsChecked());
  EXPECT_FALSE(tabs->GetTabButton(0)->IsChecked());
  // SelectTabIfOther is silent for the current tab, while SelectTab reports a change each time,
  // even for the same tab.
  tabs->SelectTabIfOther(1);
  EXPECT_EQ(changes_, 2);
  tabs->SelectTab(1);
  EXPECT_EQ(changes_, 3);
}

TEST_F(TabWidgetTest, ATabClickPlaysItsSoundAndShowsItsPage) {
  tab_widget* tabs = MakeTabs();
  tabs->SelectTab(0);
  // Drops what was recorded so far, so the list below holds only the sounds of the click.
  host_.sounds.clear();
  // Widget at 100, second tab at 64 and 10 pixels into it; y 110 lies within the tab's height of
  // 24.
  Click(100 + 64 + 10, 110);
  EXPECT_EQ(host_.sounds, (std::vector<int32_t>{66, 36}));
  EXPECT_EQ(tabs->GetCurSel(), 1);
  EXPECT_TRUE(pages_[1]->IsActive());
  EXPECT_FALSE(pages_[0]->IsActive());
}

}  // namespace
