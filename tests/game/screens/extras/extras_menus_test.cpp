// The extras' menus and viewers: the settings and viewing menus (the right release, the
// re-centring after the options changed the display, the items' dialogs and the content music
// scan before the music room), the movie viewer (locked and watched buttons, the last page,
// the volumes around a movie), the event viewer (the count, the rows that cannot be picked,
// the name order, the faces of the event's year) and the version dialog; the movie viewer's
// locked buttons on the OpenGL backend (Mesa's software renderer on EGL surfaceless), written
// as a PNG.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/msg/extras_menu_messages.h"
#include "fixtures/ui/extras_menu_files.h"
#include "fixtures/ui/guide_ui_files.h"
#include "game/resource/text_measure.h"
#include "game/screens/extras/event_viewing_dlg.h"
#include "game/screens/extras/movie_viewing_dlg.h"
#include "game/screens/extras/various_setting_menu_dlg.h"
#include "game/screens/extras/version_dlg.h"
#include "game/screens/extras/viewing_dlg.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_flags.h"
#include "game/ui/lists/scrollbar.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_accessors.h"
#include "platform/shell/shell.h"
#include "tests/game/screens/extras/extras_menu_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using extras_test::ExtrasMenuTest;

class ExtrasMenusTest : public ExtrasMenuTest {};

// The scan job of the tests: it waits until the test lets it end.
std::atomic<bool> gScanMayEnd{false};
std::atomic<bool> gScanEnded{false};
// The three variables are atomic because the scan runs on another thread than the test that reads
// them.
std::atomic<int> gScans{0};
// Counts its start, then waits until the test lets it go. The end mark is set last, so a test that
// sees it knows the job has nothing left to do.
void HeldScan() {
  ++gScans;
  while (!gScanMayEnd.load()) std::this_thread::yield();
  gScanEnded = true;
}

// Runs the menu twice. With the option on, the right release alone must end it; with it off, the
// menu must still take clicks, and Options and Back are used to prove that.
TEST_F(ExtrasMenusTest, ARightReleaseOnTheSettingsMenuGivesOneAndClosesOnlyWithOption43) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "option 43 on" : "option 43 off");
    SetCancelOption(on);
    std::int32_t optionsRuns = 0;
    SettingsMenuOpeners openers;
    openers.options = [&] {
      ++optionsRuns;
      // 7 differs from the 1 that closing gives, so the two results can be told apart.
      return SettingsOptionsOutcome{7, false};
    };
    CVariousSettingMenuDlg menu(openers);
    bool openAfterRightClick = false;
    Run(menu, [&](std::int32_t step) {
      if (step == 8) RightClick(640, 360);
      if (step == 14) {
        // A menu that fades out may still be running as a modal window, so both conditions are
        // needed to call it open.
        openAfterRightClick = menu.HasState(widget_state::kModalRunning) && !menu.IsClosing();
        // Options stores its own result; back always ends with 1.
        if (openAfterRightClick) ClickOn(*menu.Widgets().buttons[0]);
      }
      if (step == 18 && openAfterRightClick) {
        // Read while the menu is still open, because Back replaces the 7 with its own 1.
        EXPECT_EQ(menu.GetResult(), 7);
        ClickOn(*menu.Widgets().buttons[3]);
      }
    });
    EXPECT_EQ(openAfterRightClick, !on);
    EXPECT_EQ(optionsRuns, on ? 0 : 1);
    // Both ways out give 1: the right release in the first pass, Back in the second.
    EXPECT_EQ(menu.GetResult(), 1);
  }
}

