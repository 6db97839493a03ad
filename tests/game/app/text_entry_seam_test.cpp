// The text fields in the program: with the seam table installed as the program installs it,
// a field's click opens the text entry itself, and the census holds the row as real.
#include <gtest/gtest.h>

#include <string>

#include "game/sim_seams.h"
#include "game/ui/dialogs/text_field_widget.h"
#include "game/ui/dialogs/text_input_window.h"
#include "game/ui/text_entry/text_edit_window.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using namespace toolkit_test;

class ProgramTextFieldTest : public ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    InstallSimulationSeams();
  }
  void TearDown() override {
    RemoveSimulationSeams();
    ToolkitFrameTest::TearDown();
  }
};

TEST_F(ProgramTextFieldTest, AFieldTypesInTheTextEntryOfTheSeamTable) {
  EXPECT_EQ(&GetTextInputWindowFactory(), &GetTextEditWindowFactory());
  for (const std::string& line : FindUnwiredSimulationSeams())
    EXPECT_EQ(line.find("SetTextInputWindowFactory"), std::string::npos) << line;
  widget* root = MakeRoot();
  auto* field = new text_field_widget(root, 100, 100, 200, 32, 16, 1, text_field_kind::kPlain, 15);
  field->Initialize();
  bool entryOpen = false;
  host_.onStep = [&](int32_t step) {
    if (step != 1) return;
    entryOpen = text_edit_window::FindEntry(app_->GetWindow()) != nullptr;
    for (const char c : std::string("Aki"))
      win::PostMessage(app_->GetWindow(), win::WM_CHAR, win::WPARAM(uint8_t(c)), 0);
    win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, win::VK_RETURN, 0);
  };
  Click(150, 116);
  host_.onStep = nullptr;
  EXPECT_TRUE(entryOpen);
  EXPECT_EQ(field->GetText(), "Aki");
  // The table takes its factory out again: the recorder answers the fields' tests.
  RemoveSimulationSeams();
  EXPECT_NE(&GetTextInputWindowFactory(), &GetTextEditWindowFactory());
}

}  // namespace
