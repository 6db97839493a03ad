/*
 * Exercises a castle's fences, towers and cores from the placing of their models to the return of
 * their links. A test lists models in a fake object table and lets the battle manager build pooled
 * structures from them. It then drives damage, defensive fire, missiles, markers, picking or
 * breaching and reads back strengths, flags, model visibility and recorded effects. The structures
 * and the headless view are reached through global getters, so the fixture attaches and clears
 * them around each test. Models have to be listed before the setup call, which is where they are
 * turned into structures.
 */
#include "game/battle/siege/kaisen_siege_structures.h"

#include "fixtures/world/test_world.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "tests/game/battle/siege/siege_test_ground.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using battle_math::IntVec;
using battle_test::BattleField;
using battle_test::UnitPlan;
using siege_test::FormulaConstant;
using siege_test::PlacedObjectsTable;

// Ground positions count 1024 to a cell, so this spot lies 40 cells along each axis, at 40960.
constexpr IntVec kSiegeSpot{40 * 1024, 40 * 1024};
// Strengths are held in hundredths: 800 points are stored as 80000, just as a restored strength of
// 5 reads back as 500.
constexpr std::int32_t kFullStrength = 800 * 100;

// Gives each test a running field on flat ground and an empty object table. What a test changes in
// the global structures and view outlives the fixture object, so both hooks have to reset it.
class SiegeStructuresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(field_.Up());
    ASSERT_TRUE(formulas_.Ok());
    // The terrain takes its memory from the field's heap, so the field has to be up first. ASSERT
    // is used because the later steps make no sense without it.
    ASSERT_EQ(field_.Manager().Terrain().Init(&field_.Heap(), &stage_), 1);
    GetSiegeStructures().SetPlacedObjects(&objects_);
    GetHeadlessBattleView().Clear();
    // Side 1 holds the castle in these tests: units of side 0 are the enemies that towers and
    // cores fire on, and units of side 1 are its own.
    Manager().castleSide = 1;
    Manager().sceneryDirty = 0;
    Manager().castle = nullptr;
    Manager().castleStrength = 0;
  }
  void TearDown() override {
    field_.Manager().Terrain().Release();
    // The table is a member of the fixture, so the global structures must let go of it here or
    // they would keep a pointer to a destroyed object.
    GetSiegeStructures().SetPlacedObjects(nullptr);
    GetHeadlessBattleView().Clear();
    siege_test::ResetSiegeConditions(field_.Manager());
  }

  CKaisenButaiManager& Manager() { return field_.Manager(); }
  CKaisenSiegeStructures& Siege() { return GetSiegeStructures(); }

  // Places one unit and returns a reference to it. The officer is picked by index + 1, so units
  // with different indices never share one.
  CKaisenButai& Unit(std::int32_t index, std::int32_t side, IntVec at, std::int32_t blocks = 4,
                     bool withOfficer = true) {
    UnitPlan plan;
    plan.index = index;
    plan.side = side;
    plan.at = at;
    plan.blocks = blocks;
    if (withOfficer) plan.officers = {&world_.Bushou(index + 1)};
    return field_.Place(plan);
  }

  fixtures::TestWorld world_;
  BattleField field_;
  siege_test::SiegeFormulas formulas_;
  battle_test::FlatBattleStage stage_;
  PlacedObjectsTable objects_;
};

// The link capacity of 352 equals 256 fences plus 96 towers. Cores need no share of it, since
// setting one up makes no link.
TEST_F(SiegeStructuresTest, ThePoolsHoldTheirCapacitiesAndTheLinkPoolRefusesThe353rdLink) {
  EXPECT_EQ(Siege().Fences().Capacity(), 256u);
  EXPECT_EQ(Siege().Towers().Capacity(), 96u);
  EXPECT_EQ(Siege().Cores().Capacity(), 4u);
  EXPECT_EQ(Siege().Fences().Count() + Siege().Towers().Count() + Siege().Cores().Count(), 0u);
  for (std::int32_t i = 0; i < 352; ++i)
    ASSERT_TRUE(AppendStructureLink({kStructureTower, 0, 0, i, i})) << i;
  EXPECT_FALSE(AppendStructureLink({kStructureTower, 0, 0, 0, 0}));
  EXPECT_EQ(Siege().Links().Count(), 352u);
  // Links join at the tail. The x values run from 0 to 351, so a head with x 0 is the first link
  // added.
  EXPECT_EQ(Siege().Links().Head()->payload.x, 0);
}

TEST_F(SiegeStructuresTest, AnOpenFieldWithoutModelsLeavesThePoolsEmptyAndInstallsNothing) {
  Manager().SetupCastleStructures(kStructureModeFresh);
  EXPECT_EQ(Siege().Fences().Count() + Siege().Towers().Count() + Siege().Cores().Count(), 0u);
  EXPECT_EQ(Manager().castleStructures, nullptr);
  // The object table is refreshed once even when there is nothing to build.
  EXPECT_EQ(objects_.refreshes, 1);
}

