// window_widget, screen_window and modal_window.
#include "game/ui/core/window_widget.h"

#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/elements/fill_element.h"
#include "lib/owinsys/app/pixel_format.h"

namespace ws = widget_state;

// ---- window_widget -------------------------------------------------------------------------

window_widget::window_widget(widget* parentWidget, int32_t px, int32_t py, int32_t w, int32_t h,
                             uint32_t flags)
    : widget(parentWidget, px, py, w, h, flags) {
  // This line runs after the base constructor, so it overrides whatever the base set up. DoModal
  // sets the same value again before each modal run.
  SetPassEventsToParent(false);
  // The base constructor attached this as a plain widget (no window while it was built):
  // the parent now keeps it with its windows.
  if (parent != nullptr) {
    // RemoveChild searches both of the parent's lists, so it finds this window among the plain
    // children. AddChild then asks IsWindow, which answers true once this constructor's body runs.
    // Without the removal first, the window would be added while still standing in the other list.
    parent->RemoveChild(this);
    parent->AddChild(this);
  }
}

window_widget::~window_widget() {
  // Each pass has to shorten the list or the loop would not end. A window with another parent is
  // taken out by hand; one whose parent is this window is left to its own destruction. The work
  // belongs in this body, while owned_windows_ still exists.
  while (widget* owned = owned_windows_.First()) {
    if (owned->GetParent() != this) owned_windows_.Remove(owned);
    delete owned;
  }
}

widget* window_widget::FindOwnedWindowAt(CPoint point) {
  if (!IsActive()) return nullptr;
  // Draw goes from first to last, so the last window lies on top; searching backwards finds the
  // one the player sees at the point.
  for (widget* w = owned_windows_.Last(); w != nullptr; w = widget_list::Prev(w))
    if ((w->state & ws::kInput) != 0 && w->IsActive() && w->ContainsPoint(point)) return w;
  if ((state & ws::kInput) != 0 && ContainsPoint(point)) return this;
  return nullptr;
}

widget* window_widget::HitTest(CPoint point) {
  widget* own = FindOwnedWindowAt(point);
  widget* child = FindChildAt(point);
  widget* result = child != nullptr ? child : own;
  // Stopping at this window matters: calling HitTest on it again with the same point would recurse
  // without end.
  if (result == nullptr || result == this) return result;
  widget* deeper = result->HitTest(point);
  // When the search below finds nothing, the child or owned window already found is the answer.
  return deeper != nullptr ? deeper : result;
}

void window_widget::Initialize() {
  if ((state & ws::kInitialized) != 0) return;
  for (widget* w = owned_windows_.First(); w != nullptr; w = widget_list::Next(w)) w->Initialize();
  widget::Initialize();
}

void window_widget::Finalize() {
  // Passes only with the initialized bit set and the finalized bit clear, so a window that was
  // never initialized, or is already finalized, skips the block. The input flush below is
  // requested in either case.
  if ((state & (ws::kInitialized | ws::kFinalized)) == ws::kInitialized) {
    for (widget* w = owned_windows_.First(); w != nullptr; w = widget_list::Next(w)) w->Finalize();
    widget::Finalize();
  }
  GetUiHost().RequestInputFlush(true);
}

void window_widget::Update() {
  // The step to the next window reads w after its Update, so w must outlive that call.
  // ProcessDeferredCloseAll is the walk that allows a window to go.
  for (widget* w = owned_windows_.First(); w != nullptr; w = widget_list::Next(w)) w->Update();
  widget::Update();
}

void window_widget::PostUpdate() {
  if (IsActive()) {
    for (widget* c = children.First(); c != nullptr; c = widget_list::Next(c))
      if (c->IsActive()) c->PostUpdate();
    for (widget* w = owned_windows_.First(); w != nullptr; w = widget_list::Next(w))
      if (w->IsActive()) w->PostUpdate();
  }
  // Cleared last, so the bit is still set on this window while its children and owned windows run
  // their PostUpdate. An inactive window loses it too.
  state &= ~ws::kLayoutPending;
}

