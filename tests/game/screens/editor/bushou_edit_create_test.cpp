// The creation list: the new-officer row of an empty store, the sheet it opens, the name page
// that makes the sheet's OK active, the officer the OK registers and activates, and the same
// row chosen again editing that officer instead of creating another.
#include "game/screens/editor/bushou_edit_create_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/dialogs/bushou_edit_input_ctrl.h"
#include "game/screens/editor/bushou_edit_dlg.h"
#include "game/screens/editor/bushou_edit_name_dlg.h"
#include "game/ui/controls/image_button.h"
#include "game/world/officers/bushou.h"
#include "tests/game/screens/editor/officer_editor_fixture.h"

namespace {

using editor_test::OfficerEditorTest;

class BushouEditCreateTest : public OfficerEditorTest {
 protected:
  // The top dialog of a kind once its opening fade has ended, else null.
  template <class Dialog>
  static Dialog* Ready() {
    auto* top = dynamic_cast<Dialog*>(GetTopModalWindow());
    return top != nullptr && top->GetFadeState() == fade_state::kNone ? top : nullptr;
  }
  static void Choose(CBushouEditCreateDlg& dialog, CBushou* officer) {
    const std::vector<CBushou*> one = {officer};
    dialog.List()->FocusRecords(one.begin(), one.end(), true);
  }
};

TEST_F(BushouEditCreateTest, TheNewOfficerRowCreatesAnActiveOfficerThatIsEditedWhenChosenAgain) {
  LoadStore({});
  CBushouEditCreateDlg dialog(&store_);
  int32_t phase = 0;
  std::vector<CBushou*> firstRows;
  std::vector<CBushou*> secondRows;
  std::string counts[2];
  std::string countsAfter[2];
  bool okAtStart = true;
  bool okAfterName = false;
  std::string nameOfSecondSheet;
  std::string guide;
  // The list is hidden while the sheet and its pages run over it, and shows again after.
  bool hiddenUnderTheNamePage = false;
  bool shownAfter = false;
  // What the name page's frame holds lies on the frame.
  std::vector<std::string> offTheNameFrame;
  const int32_t result = Run(
      dialog,
      [&](int32_t) {
        if (phase == 0 && Ready<CBushouEditCreateDlg>() != nullptr) {
          firstRows = dialog.ListedOfficers();
          counts[0] = dialog.Usage().GetValue(0);
          counts[1] = dialog.Usage().GetValue(1);
          guide = dialog.GuidePanel().Line().GetText();
          ASSERT_FALSE(firstRows.empty());
          phase = 1;
          Choose(dialog, firstRows[0]);
        } else if (phase == 1) {
          if (CBushouEditDlg* sheet = Ready<CBushouEditDlg>()) {
            okAtStart = sheet->GetButton(bushou_edit_dlg::kOk)->IsEnabled();
            phase = 2;
            ClickOn(*sheet->GetButton(bushou_edit_dlg::kName));
          }
        } else if (phase == 2) {
          if (CBushouEditNameDlg* page = Ready<CBushouEditNameDlg>()) {
            hiddenUnderTheNamePage = dialog.HasState(widget_state::kHidden);
            const widget& frame = *page->GetFrame();
            for (const widget* part = frame.FirstChild(); part != nullptr;
                 part = widget_list::Next(part))
              if (part->x < 0 || part->y < 0 || part->x + part->width > frame.width ||
                  part->y + part->height > frame.height)
                offTheNameFrame.push_back(std::to_string(part->x) + "," + std::to_string(part->y));
            // Tab from the family name walks on to the given name at once.
            inputs_.script.push_back({"Aki", true});
            inputs_.script.push_back({"Ren", false});
            phase = 3;
            ClickOn(*page->GetFamilyBox());
          }
        } else if (phase == 3) {
          if (CBushouEditNameDlg* page = Ready<CBushouEditNameDlg>()) {
            if (page->GetOkButton()->IsEnabled()) {
              phase = 4;
              ClickOn(*page->GetOkButton());
            }
          }
        } else if (phase == 4) {
          if (CBushouEditDlg* sheet = Ready<CBushouEditDlg>()) {
            okAfterName = sheet->GetButton(bushou_edit_dlg::kOk)->IsEnabled();
            phase = 5;
            ClickOn(*sheet->GetButton(bushou_edit_dlg::kOk));
          }
        } else if (phase == 5 && Ready<CBushouEditCreateDlg>() != nullptr) {
          shownAfter = !dialog.HasState(widget_state::kHidden);
          secondRows = dialog.ListedOfficers();
          countsAfter[0] = dialog.Usage().GetValue(0);
          countsAfter[1] = dialog.Usage().GetValue(1);
          ASSERT_EQ(secondRows.size(), 2u);
          phase = 6;
          Choose(dialog, secondRows[1]);
        } else if (phase == 6) {
          if (CBushouEditDlg* sheet = Ready<CBushouEditDlg>()) {
            nameOfSecondSheet = sheet->Working().JoinedName();
            phase = 7;
            ClickOn(*sheet->GetButton(bushou_edit_dlg::kCancel));
          }
        } else if (phase == 7 && Ready<CBushouEditCreateDlg>() != nullptr) {
          phase = 8;
          ClickOn(*dialog.GetBackButton());
        }
      },
      400);
  EXPECT_EQ(phase, 8);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(hiddenUnderTheNamePage);
  EXPECT_EQ(offTheNameFrame, std::vector<std::string>{});
  EXPECT_TRUE(shownAfter);
  ASSERT_EQ(firstRows.size(), 1u);
  EXPECT_EQ(counts[0], "   0/1000");
  EXPECT_EQ(counts[1], "   0/1000");
  EXPECT_EQ(guide, "Choose the officer to create or change.");
  EXPECT_FALSE(okAtStart);
  EXPECT_TRUE(okAfterName);
  ASSERT_EQ(inputs_.requests.size(), 2u);
  EXPECT_EQ(inputs_.requests[0].max_length, 14);
  EXPECT_EQ(store_.GetEntryCount(), 1u);
  EXPECT_EQ(store_.GetCreatedCount(), 1);
  EXPECT_EQ(store_.GetListedEnabledCount(), 1);
  EXPECT_TRUE(dialog.IsChanged());
  EXPECT_EQ(countsAfter[0], "   1/1000");
  EXPECT_EQ(countsAfter[1], "   1/1000");
  // The second row is the new officer; the new-officer row leads again for the next slot.
  ASSERT_EQ(secondRows.size(), 2u);
  EXPECT_EQ(store_.GetSlotOfDisplay(secondRows[1]), 10000);
  EXPECT_EQ(store_.GetSlotOfDisplay(secondRows[0]), -1);
  EXPECT_EQ(nameOfSecondSheet, "AkiRen");
  const CEditBushouData* record = store_.GetRecord(10000);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->familyName, "Aki");
  EXPECT_STREQ(record->givenName, "Ren");
  EXPECT_EQ(record->enabled, 1);
  // Chosen again it was edited, not created once more.
  EXPECT_EQ(store_.GetEntryCount(), 1u);
}

}  // namespace