TEST_F(SiegeStructuresTest, FreshLinksMakeEveryStructureWhereItsModelStands) {
  // The last argument is the model's height in world units, measured from zero and not from the
  // ground.
  const std::int32_t tower = objects_.Add(kStructureTower, kSiegeSpot, 0.0f, 3.0f);
  const std::int32_t longFence = objects_.Add(kStructureLongFence, {20480, 20480});
  const std::int32_t shortFence =
      objects_.Add(kStructureShortFence, {30720, 20480}, std::numbers::pi_v<float> / 2);
  const std::int32_t core = objects_.Add(kStructureCoreA, {51200, 51200});
  Manager().SetupCastleStructures(kStructureModeFresh);

  EXPECT_EQ(Manager().castleStructures, &Siege());
  ASSERT_EQ(Siege().TowerCount(), 1);
  ASSERT_EQ(Siege().FenceCount(), 2);
  ASSERT_EQ(Siege().CoreCount(), 1);
  // Four models give three links: the tower and the two fences have one each, the core none.
  EXPECT_EQ(Siege().Links().Count(), 3u);
  for (const std::int32_t i : {tower, longFence, shortFence, core})
    EXPECT_TRUE(objects_.IsShown(i));

  const CKaisenTower& t = *Siege().Towers().Head();
  EXPECT_EQ(t.position, kSiegeSpot);
  EXPECT_EQ(t.strength, kFullStrength);
  EXPECT_EQ(t.side, 1);
  EXPECT_EQ(t.shotCountdown, 13);
  EXPECT_EQ(t.flags, kStructureActive);
  // The byte is random, so only its range of 0 to 254 can be checked.
  EXPECT_LT(t.randomByte, 255);
  // The link keeps the model's height above the ground (2 above the flat ground at 1).
  ASSERT_NE(t.link, nullptr);
  EXPECT_EQ(t.link->payload.type, kStructureTower);
  // Heights in links are relative to the ground and count 1024 to a world unit: model at 3, ground
  // at 1, so (3 - 1) * 1024 = 2048.
  EXPECT_EQ(t.link->payload.height, 2048);
  EXPECT_EQ(t.link->payload.x, kSiegeSpot.x);
  EXPECT_NEAR(objects_.PositionOf(tower).y, 3.0f, 1e-5f);

  // Long fences come first: 3,072 along the model's direction, then the short one turned a
  // quarter, 1,024 toward -y.
  const CKaisenFence& f0 = *Siege().Fences().Head();
  EXPECT_EQ(f0.placedObject, longFence);
  EXPECT_EQ(f0.position, (IntVec{20480, 20480}));
  // A fence's position is one of its ends, not its middle. Here the other end is 20480 + 3072 =
  // 23552, the centre is halfway at 22016 and the radius is half the length, 1536.
  EXPECT_EQ(f0.segmentEnd, (IntVec{23552, 20480}));
  EXPECT_EQ(f0.centre, (IntVec{22016, 20480}));
  EXPECT_EQ(f0.radius, 1536);
  EXPECT_EQ(f0.GetSize(), 1536);
  EXPECT_EQ(f0.strength, kFullStrength);
  const CKaisenFence& f1 = *f0.next;
  EXPECT_EQ(f1.placedObject, shortFence);
  EXPECT_EQ(f1.segmentEnd, (IntVec{30720, 20480 - 1024}));
  EXPECT_EQ(f1.radius, 512);

  const CKaisenCastleCore& c = *Siege().Cores().Head();
  EXPECT_EQ(c.id, core);
  EXPECT_EQ(c.position, (IntVec{51200, 51200}));
  // A core's segment runs through its position, 2048 to either side along x, unlike a fence, which
  // starts at its position.
  EXPECT_EQ(c.segmentA, (IntVec{51200 + 2048, 51200}));
  EXPECT_EQ(c.segmentB, (IntVec{51200 - 2048, 51200}));
  // A core has no strength of its own but points at the manager's castle strength, so damage to
  // one core weakens them all.
  EXPECT_EQ(c.strengthRef, &Manager().castleStrength);
  // The id of a core is its index in the object table. An id without a core gives null, from the
  // structures as well as from the manager.
  EXPECT_EQ(Siege().FindCastleCore(core), &c);
  EXPECT_EQ(Siege().FindCastleCore(core + 1), nullptr);
  EXPECT_EQ(Manager().FindCastleCore(core), &c);
}

// A model that gets no record is hidden, so no building is left on screen without a structure
// behind it. The ones listed first win the places.
TEST_F(SiegeStructuresTest, ModelsBeyondAPoolAreHidden) {
  // 100 towers, five cores of the two core types, in the ground's listing order.
  for (std::int32_t i = 0; i < 100; ++i) objects_.Add(kStructureTower, {2048 + i * 1024, 4096});
  for (std::int32_t i = 0; i < 3; ++i) objects_.Add(kStructureCoreA, {8192 * (i + 1), 90000});
  for (std::int32_t i = 0; i < 2; ++i) objects_.Add(kStructureCoreB, {8192 * (i + 5), 90000});
  Manager().SetupCastleStructures(kStructureModeFresh);
  EXPECT_EQ(Siege().TowerCount(), 96);
  EXPECT_EQ(Siege().CoreCount(), 4);
  for (std::int32_t i = 0; i < 100; ++i) EXPECT_EQ(objects_.IsShown(i), i < 96) << i;
  // The cores follow the towers in the table, so indices 100 to 103 fill the four places and 104
  // is left over.
  for (std::int32_t i = 100; i < 105; ++i) EXPECT_EQ(objects_.IsShown(i), i < 104) << i;
  // The first type-39 core is the fourth core.
  EXPECT_EQ(Siege().Cores().LiveAt(3)->id, 103);
}

// With mode 3 the links already in the pool decide the layout. Each link takes the next model of
// its own type, whatever the order of the links, and a model that finds no link is hidden.
TEST_F(SiegeStructuresTest, ALayoutVariantMovesTheModelsToItsLinksAndHidesTheUnmatched) {
  const std::int32_t first = objects_.Add(kStructureLongFence, {20480, 20480});
  const std::int32_t second = objects_.Add(kStructureLongFence, {30720, 30720});
  const std::int32_t tower = objects_.Add(kStructureTower, {10240, 10240});
  // One long-fence link (turned half a turn, 1 above the ground) and one tower link.
  const std::int32_t halfTurn = static_cast<std::int32_t>(std::numbers::pi * 1024);
  ASSERT_TRUE(AppendStructureLink({kStructureTower, 0, 0, 61440, 61440}));
  ASSERT_TRUE(AppendStructureLink({kStructureLongFence, halfTurn, 1024, 40960, 20480}));
  Manager().SetupCastleStructures(3);

  ASSERT_EQ(Siege().FenceCount(), 1);
  EXPECT_TRUE(objects_.IsShown(first));
  EXPECT_FALSE(objects_.IsShown(second));
  const CKaisenFence& fence = *Siege().Fences().Head();
  EXPECT_EQ(fence.placedObject, first);
  EXPECT_EQ(fence.position, (IntVec{40960, 20480}));
  // The turned fence runs toward -x, ending at 37888. The cut angle shifts the end by about 3 in y
  // over this length, and the check covers x only.
  EXPECT_EQ(fence.segmentEnd.x, 40960 - 3072);
  // The height is the ground at 1 plus the link's 1024 / 1024, which makes 2.
  EXPECT_NEAR(objects_.PositionOf(first).y, 2.0f, 1e-5f);
  EXPECT_NEAR(objects_.RotationOf(first), float(halfTurn) / 1024.0f, 1e-6f);
  ASSERT_EQ(Siege().TowerCount(), 1);
  EXPECT_EQ(Siege().Towers().Head()->position, (IntVec{61440, 61440}));
  EXPECT_TRUE(objects_.IsShown(tower));
  // The links stay in the link pool: no fresh ones were made.
  EXPECT_EQ(Siege().Links().Count(), 2u);
}

