// A battle unit leaving the fight and changing sides: defeat with its record, side rout,
// announcement and retreat toward the safest map-edge cell; the side switch and its refusal
// under the turning effect; the casualty numbers, the morale trend, the status code and the
// status marker.
#include "game/battle/units/kaisen_butai.h"

#include "fixtures/world/sim_test_messages.h"
#include "fixtures/world/test_world.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_occupancy_grid.h"
#include "game/battle/kaisen_record_log.h"
#include "game/core/param_table.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/officers/bushou.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using battle_math::IntVec;
using battle_math::kQ15One;
using battle_test::BattleField;
using battle_test::UnitPlan;

// Map positions in these tests are cell * 1024, so {30 * kRetreatCell, ...} is the origin of cell
// 30 and an added 256 is a quarter of a cell inside it.
constexpr std::int32_t kRetreatCell = 1024;

// Fixture for the defeat tests. The record log and the headless view are reached through global
// accessors, so they are prepared before each test and cleaned after it. The terrain stays down
// unless a test asks for it with UpTerrain(), because several tests rely on there being no edge
// cell to retreat to.
class KaisenDefeatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(field_.Up());
    // The log is set up on the field's heap, so the field has to be up first. TearDown() runs
    // before the fixture's members are destroyed, which lets the log be released while that heap
    // still exists.
    ASSERT_TRUE(GetRecordLog().Init(&field_.Heap()));
    GetHeadlessBattleView().Clear();
  }
  void TearDown() override {
    // Only a test that brought the terrain up has something to release and a parameter to put
    // back. The parameter table is global, so a changed szSQUARE would otherwise reach later
    // tests.
    if (terrainUp_) {
      field_.Manager().Terrain().Release();
      SetParam(ParamId::szSQUARE, savedSquare_);
    }
    GetRecordLog().Release();
    GetHeadlessBattleView().Clear();
  }

  // The flat terrain with no exit cell at all.
  void UpTerrain() {
    // The old value has to be read before the next line overwrites it; TearDown() writes it back.
    savedSquare_ = GetParam(ParamId::szSQUARE);
    SetParam(ParamId::szSQUARE, 1024);
    ASSERT_EQ(field_.Manager().Terrain().Init(&field_.Heap(), &stage_), 1);
    terrainUp_ = true;
    // Clears the exit bit 0x40 on the whole 108 x 108 map and leaves the other flag bits alone, so
    // a test knows that the exits are exactly those it marks itself.
    for (std::int32_t z = 0; z < 108; ++z)
      for (std::int32_t x = 0; x < 108; ++x)
        field_.Manager().Terrain().CellAt(x, z)->flags &= static_cast<std::uint8_t>(~0x40);
  }
  // Call it after UpTerrain(), which creates the cells and wipes the exit bit from all of them.
  void MarkExit(std::int32_t x, std::int32_t z) {
    field_.Manager().Terrain().CellAt(x, z)->flags |= 0x40;
  }

  // Places a unit in the given slot and registers it with the record log, as the tests read its
  // log entry and count the log's events. The slot does not decide the side: most side 1 units
  // here use 9 or 10, but one uses 1.
  CKaisenButai& Unit(std::int32_t index, std::int32_t side, IntVec at,
                     std::vector<CBushou*> officers = {}) {
    UnitPlan plan;
    plan.index = index;
    plan.side = side;
    plan.at = at;
    plan.officers = std::move(officers);
    CKaisenButai& unit = field_.Place(plan);
    unit.battleLogEntry = GetRecordLog().RegisterUnit(unit);
    return unit;
  }
  // Writes the enemy straight into the unit's enemies-near list, contacts[1], so a test fixes what
  // the retreat sees without running a contact search.
  static void ListEnemyNear(CKaisenButai& unit, CKaisenButai& enemy) {
    auto* node = unit.contacts[1].Take(true);
    node->payload = {&enemy, 0, 0, 0, 0};
  }
  // Same for contacts[3], the list of units engaging this one. A credited defeat takes its
  // attackers from it.
  static void ListEngagedBy(CKaisenButai& unit, CKaisenButai& enemy) {
    auto* node = unit.contacts[3].Take(true);
    node->payload = {&enemy, 0, 0, 0, 0};
  }

  fixtures::TestWorld world_;
  BattleField field_;
  // Handed to the terrain by address, so it has to live until TearDown() has released the terrain.
  battle_test::FlatBattleStage stage_;
  bool terrainUp_ = false;
  std::int32_t savedSquare_ = 0;
};

