/*
 * Draws frames of od3d_app without a real window or GPU and checks what they leave behind: calls
 * in the device's log, entries in a list of toolkit and cursor calls, and flags on the
 * application. Small subclasses override the application's hooks to supply a capture texture, a
 * recording toolkit or a render body that draws the fader. A log check takes a mark, draws, then
 * reads the calls made since that mark. The log belongs to the graphics device, so it can be
 * reached only between Create and Destroy. Each fixture declares its environment before its
 * application, so that the application is torn down first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/resource.h"
#include "engine/gfx/texture.h"
#include "lib/owinsys/app/d3d_system.h"
#include "lib/owinsys/app/d3dapp.h"
#include "platform/gfx9/device.h"
#include "platform/os/clock.h"
#include "tests/lib/owinsys/app/app_fixture.h"

namespace {

using namespace app_test;

// An application whose stage holds the capture texture the test gives it.
class StageApp : public od3d_app {
 public:
  // Borrowed from the test, which must set it back to null before releasing the texture.
  obgl::CDX9Texture* capture = nullptr;
  uint32_t targetSerial = 0;  // the colour target the render body drew into
  // The body clears the whole frame itself, first, to this colour.
  bool clearsItself = false;
  // Has to differ from the colour of the framework's own clear, because the clear test tells the
  // two apart by it.
  static constexpr uint32_t kBodyColour = 0xFF204060;
  obgl::CDX9Texture* GetStageCaptureTexture() override { return capture; }
  bool ClearsWholeFrame() const override { return clearsItself; }
  HRESULT OnRender() override {
    obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
    if (clearsItself)
      device->Clear(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil, kBodyColour, 1.0f,
                    0);
    obgl::CDX9Surface* target = device->GetRenderTarget(0);
    // Serial 0 stands for no surface. The number is kept rather than the pointer, so it can be
    // compared with the log after the frame has ended.
    targetSerial = target && target->D3DSurface() ? target->D3DSurface()->Serial() : 0;
    return 0;
  }
};

class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(app_.Create(nullptr, 0), 0);
    app_.m_active = true;
    // Switched on after Create, so the calls that set up the device are not recorded.
    Log().SetEnabled(true);
  }
  void TearDown() override {
    // Must come before Destroy: Log() goes through the graphics device, which Destroy takes down.
    Log().SetEnabled(false);
    app_.capture = nullptr;
    app_.Destroy();
  }
  obgl::CDX9GraphicsDevice* Graphics() { return obgl::CDX9GraphicsDevice::GetDevice(); }
  gfx9::CallLog& Log() { return Graphics()->D3DDevice()->Log(); }
  HeadlessEnvironment env_;
  StageApp app_;
};

TEST_F(CaptureTest, RequestedCaptureCopiesTheFrameIntoLevelZeroBeforePresent) {
  obgl::CDX9Texture* texture = Graphics()->CreateTexture(64, 32, 2, 1, 0, 0);
  ASSERT_NE(texture, nullptr);
  app_.capture = texture;
  app_.m_capture_request = true;
  app_.m_capture_failed = true;  // a failure of an earlier request is cleared
  const size_t mark = Log().Mark();
  ASSERT_EQ(app_.Render(), 0);
  EXPECT_FALSE(app_.m_capture_request);
  EXPECT_FALSE(app_.m_capture_failed);
  ASSERT_EQ(Log().CountSince(mark, gfx9::Op::kStretchRect), 1u) << Log().Dump(mark);
  // Turns true at the copy, so a present that comes earlier in the log fails the check inside the
  // loop.
  bool copied = false;
  for (const gfx9::Call& call : Log().CallsSince(mark)) {
    if (call.op == gfx9::Op::kPresent) {
      EXPECT_TRUE(copied) << "presented before the copy";
    }
    if (call.op != gfx9::Op::kStretchRect) continue;
    copied = true;
    // The source must be the target the render body drew into, not just some surface of the right
    // size.
    EXPECT_EQ(call.Arg(0), app_.targetSerial);
    EXPECT_EQ(call.Arg(1), 0u);  // whole source
    EXPECT_EQ(call.Arg(2), texture->LevelSurface(0)->D3DSurface()->Serial());
    EXPECT_EQ(call.Arg(3), 0u);  // whole destination
    EXPECT_EQ(call.Arg(4), uint64_t(gfx9::D3DTEXTUREFILTERTYPE::D3DTEXF_POINT));
  }
  // Without this, a missing target and a null source would both read 0 and the comparison above
  // would pass.
  EXPECT_NE(app_.targetSerial, 0u);

  // Without a request the frame copies nothing and leaves the flags alone.
  const size_t second = Log().Mark();
  ASSERT_EQ(app_.Render(), 0);
  EXPECT_EQ(Log().CountSince(second, gfx9::Op::kStretchRect), 0u);
  EXPECT_FALSE(app_.m_capture_failed);
  app_.capture = nullptr;
  texture->Release();
}

// A render body that clears the whole frame itself begins it without a clear of the frame's
// own: the frame's targets are filled once. Another body's frame begins cleared.
TEST_F(CaptureTest, AFrameWhoseBodyClearsItWholeBeginsWithoutAClearOfItsOwn) {
  // Collects the clears logged since the mark, in order, so that their number and arguments can be
  // compared between frames.
  const auto clears = [this](size_t mark) {
    std::vector<gfx9::Call> out;
    for (const gfx9::Call& call : Log().CallsSince(mark))
      if (call.op == gfx9::Op::kClear) out.push_back(call);
    return out;
  };
  size_t mark = Log().Mark();
  ASSERT_EQ(app_.Render(), 0);
  // The first frame's single clear is the framework's own and serves as the reference for the
  // second frame.
  const std::vector<gfx9::Call> begun = clears(mark);
  ASSERT_EQ(begun.size(), 1u) << "a body that clears nothing has its frame begun cleared";
  app_.clearsItself = true;
  mark = Log().Mark();
  ASSERT_EQ(app_.Render(), 0);
  const std::vector<gfx9::Call> own = clears(mark);
  ASSERT_EQ(own.size(), 1u) << "the frame was cleared before its body cleared it";
  // Arguments follow the Direct3D 9 Clear call: 3 is the colour and 2 the flags. A different
  // colour shows that the body made this clear, and equal flags show that it covers the same
  // buffers.
  EXPECT_NE(own[0].Arg(3), begun[0].Arg(3)) << "the one clear is not the body's";
  EXPECT_EQ(own[0].Arg(2), begun[0].Arg(2)) << "the body's clear reaches every target";
}

// A capture that cannot be made does not fail the frame: Render still returns 0 and presents once.
// The request is used up, so it is not tried again on the next frame.
TEST_F(CaptureTest, CaptureWithoutAStageTextureFails) {
  app_.m_capture_request = true;
  const size_t mark = Log().Mark();
  ASSERT_EQ(app_.Render(), 0);
  EXPECT_TRUE(app_.m_capture_failed);
  EXPECT_FALSE(app_.m_capture_request);
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kStretchRect), 0u);
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kPresent), 1u);
}

TEST_F(CaptureTest, CaptureIntoATextureWithoutLevelSurfacesFails) {
  // A managed texture has no level surfaces to copy into.
  obgl::CDX9Texture* managed = Graphics()->CreateManagedTexture(16, 16, 1, 1, 0);
  ASSERT_NE(managed, nullptr);
  app_.capture = managed;
  app_.m_capture_request = true;
  const size_t mark = Log().Mark();
  ASSERT_EQ(app_.Render(), 0);
  // Having a stage texture is not enough; the outcome is the same as with none.
  EXPECT_TRUE(app_.m_capture_failed);
  EXPECT_FALSE(app_.m_capture_request);
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kStretchRect), 0u);
  app_.capture = nullptr;
  managed->Release();
}

// ---- Base render body --------------------------------------------------------------------

// Records the toolkit's calls and the software cursor's in one list.
struct UiRecorder : WidgetFrameHooks {
  // Shared with RecordedCursor, so the order between toolkit and cursor calls can be checked.
  std::vector<std::string> calls;
  // Unlike the system cursor positions the tests set, so the source of a position can be
  // recognised.
  plat::win::POINT mouse{12, 34};
  void DrawWidgets() override { calls.push_back("DrawWidgets"); }
  void UpdatePopupWindows() override { calls.push_back("UpdatePopupWindows"); }
  void DrawPopupWindows() override { calls.push_back("DrawPopupWindows"); }
  plat::win::POINT GetMousePos() override { return mouse; }
};

// Writes into a list it does not own; the list must outlive every call made on the cursor.
class RecordedCursor : public SoftwareCursorElement {
 public:
  explicit RecordedCursor(std::vector<std::string>* calls) : calls_(calls) {}
  void SetPosition(float x, float y) override {
    // std::to_string prints a float with six decimals, hence 12.000000 in the expected list.
    calls_->push_back("Cursor.SetPosition " + std::to_string(x) + " " + std::to_string(y));
  }
  void Update(int32_t arg) override { calls_->push_back("Cursor.Update " + std::to_string(arg)); }
  void Draw() override { calls_->push_back("Cursor.Draw"); }

 private:
  std::vector<std::string>* calls_;
};

class UiApp : public od3d_app {
 public:
  UiRecorder ui;
  bool withToolkit = true;
  // Null means an application without a widget toolkit.
  WidgetFrameHooks* GetWidgetFrameHooks() override { return withToolkit ? &ui : nullptr; }
};

class RenderBodyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(app_.Create(nullptr, 0), 0);
    Log().SetEnabled(true);
  }
  void TearDown() override {
    if (!obgl::CDX9GraphicsDevice::GetDevice()) return;  // the test destroyed the application
    Log().SetEnabled(false);
    // Leaves full screen while the system and device still exist, whichever mode the test ended
    // in.
    if (!CD3D9System::GetInstance()->IsWindowed()) CD3D9System::GetInstance()->ToggleFullScreen();
    app_.Destroy();
  }
  gfx9::CallLog& Log() { return obgl::CDX9GraphicsDevice::GetDevice()->D3DDevice()->Log(); }
  void SetFullScreen(bool on) {
    // Toggles only when the present state is the opposite of the wanted one: on = true while
    // windowed is a mismatch, on = true while already full screen is not.
    if (CD3D9System::GetInstance()->IsWindowed() == on)
      CD3D9System::GetInstance()->ToggleFullScreen();
    ASSERT_EQ(CD3D9System::GetInstance()->IsWindowed(), !on);
  }
  std::vector<gfx9::Call> CursorMoves(size_t mark) {
    std::vector<gfx9::Call> out;
    for (const gfx9::Call& call : Log().CallsSince(mark))
      if (call.op == gfx9::Op::kSetCursorPosition) out.push_back(call);
    return out;
  }
  HeadlessEnvironment env_;
  UiApp app_;
};

TEST_F(RenderBodyTest, WidgetsThenSoftwareCursorAtTheToolkitMouseThenPopups) {
  app_.m_p_cursor_image = std::make_unique<RecordedCursor>(&app_.ui.calls);
  app_.m_cursor_mode = 2;
  ASSERT_EQ(app_.OnRender(), 0);
  // The software cursor goes over the widgets but under the popups, and takes its position from
  // the toolkit's mouse.
  const std::vector<std::string> expected = {
      "DrawWidgets",        "Cursor.SetPosition 12.000000 34.000000",
      "Cursor.Update 0",    "Cursor.Draw",
      "UpdatePopupWindows", "DrawPopupWindows"};
  EXPECT_EQ(app_.ui.calls, expected);
}

TEST_F(RenderBodyTest, CursorByModeScreenAndScreenshotRequests) {
  struct Case {
    int32_t mode;
    bool withImage, fullScreen, bmp, jpeg;
    bool softwareDrawn, deviceMoved;
  };
  // The rows follow two rules. The software cursor is drawn in mode 2 with an image, windowed or
  // not. The device cursor is moved in mode 0 on a full screen, with or without an image. One
  // screenshot request changes neither; both requests together suppress both.
  const Case cases[] = {
      {2, true, false, false, false, true, false},  {2, true, true, false, false, true, false},
      {2, true, false, true, false, true, false},   {2, true, false, false, true, true, false},
      {2, true, false, true, true, false, false},   {2, true, true, true, true, false, false},
      {2, false, true, false, false, false, false}, {1, true, false, false, false, false, false},
      {1, true, true, false, false, false, false},  {0, true, false, false, false, false, false},
      {0, true, true, false, false, false, true},   {0, false, true, false, false, false, true},
      {0, true, true, true, false, false, true},    {0, true, true, true, true, false, false},
  };
  // Far from the toolkit's 12, 34, so a device cursor placed from the wrong source is noticed.
  plat::win::SetCursorPos(300, 200);
  for (const Case& c : cases) {
    SetFullScreen(c.fullScreen);
    app_.ui.calls.clear();
    app_.m_p_cursor_image =
        c.withImage ? std::make_unique<RecordedCursor>(&app_.ui.calls) : nullptr;
    app_.m_cursor_mode = c.mode;
    app_.m_bmp_request = c.bmp;
    app_.m_jpeg_request = c.jpeg;
    // Taken after the switch of screen mode, so that calls made by the switch are not counted.
    const size_t mark = Log().Mark();
    ASSERT_EQ(app_.OnRender(), 0);
    const bool drawn =
        std::find(app_.ui.calls.begin(), app_.ui.calls.end(), "Cursor.Draw") != app_.ui.calls.end();
    const std::string name = "mode " + std::to_string(c.mode) + (c.withImage ? " image" : "") +
                             (c.fullScreen ? " full" : " windowed") + (c.bmp ? " bmp" : "") +
                             (c.jpeg ? " jpeg" : "");
    EXPECT_EQ(drawn, c.softwareDrawn) << name;
    // The toolkit's passes run in every case.
    EXPECT_EQ(app_.ui.calls.front(), "DrawWidgets") << name;
    EXPECT_EQ(app_.ui.calls.back(), "DrawPopupWindows") << name;
    const std::vector<gfx9::Call> moves = CursorMoves(mark);
    // An ASSERT, because moves[0] below would read an empty list if the count were wrong.
    ASSERT_EQ(moves.size(), c.deviceMoved ? 1u : 0u) << name;
    if (c.deviceMoved) {
      EXPECT_EQ(moves[0].Arg(0), 300u);
      EXPECT_EQ(moves[0].Arg(1), 200u);
      EXPECT_EQ(moves[0].Arg(2), uint64_t(gfx9::D3DCURSOR_IMMEDIATE_UPDATE));
    }
  }
  // The last row leaves both requests set; they are withdrawn before the teardown changes the
  // screen mode.
  app_.m_bmp_request = false;
  app_.m_jpeg_request = false;
}

TEST_F(RenderBodyTest, WithoutTheToolkitOnlyTheDeviceCursorMoves) {
  app_.withToolkit = false;
  app_.m_p_cursor_image = std::make_unique<RecordedCursor>(&app_.ui.calls);
  // Mode 2 with an image would draw the software cursor if there were a toolkit; without one the
  // list stays empty.
  app_.m_cursor_mode = 2;
  ASSERT_EQ(app_.OnRender(), 0);
  EXPECT_TRUE(app_.ui.calls.empty());

  SetFullScreen(true);
  app_.m_cursor_mode = 0;
  // Row 1060 is on the 1080-row screen but below the 1040-row work area, so the position must not
  // be clamped to the work area.
  plat::win::SetCursorPos(1900, 1060);
  const size_t mark = Log().Mark();
  ASSERT_EQ(app_.OnRender(), 0);
  const std::vector<gfx9::Call> moves = CursorMoves(mark);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].Arg(0), 1900u);
  EXPECT_EQ(moves[0].Arg(1), 1060u);
  EXPECT_TRUE(app_.ui.calls.empty());
}

TEST_F(RenderBodyTest, DestroyDeletesTheSoftwareCursorWhileTheDeviceIsUp) {
  struct Watched : RecordedCursor {
    using RecordedCursor::RecordedCursor;
    // Shared with the test because the flag is read after the cursor is gone. It starts false, so
    // it ends true only if the destructor ran while the device existed.
    std::shared_ptr<bool> deviceUpAtDelete;
    ~Watched() override { *deviceUpAtDelete = obgl::CDX9GraphicsDevice::GetDevice() != nullptr; }
  };
  auto deviceUp = std::make_shared<bool>(false);
  auto cursor = std::make_unique<Watched>(&app_.ui.calls);
  cursor->deviceUpAtDelete = deviceUp;
  app_.m_p_cursor_image = std::move(cursor);
  // TearDown returns early once the device is gone, so the log is switched off here instead.
  Log().SetEnabled(false);
  app_.Destroy();
  EXPECT_EQ(app_.m_p_cursor_image, nullptr);
  EXPECT_TRUE(*deviceUp);
}

TEST_F(RenderBodyTest, RenderRunsTheBaseBodyOnce) {
  // The other tests call OnRender directly. This one goes through Render, and the list would show
  // a second run of the body.
  app_.m_active = true;
  ASSERT_EQ(app_.Render(), 0);
  const std::vector<std::string> expected = {"DrawWidgets", "UpdatePopupWindows",
                                             "DrawPopupWindows"};
  EXPECT_EQ(app_.ui.calls, expected);
}

// ---- Screenshot flash, pending release, fader ---------------------------------------------

// An application whose render body draws the fader, as the game's does, and counts the
// screenshot hook.
class FlashApp : public od3d_app {
 public:
  int32_t screenshotSounds = 0;
  HRESULT OnRender() override {
    // Replaces the base body, so no toolkit or cursor calls take part in these frames.
    DrawFader();
    return 0;
  }
  void OnScreenshotSaved() override { ++screenshotSounds; }
};

// A reference-counted object that notes its end.
class NotedResource final : public obgl::CResource {
 public:
  // Starts with the one reference that the test hands to SetPendingRelease. Destroy deletes the
  // object, so it must come from new, and the counter must outlive it.
  explicit NotedResource(int32_t* destroyed) : destroyed_(destroyed) { SetRefCount(1); }
  void Destroy() override {
    ++*destroyed_;
    delete this;
  }

 private:
  int32_t* destroyed_;
};

class FlashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(app_.Create(nullptr, 0), 0);
    ASSERT_EQ(app_.InitFader(), 0);
    app_.m_active = true;
  }
  // Two tests have already called Destroy by this point, so a second call must do no harm.
  void TearDown() override { app_.Destroy(); }
  std::filesystem::path Shots() {
    return env_.Root() / "home" / "Documents" / "BelduOrva" / "Hazumira??" / "SCREENSHOT";
  }
  // One drawn frame 16 ms after the last.
  void Frame() {
    // The clock is manual, so every frame is exactly 16 ms long and the fade can be worked out to
    // the frame.
    plat::os::AdvanceTestClockMs(16);
    ASSERT_EQ(app_.Render(), 0);
  }
  void PrintScreenFrame() {
    plat::win::SetKeyDown(plat::win::VK_SNAPSHOT, true);
    Frame();
    // Let go after one frame, so that the next Frame() counts as one without a screenshot.
    plat::win::SetKeyDown(plat::win::VK_SNAPSHOT, false);
  }

  // Declared first, so the test clock is in place before the application is created and stays
  // until it has been destroyed.
  plat::os::ScopedTestClock clock_{plat::os::TestClockMode::Manual, 1'000'000'000};
  HeadlessEnvironment env_;
  FlashApp app_;
};

TEST_F(FlashTest, ASavedScreenshotPlaysItsSoundOnceAndFlashesTheNextFramesWhite) {
  Frame();
  PrintScreenFrame();
  ASSERT_TRUE(std::filesystem::exists(Shots() / app_.m_jpeg_name));
  EXPECT_EQ(app_.screenshotSounds, 1);
  EXPECT_TRUE(app_.m_fader.IsFading());
  EXPECT_TRUE(app_.m_fader.IsCovered());
  Frame();
  EXPECT_EQ(app_.m_fader.Colour() & 0xFFFFFF, 0xFFFFFFu) << "white";
  // 255 x 0.968 is 246.84, which is cut to 246 rather than rounded.
  EXPECT_EQ(app_.m_fader.Colour() >> 24, 246u) << "255 x (1 - 16 / 500)";
  int32_t frames = 1;
  // The limit of 100 ends the loop if the fade never finishes. The count starts at 1 for the frame
  // drawn above.
  while (app_.m_fader.IsFading() && frames < 100) {
    Frame();
    ++frames;
  }
  // 31 frames are 496 ms, just short of the 500 ms fade; the 32nd reaches 512 ms and ends it.
  EXPECT_EQ(frames, 32) << "cleared within half a second and a frame";
  EXPECT_FALSE(app_.m_fader.IsCovered());
  EXPECT_EQ(app_.screenshotSounds, 1);
}

TEST_F(FlashTest, AFailedScreenshotShowsItsMessageWithoutSoundOrFlash) {
  // A file where the screenshot folder should be.
  std::filesystem::create_directories(Shots().parent_path());
  std::ofstream(Shots()) << "x";
  plat::win::ClearShownMessageBoxes();
  PrintScreenFrame();
  EXPECT_EQ(app_.screenshotSounds, 0);
  EXPECT_FALSE(app_.m_fader.IsFading());
  ASSERT_EQ(plat::win::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::win::ShownMessageBoxes()[0].type, plat::win::MB_ICONERROR);
}

TEST_F(FlashTest, ThePendingObjectGoesAtTheEndOfAFrameWithoutAScreenshot) {
  int32_t destroyed = 0;
  // Hands over the only reference, so the release at the end of a later frame destroys the object.
  app_.SetPendingRelease(new NotedResource(&destroyed));
  PrintScreenFrame();
  EXPECT_EQ(destroyed, 0) << "a screenshot frame keeps it";
  Frame();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(app_.m_p_pending_release, nullptr);
  // Destroy releases the one it holds.
  app_.SetPendingRelease(new NotedResource(&destroyed));
  app_.Destroy();
  EXPECT_EQ(destroyed, 2);
}

TEST_F(FlashTest, TheFaderIsADeviceObjectOfTheStageUntilDestroy) {
  // Read again after Destroy, so the registry has to outlive the application's teardown.
  CDeviceObjectRegistry& objects = CD3D9System::GetInstance()->DeviceObjects();
  const size_t registered = objects.Count();
  EXPECT_GE(registered, 1u);
  // InitFader has already registered the fader; a duplicate must not be added, or the fader would
  // be called twice.
  objects.Register(&app_.m_fader);
  EXPECT_EQ(objects.Count(), registered) << "registered once";
  app_.Destroy();
  EXPECT_EQ(objects.Count(), registered - 1);
}

TEST_F(FlashTest, RefreshingTheFaderCapturesTheNextFrame) {
  // Only raises the request. The copy is attempted by the next Render, which clears the request
  // whether or not it succeeds.
  app_.RefreshFader();
  EXPECT_TRUE(app_.m_capture_request);
  Frame();
  EXPECT_FALSE(app_.m_capture_request);
  EXPECT_TRUE(app_.m_capture_failed) << "this stage has no capture texture";
}

}  // namespace
