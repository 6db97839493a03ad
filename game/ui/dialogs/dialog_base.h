// dialog_base: the modal window under every game dialog. It adds the game's conventions to
// modal_window: a full-size frame panel that fades the dialog in and out with the blurred
// fade, one cancel rule (a right release or Backspace, governed by option 43, with a cancel
// sound), the cursor switch while it runs, the count of open game dialogs, and a small
// caption panel for hover hints. caption_panel is that fading hint box.
#pragma once

#include <cstdint>

#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/transition_widget.h"
#include "game/ui/core/window_widget.h"

class frame_widget;
class framed_text_widget;

namespace widget_type {
inline constexpr int32_t kDialogBase = 34;
}  // namespace widget_type

// The cancel sounds and the system option that allows cancelling.
inline constexpr int32_t kDialogCancelSound = 37;
inline constexpr int32_t kDialogCancelSoundAlt = 35;
inline constexpr int32_t kDialogCancelOption = 43;
// The blurred fade of the frame panel, both ways.
inline constexpr int32_t kDialogTransitionMs = 150;

// True when option 43 of the active system options allows the cancel rule.
bool IsDialogCancelAllowed();

class caption_panel : public transition_widget {
 public:
  static constexpr int32_t kDefaultWidth = 104;
  static constexpr int32_t kDefaultHeight = 20;

  // A size of -1 on either axis keeps the default size. Built without input.
  caption_panel(widget* parent, int32_t x, int32_t y, int32_t w, int32_t h);

  int32_t GetTypeId() const override { return widget_type::kUntypedWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kUntypedWidget || transition_widget::IsKindOf(id);
  }
  // Makes the frame and the label.
  void Initialize() override;
  int32_t DefaultDuration() const override { return 250; }
  int32_t DefaultKind() const override { return transition_kind::kFadeIn; }

  // An empty text hides frame and label; with autosize the panel takes the text's width.
  void SetText(const char* text, bool autosize);
  // Fades in when there is a text.
  void Show();
  void Hide();

  frame_widget* GetFrame() const { return frame_; }
  framed_text_widget* GetLabel() const { return label_; }

 private:
  frame_widget* frame_ = nullptr;
  framed_text_widget* label_ = nullptr;
};

class dialog_base : public modal_window {
 public:
  dialog_base(int32_t x, int32_t y, int32_t w, int32_t h, bool dim);
  ~dialog_base() override;

  int32_t GetTypeId() const override { return widget_type::kDialogBase; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kDialogBase || modal_window::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  // Ends the loop on the first update after the close transition stopped.
  void Update() override;
  void OnRButtonUp(const input_event& event) override;
  // Backspace cancels as a right release does.
  void OnKeyDown(const input_event& event) override;
  // Every input event is swallowed while the dialog closes.
  int32_t IsInputBlocked() override { return IsClosing() ? 1 : 0; }
  // Switches the cursor to kind 14 unless the application shows one of its busy kinds.
  int32_t DoModal() override;
  // The game's tooltip box.
  widget* CreateTooltip(const char* text, int32_t textColour, widget* anchor) override;
  // Closes through Close.
  void EndModal() override;
  using modal_window::EndModal;

  virtual void SetCancelResult() { result = 0; }
  // At once without transitions; otherwise starts the close transition (once).
  virtual void Close();
  virtual void StartOpenTransition();
  virtual void StartCloseTransition();
  // True for a dialog that does not count as a game dialog.
  virtual bool SkipsScreenNotification() const { return false; }
  // The cancel rule.
  virtual void OnCancel();

  // The names other parts of the game use for Close.
  void EndDialog() { Close(); }
  void BeginClose() { Close(); }

  bool IsClosing() const { return closing_ != 0; }
  transition_widget* GetFramePanel() const { return frame_panel_; }
  caption_panel* GetCaption() const { return caption_; }
  CSize GetCaptionSize() const;
  void SetCaptionText(const char* text);
  void MoveCaption(CPoint point);
  void ShowCaption(bool show);

  bool cancelable = false;
  bool cancel_silent = false;
  bool cancel_sound_alt = false;
  bool use_transitions = false;

 protected:
  void CreateCaptionPanel();

 private:
  // The map input lock taken at Initialize goes at Finalize, or with the dialog when it is
  // destroyed unfinalized.
  void ReleaseMapInputLock();

  transition_widget* frame_panel_ = nullptr;
  int32_t closing_ = 0;
  caption_panel* caption_ = nullptr;
  bool holds_map_input_lock_ = false;
};
