// Opening placement: the ledger of who enters and who waits, the layout a battle's
// conditions choose, the positions from the map, a layout or a resume record, and the
// moving apart of units that stand on one another.
#include "game/battle/setup/kaisen_opening_placement.h"

#include "fixtures/battle/battle_setup_files.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/params/param_file_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/units/kaisen_butai_create.h"
#include "game/battle/units/kaisen_figure.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/game/battle/units/battle_field.h"
#include "tests/lib/owinsys/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using battle_math::IntVec;
using battle_test::BattleField;

// For an open battle, types 0 to 2 give 16 plus the type, and initiative 2 gives no layout. For a
// castle with initiative 0 or 1, the rows fit 19, plus 2 for type 4, plus 1 when the side with the
// initiative is the hostile side: type 4, initiative 0, hostile side 0 gives 19 + 2 + 1 = 22.
TEST(KaisenOpeningLayoutIdTest, TheConditionsChooseTheLayoutRecord) {
  struct Case {
    std::int32_t type;
    bool castle;
    std::int32_t initiative;
    std::int32_t hostileSide;
    // Castle index and opening value are varied in the castle rows where neither side holds the
    // initiative (2 or -1).
    std::int32_t castleIndex;
    std::int32_t openingValue;
    // -1 means that no layout record fits, as for a castle with type 0 or 1 or with opening value
    // 3.
    std::int32_t id;
  };
  const Case cases[] = {
      {0, false, 0, 0, 0, 0, 16}, {1, false, 1, 0, 0, 0, 17}, {2, false, 0, 0, 0, 0, 18},
      {0, false, 2, 0, 0, 0, -1},  // nobody holds the initiative
      {3, false, 0, 0, 0, 0, -1}, {3, true, 1, 1, 0, 0, 20},  {3, true, 0, 1, 0, 0, 19},
      {4, true, 0, 0, 0, 0, 22},  {4, true, 1, 0, 0, 0, 21},  {3, true, 2, 0, 0, 0, 23},
      {3, true, -1, 0, 4, 2, 27}, {3, true, 2, 0, 8, 1, 28},  {4, true, 2, 0, 5, 1, 35},
      {4, true, 2, 0, 3, 2, 32},  {4, true, 2, 0, 7, 0, 30},  {4, true, 2, 0, 5, 3, -1},
      {0, true, 0, 0, 0, 0, -1},  {1, true, 2, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    const KaisenLayoutConditions k{c.type,        c.castle,      c.initiative,
                                   c.hostileSide, c.castleIndex, c.openingValue};
    EXPECT_EQ(KaisenOpeningLayoutId(k), c.id) << c.type << " " << c.castle << " " << c.initiative
                                              << " " << c.castleIndex << " " << c.openingValue;
  }
}

// Clans 1 (the player's) and 2 at war; the battle point at map (50,000, 50,000).
class KaisenOpeningPlacementTest : public ::testing::Test {
 protected:
  // PlaceOpeningPositions puts this map point at the centre of the battle grid, so the tests give
  // army positions as offsets from it.
  static constexpr IntVec kPoint{50000, 50000};

  void SetUp() override {
    SetHostFolder(dir_.Path().string());
    ResetFigureBudget();
    GetSetupBlock() = {};
    ASSERT_TRUE(field_.Up());
    for (int id = 1; id <= 2; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(3000 + id));
    world_.SetSeiryokuInPlay({&world_.Seiryoku(1), &world_.Seiryoku(2)});
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&world_.Seiryoku(1)));
    // The cache is a singleton that draws on this fixture's allocator, so TearDown has to release
    // it before allocator_ is destroyed.
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    fixtures::ApplyBattleParams();
    Manager().battlePoint = kPoint;
    Manager().castle = nullptr;
    // With initiative 2, cleared conditions and no castle, no layout is chosen. A test that
    // changes none of these gets its positions from the map or from a resume record.
    Manager().initiativeSide = 2;
    Manager().conditions = {};
    Manager().site = nullptr;
    Manager().openingMode = 0;
    Manager().secondMode = 0;
    Manager().sceneryDirty = 0;
    Manager().sideRecord = {};
    // The terrain takes its memory from the field's heap and keeps to this stage. It is released
    // in TearDown, while both members still exist.
    ASSERT_EQ(Manager().Terrain().Init(&field_.Heap(), &stage_), 1);
  }
  void TearDown() override {
    // The manager outlives the test's world: none of its records may stay behind.
    CKaisenButaiManager& m = Manager();
    m.castle = nullptr;
    m.site = nullptr;
    m.battlePoint = {-1, -1};
    m.initiativeSide = -1;
    m.conditions = {};
    m.openingMode = 0;
    m.secondMode = 0;
    m.sceneryDirty = 0;
    m.sideRecord = {};
    m.Terrain().Release();
    RelationCache::GetInstance().Release();
    ResetFigureBudget();
    GetSetupBlock() = {};
    CDataFileLoader::Destroy();
    SetHostFolder("");
  }
  // The archives go into the folder that SetUp made the host folder, and have to be on disk before
  // the loader starts. Tests whose conditions choose a layout call this before
  // PlaceOpeningPositions.
  void OpenArchives() {
    ASSERT_TRUE(fixtures::WriteResourceArchives(dir_.Path().string(), fixtures::kFullArchiveCounts,
                                                fixtures::BattleSetupFiles()));
    ASSERT_TRUE(CDataFileLoader::Init());
  }
  // An army unit of the clan led by officer `id` at a map point, facing +y.
  CButai& Army(std::int32_t id, int clan, MapPoint at) {
    CBushou& officer = world_.Bushou(id);
    officer.familyName[0] = 'A';
    officer.status = BushouStatus::General;
    officer.gundan = world_.CorpsOf(&world_.Seiryoku(clan));
    CButai& unit = *world_.PlaceButai(id, &world_.Seiryoku(clan));
    // The officer list is rebuilt so that this officer is the unit's sole member. A resume record
    // and UnitOf both identify the unit by that officer, so a second one would blur the result.
    unit.Officers().clear();
    unit.Officers().push_back(&officer);
    officer.SetLocationButai(&unit);
    unit.SetSoldiers(50);
    unit.SetPosition(at);
    unit.SetHeadingPoint({0, battle_math::kQ15One});
    return unit;
  }
  // The order of the ledger list is kept, because the tests check who comes first. Buckets 0 and 1
  // hold side 0's entering and waiting units, buckets 3 and 4 those of side 1.
  std::vector<CMapObject*> Bucket(std::uint32_t b) {
    std::vector<CMapObject*> out;
    for (auto* n = Manager().ParticipantLedger().Head(b); n != nullptr; n = n->next)
      out.push_back(n->payload.object);
    return out;
  }
  CKaisenButaiManager& Manager() { return field_.Manager(); }
  // Gives null when no battle unit carries the officer, which is how a test sees that an army was
  // not placed.
  CKaisenButai* UnitOf(std::int32_t officer) {
    return Manager().FindUnitByBushou(&world_.Bushou(officer));
  }

  owtest::TempDir dir_;
  fixtures::ParamOverride params_;
  fixtures::TestWorld world_;
  BattleField field_;
  battle_test::FlatBattleStage stage_{0.0f, -10.0f};
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  GameList<CMapObject*> side0_;
  GameList<CMapObject*> side1_;
};

