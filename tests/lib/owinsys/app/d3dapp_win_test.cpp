/*
 * Checks how the window of a created od3d_app answers menu requests, close and minimise locks, the
 * input method and cursor changes. A test sets the app's public fields directly, sends a window
 * message and compares the result with what the window, the queue or the device's call log then
 * shows. Menu choices are scripted beforehand, so a request returns without a user. In the
 * table-driven tests the window and the app carry over from row to row, so each row sets the state
 * it depends on before it acts.
 */
#include <gtest/gtest.h>

#include "lib/owinsys/app/d3d_system.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/app/d3dutil.h"
#include "platform/gfx9/device.h"
#include "tests/lib/owinsys/app/app_fixture.h"

namespace {

using namespace app_test;
namespace win = plat::win;

class AppWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(app_.Create(nullptr, 0), 0);
    DrainMessages();
    win::ClearShownPopupMenus();
  }
  void TearDown() override {
    // Scripted choices and the list of shown menus belong to the platform layer, not to the app.
    // Clearing them keeps a choice that was not used up from answering a menu in the next test.
    win::ScriptPopupMenuChoices({});
    win::ClearShownPopupMenus();
    app_.Destroy();
  }
  bool Enabled(UINT command) { return win::IsSystemMenuItemEnabled(app_.GetWindow(), command); }
  gfx9::IDirect3DDevice9* Device() { return obgl::CDX9GraphicsDevice::GetDevice()->D3DDevice(); }

  // Declared before app_, so it is constructed first and destroyed last, and the app has its
  // environment for its whole life.
  HeadlessEnvironment env_;
  od3d_app app_;
};

// ---- Close lock and minimise box ---------------------------------------------------------

TEST_F(AppWindowTest, WindowCreationHoldsTheCloseLockAndGreysClose) {
  EXPECT_EQ(app_.m_close_lock, 1);
  EXPECT_FALSE(Enabled(win::SC_CLOSE));
  // The argument reads backwards at first sight: true gives one hold back and false takes one.
  // Creation leaves the count at 1, so this release brings it to 0 and enables Close. Further down
  // two holds make 2, and Close stays grey until both are returned.
  app_.LockClose(true);
  EXPECT_EQ(app_.m_close_lock, 0);
  EXPECT_TRUE(Enabled(win::SC_CLOSE));
  // Releasing at zero keeps zero; two holders need two releases.
  app_.LockClose(true);
  EXPECT_EQ(app_.m_close_lock, 0);
  app_.LockClose(false);
  app_.LockClose(false);
  EXPECT_FALSE(Enabled(win::SC_CLOSE));
  app_.LockClose(true);
  EXPECT_FALSE(Enabled(win::SC_CLOSE));
  app_.LockClose(true);
  EXPECT_TRUE(Enabled(win::SC_CLOSE));
}

TEST_F(AppWindowTest, MinimizeEnabledSetsTheMenuItemAndTheStyleBit) {
  HWND w = app_.GetWindow();
  app_.SetMinimizeEnabled(false);
  EXPECT_FALSE(app_.m_can_minimize);
  EXPECT_FALSE(Enabled(win::SC_MINIMIZE));
  EXPECT_EQ(win::GetWindowStyle(w) & win::WS_MINIMIZEBOX, 0u);
  app_.SetMinimizeEnabled(true);
  EXPECT_TRUE(Enabled(win::SC_MINIMIZE));
  EXPECT_NE(win::GetWindowStyle(w) & win::WS_MINIMIZEBOX, 0u);
}

// ---- System menu -------------------------------------------------------------------------

