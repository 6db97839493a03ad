// Battle set-up's choices: the battle type of a site, the castle and its side, the battle
// site of an engagement, the initiative, the soldier-figure budget, the camera's aim and the
// allegiance test of a prepared battle's units.
#include "game/battle/setup/kaisen_battle_setup.h"

#include "fixtures/params/param_file_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/kaisen_stage.h"
#include "game/battle/setup/kaisen_battle_ids.h"
#include "game/battle/setup/kaisen_setup_record.h"
#include "game/battle/units/kaisen_butai_create.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "tests/game/battle/setup/battle_harness.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using battle_test::BattleField;
using battle_test::UnitPlan;

// Clans 1 (the player's) and 2 are at war, clan 3 is allied to clan 1; clan 4 is at war with
// everybody.
class KaisenBattleSetupTest : public ::testing::Test {
 protected:
  // Order matters here. The clans get their leaders and alliances before the relation cache
  // starts, and the pairs are then marked stale so that relations are worked out from this world
  // and not taken from an earlier one.
  void SetUp() override {
    ResetFigureBudget();
    GetSetupBlock() = KaisenSetupBlock{};
    ASSERT_TRUE(field_.Up());
    Manager().sideRecord = {};
    Manager().castle = nullptr;
    for (int id = 1; id <= 4; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(3000 + id));
    world_.SetSeiryokuInPlay({&Clan(1), &Clan(2), &Clan(3), &Clan(4)});
    // An alliance is stored per direction, so both clans get their 12 months.
    Clan(1).SetDoumeiMonths(&Clan(3), 12);
    Clan(3).SetDoumeiMonths(&Clan(1), 12);
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&Clan(1)));
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    fixtures::ApplyBattleParams();
    GetHeadlessBattleView().Clear();
  }
  // Runs while the members still exist. The relation cache took its memory from allocator_ and has
  // to be released before that allocator is destroyed.
  void TearDown() override {
    battle_test::ForgetBattleSetup();
    GetKaisenManager().Reset();
    RelationCache::GetInstance().Release();
    ResetFigureBudget();
    GetSetupBlock() = KaisenSetupBlock{};
    GetHeadlessBattleView().Clear();
  }

  CSeiryoku& Clan(int id) { return world_.Seiryoku(id); }
  // Makes a general in the clan's corps. The worth is stored as chiryaku in a signed byte, so 127
  // is the highest value a test can pass, and the initiative test uses just that.
  CBushou& Officer(std::int32_t id, int clan, std::int32_t worth = 50) {
    CBushou& b = world_.Bushou(id);
    b.familyName[0] = 'A';
    b.status = BushouStatus::General;
    b.gundan = world_.CorpsOf(&Clan(clan));
    b.chiryaku = static_cast<std::int8_t>(worth);
    return b;
  }
  // An army unit of the clan at a map point with one officer and soldiers in hundreds.
  CButai& Army(std::int32_t id, int clan, CBushou& officer, MapPoint at,
               std::int32_t hundreds = 50) {
    CButai& unit = *world_.PlaceButai(id, &Clan(clan));
    // The given officer becomes the sole one, and his location is pointed back at the unit so that
    // both records agree.
    unit.Officers().clear();
    unit.Officers().push_back(&officer);
    officer.SetLocationButai(&unit);
    // The count is in hundreds, so the default of 50 stands for 5,000 men.
    unit.SetSoldiers(hundreds);
    unit.SetPosition(at);
    return unit;
  }
  CKaisenButaiManager& Manager() { return field_.Manager(); }

  fixtures::ParamOverride params_;
  fixtures::TestWorld world_;
  BattleField field_;
  // Declared last and therefore destroyed first among the members.
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
};

