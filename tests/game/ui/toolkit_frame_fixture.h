// The toolkit's frame fixture: a headless application (null window driver, recording
// graphics device) whose window procedure hands every message to HandleWidgetMessage, the
// manual test clock, and a host that records what the toolkit asks of the program and runs
// a main-loop step as pumped messages, the UI timers and one widget frame.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ui/controls/button_skin.h"
#include "game/ui/core/toolkit_frame_hooks.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"
#include "lib/owinsys/system/system_clock.h"
#include "platform/os/clock.h"
#include "platform/win/window.h"
#include "tests/lib/owinsys/app/app_fixture.h"

namespace toolkit_test {

namespace win = plat::win;

class ToolkitTestApp : public od3d_app {
 public:
  WidgetFrameHooks* GetWidgetFrameHooks() override { return &GetToolkitFrameHooks(); }
  // As the game's: the button skins go before the framework's teardown.
  void Destroy() override {
    ShutdownButtonSkins();
    od3d_app::Destroy();
  }
};

// Records the toolkit's requests; a main-loop step pumps the window's messages, ticks the UI
// timers and runs one widget frame, after the test's own step function.
class RecordingUiHost final : public IUiHost {
 public:
  void ModalDepthChanged(bool leaving) override {
    IUiHost::ModalDepthChanged(leaving);
    depths.push_back(GetModalDepth());
  }
  void RunMainLoopStep() override {
    ++steps;
    if (onStep) onStep(steps);
    if (app != nullptr) app->PumpMessages(app->GetMessageRecord());
    TickUiTimers();
    UpdateWidgets(0);
    DrawWidgets();
  }
  int32_t PlaySe(int32_t id, int32_t parameter, int32_t mode) override {
    sounds.push_back(id);
    soundCalls.push_back({id, parameter, mode});
    return 0;
  }
  void SetScreenBlur(bool on) override { blur.push_back(on ? "on" : "off"); }
  void SetScreenBlurPower(float power) override { blurPowers.push_back(power); }
  void RequestInputFlush(bool flush) override { flushes += flush ? 1 : 0; }
  void NotifyModalClosed() override { ++modalClosed; }
  bool IsClosing() override { return closing; }
  void PresentWaitFrame(bool withMap) override {
    waitFrames.push_back(withMap);
    waitCursors.push_back(app != nullptr ? app->GetCursorId() : 0);
  }
  bool IsFadeSkipped() override { return fadeSkipped; }

  od3d_app* app = nullptr;
  std::function<void(int32_t)> onStep;
  int32_t steps = 0;
  std::vector<int32_t> depths;
  std::vector<int32_t> sounds;
  // Every PlaySe call: (id, parameter, mode).
  std::vector<std::array<int32_t, 3>> soundCalls;
  std::vector<std::string> blur;
  std::vector<float> blurPowers;
  int32_t flushes = 0;
  int32_t modalClosed = 0;
  bool closing = false;
  // The wait frames asked for (with the map's picture or not) and the cursor each was drawn
  // under; the fade-skip flag answered.
  std::vector<bool> waitFrames;
  std::vector<int32_t> waitCursors;
  bool fadeSkipped = false;
};

inline win::LPARAM PackPoint(int32_t px, int32_t py) {
  return win::LPARAM((uint32_t(py & 0xFFFF) << 16) | uint32_t(px & 0xFFFF));
}

class ToolkitFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = std::make_unique<app_test::HeadlessEnvironment>();
    InstallGraphicsDriver();
    if (IsSkipped() || HasFatalFailure()) return;
    app_ = std::make_unique<ToolkitTestApp>();
    ASSERT_EQ(app_->Create(nullptr, 0), 0);
    app_->SetMessageHook(&HandleWidgetMessage);
    app_test::DrainMessages();
    host_.app = app_.get();
    SetUiHost(&host_);
    ResetWidgetRouting();
  }
  void TearDown() override {
    ShutdownWidgets();
    SetUiHost(nullptr);
    if (app_ != nullptr) app_->Destroy();
    app_.reset();
    env_.reset();
  }
  // Runs after the environment has installed the recording driver and before the application
  // makes the process's one graphics device: a fixture that draws for real installs its
  // driver here (the device it makes is the device every element draws on).
  virtual void InstallGraphicsDriver() {}
  // Posts a mouse message at (x, y) with the MK_ bits to the window.
  void PostMouse(win::UINT message, int32_t px, int32_t py, win::WPARAM bits = 0) {
    win::PostMessage(app_->GetWindow(), message, bits, PackPoint(px, py));
  }
  void PostKey(win::UINT message, int32_t key) {
    win::PostMessage(app_->GetWindow(), message, win::WPARAM(key), 0);
  }
  // The posted messages reach the toolkit through the window procedure.
  void Pump() { app_->PumpMessages(app_->GetMessageRecord()); }
  void Click(int32_t px, int32_t py) {
    PostMouse(win::WM_MOUSEMOVE, px, py);
    PostMouse(win::WM_LBUTTONDOWN, px, py, win::MK_LBUTTON);
    PostMouse(win::WM_LBUTTONUP, px, py);
    Pump();
  }
  // A root screen window installed and initialized.
  widget* MakeRoot(int32_t w = 1280, int32_t h = 720) {
    auto* root = new widget(nullptr, 0, 0, w, h, 1);
    SetRootWidget(root);
    root->Initialize();
    return root;
  }

  plat::os::ScopedTestClock clock_;
  std::unique_ptr<app_test::HeadlessEnvironment> env_;
  std::unique_ptr<ToolkitTestApp> app_;
  RecordingUiHost host_;
};

// A widget that writes its events into a shared journal as "<name> <event>".
class EventWidget : public widget {
 public:
  EventWidget(std::vector<std::string>* journal, std::string name, widget* parentWidget, int32_t px,
              int32_t py, int32_t w, int32_t h, uint32_t flags = 1)
      : widget(parentWidget, px, py, w, h, flags), journal_(journal), name_(std::move(name)) {}
  void OnMouseEnter() override { Note("enter"); }
  void OnMouseLeave() override { Note("leave"); }
  void OnMouseMove(const input_event&) override { Note("move"); }
  void OnLButtonDown(const input_event& e) override {
    Note("down");
    widget::OnLButtonDown(e);
  }
  void OnLButtonUp(const input_event& e) override {
    Note("up");
    widget::OnLButtonUp(e);
  }
  void OnLButtonDblClk(const input_event& e) override {
    Note("dblclk");
    widget::OnLButtonDblClk(e);
  }
  void OnRButtonDown(const input_event& e) override {
    Note("rdown");
    widget::OnRButtonDown(e);
  }
  void OnRButtonUp(const input_event& e) override {
    Note("rup");
    widget::OnRButtonUp(e);
  }
  void OnKeyDown(const input_event& e) override {
    Note("key " + std::to_string(GetEventKeyCode(e)));
  }
  void OnLButtonRepeat() override { Note("repeat"); }
  int32_t OnTimer(int32_t id, uint32_t count) override {
    lastCount = count;
    return widget::OnTimer(id, count);
  }

  uint32_t lastCount = 0;

 private:
  void Note(const std::string& what) { journal_->push_back(name_ + " " + what); }
  std::vector<std::string>* journal_;
  std::string name_;
};

}  // namespace toolkit_test
