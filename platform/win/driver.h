// The interface between the window layer and what shows its windows: the SDL driver puts
// them on the desktop, the null driver keeps none and answers from scripts. The layer keeps
// every window's class, procedure, rectangle, style and state, the queue and the key states;
// a driver adds what the desktop shows and turns the desktop's events into messages through
// the layer's own calls (PostMessage, SetKeyDown, ShowWindow, SetWindowPos).
#pragma once

#include <string>
#include <vector>

#include "platform/driver/driver.h"
#include "platform/win/window.h"

namespace plat::win {

class Driver {
 public:
  // Frees what the driver made on the desktop (windows, cursors).
  virtual ~Driver() = default;

  virtual DriverKind Kind() const = 0;

  // ---- Windows: called with the layer's handle once its record exists -----------------
  // The desktop part of a new window at its window rectangle; false refuses the window.
  virtual bool CreateWindow(HWND window, const std::string& title, const RECT& rect) = 0;
  virtual void DestroyWindow(HWND window) = 0;
  virtual void Show(HWND window, int command) = 0;
  // The window's new rectangle; `move` and `size` tell which part changed.
  virtual void Place(HWND window, const RECT& rect, bool move, bool size) = 0;
  virtual void SetTitle(HWND window, const std::string& title) = 0;
  virtual NativeWindow NativeWindowOf(HWND window) const = 0;

  // ---- Events --------------------------------------------------------------------------
  // Turns the desktop's waiting events into messages.
  virtual void PumpEvents() = 0;
  // Blocks until a desktop event arrives (and turns it into messages) or the time passes.
  virtual void WaitForEvents(DWORD milliseconds) = 0;
  // Whether the driver posts the characters of key presses itself (else TranslateMessage
  // makes them from WM_KEYDOWN).
  virtual bool PostsCharacters() const = 0;

  // ---- Mouse cursor --------------------------------------------------------------------
  // The cursor's screen position as last seen or set; MoveCursor puts the pointer there.
  virtual POINT CursorPos() const = 0;
  virtual void MoveCursor(POINT screen) = 0;
  // Shows the layer's cursor (null hides it).
  virtual void ShowCursor(HCURSOR cursor) = 0;

  // ---- Screen --------------------------------------------------------------------------
  virtual bool WorkArea(RECT* rect) const = 0;
  virtual bool MonitorRect(RECT* rect) const = 0;
  virtual bool DisplayMode(DWORD index, DEVMODE* mode) const = 0;
  virtual bool CurrentDisplayMode(DEVMODE* mode) const = 0;
  // Every display in the system's order; display 0 is the one of the calls above. A driver
  // that knows one display keeps these.
  virtual int DisplayCount() const { return 1; }
  virtual bool DisplayName(int display, std::string* name) const {
    if (display != 0) return false;
    name->clear();
    return true;
  }
  virtual bool DisplayWorkArea(int display, RECT* rect) const {
    return display == 0 && WorkArea(rect);
  }
  virtual bool DisplayModeOf(int display, DWORD index, DEVMODE* mode) const {
    return display == 0 && DisplayMode(index, mode);
  }

  // ---- Questions to the user (the layer records each one) -----------------------------
  // The command chosen from a window's menu shown at a screen position, 0 for none; only an
  // enabled item may be chosen.
  virtual UINT TrackPopupMenu(HWND window, POINT at, const std::vector<SystemMenuItem>& items) = 0;
  virtual int ShowMessageBox(HWND window, const std::string& text, const std::string& caption,
                             UINT type) = 0;

  // ---- Input method --------------------------------------------------------------------
  virtual bool GetTextInput(HWND window) const = 0;
  virtual void SetTextInput(HWND window, bool open) = 0;
  // What the input method composes (GCS_* kinds), its candidates and conversion status, and
  // where the window shows its typing. A driver whose input method shows its own windows
  // keeps the defaults: nothing composed, no candidates, a status that cannot be read.
  virtual std::string ImeString(HWND /*window*/, DWORD /*kind*/) const { return {}; }
  virtual bool ImeCandidates(HWND /*window*/, CandidateList* /*list*/) const { return false; }
  virtual bool GetConversionStatus(HWND /*window*/, DWORD* /*conversion*/,
                                   DWORD* /*sentence*/) const {
    return false;
  }
  virtual bool SetConversionStatus(HWND /*window*/, DWORD /*conversion*/, DWORD /*sentence*/) {
    return false;
  }
  virtual void PlaceComposition(HWND /*window*/, const RECT& /*area*/) {}
  // The window handled the result it was told of: the next one comes.
  virtual void ConsumeImeResult(HWND /*window*/) {}
  // Holds the desktop's screen saver off, or lets it come back.
  virtual void HoldScreenSaver(bool /*hold*/) {}
};

}  // namespace plat::win
