// The window layer over its drivers: which driver serves, and the layer's calls reaching a
// driver (a scripted one here, the null one in window_test.cpp).
#include "platform/win/driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/clock.h"
#include "platform/win/sdl_driver.h"
#include "platform/win/window.h"

// The leak checker of sanitized builds; absent otherwise.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace plat::win {
namespace {

// SDL video keeps blocks (its desktop-bus connection, the OpenGL driver) for the life of the
// process: what is allocated while this object lives is not reported as leaked.
class DesktopLeaksIgnored {
 public:
  DesktopLeaksIgnored() {
    if (__lsan_disable) __lsan_disable();
  }
  ~DesktopLeaksIgnored() {
    if (__lsan_enable) __lsan_enable();
  }
  DesktopLeaksIgnored(const DesktopLeaksIgnored&) = delete;
  DesktopLeaksIgnored& operator=(const DesktopLeaksIgnored&) = delete;
};

// Sets an environment variable (nullopt: removes it) for the life of the object.
class DriverTestEnv {
 public:
  DriverTestEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Put(value);
  }
  ~DriverTestEnv() { Put(old_); }
  DriverTestEnv(const DriverTestEnv&) = delete;
  DriverTestEnv& operator=(const DriverTestEnv&) = delete;

 private:
  void Put(const std::optional<std::string>& value) {
    if (value)
      setenv(name_.c_str(), value->c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  std::string name_;
  std::optional<std::string> old_;
};

LRESULT DriverTestProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

// ---- Choosing the driver ----------------------------------------------------------------

class DriverSelection : public ::testing::Test {
 protected:
  void TearDown() override {
    Shutdown();
    ClearShownMessageBoxes();
  }
};

TEST_F(DriverSelection, TheNullDriverServesUntilAnotherIsChosenAndAfterShutdown) {
  Shutdown();
  EXPECT_EQ(CurrentDriver(), DriverKind::kNull);
  EXPECT_TRUE(Initialize(DriverKind::kNull));
  EXPECT_EQ(CurrentDriver(), DriverKind::kNull);
  ASSERT_TRUE(RegisterClassEx({"DRIVER_TEST", DriverTestProc}));
  HWND window = CreateWindowEx("DRIVER_TEST", "headless", WS_CAPTION, 0, 0, 64, 32);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(GetNativeWindow(window));  // nothing on the desktop
}

TEST_F(DriverSelection, AutomaticChoiceIsNullWithoutADisplayOrWhenHeadlessIsAsked) {
  struct Case {
    const char* what;
    std::optional<std::string> headless, display, wayland, videoDriver;
    const char* why;  // the start of the reason; empty when headless was asked for
  };
  const Case cases[] = {
      {"HZ_HEADLESS set", "1", ":0", std::nullopt, std::nullopt, ""},
      {"no display", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
       "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
      {"empty display names", "", "", "", std::nullopt, "no display"},
      {"a display whose video cannot start", std::nullopt, ":0", std::nullopt, "no-such-driver",
       "the display :0 cannot be opened (SDL: "},
      // SDL would take its offscreen video in place of a display it cannot open: the display's
      // own video is asked for, and its failure told.
      {"a display that cannot be opened", std::nullopt, ":987", std::nullopt, std::nullopt,
       "the display :987 cannot be opened (SDL: "},
  };
  DesktopLeaksIgnored sdl;
  for (const Case& c : cases) {
    DriverTestEnv headless("HZ_HEADLESS", c.headless);
    DriverTestEnv display("DISPLAY", c.display);
    DriverTestEnv wayland("WAYLAND_DISPLAY", c.wayland);
    DriverTestEnv video("SDL_VIDEODRIVER", c.videoDriver);
    std::string why = "left over";
    bool unavailable = false;
    EXPECT_EQ(InitializeAuto(&why, &unavailable), DriverKind::kNull) << c.what;
    EXPECT_EQ(CurrentDriver(), DriverKind::kNull) << c.what;
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.what << ": " << why;
    // Only a display that is named but cannot be opened is unavailable.
    EXPECT_EQ(unavailable, std::string_view(c.why).rfind("the display", 0) == 0) << c.what;
    if (c.why[0] == '\0') {
      EXPECT_EQ(why, "") << c.what;
    }
  }
}

// Only a true value of HZ_HEADLESS turns headless on; a false, empty or unknown one leaves the
// choice to the display (here one whose video cannot start, so the reason shows the try).
TEST_F(DriverSelection, HeadlessIsAskedForOnlyByATrueValue) {
  const struct {
    std::optional<std::string> value;
    bool headless;
  } cases[] = {
      {"1", true},      {"true", true}, {"yes", true}, {"TRUE", true},        {"0", false},
      {"false", false}, {"no", false},  {"", false},   {std::nullopt, false}, {"maybe", false},
  };
  DesktopLeaksIgnored sdl;
  DriverTestEnv display("DISPLAY", ":0");
  DriverTestEnv wayland("WAYLAND_DISPLAY", std::nullopt);
  DriverTestEnv video("SDL_VIDEODRIVER", "no-such-driver");
  for (const auto& c : cases) {
    const std::string what = c.value ? "'" + *c.value + "'" : "unset";
    EXPECT_EQ(ReadHeadlessValue(c.value ? c.value->c_str() : nullptr),
              c.value == "maybe" ? std::nullopt : std::optional<bool>(c.headless))
        << what;
    DriverTestEnv headless("HZ_HEADLESS", c.value);
    std::string why = "left over";
    EXPECT_EQ(InitializeAuto(&why), DriverKind::kNull) << what;
    if (c.headless)
      EXPECT_EQ(why, "") << what;
    else
      EXPECT_EQ(why.rfind("the display :0 cannot be opened (", 0), 0u) << what << ": " << why;
  }
}

TEST_F(DriverSelection, ARealDriverThatCannotStartLeavesTheNullDriverAndItsScripts) {
  DriverTestEnv video("SDL_VIDEODRIVER", "no-such-driver");
  DesktopLeaksIgnored sdl;
  EXPECT_FALSE(Initialize(DriverKind::kReal));
  EXPECT_EQ(CurrentDriver(), DriverKind::kNull);
  ScriptMessageBoxAnswers({IDNO});
  EXPECT_EQ(MessageBox(nullptr, "go on?", "caption", MB_YESNO), IDNO);
}

TEST_F(DriverSelection, TheRealDriverGivesWindowsADesktopWindow) {
  // SDL's offscreen video needs no display server.
  DriverTestEnv video("SDL_VIDEODRIVER", "offscreen");
  DesktopLeaksIgnored sdl;
  if (!Initialize(DriverKind::kReal)) GTEST_SKIP() << "SDL has no offscreen video here";
  EXPECT_EQ(CurrentDriver(), DriverKind::kReal);
  ASSERT_TRUE(RegisterClassEx({"DRIVER_TEST", DriverTestProc}));
  HWND window = CreateWindowEx("DRIVER_TEST", "desktop", WS_CAPTION, 0, 0, 64, 32);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(GetNativeWindow(window));
  // Characters come from the driver's own events, not from translation.
  MSG key{window, WM_KEYDOWN, 'A', 0, 0, {}};
  EXPECT_FALSE(TranslateMessage(&key));
  // No popup menus on SDL: nothing is chosen, the popup is still recorded.
  ClearShownPopupMenus();
  EXPECT_EQ(TrackSystemMenu(window, 5, 5), 0u);
  EXPECT_EQ(ShownPopupMenus().size(), 1u);
  ClearShownPopupMenus();
  Shutdown();
  EXPECT_EQ(CurrentDriver(), DriverKind::kNull);
  EXPECT_FALSE(IsWindow(window));
}

// A turn of the wheel reaches the window as the wheel message: the turn in wparam's high word,
// 120 a notch and positive away from the user, no position (the toolkit keeps the last move's).
TEST_F(DriverSelection, TheRealDriverPostsAWheelTurnAsTheWheelMessage) {
  DriverTestEnv video("SDL_VIDEODRIVER", "offscreen");
  DesktopLeaksIgnored sdl;
  if (!Initialize(DriverKind::kReal)) GTEST_SKIP() << "SDL has no offscreen video here";
  ASSERT_TRUE(RegisterClassEx({"DRIVER_TEST", DriverTestProc}));
  HWND window = CreateWindowEx("DRIVER_TEST", "wheel", WS_CAPTION, 0, 0, 64, 32);
  ASSERT_NE(window, nullptr);
  const NativeWindow native = GetNativeWindow(window);
  ASSERT_TRUE(native);
  for (const int notches : {-1, 2}) {
    ASSERT_TRUE(QueueWheelTurn(native, notches));
    std::vector<MSG> wheels;
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
      if (msg.message == WM_MOUSEWHEEL) wheels.push_back(msg);
    ASSERT_EQ(wheels.size(), 1u) << notches;
    EXPECT_EQ(wheels[0].hwnd, window);
    EXPECT_EQ(std::int16_t(std::uint32_t(wheels[0].wParam) >> 16), 120 * notches);
    EXPECT_EQ(wheels[0].lParam, 0);
  }
  Shutdown();
}

// ---- The layer's calls reach the driver -------------------------------------------------

// What the scripted driver saw, kept outside it so that a test reads it after the layer has
// ended the driver.
struct DriverTestLog {
  std::vector<std::string> calls;
  bool ended = false;
};

std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// A driver whose desktop is a script: events to post at the next pump, a cursor, a screen,
// a popup choice and a message-box answer. Windows titled "refused" are refused.
class ScriptedDriver final : public Driver {
 public:
  explicit ScriptedDriver(DriverTestLog* log) : log_(log) {}
  ~ScriptedDriver() override { log_->ended = true; }

  DriverKind Kind() const override { return DriverKind::kReal; }
  bool CreateWindow(HWND, const std::string& title, const RECT& rect) override {
    Note("create " + title + " " + RectText(rect));
    return title != "refused";
  }
  void DestroyWindow(HWND) override { Note("destroy"); }
  void Show(HWND, int command) override { Note("show " + std::to_string(command)); }
  void Place(HWND, const RECT& rect, bool move, bool size) override {
    Note("place " + RectText(rect) + (move ? " move" : "") + (size ? " size" : ""));
  }
  void SetTitle(HWND, const std::string& title) override { Note("title " + title); }
  NativeWindow NativeWindowOf(HWND) const override { return NativeWindow{nativeWindow}; }
  void PumpEvents() override {
    for (const MSG& m : events) PostMessage(m.hwnd, m.message, m.wParam, m.lParam);
    events.clear();
  }
  void WaitForEvents(DWORD milliseconds) override { Note("wait " + std::to_string(milliseconds)); }
  bool PostsCharacters() const override { return true; }
  POINT CursorPos() const override { return cursor; }
  void MoveCursor(POINT screen) override { cursor = screen; }
  void ShowCursor(HCURSOR cursor) override { Note(cursor ? "cursor" : "no cursor"); }
  bool WorkArea(RECT* rect) const override {
    *rect = RECT{0, 0, 800, 560};
    return true;
  }
  bool MonitorRect(RECT* rect) const override {
    *rect = RECT{0, 0, 800, 600};
    return true;
  }
  bool DisplayMode(DWORD index, DEVMODE* mode) const override {
    if (index > 0) return false;
    *mode = DEVMODE{16, 800, 600, 75};
    return true;
  }
  bool CurrentDisplayMode(DEVMODE* mode) const override { return DisplayMode(0, mode); }
  UINT TrackPopupMenu(HWND, POINT at, const std::vector<SystemMenuItem>& items) override {
    Note("popup " + std::to_string(at.x) + "," + std::to_string(at.y) + " of " +
         std::to_string(items.size()));
    return popupChoice;
  }
  int ShowMessageBox(HWND, const std::string& text, const std::string&, UINT) override {
    Note("box " + text);
    return IDCANCEL;
  }
  bool GetTextInput(HWND) const override { return textInput; }
  void SetTextInput(HWND, bool open) override { textInput = open; }

  std::vector<MSG> events;
  POINT cursor{300, 200};
  UINT popupChoice = 0;
  bool textInput = false;
  void* nativeWindow = &events;  // any address stands for a desktop window

 private:
  void Note(std::string call) { log_->calls.push_back(std::move(call)); }
  DriverTestLog* log_;
};

class WindowDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto driver = std::make_unique<ScriptedDriver>(&log_);
    driver_ = driver.get();
    Initialize(std::move(driver));
    ClearShownMessageBoxes();
    ClearShownPopupMenus();
    ASSERT_TRUE(RegisterClassEx({"DRIVER_TEST", DriverTestProc}));
    window_ = CreateWindowEx("DRIVER_TEST", "main", WS_CAPTION, 10, 20, 640, 480);
    ASSERT_NE(window_, nullptr);
    log_.calls.clear();
  }
  void TearDown() override {
    Shutdown();
    ClearShownMessageBoxes();
    ClearShownPopupMenus();
  }
  DriverTestLog log_;
  ScriptedDriver* driver_ = nullptr;  // the layer's until Shutdown
  HWND window_ = nullptr;
};

TEST_F(WindowDriverTest, WindowsAreMadeChangedAndDestroyedThroughTheDriver) {
  EXPECT_EQ(CurrentDriver(), DriverKind::kReal);
  EXPECT_EQ(GetNativeWindow(window_).handle, driver_->nativeWindow);
  EXPECT_FALSE(GetNativeWindow(reinterpret_cast<HWND>(0x1234)));
  SetWindowPos(window_, 50, 60, 0, 0, true, false);
  SetWindowPos(window_, 0, 0, 320, 240, false, true);
  ShowWindow(window_, SW_SHOWNORMAL);
  SetWindowText(window_, "renamed");
  DestroyWindow(window_);
  EXPECT_EQ(log_.calls,
            (std::vector<std::string>{"place 50,60,690,540 move", "place 50,60,370,300 size",
                                      "show 1", "title renamed", "destroy"}));
}

TEST_F(WindowDriverTest, AWindowTheDriverRefusesDoesNotExist) {
  EXPECT_EQ(CreateWindowEx("DRIVER_TEST", "refused", WS_CAPTION, 1, 2, 3, 4), nullptr);
  EXPECT_EQ(log_.calls, std::vector<std::string>{"create refused 1,2,4,6"});
  EXPECT_EQ(FindWindow("DRIVER_TEST", "refused"), nullptr);
}

TEST_F(WindowDriverTest, PeekTakesTheDriversEventsWithItsCursor) {
  driver_->events.push_back(MSG{window_, WM_LBUTTONDOWN, MK_LBUTTON, 0x00050004, 0, {}});
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(msg.lParam, 0x00050004);
  EXPECT_EQ(msg.pt.x, 300);
  EXPECT_EQ(msg.pt.y, 200);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  ASSERT_TRUE(SetCursorPos(7, 8));
  POINT p;
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(driver_->cursor.x, 7);
  EXPECT_EQ(p.y, 8);
}

TEST_F(WindowDriverTest, OnlyAnEmptyQueueWaitsForTheDriver) {
  WaitForEvents(40);
  PostMessage(window_, WM_PAINT, 0, 0);
  WaitForEvents(50);
  EXPECT_EQ(log_.calls, std::vector<std::string>{"wait 40"});
}

TEST_F(WindowDriverTest, ADriverThatPostsCharactersGetsNoTranslatedOnes) {
  MSG key{window_, WM_KEYDOWN, 'A', 0, 0, {}};
  EXPECT_FALSE(TranslateMessage(&key));
  EXPECT_EQ(PendingMessageCount(), 0u);
}

TEST_F(WindowDriverTest, QuestionsAreAnsweredByTheDriverAndRecorded) {
  ScriptMessageBoxAnswers({IDYES});  // a script of the null driver: not this one's
  EXPECT_EQ(MessageBox(window_, "sure?", "caption", MB_YESNO), IDCANCEL);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].answer, IDCANCEL);
  // The layer never lets a greyed item be chosen, whatever the driver answers.
  EnableSystemMenuItem(window_, SC_CLOSE, false);
  driver_->popupChoice = SC_CLOSE;
  EXPECT_EQ(TrackSystemMenu(window_, 30, 40), 0u);
  driver_->popupChoice = SC_MINIMIZE;
  EXPECT_EQ(TrackSystemMenu(window_, 31, 41), UINT(SC_MINIMIZE));
  EXPECT_EQ(TrackSystemMenu(reinterpret_cast<HWND>(0x1234), 0, 0), 0u);
  ASSERT_EQ(ShownPopupMenus().size(), 2u);
  EXPECT_EQ(ShownPopupMenus()[0].choice, 0u);
  EXPECT_EQ(ShownPopupMenus()[1].choice, UINT(SC_MINIMIZE));
  EXPECT_EQ(log_.calls,
            (std::vector<std::string>{"box sure?", "popup 30,40 of 6", "popup 31,41 of 6"}));
}

