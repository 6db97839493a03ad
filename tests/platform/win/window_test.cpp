/*
 * Drives the window layer on the null driver, so that input, menu choices and message box answers
 * come from the tests themselves. The fixture makes one window at (10, 20) with a client area of
 * 640 by 480, whose procedure records the messages it receives before handing them to the default
 * handling. Tests either post messages and pump them by hand, or queue scripted answers and then
 * read back what the layer recorded. Recorded boxes and menus are cleared by calls of their own.
 */
#include "platform/win/window.h"

#include <gtest/gtest.h>

#include "platform/win/sdl_driver.h"

#include <vector>

namespace plat::win {
namespace {

// Cleared after the layer starts but before the window is made, so a message sent during creation
// would show up in the exact lists the tests expect.
std::vector<UINT> g_seen;

// The default handling has to be reached, since it is what answers WM_CLOSE by destroying the
// window. The exit code 3 comes back as the wParam of WM_QUIT.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  g_seen.push_back(message);
  if (message == WM_DESTROY) PostQuitMessage(3);
  return DefWindowProc(window, message, wParam, lParam);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Initialize(DriverKind::kNull);
    g_seen.clear();
    ASSERT_TRUE(RegisterClassEx({"TEST_CLASS", RecordingProc}));
    window_ = CreateWindowEx("TEST_CLASS", "title", WS_CAPTION, 10, 20, 640, 480);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    Shutdown();
    ClearShownMessageBoxes();
  }
  HWND window_ = nullptr;
};

TEST_F(WindowTest, PostedMessagesArriveInOrderAndDispatchToTheProcedure) {
  PostMessage(window_, WM_KEYDOWN, VK_F9, 0);
  PostMessage(window_, WM_MOUSEMOVE, 0, 0);
  MSG msg;
  // Peeking without removal leaves the message in place, so both are still counted below.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(PendingMessageCount(), 2u);
  // A filter skips the first message.
  ASSERT_TRUE(PeekMessage(&msg, window_, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_MOUSEMOVE));
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  DispatchMessage(&msg);
  // The mouse message was taken off the queue but not dispatched, so the procedure saw the key
  // message alone.
  EXPECT_EQ(g_seen, std::vector<UINT>{WM_KEYDOWN});
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, CloseDestroysTheWindowAndQuitComesLast) {
  PostMessage(window_, WM_CLOSE, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  // This one dispatch does the whole chain: the default handling of WM_CLOSE destroys the window,
  // WM_DESTROY reaches the procedure directly, and that posts the quit message.
  DispatchMessage(&msg);
  EXPECT_FALSE(IsWindow(window_));
  // WM_QUIT belongs to no window, so it can still be fetched after the window has gone.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
}

TEST_F(WindowTest, KeyStatesAndTranslation) {
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  // Pressing the left shift key also makes the general VK_SHIFT read as down; 0x8000 is the bit
  // for a key held down.
  SetKeyDown(VK_LSHIFT, true);
  EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
  MSG key{window_, WM_KEYDOWN, 'A', 0, 0, {}};
  // Translation leaves the key message as it is and posts a WM_CHAR. The key code is 'A' both
  // times; the shift state at the moment of the call decides between 'A' and 'a'.
  EXPECT_TRUE(TranslateMessage(&key));
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
  SetKeyDown(VK_LSHIFT, false);
  EXPECT_TRUE(TranslateMessage(&key));
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('a'));
  MSG f9{window_, WM_KEYDOWN, VK_F9, 0, 0, {}};
  // A function key makes no character, which the return value reports.
  EXPECT_FALSE(TranslateMessage(&f9));
}

