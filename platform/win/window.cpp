// The window layer's common part: windows, the queue, key states and cursors, over the
// driver chosen at start-up.
#include "platform/win/window.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/os/clock.h"
#include "platform/win/driver.h"
#include "platform/win/null_driver.h"
#include "platform/win/sdl_driver.h"

namespace plat::win {

// A cursor of the layer: a standard one (the arrow, the wait cursor) or one made from a
// picture.
struct CursorObject {
  // True for both standard cursors, the wait cursor included. GetCursorPicture uses it to tell
  // them from cursors made from a picture, and only the wait flag separates the two.
  bool arrow = false;
  bool wait = false;
  CursorPicture picture;
  // The PictureHash of the picture, a cheap first test before the pixels are compared. It stays 0
  // for the standard cursors, which are not searched.
  uint64_t hash = 0;
};

namespace {

// The address of this record is the window's handle, so the record must not move; State therefore
// holds it through a unique_ptr.
struct Window {
  std::string className;
  std::string title;
  // Taken from the class at creation. SetWindowLong replaces it for this window alone, and
  // registering the class again does not change it.
  WNDPROC proc = nullptr;
  // GetWindowStyle adds the visible and minimised bits from the fields below.
  DWORD style = 0;
  // In screen coordinates, with exclusive right and bottom edges.
  RECT rect;
  bool minimised = false;
  bool visible = false;
  std::vector<SystemMenuItem> systemMenu{{SC_RESTORE, true},  {SC_MOVE, true},
                                         {SC_SIZE, true},     {SC_MINIMIZE, true},
                                         {SC_MAXIMIZE, true}, {SC_CLOSE, true}};
};

// The process-wide state of the layer. The lock guards only the inbox; the rest has no protection
// and belongs to the window thread.
struct State {
  // Not null between calls: Shutdown puts a NullDriver in, and a new driver is stored only after a
  // null test. Callers therefore use it without checking.
  std::unique_ptr<Driver> driver = std::make_unique<NullDriver>();
  // Kept through Shutdown, so classes need not be registered again under the next driver.
  std::map<std::string, WNDPROC> classes;
  std::map<Window*, std::unique_ptr<Window>> windows;
  std::deque<MSG> queue;
  // Indexed by virtual-key code, mouse buttons included.
  std::array<bool, 256> keys{};
  std::vector<MessageBoxRecord> shown;
  std::vector<PopupMenuRecord> popups;
  // A posted quit is this flag and not a queue entry, which is how PeekMessage can hold it back
  // until nothing else matches.
  bool quitPosted = false;
  int quitCode = 0;
  CursorObject arrow{true, false, {}, 0};
  CursorObject wait{true, true, {}, 0};
  // Each handle points at its object, so the objects are allocated singly and stay in place when
  // the vector grows.
  std::vector<std::unique_ptr<CursorObject>> cursors;
  HCURSOR currentCursor = &arrow;
  // Messages posted from other threads, taken into the queue on the window thread.
  std::mutex inboxMutex;
  std::vector<MSG> inbox;
  DWORD executionState = ES_CONTINUOUS;
  std::vector<DWORD> executionRequests;
};

// Built on the first call. The language makes that construction safe even when two threads arrive
// together, which matters because PostMessageFromAnyThread also comes through here.
State& S() {
  static State state;
  return state;
}

// The null driver when it serves; scripts for it do nothing under another driver.
NullDriver* CurrentNullDriver() { return dynamic_cast<NullDriver*>(S().driver.get()); }

// The handle is only compared as a key and not followed until it is found, so a handle without an
// entry gives null instead of a read of freed memory.
Window* Find(HWND window) {
  auto it = S().windows.find(static_cast<Window*>(window));
  return it == S().windows.end() ? nullptr : it->second.get();
}

// Accepts null so that callers can pass Find's result straight in. The pointer it returns leads
// into the window's own list and is good only while the window lives.
SystemMenuItem* FindMenuItem(Window* w, UINT command) {
  if (!w) return nullptr;
  for (SystemMenuItem& item : w->systemMenu)
    if (item.command == command) return &item;
  return nullptr;
}

// Feeds in each value byte by byte, lowest first, so the result does not depend on the machine's
// byte order. The sizes and hot spot are mixed in as well as the pixels. Equal pictures hash
// equal, but an equal hash proves nothing by itself, so SamePicture decides.
uint64_t PictureHash(const CursorPicture& p) {
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  mix(uint32_t(p.width));
  mix(uint32_t(p.height));
  mix(uint32_t(p.hotX));
  mix(uint32_t(p.hotY));
  for (uint32_t v : p.pixels) mix(v);
  return h;
}

// The hot spot counts: the same pixels with another hot spot make another cursor.
bool SamePicture(const CursorPicture& a, const CursorPicture& b) {
  return a.width == b.width && a.height == b.height && a.hotX == b.hotX && a.hotY == b.hotY &&
         a.pixels == b.pixels;
}

// Set-1 scan codes and their virtual keys (public documentation values); the navigation
// keys of the numeric pad map as the extended ones do.
struct ScanKey {
  uint8_t scan;
  uint8_t vk;
};
// Searched for plain codes, and for extended ones that the table below lacks. So 0x48 is VK_UP
// with or without the extended mark, while 0x1D is the left Ctrl here and the right Ctrl when
// extended.
constexpr ScanKey kScanKeys[] = {
    {0x01, VK_ESCAPE}, {0x02, '1'},       {0x03, '2'},       {0x04, '3'},         {0x05, '4'},
    {0x06, '5'},       {0x07, '6'},       {0x08, '7'},       {0x09, '8'},         {0x0A, '9'},
    {0x0B, '0'},       {0x0C, 0xBD},      {0x0D, 0xBB},      {0x0E, VK_BACK},     {0x0F, VK_TAB},
    {0x10, 'Q'},       {0x11, 'W'},       {0x12, 'E'},       {0x13, 'R'},         {0x14, 'T'},
    {0x15, 'Y'},       {0x16, 'U'},       {0x17, 'I'},       {0x18, 'O'},         {0x19, 'P'},
    {0x1A, 0xDB},      {0x1B, 0xDD},      {0x1C, VK_RETURN}, {0x1D, VK_LCONTROL}, {0x1E, 'A'},
    {0x1F, 'S'},       {0x20, 'D'},       {0x21, 'F'},       {0x22, 'G'},         {0x23, 'H'},
    {0x24, 'J'},       {0x25, 'K'},       {0x26, 'L'},       {0x27, 0xBA},        {0x28, 0xDE},
    {0x29, 0xC0},      {0x2A, VK_LSHIFT}, {0x2B, 0xDC},      {0x2C, 'Z'},         {0x2D, 'X'},
    {0x2E, 'C'},       {0x2F, 'V'},       {0x30, 'B'},       {0x31, 'N'},         {0x32, 'M'},
    {0x33, 0xBC},      {0x34, 0xBE},      {0x35, 0xBF},      {0x36, VK_RSHIFT},   {0x37, 0x6A},
    {0x38, VK_LMENU},  {0x39, VK_SPACE},  {0x3A, 0x14},      {0x3B, VK_F1},       {0x3C, VK_F1 + 1},
    {0x3D, VK_F1 + 2}, {0x3E, VK_F1 + 3}, {0x3F, VK_F1 + 4}, {0x40, VK_F1 + 5},   {0x41, VK_F1 + 6},
    {0x42, VK_F1 + 7}, {0x43, VK_F9},     {0x44, VK_F9 + 1}, {0x45, 0x90},        {0x46, 0x91},
    {0x47, VK_HOME},   {0x48, VK_UP},     {0x49, VK_PRIOR},  {0x4A, 0x6D},        {0x4B, VK_LEFT},
    {0x4C, 0x0C},      {0x4D, VK_RIGHT},  {0x4E, 0x6B},      {0x4F, VK_END},      {0x50, VK_DOWN},
    {0x51, VK_NEXT},   {0x52, VK_INSERT}, {0x53, VK_DELETE}, {0x57, VK_F12 - 1},  {0x58, VK_F12},
};
// The extended scan codes whose key differs from the plain code's, or that only exist
// extended.
constexpr ScanKey kExtendedScanKeys[] = {
    {0x1D, VK_RCONTROL}, {0x35, 0x6F},    {0x38, VK_RMENU},
    {0x5B, VK_LWIN},     {0x5C, VK_RWIN}, {0x5D, VK_APPS},
};

// Returns 0 when the code has no row, so no row may map to 0.
UINT FindScanKey(std::span<const ScanKey> table, uint8_t scan) {
  for (const ScanKey& k : table)
    if (k.scan == scan) return k.vk;
  return 0;
}

// Both bounds are inclusive, so equal bounds select a single message. Two zeros mean no filter,
// and WM_QUIT passes whatever the range.
bool InFilter(UINT message, UINT lo, UINT hi) {
  if (lo == 0 && hi == 0) return true;
  if (message == WM_QUIT) return true;
  return message >= lo && message <= hi;
}

// Starts the driver of the kind; a real driver that cannot start says why in *why.
// videoDriver names SDL's video driver (null: SDL's choice).
bool StartDriver(DriverKind kind, std::string* why, const char* videoDriver = nullptr) {
  // Has to come first: it stops SDL video, and CreateSdlDriver would ignore videoDriver if video
  // were still running. It also installs the null driver, so a failed start leaves the layer reset
  // and usable.
  Shutdown();
  if (kind == DriverKind::kNull) return true;
  std::unique_ptr<Driver> sdl = CreateSdlDriver(why, videoDriver);
  if (!sdl) return false;
  S().driver = std::move(sdl);
  return true;
}

}  // namespace

bool Initialize(DriverKind kind) { return StartDriver(kind, nullptr); }

// Takes ownership. With a null pointer the layer is still reset and stays on the NullDriver that
// Shutdown installed.
void Initialize(std::unique_ptr<Driver> driver) {
  Shutdown();
  if (driver) S().driver = std::move(driver);
}

// There are three outcomes: "YES" gives true, null or "" gives false, and a word not in the table,
// such as "maybe", gives no value, which leaves the choice to the caller.
std::optional<bool> ReadHeadlessValue(const char* value) {
  static constexpr std::pair<const char*, bool> kWords[] = {
      {"", false}, {"0", false},   {"false", false}, {"no", false},
      {"1", true}, {"true", true}, {"yes", true},
  };
  const std::string_view text = value ? value : "";
  for (const auto& [word, on] : kWords) {
    const std::string_view w = word;
    // The lengths are compared first because std::equal reads as many characters of the text as
    // the word has. Only the text is lowered, the words being lower case already; the cast is
    // there because tolower is undefined for negative values.
    if (w.size() == text.size() && std::equal(w.begin(), w.end(), text.begin(), [](char a, char b) {
          return a == std::tolower(static_cast<unsigned char>(b));
        }))
      return on;
  }
  return std::nullopt;
}

// Returns the kind of driver that is running at the end. The reason stays empty when a real driver
// starts or headless was asked for, and displayUnavailable becomes true only when a display was
// named but none could be opened.
DriverKind InitializeAuto(std::string* why, bool* displayUnavailable) {
  if (why) why->clear();
  if (displayUnavailable) *displayUnavailable = false;
  // An unrecognised word counts as not headless.
  if (ReadHeadlessValue(std::getenv("HZ_HEADLESS")).value_or(false)) {
    Initialize(DriverKind::kNull);
    return DriverKind::kNull;
  }
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as not set.
  const bool x11 = display && *display;
  if (!x11 && !(wayland && *wayland)) {
    Initialize(DriverKind::kNull);
    if (why) *why = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return DriverKind::kNull;
  }
  // Left to itself, SDL falls back to its offscreen video when the named display cannot be
  // opened, and the window would go nowhere: the video of the display that is named is asked
  // for (X11's first, as SDL orders them), unless SDL_VIDEODRIVER chooses.
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  std::vector<const char*> drivers;
  if (chosen && *chosen) {
    // The null entry leaves the hint alone, so SDL reads SDL_VIDEODRIVER itself.
    drivers.push_back(nullptr);
  } else {
    if (x11) drivers.push_back("x11");
    if (wayland && *wayland) drivers.push_back("wayland");
  }
  // Each failed attempt overwrites this, so the last driver's reason is the one reported. A failed
  // attempt also leaves the null driver in place, so nothing needs starting after the loop.
  std::string error;
  for (const char* driver : drivers)
    if (StartDriver(DriverKind::kReal, &error, driver)) return DriverKind::kReal;
  if (why) {
    *why = "the display ";
    *why += x11 ? display : wayland;
    *why += " cannot be opened (SDL: " + error + ")";
  }
  if (displayUnavailable) *displayUnavailable = true;
  return DriverKind::kNull;
}

// Drops windows without sending them WM_DESTROY. Registered classes and the records of shown boxes
// and menus are kept.
void Shutdown() {
  State& s = S();
  // The driver goes first: it frees its desktop windows and cursors and stops SDL video.
  s.driver = std::make_unique<NullDriver>();
  s.windows.clear();
  s.queue.clear();
  s.keys.fill(false);
  s.quitPosted = false;
  s.cursors.clear();
  // The current cursor may have been one of those just freed; the arrow is part of State itself
  // and is still there.
  s.currentCursor = &s.arrow;
}

DriverKind CurrentDriver() { return S().driver->Kind(); }

bool RegisterClassEx(const WNDCLASSEX& windowClass) {
  if (windowClass.className.empty() || !windowClass.wndProc) return false;
  // A name registered twice takes the new procedure, for windows created from then on.
  S().classes[windowClass.className] = windowClass.wndProc;
  return true;
}

// Fails for an unregistered class or when the driver refuses. The new window is neither visible
// nor minimised in the layer's record until a later call changes that.
HWND CreateWindowEx(const std::string& className, const std::string& title, DWORD style, int32_t x,
                    int32_t y, int32_t width, int32_t height) {
  auto cls = S().classes.find(className);
  if (cls == S().classes.end()) return nullptr;
  auto w = std::make_unique<Window>();
  w->className = className;
  w->title = title;
  w->proc = cls->second;
  w->style = style;
  w->rect = RECT{x, y, x + width, y + height};
  Window* key = w.get();
  // Recorded before the driver is called, so the handle can already be looked up while the desktop
  // window is being made. If the driver fails, the entry is taken out again.
  S().windows[key] = std::move(w);
  if (!S().driver->CreateWindow(key, title, key->rect)) {
    S().windows.erase(key);
    return nullptr;
  }
  return key;
}

bool DestroyWindow(HWND window) {
  Window* w = Find(window);
  if (!w) return false;
  // Sent while the window and its desktop counterpart still exist, so the procedure can still use
  // both.
  if (w->proc) w->proc(window, WM_DESTROY, 0, 0);
  // The procedure may have destroyed the window itself, which would leave the old pointer
  // dangling, so it is looked up again. If it is gone, the inner call has done the work.
  w = Find(window);
  if (!w) return true;
  S().driver->DestroyWindow(window);
  // Also removes what the procedure posted to this window during WM_DESTROY. A posted quit is a
  // flag, so it survives.
  std::erase_if(S().queue, [window](const MSG& m) { return m.hwnd == window; });
  S().windows.erase(static_cast<Window*>(window));
  return true;
}

bool IsWindow(HWND window) { return Find(window) != nullptr; }

// Both strings must match exactly. The map is ordered by address, so which of several equal
// windows comes back does not follow their order of creation.
HWND FindWindow(const std::string& className, const std::string& title) {
  for (auto& [key, w] : S().windows)
    if (w->className == className && w->title == title) return key;
  return nullptr;
}

bool GetWindowRect(HWND window, RECT* rect) {
  Window* w = Find(window);
  if (!w || !rect) return false;
  *rect = w->rect;
  return true;
}

bool GetClientRect(HWND window, RECT* rect) {
  Window* w = Find(window);
  if (!w || !rect) return false;
  *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return true;
}

bool SetWindowPos(HWND window, int32_t x, int32_t y, int32_t width, int32_t height, bool move,
                  bool size) {
  Window* w = Find(window);
  if (!w) return false;
  // The part that is not changing is read from the old rectangle before that is overwritten.
  // Moving a window 640 wide to x 10 without sizing it gives a right edge of 650.
  int32_t nx = move ? x : w->rect.left, ny = move ? y : w->rect.top;
  int32_t nw = size ? width : w->rect.right - w->rect.left;
  int32_t nh = size ? height : w->rect.bottom - w->rect.top;
  w->rect = RECT{nx, ny, nx + nw, ny + nh};
  S().driver->Place(window, w->rect, move, size);
  return true;
}

// Returns whether the window was visible before the call, not whether the call succeeded; an
// unknown handle also gives false.
bool ShowWindow(HWND window, int command) {
  Window* w = Find(window);
  if (!w) return false;
  bool wasVisible = w->visible;
  bool wasMinimised = w->minimised;
  switch (command) {
    case SW_HIDE:
      w->visible = false;
      break;
    // A minimised window still counts as visible, as in Win32.
    case SW_MINIMIZE:
      w->minimised = true;
      w->visible = true;
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      w->minimised = false;
      w->visible = true;
      break;
    // Other commands show the window without changing whether it is minimised.
    default:
      w->visible = true;
      break;
  }
  S().driver->Show(window, command);
  // Posts WM_SIZE only when the minimised state really changed, which stops the desktop's echo of
  // this call from producing another. Restoring a 640 by 480 window sends (480 << 16) | 640, or
  // 0x01E00280; minimising sends 0.
  if (w->minimised != wasMinimised) {
    int32_t cw = w->rect.right - w->rect.left, ch = w->rect.bottom - w->rect.top;
    PostMessage(window, WM_SIZE, w->minimised ? WPARAM{SIZE_MINIMIZED} : WPARAM{SIZE_RESTORED},
                w->minimised ? 0 : static_cast<LPARAM>((ch << 16) | (cw & 0xFFFF)));
  }
  return wasVisible;
}

bool IsIconic(HWND window) {
  Window* w = Find(window);
  return w && w->minimised;
}

DWORD GetWindowStyle(HWND window) {
  Window* w = Find(window);
  if (!w) return 0;
  return w->style | (w->visible ? DWORD{WS_VISIBLE} : DWORD{0}) |
         (w->minimised ? DWORD{WS_MINIMIZE} : DWORD{0});
}

// The visible and minimised bits are kept in fields of their own and stripped here, so a stored
// copy cannot contradict them later. Leaving WS_VISIBLE out does not hide the window; ShowWindow
// with SW_HIDE does that.
DWORD SetWindowStyle(HWND window, DWORD style) {
  Window* w = Find(window);
  if (!w) return 0;
  DWORD old = w->style;
  w->style = style & ~(WS_VISIBLE | WS_MINIMIZE);
  if (style & WS_VISIBLE) w->visible = true;
  return old;
}

LONG_PTR GetWindowLong(HWND window, int index) {
  Window* w = Find(window);
  if (!w || index != GWL_WNDPROC) return 0;
  return FromWindowProc(w->proc);
}

// Zero is refused so that a window cannot lose its procedure this way. The previous procedure is
// returned for the new one to pass messages on to through CallWindowProc.
LONG_PTR SetWindowLong(HWND window, int index, LONG_PTR value) {
  Window* w = Find(window);
  if (!w || index != GWL_WNDPROC || value == 0) return 0;
  const WNDPROC previous = w->proc;
  w->proc = ToWindowProc(value);
  return FromWindowProc(previous);
}

LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}

