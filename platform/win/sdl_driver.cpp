// The window layer's SDL driver.
#include "platform/win/sdl_driver.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string_view>

#include "platform/text/code_page.h"
#include "platform/win/desktop_dialog.h"

namespace plat::win {
namespace {

// Turns SDL events into the layer's window messages, and the layer's driver calls into SDL calls
// on desktop windows. PumpEvents and WaitForEvents hand the events to Translate, which finds the
// layer window by its SDL id, updates key states and the cursor position, and then posts messages
// to the queue. One map ties layer handles to SDL windows, another keeps native cursors once made.
// Input method text is held while it is edited, then waits among the results until the window
// layer consumes it. CreateSdlDriver has SDL video running before the driver exists, and the
// destructor stops it.
struct KeyMap {
  SDL_Keycode key;
  int vk;
};

// VirtualKey searches this after its ranges, so letters, digits and F1 to F12 need no row. Both
// Enter keys give VK_RETURN, so a window cannot tell them apart. Modifiers keep their left and
// right codes here; GenericKey folds them only for the message.
constexpr KeyMap kKeys[] = {
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_LGUI, VK_LWIN},
    {SDLK_RGUI, VK_RWIN},
    {SDLK_APPLICATION, VK_APPS},
    {SDLK_LSHIFT, VK_LSHIFT},
    {SDLK_RSHIFT, VK_RSHIFT},
    {SDLK_LCTRL, VK_LCONTROL},
    {SDLK_RCTRL, VK_RCONTROL},
    {SDLK_LALT, VK_LMENU},
    {SDLK_RALT, VK_RMENU},
};

// Shifted characters of the printable keys in the US arrangement.
struct ShiftedKey {
  // The unshifted character, which is also the SDL keycode that KeyCharacter compares with.
  char key;
  char shifted;
};
// Letters have no row because KeyCharacter shifts them by arithmetic, with Caps Lock counted in.
// Space has none either, so Shift+Space stays a space.
constexpr ShiftedKey kShiftedKeys[] = {
    {'1', '!'},  {'2', '@'}, {'3', '#'},  {'4', '$'}, {'5', '%'}, {'6', '^'}, {'7', '&'},
    {'8', '*'},  {'9', '('}, {'0', ')'},  {'-', '_'}, {'=', '+'}, {'[', '{'}, {']', '}'},
    {'\\', '|'}, {';', ':'}, {'\'', '"'}, {',', '<'}, {'.', '>'}, {'/', '?'}, {'`', '~'},
};

// Relies on SDL's keycodes for letters, digits and F1 to F12 running in sequence, as the
// virtual-key codes do: SDLK_c is SDLK_a + 2, so it becomes 'A' + 2 = 'C'. A key without a code
// gives 0, and Translate then posts at most a WM_CHAR for it.
int VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
  for (const KeyMap& k : kKeys)
    if (k.key == key) return k.vk;
  return 0;
}

// The message key of a left/right modifier and its generic key.
int GenericKey(int vk) {
  // Key messages carry the generic code while the key table keeps the sides apart. GetKeyState
  // joins the sides again, so letting go of one Shift while the other is held still reads as Shift
  // down.
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
    default:
      return vk;
  }
}

// The buttons come from SDL's own state but Shift and Ctrl from the layer's key table, so they
// show only once Translate has handled their key events. The flags fit the low word of wParam,
// which leaves the high word free for the wheel's delta.
WPARAM MouseKeys() {
  WPARAM flags = 0;
  uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
  if (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) flags |= MK_LBUTTON;
  if (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT)) flags |= MK_RBUTTON;
  if (buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE)) flags |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) & 0x8000) flags |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) & 0x8000) flags |= MK_CONTROL;
  return flags;
}

// Puts x in the low word and y in the high word, each cut to 16 bits. Masking keeps a negative x
// from spilling into y: x = -1, y = 2 gives 0x0002FFFF. WM_SETCURSOR uses the same packing for its
// hit-test code and message number.
LPARAM Coords(int32_t x, int32_t y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) |
                             static_cast<uint32_t>(x & 0xFFFF));
}

