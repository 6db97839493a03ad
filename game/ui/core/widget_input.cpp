// The toolkit's input routing: the message hook, the input target, hover and capture, the
// delivery and bubbling of events, the re-entry guard and the key states.
#include "game/ui/core/widget_input.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/window_widget.h"

namespace win = plat::win;
namespace ws = widget_state;

namespace {

// The router's internal numbering of window messages.
enum class RouterEvent : int32_t {
  // The order is relied on: each button has down, double-click, up in a row, so RouteEvent
  // subtracts the group's first value to get a phase of 0, 1 or 2 (kRUp 5 - kRDown 3 = 2, an up).
  // The four key values alternate down and up in the order of kKeyHandlers.
  kNone = -1,
  kLDown,
  kLDblClk,
  kLUp,
  kRDown,
  kRDblClk,
  kRUp,
  kMDown,
  kMDblClk,
  kMUp,
  kXDown,
  kXDblClk,
  kXUp,
  kMove,
  kWheel,
  kKeyDown,
  kKeyUp,
  kSysKeyDown,
  kSysKeyUp,
};

struct RouterMessageRow {
  uint32_t message;
  RouterEvent event;
};

constexpr RouterMessageRow kRouterMessages[] = {
    {0x201, RouterEvent::kLDown},      {0x203, RouterEvent::kLDblClk},
    {0x202, RouterEvent::kLUp},        {0x204, RouterEvent::kRDown},
    {0x206, RouterEvent::kRDblClk},    {0x205, RouterEvent::kRUp},
    {0x207, RouterEvent::kMDown},      {0x209, RouterEvent::kMDblClk},
    {0x208, RouterEvent::kMUp},        {0x20B, RouterEvent::kXDown},
    {0x20D, RouterEvent::kXDblClk},    {0x20C, RouterEvent::kXUp},
    {0x200, RouterEvent::kMove},       {0x20A, RouterEvent::kWheel},
    {0x100, RouterEvent::kKeyDown},    {0x101, RouterEvent::kKeyUp},
    {0x104, RouterEvent::kSysKeyDown}, {0x105, RouterEvent::kSysKeyUp},
};

// A message without a row gives kNone and RouteEvent leaves it alone: 0x102 lies in the key range
// that the hook lets through, yet reaches no handler.
RouterEvent RouterEventOf(uint32_t message) {
  for (const RouterMessageRow& row : kRouterMessages)
    if (row.message == message) return row.event;
  return RouterEvent::kNone;
}

// Virtual-key codes of the mouse buttons in the key-state table.
constexpr int32_t kKeyLButton = 1;
constexpr int32_t kKeyRButton = 2;
constexpr int32_t kKeyMButton = 4;
constexpr int32_t kKeyX1Button = 5;
constexpr int32_t kKeyX2Button = 6;

using Handler = void (widget::*)(const input_event&);

// One button of the router: its key-state entry, its guard bit, the handlers of its down,
// double-click and up events.
struct RouterButton {
  int32_t key;
  uint8_t guard;
  Handler down;
  Handler dblclk;
  Handler up;
};

constexpr RouterButton kRouterLeft{kKeyLButton, widget_busy::kLeft, &widget::OnLButtonDown,
                                   &widget::OnLButtonDblClk, &widget::OnLButtonUp};
constexpr RouterButton kRouterRight{kKeyRButton, widget_busy::kRight, &widget::OnRButtonDown,
                                    &widget::OnRButtonDblClk, &widget::OnRButtonUp};
constexpr RouterButton kRouterMiddle{kKeyMButton, widget_busy::kMiddle, &widget::OnMButtonDown,
                                     &widget::OnMButtonDblClk, &widget::OnMButtonUp};
constexpr RouterButton kRouterX1{kKeyX1Button, widget_busy::kX1, &widget::OnX1Down,
                                 &widget::OnX1DblClk, &widget::OnX1Up};
constexpr RouterButton kRouterX2{kKeyX2Button, widget_busy::kX2, &widget::OnX2Down,
                                 &widget::OnX2DblClk, &widget::OnX2Up};

// What the router remembers between messages. The widget pointers are not owned; ForgetWidget
// takes a widget out of them.
struct RouterState {
  input_event event;
  // A mouse move told the pointer's place (event.x, event.y) since the state was emptied; a
  // button message alone may be one the program posts at (0, 0).
  bool placed = false;
  widget* hovered = nullptr;
  widget* capture = nullptr;
  // Above zero while leave and enter handlers run; a count, as a handler may change the hover
  // again.
  int32_t hoverDepth = 0;
  bool relayout = false;
  // Indexed by virtual-key code, 1 while held, as told by the routed events and not by the system:
  // an event that never reaches RouteButton or the key branch leaves its mark as it was.
  std::array<uint8_t, 256> keys{};
  // Widgets the deferred close keeps, each with its count.
  std::vector<std::pair<const widget*, int32_t>> protectedSet;
  // The flag of the innermost running DeliverEvent, a local on its stack; null when none runs. A
  // delivery nested in a handler sets it to stop the bubbling of the outer one.
  bool* consumed = nullptr;
  // Low half: a transition was marked since the last shift. High half: it was marked before that
  // shift. Marked 1, shifted to 0x10000 (running), shifted again to 0, unless marked anew in
  // between.
  uint32_t transitionWord = 0;
};

RouterState& Router() {
  static RouterState state;
  return state;
}

// The leave handler still sees the old widget as hovered, the enter handler already sees the new
// one. Null leaves nothing hovered.
void ChangeHover(widget* target) {
  RouterState& r = Router();
  ++r.hoverDepth;
  if (r.hovered != nullptr) r.hovered->OnMouseLeave();
  r.hovered = target;
  if (target != nullptr) target->OnMouseEnter();
  // Held at zero because a handler may call ResetWidgetRouting, which empties the count under this
  // call.
  r.hoverDepth = std::max(r.hoverDepth - 1, 0);
}

// The mask keeps any code inside the 256 entries: 0x101 would mark entry 1.
void SetKeyMark(int32_t key, bool down) { Router().keys[size_t(key & 0xFF)] = down ? 1 : 0; }

// Calls a button handler under the widget's guard bit; a re-entered handler is skipped.
void CallGuarded(widget* w, uint8_t guard, Handler handler, const input_event& event) {
  if ((w->busy_buttons & guard) != 0) return;
  w->busy_buttons |= guard;
  (w->*handler)(event);
  // The widget is written after its handler returned, so it must outlive the call; DeliverToOne
  // protects it from the deferred close meanwhile.
  w->busy_buttons &= uint8_t(~guard);
}

// phase is 0 for a down, 1 for a double-click, 2 for an up. A widget without kDoubleClick gets a
// double-click as a second down. The key mark changes even when the guard then skips the handler.
void RouteButton(widget* w, const RouterButton& button, int32_t phase, const input_event& event) {
  const bool up = phase == 2;
  SetKeyMark(button.key, !up);
  if (up) w->busy_buttons &= uint8_t(~widget_busy::kDoubleClickPress);
  if (phase == 1 && (w->state & ws::kDoubleClick) != 0) {
    // Tested here as well as in CallGuarded, so that a skipped double-click does not leave
    // kDoubleClickPress set.
    if ((w->busy_buttons & button.guard) != 0) return;
    w->busy_buttons |= widget_busy::kDoubleClickPress;
    CallGuarded(w, button.guard, button.dblclk, event);
    return;
  }
  CallGuarded(w, button.guard, up ? button.up : button.down, event);
}

// What a busy cursor holds back: presses, double-clicks and all four key events. Button releases
// pass, so a press begun earlier can still end and its key mark is cleared.
bool IsBusyDropped(RouterEvent e) {
  switch (e) {
    case RouterEvent::kLUp:
    case RouterEvent::kRUp:
    case RouterEvent::kMUp:
    case RouterEvent::kXUp:
    case RouterEvent::kMove:
    case RouterEvent::kWheel:
    case RouterEvent::kNone:
      return false;
    default:
      return true;
  }
}

// Maps the message to its handler and calls it under the re-entry guard; the consumed flag
// of the delivery is set after every button or key event.
void RouteEvent(widget* w, uint32_t message, const input_event& event, bool* consumed) {
  const RouterEvent e = RouterEventOf(message);
  if (e == RouterEvent::kNone) return;
  // Leaves before the key marks and the consumed flag are touched: a dropped event leaves no trace
  // in either.
  if (IsBusyDropped(e) && GetUiHost().IsBusyCursor()) return;
  RouterState& r = Router();
  const int32_t code = int32_t(e);
  switch (e) {
    case RouterEvent::kLDown:
    case RouterEvent::kLDblClk:
    case RouterEvent::kLUp:
    case RouterEvent::kRDown:
    case RouterEvent::kRDblClk:
    case RouterEvent::kRUp: {
      const bool left = code <= int32_t(RouterEvent::kLUp);
      const int32_t other = left ? kKeyRButton : kKeyLButton;
      const uint32_t otherBit = left ? win::MK_RBUTTON : win::MK_LBUTTON;
      if (r.keys[size_t(other)] != 0) {
        // A press of one button while the other is held is not this button's.
        if ((event.wparam & otherBit) != 0) return;
        // The mark says held but the message says otherwise: the other button's release was never
        // routed here. The stale mark is cleared and this event goes on.
        r.keys[size_t(other)] = 0;
      }
      const int32_t phase = left ? code : code - int32_t(RouterEvent::kRDown);
      RouteButton(w, left ? kRouterLeft : kRouterRight, phase, event);
      break;
    }
    case RouterEvent::kMDown:
    case RouterEvent::kMDblClk:
    case RouterEvent::kMUp:
      RouteButton(w, kRouterMiddle, code - int32_t(RouterEvent::kMDown), event);
      break;
    case RouterEvent::kXDown:
    case RouterEvent::kXDblClk:
    case RouterEvent::kXUp: {
      // The high word tells which extra button it is; with any other number nothing is called or
      // consumed.
      const int32_t number = GetEventHighWord(event);
      if (number != 1 && number != 2) return;
      RouteButton(w, number == 1 ? kRouterX1 : kRouterX2, code - int32_t(RouterEvent::kXDown),
                  event);
      break;
    }
    // Moves and wheel turns run without a guard bit and do not set the consumed flag, so one
    // delivered from inside a handler does not stop the outer event's bubbling.
    case RouterEvent::kMove:
      w->OnMouseMove(event);
      return;
    case RouterEvent::kWheel:
      w->OnMouseWheel(event);
      return;
    case RouterEvent::kKeyDown:
    case RouterEvent::kKeyUp:
    case RouterEvent::kSysKeyDown:
    case RouterEvent::kSysKeyUp: {
      static constexpr Handler kKeyHandlers[] = {&widget::OnKeyDown, &widget::OnKeyUp,
                                                 &widget::OnSysKeyDown, &widget::OnSysKeyUp};
      const int32_t index = code - int32_t(RouterEvent::kKeyDown);
      // Even indexes are the downs: kSysKeyDown has index 2 and sets the mark, kSysKeyUp has 3 and
      // clears it.
      SetKeyMark(GetEventKeyCode(event), index % 2 == 0);
      CallGuarded(w, widget_busy::kKey, kKeyHandlers[index], event);
      break;
    }
    case RouterEvent::kNone:
      return;
  }
  if (consumed != nullptr) *consumed = true;
}

// Delivers to one widget of the bubbling chain; true when a nested delivery consumed it.
bool DeliverToOne(widget* w, uint32_t message, bool* outer, const widget* top, int32_t* result,
                  const bool& consumedHere) {
  // A widget that takes no input is passed over; the climb to its parent goes on.
  if ((w->state & ws::kInput) == 0) return false;
  ProtectWidget(w);
  RouteEvent(w, message, Router().event, outer);
  if (w == top) *result = 1;
  UnprotectWidget(w);
  // consumedHere is a reference to the delivery's flag, so this reads what the handler's nested
  // deliveries have just done to it.
  return consumedHere;
}

// Sends the event to the target, then up its parents. RouteEvent is given the outer delivery's
// flag, not this one's: an event never stops its own climb, but a button or key event delivered
// from inside a handler stops the climb that handler belongs to. result becomes 1 when the chain
// reaches an input-taking window that was the top modal one at the start.
void DeliverEvent(widget* target, uint32_t message, bool isKey, int32_t* result) {
  RouterState& r = Router();
  bool* outer = r.consumed;
  *result = 0;
  const widget* top = GetTopModalWindow();
  bool consumedHere = false;
  r.consumed = &consumedHere;
  const bool forced =
      isKey || (message == 0x205 && (target->hit_options & widget_hit::kRightUpBubbles) != 0);
  if (forced || target->IsActive()) {
    bool stop = DeliverToOne(target, message, outer, top, result, consumedHere);
    widget* current = target;
    // A forced event (a key, a right release that asks for it) climbs to the top of the
    // tree also from an inactive widget; a mouse event only through active pass-on widgets.
    while (!stop && current->GetParent() != nullptr &&
           (forced || ((current->state & ws::kPassToParent) != 0 && current->IsActive()))) {
      current = current->GetParent();
      stop = DeliverToOne(current, message, outer, top, result, consumedHere);
    }
  }
  // Must be put back before consumedHere goes out of scope, or the state would point into a dead
  // frame.
  r.consumed = outer;
  // With both marks set, each button would count as held against the other in RouteEvent; both are
  // dropped after the delivery.
  if (r.keys[kKeyLButton] != 0 && r.keys[kKeyRButton] != 0) {
    r.keys[kKeyLButton] = 0;
    r.keys[kKeyRButton] = 0;
  }
}

void DispatchEvent(widget* target, uint32_t message, int32_t* result) {
  // A blocked top modal window stops events for every target, not just its own widgets; result
  // stays as the caller set it.
  if (modal_window* top = GetTopModalWindow(); top != nullptr && top->IsInputBlocked() != 0) return;
  DeliverEvent(target, message, message >= 0x100 && message <= 0x109, result);
}

}  // namespace

