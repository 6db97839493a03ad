// button_widget: the toolkit's clickable widget. It keeps hover, press and (toggle and radio
// buttons) a checked state in the state word, holds the mouse capture while the left button
// is down, plays the click, refused-click and mouse-over sounds through the toolkit host and
// reports every step through ten signals and ten plain callbacks. A few screens use it bare
// as an invisible click area; image_button is the one the game shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/ui/core/widget.h"
#include "game/ui/core/widget_signal.h"

namespace widget_type {
inline constexpr int32_t kButton = 8;
}  // namespace widget_type

// The bits buttons add to the state word.
namespace button_state {
inline constexpr uint32_t kLookChanged = widget_state::kLookChanged;
inline constexpr uint32_t kHover = widget_state::kHover;
inline constexpr uint32_t kPressed = widget_state::kPressed;
inline constexpr uint32_t kToggle = 0x8000;
inline constexpr uint32_t kRadio = 0x10000;
inline constexpr uint32_t kChecked = widget_state::kChecked;
inline constexpr uint32_t kDirty = widget_state::kLayoutPending;
// What losing hover, press and check clears, and what it sets.
inline constexpr uint32_t kLookBits = kHover | kPressed | kChecked;
inline constexpr uint32_t kLookLost = kLookChanged | kDirty;
}  // namespace button_state

// The kinds button_widget::Create takes; any other value is a push button.
namespace button_kind {
inline constexpr uint32_t kToggle = 2;
inline constexpr uint32_t kRadio = 4;
}  // namespace button_kind

// The default sounds.
inline constexpr int32_t kButtonClickSound = 35;
inline constexpr int32_t kButtonRefusedSound = 41;
inline constexpr int32_t kButtonEnterSound = 66;

// The ten signals, in the order they are declared and their callbacks are indexed.
enum class button_signal : int32_t {
  kClick,
  kClickChecked,
  kReleaseOutside,
  kPress,
  kRepeat,
  kEnter,
  kLeave,
  kPressed,
  kRelease,
  kDragOut,
};
inline constexpr size_t kButtonSignalCount = 10;

// Flips the checked bit (0x40000) and marks the widget for layout.
void ToggleChecked(widget* w);

class button_widget : public widget {
  // First of the members: the named signal references below bind to its elements.
  std::array<widget_signal, kButtonSignalCount> signals_;

 public:
  button_widget();
  button_widget(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t kind,
                int32_t userValue);
  ~button_widget() override;

  // Set-up with the input bit; kind 2 toggle, 4 radio, else push. Resets the sounds, the
  // hints and the callbacks.
  void Create(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t kind,
              int32_t userValue);

  int32_t GetTypeId() const override { return widget_type::kButton; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kButton || widget::IsKindOf(id);
  }
  void OnMouseEnter() override;
  void OnMouseLeave() override;
  void OnCaptureCancel() override;
  void OnMouseMove(const input_event& event) override;
  void OnLButtonDown(const input_event& event) override;
  void OnLButtonUp(const input_event& event) override;
  void OnLButtonRepeat() override;
  // Null stands for the empty text.
  void SetHint(const char* text, const char* disabledText) override;
  // The hint while enabled, else the disabled hint.
  const char* GetHint() const override;
  void OnDestroyNotify(int32_t flag) override;

  virtual void Press(const input_event& event);
  virtual void Release(const input_event& event);

  // The names the game's screens use for the hints.
  void SetTooltips(const char* text, const char* disabledText) { SetHint(text, disabledText); }
  const char* GetTooltip() const { return GetHint(); }
  void SetGuideTexts(const char* text, const char* disabledText) { SetHint(text, disabledText); }
  const char* GetGuideText() const { return GetHint(); }
  void SetHelpTexts(const char* text, const char* disabledText) { SetHint(text, disabledText); }
  const char* GetHelpText() const { return GetHint(); }

  widget_signal& Signal(button_signal which) { return signals_[size_t(which)]; }
  void SetCallback(button_signal which, widget_callback function, void* user);

  bool IsEnabled() const { return (state & widget_state::kEnabled) != 0; }
  bool IsToggleOrRadio() const {
    return (state & (button_state::kToggle | button_state::kRadio)) != 0;
  }
  bool IsChecked() const { return (state & button_state::kChecked) != 0; }
  bool IsPushButton() const { return !IsToggleOrRadio(); }
  // The checked bit for toggle and radio buttons, the pressed bit for push buttons.
  bool IsLit() const;
  // Sets or clears the enabled bit and asks for a redraw.
  void SetEnabled(bool on);

  widget_signal& sig_click = signals_[0];
  widget_signal& sig_click_checked = signals_[1];
  widget_signal& sig_release_outside = signals_[2];
  widget_signal& sig_press = signals_[3];
  widget_signal& sig_repeat = signals_[4];
  widget_signal& sig_enter = signals_[5];
  widget_signal& sig_leave = signals_[6];
  widget_signal& sig_pressed = signals_[7];
  widget_signal& sig_release = signals_[8];
  widget_signal& sig_drag_out = signals_[9];
  // Fired from the destructor, before the widget tree forgets the button: a group that
  // holds it drops it then.
  widget_signal sig_destroyed;

  int32_t click_sound = kButtonClickSound;
  int32_t refused_sound = kButtonRefusedSound;
  int32_t enter_sound = kButtonEnterSound;
  int32_t user_value = 0;
  int32_t group_weight = 1;

 protected:
  // Fires the signal, then its callback.
  void Emit(button_signal which);
  void LoseLook();
  bool HoldsCapture() const;
  void RestoreCapture();

 private:
  std::array<widget_callback_pair, kButtonSignalCount> callbacks_{};
  widget* saved_capture_ = nullptr;
  bool holds_saved_capture_ = false;
  std::string hint_text_;
  std::string disabled_hint_text_;
};