bool SetWindowText(HWND window, const std::string& title) {
  Window* w = Find(window);
  if (!w) return false;
  w->title = title;
  S().driver->SetTitle(window, title);
  return true;
}

// The layer's windows have no frame in their coordinates: window and client area are the same
// size, so the rectangle stays as it is.
bool AdjustWindowRect(RECT* rect, DWORD) { return rect != nullptr; }

NativeWindow GetNativeWindow(HWND window) {
  return Find(window) ? S().driver->NativeWindowOf(window) : NativeWindow{};
}

// A null window is accepted, and DispatchMessage later ignores such a message; a handle that is
// not null must be known. The queue has no lock, so other threads have to use
// PostMessageFromAnyThread.
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window && !Find(window)) return false;
  MSG m;
  m.hwnd = window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  // The time and the cursor position are those of posting, not of the later read.
  m.time = os::GetTickCount();
  m.pt = S().driver->CursorPos();
  S().queue.push_back(m);
  return true;
}

// Runs the procedure at once, ahead of anything queued. The record is not touched after the call,
// since the procedure may have destroyed the window.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  if (!w || !w->proc) return 0;
  return w->proc(window, message, wParam, lParam);
}

// Queues nothing; PeekMessage builds the WM_QUIT later. A second call before that replaces the
// exit code.
void PostQuitMessage(int exitCode) {
  S().quitPosted = true;
  S().quitCode = exitCode;
}

