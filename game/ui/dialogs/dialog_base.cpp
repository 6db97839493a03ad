// dialog_base and caption_panel.
#include "game/ui/dialogs/dialog_base.h"

#include "game/resource/text_measure.h"
#include "game/save/system_config.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/dialogs/tooltip_box.h"

namespace {

// Runs a modal dialog from its opening fade to its closing one, and holds the small hint panel
// such a dialog shows. Initialize takes the map input lock, makes the hint panel and starts the
// opening fade. Close either ends the modal loop at once or starts the closing fade and sets
// closing_, and Update ends the loop when no transition runs any more. A cancel goes through the
// same Close. The lock is given back at Finalize or in the destructor, whichever comes first.
constexpr int32_t kCaptionFrameImage = 30846;
constexpr uint32_t kCaptionTextFlags = 0x80001;
constexpr int32_t kCaptionTextStyle = 139;
constexpr int32_t kCaptionTextSize = 18;
constexpr uint8_t kDialogBackspaceKey = 8;
// The cursor the game shows over its dialogs, and the application's busy kinds a dialog
// leaves alone.
constexpr int32_t kDialogCursorKind = 14;
constexpr bool DialogKeepsCursor(int32_t kind) { return kind == -4 || kind == -3 || kind == -2; }

}  // namespace

bool IsDialogCancelAllowed() {
  return CSystemConfig::GetInstance().GetOptions().Get(kDialogCancelOption) != 0;
}

// ---- caption_panel -------------------------------------------------------------------------

caption_panel::caption_panel(widget* parentWidget, int32_t px, int32_t py, int32_t w, int32_t h)
    : transition_widget(parentWidget, px, py, kDefaultWidth, kDefaultHeight, 1) {
  // Both sizes must be given: (200, -1) still leaves the panel at 104 x 20.
  if (w != -1 && h != -1) {
    width = w;
    height = h;
    home_width = w;
    home_height = h;
  }
  SetVisibleBit(false);
  SetPassEventsToParent(true);
}

void caption_panel::Initialize() {
  if ((state & widget_state::kInitialized) != 0) return;
  // Made before the children are initialized, so they start with the panel.
  if (frame_ == nullptr) frame_ = new frame_widget(this, kCaptionFrameImage, 0, 0, width, height);
  if (label_ == nullptr)
    label_ = new framed_text_widget(this, "", 2, 2, width - 4, 16, kCaptionTextFlags,
                                    kCaptionTextStyle, kNoLabelIcon);
  transition_widget::Initialize();
}

// Call it after Initialize: while label_ is null the text is not stored, and only the autosize
// part has an effect.
void caption_panel::SetText(const char* text, bool autosize) {
  if (text == nullptr || text[0] == '\0') {
    if (frame_ != nullptr) frame_->SetHidden(true);
    if (label_ != nullptr) {
      label_->SetHidden(true);
      // Show tests the label's text, so emptying it keeps a later Show from fading in an empty
      // panel.
      label_->SetText("");
    }
    return;
  }
  if (frame_ != nullptr) frame_->SetHidden(false);
  if (label_ != nullptr) {
    label_->SetText(text);
    label_->SetHidden(false);
  }
  if (!autosize) return;
  // The 4 px are the label's inset of 2 on both sides: a text 96 px wide gives a panel of 100. The
  // height stays.
  const int32_t w = MeasureWord(text, nullptr, true, kCaptionTextSize) + 4;
  if (frame_ != nullptr) frame_->SetSize(CPoint(w, height));
  SetSizeAndHome(CSize(w, height));
  state |= widget_state::kLayoutPending;
}

void caption_panel::Show() {
  if (label_ == nullptr || label_->GetText()[0] == '\0') return;
  // The old transition is finished before alpha goes to 0, so the new fade starts from there.
  FinishTransition();
  SetAlpha(0);
  StartTransition(transition_kind::kChained, 200, -1);
}

void caption_panel::Hide() {
  if (!IsActive()) return;
  // A panel still in transition disappears at once; one at rest fades out over 75 ms.
  if (IsRunning()) {
    SetHidden(true);
    FinishTransition();
    SetAlpha(128);
  } else {
    StartTransition(transition_kind::kFadeOut, 75, -1);
  }
}

// ---- dialog_base ---------------------------------------------------------------------------