// FillLedger ranks a side by distance from the battle point, not by list order. It moves the units
// beyond the sixth to the waiting bucket and also takes them out of the side's list.
TEST_F(KaisenOpeningPlacementTest, TheSixNearestEnterAndTheSeventhWaitsForTheBudget) {
  // Farther first in the list; two stand equally far (the lower record id comes first).
  std::vector<CButai*> armies;
  for (std::int32_t i = 0; i < 7; ++i) {
    // The distances run 600, 500, 400, 300, 200, 100 for armies 0 to 5, and 700 for army 6, so the
    // nearest is armies[5] and the sixth nearest is armies[0].
    const std::int32_t d = i == 6 ? 700 : 100 * (6 - i);
    armies.push_back(&Army(10 + i, 1, {kPoint.x + d, kPoint.y}));
    side0_.push_back(armies.back());
  }
  // At 700 along y this army is as far away as armies[6]. Putting it at the front of the list
  // shows that the tie is settled by record id and not by position in the list.
  CButai& tie = Army(30, 1, {kPoint.x, kPoint.y + 700});
  side0_.push_front(&tie);
  side1_.push_back(&Army(40, 2, {kPoint.x - 300, kPoint.y}));
  Manager().FillLedger(side0_, side1_, nullptr);

  const std::vector<CMapObject*> entered = Bucket(0);
  ASSERT_EQ(entered.size(), 6u);
  EXPECT_EQ(entered[0], armies[5]);
  EXPECT_EQ(entered[4], armies[1]);
  EXPECT_EQ(entered[5], armies[0]);
  const std::vector<CMapObject*> waiting = Bucket(1);
  ASSERT_EQ(waiting.size(), 2u);
  EXPECT_EQ(waiting[0], armies[6]);  // record id 16 before 30 at the same distance
  EXPECT_EQ(waiting[1], &tie);
  // The first payload word of a waiting entry holds the reason for waiting: 0 here, 1 for a unit
  // that a resume record does not name.
  EXPECT_EQ(Manager().ParticipantLedger().Head(1)->payload.words[0], 0);  // the budget
  // Eight armies went in and two wait, so six remain for placement.
  EXPECT_EQ(side0_.size(), 6u);
  EXPECT_EQ(Bucket(3), (std::vector<CMapObject*>{side1_.front()}));
  EXPECT_EQ(Manager().ParticipantLedger().Head(3)->payload.a, -1);
  EXPECT_EQ(Manager().ParticipantLedger().Head(3)->payload.b, -1);
}