TEST_F(KaisenBattleSetupTest, TheSiteAndItsCastleGiveTheBattleType) {
  CMapNode& plain = *world_.Record<CMapNode>(10);
  CMapNode& marked = *world_.Record<CMapNode>(11);
  // Node 11 alone carries the flag, which is what separates type 4 from type 3 when there is a
  // castle.
  marked.SetTerrainFlags(CMapNode::kKeepKind8Flag);
  CKyoten& base = *world_.PlaceKyoten(5, &Clan(2));
  struct Case {
    std::uint8_t kind;
    std::int32_t node;  // -1: no site
    bool castle;
    std::int32_t type;
  };
  // Without a castle the site's kind decides: 2 gives type 1, 1 gives type 2, and 5 gives 0, as
  // does a missing site. A castle overrules the kind, so kind 2 moves from type 1 to 3. On the
  // flagged node the castle gives 4.
  const Case cases[] = {
      {0, -1, false, 0}, {2, 10, false, 1}, {1, 10, false, 2},
      {5, 10, false, 0}, {2, 10, true, 3},  {1, 11, true, 4},
  };
  static_cast<void>(plain);
  for (const Case& c : cases) {
    CMapGraphVertex site;
    site.kind = c.kind;
    site.mapNodeIndex = c.node;
    EXPECT_EQ(KaisenBattleTypeOf(c.node < 0 ? nullptr : &site, c.castle ? &base : nullptr), c.type)
        << int(c.kind) << " " << c.node << " " << c.castle;
  }
}

TEST_F(KaisenBattleSetupTest, ACastleHostileToBothSidesMakesAnOpenFieldBattle) {
  CButai& own = Army(1, 1, Officer(10, 1), {1000, 1000});
  CButai& enemy = Army(2, 2, Officer(20, 2), {3000, 1000});
  CKyoten& castle = *world_.PlaceKyoten(5, &Clan(4));
  CMapNode& node = *world_.Record<CMapNode>(10);
  node.SetOccupantKyoten(&castle);
  CMapGraphVertex site;
  site.kind = 2;
  site.mapNodeIndex = 10;

  // The castle stands on the site's node, but its clan 4 is at war with both armies. It is
  // dropped, and kind 2 then gives type 1.
  Manager().DetermineConditions(&site, &own, &enemy);
  EXPECT_EQ(Manager().castle, nullptr);
  EXPECT_EQ(Manager().conditions.battleType, 1);  // by the element's kind alone
  EXPECT_EQ(Manager().conditions.openingValue, (std::array<std::int32_t, 2>{0, 0}));
  EXPECT_EQ(Manager().conditions.castleNodeBase, nullptr);

  // The enemy's own castle stays: side 1 holds it.
  world_.SetMapObjectSeiryoku(&castle, &Clan(2));
  // Relations are cached by pair, so after the change of owner the pairs must be marked stale
  // before the conditions are worked out again.
  RelationCache::GetInstance().MarkPairsStale();
  Manager().DetermineConditions(&site, &own, &enemy);
  EXPECT_EQ(Manager().castle, &castle);
  EXPECT_EQ(Manager().castleSide, 1);
  EXPECT_EQ(Manager().conditions.battleType, 3);
  EXPECT_EQ(Manager().conditions.openingValue[0], 0);
  EXPECT_EQ(Manager().conditions.castleNodeBase, &castle);

  // A node with an owner clan gives its defence byte to the side holding it.
  node.SetFortClan(&Clan(1));
  node.SetFortLevel(2);
  Manager().DetermineConditions(&site, &own, &enemy);
  EXPECT_EQ(Manager().castleSide, 0);
  EXPECT_EQ(Manager().conditions.openingValue, (std::array<std::int32_t, 2>{2, 0}));
}

