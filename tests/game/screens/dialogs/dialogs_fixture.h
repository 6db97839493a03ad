// The HUD dialogs' tests: the toolkit frame with a test world, the dialogs' message texts and
// the text entry answered from a script; modal dialogs run step by step, answered by posted
// clicks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "fixtures/msg/dialog_messages.h"
#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/test_world.h"
#include "game/resource/msg_data.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/window_widget.h"
#include "game/ui/dialogs/text_input_window.h"
#include "platform/os/clock.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace dialogs_test {

class DialogsTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(fixtures::WriteDialogMessageData(messages_.Path()));
    ASSERT_EQ(CMsgData::Instance().Load(messages_.Path()), MsgLoadError::None);
    previous_inputs_ = SetTextInputWindowFactory(&inputs_);
    MakeRoot();
  }
  void TearDown() override {
    SetTextInputWindowFactory(previous_inputs_);
    CMsgData::Instance().Clear();
    ToolkitFrameTest::TearDown();
  }
  // A key pressed and released.
  void PressKey(int32_t key) {
    PostKey(toolkit_test::win::WM_KEYDOWN, key);
    PostKey(toolkit_test::win::WM_KEYUP, key);
    Pump();
  }
  // A click on the middle of a widget, through the window.
  void ClickOn(const widget& w) {
    const CPoint at = w.GetAbsolutePosition();
    Click(at.x + w.width / 2, at.y + w.height / 2);
  }
  // Runs the dialog; `at` is called at each step with the step's number (the toolkit's clock
  // a frame on, so the fades run to their ends); the guard ends a dialog left open.
  int32_t Run(modal_window& dialog, const std::function<void(int32_t)>& at, int32_t guard = 60) {
    host_.steps = 0;
    host_.onStep = [&](int32_t step) {
      plat::os::AdvanceTestClockMs(50);
      at(step);
      // The hang guard ends the top window (a box over the dialog first), step by step.
      if (step >= guard && dialog.HasState(widget_state::kModalRunning)) {
        if (step == guard) ADD_FAILURE() << "the dialog was still open";
        if (modal_window* top = GetTopModalWindow()) top->modal_window::EndModal();
      }
    };
    const int32_t result = dialog.DoModal();
    host_.onStep = nullptr;
    if (!dialog.HasState(widget_state::kFinalized)) dialog.Finalize();
    return result;
  }

  fixtures::TestWorld world_;
  CTextInputRecorder inputs_;

 private:
  fixtures::CTempFolder messages_;
  ITextInputWindowFactory* previous_inputs_ = nullptr;
};

}  // namespace dialogs_test
