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
void UpdateModalWindows();
void PreDrawWidgets();
// The root, then the modal windows from the lowest: the layer under the top modal window (the
// root and the modal windows below it), then the top modal window.
void DrawWidgets();
void DrawWidgetsUnderTopModal();
void DrawTopModalWindow();
void UpdatePopupWindows();
void DrawPopupWindows();

// The deferred close: hides, finalizes and deletes the widgets marked close_pending that
// nothing keeps, initializes those never initialized; whether the widget survives.
bool ProcessDeferredClose(widget* w);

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
