// The music screens. The music room (also drawn on OpenGL, Mesa's software renderer on EGL
// surfaceless, with a PNG for a person): the built-in tracks in the room's order (51 only once
// the game is cleared) followed by the downloadable ones, the last page, the play buttons
// that start and stop tracks on the music stream (the two-part file's first part for 44),
// the restart of tracks 0 and 51 only with music on, and the music of the opening started
// again however the room closes. The music assignment dialog and its track selection: the
// pages, a battle row changed through the selection and then reset with the strategy rows
// left alone, Confirm storing built-in tracks as 400 + n in the written configuration, the
// question before discarding a change, the candidates of a situation's selection, and the
// selection's play, stop, confirm and cancel.
//
// One file, compiled outside the test program's unity batches (tests/CMakeLists.txt).
#include "game/screens/extras/bgm_listening_dlg.h"
#include "game/screens/extras/change_bgm_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/dlc/download_track_content.h"
#include "fixtures/save/temp_cloud.h"
#include "fixtures/ui/startup_ui_files.h"
#include "game/resource/dlc_manager.h"
#include "game/resource/download_track_list.h"
#include "game/screens/extras/bgm_menu_entries.h"
#include "game/screens/extras/select_bgm_dlg.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/dialog_base.h"
#include "game/ui/lists/scrollbar.h"
#include "platform/store/store.h"
#include "tests/game/resource/dlc_test_support.h"
#include "tests/game/screens/extras/bgm_screens_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using bgm_test::BgmScreensTest;

// The rooms below get this built-in track number as the music to go back to when they close.
constexpr std::int32_t kRoomResumeBgm = 1;

// At most size - 1 bytes of the title are copied: a shorter title is padded with zeros, and the
// last byte keeps the value of the default entry.
DownloadTrackEntry RoomTrack(std::int32_t item, const char* title, std::int32_t image) {
  DownloadTrackEntry entry;
  entry.contentIndex = item;
  std::strncpy(entry.title.data(), title, entry.title.size() - 1);
  entry.packImage = image;
  return entry;
}

// Each test runs a modal room with a callback per frame. The callback returns early until Ready
// gives the room, records rows, titles and lit buttons in locals, and closes the room itself;
// nothing else ends the run. Comparing mostly waits until Run has returned, since a fatal
// assertion inside the callback would leave only the callback.
class BgmListeningDlgTest : public BgmScreensTest {
 protected:
  // Gives null during the fade and while another window is on top, so callers simply try again on
  // the next frame.
  static CBGMListeningDlg* Ready(CBGMListeningDlg& room) {
    return GetTopModalWindow() == &room && room.GetFadeState() == fade_state::kNone ? &room
                                                                                    : nullptr;
  }
  // Takes only the rows on screen, eight of them, so the result depends on the scroll position at
  // the time of the call.
  static std::vector<MusicTrackRef> Rows(const CBGMList& list) {
    std::vector<MusicTrackRef> rows;
    for (std::int32_t i = 0; i < bgm_rows::kRows; ++i) rows.push_back(list.Row(i));
    return rows;
  }
  // Builds expected rows of kind 0, the built-in kind, from track numbers; downloadable rows are
  // added by hand with kind 1.
  static std::vector<MusicTrackRef> BuiltIn(std::initializer_list<std::int32_t> ids) {
    std::vector<MusicTrackRef> rows;
    for (std::int32_t id : ids) rows.push_back({0, id});
    return rows;
  }
  // Reads the buttons by screen row. A playing track that is scrolled out of view leaves all eight
  // values false.
  static std::vector<bool> Lit(const CBGMList& list) {
    std::vector<bool> lit;
    for (image_button* button : list.Widgets().playButtons) lit.push_back(button->IsChecked());
    return lit;
  }
};