TEST_F(KaisenOpeningPlacementTest, AResumeRecordAdmitsOnlyTheOfficersItNames) {
  CButai& named = Army(10, 1, {kPoint.x + 100, kPoint.y});
  // This army is nearer than the named one and stands first in the list, so distance alone would
  // let it enter. With a resume record the officer ids decide.
  CButai& other = Army(11, 1, {kPoint.x + 50, kPoint.y});
  CButai& enemy = Army(20, 2, {kPoint.x - 100, kPoint.y});
  side0_ = {&other, &named};
  side1_ = {&enemy};
  KaisenResumeRecord record;
  record.unitCount = 1;
  // Unused officer places hold -1.
  record.units[0].officerIds = {10, -1, -1};
  Manager().FillLedger(side0_, side1_, &record);
  EXPECT_EQ(Bucket(0), (std::vector<CMapObject*>{&named}));
  EXPECT_EQ(Bucket(1), (std::vector<CMapObject*>{&other}));
  EXPECT_EQ(Manager().ParticipantLedger().Head(1)->payload.words[0], 1);
  // None of side 1's officers is in the record: the whole side waits.
  EXPECT_TRUE(Bucket(3).empty());
  EXPECT_EQ(Bucket(4), (std::vector<CMapObject*>{&enemy}));
  EXPECT_EQ(Manager().ParticipantLedger().Head(4)->payload.words[0], 1);
  // Waiting units leave the side's list even when that empties it.
  EXPECT_TRUE(side1_.empty());
}

