// message_box: the game's modal message window, the base of every box kind (plain message,
// question, officer speech and question, corner message, event message, battle message,
// camera move). The window covers the screen; its contents sit on a transition panel that
// the kind places. It closes by a click or key 0x2B, a choice, a timeout (100 ms ticks of the
// message wait, held while the window is minimised and postponed while a blocking sound
// plays) or the cancel rule, always through Close, which fades the panel out and swallows
// input until the loop ends.
#pragma once

#include <cstdint>
#include <vector>

#include "game/screens/hud/widgets/gnrc_button.h"
#include "game/ui/core/window_widget.h"

class continue_indicator;
class transition_widget;

namespace widget_type {
inline constexpr int32_t kMessageBox = 37;
}  // namespace widget_type

// The modal results.
namespace message_result {
inline constexpr int32_t kNone = -1;
inline constexpr int32_t kYes = 0;
inline constexpr int32_t kNo = 1;
}  // namespace message_result

// The key that closes a box as a click does. No keyboard driver of this system sends it (Enter
// arrives as a click through the window procedure); it is kept for the code that posts it.
inline constexpr uint8_t kMessageAdvanceKey = 0x2B;
// The automatic close's tick and the indicator's blink.
inline constexpr uint32_t kMessageWaitTickMs = 100;
inline constexpr uint32_t kMessageBlinkTickMs = 50;
inline constexpr int32_t kMessageWaitTimerId = 0x20050327;
inline constexpr int32_t kMessageBlinkTimerId = 0x20090706;
inline constexpr int32_t kMessageNeverCloses = 2147483647;
inline constexpr int32_t kMessageTransitionMs = 75;

class message_box : public modal_window, public message_choice_sink {
 public:
  message_box(bool noScreenNotify, bool dim);
  // The form the information dialogs build on: a choice mode (the choice bar's mask; 0 for
  // none, laid out by the subclass through GetChoiceBar) and the text style of its texts.
  message_box(int32_t choiceMode, int32_t style);
  ~message_box() override;

  int32_t GetTypeId() const override { return widget_type::kMessageBox; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kMessageBox || modal_window::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  // The window, then the caller's extra widgets.
  void Draw() override;
  int32_t OnTimer(int32_t timerId, uint32_t count) override;
  void OnLButtonUp(const input_event& event) override;
  void OnRButtonUp(const input_event& event) override;
  void OnKeyDown(const input_event& event) override;
  // The extra key action and, in kinds with choices, Y and N.
  void OnKeyUp(const input_event& event) override;
  int32_t IsInputBlocked() override { return closed_; }
  // Ends the loop unless Close has run (the loop then ends after the close fade).
  void EndModal() override;
  using modal_window::EndModal;

  // Once: the close transition, the timers go, input is swallowed.
  virtual void Close();
  virtual void SetAutoClose(bool on) { auto_close_ = on ? 1 : 0; }
  virtual void SetCancelable(bool on) { cancelable_ = on ? 1 : 0; }
  // Hides the indicator for false, shows it for true.
  virtual void SetClickToClose(bool on);
  virtual void CloseFromChoice() { Close(); }
  virtual void StartOpenTransition();
  virtual void StartCloseTransition();
  // With cancelable set and option 43 on: sound 37, result 0, Close.
  virtual void OnCancel();
  // Choices 0 and 2 are yes, the others no.
  void OnChoice(int32_t index) override;

  // The names other parts of the game use.
  void SetTimedAdvance(bool on) { SetAutoClose(on); }
  bool IsClosing() const { return closed_ != 0; }

  // A click's close: sound 62 when there is an indicator, result 0.
  void Advance();
  // Drawn on top of the box; they stay the caller's.
  void AddExtraWidgets(const std::vector<widget*>& extras);
  // A key whose release closes the box with the result (as the choice of that result).
  void SetExtraKeyAction(int32_t key, int32_t result);

  transition_widget* GetPanel() const { return panel_; }
  continue_indicator* GetIndicator() const { return indicator_; }
  GnrcButton* GetChoiceBar() const { return choices_; }
  int32_t GetWaitTicks() const { return wait_ticks_; }
  int32_t GetTickCount() const { return tick_count_; }
  int32_t GetTextStyle() const { return text_style_; }

 protected:
  // The panel gets the box's place and size (relative to the screen).
  void PlacePanel(CPoint position, CSize size);
  // The box centred on the screen for the size, or at the position.
  static CPoint BoxPosition(const CPoint* position, CSize size);
  // A choice bar on the panel with the mask, reporting to this box.
  GnrcButton* MakeChoiceBar(CPoint at, uint32_t mask);
  continue_indicator* MakeIndicator(CPoint at);
  // Keys Y and N answer the choice bar's yes and no with their sounds.
  void AnswerYesNoKey(const input_event& event);
  void KillTimers();

  int32_t wait_timer_ = -1;
  int32_t blink_timer_ = -1;
  int32_t auto_close_ = 1;
  int32_t cancelable_ = 1;
  int32_t click_to_close_ = 1;
  int32_t wait_ticks_ = kMessageNeverCloses;
  int32_t tick_count_ = 0;
  uint32_t open_time_ms_ = 0;
  continue_indicator* indicator_ = nullptr;
  std::vector<widget*> extra_widgets_;
  transition_widget* panel_ = nullptr;
  int32_t closed_ = 0;
  int32_t no_screen_notify_ = 0;
  int32_t blur_transitions_ = 0;
  int32_t open_transition_ = 1;
  int32_t close_transition_ = 1;
  GnrcButton* choices_ = nullptr;
  // The wait timer only blinks the indicator (ShowMessage's box).
  bool wait_counts_ = true;
  int32_t text_style_ = 29;
  int32_t extra_key_ = -1;
  int32_t extra_key_result_ = 0;

 private:
  bool notified_ = false;

  void CreatePanel();
};