TEST_F(BgmListeningDlgTest, TheListEndsWithTrack51OnlyOnceTheGameIsCleared) {
  struct Case {
    bool cleared;
    std::int32_t tracks;
    std::vector<MusicTrackRef> lastPage;
  };
  // Track 51 is added behind 74, so the last page moves on by one row and 63 drops off its top.
  const std::vector<Case> cases = {
      {false, 47, BuiltIn({63, 66, 69, 70, 71, 72, 73, 74})},
      {true, 48, BuiltIn({66, 69, 70, 71, 72, 73, 74, 51})},
  };
  for (const Case& c : cases) {
    // Comes before the room is made, since the track count depends on it.
    SetCleared(c.cleared);
    CBGMListeningDlg room(kRoomResumeBgm, {});
    std::vector<MusicTrackRef> first;
    std::vector<MusicTrackRef> last;
    std::int32_t range = 0;
    std::int32_t count = 0;
    std::string title;
    Run(room, [&](std::int32_t) {
      // Once the last page is recorded, further frames do nothing, so the scrolled list is not
      // read again as the first page.
      if (Ready(room) == nullptr || !last.empty()) return;
      CBGMList& list = *room.List();
      first = Rows(list);
      title = list.Widgets().titles[0]->GetText();
      range = list.ScrollRange();
      count = list.TrackCount();
      list.Widgets().scrollBar->ScrollTo(range);
      last = Rows(list);
      room.OnCloseClicked(0);
    });
    EXPECT_EQ(count, c.tracks) << c.cleared;
    // 47 tracks give 47 * 36 - 13 = 1679, and 48 give 1715.
    EXPECT_EQ(range, c.tracks * 36 - 13);
    EXPECT_EQ(first, BuiltIn({0, 1, 2, 3, 6, 9, 12, 15}));
    EXPECT_EQ(title, fixtures::MusicRoomMessage(19681));
    EXPECT_EQ(last, c.lastPage) << c.cleared;
  }
  SetCleared(false);
  EXPECT_EQ(BgmScrollRange(47, 36), 1'679);
}

TEST_F(BgmListeningDlgTest, DownloadableTracksFollowTheBuiltInOnesWithTheirPackPictures) {
  StartSound();
  // The second entry has no pack picture, and the content indexes 42 and 205 show that a row
  // carries the entry's own number and not its place in the list.
  const DownloadTrackList tracks = {RoomTrack(42, "Long Road", 31412), RoomTrack(205, "Dunes", -1)};
  CBGMListeningDlg room(kRoomResumeBgm, tracks);
  std::vector<MusicTrackRef> last;
  std::string title;
  std::int32_t badge = 0;
  std::vector<bool> litAway;
  std::vector<bool> litBack;
  Run(room, [&](std::int32_t) {
    if (Ready(room) == nullptr || !last.empty()) return;
    CBGMList& list = *room.List();
    ClickOn(*list.Widgets().playButtons[2]);  // track 2 on the first page
    // There are 49 tracks now, so the last page starts at index 41: six built-in rows, then the
    // downloadable entries in rows 6 and 7. Track 2 is out of view there.
    list.Widgets().scrollBar->ScrollTo(list.ScrollRange());
    last = Rows(list);
    title = list.Widgets().titles[6]->GetText();
    badge = list.Widgets().badgeImages[6];
    litAway = Lit(list);
    list.Widgets().scrollBar->ScrollTo(0);
    litBack = Lit(list);
    room.OnCloseClicked(0);
  });
  std::vector<MusicTrackRef> expected = BuiltIn({69, 70, 71, 72, 73, 74});
  expected.push_back({1, 42});
  expected.push_back({1, 205});
  EXPECT_EQ(last, expected);
  EXPECT_EQ(title, "Long Road");
  EXPECT_EQ(badge, 31412);
  // The playing row's button is on wherever its track is shown.
  EXPECT_EQ(litAway, std::vector<bool>(8, false));
  EXPECT_EQ(litBack, (std::vector<bool>{false, false, true, false, false, false, false, false}));
  // Closing forgets the room's copy of the list.
  EXPECT_TRUE(room.Tracks().empty());
}

TEST_F(BgmListeningDlgTest, PlayingTrack44QueuesTheFirstPartOfItsFileLooping) {
  StartSound();
  CBGMListeningDlg room(kRoomResumeBgm, {});
  std::int32_t phase = 0;
  std::int32_t mode = -1;
  std::size_t mark = 0;
  std::vector<SSoundCall> played;
  std::vector<bool> litAfterOther;
  MusicTrackRef afterStop{};
  std::vector<SSoundCall> stopped;
  Run(room, [&](std::int32_t) {
    if (Ready(room) == nullptr) return;
    CBGMList& list = *room.List();
    if (phase == 0) {
      // Track 44 is the 31st of the order.
      list.Widgets().scrollBar->ScrollTo(30 * 36);
      // If this fails, only the callback is left and phase stays 0, which the assertion after Run
      // then reports.
      ASSERT_EQ(list.Row(0), (MusicTrackRef{0, 44}));
      // Positions in the sound log are marked just before a click, so that Queues returns only
      // what that click caused.
      mark = Mark();
      ClickOn(*list.Widgets().playButtons[0]);
      // Mode and queued calls are read before track 45 is clicked, because that click changes both
      // the stream and the log.
      mode = GetBgmStream()->PlayMode();
      played = Queues(mark);
      ClickOn(*list.Widgets().playButtons[1]);  // track 45: only its row is on
      litAfterOther = Lit(list);
      // Marked again so that a stop logged while changing from track 44 to 45 is not taken for the
      // one made by clicking the playing row.
      mark = Mark();
      ClickOn(*list.Widgets().playButtons[1]);  // the playing row again stops it
      afterStop = list.Current();
      stopped = sound_->Log().Of(ESoundCall::kStopMusic, mark);
      phase = 1;
      room.OnCloseClicked(0);
    }
  });
  ASSERT_EQ(phase, 1);
  EXPECT_EQ(mode, CBgmStream::kModeFirstPart);
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].path, TrackPath(44).string());
  EXPECT_TRUE(played[0].loop);
  EXPECT_EQ(played[0].mode, CBgmStream::kModeFirstPart);
  EXPECT_EQ(played[0].channel, 1) << "queued";
  EXPECT_EQ(litAfterOther,
            (std::vector<bool>{false, true, false, false, false, false, false, false}));
  EXPECT_EQ(afterStop, music_room::kNoTrack);
  ASSERT_FALSE(stopped.empty());
  EXPECT_EQ(stopped.back().fade_ms, 2'000);
}

