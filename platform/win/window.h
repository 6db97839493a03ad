// The window layer: window classes and windows with their procedures, a Win32-style message
// queue (post, send, peek, translate, dispatch, quit), key-state tables, the cursor, the
// monitor's rectangles and display modes, and message boxes.
//
// One driver serves the process, chosen at start-up (platform/win/driver.h): the real one,
// SDL2 (windows on the desktop whose events feed the queue), or the null one (no window;
// tests inject messages and key states, and message boxes are answered from a script).
// Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/driver/driver.h"

namespace plat::win {

using HWND = void*;  // same representation as the graphics layer's window handle
using UINT = uint32_t;
using DWORD = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LONG_PTR = intptr_t;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct RECT {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
constexpr int32_t RectWidth(const RECT& r) { return r.right - r.left; }
constexpr int32_t RectHeight(const RECT& r) { return r.bottom - r.top; }
struct POINT {
  int32_t x = 0, y = 0;
};
struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};
struct DEVMODE {
  DWORD dmBitsPerPel = 0;
  DWORD dmPelsWidth = 0;
  DWORD dmPelsHeight = 0;
  DWORD dmDisplayFrequency = 0;
};

// ---- Message numbers (public documentation values) --------------------------------------
enum : UINT {
  WM_NULL = 0x0000,
  WM_DESTROY = 0x0002,
  WM_MOVE = 0x0003,
  WM_SIZE = 0x0005,
  WM_ACTIVATE = 0x0006,
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUERYOPEN = 0x0013,
  WM_ERASEBKGND = 0x0014,
  WM_QUIT = 0x0012,
  WM_ACTIVATEAPP = 0x001C,
  WM_SETCURSOR = 0x0020,
  WM_GETMINMAXINFO = 0x0024,
  WM_WINDOWPOSCHANGING = 0x0046,
  WM_WINDOWPOSCHANGED = 0x0047,
  WM_NCHITTEST = 0x0084,
  WM_NCPAINT = 0x0085,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_SYSCHAR = 0x0106,
  WM_UNICHAR = 0x0109,
  WM_IME_STARTCOMPOSITION = 0x010D,
  WM_IME_ENDCOMPOSITION = 0x010E,
  WM_IME_COMPOSITION = 0x010F,
  WM_COMMAND = 0x0111,
  WM_SYSCOMMAND = 0x0112,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MOUSEWHEEL = 0x020A,
  WM_XBUTTONDBLCLK = 0x020D,
  WM_IME_SETCONTEXT = 0x0281,
  WM_IME_NOTIFY = 0x0282,
  WM_IME_KEYDOWN = 0x0290,
  WM_DISPLAYCHANGE = 0x007E,
  WM_SYSMENU_REQUEST = 0x0313,
  WM_USER = 0x0400,
  WM_APP = 0x8000,
};
// Virtual-key codes.
enum : UINT {
  VK_LBUTTON = 0x01,
  VK_RBUTTON = 0x02,
  VK_MBUTTON = 0x04,
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_PAUSE = 0x13,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_SNAPSHOT = 0x2C,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_LWIN = 0x5B,
  VK_RWIN = 0x5C,
  VK_APPS = 0x5D,
  VK_NUMPAD0 = 0x60,
  VK_F1 = 0x70,
  VK_F9 = 0x78,
  VK_F12 = 0x7B,
  VK_LSHIFT = 0xA0,
  VK_RSHIFT = 0xA1,
  VK_LCONTROL = 0xA2,
  VK_RCONTROL = 0xA3,
  VK_LMENU = 0xA4,
  VK_RMENU = 0xA5,
  // A key the input method took while it composes.
  VK_PROCESSKEY = 0xE5,
};
// Mouse-key flags of mouse messages.
enum : WPARAM {
  MK_LBUTTON = 0x0001,
  MK_RBUTTON = 0x0002,
  MK_SHIFT = 0x0004,
  MK_CONTROL = 0x0008,
  MK_MBUTTON = 0x0010,
};
// WM_SIZE types, WM_ACTIVATE states, system commands, hit tests, ShowWindow commands.
enum : UINT { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
enum : UINT { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
enum : UINT {
  SC_SIZE = 0xF000,
  SC_MOVE = 0xF010,
  SC_MINIMIZE = 0xF020,
  SC_MAXIMIZE = 0xF030,
  SC_CLOSE = 0xF060,
  SC_RESTORE = 0xF120,
};
enum : LRESULT { HTCLIENT = 1, HTCAPTION = 2 };
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_MINIMIZE = 6, SW_RESTORE = 9 };
// Window styles.
enum : DWORD {
  WS_POPUP = 0x80000000u,
  WS_VISIBLE = 0x10000000u,
  WS_MINIMIZE = 0x20000000u,
  WS_CAPTION = 0x00C00000u,
  WS_SYSMENU = 0x00080000u,
  WS_MINIMIZEBOX = 0x00020000u,
};
// PeekMessage flags.
enum : UINT { PM_NOREMOVE = 0, PM_REMOVE = 1 };
// Message-box types and answers.
enum : UINT {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_YESNO = 0x4,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// ---- Driver ----------------------------------------------------------------------------
class Driver;

// Starts afresh (as Shutdown does) on the driver of the kind. The real driver fails (false,
// the null driver serves) when SDL video cannot start.
bool Initialize(DriverKind kind);
// Starts afresh on a driver of the caller's (tests); null keeps the null driver.
void Initialize(std::unique_ptr<Driver> driver);
// The value of HZ_HEADLESS: 1, true or yes (in any case) turn headless on; 0, false, no, the
// empty text and no variable turn it off; anything else is no value (nullopt, and off).
std::optional<bool> ReadHeadlessValue(const char* value);
// The real driver when a display is there and HZ_HEADLESS does not turn headless on and
// SDL video starts on it (the video of the display DISPLAY or WAYLAND_DISPLAY names, unless
// SDL_VIDEODRIVER picks another); else the null driver. When the null driver serves although
// HZ_HEADLESS did not ask for it, *why (when not null) says why in one line: no display, or
// the display that cannot be opened and SDL's reason; else *why is emptied.
// *displayUnavailable (when not null) tells the second case: a display was named but cannot
// be opened.
DriverKind InitializeAuto(std::string* why = nullptr, bool* displayUnavailable = nullptr);
// Destroys the windows without messages, empties the queue, resets the key states, forgets
// the made cursors and ends the driver (SDL video stops); a fresh null driver serves after.
void Shutdown();
DriverKind CurrentDriver();

// ---- Windows ---------------------------------------------------------------------------
struct WNDCLASSEX {
  std::string className;
  WNDPROC wndProc = nullptr;
};
bool RegisterClassEx(const WNDCLASSEX& windowClass);
// Creates a window of a registered class; null for an unknown class or when the driver
// refuses. x, y, width and height give the window rectangle.
HWND CreateWindowEx(const std::string& className, const std::string& title, DWORD style, int32_t x,
                    int32_t y, int32_t width, int32_t height);
// Sends WM_DESTROY to the window's procedure, then removes the window and its messages.
bool DestroyWindow(HWND window);
bool IsWindow(HWND window);
// The window of the class and title in this process; null when there is none.
HWND FindWindow(const std::string& className, const std::string& title);
bool GetWindowRect(HWND window, RECT* rect);
bool GetClientRect(HWND window, RECT* rect);
bool SetWindowPos(HWND window, int32_t x, int32_t y, int32_t width, int32_t height, bool move,
                  bool size);
bool ShowWindow(HWND window, int command);
bool IsIconic(HWND window);
DWORD GetWindowStyle(HWND window);
DWORD SetWindowStyle(HWND window, DWORD style);
bool SetWindowText(HWND window, const std::string& title);
// The window's procedure (GWL_WNDPROC, the only index kept), as a number; 0 for an unknown
// window or index. SetWindowLong puts a procedure in (a non-null one) and returns the one it
// replaced; the window's messages reach the new one from then on.
enum : int { GWL_WNDPROC = -4 };
LONG_PTR GetWindowLong(HWND window, int index);
LONG_PTR SetWindowLong(HWND window, int index, LONG_PTR value);
// A procedure kept from GetWindowLong, called with the message; 0 for a null procedure.
LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline WNDPROC ToWindowProc(LONG_PTR value) { return reinterpret_cast<WNDPROC>(value); }
inline LONG_PTR FromWindowProc(WNDPROC procedure) { return reinterpret_cast<LONG_PTR>(procedure); }
// Frames belong to the window manager here: the client area is the window rectangle.
bool AdjustWindowRect(RECT* rect, DWORD style);
// The desktop window behind a window, for the graphics layer to draw into; empty under the
// null driver and for an unknown window.
NativeWindow GetNativeWindow(HWND window);

// ---- Power -----------------------------------------------------------------------------
enum : DWORD {
  ES_SYSTEM_REQUIRED = 0x00000001,
  ES_DISPLAY_REQUIRED = 0x00000002,
  ES_CONTINUOUS = 0x80000000,
};
// Keeps the screen saver off while the flags ask for the system or the display (ES_CONTINUOUS
// alone lets it come back); returns the previous flags. The desktop driver switches its screen
// saver; every call is recorded.
DWORD SetThreadExecutionState(DWORD flags);
// The flags of every call since the last clear (tests).
std::vector<DWORD> ExecutionStateRequests();
void ClearExecutionStateRequests();

// ---- Messages --------------------------------------------------------------------------
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Posts from any thread (a streaming thread's notifications): the message joins the queue,
// behind what is there, at the window thread's next look at it. False for a null window.
bool PostMessageFromAnyThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Takes desktop events into the queue, then finds the first message of the window (null:
// any) within [filterMin, filterMax] (both 0: any); WM_QUIT is found with any filter.
bool PeekMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// WM_KEYDOWN of a character key posts WM_CHAR (the SDL driver posts characters itself).
bool TranslateMessage(const MSG* msg);
// Once a WM_IME_COMPOSITION that carries a result (GCS_RESULTSTR) has been handled, the
// window's input method moves on to its next result.
LRESULT DispatchMessage(const MSG* msg);
// Default handling: WM_CLOSE destroys the window, WM_SYSCOMMAND SC_MINIMIZE/SC_RESTORE
// minimise and restore, WM_SETCURSOR over the client area (hit test in the low word of
// lParam) shows the class cursor, the standard arrow; WM_IME_COMPOSITION with a result posts
// the result's characters as WM_CHAR, so that a window which leaves composing to the input
// method still gets what was typed; everything else returns 0.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Number of messages waiting (tests).
size_t PendingMessageCount();
// Returns at once when messages are waiting; else blocks until a desktop event arrives or
// the time-out passes (the null driver, where nothing arrives, sleeps the time-out).
void WaitForEvents(DWORD milliseconds);

// ---- Keys and cursor -------------------------------------------------------------------
// The virtual key of a scan code (MAPVK_VSC_TO_VK_EX, the only map type kept: left and right
// modifiers apart). The low byte is the set-1 scan code; 0xE0 in the high byte, or bit 8 (as
// bits 16..24 of a key message's lParam give it), marks an extended key. 0 for a code
// without a key and for other map types.
enum : UINT { MAPVK_VSC_TO_VK_EX = 3 };
UINT MapVirtualKey(UINT code, UINT mapType);
// High bit (0x8000) set while the key is down.
int16_t GetKeyState(int vk);
int16_t GetAsyncKeyState(int vk);
// Key-state injection (tests, null driver); the SDL driver keeps the table from events.
void SetKeyDown(int vk, bool down);
void ResetKeyStates();
bool GetCursorPos(POINT* point);
bool SetCursorPos(int32_t x, int32_t y);
bool ScreenToClient(HWND window, POINT* point);
bool ClientToScreen(HWND window, POINT* point);

// ---- Window cursor ---------------------------------------------------------------------
// The cursor shown over the windows: the standard arrow, a cursor made from a picture, or
// none. Cursors belong to the layer until Shutdown; the same picture always gives the same
// cursor, so a caller may make it again on every use instead of keeping the handle.
struct CursorObject;
using HCURSOR = const CursorObject*;
enum : UINT { IDC_ARROW = 32512, IDC_WAIT = 32514 };
// A cursor picture: width x height pixels 0xAARRGGBB, top row first, with its hot spot.
struct CursorPicture {
  int32_t width = 0;
  int32_t height = 0;
  int32_t hotX = 0;
  int32_t hotY = 0;
  std::vector<uint32_t> pixels;
};
// The standard cursor of an id (IDC_ARROW, IDC_WAIT); null for another id.
HCURSOR LoadCursor(UINT id);
// Whether the cursor is the standard wait cursor.
bool IsWaitCursor(HCURSOR cursor);
// The cursor of a picture; null when the picture has no pixels, does not hold width x height
// pixels, or its hot spot lies outside it.
HCURSOR CreateCursorFromPicture(const CursorPicture& picture);
// Makes the cursor current; null hides the cursor. Returns the previous one. The arrow is
// current at start-up and after Shutdown.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The picture a cursor was made from; null for the standard cursors and for null.
const CursorPicture* GetCursorPicture(HCURSOR cursor);

// ---- Monitor and display modes ---------------------------------------------------------
bool GetWorkArea(RECT* rect);
bool GetMonitorRect(RECT* rect);
// Display modes of the primary display, index from 0; false past the last.
bool EnumDisplaySettings(DWORD index, DEVMODE* mode);
bool GetCurrentDisplaySettings(DEVMODE* mode);
// The null driver's screen (tests): monitor, work area and display modes. Scripts for the
// null driver hold until Initialize or Shutdown and do nothing under another driver.
void SetNullScreen(const RECT& monitor, const RECT& workArea, const std::vector<DEVMODE>& modes);

// Every display, in the system's order (SDL's), which is also how the game numbers its
// adapters; display 0 is the primary one of the calls above.
int GetDisplayCount();
// What the system calls the display; false past the last.
bool GetDisplayName(int display, std::string* name);
bool GetDisplayWorkArea(int display, RECT* rect);
// Display modes of a display, index from 0; false past the last.
bool EnumDisplaySettingsOf(int display, DWORD index, DEVMODE* mode);
// The null driver's screens (tests): several displays, the first the primary one.
struct NullScreen {
  std::string name;
  RECT monitor;
  RECT workArea;
  std::vector<DEVMODE> modes;
};
void SetNullScreens(const std::vector<NullScreen>& screens);

// ---- System menu -----------------------------------------------------------------------
// Every window has the standard system menu: restore, move, size, minimise, maximise and
// close, in that order, all enabled at creation. The item states live here; the window
// manager's own frame buttons are not greyed with them (SDL offers no call for that).
struct SystemMenuItem {
  UINT command = 0;
  bool enabled = true;
};
// The items of the window's system menu; empty for an unknown window.
std::vector<SystemMenuItem> GetSystemMenuItems(HWND window);
// Enables or greys the item of a command; false when the window or the item is unknown.
bool EnableSystemMenuItem(HWND window, UINT command, bool enable);
bool IsSystemMenuItemEnabled(HWND window, UINT command);
// Shows the window's system menu as a popup at a screen position and returns the chosen
// command, or 0 when nothing was chosen; a greyed item is never chosen. Every popup is
// recorded. SDL has no popup menus: that driver always returns 0. The null driver takes the
// next scripted choice (none left: 0).
UINT TrackSystemMenu(HWND window, int32_t x, int32_t y);
struct PopupMenuRecord {
  HWND window = nullptr;
  POINT at;
  std::vector<SystemMenuItem> items;  // as shown
  UINT choice = 0;
};
void ScriptPopupMenuChoices(const std::vector<UINT>& commands);
const std::vector<PopupMenuRecord>& ShownPopupMenus();
void ClearShownPopupMenus();

// ---- Input method ----------------------------------------------------------------------
// Whether the window's input method is open. The SDL driver maps it to SDL text input
// (process-wide): while it is on, characters come from text events (with the desktop's
// input method composing); while it is off, from the key presses themselves. The null
// driver keeps a flag per window.
// A new window's input method is open, as SDL starts text input with each window.
bool ImmGetOpenStatus(HWND window);
// False for an unknown window.
bool ImmSetOpenStatus(HWND window, bool open);

// What the input method composes and commits, read by the window that shows it. A driver
// without composition (an input method that shows its own windows) answers with nothing.
// The string kinds of ImmGetCompositionString (also the flags of WM_IME_COMPOSITION's
// lParam): the composition, one attribute byte per composition byte, and the committed
// result.
enum : DWORD { GCS_COMPSTR = 0x0008, GCS_COMPATTR = 0x0010, GCS_RESULTSTR = 0x0800 };
// Attribute bytes: input, the target clause converted, converted, the target clause not yet
// converted.
enum : uint8_t {
  ATTR_INPUT = 0,
  ATTR_TARGET_CONVERTED = 1,
  ATTR_CONVERTED = 2,
  ATTR_TARGET_NOTCONVERTED = 3,
};
// WM_IME_NOTIFY's wParam.
enum : WPARAM {
  IMN_CLOSESTATUSWINDOW = 1,
  IMN_OPENSTATUSWINDOW = 2,
  IMN_CHANGECANDIDATE = 3,
  IMN_CLOSECANDIDATE = 4,
  IMN_OPENCANDIDATE = 5,
  IMN_SETCONVERSIONMODE = 6,
};
// Conversion and sentence modes.
enum : DWORD {
  IME_CMODE_ALPHANUMERIC = 0x00,
  IME_CMODE_NATIVE = 0x01,
  IME_CMODE_FULLSHAPE = 0x08,
  IME_CMODE_ROMAN = 0x10,
};
enum : DWORD {
  IME_SMODE_NONE = 0x0,
  IME_SMODE_PLAURALCLAUSE = 0x1,
  IME_SMODE_SINGLECONVERT = 0x2,
  IME_SMODE_AUTOMATIC = 0x4,
  IME_SMODE_PHRASEPREDICT = 0x8,
};
// The composition string of the kind, in the game's code page (the attributes: one byte per
// composition byte); empty when there is none or the window is unknown.
std::string ImmGetCompositionString(HWND window, DWORD index);
// A candidate list: the candidates, the selected one, the first of the shown page and the
// page's size.
struct CandidateList {
  DWORD selection = 0;
  DWORD pageStart = 0;
  DWORD pageSize = 0;
  std::vector<std::string> candidates;
};
// Candidate list `index` of the window; false (the list untouched) when it has none.
bool ImmGetCandidateList(HWND window, DWORD index, CandidateList* list);
// False when the status cannot be read, or the mode is not accepted.
bool ImmGetConversionStatus(HWND window, DWORD* conversion, DWORD* sentence);
bool ImmSetConversionStatus(HWND window, DWORD conversion, DWORD sentence);
// Where the window shows what is being typed (client pixels): the desktop's input method
// puts its own composition and candidates there. False for an unknown window.
bool ImmSetCompositionWindow(HWND window, const RECT& area);

// The null driver's input method of a window: what it composes, the results it commits in
// turn (each WM_IME_COMPOSITION with GCS_RESULTSTR that the window handles takes one), its
// candidates, and the conversion status (readable or not, the sentence modes it refuses);
// the status a window set and its composition window are read back through ScriptedIme.
struct ImeScript {
  std::string composition;
  std::string attributes;
  std::vector<std::string> results;
  std::optional<CandidateList> candidates;
  bool conversionReadable = true;
  DWORD conversion = IME_CMODE_ALPHANUMERIC;
  DWORD sentence = IME_SMODE_NONE;
  std::vector<DWORD> refusedSentences;
  RECT compositionWindow;
};
void ScriptIme(HWND window, const ImeScript& script);
// The window's input method now; a default one under another driver or for an unknown window.
ImeScript ScriptedIme(HWND window);

// ---- Message boxes ---------------------------------------------------------------------
struct MessageBoxRecord {
  std::string text;
  std::string caption;
  UINT type = 0;
  int answer = 0;
};
// Text and caption in UTF-8.
int MessageBox(HWND window, const std::string& text, const std::string& caption, UINT type);
// Every message box is recorded. Null driver: answers given in order; without a scripted
// answer, IDOK (IDYES for MB_YESNO).
void ScriptMessageBoxAnswers(const std::vector<int>& answers);
const std::vector<MessageBoxRecord>& ShownMessageBoxes();
void ClearShownMessageBoxes();

}  // namespace plat::win
