// The system screens' tests: the HUD dialogs' fixture with the demo message texts (the system
// menu's among them), the system menu's services answered by a recorder, and helpers that
// hover and click the menu's widgets and answer its questions.
#pragma once

#include <gtest/gtest.h>

#include "fixtures/msg/demo_messages.h"
#include "game/save/system_config.h"
#include "game/screens/system/system_menu_services.h"
#include "tests/game/screens/dialogs/dialogs_fixture.h"

namespace system_test {

class SystemScreensTest : public dialogs_test::DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(fixtures::WriteDemoMessageData(demoMessages_.Path()));
    ASSERT_EQ(CMsgData::Instance().Load(demoMessages_.Path()), MsgLoadError::None);
    savedOptions_ = CSystemConfig::GetInstance().GetOptions();
    savedStored_ = CSystemConfig::GetInstance().GetStoredOptions();
    previousServices_ = SetSystemMenuServices(&services_);
  }
  void TearDown() override {
    SetSystemMenuServices(previousServices_);
    CSystemConfig::GetInstance().SetOptions(savedOptions_);
    CSystemConfig::GetInstance().SetStoredOptions(savedStored_);
    DialogsTest::TearDown();
  }
  // The pointer moved onto the middle of a widget.
  void HoverOn(const widget& w) {
    const CPoint at = w.GetAbsolutePosition();
    PostMouse(toolkit_test::win::WM_MOUSEMOVE, at.x + w.width / 2, at.y + w.height / 2);
    Pump();
  }
  // Answers the question on top of the dialog (true: yes) once one is there; true when it
  // answered.
  bool AnswerQuestion(const modal_window& under, bool yes) {
    modal_window* top = GetTopModalWindow();
    if (top == nullptr || top == &under) return false;
    PressKey(yes ? 'Y' : 'N');
    return true;
  }

  CSystemMenuRecorder services_;

 private:
  fixtures::CTempFolder demoMessages_;
  CSystemOptions savedOptions_;
  CSystemOptions savedStored_;
  ISystemMenuServices* previousServices_ = nullptr;
};

}  // namespace system_test
