// The shared interface records set up before the game starts: the date display's last-shown
// date, the hover panels' button image sets and the officer editor's set buttons.
#include "game/ui/controls/startup_ui_records.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/world/turn/game_date.h"

namespace {

TEST(StartupUiRecords, TheLastShownDateStartsAtTheZeroDateSoTheFirstGameDateDiffers) {
  const CGameDate& shown = LastShownGameDate();
  EXPECT_EQ(shown.year, 0);
  EXPECT_EQ(shown.month, 1);
  EXPECT_EQ(shown.day, 1);
  EXPECT_EQ(shown.hour, 0);
  EXPECT_EQ(shown.ToHours(), 0);
  EXPECT_FALSE(shown.IsValid());
  CGameDate first;
  first.Set(1560, 1, 1, 0);
  EXPECT_NE(first.ToHours(), shown.ToHours());
}

TEST(StartupUiRecords, TheLastShownDateIsOneRecordTheDisplayUpdates) {
  CGameDate& shown = LastShownGameDate();
  const CGameDate before = shown;
  shown.Set(1560, 3, 12, 6);
  EXPECT_EQ(LastShownGameDate().ToHours(), CGameDate().Set(1560, 3, 12, 6).ToHours());
  shown.Assign(before);
}

TEST(StartupUiRecords, TheButtonImageSetsHoldTheirLabelsAndFourPicturesClosedByMinusOne) {
  struct Case {
    const button_image_set& set;
    const char* label;
    std::array<int32_t, 5> images;
  };
  const Case cases[] = {
      {kHoverPanelButtonImageSets[0], "Deploy", {29890, 29891, 29892, 29893, -1}},
      {kHoverPanelButtonImageSets[1], "", {29890, 29891, 29892, 29893, -1}},
      {kHoverPanelButtonImageSets[2], "", {29997, 29998, 29999, 30000, -1}},
      {kEditorSetAllButtonImages, "Set All", {31569, 31570, 31571, 31572, -1}},
      {kEditorSetButtonImages, "Set", {31569, 31570, 31571, 31572, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_NE(c.set.label, nullptr);
    EXPECT_EQ(std::string(c.set.label), c.label);
    EXPECT_EQ(c.set.images, c.images);
  }
  // Row 0's label is the order label of task kind 26.
  EXPECT_STREQ(kHoverPanelButtonImageSets[0].label, GetTaskKindLabel(26));
}

}  // namespace