TEST_F(KaisenDefeatTest, ADefeatPutsTheUnitOutOfPlayOnceAndCreditsTheUnitsEngagingIt) {
  CKaisenButai& unit = Unit(0, 0, {30 * kRetreatCell, 30 * kRetreatCell});
  CKaisenButai& a = Unit(9, 1, {40 * kRetreatCell, 30 * kRetreatCell});
  CKaisenButai& b = Unit(10, 1, {40 * kRetreatCell, 40 * kRetreatCell});
  ListEngagedBy(unit, a);
  ListEngagedBy(unit, b);
  // The blocks are entered in the occupancy grid first; otherwise the later check for
  // kKaisenNoCell could pass without the defeat having removed anything.
  for (CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr; s = CKaisenButai::NextSubUnit(s))
    GetOccupancyGrid().MoveTo(s, CKaisenOccupancyGrid::CellOf(s->position));
  unit.Defeat(true, false);
  EXPECT_TRUE(unit.IsOutOfPlay());
  // Out of play and inactive are different states: a defeated unit stays active, since it still
  // has to walk off the field.
  EXPECT_TRUE(unit.IsActive());
  // One event for each of the two units listed as engaging it, a and b.
  ASSERT_EQ(GetRecordLog().EventCount(), 2u);
  EXPECT_EQ(GetRecordLog().Event(0).kind, KaisenEventKind::kDefeated);
  for (CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr; s = CKaisenButai::NextSubUnit(s))
    EXPECT_EQ(s->gridCell, kKaisenNoCell);
  // Without terrain no edge cell is reached: the unit turns round.
  EXPECT_EQ(unit.heading, (IntVec{-kQ15One, 0}));
  EXPECT_EQ(unit.forcedDirection, unit.heading);

  // A repeated defeat changes nothing, even when it asks for an announcement. Had it run again,
  // the unit would have turned round a second time and be facing +x.
  unit.Defeat(true, true);
  EXPECT_EQ(GetRecordLog().EventCount(), 2u);
  EXPECT_EQ(unit.heading, (IntVec{-kQ15One, 0}));

  // Uncredited, a defeat is recorded once without attacker; it routs side 1, whose other
  // unit's defeat is recorded too.
  ListEngagedBy(a, unit);
  // The first argument asks for credit, so the attacker just listed is ignored here. The count
  // goes from 2 to 4: one event for a and one for b, which falls with its side.
  a.Defeat(false, false);
  EXPECT_EQ(GetRecordLog().EventCount(), 4u);
  EXPECT_TRUE(b.IsOutOfPlay());
}

TEST_F(KaisenDefeatTest, TheLastUnitHoldingItsSideRoutsTheSideWithItsDefeat) {
  // The second unit is untouched and far from the first; it goes out of play purely because
  // nothing holds side 0 any more. The enemy is there to show that the rout stops at its own side.
  CKaisenButai& first = Unit(0, 0, {30 * kRetreatCell, 30 * kRetreatCell});
  CKaisenButai& second = Unit(1, 0, {30 * kRetreatCell, 50 * kRetreatCell});
  CKaisenButai& enemy = Unit(9, 1, {60 * kRetreatCell, 30 * kRetreatCell});
  // No unit of side 0 comes from an army unit still engaged on the map.
  first.Defeat(false, false);
  EXPECT_TRUE(second.IsOutOfPlay());
  EXPECT_FALSE(enemy.IsOutOfPlay());
}

// The army's engagement is one the test world's contract stands in for, or one of the game's
// engagement registry (as a field battle's is): the contract answers for both.
TEST_F(KaisenDefeatTest, AUnitFromAnArmyStillEngagedOnTheMapHoldsItsSide) {
  for (const bool inRegistry : {false, true}) {
    SCOPED_TRACE(inRegistry);
    CSeiryoku& clan = world_.Seiryoku(1);
    world_.MakeSeiryokuValid(&clan);
    CButai* army = world_.PlaceButai(1, &clan);
    ASSERT_NE(army, nullptr);
    // Two ways to put the army into an engagement: as a participant of a registry engagement, or
    // through the contract, in which case no CKaisen object is made.
    CKaisen* engagement = inRegistry ? GetKaisenManager().CreateKaisen() : nullptr;
    if (inRegistry) {
      ASSERT_NE(engagement, nullptr);
      ASSERT_TRUE(engagement->AddParticipant(army));
    } else {
      world_.Contract().JoinKaisen(army, 1);
    }
    // The units of the first case are all out of play by the second.
    const std::int32_t index = inRegistry ? 3 : 0;
    CKaisenButai& first = Unit(index, 0, {30 * kRetreatCell, 30 * kRetreatCell});
    CKaisenButai& second = Unit(index + 1, 0, {30 * kRetreatCell, 50 * kRetreatCell});
    // This link to the engaged army is what keeps the side standing, so it has to be set before
    // the first unit's defeat.
    second.armyObject = army;
    first.Defeat(false, false);
    EXPECT_FALSE(second.IsOutOfPlay());
    // Once its army has left the engagement, the last defeat routs the side.
    CKaisenButai& third = Unit(index + 2, 0, {30 * kRetreatCell, 70 * kRetreatCell});
    if (inRegistry)
      engagement->RemoveParticipant(army);
    else
      world_.Contract().LeaveKaisen(army);
    third.Defeat(false, false);
    EXPECT_TRUE(second.IsOutOfPlay());
    // The registry is global; resetting it keeps this pass's engagement from reaching the next
    // pass or another test.
    GetKaisenManager().Reset();
  }
}