// True means only that the message was stored. Whether the window exists is checked in TakeInbox,
// because the window map may be read only on the window thread; the cursor position is filled in
// there for the same reason.
bool PostMessageFromAnyThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == nullptr) return false;
  MSG m;
  m.hwnd = window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = os::GetTickCount();
  State& s = S();
  std::lock_guard<std::mutex> lock(s.inboxMutex);
  s.inbox.push_back(m);
  return true;
}

namespace {

// Moves the other threads' messages into the queue, dropping those of gone windows.
void TakeInbox(State& s) {
  // The swap keeps the lock short, so posting threads do not wait while the messages are checked
  // and queued.
  std::vector<MSG> taken;
  {
    std::lock_guard<std::mutex> lock(s.inboxMutex);
    taken.swap(s.inbox);
  }
  for (MSG& m : taken) {
    if (!Find(m.hwnd)) continue;
    // The position is that of this moment, while the time stays that of posting.
    m.pt = s.driver->CursorPos();
    s.queue.push_back(m);
  }
}

}  // namespace

DWORD SetThreadExecutionState(DWORD flags) {
  State& s = S();
  s.executionRequests.push_back(flags);
  const DWORD previous = s.executionState;
  s.driver->HoldScreenSaver((flags & (ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED)) != 0);
  // Without ES_CONTINUOUS a request is a single one, so the state that the next call reports as
  // previous stays as it was.
  if ((flags & ES_CONTINUOUS) != 0) s.executionState = flags;
  return previous;
}

