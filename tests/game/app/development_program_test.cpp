// The development command in the running program (drawing with OpenGL on EGL, the demo data, a
// new game of "Demo Land" from the start menu, on to the command phase's strategy screen): the
// strategy screen built the development panel from its command table; N unfolds the command
// menu's domestic group and a posted click on its development row opens the command on the
// map with the "Orders" page; a posted click on the lord corps' main castle opens its base
// page, a frame read back shows the page's frame over the map, and a posted click on the
// page's Agriculture button starts the castle's agriculture development and takes its gold
// and workers, read back from the world. The waits are moved over with the test clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "game/command/command_workers.h"
#include "game/core/scene_types.h"
#include "game/screens/command/panels/domestic/kaihatsu_base_page.h"
#include "game/screens/command/panels/domestic/kaihatsu_cmd_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/ui/controls/image_button.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/win/window.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace win = plat::win;
namespace kaipr = kaihatsu_panel;

// The command menu's group that N unfolds, which holds the development row.
constexpr std::int32_t kDevelopmentGroup = 0;

class DevelopmentProgram : public StartupProgram {
 protected:
  // Settle runs paced frames.
  DevelopmentProgram() { settling_.frames = FrameKind::kPaced; }
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void TearDown() override {
    EndsCommandPhases() = true;
    StartupProgram::TearDown();
  }
  void ClickAt(CPoint at) { ClickAndRunFrames(*app_, at, true); }
};

TEST_F(DevelopmentProgram, TheAgricultureButtonOfTheCastlesPageStartsItsDevelopment) {
  EndsCommandPhases() = false;
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kStrategy, &drawn));
  ASSERT_TRUE(RunUntilCommandPhaseWaits());

  auto* panel = dynamic_cast<CStrategyKaihatsuCmdCtrl*>(
      CStrategyCmdContext::Instance6().FindPanel(kaipr::kCommand));
  ASSERT_NE(panel, nullptr) << "the strategy screen builds the development panel";
  CGundan* corps = GetWorld()->GetGameState()->GetPlayerGundan();
  ASSERT_NE(corps, nullptr);
  EXPECT_TRUE(corps->IsPlayerLordCorps()) << "the command phase books for the lord corps";
  CKyoten* castle = corps->GetHeadquarters();
  ASSERT_NE(castle, nullptr);
  castle->SetKokudakaMax(std::max(castle->GetKokudakaMax(), castle->GetKokudaka() + 100));
  for (std::int32_t kind = 0; kind < 3; ++kind) castle->SetKaihatsuFlag(kind, false);
  corps->SetGold(50000);
  corps->SetFreeWorkers(200);

  // N unfolds the command menu's domestic group; a click on its development row opens the
  // command.
  CMainCommandMenu* menu = GetMainHud().CommandMenu();
  ASSERT_NE(menu, nullptr);
  GetMainHud().RefreshCommandMenu(true);
  RunRedrawnFrames(*app_, 2);
  win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, win::WPARAM('N'), 0);
  win::PostMessage(app_->GetWindow(), win::WM_KEYUP, win::WPARAM('N'), 0);
  RunRedrawnFrames(*app_, 1);
  plat::os::AdvanceTestClockMs(500);
  RunRedrawnFrames(*app_, 3);
  EXPECT_EQ(menu->OpenCategoryIndex(), kDevelopmentGroup) << "N unfolds the group";
  const CMainCommandSubMenu* strip = menu->Strip(kDevelopmentGroup);
  ASSERT_NE(strip, nullptr);
  const CCommandOptionWidget* row = nullptr;
  for (const CCommandOptionWidget* r : strip->Rows())
    if (r->Command() == kaipr::kCommand) row = r;
  ASSERT_NE(row, nullptr) << "the group has the development row";
  ClickAt(CentreOf(*row));
  Settle(*panel);
  ASSERT_TRUE(panel->IsRunning());
  ASSERT_FALSE(panel->IsUnavailable()) << panel->GetDisabledReason();
  ASSERT_NE(panel->GetOrdersPage(), nullptr) << "the Orders page stands while picking";

  // The castle picked where the last frame drew it; without a drawn frame the panel's own
  // operation stands in for the click.
  CPoint at;
  if (drawn) RunRedrawnFrames(*app_, 1);
  if (drawn && DrawnCastlePoint(*castle, &at))
    ClickAt(at);
  else
    panel->OpenBasePage(castle, 640, 500);
  Settle(*panel);
  CSelectKaihatsuWidget* page = panel->GetBasePage();
  ASSERT_NE(page, nullptr) << "the castle's base page opened";
  ASSERT_EQ(page->GetBase(), castle);
  image_button* agriculture = page->Button(kaihatsu_page::kAgriculture);
  ASSERT_NE(agriculture, nullptr);
  ASSERT_TRUE(agriculture->IsEnabled());

  if (drawn) {
    // The page's frame stands over the map: its inside is not the map's picture.
    const fixtures::FrameImage hud = ReadRootStageFrame(false, true);
    const fixtures::FrameImage map = ReadRootStageFrame();
    ASSERT_FALSE(hud.rgba.empty());
    ASSERT_EQ(hud.rgba.size(), map.rgba.size());
    const CPoint origin = page->GetAbsolutePosition();
    std::int32_t changed = 0;
    for (std::int32_t py = origin.y + 210; py < origin.y + 240; ++py)
      for (std::int32_t px = origin.x + 400; px < origin.x + 540; ++px) {
        const std::size_t i = (std::size_t(py) * hud.width + std::size_t(px)) * 4;
        changed += std::abs(int(hud.rgba[i]) - int(map.rgba[i])) +
                               std::abs(int(hud.rgba[i + 1]) - int(map.rgba[i + 1])) >
                           24
                       ? 1
                       : 0;
      }
    EXPECT_GT(changed, 140 * 30 / 2) << "the page's frame covers the map inside its rectangle";
  }

  const std::int64_t gold = corps->GetGold();
  const std::int32_t workers = corps->GetFreeWorkers();
  const std::int32_t cost = CalcDevelopmentCost(castle);
  if (drawn)
    ClickAt(CentreOf(*agriculture));
  else
    page->Press(kaihatsu_page::kAgriculture);
  RunPacedFrames(1);
  EXPECT_TRUE(castle->TestKaihatsuFlag(0)) << "the castle's agriculture development runs";
  EXPECT_EQ(corps->GetGold(), gold - cost);
  EXPECT_EQ(corps->GetFreeWorkers(), workers - GetCommandWorkerCount(kaipr::kCommand, nullptr, 0));
}

}  // namespace
}  // namespace app_test
