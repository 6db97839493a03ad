// The toolkit's stacks and frame passes.
#include "game/ui/core/widget_frame.h"

#include <algorithm>
#include <exception>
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

void UpdateModalWindows() {
  WidgetFrameState& f = Frame();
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
  if (IsWidgetProtected(w) || (w->state & ws::kClosePending) == 0) {
    // Only a widget that was never initialized is initialized here: a finalized one stays
    // finalized until its owner initializes it again.
    if ((w->state & (ws::kInitialized | ws::kFinalized)) == 0) w->Initialize();
    for (widget* c = w->FirstChild(); c != nullptr;) {
      widget* next = c->NextSibling();
      ProcessDeferredClose(c);
      c = next;
    }
    return true;
  }
  w->SetHidden(true);
  w->state &= ~ws::kClosePending;
  w->OnDestroyNotify(0);
  w->Finalize();
  delete w;
  return false;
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
