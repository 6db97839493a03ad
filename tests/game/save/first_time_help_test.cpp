// The help page table and the first-time help rule: a page's steps and a category's pages in
// their order, and a page shown once, never without a player clan or in the tutorial, never a
// page without steps, its read bit kept in the configuration file.
#include "game/save/first_time_help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/screens/unread_help_pages.h"
#include "fixtures/world/test_world.h"
#include "game/save/help_pages.h"
#include "game/save/system_config.h"
#include "game/world/sim_presentation.h"
#include "game/world/tutorial.h"

namespace {

std::vector<std::int32_t> CategoryPages(std::int32_t category) {
  const HelpPageList list = HelpPagesOfCategory(category);
  return {list.pages.begin(), list.pages.begin() + list.count};
}

TEST(HelpPageTable, APagesStepsComeInOrderWithTheirPicturesAndPagesWithoutThemAreNone) {
  const HelpPageStepList page47 = HelpPageSteps(47);
  ASSERT_EQ(page47.count, 4);
  const std::int16_t texts[] = {15041, 15042, 15160, 15166};
  for (std::int32_t i = 0; i < 4; ++i) {
    const HelpPageStep& step = page47.steps[std::size_t(i)];
    EXPECT_EQ(step.step, i + 1);
    EXPECT_EQ(step.title, 15040);
    EXPECT_EQ(step.text, texts[i]);
    EXPECT_EQ(step.picture1, 31974);
    EXPECT_EQ(step.layout, help_layout::kOnePicture);
  }
  EXPECT_EQ(HelpPageSteps(5).count, 1);
  const HelpPageStep first = HelpPageSteps(0).steps[0];
  EXPECT_EQ(first.layout, help_layout::kTwoPictures);
  EXPECT_EQ(first.picture2, 31849);
  for (const std::int32_t none : {36, 39, 40, 54, 55, 56, 57, 81, 85, -1, 1000}) {
    EXPECT_EQ(HelpPageSteps(none).count, 0) << none;
    EXPECT_FALSE(HasHelpSteps(none)) << none;
  }
  // Every page but those has steps, and every step's second picture follows its layout.
  std::int32_t withSteps = 0;
  for (std::int32_t page = 0; page < kHelpPageCount; ++page) withSteps += HasHelpSteps(page);
  EXPECT_EQ(withSteps, kHelpPageCount - 8);
  for (const HelpPageStep& step : HelpPageTable)
    EXPECT_EQ(step.picture2 == -1, step.layout == help_layout::kOnePicture) << step.page;
  EXPECT_TRUE(IsHelpPageNumber(84));
  EXPECT_FALSE(IsHelpPageNumber(85));
}

TEST(HelpPageTable, ACategoryListsItsPagesByTheirOrderNotByNumber) {
  EXPECT_EQ(CategoryPages(1), (std::vector<std::int32_t>{8, 61, 9, 10, 11, 12, 60}));
  EXPECT_EQ(CategoryPages(8), (std::vector<std::int32_t>{0}));
  EXPECT_TRUE(CategoryPages(11).empty());
  // The categories together list every page with steps once.
  std::vector<std::int32_t> all;
  for (std::int32_t category = 0; category <= 10; ++category)
    for (const std::int32_t page : CategoryPages(category)) all.push_back(page);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all.size(), std::size_t(kHelpPageCount - 8));
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

class FirstTimeHelpTest : public ::testing::Test {
 protected:
  FirstTimeHelpTest() {
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&world_.Seiryoku(1)));
    GetHeadlessPresentation().Clear();
  }
  ~FirstTimeHelpTest() override { GetHeadlessPresentation().Clear(); }
  static const std::vector<std::int32_t>& Shown() { return GetHeadlessPresentation().helpPages; }
  static bool Read(std::int32_t page) {
    CSystemConfig& config = CSystemConfig::GetInstance();
    return config.GetOptions().IsHelpSeen(page) && config.GetStoredOptions().IsHelpSeen(page);
  }

  fixtures::CTempUserStores stores_;
  fixtures::TestWorld world_;
  fixtures::UnreadHelpPages help_;
};