TEST_F(WindowDriverTest, ScreenCursorAndInputMethodComeFromTheDriver) {
  SetNullScreen({0, 0, 1, 1}, {0, 0, 1, 1}, {});  // a script of the null driver
  RECT r;
  ASSERT_TRUE(GetWorkArea(&r));
  EXPECT_EQ(RectText(r), "0,0,800,560");
  ASSERT_TRUE(GetMonitorRect(&r));
  EXPECT_EQ(RectText(r), "0,0,800,600");
  DEVMODE mode;
  ASSERT_TRUE(GetCurrentDisplaySettings(&mode));
  EXPECT_EQ(mode.dmBitsPerPel, 16u);
  EXPECT_TRUE(EnumDisplaySettings(0, &mode));
  EXPECT_FALSE(EnumDisplaySettings(1, &mode));
  EXPECT_FALSE(GetWorkArea(nullptr));

  SetCursor(nullptr);
  SetCursor(LoadCursor(IDC_ARROW));
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"no cursor", "cursor"}));

  EXPECT_FALSE(ImmGetOpenStatus(window_));
  EXPECT_TRUE(ImmSetOpenStatus(window_, true));
  EXPECT_TRUE(driver_->textInput);
  EXPECT_TRUE(ImmGetOpenStatus(window_));
  EXPECT_FALSE(ImmGetOpenStatus(reinterpret_cast<HWND>(0x1234)));
}