TEST_F(WindowTest, MessageBoxesAnswerFromTheScript) {
  // One answer is scripted for three boxes. Once it is used up, a yes/no box answers IDYES and a
  // plain one IDOK.
  ScriptMessageBoxAnswers({IDNO});
  EXPECT_EQ(MessageBox(window_, "question", "caption", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBox(window_, "again", "caption", MB_YESNO), IDYES);
  EXPECT_EQ(MessageBox(nullptr, "info", "caption", MB_OK), IDOK);
  ASSERT_EQ(ShownMessageBoxes().size(), 3u);
  EXPECT_EQ(ShownMessageBoxes()[0].text, "question");
  EXPECT_EQ(ShownMessageBoxes()[2].answer, IDOK);
}

TEST_F(WindowTest, GeometryMinimiseAndScreen) {
  RECT r;
  ASSERT_TRUE(GetClientRect(window_, &r));
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.bottom, 480);
  // The client area starts at the window's own position (10, 20), with nothing taken off for the
  // caption: 110 - 10 = 100 and 70 - 20 = 50.
  POINT p{110, 70};
  ASSERT_TRUE(ScreenToClient(window_, &p));
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 50);
  ShowWindow(window_, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(window_));
  MSG msg;
  // Minimising queues WM_SIZE, so it is found by peeking and has not yet reached the procedure.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_SIZE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
  // Sets the screen, its work area, which is 40 rows shorter, and a list of one display mode.
  // Index 1 is therefore past the end, which is how a caller counting upwards learns to stop.
  SetNullScreen({0, 0, 1280, 1024}, {0, 0, 1280, 984}, {{32, 1280, 1024, 60}});
  ASSERT_TRUE(GetWorkArea(&r));
  EXPECT_EQ(r.bottom, 984);
  DEVMODE mode;
  EXPECT_TRUE(EnumDisplaySettings(0, &mode));
  EXPECT_FALSE(EnumDisplaySettings(1, &mode));
  EXPECT_EQ(FindWindow("TEST_CLASS", "title"), window_);
  EXPECT_EQ(FindWindow("TEST_CLASS", "other"), nullptr);
}

TEST_F(WindowTest, SystemMenuHoldsTheStandardItemsAndKeepsTheirStates) {
  std::vector<SystemMenuItem> items = GetSystemMenuItems(window_);
  ASSERT_EQ(items.size(), 6u);
  const UINT order[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE};
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].command, order[i]);
    EXPECT_TRUE(items[i].enabled);
  }
  // The return value says whether the item was found, not its former state: it is true for greying
  // and for enabling alike.
  EXPECT_TRUE(EnableSystemMenuItem(window_, SC_CLOSE, false));
  EXPECT_FALSE(IsSystemMenuItemEnabled(window_, SC_CLOSE));
  EXPECT_TRUE(IsSystemMenuItemEnabled(window_, SC_MINIMIZE));
  EXPECT_TRUE(EnableSystemMenuItem(window_, SC_CLOSE, true));
  EXPECT_TRUE(IsSystemMenuItemEnabled(window_, SC_CLOSE));
  // A command the menu does not hold, and a window that does not exist.
  EXPECT_FALSE(EnableSystemMenuItem(window_, 0xF180, false));
  EXPECT_FALSE(IsSystemMenuItemEnabled(window_, 0xF180));
  HWND unknown = reinterpret_cast<HWND>(0x1234);
  EXPECT_FALSE(EnableSystemMenuItem(unknown, SC_CLOSE, false));
  EXPECT_TRUE(GetSystemMenuItems(unknown).empty());
}

