// widget: the root class of the toolkit's widget tree. A widget owns its children, keeps a
// position relative to its parent and the state bits every pass and the input router read,
// and defines the virtual operations every widget class overrides: the frame passes, the
// input handlers, geometry and the tree operations.
#pragma once

#include <cstdint>

#include "lib/owinsys/types/geometry.h"

// The record every input handler receives: the mouse position (client pixels, from the last
// mouse message that carried one) and the wParam and lParam of the routed message.
struct input_event {
  int32_t x = 0;
  int32_t y = 0;
  uint32_t wparam = 0;
  uint32_t lparam = 0;
};

// The virtual-key code of a key message.
inline uint8_t GetEventKeyCode(const input_event& e) { return uint8_t(e.wparam & 0xFF); }
// The wheel delta of a wheel message, the button number of an X-button message.
inline int32_t GetEventHighWord(const input_event& e) { return int16_t(e.wparam >> 16); }
inline uint32_t GetEventWParam(const input_event& e) { return e.wparam; }
inline bool IsEventKey(const input_event& e, uint32_t key) { return e.wparam == key; }
inline bool HasEventFlags(const input_event& e, uint32_t mask) { return (e.wparam & mask) == mask; }

// State bits of widget::state; subclasses define further bits in the free positions.
namespace widget_state {
inline constexpr uint32_t kInput = 0x1;
inline constexpr uint32_t kInitialized = 0x2;
inline constexpr uint32_t kFinalized = 0x4;
inline constexpr uint32_t kHidden = 0x8;
inline constexpr uint32_t kClosePending = 0x10;
inline constexpr uint32_t kPassToParent = 0x20;
inline constexpr uint32_t kModalRunning = 0x40;
inline constexpr uint32_t kNeedsLayout = 0x80;
inline constexpr uint32_t kUpdated = 0x100;
inline constexpr uint32_t kGeometryChanged = 0x200;
inline constexpr uint32_t kClipToParents = 0x400;
inline constexpr uint32_t kEnabled = 0x20000;
// The containment test succeeds on the widget's rectangle alone (element widgets and image
// buttons; transparent pixels of their pictures then still hit).
inline constexpr uint32_t kRectangleHit = 0x800000;
inline constexpr uint32_t kDoubleClick = 0x2000000;
inline constexpr uint32_t kInLeave = 0x4000000;
inline constexpr uint32_t kDestroying = 0x10000000;
// needs_layout and geometry_changed, set together whenever look or geometry changes.
inline constexpr uint32_t kLayoutPending = kNeedsLayout | kGeometryChanged;
// The look bits of buttons and hover panels, which the look operations set and clear.
inline constexpr uint32_t kLookChanged = 0x800;
inline constexpr uint32_t kHover = 0x1000;
inline constexpr uint32_t kPressed = 0x2000;
inline constexpr uint32_t kChecked = 0x40000;
}  // namespace widget_state

// Bits of widget::hit_options.
namespace widget_hit {
// Hit-tested through its children only.
inline constexpr uint8_t kViaChildren = 0x1;
// A right-button release bubbles to every ancestor.
inline constexpr uint8_t kRightUpBubbles = 0x2;
inline constexpr uint8_t kReserved = 0x4;
}  // namespace widget_hit

// Bits of widget::busy_buttons: the router's re-entry guard.
namespace widget_busy {
inline constexpr uint8_t kKey = 0x01;
inline constexpr uint8_t kLeft = 0x02;
inline constexpr uint8_t kRight = 0x04;
inline constexpr uint8_t kMiddle = 0x08;
inline constexpr uint8_t kX1 = 0x10;
inline constexpr uint8_t kX2 = 0x20;
inline constexpr uint8_t kDoubleClickPress = 0x40;
}  // namespace widget_busy

// The toolkit's type ids (GetTypeId, IsKindOf).
namespace widget_type {
inline constexpr int32_t kWidget = 0;
inline constexpr int32_t kWindow = 27;
inline constexpr int32_t kModalWindow = 28;
inline constexpr int32_t kScreenWindow = 29;
}  // namespace widget_type

// The base id of every widget's auto-repeat timer, and its first and later intervals.
inline constexpr int32_t kRepeatTimerBaseId = 50860819;
inline constexpr uint32_t kRepeatFirstMs = 333;
inline constexpr uint32_t kRepeatNextMs = 120;