TEST_F(ExtrasMenusTest, ItemsOpenTheirDialogsAndShowTheirGuideTexts) {
  std::vector<std::string> opened;
  SettingsMenuOpeners openers;
  openers.changeBgm = [&] {
    opened.push_back("change bgm");
    return 1;
  };
  // The gallery's opener returns nothing, unlike the one for the music, whose value becomes the
  // menu's result.
  openers.gallery = [&] { opened.push_back("gallery"); };
  CVariousSettingMenuDlg menu(openers);
  std::string idle;
  std::string overGallery;
  std::int32_t resultAfterChangeBgm = -1;
  Run(menu, [&](std::int32_t step) {
    if (step == 8) {
      idle = menu.Widgets().guide->GetText();
      // The idle text is taken before the pointer moves, since hovering over an item replaces it.
      HoverOn(*menu.Widgets().buttons[2]);
    } else if (step == 9) {
      overGallery = menu.Widgets().guide->GetText();
      ClickOn(*menu.Widgets().buttons[2]);
    } else if (step == 11) {
      ClickOn(*menu.Widgets().buttons[1]);
    } else if (step == 13) {
      // Must be read before Back is clicked: Back also ends with 1 and would hide a value that was
      // never stored.
      resultAfterChangeBgm = menu.GetResult();
      ClickOn(*menu.Widgets().buttons[3]);
    }
  });
  EXPECT_EQ(idle, "Choose what to do.");
  EXPECT_EQ(overGallery, "See the movies, events and music.");
  EXPECT_EQ(opened, (std::vector<std::string>{"gallery", "change bgm"}));
  EXPECT_EQ(resultAfterChangeBgm, 1);
}

TEST_F(ExtrasMenusTest, ADisplaySizeChangedInOptionsRecentresTheMenuAtOnce) {
  (void)TakeSettingsDisplayChanged();
  SettingsMenuOpeners openers;
  CPoint frameAfter;
  CPoint backAfter;
  // Stands in for the options dialog: it changes the screen's size while it runs and reports that
  // through the second member of its outcome.
  openers.options = [&] {
    ResizeScreen(800, 600);
    return SettingsOptionsOutcome{1, true};
  };
  CVariousSettingMenuDlg menu(openers);
  CPoint frameBefore;
  Run(menu, [&](std::int32_t step) {
    if (step == 8) {
      frameBefore = menu.Widgets().frame->GetAbsolutePosition();
      ClickOn(*menu.Widgets().buttons[0]);
    } else if (step == 9) {
      // One step after the click the menu must already stand at its new place, with no further
      // input.
      frameAfter = menu.Widgets().frame->GetAbsolutePosition();
      backAfter = menu.Widgets().buttons[3]->GetAbsolutePosition();
      // Ends the run directly. The test is about positions only, so no click on the moved Back
      // button is needed.
      menu.modal_window::EndModal();
    }
  });
  // Back to the size the test started from, before the checks.
  ResizeScreen(1280, 720);
  // The frame is 428 x 242 and centred: (426, 239) on 1280 x 720 and (186, 179) on 800 x 600.
  EXPECT_EQ(frameBefore, CPoint((1280 - 428) / 2, (720 - 242) / 2));
  EXPECT_EQ(frameAfter, CPoint((800 - 428) / 2, (600 - 242) / 2));
  // Back is placed from the middle and the lower edge of the screen, not from the frame: (348,
  // 462) at 800 x 600.
  EXPECT_EQ(backAfter, CPoint(800 / 2 - 52, 600 - 138));
  // Taking the mark also clears it, so the first call gives true and the second false.
  EXPECT_TRUE(TakeSettingsDisplayChanged());
  EXPECT_FALSE(TakeSettingsDisplayChanged());
}

