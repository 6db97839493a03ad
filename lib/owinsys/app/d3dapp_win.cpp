// od3d_app: the main window's procedure, its message handlers, cursor coordinates, the
// display-mode acceptance rule and the command-line parser.
#include <cctype>
#include <sstream>

#include "lib/owinsys/app/config.h"
#include "lib/owinsys/app/d3d_system.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/app/d3dutil.h"
#include "lib/owinsys/app/dx_error.h"
#include "lib/owinsys/system/path_routines.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/fs/drives.h"

namespace win = plat::win;

namespace {

// Pairs a virtual key with the MK_ flag a mouse message carries while that key is held.
// HandleMessage walks these rows when it turns Return into a left click.
struct ModifierRow {
  int key;
  WPARAM flag;
};
// Left and right Control share a flag, as do the two Shift keys. The flags are ORed together, so
// holding both sides still sets one bit.
constexpr ModifierRow kReturnModifiers[] = {
    {win::VK_LCONTROL, win::MK_CONTROL}, {win::VK_RCONTROL, win::MK_CONTROL},
    {win::VK_LBUTTON, win::MK_LBUTTON},  {win::VK_MBUTTON, win::MK_MBUTTON},
    {win::VK_RBUTTON, win::MK_RBUTTON},  {win::VK_LSHIFT, win::MK_SHIFT},
    {win::VK_RSHIFT, win::MK_SHIFT},
};

// IsModeAcceptable applies these lower bounds before it looks at the aspect ratio.
constexpr int32_t kMinDisplayWidth = 1024;
constexpr int32_t kMinDisplayHeight = 720;

// The high bit of the key state means the key is down; the mask drops the toggle bit, so a latched
// key does not count as held.
bool KeyDown(int vk) { return (win::GetKeyState(vk) & 0x8000) != 0; }
// The cast through int16_t restores the sign, so a point left of or above the origin stays
// negative: a low word of 0xFFF6 becomes -10, not 65526.
int32_t LowWord(LPARAM v) { return int16_t(v & 0xFFFF); }
int32_t HighWord(LPARAM v) { return int16_t((v >> 16) & 0xFFFF); }

// The window cursor of a cursor image: its picture (image where the mask is clear, else
// transparent); null without an image. An image whose bitmaps do not hold their pixels
// shows the arrow rather than no cursor at all.
win::HCURSOR WindowCursor(const CursorImage* image) {
  if (!image) return nullptr;
  win::CursorPicture picture;
  // A monochrome mask one row high passes the size check but halves to a height of 0, so the
  // dimensions are tested as well before memory is sized from them.
  if (!CursorPictureSize(*image, &picture.width, &picture.height) || picture.width <= 0 ||
      picture.height <= 0)
    return win::LoadCursor(win::IDC_ARROW);
  picture.hotX = int32_t(image->hotX);
  picture.hotY = int32_t(image->hotY);
  picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
  // The picture's rows lie back to back, so the pitch is width * 4 bytes with no padding.
  CopyCursorPixels(*image, reinterpret_cast<uint8_t*>(picture.pixels.data()), picture.width * 4);
  win::HCURSOR cursor = win::CreateCursorFromPicture(picture);
  return cursor ? cursor : win::LoadCursor(win::IDC_ARROW);
}

}  // namespace

// Messages can arrive while there is no od3d_app instance; those get the default handling, the
// rest go to HandleMessage.
LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Clears bits 0 to 3 and bits 30 and up of lParam. It happens before the instance test, so the
  // default procedure sees the reduced value on either route.
  if (message == win::WM_IME_SETCONTEXT) lParam &= 0x3FFFFFF0;
  od3d_app* app = od3d_app::GetInstance();
  return app ? app->HandleMessage(window, message, wParam, lParam)
             : win::DefWindowProc(window, message, wParam, lParam);
}

