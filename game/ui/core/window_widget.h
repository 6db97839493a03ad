// The toolkit's windows: window_widget keeps its child windows apart from its other
// children and draws them above; screen_window is a parentless window of the screen's size;
// modal_window runs modally, re-entering the main loop until EndModal.
#pragma once

#include <cstdint>
#include <memory>

#include "game/ui/core/widget.h"

class fill_element;

class window_widget : public widget {
 public:
  window_widget(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                uint32_t flags);
  ~window_widget() override;

  int32_t GetTypeId() const override { return widget_type::kWindow; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kWindow || widget::IsKindOf(id);
  }
  // A point on the window's own area where no child is hit answers the window itself.
  widget* HitTest(CPoint point) override;
  bool IsWindow() const override { return true; }
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  void PostUpdate() override;
  void Draw() override;
  void Refresh() override;
  void SetPosition(CPoint point) override;
  void MoveBy(CPoint delta, bool moveSelf) override;
  // A child window goes to the owned windows, any other child to the children.
  void AddChild(widget* child) override;
  void RemoveChild(widget* child) override;
  void AddChildFront(widget* child) override;

  // The deferred close of every owned window, then of this window.
  virtual void ProcessDeferredCloseAll();
  // Closes the tooltip (through the deferred close) and makes one for a non-empty text.
  virtual void SetTooltip(const char* text, widget* anchor);
  // The game's windows build a tooltip box; the toolkit's makes none.
  virtual widget* CreateTooltip(const char* text, int32_t textColour, widget* anchor);

  widget* FirstOwnedWindow() const { return owned_windows_.First(); }
  widget* GetTooltip() const { return tooltip_; }

 private:
  widget* FindOwnedWindowAt(CPoint point);

  widget_list owned_windows_;
  widget* tooltip_ = nullptr;
};

class screen_window : public window_widget {
 public:
  // A window without parent at (0, 0) of the configured screen size, with input.
  screen_window();
  screen_window(int32_t width, int32_t height);

  int32_t GetTypeId() const override { return widget_type::kScreenWindow; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kScreenWindow || window_widget::IsKindOf(id);
  }
};

class modal_window : public window_widget {
 public:
  // A window without parent with input; dim darkens the screen under it.
  modal_window(int32_t x, int32_t y, int32_t width, int32_t height, bool dim);
  ~modal_window() override;

  int32_t GetTypeId() const override { return widget_type::kModalWindow; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kModalWindow || window_widget::IsKindOf(id);
  }
  // With a dimmed background the first Initialize makes the full-screen darkening element.
  void Initialize() override;
  // Deletes the darkening element.
  void Finalize() override;
  void PostUpdate() override;
  // The darkening over the whole screen, then the window.
  void Draw() override;
  void MoveBy(CPoint delta, bool moveSelf) override;

  // Pushes the window, runs the modal loop until EndModal and pops it; the result.
  virtual int32_t DoModal();
  virtual void RunModalLoop();
  virtual void ModalHook(int32_t value) { static_cast<void>(value); }
  virtual void EndModal();
  // Stores the result and ends the loop.
  void EndModal(int32_t value) {
    result = value;
    EndModal();
  }
  // The result a modal loop ends with when the program closes under it: the window's
  // cancel answer (the result it holds unless a class says otherwise).
  virtual int32_t GetCancelResult() const { return result; }
  bool IsDimmed() const { return dim_background_; }
  // The full-screen darkening element while the window is initialized with a dimmed
  // background; null otherwise.
  fill_element* GetDimElement() const { return dim_element_.get(); }
  // Deletes the darkening element and stops dimming (a dialog that is told to show none).
  void RemoveDimBackground();

  int32_t result = 0;

 private:
  bool dim_background_ = false;
  std::unique_ptr<fill_element> dim_element_;
};