std::vector<DWORD> ExecutionStateRequests() { return S().executionRequests; }
void ClearExecutionStateRequests() { S().executionRequests.clear(); }

// Takes the first queued message that fits the window and the range; those it passes over keep
// their places. Desktop events are queued before the messages of other threads, so they come first
// when both arrived since the last call.
bool PeekMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  State& s = S();
  s.driver->PumpEvents();
  TakeInbox(s);
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    if (window && it->hwnd != window) continue;
    if (!InFilter(it->message, filterMin, filterMax)) continue;
    if (msg) *msg = *it;
    // Erasing invalidates the iterator, so the message is copied out beforehand and the loop is
    // left at once.
    if (removeFlags & PM_REMOVE) s.queue.erase(it);
    return true;
  }
  // WM_QUIT comes once the queue holds nothing else that matches.
  if (s.quitPosted) {
    if (msg) {
      *msg = MSG{};
      msg->message = WM_QUIT;
      msg->wParam = static_cast<WPARAM>(s.quitCode);
    }
    // A look without PM_REMOVE leaves the quit pending for the next call.
    if (removeFlags & PM_REMOVE) s.quitPosted = false;
    return true;
  }
  return false;
}

bool TranslateMessage(const MSG* msg) {
  // A driver that posts characters itself is left alone here, or each key would be typed twice.
  if (!msg || msg->message != WM_KEYDOWN || S().driver->PostsCharacters()) return false;
  WPARAM vk = msg->wParam;
  // Works because the virtual-key codes of digits and letters are their ASCII codes in upper case,
  // and those of Space, Enter, Backspace, Tab and Escape equal their characters. Only letters need
  // changing: without Shift, 65 becomes 97.
  bool printable = (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || vk == VK_SPACE;
  if (!printable && vk != VK_RETURN && vk != VK_BACK && vk != VK_TAB && vk != VK_ESCAPE)
    return false;
  WPARAM ch = vk;
  if (vk >= 'A' && vk <= 'Z' && !(GetKeyState(VK_SHIFT) & 0x8000)) ch = vk - 'A' + 'a';
  return PostMessage(msg->hwnd, WM_CHAR, ch, msg->lParam);
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  const LRESULT result = SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  // The result is dropped only after the procedure has returned, so that it and DefWindowProc can
  // still read it, and even when neither did, so that the next message finds its own. The window
  // is looked up again because the procedure may have destroyed it.
  if (msg->message == WM_IME_COMPOSITION && (msg->lParam & GCS_RESULTSTR) != 0 && Find(msg->hwnd))
    S().driver->ConsumeImeResult(msg->hwnd);
  return result;
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR:
      // The low word holds the hit-test code, read as signed because Win32 has negative ones.
      if (int16_t(lParam & 0xFFFF) == HTCLIENT) SetCursor(LoadCursor(IDC_ARROW));
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    // Win32 keeps the lowest four bits of this wParam for its own use, so they are masked off
    // before comparing. Closing posts WM_CLOSE instead of destroying the window, which gives its
    // procedure the chance to refuse.
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MINIMIZE)
        ShowWindow(window, SW_MINIMIZE);
      else if ((wParam & 0xFFF0) == SC_RESTORE)
        ShowWindow(window, SW_RESTORE);
      else if ((wParam & 0xFFF0) == SC_CLOSE)
        PostMessage(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_IME_COMPOSITION:
      // A window that leaves the committed text to this procedure receives it as typed characters.
      if ((lParam & GCS_RESULTSTR) != 0)
        for (const char c : S().driver->ImeString(window, GCS_RESULTSTR))
          PostMessage(window, WM_CHAR, static_cast<unsigned char>(c), 1);
      return 0;
    // For these, 1 means that the window may open and that the background needs no more erasing.
    case WM_QUERYOPEN:
    case WM_ERASEBKGND:
      return 1;
    case WM_NCHITTEST:
      return HTCLIENT;
    default:
      return 0;
  }
}

