// Arrivals and departures of a running battle: units out of play leaving over the exit
// cells with their troops in the left bucket, waiting participants entering only with a
// free unit and within their side's budget, the arrival messages, a script's
// reinforcements, and the end of the battle with the release of its units.
#include "game/battle/kaisen_stage.h"
#include "game/battle/setup/kaisen_battle_ids.h"
#include "game/battle/setup/kaisen_setup_record.h"
#include "game/world/world_accessors.h"
#include "game/world/world_record.h"
#include "tests/game/battle/setup/battle_course_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using battle_math::IntVec;
using battle_test::kCourseCell;

constexpr std::uint8_t kExitCell = 0x40;

class ArrivalsTest : public battle_test::BattleCourseTest {
 protected:
  // Columns 0..9 of the field are exit cells.
  void MarkExitColumns() {
    for (std::int32_t z = 0; z < kKaisenGridCells; ++z)
      for (std::int32_t x = 0; x < 10; ++x) Manager().Terrain().CellAt(x, z)->zone |= kExitCell;
  }
  bool IsLive(const CKaisenButai& unit) {
    for (auto* node = Manager().LiveUnits().Head(); node != nullptr; node = node->next)
      if (node->payload == &unit) return true;
    return false;
  }
  // Every unit of the array active (the first 18 army units of the clans in turn).
  void FillTheField() {
    for (std::int32_t i = 0; i < kKaisenUnits; ++i) {
      CButai& army = Army(100 + 2 * i, i < 9 ? 1 : 2, {i * 40, 0});
      Spawn(i, army, i < 9 ? 0 : 1, {(20 + 4 * i) * kCourseCell, 30 * kCourseCell});
    }
  }
};

TEST_F(ArrivalsTest, AUnitOutOfPlayOnAnExitCellLeavesAtTheNextTickAndItsTroopsSum) {
  MarkExitColumns();
  CButai& army = Army(10, 1, {0, 0});
  CKaisenButai& first = Spawn(0, army, 0, {4 * kCourseCell, 50 * kCourseCell});
  CKaisenButai& stays = Spawn(1, Army(20, 1, {50, 0}), 0, {5 * kCourseCell, 60 * kCourseCell});
  CKaisenButai& inland = Spawn(2, Army(30, 1, {90, 0}), 0, {50 * kCourseCell, 50 * kCourseCell});
  first.flags |= kUnitOutOfPlay;
  first.troops = 4567;
  inland.flags |= kUnitOutOfPlay;  // out of play, but far from the edge
  Manager().Tick();
  EXPECT_FALSE(first.IsActive());
  EXPECT_FALSE(IsLive(first));
  EXPECT_TRUE(IsLive(stays));  // in play at the edge
  EXPECT_TRUE(IsLive(inland));
  EXPECT_EQ(EntryOf(0, &army), nullptr);
  const KaisenLedgerEntry* left = EntryOf(2, &army);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->a, 0);
  EXPECT_EQ(left->b, 45);

  // The same world unit leaves a second time: its entry sums.
  CKaisenButai& again = Spawn(3, army, 0, {6 * kCourseCell, 40 * kCourseCell});
  again.flags |= kUnitOutOfPlay;
  again.troops = 1299;
  Manager().ArrivalsStep(false);
  EXPECT_FALSE(again.IsActive());
  EXPECT_EQ(Bucket(2), (std::vector<const CMapObject*>{&army}));
  EXPECT_EQ(EntryOf(2, &army)->b, 57);
}

TEST_F(ArrivalsTest, AWaitingParticipantEntersTowardTheFieldAndIsAnnounced) {
  CBushou& leader = world_.Bushou(10);
  CButai& army = Army(10, 1, {1500, 0});
  Wait(army, 0);
  Manager().ArrivalsStep(true);
  EXPECT_EQ(Bucket(1), std::vector<const CMapObject*>{});
  EXPECT_EQ(Bucket(0), (std::vector<const CMapObject*>{&army}));
  EXPECT_EQ(EntryOf(0, &army)->a, -1);
  CKaisenButai& unit = *Manager().GetUnit(0);
  ASSERT_TRUE(unit.IsActive());
  EXPECT_EQ(unit.armyObject, &army);
  EXPECT_NE(unit.flags & kUnitArrived, 0u);
  // Off the battle point by 1,500 map units: 12 battle units each from the centre, on the
  // corner of its cell + 256.
  const std::int32_t x = (54 * kCourseCell + 1500 * 12) / kCourseCell * kCourseCell + 256;
  EXPECT_EQ(unit.position, (IntVec{x, 54 * kCourseCell + 256}));
  ASSERT_EQ(View().officerMessages.size(), 1u);
  EXPECT_EQ(View().officerMessages[0].speaker, &leader);
}

