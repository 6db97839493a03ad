// The tribe winning-over panel in the running program (drawing with OpenGL on EGL, the demo
// data, a new game of "Demo Land" from the start menu, on to the command phase's strategy
// screen): the demo's tribe, given a leader, the player clan's support and the lord corps'
// first base as its neighbour, is picked on the map, an officer is chosen and a posted click
// on Execute leaves one running winning-over order on the tribe and the cost taken from the
// lord corps; the confirmation page's frame is read back (and written as a PNG).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixtures/gfx/png/frame_png.h"
#include "game/command/diplomacy/kaijuu_order.h"
#include "game/core/scene_types.h"
#include "game/screens/command/panels/stratagem/kaijuu_cmd_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/strategy/strategy_screen.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/ui/shared/popup_text_window.h"
#include "game/ui/shared/resource_icon_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_support.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace sw = strategy_wizard;

class StratagemProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void RunDrawnFrames(int count) { RunRedrawnFrames(*app_, count); }
  static std::int32_t RunningWinOvers(const CKokujin* tribe) {
    std::int32_t n = 0;
    GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* order) {
      const CEntityRef* target = order != nullptr ? order->GetFirstTarget() : nullptr;
      if (!order->IsFinished() && order->GetKind() == CMeireiKaijuu::kKind && target != nullptr &&
          target->GetKokujin() == tribe)
        ++n;
    });
    return n;
  }
};