// ---- The hook ------------------------------------------------------------------------------

win::LRESULT HandleWidgetMessage(win::HWND, win::UINT message, win::WPARAM wParam,
                                 win::LPARAM lParam) {
  RouterState& r = Router();
  if ((message == win::WM_SIZE && wParam == 0) || (message == win::WM_ACTIVATEAPP && wParam != 0))
    r.relayout = true;
  const bool mouseRange = message >= 0x200 && message <= 0x20D;
  const bool keyRange = message >= 0x100 && message <= 0x109;
  if (!mouseRange && !keyRange) return 0;
  // Taken before the event is overwritten, to tell a real move from a repeated one below.
  const CPoint previous(r.event.x, r.event.y);
  r.event.wparam = uint32_t(wParam);
  r.event.lparam = uint32_t(lParam);
  bool isMouse = false;
  // The wheel and the extra buttons stay out of this range and use the last known place; a wheel
  // message carries screen coordinates, not client ones.
  if (message >= 0x200 && message <= 0x209) {
    r.event.x = PackedX(uint32_t(lParam));
    r.event.y = PackedY(uint32_t(lParam));
    r.placed |= message == win::WM_MOUSEMOVE;
    isMouse = true;
  } else if (message == 0x20A) {
    isMouse = true;
  }
  // Windows also sends moves when the pointer has not moved; these would only repeat the hit test
  // and the handlers.
  if (message == win::WM_MOUSEMOVE && CPoint(r.event.x, r.event.y) == previous) return 0;
  widget* target = FindInputTarget(isMouse);
  // Hover follows the target before the event is delivered, for key messages too.
  if (target != r.hovered) ChangeHover(target);
  // A click that hits no widget has a null target, so result stays 0 and the top modal window gets
  // the click below.
  int32_t result = 0;
  if (target != nullptr) DispatchEvent(target, message, &result);
  // A click that did not reach the top modal window itself goes to it once more.
  if (message >= 0x201 && message <= 0x209 && result == 0)
    if (modal_window* top = GetTopModalWindow()) DispatchEvent(top, message, &result);
  return 0;
}