// The order matters here: wParam is adjusted first, then the frame is invalidated, then the hook
// sees the message, and only then may Return be turned into a click. The hook therefore gets the
// raw Return key as well as the adjusted mouse flags, and it cannot stop a message.
LRESULT od3d_app::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Outside text entry, Return stands in for the left button. A move or right click made while it
  // is held must carry MK_LBUTTON, or a drag started with Return would look released.
  if ((message == win::WM_MOUSEMOVE || message == win::WM_RBUTTONDOWN ||
       message == win::WM_RBUTTONUP) &&
      !m_text_entry && KeyDown(win::VK_RETURN))
    wParam |= win::MK_LBUTTON;
  // Whatever reaches the window (an exposure, a resize, focus, input) may change what it must
  // show; an idle window gets no messages and draws nothing new.
  InvalidateFrame();
  if (m_msg_hook) m_msg_hook(window, message, wParam, lParam);
  // Return is consumed here outside text entry: the click is posted and comes back later as a
  // message of its own, while the key itself does not reach OnKeyDown.
  if ((message == win::WM_KEYDOWN || message == win::WM_KEYUP) && wParam == win::VK_RETURN &&
      !m_text_entry) {
    WPARAM flags = win::MK_LBUTTON;
    for (const ModifierRow& row : kReturnModifiers)
      if (KeyDown(row.key)) flags |= row.flag;
    win::POINT p;
    GetCursorClientPos(&p);
    // Packs the point as mouse messages do, x in the low word and y in the high word. For x = -5
    // and y = 10 this gives 0x000AFFFB, which LowWord and HighWord turn back into -5 and 10.
    LPARAM at = LPARAM((uint32_t(p.y & 0xFFFF) << 16) | uint32_t(p.x & 0xFFFF));
    // Bit 30 of a key-down's lParam says the key was already down. Testing it makes a held Return
    // post one button-down instead of a stream of them.
    bool repeat = (lParam >> 30) & 1;
    if (message == win::WM_KEYDOWN && !repeat)
      win::PostMessage(window, win::WM_LBUTTONDOWN, flags, at);
    if (message == win::WM_KEYUP) win::PostMessage(window, win::WM_LBUTTONUP, flags, at);
    return 0;
  }
  switch (message) {
    case win::WM_DESTROY:
      OnDestroy();
      return 0;
    case win::WM_MOVE:
      OnMove(LowWord(lParam), HighWord(lParam));
      return 0;
    case win::WM_SIZE:
      OnSize(UINT(wParam), LowWord(lParam), HighWord(lParam));
      return 0;
    case win::WM_ACTIVATE:
      // The low word is the activation state; a nonzero high word means the window is minimised.
      OnActivate(UINT(wParam & 0xFFFF), ((wParam >> 16) & 0xFFFF) != 0);
      return 0;
    case win::WM_PAINT:
      OnPaint();
      return 0;
    case win::WM_CLOSE:
      OnClose();
      return 0;
    case win::WM_QUERYOPEN:
      return OnQueryOpen() & 0xFFFF;
    case win::WM_ERASEBKGND:
      return OnEraseBkgnd();
    case win::WM_ACTIVATEAPP:
      OnActivateApp(wParam != 0);
      return 0;
    case win::WM_SETCURSOR:
      return OnSetCursor(LowWord(lParam), HighWord(lParam));
    case win::WM_GETMINMAXINFO:
      OnGetMinMaxInfo();
      return 0;
    case win::WM_WINDOWPOSCHANGING:
      return OnWindowPosChanging();
    case win::WM_WINDOWPOSCHANGED:
      OnWindowPosChanged();
      return 0;
    case win::WM_DISPLAYCHANGE:
      OnDisplayChange(int32_t(wParam), LowWord(lParam), HighWord(lParam));
      return 0;
    case win::WM_NCHITTEST:
      return OnNcHitTest(LowWord(lParam), HighWord(lParam));
    case win::WM_KEYDOWN:
      OnKeyDown(wParam);
      return 0;
    case win::WM_SYSCOMMAND:
      // The system uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are masked off
      // before the comparison. The default procedure still gets the full value, and a false result
      // swallows the command.
      if (OnSysCommand(UINT(wParam & 0xFFF0), LowWord(lParam), HighWord(lParam)))
        return win::DefWindowProc(window, message, wParam, lParam);
      return 0;
    case win::WM_SYSMENU_REQUEST:
      ShowSystemMenu();
      return 0;
    default:
      return win::DefWindowProc(window, message, wParam, lParam);
  }
}

