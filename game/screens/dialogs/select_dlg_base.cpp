// The selection step shared by the officer and the trait selections.
#include "game/screens/dialogs/select_dlg_base.h"

#include "game/resource/get_msg.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/guide/main_menu_help_dlg.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"

namespace {

constexpr int32_t kSelectPanelImage = 29695;
constexpr int32_t kSelectPanelRaise = 10;
// Given as left, top, right, bottom, so the list is 596 wide and 380 high, as CreateList gets back
// from Width and Height.
constexpr CRect kSelectListPlace{14, 27, 14 + 596, 27 + 380};
constexpr int32_t kSelectRefusedSound = 41;
constexpr int32_t kSelectHelpSound = 61;
constexpr int32_t kSelectHelpKey = 112;  // F1
constexpr int32_t kSelectSoundMode = 3;

}  // namespace

// Covers the whole screen, with the visible panel centred inside it by Initialize. The result
// starts at 0, the same value that going back gives.
CSelectDlgBase::CSelectDlgBase(const select_dlg_record& record, column_lookup_fn lookup)
    : dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false),
      record_(record),
      lookup_(lookup) {
  result = 0;
}

// Needs panel_ to exist, as the list is its child. SelectRows casts the list back to
// CListCtrl<void>, so the type made here and the cast there must change together.
CListCtrlBase* CSelectDlgBase::CreateList(const CRect& place) {
  auto* list = new CListCtrl<void>(panel_, place.left, place.top, place.Width(), place.Height(),
                                   record_.select_limit, record_.list_flags, nullptr);
  list->SetupWithRecords(record_.columns, record_.candidates.begin(), record_.candidates.end(),
                         lookup_, 0, true, !IsSingleChoice());
  return list;
}

// Builds the panel, list and buttons on the first call only, then brings the header, guide text
// and button states up to date on every call.
void CSelectDlgBase::Initialize() {
  if (panel_ == nullptr) {
    const CSize screen = GetUiHost().GetScreenSize();
    const int32_t left = (screen.cx - kPanelSize.cx) / 2;
    panel_ = new picture_widget(this, kSelectPanelImage, left,
                                (screen.cy - kPanelSize.cy) / 2 - kSelectPanelRaise, kPanelSize.cx,
                                kPanelSize.cy, nullptr);
    // The panel takes the pointer over its whole rectangle, and hands it on to the list.
    panel_->state |= widget_state::kInput | widget_state::kRectangleHit;
    panel_->SetPassEventsToParent(true);
    list_ = CreateList(kSelectListPlace);
    list_->SetPassEventsToParent(true);
    if (!record_.preselected.empty()) {
      SelectRows(record_.preselected, true, true);
      list_->UpdateJumpButton();
    }
    side_page_ = CreateSidePage();
    // Connected after the preselection, which must not confirm a single choice.
    list_->Signal(list_signal::kSelect).Connect([this](widget*) { OnSelectionChanged(); });
    using B = decision_button;
    const auto button = [this](B kind, int32_t x, int32_t index) {
      return MakeDecisionButton(this, kind, x, index, [this](widget* w) { OnButtonClicked(w); });
    };
    // A single choice gets no confirm button, because picking a row confirms it. A lone button
    // takes kDecisionAloneX; the two side by side take the confirm and back positions.
    if (IsSingleChoice()) {
      if (record_.back_allowed) back_ = button(B::kBack, kDecisionAloneX, kBack);
    } else if (record_.back_allowed) {
      confirm_ = button(B::kConfirm, kDecisionConfirmX, kConfirm);
      back_ = button(B::kBack, kDecisionBackX, kBack);
    } else {
      confirm_ = button(B::kConfirm, kDecisionAloneX, kConfirm);
    }
    progress_ = new CWizardProgressBar(this);
  }
  dialog_base::Initialize();
  ShowDecisionProgress(*progress_, record_.header_picture);
  SetGuideMessage(record_.prompt_message);
  RefreshControls();
}

// Remembers the last message so that setting the same one again does no work. A negative message
// clears the guide text.
void CSelectDlgBase::SetGuideMessage(int32_t message) {
  if (message == guide_message_) return;
  guide_message_ = message;
  if (progress_ != nullptr) progress_->ShowGuideText(message >= 0 ? GetMsg(message) : "");
}

void CSelectDlgBase::SetConfirmEnabled(bool on) {
  if (confirm_ != nullptr && confirm_->IsEnabled() != on) confirm_->SetEnabled(on);
}

