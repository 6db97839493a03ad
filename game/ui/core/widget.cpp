// widget: the tree, the frame passes as one widget sees them, geometry, hit testing and the
// root's auto-repeat of held mouse buttons.
#include "game/ui/core/widget.h"

#include <iterator>

#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"

namespace ws = widget_state;

// ---- widget_list ---------------------------------------------------------------------------

int32_t widget_list::Count() const {
  int32_t n = 0;
  for (const widget* w = first_; w != nullptr; w = w->next_sibling_) ++n;
  return n;
}

// Answers from the widget's back link without walking the list, so Insert and Remove must keep
// holder_ exact.
bool widget_list::Contains(const widget* w) const { return w != nullptr && w->holder_ == this; }

void widget_list::Insert(widget* w, bool front) {
  // A widget still held by a list is refused silently, so callers take it out of the old list
  // before they insert it again.
  if (w == nullptr || w->holder_ != nullptr) return;
  // The layers are read only here: a later change of a layer moves nothing.
  widget* before = first_;
  // With layers 10, 64, 64, 80 in the list, a new widget of layer 64 goes before the first 64 at
  // the front and between the last 64 and 80 at the back.
  if (front) {
    while (before != nullptr && before->layer < w->layer) before = before->next_sibling_;
  } else {
    while (before != nullptr && before->layer <= w->layer) before = before->next_sibling_;
  }
  w->holder_ = this;
  w->next_sibling_ = before;
  // A null before means appending, so the old last widget becomes the predecessor; in an empty
  // list that is null too, and w becomes both first and last.
  w->prev_sibling_ = before != nullptr ? before->prev_sibling_ : last_;
  if (w->prev_sibling_ != nullptr)
    w->prev_sibling_->next_sibling_ = w;
  else
    first_ = w;
  if (before != nullptr)
    before->prev_sibling_ = w;
  else
    last_ = w;
}

void widget_list::Remove(widget* w) {
  if (!Contains(w)) return;
  if (w->prev_sibling_ != nullptr)
    w->prev_sibling_->next_sibling_ = w->next_sibling_;
  else
    first_ = w->next_sibling_;
  if (w->next_sibling_ != nullptr)
    w->next_sibling_->prev_sibling_ = w->prev_sibling_;
  else
    last_ = w->prev_sibling_;
  // With its links cleared a removed widget no longer leads to its neighbours, so a loop that may
  // remove the current widget has to take the next one beforehand. The null holder lets Insert
  // accept it again.
  w->prev_sibling_ = nullptr;
  w->next_sibling_ = nullptr;
  w->holder_ = nullptr;
}

widget* widget_list::Next(const widget* w) { return w->next_sibling_; }
widget* widget_list::Prev(const widget* w) { return w->prev_sibling_; }

// ---- Construction and destruction ----------------------------------------------------------

widget::widget() = default;

widget::widget(widget* parentWidget, int32_t px, int32_t py, int32_t w, int32_t h, uint32_t flags) {
  Setup(parentWidget, px, py, w, h, flags);
}

// Subclass parts are already gone here, so virtual calls on this object run widget's own versions,
// not the overrides.
widget::~widget() {
  ForgetWidget(this);
  state |= ws::kDestroying;
  if (parent != nullptr) {
    parent->RemoveChild(this);
    parent = nullptr;
  }
  // Read before the bit is set below, since a widget that was already hidden skips the
  // notification that gives up capture and hover.
  const bool wasHidden = (state & ws::kHidden) != 0;
  state |= ws::kHidden;
  if (!wasHidden && !IsHoverChanging()) OnDestroyNotify(1);
  RemoveTimersOf(this);
  // The children go while this object still stands, because each child's destructor calls
  // RemoveChild on its parent.
  DeleteChildren();
}

void widget::AttachTo(widget* newParent) {
  if (newParent == parent) return;
  // Leaving the old parent comes first: the new list would refuse a widget that still has a
  // holder.
  if (parent != nullptr) parent->RemoveChild(this);
  parent = newParent;
  if (parent != nullptr) parent->AddChild(this);
  deferred_close::NoteAttached(this);
}

