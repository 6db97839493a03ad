// Whole battles through the headless harness: an open-field battle of two warring clans runs
// from set-up to its decision and release, repeatably; and a battle is the same whatever
// stage draws it.
#include "tests/game/battle/setup/battle_harness.h"
#include "tests/game/battle/setup/warring_clans.h"
#include "tests/game/battle/view/battle_states.h"

#include "fixtures/battle/battle_setup_files.h"
#include "fixtures/map/kaisen_ground_files.h"
#include "fixtures/params/param_file_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_resume_store.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/kaisen_stage.h"
#include "game/battle/setup/kaisen_setup_record.h"
#include "game/battle/units/kaisen_butai_create.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace {

using battle_test::BattleArchives;
using battle_test::BattleRun;
using battle_test::CBattleHarness;
using battle_test::FixtureSetupRecord;
using battle_test::RecordBattleWorld;
using battle_test::WarringClans;

constexpr std::int32_t kAcceptanceTicks = 20000;
constexpr std::int32_t kAfterDecisionTicks = 2000;
// Long enough for the units to close and fight, short of a decision.
constexpr std::int32_t kDrawnTicks = 600;

// A stage that answers every drawing call otherwise than the recording one: another light
// direction and ambient colour, a point always under the pointer, no refresh.
class CContraryKaisenStage final : public CRecordingKaisenStage {
 public:
  Vector4 LightDirection() const override { return {0.6f, -0.8f, 0.0f, 0.0f}; }
  Vector4 AmbientColour() const override { return {0.9f, 0.2f, 0.1f, 1.0f}; }
  void RaiseRefresh() override {}
  bool PickMouseWorldPoint(Vector4* world) override {
    if (world != nullptr) *world = {100.0f, 3.0f, 100.0f, 1.0f};
    return true;
  }
};

// The objects of a ledger bucket.
std::set<const CMapObject*> BucketObjects(std::uint32_t bucket) {
  std::set<const CMapObject*> objects;
  for (auto* node = GetUnitManager().ParticipantLedger().Head(bucket); node != nullptr;
       node = node->next)
    objects.insert(node->payload.object);
  return objects;
}

class BattleHarnessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(archives_.Ready());
    GetSetupBlock() = KaisenSetupBlock{};
    GetHeadlessBattleView().Clear();
    SetKaisenMapLighting(3);
    DefaultKaisenStage().Clear();
  }
  void TearDown() override {
    GetSetupBlock() = KaisenSetupBlock{};
    GetHeadlessBattleView().Clear();
  }

  BattleArchives archives_;
};

struct OpenFieldOutcome {
  BattleRun run;
  std::array<std::set<const CMapObject*>, 2> placed;
  std::array<std::set<const CMapObject*>, 2> left;
  // The engagement's army units by side.
  std::array<std::vector<const CMapObject*>, 2> units;
  std::int32_t lightingAfterEnd = -1;
  std::int32_t savedLight = -1;
  std::int32_t mapLightingAfterEnd = -1;
  int heapBlocksAfterRelease = -1;
};

OpenFieldOutcome FightOpenField() {
  OpenFieldOutcome outcome;
  SetKaisenMapLighting(3);
  DefaultKaisenStage().Clear();
  WarringClans clans(2, {300, 150});
  CBattleHarness harness;
  if (!harness.DeployEngagement(clans.Engagement())) {
    ADD_FAILURE() << "the engagement was not deployed";
    return outcome;
  }
  EXPECT_EQ(GetUnitManager().conditions.battleType, 0);
  for (std::int32_t side = 0; side < 2; ++side) {
    for (const CMapObject* unit : clans.Side(side))
      outcome.units[std::size_t(side)].push_back(unit);
    EXPECT_EQ(BucketObjects(std::uint32_t(side) * 3).size(), 2u);
  }
  harness.Open();
  outcome.run = harness.Run(kAcceptanceTicks, battle_test::AttackNearestEnemy());
  // The state after the decision keeps ticking while the beaten units leave the field.
  harness.Run(kAfterDecisionTicks, {}, false);
  harness.EndBattle();
  for (std::uint32_t side = 0; side < 2; ++side) {
    outcome.placed[side] = BucketObjects(side * 3);
    outcome.left[side] = BucketObjects(side * 3 + 2);
  }
  // What the map shows after the end: the last lighting applied to it.
  for (const KaisenStageRecord& call : DefaultKaisenStage().Calls())
    if (call.call == KaisenStageCall::kApplyWeatherAndLighting) outcome.lightingAfterEnd = call.a;
  outcome.savedLight = GetUnitManager().savedLight;
  outcome.mapLightingAfterEnd = KaisenMapLighting();
  harness.Release();
  outcome.heapBlocksAfterRelease = harness.HeapBlocks();
  return outcome;
}