void window_widget::Draw() {
  if (!IsActive()) return;
  for (widget* c = children.First(); c != nullptr; c = widget_list::Next(c)) c->Draw();
  for (widget* w = owned_windows_.First(); w != nullptr; w = widget_list::Next(w)) w->Draw();
}

void window_widget::Refresh() {
  for (widget* w = owned_windows_.First(); w != nullptr; w = widget_list::Next(w)) w->Refresh();
  widget::Refresh();
}

void window_widget::SetPosition(CPoint point) {
  x = point.x;
  y = point.y;
  // Only this window's coordinates change. Its direct children and owned windows keep theirs and
  // are marked for a new layout.
  for (widget* w = owned_windows_.First(); w != nullptr; w = widget_list::Next(w))
    w->state |= ws::kLayoutPending;
  for (widget* c = children.First(); c != nullptr; c = widget_list::Next(c))
    c->state |= ws::kLayoutPending;
  state |= ws::kLayoutPending;
}

void window_widget::MoveBy(CPoint delta, bool moveSelf) {
  // With false an owned window keeps its own x and y and only passes the move down and marks its
  // layout. Moving a window from x 100 by 10 with moveSelf true gives it 110, while an owned
  // window at 20 stays at 20.
  for (widget* w = owned_windows_.First(); w != nullptr; w = widget_list::Next(w))
    w->MoveBy(delta, false);
  if (moveSelf) {
    x += delta.x;
    y += delta.y;
  }
  state |= ws::kLayoutPending;
  // The delta was already added above, so the base gets false; true would ask it to move this
  // window a second time.
  widget::MoveBy(delta, false);
}

void window_widget::AddChild(widget* child) {
  if (child != nullptr && child->IsWindow())
    owned_windows_.Insert(child, false);
  else
    widget::AddChild(child);
}

void window_widget::RemoveChild(widget* child) {
  // Both lists are tried instead of choosing by IsWindow. The constructor relies on this: there
  // the window still stands among the plain children although IsWindow already answers true.
  owned_windows_.Remove(child);
  widget::RemoveChild(child);
}

void window_widget::AddChildFront(widget* child) {
  if (child != nullptr && child->IsWindow())
    owned_windows_.Insert(child, true);
  else
    widget::AddChildFront(child);
}

void window_widget::ProcessDeferredCloseAll() {
  for (widget* w = owned_windows_.First(); w != nullptr;) {
    // Read before the call, because the deferred close may delete w.
    widget* next = widget_list::Next(w);
    ProcessDeferredClose(w);
    w = next;
  }
  // This window comes last, since it may itself be deleted here; no member may be touched
  // afterwards.
  ProcessDeferredClose(this);
}

void window_widget::SetTooltip(const char* text, widget* anchor) {
  if (tooltip_ != nullptr) {
    tooltip_->RequestClose();
    // The old tooltip closes later, but the pointer is dropped at once, so GetTooltip does not
    // return a closing box. Null or empty text therefore just removes the tooltip.
    tooltip_ = nullptr;
  }
  if (text != nullptr && text[0] != '\0') tooltip_ = CreateTooltip(text, 35, anchor);
}

widget* window_widget::CreateTooltip(const char*, int32_t, widget*) { return nullptr; }

// ---- screen_window -------------------------------------------------------------------------

screen_window::screen_window() : screen_window(0, 0) {
  const CSize size = GetUiHost().GetScreenSize();
  width = size.cx;
  height = size.cy;
}

screen_window::screen_window(int32_t w, int32_t h)
    : window_widget(nullptr, 0, 0, w, h, ws::kInput) {}

// ---- modal_window --------------------------------------------------------------------------

modal_window::modal_window(int32_t px, int32_t py, int32_t w, int32_t h, bool dim)
    : window_widget(nullptr, px, py, w, h, ws::kInput), dim_background_(dim) {}

// Defined here because the header only declares fill_element, and the unique_ptr needs the
// complete type to delete it.
modal_window::~modal_window() = default;

