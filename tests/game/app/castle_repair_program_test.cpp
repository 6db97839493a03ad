// Castle repair played to its end as a player plays it (drawn with OpenGL on EGL, the demo
// data's "Demo Battle" as the Ine, the boxes as in a window, every help page unread, input
// posted to the window and nothing of the world touched by the test): in the first month's
// time the Ine's army sorties from Minase by the base panel's button and is sent down the road
// to the Sena's fort Isawa by a click on it; the months go by on the menu's Proceed at the
// fastest speed. The army's blockade leaves the walls whole; at the command phase after it
// began, a click on the army shows its panel and the panel's storm button is clicked: the storm
// breaks the walls and the fort falls to the Ine with its durability spent (a capture leaves the
// durability as the siege left it). At the next command phase Castle repair is opened from the
// menu (it has no first-time help page), the fort picked on the map, the first officer listed
// chosen, the one-month term and Execute clicked; after the month's turn the fort's durability
// stands where the repair's rule foretold it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/world/demo_battle.h"
#include "game/army/butai.h"
#include "game/command/domestic/work_rates.h"
#include "game/command/strategy/shuufuku_command.h"
#include "game/map/view/screen_base.h"
#include "game/save/system_config.h"
#include "game/save/system_options.h"
#include "game/screens/command/panels/strategy/shuufuku_cmd_ctrl.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/map/hover_manager.h"
#include "game/ui/map/hover_panels.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/building_work.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_siege.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/kinds/point_orders.h"
#include "game/world/orders/meirei.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/engine/gfx/frame_projection.h"
#include "tests/game/app/battle_mouse.h"
#include "tests/game/app/player_walk_fixture.h"

namespace app_test {
namespace {

namespace sw = strategy_wizard;

// The frames a hover panel takes to open.
constexpr int kRepairPanelFrames = 20;
// The army panel's storm button (its order toggles the storm of the base it besieges).
constexpr std::int32_t kRepairStormButton = 4;
// Bounds far above what the play takes: the march of some eighty days and the siege of some
// twenty at the fastest speed (some 22 frames a day), and a month's turn.
constexpr int kRepairSiegeFrames = 12000;
constexpr int kRepairFallFrames = 4000;
constexpr int kRepairMonthFrames = 2500;

class CastleRepairProgram : public PlayerWalkProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoBattleDataTemplate(); }