TEST_F(ArrivalsTest, AnArrivalWalksTowardTheNearestUnitUntil24CellsFromTheOtherSide) {
  // The enemy stands 51 cells short of the entry point (71 x 1,024 + 256) on its row.
  Spawn(9, Army(20, 2, {0, 0}), 1, {20 * kCourseCell + 256, 54 * kCourseCell + 256});
  Wait(Army(10, 1, {1500, 0}), 0);
  Manager().ArrivalsStep(false);
  CKaisenButai& unit = *Manager().GetUnit(0);
  ASSERT_TRUE(unit.IsActive());
  // Six steps of 0x1000: a seventh would come within 24 cells.
  EXPECT_EQ(unit.position, (IntVec{71 * kCourseCell + 256 - 6 * 0x1000, 54 * kCourseCell + 256}));
}

TEST_F(ArrivalsTest, AParticipantLeftOutOfTheResumeRecordStepsPastTheUnitsAtItsWayIn) {
  struct Case {
    const char* what;
    bool blocked;
    bool enters;
  };
  const Case cases[] = {{"a free way: it enters 6 cells clear", false, true},
                        {"a blocked cell: it waits as an ordinary arrival", true, false}};
  const std::int32_t entryX = 54 * kCourseCell + 1500 * 12;
  constexpr std::int32_t kDiagonal = 2896;
  for (const Case& c : cases) {
    // Bound for no place: it heads from the battle point toward the map's origin, a step
    // of (-2,896, -2,896); a unit of its own side stands on its entry point.
    CButai& army = Army(10, 1, {1500, 0});
    CKaisenButai& standing = Spawn(5, Army(20, 1, {0, 0}), 0, {entryX, 54 * kCourseCell});
    KaisenTerrainCell* stop =
        Manager().Terrain().CellAt((entryX - kDiagonal) / kCourseCell, 54 - 3);
    stop->zone = c.blocked ? 0x20 : 0;
    Wait(army, 0, 1);
    Manager().ArrivalsStep(false);
    CKaisenButai& unit = *Manager().GetUnit(0);
    EXPECT_EQ(unit.IsActive(), c.enters) << c.what;
    if (c.enters) {
      EXPECT_EQ(unit.position, (IntVec{entryX - 2 * kDiagonal, 54 * kCourseCell - 2 * kDiagonal}))
          << c.what;
    } else {
      ASSERT_NE(EntryOf(1, &army), nullptr) << c.what;
      EXPECT_EQ(EntryOf(1, &army)->words[0], 0) << c.what;
    }
    // The next case starts from an empty field.
    Manager().ReleaseUnits(false);
    Manager().ParticipantLedger().Clear();
    stop->zone = 0;
    static_cast<void>(standing);
  }
}

TEST_F(ArrivalsTest, WithoutAnnouncementsNoArrivalMessageIsPosted) {
  Wait(Army(10, 1, {1500, 0}), 0);
  Manager().ArrivalsStep(false);
  EXPECT_TRUE(Manager().GetUnit(0)->IsActive());
  EXPECT_TRUE(View().officerMessages.empty());
}

TEST_F(ArrivalsTest, AnEnemyArrivalIsToldByItsSpeakerAndWithoutHimByNobody) {
  CButai& enemy = Army(10, 2, {-1500, 0});
  Wait(enemy, 1);
  ASSERT_FALSE(IsValidRecord(GetBushou(kaisen_ids::kArrivalSpeakerOfficer)));
  Manager().ArrivalsStep(true);
  EXPECT_TRUE(Manager().GetUnit(0)->IsActive());
  EXPECT_TRUE(View().officerMessages.empty());

  CBushou& speaker = Officer(kaisen_ids::kArrivalSpeakerOfficer, 2);
  Wait(Army(20, 2, {-1500, 3000}), 1);
  Manager().ArrivalsStep(true);
  ASSERT_EQ(View().officerMessages.size(), 1u);
  EXPECT_EQ(View().officerMessages[0].speaker, &speaker);
}