// Clearing m_ready makes QueryClose refuse from now on, and clearing m_hwnd keeps later handlers
// that test it away from the destroyed window.
void od3d_app::OnDestroy() {
  m_ready = false;
  win::PostQuitMessage(0);
  m_hwnd = nullptr;
}

bool od3d_app::QueryClose() {
  // Linux cannot grey the window's close button: a close while a modal window runs is
  // refused here instead.
  WidgetFrameHooks* widgets = GetWidgetFrameHooks();
  return m_ready && !(widgets && widgets->HasModalWindow());
}

// Closing does not destroy the window here. HandleMessage returns 0 for WM_CLOSE, so the default
// destruction is skipped and the queued close scene takes over. A minimised window also gets
// CloseFrame as its frame function.
void od3d_app::OnClose() {
  if (!QueryClose()) return;
  m_active = true;
  QueueCloseScene();
  if (m_hwnd && win::IsIconic(m_hwnd)) SetFrameFunction(CloseFrame);
}

// Activation counts only while m_can_activate is set. Otherwise even an activating message takes
// the lower path: m_active is cleared and a full-screen window is minimised.
void od3d_app::OnActivateApp(bool active) {
  bool full = IsSystemFullScreen();
  if (m_can_activate && active) {
    m_active = true;
    if (!full && !win::IsIconic(m_hwnd)) RedrawBlack();
    RequestScreenRefresh();
    return;
  }
  m_active = false;
  if (full && !win::IsIconic(m_hwnd)) win::ShowWindow(m_hwnd, win::SW_MINIMIZE);
}

// A window activated while minimised is treated as inactive. Sound follows the result, and the
// cursor request is applied again on activation. Activation by a mouse click (WA_CLICKACTIVE)
// skips the black redraw.
void od3d_app::OnActivate(UINT state, bool minimised) {
  if (minimised || state == win::WA_INACTIVE) {
    m_activated = false;
  } else {
    m_activated = true;
    SetCursorId(m_cursor_request, 0, 0);
    if (state == win::WA_ACTIVE) RedrawBlack();
  }
  SetSoundActive(m_activated);
  if (!m_activated) SetActivationCode(3);
}

// Acts on restored and minimised only; other size types change nothing. A restore while the system
// is absent, not ready or full screen goes to Restore() instead of resizing.
void od3d_app::OnSize(UINT type, int32_t width, int32_t height) {
  od3d_config& config = od3d_config::Instance();
  CD3D9System* system = CD3D9System::GetInstance();
  if (type == win::SIZE_RESTORED) {
    SetSoundActive(true);
    if (config.width > 0) {
      if (system && system->IsReady() && system->IsWindowed()) {
        // The message gives the client size while m_normal_rect holds the outer size, so the frame
        // is added before comparing. Equal sizes skip the device resize, which keeps a plain
        // restore cheap.
        win::RECT wanted{0, 0, width, height};
        win::AdjustWindowRect(&wanted, m_window_style);
        bool differs = wanted.right - wanted.left != m_normal_rect.right - m_normal_rect.left ||
                       wanted.bottom - wanted.top != m_normal_rect.bottom - m_normal_rect.top;
        if (differs) {
          if (system->FitWindowOrGoFullScreen(config.width, config.height)) m_resize_pending = true;
          HRESULT hr =
              DxErrorLine("CD3D9System::GetInstance()->Resize",
                          system->Resize(config.width, config.height), kSrcD3dAppWin, 3359);
          // After a failed resize the application is neither active nor ready, and the close scene
          // is queued.
          if (hr < 0) {
            m_active = false;
            m_ready = false;
            QueueCloseScene();
          }
          // The mode is asked again because the calls above may have changed it; m_normal_rect
          // must keep describing a windowed rectangle.
          if (system->IsWindowed()) win::GetWindowRect(m_hwnd, &m_normal_rect);
        }
      } else {
        Restore();
      }
    }
    m_was_minimised = false;
  } else if (type == win::SIZE_MINIMIZED) {
    SetSoundActive(false);
    RequestScreenRefresh();
    m_was_minimised = true;
  }
}

