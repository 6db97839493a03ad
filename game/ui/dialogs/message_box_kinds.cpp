// The message box kinds.
#include "game/ui/dialogs/message_box_kinds.h"

#include <algorithm>
#include <string>

#include "game/resource/wrap_text.h"
#include "game/ui/controls/continue_indicator.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/transition_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/dialogs/dialog_base.h"
#include "game/ui/dialogs/dialog_seams.h"
#include "game/ui/dialogs/message_body.h"

namespace {

// The plain box holds this many lines at its normal height; only the lines beyond them make it
// grow.
constexpr int32_t kPlainLinesBeforeGrowth = 3;
constexpr int32_t kPlainGrowthPerLine = 20;
constexpr CPoint kPlainIndicator{451, 56};
constexpr CPoint kQuestionBar{131, 87};
constexpr CPoint kTallQuestionBar{131, 91};
// At 100 ms a tick, this is 15 seconds.
constexpr int32_t kTimedQuestionTicks = 150;
constexpr CPoint kSpeechIndicator{621, 164};
constexpr CPoint kOfficerQuestionBar{272, 109};
constexpr CPoint kBattleConfirmBar{326, 109};
// The corner message hugs the lower right corner.
constexpr CSize kCornerMargin{28, 202};
// About 2.1 seconds at 100 ms a tick.
constexpr int32_t kCornerTicks = 21;
constexpr int32_t kCornerOpenKind = transition_kind::kSlideInFromRight;
constexpr int32_t kCornerOpenDistance = 600;
// The camera follow of an officer's words.
constexpr int32_t kFollowFrames = 500;
constexpr uint8_t kBoxEnterKey = 0x0D;
constexpr uint8_t kBoxYesKey = 'Y';
constexpr uint8_t kBoxNoKey = 'N';
constexpr int32_t kBattleTimerId = 0x20050328;
constexpr uint32_t kBattleTickMs = 100;
constexpr int32_t kBattleSceneRunState = 4;

CRect BoxRect(CSize size) { return CRect(0, 0, size.cx, size.cy); }

// Starts the camera's move to the map point when a main game screen exists; whether the
// camera state was pushed.
bool StartFollowCamera(const std::optional<MapPoint>& point) {
  IDialogSeams& seams = GetDialogSeams();
  if (!point || !seams.HasMainGameScreen()) return false;
  // The state is pushed before the move starts, so that the later pop can return to the view from
  // before the box.
  seams.PushCameraState();
  seams.StartCameraMoveTo(kFollowFrames, seams.MapPointToWorld(*point, true), -1.0f, -1.0f, true);
  return true;
}

// Takes StartFollowCamera's return value, so that a pop happens only where a push did.
void EndFollowCamera(bool pushed) {
  if (pushed) GetDialogSeams().PopCameraState(kFollowFrames, 0);
}

// Copies the point, so the caller's need not outlive the box's constructor.
std::optional<MapPoint> OptionalMapPoint(const MapPoint* point) {
  if (point == nullptr) return std::nullopt;
  return *point;
}

}  // namespace

// The extras are drawn for as long as the box is open, so they must live until this returns. A
// null list adds none.
int32_t RunMessageBox(message_box& box, const std::vector<widget*>* extras) {
  if (extras != nullptr) box.AddExtraWidgets(*extras);
  return box.DoModal();
}

// ---- plain_message_box ---------------------------------------------------------------------

plain_message_box::plain_message_box(const char* text, const CPoint* position, bool dim, bool frame,
                                     bool countsWait)
    : message_box(false, dim) {
  wait_counts_ = countsWait;
  const message_layout_row& row = *GetMessageLayoutRow(message_row::kPlain);
  std::string wrapped;
  // The text is wrapped here only to count its lines, as the box's size must be known before it is
  // placed. The wrapped copy is dropped, and message_body gets the text as given. A null text
  // counts as no lines.
  const int32_t lines =
      text != nullptr ? WrapText(text, wrapped, row.text.Width(), kMessageTextSize) : 0;
  // Five lines give 20 * (5 - 3) = 40 px, which turns the 84 px box into one of 124 px. Up to
  // three lines give 0.
  const int32_t growth =
      lines > kPlainLinesBeforeGrowth ? kPlainGrowthPerLine * (lines - kPlainLinesBeforeGrowth) : 0;
  size_ = CSize(row.box.cx, row.box.cy + growth);
  PlacePanel(BoxPosition(position, size_), size_);
  body_ = new message_body(panel_, message_row::kPlain, BoxRect(size_), text, frame);
  // The label takes the same growth as the box, and the indicator moves down by it, so both keep
  // their distance from the lower edge.
  body_->GetLabel()->height += growth;
  MakeIndicator(CPoint(kPlainIndicator.x, kPlainIndicator.y + growth));
}