void widget::Setup(widget* newParent, int32_t px, int32_t py, int32_t w, int32_t h,
                   uint32_t flags) {
  // Set ahead of AttachTo, because the place among the siblings is chosen from the layer at
  // insertion.
  layer = 64;
  AttachTo(newParent);
  x = px;
  y = py;
  width = w;
  height = h;
  // Clearing the initialized and finalized bits makes the widget count as never initialized, so a
  // later deferred-close sweep that reaches it calls Initialize again.
  state = 0;
  busy_buttons = 0;
  hit_options = 0;
  SetPassEventsToParent(false);
  hit_options &=
      uint8_t(~(widget_hit::kViaChildren | widget_hit::kRightUpBubbles | widget_hit::kReserved));
  // Of the flags only the input bit gets through: flags of 0x9 give a state of 0x20281, without
  // the hidden bit.
  state |= (flags & ws::kInput) | ws::kEnabled | ws::kLayoutPending;
  // A widget set up again under the same parent is new to the deferred close as well.
  deferred_close::NoteAttached(this);
}

void widget::SetupByCorners(widget* newParent, int32_t left, int32_t top, int32_t right,
                            int32_t bottom) {
  layer = 64;
  AttachTo(newParent);
  x = left;
  y = top;
  // Right and bottom are exclusive: corners 10, 20, 110, 50 give a size of 100 by 30.
  width = right - left;
  height = bottom - top;
}

// ---- Non-virtual operations ----------------------------------------------------------------

CPoint widget::GetAbsolutePosition() const {
  // Positions are relative to the parent, so a child at (5, 5) in a panel at (10, 20) under a root
  // at (0, 0) is at (15, 25).
  CPoint at(x, y);
  for (const widget* p = parent; p != nullptr; p = p->parent) at += CPoint(p->x, p->y);
  return at;
}

void widget::Reparent(widget* newParent, int32_t px, int32_t py) {
  // Taken before the links change, as the old ancestors are needed to work out how far the content
  // shifts.
  const CPoint before = GetAbsolutePosition();
  // Unlike AttachTo, the same parent is not skipped: the widget is linked anew and ends up behind
  // its siblings of the same layer.
  if (parent != nullptr) parent->RemoveChild(this);
  parent = newParent;
  if (parent != nullptr) parent->AddChild(this);
  deferred_close::NoteAttached(this);
  // An x of -1 means keep the old relative position; y is then ignored and MoveBy is not called.
  if (px != -1) {
    x = px;
    y = py;
    // The fields already hold the new position, so only the content is shifted. From (100, 50) to
    // (130, 40) on screen the delta is (30, -10).
    MoveBy(GetAbsolutePosition() - before, false);
  }
  state |= ws::kLayoutPending;
}

void widget::MoveTo(int32_t px, int32_t py) {
  if (parent == nullptr) return;
  // Goes through the virtual MoveBy rather than writing x and y, so overrides in the subtree can
  // shift their content. Moving x from 5 to 20 passes a delta of 15.
  const CPoint target = parent->GetAbsolutePosition() + CPoint(px, py);
  MoveBy(target - GetAbsolutePosition(), true);
}

void widget::MoveToScreenPosition(CPoint point) { MoveBy(point - GetAbsolutePosition(), true); }

widget* widget::FindWindowAncestor() const {
  // The search starts at the parent, so a window finds the window around it, not itself.
  for (widget* p = parent; p != nullptr; p = p->parent)
    if (p->IsKindOf(widget_type::kWindow)) return p;
  return nullptr;
}

void widget::SetLayoutPending(bool on) {
  if (on)
    state |= ws::kLayoutPending;
  else
    state &= ~ws::kLayoutPending;
}

void widget::RequestClose() {
  // The bit decides whether the widget closes; the list only lets the sweep find it without
  // walking the tree.
  state |= ws::kClosePending;
  deferred_close::ListClosing(this);
}

void widget::CancelClose() {
  state &= ~ws::kClosePending;
  deferred_close::UnlistClosing(this);
}

void widget::SetVisibleBit(bool on) {
  if (on)
    state |= ws::kInput;
  else
    state &= ~ws::kInput;
}

void widget::ShowNormalLook() {
  state &= ~(ws::kHover | ws::kPressed | ws::kChecked);
  state |= ws::kLayoutPending | ws::kLookChanged;
}

void widget::ResetLook() {
  // Differs from ShowNormalLook in the look-changed bit, which is cleared here and set there.
  state &= ~(ws::kLookChanged | ws::kHover | ws::kPressed | ws::kChecked);
  state |= ws::kLayoutPending;
}