TEST_F(FirstTimeHelpTest, APageIsShownOnceAndMarkedInBothOptionRecords) {
  CSystemConfig::GetInstance().ClearDirty();
  EXPECT_EQ(ShowFirstTimeHelp(25), 1);
  EXPECT_EQ(ShowFirstTimeHelp(25), 0);
  EXPECT_EQ(Shown(), std::vector<std::int32_t>{25});
  EXPECT_TRUE(Read(25));
  // The stored copy changed: the configuration is written at its next save.
  EXPECT_TRUE(CSystemConfig::GetInstance().IsDirty());
  // A page read through the help lists is not shown again either.
  MarkHelpPageRead(26);
  EXPECT_EQ(ShowFirstTimeHelp(26), 0);
  EXPECT_EQ(Shown(), std::vector<std::int32_t>{25});
}

TEST_F(FirstTimeHelpTest, NothingIsShownOrMarkedWithoutAPlayerInTheTutorialOrForAPageWithoutSteps) {
  struct Case {
    const char* name;
    bool player;
    bool tutorial;
    std::int32_t page;
  };
  const Case cases[] = {
      {"watch mode", false, false, 25},          {"the tutorial", true, true, 25},
      {"a page without steps", true, false, 36}, {"page 85", true, false, 85},
      {"a negative page", true, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world_.GameState().SetPlayerGundan(c.player ? world_.CorpsOf(&world_.Seiryoku(1)) : nullptr);
    world_.GameState().PlayMode = c.tutorial ? CTutorial::kTutorialPlayMode : 0;
    world_.World().GetTutorial().Reset();
    EXPECT_EQ(ShowFirstTimeHelp(c.page), 0);
    EXPECT_TRUE(Shown().empty());
    if (c.page >= 0) EXPECT_FALSE(Read(c.page));
  }
  // Once the tutorial is over the page shows at its next trigger.
  world_.GameState().PlayMode = 0;
  world_.World().GetTutorial().Reset();
  EXPECT_EQ(ShowFirstTimeHelp(25), 1);
}

// A presentation whose page, while it stands, runs the game on: its frames ask for the same page
// again, as a command panel shown again after its page asked before the page was read first.
class PageFramesPresentation final : public CForwardingPresentation {
 public:
  using CForwardingPresentation::CForwardingPresentation;
  void ShowFirstTimeHelp(std::int32_t page, widget*) override {
    readWhenShown.push_back(CSystemConfig::GetInstance().IsHelpSeen(page));
    if (readWhenShown.size() < 4) nestedAnswers.push_back(::ShowFirstTimeHelp(page));
  }
  std::vector<bool> readWhenShown;
  std::vector<std::int32_t> nestedAnswers;
};

TEST_F(FirstTimeHelpTest, APageIsReadBeforeItShowsSoThatItsOwnFramesNeverOpenItAgain) {
  PageFramesPresentation presentation(GetSimPresentation());
  ISimPresentation* previous = SetSimPresentation(&presentation);
  EXPECT_EQ(ShowFirstTimeHelp(4), 1);
  SetSimPresentation(previous);
  EXPECT_EQ(presentation.readWhenShown, std::vector<bool>{true}) << "once, already read";
  EXPECT_EQ(presentation.nestedAnswers, std::vector<std::int32_t>{0});
  EXPECT_TRUE(Read(4));
}

TEST_F(FirstTimeHelpTest, AReadPageStaysReadAfterTheConfigurationIsSavedAndLoadedAgain) {
  ASSERT_EQ(ShowFirstTimeHelp(73), 1);
  ASSERT_TRUE(CSystemConfig::GetInstance().SystemSave());
  CSystemConfig loaded;
  ASSERT_TRUE(loaded.LoadAtStartup());
  EXPECT_TRUE(loaded.IsHelpSeen(73));
  EXPECT_FALSE(loaded.IsHelpSeen(72));
}

}  // namespace