TEST_F(KaisenDefeatTest, AnAnnouncedDefeatRaisesTheAlertMarksTheMapAndPostsTheMessage) {
  // The checks below compare message text by its number, so the test message table has to be
  // loaded first.
  ASSERT_TRUE(fixtures::LoadSimTestMessages());
  CBushou& officer = world_.Bushou(1);
  CBushou& lord = world_.Bushou(2);
  field_.Manager().sideRecord[0].commanderLord = &lord;
  field_.Manager().sideRecord[1].commanderLord = &lord;
  CKaisenButai& unit = Unit(0, 0, {30 * kRetreatCell, 30 * kRetreatCell}, {&officer});
  unit.colourClass = 1;
  // Starts from null so that the later check proves the defeat wrote it. This first defeat is
  // uncredited too, yet it fills the empty field.
  field_.Manager().lastDefeatedUnit = nullptr;
  unit.Defeat(false, true);
  const CRecordingBattleView& view = GetHeadlessBattleView();
  ASSERT_EQ(view.defeatAlerts.size(), 1u);
  EXPECT_EQ(view.defeatAlerts[0].officerId, officer.GetIndex());
  ASSERT_EQ(view.miniMapMarkers.size(), 1u);
  EXPECT_EQ(view.miniMapMarkers[0].marker, 7);
  ASSERT_EQ(view.officerMessages.size(), 1u);
  EXPECT_EQ(view.officerMessages[0].speaker, &officer);
  // rfind(prefix, 0) can match at position 0 alone, so this is a "starts with" test; whatever
  // follows the message number is left open.
  EXPECT_EQ(view.officerMessages[0].text.rfind("msg 16586", 0), 0u) << view.officerMessages[0].text;
  EXPECT_EQ(field_.Manager().lastDefeatedUnit, &unit);

  // A second defeat without credit leaves the last defeated unit as it is.
  CKaisenButai& other = Unit(1, 1, {60 * kRetreatCell, 30 * kRetreatCell}, {&world_.Bushou(3)});
  other.Defeat(false, true);
  EXPECT_EQ(field_.Manager().lastDefeatedUnit, &unit);
  EXPECT_EQ(GetHeadlessBattleView().defeatAlerts.size(), 2u);
  // Side 1's leader says it instead of posting to the message window.
  EXPECT_EQ(GetHeadlessBattleView().officerMessages.size(), 1u);
  const auto& lines = GetHeadlessBattleView().spokenLines;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].officer, &world_.Bushou(3));
  EXPECT_EQ(lines[0].text.rfind("msg 16586", 0), 0u) << lines[0].text;
  // Speaking the line starts the leader's speech countdown at 180, which marks him as busy
  // meanwhile.
  EXPECT_EQ(other.officerSlots[0]->speechCountdown, 180);
  // Asking for both credit and announcement still raises no third alert, as the unit is already
  // out of play.
  other.Defeat(true, true);
  EXPECT_EQ(GetHeadlessBattleView().defeatAlerts.size(), 2u);
}

TEST_F(KaisenDefeatTest, TheRetreatPrefersAFartherSafeEdgeCellToANearerOnePastEnemies) {
  UpTerrain();
  // The unit, both exits and both enemies lie in row 50. The expected direction therefore has no y
  // part, and the sign of x alone tells which exit was chosen.
  CKaisenButai& unit = Unit(0, 0, {50 * kRetreatCell + 256, 50 * kRetreatCell + 256});
  // West, ten cells away, past two enemies of the unit's enemies-near list; east, twenty
  // cells away with nothing in the way.
  MarkExit(40, 50);
  MarkExit(70, 50);
  CKaisenButai& e1 = Unit(9, 1, {44 * kRetreatCell, 50 * kRetreatCell + 256});
  CKaisenButai& e2 = Unit(10, 1, {47 * kRetreatCell, 50 * kRetreatCell + 256});
  ListEnemyNear(unit, e1);
  ListEnemyNear(unit, e2);
  EXPECT_EQ(unit.RetreatDirection(), (IntVec{kQ15One, 0}));
  // With nothing in the way the nearer one wins.
  unit.contacts[1].Clear();
  e1.Deactivate();
  e2.Deactivate();
  field_.Manager().RemoveLiveUnit(&e1);
  field_.Manager().RemoveLiveUnit(&e2);
  EXPECT_EQ(unit.RetreatDirection(), (IntVec{-kQ15One, 0}));
}