TEST_F(ArrivalsTest, WithAll18UnitsActiveAWaitingParticipantKeepsWaiting) {
  FillTheField();
  const std::vector<const CMapObject*> placed = Bucket(0);
  CButai& late = Army(50, 1, {3000, 3000});
  Wait(late, 0);
  Manager().ArrivalsStep(true);
  EXPECT_EQ(Bucket(1), (std::vector<const CMapObject*>{&late}));
  EXPECT_EQ(Bucket(0), placed);
  // Once a unit is free again it enters.
  Manager().GetUnit(4)->Deactivate();
  Manager().RemoveLiveUnit(Manager().GetUnit(4));
  Manager().ParticipantLedger().Clear(0);
  Manager().ArrivalsStep(true);
  EXPECT_EQ(Bucket(0), (std::vector<const CMapObject*>{&late}));
  EXPECT_EQ(Manager().GetUnit(4)->armyObject, &late);
}

TEST_F(ArrivalsTest, AWaitingParticipantWhoseSideHasItsBudgetOnTheFieldKeepsWaiting) {
  for (std::int32_t i = 0; i < 6; ++i)
    Spawn(i, Army(100 + 2 * i, 1, {i * 40, 0}), 0, {(20 + 4 * i) * kCourseCell, 30 * kCourseCell});
  CButai& seventh = Army(50, 1, {3000, 3000});
  Wait(seventh, 0);
  CButai& enemy = Army(60, 2, {-3000, -3000});
  Wait(enemy, 1);
  Manager().ArrivalsStep(false);
  EXPECT_EQ(Bucket(1), (std::vector<const CMapObject*>{&seventh}));
  EXPECT_EQ(Bucket(3), (std::vector<const CMapObject*>{&enemy}));  // the other side has room
}

TEST_F(ArrivalsTest, AParticipantWaitsWhileUnitsStandAtItsWayIn) {
  CButai& army = Army(10, 1, {1500, 0});
  // A unit of its own side on its entry point, and one of the other side.
  Spawn(0, Army(20, 1, {0, 0}), 0, {71 * kCourseCell + 256, 54 * kCourseCell + 256});
  Wait(army, 0);
  Manager().ArrivalsStep(false);
  EXPECT_EQ(Bucket(1), (std::vector<const CMapObject*>{&army}));
}

TEST_F(ArrivalsTest, AScriptsReinforcementFailingTheAllegianceTestIsWithdrawnAndItsWordCleared) {
  CButai& own = Army(10, 1, {0, 0});
  Spawn(0, own, 0, {30 * kCourseCell, 30 * kCourseCell});
  CButai& enemy = Army(20, 2, {500, 0});
  Spawn(9, enemy, 1, {70 * kCourseCell, 30 * kCourseCell});
  // Entry 1 of side 0 names an army unit of the enemy clan and is checked: it fails. Entry
  // 2 names one of the allied clan: it passes.
  CButai& turncoat = Army(30, 2, {800, 800});
  CButai& ally = Army(40, 3, {-800, 800});
  KaisenSetupBlock& block = GetSetupBlock();
  block.specialState = 2;
  const auto entry = [](std::int32_t officer) {
    KaisenSetupEntry e;
    e.officerIds = {officer, -1, -1};
    e.troops = 5000;
    e.x = 50;
    e.y = 50;
    e.allegianceTest = 1;
    e.state = 2;
    return e;
  };
  block.setupRecord.entries[1] = entry(30);
  block.setupRecord.entries[2] = entry(40);
  block.setupRecord.entries[3] = entry(40);
  block.setupRecord.entries[3].state = 1;  // held back, not claimed yet
  Manager().ArrivalsStep(false);
  EXPECT_FALSE(Manager().GetUnit(1)->IsActive());
  EXPECT_EQ(block.setupRecord.entries[1].state, 0);
  EXPECT_TRUE(Manager().GetUnit(2)->IsActive());
  EXPECT_EQ(block.setupRecord.entries[2].state, 0);
  EXPECT_FALSE(Manager().GetUnit(3)->IsActive());
  EXPECT_EQ(block.setupRecord.entries[3].state, 1);
  static_cast<void>(turncoat);
  static_cast<void>(ally);
  // Cleared words are not tried again.
  Manager().ArrivalsStep(false);
  EXPECT_FALSE(Manager().GetUnit(1)->IsActive());
}

