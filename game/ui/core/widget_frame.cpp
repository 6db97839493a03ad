// The toolkit's stacks and frame passes.
#include "game/ui/core/widget_frame.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "game/ui/core/ui_host.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/core/window_widget.h"

namespace ws = widget_state;

namespace {

struct WidgetFrameState {
  WidgetFrameState() {
    modal.reserve(16);
    popup.reserve(8);
    pumped.reserve(8);
  }
  widget* root = nullptr;
  // Bottom first: the top of a stack is its last entry.
  std::vector<modal_window*> modal;
  std::vector<window_widget*> popup;
  std::vector<widget*> pumped;
  CRect clip{0, 0, 0, 0};
  // The root's Initialize or Update is on the stack.
  int32_t rootUpdates = 0;
  // The deferred close's lists, each widget at most once (the widget keeps its place).
  std::vector<widget*> closing;
  std::vector<widget*> uninitialized;
  // The work lists of the sweeps that run now: a close's hooks may run a nested frame.
  std::vector<std::vector<widget*>*> sweeps;
  uint64_t sweepVisits = 0;
  uint64_t steps = 0;
};

WidgetFrameState& Frame() {
  static WidgetFrameState state;
  return state;
}

template <typename Window>
bool PushOnWidgetStack(std::vector<Window*>& stack, Window* window) {
  if (window == nullptr) return false;
  if (std::find(stack.begin(), stack.end(), window) == stack.end()) {
    stack.push_back(window);
    ProtectWidget(window);
  }
  return true;
}

template <typename Window>
void PopFromWidgetStack(std::vector<Window*>& stack, Window* window) {
  if (std::erase(stack, window) > 0) UnprotectWidget(window);
}

// A top window that is drawn (not hidden) answers; else the next layer down.
widget* ShownTop(widget* w) { return w != nullptr && (w->state & ws::kHidden) == 0 ? w : nullptr; }

bool ClosesAtSweep(const widget* w) {
  return (w->state & ws::kClosePending) != 0 && !IsWidgetProtected(w);
}

// Only a widget that was never initialized is initialized by the sweep: a finalized one stays
// finalized until its owner initializes it again.
bool NeverInitialized(const widget* w) {
  return (w->state & (ws::kInitialized | ws::kFinalized)) == 0;
}

void CloseAtSweep(widget* w) {
  w->SetHidden(true);
  w->state &= ~ws::kClosePending;
  w->OnDestroyNotify(0);
  w->Finalize();
  delete w;
}

// Where w stands below top in tree order: the sibling index of each ancestor from top's child
// down. A parent's key is a prefix of its children's, so it sorts before them.
std::vector<uint32_t> SweepTreeOrderKey(const widget* top, const widget* w) {
  std::vector<uint32_t> key;
  for (; w != top; w = w->GetParent()) {
    uint32_t index = 0;
    for (const widget* p = widget_list::Prev(w); p != nullptr; p = widget_list::Prev(p)) ++index;
    key.push_back(index);
  }
  std::reverse(key.begin(), key.end());
  return key;
}

void SortInTreeOrder(const widget* top, std::vector<widget*>& work) {
  std::vector<std::pair<std::vector<uint32_t>, widget*>> keyed;
  keyed.reserve(work.size());
  for (widget* w : work) keyed.emplace_back(SweepTreeOrderKey(top, w), w);
  std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < work.size(); ++i) work[i] = keyed[i].second;
}

// A list of the deferred close where each widget knows its place, so that it leaves the list
// at once; the order means nothing (the sweep sorts what it takes).
using WidgetListSlot = int32_t widget::*;

void AddToSlotList(std::vector<widget*>& list, WidgetListSlot slot, widget* w) {
  if (w->*slot >= 0) return;
  w->*slot = int32_t(list.size());
  list.push_back(w);
}

void RemoveFromSlotList(std::vector<widget*>& list, WidgetListSlot slot, widget* w) {
  const int32_t at = w->*slot;
  if (at < 0) return;
  widget* last = list.back();
  list[size_t(at)] = last;
  last->*slot = at;
  list.pop_back();
  w->*slot = -1;
}

template <typename Keep>
void KeepInSlotList(std::vector<widget*>& list, WidgetListSlot slot, Keep keep) {
  for (size_t i = 0; i < list.size();) {
    if (keep(list[i]))
      ++i;
    else
      RemoveFromSlotList(list, slot, list[i]);
  }
}

// A sweep's work list while it runs, where the deletions null their entries.
class RunningSweep {
 public:
  explicit RunningSweep(std::vector<widget*>* work) { Frame().sweeps.push_back(work); }
  ~RunningSweep() { Frame().sweeps.pop_back(); }
  RunningSweep(const RunningSweep&) = delete;
  RunningSweep& operator=(const RunningSweep&) = delete;
};

}  // namespace

void SetRootWidget(widget* root) { Frame().root = root; }
widget* GetRootWidget() { return Frame().root; }