class widget;
class deferred_close;

// An ordered list of widgets linked through the widgets themselves (a widget is in at most
// one list), kept sorted by layer on insertion; removal and iteration take no allocation.
class widget_list {
 public:
  widget* First() const { return first_; }
  widget* Last() const { return last_; }
  bool IsEmpty() const { return first_ == nullptr; }
  int32_t Count() const;
  bool Contains(const widget* w) const;
  // Behind every widget whose layer is less than or equal to w's (back), or before the
  // first whose layer is greater than or equal to w's (front).
  void Insert(widget* w, bool front);
  // Nothing when w is not in this list.
  void Remove(widget* w);
  static widget* Next(const widget* w);
  static widget* Prev(const widget* w);

 private:
  widget* first_ = nullptr;
  widget* last_ = nullptr;
};

class widget {
 public:
  widget();
  widget(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags);
  virtual ~widget();
  widget(const widget&) = delete;
  widget& operator=(const widget&) = delete;

  // ---- Construction ---------------------------------------------------------------------
  // Re-parents (layer 64 first), stores the geometry and resets the state to input (bit 0 of
  // the flags), enabled and layout pending.
  void Setup(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags);
  // Re-parents as Setup does and takes the geometry from corners; the state stays.
  void SetupByCorners(widget* parent, int32_t left, int32_t top, int32_t right, int32_t bottom);

  // ---- Non-virtual operations -----------------------------------------------------------
  CPoint GetAbsolutePosition() const;
  void Reparent(widget* newParent, int32_t x = -1, int32_t y = 0);
  void MoveTo(int32_t x, int32_t y);
  void MoveToScreenPosition(CPoint point);
  // The nearest ancestor that is a window_widget, or null.
  widget* FindWindowAncestor() const;
  // The first active child with input under the screen point, topmost first; null when this
  // widget is not active.
  widget* FindChildAt(CPoint point) const;
  void SetLayoutPending(bool on);
  // Marks the widget close_pending and lists it for the deferred close, which hides,
  // finalizes and deletes it at the next frame that sweeps its tree: the one way to close a
  // widget from inside its own handlers. Asking twice closes it once.
  void RequestClose();
  // Clears close_pending: the widget stays.
  void CancelClose();
  // Hides (true) or shows the widget: the name the game's screens use for SetHidden.
  void SetDisabled(bool disabled) { SetHidden(disabled); }
  // Sets or clears the input bit: a widget without it is drawn but never hit.
  void SetVisibleBit(bool on);
  // The look the screens call "hover" and a redraw: bit 0x2000, which a button draws as its
  // pressed look (the screens' boxes are no buttons and only want them lit).
  void ShowHoverLook() { state |= widget_state::kPressed | widget_state::kLayoutPending; }
  // Leaves the hover or pressed look and asks for a redraw.
  void ShowNormalLook();
  void ResetLook();

  bool IsActive() const;
  // The intersection of the non-empty clip rectangles of this widget and its ancestors;
  // empty when none reports one.
  CRect GatherClip() const;
  bool HasState(uint32_t bits) const { return (state & bits) == bits; }
  widget* GetParent() const { return parent; }
  widget* FirstChild() const { return children.First(); }
  widget* NextSibling() const { return next_sibling_; }
  int32_t ChildCount() const { return children.Count(); }

