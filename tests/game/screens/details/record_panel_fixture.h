// The unit, tribe, design and trait details panels' tests: the toolkit frame over the playable
// world with the interface's resource archives mounted, so that pictures take the ids the
// panels give them; panels are made under the root and initialized by an update pass.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/test_world.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/resources/image_catalogue.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/world/columns/data_list_test_world.h"

namespace record_panel_test {

class RecordPanelTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    folder_ = std::filesystem::temp_directory_path() /
              ("hz_record_panel_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(fixtures::WriteUiResourceArchives(folder_.string()));
    SetHostFolder(folder_.string());
    ASSERT_TRUE(CDataFileLoader::Init());
    SetImageCatalogue(&catalogue_);
    ASSERT_TRUE(catalogue_.Build());
    data_list_test::BuildDataListWorld(world_);
    root_ = MakeRoot();
  }
  void TearDown() override {
    // The widgets give their pictures back while the catalogue holds them.
    ShutdownWidgets();
    SetImageCatalogue(nullptr);
    catalogue_.Clear();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    ToolkitFrameTest::TearDown();
  }
  // A panel of the class about the record, initialized.
  template <class Panel>
  Panel* Make(void* record) {
    auto* panel = new Panel(root_, 0, 0, 976, 450, record);
    UpdateWidgets(0);
    return panel;
  }
  // The panel taken out of the tree and deleted.
  static void Drop(widget* panel) {
    panel->Reparent(nullptr);
    delete panel;
  }
  static bool Hidden(const widget* w) { return w->HasState(widget_state::kHidden); }
  static std::string Text(const framed_text_widget* text) { return text->GetText(); }

  fixtures::TestWorld world_;
  widget* root_ = nullptr;

 private:
  std::filesystem::path folder_;
  image_catalogue catalogue_;
};

}  // namespace record_panel_test