TEST_F(ExtrasMenusTest, TheMusicRoomWaitsForTheScanThatARightReleaseCannotInterrupt) {
  // With the option on, a right release closes an idle menu, so a menu that stays open here does
  // so because of the scan.
  SetCancelOption(true);
  // These are globals and keep their values between runs, so they are reset before the menu can
  // start a scan.
  gScanMayEnd = false;
  gScanEnded = false;
  gScans = 0;
  std::vector<std::string> journal;
  ViewingMenuOpeners openers;
  openers.clearContentMusic = [&] { journal.push_back("clear"); };
  openers.scanContentMusic = &HeldScan;
  // The number of the music playing now is handed on to the music room, which shows as the 51 in
  // the journal.
  openers.currentMusic = [] { return 51; };
  openers.musicRoom = [&](std::int32_t resume) {
    journal.push_back("music room " + std::to_string(resume));
  };
  CViewingDlg menu(openers);
  bool hiddenDuringScan = false;
  bool openAfterRightClick = false;
  bool shownAfterRoom = false;
  Run(
      menu,
      [&](std::int32_t step) {
        if (step == 8) ClickOn(*menu.Widgets().buttons[2]);
        // The scan is held at this point, so the menu has to be hidden and must ignore the right
        // release sent here.
        if (step == 10) {
          hiddenDuringScan = menu.Widgets().frame->HasState(widget_state::kHidden) &&
                             menu.Widgets().buttons[3]->HasState(widget_state::kHidden);
          RightClick(640, 360);
        }
        // Six steps after the right release, enough for a close to have begun if the menu had
        // accepted it. Only now is the scan let go.
        if (step == 16) {
          openAfterRightClick = !menu.IsClosing();
          EXPECT_EQ(menu.GetScanState(), viewing_menu::ScanState::kRunning);
          gScanMayEnd = true;
          // The job's thread ends in its own time; the menu polls it on the frames after.
          while (!gScanEnded.load()) std::this_thread::yield();
        }
        // The state returns to idle only after the music room has closed. The last condition makes
        // this happen once: as soon as the frame is seen visible, no further right release is
        // sent.
        if (step > 16 && menu.GetScanState() == viewing_menu::ScanState::kIdle && !shownAfterRoom) {
          shownAfterRoom = !menu.Widgets().frame->HasState(widget_state::kHidden);
          // The same input that had no effect during the scan now closes the menu and ends the
          // run.
          RightClick(640, 360);
        }
      },
      400);
  EXPECT_TRUE(hiddenDuringScan);
  EXPECT_TRUE(openAfterRightClick);
  EXPECT_TRUE(shownAfterRoom);
  // The right release during the scan did not start the job a second time.
  EXPECT_EQ(gScans.load(), 1);
  // The list is emptied before the scan and again after the room closed.
  EXPECT_EQ(journal, (std::vector<std::string>{"clear", "music room 51", "clear"}));
}

TEST_F(ExtrasMenusTest, TheViewingMenuOpensTheViewersAndBackCloses) {
  std::vector<std::string> opened;
  ViewingMenuOpeners openers;
  openers.movies = [&] { opened.push_back("movies"); };
  openers.events = [&] { opened.push_back("events"); };
  CViewingDlg menu(openers);
  std::string overEvents;
  Run(menu, [&](std::int32_t step) {
    if (step == 8) ClickOn(*menu.Widgets().buttons[0]);
    if (step == 10) {
      HoverOn(*menu.Widgets().buttons[1]);
      // HoverOn pumps its mouse message itself, so the guide text can be read in the same step.
      overEvents = menu.Widgets().guide->GetText();
      ClickOn(*menu.Widgets().buttons[1]);
    }
    if (step == 12) ClickOn(*menu.Widgets().buttons[3]);
  });
  EXPECT_EQ(opened, (std::vector<std::string>{"movies", "events"}));
  EXPECT_EQ(overEvents, "Replay the events you have seen.");
}

}  // namespace

namespace {

using extras_test::ExtrasMenuTest;
namespace mv = movie_viewer;

// Replaces the viewer's playing and volume calls with journal entries, so that a test can check
// their values and their order without a movie or a sound device.
class MovieViewingTest : public ExtrasMenuTest {
 protected:
  // Services that write every call into the journal.
  MovieViewerServices Recorded() {
    MovieViewerServices services;
    services.play = [this](std::int32_t movie, std::uint8_t* flag, bool fade) {
      // Reads the flag through the pointer at the moment of the call, so the journal shows its
      // value when the movie starts.
      journal_.push_back("play " + std::to_string(movie) + " flag " + std::to_string(*flag) +
                         (fade ? " fade" : ""));
    };
    services.setMusicVolume = [this](std::int32_t volume, std::int32_t fadeMs) {
      journal_.push_back("music " + std::to_string(volume) + " over " + std::to_string(fadeMs));
    };
    services.setEffectsVolume = [this](std::int32_t volume) {
      journal_.push_back("effects " + std::to_string(volume));
    };
    // The callbacks capture this fixture, so the services may be used only within the running
    // test.
    return services;
  }