TEST_F(ArrivalsTest, FinishingTheBattleTakesItsUnitsAndGroundAndKeepsTheLedger) {
  CButai& army = Army(10, 1, {0, 0});
  CKaisenButai& unit = Spawn(0, army, 0, {30 * kCourseCell, 30 * kCourseCell});
  unit.flags |= kUnitShowsCasualties | kUnitInMelee;
  Manager().viewZoomClass = 3;
  Manager().UpdateAmbientSound();
  const BattleViewHandle ambient = Manager().ambientCue;
  ASSERT_NE(ambient, 0u);
  // The rain of preset 2.
  Manager().lightPreset = 2;
  Manager().timeArg = -1;
  Manager().UpdateLightingDrift();
  const BattleViewHandle rain = Manager().weatherCue;
  const BattleViewHandle sky = Manager().skyEffect;
  ASSERT_NE(rain, 0u);
  ASSERT_NE(sky, 0u);
  View().commandScreenEnabled = false;
  DefaultKaisenStage().Clear();
  Manager().FinishBattle(false);
  EXPECT_FALSE(View().IsCuePlaying(ambient));
  EXPECT_EQ(Manager().ambientCue, 0u);
  EXPECT_FALSE(View().IsCuePlaying(rain));
  EXPECT_EQ(Manager().weatherCue, 0u);
  EXPECT_EQ(Manager().skyEffect, 0u);
  // Without the lighting restored, the stage only switches the battle setting off.
  EXPECT_EQ(DefaultKaisenStage().Count(KaisenStageCall::kApplyWeatherAndLighting), 0u);
  EXPECT_EQ(DefaultKaisenStage().Count(KaisenStageCall::kSetBattleSetting), 1u);
  EXPECT_TRUE(View().commandScreenEnabled);
  EXPECT_EQ(View().selectionClears, 1u);
  EXPECT_EQ(View().selectionStops, 1u);
  EXPECT_EQ(View().displayObjectReleases, 1u);
  EXPECT_EQ(View().screenEffectReleases, 1u);
  EXPECT_FALSE(unit.IsActive());
  EXPECT_EQ(Manager().LiveUnits().Count(), 0u);
  EXPECT_EQ(Manager().BuiltTerrain(), nullptr);
  EXPECT_EQ(Bucket(0), (std::vector<const CMapObject*>{&army}));
}

TEST_F(ArrivalsTest, TheNormalEndRestoresTheMapsLightingWithItsWeather) {
  Manager().savedLight = 9;
  const std::int32_t mapLighting = KaisenMapLighting();
  SetKaisenMapLighting(12);  // the battle's
  DefaultKaisenStage().Clear();
  Manager().FinishBattle(true);
  EXPECT_EQ(KaisenMapLighting(), 9);
  SetKaisenMapLighting(mapLighting);
  ASSERT_EQ(DefaultKaisenStage().Count(KaisenStageCall::kApplyWeatherAndLighting), 1u);
  const KaisenStageRecord& applied = DefaultKaisenStage().Calls().front();
  EXPECT_EQ(applied.call, KaisenStageCall::kApplyWeatherAndLighting);
  EXPECT_EQ(applied.a, 9);
  EXPECT_EQ(applied.b, Manager().field.Weather());
  EXPECT_EQ(DefaultKaisenStage().Count(KaisenStageCall::kUpdateEnvironmentTime), 1u);
}

TEST_F(ArrivalsTest, ReleasingTheUnitsAtTheEndKeepsTheirListsAndAtReleaseGivesThemBack) {
  CKaisenButai& unit = Spawn(0, Army(10, 1, {0, 0}), 0, {30 * kCourseCell, 30 * kCourseCell});
  Manager().ReleaseUnits(false);
  EXPECT_FALSE(unit.IsActive());
  EXPECT_EQ(Manager().LiveUnits().Count(), 0u);
  EXPECT_EQ(Manager().LiveUnits().Head(), nullptr);
  // The unit can be made again: its own lists are still there.
  Spawn(0, Army(20, 1, {0, 0}), 0, {30 * kCourseCell, 30 * kCourseCell});
  EXPECT_TRUE(unit.IsActive());
  Manager().ReleaseUnits(true);
  EXPECT_FALSE(unit.IsActive());
  EXPECT_EQ(unit.figureBase, 0xFFFF);
  EXPECT_EQ(Manager().LiveUnits().Count(), 0u);
}

}  // namespace
