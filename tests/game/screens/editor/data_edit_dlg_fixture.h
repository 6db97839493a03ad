// The game-edit dialogs' tests: the dialogs' fixture with the text entry answered from a
// script, a modal run driven by a script (one step per main-loop turn once the opening fade
// is over; the dialog ends after the last) and clicks on widgets.
#pragma once

#include <functional>
#include <vector>

#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/fade_dialog_base.h"
#include "game/ui/dialogs/text_input_window.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"

namespace data_edit_dlg_test {

class DataEditDlgTest : public dialog_test::DialogFrameTest {
 protected:
  void SetUp() override {
    DialogFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    previousInputs_ = SetTextInputWindowFactory(&inputs_);
    MakeRoot();
  }
  void TearDown() override {
    SetTextInputWindowFactory(previousInputs_);
    DialogFrameTest::TearDown();
  }
  static constexpr std::int32_t kOpenSteps = 2;
  void RunModal(fade_dialog_base& dlg, std::vector<std::function<void()>> script) {
    host_.steps = 0;
    host_.onStep = [&](std::int32_t step) {
      AdvanceMs(kDialogFadeMs + 50);
      const std::int32_t at = step - kOpenSteps;
      if (at < 1) return;
      if (at <= std::int32_t(script.size())) {
        script[std::size_t(at - 1)]();
        return;
      }
      // Past the script: whatever runs on top ends first, then the dialog.
      modal_window* top = GetTopModalWindow();
      if (top != nullptr && top != &dlg)
        top->modal_window::EndModal();
      else if (dlg.HasState(widget_state::kModalRunning))
        dlg.modal_window::EndModal();
    };
    dlg.DoModal();
    if (!dlg.HasState(widget_state::kFinalized)) dlg.Finalize();
    host_.onStep = nullptr;
  }
  void ClickOn(const widget* w) {
    const CPoint at = w->GetAbsolutePosition();
    Click(at.x + w->width / 2, at.y + w->height / 2);
  }
  void HoverOn(const widget* w) {
    const CPoint at = w->GetAbsolutePosition();
    PostMouse(toolkit_test::win::WM_MOUSEMOVE, at.x + w->width / 2, at.y + w->height / 2);
    Pump();
  }
  // The text the next entry window leaves with.
  void ScriptEntry(const char* text) { inputs_.script.push_back({text, false}); }

  CTextInputRecorder inputs_;

 private:
  ITextInputWindowFactory* previousInputs_ = nullptr;
};

}  // namespace data_edit_dlg_test
