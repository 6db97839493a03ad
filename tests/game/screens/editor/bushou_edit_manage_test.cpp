// The officer editor's delete and switch screens: what Delete offers and asks, the father
// warning that leaves the store as it was, the close after the last own officer, the fixed
// rows that are never deleted; the switches that go to the store at once and Back that undoes
// them.
#include "game/screens/editor/bushou_edit_manage_dlgs.h"

#include <gtest/gtest.h>

#include <string>

#include "game/save/edit_bushou_store.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/world/officers/bushou.h"
#include "tests/game/screens/editor/officer_editor_boxes.h"
#include "tests/game/screens/editor/officer_editor_fixture.h"

namespace {

using editor_test::AnswerTop;
using editor_test::DismissTop;
using editor_test::OfficerEditorTest;
using editor_test::TopBoxText;

// Each test fills the store, opens a dialog on it and drives it from a callback that Run calls
// with a step number. Where boxes open, a phase counter spreads the work over callbacks: one phase
// clicks, a later one answers the box. Results are read from captured values, the dialog and the
// store. Captured flags start at the opposite of the expected value, so a script that never
// reached its step fails.
class BushouEditManageTest : public OfficerEditorTest {
 protected:
  // Ticks the rows of the list's current page.
  template <class Dialog>
  static void Tick(Dialog& dialog, std::initializer_list<int32_t> rows) {
    for (int32_t row : rows) dialog.List()->GetCurrentList()->SelectRow(row, true, true);
  }
  // Saves the store and reads the file back, so two states can be compared byte for byte. The call
  // rewrites the store's file, so take both sides of a comparison from here.
  std::vector<std::uint8_t> SavedStore() {
    EXPECT_TRUE(store_.Save());
    return fixtures::ReadEditBytes(store_.GetCurrentFilePath());
  }
};

TEST_F(BushouEditManageTest, DeleteIsOfferedOnlyForTickedRowsAndDeletesThreeAfterYes) {
  LoadStore({Officer("Aki", 10000, true), Officer("Ren", 10001, true), Officer("Sora", 10002, true),
             Officer("Yui", 10003, true)});
  CBushouEditSakujoDlg dialog(&store_);
  bool enabledAtStart = true;
  int32_t hoverGuide = -1;
  bool enabledTicked = false;
  std::string done;
  int32_t phase = 0;
  const int32_t result = Run(dialog, [&](int32_t step) {
    if (phase == 0 && step == 6) {
      enabledAtStart = dialog.GetDeleteButton()->IsEnabled();
      HoverOn(*dialog.GetDeleteButton());
      phase = 1;
    } else if (phase == 1) {
      hoverGuide = dialog.GuidePanel().GetRequested();
      Tick(dialog, {0, 1, 2});
      phase = 2;
    } else if (phase == 2) {
      enabledTicked = dialog.GetDeleteButton()->IsEnabled();
      // The phase moves on before the click, so a callback that runs while the click is still
      // being handled already looks for the question box.
      phase = 3;
      ClickOn(*dialog.GetDeleteButton());
    } else if (phase == 3 && AnswerTop(true)) {
      // Reached once AnswerTop has reported true; until then the phase stays at 3 and the next
      // callback tries again.
      phase = 4;
    } else if (phase == 4 && !TopBoxText().empty()) {
      done = TopBoxText();
      DismissTop();
      phase = 5;
    } else if (phase == 5 && GetTopModalWindow() == &dialog) {
      phase = 6;
      ClickOn(*dialog.GetBackButton());
    }
  });
  // Back returns 0 even after a deletion; IsChanged is what tells that the store differs.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(phase, 6);
  EXPECT_FALSE(enabledAtStart);
  EXPECT_EQ(hoverGuide, 19654);
  EXPECT_TRUE(enabledTicked);
  EXPECT_NE(done.find("3 officers"), std::string::npos) << done;
  EXPECT_NE(done.find("officers were deleted."), std::string::npos) << done;
  EXPECT_EQ(store_.GetCreatedCount(), 1);
  EXPECT_TRUE(dialog.IsChanged());
}

TEST_F(BushouEditManageTest, AFatherConflictAnsweredNoLeavesTheStoreByteIdentical) {
  fixtures::EditRecordDesc child = Officer("Ren", 10001, true);
  // Ren names Aki's id as father. Aki alone is ticked, so deleting him would leave Ren pointing at
  // a missing officer, which brings up the second question.
  child.father = 10000;
  LoadStore({Officer("Aki", 10000, true), child});
  const std::vector<std::uint8_t> before = SavedStore();
  CBushouEditSakujoDlg dialog(&store_);
  std::string warning;
  int32_t phase = 0;
  Run(dialog, [&](int32_t step) {
    if (phase == 0 && step == 6) {
      Tick(dialog, {0});
      // Phases are compared for equality, so 101 is merely an extra stop between 0 and 1: the tick
      // and the click on Delete fall in separate callbacks.
      phase = 101;
    } else if (phase == 101) {
      phase = 1;
      ClickOn(*dialog.GetDeleteButton());
    } else if (phase == 1 && AnswerTop(true)) {
      phase = 2;
    } else if (phase == 2 && !TopBoxText().empty()) {
      warning = TopBoxText();
      AnswerTop(false);
      phase = 3;
    } else if (phase == 3 && GetTopModalWindow() == &dialog) {
      phase = 4;
      ClickOn(*dialog.GetBackButton());
    }
  });
  EXPECT_EQ(phase, 4);
  EXPECT_NE(warning.find("Other officers name a chosen one as father"), std::string::npos)
      << warning;
  EXPECT_FALSE(dialog.IsChanged());
  EXPECT_EQ(SavedStore(), before);
}

TEST_F(BushouEditManageTest, DeletingTheLastOwnOfficerClosesAfterTheCountAndKeepsFixedRows) {
  fixtures::EditStoreBits bits;
  // The special bit goes into the store file and the achievement item is set before Load; with
  // both in place the dialog is expected to list one fixed officer.
  bits.special[0] = 0x01;
  fixtures::WriteEditBytes(home_.SetData() / "EDATA000.07Q",
                           fixtures::EditStoreFile({Officer("Aki", 10000, true)}, bits));
  achievements_.SetItemState(0, 1);
  store_.Load();
  CBushouEditSakujoDlg dialog(&store_);
  std::size_t fixedRows = 0;
  bool fixedTickable = true;
  std::string done;
  int32_t phase = 0;
  const int32_t result = Run(dialog, [&](int32_t step) {
    if (phase == 0 && step == 6) {
      fixedRows = dialog.FixedOfficers().size();
      // The fixed row follows the own one; ticking it takes nothing.
      Tick(dialog, {1});
      phase = 100;
    } else if (phase == 100) {
      // Delete would be enabled if the tick on row 1 had counted, so its state one callback later
      // tells whether the fixed row was taken.
      fixedTickable = dialog.GetDeleteButton()->IsEnabled();
      Tick(dialog, {0});
      phase = 101;
    } else if (phase == 101) {
      phase = 1;
      ClickOn(*dialog.GetDeleteButton());
    } else if (phase == 1 && AnswerTop(true)) {
      phase = 2;
    } else if (phase == 2 && !TopBoxText().empty()) {
      // No later phase clicks Back: the dialog has to end by itself once this count is dismissed.
      done = TopBoxText();
      DismissTop();
      phase = 3;
    }
  });
  EXPECT_EQ(phase, 3);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(fixedRows, 1u);
  EXPECT_FALSE(fixedTickable);
  EXPECT_NE(done.find("1 officers"), std::string::npos) << done;
  EXPECT_EQ(store_.GetEntryCount(), 0u);
  EXPECT_NE(store_.GetSpecialBushou(CEditBushouStore::kSpecialFirst), nullptr);
}

TEST_F(BushouEditManageTest, SwitchesGoToTheStoreAtOnceAndBackUndoesThem) {
  LoadStore({Officer("Aki", 10000, false), Officer("Ren", 10001, false),
             Officer("Sora", 10002, false), Officer("Yui", 10003, true)});
  const std::vector<std::uint8_t> before = SavedStore();
  CBushouEditKirikaeDlg dialog(&store_);
  int32_t activeDuring = -1;
  bool decideOnOff = true;
  bool decideAfterThree = false;
  int32_t phase = 0;
  const int32_t result = Run(dialog, [&](int32_t step) {
    if (phase == 0 && step == 6) {
      // One switched on and off again: no net change.
      dialog.SwitchOfficers({dialog.Officers()[0]});
      // The second call puts the officer back, so Decide has to follow the difference from the
      // starting state, not the number of switches made.
      dialog.SwitchOfficers({dialog.Officers()[0]});
      decideOnOff = dialog.GetDecideButton()->IsEnabled();
      // The first three listed start off and Yui starts on, so these switches give 3 + 1 = 4
      // active officers.
      for (int32_t i = 0; i < 3; ++i) dialog.SwitchOfficers({dialog.Officers()[i]});
      decideAfterThree = dialog.GetDecideButton()->IsEnabled();
      std::vector<CEditBushouData*> records;
      // The records are read from the store while the dialog is still open and before Decide,
      // which shows that a switch does not wait for it.
      store_.ListRecords(records);
      activeDuring = 0;
      for (const CEditBushouData* record : records) activeDuring += record->enabled;
      phase = 1;
      ClickOn(*dialog.GetBackButton());
    }
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(phase, 1);
  EXPECT_FALSE(decideOnOff);
  EXPECT_TRUE(decideAfterThree);
  EXPECT_EQ(activeDuring, 4);
  // IsModified stays true after Back although the store has its old bytes again, so it must not be
  // read as a sign that changes were kept.
  EXPECT_TRUE(dialog.IsModified());
  EXPECT_EQ(SavedStore(), before);
}

TEST_F(BushouEditManageTest, SwitchAllTurnsAllOnWhileOneIsOffThenAllOffAndDecideKeepsIt) {
  LoadStore({Officer("Aki", 10000, false), Officer("Ren", 10001, true)});
  CBushouEditKirikaeDlg dialog(&store_);
  int32_t afterFirst = -1;
  int32_t afterSecond = -1;
  const auto active = [this] {
    std::vector<CEditBushouData*> records;
    store_.ListRecords(records);
    int32_t n = 0;
    for (const CEditBushouData* record : records) n += record->enabled;
    return n;
  };
  const int32_t result = Run(dialog, [&](int32_t step) {
    if (step != 6) return;
    // One of the two is off, so the first click turns both on (2 active); now none is off, and the
    // second click turns both off (0). Each click has taken effect by the time ClickOn returns.
    ClickOn(*dialog.GetSwitchAllButton());
    afterFirst = active();
    ClickOn(*dialog.GetSwitchAllButton());
    afterSecond = active();
    ClickOn(*dialog.GetDecideButton());
  });
  EXPECT_EQ(afterFirst, 2);
  EXPECT_EQ(afterSecond, 0);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(active(), 0);
}

}  // namespace
