// The construction command in the running program (drawing with OpenGL on EGL, the demo data,
// a new game of "Demo Land" from the start menu, on to the command phase's strategy screen):
// the strategy screen built the construction panel from its command table; F unfolds the
// command menu's construction group and a posted click on its construction row opens the
// command on the map; a posted click on the player's main castle picks it, and on the castle's
// close view a posted click on a district whose facility can be upgraded picks the district; a
// frame read back at the design step shows the page's header frame, a posted click on the
// design button chooses the facility, one on an officer's row the officer standing there, and
// a posted click on the bar's Execute leaves one running construction order (kind 8) on that
// district, the facility's gold and the command's workers charged and the panel closed. The
// waits are moved over with the test clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fixtures/ui/wizard_ui_files.h"
#include "game/command/command_workers.h"
#include "game/command/domestic/kenchiku_candidates.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/core/scene_types.h"
#include "game/screens/command/panels/domestic/district_pick_routines.h"
#include "game/screens/command/panels/domestic/kenchiku_cmd_ctrl.h"
#include "game/screens/command/panels/domestic/kenchiku_design_page.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/screens/view/game_view_screen.h"
#include "game/screens/view/info/info_panel_host.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/ui/lists/row_ctrl_widget.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_cell.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_conversions.h"
#include "game/world/meirei_registry.h"
#include "game/world/orders/meirei.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/win/window.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace win = plat::win;
namespace kcpp = kenchiku_panel;
namespace kcpd = kenchiku_design;

// The command menu's group that F unfolds, which holds the construction row.
constexpr std::int32_t kConstructionGroup = 1;

class ConstructionProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
  void TearDown() override {
    EndsCommandPhases() = true;
    StartupProgram::TearDown();
  }
  void Settle(const CStrategyKenchikuCmdCtrl& panel) {
    for (int i = 0; i < 12 && panel.GetPanelState() != strategy_cmd_ctrl::kNone; ++i) {
      plat::os::AdvanceTestClockMs(200);
      RunPacedFrames(1);
    }
    RunPacedFrames(1);
  }
  // Where the last frame drew the first town cell of the base's district (at its ground
  // height); false off the screen or near its edges.
  static bool DrawnDistrictPoint(const CKyoten& base, std::int32_t district, CPoint* point) {
    const CKyotenCell* cell = base.GetDistrictCell(district, 0);
    if (cell == nullptr) return false;
    const MapPoint fine{cell->x, cell->y};
    Vector4 world;
    FineToWorld(&fine, &world);
    const ScreenSizeRecord screen = GetScreenSize();
    const fixtures::FrameImage size{std::uint32_t(screen.width), std::uint32_t(screen.height), {}};
    return ProjectOnStageFrame(world, size, &point->x, &point->y, 80);
  }
  // A left click posted on the window at the screen point, a few frames on.
  void ClickAt(CPoint at) { ClickAndRunFrames(*app_, at, false); }
  // The castle's first built district, holding the basic facility of its use at full
  // development (Demo Land's districts hold none), and the slot of an upgrade of the basic
  // kind that the demo's facility kinds offer; false when the castle has no such district.
  static bool PrepareDistrict(CKyoten& castle, std::int32_t* district, std::int32_t* slot,
                              std::string* reason) {
    for (std::int32_t d = 0; d < castle.GetDistrictCount(); ++d) {
      CKukaku& k = castle.District(d);
      const std::int32_t use = k.GetUse();
      if (!k.IsValid() || !k.IsBuilt() || use < 0 || use > 2) continue;
      const kcpd::DesignRow& row = kcpd::RowOfType(use);
      const std::int32_t basic = CShisetsu::kBasicFacilityKinds[static_cast<std::size_t>(use)];
      SetDistrictFacility(&castle, d, basic, CKukakuShisetsu::kStateComplete, 0);
      k.facility.previousKind = CKukakuShisetsu::kNoKind;
      k.furtherByte = kenchiku_candidates::kUpgradeLevel;
      // Slot 2 is an upgrade of the basic kind in every tree.
      if (GetShisetsuParent(GetWorld()->GetShisetsu(row[2].kind)) != GetWorld()->GetShisetsu(basic))
        return false;
      *district = d;
      *slot = 2;
      return CanKenchikuShisetsuByIndex(&castle, d, row[2].kind, false, reason, nullptr);
    }
    return false;
  }
};