TEST_F(AppWindowTest, SystemMenuItemStatesFollowTheWindowAndTheFlags) {
  // The last three columns follow from the first four. Restore needs a minimised window that may
  // be activated, Minimise needs one that is not minimised and may be, and Close needs a lock
  // count of 0. So a minimised window with canActivate false and lock 1 offers nothing.
  struct Case {
    bool minimised, canActivate, canMinimize;
    int32_t closeLock;
    bool restore, minimize, close;
  };
  const Case cases[] = {
      {false, true, true, 0, false, true, true},   {false, true, false, 0, false, false, true},
      {false, true, true, 2, false, true, false},  {true, true, true, 0, true, false, true},
      {true, false, true, 1, false, false, false}, {true, true, false, 0, true, false, true},
  };
  HWND w = app_.GetWindow();
  for (const Case& c : cases) {
    win::ShowWindow(w, c.minimised ? win::SW_MINIMIZE : win::SW_RESTORE);
    DrainMessages();
    // Written after the window has changed state, so that nothing the change sets off in the app
    // can overwrite this row. The fields bypass LockClose and SetMinimizeEnabled, so the menu must
    // work out its states when it is requested.
    app_.m_can_activate = c.canActivate;
    app_.m_can_minimize = c.canMinimize;
    app_.m_close_lock = c.closeLock;
    win::ClearShownPopupMenus();
    win::SendMessage(w, win::WM_SYSMENU_REQUEST, 0, 0);
    ASSERT_EQ(win::ShownPopupMenus().size(), 1u);
    for (const win::SystemMenuItem& item : win::ShownPopupMenus()[0].items) {
      // Items other than these three fall through to false, so they must be greyed in every row.
      bool expected = item.command == win::SC_RESTORE    ? c.restore
                      : item.command == win::SC_MINIMIZE ? c.minimize
                      : item.command == win::SC_CLOSE    ? c.close
                                                         : false;
      EXPECT_EQ(item.enabled, expected)
          << std::hex << item.command << " minimised " << c.minimised << " lock " << c.closeLock;
    }
  }
}

TEST_F(AppWindowTest, ChosenSystemMenuCommandIsPostedWithTheCursorPosition) {
  HWND w = app_.GetWindow();
  // Gives back the hold from window creation; otherwise Close would be greyed and choosing it
  // would post nothing.
  app_.LockClose(true);
  win::SetCursorPos(300, 200);
  win::ScriptPopupMenuChoices({win::SC_CLOSE});
  win::SendMessage(w, win::WM_SYSMENU_REQUEST, 0, 0);
  ASSERT_EQ(win::ShownPopupMenus().size(), 1u);
  EXPECT_EQ(win::ShownPopupMenus()[0].at.x, 300);
  EXPECT_EQ(win::ShownPopupMenus()[0].at.y, 200);
  std::vector<MSG> posted = DrainMessages();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].hwnd, w);
  EXPECT_EQ(posted[0].message, UINT(win::WM_SYSCOMMAND));
  EXPECT_EQ(posted[0].wParam, WPARAM(win::SC_CLOSE));
  // The cursor position is packed with y in the high word and x in the low word: 200 * 65536 + 300
  // = 13107500.
  EXPECT_EQ(posted[0].lParam, LPARAM((200 << 16) | 300));
}

TEST_F(AppWindowTest, DismissedOrGreyedChoicePostsNothing) {
  HWND w = app_.GetWindow();
  // Close is greyed by the creation's lock, Maximize always.
  win::ScriptPopupMenuChoices({win::SC_CLOSE, win::SC_MAXIMIZE});
  // Each request uses up one scripted choice: Close, then Maximize, then none. The menu is still
  // shown three times, so it is the choice that is rejected and not the request.
  win::SendMessage(w, win::WM_SYSMENU_REQUEST, 0, 0);
  win::SendMessage(w, win::WM_SYSMENU_REQUEST, 0, 0);
  win::SendMessage(w, win::WM_SYSMENU_REQUEST, 0, 0);  // nothing scripted: dismissed
  EXPECT_EQ(win::ShownPopupMenus().size(), 3u);
  EXPECT_TRUE(DrainMessages().empty());
}

TEST_F(AppWindowTest, MinimiseFromTheSystemMenuMinimisesTheWindow) {
  HWND w = app_.GetWindow();
  win::ScriptPopupMenuChoices({win::SC_MINIMIZE});
  win::SendMessage(w, win::WM_SYSMENU_REQUEST, 0, 0);
  // The chosen command is posted, not carried out on the spot, so the window is minimised only
  // once the queue has been pumped.
  MSG m;
  app_.PumpMessages(&m);
  EXPECT_TRUE(win::IsIconic(w));
}

// ---- Input method ------------------------------------------------------------------------

TEST_F(AppWindowTest, CreateClosesTheInputMethodAndItOpensOnRequest) {
  HWND w = app_.GetWindow();
  EXPECT_FALSE(app_.IsImeOpen());
  EXPECT_FALSE(win::ImmGetOpenStatus(w));
  app_.SetImeOpen(true);
  EXPECT_TRUE(app_.IsImeOpen());
  // A second request to open must leave it open, which a plain toggle would not do.
  app_.SetImeOpen(true);
  EXPECT_TRUE(app_.IsImeOpen());
  app_.SetImeOpen(false);
  EXPECT_FALSE(win::ImmGetOpenStatus(w));
}