// A posted quit counts as one message. The driver is not pumped, so events still waiting on the
// desktop are not counted.
size_t PendingMessageCount() {
  TakeInbox(S());
  return S().queue.size() + (S().quitPosted ? 1 : 0);
}

void WaitForEvents(DWORD milliseconds) {
  // With a message already queued there is no wait, or that message would sit until the desktop
  // sent something or the time ran out.
  if (S().queue.empty()) S().driver->WaitForEvents(milliseconds);
}

// Win32 marks a key that is down with the top bit, so callers test with 0x8000. A code outside the
// table reads as up.
int16_t GetKeyState(int vk) {
  if (vk < 0 || vk >= 256) return 0;
  const auto& k = S().keys;
  bool down = k[static_cast<size_t>(vk)];
  // Translate records only the left or right code, so a generic code is down when either side is.
  // An entry set for the generic code itself counts too.
  if (vk == VK_SHIFT) down = down || k[VK_LSHIFT] || k[VK_RSHIFT];
  if (vk == VK_CONTROL) down = down || k[VK_LCONTROL] || k[VK_RCONTROL];
  if (vk == VK_MENU) down = down || k[VK_LMENU] || k[VK_RMENU];
  return down ? static_cast<int16_t>(0x8000) : 0;
}

// Reads the same table, so it knows a key only from events already translated, not from the
// keyboard at this instant.
int16_t GetAsyncKeyState(int vk) { return GetKeyState(vk); }