// Unit a: x is 55296 + 100 x 12 = 56496, which lies in cell 55; y is 55296 - 600 = 54696, cell 53.
// Unit b: x is 55296 - 12000 = 43296, cell 42; y is 55296 + 2400 = 57696, cell 56. The remainder
// within the cell is dropped.
TEST_F(KaisenOpeningPlacementTest, WithoutALayoutUnitsStandWhereTheMapPutsThem) {
  CButai& a = Army(10, 1, {kPoint.x + 100, kPoint.y - 50});
  CButai& b = Army(20, 2, {kPoint.x - 1000, kPoint.y + 200});
  side0_ = {&a};
  side1_ = {&b};
  Manager().PlaceOpeningPositions(side0_, side1_, nullptr);
  CKaisenButai* ua = UnitOf(10);
  CKaisenButai* ub = UnitOf(20);
  ASSERT_NE(ua, nullptr);
  ASSERT_NE(ub, nullptr);
  // (map - point) x 12 + the grid centre (54, 54 cells), on the corner of its cell.
  EXPECT_EQ(ua->position, (IntVec{(54 + 1) * 1024, (54 - 1) * 1024}));
  EXPECT_EQ(ub->position, (IntVec{(54 - 12) * 1024, (54 + 2) * 1024}));
  EXPECT_EQ(ua->heading, (IntVec{0, battle_math::kQ15One}));
  EXPECT_EQ(ua->side, 0);
  EXPECT_EQ(ub->side, 1);
  // Side 1 is made first.
  EXPECT_EQ(ub->index, 0);
  EXPECT_EQ(ua->index, 1);
  // Nobody holds the initiative here, so the mark for a surprise attack stays clear.
  EXPECT_EQ(ua->flags & kUnitArrived, 0u);
  // The figures carry the looks of their officers.
  const CKaisenSubUnit* block = ua->OfficerSlot(0);
  ASSERT_NE(block, nullptr);
  const CKaisenFigure* lead = block->GetLeadFigure();
  ASSERT_NE(lead, nullptr);
  // The expected look is worked out again from the figure's own class, flags and look byte
  // together with the unit's class byte, so the check holds whichever model the figure was given.
  EXPECT_EQ(lead->weaponLook, KaisenFigureLook(lead->modelClass, &world_.Bushou(10),
                                               (lead->flags & kKaisenFigureOfficerMark) != 0,
                                               lead->lookByte, std::uint8_t(ua->classByte)));
}

// All four armies stand within 20 map units of the battle point, so the spread positions checked
// here can come from the layout alone. The side with the initiative takes slots 9 to 17, the other
// side slots 0 to 8.
TEST_F(KaisenOpeningPlacementTest, ALayoutPlacesLeadersInSlotZeroAndTheSwapSideInTheLastNine) {
  OpenArchives();
  Manager().initiativeSide = 0;  // layout 16; side 0 swaps
  std::vector<CButai*> own;
  for (std::int32_t i = 0; i < 3; ++i) {
    own.push_back(&Army(10 + i, 1, {kPoint.x + 10 * i, kPoint.y}));
    side0_.push_back(own.back());
  }
  side1_.push_back(&Army(20, 2, {kPoint.x, kPoint.y}));
  Manager().PlaceOpeningPositions(side0_, side1_, nullptr);
  // Slot 9 is the first of the last nine and so the leader's place for the side that swaps.
  const fixtures::SetupLayoutCell lead0 = fixtures::StandardLayoutCell(16, 9);
  const fixtures::SetupLayoutCell lead1 = fixtures::StandardLayoutCell(16, 0);
  EXPECT_EQ(UnitOf(10)->position, (IntVec{lead0.x * 1024, lead0.y * 1024}));
  EXPECT_EQ(UnitOf(20)->position, (IntVec{lead1.x * 1024, lead1.y * 1024}));
  // Slots 9..17 face -y (direction 0), slots 0..8 +y.
  EXPECT_EQ(UnitOf(10)->heading, (IntVec{0, -battle_math::kQ15One}));
  EXPECT_EQ(UnitOf(20)->heading, (IntVec{0, battle_math::kQ15One}));
  // The others take two different slots of 10..14, on the leader's row.
  const IntVec p1 = UnitOf(11)->position;
  const IntVec p2 = UnitOf(12)->position;
  // Which of the five slots each follower gets is left open; they must differ and lie within the
  // range.
  EXPECT_NE(p1, p2);
  for (const IntVec p : {p1, p2}) {
    EXPECT_EQ(p.y, lead0.y * 1024);
    EXPECT_GE(p.x, fixtures::StandardLayoutCell(16, 10).x * 1024);
    EXPECT_LE(p.x, fixtures::StandardLayoutCell(16, 14).x * 1024);
  }
  // The side that attacks by surprise is marked.
  EXPECT_NE(UnitOf(10)->flags & kUnitArrived, 0u);
  EXPECT_EQ(UnitOf(20)->flags & kUnitArrived, 0u);
}