// The caller owns the result and frees it with SDL_FreeCursor. The row length is width * 4 because
// the pixels are 32 bits each and stored without padding; CreateCursorFromPicture has checked that
// their count is width times height.
SDL_Cursor* CreatePictureCursor(const CursorPicture& picture) {
  // SDL copies the pixels into its cursor; the surface only lends them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(picture.pixels.data()), picture.width, picture.height, 32,
      picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  // SDL refuses a hot spot outside the picture; CreateCursorFromPicture has already turned such
  // pictures away.
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, picture.hotX, picture.hotY);
  SDL_FreeSurface(surface);
  return cursor;
}

class SdlDriver final : public Driver {
 public:
  // The windows and cursors live inside SDL's video subsystem, so they are freed before it is
  // stopped.
  ~SdlDriver() override {
    for (auto& [window, native] : windows_) SDL_DestroyWindow(native);
    for (auto& [cursor, native] : cursors_) SDL_FreeCursor(native);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  DriverKind Kind() const override { return DriverKind::kReal; }

  // Every window can take an OpenGL context; it stays hidden until shown. SDL starts text
  // input with each window.
  bool CreateWindow(HWND window, const std::string& title, const RECT& rect) override {
    // The right and bottom edges are exclusive, so a size is a plain difference: left 100 and
    // right 740 give 640. An empty or reversed rectangle still makes a window of at least 1 by 1.
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    SDL_Window* native =
        SDL_CreateWindow(title.c_str(), rect.left, rect.top, width > 0 ? width : 1,
                         height > 0 ? height : 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // Nothing is recorded yet, so there is nothing to undo here; CreateWindowEx drops its own
    // record when it sees false.
    if (!native) return false;
    SDL_StartTextInput();
    windows_[window] = native;
    return true;
  }

  void DestroyWindow(HWND window) override {
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    SDL_DestroyWindow(it->second);
    windows_.erase(it);
  }

  // Commands other than hide, minimise and restore, SW_SHOWNORMAL among them, both show the window
  // and bring it to the front.
  void Show(HWND window, int command) override {
    SDL_Window* native = Native(window);
    if (!native) return;
    switch (command) {
      case SW_HIDE:
        SDL_HideWindow(native);
        break;
      case SW_MINIMIZE:
        SDL_MinimizeWindow(native);
        break;
      case SW_RESTORE:
        SDL_RestoreWindow(native);
        break;
      default:
        SDL_ShowWindow(native);
        SDL_RaiseWindow(native);
        break;
    }
  }

  // The rectangle is the complete one after the change, and the flags tell which part to pass on.
  // A part whose flag is off is left as the desktop has it.
  void Place(HWND window, const RECT& rect, bool move, bool size) override {
    SDL_Window* native = Native(window);
    if (!native) return;
    if (size) SDL_SetWindowSize(native, rect.right - rect.left, rect.bottom - rect.top);
    if (move) SDL_SetWindowPosition(native, rect.left, rect.top);
  }

  void SetTitle(HWND window, const std::string& title) override {
    if (SDL_Window* native = Native(window)) SDL_SetWindowTitle(native, title.c_str());
  }

  NativeWindow NativeWindowOf(HWND window) const override { return NativeWindow{Native(window)}; }

  // Empties SDL's queue without blocking. Translate posts messages and updates state but runs no
  // window procedure, so no window code is entered from inside the pump.
  void PumpEvents() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e);
  }

