// The officer editor's export/import and previous-title screens: the view they open on, the
// numbered names of repeated exports and the link question, the counts of imports and exports
// the file logic reports done, the special-officer duplicate, and the previous title's files.
#include "game/screens/editor/bushou_edit_file_dlgs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/save/edit_bushou_store.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/lists/column_list_widget.h"
#include "tests/game/screens/editor/officer_editor_boxes.h"
#include "tests/game/screens/editor/officer_editor_fixture.h"

namespace {

using editor_test::AnswerTop;
using editor_test::DismissTop;
using editor_test::OfficerEditorTest;
using editor_test::TopBoxText;

// Runs each dialog as a real modal window over files and store records prepared beforehand. Run
// calls the test's callback step by step, and a local phase variable makes each step do one thing
// and then wait for its effect: a tick, a click on Execute, a box to close, the dialog back on
// top. What a step sees is copied into locals and mostly checked after Run returns. Files and
// records have to be in place before the dialog is built on the store.
class BushouEditFileDlgsTest : public OfficerEditorTest {
 protected:
  // A template because the import/export dialog and the previous-title dialog are both driven
  // through it. Rows are positions in the list as shown, so what row 1 means depends on the
  // listing order.
  template <class Dialog>
  static void TickFiles(Dialog& dialog, std::initializer_list<int32_t> rows) {
    for (int32_t row : rows) dialog.FileList()->GetCurrentList()->SelectRow(row, true, true);
  }
  static void TickOfficers(CBushouEditFileIODlg& dialog, std::initializer_list<int32_t> rows) {
    for (int32_t row : rows) dialog.OfficerList()->GetCurrentList()->SelectRow(row, true, true);
  }
};

// The store is empty and one file waits, so the dialog has only an import to offer. The count is
// read twice, before the tick and after the report box is gone, to show that it follows the
// finished import.
TEST_F(BushouEditFileDlgsTest, WithNoOfficerAndOneFileItOpensOnLoadAndCountsTheImport) {
  fixtures::WriteEditBytes(home_.Bushou() / "Aki.07P",
                           fixtures::EditOfficerFile(Officer("Aki", -1, true)));
  LoadStore({});
  CBushouEditFileIODlg dialog(&store_);
  int32_t view = -1;
  std::string countBefore;
  std::string countAfter;
  std::string told;
  int32_t phase = 0;
  const int32_t result = Run(dialog, [&](int32_t step) {
    if (phase == 0 && step == 6) {
      view = dialog.GetView();
      countBefore = dialog.GetCountText();
      TickFiles(dialog, {0});
      // Phase 101 puts the click one step after the tick, so the dialog runs in between and can
      // react to the selection before Execute is pressed.
      phase = 101;
    } else if (phase == 101) {
      phase = 1;
      ClickOn(*dialog.GetExecuteButton());
    } else if (phase == 1 && !TopBoxText().empty()) {
      // The text has to be read before the box is dismissed; afterwards there is no box to read it
      // from.
      told = TopBoxText();
      DismissTop();
      phase = 2;
    } else if (phase == 2 && GetTopModalWindow() == &dialog) {
      countAfter = dialog.GetCountText();
      phase = 3;
      ClickOn(*dialog.GetBackButton());
    }
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(phase, 3);
  EXPECT_EQ(view, kEditLoadView);
  // Imports are counted against 1000, while the export view in the failed-export test below reads
  // 9999.
  EXPECT_EQ(countBefore, "   0/1000");
  EXPECT_EQ(countAfter, "   1/1000");
  EXPECT_NE(told.find("1 officers were imported"), std::string::npos) << told;
  EXPECT_EQ(store_.GetCreatedCount(), 1);
}

// Three rounds export the same officer. Each goes through tick (1), click (102), the link question
// (2) and the report (3), and phase 4 leaves once the third is done.
TEST_F(BushouEditFileDlgsTest, RepeatedExportsAreNumberedAndALinkAsksAndIsDropped) {
  fixtures::EditRecordDesc linked = Officer("Aki", 10000, true);
  // The link points at Ren, who is registered in the same store, so it is a valid one and the
  // question is about dropping a real relation.
  linked.relative = 10001;
  LoadStore({linked, Officer("Ren", 10001, true)});
  CBushouEditFileIODlg dialog(&store_);
  int32_t exports = 0;
  std::string question;
  int32_t phase = 0;
  Run(
      dialog,
      [&](int32_t step) {
        if (phase == 0 && step == 6) {
          phase = 1;
        } else if (phase == 1) {
          // The officer is ticked afresh in every round, so the rounds do not depend on a
          // selection outliving an export.
          TickOfficers(dialog, {0});
          phase = 102;
        } else if (phase == 102) {
          phase = 2;
          ClickOn(*dialog.GetExecuteButton());
        } else if (phase == 2 && !TopBoxText().empty()) {
          // Only the first question is kept, but every round has to answer one, or the phase would
          // stay at 2.
          if (question.empty()) question = TopBoxText();
          AnswerTop(true);
          phase = 3;
        } else if (phase == 3 && DismissTop()) {
          // The counter rises before it is compared: after exports 1 and 2 the phase goes back to
          // 1, after the third it moves on to 4.
          phase = ++exports < 3 ? 1 : 4;
        } else if (phase == 4 && GetTopModalWindow() == &dialog) {
          phase = 5;
          ClickOn(*dialog.GetBackButton());
        }
      },
      120);
  EXPECT_EQ(phase, 5);
  EXPECT_NE(question.find("Links to other registered officers are not exported."),
            std::string::npos)
      << question;
  // The first export gets the plain name and the suffix starts at ~0, so three exports end at ~1
  // and none overwrites another.
  for (const char* name : {"AkiTest.07P", "AkiTest~0.07P", "AkiTest~1.07P"})
    EXPECT_TRUE(std::filesystem::exists(home_.Bushou() / name)) << name;
  EXPECT_EQ(dialog.Files().size(), 3u);
  // The file drops the link, the store keeps it.
  EXPECT_EQ(store_.GetRecord(10000)->relative, 10001);
  // Reading the file back into the same store gives a second officer beside 10000. Its record
  // shows what the file held, whatever the original still links to.
  CBushou* back = ReadOfficerFile(store_, (home_.Bushou() / "AkiTest.07P").string());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(store_.GetRecord(store_.GetSlotOfDisplay(back))->relative, -1);
}

TEST_F(BushouEditFileDlgsTest, AtMost50FilesAreTakenAtOnceAndTheGuideSaysSo) {
  // F0 to F50 make 51 files, one more than may be taken at once.
  for (int32_t n = 0; n < 51; ++n)
    fixtures::WriteEditBytes(home_.Bushou() / ("F" + std::to_string(n) + ".07P"),
                             fixtures::EditOfficerFile(Officer("F", -1, true)));
  LoadStore({});
  CBushouEditFileIODlg dialog(&store_);
  int32_t guideBefore = -1;
  int32_t ticked = 0;
  int32_t guide = -1;
  bool enabled = false;
  int32_t phase = 0;
  Run(dialog, [&](int32_t step) {
    if (phase == 0 && step == 6) {
      guideBefore = dialog.GuidePanel().GetRequested();
      // The rows are ticked one by one, so the limit is met exactly at the last of them, row 50.
      for (int32_t row = 0; row < 51; ++row) TickFiles(dialog, {row});
      phase = 1;
    } else if (phase == 1) {
      std::vector<EditFileRecord*> selected;
      // The ticks are counted from the list's own selection one step later, so a row that was
      // refused cannot be counted.
      dialog.FileList()->GetSelectedRecords(selected);
      ticked = static_cast<int32_t>(selected.size());
      guide = dialog.GuidePanel().GetRequested();
      enabled = dialog.GetExecuteButton()->IsEnabled();
      phase = 2;
      ClickOn(*dialog.GetBackButton());
    }
  });
  EXPECT_EQ(guideBefore, 19737);
  // The 51st row is refused: 50 stay ticked, which still may run.
  EXPECT_EQ(ticked, 50);
  EXPECT_EQ(guide, 19743);
  EXPECT_TRUE(enabled);
}

TEST_F(BushouEditFileDlgsTest, AFailedExportIsToldAndNotCounted) {
  LoadStore({Officer("Aki", 10000, true)});
  // A file where the BUSHOU folder should be: nothing can be written there.
  std::filesystem::remove_all(home_.Bushou());
  // The temporary stream is destroyed at the end of this statement, so the file is closed and in
  // place before the dialog is built. The folder must be gone first, since a directory cannot be
  // opened for writing.
  std::ofstream(home_.Bushou()) << "x";
  CBushouEditFileIODlg dialog(&store_);
  std::string told;
  std::string count;
  int32_t phase = 0;
  Run(dialog, [&](int32_t step) {
    if (phase == 0 && step == 6) {
      TickOfficers(dialog, {0});
      phase = 101;
    } else if (phase == 101) {
      phase = 1;
      ClickOn(*dialog.GetExecuteButton());
    } else if (phase == 1 && !TopBoxText().empty()) {
      told = TopBoxText();
      DismissTop();
      phase = 2;
    } else if (phase == 2 && GetTopModalWindow() == &dialog) {
      count = dialog.GetCountText();
      phase = 3;
      ClickOn(*dialog.GetBackButton());
    }
  });
  EXPECT_EQ(phase, 3);
  // The box has to show worded text; the number 19738 may not turn up in it.
  EXPECT_EQ(told.find("19738"), std::string::npos) << told;
  EXPECT_NE(told.find("could not be written"), std::string::npos) << told;
  // One officer was ticked and executed, yet the count stays at 0 because nothing was written.
  EXPECT_EQ(count, "   0/9999");
  EXPECT_TRUE(dialog.Files().empty());
}

TEST_F(BushouEditFileDlgsTest, ASecondImportOfASpecialOfficersStandInIsSkipped) {
  fixtures::EditRecordDesc standIn = Officer("Aki", -1, true);
  // Both rounds read the same file, so the second import brings the same source id 1855 that the
  // first one left in the store.
  standIn.sourceId = 1855;
  fixtures::WriteEditBytes(home_.Bushou() / "Aki.07P", fixtures::EditOfficerFile(standIn));
  LoadStore({});
  CBushouEditFileIODlg dialog(&store_);
  int32_t imports = 0;
  int32_t phase = 0;
  Run(dialog, [&](int32_t step) {
    if (phase == 0 && step == 6) {
      TickFiles(dialog, {0});
      phase = 101;
    } else if (phase == 101) {
      phase = 1;
      ClickOn(*dialog.GetExecuteButton());
    } else if (phase == 1 && DismissTop()) {
      phase = 2;
    } else if (phase == 2 && GetTopModalWindow() == &dialog) {
      // The count after the first round is kept apart from the final one: 1 here and still 1 at
      // the end means the second round added nothing.
      imports = dialog.GetImportedCount();
      TickFiles(dialog, {0});
      phase = 103;
    } else if (phase == 103) {
      phase = 3;
      ClickOn(*dialog.GetExecuteButton());
    } else if (phase == 3 && GetTopModalWindow() == &dialog) {
      // No message: nothing was imported.
      EXPECT_TRUE(TopBoxText().empty());
      phase = 4;
      ClickOn(*dialog.GetBackButton());
    }
  });
  EXPECT_EQ(phase, 4);
  EXPECT_EQ(imports, 1);
  EXPECT_EQ(dialog.GetImportedCount(), 1);
  EXPECT_EQ(store_.GetEntryCount(), 1u);
}

TEST_F(BushouEditFileDlgsTest, WithoutPreviousTitleFilesExecuteStaysOffAndExplains) {
  LoadStore({});
  CBushouEditKakushinDlg dialog(&store_);
  // Starts at the opposite of the expected value, so a callback that never gets to read the button
  // fails the test.
  bool enabled = true;
  int32_t guide = -1;
  int32_t phase = 0;
  Run(dialog, [&](int32_t step) {
    if (phase == 0 && step == 6) {
      enabled = dialog.GetExecuteButton()->IsEnabled();
      // The guide is read in the next step, once the dialog has handled the pointer being over the
      // button.
      HoverOn(*dialog.GetExecuteButton());
      phase = 1;
    } else if (phase == 1) {
      guide = dialog.GuidePanel().GetRequested();
      phase = 2;
      ClickOn(*dialog.GetBackButton());
    }
  });
  EXPECT_FALSE(enabled);
  EXPECT_EQ(guide, 19662);
  EXPECT_TRUE(dialog.Files().empty());
}

TEST_F(BushouEditFileDlgsTest, PreviousTitleListsEntryFilesFirstAndRegistersAFileTwice) {
  fixtures::PrevRecordDesc desc;
  desc.family = "Mori";
  fixtures::WriteEditBytes(home_.PrevBushou() / "a.06P", fixtures::PrevOfficerFile(desc, 7));
  desc.family = "Ukita";
  // The entry file is written second and its name sorts after "a", so finding it in front shows
  // that its kind decides the order and not its name.
  fixtures::WriteEditBytes(home_.PrevBushou() / "b.06B", fixtures::PrevEntryFile(desc, 6));
  LoadStore({});
  CBushouEditKakushinDlg dialog(&store_);
  std::string first;
  std::string count;
  int32_t imports = 0;
  int32_t phase = 0;
  Run(
      dialog,
      [&](int32_t step) {
        if (phase == 0 && step == 6) {
          first = dialog.Files().front().name;
          phase = 1;
        } else if (phase == 1) {
          // Row 1 is the officer file "a", because the entry file "b" takes row 0. Ticking it in
          // both rounds registers the same file twice.
          TickFiles(dialog, {1});
          phase = 102;
        } else if (phase == 102) {
          phase = 2;
          ClickOn(*dialog.GetExecuteButton());
        } else if (phase == 2 && DismissTop()) {
          phase = ++imports < 2 ? 1 : 3;
        } else if (phase == 3 && GetTopModalWindow() == &dialog) {
          count = dialog.GetCountText();
          phase = 4;
          ClickOn(*dialog.GetBackButton());
        }
      },
      100);
  EXPECT_EQ(phase, 4);
  EXPECT_EQ(first, "b");
  EXPECT_EQ(store_.GetEntryCount(), 2u);
  EXPECT_EQ(count, "   2/1000");
}

}  // namespace