// Battle type 3 with a castle and initiative 2 leads to layout 23, which brings its own opening
// mode and second mode.
TEST_F(KaisenOpeningPlacementTest, ALayoutWithItsOwnModesSetsTheSecondMode) {
  OpenArchives();
  Manager().conditions.battleType = 3;  // castle layout 23: castle index 0, opening value 0
  CKyoten& castle = *world_.PlaceKyoten(3, &world_.Seiryoku(2));
  Manager().castle = &castle;
  // Starting from 0 shows that the 1 found afterwards was set by the layout.
  Manager().secondMode = 0;
  // Since the opening mode already matches, sceneryDirty has to stay 0.
  Manager().openingMode = 2;  // as the layout asks: no relayout
  side0_.push_back(&Army(10, 1, {kPoint.x, kPoint.y}));
  side1_.push_back(&Army(20, 2, {kPoint.x, kPoint.y}));
  Manager().PlaceOpeningPositions(side0_, side1_, nullptr);
  EXPECT_EQ(Manager().secondMode, 1);
  EXPECT_EQ(Manager().sceneryDirty, 0);
  // The castle is clan 2's, not hostile to side 1's first participant: side 0 swaps, and
  // side 1's leader takes slot 0.
  const fixtures::SetupLayoutCell lead1 = fixtures::StandardLayoutCell(23, 0);
  EXPECT_EQ(UnitOf(20)->position, (IntVec{lead1.x * 1024, lead1.y * 1024}));
}

TEST_F(KaisenOpeningPlacementTest, AResumeRecordsSnapshotPlacesItsUnitOnce) {
  CButai& a = Army(10, 1, {kPoint.x + 100, kPoint.y});
  side0_ = {&a};
  KaisenResumeRecord record;
  record.unitCount = 1;
  KaisenUnitSnapshot& s = record.units[0];
  s.officerIds = {10, -1, -1};
  s.side = 0;
  s.troops = 3000;
  // The offsets 300 and 700 put the saved point inside its cell and not on the corner, unlike a
  // position taken from the map.
  s.position = {30 * 1024 + 300, 40 * 1024 + 700};
  // Army gives its units a heading of +y. The saved -x differs from it, so the heading check below
  // proves that the snapshot was used.
  s.direction = {-battle_math::kQ15One, 0};
  s.homePoint = s.position;
  s.spawnDirection = s.direction;
  s.flags = kUnitActive;
  Manager().PlaceOpeningPositions(side0_, side1_, &record);
  CKaisenButai* unit = UnitOf(10);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->heading, (IntVec{-battle_math::kQ15One, 0}));
  EXPECT_EQ(unit->waypoints.Head(), nullptr);
  // PlaceOpeningPositions writes to the caller's record: clearing the count keeps a later call
  // from placing the same snapshot again.
  EXPECT_EQ(record.unitCount, 0);  // used once
}

// Both armies map to the centre cell, and without a layout nothing else separates them. One unit
// has to give way while the other keeps its place.
TEST_F(KaisenOpeningPlacementTest, UnitsOnOneCellMoveApartBehindTheirFacing) {
  CButai& a = Army(10, 1, {kPoint.x, kPoint.y});
  CButai& b = Army(11, 1, {kPoint.x, kPoint.y});
  side0_ = {&a, &b};
  Manager().PlaceOpeningPositions(side0_, side1_, nullptr);
  const IntVec centre{54 * 1024, 54 * 1024};
  CKaisenButai* ua = UnitOf(10);
  CKaisenButai* ub = UnitOf(11);
  ASSERT_NE(ua, nullptr);
  ASSERT_NE(ub, nullptr);
  // The first to be looked at moves: direction 6 of class 0 is straight behind (-y).
  EXPECT_LT(ua->position.y, centre.y);
  // The sideways shift must stay under a tenth of the backward shift, which allows for rounding in
  // the direction but rules out the neighbouring directions 30 degrees away.
  EXPECT_LT(std::abs(ua->position.x - centre.x) * 10, centre.y - ua->position.y);
  // The home point moves along with the unit; otherwise it would still name the shared cell.
  EXPECT_EQ(ua->homePoint, ua->position);
  EXPECT_EQ(ub->position, centre);
  // The unit itself is handed over as the last argument to be left out of the search, since it
  // always lies within its own radius.
  EXPECT_FALSE(Manager().IsNearUnitOfSide(ub->position, ub->radius[1], 1, 0, ub));
}