TEST_F(KaisenDefeatTest, FriendsOnTheWayToAFartherEdgeCellDoNotOutrankANearerSafeOne) {
  UpTerrain();
  // The west exit is 5 cells away and the east one 20, with both friends standing between the unit
  // and the east exit. If friends could push the danger below 0, east might win; with both ways at
  // 0, distance decides.
  CKaisenButai& unit = Unit(0, 0, {50 * kRetreatCell + 256, 50 * kRetreatCell + 256});
  MarkExit(45, 50);
  MarkExit(70, 50);
  // Friends on the way east would give a danger below 0; it counts as 0, so the nearer
  // cell west wins on closeness.
  Unit(1, 0, {56 * kRetreatCell, 50 * kRetreatCell + 256});
  Unit(2, 0, {62 * kRetreatCell, 50 * kRetreatCell + 256});
  EXPECT_EQ(unit.RetreatDirection(), (IntVec{-kQ15One, 0}));
}

TEST_F(KaisenDefeatTest, WithoutAReachableEdgeCellTheDefeatedUnitTurnsRound) {
  UpTerrain();
  CKaisenButai& unit = Unit(0, 0, {50 * kRetreatCell, 50 * kRetreatCell});
  // Facing +y instead of the usual +x shows that the retreat reverses the current heading and does
  // not fall back on a fixed direction.
  unit.heading = {0, kQ15One};
  unit.Defeat(false, false);
  EXPECT_EQ(unit.heading, (IntVec{0, -kQ15One}));
  // Out of play it walks four cells ahead along that heading, without steering.
  unit.AddWaypointPoint({90 * kRetreatCell, 90 * kRetreatCell});
  const IntVec start = unit.position;
  unit.MoveStep();
  EXPECT_EQ(unit.position.x, start.x);
  // One step covers 128, an eighth of a cell, although the point it walks toward is four cells
  // ahead.
  EXPECT_EQ(start.y - unit.position.y, 128);
}

TEST_F(KaisenDefeatTest, ATurnedUnitRefusesOneSideSwitchAndTheRefusalIsCounted) {
  CKaisenButai& unit = Unit(0, 0, {30 * kRetreatCell, 30 * kRetreatCell});
  // The turned flag works as a single-use shield: the refused switch consumes it and touches
  // neither the side nor the concealment.
  unit.flags |= kUnitTurned | kUnitConcealed;
  EXPECT_FALSE(unit.SwitchSide());
  EXPECT_EQ(unit.side, 0);
  EXPECT_EQ(unit.flags & kUnitTurned, 0u);
  EXPECT_NE(unit.flags & kUnitConcealed, 0u);
  EXPECT_EQ(GetUnitManager().refusedSideSwitches, 1u);
  EXPECT_TRUE(GetHeadlessBattleView().officerFaces.empty());
  // The next switch goes through.
  EXPECT_TRUE(unit.SwitchSide());
  EXPECT_EQ(unit.side, 1);
  EXPECT_EQ(GetUnitManager().refusedSideSwitches, 1u);
}

TEST_F(KaisenDefeatTest, ASwitchedUnitJoinsTheOtherSidesGridLedgerAndRecord) {
  CBushou& officer = world_.Bushou(1);
  CKaisenButai& unit = Unit(0, 0, {30 * kRetreatCell, 30 * kRetreatCell}, {&officer});
  unit.flags |= kUnitConcealed | kUnitWasConcealed;
  for (CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr; s = CKaisenButai::NextSubUnit(s))
    GetOccupancyGrid().MoveTo(s, CKaisenOccupancyGrid::CellOf(s->position));
  // The cell is remembered before the switch because the grid keeps occupancy per side. The block
  // does not move, so the same cell has to go from occupied to empty for side 0 and the reverse
  // for side 1.
  const std::uint16_t cell = unit.FirstSubUnit()->gridCell;
  ASSERT_EQ(GetOccupancyGrid().CellOccupied(0, cell), 1);
  ASSERT_NE(unit.battleLogEntry, nullptr);

  EXPECT_TRUE(unit.SwitchSide());
  EXPECT_EQ(unit.side, 1);
  EXPECT_EQ(unit.colourClass, 2);
  EXPECT_EQ(unit.flags & (kUnitConcealed | kUnitWasConcealed), 0u);
  // Changing sides ends concealment altogether: both concealment flags go and the revealed flag is
  // set, unlike a refused switch, which leaves the unit concealed.
  EXPECT_NE(unit.flags & kUnitRevealed, 0u);
  EXPECT_EQ(GetOccupancyGrid().CellOccupied(0, cell), 0);
  EXPECT_EQ(GetOccupancyGrid().CellOccupied(1, cell), 1);
  EXPECT_EQ(unit.battleLogEntry->side, 1);
  const auto& faces = GetHeadlessBattleView().officerFaces;
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0].officer, &officer);
  EXPECT_EQ(faces[0].colourClass, 2);
  EXPECT_TRUE(faces[0].leaderMark);

  // Back from side 1: with no player clan the unit takes colour class 0.
  EXPECT_TRUE(unit.SwitchSide());
  EXPECT_EQ(unit.side, 0);
  EXPECT_EQ(unit.colourClass, 0);
}