TEST_F(StratagemProgram, ATribeIsWonOverThroughThePanel) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kStrategy, &drawn));
  CStrategyScreen* screen = RunUntilThePhaseRuns();
  ASSERT_NE(screen, nullptr);
  CSeiryoku* player = GetPlayerSeiryoku();
  ASSERT_NE(player, nullptr);
  CGundan* corps = player->GetGundan(0);
  ASSERT_NE(corps, nullptr);
  ASSERT_FALSE(GetWorld()->GetKokujinList().empty()) << "the demo holds a tribe";
  CKokujin* tribe = GetWorld()->GetKokujinList().front();
  // The tribe leans toward the player's clan and stands next to the lord corps' first base.
  CKyoten* base = corps->MemberBases().front();
  tribe->SetOwner(nullptr);
  if (tribe->GetHead() == nullptr) tribe->SetHead(GetWorld()->GetBushou(900));
  for (std::int32_t i = 0; i < CKokujin::kSupportSlots; ++i)
    if (CSeiryoku* other = tribe->GetSupport(i).seiryoku; other != nullptr && other != player)
      tribe->SetRate(other, 60);
  tribe->SetRate(player, 40);
  tribe->NearbyBases().push_back({base, 1});
  corps->SetGold(10000);
  std::vector<KaijuuTargetState> states;
  ASSERT_TRUE(GetKaijuuTargetStates(corps, 0, states)) << "a tribe the lord corps can win over";

  RunDrawnFrames(1);
  const fixtures::FrameImage before = ReadRootStageFrame(false, true);
  CStrategyCmdContext& context = CStrategyCmdContext::Instance6();
  auto* panel = dynamic_cast<CStrategyKaijuuCmdCtrl*>(context.FindPanel(kaijuu_panel::kCommand));
  ASSERT_NE(panel, nullptr) << "the strategy screen built the panel from its table";
  context.OpenCommand(kaijuu_panel::kCommand);
  Settle(*panel);
  ASSERT_TRUE(panel->IsStepOpen()) << panel->GetDisabledReason();
  // The pointer over the tribe's seat, then the click.
  CEntityRef hovered;
  hovered.SetKokujin(tribe);
  screen->Tracker().SetHovered(hovered);
  auto* picker = static_cast<CKaijuuMapPicker*>(panel->GetMapInput());
  picker->Refresh();
  ASSERT_EQ(picker->GetHoveredTribe(), tribe);
  picker->OnLButtonUp(input_event{});
  Settle(*panel);
  ASSERT_EQ(panel->GetStep(), panel_wizard::kOfficerStep);
  ASSERT_EQ(panel->GetPanelState(), strategy_cmd_ctrl::kNone);
  auto* page = dynamic_cast<CStrategySelListPage*>(panel->GetPage());
  ASSERT_NE(page, nullptr);
  std::vector<void*> items;
  page->GetList()->GetCurrentList()->CollectAllItems(items);
  ASSERT_FALSE(items.empty()) << "free officers at the base";
  const std::vector<void*> chosen = {items.front()};
  static_cast<CListCtrl<void>*>(page->GetList())->FocusRecords(chosen.begin(), chosen.end(), true);
  panel->OnNext();
  Settle(*panel);
  ASSERT_EQ(panel->GetStep(), panel_wizard::kConfirmStep);
  ASSERT_NE(dynamic_cast<CKaijuuConfirmPage*>(panel->GetPage()), nullptr);
  plat::os::AdvanceTestClockMs(600);
  RunDrawnFrames(2);
  const fixtures::FrameImage confirmation = ReadRootStageFrame(false, true);
  // The page's gold band, inside its frame: the map showed there before the command.
  const CPoint origin = panel->GetPage()->GetAbsolutePosition();
  ASSERT_EQ(before.width, confirmation.width);
  ASSERT_GT(confirmation.width, 0u);
  const auto texel = [](const fixtures::FrameImage& image, std::int32_t x, std::int32_t y) {
    const std::size_t at = (std::size_t(y) * image.width + std::size_t(x)) * 4;
    return std::vector<std::uint8_t>(image.rgba.begin() + std::ptrdiff_t(at),
                                     image.rgba.begin() + std::ptrdiff_t(at + 3));
  };
  const std::int32_t bandX = origin.x + 188 + 400;
  const std::int32_t bandY = origin.y + 161 + 40;
  EXPECT_NE(texel(before, bandX, bandY), texel(confirmation, bandX, bandY))
      << "the confirmation page's band stands over the map";
  if (drawn) fixtures::WriteFramePng("stratagem_winning_over_confirmation", confirmation);

  // The pointer rests on the gold band's icon: its tooltip names the resource over the page.
  const CResourceIconWidget* icon = nullptr;
  for (widget* w = panel->GetPage()->FirstChild(); w != nullptr && icon == nullptr;
       w = w->NextSibling())
    icon = dynamic_cast<const CResourceIconWidget*>(w);
  ASSERT_NE(icon, nullptr) << "the gold band's icon is the resource icon";
  EXPECT_EQ(icon->GetKind(), 0u);
  EXPECT_FALSE(icon->GetTooltip()->IsActive()) << "no tooltip before the pointer comes";
  const CPoint over = CentreOf(*icon);
  win::PostMessage(app_->GetWindow(), win::WM_MOUSEMOVE, 0,
                   win::LPARAM((std::uint32_t(over.y) << 16) | std::uint32_t(over.x)));
  RunDrawnFrames(2);
  const CPopupTextWindow& tooltip = *icon->GetTooltip();
  ASSERT_TRUE(tooltip.IsActive()) << "the tooltip shows while the pointer rests on the icon";
  EXPECT_EQ(tooltip.GetText(), "Gold");
  const fixtures::FrameImage tooltipFrame = ReadRootStageFrame(false, true);
  const CPoint tip = CentreOf(tooltip);
  EXPECT_NE(texel(confirmation, tip.x, tip.y), texel(tooltipFrame, tip.x, tip.y))
      << "the tooltip is drawn over the page";
  if (drawn) fixtures::WriteFramePng("stratagem_winning_over_gold_tooltip", tooltipFrame);

  const std::int32_t gold = corps->GetGold();
  PostClickAtCentre(*panel->GetBarButton(sw::kExecute));
  RunDrawnFrames(2);
  EXPECT_EQ(RunningWinOvers(tribe), 1);
  EXPECT_EQ(corps->GetGold(), gold - GetWinOverCommandCost());
}

}  // namespace
}  // namespace app_test