  std::vector<std::string> journal_;
};

TEST_F(MovieViewingTest, WithNothingWatchedTwelveLockedButtonsRefuseTheirClicks) {
  CMovieViewingDlg viewer(Recorded());
  std::vector<std::int32_t> thumbnails;
  std::vector<std::string> labels;
  std::int32_t enabled = 0;
  std::string lockedGuide;
  std::string firstGuide;
  Run(viewer, [&](std::int32_t step) {
    if (step == 8) {
      firstGuide = viewer.Guide()->GetText();
      for (std::int32_t i = 0; i < mv::kButtons; ++i) {
        CMovieViewingButton* button = viewer.Button(i);
        // Thumbnail, label and enabled state are gathered while the viewer is open and compared
        // after the run.
        thumbnails.push_back(button->GetThumbnail());
        labels.push_back(button->GetLabelText());
        enabled += button->IsEnabled() ? 1 : 0;
      }
      // A locked button still reacts to the pointer: it refuses clicks but shows its own guide
      // text.
      HoverOn(*viewer.Button(3));
    } else if (step == 9) {
      lockedGuide = viewer.Guide()->GetText();
      ClickOn(*viewer.Button(3));
      // Two different buttons are clicked, and the viewer stays open for two more steps, so a
      // wrongly started movie would have reached the journal.
      ClickOn(*viewer.Button(0));
    } else if (step == 11) {
      ClickOn(*viewer.BackButton());
    }
  });
  EXPECT_EQ(thumbnails, std::vector<std::int32_t>(12, mv::kLockImage));
  EXPECT_EQ(labels, std::vector<std::string>(12, "??????????????? ???????????????"));
  EXPECT_EQ(enabled, 0);
  EXPECT_EQ(firstGuide, "Choose a movie to watch.");
  EXPECT_EQ(lockedGuide, "This movie has not been seen yet.");
  // No volume call either: a refused click must stop before the music is faded.
  EXPECT_TRUE(journal_.empty());
}

TEST_F(MovieViewingTest, AtTheLastScrollPositionOnlyTheEightLastMoviesDraw) {
  // The options are kept by movie number, not by place in the list, so the number is looked up
  // through the list entry.
  Options().SetMovieViewed(kMovieList[31].movie, true);
  CMovieViewingDlg viewer(Recorded());
  std::vector<bool> shown;
  std::int32_t firstRow = -1;
  std::int32_t lastThumbnail = -1;
  Run(viewer, [&](std::int32_t step) {
    // The scroll position is given in pixels and the rows are read one step later, after the
    // viewer has followed it.
    if (step == 8) viewer.ScrollBar()->ScrollTo(680);
    if (step == 9) {
      firstRow = viewer.GetFirstRow();
      for (std::int32_t i = 0; i < mv::kButtons; ++i)
        shown.push_back(!viewer.Button(i)->HasState(widget_state::kHidden));
      // A row holds six movies, so first row 4 puts entry 4 x 6 = 24 on button 0 and entry 31 on
      // button 7. Buttons 8 to 11 have no entry left and are hidden.
      lastThumbnail = viewer.Button(7)->GetThumbnail();
      ClickOn(*viewer.BackButton());
    }
  });
  EXPECT_EQ(firstRow, 4);
  EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, true, true, true, true, false, false,
                                      false, false}));
  // Entry 31 (movie 3) has been watched.
  EXPECT_EQ(lastThumbnail, kMovieList[31].thumbnail);
}

