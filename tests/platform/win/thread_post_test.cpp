/*
 * Checks that a message posted from another thread takes its place in the window layer's ordinary
 * queue, and that execution state requests are recorded. The fixture starts the layer on the null
 * driver and makes one plain window, which its teardown destroys before shutting the layer down.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/win/window.h"

namespace plat::win {
namespace {

class ThreadPostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Initialize(plat::DriverKind::kNull);
    WNDCLASSEX wc;
    wc.className = "thread_post_test";
    wc.wndProc = DefWindowProc;
    RegisterClassEx(wc);
    window_ = CreateWindowEx("thread_post_test", "t", 0, 0, 0, 64, 48);
  }
  void TearDown() override {
    DestroyWindow(window_);
    Shutdown();
  }
  HWND window_ = nullptr;
};

TEST_F(ThreadPostTest, AMessagePostedOnAnotherThreadJoinsTheQueueBehindWhatIsThere) {
  PostMessage(window_, WM_USER + 1, 0, 0);
  std::thread other([this] { EXPECT_TRUE(PostMessageFromAnyThread(window_, WM_USER + 13, 0, 9)); });
  // Joining before the first peek fixes the order: WM_USER + 1 was queued first, WM_USER + 13
  // second.
  other.join();
  MSG first;
  MSG second;
  ASSERT_TRUE(PeekMessage(&first, nullptr, 0, 0, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(&second, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(first.message, WM_USER + 1);
  EXPECT_EQ(second.message, WM_USER + 13);
  EXPECT_EQ(second.lParam, 9);
  EXPECT_FALSE(PostMessageFromAnyThread(nullptr, WM_USER, 0, 0));
}

TEST_F(ThreadPostTest, AMessageOfAWindowGoneMeanwhileIsDropped) {
  ASSERT_TRUE(PostMessageFromAnyThread(window_, WM_USER + 13, 0, 0));
  DestroyWindow(window_);
  MSG m;
  // The filter looks for the posted message alone, so anything else that destroying the window may
  // have queued cannot affect the result.
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER + 13, WM_USER + 13, PM_REMOVE));
  // Gives the teardown a live window to destroy again.
  window_ = CreateWindowEx("thread_post_test", "t", 0, 0, 0, 64, 48);
}

TEST_F(ThreadPostTest, ExecutionStateRequestsAreRecordedAndTheContinuousOnesKept) {
  ClearExecutionStateRequests();
  const DWORD before = SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED);
  // Each call returns the continuous state in force before it. This request lacks ES_CONTINUOUS,
  // so it is recorded but leaves that state alone, and the next call still returns the display
  // request.
  EXPECT_EQ(SetThreadExecutionState(ES_SYSTEM_REQUIRED), ES_CONTINUOUS | ES_DISPLAY_REQUIRED);
  EXPECT_EQ(SetThreadExecutionState(before), ES_CONTINUOUS | ES_DISPLAY_REQUIRED);
  EXPECT_EQ(ExecutionStateRequests(),
            (std::vector<DWORD>{ES_CONTINUOUS | ES_DISPLAY_REQUIRED, ES_SYSTEM_REQUIRED, before}));
}

}  // namespace
}  // namespace plat::win