// ---- question_box --------------------------------------------------------------------------

question_box::question_box(const char* text, const CPoint* position, bool dim, bool frame,
                           bool timed, bool tall)
    : message_box(false, dim), timed_(timed && !tall) {
  // The tall form is never timed, whatever the caller passes: timed_ is set only when tall is
  // false.
  const int32_t rowIndex = tall ? message_row::kTallQuestion : message_row::kQuestion;
  const message_layout_row& row = *GetMessageLayoutRow(rowIndex);
  PlacePanel(BoxPosition(position, row.box), row.box);
  body_ = new message_body(panel_, rowIndex, BoxRect(row.box), text, frame);
  MakeChoiceBar(tall ? kTallQuestionBar : kQuestionBar, choice_mask::kYesNo);
  cancelable_ = 0;
  click_to_close_ = 0;
  // Without auto_close_, Initialize starts neither timer, so the untimed question waits for an
  // answer.
  auto_close_ = timed_ ? 1 : 0;
}

void question_box::Initialize() {
  message_box::Initialize();
  // This must follow the base call, which loads the configured message wait into wait_ticks_.
  if (timed_) wait_ticks_ = kTimedQuestionTicks;
}

void question_box::OnKeyUp(const input_event& event) {
  AnswerYesNoKey(event);
  message_box::OnKeyUp(event);
}

// ---- choice_question_box -------------------------------------------------------------------

choice_question_box::choice_question_box(const char* text, int32_t count, const char* const* labels)
    : message_box(false, true), count_(std::clamp(count, 1, GnrcButton::kButtonCount)) {
  // count_ is already clamped: a count of 0 gives one button, and one above kButtonCount gives
  // kButtonCount.
  const message_layout_row& row = *GetMessageLayoutRow(message_row::kQuestion);
  // The last button has no gap after it, so the bar is one gap shorter than count_ pitches. Three
  // buttons take two pitches and one button width.
  const int32_t barWidth =
      count_ * GnrcButton::kButtonPitch - (GnrcButton::kButtonPitch - GnrcButton::kButtonWidth);
  const int32_t margin = row.text.left;
  // The box never gets narrower than the row's; it widens only when the bar and a margin on both
  // sides need more.
  const CSize size(std::max(row.box.cx, barWidth + 2 * margin), row.box.cy);
  PlacePanel(BoxPosition(nullptr, size), size);
  // The text keeps its width, centred over the bar.
  const int32_t bodyX = (size.cx - row.box.cx) / 2;
  new message_body(panel_, message_row::kQuestion, CRect(bodyX, 0, bodyX + row.box.cx, size.cy),
                   text, false);
  // The mask has one bit for each button from 0 up: a count of 3 gives (1 << 3) - 1 = 7, which is
  // buttons 0, 1 and 2.
  GnrcButton* bar =
      MakeChoiceBar(CPoint((size.cx - barWidth) / 2, kQuestionBar.y), (1u << count_) - 1);
  // A label list that is not null must have at least count_ entries; single entries may be null.
  if (labels != nullptr)
    for (int32_t i = 0; i < count_; ++i)
      if (labels[i] != nullptr) bar->SetChoiceLabel(i, labels[i]);
  // cancelable_ keeps its default of 1, so this question can be left without choosing.
  click_to_close_ = 0;
  auto_close_ = 0;
}

void choice_question_box::OnChoice(int32_t index) {
  if (closed_ != 0 || index < 0 || index >= count_) return;
  // The index itself is the result, so 1 means the second choice here and not a no.
  result = index;
  CloseFromChoice();
}

void choice_question_box::OnCancel() {
  if (cancelable_ == 0 || !IsDialogCancelAllowed()) return;
  GetUiHost().PlaySe(kDialogCancelSound, 0, 3);
  // Since 0 is a valid choice, the cancel needs a value outside the range.
  result = -1;
  Close();
}

// ---- officer_speech_box --------------------------------------------------------------------

