// message_box: the common part of every box kind.
#include "game/ui/dialogs/message_box.h"

#include <thread>

#include "game/save/system_config.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/continue_indicator.h"
#include "game/ui/controls/transition_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/dialogs/dialog_base.h"
#include "game/ui/dialogs/dialog_seams.h"

namespace {

constexpr int32_t kMessageClickSound = 62;
constexpr int32_t kMessageSoundMode = 3;
constexpr uint8_t kMessageBackspaceKey = 8;
constexpr uint8_t kMessageYesKey = 'Y';
constexpr uint8_t kMessageNoKey = 'N';

}  // namespace

// The window starts with no size and hidden; CreatePanel gives it the screen's size and Initialize
// shows it. The panel exists once this constructor returns, and the constructors of the kinds rely
// on that when they place it and hang their contents on it.
message_box::message_box(bool noScreenNotify, bool dim) : modal_window(0, 0, 0, 0, dim) {
  no_screen_notify_ = noScreenNotify ? 1 : 0;
  result = message_result::kNone;
  SetHidden(true);
  CreatePanel();
}

message_box::message_box(int32_t choiceMode, int32_t style) : message_box(false, true) {
  text_style_ = style;
  // Mode 0 leaves the defaults in force: click, cancel and timeout all close the box.
  if (choiceMode == 0) return;
  // A box with choices is answered by them.
  cancelable_ = 0;
  click_to_close_ = 0;
  auto_close_ = 0;
  MakeChoiceBar(CPoint(0, 0), uint32_t(choiceMode));
}

// This drops the pointers without deleting the widgets, which belong to the caller.
message_box::~message_box() { extra_widgets_.clear(); }

void message_box::CreatePanel() {
  const CSize screen = GetUiHost().GetScreenSize();
  width = screen.cx;
  height = screen.cy;
  ModalHook(0);
  panel_ = new transition_widget(this, 0, 0, screen.cx, screen.cy, 1);
  // The panel passes its events up, because the closing rules sit in the box's own handlers.
  panel_->SetPassEventsToParent(true);
}

void message_box::Initialize() {
  SetHidden(false);
  // Remembered, so that the closing count matches the opening one whatever the screen does.
  notified_ = no_screen_notify_ == 0 && GetDialogSeams().HasMainGameScreen();
  if (notified_) LockMapInput();
  IUiHost& host = GetUiHost();
  open_time_ms_ = host.NowMs();
  if (auto_close_ != 0) {
    // The configured wait replaces whatever wait_ticks_ held, so a kind with its own time must set
    // it after calling this method. A wait of 30 ticks is about 3 seconds.
    wait_ticks_ = CSystemConfig::GetInstance().GetMessageWait();
    // A timer id of -1 means no timer, so a repeated Initialize does not start a second one.
    if (wait_timer_ == -1) wait_timer_ = SetUiTimer(this, kMessageWaitTimerId, kMessageWaitTickMs);
    if (blink_timer_ == -1)
      blink_timer_ = SetUiTimer(this, kMessageBlinkTimerId, kMessageBlinkTickMs);
  }
  modal_window::Initialize();
  StartOpenTransition();
}

void message_box::Finalize() {
  // Close may already have stopped the timers; the ids are then -1 and this does nothing.
  KillTimers();
  if (notified_) UnlockMapInput();
  notified_ = false;
  modal_window::Finalize();
}

void message_box::Update() {
  // Close only starts the fade; the loop ends here, on the first update that finds no transition
  // running. closed_ must go back to 0 first, since EndModal does nothing while it is set.
  if (!IsTransitionRunning() && closed_ != 0) {
    closed_ = 0;
    EndModal();
  }
  std::this_thread::yield();
  window_widget::Update();
}

void message_box::Draw() {
  modal_window::Draw();
  for (widget* extra : extra_widgets_) extra->Draw();
}

int32_t message_box::OnTimer(int32_t timerId, uint32_t count) {
  // With wait_counts_ false the wait timer's ticks are ignored, and only the blink timer has an
  // effect.
  if (timerId == wait_timer_ && wait_counts_) {
    IDialogSeams& seams = GetDialogSeams();
    if (!seams.IsMainWindowMinimised()) {
      // Ticks are not counted while the window is minimised, so the wait resumes where it stopped.
      // They do count during a blocking sound: if the wait runs out meanwhile, the box closes on
      // the first tick after the sound ends.
      ++tick_count_;
      if (wait_ticks_ != kMessageNeverCloses && tick_count_ >= wait_ticks_ &&
          !seams.IsBlockingSoundPlaying()) {
        // A timeout answers 1, while a click answers 0, so the caller can tell them apart.
        result = message_result::kNo;
        Close();
      }
    }
  } else if (timerId == blink_timer_) {
    if (indicator_ != nullptr && indicator_->IsActive()) indicator_->Blink();
  }
  return widget::OnTimer(timerId, count);
}

void message_box::OnLButtonUp(const input_event& event) {
  if (click_to_close_ != 0) Advance();
  widget::OnLButtonUp(event);
}

void message_box::OnRButtonUp(const input_event& event) {
  OnCancel();
  widget::OnRButtonUp(event);
}