TEST_F(KaisenDefeatTest, ClearingTheEffectsLetsGoOfTheTurnWithEffect27) {
  CKaisenButai& unit = Unit(0, 0, {30 * kRetreatCell, 30 * kRetreatCell});
  unit.flags |= kUnitTurned;
  // ClearEffects() looks for effect 27 among the effects held and drops the turned flag only if it
  // finds it. Effect 3 is there to show that the whole list is emptied, not just the entry tied to
  // the flag.
  unit.effects.Append(27, {27, 0, 10, 1, 0});
  unit.effects.Append(3, {3, 0, 10, 1, 0});
  unit.ClearEffects();
  EXPECT_EQ(unit.effects.Total(), 0u);
  EXPECT_EQ(unit.flags & kUnitTurned, 0u);
  // Without effect 27 held the flag stays.
  unit.flags |= kUnitTurned;
  unit.effects.Append(3, {3, 0, 10, 1, 0});
  unit.ClearEffects();
  EXPECT_NE(unit.flags & kUnitTurned, 0u);
}

TEST_F(KaisenDefeatTest, CasualtiesShowInHundredsEveryFourthUpdateAndSmallerOnesAreDiscarded) {
  CKaisenButai& unit = Unit(0, 0, {30 * kRetreatCell, 30 * kRetreatCell});
  unit.flags |= kUnitShowsCasualties;
  // A countdown of 1 makes the very next call the one that reports. The sum of 99 is under one
  // hundred, so it is dropped instead of being carried over, and the countdown restarts at 4.
  unit.casualtyCountdown = 1;
  unit.AddCasualtiesForDisplay(99);
  unit.ShowCasualties();
  EXPECT_TRUE(GetHeadlessBattleView().casualtyNumbers.empty());
  EXPECT_EQ(unit.casualtySum, 0);
  EXPECT_EQ(unit.casualtyCountdown, 4);
  unit.AddCasualtiesForDisplay(250);
  unit.troops = 17000;
  // Three calls take the countdown from 4 to 1 and keep the sum. The fourth shows 250 / 100 = 2,
  // the number being in whole hundreds, and notes the current troops in troopsAtDisplay.
  for (int i = 0; i < 3; ++i) unit.ShowCasualties();
  EXPECT_TRUE(GetHeadlessBattleView().casualtyNumbers.empty());
  EXPECT_EQ(unit.casualtySum, 250);
  unit.ShowCasualties();
  ASSERT_EQ(GetHeadlessBattleView().casualtyNumbers.size(), 1u);
  EXPECT_EQ(GetHeadlessBattleView().casualtyNumbers[0].number, 2);
  EXPECT_TRUE(GetHeadlessBattleView().casualtyNumbers[0].side0);
  EXPECT_EQ(unit.troopsAtDisplay, 17000);
  // A unit without the pop-up flag discards them as well.
  unit.flags &= ~std::uint32_t{kUnitShowsCasualties};
  unit.casualtyCountdown = 1;
  unit.AddCasualtiesForDisplay(500);
  unit.ShowCasualties();
  EXPECT_EQ(GetHeadlessBattleView().casualtyNumbers.size(), 1u);
  EXPECT_EQ(unit.casualtySum, 0);
}