TEST_F(KaisenBattleSetupTest, AnEngagementOffTheNetworkFightsAtTheParticipantNearestItsCentre) {
  CButai& a = Army(1, 1, Officer(10, 1), {1000, 1000});
  CButai& b = Army(2, 2, Officer(20, 2), {5000, 1000});
  CButai& c = Army(3, 2, Officer(21, 2), {3100, 1200});
  CKaisen* kaisen = GetKaisenManager().CreateKaisen();
  ASSERT_NE(kaisen, nullptr);
  for (CButai* unit : {&a, &b, &c}) ASSERT_TRUE(kaisen->AddParticipant(unit));

  battle_math::IntVec point{};
  EXPECT_EQ(Manager().FindBattleSite(*kaisen, point), nullptr);
  // The mean of the three positions is about (3,033, 1,067) and the middle of their extent (3,000,
  // 1,000). The third unit is nearest to both, at roughly 200 map units, so the expected point
  // does not depend on how the centre is taken.
  EXPECT_EQ(point, (battle_math::IntVec{3100, 1200}));

  // A unit standing on a network element makes that element the site.
  CMapGraphVertex road;
  road.kind = 2;
  road.mapPoint = {7000, 8000};
  b.SetCurrentElement(&road);
  // The unit gets the group-head flag along with its element. The battle point then becomes the
  // element's (7,000, 8,000) and not the unit's own (5,000, 1,000).
  b.SetFlags(b.GetFlags() | CButai::kFlagGroupHead);
  EXPECT_EQ(Manager().FindBattleSite(*kaisen, point), &road);
  EXPECT_EQ(point, (battle_math::IntVec{7000, 8000}));
  // The road is a local of this test while the unit lives in the fixture's world, so the link must
  // be cut before the road goes out of scope.
  b.SetCurrentElement(nullptr);
}

TEST_F(KaisenBattleSetupTest,
       TheInitiativeGoesToAFarWiserSideOnlyAndAnyInitiativeFixesTheDaylight) {
  CButai& own = Army(1, 1, Officer(10, 1, 60), {1000, 1000});
  CButai& enemy = Army(2, 2, Officer(20, 2, 74), {3000, 1000});
  GameList<CMapObject*> side0{&own};
  GameList<CMapObject*> side1{&enemy};
  struct Case {
    std::int32_t worth0, worth1, preset, evening;
    std::int32_t side, eveningFlag;
  };
  // The first four numbers are input, the last two the expected side and evening flag, where side
  // 2 means nobody. A lead of 14 is too small for a draw. A side holding the initiative sets the
  // evening flag to 0, whatever the preset.
  const Case cases[] = {
      {60, 74, -1, 1, 2, 1},  // within 15: nobody, the evening preset holds
      {60, 74, 0, 1, 0, 0},   // a preset side
      {1, 127, -1, 1, 1, 0},  // 126 ahead: the draw below 63 is not sure ...
      {60, 60, 2, 0, 2, 0},   // a preset of none keeps the evening preset
  };
  for (const Case& c : cases) {
    world_.Bushou(10).chiryaku = static_cast<std::int8_t>(c.worth0);
    world_.Bushou(20).chiryaku = static_cast<std::int8_t>(c.worth1);
    Manager().ChooseInitiative(&side0, &side1, c.preset, c.evening);
    // This is the case of 1 against 127. The side in the table is not compared, because the result
    // hangs on a keyed draw, which the test repeats with the same keys: side 1 wins if it lies
    // below 126 / 2 = 63.
    if (c.preset == -1 && c.worth1 - c.worth0 >= 16) {
      // ... so the case checks the rule: side 1 leads exactly when its draw falls below half.
      const bool wins =
          RandomKeyed(100, 1, 1, world_.Bushou(10).GetChiryaku(), world_.Bushou(20).GetChiryaku(),
                      0) < (world_.Bushou(20).GetChiryaku() - world_.Bushou(10).GetChiryaku()) / 2;
      EXPECT_EQ(Manager().initiativeSide, wins ? 1 : 2);
      EXPECT_EQ(Manager().eveningFlag, wins ? 0 : c.evening);
      continue;
    }
    EXPECT_EQ(Manager().initiativeSide, c.side) << c.worth0 << " " << c.worth1 << " " << c.preset;
    EXPECT_EQ(Manager().eveningFlag, c.eveningFlag);
  }
}