// One pass of the damage step collects what the touching units deal, takes it off the fence and
// marks the units as slowed. Each row has a field of its own, so neither units nor damage carry
// over.
TEST_F(SiegeStructuresTest, UnitsWorkingOnAFenceWearItDownAndMarchSlowly) {
  struct Case {
    const char* name;
    std::int32_t blocks;
    bool officer;
    bool breaker;
    std::int32_t units;
    std::int32_t damage;  // per tick
    bool slowed;
  };
  // Damage grows with the number of blocks, up to 20. A unit of 4 blocks deals 4 times this
  // constant per tick and one of 25 blocks deals 20 times.
  const std::int32_t perBlock = FormulaConstant(30);
  const Case cases[] = {
      {"four blocks", 4, true, false, 1, 4 * perBlock, true},
      {"25 blocks count as 20", 25, true, false, 1, 20 * perBlock, true},
      {"no leader block deals nothing", 4, false, false, 1, 0, true},
      {"no sub-units deal nothing", 0, false, false, 1, 0, true},
      {"two units add up", 4, true, false, 2, 8 * perBlock, true},
      {"effect 29 breaks it at once", 4, true, true, 1, kFullStrength, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BattleField field;
    ASSERT_TRUE(field.Up());
    ASSERT_EQ(field.Manager().Terrain().Init(&field.Heap(), &stage_), 1);
    PlacedObjectsTable objects;
    // The structures are global while this table lives for one pass of the loop, so the pointer
    // has to be changed each time and set back to the fixture's table after the loop.
    GetSiegeStructures().SetPlacedObjects(&objects);
    // A long fence is 3072 long. Starting it 1536 to the left puts its middle on the spot where
    // the units stand.
    objects.Add(kStructureLongFence, {kSiegeSpot.x - 1536, kSiegeSpot.y});
    field.Manager().SetupCastleStructures(kStructureModeFresh);
    std::vector<CKaisenButai*> units;
    for (std::int32_t i = 0; i < c.units; ++i) {
      UnitPlan plan;
      plan.index = i;
      // With two units the second belongs to the other side. Both add to the damage, so a fence is
      // worn down by friend and enemy alike.
      plan.side = i % 2;
      plan.at = kSiegeSpot;
      plan.blocks = c.blocks;
      if (c.officer) plan.officers = {&world_.Bushou(i + 1)};
      units.push_back(&field.Place(plan));
      if (c.breaker) units.back()->effectTotal[29] = 10;
    }
    CKaisenFence& fence = *GetSiegeStructures().Fences().Head();
    // Contact is checked first, because without it the rows that expect no damage would pass for
    // the wrong reason.
    ASSERT_NE(fence.TouchesUnit(*units[0]), 0);
    field.Manager().ApplyStructureDamage();
    EXPECT_EQ(fence.strength, std::max(0, kFullStrength - c.damage));
    // Damage is gathered as pending and settled within the same call, so nothing is left over for
    // the next tick.
    EXPECT_EQ(fence.pendingDamage, 0);
    // The two flags are set by contact even in the rows where the damage is 0.
    EXPECT_EQ(fence.flags & (kStructureDamagedA | kStructureDamagedB),
              kStructureDamagedA | kStructureDamagedB);
    for (const CKaisenButai* unit : units) EXPECT_EQ((unit->flags & kUnitSlowMarch) != 0, c.slowed);
    // Falling has three visible results: the model is hidden, the scenery is marked dirty and a
    // single effect with id 8 is played. A fence that is only damaged causes none of them.
    const bool fell = c.damage >= kFullStrength;
    EXPECT_EQ(objects.IsShown(0), !fell);
    EXPECT_EQ(field.Manager().sceneryDirty, fell ? 1 : 0);
    const auto& shots = GetHeadlessBattleView().oneShotEffects;
    EXPECT_EQ(shots.size(), fell ? 1u : 0u);
    if (fell) EXPECT_EQ(shots[0].first, 8);
    // The view and the pointer to the table are shared between passes. Effects left here would be
    // counted again in the next row.
    GetHeadlessBattleView().Clear();
    field.Manager().sceneryDirty = 0;
    field.Manager().Terrain().Release();
  }
  GetSiegeStructures().SetPlacedObjects(&objects_);
}

// The slow march is worked out anew in each damage step. A fence at strength 0 is passed over, so
// a unit still standing on it gets its normal pace back.
TEST_F(SiegeStructuresTest, TheSlowMarchLastsOnlyWhileTheUnitTouchesAndADestroyedFenceIsLeftAlone) {
  objects_.Add(kStructureShortFence, {kSiegeSpot.x - 512, kSiegeSpot.y});
  Manager().SetupCastleStructures(kStructureModeFresh);
  CKaisenButai& unit = Unit(0, 0, kSiegeSpot);
  Manager().ApplyStructureDamage();
  EXPECT_NE(unit.flags & kUnitSlowMarch, 0u);
  CKaisenFence& fence = *Siege().Fences().Head();
  // Writing the strength directly skips the fall itself, which is why no effect is expected
  // afterwards.
  fence.strength = 0;
  Manager().ApplyStructureDamage();
  EXPECT_EQ(unit.flags & kUnitSlowMarch, 0u);
  EXPECT_EQ(fence.strength, 0);
  EXPECT_TRUE(GetHeadlessBattleView().oneShotEffects.empty());
  // A destroyed fence still answers the contact test with its geometry.
  EXPECT_NE(fence.TouchesUnit(unit), 0);
}

// Unlike a fence, a tower ignores units of the castle's side: they neither damage it nor are
// slowed by it.
TEST_F(SiegeStructuresTest, TowersAreWornOnlyByTheOtherSideAndStopTouchingOnceDestroyed) {
  objects_.Add(kStructureTower, kSiegeSpot);
  Manager().SetupCastleStructures(kStructureModeFresh);
  CKaisenTower& tower = *Siege().Towers().Head();
  CKaisenButai& own = Unit(0, 1, kSiegeSpot);
  Manager().ApplyStructureDamage();
  EXPECT_EQ(tower.strength, kFullStrength);
  EXPECT_EQ(own.flags & kUnitSlowMarch, 0u);
  CKaisenButai& enemy = Unit(9, 0, kSiegeSpot);
  enemy.effectTotal[29] = 10;
  Manager().ApplyStructureDamage();
  EXPECT_EQ(tower.strength, 0);
  // The enemy has not moved. The contact ends because the tower is at strength 0, whereas a fallen
  // fence goes on reporting it.
  EXPECT_EQ(tower.TouchesUnit(enemy), 0);
  EXPECT_EQ(Manager().sceneryDirty, 1);
  EXPECT_FALSE(objects_.IsShown(0));
}

// The reach depends on the unit's own size as well as on the tower, so the offsets are built from
// the unit's radius.
TEST_F(SiegeStructuresTest, ATowerReachesAUnitWithinItsBoxOrThroughItsCrossbar) {
  objects_.Add(kStructureTower, kSiegeSpot);
  Manager().SetupCastleStructures(kStructureModeFresh);
  const CKaisenTower& tower = *Siege().Towers().Head();
  CKaisenButai& unit = Unit(9, 0, kSiegeSpot);
  const std::int32_t r2 = unit.radius[2];
  struct Case {
    IntVec offset;
    int touches;
  };
  const Case cases[] = {
      {{0, 0}, 1},
      {{r2 + 8192, 0}, 0},
      {{0, r2 + 8193}, 0},
  };
  for (const Case& c : cases) {
    unit.PlaceAt({kSiegeSpot.x + c.offset.x, kSiegeSpot.y + c.offset.y}, unit.heading, true);
    // The footprint is computed after the move, so that the contact is tested at the new offset
    // and not at the last one.
    unit.ComputeFootprint();
    EXPECT_EQ(tower.TouchesUnit(unit), c.touches) << c.offset.x << "," << c.offset.y;
  }
}

// Each firing structure first lists the enemies in its range and then takes the formula's damage
// from the troops of each. The four units cover a plain hit, a hit larger than the troops, a
// friend and an enemy too far away.
TEST_F(SiegeStructuresTest, DefensiveFireHurtsTheEnemiesInRangeByTheFormula) {
  objects_.Add(kStructureTower, kSiegeSpot);
  objects_.Add(kStructureCoreA, {kSiegeSpot.x + 30 * 1024, kSiegeSpot.y});
  // A core at strength 0 does not fire. With 1000 here, its empty target list can only come from
  // the distance.
  Manager().castleStrength = 1000;
  Manager().SetupCastleStructures(kStructureModeFresh);
  CKaisenButai& near = Unit(9, 0, kSiegeSpot);
  CKaisenButai& weak = Unit(10, 0, {kSiegeSpot.x + 2048, kSiegeSpot.y});
  weak.troops = 50;
  weak.reserveTroops = 40;
  CKaisenButai& own = Unit(0, 1, kSiegeSpot);
  CKaisenButai& far = Unit(11, 0, {kSiegeSpot.x, kSiegeSpot.y + 60 * 1024});
  const std::int32_t before = near.troops;
  near.reserveTroops = 1000;
  Siege().DefensiveFire();

  const std::int32_t towerFire = FormulaConstant(26);
  EXPECT_EQ(near.troops, before - towerFire);
  // The reserve loses the same amount as the troops, not a share of it.
  EXPECT_EQ(near.reserveTroops, 1000 - towerFire);
  EXPECT_NE(near.flags & kUnitRevealed, 0u);
  // More damage than troops takes them (and the reserve) to 0.
  EXPECT_EQ(weak.troops, 0);
  EXPECT_EQ(weak.reserveTroops, 0);
  // Casualties count the troops really lost: a unit of 50 adds 50, however large the damage was.
  EXPECT_EQ(weak.casualtySum, 50);
  EXPECT_EQ(near.casualtySum, towerFire);
  EXPECT_EQ(own.troops, before);
  EXPECT_EQ(far.troops, before);
  // Being fired on reveals a unit, so one out of range stays unrevealed.
  EXPECT_EQ(far.flags & kUnitRevealed, 0u);
  const CKaisenTower& tower = *Siege().Towers().Head();
  ASSERT_EQ(tower.targets.Count(), 2u);
  EXPECT_EQ(tower.targets.Head()->payload, &near);
  EXPECT_EQ(tower.targets.Head()->next->payload, &weak);
  // The core 30 cells away reaches nobody.
  EXPECT_EQ(Siege().Cores().Head()->targets.Count(), 0u);

  // A hidden tower no longer fires.
  objects_.SetShown(0, false);
  // Target lists are rebuilt on every call. The hidden tower ends with an empty list, and the
  // troops stay at the value left by the first call.
  Siege().DefensiveFire();
  EXPECT_EQ(tower.targets.Count(), 0u);
  EXPECT_EQ(near.troops, before - towerFire);
}

TEST_F(SiegeStructuresTest, ACoreFiresWithItsSharedStrengthAndTheTroopsFallBelowNothing) {
  objects_.Add(kStructureCoreA, kSiegeSpot);
  Manager().SetupCastleStructures(kStructureModeFresh);
  CKaisenButai& unit = Unit(9, 0, kSiegeSpot);
  unit.troops = 30;
  // The core reads the manager's value through its pointer, so a change made after the setup
  // counts at once.
  Manager().castleStrength = 0;
  Siege().DefensiveFire();
  EXPECT_EQ(unit.troops, 30);
  Manager().castleStrength = 5;
  Siege().DefensiveFire();
  EXPECT_EQ(unit.troops, 0);
  // The unit is still in the target list after its troops have dropped to 0, since the list is
  // made before the damage.
  EXPECT_EQ(Siege().Cores().Head()->targets.Count(), 1u);
}

// The formula's arguments stay readable after the call. With one core and one target the last
// values are sure to belong to this pair.
TEST_F(SiegeStructuresTest, TheFireFormulaSeesHowCloseTheTargetStands) {
  objects_.Add(kStructureCoreA, kSiegeSpot);
  Manager().castleStrength = 100;
  Manager().SetupCastleStructures(kStructureModeFresh);
  CKaisenButai& unit = Unit(9, 0, kSiegeSpot);
  struct Case {
    std::int32_t distance;
    std::int32_t closeness;
  };
  // 1,024 at the core, (0x9000000 - d^2) x 1024 / 0x9000000 between, 0 from 12,288 on for a
  // unit whose footprint still reaches into the range.
  const std::int32_t outside = 12288 + unit.radius[0] / 2;
  ASSERT_GT(unit.radius[0], 0);
  // The closeness falls with the square of the distance: 6144 is half of 12288, a quarter of its
  // square, which leaves 3/4 of 1024, or 768.
  for (const Case c : {Case{0, 1024}, Case{6144, 768}, Case{outside, 0}}) {
    unit.PlaceAt({kSiegeSpot.x + c.distance, kSiegeSpot.y}, unit.heading, true);
    unit.ComputeFootprint();
    Siege().DefensiveFire();
    ASSERT_EQ(Siege().Cores().Head()->targets.Count(), 1u) << c.distance;
    EXPECT_EQ(GetFormulaArgs()[kKaisenSlotSubject].value, c.closeness) << c.distance;
    EXPECT_EQ(GetFormulaArgs()[kKaisenSlotSecond].value, std::int32_t(0x80000000u)) << c.distance;
  }
}

// The countdown of 13 ticks is one round through the targets. A single target is shot at when the
// round ends, while three targets are spread over it four ticks apart, at ticks 5, 9 and 13.
TEST_F(SiegeStructuresTest, ATowerVolleysEveryThirteenTicksAndTakesThreeTargetsInTurn) {
  objects_.Add(kStructureTower, kSiegeSpot);
  Manager().SetupCastleStructures(kStructureModeFresh);
  CKaisenTower& tower = *Siege().Towers().Head();
  std::vector<CKaisenButai*> units;
  for (std::int32_t i = 0; i < 3; ++i)
    units.push_back(&Unit(9 + i, 0, {kSiegeSpot.x + 1024 * i, kSiegeSpot.y}));
  auto& view = GetHeadlessBattleView();
  // The unit each volley went to, by tick, from the missiles' aim.
  const auto volleys = [&](std::int32_t targets, std::int32_t ticks) {
    tower.targets.Clear();
    // The target list is filled by hand because no defensive fire runs here. Shots are spawned
    // from whatever the list holds.
    for (std::int32_t i = 0; i < targets; ++i) tower.targets.Take(true)->payload = units[size_t(i)];
    // Each run needs a full countdown, or it would start in the middle of the round left by the
    // run before.
    tower.shotCountdown = 13;
    std::vector<std::pair<std::int32_t, std::int32_t>> seen;
    for (std::int32_t tick = 1; tick <= ticks; ++tick) {
      // Missiles pile up in the view. Emptying it before each tick means that those found
      // afterwards belong to this tick.
      view.missiles.clear();
      Manager().SpawnDefensiveShots();
      if (view.missiles.empty()) continue;
      const float aimX = view.missiles[0].aim.x;
      for (std::int32_t i = 0; i < targets; ++i)
        if (std::fabs(units[size_t(i)]->GetBounds().x - aimX) < 1e-4f) seen.push_back({tick, i});
      EXPECT_GE(view.missiles.size(), 2u);
      EXPECT_LE(view.missiles.size(), 4u);
    }
    return seen;
  };
  using Seen = std::vector<std::pair<std::int32_t, std::int32_t>>;
  EXPECT_EQ(volleys(1, 40), (Seen{{13, 0}, {26, 0}, {39, 0}}));
  EXPECT_EQ(volleys(3, 13), (Seen{{5, 0}, {9, 1}, {13, 2}}));
}

TEST_F(SiegeStructuresTest, AVolleyLaunchesTwoToFourMissilesFromAboveTheTower) {
  objects_.Add(kStructureTower, kSiegeSpot);
  Manager().SetupCastleStructures(kStructureModeFresh);
  CKaisenTower& tower = *Siege().Towers().Head();
  CKaisenButai& unit = Unit(9, 0, kSiegeSpot);
  tower.targets.Take(true)->payload = &unit;
  // With a countdown of 1 the next call is the one that fires.
  tower.shotCountdown = 1;
  Manager().SpawnDefensiveShots();
  const auto& missiles = GetHeadlessBattleView().missiles;
  const std::uint32_t total = Manager().Elapsed();
  // The number varies with elapsed time and, by the 9, with the unit's index, yet stays between 2
  // and 4. At an elapsed time of 0 it is 9 % 3 + 2 = 2.
  ASSERT_EQ(missiles.size(), (total + 9) % 3 + 2);
  for (std::size_t i = 0; i < missiles.size(); ++i) {
    EXPECT_FLOAT_EQ(missiles[i].from.y, tower.worldCentre.y + 2.5f);
    EXPECT_FLOAT_EQ(missiles[i].aim.y, unit.GetBounds().y + 1.0f);
    // The mask keeps the offset between 0 and 31, and adding i gives neighbouring missiles of a
    // volley different offsets.
    EXPECT_EQ(missiles[i].groundOffset, std::int32_t((9 + i + total) & 31));
    // Later missiles are smaller: 10.0, 9.7, 9.4 and 9.1 for a full volley of four.
    EXPECT_FLOAT_EQ(missiles[i].size, 10.0f - 0.3f * float(i));
    EXPECT_FLOAT_EQ(missiles[i].speed, 2.2f);
  }
}

// AddDamage only notes the damage on the core it hits. The shared strength changes when the
// pending damage is settled, core by core.
TEST_F(SiegeStructuresTest, CoresTakeTheirPendingDamageOffTheSharedStrength) {
  objects_.Add(kStructureCoreA, kSiegeSpot);
  objects_.Add(kStructureCoreB, {kSiegeSpot.x + 8192, kSiegeSpot.y});
  Manager().castleStrength = 100;
  Manager().SetupCastleStructures(kStructureModeFresh);
  CKaisenObject* a = Siege().CoreAt(0);
  CKaisenObject* b = Siege().CoreAt(1);
  Siege().AddDamage(a, 30);
  Siege().AddDamage(b, 90);
  // The total for the damage number grows as soon as the hit is added, before anything is settled.
  EXPECT_EQ(Siege().Cores().Head()->damageTotal, 30);
  EXPECT_EQ(Siege().Cores().Head()->flags & 0x6, 0x6);
  Siege().SettlePendingDamage();
  // 100 - 30, then 70 - 90 stops at 0.
  EXPECT_EQ(Manager().castleStrength, 0);
  EXPECT_EQ(Siege().CoreStrength(a), 0);
  EXPECT_EQ(Siege().CoreSide(b), 1);
  // A core met at strength 0 keeps its pending damage.
  Siege().AddDamage(a, 5);
  Siege().SettlePendingDamage();
  // A core at strength 0 is skipped when damage is settled, so the 5 stays pending.
  EXPECT_EQ(Siege().Cores().Head()->pendingDamage, 5);
  IntVec hit{};
  // The hit test looks at geometry only and still answers for a core at strength 0. The line
  // crosses the core's segment at its middle, which is the point returned.
  EXPECT_TRUE(Siege().SegmentHits(a, {kSiegeSpot.x, kSiegeSpot.y - 100},
                                  {kSiegeSpot.x, kSiegeSpot.y + 100}, &hit));
  EXPECT_EQ(hit, kSiegeSpot);
  // The core's segment ends 2048 from its centre, so a line at 2100 passes by. The hit point may
  // be left null.
  EXPECT_FALSE(Siege().SegmentHits(a, {kSiegeSpot.x + 2100, kSiegeSpot.y - 100},
                                   {kSiegeSpot.x + 2100, kSiegeSpot.y + 100}, nullptr));
}

// Damage is shown in whole hundreds, and the running total is cleared each time the countdown runs
// out, whether or not a number appears.
TEST_F(SiegeStructuresTest, ACoreShowsItsDamageEverySixteenthFrameInHundreds) {
  objects_.Add(kStructureCoreA, kSiegeSpot);
  Manager().castleStrength = 100;
  Manager().SetupCastleStructures(kStructureModeFresh);
  CKaisenCastleCore& core = *Siege().Cores().Head();
  auto& numbers = GetHeadlessBattleView().casualtyNumbers;
  core.damageTotal = 99;
  core.ShowDamagePopup();
  EXPECT_TRUE(numbers.empty());
  // 99 / 100 gives 0, so no number is shown. The 99 is dropped and not carried into the next one.
  EXPECT_EQ(core.damageTotal, 0);
  EXPECT_EQ(core.popupCountdown, 16);
  core.damageTotal = 250;
  // Fifteen calls only count down from 16. The sixteenth shows 250 / 100 = 2.
  for (int frame = 0; frame < 15; ++frame) core.ShowDamagePopup();
  EXPECT_TRUE(numbers.empty());
  core.ShowDamagePopup();
  ASSERT_EQ(numbers.size(), 1u);
  EXPECT_EQ(numbers[0].number, 2);
  // The damage belongs to the castle, which is side 1 here.
  EXPECT_FALSE(numbers[0].side0);
}

// The steps share one core and run in order, so each also checks that the marker of the step
// before is kept, replaced or removed as needed.
TEST_F(SiegeStructuresTest, ACoreMarkerFollowsTheCastleStrengthAndTheHits) {
  objects_.Add(kStructureCoreA, kSiegeSpot);
  Manager().castleStrength = 100;
  Manager().SetupCastleStructures(kStructureModeFresh);
  CKaisenCastleCore& core = *Siege().Cores().Head();
  const auto& view = GetHeadlessBattleView();
  const auto runningId = [&]() {
    // An effect counts only while it is running and carries the core's present handle, so a
    // stopped marker is not mistaken for the current one.
    for (const auto& e : view.effects)
      if (e.handle == core.marker && e.running) return e.id;
    return -1;
  };
  struct Step {
    const char* name;
    std::int32_t strength;
    std::uint8_t flags;
    std::uint8_t variant;
    std::int32_t effect;  // -1 none
  };
  const Step steps[] = {
      {"complete and standing: none", 100, kStructureActive, 0, -1},
      {"incomplete castle: 123", 100, kStructureActive | kStructureDamagedA, 0, 123},
      {"fallen, never hit: 123", 0, kStructureActive, 0, 123},
      {"fallen after hits: 84", 0, kStructureActive | kStructureDamagedB, 0, 84},
      {"model not drawn: none", 0, kStructureActive | kStructureDamagedB, 2, -1},
  };
  for (const Step& s : steps) {
    Manager().castleStrength = s.strength;
    core.flags = s.flags;
    objects_.records[0].variant = s.variant;
    Siege().UpdateCoreDisplays();
    EXPECT_EQ(core.marker != 0 ? runningId() : -1, s.effect) << s.name;
  }
}

// When the manager has a castle, the shared strength comes from its main building, times 100. One
// build point below the requirement already counts as incomplete.
TEST_F(SiegeStructuresTest, TheCastleBuildingGivesTheSharedStrengthAndMarksAnIncompleteCastle) {
  CKyoten* base = world_.PlaceKyoten(5, &world_.Seiryoku(1));
  ASSERT_NE(base, nullptr);
  CShisetsuObj* building = base->GetMainBuilding();
  ASSERT_NE(building, nullptr);
  const std::int32_t full = building->GetRequiredBuildPoints();
  // The second pass uses one point less than the full number, which must still leave a strength
  // above 0.
  ASSERT_GT(full, 1);
  objects_.Add(kStructureCoreA, kSiegeSpot);
  Manager().castle = base;
  for (const bool complete : {true, false}) {
    SCOPED_TRACE(complete);
    building->SetTaikyuuQuiet(complete ? full : full - 1);
    // The core of the first pass has to go, or the head of the list would still be the old one.
    Siege().Cores().ClearLive();
    Manager().SetupCastleStructures(kStructureModeFresh);
    EXPECT_EQ(Manager().castleStrength, (complete ? full : full - 1) * 100);
    EXPECT_EQ(Siege().Cores().Head()->flags & kStructureDamagedA,
              complete ? 0 : kStructureDamagedA);
  }
  // The base belongs to the fixture's world, so the manager gives up its pointer before that world
  // is torn down.
  Manager().castle = nullptr;
}

// The core's box is projected to the screen and the point compared with the rectangle around it.
// Seen from above, that rectangle reaches 3 to each side in x and 1 in z.
TEST_F(SiegeStructuresTest, ACoreIsPickedWithinTheScreenRectangleOfItsBox) {
  objects_.Add(kStructureCoreA, kSiegeSpot);
  Manager().SetupCastleStructures(kStructureModeFresh);
  const CKaisenCastleCore& core = *Siege().Cores().Head();
  // A top-down projection: screen x = world x, screen y = world z, w = 1.
  Matrix44 top = IdentityMatrix44();
  // Clearing this entry drops the height from screen y, and the next one puts world z there.
  // Points are row vectors, so the first index is the world axis.
  top(1, 1) = 0.0f;
  top(2, 1) = 1.0f;
  top(2, 2) = 0.0f;
  const Vector4 at = Manager().TerrainPoint(kSiegeSpot);
  EXPECT_EQ(core.PickTest(objects_, top, at.x + 2.9f, at.z + 0.9f), 1);
  // A corner of the rectangle still counts as inside.
  EXPECT_EQ(core.PickTest(objects_, top, at.x + 3.0f, at.z - 1.0f), 1);
  EXPECT_EQ(core.PickTest(objects_, top, at.x + 3.1f, at.z), 0);
  EXPECT_EQ(core.PickTest(objects_, top, at.x, at.z + 1.1f), 0);
  EXPECT_EQ(Siege().PickCore(top, at.x, at.z), &core);
  EXPECT_TRUE(core.IsStanding(objects_));
  // A core whose model is not drawn can be neither picked nor counted as standing.
  objects_.records[0].variant = 2;
  EXPECT_EQ(core.PickTest(objects_, top, at.x, at.z), 0);
  EXPECT_FALSE(core.IsStanding(objects_));
}

// Breaching takes structures near a unit straight to strength 0 without wearing them down. The
// second fence and the second tower are 40 cells away and show that the reach is local.
TEST_F(SiegeStructuresTest, APlacedUnitBreachesTheFencesUnderItAndTheEnemyTowersBesideIt) {
  objects_.Add(kStructureShortFence, {kSiegeSpot.x - 512, kSiegeSpot.y});
  objects_.Add(kStructureShortFence, {kSiegeSpot.x + 40 * 1024, kSiegeSpot.y});
  objects_.Add(kStructureTower, {kSiegeSpot.x + 4096, kSiegeSpot.y});
  objects_.Add(kStructureTower, {kSiegeSpot.x, kSiegeSpot.y + 40 * 1024});
  Manager().castleSide = 1;
  Manager().SetupCastleStructures(kStructureModeFresh);
  CKaisenButai& own = Unit(0, 1, kSiegeSpot);
  // The true argument goes with a visible fall: one effect is recorded here, while breaching for
  // all units further down records none.
  Manager().BreachStructures(own, true);
  // A unit of the castle's side breaks the fence it stands on but not its own tower.
  EXPECT_EQ(Siege().FenceStrength(0), 0);
  EXPECT_EQ(Siege().TowerStrength(0), kFullStrength);
  EXPECT_EQ(Manager().sceneryDirty, 1);
  EXPECT_EQ(GetHeadlessBattleView().oneShotEffects.size(), 1u);
  EXPECT_FALSE(objects_.IsShown(0));
  EXPECT_EQ(Siege().Fences().Head()->flags & 0x6, 0x6);

  GetHeadlessBattleView().Clear();
  Manager().sceneryDirty = 0;
  Unit(9, 0, kSiegeSpot);
  own.flags = 0;
  Manager().BreachAllStructures();
  // Strengths are numbered within each kind but models by their place in the table, so tower 0 is
  // model 2.
  EXPECT_EQ(Siege().TowerStrength(0), 0);
  EXPECT_EQ(Siege().TowerStrength(1), kFullStrength);
  EXPECT_EQ(Siege().FenceStrength(1), kFullStrength);
  EXPECT_FALSE(objects_.IsShown(2));
  EXPECT_TRUE(GetHeadlessBattleView().oneShotEffects.empty());
  // Even without an effect the scenery is marked dirty, because the tower's model was hidden.
  EXPECT_EQ(Manager().sceneryDirty, 1);
}

// Commands count the towers first and continue with the fences. With two towers, number 2 is 2 - 2
// = 0, the first fence.
TEST_F(SiegeStructuresTest, RestoredStrengthsNumberTowersThenFencesAndZeroHidesTheModel) {
  objects_.Add(kStructureTower, kSiegeSpot);
  objects_.Add(kStructureTower, {kSiegeSpot.x + 8192, kSiegeSpot.y});
  objects_.Add(kStructureLongFence, {20480, 20480});
  Manager().SetupCastleStructures(kStructureModeFresh);
  CKaisenCommandQueue& queue = GetKaisenCommandQueue();
  // The strengths are checked without a tick in between, so these posts have to take effect at
  // once.
  queue.PostSetObjectStrength(0, 0, true);
  queue.PostSetObjectStrength(1, 5, true);
  queue.PostSetObjectStrength(2, 0, true);
  EXPECT_EQ(Siege().TowerStrength(0), 0);
  EXPECT_EQ(Siege().TowerStrength(1), 500);
  EXPECT_EQ(Siege().FenceStrength(0), 0);
  EXPECT_FALSE(objects_.IsShown(0));
  EXPECT_TRUE(objects_.IsShown(1));
  EXPECT_FALSE(objects_.IsShown(2));
  // An index past the last tower gives 0, the same answer as for a destroyed one.
  EXPECT_EQ(Siege().TowerStrength(7), 0);
}

TEST_F(SiegeStructuresTest, AtTheEndTheStructuresDeactivateAndGiveTheirLinksBack) {
  objects_.Add(kStructureTower, kSiegeSpot);
  objects_.Add(kStructureLongFence, {20480, 20480});
  objects_.Add(kStructureCoreA, {51200, 51200});
  Manager().castleStrength = 100;
  Manager().SetupCastleStructures(kStructureModeFresh);
  CKaisenTower& tower = *Siege().Towers().Head();
  CKaisenFence& fence = *Siege().Fences().Head();
  CKaisenCastleCore& core = *Siege().Cores().Head();
  // A standing core of a complete castle has no marker. This flag brings one up, so that there is
  // something for Deactivate to remove.
  core.flags |= kStructureDamagedA;
  Siege().UpdateCoreDisplays();
  ASSERT_NE(core.marker, 0u);
  // The link goes back before Deactivate, which sets the structure's link to null. In the reverse
  // order the link could no longer be found and would stay taken.
  Siege().ReturnLink(tower.link);
  tower.Deactivate();
  Siege().ReturnLink(fence.link);
  fence.Deactivate();
  core.Deactivate();
  EXPECT_FALSE(tower.IsActive());
  EXPECT_FALSE(fence.IsActive());
  EXPECT_FALSE(core.IsActive());
  EXPECT_EQ(fence.link, nullptr);
  EXPECT_EQ(core.marker, 0u);
  EXPECT_EQ(Siege().Links().Count(), 0u);
  Siege().Towers().ClearLive();
  Siege().Fences().ClearLive();
  Siege().Cores().ClearLive();
  // The manager's pointer is dropped only by this update, once the pools have been emptied.
  Siege().UpdateInstall();
  EXPECT_EQ(Manager().castleStructures, nullptr);
  // The records go round again for the next battle.
  Manager().SetupCastleStructures(kStructureModeFresh);
  // One tower and not two: the new setup starts from the emptied pools with the same models.
  EXPECT_EQ(Siege().TowerCount(), 1);
  EXPECT_EQ(Manager().castleStructures, &Siege());
}

// Damage and missiles run on separate clocks. The defensive fire fills the target list and hurts
// the unit, while the volleys use that list and take no troops themselves.
TEST_F(SiegeStructuresTest, InTheBattlesTicksATowerFiresEverySixteenAndVolleysEveryThirteen) {
  objects_.Add(kStructureTower, kSiegeSpot);
  Manager().SetupCastleStructures(kStructureModeFresh);
  // The counter sets the phase of the periodic steps. From 0 the first defensive fire falls on
  // tick 1, so the tower has its target well before its first volley.
  Manager().periodicCounter = 0;
  CKaisenButai& unit = Unit(9, 0, {kSiegeSpot.x + 4096, kSiegeSpot.y});
  const std::int32_t troops = unit.troops;
  auto& view = GetHeadlessBattleView();
  std::vector<std::int32_t> volleys;
  for (std::int32_t tick = 1; tick <= 40; ++tick) {
    view.missiles.clear();
    Manager().Tick();
    if (!view.missiles.empty()) volleys.push_back(tick);
  }
  EXPECT_EQ(volleys, (std::vector<std::int32_t>{13, 26, 39}));
  // The defensive fire of ticks 1, 17 and 33.
  EXPECT_EQ(unit.troops, troops - 3 * FormulaConstant(26));
}

// Checks through a whole tick what the damage step does when called alone: the fence falls at
// first contact and the unit keeps its pace.
TEST_F(SiegeStructuresTest, InTheBattlesTicksEffect29BreaksAFenceAtFirstContactWithoutSlowing) {
  objects_.Add(kStructureLongFence, {kSiegeSpot.x - 1536, kSiegeSpot.y});
  Manager().SetupCastleStructures(kStructureModeFresh);
  CKaisenButai& unit = Unit(0, 0, kSiegeSpot);
  unit.effectTotal[29] = 1000;
  Manager().Tick();
  EXPECT_EQ(Siege().FenceStrength(0), 0);
  EXPECT_EQ(unit.flags & kUnitSlowMarch, 0u);
  EXPECT_FALSE(objects_.IsShown(0));
}

}  // namespace