// ---- Cursor mode -------------------------------------------------------------------------

CursorImage SmallCursor() {
  CursorImage c;
  c.hotX = 1;
  c.hotY = 2;
  // A monochrome cursor stacks two masks in one bitmap, so 4 x 8 pixels (32 values) describe a 4 x
  // 4 cursor. No colour bitmap is set.
  c.mask = {4, 8, std::vector<uint32_t>(32, 0)};
  return c;
}

TEST_F(AppWindowTest, CursorModeDrivesTheDeviceCursorOnlyInFullScreen) {
  const CursorImage cursor = SmallCursor();
  // This reference is used again after ToggleFullScreen, so the test relies on the same device
  // object surviving the switch.
  gfx9::CallLog& log = Device()->Log();
  log.SetEnabled(true);

  // Windowed: the mode is stored and the device is left alone.
  app_.m_hcursor = &cursor;
  size_t mark = log.Mark();
  app_.SetCursorMode(2);
  app_.SetCursorMode(0);
  EXPECT_EQ(app_.m_cursor_mode, 0);
  EXPECT_EQ(log.CountSince(mark, gfx9::Op::kShowCursor), 0u) << log.Dump(mark);
  EXPECT_EQ(log.CountSince(mark, gfx9::Op::kSetCursorProperties), 0u);

  CD3D9System::GetInstance()->ToggleFullScreen();
  ASSERT_FALSE(CD3D9System::GetInstance()->IsWindowed());
  struct Case {
    int32_t mode;
    bool withCursor;
    size_t properties;
    int64_t shown;  // -1: ShowCursor not called
  };
  // Modes 1 and 2 hide the device cursor with ShowCursor(0) and leave its image alone. Mode 0 sets
  // the image and shows it, but without an image it makes neither call.
  for (const Case& c :
       {Case{1, true, 0, 0}, Case{2, true, 0, 0}, Case{0, true, 1, 1}, Case{0, false, 0, -1}}) {
    app_.m_hcursor = c.withCursor ? &cursor : nullptr;
    mark = log.Mark();
    app_.SetCursorMode(c.mode);
    EXPECT_EQ(app_.m_cursor_mode, c.mode);
    EXPECT_EQ(log.CountSince(mark, gfx9::Op::kSetCursorProperties), c.properties) << log.Dump(mark);
    std::vector<uint64_t> shows;
    for (const gfx9::Call& call : log.CallsSince(mark))
      if (call.op == gfx9::Op::kShowCursor) shows.push_back(call.Arg(0));
    if (c.shown < 0) {
      EXPECT_TRUE(shows.empty()) << "mode " << c.mode;
    } else {
      ASSERT_EQ(shows.size(), 1u) << "mode " << c.mode;
      EXPECT_EQ(shows[0], uint64_t(c.shown)) << "mode " << c.mode;
    }
    // The device cursor is set before it is shown.
    if (c.properties) {
      auto calls = log.CallsSince(mark);
      EXPECT_EQ(calls.back().op, gfx9::Op::kShowCursor);
      for (const gfx9::Call& call : calls)
        if (call.op == gfx9::Op::kSetCursorProperties) {
          EXPECT_EQ(call.Arg(0), 1u);
          EXPECT_EQ(call.Arg(1), 2u);
        }
    }
  }
  log.SetEnabled(false);
  // The app keeps only the address of this local image, so it is dropped before the image goes out
  // of scope and TearDown runs.
  app_.m_hcursor = nullptr;
}

// ---- Window cursor ------------------------------------------------------------------------

