// The dialogs' fixture: the toolkit frame fixture with the system options saved and restored
// (option 43, which allows the cancel rule, on unless a test turns it off) and a fresh seam
// recorder installed for the fader, camera, game view, battle scene and tutorial.
#pragma once

#include <cstdint>

#include "game/save/system_config.h"
#include "game/ui/dialogs/dialog_seams.h"
#include "platform/os/clock.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace dialog_test {

class DialogFrameTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    saved_options_ = CSystemConfig::GetInstance().GetOptions();
    SetCancelOption(true);
    seams_.minimised = false;
    seams_.blocking_sound = false;
    previous_seams_ = SetDialogSeams(&seams_);
    ToolkitFrameTest::SetUp();
  }
  void TearDown() override {
    ToolkitFrameTest::TearDown();
    SetDialogSeams(previous_seams_);
    CSystemConfig::GetInstance().SetOptions(saved_options_);
  }
  static void SetCancelOption(bool on) {
    CSystemConfig::GetInstance().GetOptions().Set(43, on ? 1 : 0);
  }
  static void AdvanceMs(uint64_t ms) { plat::os::AdvanceTestClockMs(ms); }
  // A release of the right button at (x, y).
  void RightClick(int32_t px, int32_t py) {
    PostMouse(toolkit_test::win::WM_MOUSEMOVE, px, py);
    PostMouse(toolkit_test::win::WM_RBUTTONDOWN, px, py, toolkit_test::win::MK_RBUTTON);
    PostMouse(toolkit_test::win::WM_RBUTTONUP, px, py);
    Pump();
  }
  // A key pressed and released.
  void PressKey(int32_t key) {
    PostKey(toolkit_test::win::WM_KEYDOWN, key);
    PostKey(toolkit_test::win::WM_KEYUP, key);
    Pump();
  }

  CDialogSeamRecorder seams_;

 private:
  CSystemOptions saved_options_;
  IDialogSeams* previous_seams_ = nullptr;
};

}  // namespace dialog_test