TEST_F(ConstructionProgram, AConstructionAtTheMainCastleLeavesOneRunningOrderOnItsDistrict) {
  EndsCommandPhases() = false;
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kStrategy, &drawn));
  ASSERT_TRUE(RunUntilCommandPhaseWaits());

  auto* panel = dynamic_cast<CStrategyKenchikuCmdCtrl*>(
      CStrategyCmdContext::Instance6().FindPanel(kcpp::kCommand));
  ASSERT_NE(panel, nullptr) << "the strategy screen builds the construction panel";
  CGundan* corps = GetWorld()->GetGameState()->GetPlayerGundan();
  ASSERT_NE(corps, nullptr);
  CKyoten* castle = corps->GetHeadquarters();
  ASSERT_NE(castle, nullptr);
  corps->SetGold(50000);
  corps->SetFreeWorkers(200);
  std::int32_t district = -1;
  std::int32_t slot = -1;
  std::string reason;
  ASSERT_TRUE(PrepareDistrict(*castle, &district, &slot, &reason))
      << "no district of the castle to build in: " << reason << " of "
      << castle->GetDistrictCount();
  // The officer page's first row: the castle's officer of the highest politics.
  const std::vector<CBushou*> officers = CollectBaseOfficersByPolitics(castle);
  ASSERT_FALSE(officers.empty());
  CBushou* builder = officers.front();
  // The builder is no development officer: no question interrupts the walk.
  if (castle->GetKaihatsuBushou() == builder) castle->SetKaihatsuBushou(nullptr);

  // F unfolds the command menu's construction group; a click on its construction row opens
  // the command.
  CMainCommandMenu* menu = GetMainHud().CommandMenu();
  ASSERT_NE(menu, nullptr);
  // The menu takes the ordinary game's categories.
  GetMainHud().RefreshCommandMenu(true);
  RunUnreadRedrawnFrames(*app_, 2);
  ASSERT_FALSE(menu->HasState(widget_state::kHidden)) << "the command menu is shown";
  win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, win::WPARAM('F'), 0);
  win::PostMessage(app_->GetWindow(), win::WM_KEYUP, win::WPARAM('F'), 0);
  RunUnreadRedrawnFrames(*app_, 1);
  plat::os::AdvanceTestClockMs(500);
  RunUnreadRedrawnFrames(*app_, 3);
  EXPECT_EQ(menu->OpenCategoryIndex(), kConstructionGroup) << "F unfolds the group";
  const CMainCommandSubMenu* strip = menu->Strip(kConstructionGroup);
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->IsOpen());
  const CCommandOptionWidget* row = nullptr;
  for (const CCommandOptionWidget* r : strip->Rows())
    if (r->Command() == kcpp::kCommand) row = r;
  ASSERT_NE(row, nullptr) << "the group has the construction row";
  ClickAt(CentreOf(*row));
  Settle(*panel);
  ASSERT_TRUE(panel->IsRunning());
  ASSERT_FALSE(panel->IsUnavailable()) << panel->GetDisabledReason();
  ASSERT_EQ(panel->GetStep(), kcpp::kBaseStep);

  // The castle picked on the map where the last frame drew it; without a drawn frame the
  // panel's own operation stands in for the click.
  CPoint at;
  if (drawn) RunUnreadRedrawnFrames(*app_, 1);
  if (drawn && DrawnCastlePoint(*castle, &at))
    ClickAt(at);
  else
    panel->SetBase(castle);
  Settle(*panel);
  ASSERT_EQ(panel->GetBase(), castle);
  ASSERT_EQ(panel->GetStep(), kcpp::kDistrictStep);
  // The district picked where the last frame drew its first town cell, on the close view of
  // the castle that the district step went to.
  if (drawn) RunUnreadRedrawnFrames(*app_, 1);
  if (drawn && DrawnDistrictPoint(*castle, district, &at)) {
    ASSERT_LT(CGameViewScreen::Current()->GetActiveCamera().GetZoomLevel(),
              info_host::kDistrictZoomLimit)
        << "the district step's close view picks districts";
    ClickAt(at);
  } else {
    panel->SetDistrict(district);
  }
  Settle(*panel);
  ASSERT_EQ(panel->GetDistrict(), &castle->District(district));
  ASSERT_EQ(panel->GetStep(), kcpp::kFacilityStep);
  auto* page = dynamic_cast<CKenchikuSelDesignWidget*>(panel->GetPage());
  ASSERT_NE(page, nullptr);
  image_button* button = page->GetButton(slot);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->IsEnabled());

  if (drawn) {
    // The page's header frame in the wizard frames' colour, inside its right end.
    const fixtures::FrameImage frame = ReadRootStageFrame(false, true);
    ASSERT_FALSE(frame.rgba.empty());
    const CPoint origin = page->GetAbsolutePosition();
    const std::size_t i =
        (std::size_t(origin.y + 30) * frame.width + std::size_t(origin.x + 756)) * 4;
    const std::uint32_t want = fixtures::kWizardBarFrameColour;
    EXPECT_NEAR(frame.rgba[i], (want >> 16) & 0xFF, 8);
    EXPECT_NEAR(frame.rgba[i + 1], (want >> 8) & 0xFF, 8);
    EXPECT_NEAR(frame.rgba[i + 2], want & 0xFF, 8);
    ClickAt(CentreOf(*button));
  } else {
    page->OnDesignClicked(slot);
  }
  Settle(*panel);
  ASSERT_EQ(panel->GetStep(), kcpp::kOfficerStep);
  const CShisetsu* facility = panel->GetFacility();
  ASSERT_NE(facility, nullptr);
  // A click on the builder's row chooses him (the list takes it drawn or not).
  auto* officerPage = dynamic_cast<CStrategySelListPage*>(panel->GetPage());
  ASSERT_NE(officerPage, nullptr);
  ASSERT_NE(officerPage->GetList(), nullptr);
  column_list_widget* rows = officerPage->GetList()->GetCurrentList();
  ASSERT_NE(rows, nullptr);
  const std::int32_t builderRow = rows->IndexOfData(builder);
  ASSERT_GE(builderRow, 0);
  const CPoint line = rows->GetLineScreenPos(rows->RowToLine(builderRow));
  ClickAt({line.x + 80, line.y + 10});
  Settle(*panel);
  ASSERT_EQ(panel->GetOfficers().size(), 1u);
  EXPECT_EQ(panel->GetOfficers().front(), builder);
  ASSERT_EQ(panel->GetStep(), kcpp::kConfirmStep);

  const std::int64_t gold = corps->GetGold();
  const std::int32_t workers = corps->GetFreeWorkers();
  const CCommandOptionWidget* execute = panel->GetBarButton(strategy_wizard::kExecute);
  ASSERT_NE(execute, nullptr);
  if (drawn)
    ClickAt(CentreOf(*execute));
  else
    panel->OnExecute();
  Settle(*panel);
  Settle(*panel);

  std::int32_t found = 0;
  GetWorld()->GetMeireiRegistry()->ForEach([&](CMeirei* o) {
    if (o == nullptr || o->GetKind() != CMeireiKenchiku::kKind || o->GetKyoten() != castle) return;
    if (static_cast<const CMeireiKenchiku*>(o)->GetTargetKukakuIndex() == district) ++found;
  });
  EXPECT_EQ(found, 1) << "one construction works on the district";
  EXPECT_EQ(corps->GetGold(), gold - GetShisetsuGoldCost(facility));
  EXPECT_EQ(corps->GetFreeWorkers(), workers - GetCommandWorkerCount(kcpp::kCommand, nullptr, 0));
  EXPECT_NE(CStrategyCmdContext::Instance6().GetActivePanel(), panel) << "the command closed";
}

}  // namespace
}  // namespace app_test
