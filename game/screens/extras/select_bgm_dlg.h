// The track selection of one music situation: CSelectBGMDlg lists, in CBGMListCtrl, the
// group's downloadable tracks, then the situation's own track and the group's other built-in
// tracks, eight rows at a time. Playing a row gives the situation that track at once and plays
// the situation; Confirm keeps the last played one, Cancel and a cancelling right click put
// the assignment of the opening back. The menu music starts again either way.
#pragma once

#include <cstdint>

#include "game/resource/download_track_list.h"
#include "game/screens/extras/bgm_track_rows.h"
#include "game/ui/dialogs/fade_dialog_base.h"

class CGuideMessageBar;
class frame_widget;
class image_button;

namespace select_bgm {
inline constexpr std::int32_t kListTypeId = 415;
// A row entry: a content item 0..399, or 401 + p for the built-in candidate at position p.
inline constexpr std::int32_t kBuiltinEntryBase = 401;
inline constexpr std::int32_t kNoEntry = -1;
inline constexpr std::int32_t kMenuMusic = 1;
inline constexpr std::int32_t kFadeMs = 2'000;
inline constexpr std::int32_t kGuideText = 19590;
inline constexpr std::int32_t kConfirmIndex = 0;
inline constexpr std::int32_t kCancelIndex = 1;
}  // namespace select_bgm

class CBGMListCtrl final : public widget {
 public:
  CBGMListCtrl(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
               std::int32_t rowHeight, std::int32_t candidates, std::int32_t battleGroup,
               std::int32_t situation, const DownloadTrackList* strategy,
               const DownloadTrackList* battle);

  std::int32_t GetTypeId() const override { return select_bgm::kListTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == select_bgm::kListTypeId || widget::IsKindOf(id);
  }
  void Initialize() override;
  void OnMouseWheel(const input_event& event) override;

  // The built-in candidate at position p: the situation first, then the group's other tracks;
  // past the end the situation again.
  std::int32_t BuiltinCandidate(std::int32_t position) const;
  void FillRows(std::int32_t first);
  void OnScroll();
  void OnRowPlay(std::int32_t row);
  void OnRowStop(std::int32_t row);

  std::int32_t Entry(std::int32_t row) const { return rows_[std::size_t(row)]; }
  std::int32_t Selected() const { return selected_; }
  bool IsPlaying() const { return playing_ != 0; }
  std::int32_t FirstRow() const { return firstRow_; }
  std::int32_t ScrollRange() const { return scrollRange_; }
  const BgmTrackRows& Widgets() const { return widgets_; }

 private:
  const DownloadTrackList* GroupList() const;

  BgmTrackRows widgets_;
  std::int32_t battleGroup_;
  std::int32_t rowHeight_;
  std::array<std::int32_t, bgm_rows::kRows> rows_{};
  std::int32_t selected_ = select_bgm::kNoEntry;
  std::int32_t situation_;
  const DownloadTrackList* strategy_;
  const DownloadTrackList* battle_;
  std::int32_t firstRow_ = 0;
  std::int32_t scrollRange_;
  std::int32_t playing_ = 0;
};

class CSelectBGMDlg final : public fade_dialog_base {
 public:
  CSelectBGMDlg(std::int32_t row, std::int32_t situation, const DownloadTrackList* strategy,
                const DownloadTrackList* battle);

  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override {
    return id == -1 || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  // Confirm is enabled while a row plays; the guide text once the fade has ended.
  void Update() override;
  void OnMouseWheel(const input_event& event) override;
  void OnRButtonUp(const input_event& event) override;

  void OnButtonClicked(std::int32_t index);

  CBGMListCtrl* List() const { return list_; }
  image_button* ConfirmButton() const { return confirm_; }
  image_button* CancelButton() const { return cancel_; }
  CGuideMessageBar* GuideBar() const { return guideBar_; }
  bool IsClosingSelection() const { return closing_ != 0; }

 private:
  void RestoreAssignment() const;

  frame_widget* panel_ = nullptr;
  image_button* confirm_ = nullptr;
  image_button* cancel_ = nullptr;
  CGuideMessageBar* guideBar_ = nullptr;
  std::int32_t guideShown_ = 0;
  CBGMListCtrl* list_ = nullptr;
  std::int32_t battleGroup_;
  std::int32_t savedKind_ = 0;
  std::int32_t savedId_ = 0;
  std::int32_t situation_;
  std::int32_t closing_ = 0;
  const DownloadTrackList* strategy_;
  const DownloadTrackList* battle_;
};