void message_box::OnKeyDown(const input_event& event) {
  const uint8_t key = GetEventKeyCode(event);
  if (cancelable_ != 0 && key == kMessageBackspaceKey) OnCancel();
  if (click_to_close_ != 0 && key == kMessageAdvanceKey) Advance();
  widget::OnKeyDown(event);
}

void message_box::OnKeyUp(const input_event& event) {
  // The closed_ test keeps an answer already given from being replaced during the fade.
  if (extra_key_ >= 0 && GetEventKeyCode(event) == extra_key_ && closed_ == 0) {
    result = extra_key_result_;
    CloseFromChoice();
  }
  widget::OnKeyUp(event);
}

// A qualified call: the virtual EndModal would come back here.
void message_box::EndModal() {
  if (closed_ == 0) modal_window::EndModal();
}

// Callers store the result before calling, as Close does not touch it. Setting closed_ also blocks
// input through IsInputBlocked and tells Update to end the loop after the fade.
void message_box::Close() {
  if (closed_ != 0) return;
  if (choices_ != nullptr) choices_->SetButtonsVisible(false);
  StartCloseTransition();
  closed_ = 1;
  auto_close_ = 0;
  KillTimers();
}

void message_box::SetClickToClose(bool on) {
  click_to_close_ = on ? 1 : 0;
  if (indicator_ != nullptr) indicator_->SetHidden(!on);
}

void message_box::StartOpenTransition() {
  if (open_transition_ != 0 && panel_ != nullptr)
    panel_->StartTransition(
        blur_transitions_ != 0 ? transition_kind::kFadeInBlurred : transition_kind::kFadeIn,
        kMessageTransitionMs, -1);
}

void message_box::StartCloseTransition() {
  if (close_transition_ != 0 && panel_ != nullptr)
    panel_->StartTransition(
        blur_transitions_ != 0 ? transition_kind::kFadeOutBlurred : transition_kind::kFadeOut,
        kMessageTransitionMs, -1);
}

void message_box::OnCancel() {
  if (cancelable_ == 0 || !IsDialogCancelAllowed()) return;
  GetUiHost().PlaySe(kDialogCancelSound, 0, kMessageSoundMode);
  // A cancel gives the same 0 as a click. choice_question_box overrides this, because there 0 is
  // its first choice.
  result = message_result::kYes;
  Close();
}

void message_box::OnChoice(int32_t index) {
  if (closed_ != 0) return;
  result = index == 0 || index == 2 ? message_result::kYes : message_result::kNo;
  CloseFromChoice();
}

void message_box::Advance() {
  if (click_to_close_ == 0) return;
  if (indicator_ != nullptr) GetUiHost().PlaySe(kMessageClickSound, 0, kMessageSoundMode);
  result = message_result::kYes;
  Close();
}

void message_box::AddExtraWidgets(const std::vector<widget*>& extras) {
  extra_widgets_.insert(extra_widgets_.end(), extras.begin(), extras.end());
}

void message_box::SetExtraKeyAction(int32_t key, int32_t keyResult) {
  extra_key_ = key;
  extra_key_result_ = keyResult;
}

void message_box::PlacePanel(CPoint position, CSize size) {
  if (panel_ == nullptr) return;
  panel_->SetPositionAndHome(position);
  panel_->SetSizeAndHome(size);
}

// Without a position, a 476 x 84 box on a 1024 x 768 screen goes to (274, 342).
CPoint message_box::BoxPosition(const CPoint* position, CSize size) {
  if (position != nullptr) return *position;
  const CSize screen = GetUiHost().GetScreenSize();
  return CPoint((screen.cx - size.cx) / 2, (screen.cy - size.cy) / 2);
}

GnrcButton* message_box::MakeChoiceBar(CPoint at, uint32_t mask) {
  if (panel_ == nullptr) return nullptr;
  choices_ = new GnrcButton(panel_, at.x, at.y);
  // As the bar's listener, the box receives the presses in OnChoice.
  choices_->SetListener(this);
  choices_->SetMask(mask, nullptr);
  return choices_;
}

continue_indicator* message_box::MakeIndicator(CPoint at) {
  if (panel_ == nullptr) return nullptr;
  indicator_ = new continue_indicator(panel_, at.x, at.y);
  return indicator_;
}

// The kinds call this before the base OnKeyUp. When Y or N closes the box here, the base finds
// closed_ set and skips the extra key action.
void message_box::AnswerYesNoKey(const input_event& event) {
  if (closed_ != 0) return;
  const uint8_t key = GetEventKeyCode(event);
  if (key == kMessageYesKey) {
    GetUiHost().PlaySe(kDialogCancelSoundAlt, 0, kMessageSoundMode);
    result = message_result::kYes;
    CloseFromChoice();
  } else if (key == kMessageNoKey) {
    GetUiHost().PlaySe(kDialogCancelSound, 0, kMessageSoundMode);
    result = message_result::kNo;
    CloseFromChoice();
  }
}

void message_box::KillTimers() {
  if (wait_timer_ != -1) KillUiTimer(wait_timer_);
  if (blink_timer_ != -1) KillUiTimer(blink_timer_);
  // Resetting the ids makes a second call harmless and lets Initialize start the timers again.
  wait_timer_ = -1;
  blink_timer_ = -1;
}