namespace {

// The darkening under a dimmed modal window: black at alpha 216.
constexpr uint8_t kModalDimAlpha = 0xD8;

}  // namespace

void modal_window::Initialize() {
  IUiHost& host = GetUiHost();
  // Saved on every call, even when the darkening element already exists, so each Initialize needs
  // its Finalize, which restores the set.
  host.SaveGlyphSet();
  if (dim_background_ && !dim_element_) {
    const CSize screen = host.GetScreenSize();
    dim_element_ = std::make_unique<fill_element>(0.0f, 0.0f, screen.cx, screen.cy,
                                                  PackArgbToned(0, 0, 0, kModalDimAlpha));
  }
  window_widget::Initialize();
}

void modal_window::Finalize() {
  // The reverse order of Initialize: the window is finalized before the glyph set is restored.
  window_widget::Finalize();
  dim_element_.reset();
  GetUiHost().RestoreGlyphSet();
}

void modal_window::RemoveDimBackground() {
  dim_element_.reset();
  // The flag has to go with the element, or the next Initialize would make the darkening again.
  dim_background_ = false;
}

void modal_window::PostUpdate() {
  if (IsActive() && dim_element_) {
    // Before the first screen resize the toolkit has no clip rectangle yet.
    const CRect clip = ::GetClipRect();
    dim_element_->Layout(clip.IsRectEmpty() ? nullptr : &clip);
  }
  window_widget::PostUpdate();
}

void modal_window::Draw() {
  if (IsActive() && dim_background_ && dim_element_ && !dim_element_->IsHidden()) {
    // The screen may have changed size since the window opened.
    const CSize screen = GetUiHost().GetScreenSize();
    dim_element_->SetWidth(screen.cx);
    dim_element_->SetHeight(screen.cy);
    dim_element_->Layout(nullptr);
    dim_element_->Draw();
  }
  window_widget::Draw();
}

void modal_window::MoveBy(CPoint delta, bool moveSelf) {
  if (dim_element_) dim_element_->MoveBy(float(delta.x), float(delta.y));
  state |= ws::kLayoutPending;
  window_widget::MoveBy(delta, moveSelf);
}

int32_t modal_window::DoModal() {
  // Declared first and so destroyed last: the entry lasts through Finalize and the hover change,
  // and ends only after the result has been read for the return.
  const ModalStackEntry entry(this);
  // The widget holding the capture is told before it loses it. Releasing the capture re-evaluates
  // the hover.
  if (widget* capture = GetCaptureWidget()) capture->OnCaptureCancel();
  SetCaptureWidget(nullptr);
  // Set before Initialize, so that an EndModal called while the window opens is not overwritten.
  state |= ws::kModalRunning;
  SetPassEventsToParent(false);
  Initialize();
  RunModalLoop();
  Finalize();
  SetHoveredWidget(nullptr, false);
  return result;
}

void modal_window::RunModalLoop() {
  IUiHost& host = GetUiHost();
  const int32_t kind = host.GetCursorKind();
  // For these three kinds the cursor is left alone both here and at the end; any other kind is put
  // back after the loop.
  const bool keepCursor = kind == -4 || kind == -3 || kind == -2;
  if (!keepCursor) host.SetCursorKind(14);
  // At least one step: a window that ends itself while it opens is still shown once.
  do {
    // A closing program ends every open loop with its cancel answer.
    if (host.IsClosing()) {
      // Checked before each step, so a closing program runs no further frame here, and loops
      // nested in one another end in turn.
      result = GetCancelResult();
      break;
    }
    host.RunMainLoopStep();
  } while ((state & ws::kModalRunning) != 0);
  // Needed for the exit by break, which leaves the bit set.
  state &= ~ws::kModalRunning;
  if (!keepCursor) host.SetCursorKind(kind);
}

// Only clears the bit. The loop tests it after the current step, so the rest of the handler that
// called this still runs with the window alive.
void modal_window::EndModal() { state &= ~ws::kModalRunning; }