TEST_F(BattleHarnessTest, AnOpenFieldBattleOfTwoClansIsDecidedRestoredReleasedAndRepeatable) {
  const OpenFieldOutcome first = FightOpenField();
  ASSERT_NE(first.run.winnerSide, -1) << "undecided after " << first.run.ticks << " ticks";
  EXPECT_LE(first.run.ticks, kAcceptanceTicks);
  // The stronger side 0 wins and stays on the field; the beaten side has left it.
  EXPECT_EQ(first.run.winnerSide, 0);
  const std::set<const CMapObject*> side0(first.units[0].begin(), first.units[0].end());
  const std::set<const CMapObject*> side1(first.units[1].begin(), first.units[1].end());
  EXPECT_EQ(first.placed[0], side0);
  EXPECT_TRUE(first.left[0].empty());
  EXPECT_TRUE(first.placed[1].empty());
  EXPECT_EQ(first.left[1], side1);
  EXPECT_EQ(first.savedLight, 3);
  EXPECT_EQ(first.lightingAfterEnd, 3);
  EXPECT_EQ(first.mapLightingAfterEnd, 3);
  EXPECT_EQ(first.heapBlocksAfterRelease, 0);

  const OpenFieldOutcome second = FightOpenField();
  EXPECT_EQ(second.run.ticks, first.run.ticks);
  EXPECT_EQ(second.run.winnerSide, first.run.winnerSide);
  EXPECT_EQ(second.run.troopHash, first.run.troopHash);
}

// What a battle leaves that the simulation owns: its troop history, its structures'
// strengths and its resume record.
struct DrawnBattle {
  BattleRun run;
  std::int32_t battleType = -1;
  std::vector<std::int32_t> towers;
  std::vector<std::int32_t> fences;
  std::vector<std::uint8_t> resume;
};

DrawnBattle FightDrawnBy(IKaisenStage* stage, bool castle) {
  DrawnBattle drawn;
  WarringClans clans(2, {300, 150}, castle);
  CBattleHarness harness(stage);
  if (castle) GetUnitManager().castlePose = fixtures::KaisenCastlePose();
  if (!harness.DeployEngagement(clans.Engagement())) {
    ADD_FAILURE() << "the engagement was not deployed";
    GetUnitManager().castlePose.clear();
    return drawn;
  }
  drawn.battleType = GetUnitManager().conditions.battleType;
  harness.Open();
  drawn.run = harness.Run(kDrawnTicks, battle_test::AttackNearestEnemy());
  if (const IKaisenCastleStructures* structures = GetUnitManager().castleStructures) {
    for (std::int32_t i = 0; i < structures->TowerCount(); ++i)
      drawn.towers.push_back(structures->TowerStrength(i));
    for (std::int32_t i = 0; i < structures->FenceCount(); ++i)
      drawn.fences.push_back(structures->FenceStrength(i));
  }
  drawn.resume = battle_test::CapturedResumeBytes();
  harness.Finish();
  GetUnitManager().castlePose.clear();
  return drawn;
}