TEST_F(WindowDriverTest, ShutdownEndsTheDriverAndTheNullDriverServesAfter) {
  Shutdown();
  EXPECT_TRUE(log_.ended);
  EXPECT_EQ(CurrentDriver(), DriverKind::kNull);
  EXPECT_FALSE(IsWindow(window_));
  ScriptMessageBoxAnswers({IDNO});
  EXPECT_EQ(MessageBox(nullptr, "again?", "caption", MB_YESNO), IDNO);
}

// ---- The null driver --------------------------------------------------------------------

TEST(NullWindowDriver, ScriptsBelongToTheDriverInUseAndStartAfreshWithIt) {
  Initialize(DriverKind::kNull);
  ScriptMessageBoxAnswers({IDNO});
  SetNullScreen({0, 0, 640, 480}, {0, 0, 640, 440}, {{32, 640, 480, 60}});
  Initialize(DriverKind::kNull);
  EXPECT_EQ(MessageBox(nullptr, "go on?", "caption", MB_YESNO), IDYES);
  RECT r;
  ASSERT_TRUE(GetMonitorRect(&r));
  EXPECT_EQ(RectText(r), "0,0,1920,1080");
  Shutdown();
  ClearShownMessageBoxes();
}

TEST(NullWindowDriver, WaitingSleepsTheTimeOutUnlessMessagesWait) {
  Initialize(DriverKind::kNull);
  ASSERT_TRUE(RegisterClassEx({"DRIVER_TEST", DriverTestProc}));
  HWND window = CreateWindowEx("DRIVER_TEST", "headless", WS_CAPTION, 0, 0, 64, 32);
  ASSERT_NE(window, nullptr);
  os::EnableTestClock(os::TestClockMode::AutoAdvance, 0);
  WaitForEvents(250);
  EXPECT_EQ(os::TestClockNow(), 250'000'000u);
  PostMessage(window, WM_PAINT, 0, 0);
  WaitForEvents(250);
  EXPECT_EQ(os::TestClockNow(), 250'000'000u);
  os::DisableTestClock();
  Shutdown();
}

}  // namespace
}  // namespace plat::win