TEST_F(KaisenOpeningPlacementTest, TheHigherFormationClassMovesFirstAndTheOtherStays) {
  CButai& low = Army(10, 1, {kPoint.x, kPoint.y});
  CButai& high = Army(11, 1, {kPoint.x, kPoint.y});
  // Posture 2 raises the formation class to 2. This unit stands second in the list, so its moving
  // first comes from the class and not from the order.
  high.SetPosture(2);
  EXPECT_EQ(KaisenFormationClass(&high), 2);
  EXPECT_EQ(KaisenFormationClass(&low), 0);
  side0_ = {&low, &high};
  Manager().PlaceOpeningPositions(side0_, side1_, nullptr);
  const IntVec centre{54 * 1024, 54 * 1024};
  EXPECT_EQ(UnitOf(10)->position, centre);
  // Class 2 tries direction 7 first: a twelfth of a turn past straight behind (-y).
  const IntVec moved = UnitOf(11)->position;
  EXPECT_LT(moved.y, centre.y);
  EXPECT_LT(moved.x, centre.x);
  // Thirty degrees past straight behind gives a sideways shift of about 0.58 of the backward one,
  // so x must change less than y.
  EXPECT_LT(centre.x - moved.x, centre.y - moved.y);
}

TEST_F(KaisenOpeningPlacementTest, WithEveryUnitInPlayAFurtherEntryIsNotPlaced) {
  // Every unit slot is filled beforehand, the first nine for side 0 and the rest for side 1. The
  // columns are 4 cells apart on row 90, well away from the centre where the late army would
  // stand.
  for (std::int32_t i = 0; i < kKaisenUnits; ++i)
    field_.Place({.index = i, .side = i < 9 ? 0 : 1, .at = {(10 + 4 * (i % 9)) * 1024, 90 * 1024}});
  ASSERT_EQ(Manager().FindFreeUnit(), nullptr);
  CButai& late = Army(10, 1, {kPoint.x, kPoint.y});
  side0_ = {&late};
  Manager().PlaceOpeningPositions(side0_, side1_, nullptr);
  EXPECT_EQ(UnitOf(10), nullptr);
  // An unchanged count shows that no unit in play was removed to make room.
  EXPECT_EQ(Manager().LiveUnits().Count(), std::uint32_t(kKaisenUnits));
}

TEST_F(KaisenOpeningPlacementTest, TheFormationClassOrdersTheDirectionsTried) {
  // A unit of the other side holds the centre, so each unit placed there below overlaps it and has
  // to move.
  field_.Place({.index = 0, .side = 1, .at = {54 * 1024, 54 * 1024}});
  struct Case {
    std::int32_t formationClass;
    // The direction the first free place lies in, from the unit's heading (+x), in 1/12 turns.
    std::int32_t twelfths;
  };
  std::int32_t index = 1;
  // Class 5 is expected to behave like class 0 and try straight behind first.
  for (const Case& c : {Case{0, 6}, Case{1, 5}, Case{2, 7}, Case{5, 6}}) {
    CKaisenButai& unit = field_.Place({.index = index++, .side = 0, .at = {54 * 1024, 54 * 1024}});
    // The return value 1 reports that a free place was found and the unit was moved.
    ASSERT_EQ(Manager().ResolveOverlap(unit, c.formationClass), 1) << c.formationClass;
    const IntVec moved{unit.position.x - 54 * 1024, unit.position.y - 54 * 1024};
    const double angle = std::atan2(double(moved.y), double(moved.x));
    // Directions count clockwise from the heading, hence the minus sign: class 1 gives -150
    // degrees, class 2 gives -210.
    const double expected = -c.twelfths * 2 * M_PI / 12;
    // atan2 stays within half a turn and reports -210 degrees as 150. The remainder folds that
    // full-turn difference to 0, and likewise makes 180 and -180 equal for class 0. The tolerance
    // of 0.05 radians is just under 3 degrees, far less than the 30 between directions.
    EXPECT_NEAR(std::remainder(angle - expected, 2 * M_PI), 0.0, 0.05) << c.formationClass;
    EXPECT_EQ(unit.homePoint, unit.position);
    // The moved unit is taken out again so that the next case meets the blocker alone and not a
    // place taken by an earlier one.
    Manager().RemoveLiveUnit(&unit);
  }
}

}  // namespace