modal_window* GetTopModalWindow() { return Frame().modal.empty() ? nullptr : Frame().modal.back(); }
bool IsModalWindowOpen() { return !Frame().modal.empty(); }
int32_t GetModalDepthOfStack() { return int32_t(Frame().modal.size()); }

void PushModalWindow(modal_window* window) {
  if (!PushOnWidgetStack(Frame().modal, window)) return;
  GetUiHost().ModalDepthChanged(false);
}

void PopModalWindow(modal_window* window) {
  PopFromWidgetStack(Frame().modal, window);
  IUiHost& host = GetUiHost();
  host.ModalDepthChanged(true);
  host.NotifyModalClosed();
}

ModalStackEntry::ModalStackEntry(modal_window* window)
    : window_(window), exceptions_(std::uncaught_exceptions()) {
  PushModalWindow(window);
}

ModalStackEntry::~ModalStackEntry() {
  if (std::uncaught_exceptions() > exceptions_)
    PopFromWidgetStack(Frame().modal, window_);
  else
    PopModalWindow(window_);
}

window_widget* GetTopPopupWindow() {
  return Frame().popup.empty() ? nullptr : Frame().popup.back();
}

void PushPopupWindow(window_widget* window) {
  if (!PushOnWidgetStack(Frame().popup, window)) return;
  GetUiHost().ModalDepthChanged(false);
}

void PopPopupWindow(window_widget* window) {
  PopFromWidgetStack(Frame().popup, window);
  IUiHost& host = GetUiHost();
  host.ModalDepthChanged(true);
  host.NotifyModalClosed();
}

widget* GetActiveTopWidget() {
  if (widget* popup = ShownTop(GetTopPopupWindow())) return popup;
  if (widget* modal = ShownTop(GetTopModalWindow())) return modal;
  return Frame().root;
}

widget* GetInputTop() {
  if (widget* popup = GetTopPopupWindow()) return popup;
  if (widget* modal = GetTopModalWindow()) return modal;
  return Frame().root;
}

// ---- Passes --------------------------------------------------------------------------------

void UpdateWidgets(int32_t) {
  WidgetFrameState& f = Frame();
  ++f.steps;
  ApplyScreenResize();
  if (widget* hovered = GetHoveredWidget(); hovered == nullptr || !hovered->IsActive())
    RefreshHoveredWidget();
  IUiHost& host = GetUiHost();
  host.BeginGlyphFrame();
  ShiftTransitionWord();
  if (widget* root = f.root) {
    ++f.rootUpdates;
    if ((root->state & ws::kInitialized) == 0) root->Initialize();
    // The sweep may delete the root (it forgets itself then).
    if (f.modal.empty() && f.popup.empty() && ProcessDeferredClose(root)) root->Update();
    --f.rootUpdates;
    if (f.root != nullptr) f.root->PostUpdate();
  }
  UpdateModalWindows();
  host.EndGlyphFrame();
}

bool IsUpdatingRootWidget() { return Frame().rootUpdates > 0; }

uint64_t WidgetSteps() { return Frame().steps; }

void UpdateModalWindows() {
  WidgetFrameState& f = Frame();
  ++f.steps;
  if (f.modal.empty()) return;
  modal_window* top = f.modal.back();
  if (ProcessDeferredClose(top)) top->Update();
  for (size_t i = 0; i < f.modal.size(); ++i) f.modal[i]->PostUpdate();
}

void PreDrawWidgets() {
  WidgetFrameState& f = Frame();
  if (f.root != nullptr) f.root->PreDraw();
  for (size_t i = 0; i < f.modal.size(); ++i) f.modal[i]->PreDraw();
}

void DrawWidgets() {
  DrawWidgetsUnderTopModal();
  DrawTopModalWindow();
}

void DrawWidgetsUnderTopModal() {
  WidgetFrameState& f = Frame();
  if (f.root != nullptr) f.root->Draw();
  for (size_t i = 0; i + 1 < f.modal.size(); ++i) f.modal[i]->Draw();
}

void DrawTopModalWindow() {
  WidgetFrameState& f = Frame();
  if (!f.modal.empty()) f.modal.back()->Draw();
}

void UpdatePopupWindows() {
  WidgetFrameState& f = Frame();
  ++f.steps;
  if (f.popup.empty()) return;
  window_widget* top = f.popup.back();
  if (ProcessDeferredClose(top)) top->Update();
  for (size_t i = 0; i < f.popup.size(); ++i) f.popup[i]->PostUpdate();
}

void DrawPopupWindows() {
  WidgetFrameState& f = Frame();
  for (size_t i = 0; i < f.popup.size(); ++i) f.popup[i]->Draw();
}

bool ProcessDeferredClose(widget* w) {
  if (ClosesAtSweep(w)) {
    CloseAtSweep(w);
    return false;
  }
  if (NeverInitialized(w)) return deferred_close::SweepWhole(w);
  deferred_close::SweepBelow(w);
  return true;
}

void deferred_close::ListClosing(widget* w) {
  AddToSlotList(Frame().closing, &widget::closing_slot_, w);
}