TEST_F(WindowTest, PopupMenuAnswersFromTheScriptAndNeverPicksAGreyedItem) {
  ClearShownPopupMenus();
  EnableSystemMenuItem(window_, SC_CLOSE, false);
  // Each menu shown uses up one choice, even one that cannot be picked. SC_CLOSE is greyed, so the
  // first call returns 0 and the second goes on to SC_MINIMIZE.
  ScriptPopupMenuChoices({SC_CLOSE, SC_MINIMIZE});
  EXPECT_EQ(TrackSystemMenu(window_, 30, 40), 0u);  // greyed
  EXPECT_EQ(TrackSystemMenu(window_, 31, 41), UINT(SC_MINIMIZE));
  EXPECT_EQ(TrackSystemMenu(window_, 32, 42), 0u);  // script used up: dismissed
  EXPECT_EQ(TrackSystemMenu(reinterpret_cast<HWND>(0x1234), 0, 0), 0u);
  const std::vector<PopupMenuRecord>& shown = ShownPopupMenus();
  // Four calls were made, but the one for an unknown window shows no menu and leaves no record.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].window, window_);
  EXPECT_EQ(shown[0].at.x, 30);
  EXPECT_EQ(shown[0].at.y, 40);
  ASSERT_EQ(shown[0].items.size(), 6u);
  // Item 5 is SC_CLOSE, the last in the menu's order; the record holds the states the items had
  // when shown.
  EXPECT_FALSE(shown[0].items[5].enabled);
  EXPECT_EQ(shown[1].choice, UINT(SC_MINIMIZE));
  ClearShownPopupMenus();
  EXPECT_TRUE(ShownPopupMenus().empty());
}

TEST_F(WindowTest, InputMethodStartsOpenPerWindowAndCloses) {
  EXPECT_TRUE(ImmGetOpenStatus(window_));
  HWND second = CreateWindowEx("TEST_CLASS", "second", WS_CAPTION, 0, 0, 100, 100);
  ASSERT_NE(second, nullptr);
  // The open state belongs to the window, so closing the input method here leaves the second
  // window's open.
  EXPECT_TRUE(ImmSetOpenStatus(window_, false));
  EXPECT_FALSE(ImmGetOpenStatus(window_));
  EXPECT_TRUE(ImmGetOpenStatus(second));
  // Characters of key presses are still made while the input method is closed.
  MSG key{window_, WM_KEYDOWN, 'Q', 0, 0, {}};
  EXPECT_TRUE(TranslateMessage(&key));
  EXPECT_TRUE(ImmSetOpenStatus(window_, true));
  EXPECT_TRUE(ImmGetOpenStatus(window_));
  HWND unknown = reinterpret_cast<HWND>(0x1234);
  EXPECT_FALSE(ImmSetOpenStatus(unknown, true));
  EXPECT_FALSE(ImmGetOpenStatus(unknown));
}

// Fills the picture with exactly w * h pixels of one value, so tests can vary the size or hot spot
// and keep the pixel count consistent.
CursorPicture Picture(int32_t w, int32_t h, int32_t hotX, int32_t hotY, uint32_t fill) {
  return CursorPicture{w, h, hotX, hotY, std::vector<uint32_t>(size_t(w) * size_t(h), fill)};
}