TEST_F(AppWindowTest, SetCursorChoosesTheWindowCursorByStateAndMode) {
  enum class Shown { Arrow, Image, None, Unchanged };
  struct Case {
    const char* name;
    bool minimised;
    LPARAM hitTest;
    bool active, ready;
    int32_t mode;
    bool fullScreen, withImage;
    LRESULT result;
    Shown shown;
    size_t deviceShows;  // ShowCursor(TRUE) calls
  };
  // The rows trace an order of tests. A minimised window comes first and returns 0; after that a
  // hit outside the client area, an inactive app or one that is not ready gives the arrow, and
  // only then does the mode count. The not ready row shows this: mode 2 in full screen alone would
  // give no cursor, yet the arrow appears.
  const Case cases[] = {
      {"minimised, client: default arrow", true, win::HTCLIENT, true, true, 1, false, true, 0,
       Shown::Arrow, 0},
      {"minimised, caption: default", true, win::HTCAPTION, true, true, 1, false, true, 0,
       Shown::Unchanged, 0},
      {"caption", false, win::HTCAPTION, true, true, 1, false, true, 1, Shown::Arrow, 0},
      {"inactive", false, win::HTCLIENT, false, true, 1, false, true, 1, Shown::Arrow, 0},
      {"not ready", false, win::HTCLIENT, true, false, 2, true, true, 1, Shown::Arrow, 0},
      {"mode 0 windowed", false, win::HTCLIENT, true, true, 0, false, true, 1, Shown::Image, 0},
      {"mode 0 windowed, no image", false, win::HTCLIENT, true, true, 0, false, false, 1,
       Shown::None, 0},
      {"mode 0 full screen", false, win::HTCLIENT, true, true, 0, true, true, 1, Shown::None, 1},
      {"mode 1 windowed", false, win::HTCLIENT, true, true, 1, false, true, 1, Shown::Image, 0},
      {"mode 1 full screen", false, win::HTCLIENT, true, true, 1, true, true, 1, Shown::Image, 0},
      {"mode 1, no image", false, win::HTCLIENT, true, true, 1, false, false, 1, Shown::None, 0},
      {"mode 2 windowed", false, win::HTCLIENT, true, true, 2, false, true, 1, Shown::None, 0},
      {"mode 2 full screen", false, win::HTCLIENT, true, true, 2, true, true, 1, Shown::None, 0},
  };
  const CursorImage cursor = SmallCursor();
  HWND w = app_.GetWindow();
  gfx9::CallLog& log = Device()->Log();
  log.SetEnabled(true);
  // A cursor no case sets, to see when the handler leaves the cursor alone.
  const win::HCURSOR sentinel =
      win::CreateCursorFromPicture({2, 2, 0, 0, std::vector<uint32_t>(4, 0xFFFF0000u)});
  ASSERT_NE(sentinel, nullptr);
  // A picture id: without its image no cursor shows (the system ids have their own test).
  app_.m_cursor_id = 14;
  for (const Case& c : cases) {
    win::ShowWindow(w, c.minimised ? win::SW_MINIMIZE : win::SW_RESTORE);
    DrainMessages();
    // Equal values mean the wrong state: windowed true with fullScreen true calls for a toggle, as
    // does false with false.
    if (CD3D9System::GetInstance()->IsWindowed() == c.fullScreen)
      CD3D9System::GetInstance()->ToggleFullScreen();
    ASSERT_EQ(CD3D9System::GetInstance()->IsWindowed(), !c.fullScreen);
    app_.m_active = c.active;
    app_.m_ready = c.ready;
    app_.m_cursor_mode = c.mode;
    app_.m_hcursor = c.withImage ? &cursor : nullptr;
    // Set after the window and mode changes, which may choose a cursor of their own. The log mark
    // follows for the same reason, so that only calls made by this one message are counted.
    win::SetCursor(sentinel);
    const size_t mark = log.Mark();
    // The low word of lParam holds the hit test and the high word the mouse message that caused
    // the request.
    const LRESULT result = win::SendMessage(w, win::WM_SETCURSOR, reinterpret_cast<WPARAM>(w),
                                            (win::WM_MOUSEMOVE << 16) | c.hitTest);
    EXPECT_EQ(result, c.result) << c.name;
    const win::HCURSOR now = win::GetCursor();
    switch (c.shown) {
      case Shown::Arrow:
        EXPECT_EQ(now, win::LoadCursor(win::IDC_ARROW)) << c.name;
        break;
      case Shown::None:
        EXPECT_EQ(now, nullptr) << c.name;
        break;
      case Shown::Unchanged:
        EXPECT_EQ(now, sentinel) << c.name;
        break;
      case Shown::Image: {
        const win::CursorPicture* picture = win::GetCursorPicture(now);
        ASSERT_NE(picture, nullptr) << c.name;
        EXPECT_NE(now, sentinel) << c.name;
        EXPECT_EQ(picture->width, 4);
        EXPECT_EQ(picture->height, 4);
        EXPECT_EQ(picture->hotX, 1);
        EXPECT_EQ(picture->hotY, 2);
        // The monochrome image's bottom half is black and its mask clear: opaque black.
        EXPECT_EQ(picture->pixels, std::vector<uint32_t>(16, 0xFF000000u));
        break;
      }
    }
    size_t shows = 0;
    for (const gfx9::Call& call : log.CallsSince(mark))
      if (call.op == gfx9::Op::kShowCursor) {
        EXPECT_EQ(call.Arg(0), 1u) << c.name;
        ++shows;
      }
    EXPECT_EQ(shows, c.deviceShows) << c.name << log.Dump(mark);
  }
  log.SetEnabled(false);
  if (!CD3D9System::GetInstance()->IsWindowed()) CD3D9System::GetInstance()->ToggleFullScreen();
  win::ShowWindow(w, win::SW_RESTORE);
  DrainMessages();
  app_.m_ready = true;
  app_.m_hcursor = nullptr;
  app_.m_cursor_id = -2;
}

