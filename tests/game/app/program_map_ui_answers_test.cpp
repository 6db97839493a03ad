// The program's layer of the map interface's answers: the army panel's capability tests are
// the army unit commands' availability, so its buttons follow what the unit may do; an
// order's progress is the command's state; the base panel's costs are the sortie's horses and
// guns against the corps' stocks; an unshown unit is placed at its map cell; the game's object
// list, the units out of sight and the application's cursor answer from the game.
#include "game/app/program_map_ui_answers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/army/butai_commands.h"
#include "game/battle/scene/kaisen_map_view.h"
#include "game/command/military/sortie_rules.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/map/hover_panels.h"
#include "game/world/turn/game_state.h"
#include "game/world/tutorial.h"
#include "tests/game/army/butai_services_double.h"
#include "tests/game/army/home_base_fixture.h"

namespace {

// A stand-in engagement: only its address is used.
CKaisen* MapUiTestKaisen() {
  static int storage = 0;
  return reinterpret_cast<CKaisen*>(&storage);
}

// The player's unit 40 at its clan's base on node 20 (node 21 open beside it), the program's
// layer installed over the recorder.
class ProgramMapUiAnswersTest : public army_test::HomeBaseTest {
 protected:
  void SetUp() override {
    BuildHomeBase({&world_.Bushou(50), &world_.Bushou(51)}, true);
    previousServices_ = SetButaiServices(&services_);
    previousSeams_ = SetMapUiSeams(&layer_);
  }
  void TearDown() override {
    SetMapUiSeams(previousSeams_);
    SetButaiServices(previousServices_);
    ReleaseHomeBase();
  }

