// The toolkit's frame passes and stacks: the root widget, the modal and popup stacks, the
// per-frame update with its deferred close, the drawing passes, the clip rectangle and the
// screen resize, the registered pumped widgets and the shutdown.
#pragma once

#include <cstdint>

#include "lib/owinsys/types/geometry.h"

class widget;
class window_widget;
class modal_window;

void SetRootWidget(widget* root);
widget* GetRootWidget();

modal_window* GetTopModalWindow();
bool IsModalWindowOpen();
int32_t GetModalDepthOfStack();
// Pushes a window on the modal stack (never twice) and protects it; the host's modal depth
// goes up at every push.
void PushModalWindow(modal_window* window);
// Removes the window from the stack; the depth goes down; the scene manager is told.
void PopModalWindow(modal_window* window);
// A modal window's place on the stack for the entry's life: pushed at its making, popped at
// its end, and on a way out by an exception (the game heap's out-of-memory end unwinds the
// frames) only taken off the stack, told to nobody: no window outlives its frame on the
// stack, where the input and the passes would still find it.
class ModalStackEntry {
 public:
  explicit ModalStackEntry(modal_window* window);
  ~ModalStackEntry();
  ModalStackEntry(const ModalStackEntry&) = delete;
  ModalStackEntry& operator=(const ModalStackEntry&) = delete;

 private:
  modal_window* window_;
  int exceptions_;
};
window_widget* GetTopPopupWindow();
void PushPopupWindow(window_widget* window);
void PopPopupWindow(window_widget* window);
// The enabled top popup window, else the enabled top modal window, else the root.
widget* GetActiveTopWidget();
// The top popup window, else the top modal window, else the root (hidden or not).
widget* GetInputTop();

// Once per rendered frame before drawing: resize, hover, the root's update (only while no
// modal or popup window is open) and post-update, then the modal windows.
void UpdateWidgets(int32_t flag = 0);
// The root's Initialize or Update runs (a screen's step that opens a box runs nested frames).
bool IsUpdatingRootWidget();
// How many update passes (UpdateWidgets, UpdateModalWindows, UpdatePopupWindows) have run:
// the frame loop hands the widgets input only before their update, so two drawings of a
// layer at the same count draw alike.
uint64_t WidgetSteps();
void UpdateModalWindows();
void PreDrawWidgets();
// The root, then the modal windows from the lowest: the layer under the top modal window (the
// root and the modal windows below it), then the top modal window.
void DrawWidgets();
void DrawWidgetsUnderTopModal();
void DrawTopModalWindow();
void UpdatePopupWindows();
void DrawPopupWindows();

// The deferred close of a tree: hides, finalizes and deletes the widgets marked
// close_pending that nothing keeps, initializes those never initialized, in tree order
// (a parent before its children, siblings in list order); whether the widget survives. It
// looks only at the widgets its lists hold (and at the whole subtree of one never
// initialized), not at the rest of the tree.
bool ProcessDeferredClose(widget* w);

// The deferred close's lists: the widgets asked to close (widget::RequestClose) and those
// attached to a parent before they were ever initialized. Widgets leave them when they are
// deleted, by whatever means.
class deferred_close {
 public:
  static void ListClosing(widget* w);
  static void UnlistClosing(widget* w);
  // Lists w when it has a parent and was never initialized.
  static void NoteAttached(widget* w);
  // Drops w from the lists and from the sweeps that are running.
  static void Forget(widget* w);
  // Whether the sweep from top reaches w: top itself, or a descendant through the children
  // lists (a window's owned windows are not its children).
  static bool Reaches(const widget* top, const widget* w);
  // How many widgets below their tops the sweeps have looked at: a gauge for tests and
  // maintainers.
  static uint64_t Visits();
  // The sweep below top (ProcessDeferredClose's work once top itself survives).
  static void SweepBelow(widget* top);
  // The sweep of every widget of w's subtree, for a subtree new to the sweep (w was never
  // initialized); whether w survives.
  static bool SweepWhole(widget* w);
};

// When the relayout flag is set: the clip rectangle becomes the whole screen and every tree
// is refreshed.
void ApplyScreenResize();
void SetClipRect(const CRect& rect, CRect* previous);
CRect GetClipRect();

// Takes the widget out of its tree, finalizes it when it was initialized and not finalized
// yet, and deletes it; null does nothing.
void DestroyWidget(widget* w);

void RegisterPumpedWidget(widget* w);
void UnregisterPumpedWidget(widget* w);
void PumpRegisteredWidgets();

// Empties the stacks, finalizes and deletes the root, empties the timer list.
void ShutdownWidgets();
