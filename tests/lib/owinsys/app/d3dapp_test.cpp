/*
 * Exercises od3d_app from start to teardown in a headless environment, judging it by the log, the
 * message boxes shown and the messages left in the queue. The start tests change the machine,
 * screen, driver or instance lock before calling Create, because the outcome is decided there. The
 * window procedure tests share a fixture whose app is already created and whose queue is empty.
 * The overlay tests hand the app objects that write to a journal, so the order of their
 * destruction can be compared line by line.
 */
#include "lib/owinsys/app/d3dapp.h"

#include <gtest/gtest.h>

#include "engine/core/resource.h"
#include "engine/core/system.h"
#include "lib/owinsys/app/app_messages.h"
#include "lib/owinsys/app/d3d_system.h"
#include "platform/os/clock.h"
#include "platform/text/code_page.h"
#include "tests/lib/owinsys/app/app_fixture.h"

namespace {

using namespace app_test;
namespace win = plat::win;

// The overrides only record their calls, so a test can see that forced full screen was reported
// and read the history of sound switches, newest at back().
class TestApp : public od3d_app {
 public:
  bool forced = false;
  std::vector<bool> soundActive;
  void OnForceFullScreen() override { forced = true; }
  void SetSoundActive(bool active) override { soundActive.push_back(active); }
};

TEST(AppStart, HeadlessCreateLogsTheStepsInOrder) {
  HeadlessEnvironment env;
  TestApp app;
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  EXPECT_TRUE(app.IsReady());
  std::string log = env.Log();
  size_t info = log.find("DLL System Version");
  size_t initApp = log.find("od3dapp::InitApp..ok");
  size_t initDevice = log.find("od3dapp::InitDevice..ok");
  size_t create = log.find("od3dapp::Create..ok");
  ASSERT_NE(info, std::string::npos);
  // npos is the largest size_t, so a missing middle step would fail the comparisons below: with
  // create known to be found, info < initApp < initDevice < create holds only if all four lines
  // are present.
  ASSERT_NE(create, std::string::npos);
  EXPECT_LT(info, initApp);
  EXPECT_LT(initApp, initDevice);
  EXPECT_LT(initDevice, create);
  EXPECT_EQ(Count(log, "DX_ERROR "), 0u);
  EXPECT_TRUE(win::ShownMessageBoxes().empty());
  // The log is UTF-8 throughout: the framework's code page 932 heading and marks of the
  // display-mode list included.
  EXPECT_EQ(plat::text::Utf16ToUtf8(plat::text::Utf8ToUtf16(log)), log);
  const std::u8string_view heading = u8"変更可能な画面モード\n";
  const std::u8string_view current = u8"ﾉ  1920 * 1080 True Color(32bit)\n";
  const std::u8string_view other = u8"    1280ﾆ 720 True Color(32bit)\n";
  for (std::u8string_view line : {heading, current, other})
    EXPECT_NE(log.find(std::string(line.begin(), line.end())), std::string::npos);
  app.Destroy();
}

// The survey asks for the HAL and the reference device type: the device layer's default
// profile answers both, so a start logs no device error; an adapter without the reference
// type still gives the survey's one error line.
TEST(AppStart, AdapterSurveyAsksForBothDeviceTypes) {
  for (bool offersReference : {true, false}) {
    SCOPED_TRACE(offersReference);
    HeadlessEnvironment env;
    gfx9::MachineProfile profile = gfx9::DefaultMachineProfile();
    profile.adapters[0].offers_ref = offersReference;
    InstallRecordingDriver(profile);
    TestApp app;
    ASSERT_EQ(app.Create(nullptr, 0), 0);
    std::string log = env.Log();
    EXPECT_EQ(Count(log, "\n Adapter:Generic adapter:Driver:gfx9\n"), 1u);
    const size_t errors = offersReference ? 0u : 1u;
    EXPECT_EQ(Count(log, "DX_ERROR ..\\lib\\owinsys\\d3d_enumeration:(423) GetDeviceCaps error!"),
              errors);
    EXPECT_EQ(Count(log, "DX_ERROR "), errors);
    app.Destroy();
  }
}

TEST(AppStart, AnotherHolderOfTheInstanceLockRefusesStart) {
  HeadlessEnvironment env;
  plat::shell::InstanceLock other;
  // This holder lives to the end of the test, so the lock stays taken for the whole of Create. The
  // name has to be the one the app asks for, or Create would start normally.
  ASSERT_EQ(other.Acquire("Global\\APP_MUTEX_NAME"), plat::shell::InstanceLock::Result::Acquired);
  TestApp app;
  EXPECT_EQ(app.Create(nullptr, 0), gfx9::E_FAIL);
  ASSERT_EQ(win::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(win::ShownMessageBoxes()[0].text, FrameworkText(GetAppMessage(2)));
  // GetAppMessage gives code page 932 bytes while the box text is UTF-8. Getting the same bytes
  // back proves that no character was lost or replaced on the way.
  std::string cp932;
  ASSERT_TRUE(plat::text::Utf8ToCp932(win::ShownMessageBoxes()[0].text, &cp932));
  EXPECT_EQ(cp932, GetAppMessage(2));
  EXPECT_EQ(env.Log().find("od3dapp::InitApp..ok"), std::string::npos);
  app.Destroy();
}

TEST(AppStart, ShaderModelTwoIsRefusedWithMessageFive) {
  HeadlessEnvironment env;
  gfx9::MachineProfile profile = TestMachine();
  profile.adapters[0].caps.VertexShaderVersion = gfx9::D3DVS_VERSION(2, 0);
  profile.adapters[0].caps.PixelShaderVersion = gfx9::D3DPS_VERSION(2, 0);
  InstallRecordingDriver(profile);
  TestApp app;
  EXPECT_EQ(app.Create(nullptr, 0), gfx9::E_FAIL);
  ASSERT_EQ(win::ShownMessageBoxes().size(), 1u);
  EXPECT_NE(win::ShownMessageBoxes()[0].text.find("(VS_2_0,PS_2_0)"), std::string::npos);
  EXPECT_EQ(Count(env.Log(), "DX_ERROR "), 1u);
  app.Destroy();
}

TEST(AppStart, SmallWorkAreaForcesFullScreenBeforeTheWindowExists) {
  HeadlessEnvironment env;
  // The work area is 40 pixels shorter than the 1280 x 720 screen (680 against 720), which is too
  // little for the window. It has to be set before Create, where full screen is decided.
  win::SetNullScreen({0, 0, 1280, 720}, {0, 0, 1280, 680}, {{32, 1280, 720, 60}});
  TestApp app;
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  EXPECT_TRUE(app.forced);
  EXPECT_TRUE(od3d_config::Instance().full_screen);
  ASSERT_FALSE(win::ShownMessageBoxes().empty());
  EXPECT_EQ(win::ShownMessageBoxes()[0].text, FrameworkText(GetAppMessage(11)));
  EXPECT_NE(env.Log().find("force full screen."), std::string::npos);
  EXPECT_FALSE(CD3D9System::GetInstance()->IsWindowed());
  app.Destroy();
}

TEST(AppStart, FailedBootstrapFailsCreateWithMessageFour) {
  HeadlessEnvironment env;
  // The machine profile itself is acceptable, but the factory yields no backend, so the start gets
  // through the capability checks and fails at making the device.
  gfx9::InstallDriver(
      gfx9::DefaultMachineProfile(),
      [](const gfx9::D3DPRESENT_PARAMETERS&) -> std::unique_ptr<gfx9::Backend> { return nullptr; });
  TestApp app;
  EXPECT_EQ(app.Create(nullptr, 0), gfx9::E_FAIL);
  ASSERT_EQ(win::ShownMessageBoxes().size(), 1u);
  // rfind with position 0 can match only at the start, so this is a prefix test: the box may carry
  // more text after message 4.
  EXPECT_EQ(win::ShownMessageBoxes()[0].text.rfind(FrameworkText(GetAppMessage(4)), 0), 0u);
  EXPECT_EQ(obgl::CDX9GraphicsDevice::GetDevice(), nullptr);
  app.Destroy();
  EXPECT_EQ(obgl::CDX9System::Get(), nullptr);
}

// ---- Window procedure -----------------------------------------------------------------------

class WindowProcTest : public ::testing::Test {
 protected:
  // Draining what Create leaves in the queue lets each test count only the messages it causes. If
  // the ASSERT fails the test body is skipped, but TearDown still runs.
  void SetUp() override {
    env_ = std::make_unique<HeadlessEnvironment>();
    app_ = std::make_unique<TestApp>();
    ASSERT_EQ(app_->Create(nullptr, 0), 0);
    DrainMessages();
  }
  void TearDown() override {
    app_->Destroy();
    app_.reset();
    env_.reset();
  }
  std::unique_ptr<HeadlessEnvironment> env_;
  std::unique_ptr<TestApp> app_;
};

TEST_F(WindowProcTest, ReturnWithShiftBecomesLeftClicksAndRepeatsAreSwallowed) {
  HWND w = app_->GetWindow();
  win::SetKeyDown(win::VK_LSHIFT, true);
  win::SendMessage(w, win::WM_KEYDOWN, win::VK_RETURN, 1);
  // Bit 30 of lParam says the key was already down, so this is an auto-repeat and must post
  // nothing. Three key messages go in and two clicks come out: the press gives the button down,
  // the release the button up.
  win::SendMessage(w, win::WM_KEYDOWN, win::VK_RETURN, LPARAM(1) << 30);
  win::SendMessage(w, win::WM_KEYUP, win::VK_RETURN, 0);
  std::vector<MSG> posted = DrainMessages();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].message, UINT(win::WM_LBUTTONDOWN));
  EXPECT_EQ(posted[0].wParam, WPARAM(win::MK_LBUTTON | win::MK_SHIFT));
  EXPECT_EQ(posted[1].message, UINT(win::WM_LBUTTONUP));
  EXPECT_EQ(posted[1].wParam, WPARAM(win::MK_LBUTTON | win::MK_SHIFT));
  app_->m_text_entry = true;
  win::SendMessage(w, win::WM_KEYDOWN, win::VK_RETURN, 1);
  EXPECT_TRUE(DrainMessages().empty());
}

