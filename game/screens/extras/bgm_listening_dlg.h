// The music room: CBGMListeningDlg, the dialog of the title's extras, and CBGMList, its
// list of the built-in tracks in the room's order followed by the downloadable tracks, eight
// rows at a time, each with a play button that starts or stops its track on the sound
// manager's music stream. The room fades the music out on entry and starts the music that
// was playing again when it closes.
#pragma once

#include <cstdint>

#include "game/resource/download_track_list.h"
#include "game/screens/extras/bgm_track_rows.h"
#include "game/screens/extras/bgm_track_tables.h"
#include "game/ui/dialogs/fade_dialog_base.h"

class CGuideMessageBar;
class frame_widget;
class image_button;
class picture_widget;

namespace music_room {
inline constexpr std::int32_t kFadeMs = 2'000;
inline constexpr std::int32_t kGuideText = 19680;
// Tracks 0 and 51 are started again whenever they end.
inline constexpr std::int32_t kRestartedTracks[] = {0, 51};
}  // namespace music_room

// The built-in tracks listed now: 47, or 48 once the game has been cleared.
std::int32_t MusicRoomBuiltinCount();

class CBGMList final : public widget {
 public:
  CBGMList(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
           std::int32_t rowHeight, std::int32_t trackCount, const DownloadTrackList& tracks);

  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override { return id == -1 || widget::IsKindOf(id); }
  void Initialize() override;
  // Restarts track 0 or 51 when it has ended, while music is on.
  void Update() override;
  void OnMouseWheel(const input_event& event) override;

  void OnRowPlay(std::int32_t row);
  void OnRowStop(std::int32_t row);
  void OnScroll();
  // Moves the top track by delta places in the whole list, kept within it.
  void MoveTop(std::int32_t delta);
  void RefillRows();
  void PlayBuiltinTrack(std::int32_t musicId);
  void PlayDownloadTrack(std::int32_t contentIndex);

  // The track at a place of the whole list; none past either end.
  MusicTrackRef TrackAt(std::int32_t index) const;
  std::int32_t TrackCount() const;
  MusicTrackRef Row(std::int32_t row) const { return rows_[std::size_t(row)]; }
  MusicTrackRef Top() const { return top_; }
  MusicTrackRef Current() const { return current_; }
  std::int32_t FirstRow() const { return firstRow_; }
  std::int32_t ScrollRange() const { return scrollRange_; }
  const BgmTrackRows& Widgets() const { return widgets_; }
  const DownloadTrackList& Tracks() const { return tracks_; }

 private:
  std::int32_t IndexOf(const MusicTrackRef& track) const;

  std::array<MusicTrackRef, bgm_rows::kRows> rows_{};
  MusicTrackRef top_{music_room::kBuiltinKind, 0};
  BgmTrackRows widgets_;
  std::int32_t rowHeight_;
  MusicTrackRef current_ = music_room::kNoTrack;
  DownloadTrackList tracks_;
  std::int32_t firstRow_ = 0;
  std::int32_t scrollRange_;
};

class CBGMListeningDlg final : public fade_dialog_base {
 public:
  CBGMListeningDlg(std::int32_t resumeBgm, const DownloadTrackList& tracks);

  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override {
    return id == -1 || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  // Starts the music of the opening again and forgets the room's tracks.
  void Finalize() override;
  // The guide text once the opening fade has ended.
  void Update() override;
  void OnMouseWheel(const input_event& event) override;
  void OnRButtonUp(const input_event& event) override;

  void OnCloseClicked(std::int32_t index);

  CBGMList* List() const { return list_; }
  image_button* CloseButton() const { return closeButton_; }
  CGuideMessageBar* GuideBar() const { return guideBar_; }
  frame_widget* Panel() const { return panel_; }
  picture_widget* Title() const { return title_; }
  bool IsClosingRoom() const { return closing_ != 0; }
  std::int32_t ResumeBgm() const { return resumeBgm_; }
  const DownloadTrackList& Tracks() const { return tracks_; }

 private:
  frame_widget* panel_ = nullptr;
  picture_widget* title_ = nullptr;
  image_button* closeButton_ = nullptr;
  CGuideMessageBar* guideBar_ = nullptr;
  CBGMList* list_ = nullptr;
  std::int32_t closing_ = 0;
  std::int32_t resumeBgm_;
  std::int32_t guideShown_ = 0;
  DownloadTrackList tracks_;
};
