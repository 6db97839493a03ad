// The details pages' base: the record it is built with reaches SetRecord at initialization,
// its tab questions, its column texts, and the class test that tells it from the dialogs that
// share its type id.
#include "game/ui/pages/details_info_base.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/ui/controls/tab_widget.h"
#include "game/ui/dialogs/dialog_base.h"
#include "game/ui/lists/column_list_widget.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

// Keeps each record in call order, so a test can tell a SetRecord call with null from no call at
// all. GiveTabs lets a test attach a tab strip after construction.
class RecordingPage final : public CDetailsInfoBase {
 public:
  using CDetailsInfoBase::CDetailsInfoBase;
  void SetRecord(void* record) override { shown.push_back(record); }
  void GiveTabs(tab_widget* tabs) { SetTabs(tabs); }
  std::vector<void*> shown;
};

// Has the signature a column's text_getter expects and treats the record itself as the text.
const char* DetailsPageRecordText(void* record) { return static_cast<const char*>(record); }

class DetailsInfoBaseTest : public toolkit_test::ToolkitFrameTest {};

TEST_F(DetailsInfoBaseTest, APageBuiltWithANullRecordShowsNullAtInitialize) {
  widget* root = MakeRoot();
  auto* page = new RecordingPage(root, 0, 0, 200, 100, nullptr);
  page->Initialize();
  // One entry holding null, not an empty list: a null record is still passed on.
  EXPECT_EQ(page->shown, (std::vector<void*>{nullptr}));
  int32_t record = 7;
  auto* other = new RecordingPage(root, 0, 0, 200, 100, &record);
  other->Initialize();
  other->Create();
  other->RefreshRecord();
  // Initialize, Create and RefreshRecord add one entry each, all with the pointer given at
  // construction.
  EXPECT_EQ(other->shown, (std::vector<void*>{&record, &record, &record}));
  other->SetSubject(nullptr);
  EXPECT_EQ(other->shown.back(), nullptr);
}

TEST_F(DetailsInfoBaseTest, GetCurrentTabIsMinusOneWithoutTabsAndTheStripsSelectionWithThem) {
  widget* root = MakeRoot();
  auto* page = new RecordingPage(root, 0, 0, 200, 100, nullptr);
  page->Initialize();
  EXPECT_EQ(page->GetCurrentTab(), -1);
  auto* tabs = new tab_widget(page, 0, 0, 200, 100, 1);
  page->GiveTabs(tabs);
  // Compared with the strip's own answer, so the test does not depend on which tab a new strip
  // selects.
  EXPECT_EQ(page->GetCurrentTab(), tabs->GetCurSel());
}

TEST_F(DetailsInfoBaseTest, TheBaseAnswersNothingToThePageQuestionsAndTheNavigation) {
  // Neither initialized nor given a parent, so these are the base's bare defaults. The indexes
  // asked for lie outside a page count of 0 and still get an answer.
  CDetailsInfoBase page(nullptr, 0, 0, 10, 10, nullptr);
  EXPECT_EQ(page.GetPageCount(), 0);
  EXPECT_EQ(page.GetPageIdAt(3), 0);
  EXPECT_EQ(page.GetPageValueAt(1), 0);
  EXPECT_EQ(page.CountFocusButtons(), 0);
  EXPECT_EQ(page.GetFocusButton(0), nullptr);
  EXPECT_EQ(page.GetItemCount(), 0);
  EXPECT_EQ(page.GetItem(0), nullptr);
  EXPECT_FALSE(page.HasItems());
  EXPECT_EQ(page.GetDefaultItem(), 0);
}

TEST_F(DetailsInfoBaseTest, AColumnWithoutATextGetterGivesTheEmptyText) {
  list_column column;
  // A mutable array, because a const char pointer does not convert to the void pointer that the
  // record parameter takes.
  char text[] = "Oda";
  // EXPECT_STREQ tells a null pointer from an empty string, so a missing getter must yield real,
  // empty text.
  EXPECT_STREQ(CDetailsInfoBase::GetColumnText(column, text), "");
  column.text_getter = &DetailsPageRecordText;
  EXPECT_STREQ(CDetailsInfoBase::GetColumnText(column, text), "Oda");
}

TEST_F(DetailsInfoBaseTest, TheCastTellsAPageFromADialogThatSharesTypeId34) {
  CDetailsInfoBase page(nullptr, 0, 0, 10, 10, nullptr);
  dialog_base dialog(0, 0, 100, 100, false);
  // Both objects must answer to 34 first; otherwise the null result for the dialog could come from
  // the type id and would prove nothing about the class test.
  ASSERT_TRUE(page.IsKindOf(34));
  ASSERT_TRUE(dialog.IsKindOf(34));
  EXPECT_EQ(AsDetailsInfoBase(&page), &page);
  EXPECT_EQ(AsDetailsInfoBase(&dialog), nullptr);
  EXPECT_EQ(AsDetailsInfoBase(nullptr), nullptr);
}

}  // namespace