// Kept at namespace scope because the hook is a plain function with no context argument. The
// contents outlast a test, so the user clears them first.
std::vector<UINT> g_hooked;
LRESULT RecordingHook(HWND, UINT message, WPARAM, LPARAM) {
  g_hooked.push_back(message);
  return 0;
}

TEST_F(WindowProcTest, AltAloneIsNeverDispatched) {
  g_hooked.clear();
  app_->SetMessageHook(RecordingHook);
  // Both messages have the same number and differ only in the key, so the count has to tell them
  // apart. Alt is dropped and the X behind it arrives, giving one entry from a single PumpMessages
  // call.
  win::PostMessage(app_->GetWindow(), win::WM_SYSKEYDOWN, win::VK_MENU, 0);
  win::PostMessage(app_->GetWindow(), win::WM_SYSKEYDOWN, 'X', 0);
  MSG m;
  app_->PumpMessages(&m);
  ASSERT_EQ(g_hooked.size(), 1u);
  EXPECT_EQ(g_hooked[0], UINT(win::WM_SYSKEYDOWN));
}

TEST_F(WindowProcTest, DeactivationInFullScreenMinimisesAndMutesSound) {
  CD3D9System::GetInstance()->ToggleFullScreen();
  HWND w = app_->GetWindow();
  win::SendMessage(w, win::WM_ACTIVATEAPP, 0, 0);
  win::SendMessage(w, win::WM_ACTIVATE, win::WA_INACTIVE, 0);
  EXPECT_TRUE(win::IsIconic(w));
  EXPECT_FALSE(app_->IsActive());
  ASSERT_FALSE(app_->soundActive.empty());
  EXPECT_FALSE(app_->soundActive.back());
  EXPECT_EQ(od3d_app::GetActivationCode(), 3);
}

