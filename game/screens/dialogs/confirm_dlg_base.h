// CConfirmDlgBase: the full-screen window that ends a decision the player made in several
// steps: under a one-step wizard bar with the header picture, a 788 x 430 panel with the
// speaking officer's portrait and message, a content area
// each confirmation fills with its rows, and Confirm (result 1) and Back (result 0) below it.
// Back may first ask a question; a no keeps the window open. The right button acts as Back
// while option 43 allows it.
//
// CDispositionTreasureConfirmDlg and CDispositionTraitConfirmDlg show the counts of a
// disposition of officers (employed, executed, released) and the clan's treasures or traits
// before and after; the simulation counts them, the dialogs only show them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/ui/dialogs/dialog_base.h"
#include "game/world/sim_presentation.h"
#include "lib/owinsys/types/geometry.h"

class CBushou;
class CWizardProgressBar;
class framed_text_widget;
class image_button;
class picture_widget;

// What the window is built with.
struct confirm_dlg_record {
  int32_t header_picture = -1;
  const CBushou* speaker = nullptr;  // the face beside the message; null for none
  const char* message = nullptr;
  int32_t back_question = -1;  // message asked before going back; -1: go back at once
};

// The longest message kept, in bytes (the rest is cut).
inline constexpr std::size_t kConfirmMessageMax = 255;

class CConfirmDlgBase : public dialog_base {
 public:
  static constexpr CSize kPanelSize{788, 430};
  static constexpr int32_t kConfirm = 0;
  static constexpr int32_t kBack = 1;

  explicit CConfirmDlgBase(const confirm_dlg_record& record);

  int32_t GetTypeId() const override { return widget_type::kUntypedWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kUntypedWidget || dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void OnRButtonUp(const input_event& event) override;
  int32_t DoModal() override;

  virtual void OnButtonClicked(widget* button);
  // Asks the back question when there is one; a yes (or no question) closes with 0.
  virtual void OnBack();
  virtual void DisableControls();
  // The confirmation's own widgets inside the panel; none in the base.
  virtual void BuildContent() {}

  // The panel's place on the screen.
  CPoint GetPanelOrigin() const;
  picture_widget* GetPanel() const { return panel_; }
  image_button* GetButton(int32_t index) const { return index == kConfirm ? confirm_ : back_; }
  picture_widget* GetPortrait() const { return portrait_; }
  framed_text_widget* GetMessageLabel() const { return message_label_; }
  // The one-step wizard bar showing the header picture.
  CWizardProgressBar* GetProgress() const { return progress_; }
  const std::string& GetMessageText() const { return message_text_; }

 protected:
  const confirm_dlg_record& Record() const { return record_; }

 private:
  confirm_dlg_record record_;
  std::string message_text_;
  picture_widget* panel_ = nullptr;
  image_button* confirm_ = nullptr;
  image_button* back_ = nullptr;
  picture_widget* portrait_ = nullptr;
  framed_text_widget* message_label_ = nullptr;
  CWizardProgressBar* progress_ = nullptr;
};

// One row of a confirmation's counts: a caption and a count, or (the last row of a
// disposition) a caption with a before and an after value.
struct confirm_count_row {
  const char* caption;
  int32_t count = 0;
  bool before_after = false;
  DispositionCount values{0, 0};
};

class CDispositionConfirmDlg : public CConfirmDlgBase {
 public:
  CDispositionConfirmDlg(const confirm_dlg_record& record, const DispositionConfirmation& counts)
      : CConfirmDlgBase(record), counts_(counts) {}

  // The rows' count labels, top to bottom (the last row's after value last).
  std::span<framed_text_widget* const> GetCountLabels() const;

 protected:
  void BuildRows(std::span<const confirm_count_row> rows);
  const DispositionConfirmation& Counts() const { return counts_; }

 private:
  DispositionConfirmation counts_;
  std::vector<framed_text_widget*> count_labels_;
};

// Employed, released and the clan's treasures.
class CDispositionTreasureConfirmDlg final : public CDispositionConfirmDlg {
 public:
  using CDispositionConfirmDlg::CDispositionConfirmDlg;
  void BuildContent() override;
};

// Employed, executed, released and the clan's traits.
class CDispositionTraitConfirmDlg final : public CDispositionConfirmDlg {
 public:
  using CDispositionConfirmDlg::CDispositionConfirmDlg;
  void BuildContent() override;
};

// The disposition's confirmation by its kind: true for Confirm.
bool RunDispositionConfirmDlg(const DispositionConfirmation& confirmation);
// The plain confirmation of a chosen group of officers with the question as its message.
bool RunOfficerConfirmDlg(const char* question);