  static CSeiryoku* PlayerClan() { return GetWorld()->GetGameState()->GetPlayerSeiryoku(); }
  static bool CommandPhaseWaits() {
    const CStrategyScreen* screen = RootStrategyScreen();
    return screen != nullptr && screen->IsPhaseStateRunning();
  }
  static bool TimeRuns() {
    const widget* root = GetRootWidget();
    const auto* view = root != nullptr && root->IsKindOf(CProgressScreen::kTypeId)
                           ? static_cast<const CProgressScreen*>(root)
                           : nullptr;
    return view != nullptr && !view->AreInfoPanelsEnabled();
  }
  // The command phase ended by a click on the menu's Proceed, its question answered Yes.
  void Proceed() {
    ASSERT_NO_FATAL_FAILURE(ClickProceed());
    ASSERT_FALSE(CommandPhaseWaits()) << "Proceed left the command phase waiting";
  }
  // The game played on at the fastest speed, each month's command phase ended by Proceed,
  // until `done` holds while the month's time runs; false when the frames run out first.
  template <class Done>
  bool PlayOnUntil(int maxFrames, Done done) {
    for (int frame = 0; frame < maxFrames; ++frame) {
      if (TimeRuns() && done()) return true;
      if (CommandPhaseWaits()) {
        Proceed();
        if (HasFatalFailure()) return false;
        continue;
      }
      RunPacedFrames(1);
    }
    return false;
  }
  // The next month's command phase, reached by frames of the running month.
  bool RunToTheCommandPhase() {
    return RunFramesUntil(*app_, kRepairMonthFrames, [] { return CommandPhaseWaits(); });
  }
  // The first officer the page's list shows, clicked as the player chooses him; null when the
  // list shows none.
  CBushou* ClickFirstOfficer(const CStrategyWizardPage* page) {
    const CListCtrlBase* control = ListOf(page);
    const column_list_widget* list = control != nullptr ? control->GetCurrentList() : nullptr;
    if (list == nullptr || list->GetRowCount() <= list->GetFirstRow()) return nullptr;
    void* record = list->GetRowData(list->GetFirstRow());
    return ClickRow(control, record) ? static_cast<CBushou*>(record) : nullptr;
  }
  // The screen point of the base's node, away from the screen's edges.
  static bool NodePoint(const CKyoten& base, CPoint* point) {
    const Vector4 world = MapPointToWorld(GetStageRoot()->Render(), base.GetPosition(), true);
    const ScreenSizeRecord screen = GetScreenSize();
    const fixtures::FrameImage size{std::uint32_t(screen.width), std::uint32_t(screen.height), {}};
    return ProjectOnStageFrame(world, size, &point->x, &point->y, 80);
  }
  // A point where the last frame shows the army, searched pixel by pixel around its map point
  // (at the command phase's view a besieger's marker beside the fort it surrounds is only a
  // few pixels wide); false when none near it shows the army.
  static bool DrawnArmyPoint(const CButai& army, CPoint* at) {
    CPoint centre;
    const Vector4 world = MapPointToWorld(GetStageRoot()->Render(), army.GetPosition(), true);
    const ScreenSizeRecord screen = GetScreenSize();
    const fixtures::FrameImage size{std::uint32_t(screen.width), std::uint32_t(screen.height), {}};
    if (!ProjectOnStageFrame(world, size, &centre.x, &centre.y, 80)) return false;
    for (std::int32_t radius = 0; radius <= kArmySearchRadius; ++radius)
      for (std::int32_t dy = -radius; dy <= radius; ++dy)
        for (std::int32_t dx = -radius; dx <= radius; ++dx) {
          if (std::max(std::abs(dx), std::abs(dy)) != radius) continue;
          const CPoint point{centre.x + dx, centre.y + dy};
          const std::vector<CButai*> units = GetScreenStageHost().UnitsAt(point);
          if (std::find(units.begin(), units.end(), &army) == units.end()) continue;
          *at = point;
          return true;
        }
    return false;
  }
  static constexpr std::int32_t kArmySearchRadius = 20;
  static CButai* ArmyOf(const CSeiryoku* clan) {
    for (CButai* unit : GetWorld()->GetButaiList())
      if (IsActiveMapObject(unit) && unit->GetSeiryoku() == clan) return unit;
    return nullptr;
  }
};

