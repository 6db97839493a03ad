// CEditSeiryokuDlg: the in-game edit of one clan: its innovation (with the reset to the
// computed value), the gold, muskets, supplies and horses of its lord's corps, its friendship
// toward the player's clan and its trait values (the selected rows of the trait list move by
// +99, +1, -1 or -99). It works on the built working copy (SeiryokuEditValues) and writes
// it with ApplySeiryokuEditValues on OK; Cancel asks first when something changed.
#pragma once

#include <array>
#include <cstdint>

#include "game/command/edit/seiryoku_edit_values.h"
#include "game/ui/dialogs/fade_dialog_base.h"

class CBushouEditInputCtrl;
class CSeiryoku;
class CTokusei;
class framed_text_widget;
class image_button;
class picture_widget;
template <class T>
class CListCtrl;

namespace edit_seiryoku {
// Buttons (their ids).
inline constexpr std::int32_t kResetInnovation = 0;
inline constexpr std::int32_t kFirstStep = 1;  // 1..4: +99, +1, -1, -99 on the traits
inline constexpr std::int32_t kFirstEdit = 5;  // 5..10: the calculator of value 0..5
inline constexpr std::int32_t kMusketEdit = 7;
inline constexpr std::int32_t kFriendshipEdit = 8;
inline constexpr std::int32_t kOk = 11;
inline constexpr std::int32_t kCancel = 12;
inline constexpr std::int32_t kButtonCount = 13;
inline constexpr std::int32_t kGuideMsg = 17766;
inline constexpr std::int32_t kNoMusketsMsg = 17930;
inline constexpr std::int32_t kCancelQuestionMsg = 17767;
// The clan's feature flag A (flag-word bit 8): without it the lord corps keeps no muskets.
inline constexpr std::int32_t kFeatureFlagA = 8;
}  // namespace edit_seiryoku

class CEditSeiryokuDlg final : public fade_dialog_base {
 public:
  explicit CEditSeiryokuDlg(CSeiryoku* clan);
  ~CEditSeiryokuDlg() override;

  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override {
    return id == -1 || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  // Takes each box's accepted entry into the working copy.
  void Update() override;
  void OnRButtonUp(const input_event& event) override;

  void OnClick(widget* button);
  void OnEnter(widget* button);
  void OnLeave(widget* button);
  void CancelWithConfirm();
  // Value k (0..5) stored from an entry or the calculator, and the display.
  void SetValue(std::int32_t k, std::int32_t value);

  // The working copy of the open clan dialog, or null (the trait list's value column reads
  // it).
  static const SeiryokuEditValues* GetOpenValues();

  const SeiryokuEditValues& Values() const { return values_; }
  image_button* GetButton(std::int32_t id) const { return buttons_[std::size_t(id)]; }
  CBushouEditInputCtrl* GetBox(std::int32_t k) const { return boxes_[std::size_t(k)]; }
  CListCtrl<CTokusei>* GetTraitList() const { return traits_; }
  std::int32_t GetGuideMessage() const { return guideMsg_; }
  picture_widget* GetStancePicture() const { return stance_; }

 private:
  void Build();
  void RefreshStatus();
  void RefreshBox(std::int32_t k);
  void SetGuide(std::int32_t msg);
  void StepTraits(std::int32_t delta);

  CSeiryoku* clan_;
  SeiryokuEditValues values_;
  widget* frame_ = nullptr;
  std::array<CBushouEditInputCtrl*, SeiryokuEditValues::kEditedValues> boxes_{};
  std::array<image_button*, edit_seiryoku::kButtonCount> buttons_{};
  picture_widget* stance_ = nullptr;
  CListCtrl<CTokusei>* traits_ = nullptr;
  framed_text_widget* guide_ = nullptr;
  std::int32_t guideMsg_ = edit_seiryoku::kGuideMsg;
};

// Runs the clan edit modally; 1 when it applied a change.
std::int32_t RunEditSeiryoku(CSeiryoku& clan);