TEST_F(WindowTest, CursorStartsAsTheArrowAndNullHidesIt) {
  HCURSOR arrow = LoadCursor(IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(LoadCursor(32513), nullptr);  // not a cursor this layer knows
  EXPECT_EQ(GetCursor(), arrow);
  // The arrow is a built-in cursor with no stored picture, so a caller must expect null even for a
  // valid handle.
  EXPECT_EQ(GetCursorPicture(arrow), nullptr);
  HCURSOR picture = CreateCursorFromPicture(Picture(4, 4, 1, 2, 0xFF00FF00u));
  ASSERT_NE(picture, nullptr);
  // Each call returns the cursor it replaces, so these three walk through arrow, picture, none and
  // back to the arrow.
  EXPECT_EQ(SetCursor(picture), arrow);
  EXPECT_EQ(SetCursor(nullptr), picture);
  EXPECT_EQ(GetCursor(), nullptr);
  EXPECT_EQ(SetCursor(arrow), nullptr);
  // Shutdown forgets the made cursors and puts the arrow back.
  SetCursor(picture);
  // The fixture's teardown calls Shutdown a second time, so it has to work on a layer that is
  // already down.
  Shutdown();
  EXPECT_EQ(GetCursor(), LoadCursor(IDC_ARROW));
}

TEST_F(WindowTest, EqualPicturesGiveOneCursorAndBadPicturesNone) {
  const CursorPicture a = Picture(4, 4, 1, 2, 0xFF00FF00u);
  HCURSOR first = CreateCursorFromPicture(a);
  ASSERT_NE(first, nullptr);
  // Cursors are shared by content: the same size, hot spot and pixels give the same handle.
  EXPECT_EQ(CreateCursorFromPicture(a), first);
  const CursorPicture* kept = GetCursorPicture(first);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->hotX, 1);
  EXPECT_EQ(kept->hotY, 2);
  EXPECT_EQ(kept->pixels, a.pixels);
  // One pixel, the hot spot or the size apart: another cursor.
  CursorPicture b = a;
  b.pixels[15] = 0;
  EXPECT_NE(CreateCursorFromPicture(b), first);
  EXPECT_NE(CreateCursorFromPicture(Picture(4, 4, 0, 2, 0xFF00FF00u)), first);
  // 2 by 8 has the same 16 equal pixels and the same hot spot as 4 by 4, so the size alone makes
  // the difference.
  EXPECT_NE(CreateCursorFromPicture(Picture(2, 8, 1, 2, 0xFF00FF00u)), first);

  CursorPicture shortPixels = a;
  // 15 pixels no longer match a 4 by 4 picture. The cases after it have no width, a hot spot in
  // column 4 where the last is 3, and a negative hot spot row.
  shortPixels.pixels.pop_back();
  EXPECT_EQ(CreateCursorFromPicture(shortPixels), nullptr);
  EXPECT_EQ(CreateCursorFromPicture(Picture(0, 4, 0, 0, 0)), nullptr);
  EXPECT_EQ(CreateCursorFromPicture(Picture(4, 4, 4, 0, 0)), nullptr);
  EXPECT_EQ(CreateCursorFromPicture(Picture(4, 4, 0, -1, 0)), nullptr);
}

TEST_F(WindowTest, DefaultSetCursorShowsTheArrowOverTheClientAreaOnly) {
  // The cursor is hidden first so that the arrow's return can be noticed.
  SetCursor(nullptr);
  // The low word of lParam is the hit-test area and the high word the mouse message. Over the
  // caption the cursor stays as it was; over the client area the arrow is set.
  EXPECT_EQ(DefWindowProc(window_, WM_SETCURSOR, 0, LPARAM((WM_MOUSEMOVE << 16) | HTCAPTION)), 0);
  EXPECT_EQ(GetCursor(), nullptr);
  EXPECT_EQ(DefWindowProc(window_, WM_SETCURSOR, 0, LPARAM((WM_MOUSEMOVE << 16) | HTCLIENT)), 0);
  EXPECT_EQ(GetCursor(), LoadCursor(IDC_ARROW));
}

// Caps lock affects letters and not digits, and together with shift it cancels out: 'a' with both
// is 'a' again. Control characters and key values outside the character range give 0.
TEST(KeyCharacter, PrintableKeysWithShiftAndCapsLock) {
  struct Case {
    int32_t key;
    bool shift, caps;
    int expected;
  };
  for (const Case& c :
       {Case{'a', false, false, 'a'}, Case{'a', true, false, 'A'}, Case{'a', false, true, 'A'},
        Case{'a', true, true, 'a'}, Case{'1', true, false, '!'}, Case{'1', false, true, '1'},
        Case{'\'', true, false, '"'}, Case{'-', false, false, '-'}, Case{' ', true, false, ' '},
        Case{'\r', false, false, 0}, Case{0x7F, false, false, 0},
        Case{0x40000050, false, false, 0}})
    EXPECT_EQ(KeyCharacter(c.key, c.shift, c.caps), c.expected)
        << c.key << " " << c.shift << c.caps;
}

TEST_F(WindowTest, UnknownClassAndWindowAreRefused) {
  EXPECT_EQ(CreateWindowEx("NO_CLASS", "t", 0, 0, 0, 1, 1), nullptr);
  EXPECT_FALSE(PostMessage(reinterpret_cast<HWND>(0x1234), WM_CLOSE, 0, 0));
  EXPECT_EQ(SendMessage(nullptr, WM_CLOSE, 0, 0), 0);
}

}  // namespace
}  // namespace plat::win