// The cases fit losses inflicted minus troops lost over the history. With 1,000 troops lost, 300
// inflicted gives -700 and a swing of -15, 1,400 gives +400 and no swing, 2,000 gives +1,000 and
// +15. The limit of 625 itself already counts, as the third case shows.
TEST_F(KaisenDefeatTest, TheMoraleTrendWeighsLossesInflictedAgainstTroopsLost) {
  struct Case {
    std::int32_t inflicted, newest, oldest, swing;
  };
  // Rout threshold 2,000: a trend below 625 either way is no swing.
  const Case cases[] = {
      {0, 20000, 20000, 0},     {600, 20000, 20000, 0},   {625, 20000, 20000, 15},
      {0, 19000, 20000, -15},   {300, 19000, 20000, -15}, {1400, 19000, 20000, 0},
      {2000, 19000, 20000, 15},
  };
  CKaisenButai& unit = Unit(0, 0, {30 * kRetreatCell, 30 * kRetreatCell});
  ASSERT_EQ(unit.routThreshold, 2000);
  for (const Case& c : cases) {
    // Each case starts with no losses inflicted, while the entry in the battle log is left to add
    // up over all of them; the sum after the loop checks that.
    for (std::int32_t& loss : unit.inflictedLosses) loss = 0;
    unit.troopHistoryIndex = 3;
    unit.AddLoss(c.inflicted);
    // The history is a ring: the slot at troopHistoryIndex holds the newest count and the slot
    // after it the oldest.
    unit.troopHistory[3] = c.newest;
    unit.troopHistory[4] = c.oldest;
    unit.moraleSwing = 0;
    EXPECT_EQ(unit.MoraleTrend(true), c.swing) << c.inflicted << " " << c.newest;
    EXPECT_EQ(unit.MoraleTrend(false), c.swing);
  }
  EXPECT_EQ(unit.battleLogEntry->inflictedLosses, 625 + 600 + 300 + 1400 + 2000);
  // The last case left a swing of 15, so the 0 here comes from the out-of-play flag.
  unit.flags |= kUnitOutOfPlay;
  EXPECT_EQ(unit.MoraleTrend(true), 0);
}

TEST_F(KaisenDefeatTest, TheStatusMarkerShowsTheUnitsStrongestConditionAboveIt) {
  CKaisenButai& unit = Unit(0, 0, {30 * kRetreatCell, 30 * kRetreatCell}, {&world_.Bushou(1)});
  field_.MarkVisible(true);
  // With current values equal to their bases no stat counts as raised or lowered. Each case then
  // shifts the attack alone: 40 against 50 is weakened, 60 is strengthened.
  unit.combatBase = unit.attack = 50;
  unit.defenceBase = unit.defence = 50;
  unit.mobilityBase = unit.mobility = 50;
  struct Case {
    const char* name;
    std::uint16_t panic;
    std::int32_t lockEffect;
    std::int32_t attack;
    std::int32_t icon;
  };
  // An icon of -1 stands for no marker. The last case has a panic, a lock and a raised attack at
  // once, and the panic icon 100 has to win.
  const Case cases[] = {
      {"nothing", 0, 0, 50, -1},       {"panic", 9, 0, 50, 100},
      {"control lock", 0, 5, 50, 101}, {"weakened", 0, 0, 40, 97},
      {"strengthened", 0, 0, 60, 94},  {"panic over lock", 9, 5, 60, 100},
  };
  CRecordingBattleView& view = GetHeadlessBattleView();
  for (const Case& c : cases) {
    unit.panicTime = c.panic;
    unit.effectTotal[8] = c.lockEffect;
    unit.attack = c.attack;
    const BattleViewHandle handle = unit.UpdateStatusMarker(false);
    if (c.icon < 0) {
      EXPECT_EQ(handle, 0u) << c.name;
      continue;
    }
    ASSERT_NE(handle, 0u) << c.name;
    EXPECT_EQ(view.EffectId(handle), c.icon) << c.name;
  }
  // A modal window hides it.
  view.modalOpen = true;
  EXPECT_EQ(unit.UpdateStatusMarker(false), 0u);
  view.modalOpen = false;
  // A pending marker effect plays once where the unit stands.
  unit.pendingMarkerEffect = 106;
  // The first update plays the effect and resets the field to -1; the second finds nothing
  // pending, which is why one entry is expected after two calls.
  unit.UpdateStatusMarker(false);
  unit.UpdateStatusMarker(false);
  ASSERT_EQ(view.oneShotEffects.size(), 1u);
  EXPECT_EQ(view.oneShotEffects[0].first, 106);
  EXPECT_EQ(unit.pendingMarkerEffect, -1);
  // A hidden leader block shows nothing.
  field_.MarkVisible(false);
  EXPECT_EQ(unit.UpdateStatusMarker(false), 0u);
}