TEST_F(WindowProcTest, CloseEndsTheLoopWithExitCodeZero) {
  win::PostMessage(app_->GetWindow(), win::WM_CLOSE, 0, 0);
  app_->SetIdleSleep(false);
  // The base has no scene flow: the close request is queued for it; destroying the window
  // is what ends the loop.
  MSG m;
  app_->PumpMessages(&m);
  EXPECT_TRUE(win::IsWindow(app_->GetWindow()));
  win::DestroyWindow(app_->GetWindow());
  EXPECT_EQ(app_->MainLoop(), 0);
}

// The window's end posts the quit; an input flush asked for meanwhile (every closing window
// asks for one) discards the input but keeps the quit, so the loop still ends.
TEST_F(WindowProcTest, AnInputFlushKeepsTheQuitThatEndsTheLoop) {
  app_->SetIdleSleep(false);
  win::PostMessage(app_->GetWindow(), win::WM_MOUSEMOVE, 0, 0);
  win::DestroyWindow(app_->GetWindow());
  // The mouse move and the quit are both queued before the flush is asked for, so the pump meets
  // them together and must drop the one and keep the other.
  app_->RequestInputFlush(true);
  MSG m{};
  app_->PumpMessages(&m);
  EXPECT_EQ(m.message, UINT(win::WM_QUIT));
}

// ---- Overlays ----------------------------------------------------------------------------

