// The trait sort settings: the slots' names (an id beyond the trait table an empty slot), the
// selection a slot opens (categories 0..5 in their sort order), a pick for slot 2 changing
// only index 2 of the active and the stored options, a selection left without a pick
// changing nothing, and Close.
#include "game/screens/dialogs/tokusei_sort_setting_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/save/system_config.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/officers/tokusei.h"
#include "tests/game/screens/dialogs/decision_dialogs_fixture.h"

namespace {

using dialogs_test::DecisionDialogsTest;

// Every test starts from eight known traits and reads the slots back from both the active and the
// stored options, so a change that reaches only one of them shows up.
class TokuseiSortSettingDlgTest : public DecisionDialogsTest {
 protected:
  void SetUp() override {
    DecisionDialogsTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so without this
    // check the lines below would go on with a fixture that was not set up.
    if (IsSkipped() || HasFatalFailure()) return;
    // Traits 10..17: categories 0..7, their sort order falling with the id (trait 12 and 13
    // share one, in the table's order).
    const int32_t orders[] = {9, 8, 5, 5, 3, 2, 1, 0};
    // Id, category and order all come from i: trait 12 is i = 2, with category 2 and order 5.
    for (int32_t i = 0; i < 8; ++i) {
      CTokusei* t = world_.Record<CTokusei>(10 + i);
      world_.MakeTokuseiValid(t);
      std::snprintf(t->name, sizeof t->name, "Trait %d", 10 + i);
      t->category = static_cast<std::int8_t>(i);
      t->sortOrder = static_cast<std::uint8_t>(orders[i]);
    }
  }
  // The ids are indexed without a check, so the vector needs at least kSortSettings entries.
  static void SetSlots(const std::vector<uint16_t>& ids) {
    CSystemConfig& config = CSystemConfig::GetInstance();
    for (int32_t i = 0; i < CSystemOptions::kSortSettings; ++i) {
      config.GetOptions().SetSortTrait(i, ids[std::size_t(i)]);
      config.GetStoredOptions().SetSortTrait(i, ids[std::size_t(i)]);
    }
  }
  static std::vector<uint16_t> Slots(bool stored) {
    CSystemConfig& config = CSystemConfig::GetInstance();
    std::vector<uint16_t> ids;
    for (int32_t i = 0; i < CSystemOptions::kSortSettings; ++i)
      ids.push_back(stored ? config.GetStoredOptions().GetSortTrait(i)
                           : config.GetOptions().GetSortTrait(i));
    return ids;
  }
  // The labels are copied into strings, so names read before a click stay as they were when the
  // buttons change.
  static std::vector<std::string> Names(const CTokuseiSortSettingDlg& dialog) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < CTokuseiSortSettingDlg::kSlotCount; ++i)
      names.emplace_back(dialog.GetButton(i)->GetLabelText());
    return names;
  }

  std::string Name(int32_t trait) { return world_.Record<CTokusei>(trait)->GetName(); }
};