void SetKeyDown(int vk, bool down) {
  if (vk >= 0 && vk < 256) S().keys[static_cast<size_t>(vk)] = down;
}

void ResetKeyStates() { S().keys.fill(false); }

UINT MapVirtualKey(UINT code, UINT mapType) {
  if (mapType != MAPVK_VSC_TO_VK_EX) return 0;
  const auto scan = static_cast<uint8_t>(code & 0xFF);
  // The extended mark is accepted in two forms, a high byte of 0xE0 or the bit 0x100, so 0xE01D
  // and 0x11D both give the right Ctrl while 0x1D gives the left.
  const bool extended = (code & 0xFF00) == 0xE000 || (code & 0x100) != 0;
  if (extended)
    if (const UINT vk = FindScanKey(kExtendedScanKeys, scan)) return vk;
  return FindScanKey(kScanKeys, scan);
}

bool GetCursorPos(POINT* point) {
  if (!point) return false;
  *point = S().driver->CursorPos();
  return true;
}

bool SetCursorPos(int32_t x, int32_t y) {
  S().driver->MoveCursor(POINT{x, y});
  return true;
}

HCURSOR LoadCursor(UINT id) {
  if (id == IDC_ARROW) return &S().arrow;
  return id == IDC_WAIT ? &S().wait : nullptr;
}