TEST_F(KaisenDefeatTest, AnOfficerBlockIsPickedAmongTheAdjutantsOrAllSlots) {
  CKaisenButai& unit =
      Unit(0, 0, {30 * kRetreatCell, 30 * kRetreatCell}, {&world_.Bushou(1), &world_.Bushou(2)});
  unit.officerSlots[0]->speechCountdown = 0;
  // The first argument limits the choice to the adjutants, the second to officers not speaking.
  // The leader in slot 0 is idle too, so eight tries give a wrong pick several chances to show.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(unit.PickOfficerBlock(true, false), unit.officerSlots[1]);
  unit.officerSlots[1]->speechCountdown = 5;
  // The one adjutant is busy and the leader is not eligible, so there is nobody to pick. Widening
  // the choice to all slots then finds the idle leader.
  EXPECT_EQ(unit.PickOfficerBlock(true, true), nullptr);
  EXPECT_EQ(unit.PickOfficerBlock(false, true), unit.officerSlots[0]);
  CKaisenButai& lone = Unit(1, 0, {50 * kRetreatCell, 30 * kRetreatCell});
  EXPECT_EQ(lone.PickOfficerBlock(false, false), nullptr);
}

TEST_F(KaisenDefeatTest, AUnitDownToExactlyItsRoutThresholdIsDefeatedOnThatUpdate) {
  // Tries one man above the threshold and then exactly the threshold, which pins the comparison as
  // "at or below".
  for (const std::int32_t above : {1, 0}) {
    CKaisenButai& unit = Unit(0, 0, {30 * kRetreatCell, 30 * kRetreatCell});
    unit.troops = unit.routThreshold + above;
    unit.UpdateFrame(true);
    EXPECT_EQ(unit.IsOutOfPlay(), above == 0) << above;
    EXPECT_EQ((unit.flags & kUnitDefeatedNow) != 0, above == 0) << above;
    // The unit is taken out of both the field and the live list so that the second pass can place
    // its own unit in slot 0.
    unit.Deactivate();
    field_.Manager().RemoveLiveUnit(&unit);
  }
}

TEST_F(KaisenDefeatTest, TheStatusCodeGivesAnIdleAdjutantTheLineOfTheUnitsCondition) {
  ASSERT_TRUE(fixtures::LoadSimTestMessages());
  CKaisenButai& unit =
      Unit(0, 0, {30 * kRetreatCell, 30 * kRetreatCell}, {&world_.Bushou(1), &world_.Bushou(2)});
  field_.Manager().speechViewFlag = true;
  unit.combatBase = 50;
  unit.defenceBase = unit.defence = 50;
  unit.mobilityBase = unit.mobility = 50;
  struct Case {
    const char* name;
    std::uint16_t panic;
    std::uint32_t effect;
    std::int16_t swing;
    std::uint32_t flags;
    std::int32_t attack;
    std::int32_t message;
  };
  // Means that no effect runs. It is not an index, so it has to be checked before effectTotal is
  // subscripted.
  constexpr std::uint32_t kNone = 99;
  // Rows run from the strongest condition to the weakest, and several carry weaker ones to prove
  // the order: the panic row also has effect 15, falling morale, melee and a lowered attack. The
  // control lock row has an attack of 40 yet expects 16739, the line for nothing, so a lock
  // silences the weakened line.
  const Case cases[] = {
      {"panic", 5, 15, -15, kUnitInMelee, 40, 16732},
      {"effect 15", 0, 15, -15, 0, 50, 16733},
      {"effect 14", 0, 14, -15, 0, 50, 16734},
      {"morale falling", 0, kNone, -15, kUnitInMelee, 50, 16664},
      {"collision only", 0, kNone, 0, kUnitCollisionOnly | kUnitInMelee, 50, 16735},
      {"in melee", 0, kNone, 0, kUnitInMelee, 40, 16736},
      {"control lock", 0, 8, 0, 0, 40, 16739},
      {"weakened", 0, kNone, 0, 0, 40, 16737},
      {"turned", 0, 27, 0, 0, 50, 16737},
      {"strengthened", 0, kNone, 0, 0, 60, 16738},
      {"effect 21", 0, 21, 0, 0, 50, 16738},
      {"nothing", 0, kNone, 0, 0, 50, 16739},
  };
  CKaisenSubUnit* adjutant = unit.officerSlots[1];
  for (const Case& c : cases) {
    GetHeadlessBattleView().Clear();
    for (std::int32_t& total : unit.effectTotal) total = 0;
    if (c.effect != kNone) unit.effectTotal[c.effect] = 10;
    unit.panicTime = c.panic;
    unit.moraleSwing = c.swing;
    unit.flags = (unit.flags & ~std::uint32_t{kUnitInMelee | kUnitCollisionOnly}) | c.flags;
    unit.attack = c.attack;
    // The leader is kept busy and the adjutant is made idle again for each case, since the line
    // spoken in the previous one left him talking. The line can then come from the adjutant alone.
    unit.officerSlots[0]->speechCountdown = 200;
    adjutant->speechCountdown = 0;
    adjutant->speechState = kSilentSpeech;
    // At 1 the code comes due on this call, after which the countdown restarts at 30.
    unit.statusCountdown = 1;
    unit.UpdateStatusCode();
    EXPECT_EQ(unit.statusCountdown, 30) << c.name;
    const auto& lines = GetHeadlessBattleView().spokenLines;
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_EQ(lines[0].officer, adjutant->officer) << c.name;
    EXPECT_EQ(lines[0].text.rfind("msg " + std::to_string(c.message), 0), 0u)
        << c.name << ": " << lines[0].text;
  }
  // Between the codes the countdown runs and nothing new is offered.
  GetHeadlessBattleView().Clear();
  // The adjutant is free to speak here, so the silence is caused by the countdown, now at 29.
  adjutant->speechCountdown = 0;
  adjutant->speechState = kSilentSpeech;
  unit.UpdateStatusCode();
  EXPECT_EQ(unit.statusCountdown, 29);
  EXPECT_TRUE(GetHeadlessBattleView().spokenLines.empty());
  field_.Manager().speechViewFlag = false;
}

