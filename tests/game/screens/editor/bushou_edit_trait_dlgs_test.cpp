// The abilities page's growth type and trait dialogs: the question before the first trait
// edit, the growth type chosen by its row with the details of the hovered one, the trait rows
// checked by the line rules with their gauge, and OK handing the record back.
#include "game/screens/editor/bushou_edit_trait_dlgs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixtures/world/editor/edit_trait_lines.h"
#include "game/screens/editor/bushou_edit_pages.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/officers/tokusei.h"
#include "game/world/world.h"
#include "tests/game/screens/editor/officer_editor_fixture.h"

namespace {

using editor_test::OfficerEditorTest;
using fixtures::kEditTraitGrowthType;

// Fixture for these dialogs: SetUp gives the world its trait lines and fills record_ with a growth
// type and the traits 10 and 12. Each test adjusts record_ before handing it to a page or dialog.
class BushouEditTraitDlgsTest : public OfficerEditorTest {
 protected:
  void SetUp() override {
    OfficerEditorTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so without this
    // check the lines below would go on to use a world that may not be set up.
    if (IsSkipped() || HasFatalFailure()) return;
    fixtures::BuildEditTraitLines(world_.World());
    CTokuseiProfile* other = world_.World().GetTokuseiProfile(3);
    std::strcpy(other->name, "Other");
    other->sortOrder = 9;
    // The index is the trait id: with this rule trait 15 is what profile 3 gives by default, which
    // the first test reads back after choosing it.
    other->requirement[15] = fixtures::kEditInnateRule;
    // Profile 4 gets a name and a sort place but no trait rule here, so it serves as the growth
    // type without traits.
    std::strcpy(world_.World().GetTokuseiProfile(4)->name, "Empty");
    world_.World().GetTokuseiProfile(4)->sortOrder = 20;
    record_.growthType = kEditTraitGrowthType;
    record_.male = 1;
    // -1 marks an empty trait place; the filled places come first.
    record_.tokusei.fill(-1);
    record_.tokusei[0] = 10;
    record_.tokusei[1] = 12;
    record_.tokuseiChosen = true;
  }
  // Ends the message box on top with Yes or No. It returns false while no box is there, so a step
  // callback can call it on every step until the question has opened.
  static bool Answer(bool yes) {
    modal_window* top = GetTopModalWindow();
    if (top == nullptr || !top->IsKindOf(widget_type::kMessageBox)) return false;
    // The qualified name calls modal_window's own EndModal without virtual dispatch.
    top->modal_window::EndModal(yes ? message_result::kYes : message_result::kNo);
    return true;
  }
  // Gives the top window as a Dialog once its fade is over. Null means not yet, whether another
  // window is on top, none is, or the fade still runs, and the caller tries again in the next
  // step.
  template <class Dialog>
  static Dialog* Ready() {
    auto* top = dynamic_cast<Dialog*>(GetTopModalWindow());
    return top != nullptr && top->GetFadeState() == fade_state::kNone ? top : nullptr;
  }
  CTokusei* T(int32_t id) { return world_.World().GetTokusei(id); }