TEST_F(BattleHarnessTest, ABattleIsTheSameWhateverStageDrawsIt) {
  for (const bool castle : {false, true}) {
    SCOPED_TRACE(castle ? "a castle battle" : "an open-field battle");
    const DrawnBattle recorded = FightDrawnBy(nullptr, castle);
    const DrawnBattle again = FightDrawnBy(nullptr, castle);
    EXPECT_EQ(again.run.troopHash, recorded.run.troopHash) << "twice recorded";
    CContraryKaisenStage contrary;
    const DrawnBattle otherwise = FightDrawnBy(&contrary, castle);
    EXPECT_EQ(recorded.battleType, castle ? 3 : 0);
    EXPECT_GT(recorded.run.ticks, 0);
    EXPECT_EQ(otherwise.battleType, recorded.battleType);
    EXPECT_EQ(otherwise.run.ticks, recorded.run.ticks);
    EXPECT_EQ(otherwise.run.troopHash, recorded.run.troopHash);
    EXPECT_EQ(otherwise.towers, recorded.towers);
    EXPECT_EQ(otherwise.fences, recorded.fences);
    EXPECT_FALSE(recorded.resume.empty());
    EXPECT_EQ(otherwise.resume, recorded.resume);
    // The castle's opening layout pairs its fences with the ground's fence models.
    if (castle) EXPECT_FALSE(recorded.fences.empty());
  }
}

TEST_F(BattleHarnessTest, ARecordBattlePlacesItsEntriesAndSendsTheHeldBackAndTheDisloyalAway) {
  struct Case {
    const char* what;
    int checkedClan;
    bool checkedStays;
  };
  const Case cases[] = {
      {"the checked officer serves side 1's clan", 2, true},
      {"the checked officer's clan is at war with side 1's", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordBattleWorld world(c.checkedClan);
    CBattleHarness harness;
    DefaultKaisenStage().Clear();
    GetHeadlessBattleView().Clear();
    ASSERT_TRUE(harness.DeployRecord(FixtureSetupRecord(6)));
    CKaisenButaiManager& manager = GetUnitManager();
    EXPECT_NE(manager.FindUnitByBushou(world.Officer(1)), nullptr);
    EXPECT_NE(manager.FindUnitByBushou(world.Officer(2)), nullptr);
    EXPECT_EQ(manager.FindUnitByBushou(world.Officer(3)), nullptr);  // held back
    EXPECT_NE(manager.FindUnitByBushou(world.Officer(4)), nullptr);
    EXPECT_EQ(manager.FindUnitByBushou(world.Officer(5)) != nullptr, c.checkedStays);
    // The record names five of eighteen: the other units stay inactive.
    std::int32_t active = 0;
    for (std::int32_t i = 0; i < 18; ++i) active += manager.GetUnit(i)->IsActive() ? 1 : 0;
    EXPECT_EQ(active, c.checkedStays ? 4 : 3);
    // The held-back entry stays claimable; nobody holds the initiative.
    EXPECT_EQ(GetSetupBlock().setupRecord.entries[2].state, 1);
    EXPECT_EQ(manager.initiativeSide, 2);
    EXPECT_EQ(manager.sideRecord[0].gauge, 2500);
    EXPECT_EQ(manager.sideRecord[1].gauge, 2500);
    for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next)
      EXPECT_EQ(node->payload->flags & kUnitArrived, 0u);
    EXPECT_TRUE(GetFigureBudget().applied);
    EXPECT_EQ(GetFigureBudget().unitsPerSide, 9);
    // Units without a world army unit enter no ledger bucket.
    EXPECT_TRUE(BucketObjects(0).empty());
    EXPECT_TRUE(BucketObjects(3).empty());
    // The stage shows the ground with the three battle settings; the command screen is off
    // and the selection starts at the camera's aim.
    const CRecordingKaisenStage& stage = DefaultKaisenStage();
    EXPECT_EQ(stage.Count(KaisenStageCall::kLoadBattleGround), 1u);
    EXPECT_EQ(stage.Count(KaisenStageCall::kSetBattleSetting), 3u);
    const CRecordingBattleView& view = GetHeadlessBattleView();
    EXPECT_FALSE(view.commandScreenEnabled);
    ASSERT_EQ(view.selectionStarts.size(), 1u);
    EXPECT_FLOAT_EQ(view.selectionStarts[0].x, manager.selectionPoint.x);
    EXPECT_EQ(view.camerasCreated, 1);

    harness.Open();
    harness.Run(200);
    harness.Finish();
    EXPECT_EQ(harness.HeapBlocks(), 0);
    EXPECT_EQ(GetHeadlessBattleView().camerasDeleted, 1);
  }
}