void deferred_close::UnlistClosing(widget* w) {
  RemoveFromSlotList(Frame().closing, &widget::closing_slot_, w);
}

void deferred_close::NoteAttached(widget* w) {
  if (w->parent != nullptr && NeverInitialized(w))
    AddToSlotList(Frame().uninitialized, &widget::uninitialized_slot_, w);
}

void deferred_close::Forget(widget* w) {
  WidgetFrameState& f = Frame();
  RemoveFromSlotList(f.closing, &widget::closing_slot_, w);
  RemoveFromSlotList(f.uninitialized, &widget::uninitialized_slot_, w);
  for (std::vector<widget*>* work : f.sweeps)
    std::replace(work->begin(), work->end(), w, static_cast<widget*>(nullptr));
}

bool deferred_close::Reaches(const widget* top, const widget* w) {
  for (; w != top; w = w->parent)
    if (w->parent == nullptr || !w->parent->children.Contains(w)) return false;
  return true;
}

uint64_t deferred_close::Visits() { return Frame().sweepVisits; }

bool deferred_close::SweepWhole(widget* w) {
  if (ClosesAtSweep(w)) {
    CloseAtSweep(w);
    return false;
  }
  if (NeverInitialized(w)) w->Initialize();
  // The next child is taken before the current one is swept, which may delete it.
  for (widget* c = w->FirstChild(); c != nullptr;) {
    widget* next = c->NextSibling();
    ++Frame().sweepVisits;
    SweepWhole(c);
    c = next;
  }
  return true;
}

void deferred_close::SweepBelow(widget* top) {
  WidgetFrameState& f = Frame();
  // What needs no more work leaves the lists: an initialized widget, a close taken back.
  KeepInSlotList(f.uninitialized, &widget::uninitialized_slot_, NeverInitialized);
  KeepInSlotList(f.closing, &widget::closing_slot_,
                 [](const widget* w) { return (w->state & ws::kClosePending) != 0; });
  // The listed widgets this sweep has work for; the others (kept, in another tree, not in
  // any tree yet) stay listed.
  std::vector<widget*> work;
  const auto consider = [&](widget* w) {
    ++f.sweepVisits;
    if (w != top && Reaches(top, w) && (ClosesAtSweep(w) || NeverInitialized(w))) work.push_back(w);
  };
  for (widget* w : f.closing) consider(w);
  for (widget* w : f.uninitialized)
    if (w->closing_slot_ < 0) consider(w);
  if (work.empty()) return;
  if (work.size() > 1) SortInTreeOrder(top, work);
  const RunningSweep running(&work);
  for (size_t i = 0; i < work.size(); ++i) {
    widget* w = work[i];
    // Deleted, or moved out of the tree, by an earlier close.
    if (w == nullptr || !Reaches(top, w)) continue;
    if (ClosesAtSweep(w)) {
      CloseAtSweep(w);
    } else if (NeverInitialized(w)) {
      SweepWhole(w);
      // That sweep went through w's subtree, whose entries come next in tree order.
      while (i + 1 < work.size() && work[i] == w &&
             (work[i + 1] == nullptr || Reaches(w, work[i + 1])))
        ++i;
    }
  }
}

void DestroyWidget(widget* w) {
  if (w == nullptr) return;
  w->Reparent(nullptr);
  if (w->HasState(ws::kInitialized) && !w->HasState(ws::kFinalized)) w->Finalize();
  delete w;
}

void ApplyScreenResize() {
  if (!TakeRelayoutFlag()) return;
  WidgetFrameState& f = Frame();
  const CSize screen = GetUiHost().GetScreenSize();
  f.clip.SetRect(0, 0, screen.cx, screen.cy);
  if (f.root != nullptr) f.root->Refresh();
  for (size_t i = f.modal.size(); i-- > 0;) f.modal[i]->Refresh();
  for (size_t i = f.popup.size(); i-- > 0;) f.popup[i]->Refresh();
}

void SetClipRect(const CRect& rect, CRect* previous) {
  if (previous != nullptr) *previous = Frame().clip;
  Frame().clip = rect;
}

CRect GetClipRect() { return Frame().clip; }

void RegisterPumpedWidget(widget* w) {
  if (w != nullptr) Frame().pumped.push_back(w);
}

void UnregisterPumpedWidget(widget* w) { std::erase(Frame().pumped, w); }

void PumpRegisteredWidgets() {
  for (size_t i = 0; i < Frame().pumped.size(); ++i) {
    widget* w = Frame().pumped[i];
    w->OnPump();
    w->Update();
  }
}

void ShutdownWidgets() {
  WidgetFrameState& f = Frame();
  for (modal_window* w : f.modal) UnprotectWidget(w);
  for (window_widget* w : f.popup) UnprotectWidget(w);
  f.modal.clear();
  f.popup.clear();
  f.pumped.clear();
  if (widget* root = f.root) {
    if ((root->state & ws::kFinalized) == 0) root->Finalize();
    f.root = nullptr;
    delete root;
  }
  ClearUiTimers();
  ResetWidgetRouting();
}
