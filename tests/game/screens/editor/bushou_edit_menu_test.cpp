// The officer editor's menu: which commands the store enables, the guide line of the pointed
// button, the usage counts, and the right release that leaves the editor.
#include "game/screens/editor/bushou_edit_menu_dlg.h"

#include <gtest/gtest.h>

#include <string>

#include "game/ui/controls/image_button.h"
#include "tests/game/screens/editor/officer_editor_fixture.h"

namespace {

using editor_test::OfficerEditorTest;

// The tests run the menu over a loaded store and compare the state of its commands, its guide
// line, its counts and the value it ends with. They act from step 8 on and read the guide one step
// after moving the pointer. The end value tells which button was pressed: 2 for command 0, 5 for
// command 3, 8 for Back.
class BushouEditMenuTest : public OfficerEditorTest {};

TEST_F(BushouEditMenuTest, AnEmptyStoreEnablesOnlyCreateAndBackAndExplainsDelete) {
  LoadStore({});
  CBushouEditMenuDlg menu(&store_);
  bool enabled[4] = {};
  bool backEnabled = false;
  std::string firstGuide;
  int32_t deleteGuide = -1;
  std::string counts[2];
  const int32_t result = Run(menu, [&](int32_t step) {
    if (step == 8) {
      for (int32_t n = 0; n < 4; ++n) enabled[n] = menu.GetCommand(n)->IsEnabled();
      backEnabled = menu.GetBackButton()->IsEnabled();
      firstGuide = menu.Guide().GetText();
      counts[0] = menu.GetCount(0);
      counts[1] = menu.GetCount(1);
      // Command 1 is disabled here, yet pointing at it must still bring up its guide line.
      HoverOn(*menu.GetCommand(1));
    } else if (step == 9) {
      deleteGuide = menu.Guide().GetShown();
      ClickOn(*menu.GetBackButton());
    }
  });
  EXPECT_EQ(result, 8);
  EXPECT_TRUE(enabled[0]);
  EXPECT_FALSE(enabled[1]);
  EXPECT_FALSE(enabled[2]);
  EXPECT_FALSE(enabled[3]);
  EXPECT_TRUE(backEnabled);
  EXPECT_EQ(firstGuide, "Choose what to do.");
  EXPECT_EQ(deleteGuide, 19615);
  // The number is padded to four characters before the slash, so 0 reads as three spaces and a 0.
  EXPECT_EQ(counts[0], "   0/1000");
  EXPECT_EQ(counts[1], "   0/1000");
}

TEST_F(BushouEditMenuTest, AnOfficerFileInASubfolderOfEditEnablesExportImport) {
  // The file is written before the menu exists and the store stays empty, so command 3 can owe its
  // state to this file alone.
  fixtures::WriteEditBytes(home_.User() / "EDIT" / "SHARED" / "Aki.07P",
                           fixtures::EditOfficerFile(Officer("Aki", -1, true)));
  LoadStore({});
  CBushouEditMenuDlg menu(&store_);
  bool available = false;
  int32_t guide = -1;
  const int32_t result = Run(menu, [&](int32_t step) {
    if (step == 8) {
      available = menu.GetCommand(3)->IsEnabled();
      HoverOn(*menu.GetCommand(3));
    } else if (step == 9) {
      guide = menu.Guide().GetShown();
      ClickOn(*menu.GetCommand(3));
    }
  });
  EXPECT_TRUE(available);
  EXPECT_EQ(guide, 19619);
  EXPECT_EQ(result, 5);
}

TEST_F(BushouEditMenuTest, ThreeRegisteredOneActiveReadAsRightAlignedCounts) {
  LoadStore(
      {Officer("Aki", 10000, true), Officer("Ren", 10001, false), Officer("Sora", 10002, false)});
  CBushouEditMenuDlg menu(&store_);
  std::string counts[2];
  bool enabled[4] = {};
  const int32_t result = Run(menu, [&](int32_t step) {
    if (step == 8) {
      counts[0] = menu.GetCount(0);
      counts[1] = menu.GetCount(1);
      for (int32_t n = 0; n < 4; ++n) enabled[n] = menu.GetCommand(n)->IsEnabled();
      ClickOn(*menu.GetCommand(0));
    }
  });
  EXPECT_EQ(result, 2);
  EXPECT_EQ(counts[0], "   3/1000");
  EXPECT_EQ(counts[1], "   1/1000");
  // No officer file was written here: with officers in the store, command 3 is enabled without
  // one.
  for (const bool on : enabled) EXPECT_TRUE(on);
}

TEST_F(BushouEditMenuTest, ARightReleaseLeavesWithSound37OnlyWhileOption43IsOn) {
  LoadStore({});
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "option on" : "option off");
    SetCancelOption(on);
    // Sounds of the pass with the option off must not count for the next one.
    host_.soundCalls.clear();
    CBushouEditMenuDlg menu(&store_);
    bool stillOpen = false;
    const int32_t result = Run(menu, [&](int32_t step) {
      if (step == 8) RightClick(640, 600);
      if (step == 12) {
        // With the option off the release is ignored and the menu still stands at step 12, so
        // command 0 ends it with 2. With it on the menu is fading or gone by then, stillOpen stays
        // false and the result is 8, as for Back.
        stillOpen = menu.GetFadeState() == fade_state::kNone;
        if (stillOpen) ClickOn(*menu.GetCommand(0));
      }
    });
    EXPECT_EQ(stillOpen, !on);
    EXPECT_EQ(result, on ? 8 : 2);
    bool played = false;
    for (const auto& call : host_.soundCalls) played |= call[0] == 37 && call[2] == 3;
    EXPECT_EQ(played, on);
  }
}

}  // namespace