TEST_F(KaisenDefeatTest, TheMarkerGrowsWithTheCameraDistanceAndRisesOverAPanic) {
  CKaisenButai& unit = Unit(0, 0, {30 * kRetreatCell, 30 * kRetreatCell}, {&world_.Bushou(1)});
  field_.MarkVisible(true);
  unit.panicTime = 9;
  CRecordingBattleView& view = GetHeadlessBattleView();
  // Full marker height for this unit: 1.5 + 4 * 2.5 / 96, about 1.604. The factor rises in a line
  // from 0.1 at distance 10 to 1 at distance 80 and is held at those ends outside them. At 45,
  // halfway, it is 0.1 + 0.9 / 2 = 0.55, so the marker stands about 0.88 above the unit's bounds.
  const float g = 1.5f + 4.0f * 2.5f / 96.0f;
  const float y = unit.GetBounds().y;
  struct Case {
    float camera, scale;
  };
  const Case cases[] = {
      {5.0f, g * 0.1f}, {10.0f, g * 0.1f}, {45.0f, g * 0.55f}, {80.0f, g}, {200.0f, g}};
  for (const Case& c : cases) {
    view.cameraDistance = c.camera;
    const BattleViewHandle handle = unit.UpdateStatusMarker(false);
    ASSERT_EQ(view.effects.size(), 1u);
    EXPECT_EQ(view.effects[0].handle, handle);
    EXPECT_NEAR(view.effects[0].at.y, y + c.scale, 1e-4f) << c.camera;
  }
  // Five updates share one marker: the first creates it and the other four move it.
  EXPECT_EQ(view.effectMoves, 4u);
  view.cameraDistance = 10.0f;
}

TEST_F(KaisenDefeatTest, AUnitUnderEffect14SmokesEveryNinthTickOfIt) {
  CKaisenButai& unit = Unit(0, 0, {30 * kRetreatCell, 30 * kRetreatCell}, {&world_.Bushou(1)});
  field_.MarkVisible(true);
  unit.effectTotal[14] = 100;
  struct Case {
    std::int32_t elapsed;
    bool full;
    bool effect16;
    bool smokes;
  };
  // Smoke needs elapsed time divisible by 9, a true argument and no effect 16. 18 is divisible by
  // 9, so the last two rows fail on the argument and on effect 16 respectively, not on the timing.
  const Case cases[] = {{0, true, false, true},
                        {9, true, false, true},
                        {10, true, false, false},
                        {18, false, false, false},
                        {18, true, true, false}};
  CRecordingBattleView& view = GetHeadlessBattleView();
  for (const Case& c : cases) {
    view.Clear();
    unit.effectElapsed[14] = c.elapsed;
    unit.effectTotal[16] = c.effect16 ? 10 : 0;
    unit.UpdateStatusMarker(c.full);
    // Looks for effect id 70 instead of counting the effects, because the unit's status marker can
    // be running in the same list.
    const bool smoked =
        std::any_of(view.effects.begin(), view.effects.end(),
                    [](const CRecordingBattleView::Running& r) { return r.id == 70; });
    EXPECT_EQ(smoked, c.smokes) << c.elapsed;
    // The marker is released while the view still knows its handle. Zeroing the unit's copy keeps
    // it from using a stale handle once the next case has cleared the view.
    if (unit.statusMarker != 0) {
      view.ReleaseEffect(unit.statusMarker);
      unit.statusMarker = 0;
    }
  }
}

}  // namespace
