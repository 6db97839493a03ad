// The command menu's availability refresh (RefreshAvailability) with a test panel registered
// for each of the 69 commands on the command phase's context, in scene 6 on its strategy
// screen with a player corps and its advisor, three advice conditions answering; beside the
// plain walk it cannot do without: each row's panel looked up and asked whether it can be
// activated. Budget: 200 µs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fixtures/ui/strategy_screen_stand_in.h"
#include "fixtures/world/screens/player_corps.h"
#include "fixtures/world/test_world.h"
#include "game/command/order_frame.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/strategy_cmd_ctrl.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/command_advice.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/ui/core/widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"

namespace {

constexpr std::int32_t kMenuBenchCommands = 69;

std::int32_t MenuBenchScene() { return main_hud::kStrategyScene; }

// Every third command cannot be activated now.
class MenuBenchPanel final : public CStrategyCmdCtrl {
 public:
  MenuBenchPanel(widget* parent, std::int32_t command) : CStrategyCmdCtrl(parent, command, -1) {}
  // Commands 0, 3, 6 up to 66 refuse, 23 of the 69, so a refresh meets both answers.
  bool CanActivate() override { return GetCommandNumber() % 3 != 0; }
};

struct MenuBenchStage {
  fixtures::TestWorld world;
  fixtures::StrategyScreenStandIn screen;
  CMainCommandMenu* menu = nullptr;
  SceneTypeSource previousScene = nullptr;
  widget* previousRoot = nullptr;

  // The scene source and root are in place before the panels and menu are created. The menu is
  // made as a child before screen.Initialize(), and its mode is set only after that.
  MenuBenchStage() {
    fixtures::PlacePlayerCorps(world);
    previousScene = SetSceneTypeSource(&MenuBenchScene);
    previousRoot = GetRootWidget();
    SetRootWidget(&screen);
    for (std::int32_t command = 0; command < kMenuBenchCommands; ++command)
      CStrategyCmdContext::Instance6().RegisterPanel(new MenuBenchPanel(&screen, command));
    GetAdviceConditionRecorder().answers = {{1, 19067}, {5, 19163}, {11, 19188}};
    menu = new CMainCommandMenu(&screen);
    screen.Initialize();
    menu->SetMode(command_menu::kFullMode);
  }
  // Closes the context's open panel while the screen still exists, and resets the shared recorder
  // so the three answers do not carry over. The former root is put back before this screen is
  // finalized.
  ~MenuBenchStage() {
    CStrategyCmdContext::Instance6().ClosePanel(nullptr);
    GetAdviceConditionRecorder() = CAdviceConditionRecorder{};
    SetRootWidget(previousRoot);
    SetSceneTypeSource(previousScene);
    screen.Finalize();
  }
};

void BM_CommandMenuRefreshAvailability69Panels(benchmark::State& state) {
  MenuBenchStage stage;
  for (auto _ : state) stage.menu->RefreshAvailability();
  std::int32_t unavailable = 0;
  std::int32_t marked = 0;
  // Counted after the timed loop, from the marks the last refresh left on the rows. Categories
  // without a strip are skipped.
  for (std::int32_t c = 0; c < command_menu::kCategoryCount; ++c)
    if (const CMainCommandSubMenu* strip = stage.menu->Strip(c))
      for (const CCommandOptionWidget* row : strip->Rows()) {
        unavailable += row->HasUnavailableMark() ? 1 : 0;
        marked += row->HasAdviceMark() ? 1 : 0;
      }
  state.counters["unavailable rows"] = double(unavailable);
  state.counters["advised rows"] = double(marked);
}
BENCHMARK(BM_CommandMenuRefreshAvailability69Panels)->Unit(benchmark::kMicrosecond);

void BM_CommandMenuPlainPanelWalk(benchmark::State& state) {
  MenuBenchStage stage;
  for (auto _ : state) {
    std::int32_t available = 0;
    for (const command_menu::CategoryRecord& category : command_menu::kCategories)
      for (const command_menu::CommandRow& row : category.rows) {
        // Looks the panel up by command number, as the row names it. A row without a panel counts
        // as unavailable, and the null test must come first because CanActivate is called through
        // the pointer.
        CStrategyCmdCtrl* panel = CStrategyCmdContext::Instance6().FindPanel(row.command);
        available += panel != nullptr && panel->CanActivate() ? 1 : 0;
      }
    benchmark::DoNotOptimize(available);
  }
}
BENCHMARK(BM_CommandMenuPlainPanelWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