TEST_F(BattleHarnessTest, AnEngagementsGaugesFollowTheInitiative) {
  for (const bool initiative : {false, true}) {
    SCOPED_TRACE(initiative ? "side 0 far wiser" : "within 15");
    WarringClans clans(2, {300, 150});
    std::int32_t worth0 = 50;
    const std::int32_t worth1 = 50;
    if (initiative) {
      // The first lead of 16 or more whose draw falls below half of it.
      for (worth0 = 66; worth0 < 127; ++worth0)
        if (RandomKeyed(100, 1, 0, worth0, worth1, 0) < (worth0 - worth1) / 2) break;
      ASSERT_LT(worth0, 127);
    }
    for (const CMapObject* unit : clans.Side(0))
      for (CBushou* officer : unit->GetResidents()) officer->chiryaku = std::int8_t(worth0);
    CBattleHarness harness;
    ASSERT_TRUE(harness.DeployEngagement(clans.Engagement()));
    const CKaisenButaiManager& manager = GetUnitManager();
    EXPECT_EQ(manager.initiativeSide, initiative ? 0 : 2);
    EXPECT_EQ(manager.sideRecord[0].gauge, initiative ? 5000 : 2500);
    EXPECT_EQ(manager.sideRecord[1].gauge, initiative ? 0 : 2500);
    // A surprise attack fights in daylight: lighting preset 5.
    if (initiative) EXPECT_EQ(manager.lightPreset, 5);
    harness.Finish();
  }
}

TEST_F(BattleHarnessTest, AResumedCastleBattleTakesBackItsGaugesAndStructureStrengths) {
  WarringClans clans(2, {300, 150}, true);
  GetResumeStore().Reset();
  std::array<std::int32_t, 2> gauges{};
  {
    CBattleHarness harness;
    ASSERT_TRUE(harness.DeployEngagement(clans.Engagement()));
    ASSERT_EQ(GetUnitManager().conditions.battleType, 3);
    IKaisenCastleStructures* structures = GetUnitManager().castleStructures;
    ASSERT_NE(structures, nullptr);
    ASSERT_EQ(structures->TowerCount(), 1);
    ASSERT_GE(structures->FenceCount(), 2);
    harness.Open();
    harness.Run(50);
    // The battle breaks off undecided with its tower worn and a fence down.
    structures->SetTowerStrength(0, 1234);
    structures->SetFenceStrength(1, 0);
    gauges = {GetUnitManager().sideRecord[0].gauge, GetUnitManager().sideRecord[1].gauge};
    GetResumeStore().Capture();
    harness.Finish();
  }
  CBattleHarness harness;
  ASSERT_TRUE(harness.DeployEngagement(clans.Engagement()));
  const CKaisenButaiManager& manager = GetUnitManager();
  const IKaisenCastleStructures* structures = manager.castleStructures;
  ASSERT_NE(structures, nullptr);
  ASSERT_EQ(structures->TowerCount(), 1);
  ASSERT_GE(structures->FenceCount(), 2);
  EXPECT_EQ(structures->TowerStrength(0), 1200);  // stored in hundreds
  EXPECT_GT(structures->FenceStrength(0), 0);
  EXPECT_EQ(structures->FenceStrength(1), 0);
  EXPECT_EQ(manager.sceneryDirty, 1);
  EXPECT_EQ(manager.initiativeSide, 2);
  EXPECT_EQ(manager.sideRecord[0].gauge, gauges[0]);
  EXPECT_EQ(manager.sideRecord[1].gauge, gauges[1]);
  harness.Finish();
  GetResumeStore().Reset();
}

}  // namespace
