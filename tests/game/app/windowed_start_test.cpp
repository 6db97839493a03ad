// The game in a real window: Xvfb as the display, the real window and graphics drivers;
// skipped where Xvfb is not installed.
#include <EGL/egl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/gfx/graphics_device.h"
#include "fixtures/map/demo_stage_data.h"
#include "fixtures/msg/demo_messages.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/map/map_data_files.h"
#include "game/app/hazu07app.h"
#include "game/save/system_config.h"
#include "lib/owinsys/app/config.h"
#include "platform/fs/drives.h"
#include "platform/gfx9/device.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/win/window.h"
#include "tests/platform/gfx9/backends.h"
#include "tests/support/virtual_display.h"

// The leak checker of sanitized builds; absent otherwise.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));
extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace {

namespace win = plat::win;

bool XvfbInstalled() { return access("/usr/bin/Xvfb", X_OK) == 0; }

class WindowedStart : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    // The leak check runs now, before the desktop and OpenGL libraries start their threads,
    // and not again at exit: stopping the world at exit with the OpenGL driver's threads
    // alive sometimes crashes the leak checker's tracer.
    if (__lsan_do_leak_check) __lsan_do_leak_check();
    // The desktop libraries' display and desktop-bus connections keep blocks for the life of
    // the process.
    if (__lsan_disable) __lsan_disable();
    leakCheckOff_ = true;
    root_ = std::filesystem::temp_directory_path() / ("hz_windowed_" + std::to_string(getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "home" / "Documents");
    ASSERT_TRUE(
        fixtures::WriteUiResourceArchives((root_ / "data").string(), fixtures::WithDemoStage()));
    ASSERT_TRUE(fixtures::WriteDemoMapData((root_ / "data").string()));
    ASSERT_TRUE(fixtures::WriteDemoMessageData((root_ / "data").string()));
    xvfb_ = hz_test::StartVirtualDisplay();
    ASSERT_GT(xvfb_.pid, 0);
    ASSERT_FALSE(xvfb_.name.empty()) << "Xvfb did not start";
    setenv("DISPLAY", xvfb_.name.c_str(), 1);
    unsetenv("HZ_HEADLESS");
    setenv("HOME", (root_ / "home").c_str(), 1);
    plat::registry::SetStorePath(plat::registry::Root::CurrentUser, (root_ / "user.reg").string());
    plat::registry::SetDword(plat::registry::Root::CurrentUser,
                             "software\\BelduOrva\\HAZU07ZV_EN\\CONFIG", "CPU_CHECK", 0);
    plat::shell::SetLockFolder(root_.string());
    od3d_config::Instance() = od3d_config{};
    od3d_config::Instance().width = 1280;
    od3d_config::Instance().height = 720;
  }
  void TearDown() override {
    win::Shutdown();
    hz_test::StopVirtualDisplay(xvfb_);
    plat::registry::SetStorePath(plat::registry::Root::CurrentUser, "");
    plat::shell::SetLockFolder("");
    if (!root_.empty()) std::filesystem::remove_all(root_);
    if (leakCheckOff_ && __lsan_enable) __lsan_enable();
  }
  bool leakCheckOff_ = false;
  std::filesystem::path root_;
  hz_test::VirtualDisplay xvfb_;
};

