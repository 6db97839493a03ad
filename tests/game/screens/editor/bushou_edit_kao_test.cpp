// The officer editor's face choice: the tab and row it opens on, the tabs of a new officer,
// a face decided from the sheet's face button or left by Back, and the officer named under a
// face he uses.
#include "game/screens/editor/bushou_edit_kao_dlgs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/screens/editor/bushou_edit_dlg.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/lists/scrollbar.h"
#include "game/world/officers/bushou.h"
#include "tests/game/screens/editor/officer_editor_fixture.h"

namespace {

using editor_test::OfficerEditorTest;
namespace bed = bushou_edit_dlg;

// Opens the face page directly with a record, a current face and category inputs, or through the
// officer sheet's face button. The direct tests wait for step 6, read what the page shows and
// close it with Cancel. The test through the sheet moves by phases instead, because several
// windows open and close over each other.
class BushouEditKaoTest : public OfficerEditorTest {
 protected:
  // Gives null while another kind of window is on top or the wanted one is still fading. Callers
  // then return without touching the phase, so the same step is tried again on the next call.
  template <class Dialog>
  static Dialog* Ready() {
    auto* top = dynamic_cast<Dialog*>(GetTopModalWindow());
    return top != nullptr && top->GetFadeState() == fade_state::kNone ? top : nullptr;
  }
  static CEditBushouData Registered(int32_t kao) {
    CEditBushouData record;
    record.SetFamilyName("Aki");
    record.SetGivenName("Ren");
    record.editId = 10000;
    record.kaoId = kao;
    return record;
  }
  // Twenty unlocked special officers' faces make "Ex.1" four rows long.
  static KaoCategoryInputs Inputs(int32_t sourceId) {
    KaoCategoryInputs inputs;
    inputs.sourceId = sourceId;
    // Only the first list gets faces, three of them; the other lists stay as a new object has
    // them. The tests below read these faces from buttons 0 to 2 of "In-game1".
    inputs.lists[0] = {8000, 8001, 8002};
    for (int32_t i = 0; i < 20; ++i) inputs.specialKao.push_back(8100 + i);
    return inputs;
  }
};

TEST_F(BushouEditKaoTest, AFaceInTheSecondRowOfEx1OpensThatTabScrolledByOneRow) {
  // 7834 is in neither the first list nor the faces 8100 to 8119 added by Inputs, so the page has
  // to find it among the faces "Ex.1" holds by itself.
  const CEditBushouData record = Registered(7834);
  CBushouEditKaoSelectDlg page;
  page.Setup(record, false);
  page.SetCurrentKao(record.kaoId);
  page.SetInputs(Inputs(-1));
  std::string caption;
  int32_t tab = -1;
  int32_t firstRow = -1;
  int32_t markedAt = -1;
  int32_t shownFirst = -1;
  const int32_t result = Run(page, [&](int32_t step) {
    if (step != 6) return;
    tab = page.GetCurrentTab();
    caption = page.GetTabs()->GetTabButton(tab)->GetLabelText();
    firstRow = page.GetFirstRow();
    shownFirst = page.GetButtonKao(0);
    // Buttons count from the first visible row. With the list scrolled by one row, 7834 stands at
    // button 0, and that is where the mark is expected.
    for (int32_t i = 0; i < bushou_edit_kao::kButtons; ++i)
      if (page.IsButtonMarked(i)) markedAt = i;
    ClickOn(*page.GetCancelButton());
  });
  EXPECT_EQ(result, 0);
  // A new registered officer: "In-game1" first, so "Ex.1" is the seventh tab.
  EXPECT_EQ(tab, 6);
  EXPECT_EQ(caption, "Ex.1");
  EXPECT_EQ(firstRow, 1);
  EXPECT_EQ(shownFirst, 7834);
  EXPECT_EQ(markedAt, 0);
}

TEST_F(BushouEditKaoTest, ANewOfficerHasNoUniqueTabAndOpensOnInGame1WithOnlyItsFacesEnabled) {
  // 9999 appears in none of the lists given to the page, so no tab can claim it and the page falls
  // back to the first one.
  const CEditBushouData record = Registered(9999);
  CBushouEditKaoSelectDlg page;
  page.Setup(record, false);
  page.SetCurrentKao(record.kaoId);
  page.SetInputs(Inputs(-1));
  std::string caption;
  int32_t tabs = 0;
  bool enabled[4] = {};
  bool scrollable = true;
  Run(page, [&](int32_t step) {
    if (step != 6) return;
    tabs = page.GetTabs()->GetPageCount();
    caption = page.GetTabs()->GetTabButton(page.GetCurrentTab())->GetLabelText();
    // The first list has three faces for four buttons read here, so the fourth has nothing to show
    // and must be off.
    for (int32_t i = 0; i < 4; ++i) enabled[i] = page.GetFaceButton(i)->IsEnabled();
    // The bar counts as scrollable only if it says so and its maximum exceeds one page; either one
    // failing is enough for the expected false.
    scrollable = page.GetScrollBar(0)->IsScrollable() &&
                 page.GetScrollBar(0)->GetMax() > page.GetScrollBar(0)->GetPage();
    ClickOn(*page.GetCancelButton());
  });
  EXPECT_EQ(tabs, 12);
  EXPECT_EQ(caption, "In-game1");
  EXPECT_TRUE(enabled[0] && enabled[1] && enabled[2]);
  EXPECT_FALSE(enabled[3]);
  EXPECT_FALSE(scrollable);
}

TEST_F(BushouEditKaoTest, AFaceDecidedFromTheSheetIsWrittenAndBackInTheConfirmationKeepsIt) {
  // The sheet's face button: one face answered back, then one decided.
  for (const bool decide : {false, true}) {
    // Record and sheet are made anew in each pass, so the face decided in one cannot leak into the
    // other. The back pass goes through phases 1, 2, 3, 4 and 5; the deciding pass skips 4, since
    // its pages close by themselves.
    const CEditBushouData start = Registered(8000);
    CBushouEditDlg sheet;
    sheet.Setup(bed::kRegistered, &start, &store_);
    int32_t phase = 0;
    int32_t clicked = -1;
    int32_t kaoAfter = -1;
    Run(sheet, [&](int32_t step) {
      if (phase == 0 && step == 6) {
        phase = 1;
        ClickOn(*sheet.GetButton(bed::kFace));
      } else if (phase == 1) {
        auto* page = Ready<CBushouEditKaoSelectDlg>();
        if (page == nullptr) return;
        // "Ex.1" holds the special faces even without the category file.
        page->GetTabs()->SelectTab(6);
        // The face is read off the button before the click and compared later with the one the
        // sheet took over.
        clicked = page->GetButtonKao(2);
        phase = 2;
        ClickOn(*page->GetFaceButton(2));
      } else if (phase == 2) {
        auto* confirm = Ready<CBushouEditKaoDecideDlg>();
        if (confirm == nullptr) return;
        phase = 3;
        ClickOn(decide ? *confirm->GetDecideButton() : *confirm->GetBackButton());
      } else if (phase == 3 && !decide) {
        auto* page = Ready<CBushouEditKaoSelectDlg>();
        if (page == nullptr) return;
        phase = 4;
        ClickOn(*page->GetCancelButton());
      } else if ((phase == 3 || phase == 4) && GetTopModalWindow() == &sheet) {
        // The sheet's working record is read once the sheet is on top again, after the pages have
        // closed: 7803 if decided, still 8000 if answered back.
        kaoAfter = sheet.Working().kaoId;
        phase = 5;
        ClickOn(*sheet.GetButton(bed::kCancel));
      } else if (phase == 5) {
        // The changed sheet asks before it cancels.
        modal_window* top = GetTopModalWindow();
        // Either pass may use this step: a question is answered with yes, and where none comes up
        // nothing is done.
        if (top != nullptr && top->IsKindOf(widget_type::kMessageBox))
          top->modal_window::EndModal(message_result::kYes);
      }
    });
    EXPECT_EQ(phase, 5) << decide;
    EXPECT_EQ(clicked, 7803) << decide;
    EXPECT_EQ(kaoAfter, decide ? 7803 : 8000) << decide;
  }
}

TEST_F(BushouEditKaoTest, TheWheelOverTheFacesScrollsARowAndSoundsOverAFace) {
  const CEditBushouData record = Registered(7801);
  CBushouEditKaoSelectDlg page;
  page.Setup(record, false);
  page.SetCurrentKao(record.kaoId);
  page.SetInputs(Inputs(-1));
  int32_t before = -1;
  int32_t after = -1;
  bool sounded = false;
  Run(page, [&](int32_t step) {
    if (step == 6) {
      before = page.GetFirstRow();
      const widget& face = *page.GetFaceButton(0);
      const CPoint at = face.GetAbsolutePosition();
      const int32_t x = at.x + face.width / 2;
      const int32_t y = at.y + face.height / 2;
      // Emptied just before the wheel turns, so a sound from opening the page does not count for
      // it.
      host_.soundCalls.clear();
      // The pointer is moved to the middle of the face first, so the wheel turns while it is over
      // that face.
      PostMouse(toolkit_test::win::WM_MOUSEMOVE, x, y);
      // The wheel distance travels in the high word: -120 is one notch towards the user, 0xFF88 as
      // 16 bits, which gives 0xFF880000 after the shift.
      PostMouse(toolkit_test::win::WM_MOUSEWHEEL, x, y,
                toolkit_test::win::WPARAM(uint32_t(-120 & 0xFFFF) << 16));
      Pump();
    } else if (step == 8) {
      after = page.GetFirstRow();
      sounded = Played(57);
      ClickOn(*page.GetCancelButton());
    }
  });
  EXPECT_EQ(before, 0);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(sounded);
}

TEST_F(BushouEditKaoTest, AFaceAWorldOfficerUsesShowsHisNameUnderIt) {
  CBushou& user = world_.Bushou(2300);
  std::strcpy(user.familyName, "Mori");
  std::strcpy(user.givenName, "Kei");
  user.birthYear = 1530;
  // 8001 is the second face of the first list, so this officer's name belongs under button 1.
  // Button 0 shows 8000, which only the edited record uses here, and stays without a name.
  user.kaoId = 8001;
  CBushouEditKaoSelectDlg page;
  page.Setup(Registered(8000), false);
  page.SetInputs(Inputs(-1));
  std::string names[2];
  Run(page, [&](int32_t step) {
    if (step != 6) return;
    names[0] = page.GetUserName(0);
    names[1] = page.GetUserName(1);
    ClickOn(*page.GetCancelButton());
  });
  EXPECT_EQ(names[0], "");
  // Both names are searched for separately, so the test does not depend on how they are joined or
  // spaced.
  EXPECT_NE(names[1].find("Mori"), std::string::npos) << names[1];
  EXPECT_NE(names[1].find("Kei"), std::string::npos) << names[1];
}

}  // namespace
