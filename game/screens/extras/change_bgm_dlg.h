// CChangeBGMDlg: the music assignment of the title's settings. It lists the 26 music
// situations on a strategy and a battle page with the track each one plays, opens the track
// selection for one situation at a time (every choice applies at once to the sound
// manager's assignments), resets a page to the situations' own tracks, stores the
// assignments in the system configuration and writes it on Confirm, and puts the opening's
// assignments back on Return or a cancelling right click. The downloadable tracks are read
// on a job thread while the start-up root shows its busy state; the dialog shows once they
// are there.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/extras/change_bgm_situations.h"
#include "game/ui/dialogs/fade_dialog_base.h"
#include "lib/owinsys/system/job_thread.h"

class bar_frame_widget;
class CGuideMessageBar;
class frame_widget;
class framed_text_widget;
class image_button;
class picture_widget;

namespace change_bgm {
inline constexpr std::int32_t kConfirmButton = 26;
inline constexpr std::int32_t kReturnButton = 27;
inline constexpr std::int32_t kNextButton = 28;
inline constexpr std::int32_t kPreviousButton = 29;
inline constexpr std::int32_t kResetButton = 30;
inline constexpr std::int32_t kButtons = 31;
inline constexpr std::int32_t kFadeMs = 2'000;
inline constexpr std::int32_t kGuideText = 19589;
inline constexpr std::int32_t kChangeGuideText = 19587;
inline constexpr std::int32_t kStrategyResetGuide = 19979;
inline constexpr std::int32_t kBattleResetGuide = 19980;
inline constexpr std::int32_t kDiscardQuestion = 17582;
inline constexpr std::int32_t kDescriptionWidth = 500;
inline constexpr std::int32_t kDescriptionFontSize = 18;
// The loader's states.
inline constexpr std::int32_t kLoaderIdle = 0;
inline constexpr std::int32_t kLoaderRunning = 1;
inline constexpr std::int32_t kLoaderDone = 2;
}  // namespace change_bgm

class CChangeBGMDlg final : public fade_dialog_base {
 public:
  // Empties the downloadable lists and takes the snapshot of the 26 assignments.
  CChangeBGMDlg();
  // Stops the loader first.
  ~CChangeBGMDlg() override;

  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override {
    return id == -1 || fade_dialog_base::IsKindOf(id);
  }
  // Builds the pages and stays hidden until the tracks are loaded.
  void Initialize() override;
  void Finalize() override;
  // Runs the loader, then the guide text and the base's update.
  void Update() override;
  void OnRButtonUp(const input_event& event) override;

  // Some situation's assigned id differs from the snapshot's (the kinds are not compared).
  bool HasChanges() const;
  void SetPage(std::int32_t page);
  void UpdateSituationRow(std::int32_t situation);
  void FillAssignedRows();
  void OnButtonClicked(std::int32_t index);
  void OnButtonEnter(std::int32_t index);
  void OnButtonLeave(std::int32_t index);

  // 1 once the dialog has decided to close (the settings menu's result code).
  std::int32_t GetClosing() const { return closing_; }
  std::int32_t GetPage() const { return page_; }
  std::int32_t LoaderState() const { return loaderState_; }
  CJobThread& Loader() { return loader_; }
  image_button* Button(std::int32_t index) const { return buttons_[std::size_t(index)]; }
  // Row r's text and badge (row = situation row 0..25).
  framed_text_widget* RowText(std::int32_t row) const { return labels_[std::size_t(row)]; }
  picture_widget* RowBadge(std::int32_t row) const { return pictures_[std::size_t(row) + 1]; }
  bar_frame_widget* RowBar(std::int32_t row) const { return bars_[std::size_t(row) + 1]; }
  framed_text_widget* Description() const { return labels_[kDescriptionLabel]; }
  framed_text_widget* PageNumber() const { return labels_[kPageNumberLabel]; }
  framed_text_widget* PageCaption(std::int32_t page) const {
    return labels_[kStrategyCaptionLabel + std::size_t(page)];
  }
  CGuideMessageBar* GuideBar() const { return guideBar_; }
  frame_widget* Panel() const { return panel_; }

 private:
  static constexpr std::size_t kDescriptionLabel = 26;
  static constexpr std::size_t kStrategyCaptionLabel = 27;
  static constexpr std::size_t kPageNumberLabel = 29;

  struct Snapshot {
    std::int32_t kind = 0;
    std::int32_t id = 0;
    std::int32_t situation = 0;
  };

  void BuildRow(std::int32_t row);
  void ShowRow(std::int32_t row, std::int32_t kind, std::int32_t id);
  void RestoreSnapshot();
  void ChangeSituation(std::int32_t row);
  void SetGuide(std::int32_t message);
  bool GuideReady() const;

  frame_widget* panel_ = nullptr;
  std::array<frame_widget*, 2> frames_{};
  std::array<bar_frame_widget*, bgm_situation::kCount + 1> bars_{};
  std::array<picture_widget*, bgm_situation::kCount + 1> pictures_{};
  std::array<image_button*, change_bgm::kButtons> buttons_{};
  std::array<framed_text_widget*, 30> labels_{};
  CGuideMessageBar* guideBar_ = nullptr;
  std::int32_t changingKind_ = 0;
  std::int32_t changingId_ = 0;
  std::int32_t changingSituation_ = -1;
  std::array<Snapshot, bgm_situation::kCount> snapshot_{};
  std::int32_t guideShown_ = 0;
  std::int32_t closing_ = 0;
  std::int32_t page_ = 0;
  CJobThread loader_;
  std::int32_t loaderState_ = change_bgm::kLoaderIdle;
};