void od3d_app::OnMove(int32_t, int32_t) {
  CD3D9System* system = CD3D9System::GetInstance();
  if (system && system->IsWindowed()) system->UpdateWindowRects();
}

// If no listed display mode can hold the configured size, the window is minimised and nothing else
// is updated. A full-screen window that is not minimised leaves the monitor rectangles alone.
void od3d_app::OnDisplayChange(int32_t, int32_t, int32_t) {
  CD3D9System* system = CD3D9System::GetInstance();
  if (!system) return;
  od3d_config& config = od3d_config::Instance();
  if (!win::IsIconic(m_hwnd) && !IsModeAvailable(config.width, config.height)) {
    win::ShowWindow(m_hwnd, win::SW_MINIMIZE);
    return;
  }
  if (system->IsWindowed() || win::IsIconic(m_hwnd)) {
    system->UpdateMonitorRects();
    m_display_changed = true;
  }
}

// Returning 0 keeps the window an icon. Restoring needs a display mode large enough for the
// configured size, and in full screen also m_can_minimize; the monitor rectangles are refreshed
// before a full-screen restore.
LRESULT od3d_app::OnQueryOpen() {
  od3d_config& config = od3d_config::Instance();
  if (!IsModeAvailable(config.width, config.height)) return 0;
  if (!IsSystemFullScreen()) return 1;
  if (!m_can_minimize) return 0;
  if (CD3D9System* system = CD3D9System::GetInstance()) system->UpdateMonitorRects();
  return 1;
}

LRESULT od3d_app::OnSetCursor(int32_t hitTest, int32_t mouseMessage) {
  // A minimised window leaves the cursor to the system, so the two words are packed back into the
  // lParam they came from.
  if (m_hwnd && win::IsIconic(m_hwnd))
    return win::DefWindowProc(
        m_hwnd, win::WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hwnd),
        LPARAM((uint32_t(mouseMessage & 0xFFFF) << 16) | uint32_t(hitTest & 0xFFFF)));
  if (hitTest == win::HTCAPTION || !m_active || !m_ready) {
    win::SetCursor(win::LoadCursor(win::IDC_ARROW));
    return 1;
  }
  ShowCurrentCursor();
  return 1;
}

// The window cursor: the picture m_hcursor, or without one the system cursor of the cursor
// id (-2 wait, -3 arrow) or none.
win::HCURSOR od3d_app::CurrentWindowCursor() const {
  if (m_hcursor != nullptr) return WindowCursor(m_hcursor);
  switch (m_cursor_id) {
    case -2:
      return win::LoadCursor(win::IDC_WAIT);
    case -3:
      return win::LoadCursor(win::IDC_ARROW);
    default:
      return nullptr;
  }
}

// Mode 0 uses the device cursor in full screen and the window cursor otherwise, mode 1 uses the
// window cursor in both, and mode 2 hides it. Other modes leave the cursor as it is.
void od3d_app::ShowCurrentCursor() {
  switch (m_cursor_mode) {
    case 0:
      if (!IsSystemFullScreen()) {
        win::SetCursor(CurrentWindowCursor());
      } else if (gfx9::IDirect3DDevice9* device = CurrentD3DDevice()) {
        // The window cursor is removed first so that two pointers are not shown together.
        win::SetCursor(nullptr);
        device->ShowCursor(1);
      }
      break;
    case 1:
      win::SetCursor(CurrentWindowCursor());
      break;
    case 2:
      win::SetCursor(nullptr);
      break;  // the render body draws the software cursor
    default:
      break;
  }
}