TEST_F(MovieViewingTest, AWatchedMoviePlaysWithTheMusicFadedAndBothVolumesBackAfter) {
  Options().SetMovieViewed(kMovieList[1].movie, true);
  // Options 10 and 11 are the music and the effects volume that must come back after the movie.
  // Two different numbers show if they are swapped.
  Options().Set(10, 70);
  Options().Set(11, 40);
  CMovieViewingDlg viewer(Recorded());
  std::string label;
  std::int32_t labelWidth = 0;
  std::uint32_t labelFlags = 0;
  std::int32_t thumbnail = -1;
  Run(viewer, [&](std::int32_t step) {
    if (step == 8) {
      label = viewer.Button(1)->GetLabelText();
      // Width and flags are taken from the live label, so the check of the titles below measures
      // with the size the button really uses.
      labelWidth = viewer.Button(1)->GetTextElement()->GetWidth();
      labelFlags = viewer.Button(1)->GetTextElement()->GetTextFlags();
      thumbnail = viewer.Button(1)->GetThumbnail();
      ClickOn(*viewer.Button(1));
    }
    if (step == 10) ClickOn(*viewer.BackButton());
  });
  EXPECT_EQ(label, "Young Heir");  // movie 26's title
  // Every movie's title of the demo data fits a button's label.
  std::map<std::int32_t, std::string> titles;
  for (const auto& [id, text] : fixtures::ExtrasMenuMessages()) titles[id] = text;
  for (const MovieListEntry& movie : kMovieList) {
    const std::string& title = titles[movie.title];
    // The map's operator[] creates an empty string for an unknown id, so a title missing from the
    // messages fails here.
    EXPECT_FALSE(title.empty()) << movie.movie;
    EXPECT_LE(MeasureTextBlock(title.c_str(), TextMetricsOf(labelFlags).size), labelWidth) << title;
  }
  EXPECT_EQ(thumbnail, 31613);
  // The order matters: both volumes go to zero before the movie starts and return after it has
  // ended. The flag is already 1 because the movie was marked as watched.
  EXPECT_EQ(journal_,
            (std::vector<std::string>{"music 0 over 1000", "effects 0", "play 26 flag 1 fade",
                                      "effects 40", "music 70 over 1000"}));
}

TEST_F(MovieViewingTest, ARightReleaseClosesTheViewerOnlyWithOption43) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "option 43 on" : "option 43 off");
    SetCancelOption(on);
    CMovieViewingDlg viewer(Recorded());
    bool open = false;
    Run(viewer, [&](std::int32_t step) {
      if (step == 8) RightClick(640, 360);
      // Six steps after the right release a viewer that accepted it is closing; if it is still
      // open, it is left through its Back button so that the run ends.
      if (step == 14) {
        open = !viewer.IsClosing();
        if (open) ClickOn(*viewer.BackButton());
      }
    });
    EXPECT_EQ(open, !on);
  }
}

}  // namespace

namespace {

using extras_test::ExtrasMenuTest;

// Puts a demo event table in place of the installed one for the length of each test.
class EventViewingTest : public ExtrasMenuTest {
 protected:
  void SetUp() override {
    ExtrasMenuTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    previous_ = CEventEntry::GetEventTable();
    // The former table is kept as a span, a view that owns no rows. The demo rows are a member so
    // that they stay in place until TearDown has put the former table back.
    CEventEntry::SetEventTable(rows_);
  }
  void TearDown() override {
    CEventEntry::SetEventTable(previous_);
    ExtrasMenuTest::TearDown();
  }
  // Takes a row of the table and marks the event number found there, since the options are kept by
  // event number.
  void See(std::int32_t row) { Options().SetScenePlayed(rows_[std::size_t(row)].number, true); }
  static std::int32_t Face(std::int32_t officer) { return GetBushou(officer)->kaoId; }