TEST_F(KaisenBattleSetupTest, TheFigureBudgetOfARecordIsSizedByADryRunThatLeavesTheWorldAlone) {
  // An engagement battle keeps the defaults.
  Manager().ComputeFigureBudgets(nullptr, nullptr);
  EXPECT_EQ(GetFigureBudget().unitsPerSide, 6);
  EXPECT_EQ(GetFigureBudget().soldiersFactor, 20);
  EXPECT_EQ(GetFigureBudget().maxFigures, 144);
  EXPECT_FALSE(GetFigureBudget().applied);

  // Entry 0 takes its troops from the base its officer stands in; entries 1 and 9 bring
  // their own.
  CKyoten& base = *world_.PlaceKyoten(5, &Clan(1));
  // Room for the garrison: militia 30,000 / 10 x 100 / 100 = 3,000.
  SetParam(ParamId::JINKOU_MINPEI_RATE, 1);
  SetParam(ParamId::JINKOU_MINPEI_RATE2, 10);
  base.SetJinkou(30000);
  base.SetTamichuu(100);
  base.SetSoldiers(300);
  // Guards the later comparison: if the garrison limit had cut the 300 here, an unchanged count
  // after the dry run would prove little.
  ASSERT_EQ(base.GetSoldiers(), 300);
  Officer(10, 1).SetLocationKyoten(&base);
  Officer(11, 1);
  Officer(20, 2);
  KaisenSetupRecord record;
  record.entries[0].officerIds = {10, -1, -1};
  record.entries[0].troops = 20000;
  // The 20,000 men of this entry are 200 of the base's 300 hundreds. A real handover would leave
  // 100 there, so the count of 300 after the call shows that sizing took nothing.
  record.entries[0].useLocationTroops = 1;
  record.entries[1].officerIds = {11, -1, -1};
  record.entries[1].troops = 60000;
  record.entries[9].officerIds = {20, -1, -1};
  record.entries[9].troops = 40000;

  Manager().ComputeFigureBudgets(&record, nullptr);
  EXPECT_EQ(base.GetSoldiers(), 300);  // nothing handed over yet
  const KaisenFigureBudget& budget = GetFigureBudget();
  // A record has nine entries a side, 0 to 8 for side 0 and 9 to 17 for side 1, hence 9 in place
  // of the default 6.
  EXPECT_EQ(budget.unitsPerSide, 9);
  EXPECT_TRUE(budget.applied);
  // (200 + 600 + 400) hundreds < 36,000: 36,000 / 1,728 = 20 soldiers a figure.
  EXPECT_EQ(budget.soldiersFactor, 20);
  // The largest unit sets the limit: 60,000 men are 600 hundreds, and 600 / 20 gives 30 figures.
  EXPECT_EQ(budget.maxFigures, 600 / 20);
  EXPECT_EQ(budget.firstFigure[0], 0);
  EXPECT_EQ(budget.firstFigure[1], budget.figures[0]);
  // The first figures are running sums over the entries. Entries 2 to 8 are empty and add nothing,
  // so entry 9 starts right after the figures of 0 and 1.
  EXPECT_EQ(budget.firstFigure[9], budget.figures[0] + budget.figures[1]);
  // The expected split is worked out from the factor 20 and the limit 30 checked above, so a
  // change to either shows up there first.
  const KaisenFigureSplit split = FigureSplit(60000, 20, 30);
  EXPECT_EQ(budget.figures[1], split.figures);
  EXPECT_EQ(budget.soldiersPerFigure[1], split.soldiersPerFigure);
}

