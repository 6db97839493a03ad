/*
 * Checks the start menu in layers: the entrance curve as a plain function, the scan for loadable
 * saves against files in a temporary store, the menu widget itself, and the texts of a save row.
 * The widget tests build their menu through one helper that replaces the save scan with a counter
 * and a flag, so they need no files. Time comes from the test clock: a test advances it and then
 * calls Update, which moves the items. A choice first closes the menu, and its step reaches the
 * recording scene once FinishTransition runs.
 */
#include "game/screens/startup/startup_menu_ctrl.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fixtures/save/temp_cloud.h"
#include "game/save/archive.h"
#include "game/save/save_header.h"
#include "game/save/world_file_names.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/core/widget_frame.h"
#include "platform/os/clock.h"
#include "tests/game/screens/startup/startup_test_host.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

namespace smc = startup_menu_ctrl;

TEST(StartupMenuEntrance, EachItemSlidesInEightyMillisecondsAfterTheOneAbove) {
  struct Case {
    int32_t item;
    uint32_t t;
    int32_t x;
    int32_t alpha;
  };
  // Item n waits at x -90, alpha 0 until n x 80 ms and stands at x 0, alpha 100 from 200 ms later:
  // item 8 starts at 640 and is done at 840. Item 1 at 100 ms is thus 20 ms into its slide. Times
  // before the start or long after the end, such as 40 for item 1 and 5000 for item 3, give the
  // end poses.
  const Case cases[] = {
      {0, 0, -90, 0},   {0, 100, -30, 29}, {1, 100, -76, 5}, {1, 40, -90, 0},   {0, 199, 0, 99},
      {0, 200, 0, 100}, {8, 640, -90, 0},  {8, 840, 0, 100}, {8, 707, -45, 20}, {3, 5000, 0, 100},
  };
  for (const Case& c : cases) {
    const EntrancePose pose = EntranceCurve(c.item, c.t);
    EXPECT_EQ(pose.x, c.x) << c.item << " at " << c.t;
    EXPECT_EQ(pose.alpha, c.alpha) << c.item << " at " << c.t;
  }
}

// A save file of the slot's name in the store: the version word, then the header.
void WriteSave(const std::string& name, std::uint8_t playMode, std::uint8_t headerVersion = 34) {
  CArchive archive;
  ASSERT_TRUE(archive.Open(name, CArchive::kModeSave, false));
  std::int32_t version = 1;
  archive.Transfer(version);
  CSaveHeader header;
  std::memcpy(header.magic, CSaveHeader::kMagic, std::strlen(CSaveHeader::kMagic));
  header.scenarioCategory = playMode;
  header.headerVersion = headerVersion;
  ASSERT_TRUE(header.Serialize(archive));
  ASSERT_TRUE(archive.Close());
}