// Without exact, a miss falls back to the input top, so keys find a receiver wherever the pointer
// is; exact gives null on a miss. A captured widget wins over the hit test in both cases.
widget* FindInputTarget(bool exact) {
  widget* top = GetInputTop();
  if (top == nullptr) return nullptr;
  RouterState& r = Router();
  if (r.capture != nullptr) return r.capture;
  widget* hit = top->HitTest(CPoint(r.event.x, r.event.y));
  if (!exact && hit == nullptr) return top;
  return hit;
}

// ---- Hover and capture ---------------------------------------------------------------------

widget* GetHoveredWidget() { return Router().hovered; }
widget* GetCaptureWidget() { return Router().capture; }
bool IsHoverChanging() { return Router().hoverDepth > 0; }

// silent forgets the hovered widget without calling its leave handler, and w is not looked at.
void SetHoveredWidget(widget* w, bool silent) {
  RouterState& r = Router();
  if (silent) {
    r.hovered = nullptr;
    return;
  }
  if (w != r.hovered) ChangeHover(w);
}

void SetCaptureWidget(widget* w) {
  RouterState& r = Router();
  r.capture = w;
  // While captured, the capture widget was every message's target; its release finds anew what
  // lies under the pointer instead of waiting for the next message.
  if (w != nullptr) return;
  widget* top = GetInputTop();
  widget* hit = top != nullptr ? top->HitTest(CPoint(r.event.x, r.event.y)) : nullptr;
  if (hit != r.hovered) ChangeHover(hit);
}