bool IsWaitCursor(HCURSOR cursor) { return cursor != nullptr && cursor->wait; }

HCURSOR CreateCursorFromPicture(const CursorPicture& p) {
  // The sizes are tested for being positive first, since a negative one converted to size_t would
  // become huge.
  if (p.width <= 0 || p.height <= 0 || p.pixels.size() != size_t(p.width) * size_t(p.height))
    return nullptr;
  if (p.hotX < 0 || p.hotX >= p.width || p.hotY < 0 || p.hotY >= p.height) return nullptr;
  State& s = S();
  const uint64_t hash = PictureHash(p);
  // The same picture gives back the same handle, so making it repeatedly does not grow the list,
  // and the SDL driver finds the native cursor it already made.
  for (const auto& c : s.cursors)
    if (c->hash == hash && SamePicture(c->picture, p)) return c.get();
  auto cursor = std::make_unique<CursorObject>();
  cursor->picture = p;
  cursor->hash = hash;
  s.cursors.push_back(std::move(cursor));
  return s.cursors.back().get();
}

HCURSOR SetCursor(HCURSOR cursor) {
  State& s = S();
  const HCURSOR previous = s.currentCursor;
  // Mouse motion asks for the cursor again and again, so an unchanged one does not go to the
  // driver.
  if (cursor == previous) return previous;
  s.currentCursor = cursor;
  s.driver->ShowCursor(cursor);
  return previous;
}

HCURSOR GetCursor() { return S().currentCursor; }

// Gives null for null and for both standard cursors. The pointer leads into the cursor object,
// which lasts until Shutdown.
const CursorPicture* GetCursorPicture(HCURSOR cursor) {
  return cursor && !cursor->arrow ? &cursor->picture : nullptr;
}

// The client area starts at the window's own corner, as there is no frame to add.
bool ScreenToClient(HWND window, POINT* point) {
  Window* w = Find(window);
  if (!w || !point) return false;
  point->x -= w->rect.left;
  point->y -= w->rect.top;
  return true;
}

bool ClientToScreen(HWND window, POINT* point) {
  Window* w = Find(window);
  if (!w || !point) return false;
  point->x += w->rect.left;
  point->y += w->rect.top;
  return true;
}

bool GetWorkArea(RECT* rect) { return rect && S().driver->WorkArea(rect); }

bool GetMonitorRect(RECT* rect) { return rect && S().driver->MonitorRect(rect); }

bool EnumDisplaySettings(DWORD index, DEVMODE* mode) {
  return mode && S().driver->DisplayMode(index, mode);
}

bool GetCurrentDisplaySettings(DEVMODE* mode) {
  return mode && S().driver->CurrentDisplayMode(mode);
}

void SetNullScreen(const RECT& monitor, const RECT& workArea, const std::vector<DEVMODE>& modes) {
  if (NullDriver* null = CurrentNullDriver()) null->SetScreen(monitor, workArea, modes);
}

int GetDisplayCount() { return S().driver->DisplayCount(); }

// Negative display numbers stop here; a number that is too high is left for the driver to refuse.
bool GetDisplayName(int display, std::string* name) {
  return name && display >= 0 && S().driver->DisplayName(display, name);
}

