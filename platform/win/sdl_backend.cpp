// The SDL2 backend: a real window; SDL events become window messages with virtual-key codes.
#include <SDL2/SDL.h>

#include "platform/win/backend_internal.h"

namespace plat::win::detail {
namespace {

// Turns SDL events into window messages and carries out the layer's window, screen, message box
// and cursor requests through SDL. SdlPump and SdlWait both hand events to Translate, which finds
// the layer's window from SDL's window id, updates the layer's key states or cursor position and
// then posts. That order matters, as the Alt test and the mouse flags read the key states back.
// Windows and cursors cross the interface as untyped pointers to SDL's own objects, and SDL's
// video part must be started before they are made.
struct KeyMap {
  SDL_Keycode key;
  int vk;
};

// Keys that VirtualKey cannot compute from a range. Both Enter keys share one code, while left and
// right modifiers stay apart here and are merged by GenericKey for the message.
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
  char key;
  char shifted;
};
// Letters are absent because KeyCharacter computes their capitals.
constexpr ShiftedKey kShiftedKeys[] = {
    {'1', '!'},  {'2', '@'}, {'3', '#'},  {'4', '$'}, {'5', '%'}, {'6', '^'}, {'7', '&'},
    {'8', '*'},  {'9', '('}, {'0', ')'},  {'-', '_'}, {'=', '+'}, {'[', '{'}, {']', '}'},
    {'\\', '|'}, {';', ':'}, {'\'', '"'}, {',', '<'}, {'.', '>'}, {'/', '?'}, {'`', '~'},
};

// Letters, digits and F1 to F12 run in sequence on both sides, so an offset is enough: SDLK_c is 2
// past SDLK_a and gives 'C'. The result 0 means no virtual key, as for punctuation, and Translate
// then posts at most a character.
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

// The buttons are those SDL reports now, at translation, while Shift and Control come from the
// layer's key states, where 0x8000 is the "down" bit.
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

// Packs x into the low and y into the high 16 bits. The masks keep a negative x out of the upper
// half: x = -1, y = 2 gives 0x0002FFFF.
LPARAM Coords(int32_t x, int32_t y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) |
                             static_cast<uint32_t>(x & 0xFFFF));
}

HWND WindowOfId(uint32_t id) { return WindowOfNative(SDL_GetWindowFromID(id)); }