// Leaves and enters again even when the same widget stays under the pointer, unlike
// SetHoveredWidget, which does nothing then.
void RefreshHoveredWidget() {
  RouterState& r = Router();
  if (r.hovered != nullptr) {
    ++r.hoverDepth;
    widget* old = r.hovered;
    // Emptied before the leave handler runs, so that ChangeHover below does not call it a second
    // time.
    r.hovered = nullptr;
    old->OnMouseLeave();
    r.hoverDepth = std::max(r.hoverDepth - 1, 0);
  }
  widget* next = r.capture;
  if (next == nullptr)
    if (widget* top = GetInputTop()) next = top->HitTest(CPoint(r.event.x, r.event.y));
  if (next != nullptr) ChangeHover(next);
}

// ---- Mouse and keys ------------------------------------------------------------------------

CPoint GetMousePosition() { return CPoint(Router().event.x, Router().event.y); }
bool IsMousePositionKnown() { return Router().placed; }

bool IsKeyDown(int32_t key) { return key >= 0 && key < 256 && Router().keys[size_t(key)] != 0; }
int32_t GetToolkitKeyState(int32_t key) { return IsKeyDown(key) ? 1 : 0; }
// Asks the system for the key's state at this moment; the high bit means down. The router's own
// marks play no part.
bool IsKeyDownNow(int32_t key) { return (win::GetAsyncKeyState(key) & 0x8000) != 0; }
void ClearKeyStates() { Router().keys.fill(0); }
void ResetWidgetInput() { ClearKeyStates(); }

