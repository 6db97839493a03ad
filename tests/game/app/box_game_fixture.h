// A headless game in front of a window (the null window driver): the toolkit's main-loop step
// runs inside the game's update as a nested frame, so that the dialogs the presentation opens
// are answered by clicks and keys posted to that window, after the test's look at the open
// window each step. Two plays' saves are compared byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/app/nested_frames.h"
#include "game/battle/kaisen_scene.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/toolkit_frame_hooks.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/ui_timers.h"
#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/dialogs/event_message_box.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "tests/game/app/headless_scenario_test.h"
#include "tests/lib/owinsys/app/app_fixture.h"

namespace box_game {

class BoxGameApp final : public od3d_app {
 public:
  WidgetFrameHooks* GetWidgetFrameHooks() override { return &GetToolkitFrameHooks(); }
};

// The toolkit's main-loop step inside the game's update: the test's look at the open window,
// then a nested frame of the headless game (the window's messages, the widget frame, the
// clock) and the UI timers.
class BoxGameUiHost final : public IUiHost {
 public:
  void RunMainLoopStep() override {
    if (onStep) onStep();
    RunOneFrame(float(kNestedFrameMs), 0);
    TickUiTimers();
  }
  std::function<void()> onStep;
};

class BoxGameTest : public HeadlessScenarioTest {
 protected:
  void SetUp() override {
    HeadlessScenarioTest::SetUp();
    env_ = std::make_unique<app_test::HeadlessEnvironment>();
    app_ = std::make_unique<BoxGameApp>();
    ASSERT_EQ(app_->Create(nullptr, 0), 0);
    app_->SetMessageHook(&HandleWidgetMessage);
    app_test::DrainMessages();
    previousHost_ = SetUiHost(&host_);
    ResetWidgetRouting();
    root_ = new widget(nullptr, 0, 0, 1280, 720, 1);
    SetRootWidget(root_);
    root_->Initialize();
  }
  void TearDown() override {
    host_.onStep = nullptr;
    ShutdownWidgets();
    SetUiHost(previousHost_);
    if (app_ != nullptr) app_->Destroy();
    app_.reset();
    env_.reset();
    CKaisenScene::Get().SetState(0);
    HeadlessScenarioTest::TearDown();
  }

  void PostKey(plat::win::UINT message, std::int32_t key) {
    plat::win::PostMessage(app_->GetWindow(), message, plat::win::WPARAM(key), 0);
  }
  void Click(std::int32_t px, std::int32_t py) {
    namespace win = plat::win;
    const win::LPARAM at = win::LPARAM((std::uint32_t(py & 0xFFFF) << 16) | std::uint32_t(px));
    win::PostMessage(app_->GetWindow(), win::WM_MOUSEMOVE, 0, at);
    win::PostMessage(app_->GetWindow(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, at);
    win::PostMessage(app_->GetWindow(), win::WM_LBUTTONUP, 0, at);
  }
  void ClickOn(const widget& w) {
    const CPoint at = w.GetAbsolutePosition();
    Click(at.x + w.width / 2, at.y + w.height / 2);
  }

  // How the open boxes are answered: a question with its Yes button or the N key, every other
  // box with a click on the screen's centre, each at the third step it is open (its open fade
  // is over); each box's kind is noted in boxKinds_.
  enum class BoxAnswer { kYesButton, kKeyN };
  void AnswerBoxes(BoxAnswer answer) {
    boxKinds_.clear();
    boxAge_ = 0;
    host_.onStep = [this, answer] {
      auto* box = dynamic_cast<message_box*>(GetTopModalWindow());
      if (box == nullptr || box->IsClosing()) {
        boxAge_ = 0;
        return;
      }
      if (++boxAge_ % 3 != 0) return;
      if (dynamic_cast<question_box*>(box) != nullptr) {
        boxKinds_.push_back("question");
        if (answer == BoxAnswer::kYesButton) {
          ClickOn(*box->GetChoiceBar()->GetButton(0));
        } else {
          PostKey(plat::win::WM_KEYDOWN, 'N');
          PostKey(plat::win::WM_KEYUP, 'N');
        }
        return;
      }
      boxKinds_.push_back(dynamic_cast<officer_speech_box*>(box) != nullptr  ? "officer speech"
                          : dynamic_cast<event_message_box*>(box) != nullptr ? "event"
                                                                             : "other");
      Click(640, 360);
    };
  }

  // The two saves differ only in the header's save time (bytes 230..245) and slot (248).
  void ExpectSameWorld(std::int32_t a, std::int32_t b) {
    const std::vector<std::uint8_t> first = SlotBytes(a);
    const std::vector<std::uint8_t> second = SlotBytes(b);
    ASSERT_GT(first.size(), 378u);
    ASSERT_EQ(first.size(), second.size());
    std::vector<std::size_t> differences;
    for (std::size_t i = 0; i < first.size(); ++i)
      if (first[i] != second[i] && !(i >= 230 && i < 246)) differences.push_back(i);
    EXPECT_EQ(differences, (std::vector<std::size_t>{248}));
  }

  std::unique_ptr<app_test::HeadlessEnvironment> env_;
  std::unique_ptr<BoxGameApp> app_;
  BoxGameUiHost host_;
  IUiHost* previousHost_ = nullptr;
  widget* root_ = nullptr;
  std::vector<std::string> boxKinds_;
  std::int32_t boxAge_ = 0;
};

}  // namespace box_game