// Without a picture the system ids show the system's cursors: -2 the wait cursor, -3 the
// arrow, -4 none; a picture always wins.
TEST_F(AppWindowTest, SystemCursorIdsShowTheSystemsCursors) {
  HWND w = app_.GetWindow();
  app_.m_active = true;
  app_.m_cursor_mode = 1;
  const CursorImage cursor = SmallCursor();
  struct Case {
    int32_t id;
    const CursorImage* image;
    win::HCURSOR shown;
  };
  const Case cases[] = {{-2, nullptr, win::LoadCursor(win::IDC_WAIT)},
                        {-3, nullptr, win::LoadCursor(win::IDC_ARROW)},
                        {-4, nullptr, nullptr},
                        {-2, &cursor, nullptr}};
  for (const Case& c : cases) {
    app_.m_cursor_id = c.id;
    app_.m_hcursor = c.image;
    win::SendMessage(w, win::WM_SETCURSOR, reinterpret_cast<WPARAM>(w),
                     (win::WM_MOUSEMOVE << 16) | win::HTCLIENT);
    // The row with a picture leaves its shown column unused: id -2 would give the wait cursor, so
    // any handle with a picture proves that the image won.
    if (c.image != nullptr)
      EXPECT_NE(win::GetCursorPicture(win::GetCursor()), nullptr) << c.id;
    else
      EXPECT_EQ(win::GetCursor(), c.shown) << c.id;
  }
  EXPECT_TRUE(win::IsWaitCursor(win::LoadCursor(win::IDC_WAIT)));
  EXPECT_FALSE(win::IsWaitCursor(win::LoadCursor(win::IDC_ARROW)));
  app_.m_hcursor = nullptr;
  app_.m_cursor_id = -2;
}

TEST_F(AppWindowTest, OneCursorImageGivesOneWindowCursor) {
  const CursorImage first = SmallCursor();
  const CursorImage copy = SmallCursor();
  CursorImage other = SmallCursor();
  other.hotX = 3;
  HWND w = app_.GetWindow();
  app_.m_active = true;
  app_.m_cursor_mode = 1;
  const LPARAM over = (win::WM_MOUSEMOVE << 16) | win::HTCLIENT;
  auto shownFor = [&](const CursorImage& image) {
    app_.m_hcursor = &image;
    win::SendMessage(w, win::WM_SETCURSOR, reinterpret_cast<WPARAM>(w), over);
    return win::GetCursor();
  };
  const win::HCURSOR a = shownFor(first);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(shownFor(first), a);
  // The window cursor is matched by content, not by address: copy is a separate object yet gets
  // the handle made for first. A different hot spot is enough to need a new one, as other shows
  // with hotX 3 against 1.
  EXPECT_EQ(shownFor(copy), a);  // the same picture
  const win::HCURSOR b = shownFor(other);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b, a);
  EXPECT_EQ(win::GetCursorPicture(b)->hotX, 3);

  // Bitmaps that do not hold their pixels show the arrow, never a broken cursor.
  CursorImage broken = SmallCursor();
  // The mask still claims 4 x 8 but now holds 5 values where 32 are needed, so it cannot be turned
  // into a cursor.
  broken.mask.pixels.resize(5);
  EXPECT_EQ(shownFor(broken), win::LoadCursor(win::IDC_ARROW));
  app_.m_hcursor = nullptr;
}

}  // namespace