void Translate(const SDL_Event& e) {
  switch (e.type) {
    // SDL sends this in addition when the last window is closed; the window's own close event
    // already becomes WM_CLOSE below.
    case SDL_QUIT:
      return;
    case SDL_WINDOWEVENT: {
      HWND w = WindowOfId(e.window.windowID);
      if (!w) return;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          PostFromBackend(w, WM_CLOSE, 0, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          PostFromBackend(w, WM_ACTIVATEAPP, 1, 0);
          PostFromBackend(w, WM_ACTIVATE, WA_ACTIVE, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          PostFromBackend(w, WM_ACTIVATEAPP, 0, 0);
          PostFromBackend(w, WM_ACTIVATE, WA_INACTIVE, 0);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          ShowWindow(w, SW_MINIMIZE);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          ShowWindow(w, SW_RESTORE);
          break;
        case SDL_WINDOWEVENT_MOVED:
          SetWindowPos(w, e.window.data1, e.window.data2, 0, 0, true, false);
          PostFromBackend(w, WM_MOVE, 0, Coords(e.window.data1, e.window.data2));
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // SDL reports sizes set by the program here as well as those set by the user, so
          // SdlSetPos can also lead to a WM_SIZE.
          PostFromBackend(w, WM_SIZE, SIZE_RESTORED, Coords(e.window.data1, e.window.data2));
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          PostFromBackend(w, WM_PAINT, 0, 0);
          break;
        default:
          break;
      }
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The window may be null here: the key state is still updated below, and only the posting
      // depends on a window.
      HWND w = WindowOfId(e.key.windowID);
      bool down = e.type == SDL_KEYDOWN;
      // While text input is off no text events come: a key press carries its character.
      uint16_t mods = e.key.keysym.mod;
      int character =
          down && !SDL_IsTextInputActive() && !(mods & (KMOD_CTRL | KMOD_ALT))
              ? KeyCharacter(e.key.keysym.sym, (mods & KMOD_SHIFT) != 0, (mods & KMOD_CAPS) != 0)
              : 0;
      int vk = VirtualKey(e.key.keysym.sym);
      if (!vk) {
        // A key such as the comma has no virtual key, so its press yields just the character,
        // without a key message or a state change.
        if (w && character) PostFromBackend(w, WM_CHAR, static_cast<WPARAM>(character), 1);
        return;
      }
      // Must be read before the state is set, or every press would look like a repeat.
      bool wasDown = KeyWasDown(vk);
      SetKeyFromBackend(vk, down);
      int generic = GenericKey(vk);
      bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
      // Alt's own release needs the second test: its state may already be up by now, yet it must
      // still arrive as WM_SYSKEYUP.
      UINT message = (alt || generic == VK_MENU) ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP)
                                                 : (down ? WM_KEYDOWN : WM_KEYUP);
      // The low bits hold a repeat count of 1, bit 30 says the key was down before, and bit 31
      // marks a release. A first press gives 1, a held key 0x40000001 and a release 0xC0000001.
      LPARAM lp = 1;
      if (down && (wasDown || e.key.repeat)) lp |= LPARAM(1) << 30;
      if (!down) lp |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
      if (w) PostFromBackend(w, message, static_cast<WPARAM>(generic), lp);
      if (w && character) PostFromBackend(w, WM_CHAR, static_cast<WPARAM>(character), lp);
      return;
    }
    case SDL_TEXTINPUT: {
      HWND w = WindowOfId(e.text.windowID);
      if (!w) return;
      // The text is UTF-8 and goes out one byte per WM_CHAR, so "é" arrives as 0xC3 and then 0xA9.
      // The unsigned cast keeps such bytes from turning into negative values.
      for (const char* p = e.text.text; *p; ++p)
        PostFromBackend(w, WM_CHAR, static_cast<unsigned char>(*p), 1);
      return;
    }
    case SDL_MOUSEMOTION: {
      HWND w = WindowOfId(e.motion.windowID);
      if (!w) return;
      POINT p{e.motion.x, e.motion.y};
      // The layer's cursor position is in screen coordinates, while the messages below carry the
      // event's client coordinates.
      ClientToScreen(w, &p);
      SetCursorFromBackend(p.x, p.y);
      // The window is asked for its cursor before each mouse message, as on the desktop.
      PostFromBackend(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), Coords(HTCLIENT, WM_MOUSEMOVE));
      PostFromBackend(w, WM_MOUSEMOVE, MouseKeys(), Coords(e.motion.x, e.motion.y));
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
        // Further buttons post nothing and leave the key states alone.
        default:
          return;
      }
      SetKeyFromBackend(vk, down);
      if (down)
        PostFromBackend(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w),
                        Coords(HTCLIENT, int32_t(message)));
      PostFromBackend(w, message, MouseKeys(), Coords(e.button.x, e.button.y));
      return;
    }
    case SDL_MOUSEWHEEL: {
      HWND w = WindowOfId(e.wheel.windowID);
      if (!w) return;
      // One wheel step counts 120. The casts cut the value to 16 bits so that no sign bits spread
      // upwards: a step down, -120, becomes 0xFF88 in the high word, above the button flags.
      WPARAM delta =
          static_cast<WPARAM>(static_cast<uint16_t>(static_cast<int16_t>(e.wheel.y * 120)));
      PostFromBackend(w, WM_MOUSEWHEEL, (delta << 16) | MouseKeys(), 0);
      return;
    }
    default:
      return;
  }
}

}  // namespace

int KeyCharacter(int32_t keycode, bool shift, bool capsLock) {
  // Limits the result to printable ASCII, so Return (13) or an arrow key, whose keycode is far
  // larger, gives no character.
  if (keycode < 0x20 || keycode > 0x7E) return 0;
  // Shift and Caps Lock cancel each other: 'q' becomes 'Q' with one of them and stays 'q' with
  // both.
  if (keycode >= 'a' && keycode <= 'z') return shift != capsLock ? keycode - 'a' + 'A' : keycode;
  // Caps Lock has no part here, so '1' changes to '!' with Shift only. Space is not in the table
  // and comes back unchanged.
  if (shift)
    for (const ShiftedKey& k : kShiftedKeys)
      if (k.key == keycode) return k.shifted;
  return keycode;
}

bool SdlStart() {
  // SDL counts starts of a subsystem. Returning early keeps repeated calls from adding to the
  // count, so one SdlStop balances them.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void SdlStop() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void* SdlCreateWindow(const std::string& title, int32_t x, int32_t y, int32_t w, int32_t h) {
  // A width or height of zero or less becomes 1. The window stays hidden until SdlShow, and the
  // OpenGL flag has to be given at creation for a context to be made on it later.
  SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, w > 0 ? w : 1, h > 0 ? h : 1,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  // With text input on, typing arrives as SDL_TEXTINPUT events, and Translate adds no characters
  // of its own to key presses.
  if (window) SDL_StartTextInput();
  return window;
}

void SdlDestroyWindow(void* native) { SDL_DestroyWindow(static_cast<SDL_Window*>(native)); }

void SdlPump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e);
}

// Translates at most the one event that ended the wait; others stay queued for the next call or
// SdlPump.
void SdlWait(DWORD milliseconds) {
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, static_cast<int>(milliseconds))) Translate(e);
}