  army_test::ButaiServicesRecorder services_;
  IButaiServices* previousServices_ = nullptr;
  CProgramMapUiSeams layer_{GetMapUiSeamRecorder()};
  IMapUiSeams* previousSeams_ = nullptr;
};

// Each capability test asks its command's availability; the panel's state index (and so its
// buttons) follows: none at the unit's home, join (index 4: buttons 0 and 5) at another base
// it may enter, the way out of a battle (index 1 or 2) while it fights in the field.
TEST_F(ProgramMapUiAnswersTest, TheArmyPanelsButtonsFollowWhatTheUnitMayBeOrderedToDo) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    std::vector<std::int32_t> states;
  };
  const Case cases[] = {
      {"at its home base",
       [&] {
         CEntityRef home;
         home.SetKyoten(base_);
         unit_->SetHome(home);
       },
       {0}},
      {"at a base it may enter",
       [&] {
         CEntityRef home;
         home.SetKyoten(world_.PlaceKyoten(7, clan_));
         unit_->SetHome(home);
       },
       {4}},
      {"fighting in the field",
       [&] {
         services_.kaisen = MapUiTestKaisen();
         services_.participants = {unit_};
         unit_->SetCurrentElement(GetNodeNetworkVertex(world_.World().GetMapNode(21)));
       },
       {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setUp();
    for (std::int32_t test = 0; test < 5; ++test)
      EXPECT_EQ(layer_.TestUnitCapability(unit_, test),
                ButaiCommandAvailable(unit_, kArmyPanelTestCommands[test]) != 0)
          << test;
    const std::int32_t state = army_hover_panel::ComputeStateIndex(unit_);
    EXPECT_NE(std::find(c.states.begin(), c.states.end(), state), c.states.end()) << state;
  }
  EXPECT_FALSE(layer_.TestUnitCapability(unit_, 5));
  EXPECT_FALSE(layer_.TestUnitCapability(unit_, -1));
}

// An order is in progress while its command is in force: the return home once ordered.
TEST_F(ProgramMapUiAnswersTest, AnOrderIsInProgressWhileItsCommandIsInForce) {
  CEntityRef home;
  home.SetKyoten(world_.PlaceKyoten(7, clan_));
  unit_->SetHome(home);
  unit_->SetCurrentElement(GetNodeNetworkVertex(world_.World().GetMapNode(21)));
  const auto returnHome = static_cast<std::int32_t>(ButaiCommand::kReturnHome);
  EXPECT_FALSE(layer_.IsOrderInProgress(unit_, returnHome));
  ExecuteReturnHome(unit_);
  EXPECT_TRUE(layer_.IsOrderInProgress(unit_, returnHome));
  EXPECT_FALSE(layer_.IsOrderInProgress(nullptr, returnHome));
}

// The base panel's two prices are the sortie's horses and guns (the troops at option 36's
// share times the carry rates) against the corps' horses and guns; each is marked while the
// sortie takes it (the no-horses and no-guns options hold for the player's lord corps).
TEST_F(ProgramMapUiAnswersTest, TheBasePanelsCostsAreWhatItsSortieTakesFromTheCorps) {
  base_->SetGundan(corps_);
  // Land and people enough for a garrison of 5,000.
  base_->SetKokudakaMax(30000);
  base_->SetKokudaka(30000);
  base_->SetHeishitsuMax(30000);
  base_->SetHeishitsu(30000);
  base_->SetJinkou(300000);
  base_->SetSoldiers(5000);
  corps_->SetHorses(300);
  corps_->SetMuskets(40);
  CSystemOptions saved = CSystemConfig::GetInstance().GetOptions();
  struct Case {
    const char* name;
    std::int32_t noHorses, noGuns;
    bool horses, guns;
  };
  for (const Case& c : {Case{"both carried", 0, 0, true, true},
                        Case{"no horses", 1, 0, false, true}, Case{"no guns", 0, 1, true, false}}) {
    SCOPED_TRACE(c.name);
    CSystemOptions options = saved;
    options.Set(36, 0);  // the largest share the stock rule gives
    options.Set(37, c.noHorses);
    options.Set(38, c.noGuns);
    CSystemConfig::GetInstance().SetOptions(options);
    const base_panel_cost_facts facts = layer_.DescribeBaseCosts(base_);
    EXPECT_EQ(facts.base_value, SortieTroopsByOption(base_, 0));
    EXPECT_GT(facts.base_value, 0);
    EXPECT_EQ(facts.percent[0], GetParam(ParamId::BUTAI_CARRY_GUNBA_PARAM));
    EXPECT_EQ(facts.percent[1], GetParam(ParamId::BUTAI_CARRY_TEPPOU_PARAM));
    EXPECT_EQ(facts.corps_stock, (std::array<int32_t, 2>{300, 40}));
    EXPECT_EQ(facts.available, (std::array<bool, 2>{c.horses, c.guns}));
    EXPECT_TRUE(facts.clan_flag);
    EXPECT_TRUE(facts.base_field == !base_->GetResidents().empty());
  }
  CSystemConfig::GetInstance().SetOptions(saved);
  EXPECT_EQ(layer_.DescribeBaseCosts(nullptr).base_value, 0);
}

// The game's answers: an unshown unit's place is its map cell's ground point, a unit inside
// a base is held, the object list is the game state's, the hidden and housed units are out of
// sight, the cursor is the application's.
TEST_F(ProgramMapUiAnswersTest, TheGameAnswersWhereAnObjectIsAndWhetherItIsListedOrInSight) {
  unit_->SetPosition({4096, 2048});
  const map_target_facts facts = layer_.DescribeTarget(unit_);
  const Vector4 expected = CKaisenMapView::ObjectWorldPoint(unit_);
  EXPECT_FLOAT_EQ(facts.world.x, expected.x);
  EXPECT_FLOAT_EQ(facts.world.z, expected.z);
  EXPECT_NE(facts.world.x, 0.0f);
  EXPECT_EQ(facts.present, unit_->IsOnMap());
  EXPECT_FALSE(layer_.DescribeTarget(nullptr).present);

  EXPECT_FALSE(layer_.IsInObjectList(unit_));
  world_.GameState().MapObjectList.push_back(unit_);
  EXPECT_TRUE(layer_.IsInObjectList(unit_));
  world_.GameState().MapObjectList.clear();

  struct Sight {
    std::uint32_t flags;
    bool out;
  };
  const std::uint32_t flags = unit_->GetFlags();
  for (const Sight s :
       {Sight{0, false}, Sight{CButai::kFlagTurnOnly, true}, Sight{CButai::kFlagSeeksEnemy, true},
        Sight{CButai::kFlagSeeksFriend, true}, Sight{CButai::kFlagGroupHead, false}}) {
    unit_->SetFlags(
        (flags & ~(CButai::kFlagTurnOnly | CButai::kFlagSeeksEnemy | CButai::kFlagSeeksFriend)) |
        s.flags);
    EXPECT_EQ(layer_.IsUnitOutOfSight(unit_), s.out) << s.flags;
  }
  unit_->SetFlags(flags);

  // The map cursor is the application's mouse cursor: what the hover rule sets is drawn.
  const int32_t cursor = GetUiHost().GetCursorKind();
  for (const int32_t kind : {14, 0}) {
    layer_.SetMapCursorKind(kind);
    EXPECT_EQ(GetUiHost().GetCursorKind(), kind);
    GetUiHost().SetCursorKind(kind == 0 ? 14 : 0);
    EXPECT_EQ(layer_.GetMapCursorKind(), kind == 0 ? 14 : 0);
  }
  GetUiHost().SetCursorKind(cursor);
}

// The dialogs' layer: the tutorial is the game's.
TEST_F(ProgramMapUiAnswersTest, TheDialogsAskTheGamesTutorial) {
  CProgramDialogSeams dialogs(GetDialogSeamRecorder());
  GetDialogSeamRecorder().tutorial_running = true;
  EXPECT_EQ(dialogs.IsTutorialRunning(), IsTutorialRunning());
  EXPECT_FALSE(dialogs.IsTutorialRunning()) << "the test world plays no tutorial";
  GetDialogSeamRecorder().tutorial_running = false;
}

}  // namespace
