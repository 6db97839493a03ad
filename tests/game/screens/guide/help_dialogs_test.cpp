// The help dialogs on the toolkit frame: a page's steps with their texts, pictures and step
// buttons, every step's words within the labels that show them, the browser's tabs and lists
// in their order with the unread marks, and a page read from a list, marked at once and kept
// read after the configuration is saved and loaded.
#include "game/screens/guide/image_help_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/screens/unread_help_pages.h"
#include "game/resource/get_msg.h"
#include "game/resource/text_measure.h"
#include "game/resource/wrap_text.h"
#include "game/save/system_config.h"
#include "game/screens/guide/main_menu_help_dlg.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_flags.h"
#include "platform/os/clock.h"
#include "tests/game/ui/shared/guide_messages_fixture.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;

class HelpDialogTest : public ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    MakeRoot();
  }
  // A click on the middle of a widget, through the window.
  void ClickOn(const widget& w) {
    const CPoint at = w.GetAbsolutePosition();
    Click(at.x + w.width / 2, at.y + w.height / 2);
  }
  // Runs the dialog; `at` is called at each step with the step's number; the guard ends it.
  void Run(modal_window& dialog, const std::function<void(int32_t)>& at, int32_t guard = 40) {
    host_.steps = 0;
    host_.onStep = [&](int32_t step) {
      // The toolkit's clock moves a frame on: the fades run to their ends.
      plat::os::AdvanceTestClockMs(50);
      at(step);
      if (step == guard && dialog.HasState(widget_state::kModalRunning)) {
        ADD_FAILURE() << "the dialog was still open";
        dialog.modal_window::EndModal();
      }
    };
    dialog.DoModal();
    host_.onStep = nullptr;
  }

  guide_test::GuideMessages messages_;
  fixtures::UnreadHelpPages help_;
};

TEST_F(HelpDialogTest, APageShowsItsStepsInTurnAndTheButtonsStopAtTheEnds) {
  CImageHelpDlg dialog(47);
  struct Shown {
    int32_t step;
    std::string text;
    int32_t picture;
    bool previous, next;
  };
  std::vector<Shown> shown;
  Run(dialog, [&](int32_t step) {
    if (step > 5) return;
    shown.push_back({dialog.GetStep(), dialog.GetLabel(image_help_part::kText)->GetText(),
                     dialog.GetShownStep()->picture1, dialog.GetPreviousButton()->IsEnabled(),
                     dialog.GetNextButton()->IsEnabled()});
    ClickOn(step < 5 ? *dialog.GetNextButton() : *dialog.GetCloseButton());
  });
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(dialog.GetStepCount(), 4);
  // The steps' own messages, wrapped to the box (the wraps fall where a space was).
  const int32_t texts[] = {15041, 15042, 15160, 15166, 15166};
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    // The fifth click was on a next button already disabled: the step stays.
    EXPECT_EQ(shown[i].step, std::min<int32_t>(int32_t(i) + 1, 4));
    std::string unwrapped = shown[i].text;
    std::replace(unwrapped.begin(), unwrapped.end(), '\n', ' ');
    EXPECT_EQ(unwrapped, GetMsg(texts[i]));
    EXPECT_EQ(shown[i].picture, 31974);
    EXPECT_EQ(shown[i].previous, i > 0);
    EXPECT_EQ(shown[i].next, i < 3);
  }
  EXPECT_STREQ(dialog.GetLabel(image_help_part::kTitle)->GetText(), "Commands in steps");
  EXPECT_STREQ(dialog.GetLabel(image_help_part::kStepCount)->GetText(), "4");
}

TEST_F(HelpDialogTest, EveryStepsTitleAndTextHaveWordsThatFitTheirLabels) {
  // The labels as the dialog builds them: their boxes and their text flags.
  CImageHelpDlg dialog(47);
  CSize titleBox, textBox;
  uint32_t titleFlags = 0, textFlags = 0;
  Run(dialog, [&](int32_t step) {
    if (step != 1) return;
    const text_widget* title = dialog.GetLabel(image_help_part::kTitle);
    const text_widget* text = dialog.GetLabel(image_help_part::kText);
    titleBox = CSize(title->GetTextElement()->GetWidth(), title->GetTextElement()->GetHeight());
    textBox = CSize(text->GetTextElement()->GetWidth(), text->GetTextElement()->GetHeight());
    titleFlags = title->GetTextFlags();
    textFlags = text->GetTextFlags();
    ClickOn(*dialog.GetCloseButton());
  });
  ASSERT_GT(textBox.cy, 0);
  const text_metrics titleFont = TextMetricsOf(titleFlags);
  const text_metrics textFont = TextMetricsOf(textFlags);
  for (const HelpPageStep& step : HelpPageTable) {
    SCOPED_TRACE(testing::Message() << "page " << step.page << " step " << step.step);
    const std::string title = GetMsg(step.title);
    const std::string text = GetMsg(step.text);
    EXPECT_FALSE(title.empty());
    EXPECT_FALSE(text.empty());
    EXPECT_LE(MeasureTextBlock(title.c_str(), titleFont.size), titleBox.cx) << title;
    std::string wrapped;
    const int32_t lines = WrapText(text.c_str(), wrapped, CImageHelpDlg::kTextWrapWidth, nullptr,
                                   true, textFont.size);
    EXPECT_LE(lines * textFont.lineHeight, textBox.cy) << wrapped;
  }
}