// Overlay elements that write their making and their deletion into a shared journal.
struct OverlayJournal {
  std::vector<std::string> lines;
};
class RecordingOverlay final : public OverlayElement {
 public:
  RecordingOverlay(OverlayJournal& journal, int32_t id) : journal_(journal), id_(id) {}
  ~RecordingOverlay() override { journal_.lines.push_back("delete " + std::to_string(id_)); }

 private:
  OverlayJournal& journal_;
  int32_t id_;
};

class OverlayApp : public od3d_app {
 public:
  // As a member of the derived class it is destroyed before the base, which holds the overlays.
  // The tests call Destroy() first, so that the overlays write their delete lines while the
  // journal still exists.
  OverlayJournal journal;
  bool refuse = false;
  std::unique_ptr<OverlayElement> MakeOverlayElement(int32_t id, int32_t x, int32_t y) override {
    if (refuse) return nullptr;
    journal.lines.push_back("make " + std::to_string(id) + " at " + std::to_string(x) + "," +
                            std::to_string(y));
    return std::make_unique<RecordingOverlay>(journal, id);
  }
};

TEST(Overlays, EachSetReplacesItsOverlayAndDestroyDeletesTheSecondFirst) {
  HeadlessEnvironment env;
  OverlayApp app;
  app.SetOverlay1(10, 20);
  app.SetOverlay2(-5, 7);
  ASSERT_NE(app.m_p_overlay1, nullptr);
  ASSERT_NE(app.m_p_overlay2, nullptr);
  app.SetOverlay1(30, 40);
  // The replacement is made before the old overlay is deleted, so the final delete 31403 belongs
  // to the one at 10,20. Overlay 1 is requested under id 31403, overlay 2 under 31193.
  EXPECT_EQ(app.journal.lines,
            (std::vector<std::string>{"make 31403 at 10,20", "make 31193 at -5,7",
                                      "make 31403 at 30,40", "delete 31403"}));
  app.journal.lines.clear();
  app.Destroy();
  EXPECT_EQ(app.journal.lines, (std::vector<std::string>{"delete 31193", "delete 31403"}));
  EXPECT_EQ(app.m_p_overlay1, nullptr);
  EXPECT_EQ(app.m_p_overlay2, nullptr);
}

// What Destroy lets go of, each noting it in the overlay journal.
class NotingCursor final : public SoftwareCursorElement {
 public:
  explicit NotingCursor(OverlayJournal& journal) : journal_(journal) {}
  ~NotingCursor() override { journal_.lines.push_back("cursor image"); }
  void SetPosition(float, float) override {}
  void Update(int32_t) override {}
  void Draw() override {}

 private:
  OverlayJournal& journal_;
};
class NotingCache final : public ApplicationImageCache {
 public:
  explicit NotingCache(OverlayJournal& journal) : journal_(journal) {}
  ~NotingCache() override { journal_.lines.push_back("image cache"); }

 private:
  OverlayJournal& journal_;
};
class NotingPending final : public obgl::CResource {
 public:
  // The single reference is the one the app takes over, so one release reaches Destroy. Since that
  // deletes the object, it must come from new and not be used afterwards.
  explicit NotingPending(OverlayJournal& journal) : journal_(journal) { SetRefCount(1); }
  void Destroy() override {
    journal_.lines.push_back("pending release");
    delete this;
  }

 private:
  OverlayJournal& journal_;
};
class NotingDeviceObject final : public IDeviceObject {
 public:
  explicit NotingDeviceObject(OverlayJournal& journal) : journal_(journal) {}
  gfx9::HRESULT CreateDeviceObjects() override { return 0; }
  gfx9::HRESULT RestoreDeviceObjects() override { return 0; }
  gfx9::HRESULT InvalidateDeviceObjects() override { return 0; }
  gfx9::HRESULT DeleteDeviceObjects() override {
    journal_.lines.push_back("device objects");
    return 0;
  }

 private:
  OverlayJournal& journal_;
};

TEST(Overlays, DestroyReleasesThePendingObjectThenTheImagesThenTheDeviceObjects) {
  HeadlessEnvironment env;
  OverlayApp app;
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  NotingDeviceObject deviceObject(app.journal);
  CD3D9System::GetInstance()->DeviceObjects().Register(&deviceObject);
  app.SetOverlay1(1, 1);
  app.SetOverlay2(2, 2);
  app.m_p_cursor_image = std::make_unique<NotingCursor>(app.journal);
  app.m_p_image_cache = std::make_unique<NotingCache>(app.journal);
  app.SetPendingRelease(new NotingPending(app.journal));
  app.journal.lines.clear();
  app.Destroy();
  // The object is a local registered by address, so it must leave the list before it goes out of
  // scope. The system instance still answers after the app's Destroy.
  CD3D9System::GetInstance()->DeviceObjects().Unregister(&deviceObject);
  EXPECT_EQ(app.journal.lines,
            (std::vector<std::string>{"pending release", "cursor image", "delete 31193",
                                      "delete 31403", "image cache", "device objects"}));
}