TEST_F(KaisenBattleSetupTest, OverTheFigureTotalEveryUnitKeepsTwentyFigures) {
  KaisenSetupRecord record;
  for (std::int32_t i = 0; i < 18; ++i) {
    Officer(100 + i, i < 9 ? 1 : 2);
    record.entries[std::size_t(i)].officerIds = {100 + i, -1, -1};
    // One huge unit and seventeen small ones.
    record.entries[std::size_t(i)].troops = i == 0 ? 9000000 : 200000;
  }
  Manager().ComputeFigureBudgets(&record, nullptr);
  const KaisenFigureBudget& budget = GetFigureBudget();
  std::int32_t sum = 0;
  for (std::size_t i = 0; i < 18; ++i) {
    EXPECT_GE(budget.figures[i], 20) << i;
    // A unit's block must start where the one before ends. A gap or an overlap would give two
    // units the same figures or leave some unused.
    EXPECT_EQ(budget.firstFigure[i], sum) << i;
    sum += budget.figures[i];
  }
  EXPECT_LE(sum, 1728);
}

TEST_F(KaisenBattleSetupTest, ATutorialBattleWithoutItsGuideAimsLikeAnyOther) {
  CBushou& leader0 = Officer(10, 1);
  CBushou& leader1 = Officer(20, 2);
  UnitPlan plan0;
  plan0.index = 0;
  plan0.at = {20 * 1024, 20 * 1024};
  plan0.officers = {&leader0};
  field_.Place(plan0);
  UnitPlan plan1;
  plan1.index = 1;
  plan1.side = 1;
  plan1.at = {40 * 1024, 20 * 1024};
  plan1.officers = {&leader1};
  field_.Place(plan1);
  Manager().sideRecord[0].commander = &leader0;
  Manager().sideRecord[1].commander = &leader1;
  KaisenSetupBlock& block = GetSetupBlock();
  block.specialState = 2;
  // The id belongs to the tutorial range, so the view's tutorial flag goes up, but the guide is
  // not placed and the aim falls back to the ordinary rule.
  block.setupRecord.id = kaisen_ids::kTutorialRecordFirst;

  KaisenCameraState state;
  state.yaw = 0.5;
  Manager().SetupCamera(state);
  CRecordingBattleView& view = GetHeadlessBattleView();
  EXPECT_TRUE(view.battleTutorialFlag);
  EXPECT_EQ(view.camerasCreated, 1);
  EXPECT_EQ(view.cameraResets, 1);
  ASSERT_EQ(view.cameraAims.size(), 1u);
  // Facing +x, twice the facing vector ahead lies past the enemy: the midpoint is nearer.
  const Vector4 mid = Manager().TerrainPoint({30 * 1024, 20 * 1024});
  EXPECT_FLOAT_EQ(view.cameraAims[0].target.x, mid.x);
  EXPECT_FLOAT_EQ(view.cameraAims[0].target.z, mid.z);
  // The selection starts at the point the camera looks at.
  EXPECT_FLOAT_EQ(Manager().selectionPoint.x, mid.x);
  // A special battle's yaw follows the unit's own anchor line.
  const battle_math::IntVec a = Manager().GetUnit(0)->FormationPoint(0, false);
  const battle_math::IntVec b = Manager().GetUnit(0)->FormationPoint(1, false);
  EXPECT_DOUBLE_EQ(view.cameraAims[0].yaw,
                   2.243995 - std::atan2(double(b.y - a.y), double(b.x - a.x)));

  // A second set-up reuses the camera; the end deletes it once.
  Manager().SetupCamera(state);
  EXPECT_EQ(view.camerasCreated, 1);
  Manager().DeleteCamera();
  // The first call sets the handle to 0, so the second finds no camera and the count of deletions
  // stays at 1.
  Manager().DeleteCamera();
  EXPECT_EQ(view.camerasDeleted, 1);
  EXPECT_EQ(Manager().cameraController, 0u);
}