TEST_F(HelpDialogTest, AOneStepPageStartsWithBothStepButtonsDisabledAndTwoPicturesShowTheArrow) {
  struct Case {
    int32_t page;
    bool two;
  };
  for (const Case c : {Case{5, false}, Case{0, true}}) {
    SCOPED_TRACE(c.page);
    CImageHelpDlg dialog(c.page);
    bool previous = true, next = true, single = false, upper = false, arrow = false;
    CRect box;
    Run(dialog, [&](int32_t step) {
      if (step != 1) return;
      previous = dialog.GetPreviousButton()->IsEnabled();
      next = dialog.GetNextButton()->IsEnabled();
      single = dialog.GetPart(image_help_part::kSinglePicture)->IsActive();
      upper = dialog.GetPart(image_help_part::kUpperPicture)->IsActive();
      arrow = dialog.GetPart(image_help_part::kArrow)->IsActive();
      box = dialog.GetBoxRect();
      ClickOn(*dialog.GetCloseButton());
    });
    EXPECT_FALSE(previous);
    EXPECT_EQ(next, c.two);  // page 0 has three steps
    EXPECT_EQ(single, !c.two);
    EXPECT_EQ(upper, c.two);
    EXPECT_EQ(arrow, c.two);
    EXPECT_EQ(box.Width(), 964);
    EXPECT_EQ(box.left, 1280 / 2 - 482);
  }
}

TEST_F(HelpDialogTest, TheBrowserListsACategorysPagesInOrderAndAReadPageLosesItsMark) {
  fixtures::CTempUserStores stores;
  CMainMenuHelpDlg browser;
  std::vector<int32_t> pages;
  std::vector<bool> marks;
  int32_t tabs = 0;
  bool markAfter = true;
  bool emptyTitle = true;
  bool opened = false;
  Run(
      browser,
      [&](int32_t step) {
        CHelpMenuListCtrl* list = browser.GetList(1);
        if (step == 1) {
          tabs = browser.GetTabs()->GetPageCount();
          for (const CHelpMenuRow* row : list->GetRows()) {
            pages.push_back(row->GetPage());
            marks.push_back(!row->GetUnreadMark()->HasState(widget_state::kHidden));
          }
          emptyTitle = list->GetRows().back()->GetTitleButton()->IsEnabled();
          browser.GetTabs()->SelectTab(1);
        }
        // Once the browser's fade in is over.
        if (step == 10) ClickOn(*list->GetRows()[1]->GetTitleButton());  // page 61
        // The page's dialog runs its own loop inside the list's click.
        if (dynamic_cast<CImageHelpDlg*>(GetTopModalWindow()) != nullptr && !opened) {
          opened = true;
          ClickOn(*static_cast<CImageHelpDlg*>(GetTopModalWindow())->GetCloseButton());
        }
        if (step == 20) {
          markAfter = !list->GetRows()[1]->GetUnreadMark()->HasState(widget_state::kHidden);
          ClickOn(*browser.GetCloseButton());
        }
      },
      60);
  EXPECT_EQ(tabs, 7);
  ASSERT_GE(pages.size(), 8u);
  EXPECT_EQ(std::vector<int32_t>(pages.begin(), pages.begin() + 8),
            (std::vector<int32_t>{8, 61, 9, 10, 11, 12, 60, kNoHelpPage}));
  // The rows past the pages are empty, their titles disabled; every page is unread.
  EXPECT_FALSE(emptyTitle);
  EXPECT_EQ(std::vector<bool>(marks.begin(), marks.begin() + 8),
            (std::vector<bool>{true, true, true, true, true, true, true, false}));
  EXPECT_TRUE(opened);
  EXPECT_FALSE(markAfter);
  EXPECT_TRUE(CSystemConfig::GetInstance().IsHelpSeen(61));
  // The bit is in the file the configuration saves.
  ASSERT_TRUE(CSystemConfig::GetInstance().SystemSave());
  CSystemConfig loaded;
  ASSERT_TRUE(loaded.LoadAtStartup());
  EXPECT_TRUE(loaded.IsHelpSeen(61));
  EXPECT_FALSE(loaded.IsHelpSeen(8));
}

TEST_F(HelpDialogTest, TheMilitaryTabSetHasItsFourCategoriesAndAPageWithoutStepsOpensNothing) {
  CMainMenuHelpDlg browser;
  browser.tabSet = 0;
  int32_t tabs = 0;
  std::vector<int32_t> quests;
  Run(browser, [&](int32_t step) {
    if (step != 10) return;
    tabs = browser.GetTabs()->GetPageCount();
    for (const CHelpMenuRow* row : browser.GetList(1)->GetRows()) quests.push_back(row->GetPage());
    ClickOn(*browser.GetCloseButton());
  });
  EXPECT_EQ(tabs, 4);
  ASSERT_FALSE(quests.empty());
  EXPECT_EQ(quests.front(), 0);
  EXPECT_EQ(quests[1], kNoHelpPage);
  EXPECT_EQ(ShowHelpPage(36, nullptr), 0);
  EXPECT_EQ(ShowHelpPage(85, nullptr), 0);
  EXPECT_FALSE(CSystemConfig::GetInstance().IsHelpSeen(36));
}

}  // namespace
