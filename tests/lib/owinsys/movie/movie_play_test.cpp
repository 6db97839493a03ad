/*
 * Checks the player at three depths: its helpers against tables, its input rule by handing
 * messages straight to OnOwnerMessage, and whole play_view runs on a clip written to disk for the
 * test. The fixture creates the application and installs a known frame function and message hook,
 * so a run can be judged by whether both are back afterwards. play_view holds the test's thread
 * until the movie is over, so in the runs that play, a second thread has to move the manual clock.
 * What happened in between is read from the environment's log, where the expected lines must come
 * in order.
 */
#include "lib/owinsys/movie/movie_play.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/movie/movie_clip_builder.h"
#include "lib/owinsys/file/file_object.h"
#include "platform/fs/drives.h"
#include "platform/os/clock.h"
#include "platform/os/thread.h"
#include "tests/lib/owinsys/app/app_fixture.h"

namespace {

namespace win = plat::win;

TEST(MoviePlayNames, EachEventCodeGivesItsNameAndALineFeed) {
  struct Case {
    plat::movie::LONG code;
    const char* text;
  };
  // The last three codes are not known to GetEventName, and their shared fallback text has no line
  // feed, unlike the names.
  const Case cases[] = {
      {1, "EC_COMPLETE\n"},      {3, "EC_ERRORABORT\n"},     {14, "EC_PAUSED\n"},
      {31, "EC_DEVICE_LOST\n"},  {36, "EC_STEP_COMPLETE\n"}, {80, "EC_GRAPH_CHANGED\n"},
      {4, "不明なエラーコード"}, {15, "不明なエラーコード"}, {999, "不明なエラーコード"},
  };
  for (const Case& c : cases) {
    // The text already in the string must survive: the name is appended to it, not put in its
    // place.
    std::string out = "> ";
    movie_play::GetEventName(c.code, out);
    EXPECT_EQ(out, std::string("> ") + c.text) << c.code;
  }
}

TEST(MoviePlayNames, CenterRectPutsTheInnerSizeInTheMiddleOfTheOuter) {
  struct Case {
    CRect outer, inner, expected;
  };
  // Only the inner size counts, not its position. In the second row the inner rectangle is 50 x
  // 100 at (7, 7) and the outer is 200 x 200 at (100, 50), so left is 100 + (200 - 50) / 2 = 175
  // and top is 50 + (200 - 100) / 2 = 100. An inner size larger than the outer gives negative
  // offsets: (640 - 800) / 2 = -80.
  const Case cases[] = {
      {{0, 0, 1280, 720}, {0, 0, 960, 720}, {160, 0, 1120, 720}},
      {{100, 50, 300, 250}, {7, 7, 57, 107}, {175, 100, 225, 200}},
      {{0, 0, 640, 480}, {0, 0, 800, 600}, {-80, -60, 720, 540}},
  };
  for (const Case& c : cases) {
    const CRect r = movie_play::CenterRect(c.outer, c.inner);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

TEST(MoviePlayInput, SpaceOrEnterReleasedAndButtonsPressedRequestTheStop) {
  struct Case {
    UINT message;
    WPARAM wParam;
    bool stops;
  };
  // Keys count when released and mouse buttons when pressed, so each accepted input is paired with
  // its opposite half, which must do nothing.
  const Case cases[] = {
      {win::WM_KEYUP, win::VK_SPACE, true},    {win::WM_KEYUP, win::VK_RETURN, true},
      {win::WM_KEYDOWN, win::VK_SPACE, false}, {win::WM_KEYUP, win::VK_ESCAPE, false},
      {win::WM_LBUTTONDOWN, 0, true},          {win::WM_RBUTTONDOWN, 0, true},
      {win::WM_LBUTTONUP, 0, false},           {win::WM_MOUSEMOVE, 0, false},
  };
  for (const Case& c : cases) {
    // Each row gets a new player, so a stop requested by one row cannot carry over into the next.
    movie_play player;
    player.OnOwnerMessage(c.message, c.wParam, 0);
    EXPECT_EQ(player.StopRequested(), c.stops) << c.message << " " << c.wParam;
  }
}

// The manual clock, moved 50 ms whenever the given thread sleeps on it (the player's message
// step sleeps 50 ms a pass), so the movie advances a pass at a time however loaded the
// machine is.
class MoviePlayClockStepper {
 public:
  explicit MoviePlayClockStepper(plat::os::DWORD tid)
      : thread_([this, tid] {
          while (!done_) {
            // When no sleeper turns up the wait returns false and the loop looks at done_ again,
            // which lets the destructor's join finish once the player has stopped sleeping.
            if (plat::os::WaitForTestClockSleeper(tid, 10)) plat::os::AdvanceTestClockMs(50);
          }
        }) {}
  // The thread is joined here, before the members go, because its loop uses done_ and the test
  // clock up to its last pass.
  ~MoviePlayClockStepper() {
    done_ = true;
    thread_.join();
  }
  // The thread's lambda holds this object's address, so the object has to stay where it was built.
  MoviePlayClockStepper(const MoviePlayClockStepper&) = delete;
  MoviePlayClockStepper& operator=(const MoviePlayClockStepper&) = delete;

 private:
  // Members are built in this order: the manual clock and the flag must exist before thread_
  // starts running the lambda that uses them.
  plat::os::ScopedTestClock clock_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// Does nothing of its own; the tests only compare its address to see which hook is installed.
LRESULT MoviePlayTestHook(HWND, UINT, WPARAM, LPARAM) { return 0; }
void MoviePlayTestFrame(MSG* msg) { DefaultFrame(msg); }

class MoviePlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(app_.Create(nullptr, 0), 0);
    app_.m_active = true;
    app_.m_activated = true;
    app_.m_frame_func = MoviePlayTestFrame;
    app_.SetMessageHook(MoviePlayTestHook);
    // Six frames at 30 a second last 200 ms, which is four of the stepper's 50 ms moves.
    fixtures::MovieClipDesc desc;
    desc.frames = 6;
    desc.tone_hz = 500.0;
    clip_ = (env_.Root() / "clip.wmv").string();
    ASSERT_TRUE(fixtures::WriteMovieClip(clip_, desc));
    app_test::DrainMessages();
  }
  void TearDown() override { app_.Destroy(); }
  // Whether every line appears in the process log, in this order.
  static ::testing::AssertionResult InOrder(const std::string& log,
                                            const std::vector<std::string>& lines) {
    // The search resumes behind each match, so other text may lie between the lines, but a line
    // listed twice must also be logged twice. With the log "a b", the list {"b", "a"} fails: after
    // "b" is found, no "a" follows.
    size_t at = 0;
    for (const std::string& line : lines) {
      const size_t found = log.find(line, at);
      if (found == std::string::npos) {
        return ::testing::AssertionFailure() << "\"" << line << "\" missing or out of order in\n"
                                             << log;
      }
      at = found + line.size();
    }
    return ::testing::AssertionSuccess();
  }

  app_test::HeadlessEnvironment env_;
  od3d_app app_;
  std::string clip_;
};

TEST_F(MoviePlayTest, PlaysTheClipToItsEndLogsEachStepAndPutsTheHooksBack) {
  // Takes this thread's id because play_view runs, and sleeps, on this thread.
  MoviePlayClockStepper clock(plat::os::GetCurrentThreadId());
  const win::RECT target{0, 0, 640, 480};
  movie_play player;
  EXPECT_TRUE(player.play_view(app_.m_hwnd, clip_.c_str(), false, &target));
  EXPECT_EQ(player.GetState(), movie_play::kStopped);
  EXPECT_EQ(app_.m_frame_func, &MoviePlayTestFrame);
  // SetMessageHook returns the hook it replaces, so installing the test's hook once more reveals
  // which one the player left behind.
  EXPECT_EQ(app_.SetMessageHook(MoviePlayTestHook), &MoviePlayTestHook);
  EXPECT_TRUE(InOrder(env_.Log(), {"movie_play::play_view\n", "movie_play::initialize ok \n",
                                   "OpenFile " + clip_ + " \n", "ReInit2 \n", "movie_play::run!!\n",
                                   "movie_play::init_view_mode ok \n", "ReInit1 \n",
                                   "FilterInfo[0]:", " Pin[ 0: 0]\n Name:", "terminate ...OK\n"}));
  EXPECT_EQ(env_.Log().find("DX_ERROR"), std::string::npos) << env_.Log();
  std::string folder;
  app_.GetUserFolder(folder);
  std::string native;
  // The folder is a Windows path, so it is turned into the host's form before std::filesystem can
  // look for the file.
  ASSERT_EQ(plat::fs::ToNativePath(folder + "\\MOVIELOG.TXT", &native),
            plat::fs::SysError::Success);
  EXPECT_TRUE(std::filesystem::exists(native)) << native;
}

TEST_F(MoviePlayTest, ASkippableMovieStopsAtSpaceReleased) {
  MoviePlayClockStepper clock(plat::os::GetCurrentThreadId());
  fixtures::MovieClipDesc desc;
  desc.frames = 300;  // ten seconds: the key comes long before the end
  const std::string long_clip = (env_.Root() / "long.wmv").string();
  ASSERT_TRUE(fixtures::WriteMovieClip(long_clip, desc));
  // Posted before playback starts, so the key is already waiting in the queue when the player
  // first reads its messages.
  win::PostMessage(app_.m_hwnd, win::WM_KEYUP, win::VK_SPACE, 0);
  const win::RECT target{0, 0, 64, 48};
  movie_play player;
  player.SetKeepAspect(true);
  // The third argument makes the movie skippable. A skipped movie still counts as a success. The
  // clock limit below, 100'000'000 ns, is 100 ms or two moves of the stepper.
  EXPECT_TRUE(player.play_view(app_.m_hwnd, long_clip.c_str(), true, &target));
  EXPECT_FALSE(player.StopRequested());  // terminate clears it
  // The key is taken in the first pass: the movie's ten seconds never ran.
  EXPECT_LE(plat::os::TestClockNow(), 100'000'000u);
  EXPECT_TRUE(InOrder(env_.Log(), {"movie_play::init_view_mode ok \n", "terminate ...OK\n"}));
}

TEST_F(MoviePlayTest, AMissingFileFailsAfterTheRenderErrorAndLeavesTheHooks) {
  const std::string missing = (env_.Root() / "missing.wmv").string();
  movie_play player;
  EXPECT_FALSE(player.play_view(app_.m_hwnd, missing.c_str(), true, nullptr));
  EXPECT_EQ(app_.m_frame_func, &MoviePlayTestFrame);
  EXPECT_EQ(app_.SetMessageHook(MoviePlayTestHook), &MoviePlayTestHook);
  EXPECT_TRUE(InOrder(env_.Log(), {"OpenFile " + missing + " \n", " RenderFile error",
                                   "play_view::init_view_mode Error!!\n", "terminate ...OK\n"}));
  // The run is never announced, so the failure came before playback began; that is also why this
  // test needs no clock stepper.
  EXPECT_EQ(env_.Log().find("movie_play::run!!"), std::string::npos);
}

}  // namespace
