// The officer panel inside the data list: its treasure button and "Main" row exist only while
// the data list is open, and the button follows the record's link to its treasures.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "fixtures/world/scenario_builder.h"
#include "game/screens/data_list_dlg.h"
#include "game/screens/data_list_seams.h"
#include "game/screens/details/details_info_bushou.h"
#include "game/screens/details/details_info_host.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/officers/bushou.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"
#include "tests/game/world/columns/data_list_test_world.h"

namespace {

// These tests run the officer panel inside a running data list and again after the list has
// closed. SetUp installs a seam recorder and fixes the remembered page to Basic; both are
// process-wide, so TearDown puts the earlier values back. The test body drives the modal loop
// through a step callback, because DoModal does not return until a step ends it.
class OfficerDataListTest : public dialog_test::DialogFrameTest {
 protected:
  void SetUp() override {
    DialogFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    previous_ = SetDataListSeams(&seams_);
    root_ = MakeRoot();
    saved_page_ = CDetailsInfoBushou::GetRememberedPage();
    CDetailsInfoBushou::SetRememberedPage(CDetailsInfoBushou::kBasic);
  }
  void TearDown() override {
    CDetailsInfoBushou::SetRememberedPage(saved_page_);
    SetDataListSeams(previous_);
    DialogFrameTest::TearDown();
  }

  fixtures::TestWorld world_;
  CDataListSeamRecorder seams_;
  widget* root_ = nullptr;

 private:
  IDataListSeams* previous_ = nullptr;
  std::int32_t saved_page_ = 0;
};

TEST_F(OfficerDataListTest, TheTreasureButtonAndMainRowExistWhileTheDataListIsOpen) {
  data_list_test::BuildDataListWorld(world_);
  // Declared before the host, so it is destroyed after the host that stands in its tree.
  CDataListDlg dlg;
  // The panel stands in the data list's tree, which the modal loop updates.
  CDetailsInfoHost host(&dlg, 0, 0, 976, 450);
  CDetailsInfoBushou* panel = nullptr;
  // One entry runs per modal step, so what one entry sets off is checked in the next, after the
  // loop has had a pass.
  const std::vector<std::function<void()>> script = {
      [&] {
        dlg.ShowList(4);
        dlg.ShowRecord(&world_.Bushou(1));
        host.ShowPanel(details_kind::kOfficer, &world_.Bushou(1));
        panel = dynamic_cast<CDetailsInfoBushou*>(host.GetPanel());
      },
      [&] {
        // ASSERT returns from this lambda only; the later steps still run and the loop still ends.
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->GetBasic().dataListButton, nullptr);
        EXPECT_NE(panel->GetBasic().mainRow, nullptr);
        EXPECT_EQ(panel->CountFocusButtons(), 1);
        EXPECT_EQ(panel->GetFocusButton(0), panel->GetBasic().dataListButton);
        panel->GetBasic().dataListButton->sig_click(panel->GetBasic().dataListButton);
      },
      [&] { EXPECT_EQ(dlg.GetMode(), 8) << "the officer's link to his treasures"; },
  };
  host_.steps = 0;
  host_.onStep = [&](int32_t step) {
    // Steps count from 1: steps 1 to 3 run entries 0 to 2, and step 4 ends the loop.
    if (step <= int32_t(script.size()))
      script[size_t(step - 1)]();
    else
      dlg.modal_window::EndModal();
  };
  dlg.DoModal();
  // The callback captures locals by reference, so it must not outlive them.
  host_.onStep = nullptr;
  // Opened after the data list closed: no button, no row.
  CDetailsInfoHost after(root_, 0, 0, 976, 450);
  after.ShowPanel(details_kind::kOfficer, &world_.Bushou(1));
  // No modal loop runs here, so the test makes the update pass itself.
  UpdateWidgets(0);
  auto* later = dynamic_cast<CDetailsInfoBushou*>(after.GetPanel());
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->GetBasic().dataListButton, nullptr);
  EXPECT_EQ(later->GetBasic().mainRow, nullptr);
}

}  // namespace
