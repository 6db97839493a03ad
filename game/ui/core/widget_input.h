// The toolkit's input routing: the message hook the application's window procedure calls
// for every message, the input target under the mouse (through the popup and modal stacks
// and the widget tree), the hovered and the capture widget, the delivery of an event to a
// widget's handler and its bubbling to the parents, the per-button re-entry guard, the key
// states the router saw, and the set of widgets the deferred close must keep.
#pragma once

#include <cstdint>

#include "game/ui/core/widget.h"
#include "platform/win/window.h"

// The default message hook (window, message, wParam, lParam); its result is not used.
plat::win::LRESULT HandleWidgetMessage(plat::win::HWND window, plat::win::UINT message,
                                       plat::win::WPARAM wParam, plat::win::LPARAM lParam);

// The widget that receives input at the mouse position: the capture widget, else the hit
// under the mouse in the top popup, modal window or root; with exact false and nothing hit,
// that top itself.
widget* FindInputTarget(bool exact);

widget* GetHoveredWidget();
widget* GetCaptureWidget();
// Silent: the hovered widget is forgotten without a call. Otherwise leave and enter calls
// when the widget differs.
void SetHoveredWidget(widget* w, bool silent);
// Null re-evaluates the hover.
void SetCaptureWidget(widget* w);
// The hovered widget gets its leave, then the capture widget or the hit under the mouse
// becomes the hovered widget with its enter.
void RefreshHoveredWidget();
// Above 0 while the hovered widget changes: hiding or destroying a widget then leaves the
// hover alone.
bool IsHoverChanging();

// The mouse position (client pixels) of the last mouse message.
CPoint GetMousePosition();
// Whether a mouse move has told the pointer's place since the router was emptied: until one
// does (never headless) GetMousePosition is no place of the pointer's (the button release the
// program posts at its start places it at 0, 0).
bool IsMousePositionKnown();
// The key states the router saw: 1 down, 0 up; mouse buttons at their virtual-key codes.
bool IsKeyDown(int32_t key);
int32_t GetToolkitKeyState(int32_t key);
// The operating system's state of a key now.
bool IsKeyDownNow(int32_t key);
void ClearKeyStates();
// After input was flushed or the device reset: the key and button states are cleared.
void ResetWidgetInput();

// Set by a restore or an activation message; ApplyScreenResize takes it.
void SetRelayoutFlag(bool on);
bool TakeRelayoutFlag();

// The widgets the deferred close keeps: those receiving an event and those on the modal and
// popup stacks. Counted, so a window both on its stack and receiving an event stays kept
// when the delivery ends.
void ProtectWidget(widget* w);
void UnprotectWidget(widget* w);
bool IsWidgetProtected(const widget* w);

// Transitions: a transition widget marks itself running; IsTransitionRunning answers true
// while one began or ran in the previous widget update.
void MarkTransitionRunning();
bool IsTransitionRunning();
void ShiftTransitionWord();

// The toolkit forgets a widget that is being destroyed (hover, capture, root).
void ForgetWidget(widget* w);
// Empties the router's state (the event and mouse position, hover, capture, keys, protected
// set, transition word).
void ResetWidgetRouting();
