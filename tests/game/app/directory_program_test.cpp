// The officer directory and the play records in the running program (null drivers, the demo
// data with its scenarios): from the start menu, "Officer directory" lists the officers of
// the editors' reference scenario 7 by name and its Back returns to the menu; "Play records"
// then shows its 39 rows and its close button returns to the menu as well. One program start.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "game/core/scene_types.h"
#include "game/save/system_config.h"
#include "game/scenes/extras_scenes.h"
#include "game/scenes/scene_manager.h"
#include "game/screens/extras/play_record_dlg.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

class ExtrasProgram : public StartupProgram {
 protected:
  // The demo data's map, messages, scenarios and cursors.
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
};

TEST_F(ExtrasProgram, TheDirectoryListsScenario7AndThePlayRecordsTheir39RowsAndBothComeBack) {
  Start();
  host_->script = {"Officer directory", "Play records"};
  DirectoryList listed;
  const CBushou* previewed = nullptr;
  std::int32_t scenario = -1;
  bool directoryBack = false;
  std::string total;
  std::int32_t recordRows = 0;
  bool recordsClosed = false;
  host_->onInput = [&] {
    const auto* records = dynamic_cast<const CPlayRecordDlg*>(GetTopModalWindow());
    if (records == nullptr || recordsClosed || records->GetFadeState() != fade_state::kNone) return;
    recordsClosed = true;
    total = records->TotalLabel()->GetText();
    for (std::int32_t n = 0; n < 39; ++n) recordRows += records->Row(n) != nullptr ? 1 : 0;
    PostClickAtCentre(*records->CloseButton());
  };
  // Until the menu has come back after both entries.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (host_->screens.size() < 3 && std::chrono::steady_clock::now() < deadline) {
    ScriptStartupScreens();
    RunClockFrame();
    const CBushouDirectoryScene* directory = GetCurrentBushouDirectoryScene();
    if (directory == nullptr || directoryBack || GetTopModalWindow() != nullptr) continue;
    const CBushouDirectoryTopCtrl* screen = directory->Control();
    if (screen == nullptr || screen->GetState() != startup_state::kShown) continue;
    directoryBack = true;
    listed = screen->ShownOfficers();
    scenario = GetWorld()->GetScenarioNo();
    previewed = screen->Previewed();
    PostClickAtCentre(*screen->Button(startup_base::kBackSlot));
  }
  host_->onInput = nullptr;
  EXPECT_GE(host_->screens.size(), 3u) << Describe();
  EXPECT_EQ(scenario, 7);
  DirectoryList expected;
  ASSERT_NE(GetWorld(), nullptr);
  BuildDirectoryList(*GetWorld(), expected, true);
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(listed, expected);
  // The scenario's officers and no empty slot: every listed officer has his name.
  EXPECT_LT(listed.size(), 200u);
  for (const CBushou* officer : listed)
    EXPECT_NE(officer->GetName()[0], '\0') << "officer " << officer->GetIndex();
  // The preview shows a listed officer (the first, or the one under the pointer).
  EXPECT_NE(std::find(listed.begin(), listed.end(), previewed), listed.end());
  EXPECT_TRUE(recordsClosed);
  EXPECT_EQ(recordRows, 39);
  EXPECT_EQ(total.size(), 5u) << total;
  Stop();
}

}  // namespace
}  // namespace app_test