  std::vector<EventTableRow> rows_ = fixtures::DemoEventViewRows();
  std::span<const EventTableRow> previous_;
};

TEST_F(EventViewingTest, WithNothingSeenTheCountIsZeroAndNoRowCanBePicked) {
  std::vector<std::int32_t> played;
  CEventViewingDlg viewer([&](std::int32_t event) { played.push_back(event); });
  std::string count;
  std::string guide;
  std::int32_t rows = 0;
  std::int32_t selectedAfter = -1;
  Run(viewer, [&](std::int32_t step) {
    if (step == 8) {
      count = viewer.CountLabel()->GetText();
      column_list_widget* list = viewer.List()->GetCurrentList();
      rows = list->GetRecordCount();
      // Tries to select three unseen rows from code, as a click would; the list must refuse each
      // of them.
      for (std::int32_t row = 0; row < 3; ++row) list->SetRowSelected(row, true, true);
      std::vector<CEventEntry*> chosen;
      viewer.List()->GetSelectedRecords(chosen);
      selectedAfter = std::int32_t(chosen.size());
    }
    if (step == 10) ClickOn(*viewer.BackButton());
  });
  EXPECT_EQ(count, "   0/ 364");
  EXPECT_EQ(rows, 364);
  EXPECT_EQ(selectedAfter, 0);
  // Nothing was selected, so no replay may have started either.
  EXPECT_TRUE(played.empty());
}

TEST_F(EventViewingTest, SortedByNameTheUnseenRowsStayTogetherBeforeTheSeenOnes) {
  // The tests' player has seen rows 0 and 2; row 200 as well.
  for (const std::int32_t row : fixtures::kDemoSeenEventRows) See(row);
  See(200);
  CEventViewingDlg viewer([](std::int32_t) {});
  std::vector<bool> seenInOrder;
  std::string count;
  Run(viewer, [&](std::int32_t step) {
    if (step == 8) {
      count = viewer.CountLabel()->GetText();
      column_list_widget* list = viewer.List()->GetCurrentList();
      // In the name order's own direction (a second sort reverses it).
      list->SortByColumn(1);
      // The first sort may come out descending depending on the list's state; sorting by the same
      // column again turns it round.
      if (!list->IsSortAscending()) list->SortByColumn(1);
      list->Refresh();
    }
    if (step == 9) {
      column_list_widget* list = viewer.List()->GetCurrentList();
      // Walks the rows in the order they are shown, not in the order of the table.
      for (std::int32_t row = 0; row < list->GetRowCount(); ++row)
        seenInOrder.push_back(static_cast<CEventEntry*>(list->GetRowData(row))->IsSeen());
      ClickOn(*viewer.BackButton());
    }
  });
  EXPECT_EQ(count, "   3/ 364");
  ASSERT_EQ(seenInOrder.size(), 364u);
  // 361 unseen rows, then the 3 seen ones, 364 together. An unseen row that sorted by its real
  // name would land among the seen ones and break the block.
  std::vector<bool> expected(361, false);
  expected.insert(expected.end(), 3, true);
  EXPECT_EQ(seenInOrder, expected);
}

TEST_F(EventViewingTest, AYear1600ReplayShowsTheLateFacesAndPutsThemBack) {
  See(0);
  // Two distinct faces that differ from the ones shown during the replay, so the checks at the end
  // prove that each officer got his own back.
  GetBushou(298)->SetKaoId(123);
  GetBushou(591)->SetKaoId(456);
  std::vector<std::string> played;
  // Runs in the middle of the replay, the only time at which the exchanged faces can be seen.
  CEventViewingDlg viewer([&](std::int32_t event) {
    played.push_back(std::to_string(event) + ": 298 on " + std::to_string(Face(298)) + ", 591 on " +
                     std::to_string(Face(591)));
  });
  std::int32_t selectedAfter = -1;
  Run(viewer, [&](std::int32_t step) {
    // Selecting a seen row is enough to start its replay.
    if (step == 8) viewer.List()->GetCurrentList()->SetRowSelected(0, true, true);
    if (step == 9) {
      std::vector<CEventEntry*> chosen;
      viewer.List()->GetSelectedRecords(chosen);
      selectedAfter = std::int32_t(chosen.size());
      ClickOn(*viewer.BackButton());
    }
  });
  EXPECT_EQ(played, (std::vector<std::string>{"1: 298 on 9507, 591 on 9544"}));
  EXPECT_EQ(Face(298), 123);
  EXPECT_EQ(Face(591), 456);
  // The selection is dropped after the replay.
  EXPECT_EQ(selectedAfter, 0);
}

TEST_F(EventViewingTest, TheReplayFacesFollowTheEventsYear) {
  struct Case {
    std::int32_t year;
    std::int32_t officer;
    std::int32_t face;
  };
  // The same officer shows another face as the year changes: 453 has 9512 in 1558 and 12 in 1559,
  // and 338 has 0 in 1570 and 9501 in 1580. Year -1 has faces of its own.
  const Case cases[] = {
      {-1, 298, 9506},   {-1, 591, 44},  {-1, 338, 9500}, {1600, 298, 9507}, {1600, 591, 9544},
      {1580, 338, 9501}, {1570, 338, 0}, {1559, 453, 12}, {1558, 453, 9512}, {1593, 737, 9530},
      {1550, 770, 27},   {1573, 362, 4}, {1561, 515, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("year " + std::to_string(c.year) + ", officer " + std::to_string(c.officer));
    // 77 is none of the expected faces, so an officer whose face was not exchanged fails the first
    // check and one that was not put back fails the second.
    GetBushou(c.officer)->SetKaoId(77);
    std::int32_t during = -1;
    // The event number stays at 9 in each case, so only the year can make the difference.
    PlayEventById(9, c.year, [&](std::int32_t) { during = Face(c.officer); });
    EXPECT_EQ(during, c.face);
    EXPECT_EQ(Face(c.officer), 77);
  }
}

}  // namespace

namespace {

using extras_test::ExtrasMenuTest;

class VersionDlgTest : public ExtrasMenuTest {};

TEST(VersionFormatTest, PartsReadWithoutPadding) {
  // Zeros in the middle and at the end are kept, and the 10 needs no padding of the other parts.
  EXPECT_EQ(FormatVersionRecord({{2, 10, 0, 3}}), "2.10.0.3");
  EXPECT_EQ(FormatVersionRecord({{1, 0, 0, 0}}), "1.0.0.0");
}

TEST(VersionFormatTest, ThePanelStandsLowerOnTallerScreens) {
  // Across, the panel is centred as 412 wide: (1280 - 412) / 2 = 434. Down, it stands at 0, 154 or
  // 308, and the last two checks show that the step to 308 comes at a height of 1104, not at 1103.
  EXPECT_EQ(VersionPanelOrigin({1280, 720}), CPoint(434, 154));
  EXPECT_EQ(VersionPanelOrigin({800, 600}), CPoint(194, 0));
  EXPECT_EQ(VersionPanelOrigin({1920, 1104}), CPoint(754, 308));
  EXPECT_EQ(VersionPanelOrigin({1920, 1103}), CPoint(754, 154));
}

TEST_F(VersionDlgTest, TheProgramsRecordShowsAndCloseEndsWithZero) {
  // The record is stored under the title's name, so it has to be set under the name the
  // application reports and before the dialog is built.
  plat::shell::SetProgramVersion(app_->GetTitleName(), {{2, 10, 0, 3}});
  CVersionDlg dialog;
  std::string shown;
  CPoint origin;
  const std::int32_t result = Run(dialog, [&](std::int32_t step) {
    if (step == 8) {
      shown = dialog.VersionLabel()->GetText();
      origin = dialog.Container()->GetAbsolutePosition();
      ClickOn(*dialog.CloseButton());
    }
  });
  // The record belongs to the whole program, so it is cleared before the checks and does not reach
  // the next test.
  plat::shell::SetProgramVersion("", {});
  EXPECT_EQ(shown, "2.10.0.3");
  EXPECT_EQ(origin, CPoint(434, 154));
  EXPECT_EQ(result, 0);
}

TEST_F(VersionDlgTest, WithoutARecordTheLabelStaysEmptyAndARightReleasePlays37) {
  plat::shell::SetProgramVersion("", {});
  SetCancelOption(true);
  CVersionDlg dialog;
  // Starts with a text the label cannot have here, so an empty string afterwards proves that it
  // was read.
  std::string shown = "?";
  Run(dialog, [&](std::int32_t step) {
    if (step == 8) {
      shown = dialog.VersionLabel()->GetText();
      // A point outside the panel, whose corner is at (434, 154): the release counts anywhere on
      // the screen. With the option on it also ends the run.
      RightClick(20, 20);
    }
  });
  EXPECT_EQ(shown, "");
  std::int32_t plays = 0;
  // Counts the calls that have 37 as first and 3 as third value; the closing must produce exactly
  // one.
  for (const auto& call : host_.soundCalls) plays += call[0] == 37 && call[2] == 3 ? 1 : 0;
  EXPECT_EQ(plays, 1);
}

}  // namespace

namespace {

using ui_pixel_test::Channels;
using ui_pixel_test::Near;

// The movie pictures' archive (the thumbnails and the lock picture) in a colour a picture.
constexpr std::uint32_t kMoviePictureArchive = 658;

class MovieViewingPixels
    : public ui_pixel_test::UiPixelTest<extras_test::ExtrasMenuTest, 1280, 720> {
 protected:
  // One archive is enough, because it holds both the movies' thumbnails and the lock picture.
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {{kMoviePictureArchive, fixtures::BuildPalettedUiRowPack(kMoviePictureArchive)}};
  }
};

TEST_F(MovieViewingPixels, TheLockedButtonsShowTheLockPictureAtTheirTwelvePlaces) {
  // The tests' player has watched list entries 0, 2 and 13.
  for (const std::int32_t movie : fixtures::kDemoWatchedMovies)
    Options().SetMovieViewed(movie, true);
  // The services are left empty, since the test clicks no movie and so needs none of them.
  MovieViewerServices services;
  CMovieViewingDlg viewer(services);
  std::vector<ui_pixel_test::Rgb> thumbnails;
  Run(viewer, [&](std::int32_t step) {
    if (step != 8) return;
    // The frame has to be drawn inside the run, while the viewer is open and past its fade.
    const ui_pixel_test::PixelFrame frame = Frame("movie_viewer_locked", 0xFF000000u);
    // Inside each thumbnail picture, (5, 5) in its button.
    for (std::int32_t i = 0; i < movie_viewer::kButtons; ++i) {
      const CPoint at = viewer.Button(i)->GetAbsolutePosition();
      thumbnails.push_back(frame.At(at.x + 6, at.y + 6));
    }
    viewer.modal_window::EndModal();
  });
  // Stops here if the step was never reached; the loop below would otherwise check nothing and
  // pass.
  ASSERT_EQ(thumbnails.size(), 12u);
  // Entries 0 and 2 have been watched: their own thumbnails; the ten others are locked.
  for (std::size_t i = 0; i < thumbnails.size(); ++i) {
    // The third watched movie, entry 13, lies beyond the twelve buttons of the first page and so
    // changes none of them.
    const bool watched = i == 0 || i == 2;
    const std::int32_t picture = watched ? kMovieList[i].thumbnail : movie_viewer::kLockImage;
    // Each picture has a colour derived from its number, so the colour tells which picture was
    // drawn. The tolerance of 8 allows for rounding in the picture's encoding.
    EXPECT_TRUE(Near(thumbnails[i], Channels(fixtures::PalettedPictureColour(picture)), 8))
        << "button " << i;
  }
  // The button place of the first row's third movie: 14 + 2 x 158 across the panel at 138.
  EXPECT_EQ(viewer.Button(2)->GetAbsolutePosition(), CPoint(138 + 14 + 2 * 158, 73 + 139));
}

}  // namespace