dialog_base::dialog_base(int32_t px, int32_t py, int32_t w, int32_t h, bool dim)
    : modal_window(px, py, w, h, dim) {
  frame_panel_ = new transition_widget(this, 0, 0, w, h, 1);
  frame_panel_->SetPassEventsToParent(true);
}

dialog_base::~dialog_base() { ReleaseMapInputLock(); }

void dialog_base::Initialize() {
  // The flag keeps locks and unlocks paired: a repeated Initialize takes no second lock.
  if (!SkipsScreenNotification() && !holds_map_input_lock_) {
    LockMapInput();
    holds_map_input_lock_ = true;
  }
  CreateCaptionPanel();
  modal_window::Initialize();
  StartOpenTransition();
}

void dialog_base::Finalize() {
  modal_window::Finalize();
  ReleaseMapInputLock();
}

void dialog_base::ReleaseMapInputLock() {
  if (!holds_map_input_lock_) return;
  // Cleared first, so the destructor after a Finalize finds nothing left to release.
  holds_map_input_lock_ = false;
  UnlockMapInput();
}

void dialog_base::Update() {
  if (use_transitions && !IsTransitionRunning() && closing_ != 0) {
    closing_ = 0;
    // The base version is named because the virtual EndModal leads to Close, which, with closing_
    // back at 0, would start another closing fade instead of ending the loop.
    modal_window::EndModal();
  }
  window_widget::Update();
}

void dialog_base::OnRButtonUp(const input_event& event) {
  OnCancel();
  widget::OnRButtonUp(event);
}

void dialog_base::OnKeyDown(const input_event& event) {
  // Goes through the virtual OnRButtonUp, so a derived dialog that overrides the right release
  // gets Backspace too. The key event then still reaches widget::OnKeyDown.
  if (GetEventKeyCode(event) == kDialogBackspaceKey) OnRButtonUp(event);
  widget::OnKeyDown(event);
}

int32_t dialog_base::DoModal() {
  IUiHost& host = GetUiHost();
  if (!DialogKeepsCursor(host.GetCursorKind())) host.SetCursorKind(kDialogCursorKind);
  return modal_window::DoModal();
}

widget* dialog_base::CreateTooltip(const char* text, int32_t textColour, widget* anchor) {
  return CreateGameTooltip(this, text, textColour, anchor);
}

// A qualified call: modal_window::EndModal() only clears the running bit. Calling the
// virtual EndModal here would come back to this Close.
void dialog_base::EndModal() { Close(); }

void dialog_base::Close() {
  if (!use_transitions) {
    modal_window::EndModal();
    return;
  }
  // A second Close during the fade must not restart it, or the dialog would stay open longer.
  if (closing_ != 0) return;
  StartCloseTransition();
  closing_ = 1;
}

void dialog_base::StartOpenTransition() {
  if (use_transitions && frame_panel_ != nullptr)
    frame_panel_->StartTransition(transition_kind::kFadeInBlurred, kDialogTransitionMs, -1);
}

void dialog_base::StartCloseTransition() {
  if (use_transitions && frame_panel_ != nullptr)
    frame_panel_->StartTransition(transition_kind::kFadeOutBlurred, kDialogTransitionMs, -1);
}

void dialog_base::OnCancel() {
  if (!cancelable || !IsDialogCancelAllowed()) return;
  Close();
  if (!cancel_silent)
    GetUiHost().PlaySe(cancel_sound_alt ? kDialogCancelSoundAlt : kDialogCancelSound, 0, 0);
  // Setting the result after Close is still in time: Close has only started the fade or cleared
  // the running bit, and DoModal has not yet returned.
  SetCancelResult();
}

void dialog_base::CreateCaptionPanel() {
  if (caption_ != nullptr) return;
  caption_ =
      new caption_panel(this, 0, 0, caption_panel::kDefaultWidth, caption_panel::kDefaultHeight);
  caption_->SetHidden(true);
}

CSize dialog_base::GetCaptionSize() const {
  if (caption_ == nullptr) return CSize(0, 0);
  return CSize(caption_->width, caption_->height);
}

void dialog_base::SetCaptionText(const char* text) {
  if (caption_ != nullptr) caption_->SetText(text, true);
}

void dialog_base::MoveCaption(CPoint point) {
  if (caption_ != nullptr) caption_->MoveToScreenPosition(point);
}

// Switches the panel directly, without the fades of caption_panel::Show and Hide.
void dialog_base::ShowCaption(bool show) {
  if (caption_ != nullptr) caption_->SetHidden(!show);
}