bool widget::IsActive() const {
  // Initialized must be the only one of the three bits that is set: 0x2 passes, 0xA (also hidden)
  // fails. Input and enabled play no part.
  return (state & (ws::kInitialized | ws::kFinalized | ws::kHidden)) == ws::kInitialized;
}

namespace {

bool WidgetTakesHits(const widget* w) { return (w->state & ws::kInput) != 0 && w->IsActive(); }

bool WidgetHitBy(const widget* w, CPoint point) {
  return (w->hit_options & widget_hit::kViaChildren) != 0 ? w->ContainsPointViaChildren(point)
                                                          : w->ContainsPoint(point);
}

}  // namespace

widget* widget::FindChildAt(CPoint point) const {
  if (!IsActive()) return nullptr;
  // Drawing runs from first to last, so searching from the last child finds the topmost one. The
  // point is not tested against this widget's own rectangle.
  for (widget* c = children.Last(); c != nullptr; c = widget_list::Prev(c))
    if (WidgetTakesHits(c) && WidgetHitBy(c, point)) return c;
  return nullptr;
}

// ---- Virtual operations --------------------------------------------------------------------

widget* widget::HitTest(CPoint point) {
  widget* child = FindChildAt(point);
  if (child == nullptr) return nullptr;
  // The descent follows the topmost hit child only; when nothing deeper is hit, that child is the
  // answer and its lower siblings are not tried.
  widget* deeper = child->HitTest(point);
  return deeper != nullptr ? deeper : child;
}

CRect widget::GatherClip() const {
  CRect gathered(0, 0, 0, 0);
  for (const widget* w = this; w != nullptr; w = w->parent) {
    CRect clip(0, 0, 0, 0);
    w->GetClipRect(&clip);
    // An empty rectangle stands for no clipping, so it must not take part in the intersection.
    if (clip.IsRectEmpty()) continue;
    if (gathered.IsRectEmpty())
      gathered = clip;
    else
      gathered.IntersectRect(clip);
  }
  return gathered;
}

bool widget::ContainsPoint(CPoint point) const {
  const CPoint at = GetAbsolutePosition();
  // PtInRect leaves out the right and bottom edges: at x 10 with width 100, points 10 to 109 hit.
  CRect rect(at.x, at.y, at.x + width, at.y + height);
  if ((state & ws::kClipToParents) != 0) {
    const CRect gathered = GatherClip();
    if (!gathered.IsRectEmpty()) rect.IntersectRect(gathered);
  }
  return rect.PtInRect(point);
}

bool widget::ContainsPointViaChildren(CPoint point) const {
  for (const widget* c = children.First(); c != nullptr; c = widget_list::Next(c))
    if (WidgetTakesHits(c) && WidgetHitBy(c, point)) return true;
  return false;
}

void widget::Initialize() {
  // An initialized widget does not pass the call on, so a child attached later is initialized by
  // the deferred-close sweep instead.
  if ((state & ws::kInitialized) != 0) return;
  Refresh();
  state = (state | ws::kInitialized) & ~ws::kFinalized;
  for (widget* c = children.First(); c != nullptr; c = widget_list::Next(c)) c->Initialize();
}

void widget::Finalize() {
  // Repeated calls do nothing, and a widget that was never initialized keeps its state, as do its
  // children.
  if ((state & (ws::kInitialized | ws::kFinalized)) != ws::kInitialized) return;
  state = (state & ~ws::kInitialized) | ws::kFinalized;
  for (widget* c = children.First(); c != nullptr; c = widget_list::Next(c)) c->Finalize();
}

void widget::Update() {
  // Set even when the widget is inactive, so PostUpdate can tell that Update was called this
  // frame.
  state |= ws::kUpdated;
  if (!IsActive()) return;
  for (widget* c = children.First(); c != nullptr; c = widget_list::Next(c)) c->Update();
}

void widget::PostUpdate() {
  if (IsActive())
    for (widget* c = children.First(); c != nullptr; c = widget_list::Next(c)) c->PostUpdate();
  // The layout request lasts until an Update has been called. A modal window below the top one
  // gets PostUpdate without Update and so keeps its request, while geometry-changed is dropped
  // either way.
  if ((state & ws::kUpdated) != 0) state &= ~ws::kNeedsLayout;
  state &= ~(ws::kUpdated | ws::kGeometryChanged);
}