  // SDL has already removed the event it returns, so that one must be translated here or it would
  // be lost; those behind it wait for PumpEvents. A count of 0xFFFFFFFF becomes -1, which SDL
  // takes as no time limit.
  void WaitForEvents(DWORD milliseconds) override {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(milliseconds))) Translate(e);
  }

  // Characters come from text events, or with the key presses while text input is off.
  bool PostsCharacters() const override { return true; }

  POINT CursorPos() const override { return cursor_; }

  // Records the position at once, so CursorPos is right before SDL reports the move. SDL warps in
  // window coordinates, so the window's corner is taken off: screen x 500 in a window whose left
  // edge is 100 warps to 400.
  void MoveCursor(POINT screen) override {
    cursor_ = screen;
    for (auto& [window, native] : windows_) {
      RECT rect;
      if (GetWindowRect(window, &rect))
        SDL_WarpMouseInWindow(native, screen.x - rect.left, screen.y - rect.top);
    }
  }

  // SDL makes a native cursor on a cursor's first showing; one SDL refuses shows as the arrow.
  void ShowCursor(HCURSOR cursor) override {
    // A null cursor means no pointer at all, as in Win32.
    if (!cursor) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    SDL_Cursor* native = NativeCursor(cursor);
    // Only a picture cursor falls back to the arrow. For a standard cursor GetCursorPicture gives
    // null, and the pointer is hidden if SDL could not make it.
    if (!native && GetCursorPicture(cursor)) native = NativeCursor(LoadCursor(IDC_ARROW));
    if (!native) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    SDL_SetCursor(native);
    // An earlier null cursor may have hidden the pointer, and setting a cursor does not by itself
    // show it again.
    SDL_ShowCursor(SDL_ENABLE);
  }

  // The calls that take no display number all mean SDL's display 0.
  bool WorkArea(RECT* rect) const override { return DisplayWorkArea(0, rect); }

  bool MonitorRect(RECT* rect) const override {
    SDL_Rect r;
    // SDL gives a corner and a size where RECT holds edges: x 1920 with width 1280 gives right
    // 3200. When SDL fails, the caller's rectangle is left untouched.
    if (SDL_GetDisplayBounds(0, &r) != 0) return false;
    *rect = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
    return true;
  }

  bool DisplayMode(DWORD index, DEVMODE* mode) const override {
    return DisplayModeOf(0, index, mode);
  }

  bool CurrentDisplayMode(DEVMODE* mode) const override {
    SDL_DisplayMode m;
    // This is the desktop's own mode, not one that a full-screen window may have switched to. The
    // depth is reported as 32 whatever the pixel format.
    if (SDL_GetDesktopDisplayMode(0, &m) != 0) return false;
    *mode = DEVMODE{32, static_cast<DWORD>(m.w), static_cast<DWORD>(m.h),
                    static_cast<DWORD>(m.refresh_rate)};
    return true;
  }

  // SDL answers an error with a negative number; turning it into 0 makes a caller's loop over the
  // displays run no times.
  int DisplayCount() const override { return std::max(SDL_GetNumVideoDisplays(), 0); }

  bool DisplayName(int display, std::string* name) const override {
    // SDL keeps ownership of this text, so it is copied out and not freed.
    const char* text = SDL_GetDisplayName(display);
    if (text == nullptr) return false;
    *name = text;
    return true;
  }

  bool DisplayWorkArea(int display, RECT* rect) const override {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(display, &r) != 0) return false;
    *rect = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
    return true;
  }

  // A caller can list the modes by raising index from 0 until this returns false. Some SDL formats
  // count 24 colour bits yet store each pixel in 32, so a depth of 24 is reported as 32.
  bool DisplayModeOf(int display, DWORD index, DEVMODE* mode) const override {
    SDL_DisplayMode m;
    // A failing SDL_GetNumDisplayModes is negative, so a bad display is refused even for index 0.
    if (static_cast<int>(index) >= SDL_GetNumDisplayModes(display)) return false;
    if (SDL_GetDisplayMode(display, static_cast<int>(index), &m) != 0) return false;
    *mode = DEVMODE{SDL_BITSPERPIXEL(m.format) == 24 ? 32u : SDL_BITSPERPIXEL(m.format),
                    static_cast<DWORD>(m.w), static_cast<DWORD>(m.h),
                    static_cast<DWORD>(m.refresh_rate)};
    return true;
  }

  // SDL has no popup menus: nothing is ever chosen.
  UINT TrackPopupMenu(HWND, POINT, const std::vector<SystemMenuItem>&) override { return 0; }

  // A message box that cannot be shown answers IDNO to a yes/no question, else IDOK. On X11
  // a text beyond Latin goes to the desktop's dialog program first, as SDL's box there draws
  // with core fonts that seldom have its script.
  int ShowMessageBox(HWND window, const std::string& text, const std::string& caption,
                     UINT type) override {
    // An answer of 0 from ShowDesktopDialog means none was given, and the next way of showing the
    // box is tried.
    const char* video = SDL_GetCurrentVideoDriver();
    if (video && std::string_view(video) == "x11" && HasCharactersBeyondLatin1(text + caption))
      if (const int answer = ShowDesktopDialog(text, caption, type)) return answer;
    // The button ids are the Win32 answers themselves, so SDL's result needs no mapping. Enter
    // answers Yes and Escape answers No.
    SDL_MessageBoxButtonData yesNo[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
                                        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"}};
    SDL_MessageBoxButtonData ok[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"}};
    // The lowest four bits of the type choose the buttons and the next four the icon, so each
    // group is masked out before it is compared. In Win32's values 0x14 is MB_YESNO (4) with
    // MB_ICONERROR (0x10). A type other than yes/no gets the single OK button.
    const bool isYesNo = (type & 0xF) == MB_YESNO;
    const Uint32 flags = (type & 0xF0) == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                         : (type & 0xF0) == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                           : SDL_MESSAGEBOX_INFORMATION;
    // Native gives null for an unknown handle, and the box then has no parent window.
    SDL_MessageBoxData data{flags,           Native(window),       caption.c_str(), text.c_str(),
                            isYesNo ? 2 : 1, isYesNo ? yesNo : ok, nullptr};
    int answer = isYesNo ? IDNO : IDOK;
    if (SDL_ShowMessageBox(&data, &answer) == 0) return answer;
    // SDL's box cannot show (on X11 it may need a dialog program the desktop lacks): the
    // desktop's dialog programs, the X server's own box last.
    if (video && std::string_view(video) == "x11")
      if (const int shown = ShowDesktopDialog(text, caption, type)) return shown;
    return isYesNo ? IDNO : IDOK;
  }

  // SDL's text input is one for the process: while it is on, characters come from text
  // events (with the desktop's input method composing); while it is off, from key presses.
  bool GetTextInput(HWND) const override { return SDL_IsTextInputActive() == SDL_TRUE; }
  void SetTextInput(HWND, bool open) override {
    if (open)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
  // The desktop's input method composes in its own windows, placed at the composition area;
  // the composition is the whole editing text, all of it the target clause, and the
  // committed texts are taken in turn. There are no candidates to read, and the conversion
  // status is the window's own record (the desktop's input method keeps its own).
  std::string ImeString(HWND, DWORD kind) const override {
    // The attribute string has one byte for each byte of the composition, so the two can be read
    // side by side. Reading the result does not take it: the window's procedure and DefWindowProc
    // may both read it before ConsumeImeResult drops it.
    switch (kind) {
      case GCS_COMPSTR:
        return composition_;
      case GCS_COMPATTR:
        return std::string(composition_.size(), char(ATTR_TARGET_CONVERTED));
      case GCS_RESULTSTR:
        return results_.empty() ? std::string() : results_.front();
      default:
        return {};
    }
  }
  // DispatchMessage calls this once for a dispatched message that announced a result, which keeps
  // the front of the queue matched to the next such message.
  void ConsumeImeResult(HWND) override {
    if (!results_.empty()) results_.pop_front();
  }
  bool GetConversionStatus(HWND window, DWORD* conversion, DWORD* sentence) const override {
    auto it = conversions_.find(window);
    *conversion = it != conversions_.end() ? it->second.first : DWORD(IME_CMODE_ALPHANUMERIC);
    *sentence = it != conversions_.end() ? it->second.second : DWORD(IME_SMODE_NONE);
    return true;
  }
  bool SetConversionStatus(HWND window, DWORD conversion, DWORD sentence) override {
    conversions_[window] = {conversion, sentence};
    return true;
  }
  void PlaceComposition(HWND, const RECT& area) override {
    SDL_Rect rect{area.left, area.top, area.right - area.left, area.bottom - area.top};
    SDL_SetTextInputRect(&rect);
  }

  void HoldScreenSaver(bool hold) override {
    if (hold)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }

 private:
  SDL_Window* Native(HWND window) const {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second;
  }

  // SDL gives null for the id of a window that is gone, and CreateWindow records no null window,
  // so a late event finds no match here.
  HWND WindowOfId(uint32_t id) const {
    SDL_Window* native = SDL_GetWindowFromID(id);
    for (const auto& [window, w] : windows_)
      if (w == native) return window;
    return nullptr;
  }

  // The native cursor of a layer cursor, made on first use; null when SDL refuses it (and
  // tried again on the next showing).
  SDL_Cursor* NativeCursor(HCURSOR cursor) {
    // Entries stay until the driver is destroyed. Shutdown destroys the driver before it frees the
    // layer's cursors, so a handle cannot be reused for another cursor while its entry is here.
    auto it = cursors_.find(cursor);
    if (it != cursors_.end()) return it->second;
    const CursorPicture* picture = GetCursorPicture(cursor);
    SDL_Cursor* native =
        picture ? CreatePictureCursor(*picture)
                : SDL_CreateSystemCursor(IsWaitCursor(cursor) ? SDL_SYSTEM_CURSOR_WAIT
                                                              : SDL_SYSTEM_CURSOR_ARROW);
    if (native) cursors_[cursor] = native;
    return native;
  }

  void Translate(const SDL_Event& e);

  // Owns the SDL windows; the handles serve only as keys.
  std::map<HWND, SDL_Window*> windows_;
  std::map<HCURSOR, SDL_Cursor*> cursors_;
  // In screen coordinates, from the last mouse motion or MoveCursor. PostMessage stamps it on
  // messages through CursorPos.
  POINT cursor_;
  // The editing text of the desktop's input method, and the committed texts not yet taken.
  std::string composition_;
  std::deque<std::string> results_;
  std::map<HWND, std::pair<DWORD, DWORD>> conversions_;
};

// Messages reach the window in the order they are posted here. They are handled later, so by then
// the key table may already be ahead of the message being read.
void SdlDriver::Translate(const SDL_Event& e) {
  switch (e.type) {
    // SDL's quit concerns the whole process. A window's close button arrives as its own event and
    // becomes WM_CLOSE, which leaves the decision to the window.
    case SDL_QUIT:
      return;
    case SDL_WINDOWEVENT: {
      HWND w = WindowOfId(e.window.windowID);
      if (!w) return;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          PostMessage(w, WM_CLOSE, 0, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // As in Win32, the application's activation comes before the window's.
          PostMessage(w, WM_ACTIVATEAPP, 1, 0);
          PostMessage(w, WM_ACTIVATE, WA_ACTIVE, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          PostMessage(w, WM_ACTIVATEAPP, 0, 0);
          PostMessage(w, WM_ACTIVATE, WA_INACTIVE, 0);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          // When ShowWindow itself minimised the window, this event is its echo: the recorded
          // state already matches, so no second WM_SIZE is posted. A minimise from the desktop is
          // first recorded here.
          ShowWindow(w, SW_MINIMIZE);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          ShowWindow(w, SW_RESTORE);
          break;
        case SDL_WINDOWEVENT_MOVED:
          // Keeps the layer's rectangle in step with the desktop, since ClientToScreen and
          // MoveCursor calculate from it. The size flag is false, so the zeros are ignored.
          SetWindowPos(w, e.window.data1, e.window.data2, 0, 0, true, false);
          PostMessage(w, WM_MOVE, 0, Coords(e.window.data1, e.window.data2));
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          PostMessage(w, WM_SIZE, SIZE_RESTORED, Coords(e.window.data1, e.window.data2));
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          PostMessage(w, WM_PAINT, 0, 0);
          break;
        default:
          break;
      }
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A key event without a layer window is not dropped: the key table has to follow it, or a
      // missed release would leave the key down.
      HWND w = WindowOfId(e.key.windowID);
      bool down = e.type == SDL_KEYDOWN;
      // While text input is off no text events come: a key press carries its character.
      uint16_t mods = e.key.keysym.mod;
      // With Ctrl or Alt held a key press is a command and yields no plain character here.
      int character =
          down && !SDL_IsTextInputActive() && !(mods & (KMOD_CTRL | KMOD_ALT))
              ? KeyCharacter(e.key.keysym.sym, (mods & KMOD_SHIFT) != 0, (mods & KMOD_CAPS) != 0)
              : 0;
      int vk = VirtualKey(e.key.keysym.sym);
      if (!vk) {
        if (w && character) PostMessage(w, WM_CHAR, static_cast<WPARAM>(character), 1);
        return;
      }
      // Must be read before SetKeyDown overwrites the old state.
      bool wasDown = (GetKeyState(vk) & 0x8000) != 0;
      SetKeyDown(vk, down);
      int generic = GenericKey(vk);
      // Read after the table is updated, so pressing Alt counts as Alt down. On its release the
      // table may already be clear, and the test for VK_MENU still makes it a system key message.
      bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
      UINT message = (alt || generic == VK_MENU) ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP)
                                                 : (down ? WM_KEYDOWN : WM_KEYUP);
      // The Win32 layout: the repeat count is in the low word, bit 30 says the key was down before
      // and bit 31 that it is being released. A first press gives 1, a repeat 0x40000001 and a
      // release 0xC0000001.
      LPARAM lp = 1;
      if (down && (wasDown || e.key.repeat)) lp |= LPARAM(1) << 30;
      if (!down) lp |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
      if (w) PostMessage(w, message, static_cast<WPARAM>(generic), lp);
      // KeyCharacter gives 0 for Enter, Tab, Backspace and Escape, so their characters are made
      // here whether text input is on or off, and not twice.
      if (down && !character) character = ControlKeyCharacter(vk, (mods & KMOD_CTRL) != 0);
      if (w && character) PostMessage(w, WM_CHAR, static_cast<WPARAM>(character), lp);
      return;
    }
    case SDL_TEXTEDITING: {
      HWND w = WindowOfId(e.edit.windowID);
      if (!w) return;
      // The messages follow the change between empty and filled: "" to "ka" posts start and
      // update, "ka" to "kan" only an update, "ka" to "" an update and an end, and "" to ""
      // nothing.
      const bool was = !composition_.empty();
      composition_ = Cp1252Characters(e.edit.text);
      if (!was && !composition_.empty()) PostMessage(w, WM_IME_STARTCOMPOSITION, 0, 0);
      if (was || !composition_.empty())
        PostMessage(w, WM_IME_COMPOSITION, 0, LPARAM(GCS_COMPSTR | GCS_COMPATTR));
      if (was && composition_.empty()) PostMessage(w, WM_IME_ENDCOMPOSITION, 0, 0);
      return;
    }
    case SDL_TEXTINPUT: {
      HWND w = WindowOfId(e.text.windowID);
      if (!w) return;
      const std::string text = Cp1252Characters(e.text.text);
      // A composition's end commits its text; a text typed without one comes as characters.
      if (!composition_.empty()) {
        // Cleared before anything is posted, so an empty editing event that follows does not end
        // the composition a second time.
        composition_.clear();
        // Queued even when the text is empty, so that each message announcing a result has its own
        // entry to consume.
        results_.push_back(text);
        PostMessage(w, WM_IME_COMPOSITION, 0, LPARAM(GCS_RESULTSTR));
        PostMessage(w, WM_IME_ENDCOMPOSITION, 0, 0);
        return;
      }
      // Goes through unsigned char because char may be signed: byte 0xE9 must arrive as 233, not
      // as a sign-extended value.
      for (const char c : text) PostMessage(w, WM_CHAR, static_cast<unsigned char>(c), 1);
      return;
    }
    case SDL_MOUSEMOTION: {
      HWND w = WindowOfId(e.motion.windowID);
      if (!w) return;
      // SDL reports a place inside the window, and x 10 in a window at left 100 becomes 110. The
      // position is stored before posting because PostMessage reads it.
      POINT p{e.motion.x, e.motion.y};
      ClientToScreen(w, &p);
      cursor_ = p;
      // The window is asked for its cursor before each mouse message, as on the desktop.
      PostMessage(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), Coords(HTCLIENT, WM_MOUSEMOVE));
      PostMessage(w, WM_MOUSEMOVE, MouseKeys(), Coords(e.motion.x, e.motion.y));
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      HWND w = WindowOfId(e.button.windowID);
      if (!w) return;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      UINT message = 0;
      int vk = 0;
      switch (e.button.button) {
        case SDL_BUTTON_LEFT:
          message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
          vk = VK_LBUTTON;
          break;
        case SDL_BUTTON_RIGHT:
          message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
          vk = VK_RBUTTON;
          break;
        case SDL_BUTTON_MIDDLE:
          message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
          vk = VK_MBUTTON;
          break;
        default:
          return;
      }
      // Mouse buttons share the key table, so GetKeyState answers for VK_LBUTTON as for a key.
      SetKeyDown(vk, down);
      if (down)
        PostMessage(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w),
                    Coords(HTCLIENT, int32_t(message)));
      PostMessage(w, message, MouseKeys(), Coords(e.button.x, e.button.y));
      return;
    }
    case SDL_MOUSEWHEEL: {
      HWND w = WindowOfId(e.wheel.windowID);
      if (!w) return;
      // One notch is 120 in Win32. A turn of -1 gives -120, which is 0xFF88 in 16 bits; going
      // through uint16_t keeps its sign bits from filling everything above the high word.
      WPARAM delta =
          static_cast<WPARAM>(static_cast<uint16_t>(static_cast<int16_t>(e.wheel.y * 120)));
      PostMessage(w, WM_MOUSEWHEEL, (delta << 16) | MouseKeys(), 0);
      return;
    }
    default:
      return;
  }
}

}  // namespace