TEST_F(CastleRepairProgram, TheFortTakenByStormIsRepairedAsTheRuleForetells) {
  bool drawn = false;
  ASSERT_TRUE(StartAsPlayer("Demo Battle", &drawn, "Ine"));
  if (!drawn) GTEST_SKIP() << "no EGL surfaceless context: no castle is drawn to be clicked";
  drawn_ = drawn;
  CWorld& world = *GetWorld();
  CSeiryoku* ine = PlayerClan();
  ASSERT_NE(ine, nullptr);
  ASSERT_EQ(ine->GetIndex(), fixtures::kDemoBattleHostileClan);
  CKyoten& minase = *world.GetKyoten(fixtures::kDemoBattleHostileBase);
  CKyoten& isawa = *world.GetKyoten(fixtures::kDemoBattlePlayerBase);
  ASSERT_EQ(minase.GetSeiryoku(), ine);
  ASSERT_NE(isawa.GetSeiryoku(), ine);
  CSystemConfig::GetInstance().GetOptions().Set(option_number::kGameSpeed, kFastestSpeed);

  // The first month's time: the sortie from Minase by its keep, its plate and the base
  // panel's button, and the new army's armed move order given by a click on Isawa.
  ASSERT_NO_FATAL_FAILURE(Proceed());
  ASSERT_TRUE(PlayOnUntil(400, [] { return true; })) << "the month's time never ran";
  CPoint keep;
  ASSERT_TRUE(RestWhereShown([&](CPoint* at) { return DrawnCastlePoint(minase, at); }, &keep,
                             kPointerRestFrames))
      << "the map shows Minase's keep";
  ClickAt(keep);
  ASSERT_EQ(GetHoveredBase(), &minase);
  CRect plate;
  ASSERT_TRUE(GetMapUiSeams().GetNamePlate(&minase, &plate));
  ClickAt(plate.CenterPoint());
  RunUnreadRedrawnFrames(*app_, kRepairPanelFrames);
  hover_manager* hover = GetHoverManager();
  ASSERT_TRUE(hover->IsBasePanelLive()) << "the plate opened no base panel";
  ASSERT_EQ(ArmyOf(ine), nullptr);
  PostClickAtCentre(*hover->GetBasePanel()->GetButton(0));
  RunUnreadRedrawnFrames(*app_, kRepairPanelFrames);
  CButai* army = ArmyOf(ine);
  ASSERT_NE(army, nullptr) << "no army left Minase";
  ASSERT_EQ(GetHoveredUnit(), army) << "the sortie did not make its army the target";
  CPoint fort;
  ASSERT_TRUE(
      RestWhereShown([&](CPoint* at) { return NodePoint(isawa, at); }, &fort, kPointerRestFrames))
      << "the map shows Isawa";
  ClickAt(fort);

  // The march down the road, month after month, until the army besieges the fort; at the next
  // command phase the storm, ordered on the army's panel.
  ASSERT_TRUE(PlayOnUntil(
      kRepairSiegeFrames,
      [&] { return isawa.TestFlag(kyoten_siege::kBitBesieged) && IsActiveMapObject(army); }))
      << "the army never besieged Isawa; day " << world.GetGameState()->ElapsedDays;
  ASSERT_TRUE(RunToTheCommandPhase()) << "the next command phase never waited: " << Describe();
  ASSERT_TRUE(isawa.TestFlag(kyoten_siege::kBitBesieged)) << "the siege ended by itself";
  const std::int32_t whole = GetMainBuildingTaikyuu(&isawa);
  EXPECT_EQ(whole, CalcMaxTaikyuu(&isawa)) << "the blockade leaves the walls whole";
  // A click on the army where the frame shows it makes it the target and shows its panel.
  CPoint besieger;
  ASSERT_TRUE(DrawnArmyPoint(*army, &besieger)) << "the map shows the army beside the fort";
  MoveTo(besieger);
  RunUnreadRedrawnFrames(*app_, kPointerRestFrames);
  ClickAt(besieger);
  RunUnreadRedrawnFrames(*app_, kRepairPanelFrames);
  ASSERT_EQ(GetHoveredUnit(), army) << "the click took no army";
  ASSERT_TRUE(hover->IsUnitPanelLive()) << "the army shows no panel";
  const overlay_image_button* storm = hover->GetArmyPanel()->GetButton(kRepairStormButton);
  ASSERT_NE(storm, nullptr);
  ASSERT_FALSE(storm->HasState(widget_state::kHidden)) << "the besieger's panel offers no storm";
  PostClickAtCentre(*storm);
  RunUnreadRedrawnFrames(*app_, 2);
  ASSERT_TRUE(army->IsOrderBOn()) << "the click ordered no storm";

  // The storm breaks the walls; the fort falls to the Ine, its durability spent.
  ASSERT_TRUE(PlayOnUntil(kRepairFallFrames, [&] { return isawa.GetSeiryoku() == ine; }))
      << "Isawa never fell; durability " << GetMainBuildingTaikyuu(&isawa);
  const std::int32_t damaged = GetMainBuildingTaikyuu(&isawa);
  EXPECT_LT(damaged, whole) << "the storm broke the walls";
  ASSERT_TRUE(RunToTheCommandPhase()) << "the next command phase never waited: " << Describe();
  ASSERT_EQ(isawa.GetSeiryoku(), ine);
  ASSERT_EQ(GetMainBuildingTaikyuu(&isawa), damaged) << "nothing mended the walls meanwhile";
  std::string refusal;
  ASSERT_TRUE(CheckRepairPossible(&refusal)) << refusal;

  // Castle repair from the menu: the fort on the map, the first officer, one month, Execute.
  const std::vector<std::int32_t> pagesBefore = HelpPagesShown();
  CStrategyCmdCtrl* opened = OpenFromMenu(shuufuku_panel::kCommand);
  ASSERT_NE(opened, nullptr);
  auto* repair = dynamic_cast<CStrategyShuufukuCmdCtrl*>(opened);
  ASSERT_NE(repair, nullptr);
  ASSERT_TRUE(repair->IsRunning()) << "the command did not open";
  // The repair has no first-time help page of its own.
  EXPECT_EQ(HelpPagesShown(), pagesBefore);
  ASSERT_TRUE(ClickWhereShown(
      repair, [&](CPoint* at) { return DrawnPickPoint(isawa, at); }, kPointerRestFrames))
      << "the map shows Isawa";
  ASSERT_EQ(repair->GetBase(), &isawa) << "the pick takes the fort";
  ASSERT_TRUE(repair->IsStepCurrent(shuufuku_panel::kOfficerStep));
  CBushou* officer = nullptr;
  AnswerNextQuestion("Yes", [&] {
    officer = ClickFirstOfficer(repair->GetPage());
    Settle(repair);
  });
  ASSERT_NE(officer, nullptr) << "an officer at the fort may repair it";
  ASSERT_TRUE(repair->IsStepCurrent(shuufuku_panel::kTermStep));
  auto* term = dynamic_cast<CShuufukuSelTermWidget*>(repair->GetPage());
  ASSERT_NE(term, nullptr) << "the term page";
  // The one-month row tells the durability the rule foretells after the month's work.
  OfficerList party;
  party.push_back(officer);
  const std::int32_t foretold = CalcShuufukuTaikyuuAfterMonth(&isawa, party);
  EXPECT_GT(foretold, damaged) << "the repair raises the durability";
  EXPECT_EQ(std::string(term->GetNowText(0)), std::to_string(damaged));
  EXPECT_EQ(std::string(term->GetAfterText(0)), std::to_string(foretold));
  image_button* oneMonth = term->GetTermButton(0);
  ASSERT_NE(oneMonth, nullptr);
  Click(*oneMonth);
  Settle(repair);
  ASSERT_TRUE(repair->IsStepCurrent(shuufuku_panel::kConfirmStep));
  CGundan* corps = world.GetGameState()->GetPlayerGundan();
  ASSERT_NE(corps, nullptr);
  const std::int32_t gold = corps->GetGold();
  const std::int32_t cost = CalcShuufukuCost(1, repair->GetRequest().term);
  EXPECT_GT(cost, 0);
  ASSERT_TRUE(ClickBar(repair, sw::kExecute));
  const std::vector<const CMeirei*> orders = RunningOrders(CMeireiShuufuku::kKind);
  ASSERT_EQ(orders.size(), 1u) << "no repair order runs";
  EXPECT_EQ(orders.front()->GetLeader(), officer) << "the officer chosen leads the repair";
  EXPECT_EQ(corps->GetGold(), gold - cost) << "the corps paid the month's repair";

  // The month's turn: the fort's durability where the rule foretold it.
  ASSERT_NO_FATAL_FAILURE(Proceed());
  ASSERT_TRUE(RunToTheCommandPhase()) << "the next command phase never waited: " << Describe();
  EXPECT_EQ(GetMainBuildingTaikyuu(&isawa), foretold);
}

}  // namespace
}  // namespace app_test