bool GetDisplayWorkArea(int display, RECT* rect) {
  return rect && display >= 0 && S().driver->DisplayWorkArea(display, rect);
}

bool EnumDisplaySettingsOf(int display, DWORD index, DEVMODE* mode) {
  return mode && display >= 0 && S().driver->DisplayModeOf(display, index, mode);
}

void SetNullScreens(const std::vector<NullScreen>& screens) {
  if (NullDriver* null = CurrentNullDriver()) null->SetScreens(screens);
}

std::vector<SystemMenuItem> GetSystemMenuItems(HWND window) {
  Window* w = Find(window);
  return w ? w->systemMenu : std::vector<SystemMenuItem>{};
}

bool EnableSystemMenuItem(HWND window, UINT command, bool enable) {
  SystemMenuItem* item = FindMenuItem(Find(window), command);
  if (!item) return false;
  item->enabled = enable;
  return true;
}

bool IsSystemMenuItemEnabled(HWND window, UINT command) {
  const SystemMenuItem* item = FindMenuItem(Find(window), command);
  return item && item->enabled;
}

// Returns the chosen command, or 0 when nothing was chosen.
UINT TrackSystemMenu(HWND window, int32_t x, int32_t y) {
  State& s = S();
  Window* w = Find(window);
  if (!w) return 0;
  UINT choice = s.driver->TrackPopupMenu(window, POINT{x, y}, w->systemMenu);
  const SystemMenuItem* item = FindMenuItem(w, choice);
  // A driver may answer with a command that is disabled or not in the menu; that counts as no
  // choice.
  if (!item || !item->enabled) choice = 0;
  // Stores a copy of the items as they stood, so enabling or disabling one later does not alter
  // the record.
  s.popups.push_back(PopupMenuRecord{window, POINT{x, y}, w->systemMenu, choice});
  return choice;
}

void ScriptPopupMenuChoices(const std::vector<UINT>& commands) {
  if (NullDriver* null = CurrentNullDriver()) null->ScriptPopupMenuChoices(commands);
}

const std::vector<PopupMenuRecord>& ShownPopupMenus() { return S().popups; }
void ClearShownPopupMenus() { S().popups.clear(); }

// The Imm calls look the window up first, so an unknown handle does not reach the driver.
bool ImmGetOpenStatus(HWND window) { return Find(window) && S().driver->GetTextInput(window); }

bool ImmSetOpenStatus(HWND window, bool open) {
  if (!Find(window)) return false;
  S().driver->SetTextInput(window, open);
  return true;
}

std::string ImmGetCompositionString(HWND window, DWORD index) {
  return Find(window) ? S().driver->ImeString(window, index) : std::string();
}

// There is only one candidate list, so an index other than 0 fails.
bool ImmGetCandidateList(HWND window, DWORD index, CandidateList* list) {
  return list && index == 0 && Find(window) && S().driver->ImeCandidates(window, list);
}

bool ImmGetConversionStatus(HWND window, DWORD* conversion, DWORD* sentence) {
  return conversion && sentence && Find(window) &&
         S().driver->GetConversionStatus(window, conversion, sentence);
}

bool ImmSetConversionStatus(HWND window, DWORD conversion, DWORD sentence) {
  return Find(window) && S().driver->SetConversionStatus(window, conversion, sentence);
}

bool ImmSetCompositionWindow(HWND window, const RECT& area) {
  if (!Find(window)) return false;
  S().driver->PlaceComposition(window, area);
  return true;
}

void ScriptIme(HWND window, const ImeScript& script) {
  if (NullDriver* null = CurrentNullDriver()) null->ScriptIme(window, script);
}

// Under another driver this gives an empty script, which looks the same as a window without one.
ImeScript ScriptedIme(HWND window) {
  NullDriver* null = CurrentNullDriver();
  return null ? null->ScriptedIme(window) : ImeScript{};
}

// The record is added after the answer is in, so a box still on the screen is not yet in the list.
int MessageBox(HWND window, const std::string& text, const std::string& caption, UINT type) {
  State& s = S();
  const int answer = s.driver->ShowMessageBox(window, text, caption, type);
  s.shown.push_back(MessageBoxRecord{text, caption, type, answer});
  return answer;
}

void ScriptMessageBoxAnswers(const std::vector<int>& answers) {
  if (NullDriver* null = CurrentNullDriver()) null->ScriptMessageBoxAnswers(answers);
}

const std::vector<MessageBoxRecord>& ShownMessageBoxes() { return S().shown; }
void ClearShownMessageBoxes() { S().shown.clear(); }

}  // namespace plat::win
