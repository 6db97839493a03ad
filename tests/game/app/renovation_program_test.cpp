// The castle renovation in the running program (drawing with OpenGL on EGL, the demo data, a
// new game of "Demo Land" from the start menu, on to the command phase's strategy screen): the
// strategy screen built the renovation panel from its command table; opened as command 17 it
// starts on the map, a posted click on the player's main castle picks it (the castle's place
// on the last frame), the panel's steps take a part, a design and the officer standing there,
// and its execution registers a renovation order (kind 15) on the castle whose design under
// renovation is the chosen one. The waits are moved over with the test clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "game/command/domestic/kaishuu_candidates.h"
#include "game/command/domestic/kaishuu_order.h"
#include "game/core/scene_types.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/domestic/kaishuu_cmd_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/corps/gundan.h"
#include "game/world/meirei_registry.h"
#include "game/world/orders/meirei.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/win/window.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace win = plat::win;

class RenovationProgram : public StartupProgram {
 protected:
  // Settle runs paced frames.
  RenovationProgram() { settling_.frames = FrameKind::kPaced; }
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void TearDown() override {
    EndsCommandPhases() = true;
    StartupProgram::TearDown();
  }
  // Design 18 after the walls installed at the castle: 500 gold, 5 cost points, 90 work.
  static void AddWallsSuccessor(const CKyoten& castle) {
    constexpr std::int32_t kWalls = 2;
    const CKaishuuDesign* walls = castle.GetDesign(kWalls);
    ASSERT_NE(walls, nullptr);
    CKaishuuDesign* next = GetWorld()->GetKaishuuDesign(walls->GetIndex() + 1);
    next->Reset();
    std::snprintf(next->name, sizeof next->name, "%s", "Stone Walls");
    std::snprintf(next->name2, sizeof next->name2, "%s", " ");
    next->category = kWalls;
    next->designClass = 2;
    next->goldCost = 500;
    next->cost = 5;
    next->workAmount = 90;
    next->nextDesign = walls->GetIndex();
  }
};

TEST_F(RenovationProgram, ARenovationOfTheMainCastleRegistersItsOrder) {
  EndsCommandPhases() = false;
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kStrategy, &drawn));
  ASSERT_TRUE(RunUntilCommandPhaseWaits());

  auto* panel = dynamic_cast<CStrategyKaishuuCmdCtrl*>(
      CStrategyCmdContext::Instance6().FindPanel(kaishuu::kCommand));
  ASSERT_NE(panel, nullptr) << "the strategy screen builds the renovation panel";
  CGundan* corps = GetWorld()->GetGameState()->GetPlayerGundan();
  ASSERT_NE(corps, nullptr);
  CKyoten* castle = corps->GetHeadquarters();
  ASSERT_NE(castle, nullptr);
  corps->SetGold(50000);
  corps->SetFreeWorkers(200);
  // The demo's castles stand with their walls only: a design to follow them.
  AddWallsSuccessor(*castle);

  // The first part of the castle that can be renovated, and its first design.
  std::int32_t category = -1;
  CKaishuuDesign* design = nullptr;
  for (std::int32_t k = 0; k < CKyoten::kDesignSlots && design == nullptr; ++k) {
    if (!CanKaishuuSlot(castle, k, nullptr, false, true)) continue;
    GameList<CKaishuuDesign*> designs;
    BuildKaishuuCandidates(designs, castle, k, nullptr, nullptr);
    for (CKaishuuDesign* d : designs)
      if (d != castle->GetDesign(k) && d != castle->GetPlannedDesign(k)) {
        category = k;
        design = d;
        break;
      }
  }
  ASSERT_NE(design, nullptr) << "no part of the main castle can be renovated";
  GameList<CBushou*> officers;
  ASSERT_GT(CollectObjectsAt(castle, &officers, 0), 0);

  OpenCommandInCurrentScene(kaishuu::kCommand);
  Settle(*panel);
  ASSERT_TRUE(panel->IsRunning());
  ASSERT_FALSE(panel->IsUnavailable()) << panel->GetDisabledReason();
  ASSERT_EQ(panel->GetStep(), 0);
  ASSERT_TRUE(panel->IsMapInputActive());

  // The castle picked on the map where the last frame drew it.
  CPoint at;
  if (drawn) RunUnreadRedrawnFrames(*app_, 1);
  if (drawn && DrawnCastlePoint(*castle, &at)) {
    const auto where = win::LPARAM((std::uint32_t(at.y) << 16) | std::uint32_t(at.x));
    win::PostMessage(app_->GetWindow(), win::WM_MOUSEMOVE, 0, where);
    RunUnreadRedrawnFrames(*app_, 2);
    win::PostMessage(app_->GetWindow(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, where);
    RunUnreadRedrawnFrames(*app_, 1);
    win::PostMessage(app_->GetWindow(), win::WM_LBUTTONUP, 0, where);
    RunUnreadRedrawnFrames(*app_, 1);
  }
  // Without a drawn frame the pick's own work stands in for the click.
  if (!drawn)
    static_cast<CKaishuuMapPick*>(panel->GetMapInput())->PickTarget([castle] {
      CEntityRef ref;
      ref.SetKyoten(castle);
      return ref;
    }());
  Settle(*panel);
  ASSERT_EQ(panel->GetBase(), castle);
  ASSERT_EQ(panel->GetStep(), 1);
  panel->SetPartCategory(category);
  Settle(*panel);
  ASSERT_EQ(panel->GetStep(), 2);
  panel->SetDesign(design);
  Settle(*panel);
  ASSERT_EQ(panel->GetStep(), 3);
  panel->SetOfficers({officers.front()});
  Settle(*panel);
  ASSERT_EQ(panel->GetStep(), kaishuu_panel::kConfirmStep);
  panel->OnExecute();
  Settle(*panel);
  Settle(*panel);

  const CMeirei* order = nullptr;
  GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* o) {
    if (o != nullptr && o->GetKind() == CMeireiKaishuu::kKind && o->GetKyoten() == castle)
      order = o;
  });
  ASSERT_NE(order, nullptr) << "a renovation order works on the main castle";
  EXPECT_EQ(castle->GetPlannedDesign(category), design);
  EXPECT_NE(CStrategyCmdContext::Instance6().GetActivePanel(), panel) << "the command closed";
}

}  // namespace
}  // namespace app_test