TEST(StartupMenuSaveScan, TheLoadItemOffersOnlyReadableSavesOfPlayModesUpToTwo) {
  struct Case {
    const char* what;
    std::int32_t slot;  // -1: none written
    std::uint8_t playMode;
    std::uint8_t headerVersion;
    bool loadable;
  };
  const Case cases[] = {
      {"no save", -1, 0, 34, false},
      {"only the autosave", smc::kAutosaveSlot, 0, 34, true},
      {"the last slot", 49, 2, 34, true},
      {"only a play-mode-3 save", 4, 3, 34, false},
      {"a header of version 35", 0, 0, 35, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new store for each case: the second and third leave a loadable save, which would turn the
    // false expected of the last two into true.
    fixtures::CTempCloud cloud;
    if (c.slot >= 0) WriteSave(GetSaveFileName(c.slot), c.playMode, c.headerVersion);
    EXPECT_EQ(AnyLoadableSave(), c.loadable);
  }
  // A file that is no save at all counts as absent.
  fixtures::CTempCloud cloud;
  {
    CArchive archive;
    ASSERT_TRUE(archive.Open(GetSaveFileName(3), CArchive::kModeSave, false));
    // Two bytes are fewer than the four of the version word, so the file ends before a header
    // could start.
    std::int16_t shortFile = 7;
    archive.Transfer(shortFile);
    ASSERT_TRUE(archive.Close());
  }
  EXPECT_FALSE(AnyLoadableSave());
}

class StartupMenuCtrlTest : public startup_test::StartupToolkitTest {
 protected:
  // The menu under a root, its save scan counted and answering `saves`.
  CStartupMenuCtrl* MakeMenu() {
    widget* root = MakeRoot(sized_.size.cx, sized_.size.cy);
    auto* menu = new CStartupMenuCtrl(root);
    // Must be in place before Initialize, which already scans once. The lambda holds the fixture,
    // whose TearDown lets the widgets go while the fixture still lives.
    menu->saveScan = [this] {
      ++scans_;
      return saves_;
    };
    menu->Initialize();
    return menu;
  }

  int scans_ = 0;
  // Read at each scan, so a change shows in the menu after the next Open, not at once.
  bool saves_ = false;
};

TEST_F(StartupMenuCtrlTest, TheEntrancePlacesAndFadesTheItemsUntilAllStandAt920Ms) {
  CStartupMenuCtrl* menu = MakeMenu();
  menu->Open(true);
  menu->StartEntrance();
  EXPECT_FALSE(menu->TakesChoice());
  plat::os::AdvanceTestClockMs(100);
  // At 100 ms item 0 is half through its time, item 1 has run for 20 ms, and item 8 still has 540
  // ms to wait.
  menu->Update();
  EXPECT_EQ(menu->Item(0)->x, -30);
  EXPECT_EQ(menu->Item(0)->y, smc::kItemTop);
  EXPECT_EQ(menu->Item(1)->x, -76);
  EXPECT_EQ(menu->Item(8)->x, -90);
  EXPECT_EQ(menu->Item(8)->y, smc::kItemTop + 8 * smc::kItemPitch);
  // Frames skipped: from 920 ms every item stands in place, opaque, taking input.
  plat::os::AdvanceTestClockMs(900);
  // One update at 1000 ms has to finish all items, even item 8, whose whole slide fell between two
  // updates.
  menu->Update();
  EXPECT_FALSE(menu->IsEntranceRunning());
  for (int32_t i = 0; i < smc::kItemCount; ++i) {
    EXPECT_EQ(menu->Item(i)->x, 0) << i;
    EXPECT_EQ(menu->Item(i)->y, smc::kItemTop + smc::kItemPitch * i) << i;
    EXPECT_NE(menu->Item(i)->state & widget_state::kInput, 0u) << i;
  }
  EXPECT_TRUE(menu->TakesChoice());
}

TEST_F(StartupMenuCtrlTest, TheEntranceAlphaIsTheCurvesPercentOf128) {
  CStartupMenuCtrl* menu = MakeMenu();
  menu->Open(true);
  menu->StartEntrance();
  plat::os::AdvanceTestClockMs(100);
  menu->Update();
  // The button hands its alpha to its state pictures.
  const draw_element* picture = menu->Item(0)->GetElement(0);
  ASSERT_NE(picture, nullptr);
  // Multiplied before the integer division: 3712 / 100 gives 37, while 29 / 100 first would give
  // 0.
  EXPECT_EQ(picture->GetAlpha(), 29 * 128 / 100);
}

TEST_F(StartupMenuCtrlTest, AChoiceClosesTheMenuAndReportsTheItemsStep) {
  struct Case {
    int32_t item;
    int32_t step;
    int32_t pendingRequest;
  };
  for (const Case c : {Case{0, 8, 1}, Case{1, 6, 1}, Case{7, 18, 1}, Case{8, 23, 0}}) {
    SCOPED_TRACE(c.item);
    startup_test::RecordingSetupScene scene;
    // The load item, which reports step 6, would otherwise be inactive and its choice ignored.
    saves_ = true;
    CStartupMenuCtrl* menu = MakeMenu();
    menu->Open(false);
    menu->Choose(c.item);
    EXPECT_TRUE(menu->IsClosing());
    EXPECT_EQ(menu->GetPendingRequest(), c.pendingRequest);
    menu->FinishTransition();
    EXPECT_EQ(scene.steps, std::vector<int32_t>{c.step});
    EXPECT_EQ(menu->GetChosenItem(), c.item);
    // Lets this menu go before the next turn builds another root.
    ShutdownWidgets();
  }
}

TEST_F(StartupMenuCtrlTest, TheLoadItemFollowsTheScanAndAnInactiveItemTakesNoChoice) {
  startup_test::RecordingSetupScene scene;
  CStartupMenuCtrl* menu = MakeMenu();
  menu->Open(false);
  EXPECT_FALSE(menu->Item(smc::kLoadItem)->IsEnabled());
  // No screenshot: the photo item is inactive too.
  EXPECT_FALSE(menu->Item(smc::kPhotoItem)->IsEnabled());
  menu->Choose(smc::kLoadItem);
  menu->Choose(smc::kPhotoItem);
  EXPECT_FALSE(menu->IsClosing());
  // A save appears: the next Open scans again.
  saves_ = true;
  menu->Deactivate();
  menu->Open(false);
  EXPECT_TRUE(menu->Item(smc::kLoadItem)->IsEnabled());
  menu->Choose(smc::kLoadItem);
  menu->FinishTransition();
  // Exactly one step: the two choices ignored above reported nothing.
  EXPECT_EQ(scene.steps, std::vector<int32_t>{6});
}

TEST_F(StartupMenuCtrlTest, TheScanRunsAtBuildAndAtEachOpenNeverByTheClockAlone) {
  CStartupMenuCtrl* menu = MakeMenu();
  EXPECT_EQ(scans_, 1);
  menu->Open(false);
  EXPECT_EQ(scans_, 2);
  // Past 24.8 days of uptime (a millisecond count above 0x7FFFFFFF) frames scan nothing.
  plat::os::AdvanceTestClockMs(0x80000000ull);
  // The count would now be negative as a signed 32-bit number, so a signed time comparison would
  // show itself here as an extra scan.
  for (int frame = 0; frame < 5; ++frame) {
    plat::os::AdvanceTestClockMs(16);
    menu->Update();
  }
  EXPECT_EQ(scans_, 2);
  menu->Open(false);
  EXPECT_EQ(scans_, 3);
}

TEST_F(StartupMenuCtrlTest, TheMenuStandsAtTheUpperLeftAndItsItemsAtTheirRows) {
  // Set before MakeMenu, which reads it for the root's size. The expected corner is then 96 + 78 =
  // 174 and 54 + 49 = 103.
  sized_.size = CSize(1920, 1080);
  CStartupMenuCtrl* menu = MakeMenu();
  EXPECT_EQ(menu->Backdrop()->GetAbsolutePosition(),
            CPoint(1920 * 5 / 100 + 78, 1080 * 5 / 100 + 49));
  for (int32_t i = 0; i < smc::kItemCount; ++i) {
    EXPECT_EQ(menu->Item(i)->width, smc::kItemWidth);
    EXPECT_EQ(menu->Item(i)->height, smc::kItemHeight);
    EXPECT_EQ(menu->Item(i)->GetStateImage(0), kStartupMenuItems[std::size_t(i)].imageBase);
    // The disabled picture in the toolkit's disabled slot.
    EXPECT_EQ(menu->Item(i)->GetStateImage(1), kStartupMenuItems[std::size_t(i)].imageBase + 1);
  }
}

TEST(SaveRowTexts, AHeaderGivesItsTimeYearsNameAndCrest) {
  CSaveHeader header;
  header.saveTime[0] = 2015;
  header.saveTime[1] = 3;
  // Entry 2 is skipped and shows in no text: the date takes entries 0, 1 and 3, the clock 4 and 5.
  header.saveTime[3] = 7;
  header.saveTime[4] = 9;
  header.saveTime[5] = 5;
  header.yearsPlayed = 3;
  // Months count from 1, so 4 gives APR.
  header.gameMonth = 4;
  header.gameYear = 1560;
  header.leaderFace = 12;
  header.playerCrest = 7;
  std::memset(header.leaderName, 'A', sizeof header.leaderName);
  std::memset(header.scenarioTitle, 'B', sizeof header.scenarioTitle);
  // Both fields full, without a terminator; what follows them in the record is read by none.
  const SaveRowTexts texts = GetSaveRowTexts(header);
  EXPECT_EQ(texts.time, "2015/03/07 09:05");
  EXPECT_EQ(texts.played, "  3Year");
  EXPECT_EQ(texts.name, std::string(34, 'A'));
  EXPECT_EQ(texts.title, std::string(28, 'B'));
  EXPECT_EQ(texts.date, "APR 1560");
  EXPECT_EQ(texts.icon, 28783 + 7);
  // A game without a clan (crest byte 255) and a save without a portrait show no icon.
  header.playerCrest = 255;
  EXPECT_EQ(GetSaveRowTexts(header).icon, -1);
  // The crest is valid again, so the missing portrait alone has to remove the icon.
  header.playerCrest = 7;
  header.leaderFace = -1;
  EXPECT_EQ(GetSaveRowTexts(header).icon, -1);
}

TEST(SaveRowTexts, AFullNameFieldOnTheHeapIsReadNoFurther) {
  // The field at the end of an allocation of its own size: AddressSanitizer sees a read past it.
  auto field = std::make_unique<char[]>(34);
  std::memset(field.get(), 'N', 34);
  // The cast gives the plain bytes an array type of 34 characters; with no terminator in them,
  // only that length can stop the read.
  const auto& name = *reinterpret_cast<const char(*)[34]>(field.get());
  EXPECT_EQ(FieldText(name), std::string(34, 'N'));
}

}  // namespace