LRESULT od3d_app::OnNcHitTest(int32_t, int32_t) { return win::HTCLIENT; }

void od3d_app::OnKeyDown(WPARAM) {}

// True lets the default procedure carry the command out; false drops it. Minimising is dropped
// while m_can_minimize is false, and maximising while in full screen.
bool od3d_app::OnSysCommand(UINT command, int32_t, int32_t) {
  switch (command) {
    case win::SC_SIZE:
      if (m_ready) {
        SetCursorId(5, 0, 0);
        SetCursorId(14, 0, 0);
      }
      return true;
    case win::SC_MINIMIZE:
      return m_can_minimize;
    case win::SC_MAXIMIZE:
      return !IsSystemFullScreen();
    case win::SC_RESTORE:
      if (m_ready) {
        SetCursorId(5, 0, 0);
        SetCursorId(14, 0, 0);
      }
      SetActivationCode(3);
      return true;
    default:
      return true;
  }
}

LRESULT od3d_app::OnEraseBkgnd() { return m_can_activate ? 1 : 0; }
// Nothing is drawn here: HandleMessage has already invalidated the frame for this message.
void od3d_app::OnPaint() {}
void od3d_app::OnGetMinMaxInfo() {}
LRESULT od3d_app::OnWindowPosChanging() { return 0; }
void od3d_app::OnWindowPosChanged() {}

void od3d_app::ShowSystemMenu() {
  const bool minimised = win::IsIconic(m_hwnd);
  for (const win::SystemMenuItem& item : win::GetSystemMenuItems(m_hwnd)) {
    // Items not named in the switch stay disabled, because the flag starts out false for each of
    // them.
    bool enable = false;
    switch (item.command) {
      case win::SC_RESTORE:
        enable = minimised && m_can_activate;
        break;
      case win::SC_MINIMIZE:
        enable = !minimised && m_can_minimize;
        break;
      case win::SC_CLOSE:
        enable = m_close_lock == 0;
        break;
      default:
        break;
    }
    win::EnableSystemMenuItem(m_hwnd, item.command, enable);
  }
  win::POINT at;
  win::GetCursorPos(&at);
  // Dismissing the menu chooses nothing, and nothing is posted.
  const UINT command = win::TrackSystemMenu(m_hwnd, at.x, at.y);
  if (command != 0)
    win::PostMessage(m_hwnd, win::WM_SYSCOMMAND, command,
                     LPARAM((uint32_t(at.y & 0xFFFF) << 16) | uint32_t(at.x & 0xFFFF)));
}

// The flag, the menu item and the window style must agree, so they change together. The style is
// kept in m_window_style even without a window, and OnSize measures the frame with it.
void od3d_app::SetMinimizeEnabled(bool on) {
  m_can_minimize = on;
  win::EnableSystemMenuItem(m_hwnd, win::SC_MINIMIZE, on);
  m_window_style = on ? (m_window_style | win::WS_MINIMIZEBOX)
                      : (m_window_style & ~uint32_t(win::WS_MINIMIZEBOX));
  if (m_hwnd) win::SetWindowStyle(m_hwnd, m_window_style);
}

// Locks nest: after two locks and one release the count is 1 and the close item stays grey. A
// release at zero is ignored, so the count cannot go negative.
void od3d_app::LockClose(bool release) {
  if (release) {
    if (m_close_lock > 0) --m_close_lock;
  } else {
    ++m_close_lock;
  }
  win::EnableSystemMenuItem(m_hwnd, win::SC_CLOSE, m_close_lock == 0);
}

// The mode is stored in every case but applied at once only in full screen with a device.
// Otherwise ShowCurrentCursor picks it up at its next call.
void od3d_app::SetCursorMode(int32_t mode) {
  m_cursor_mode = mode;
  gfx9::IDirect3DDevice9* device = CurrentD3DDevice();
  if (!device || !IsSystemFullScreen()) return;
  if (mode != 0) {
    device->ShowCursor(0);
  } else if (m_hcursor) {
    D3DUtil_SetDeviceCursor(device, m_hcursor);
    device->ShowCursor(1);
  }
}

