// The window layer's null driver: nothing on the desktop. Windows live in the layer alone,
// the screen is a scripted one, menus and message boxes answer from scripts, and waiting
// for events sleeps, as nothing can arrive. Tests and headless runs use it.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/win/driver.h"

namespace plat::win {

class NullDriver final : public Driver {
 public:
  DriverKind Kind() const override { return DriverKind::kNull; }

  // A new window's input method is open, as under the SDL driver.
  bool CreateWindow(HWND window, const std::string& title, const RECT& rect) override;
  void DestroyWindow(HWND window) override;
  void Show(HWND, int) override {}
  void Place(HWND, const RECT&, bool, bool) override {}
  void SetTitle(HWND, const std::string&) override {}
  NativeWindow NativeWindowOf(HWND) const override { return {}; }

  void PumpEvents() override {}
  void WaitForEvents(DWORD milliseconds) override;
  bool PostsCharacters() const override { return false; }

  POINT CursorPos() const override { return cursor_; }
  void MoveCursor(POINT screen) override { cursor_ = screen; }
  void ShowCursor(HCURSOR) override {}

  bool WorkArea(RECT* rect) const override;
  bool MonitorRect(RECT* rect) const override;
  bool DisplayMode(DWORD index, DEVMODE* mode) const override;
  // The monitor's size at 32 bits and 60 Hz.
  bool CurrentDisplayMode(DEVMODE* mode) const override;
  int DisplayCount() const override { return int(1 + others_.size()); }
  bool DisplayName(int display, std::string* name) const override;
  bool DisplayWorkArea(int display, RECT* rect) const override;
  bool DisplayModeOf(int display, DWORD index, DEVMODE* mode) const override;

  // The next scripted choice, 0 when none is left.
  UINT TrackPopupMenu(HWND window, POINT at, const std::vector<SystemMenuItem>& items) override;
  // The next scripted answer; without one, IDYES for MB_YESNO and IDOK otherwise.
  int ShowMessageBox(HWND window, const std::string& text, const std::string& caption,
                     UINT type) override;

  // The input method is a flag per window.
  bool GetTextInput(HWND window) const override;
  void SetTextInput(HWND window, bool open) override;
  // The scripted input method of each window (ImeScript).
  std::string ImeString(HWND window, DWORD kind) const override;
  bool ImeCandidates(HWND window, CandidateList* list) const override;
  bool GetConversionStatus(HWND window, DWORD* conversion, DWORD* sentence) const override;
  // Refuses a sentence mode of the script's refused list.
  bool SetConversionStatus(HWND window, DWORD conversion, DWORD sentence) override;
  void PlaceComposition(HWND window, const RECT& area) override;
  void ConsumeImeResult(HWND window) override;

  // ---- Scripts -------------------------------------------------------------------------
  // The monitor, its work area and the display modes; a 1920 x 1080 monitor with a 40-pixel
  // task bar and three modes until set.
  void SetScreen(const RECT& monitor, const RECT& workArea, const std::vector<DEVMODE>& modes);
  // Several displays: the first is the primary one (SetScreen's); none keeps one display.
  void SetScreens(const std::vector<NullScreen>& screens);
  void ScriptMessageBoxAnswers(const std::vector<int>& answers);
  void ScriptPopupMenuChoices(const std::vector<UINT>& commands);
  void ScriptIme(HWND window, const ImeScript& script);
  ImeScript ScriptedIme(HWND window) const;

 private:
  RECT monitor_{0, 0, 1920, 1080};
  RECT work_area_{0, 0, 1920, 1040};
  std::vector<DEVMODE> modes_{{32, 1920, 1080, 60}, {32, 1280, 720, 60}, {32, 1024, 768, 60}};
  std::string name_ = "Null screen";
  std::vector<NullScreen> others_;  // the displays after the primary one
  std::deque<int> answers_;
  std::deque<UINT> popup_choices_;
  std::map<HWND, bool> text_input_;
  std::map<HWND, ImeScript> ime_;
  POINT cursor_;
};

}  // namespace plat::win
