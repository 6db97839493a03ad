// The difficulty panel: the fixed presets lock the rows, an edit preset keeps its rows across
// another preset, a fixed preset's confirmation writes no preset word, row 13 is also option
// 4, a scripted edit session against the preset operations' own steps, and the in-game view.
#include "game/screens/system/difficulty_ctrl.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/ui/controls/group_button.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/widget_frame.h"
#include "tests/game/screens/system/system_screens_fixture.h"

namespace {

constexpr std::int32_t kNormalPreset = 1;
constexpr std::int32_t kHardPreset = 2;
constexpr std::int32_t kEdit1Preset = 4;

// Saves the selected slot and every preset's word before a test and puts them back afterwards,
// because the tests click and confirm on the one shared CSystemConfig.
class DifficultyTest : public system_test::SystemScreensTest {
 protected:
  void SetUp() override {
    SystemScreensTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    CSystemConfig& config = CSystemConfig::GetInstance();
    savedSlot_ = config.GetSelectedSlot();
    for (std::int32_t p = 0; p < kDifficultyPresets; ++p) savedWords_[p] = config.GetSlotWord(p);
    // Set only after the old slot is saved. Every test then starts on a fixed preset, whose rows
    // are locked until an edit preset is clicked.
    config.SetSelectedSlot(kNormalPreset);
  }
  void TearDown() override {
    CSystemConfig& config = CSystemConfig::GetInstance();
    for (std::int32_t p = 0; p < kDifficultyPresets; ++p) config.SetSlotWord(p, savedWords_[p]);
    config.SetSelectedSlot(savedSlot_);
    SystemScreensTest::TearDown();
  }
  CDifficultyCtrl* OpenPage() {
    auto* page = new CDifficultyCtrl(GetRootWidget(), true);
    page->setup_current = true;
    page->Initialize();
    page->Open(false);
    return page;
  }
  // The choice number of a row's position.
  static std::int32_t ChoiceOf(std::int32_t row, std::int32_t position) {
    // Choices are numbered through all rows in order, so the counts of the earlier rows are added
    // up. If rows 0 and 1 had 3 and 4 choices, position 1 of row 2 would be choice 3 + 4 + 1 = 8.
    std::int32_t first = 0;
    for (std::int32_t r = 0; r < row; ++r) first += GetDifficultyRowChoices(r);
    return first + position;
  }
  void ClickRow(CDifficultyCtrl& page, std::int32_t row, std::int32_t position) {
    ClickOn(*page.Choice(ChoiceOf(row, position)));
    UpdateWidgets(0);
  }
  void ClickPreset(CDifficultyCtrl& page, std::int32_t preset) {
    ClickOn(*page.Preset(preset));
    UpdateWidgets(0);
  }
  // Returns a copy, so a test can hold the words from before an action and compare them with a
  // later call.
  std::array<std::uint32_t, kDifficultyPresets> Words() const {
    std::array<std::uint32_t, kDifficultyPresets> words{};
    for (std::int32_t p = 0; p < kDifficultyPresets; ++p)
      words[p] = CSystemConfig::GetInstance().GetSlotWord(p);
    return words;
  }