void od3d_app::SetImeOpen(bool open) {
  if (win::ImmGetOpenStatus(m_hwnd) != open) win::ImmSetOpenStatus(m_hwnd, open);
}

bool od3d_app::IsImeOpen() { return win::ImmGetOpenStatus(m_hwnd); }

// Fails only for a null pointer. Without a window the point stays in screen coordinates. In full
// screen the monitor's corner is subtracted: with the monitor's left edge at 1920, a screen x of
// 2000 becomes 80.
bool od3d_app::GetCursorClientPos(win::POINT* point) {
  if (!point) return false;
  win::GetCursorPos(point);
  if (!m_hwnd) return true;
  // A zero rectangle on failure makes the full-screen offset 0 instead of leaving an old monitor's
  // corner in use.
  if (!win::GetMonitorRect(&m_monitor_rect)) m_monitor_rect = win::RECT{};
  if (IsSystemFullScreen()) {
    point->x -= m_monitor_rect.left;
    point->y -= m_monitor_rect.top;
  } else {
    win::ScreenToClient(m_hwnd, point);
  }
  return true;
}

// The reverse of GetCursorClientPos, but it uses the stored m_monitor_rect without reading it
// again.
void od3d_app::SetCursorClientPos(const win::POINT& point) {
  win::POINT p = point;
  if (IsSystemFullScreen()) {
    p.x += m_monitor_rect.left;
    p.y += m_monitor_rect.top;
  } else if (m_hwnd) {
    win::ClientToScreen(m_hwnd, &p);
  }
  win::SetCursorPos(p.x, p.y);
}

bool IsModeAcceptable(int32_t width, int32_t height) {
  if (width < kMinDisplayWidth || height < kMinDisplayHeight) return false;
  double w = width, h = height;
  // Accepts shapes from 5:4 up to 1366:768, both ends included. 1280x1024 passes exactly (5120 <=
  // 5120) and 1920x1080 passes (1474560 <= 1475280), but 2560x1080 fails (1966080 > 1475280). The
  // products stay exact in double.
  return w * 768.0 <= h * 1366.0 && h * 5.0 <= w * 4.0;
}

// Stops at the first mode that is acceptable and at least as large as asked in both directions; an
// empty mode list gives false.
bool IsModeAvailable(int32_t minWidth, int32_t minHeight) {
  win::DEVMODE mode;
  for (uint32_t i = 0; win::EnumDisplaySettings(i, &mode); ++i) {
    int32_t w = int32_t(mode.dmPelsWidth), h = int32_t(mode.dmPelsHeight);
    if (IsModeAcceptable(w, h) && w >= minWidth && h >= minHeight) return true;
  }
  return false;
}

bool od3d_app::ParseCommandLine(const char* text) {
  std::string buffer = text ? text : "";
  if (buffer.size() > 4095) buffer.resize(4095);
  std::istringstream words(buffer);
  std::string word;
  while (words >> word) {
    // Only the character after the slash or dash selects the switch, in either case, so "/i", "-I"
    // and "-index" are the same. Other words are skipped.
    if (word.size() < 2 || (word[0] != '/' && word[0] != '-')) continue;
    char sw = char(std::tolower(static_cast<unsigned char>(word[1])));
    if (sw == 'i') {
      std::string number;
      // The number is the next word: "-i 2" sets m_adapter to 2. With no word left the adapter
      // keeps its value, and text that is not a number gives 0.
      if (words >> number) {
        m_adapter = std::atoi(number.c_str());
        CProcessLog::Instance().Printf("adapter no = %d\n", m_adapter);
      }
    } else if (sw == 'm') {
      m_switch_m = true;
    }
  }
  std::string folder;
  GetExeFolder(folder);
  // Relative paths resolve against the executable's folder from here on, wherever the program was
  // started.
  plat::fs::SetCurrentDirectory(folder);
  CProcessLog::Instance().PrintString("boot_path:" + PathForLog(folder) + "\n");
  return true;
}
