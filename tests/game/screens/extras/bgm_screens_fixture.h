// The music screens' tests: the HUD dialogs' frame with the music screens' message texts, the
// recording sound manager with music on (or off) over a music folder holding every built-in
// track (the two-part files as two streams one after the other), and the options as the
// test leaves them put back.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fixtures/msg/music_room_messages.h"
#include "fixtures/sound/stream_file_builder.h"
#include "game/core/sound/sound_manager.h"
#include "game/resource/msg_data.h"
#include "game/save/system_config.h"
#include "game/ui/controls/image_button.h"
#include "sound/stream/music_table.h"
#include "tests/game/core/sound/recording_sound_manager.h"
#include "tests/game/screens/dialogs/dialogs_fixture.h"
#include "tests/game/screens/editor/officer_editor_boxes.h"

namespace bgm_test {

class BgmScreensTest : public dialogs_test::DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(fixtures::WriteMusicRoomMessageData(messages_.Path()));
    ASSERT_EQ(CMsgData::Instance().Load(messages_.Path()), MsgLoadError::None);
    saved_ = CSystemConfig::GetInstance().GetOptions();
    CSystemConfig::GetInstance().GetOptions().Set(43, 1);
  }
  void TearDown() override {
    sound_.reset();
    CSystemConfig::GetInstance().SetOptions(saved_);
    DialogsTest::TearDown();
  }

  // The sound manager, music on or off, over the music folder.
  void StartSound(bool music = true) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                         ("hz_bgm_screens_" + std::to_string(::getpid()));
    sound_ = std::make_unique<sound_test::RecordingSoundManager>(folder, 70, music);
    ASSERT_TRUE(sound_->Started());
    std::set<std::string> written;
    for (const obsl::SMusicTrack& track : obsl::MusicTracks()) {
      const std::filesystem::path path = TrackPath(track.id);
      if (!written.insert(path.string()).second) continue;
      fixtures::Bytes bytes = Stream();
      if (track.id >= 44 && track.id <= 47) {
        const fixtures::Bytes second = Stream();
        bytes.insert(bytes.end(), second.begin(), second.end());
      }
      ASSERT_TRUE(fixtures::WriteSoundFixtureFile(path, bytes));
    }
  }
  std::filesystem::path TrackPath(std::int32_t id) const {
    const obsl::SMusicTrack* track = obsl::FindMusicTrack(id);
    return sound_->Folder() / (track->edition_folder != 0 ? "BGM_ZV" : "BGM") / track->file;
  }
  static fixtures::Bytes Stream() {
    return fixtures::BuildWav(
        fixtures::TestSignalWav(4'800, 2, 48'000, fixtures::WavSampleKind::kInt16));
  }
  // The music queues since the mark.
  std::vector<SSoundCall> Queues(std::size_t from = 0) const {
    return sound_->Log().Of(ESoundCall::kQueueMusic, from);
  }
  std::size_t Mark() const { return sound_->Log().Mark(); }
  void RightClick(std::int32_t x, std::int32_t y) {
    PostMouse(toolkit_test::win::WM_RBUTTONDOWN, x, y, toolkit_test::win::MK_RBUTTON);
    PostMouse(toolkit_test::win::WM_RBUTTONUP, x, y);
    Pump();
  }
  static void SetCleared(bool cleared) {
    CSystemConfig::GetInstance().GetOptions().SetEndingByte(cleared ? 1 : 0);
  }

  std::unique_ptr<sound_test::RecordingSoundManager> sound_;

 private:
  fixtures::CTempFolder messages_;
  CSystemOptions saved_;
};

}  // namespace bgm_test