TEST_F(TokuseiSortSettingDlgTest, APickForSlotTwoChangesOnlyIndexTwoOfBothOptions) {
  // There are six settings but only three slot buttons. The 300 in index 1 also has to survive the
  // pick as it is, although its button shows an empty name.
  SetSlots({10, 300, 12, 13, 14, 15});
  std::vector<tokusei_select_request> requests;
  // This chooser replaces the real selection window: it keeps the request for the checks below and
  // answers trait 11 at once, without opening a window.
  CTokuseiSortSettingDlg dialog([&](const tokusei_select_request& request) {
    requests.push_back(request);
    return std::vector<CTokusei*>{world_.Record<CTokusei>(11)};
  });
  std::vector<std::string> before;
  std::vector<std::string> after;
  Run(dialog, [&](int32_t step) {
    // The names are read before the click in the same step; the next step reads them again and
    // closes the dialog.
    if (step == 8) {
      before = Names(dialog);
      ClickOn(*dialog.GetButton(2));
    }
    if (step == 9) {
      after = Names(dialog);
      ClickOn(*dialog.GetButton(CTokuseiSortSettingDlg::kCloseButton));
    }
  });
  // Id 300 lies beyond the trait table: an empty slot.
  EXPECT_EQ(before, (std::vector<std::string>{Name(10), "", Name(12)}));
  EXPECT_EQ(after, (std::vector<std::string>{Name(10), "", Name(11)}));
  const std::vector<uint16_t> expected = {10, 300, 11, 13, 14, 15};
  EXPECT_EQ(Slots(false), expected);
  EXPECT_EQ(Slots(true), expected);
  EXPECT_TRUE(CSystemConfig::GetInstance().IsDirty());
  ASSERT_EQ(requests.size(), 1u);
  const tokusei_select_request& r = requests.front();
  EXPECT_EQ(r.select_limit, 1);
  EXPECT_EQ(r.min_selection, 1);
  EXPECT_EQ(r.header_picture, 31774);
  EXPECT_EQ(r.prompt_message, 17956);
  EXPECT_TRUE(r.back_allowed);
  EXPECT_EQ(r.back_question, -1);
  // Categories 6 and 7 (traits 16 and 17) are never offered; the rest by sort order, ties in
  // the table's order.
  std::vector<int32_t> offered;
  // The candidates may hold traits besides the eight set up here, so the others are filtered out
  // before the order is compared.
  for (const CTokusei* t : r.candidates)
    if (t->GetIndex() >= 10 && t->GetIndex() <= 17) offered.push_back(t->GetIndex());
  // The orders read 2, 3, 5, 5, 8, 9 along this list. Traits 16 and 17 have the lowest orders, 1
  // and 0, so they would come first if their categories were let in.
  EXPECT_EQ(offered, (std::vector<int32_t>{15, 14, 12, 13, 11, 10}));
  EXPECT_STREQ(dialog.GetGuide()->GetText(), "Choose the three traits the lists sort by.");
}

TEST_F(TokuseiSortSettingDlgTest, ASelectionLeftWithoutAPickChangesNothing) {
  SetSlots({10, 11, 12, 13, 14, 15});
  int32_t asked = 0;
  CTokuseiSortSettingDlg dialog([&](const tokusei_select_request&) {
    ++asked;
    // An empty result is how the chooser reports that the player left without picking.
    return std::vector<CTokusei*>{};
  });
  bool shownAgain = false;
  Run(dialog, [&](int32_t step) {
    if (step == 8) ClickOn(*dialog.GetButton(0));
    if (step == 9) {
      // One step after the click the dialog must be visible again, ready for the Close click.
      shownAgain = !dialog.HasState(widget_state::kHidden);
      ClickOn(*dialog.GetButton(CTokuseiSortSettingDlg::kCloseButton));
    }
  });
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(shownAgain);
  const std::vector<uint16_t> expected = {10, 11, 12, 13, 14, 15};
  EXPECT_EQ(Slots(false), expected);
  EXPECT_EQ(Slots(true), expected);
}

TEST_F(TokuseiSortSettingDlgTest, TheRightButtonClosesItOnlyUnderOptionFortyThree) {
  for (const bool option : {false, true}) {
    SCOPED_TRACE(option);
    SetCancelOption(option);
    // No chooser is needed because this test never clicks a slot.
    CTokuseiSortSettingDlg dialog(nullptr);
    bool open = false;
    Run(dialog, [&](int32_t step) {
      if (step == 8) RightClick(20, 20);
      // With the option on, the right click must have started the fade-out by now; with it off the
      // dialog is still open.
      if (step == 9) open = dialog.GetFadeState() != fade_state::kFadingOut;
      // With the option off nothing else would end the run, so Close is clicked; a dialog that is
      // already fading out gets no second close.
      if (step == 10 && open) ClickOn(*dialog.GetButton(CTokuseiSortSettingDlg::kCloseButton));
    });
    EXPECT_EQ(open, !option);
  }
}

}  // namespace