// Gives an empty vector while there is no list or the list has no current page.
std::vector<void*> CSelectDlgBase::SelectedRecords() const {
  std::vector<void*> selected;
  if (list_ != nullptr)
    if (column_list_widget* rows = list_->GetCurrentList()) rows->CollectSelectedItems(selected);
  return selected;
}

void CSelectDlgBase::SelectRows(const std::vector<void*>& records, bool select, bool focus) {
  auto* list = static_cast<CListCtrl<void>*>(list_);
  if (focus)
    list->FocusRecords(records.begin(), records.end(), select);
  else
    list->SelectRecords(records.begin(), records.end(), select);
}

void CSelectDlgBase::OnButtonClicked(widget* button) {
  if (button == nullptr || IsClosing()) return;
  // Every value other than kConfirm counts as going back.
  if (static_cast<image_button*>(button)->user_value == kConfirm)
    OnConfirm();
  else
    OnBack();
}

void CSelectDlgBase::OnSelectionChanged() {
  if (IsClosing()) return;
  RefreshControls();
  // The count is checked because clearing a row also signals a change: with 0 rows selected the
  // dialog stays open.
  if (IsSingleChoice() && SelectedRecords().size() == 1) OnConfirm();
}

// Takes whatever is selected and does not check min_selection; that limit is kept by the enabled
// state of the confirm button, so a new caller must test the count first. The records are copied
// out before Close.
void CSelectDlgBase::OnConfirm() {
  if (IsClosing()) return;
  result_ = SelectedRecords();
  result = 1;
  Close();
}

// Leaves with result 0 and no records, after an optional yes or no question. Answering no returns
// before anything is cleared, so the selection stays as it was.
void CSelectDlgBase::OnBack() {
  if (!record_.back_allowed || IsClosing()) return;
  if (record_.back_question != -1 && AsksBackQuestion()) {
    // The dialog is disabled while the question is open, so it takes no input behind the message
    // box, and is enabled again before the answer is looked at.
    SetDisabled(true);
    const bool yes = AskYesNo(GetMsg(record_.back_question));
    SetDisabled(false);
    if (!yes) return;
  }
  DisableControls();
  result_.clear();
  result = 0;
  Close();
}

// The confirm and back buttons may not exist, depending on the record, and are tested; the panel
// and progress bar are made by Initialize, which must have run.
void CSelectDlgBase::DisableControls() {
  panel_->SetVisibleBit(false);
  if (confirm_ != nullptr) confirm_->SetEnabled(false);
  if (back_ != nullptr) back_->SetEnabled(false);
  progress_->SetVisibleBit(false);
}

// AfterRefresh comes last, so what it does to the controls is not overwritten by
// UpdateConfirmButton in the same pass.
void CSelectDlgBase::RefreshControls() {
  list_->UpdateJumpButton();
  UpdateConfirmButton();
  AfterRefresh();
}

void CSelectDlgBase::UpdateConfirmButton() {
  // With min_selection 2, one selected row leaves confirm disabled and two enable it; with 0 it is
  // enabled even for an empty selection.
  SetConfirmEnabled(static_cast<int32_t>(SelectedRecords().size()) >= record_.min_selection);
}

void CSelectDlgBase::OnRButtonUp(const input_event& event) {
  if (IsDialogCancelAllowed()) {
    // When going back is not allowed, the right button answers with the refusal sound and the
    // dialog stays open.
    if (record_.back_allowed) {
      GetUiHost().PlaySe(kDialogCancelSound, 0, kSelectSoundMode);
      OnBack();
    } else {
      GetUiHost().PlaySe(kSelectRefusedSound, 0, kSelectSoundMode);
    }
  }
  dialog_base::OnRButtonUp(event);
}

void CSelectDlgBase::OnKeyUp(const input_event& event) {
  if (GetEventKeyCode(event) == kSelectHelpKey && !IsClosing()) {
    // Disabled while the modal help runs, so that this dialog does not react to input meant for
    // the help.
    SetDisabled(true);
    GetUiHost().PlaySe(kSelectHelpSound, 0, kSelectSoundMode);
    CMainMenuHelpDlg help;
    RunModalDialog(help);
    SetDisabled(false);
  }
  dialog_base::OnKeyUp(event);
}

// Returns 1 after a confirm and 0 after going back; the chosen records themselves are in result_.
int32_t CSelectDlgBase::DoModal() {
  dialog_base::DoModal();
  return result;
}