 private:
  std::int32_t savedSlot_ = 0;
  std::array<std::uint32_t, kDifficultyPresets> savedWords_{};
};

TEST_F(DifficultyTest, NormalLocksEveryRowToItsValue) {
  CDifficultyCtrl* page = OpenPage();
  const std::uint32_t word = CSystemConfig::GetInstance().GetSlotWord(kNormalPreset);
  CSystemOptions normal;
  // The expected positions are decoded from the preset's word through GetDifficultyRowPosition, so
  // the test holds no table of its own and follows the word if that changes.
  normal.SetSettingsWord(word);
  for (std::int32_t row = 0; row < kDifficultyRows; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(page->SelectedPosition(row), GetDifficultyRowPosition(normal, row));
    for (std::int32_t j = 0; j < GetDifficultyRowChoices(row); ++j)
      EXPECT_EQ(page->Choice(ChoiceOf(row, j))->IsEnabled(), j == page->SelectedPosition(row));
  }
}

TEST_F(DifficultyTest, EditOneKeepsItsRowsAcrossHardAndConfirmingAFixedPresetWritesNoWord) {
  CDifficultyCtrl* page = OpenPage();
  ClickPreset(*page, kEdit1Preset);
  // Choices are walked by their running number here, not by row, since an edit preset unlocks them
  // all.
  for (std::int32_t c = 0; c < difficulty::kChoices; ++c)
    EXPECT_TRUE(page->Choice(c)->IsEnabled()) << c;
  ClickRow(*page, 0, 2);
  ClickRow(*page, 5, 0);
  ClickPreset(*page, kHardPreset);
  ClickPreset(*page, kEdit1Preset);
  EXPECT_EQ(page->SelectedPosition(0), 2);
  EXPECT_EQ(page->SelectedPosition(5), 0);
  ClickPreset(*page, kHardPreset);
  // Taken after the last preset switch and right before Confirm, so that only a write made by
  // Confirm itself can make the comparison fail.
  const auto words = Words();
  page->Confirm();
  EXPECT_EQ(Words(), words);
  EXPECT_EQ(CSystemConfig::GetInstance().GetStoredOptions().GetSettingsWord(), words[kHardPreset]);
}

TEST_F(DifficultyTest, RowThirteenAlsoChangesOptionFour) {
  CDifficultyCtrl* page = OpenPage();
  ClickPreset(*page, kEdit1Preset);
  // Each position differs from the one before it, so a value left over from the previous round
  // fails the check.
  for (std::int32_t position : {0, 3, 1}) {
    ClickRow(*page, 13, position);
    page->Confirm();
    EXPECT_EQ(CSystemConfig::GetInstance().GetOptions().Get(4), position);
    // The same page is closed and reopened for the next round. The edit preset is not clicked
    // again, so its rows must still be unlocked after Open.
    page->FinishTransition();
    page->Open(false);
  }
}

TEST_F(DifficultyTest, AnEditSessionLeavesWhatThePresetOperationsLeave) {
  // The panel.
  {
    CDifficultyCtrl* page = OpenPage();
    ClickPreset(*page, kEdit1Preset);
    ClickRow(*page, 2, 0);
    ClickRow(*page, 12, 3);
    ClickPreset(*page, kEdit1Preset + 1);
    ClickRow(*page, 14, 2);
    page->Confirm();
  }
  CSystemConfig& config = CSystemConfig::GetInstance();
  // The panel's results are copied out now because the TearDown below overwrites the words and the
  // slot.
  const auto panelWords = Words();
  const std::int32_t panelSlot = config.GetSelectedSlot();
  const std::uint32_t panelStored = config.GetStoredOptions().GetSettingsWord();
  const std::uint32_t panelActive = config.GetOptions().GetSettingsWord();
  // The same steps on the preset operations, from the same start.
  TearDown();
  // Running the fixture's own pair by hand restores the saved words and selects the normal preset
  // again, so both halves begin from the same configuration.
  SetUp();
  {
    CSystemOptions stored = config.GetStoredOptions();
    // Loads the selected preset's word into the stored options, the state the operations below
    // start from.
    stored.SetSettingsWord(config.GetSlotWord(config.GetSelectedSlot()));
    config.SetStoredOptions(stored);
  }
  const auto edit = [&](std::int32_t row, std::int32_t position) {
    CSystemOptions stored = config.GetStoredOptions();
    // Works on a copy of the stored options, so the change counts only once SetStoredOptions
    // writes it back.
    SetDifficultyRowPosition(stored, row, position);
    config.SetStoredOptions(stored);
  };
  SelectDifficultyPreset(config, kEdit1Preset);
  edit(2, 0);
  edit(12, 3);
  SelectDifficultyPreset(config, kEdit1Preset + 1);
  edit(14, 2);
  ConfirmDifficultyPreset(config);
  EXPECT_EQ(Words(), panelWords);
  EXPECT_EQ(config.GetSelectedSlot(), panelSlot);
  EXPECT_EQ(config.GetStoredOptions().GetSettingsWord(), panelStored);
  // Only the two lowest bits are compared; the active and stored words may differ in the others.
  EXPECT_EQ(panelActive & 0x3u, panelStored & 0x3u) << "the active rows follow the panel";
}

TEST_F(DifficultyTest, TheViewLocksThePresetsAndEveryOtherChoiceAndChangesNothing) {
  const auto words = Words();
  const std::uint32_t stored = CSystemConfig::GetInstance().GetStoredOptions().GetSettingsWord();
  CDifficultyDlg view;
  bool presetsLocked = false;
  std::int32_t enabled = 0;
  Run(view, [&](std::int32_t step) {
    if (step == 8) {
      presetsLocked = view.GetPanel()->PresetGroup()->HasState(widget_state::kHidden);
      for (std::int32_t c = 0; c < difficulty::kChoices; ++c)
        enabled += view.GetPanel()->Choice(c)->IsEnabled() ? 1 : 0;
      view.GetPanel()->Back();
    }
  });
  EXPECT_TRUE(presetsLocked);
  // With at most one choice left enabled in a row, the total cannot exceed the number of rows.
  EXPECT_LE(enabled, kDifficultyRows);
  EXPECT_EQ(Words(), words);
  EXPECT_EQ(CSystemConfig::GetInstance().GetStoredOptions().GetSettingsWord(), stored);
}

}  // namespace