void widget::Draw() {
  if (!IsActive()) return;
  for (widget* c = children.First(); c != nullptr; c = widget_list::Next(c)) c->Draw();
}

void widget::PreDraw() {
  if (!IsActive()) return;
  for (widget* c = children.First(); c != nullptr; c = widget_list::Next(c)) c->PreDraw();
}

void widget::OnMouseEnter() {
  if (parent != nullptr) parent->OnMouseEnter();
}

void widget::OnMouseLeave() {
  // The earlier value is put back at the end, so a nested leave call does not clear the bit while
  // the outer one still runs. RecheckHover does nothing as long as it is set.
  const uint32_t before = state & ws::kInLeave;
  state |= ws::kInLeave;
  if (parent != nullptr) parent->OnMouseLeave();
  state = (state & ~ws::kInLeave) | before;
}

void widget::OnCaptureCancel() {
  if (parent != nullptr) parent->OnCaptureCancel();
}

void widget::OnMouseMove(const input_event&) {}
void widget::OnMouseWheel(const input_event&) {}
// The down handlers share one timer, and an override that does not call this version gets no
// auto-repeat from it.
void widget::OnLButtonDown(const input_event&) { ArmRepeatTimer(); }
void widget::OnLButtonUp(const input_event&) { StopRepeatTimer(); }
void widget::OnRButtonDown(const input_event&) { ArmRepeatTimer(); }
void widget::OnRButtonUp(const input_event&) { StopRepeatTimer(); }
void widget::OnMButtonDown(const input_event&) { ArmRepeatTimer(); }
void widget::OnMButtonUp(const input_event&) { StopRepeatTimer(); }
void widget::OnX1Down(const input_event&) { ArmRepeatTimer(); }
void widget::OnX1Up(const input_event&) { StopRepeatTimer(); }
void widget::OnX2Down(const input_event&) { ArmRepeatTimer(); }
void widget::OnX2Up(const input_event&) { StopRepeatTimer(); }
void widget::OnKeyDown(const input_event&) {}
void widget::OnKeyUp(const input_event&) {}
void widget::OnSysKeyDown(const input_event&) {}
void widget::OnSysKeyUp(const input_event&) {}
// Windows sends a double-click message in place of the second button-down, so that press has to
// arm the repeat too.
void widget::OnLButtonDblClk(const input_event&) { ArmRepeatTimer(); }
void widget::OnRButtonDblClk(const input_event&) { ArmRepeatTimer(); }
void widget::OnMButtonDblClk(const input_event&) { ArmRepeatTimer(); }
void widget::OnX1DblClk(const input_event&) { ArmRepeatTimer(); }
void widget::OnX2DblClk(const input_event&) { ArmRepeatTimer(); }

void widget::Refresh() {
  for (widget* c = children.First(); c != nullptr; c = widget_list::Next(c)) c->Refresh();
}

void widget::SetPosition(CPoint point) {
  if (point == CPoint(x, y)) return;
  x = point.x;
  y = point.y;
  // Only the direct children are marked; unlike MoveBy, no delta is passed down.
  for (widget* c = children.First(); c != nullptr; c = widget_list::Next(c))
    c->state |= ws::kLayoutPending;
  state |= ws::kLayoutPending;
}

void widget::MoveBy(CPoint delta, bool moveSelf) {
  // Children get false because their positions are relative: shifting their x and y as well would
  // move them twice on screen.
  for (widget* c = children.First(); c != nullptr; c = widget_list::Next(c))
    c->MoveBy(delta, false);
  if (moveSelf) {
    x += delta.x;
    y += delta.y;
  }
  state |= ws::kLayoutPending;
}

// Links the list only; the child's parent field is set by AttachTo or Reparent, which call this.
void widget::AddChild(widget* child) { children.Insert(child, false); }
void widget::RemoveChild(widget* child) { children.Remove(child); }
void widget::AddChildFront(widget* child) { children.Insert(child, true); }

void widget::DeleteChildren() {
  // Starts from the first child each time, as a destructor may take other children out of the
  // list.
  while (widget* child = children.First()) {
    // Finalize has to run before the delete, while the child's overrides can still be reached.
    if ((child->state & ws::kInitialized) != 0) child->Finalize();
    // The child's destructor unlinks it; one that is not its parent's any more (a list
    // entry without the back link) is unlinked here, so the loop always ends.
    if (child->parent != this) children.Remove(child);
    delete child;
  }
}

