// The SDL backend's hooks into the window layer (internal).
#pragma once

#include "platform/win/window.h"

namespace plat::win::detail {

struct WindowRecord;

// Posts a message to the queue as a backend event (time and cursor filled in).
void PostFromBackend(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void SetKeyFromBackend(int vk, bool down);
bool KeyWasDown(int vk);
void SetCursorFromBackend(int32_t x, int32_t y);
HWND WindowOfNative(void* native);

bool SdlStart();
void SdlStop();
void* SdlCreateWindow(const std::string& title, int32_t x, int32_t y, int32_t w, int32_t h);
void SdlDestroyWindow(void* native);
void SdlPump();
void SdlWait(DWORD milliseconds);
void SdlShow(void* native, int command);
void SdlSetPos(void* native, int32_t x, int32_t y, int32_t w, int32_t h, bool move, bool size);
void SdlSetTitle(void* native, const std::string& title);
bool SdlWorkArea(RECT* rect);
bool SdlMonitorRect(RECT* rect);
bool SdlMode(DWORD index, DEVMODE* mode);
bool SdlCurrentMode(DEVMODE* mode);
int SdlMessageBox(void* native, const std::string& text, const std::string& caption, UINT type);
void SdlWarpMouse(void* native, int32_t x, int32_t y);
bool SdlTextInputActive();
// The character of a printable key's press from its SDL keycode (a printable key's keycode
// is its unshifted character in the current layout); Shift, and Caps Lock for letters, in
// the US arrangement. 0 for a key without a character.
int KeyCharacter(int32_t keycode, bool shift, bool capsLock);
void SdlSetTextInput(bool on);
// Native cursors: the system arrow, one made from a picture (null when SDL refuses), showing
// one (null hides the cursor) and freeing one.
void* SdlCreateArrowCursor();
void* SdlCreatePictureCursor(const CursorPicture& picture);
void SdlShowCursor(void* native);
void SdlFreeCursor(void* native);

}  // namespace plat::win::detail
