// CBushouEditDlg: the officer editor's sheet. It shows one edit record as captioned rows on
// three display pages and offers a button per group of values, each opening the group's page
// on a copy of the record; only a page's OK writes its group back. The sheet serves the
// registered officers of the store (mode 0), the historical officers (mode 1) and the officers
// of the running game (mode 2), where it makes inactive what that officer may not change. OK
// is active while both names are set and the record differs from where it started; Cancel
// after a change asks first.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/save/edit_bushou_data.h"
#include "game/save/scenario_header.h"
#include "game/screens/editor/bushou_edit_widgets.h"
#include "game/ui/dialogs/fade_dialog_base.h"

class CBushou;
class CBushouJoutaiList;
class bar_frame_widget;
class CEditBushouStore;
class framed_text_widget;
class picture_widget;
class frame_widget;
class image_button;
class text_widget;

namespace bushou_edit_dlg {
inline constexpr int32_t kTypeId = 418;
inline constexpr int32_t kRowCount = 28;
inline constexpr int32_t kButtonCount = 13;
inline constexpr int32_t kTraitRows = 20;
// The row of the officer's voice.
inline constexpr int32_t kVoiceRow = 4;
inline constexpr int32_t kPageCount = 3;
// Buttons.
inline constexpr int32_t kFace = 0;
inline constexpr int32_t kName = 1;
inline constexpr int32_t kBirth = 2;
inline constexpr int32_t kPersonality = 3;
inline constexpr int32_t kTactic = 4;
inline constexpr int32_t kLifespan = 5;
inline constexpr int32_t kCondition = 6;
inline constexpr int32_t kAbilities = 7;
inline constexpr int32_t kBio = 8;
inline constexpr int32_t kPrevPage = 9;
inline constexpr int32_t kNextPage = 10;
inline constexpr int32_t kOk = 11;
inline constexpr int32_t kCancel = 12;
// Modes.
inline constexpr int32_t kRegistered = 0;
inline constexpr int32_t kHistorical = 1;
inline constexpr int32_t kRunningGame = 2;
}  // namespace bushou_edit_dlg

class CBushouEditDlg final : public fade_dialog_base {
 public:
  CBushouEditDlg();

  int32_t GetTypeId() const override { return bushou_edit_dlg::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == bushou_edit_dlg::kTypeId || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  void OnCancel() override;

  // The record to edit (null: a new officer), and the store (mode 0).
  void Setup(int32_t mode, const CEditBushouData* record, CEditBushouStore* store);
  // The installed scenarios the sheet shows the officer in (read from the data when none).
  void SetScenarios(std::vector<CScenarioHeader> headers) { scenarios_ = std::move(headers); }
  void GetResult(CEditBushouData& record) const { record = working_; }
  const CEditBushouData& Working() const { return working_; }
  CEditBushouData& MutableWorking() { return working_; }
  int32_t GetMode() const { return mode_; }

  // Both names set and the record changed.
  bool IsComplete() const;
  void ShowPage(int32_t page);
  int32_t GetPage() const { return page_; }
  void RefreshSheet();
  // Cancel: asks when something changed; false when the player kept the sheet open.
  bool TryCancel();

  image_button* GetButton(int32_t n) const { return buttons_[static_cast<std::size_t>(n)]; }
  framed_text_widget* GetRowValue(int32_t row) const {
    return values_[static_cast<std::size_t>(row)];
  }
  widget* GetRowPlate(int32_t row) const { return plates_[static_cast<std::size_t>(row)]; }
  framed_text_widget* GetTraitName(int32_t i) const {
    return trait_names_[static_cast<std::size_t>(i)];
  }
  int32_t GetTraitRowsUsed() const { return trait_rows_used_; }
  const char* GetPageIndicator() const;
  const CBushouEditGuidePanel& GuidePanel() const { return guide_; }
  widget* GetFrame() const { return frame_; }
  CBushouJoutaiList* GetStatusList() const { return status_; }
  // The working record's face (its L picture through the 214 x 214 portrait style).
  picture_widget* GetFace() const { return face_; }
  // The world officer the sheet edits (mode 2), else null.
  CBushou* GetWorldOfficer() const;

 private:
  void OnButton(int32_t n);
  void OnButtonEnter(int32_t n);
  void ApplyModeLimits();
  void RefreshTraits();
  void SetRowShown(int32_t row, bool shown);
  bool YearsHidden() const;
  // Runs a page on the working record; refreshes after OK.
  template <class Page>
  void RunPage(Page& page);

  CBushouEditGuidePanel guide_;
  CEditBushouData working_;
  CEditBushouData reference_;
  bool has_reference_ = false;
  CEditBushouStore* store_ = nullptr;
  // The installed scenarios (the years page's age rows).
  std::vector<CScenarioHeader> scenarios_;
  int32_t mode_ = -1;
  int32_t page_ = 0;
  bool guide_shown_ = false;
  widget* frame_ = nullptr;
  frame_widget* bio_panel_ = nullptr;
  CBushouJoutaiList* status_ = nullptr;
  picture_widget* face_ = nullptr;
  std::array<image_button*, bushou_edit_dlg::kButtonCount> buttons_{};
  std::array<widget*, bushou_edit_dlg::kRowCount> plates_{};
  std::array<framed_text_widget*, bushou_edit_dlg::kRowCount> captions_{};
  std::array<framed_text_widget*, bushou_edit_dlg::kRowCount> values_{};
  std::array<bar_frame_widget*, bushou_edit_dlg::kTraitRows> trait_plates_{};
  std::array<framed_text_widget*, bushou_edit_dlg::kTraitRows> trait_names_{};
  int32_t trait_rows_used_ = 0;
  framed_text_widget* indicator_ = nullptr;
  std::array<bool, bushou_edit_dlg::kButtonCount> inactive_{};
  std::array<bool, bushou_edit_dlg::kRowCount> row_disabled_{};
};

// The running game's officer edit: the sheet in mode 2 on a record filled from the officer;
// on OK the record is written back into him (ApplyEditDataToBushou). True when it was.
bool EditWorldOfficer(CBushou& officer);