TEST_F(BgmListeningDlgTest, EveryWayOutStartsTheOpeningMusicWithAFade) {
  StartSound();
  enum class Way { kCloseButton, kRightClick, kBackspace };
  // The sound manager is shared by the three passes, while the room, the mark and the flag are new
  // in each.
  for (const Way way : {Way::kCloseButton, Way::kRightClick, Way::kBackspace}) {
    CBGMListeningDlg room(kRoomResumeBgm, {});
    std::size_t mark = 0;
    bool asked = false;
    Run(room, [&](std::int32_t) {
      if (asked || Ready(room) == nullptr) return;
      // Raised before any input is sent, so the way out is tried once even if further frames run
      // while the room closes.
      asked = true;
      ClickOn(*room.List()->Widgets().playButtons[3]);
      // Track 3 was queued before this point, so what follows in the log belongs to the way out.
      mark = Mark();
      if (way == Way::kCloseButton) ClickOn(*room.CloseButton());
      if (way == Way::kRightClick) RightClick(20, 20);
      if (way == Way::kBackspace) PressKey(8);
    });
    const std::vector<SSoundCall> queued = Queues(mark);
    ASSERT_FALSE(queued.empty()) << int(way);
    // The last queued call decides, as it names the music that is left after closing.
    EXPECT_EQ(queued.back().path, TrackPath(kRoomResumeBgm).string()) << int(way);
    EXPECT_EQ(queued.back().fade_ms, 2'000) << int(way);
    EXPECT_EQ(GetBgmStream()->PlayMode(), CBgmStream::kModeByMusicId);
    EXPECT_FALSE(room.HasState(widget_state::kModalRunning));
  }
}

TEST_F(BgmListeningDlgTest, TrackZeroIsQueuedAgainWhenItEndsOnlyWithMusicOn) {
  // Both passes do the same; only the music setting differs, so a difference in the count comes
  // from that setting.
  for (const bool music : {true, false}) {
    StartSound(music);
    CBGMListeningDlg room(kRoomResumeBgm, {});
    std::int32_t step0 = -1;
    std::size_t mark = 0;
    std::size_t again = 0;
    Run(room, [&](std::int32_t step) {
      if (Ready(room) == nullptr) return;
      if (step0 < 0) {
        // Remembers the frame of the click. The count is taken five frames later, which gives the
        // room time to notice that the stream is empty.
        step0 = step;
        ClickOn(*room.List()->Widgets().playButtons[0]);  // track 0
        // The track ends: nothing is queued or playing on the stream any more.
        GetBgmStream()->Stop(0);
        mark = Mark();
      } else if (step == step0 + 5) {
        // Read while the room is still open, as closing queues the resume music and would spoil
        // the count of zero expected with music off.
        again = Queues(mark).size();
        room.OnCloseClicked(0);
      }
    });
    if (music) {
      ASSERT_GE(again, 1u);
      // The log also holds the resume music by now, so the first call after the mark is the one to
      // check.
      EXPECT_EQ(Queues(mark)[0].path, TrackPath(0).string());
    } else {
      EXPECT_EQ(again, 0u) << "music off queues nothing per frame";
    }
    // Frees this pass's manager before StartSound constructs the next one; plain reassignment
    // would have both alive for a moment.
    sound_.reset();
  }
}

TEST_F(BgmListeningDlgTest, WithoutASoundManagerThePlayButtonsStillSwitch) {
  // No StartSound here: sound_ is null and the click has only the list's own state to change.
  CBGMListeningDlg room(kRoomResumeBgm, {});
  std::vector<bool> lit;
  Run(room, [&](std::int32_t) {
    if (Ready(room) == nullptr || !lit.empty()) return;
    ClickOn(*room.List()->Widgets().playButtons[4]);
    lit = Lit(*room.List());
    room.OnCloseClicked(0);
  });
  EXPECT_EQ(lit, (std::vector<bool>{false, false, false, false, true, false, false, false}));
}

TEST_F(BgmListeningDlgTest, RunningTheRoomEmptiesTheContentMusicList) {
  ASSERT_TRUE(CreateDownloadTrackLists());
  ContentMusicTracks()->push_back(RoomTrack(7, "Scanned", -1));
  std::int32_t rows = 0;
  host_.onStep = [&](std::int32_t) {
    // The entry function owns the room, so this test sets the host's step callback itself and
    // advances the clock by 50 ms per step for the fade.
    plat::os::AdvanceTestClockMs(50);
    auto* room = dynamic_cast<CBGMListeningDlg*>(GetTopModalWindow());
    // The cast gives null when there is no top window or it is another dialog. The closing check
    // keeps the room from being closed twice.
    if (room == nullptr || room->GetFadeState() != fade_state::kNone || room->IsClosingRoom())
      return;
    rows = room->List()->TrackCount();
    room->OnCloseClicked(0);
  };
  RunMusicRoom(kRoomResumeBgm);
  // Removed before the local row count it refers to goes out of scope.
  host_.onStep = nullptr;
  // The scanned entry makes 48 out of the 47 built-in tracks of a game that is not cleared.
  EXPECT_EQ(rows, 48);
  EXPECT_TRUE(ContentMusicTracks()->empty());
  DestroyDownloadTrackLists();
}

// ---- the music assignment ---------------------------------------------------------------

class ChangeBgmDlgTest : public BgmScreensTest {
 protected:
  // A fatal failure in the base set-up returns only from that function, so it is checked for here
  // before anything is built on it.
  void SetUp() override {
    BgmScreensTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(CreateDownloadTrackLists());
    StartSound();
  }
  // Releases the lists and shuts the manager down before the base class drops the sound manager.
  // The content manager is a single shared instance, so without the shutdown a test's content
  // would carry over into the next one.
  void TearDown() override {
    DestroyDownloadTrackLists();
    dlc::DlcManager::Instance().Shutdown();
    BgmScreensTest::TearDown();
  }
  // The content of the fixture's downloadable tracks, found by the program's manager.
  void InstallContent() {
    // The files have to be on disk before the manager starts its scan, and the scan has to be over
    // before a dialog or list asks for the tracks.
    ASSERT_TRUE(fixtures::WriteDownloadTrackContent(content_.Path(), Stream()));
    dlc::DlcManager::Instance().Start(content_.Path());
    dlc::DlcManager::Instance().WaitScan();
  }
  // The dialog once its tracks are loaded and its fade has ended. A frame of the test takes
  // no time, so the step waits here for the loader's thread to be done.
  static CChangeBGMDlg* Loaded(CChangeBGMDlg& dialog) {
    // An idle thread is not enough: the dialog's own state is read again below, and if it is not
    // yet done the result is null and a later step tries again.
    if (dialog.LoaderState() == change_bgm::kLoaderRunning)
      while (dialog.Loader().IsIdle() == 0) std::this_thread::yield();
    return GetTopModalWindow() == &dialog && dialog.LoaderState() == change_bgm::kLoaderDone &&
                   dialog.GetFadeState() == fade_state::kNone
               ? &dialog
               : nullptr;
  }
  // Finds the selection even when the dialog opened it itself, and gives null until its fade has
  // ended.
  static CSelectBGMDlg* Selection() {
    auto* top = dynamic_cast<CSelectBGMDlg*>(GetTopModalWindow());
    return top != nullptr && top->GetFadeState() == fade_state::kNone ? top : nullptr;
  }
  // Reads the assignment in force, which changes as soon as a track is played in the selection,
  // not only on Confirm.
  static MusicTrackRef Assigned(std::int32_t situation) {
    MusicTrackRef track;
    GetBgmAssignment(&track.kind, &track.id, situation);
    return track;
  }
  // Downloadable rows hold their content number. Built-in rows hold 400 plus their place among the
  // candidates, counted from 1, so 401 is the first built-in candidate and not track 1.
  static std::vector<std::int32_t> Entries(const CBGMListCtrl& list) {
    std::vector<std::int32_t> entries;
    for (std::int32_t i = 0; i < bgm_rows::kRows; ++i) entries.push_back(list.Entry(i));
    return entries;
  }

  // As a member it outlives TearDown, so the folder is still there when the manager shuts down.
  DlcTestFolder content_;
};

TEST_F(ChangeBgmDlgTest, TheLoadedDialogShowsEachRowsTrackOnItsPage) {
  InstallContent();
  // Assigned before the dialog is made, so it belongs to the opening state and does not count as a
  // change when Return is clicked.
  ASSERT_TRUE(SetBgmAssignment(33, 1, fixtures::kStrategyDownloadTrack));
  CChangeBGMDlg dialog;
  std::string clanRow;
  std::string downloadRow;
  std::string pageNumber;
  bool battleHidden = false;
  bool previousHidden = false;
  std::string battlePage;
  Run(dialog, [&](std::int32_t) {
    if (Loaded(dialog) == nullptr || !battlePage.empty()) return;
    clanRow = dialog.RowText(0)->GetText();
    downloadRow = dialog.RowText(1)->GetText();
    pageNumber = dialog.PageNumber()->GetText();
    // Row 14 is the first battle row. It exists on the first page too but is hidden, so turning
    // the page is a matter of which rows are shown.
    battleHidden = dialog.RowText(14)->HasState(widget_state::kHidden);
    previousHidden = dialog.Button(change_bgm::kPreviousButton)->HasState(widget_state::kHidden);
    ClickOn(*dialog.Button(change_bgm::kNextButton));
    battlePage = dialog.PageNumber()->GetText();
    // Checked inside the callback, while the second page is still up; the click on Return follows.
    EXPECT_TRUE(dialog.RowText(0)->HasState(widget_state::kHidden));
    EXPECT_FALSE(dialog.RowText(25)->HasState(widget_state::kHidden));
    EXPECT_EQ(std::string(dialog.RowText(24)->GetText()), "Deploy: Time to March");
    ClickOn(*dialog.Button(change_bgm::kReturnButton));
  });
  EXPECT_EQ(clanRow, "Oda: Winds of Ambition");
  EXPECT_EQ(downloadRow, std::string("Takeda: ") + fixtures::kStrategyDownloadTitle);
  EXPECT_EQ(pageNumber, "1/2");
  EXPECT_EQ(battlePage, "2/2");
  EXPECT_TRUE(battleHidden);
  EXPECT_TRUE(previousHidden);
  // Nothing was changed while it was open: Return asked nothing.
  EXPECT_EQ(dialog.GetClosing(), 1);
  EXPECT_EQ(Assigned(33), (MusicTrackRef{1, fixtures::kStrategyDownloadTrack}));
}

TEST_F(ChangeBgmDlgTest, ResetGivesEveryBattleRowItsOwnTrackAndLeavesTheStrategyRows) {
  // Gives a strategy row a track that is not its own, so that a reset reaching too far would show
  // up at the end.
  ASSERT_TRUE(SetBgmAssignment(32, 0, 33));
  CChangeBGMDlg dialog;
  std::int32_t phase = 0;
  std::string changedRow;
  std::string resetRow;
  Run(
      dialog,
      [&](std::int32_t) {
        if (phase == 0 && Loaded(dialog) != nullptr) {
          ClickOn(*dialog.Button(change_bgm::kNextButton));
          // Set before the click below, which does not return until the selection closes.
          // Meanwhile this same callback is called again from inside it, and those inner calls
          // need phase 1 to reach their branches.
          phase = 1;
          ClickOn(*dialog.Button(14));  // the selection runs inside this click
          // Reached only after the inner calls have played a candidate, confirmed it and set phase
          // to 3.
          changedRow = dialog.RowText(14)->GetText();
          ClickOn(*dialog.Button(change_bgm::kResetButton));
          resetRow = dialog.RowText(14)->GetText();
          // No branch handles phase 4, so frames that run while the dialog closes do nothing.
          phase = 4;
          ClickOn(*dialog.Button(change_bgm::kConfirmButton));
        } else if (phase == 1 && Selection() != nullptr) {
          ClickOn(*Selection()->List()->Widgets().playButtons[1]);  // candidate 1: track 6
          // Confirm is left to a later step instead of being clicked in the same one that starts
          // the track.
          phase = 2;
        } else if (phase == 2 && Selection() != nullptr) {
          ClickOn(*Selection()->ConfirmButton());
          phase = 3;
        }
      },
      120);
  ASSERT_EQ(phase, 4);
  EXPECT_EQ(changedRow, "Oda: Like a Tornado");
  EXPECT_EQ(resetRow, "Oda: Winds of Hope");
  // Runs from the first battle row to the last one, each of which must hold the built-in track
  // with its own situation number.
  for (std::int32_t row = bgm_situation::kStrategyRows; row < bgm_situation::kCount; ++row) {
    const std::int32_t situation = kBgmSituations[std::size_t(row)].musicId;
    EXPECT_EQ(Assigned(situation), (MusicTrackRef{0, situation})) << row;
  }
  EXPECT_EQ(Assigned(32), (MusicTrackRef{0, 33}));
}

TEST_F(ChangeBgmDlgTest, ConfirmWritesTheBuiltInTracksAs400PlusTheirNumber) {
  // Declared before the dialog and therefore destroyed after it, so the stores are there for the
  // whole time the configuration is written and read back.
  fixtures::CTempUserStores stores;
  CChangeBGMDlg dialog;
  Run(dialog, [&](std::int32_t) {
    // The closing flag stops a second Confirm in the frames after the first.
    if (Loaded(dialog) == nullptr || dialog.GetClosing() != 0) return;
    ASSERT_TRUE(SetBgmAssignment(34, 0, 35));
    ClickOn(*dialog.Button(change_bgm::kConfirmButton));
  });
  EXPECT_EQ(dialog.GetClosing(), 1);
  CSystemConfig& config = CSystemConfig::GetInstance();
  // Built-in track 35 is stored as 400 + 35 = 435, both in the current options and in the stored
  // copy.
  EXPECT_EQ(config.GetOptions().GetMusicSlot(34), 435);
  EXPECT_EQ(config.GetStoredOptions().GetMusicSlot(34), 435);
  ASSERT_TRUE(plat::store::FileExists(kSystemConfigFileName));
  // Both copies are overwritten, so a value of 435 after loading can only have come from the file.
  config.GetOptions().SetMusicSlot(34, -1);
  config.GetStoredOptions().SetMusicSlot(34, -1);
  ASSERT_EQ(config.SystemLoad(), SystemLoadResult::Ok);
  EXPECT_EQ(config.GetStoredOptions().GetMusicSlot(34), 435);
  // Situation 3 was never touched and is written too, with its own track: 400 + 3 = 403.
  EXPECT_EQ(config.GetStoredOptions().GetMusicSlot(3), 403);
}

TEST_F(ChangeBgmDlgTest, ARightClickAfterAChangeAsksAndYesPutsTheOpeningBack) {
  CChangeBGMDlg dialog;
  std::int32_t phase = 0;
  std::string question;
  bool openAfterNo = false;
  Run(dialog, [&](std::int32_t) {
    if (phase == 0 && Loaded(dialog) != nullptr) {
      // The assignment is changed directly, without the selection, and the question still appears:
      // no click on a row is needed for the dialog to see a change.
      ASSERT_TRUE(SetBgmAssignment(35, 0, 36));
      phase = 1;
      RightClick(20, 20);
    } else if (phase == 1 && !editor_test::TopBoxText().empty()) {
      // The text is taken before answering, since the box is gone afterwards.
      question = editor_test::TopBoxText();
      editor_test::AnswerTop(false);
      phase = 2;
    } else if (phase == 2 && Loaded(dialog) != nullptr) {
      // No keeps both the dialog and the changed track. The second right click has to ask again,
      // and Yes then returns situation 35 to track 35.
      openAfterNo = Assigned(35).id == 36 && dialog.GetClosing() == 0;
      phase = 3;
      RightClick(20, 20);
    } else if (phase == 3 && !editor_test::TopBoxText().empty()) {
      editor_test::AnswerTop(true);
      phase = 4;
    }
  });
  EXPECT_EQ(phase, 4);
  EXPECT_EQ(question, fixtures::MusicRoomMessage(17582));
  EXPECT_TRUE(openAfterNo);
  EXPECT_EQ(dialog.GetClosing(), 1);
  EXPECT_EQ(Assigned(35), (MusicTrackRef{0, 35}));
}

TEST_F(ChangeBgmDlgTest, WithTheCancelOptionOffARightClickDoesNothing) {
  // The fixture's set-up turns this option on, so it is switched off after it; the tear-down puts
  // the saved options back.
  CSystemConfig::GetInstance().GetOptions().Set(43, 0);
  CChangeBGMDlg dialog;
  std::int32_t loadedAt = -1;
  bool stillOpen = false;
  Run(dialog, [&](std::int32_t step) {
    if (Loaded(dialog) == nullptr) return;
    if (loadedAt < 0) {
      loadedAt = step;
      RightClick(20, 20);
    } else if (step == loadedAt + 4) {
      stillOpen = GetTopModalWindow() == &dialog && dialog.GetClosing() == 0;
      ClickOn(*dialog.Button(change_bgm::kReturnButton));
    }
  });
  EXPECT_TRUE(stillOpen);
}

TEST_F(ChangeBgmDlgTest, TheEntryReturnsTheClosingFlag) {
  host_.onStep = [&](std::int32_t) {
    // The dialog is created inside the entry function, so it is found as the top window and the
    // clock is advanced here for its fade.
    plat::os::AdvanceTestClockMs(50);
    auto* dialog = dynamic_cast<CChangeBGMDlg*>(GetTopModalWindow());
    // Loaded also waits for the loader, and the closing flag limits the callback to one click on
    // Return.
    if (dialog != nullptr && Loaded(*dialog) != nullptr && dialog->GetClosing() == 0)
      ClickOn(*dialog->Button(change_bgm::kReturnButton));
  };
  EXPECT_EQ(RunChangeBgmDialog(), 1);
  // Taken off once the entry function has returned, so that it does not stay behind for the
  // tear-down.
  host_.onStep = nullptr;
}

// ---- the track selection ------------------------------------------------------------------

TEST_F(ChangeBgmDlgTest, AStrategySituationListsItsOwnTrackThenTheThirteenOthers) {
  struct Case {
    std::int32_t row;
    std::int32_t candidates;
    std::vector<std::int32_t> tracks;  // the built-in candidates in order
  };
  // A situation's own track is moved to the front: row 2 starts with 34, followed by 32, 33, 35
  // and so on without repeating it. The battle row has two candidates fewer, with 6 in front of 3.
  // No content is installed, so no downloadable rows appear.
  const std::vector<Case> cases = {
      {2, 14, {34, 32, 33, 35, 36, 37, 69, 70, 71, 72, 28, 29, 30, 31}},
      {15, 12, {6, 3, 9, 12, 15, 18, 57, 60, 63, 66, 2, 26}},
  };
  for (const Case& c : cases) {
    const std::int32_t situation = kBgmSituations[std::size_t(c.row)].musicId;
    CSelectBGMDlg selection(c.row, situation, StrategyDownloadTracks(), BattleDownloadTracks());
    std::vector<std::int32_t> entries;
    std::vector<std::int32_t> tracks;
    std::string firstTitle;
    std::int32_t range = 0;
    Run(selection, [&](std::int32_t) {
      if (Selection() == nullptr || !entries.empty()) return;
      const CBGMListCtrl& list = *selection.List();
      entries = Entries(list);
      firstTitle = list.Widgets().titles[0]->GetText();
      range = list.ScrollRange();
      // Entry covers only the eight rows on screen, so the whole order is read through the
      // candidate index, which counts from 0.
      for (std::int32_t p = 0; p < c.candidates; ++p) tracks.push_back(list.BuiltinCandidate(p));
      ClickOn(*selection.CancelButton());
    });
    // The same for both cases, because these are places in the candidate list; the tracks behind
    // them differ.
    EXPECT_EQ(entries, (std::vector<std::int32_t>{401, 402, 403, 404, 405, 406, 407, 408}));
    EXPECT_EQ(firstTitle, kBgmSituations[std::size_t(c.row)].defaultTitle);
    EXPECT_EQ(tracks, c.tracks) << c.row;
    // 14 candidates give 14 * 36 - 13 = 491, and 12 give 419.
    EXPECT_EQ(range, c.candidates * 36 - 13);
  }
}

TEST_F(ChangeBgmDlgTest, DownloadableCandidatesComeFirstAndPlayingOneAssignsIt) {
  InstallContent();
  // Built by hand, since no assignment dialog runs here to load the lists.
  BuildDownloadTrackLists();
  CSelectBGMDlg selection(14, 3, StrategyDownloadTracks(), BattleDownloadTracks());
  std::int32_t phase = 0;
  std::vector<std::int32_t> entries;
  std::int32_t badge = 0;
  MusicTrackRef played{};
  // These two flags start with the opposite of what is expected, so a step that never ran cannot
  // pass for a good result.
  bool confirmWhilePlaying = false;
  bool confirmAfterStop = true;
  MusicTrackRef afterStop{};
  std::size_t mark = 0;
  std::vector<SSoundCall> queued;
  Run(selection, [&](std::int32_t) {
    if (Selection() == nullptr) return;
    CBGMListCtrl& list = *selection.List();
    if (phase == 0) {
      entries = Entries(list);
      badge = list.Widgets().badgeImages[0];
      mark = Mark();
      ClickOn(*list.Widgets().playButtons[0]);
      // Playing a row assigns its track at once; Confirm only keeps it.
      played = Assigned(3);
      queued = Queues(mark);
      phase = 1;
    } else if (phase == 1) {
      // The button is looked at one step after the click, and again one step after the stop, to
      // give the selection a frame to update it.
      confirmWhilePlaying = selection.ConfirmButton()->IsEnabled();
      ClickOn(*list.Widgets().playButtons[0]);  // stop
      afterStop = Assigned(3);
      phase = 2;
    } else if (phase == 2) {
      confirmAfterStop = selection.ConfirmButton()->IsEnabled();
      ClickOn(*selection.CancelButton());
      phase = 3;
    }
  });
  ASSERT_EQ(phase, 3);
  // The two downloadable tracks take the first rows, so only six of the eight places are left for
  // built-in candidates, numbered from 401 again.
  EXPECT_EQ(entries, (std::vector<std::int32_t>{fixtures::kBattleDownloadTrack,
                                                fixtures::kLetterPackDownloadTrack, 401, 402, 403,
                                                404, 405, 406}));
  EXPECT_EQ(badge, -1);  // pack "14" has no picture
  EXPECT_EQ(played, (MusicTrackRef{1, fixtures::kBattleDownloadTrack}));
  ASSERT_FALSE(queued.empty());
  EXPECT_EQ(queued.back().channel, 1) << "the downloadable stream was queued";
  EXPECT_TRUE(confirmWhilePlaying);
  EXPECT_FALSE(confirmAfterStop);
  // Stopping ends the sound but leaves the assignment as it was; it takes Cancel to undo it.
  EXPECT_EQ(afterStop, (MusicTrackRef{1, fixtures::kBattleDownloadTrack}));
  // Cancel put the opening's assignment back and started the menu music.
  EXPECT_EQ(Assigned(3), (MusicTrackRef{0, 3}));
  EXPECT_EQ(GetCurrentBgm(), select_bgm::kMenuMusic);
}

TEST_F(ChangeBgmDlgTest, ConfirmKeepsTheSecondOfTwoPlayedRowsAndScrollingKeepsItsButtonOn) {
  CSelectBGMDlg selection(0, 32, StrategyDownloadTracks(), BattleDownloadTracks());
  std::int32_t phase = 0;
  std::vector<bool> litAway;
  std::vector<bool> litBack;
  // Kept as a lambda because the buttons are read twice, before and after scrolling back.
  const auto lit = [&] {
    std::vector<bool> out;
    for (image_button* b : selection.List()->Widgets().playButtons) out.push_back(b->IsChecked());
    return out;
  };
  Run(selection, [&](std::int32_t) {
    if (Selection() == nullptr) return;
    CBGMListCtrl& list = *selection.List();
    if (phase == 0) {
      // Starting a second row without stopping the first must move both the lit button and the
      // assignment to the second.
      ClickOn(*list.Widgets().playButtons[1]);  // 33
      ClickOn(*list.Widgets().playButtons[3]);  // 35
      list.Widgets().scrollBar->ScrollTo(list.ScrollRange());
      litAway = lit();
      list.Widgets().scrollBar->ScrollTo(0);
      litBack = lit();
      phase = 1;
    } else if (phase == 1 && selection.ConfirmButton()->IsEnabled()) {
      ClickOn(*selection.ConfirmButton());
      phase = 2;
    }
  });
  ASSERT_EQ(phase, 2);
  // The last page starts at candidate 6: the played candidate 3 is not shown.
  EXPECT_EQ(litAway, std::vector<bool>(8, false));
  EXPECT_EQ(litBack, (std::vector<bool>{false, false, false, true, false, false, false, false}));
  // Situation 32 keeps candidate 3, which is track 35, and not track 33 from the first click.
  EXPECT_EQ(Assigned(32), (MusicTrackRef{0, 35}));
}

// ---- the music room drawn ------------------------------------------------------------------

constexpr std::int32_t kRoomPixelWidth = 1280;
constexpr std::int32_t kRoomPixelHeight = 720;

// Built on the pixel fixture and not on BgmScreensTest, so no music folder or recording sound
// manager is set up; the room is only laid out and drawn.
class BgmRoomPixels : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest,
                                                        kRoomPixelWidth, kRoomPixelHeight> {
 protected:
  // The start-up row holds the room's title, its row icon and the pack pictures, each in a
  // colour of its own.
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    std::map<uint32_t, std::vector<uint8_t>> packs;
    fixtures::AddStartupResourceEntries(packs);
    return packs;
  }
  // Gives the colour that the start-up files use for a picture number, so a single pixel is enough
  // to tell which picture was drawn.
  static ui_pixel_test::Rgb Colour(std::int32_t picture) {
    return ui_pixel_test::Channels(fixtures::StartupPictureColour(picture));
  }
};