TEST_F(KaisenBattleSetupTest, AContinuedBattleGetsTheStrategyCameraBack) {
  // A continuation count above 0 selects the restoring path: the state passed in goes back to the
  // view unchanged, and no aim is worked out.
  GetSetupBlock().continuationCount = 18;
  KaisenCameraState state;
  state.yaw = 1.25;
  state.target = {3.0f, 4.0f, 5.0f, 1.0f};
  Manager().SetupCamera(state);
  CRecordingBattleView& view = GetHeadlessBattleView();
  EXPECT_TRUE(view.cameraAims.empty());
  ASSERT_EQ(view.cameraRestores.size(), 1u);
  EXPECT_DOUBLE_EQ(view.cameraRestores[0].yaw, 1.25);
  EXPECT_FLOAT_EQ(view.cameraRestores[0].target.z, 5.0f);
  // The manager keeps the camera handle until it is deleted, and a later set-up that finds one
  // reuses it in place of creating a camera.
  Manager().DeleteCamera();
}

TEST_F(KaisenBattleSetupTest, WithoutACommanderUnitTheCameraAimsAtTheFieldsCentre) {
  // SetUp emptied both side records, so there is no commander to aim from. The camera then takes
  // cell 54 on both axes and keeps the yaw it was given.
  KaisenCameraState state;
  state.yaw = 0.75;
  Manager().SetupCamera(state);
  CRecordingBattleView& view = GetHeadlessBattleView();
  ASSERT_EQ(view.cameraAims.size(), 1u);
  const Vector4 centre = Manager().TerrainPoint({54 * 1024, 54 * 1024});
  EXPECT_FLOAT_EQ(view.cameraAims[0].target.x, centre.x);
  EXPECT_FLOAT_EQ(view.cameraAims[0].target.z, centre.z);
  EXPECT_DOUBLE_EQ(view.cameraAims[0].yaw, 0.75);
  Manager().DeleteCamera();
}

TEST_F(KaisenBattleSetupTest, TheAllegianceTestKeepsUnitsWithTheirSide) {
  CButai& own = Army(1, 1, Officer(10, 1), {1000, 1000});
  CButai& enemy = Army(2, 2, Officer(20, 2), {3000, 1000});
  CButai& ally = Army(3, 3, Officer(30, 3), {1000, 3000});
  CButai& rogue = Army(4, 4, Officer(40, 4), {1000, 5000});
  UnitPlan plan;
  plan.officers = {&world_.Bushou(10)};
  CKaisenButai& first0 = field_.Place(plan);
  // The side's reference object and clan are read from this link, so it must be set before the
  // sides are noted.
  first0.armyObject = &own;
  plan.index = 1;
  plan.side = 1;
  plan.officers = {&world_.Bushou(20)};
  CKaisenButai& first1 = field_.Place(plan);
  first1.armyObject = &enemy;
  // Noted once, before the units under test are placed, so that none of them can become the
  // reference of its own side.
  const KaisenSideAllegiance sides = KaisenNoteSideAllegiance(Manager());
  EXPECT_EQ(sides.object[0], &own);
  EXPECT_EQ(sides.object[1], &enemy);
  EXPECT_EQ(sides.clan[0], &Clan(1));
  EXPECT_EQ(sides.clan[1], &Clan(2));

  struct Case {
    const char* what;
    CMapObject* object;
    std::int32_t officer;
    std::int32_t side;
    bool checked;
    bool passes;
  };
  // The same unit of clan 4 passes unchecked and fails when checked on side 0, so the flag alone
  // makes that difference. The ally of clan 1 passes on side 0 and fails on side 1, so the side
  // matters and not just the clan.
  const Case cases[] = {
      {"unchecked", &rogue, 40, 0, false, true},
      {"an ally on its own side", &ally, 30, 0, true, true},
      {"an ally on the enemy's side", &ally, 30, 1, true, false},
      {"the enemy's friend on side 1", &enemy, 20, 1, true, true},
      {"at war with its own side", &rogue, 40, 0, true, false},
  };
  plan.index = 2;
  for (const Case& c : cases) {
    plan.side = c.side;
    plan.officers = {&world_.Bushou(c.officer)};
    CKaisenButai& unit = field_.Place(plan);
    unit.armyObject = c.object;
    // The flag is set or cleared outright, so a case does not depend on the flags with which the
    // unit was placed.
    unit.flags = c.checked ? unit.flags | kUnitAllegianceTest : unit.flags & ~kUnitAllegianceTest;
    EXPECT_EQ(KaisenPassesAllegiance(unit, sides), c.passes) << c.what;
    // Unit 2 is placed again in the next pass. It has to leave the live list before its release,
    // or the list would still hold a released unit.
    Manager().RemoveLiveUnit(&unit);
    unit.Release();
  }
  // A unit without troops never passes.
  first0.troops = 0;
  EXPECT_FALSE(KaisenPassesAllegiance(first0, sides));
}