TEST_F(WindowedStart, WindowShowsFramesSavesTheClearColourAndClosesWithZero) {
  ASSERT_TRUE(win::Initialize(plat::DriverKind::kReal));
  // The clear colour is looked at: the stage's post effects, whose last pass covers the whole
  // back buffer, stay off.
  CSystemConfig::GetInstance().GetOptions().SetFlag(option_flag::kPostEffects, false);
  hazu07app app;
  app.SetDataFolder(plat::fs::ToWindowsPath((root_ / "data").string()) + "\\");
  app.SetQuitAfterFrames(20);
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  ASSERT_TRUE(win::GetNativeWindow(app.GetWindow()));
  app.m_background_colour = 0xFF336699u;  // red 0x99, green 0x66, blue 0x33
  app.m_f9_enabled = true;
  win::SetKeyDown(win::VK_F9, true);
  EXPECT_EQ(app.MainLoop(), 0);  // the frame limit closes the window as its close box does
  win::SetKeyDown(win::VK_F9, false);
  EXPECT_EQ(app.DrawnFrames(), 20u);
  app.Destroy();
  std::filesystem::path bmp = root_ / "home" / "Documents" / "BelduOrva" / "HAZU07ZV_EN" /
                              "SCREENSHOT" / "HAZU07ZV_EN_0000.BMP";
  std::ifstream in(bmp, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(bytes.size(), 60u);
  uint32_t offset = bytes[10] | (bytes[11] << 8);
  EXPECT_EQ(bytes[offset + 0], 0x33);
  EXPECT_EQ(bytes[offset + 1], 0x66);
  EXPECT_EQ(bytes[offset + 2], 0x99);
}

// A headless start drawing on EGL ends without leaving its context current on the thread:
// GLX makes no context current where another API's is, and a window's start later in the same
// process gets its own.
TEST_F(WindowedStart, AWindowDrawsAfterAHeadlessStartOnEglInTheSameProcess) {
  const std::string data = plat::fs::ToWindowsPath((root_ / "data").string()) + "\\";
  ASSERT_TRUE(win::Initialize(plat::DriverKind::kNull));
  {
    hazu07app headless;
    headless.SetDataFolder(data);
    headless.SetHeadlessGraphics(plat::DriverKind::kReal);
    headless.SetQuitAfterFrames(2);
    ASSERT_EQ(headless.Create(nullptr, 0), 0);
    const bool drawsOnEgl =
        obgl::CDX9GraphicsDevice::GetDevice()->D3DDevice()->GetBackend().Rasterizes();
    EXPECT_EQ(headless.MainLoop(), 0);
    headless.Destroy();
    if (!drawsOnEgl) {
      gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
      GTEST_SKIP() << "no EGL surfaceless context";
    }
  }
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
  win::Shutdown();
  ASSERT_TRUE(win::Initialize(plat::DriverKind::kReal));
  hazu07app app;
  app.SetDataFolder(data);
  app.SetQuitAfterFrames(2);
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  EXPECT_EQ(app.MainLoop(), 0);
  EXPECT_EQ(app.DrawnFrames(), 2u);
  app.Destroy();
}

// A test process that dies without stopping its virtual display takes the server with it.
TEST(VirtualDisplayTest, TheServerEndsWhenItsTestProcessDies) {
  if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t test = fork();
  ASSERT_GE(test, 0);
  if (test == 0) {
    close(report[0]);
    const hz_test::VirtualDisplay display = hz_test::StartVirtualDisplay();
    const pid_t server = display.name.empty() ? -1 : display.pid;
    (void)!write(report[1], &server, sizeof server);
    _exit(0);  // dies without stopping it
  }
  close(report[1]);
  pid_t server = -1;
  ASSERT_EQ(read(report[0], &server, sizeof server), static_cast<ssize_t>(sizeof server));
  close(report[0]);
  waitpid(test, nullptr, 0);
  ASSERT_GT(server, 0) << "Xvfb did not start";
  // Gone, or a zombie waiting for whoever adopted it. Generous: the server needs only a
  // moment to take its signal.
  const auto ended = [server] {
    if (kill(server, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(server) + "/stat");
    std::string pid, name, state;
    stat >> pid >> name >> state;
    return state == "Z";
  };
  bool gone = false;
  for (int tries = 0; tries < 600 && !gone; ++tries) {
    gone = ended();
    if (!gone) usleep(50'000);
  }
  if (!gone) kill(server, SIGKILL);
  EXPECT_TRUE(gone);
}

}  // namespace