  CEditBushouData record_;
};

TEST_F(BushouEditTraitDlgsTest, TheGrowthTypeRowChosenOnTheAbilitiesPageResetsTheTraits) {
  // With no traits chosen yet, the growth button brings up the question first; phase 1 answers it
  // with Yes.
  record_.tokuseiChosen = false;
  CBushouEditNouryokuDlg page;
  page.SetRecord(record_);
  // Each phase waits for its own window: 0 clicks the growth button, 1 answers the question, 2
  // works in the dialog, 3 waits for the page to be on top again and 4 is the end. The else-if
  // chain lets a step advance by one phase at most.
  int32_t phase = 0;
  std::string hoveredName;
  std::string emptyName;
  bool detailsKept = false;
  std::size_t typesListed = 0;
  const int32_t result = Run(page, [&](int32_t step) {
    if (phase == 0 && step == 6) {
      phase = 1;
      ClickOn(*page.GetButton(CBushouEditNouryokuDlg::kGrowthButton));
    } else if (phase == 1 && Answer(true)) {
      phase = 2;
    } else if (phase == 2) {
      auto* dialog = Ready<CBushouEditSeichouTypeDlg>();
      // Leaving phase at 2 makes the next step look for the dialog again.
      if (dialog == nullptr) return;
      typesListed = dialog->List()->GetCurrentList()->GetRecordCount();
      // The dialog fixed the defaults into its copy when it opened.
      EXPECT_TRUE(dialog->GetRecord().tokuseiChosen);
      dialog->ShowDetails(world_.World().GetTokuseiProfile(3));
      hoveredName = dialog->GetShownName();
      // A growth type without traits renames the panel and leaves the traits shown.
      const CListCtrl<CTokusei>* details = dialog->Details();
      dialog->ShowDetails(world_.World().GetTokuseiProfile(4));
      emptyName = dialog->GetShownName();
      // The comparison is by address: the same list object must still be there after the empty
      // growth type was shown.
      detailsKept = dialog->Details() == details;
      const std::vector<CTokuseiProfile*> one = {world_.World().GetTokuseiProfile(3)};
      // Choosing the row is enough to close the dialog: no button is pressed here, and phase 3
      // only waits for the page to return to the top.
      dialog->List()->FocusRecords(one.begin(), one.end(), true);
      phase = 3;
    } else if (phase == 3 && GetTopModalWindow() == &page) {
      phase = 4;
      ClickOn(*page.GetOkButton());
    }
  });
  // A run that stalled in an earlier phase stops here, since the values below would then say
  // nothing about the dialog.
  ASSERT_EQ(phase, 4);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(typesListed, 3u);
  EXPECT_EQ(hoveredName, "Other");
  EXPECT_EQ(emptyName, "Empty");
  EXPECT_TRUE(detailsKept);
  EXPECT_TRUE(page.IsTraitsEdited());
  // The copy starts with traits 10 and 12 and tokuseiChosen false, so the 15, -1 and true expected
  // below can only come from Commit.
  CEditBushouData out = record_;
  page.Commit(out);
  EXPECT_EQ(out.growthType, 3);
  EXPECT_TRUE(out.tokuseiChosen);
  // The new growth type's default traits.
  EXPECT_EQ(out.tokusei[0], 15);
  EXPECT_EQ(out.tokusei[1], -1);
}

TEST_F(BushouEditTraitDlgsTest, TheTraitRowsFollowTheLineRulesAndTheGaugeShowsThePlaces) {
  record_.tokusei[0] = 12;
  record_.tokusei[1] = -1;
  CBushouEditTokuseiDlg dialog;
  dialog.SetRecord(record_);
  int32_t images[3] = {};
  // These flags start at the opposite of the expected result, so a callback that never reaches
  // step 6 fails the test.
  bool lowerTaken = false;
  bool lowerChecked = true;
  bool innateKept = false;
  int32_t phase = 0;
  const int32_t result = Run(dialog, [&](int32_t step) {
    if (phase == 0 && step == 6) {
      // 12 and 17 are held from nothing, 11 learnable: (20, 0, 30, 200).
      images[0] = dialog.Gauge().GetSegmentImage(1);
      images[1] = dialog.Gauge().GetSegmentImage(2);
      images[2] = dialog.Gauge().GetSegmentImage(3);
      const std::vector<CTokusei*> lower = {T(10)};
      // With true FocusRecords checks the row and with false it unchecks it; the choice is read
      // back at once, within the same step.
      dialog.List()->FocusRecords(lower.begin(), lower.end(), true);
      lowerTaken = dialog.Choice().IsChecked(T(10));
      // The higher form of the line removes the lower one.
      const std::vector<CTokusei*> higher = {T(11)};
      dialog.List()->FocusRecords(higher.begin(), higher.end(), true);
      lowerChecked = dialog.Choice().IsChecked(T(10));
      // Unchecking the innate 12 leaves it checked.
      const std::vector<CTokusei*> innate = {T(12)};
      dialog.List()->FocusRecords(innate.begin(), innate.end(), false);
      innateKept = dialog.Choice().IsChecked(T(12));
      phase = 1;
      // Button 0 is the one that ends the dialog with result 1, the result asserted before Commit
      // is read.
      ClickOn(*dialog.GetButton(0));
    }
  });
  ASSERT_EQ(result, 1);
  EXPECT_EQ(images[0], 29562);
  EXPECT_EQ(images[1], 29564);
  EXPECT_EQ(images[2], 29563);
  EXPECT_TRUE(lowerTaken);
  EXPECT_FALSE(lowerChecked);
  EXPECT_TRUE(innateKept);
  CEditBushouData out;
  // 12 was there from the start, 10 was taken and dropped again, and 11 took the next place, which
  // gives 12, 11, -1.
  dialog.Commit(out);
  EXPECT_EQ(out.tokusei[0], 12);
  EXPECT_EQ(out.tokusei[1], 11);
  EXPECT_EQ(out.tokusei[2], -1);
}

TEST_F(BushouEditTraitDlgsTest, CheckingARowKeepsTheListWhereItWas) {
  // Thirty traits sorting before the lines: the checked 12 stands far below the first row.
  for (int32_t id = 30; id < 60; ++id)
    fixtures::AddEditTrait(world_.World(), id, 0, 4, CTokuseiProfile::kNotInProfile);
  record_.tokusei[0] = 12;
  record_.tokusei[1] = -1;
  CBushouEditTokuseiDlg dialog;
  dialog.SetRecord(record_);
  int32_t before = -1;
  int32_t after = -1;
  bool checked = false;
  Run(dialog, [&](int32_t step) {
    if (step == 6) {
      column_list_widget* rows = dialog.List()->GetCurrentList();
      // The offset is set by hand, so the test does not depend on where the list stands when it
      // opens. A list that jumped to the checked 12 would then leave 0.
      rows->SetScrollOffset(0);
      before = rows->GetScrollOffset();
      const std::vector<CTokusei*> top = {T(59)};
      dialog.List()->FocusRecords(top.begin(), top.end(), true);
      checked = dialog.Choice().IsChecked(T(59));
      after = rows->GetScrollOffset();
      ClickOn(*dialog.GetButton(1));
    }
  });
  EXPECT_TRUE(checked);
  EXPECT_EQ(before, 0);
  EXPECT_EQ(after, 0);
}

TEST_F(BushouEditTraitDlgsTest, TheGrowthTypeListHoldsNoFrozenColumn) {
  CBushouEditSeichouTypeDlg dialog;
  dialog.SetRecord(record_);
  // Starts as true so that the test also fails when the list is never looked at.
  bool frozen = true;
  Run(dialog, [&](int32_t step) {
    if (step != 6) return;
    frozen = dialog.List()->GetCurrentList()->HasStyle(row_style::kFrozen1);
    ClickOn(*dialog.GetBackButton());
  });
  EXPECT_FALSE(frozen);
}

}  // namespace
