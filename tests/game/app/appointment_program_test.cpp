// A castellan appointment in the running program, played as a player plays it (posted input
// only, the boxes as in a window, every help page unread; drawn with OpenGL on EGL in the release
// build, on the null driver under the sanitizers): a new game of "Demo Land" as the Aki; the
// camera brought over the fort Nagase by a click on the mini map (the command's camera holds its
// view), the appointments opened from the command menu's personnel strip, Nagase picked by a
// click on its name plate, and the row of Masanori Aki, of Takane, clicked, the lord's corps led
// by him (as when the lord rides out with an army). Next asks whether he shall be
// appointed away from the corps he leads: the question's box speaks words that name him, and No
// keeps the officer page with nobody appointed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "game/map/view/minimap_projector.h"
#include "game/screens/command/panels/personnel/joushu_cmd_ctrl.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/hud/map/mini_map.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/app/player_walk_fixture.h"

namespace app_test {
namespace {

namespace sw = strategy_wizard;

class AppointmentProgram : public PlayerWalkProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
};

TEST_F(AppointmentProgram, TheQuestionForACorpsLeaderSpeaksWordsAndNoKeepsTheOfficerPage) {
  bool drawn = false;
  ASSERT_TRUE(
      StartAsPlayer("Demo Land", &drawn, "Aki",
                    BuiltWithSanitizers() ? plat::DriverKind::kNull : plat::DriverKind::kReal));
  CWorld& world = *GetWorld();
  CKyoten& nagase = *world.GetKyoten(fixtures::kPlayableBases[1]);
  LookAt(nagase.GetPosition());
  plat::os::AdvanceTestClockMs(1000);
  RunUnreadRedrawnFrames(*app_, 2);
  auto* panel = dynamic_cast<CStrategyJoushuCmdCtrl*>(OpenFromMenu(joushu_panel::kCommand));
  ASSERT_NE(panel, nullptr);
  ASSERT_FALSE(panel->IsUnavailable());
  for (int i = 0; i < 20 && !panel->IsStepOpen(); ++i) Settle(panel);
  RunUnreadRedrawnFrames(*app_, 2);
  CRect plate;
  ASSERT_TRUE(GetMapUiSeams().GetNamePlate(&nagase, &plate)) << "Nagase's plate shows";
  const CPoint onPlate{plate.left + 47, plate.top + 14};
  MoveTo(onPlate);
  ClickAt(onPlate);
  Settle(panel);
  ASSERT_TRUE(panel->IsStepCurrent(joushu_panel::kOfficerStep)) << "the pick takes Nagase";
  // Masanori Aki, the officer the list shows from Takane, leads the lord's corps.
  const auto* listPage = dynamic_cast<const CStrategySelListPage*>(panel->GetPage());
  ASSERT_NE(listPage, nullptr);
  const column_list_widget* list = listPage->GetList()->GetCurrentList();
  ASSERT_NE(list, nullptr);
  CBushou* masanori = nullptr;
  for (std::int32_t row = 0; row < list->GetRowCount(); ++row) {
    auto* officer = static_cast<CBushou*>(list->GetRowData(row));
    if (officer->GetLocationObject() != &nagase) masanori = officer;
  }
  ASSERT_NE(masanori, nullptr);
  CGundan* lordsCorps = masanori->GetGundan();
  ASSERT_NE(lordsCorps, nullptr);
  ASSERT_NE(lordsCorps, nagase.GetGundan());
  lordsCorps->SetCommander(masanori);
  ASSERT_TRUE(ClickRow(panel->GetPage(), masanori)) << "the list shows Masanori";
  RunUnreadRedrawnFrames(*app_, 2);

  const std::size_t asked = host_->questions.size();
  host_->script.push_back("No");
  Click(*panel->GetBarButton(sw::kNext));
  Settle(panel);
  ASSERT_EQ(host_->questions.size(), asked + 1) << "Next asked a question";
  const std::string& question = host_->questions.back();
  EXPECT_NE(question.find(masanori->GetName()), std::string::npos) << "\"" << question << "\"";
  EXPECT_TRUE(panel->IsStepCurrent(joushu_panel::kOfficerStep));
  EXPECT_NE(nagase.GetJoushu(), masanori);
}

}  // namespace
}  // namespace app_test