void SetRelayoutFlag(bool on) { Router().relayout = on; }

// Reads and clears in one step, so each request is acted on once.
bool TakeRelayoutFlag() {
  const bool was = Router().relayout;
  Router().relayout = false;
  return was;
}

// ---- The protected set ---------------------------------------------------------------------

void ProtectWidget(widget* w) {
  if (w == nullptr) return;
  auto& set = Router().protectedSet;
  for (auto& entry : set)
    if (entry.first == w) {
      // Counted, as nested deliveries may protect the same widget: after two calls one
      // UnprotectWidget still leaves it kept.
      ++entry.second;
      return;
    }
  set.emplace_back(w, 1);
}

// A widget not in the set is no error: ForgetWidget may have removed it during the handler. The
// pointer is only compared, never followed.
void UnprotectWidget(widget* w) {
  auto& set = Router().protectedSet;
  for (auto it = set.begin(); it != set.end(); ++it)
    if (it->first == w) {
      if (--it->second <= 0) set.erase(it);
      return;
    }
}

bool IsWidgetProtected(const widget* w) {
  const auto& set = Router().protectedSet;
  return std::any_of(set.begin(), set.end(), [w](const auto& entry) { return entry.first == w; });
}

// ---- Transitions ---------------------------------------------------------------------------

void MarkTransitionRunning() { Router().transitionWord |= 1u; }
// True from the shift that follows a mark until the next shift; a mark alone, 1, does not count
// yet.
bool IsTransitionRunning() { return Router().transitionWord > 0xFFFFu; }
void ShiftTransitionWord() { Router().transitionWord <<= 16; }

// ---- Forgetting ----------------------------------------------------------------------------

void ForgetWidget(widget* w) {
  // Clears the pointers without calling a leave handler on w.
  RouterState& r = Router();
  if (r.hovered == w) r.hovered = nullptr;
  if (r.capture == w) r.capture = nullptr;
  if (GetRootWidget() == w) SetRootWidget(nullptr);
  UnregisterPumpedWidget(w);
  deferred_close::Forget(w);
  // The whole entry goes, whatever its count.
  std::erase_if(r.protectedSet, [w](const auto& entry) { return entry.first == w; });
}

// Drops pointers and marks without calling any handler or deleting a widget. The root, the window
// stacks and the pumped widgets are not touched here.
void ResetWidgetRouting() {
  RouterState& r = Router();
  r.event = input_event{};
  r.placed = false;
  r.hovered = nullptr;
  r.capture = nullptr;
  r.hoverDepth = 0;
  r.relayout = false;
  r.keys.fill(0);
  r.protectedSet.clear();
  r.consumed = nullptr;
  r.transitionWord = 0;
}