officer_speech_box::officer_speech_box(const char* text, const CBushou* officer,
                                       const CPoint* position, const MapPoint* mapPoint)
    : message_box(false, false), map_point_(OptionalMapPoint(mapPoint)) {
  const message_layout_row& row = *GetMessageLayoutRow(message_row::kOfficerSpeech);
  PlacePanel(BoxPosition(position, row.box), row.box);
  body_ = new officer_message_body(panel_, message_row::kOfficerSpeech, BoxRect(row.box), text,
                                   officer);
  // The click, cancel and timeout defaults of message_box all stay in force for this kind.
  MakeIndicator(kSpeechIndicator);
}

void officer_speech_box::Initialize() {
  message_box::Initialize();
  // Finalize needs to know whether the camera state was pushed: without a map point or a main game
  // screen it was not.
  camera_pushed_ = StartFollowCamera(map_point_);
}

void officer_speech_box::Finalize() {
  message_box::Finalize();
  EndFollowCamera(camera_pushed_);
  // Clearing the flag keeps a second Finalize from popping a state that this box did not push.
  camera_pushed_ = false;
}

// ---- officer_question_box ------------------------------------------------------------------

officer_question_box::officer_question_box(const char* text, const CBushou* officer,
                                           const CPoint* position)
    : message_box(false, false) {
  const message_layout_row& row = *GetMessageLayoutRow(message_row::kOfficerQuestion);
  PlacePanel(BoxPosition(position, row.box), row.box);
  // The body is reached only through the panel it hangs on; the box keeps no pointer to it.
  new officer_message_body(panel_, message_row::kOfficerQuestion, BoxRect(row.box), text, officer);
  MakeChoiceBar(kOfficerQuestionBar, choice_mask::kYesNo);
  // With all three off, the buttons, Y and N and an extra key, if set, are what answers the box.
  cancelable_ = 0;
  click_to_close_ = 0;
  auto_close_ = 0;
}

void officer_question_box::OnKeyUp(const input_event& event) {
  AnswerYesNoKey(event);
  message_box::OnKeyUp(event);
}

// ---- corner_message_box --------------------------------------------------------------------

corner_message_box::corner_message_box(const char* text, const CBushou* officer,
                                       const MapPoint* mapPoint)
    : message_box(false, false), map_point_(OptionalMapPoint(mapPoint)) {
  const message_layout_row& row = *GetMessageLayoutRow(message_row::kCorner);
  const CSize screen = GetUiHost().GetScreenSize();
  // On a 1024 x 768 screen the box's right edge is at 1024 - 28 = 996 and its lower edge at 768 -
  // 202 = 566.
  PlacePanel(
      CPoint(screen.cx - row.box.cx - kCornerMargin.cx, screen.cy - row.box.cy - kCornerMargin.cy),
      row.box);
  new officer_message_body(panel_, message_row::kCorner, BoxRect(row.box), text, officer);
  cancelable_ = 0;
  click_to_close_ = 1;
  auto_close_ = 1;
}

void corner_message_box::Initialize() {
  message_box::Initialize();
  // Set after the base call, which would overwrite it; the player's message wait therefore does
  // not apply to this kind.
  wait_ticks_ = kCornerTicks;
  camera_pushed_ = StartFollowCamera(map_point_);
}

void corner_message_box::Finalize() {
  message_box::Finalize();
  EndFollowCamera(camera_pushed_);
  camera_pushed_ = false;
}

void corner_message_box::OnKeyUp(const input_event& event) {
  // The closed_ test keeps Enter from changing the result of a box that is already fading out, for
  // example after its timeout answered 1.
  if (GetEventKeyCode(event) == kBoxEnterKey && closed_ == 0) {
    result = message_result::kYes;
    Close();
  }
  message_box::OnKeyUp(event);
}

// Only the opening differs from the base: the box slides in from the right and blur_transitions_
// plays no part. Closing still uses the base's fade.
void corner_message_box::StartOpenTransition() {
  if (open_transition_ != 0 && panel_ != nullptr)
    panel_->StartTransition(kCornerOpenKind, kMessageTransitionMs, kCornerOpenDistance);
}

// ---- battle_message_box --------------------------------------------------------------------

