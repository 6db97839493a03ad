// The repair and trade commands in the running program (drawing with OpenGL on EGL, the demo
// data, a new game of "Demo Land" from the start menu, on to the command phase's strategy
// screen): the strategy screen built both panels from its command table; the player's castle
// damaged, the repair command opened, the base, an officer and the one-month term chosen and
// "Execute" leave one repair order (kind 1) in the registry and in the base's orders; the trade
// command opened the same way sells supplies for gold. A frame of each open command is written
// as a PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixtures/gfx/png/frame_png.h"
#include "game/core/scene_types.h"
#include "game/screens/command/panels/strategy/baibai_cmd_ctrl.h"
#include "game/screens/command/panels/strategy/shuufuku_cmd_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/corps/gundan.h"
#include "game/world/meirei_registry.h"
#include "game/world/orders/meirei.h"
#include "game/world/turn/game_state.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

class StrategyCommandsProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  // Frames on, the clock moved over each transition, until the panel's pending state is
  // consumed.
  void Settle(const CStrategyCmdCtrl& panel) {
    for (int i = 0; i < 12 && panel.GetPanelState() != strategy_cmd_ctrl::kNone; ++i) {
      plat::os::AdvanceTestClockMs(200);
      RunRedrawnFrames(*app_, 1);
    }
    RunRedrawnFrames(*app_, 1);
  }
  static std::vector<const CMeirei*> RepairOrders() {
    std::vector<const CMeirei*> found;
    GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
      if (order != nullptr && !order->IsFinished() && order->GetKind() == 1) found.push_back(order);
    });
    return found;
  }
};

TEST_F(StrategyCommandsProgram, ARepairAndASaleGivenThroughTheirPanels) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kStrategy, &drawn));
  EndsCommandPhases() = false;
  const bool waits = RunUntilCommandPhaseWaits();
  EndsCommandPhases() = true;
  ASSERT_TRUE(waits);
  // The demo game runs as the tutorial, whose steps keep commands shut: it plays on as an
  // ordinary game.
  CGameState* state = GetWorld()->GetGameState();
  state->PlayMode = 0;
  GetWorld()->GetTutorial().Reset();
  CGundan* corps = state->GetPlayerGundan();
  ASSERT_NE(corps, nullptr);
  corps->SetGold(20000);

  // ---- the repair of the player's first castle, damaged to half
  CKyoten* base = nullptr;
  for (CKyoten* candidate : corps->MemberBases())
    if (candidate->GetMainBuilding() != nullptr && !candidate->Residents(0)->empty()) {
      base = candidate;
      break;
    }
  ASSERT_NE(base, nullptr) << "a castle of the player's corps with an officer";
  base->GetMainBuilding()->SetTaikyuuQuiet(CalcMaxTaikyuu(base) / 2);
  auto* repair =
      dynamic_cast<CStrategyShuufukuCmdCtrl*>(CStrategyCmdContext::Instance6().FindPanel(4));
  ASSERT_NE(repair, nullptr) << "the strategy screen builds the repair panel";
  CStrategyCmdContext::Instance6().OpenCommand(shuufuku_panel::kCommand);
  Settle(*repair);
  ASSERT_TRUE(repair->IsRunning()) << "reason: " << repair->GetDisabledReason();
  repair->SetBase(base);
  Settle(*repair);
  ASSERT_EQ(repair->GetStep(), shuufuku_panel::kOfficerStep) << Describe();
  auto* officers = dynamic_cast<CShuufukuSelBushouWidget*>(repair->GetPage());
  ASSERT_NE(officers, nullptr);
  officers->OnPicked({base->Residents(0)->front()});
  Settle(*repair);
  ASSERT_EQ(repair->GetStep(), shuufuku_panel::kTermStep);
  if (drawn)
    fixtures::WriteFramePng("strategy_commands_repair_term", ReadRootStageFrame(false, true));
  repair->SetTerm(0);
  Settle(*repair);
  ASSERT_EQ(repair->GetStep(), shuufuku_panel::kConfirmStep);
  repair->OnExecute();
  Settle(*repair);
  const std::vector<const CMeirei*> orders = RepairOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(base->GetMeireiCount() + static_cast<std::int32_t>(base->StayingOrders().size()) > 0,
            true)
      << "the base holds the order";
  EXPECT_NE(CStrategyCmdContext::Instance6().GetActivePanel(), repair) << "the command closed";

  // ---- a sale of supplies to the merchant
  auto* trade =
      dynamic_cast<CStrategyBaibaiCmdCtrl*>(CStrategyCmdContext::Instance6().FindPanel(5));
  ASSERT_NE(trade, nullptr) << "the strategy screen builds the trade panel";
  corps->SetSupplies(std::max(corps->GetSupplies(), 5000));
  CStrategyCmdContext::Instance6().OpenCommand(baibai_panel::kCommand);
  Settle(*trade);
  ASSERT_TRUE(trade->IsRunning()) << "reason: " << trade->GetDisabledReason();
  auto* page = dynamic_cast<CBaibaiConfirmWidget*>(trade->GetPage());
  ASSERT_NE(page, nullptr);
  if (drawn) fixtures::WriteFramePng("strategy_commands_trade", ReadRootStageFrame(false, true));
  page->OnTabClicked(baibai_kind::kSellSupplies);
  page->OnOptionClicked(baibai_panel::kFirstOptionBit +
                        baibai_panel::kOptions * baibai_kind::kSellSupplies);
  ASSERT_LT(trade->GetRequest().supplies, 0) << "a sale chosen";
  const std::int32_t goldBefore = corps->GetGold();
  trade->OnExecute();
  Settle(*trade);
  EXPECT_GT(corps->GetGold(), goldBefore) << "the sale paid";
}

}  // namespace
}  // namespace app_test
