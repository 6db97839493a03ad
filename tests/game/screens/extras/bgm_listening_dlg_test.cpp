// The music room: the built-in tracks in the room's order (51 only once the game is
// cleared) followed by the downloadable ones, the last page, the play buttons that start and
// stop tracks on the music stream (the two-part file's first part for 44), the restart of
// tracks 0 and 51 only with music on, and the music of the opening started again however
// the room closes.
#include "game/screens/extras/bgm_listening_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/resource/download_track_list.h"
#include "game/screens/extras/bgm_menu_entries.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/dialog_base.h"
#include "game/ui/lists/scrollbar.h"
#include "tests/game/screens/extras/bgm_screens_fixture.h"

namespace {

using bgm_test::BgmScreensTest;

// Built-in track number handed to each room here as the music to resume; the way-out test expects
// this track to be queued on closing.
constexpr std::int32_t kRoomResumeBgm = 1;

// strncpy pads a shorter title with zeros and leaves the last byte as the default entry has it. An
// image of -1 is passed for a track without a pack picture.
DownloadTrackEntry RoomTrack(std::int32_t item, const char* title, std::int32_t image) {
  DownloadTrackEntry entry;
  entry.contentIndex = item;
  std::strncpy(entry.title.data(), title, entry.title.size() - 1);
  entry.packImage = image;
  return entry;
}

// The tests drive a modal room through a per-frame callback: it waits for Ready, acts, copies what
// it saw into locals and closes the room, and most checks run after Run returns. The callback can
// be called again once its work is done, so it needs a guard, such as a filled vector or a phase
// number.
class BgmListeningDlgTest : public BgmScreensTest {
 protected:
  // Null while the room is fading or another window is on top, which makes a callback skip that
  // frame.
  static CBGMListeningDlg* Ready(CBGMListeningDlg& room) {
    return GetTopModalWindow() == &room && room.GetFadeState() == fade_state::kNone ? &room
                                                                                    : nullptr;
  }
  static std::vector<MusicTrackRef> Rows(const CBGMList& list) {
    std::vector<MusicTrackRef> rows;
    for (std::int32_t i = 0; i < bgm_rows::kRows; ++i) rows.push_back(list.Row(i));
    return rows;
  }
  // Kind 0 marks a built-in track and goes with its track number; downloadable rows are kind 1
  // with the entry's content index.
  static std::vector<MusicTrackRef> BuiltIn(std::initializer_list<std::int32_t> ids) {
    std::vector<MusicTrackRef> rows;
    for (std::int32_t id : ids) rows.push_back({0, id});
    return rows;
  }
  // The index is the row on screen, not the track, so the same playing track gives another result
  // after scrolling.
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
  const std::vector<Case> cases = {
      {false, 47, BuiltIn({63, 66, 69, 70, 71, 72, 73, 74})},
      {true, 48, BuiltIn({66, 69, 70, 71, 72, 73, 74, 51})},
  };
  for (const Case& c : cases) {
    // Set before the room exists, so that the list it builds already knows whether track 51
    // belongs to it.
    SetCleared(c.cleared);
    CBGMListeningDlg room(kRoomResumeBgm, {});
    std::vector<MusicTrackRef> first;
    std::vector<MusicTrackRef> last;
    std::int32_t range = 0;
    std::int32_t count = 0;
    std::string title;
    Run(room, [&](std::int32_t) {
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
    // Each track counts 36, less 13 at the end: 47 * 36 - 13 = 1679 and 48 * 36 - 13 = 1715.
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
    // With 47 built-in tracks and 2 downloadable ones the last page starts at index 41, so 69 to
    // 74 fill rows 0 to 5 and the downloadable ones rows 6 and 7.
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
      // A fatal assertion here leaves only the callback; phase then stays 0 and the check after
      // Run ends the test.
      ASSERT_EQ(list.Row(0), (MusicTrackRef{0, 44}));
      mark = Mark();
      ClickOn(*list.Widgets().playButtons[0]);
      mode = GetBgmStream()->PlayMode();
      // Read before the next click, which starts track 45 and would add to the single call
      // expected here.
      played = Queues(mark);
      ClickOn(*list.Widgets().playButtons[1]);  // track 45: only its row is on
      litAfterOther = Lit(list);
      // A fresh mark leaves out whatever was logged while switching from 44 to 45, so only the
      // stop made by the second click is looked at.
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
  // One sound manager serves all three passes and its log keeps growing, hence a new mark in each
  // pass.
  for (const Way way : {Way::kCloseButton, Way::kRightClick, Way::kBackspace}) {
    CBGMListeningDlg room(kRoomResumeBgm, {});
    std::size_t mark = 0;
    bool asked = false;
    Run(room, [&](std::int32_t) {
      if (asked || Ready(room) == nullptr) return;
      asked = true;
      // Playing track 3 first puts other music on the stream, so the resume track has to be queued
      // anew on the way out.
      ClickOn(*room.List()->Widgets().playButtons[3]);
      mark = Mark();
      if (way == Way::kCloseButton) ClickOn(*room.CloseButton());
      if (way == Way::kRightClick) RightClick(20, 20);
      if (way == Way::kBackspace) PressKey(8);
    });
    const std::vector<SSoundCall> queued = Queues(mark);
    ASSERT_FALSE(queued.empty()) << int(way);
    EXPECT_EQ(queued.back().path, TrackPath(kRoomResumeBgm).string()) << int(way);
    EXPECT_EQ(queued.back().fade_ms, 2'000) << int(way);
    EXPECT_EQ(GetBgmStream()->PlayMode(), CBgmStream::kModeByMusicId);
    EXPECT_FALSE(room.HasState(widget_state::kModalRunning));
  }
}

TEST_F(BgmListeningDlgTest, TrackZeroIsQueuedAgainWhenItEndsOnlyWithMusicOn) {
  for (const bool music : {true, false}) {
    StartSound(music);
    CBGMListeningDlg room(kRoomResumeBgm, {});
    std::int32_t step0 = -1;
    std::size_t mark = 0;
    std::size_t again = 0;
    Run(room, [&](std::int32_t step) {
      if (Ready(room) == nullptr) return;
      if (step0 < 0) {
        step0 = step;
        ClickOn(*room.List()->Widgets().playButtons[0]);  // track 0
        // The track ends: nothing is queued or playing on the stream any more.
        GetBgmStream()->Stop(0);
        // Taken after the stop, so that only what the following frames queue is counted.
        mark = Mark();
      } else if (step == step0 + 5) {
        // Counted before closing, because closing queues the resume music as well.
        again = Queues(mark).size();
        room.OnCloseClicked(0);
      }
    });
    if (music) {
      ASSERT_GE(again, 1u);
      EXPECT_EQ(Queues(mark)[0].path, TrackPath(0).string());
    } else {
      EXPECT_EQ(again, 0u) << "music off queues nothing per frame";
    }
    // StartSound builds the new manager before the pointer lets go of the old one; the reset keeps
    // two from existing at once.
    sound_.reset();
  }
}

TEST_F(BgmListeningDlgTest, WithoutASoundManagerThePlayButtonsStillSwitch) {
  // StartSound is not called, so sound_ stays null and the lit button depends on the list alone.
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
    // RunMusicRoom makes its own room, so the callback has to find it as the top window, and it
    // moves the test clock by hand to let the fade end.
    plat::os::AdvanceTestClockMs(50);
    auto* room = dynamic_cast<CBGMListeningDlg*>(GetTopModalWindow());
    if (room == nullptr || room->GetFadeState() != fade_state::kNone || room->IsClosingRoom())
      return;
    rows = room->List()->TrackCount();
    room->OnCloseClicked(0);
  };
  RunMusicRoom(kRoomResumeBgm);
  // The callback refers to the local row count, so it is taken off before that goes out of scope.
  host_.onStep = nullptr;
  // 47 built-in tracks, as the game is not cleared, plus the one scanned entry.
  EXPECT_EQ(rows, 48);
  EXPECT_TRUE(ContentMusicTracks()->empty());
  DestroyDownloadTrackLists();
}

}  // namespace