TEST(Overlays, AnOverlayThatCannotBeMadeLeavesNone) {
  HeadlessEnvironment env;
  OverlayApp app;
  app.SetOverlay2(1, 2);
  app.refuse = true;
  app.SetOverlay2(3, 4);
  EXPECT_EQ(app.m_p_overlay2, nullptr);
  EXPECT_EQ(app.journal.lines, (std::vector<std::string>{"make 31193 at 1,2", "delete 31193"}));
  app.Destroy();
}

TEST(DisplayModes, Acceptance) {
  struct Case {
    int32_t w, h;
    bool ok;
  };
  // Both shape and size count. 1280 x 1024 (1.25) and 1366 x 768 (1.78) pass, while 1280 x 1100
  // (1.16) and 1920 x 800 (2.4) do not. 1000 x 750 has an acceptable 1.33 and fails on its width,
  // since 1024 x 720 passes with even less height.
  for (Case c : {Case{1280, 1024, true}, Case{1280, 1100, false}, Case{1920, 800, false},
                 Case{1000, 750, false}, Case{1366, 768, true}, Case{1024, 720, true}})
    EXPECT_EQ(IsModeAcceptable(c.w, c.h), c.ok) << c.w << "x" << c.h;
}

TEST(CommandLine, SwitchesAreReadCaseInsensitively) {
  HeadlessEnvironment env;
  TestApp app;
  // One switch is lower case behind a dash, the other upper case behind a slash. The number after
  // -i becomes the adapter, and the extra word at the end does not make parsing fail.
  EXPECT_TRUE(app.ParseCommandLine("game.exe -i 2 /M other"));
  EXPECT_EQ(app.m_adapter, 2);
  EXPECT_TRUE(app.m_switch_m);
  EXPECT_NE(env.Log().find("adapter no = 2\n"), std::string::npos);
  app.Destroy();
}

}  // namespace

namespace {

using namespace app_test;

TEST(SystemInformation, CpuCheckZeroLeavesTheProcessorSectionOut) {
  HeadlessEnvironment env;
  od3d_app app;
  app.WriteSystemInformation();
  std::string log = env.Log();
  EXPECT_EQ(log.find("CPU : "), std::string::npos);
  // The fallback passed in is 1, so a result of 0 shows that the key is present and holds 0, not
  // that it is missing.
  EXPECT_EQ(app.ReadInt("CONFIG", "CPU_CHECK", 1), 0);
  EXPECT_NE(log.find(" KERNEL32.DLL : "), std::string::npos);  // no version record: message 10
  app.Destroy();
}

TEST(SystemInformation, ProcessorSectionOnTheTestClock) {
  HeadlessEnvironment env;
  od3d_app app;
  app.WriteInt("CONFIG", "CPU_CHECK", 1);
  {
    plat::os::ScopedTestClock clock(plat::os::TestClockMode::AutoAdvance);
    app.WriteSystemInformation();
  }
  std::string log = env.Log();
  // Only the labels are checked, because the values depend on the processor that runs the test.
  EXPECT_NE(log.find("CPU : "), std::string::npos);
  EXPECT_NE(log.find("family "), std::string::npos);
  EXPECT_NE(log.find(" MHz \n"), std::string::npos);
  app.Destroy();
}

TEST(Processor, NameTable) {
  char name[128];
  // One buffer serves all four calls, so each must write from the start and end with a zero, or an
  // earlier name would show through.
  ProcessorName("GenuineIntel", 6, 7, 2, 0, name, sizeof name);
  EXPECT_STREQ(name, "INTEL Pentium-III Pentium III");
  ProcessorName("AuthenticAMD", 15, 15, 0, 0x100, name, sizeof name);
  EXPECT_STREQ(name, "AMD Athlon 64(939) AMD Athlon 64");
  ProcessorName("GenuineIntel", 31, 0, 0, 0, name, sizeof name);
  EXPECT_STREQ(name, "Unknown");
  ProcessorName("CyrixInstead", 5, 0, 0, 0, name, sizeof name);
  EXPECT_STREQ(name, "Cyrix");
}

}  // namespace