  // ---- Virtual operations ---------------------------------------------------------------
  virtual int32_t GetTypeId() const { return widget_type::kWidget; }
  virtual bool IsKindOf(int32_t id) const { return id == widget_type::kWidget; }
  // The deepest descendant under the screen point; never this widget itself.
  virtual widget* HitTest(CPoint point);
  virtual bool IsWindow() const { return false; }
  virtual bool ContainsPoint(CPoint point) const;
  virtual bool ContainsPointViaChildren(CPoint point) const;
  virtual void Initialize();
  virtual void Finalize();
  virtual void Update();
  virtual void PostUpdate();
  virtual void Draw();
  // The pass that runs before the stage is drawn.
  virtual void PreDraw();
  // Called before Update on registered pumped widgets.
  virtual void OnPump() {}
  virtual int32_t OnTimer(int32_t timerId, uint32_t count);
  virtual void OnMouseEnter();
  virtual void OnMouseLeave();
  virtual void OnCaptureCancel();
  virtual void OnMouseMove(const input_event& event);
  virtual void OnMouseWheel(const input_event& event);
  virtual void OnLButtonDown(const input_event& event);
  virtual void OnLButtonUp(const input_event& event);
  virtual void OnRButtonDown(const input_event& event);
  virtual void OnRButtonUp(const input_event& event);
  virtual void OnMButtonDown(const input_event& event);
  virtual void OnMButtonUp(const input_event& event);
  virtual void OnX1Down(const input_event& event);
  virtual void OnX1Up(const input_event& event);
  virtual void OnX2Down(const input_event& event);
  virtual void OnX2Up(const input_event& event);
  virtual void OnKeyDown(const input_event& event);
  virtual void OnKeyUp(const input_event& event);
  virtual void OnSysKeyDown(const input_event& event);
  virtual void OnSysKeyUp(const input_event& event);
  virtual void OnLButtonDblClk(const input_event& event);
  virtual void OnRButtonDblClk(const input_event& event);
  virtual void OnMButtonDblClk(const input_event& event);
  virtual void OnX1DblClk(const input_event& event);
  virtual void OnX2DblClk(const input_event& event);
  virtual void OnLButtonRepeat() {}
  virtual void OnRButtonRepeat() {}
  virtual void OnMButtonRepeat() {}
  virtual void OnX1Repeat() {}
  virtual void OnX2Repeat() {}
  // Rebuilds what depends on settings or the screen size.
  virtual void Refresh();
  virtual void SetPosition(CPoint point);
  // Shifts the drawn content of the subtree by delta; moves the widget itself when asked.
  virtual void MoveBy(CPoint delta, bool moveSelf);
  virtual void AddChild(widget* child);
  virtual void RemoveChild(widget* child);
  virtual void AddChildFront(widget* child);
  virtual void DeleteChildren();
  // The empty rectangle: no clipping.
  virtual void GetClipRect(CRect* out) const;
  virtual void SetHidden(bool hidden);
  virtual void SetPassEventsToParent(bool on);
  virtual void SetClip(bool on);
  virtual void SetAlpha(int32_t alpha);
  virtual void SetHint(const char* text, const char* disabledText);
  virtual const char* GetHint() const { return nullptr; }
  virtual int32_t IsInputBlocked() { return 0; }
  // Gives up capture and hover (the hover without a leave call).
  virtual void OnDestroyNotify(int32_t flag);
  virtual void RecheckHover();

  // ---- Fields ---------------------------------------------------------------------------
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t repeat_timer = -1;
  int8_t layer = 64;
  uint8_t hit_options = 0;
  uint32_t state = widget_state::kEnabled | widget_state::kLayoutPending;
  uint8_t busy_buttons = 0;

 protected:
  // The root's auto-repeat: armed by the down handlers, stopped by the up handlers.
  void ArmRepeatTimer();
  void StopRepeatTimer();

  widget* parent = nullptr;
  widget_list children;

 private:
  void AttachTo(widget* newParent);

  // The links of the list that holds this widget (its parent's children or a window's owned
  // windows), and that list.
  widget* prev_sibling_ = nullptr;
  widget* next_sibling_ = nullptr;
  widget_list* holder_ = nullptr;
  // The places of this widget in the deferred close's lists (-1: not there): asked to close,
  // attached to a parent before it was ever initialized.
  int32_t closing_slot_ = -1;
  int32_t uninitialized_slot_ = -1;

  friend class widget_list;
  friend class deferred_close;
};

// While it lives the widget is disabled under a box that stands over it: neither drawn nor hit.
// Disabling is not hiding: only the hidden bit is set (and put back as it was found), the
// widget's own hide and show never run, so a command panel, whose show opens its command, is
// not opened again when the box ends.
class ScopedWidgetDisable {
 public:
  explicit ScopedWidgetDisable(widget* target)
      : target_(target != nullptr && !target->HasState(widget_state::kHidden) ? target : nullptr) {
    if (target_ != nullptr) target_->widget::SetHidden(true);
  }
  ~ScopedWidgetDisable() {
    if (target_ != nullptr) target_->widget::SetHidden(false);
  }
  ScopedWidgetDisable(const ScopedWidgetDisable&) = delete;
  ScopedWidgetDisable& operator=(const ScopedWidgetDisable&) = delete;

 private:
  widget* target_;
};