TEST_F(BgmRoomPixels, TheTitleAndADownloadableRowsPackPictureAreDrawn) {
  MakeRoot(kRoomPixelWidth, kRoomPixelHeight);
  const DownloadTrackList tracks = {RoomTrack(42, "Long Road", 31412)};
  CBGMListeningDlg room(kRoomResumeBgm, tracks);
  // Run is not used here: the room is pushed, initialized and updated by hand, so it stays open
  // while its frame is captured.
  PushModalWindow(&room);
  room.Initialize();
  // Allows at most 8 updates of 50 ms, 400 ms in all, so a fade that never ends fails the
  // assertion below instead of hanging the test.
  for (std::int32_t i = 0; i < 8 && room.GetFadeState() != fade_state::kNone; ++i) {
    plat::os::AdvanceTestClockMs(50);
    UpdateWidgets(0);
  }
  ASSERT_EQ(room.GetFadeState(), fade_state::kNone);
  CBGMList& list = *room.List();
  list.Widgets().scrollBar->ScrollTo(list.ScrollRange());
  // 47 built-in tracks and one downloadable make 48, so the last page starts at index 40 and its
  // last row is the downloadable one.
  ASSERT_EQ(list.Row(7), (MusicTrackRef{1, 42}));
  const ui_pixel_test::PixelFrame frame = Frame("music_room", 0xFF000000u);
  struct Probe {
    const widget* picture;
    std::int32_t image;
  };
  const picture_widget* title = room.Title();
  ASSERT_NE(title, nullptr);
  // Three pictures are probed: the room's title, the pack picture of the downloadable row and that
  // row's icon.
  for (const Probe& probe : {Probe{title, 31428}, Probe{list.Widgets().badges[7], 31412},
                             Probe{list.Widgets().icons[7], 31469}}) {
    SCOPED_TRACE(probe.image);
    // Three pixels in from the corner in both directions, to sample inside the picture and not on
    // its edge.
    const CPoint at = probe.picture->GetAbsolutePosition() + CPoint(3, 3);
    EXPECT_TRUE(ui_pixel_test::Near(frame.At(at.x, at.y), Colour(probe.image), 2));
  }
  // A built-in row shows no badge: the row frame's colour lies under its place.
  const CPoint empty = list.Widgets().badges[0]->GetAbsolutePosition() + CPoint(3, 3);
  // Row 0 of this page is a built-in track, so a badge left over there from another row would be
  // caught.
  EXPECT_FALSE(ui_pixel_test::Near(frame.At(empty.x, empty.y), Colour(31412), 2));
  // The window stack refers to this local room, so it is taken off before the room is destroyed.
  PopModalWindow(&room);
}

}  // namespace
