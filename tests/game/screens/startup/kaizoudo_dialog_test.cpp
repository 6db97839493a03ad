// The resolution dialog over the null driver's monitor: its rows show the selectable modes, a
// row click makes its size the pending one, decide keeps it, and cancel, a right click and
// Backspace put the screen size back; the list lives as long as the dialog.
#include "game/screens/startup/kaizoudo_dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/ui/controls/text_widget.h"
#include "game/ui/lists/scrollbar.h"
#include "platform/win/window.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

namespace win = plat::win;

class ResolutionDialogTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    MakeRoot();
    // 800 x 600 is below the least size: it is not offered.
    const std::vector<win::DEVMODE> modes = {
        {32, 1920, 1080, 60}, {32, 800, 600, 60}, {32, 1366, 768, 60}};
    win::SetNullScreen({0, 0, 1920, 1080}, {0, 0, 1920, 1040}, modes);
    screen_ = GetUiHost().GetScreenSize();
  }
  static void ClickRow(CKaizoudoDialog& dialog, std::size_t row) {
    CResolutionRowButton* button = dialog.List()->Rows()[row]->Button();
    button->sig_click(button);
  }
  ResolutionPair ScreenPair() const { return {screen_.cx, screen_.cy}; }

  CSize screen_;
};

TEST_F(ResolutionDialogTest, RowsShowTheModesAndAClickMakesItsSizePending) {
  {
    CKaizoudoDialog dialog;
    EXPECT_EQ(GetPendingResolution(), ScreenPair());
    dialog.Initialize();
    const std::vector<ResolutionPair>& list = GetResolutionList();
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0], (ResolutionPair{1920, 1080}));
    EXPECT_EQ(list[1], (ResolutionPair{1366, 768}));
    // A 320-pixel list has 11 rows; those past the list show nothing and take no click.
    const auto& rows = dialog.List()->Rows();
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_STREQ(rows[0]->Button()->WidthLabel()->GetText(), "1920");
    EXPECT_STREQ(rows[0]->Button()->HeightLabel()->GetText(), "1080");
    EXPECT_TRUE(rows[0]->Button()->IsEnabled());
    EXPECT_FALSE(rows[10]->Button()->IsEnabled());
    EXPECT_STREQ(rows[10]->Button()->WidthLabel()->GetText(), "");
    ClickRow(dialog, 1);
    EXPECT_EQ(GetPendingResolution(), (ResolutionPair{1366, 768}));
    ClickRow(dialog, 10);
    EXPECT_EQ(GetPendingResolution(), (ResolutionPair{1366, 768}));
    dialog.OnButton(kaizoudo::kDecideButton);
    EXPECT_TRUE(dialog.IsDecided());
    EXPECT_EQ(dialog.result, 1);
    EXPECT_EQ(GetPendingResolution(), (ResolutionPair{1366, 768}));
  }
  // The dialog's end empties the list; the pending size stays for the settings page.
  EXPECT_TRUE(GetResolutionList().empty());
  EXPECT_EQ(GetPendingResolution(), (ResolutionPair{1366, 768}));
}

TEST_F(ResolutionDialogTest, CancelARightClickAndBackspacePutTheScreenSizeBack) {
  enum class Way { kCancel, kRightClick, kBackspace };
  for (const Way way : {Way::kCancel, Way::kRightClick, Way::kBackspace}) {
    SCOPED_TRACE(int(way));
    CKaizoudoDialog dialog;
    dialog.Initialize();
    ClickRow(dialog, 0);
    ASSERT_EQ(GetPendingResolution(), (ResolutionPair{1920, 1080}));
    input_event event;
    switch (way) {
      case Way::kCancel:
        dialog.OnButton(kaizoudo::kCancelButton);
        EXPECT_EQ(dialog.result, 0);
        break;
      case Way::kRightClick:
        dialog.OnRButtonUp(event);
        break;
      case Way::kBackspace:
        event.wparam = 8;
        dialog.OnKeyDown(event);
        break;
    }
    EXPECT_EQ(GetPendingResolution(), ScreenPair());
    EXPECT_FALSE(dialog.IsDecided());
  }
}

TEST_F(ResolutionDialogTest, TheListScrollsByPixelsAndItsRowsFollowTheFirstItem) {
  // Twelve modes (a size reported twice is offered twice): more than the ten rows show.
  std::vector<win::DEVMODE> modes;
  for (win::DWORD i = 0; i < 12; ++i) modes.push_back({32, 1024 + 16 * i, 768, 60});
  win::SetNullScreen({0, 0, 1920, 1080}, {0, 0, 1920, 1040}, modes);
  CKaizoudoDialog dialog;
  dialog.Initialize();
  CResolutionListCtrl& list = *dialog.List();
  ASSERT_GE(GetResolutionList().size(), 12u);
  list.ScrollBar()->ScrollTo(40);
  EXPECT_EQ(list.GetFirstItem(), 1);
  EXPECT_EQ(list.Rows()[0]->y, -8);
  EXPECT_EQ(list.Rows()[1]->y, 24);
  EXPECT_EQ(list.Rows()[0]->GetItem(), 1);
  EXPECT_STREQ(list.Rows()[0]->Button()->WidthLabel()->GetText(), "1040");
  // The row under a click is the shown item's.
  ClickRow(dialog, 2);
  EXPECT_EQ(GetPendingResolution(), (ResolutionPair{1072, 768}));
}

}  // namespace
