// The decision dialogs' tests: the HUD dialogs' fixture with the decision dialogs' messages
// loaded too, and the system options (active and stored) given back as they were.
#pragma once

#include <gtest/gtest.h>

#include "fixtures/msg/decision_messages.h"
#include "fixtures/save/temp_cloud.h"
#include "game/resource/msg_data.h"
#include "game/save/system_config.h"
#include "tests/game/screens/dialogs/dialogs_fixture.h"

namespace dialogs_test {

class DecisionDialogsTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(fixtures::WriteDecisionDialogMessageData(messages_.Path()));
    ASSERT_EQ(CMsgData::Instance().Load(messages_.Path()), MsgLoadError::None);
    saved_ = CSystemConfig::GetInstance().GetOptions();
    saved_stored_ = CSystemConfig::GetInstance().GetStoredOptions();
  }
  void TearDown() override {
    CSystemConfig::GetInstance().SetOptions(saved_);
    CSystemConfig::GetInstance().GetStoredOptions() = saved_stored_;
    DialogsTest::TearDown();
  }
  static void SetCancelOption(bool on) {
    CSystemConfig::GetInstance().GetOptions().Set(kDialogCancelOption, on ? 1 : 0);
  }
  void RightClick(int32_t px, int32_t py) {
    namespace win = toolkit_test::win;
    PostMouse(win::WM_MOUSEMOVE, px, py);
    PostMouse(win::WM_RBUTTONDOWN, px, py, win::MK_RBUTTON);
    PostMouse(win::WM_RBUTTONUP, px, py);
    Pump();
  }

 private:
  fixtures::CTempFolder messages_;
  CSystemOptions saved_;
  CSystemOptions saved_stored_;
};

}  // namespace dialogs_test