TEST_F(KaisenBattleSetupTest, ResettingTheColourRingStartsItsIndicesAgain) {
  // Five red entries move the ring on, so that the index 0 returned after the reset can only come
  // from starting again.
  for (int i = 0; i < 5; ++i) Manager().AllocateColour({1.0f, 0.0f, 0.0f, 1.0f});
  Manager().ResetColourRing();
  EXPECT_EQ(Manager().AllocateColour({0.0f, 1.0f, 0.0f, 1.0f}), 0);
  // The reset also wipes the colours: no red is left in slot 1, which the new green entry in slot
  // 0 does not touch.
  EXPECT_FLOAT_EQ(Manager().RingColour(1).x, 0.0f);
}

TEST_F(KaisenBattleSetupTest, TheLightingKeepsTheMapsAndAppliesTheBattlesByTimeOfDay) {
  struct Case {
    std::int32_t weather, time, initiative, evening;
    std::int32_t preset, lighting, weather3;
  };
  // The first two rows share time 2 and preset 2, and the evening flag alone moves the lighting
  // from 7 to 12. With time -1 an initiative of side 0 gives preset 5. Weather 3 is the one that
  // sets the snow flag.
  const Case cases[] = {
      {0, 2, 2, 0, 2, 7, 0},    // a fixed time by day
      {3, 2, 2, 1, 2, 12, 1},   // the same in the evening, in snow
      {1, -1, 0, 0, 5, 15, 0},  // a surprise attack: preset 5
      {0, 6, 2, 1, 6, 1, 0},    // preset 6 is the same by day and evening
  };
  for (const Case& c : cases) {
    // Has to be set anew in each pass, because ChooseLighting overwrites it. The 9 found later in
    // savedLight shows that the map's value was kept before the battle's replaced it.
    SetKaisenMapLighting(9);
    DefaultKaisenStage().Clear();
    Manager().initiativeSide = c.initiative;
    Manager().eveningFlag = c.evening;
    Manager().ChooseLighting(c.weather, c.time);
    EXPECT_EQ(Manager().lightPreset, c.preset) << c.time;
    EXPECT_EQ(Manager().weather3Flag, c.weather3);
    EXPECT_EQ(Manager().savedLight, 9);
    EXPECT_EQ(KaisenMapLighting(), c.lighting);
    const std::vector<KaisenStageRecord>& calls = DefaultKaisenStage().Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].call, KaisenStageCall::kApplyWeatherAndLighting);
    // The stage must receive the battle's lighting, not the saved 9, together with the weather
    // passed in.
    EXPECT_EQ(calls[0].a, c.lighting);
    EXPECT_EQ(calls[0].b, c.weather);
  }
  // Without a time or an initiative the preset is the day's draw, 0..4, never 3 without snow.
  Manager().initiativeSide = 2;
  // The draw is not fixed here, so its range is checked and not a value. Weather 0 means no snow,
  // which rules out preset 3.
  Manager().ChooseLighting(0, -1);
  EXPECT_GE(Manager().lightPreset, 0);
  EXPECT_LE(Manager().lightPreset, 4);
  EXPECT_NE(Manager().lightPreset, 3);
  // The map lighting is not part of the fixture and TearDown does not touch it, so the test puts
  // it back to 0 itself.
  SetKaisenMapLighting(0);
}

}  // namespace