// The event waits in SDL's queue until the next pump, where Translate turns 2 notches into a delta
// of 240. SDL_PushEvent gives 1 only when the event was queued; 0 means filtered out and a
// negative number an error.
bool QueueWheelTurn(NativeWindow window, int notches) {
  SDL_Event turn{};
  turn.type = SDL_MOUSEWHEEL;
  turn.wheel.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window.handle));
  turn.wheel.y = notches;
  return SDL_PushEvent(&turn) == 1;
}

int KeyCharacter(int32_t keycode, bool shift, bool capsLock) {
  // SDL's keycodes for keys such as the arrows lie far above 0x7E, while Enter, Tab and Escape lie
  // below 0x20, so neither group yields a character.
  if (keycode < 0x20 || keycode > 0x7E) return 0;
  // Shift and Caps Lock cancel each other: both together leave a letter in lower case.
  if (keycode >= 'a' && keycode <= 'z') return shift != capsLock ? keycode - 'a' + 'A' : keycode;
  // Caps Lock does not count here, so with it on '1' stays '1'. A key without a row keeps its own
  // character.
  if (shift)
    for (const ShiftedKey& k : kShiftedKeys)
      if (k.key == keycode) return k.shifted;
  return keycode;
}

int ControlKeyCharacter(int vk, bool control) {
  struct ControlKey {
    int vk;
    int character;
  };
  static constexpr ControlKey kControlKeys[] = {
      {VK_RETURN, '\r'}, {VK_TAB, '\t'}, {VK_BACK, '\b'}, {VK_ESCAPE, 27}};
  // Tested before the table, whose row for Enter would give '\r'. Ctrl makes no difference to the
  // other keys.
  if (vk == VK_RETURN && control) return '\n';
  for (const ControlKey& k : kControlKeys)
    if (k.vk == vk) return k.character;
  return 0;
}

std::string Cp1252Characters(std::string_view utf8) {
  std::string out;
  for (const char16_t unit : text::Utf8ToUtf16(utf8)) {
    // Each UTF-16 unit is converted alone. A character outside the basic plane comes as two
    // surrogates, neither of which is in the code page.
    const int byte = text::UnicodeToCp1252(unit);
    // Control characters are dropped too, so a line break or tab inside a text event does not
    // become a typed key.
    if (byte >= 0x20) out += static_cast<char>(byte);
  }
  return out;
}

std::unique_ptr<Driver> CreateSdlDriver(std::string* why, const char* videoDriver) {
  // When video already runs it is used as it is, and videoDriver has no effect.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (videoDriver != nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, videoDriver);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // The hint has to be set before SDL starts, and is reset whether or not that worked, so that a
    // later start with null gets SDL's own choice again.
    if (videoDriver != nullptr) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!started) {
      if (why) *why = SDL_GetError();
      return nullptr;
    }
  }
  return std::make_unique<SdlDriver>();
}

}  // namespace plat::win