namespace {

// A start that fails halfway may leave some blocks taken, and the release has to cope with any
// such state. The chosen points cover each pool block, the first target list, one in the middle
// and the very last request.
TEST(SiegePoolsTest, AHeapThatRunsOutFailsTheStartAndLeavesNothingTaken) {
  // Four pool blocks, then 96 tower and 4 core target lists.
  for (const int failAt : {0, 1, 2, 3, 4, 50, 99, 103}) {
    fixtures::CountingAllocator heap(2 * 1024 * 1024);
    // Requests are numbered from 0, and from this number on they fail. 103 is the last of 4 + 96 +
    // 4 = 104, so there everything but one block has been taken.
    heap.FailFrom(failAt);
    EXPECT_FALSE(InitStructurePools(&heap)) << failAt;
    // The release is called after a failed start too, because the block count is only expected to
    // be 0 once it has run.
    ReleaseStructurePools();
    EXPECT_EQ(heap.LiveBlocks(), 0) << failAt;
  }
  fixtures::CountingAllocator heap(2 * 1024 * 1024);
  ASSERT_TRUE(InitStructurePools(&heap));
  EXPECT_EQ(heap.Requests(), 104);
  EXPECT_EQ(heap.LiveBlocks(), 104);
  EXPECT_TRUE(heap.AllTagged(43, 0));
  ReleaseStructurePools();
  EXPECT_EQ(heap.LiveBlocks(), 0);
  // After the release the pools report a capacity of 0 and not the 96 they were built with.
  EXPECT_EQ(GetSiegeStructures().Towers().Capacity(), 0u);
}

}  // namespace