void SdlShow(void* native, int command) {
  auto* w = static_cast<SDL_Window*>(native);
  switch (command) {
    case SW_HIDE:
      SDL_HideWindow(w);
      break;
    case SW_MINIMIZE:
      SDL_MinimizeWindow(w);
      break;
    case SW_RESTORE:
      SDL_RestoreWindow(w);
      break;
    default:
      SDL_ShowWindow(w);
      SDL_RaiseWindow(w);
      break;
  }
}

void SdlSetPos(void* native, int32_t x, int32_t y, int32_t w, int32_t h, bool move, bool size) {
  auto* window = static_cast<SDL_Window*>(native);
  if (size) SDL_SetWindowSize(window, w, h);
  if (move) SDL_SetWindowPosition(window, x, y);
}

void SdlSetTitle(void* native, const std::string& title) {
  SDL_SetWindowTitle(static_cast<SDL_Window*>(native), title.c_str());
}

// The usable bounds leave out areas such as a task bar. SDL gives a size where RECT wants edges: x
// = 100 and a width of 800 make a right edge of 900.
bool SdlWorkArea(RECT* rect) {
  SDL_Rect r;
  if (SDL_GetDisplayUsableBounds(0, &r) != 0) return false;
  *rect = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
  return true;
}

bool SdlMonitorRect(RECT* rect) {
  SDL_Rect r;
  if (SDL_GetDisplayBounds(0, &r) != 0) return false;
  *rect = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
  return true;
}

// Formats with 24 colour bits are reported as 32, since SDL counts only the used bits of pixels
// such as RGB888, which take up four bytes.
bool SdlMode(DWORD index, DEVMODE* mode) {
  SDL_DisplayMode m;
  // SDL returns a negative count on failure, which also ends here.
  if (static_cast<int>(index) >= SDL_GetNumDisplayModes(0)) return false;
  if (SDL_GetDisplayMode(0, static_cast<int>(index), &m) != 0) return false;
  *mode =
      DEVMODE{SDL_BITSPERPIXEL(m.format) == 24 ? 32u : SDL_BITSPERPIXEL(m.format),
              static_cast<DWORD>(m.w), static_cast<DWORD>(m.h), static_cast<DWORD>(m.refresh_rate)};
  return true;
}

// Reads the desktop's mode, which stays the same while a fullscreen window uses another one. The
// depth is reported as 32 whatever the format.
bool SdlCurrentMode(DEVMODE* mode) {
  SDL_DisplayMode m;
  if (SDL_GetDesktopDisplayMode(0, &m) != 0) return false;
  *mode = DEVMODE{32, static_cast<DWORD>(m.w), static_cast<DWORD>(m.h),
                  static_cast<DWORD>(m.refresh_rate)};
  return true;
}

int SdlMessageBox(void* native, const std::string& text, const std::string& caption, UINT type) {
  SDL_MessageBoxButtonData yesNo[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
                                      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"}};
  SDL_MessageBoxButtonData ok[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"}};
  bool isYesNo = (type & 0xF) == MB_YESNO;
  Uint32 flags = (type & 0xF0) == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                 : (type & 0xF0) == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                   : SDL_MESSAGEBOX_INFORMATION;
  SDL_MessageBoxData data{flags,           static_cast<SDL_Window*>(native),
                          caption.c_str(), text.c_str(),
                          isYesNo ? 2 : 1, isYesNo ? yesNo : ok,
                          nullptr};
  int answer = isYesNo ? IDNO : IDOK;
  // A box that could not be shown counts as No for a question, so nothing is confirmed that the
  // user never saw.
  if (SDL_ShowMessageBox(&data, &answer) != 0) return isYesNo ? IDNO : IDOK;
  return answer;
}

void SdlWarpMouse(void* native, int32_t x, int32_t y) {
  SDL_WarpMouseInWindow(static_cast<SDL_Window*>(native), x, y);
}

bool SdlTextInputActive() { return SDL_IsTextInputActive() == SDL_TRUE; }

void SdlSetTextInput(bool on) {
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

void* SdlCreateArrowCursor() { return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW); }

// The picture must hold width times height 32-bit ARGB pixels without padding: a row of 32 pixels
// is 128 bytes.
void* SdlCreatePictureCursor(const CursorPicture& picture) {
  // SDL copies the pixels into its cursor; the surface only lends them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(picture.pixels.data()), picture.width, picture.height, 32,
      picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, picture.hotX, picture.hotY);
  SDL_FreeSurface(surface);
  return cursor;
}

void SdlShowCursor(void* native) {
  if (!native) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  // The shape is set before the cursor is made visible, so a hidden cursor does not return with
  // its previous shape.
  SDL_SetCursor(static_cast<SDL_Cursor*>(native));
  SDL_ShowCursor(SDL_ENABLE);
}

void SdlFreeCursor(void* native) { SDL_FreeCursor(static_cast<SDL_Cursor*>(native)); }

}  // namespace plat::win::detail