battle_message_box::battle_message_box(const char* text, const CBushou* officer, bool twoChoice)
    : message_box(false, false), two_choice_(twoChoice), has_officer_(officer != nullptr) {
  const message_layout_row& row = *GetMessageLayoutRow(message_row::kOfficerQuestion);
  PlacePanel(BoxPosition(nullptr, row.box), row.box);
  // Without an officer no body is made, so the text is not shown; Initialize then releases the box
  // at once.
  if (has_officer_)
    new officer_message_body(panel_, message_row::kOfficerQuestion, BoxRect(row.box), text,
                             officer);
  if (twoChoice)
    MakeChoiceBar(kOfficerQuestionBar, choice_mask::kYesNo);
  else
    MakeChoiceBar(kBattleConfirmBar, choice_mask::kConfirm);
  cancelable_ = 0;
  click_to_close_ = 0;
  auto_close_ = 0;
}

void battle_message_box::Initialize() {
  message_box::Initialize();
  // With nobody speaking there is nothing to answer, so the battle scene starts running as soon as
  // the box opens.
  if (!has_officer_) Release();
}

void battle_message_box::Finalize() {
  // KillTimers knows only the wait and blink timers, so the battle timer has to be stopped here.
  if (battle_timer_ != -1) KillUiTimer(battle_timer_);
  battle_timer_ = -1;
  message_box::Finalize();
}

int32_t battle_message_box::OnTimer(int32_t timerId, uint32_t count) {
  // Each tick moves the battle scene on by one step until strategic time runs. The box then closes
  // with the yes that Release stored. Once closed_ is set, the scene is no longer stepped from
  // here.
  if (timerId == battle_timer_ && closed_ == 0) {
    IDialogSeams& seams = GetDialogSeams();
    seams.StepBattleScene(1);
    if (seams.IsStrategyTimeRunning()) {
      KillUiTimer(battle_timer_);
      battle_timer_ = -1;
      Close();
    }
  }
  return message_box::OnTimer(timerId, count);
}

void battle_message_box::OnKeyUp(const input_event& event) {
  const uint8_t key = GetEventKeyCode(event);
  // N counts only in the two-choice form, while Y and Enter release the box in both forms.
  if (two_choice_ && key == kBoxNoKey) OnChoice(1);
  if (key == kBoxYesKey || key == kBoxEnterKey) Release();
  message_box::OnKeyUp(event);
}

void battle_message_box::OnChoice(int32_t index) {
  if (closed_ != 0) return;
  // In the two-choice form every index but 0 is a no, unlike the base, which also takes 2 as a
  // yes. Without two choices, any index releases the box.
  if (two_choice_ && index != 0) {
    result = message_result::kNo;
    Close();
    return;
  }
  Release();
}

// A release does not close the box: it stays modal, with its panel out of sight, while the timer
// runs the battle scene. released_ makes this happen once, so that a second press does not start
// another timer.
void battle_message_box::Release() {
  if (released_ || closed_ != 0) return;
  released_ = true;
  // The result is stored now because the timer's later Close does not set one.
  result = message_result::kYes;
  battle_timer_ = SetUiTimer(this, kBattleTimerId, kBattleTickMs);
  GetDialogSeams().SetBattleSceneRunning(true);
  if (panel_ != nullptr) {
    // An x equal to the screen's width puts the panel's left edge just past the right side, so
    // none of it shows.
    panel_->SetPositionAndHome(CPoint(GetUiHost().GetScreenSize().cx, 0));
    panel_->state |= widget_state::kLayoutPending;
  }
}

// ---- camera_move_box -----------------------------------------------------------------------

camera_move_box::camera_move_box(int32_t frames, float distance, const gfx9::D3DXVECTOR3* position)
    : message_box(false, false), frames_(frames), distance_(distance) {
  // The position is copied, so the caller's vector may go away after the constructor. An empty
  // position_ selects the zoom.
  if (position != nullptr) position_ = *position;
}

void camera_move_box::Initialize() {
  message_box::Initialize();
  IDialogSeams& seams = GetDialogSeams();
  if (position_)
    seams.StartCameraMoveTo(frames_, *position_, distance_, -1.0f, true);
  else
    seams.StartCameraZoom(frames_, distance_, true);
}

void camera_move_box::Update() {
  // The camera is polled on each update. EndModal is called directly, without Close, so there is
  // no fade and the result stays at -1. If the camera is not moving at the first update, the box
  // ends then. Once Close has run, this call does nothing and the base Update ends the loop after
  // the fade.
  if (!GetDialogSeams().IsCameraMoving()) EndModal();
  message_box::Update();
}