void widget::GetClipRect(CRect* out) const {
  if (out != nullptr) out->SetRect(0, 0, 0, 0);
}

void widget::SetHidden(bool hidden) {
  const bool was = (state & ws::kHidden) != 0;
  if (hidden)
    state |= ws::kHidden;
  else
    state &= ~ws::kHidden;
  // The bit is already changed at this point, so the hover check below sees the new state; a call
  // that changes nothing ends here.
  if (was == hidden || IsHoverChanging()) return;
  if ((state & ws::kDestroying) == 0 && ContainsPoint(GetMousePosition())) RecheckHover();
  if (hidden) OnDestroyNotify(1);
}

void widget::SetPassEventsToParent(bool on) {
  if (on)
    state |= ws::kPassToParent;
  else
    state &= ~ws::kPassToParent;
}

void widget::SetClip(bool on) {
  if (on)
    state |= ws::kClipToParents;
  else
    state &= ~ws::kClipToParents;
}

void widget::SetAlpha(int32_t alpha) {
  for (widget* c = children.First(); c != nullptr; c = widget_list::Next(c)) c->SetAlpha(alpha);
}

void widget::SetHint(const char*, const char*) {}

void widget::OnDestroyNotify(int32_t) {
  // Only this widget's own hold is given up; capture or hover held by a descendant stays.
  if (GetCaptureWidget() == this) SetCaptureWidget(nullptr);
  if (GetHoveredWidget() == this) SetHoveredWidget(nullptr, true);
}

void widget::RecheckHover() {
  if ((state & ws::kInLeave) != 0) return;
  widget* under = FindInputTarget(true);
  if (under != GetHoveredWidget()) SetHoveredWidget(under, false);
}

// ---- Auto-repeat ---------------------------------------------------------------------------

void widget::ArmRepeatTimer() {
  // One timer serves all buttons, so a further press puts the running one back to the first,
  // longer interval.
  if (ui_timer* timer = FindUiTimer(this, repeat_timer)) {
    SetUiTimerInterval(timer, kRepeatFirstMs);
    return;
  }
  // The id handed out may differ from the base: if another live timer holds 50860819, this one can
  // get 50860820. Later calls must use the stored id.
  repeat_timer = SetUiTimer(this, kRepeatTimerBaseId, kRepeatFirstMs);
}

namespace {

// The mouse buttons in repeat order, by virtual-key code.
constexpr int32_t kWidgetRepeatButtons[] = {1, 2, 4, 5, 6};

}  // namespace

void widget::StopRepeatTimer() {
  if (repeat_timer == -1) return;
  // With left and right both held, releasing left keeps the timer; it ends with the last button.
  for (int32_t key : kWidgetRepeatButtons)
    if (IsKeyDown(key)) return;
  KillUiTimer(repeat_timer);
  repeat_timer = -1;
}

int32_t widget::OnTimer(int32_t timerId, uint32_t) {
  // While the mouse is off the widget the timer stays alive without repeating, so repeats go on
  // when the hover comes back.
  if (timerId != repeat_timer || GetHoveredWidget() != this) return 1;
  using RepeatHandler = void (widget::*)();
  // Runs parallel to kWidgetRepeatButtons, so both must keep the same order: index 3 pairs key 5
  // with OnX1Repeat.
  static constexpr RepeatHandler kHandlers[] = {&widget::OnLButtonRepeat, &widget::OnRButtonRepeat,
                                                &widget::OnMButtonRepeat, &widget::OnX1Repeat,
                                                &widget::OnX2Repeat};
  bool repeated = false;
  for (size_t i = 0; i < std::size(kWidgetRepeatButtons); ++i) {
    if (!IsKeyDown(kWidgetRepeatButtons[i])) continue;
    (this->*kHandlers[i])();
    repeated = true;
  }
  if (!repeated) return 1;
  // Looked up only after the handlers, which may have ended the timer or added others; if it is
  // gone a new one is started. The interval drops from 333 to 120 ms here.
  if (ui_timer* timer = FindUiTimer(this, repeat_timer))
    SetUiTimerInterval(timer, kRepeatNextMs);
  else
    repeat_timer = SetUiTimer(this, kRepeatTimerBaseId, kRepeatNextMs);
  return 1;
}
