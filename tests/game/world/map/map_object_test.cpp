// The map-object base: soldier estimates, displayed soldiers, circle overlap, contact
// lists and the saved map-object part.
#include "game/world/map/map_object.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/record_bytes.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/map/map_object_grid.h"
#include "game/world/map/unit_parts.h"
#include "game/world/officers/bushou.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

namespace {

// Places real bases, tribes and units in a test world, sets the state one query reads, and checks
// the answer; bare points stand in where geometry alone matters. Within a test the steps build on
// each other: a flag, factor or pact slot is changed and the same query asked again, so reordering
// them changes what is tested. The shared setup puts the estimate factors at 100, so an estimate
// is pure rounding unless a test changes one. Hostility tests that expect a true answer first make
// both clans valid.
class MapObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A factor works as a percentage, so 100 leaves the soldier count unscaled before it is
    // rounded.
    for (std::int32_t i = 0; i < CGameState::kSoldierFactors; ++i)
      world_.GameState().SetSoldierEstimateFactor(i, 100);
  }

  // Declared before the sources double, so the world is built first and destroyed last.
  fixtures::TestWorld world_;
  fixtures::KyotenSourcesDouble sources_;
};

// Below 4000 the value is cut down to a multiple of 500 but never shown under 500: 0 gives 500 and
// 3999 gives 3500. From 4000 it goes to the nearest thousand, halves upward: 4499 gives 4000, 4500
// gives 5000.
TEST_F(MapObjectTest, EstimatesRoundToFiveHundredsBelowFourThousandAndThousandsAbove) {
  struct Case {
    std::int32_t value;
    std::int32_t shown;
  };
  for (const Case& c :
       {Case{0, 500}, Case{300, 500}, Case{999, 500}, Case{1000, 1000}, Case{3999, 3500},
        Case{4000, 4000}, Case{4499, 4000}, Case{4500, 5000}, Case{99999, 100000}})
    EXPECT_EQ(EstimateSoldiers(c.value, 7), c.shown) << c.value;
  // The key picks one of the three factors.
  world_.GameState().SetSoldierEstimateFactor(1, 50);
  // Key 4 lands on factor 1, as 4 % 3 = 1, so 9000 is halved to 4500 and rounds up to 5000. Key 3
  // lands on a factor still at 100.
  EXPECT_EQ(EstimateSoldiers(9000, 4), 5000);
  EXPECT_EQ(EstimateSoldiers(9000, 3), 9000);
}

TEST_F(MapObjectTest, DisplayedSoldiersAreExactOnlyWhereKnown) {
  CSeiryoku& other = world_.Seiryoku(2);
  CKyoten* base = world_.PlaceKyoten(100, &other);
  base->SetJinkou(50000);
  base->SetTamichuu(100);
  sources_.SetClanEffect(&other, 11, 0);
  base->SetSoldiers(4321);
  // Stops the test if the setter kept another number than 4321, since the estimate and the exact
  // value below are both derived from it.
  ASSERT_EQ(base->GetSoldiers(), 4321);
  // Starts at -1, so the 0 expected next proves that the call wrote the flag even when the number
  // is an estimate.
  std::int32_t exact = -1;
  // 4321 lies above 4000 and rounds to the nearest thousand, 4000.
  EXPECT_EQ(GetDisplayedSoldiers(base, &exact), 4000);
  EXPECT_EQ(exact, 0);
  base->SetFlag(CKyoten::kFlagSoldiersKnown, 1);
  EXPECT_EQ(GetDisplayedSoldiers(base, &exact), 4321);
  EXPECT_EQ(exact, 1);
  // A tribe proper always shows 500, never exact.
  CKokujin* tribe = world_.PlaceKokujin(3, &other);
  // The cap is raised before the soldiers are set, so that 2500 lies within it.
  tribe->SetSoldierCap(3000);
  tribe->SetSoldiers(2500);
  EXPECT_EQ(GetDisplayedSoldiers(tribe, &exact), 500);
  EXPECT_EQ(exact, 0);
  EXPECT_EQ(GetDisplayedMaxSoldiers(tribe, &exact), 0);
  // A tribe's unit is exact.
  CButai* unit = world_.PlaceButai(8, &other);
  // SetFlags replaces the whole word. Bit 8 is set here and again below, so the tribe flag is the
  // one difference between the exact and the estimated answer.
  unit->SetFlags(CButai::kFlagTribeUnit | (1u << 8));
  unit->SetSoldiers(1234);
  EXPECT_EQ(GetDisplayedSoldiers(unit, &exact), 1234);
  EXPECT_EQ(exact, 1);
  // Another clan's estimated unit without home base is keyed by 0.
  unit->SetFlags(1u << 8);
  // 1234 is below 4000 and is cut down to the 500 step beneath it, 1000.
  EXPECT_EQ(GetDisplayedSoldiers(unit, &exact), 1000);
  EXPECT_EQ(exact, 0);
}

// A map object standing at a given point.
class PointMapObject final : public CMapObject {
 public:
  explicit PointMapObject(MapPoint at) : at_(at) {}
  bool IsOnMap() const override { return true; }
  bool IsKyoten() const override { return false; }
  bool IsKokujinSide() const override { return false; }
  bool IsKokujinButai() const override { return false; }
  // Returns a reference, so the empty list has to be a member that lives as long as the object.
  const GameList<CBushou*>& GetResidents() const override { return none_; }
  std::int32_t GetIndex() const override { return 0; }
  MapPoint GetPosition() const override { return at_; }

 private:
  MapPoint at_;
  GameList<CBushou*> none_;
};

// The test is strict: squared distance against squared radius sum. The points are 6 and 8 apart on
// the axes, 36 + 64 = 100. Radii 3 and 7 give 100, which is not more, so no overlap; 3 and 8 give
// 121, so they overlap.
TEST(MapObjectGeometryTest, CirclesTouchingAtTheRadiusSumDoNotOverlap) {
  const PointMapObject a({0, 0});
  const PointMapObject b({6, 8});  // 10 apart
  EXPECT_FALSE(CirclesOverlap(&a, 3, &b, 7));
  EXPECT_TRUE(CirclesOverlap(&a, 3, &b, 8));
  EXPECT_FALSE(CirclesOverlap(nullptr, 5, &b, 5));
  // Far apart in 64 bits.
  const PointMapObject c({2000000000, 0});
  // The distance squared is 4e18, which fits in 64 bits but far exceeds 32. The radius sums
  // 1999999999 and 2000000001 lie just either side of the distance, so a lossy computation would
  // show.
  EXPECT_FALSE(CirclesOverlap(&a, 1000000000, &c, 999999999));
  EXPECT_TRUE(CirclesOverlap(&a, 1000000000, &c, 1000000001));
  // Bounds are the position plus or minus the half size: right is 0 + 4 for the first point, top
  // is 8 - 4 for the second.
  EXPECT_EQ(a.GetBounds(4).right, 4);
  EXPECT_EQ(b.GetBounds(4).top, 4);
}

TEST_F(MapObjectTest, ClearContactsKeepsTheHostileUnitsOfBasesAndTribesOnly) {
  CKyoten* base = world_.PlaceKyoten(100, &world_.Seiryoku(1));
  CKokujin* tribe = world_.PlaceKokujin(3, &world_.Seiryoku(1));
  CButai* unit = world_.PlaceButai(8, &world_.Seiryoku(1));
  CButai* enemy = world_.PlaceButai(9, &world_.Seiryoku(2));
  // The casts give the braced list one element type, without which the loop would not compile.
  for (CMapObject* object : {static_cast<CMapObject*>(base), static_cast<CMapObject*>(tribe),
                             static_cast<CMapObject*>(unit)}) {
    // The same enemy goes into both lists, so whatever survives depends on the kind of the owning
    // object and not on the entry.
    object->HostileContacts().push_back(enemy);
    object->Neighbours().push_back(enemy);
    object->ClearContacts();
    EXPECT_TRUE(object->Neighbours().empty());
  }
  EXPECT_EQ(base->HostileContacts().size(), 1u);
  EXPECT_EQ(tribe->HostileContacts().size(), 1u);
  EXPECT_TRUE(unit->HostileContacts().empty());
}

// Army units span a wide square of the spatial grid, bases and tribes one map unit; bases
// go to the base tree, the others to the shared one.
TEST_F(MapObjectTest, GridSquaresAndTreesFollowTheKindOfRecord) {
  CKyoten* base = world_.PlaceKyoten(100, &world_.Seiryoku(1));
  CKokujin* tribe = world_.PlaceKokujin(3, &world_.Seiryoku(1));
  CButai* unit = world_.PlaceButai(8, &world_.Seiryoku(1));
  unit->SetPosition({50000, 60000});
  EXPECT_EQ(unit->GetPosition(), (MapPoint{50000, 60000}));
  // The half size of a unit is 1024, so its square runs 1024 to each side of the position, 2048
  // across.
  const MapBounds r = unit->GetGridRect(unit->GetGridHalfSize());
  EXPECT_EQ(r.left, 50000 - 1024);
  EXPECT_EQ(r.top, 60000 - 1024);
  EXPECT_EQ(r.right, 50000 + 1024);
  EXPECT_EQ(r.bottom, 60000 + 1024);
  EXPECT_EQ(base->GetGridHalfSize(), 1);
  EXPECT_EQ(tribe->GetGridHalfSize(), 1);

  // Declared before the grid, so that it outlives the memory the grid takes from it.
  fixtures::CountingAllocator allocator;
  CMapObjectGrid grid;
  ASSERT_TRUE(grid.Init(&allocator));
  for (CMapObject* object : {static_cast<CMapObject*>(base), static_cast<CMapObject*>(tribe),
                             static_cast<CMapObject*>(unit)}) {
    ASSERT_TRUE(grid.Insert(object));
  }
  EXPECT_EQ(grid.Tree(CMapObjectGrid::kBases).GetCount(), 1);
  EXPECT_EQ(grid.Tree(CMapObjectGrid::kOthers).GetCount(), 2);
  // The unit remembers its own tree node; it must agree with the one the grid finds, or later
  // moves and removals would act on the wrong node.
  EXPECT_EQ(unit->GetGridNode(), grid.NodeOf(unit));
  unit->Reset();
  // A free unit's position is the map's invalid point.
  EXPECT_EQ(unit->GetPosition(), (MapPoint{-1, -1}));
}

TEST_F(MapObjectTest, DropContactRemovesTheObjectAndEveryInactiveEntry) {
  CKyoten* base = world_.PlaceKyoten(100, &world_.Seiryoku(1));
  CButai* a = world_.PlaceButai(8, &world_.Seiryoku(2));
  CButai* b = world_.PlaceButai(9, &world_.Seiryoku(2));
  CButai* c = world_.PlaceButai(10, &world_.Seiryoku(2));
  // Holds the dropped unit twice, one unit about to go inactive and a null, so a single call has
  // to clear four of the five entries.
  base->HostileContacts() = {a, b, a, c, nullptr};
  base->Neighbours() = {a, c};
  // Deactivated after the lists are filled, leaving a stale entry that DropContact must sweep out
  // although it was asked to remove another unit.
  c->SetActive(false);
  base->DropContact(a);
  EXPECT_EQ(base->HostileContacts(), (GameList<CButai*>{b}));
  EXPECT_TRUE(base->Neighbours().empty());
}

TEST_F(MapObjectTest, TheSavedPartResolvesUnitsAndRefreshPrunesTheLost) {
  CKyoten* base = world_.PlaceKyoten(100, &world_.Seiryoku(1));
  CButai* a = world_.PlaceButai(8, &world_.Seiryoku(2));
  // Fetched by index but never placed, so the record exists while the unit is not active.
  CButai* gone = world_.World().GetButai(9);
  base->HostileContacts() = {a, gone};
  const std::vector<std::uint8_t> bytes = fixtures::SaveRecordPart(*base, false);
  CKyoten* copy = world_.World().GetKyoten(101);
  ASSERT_TRUE(fixtures::LoadRecordPart(*copy, bytes, false));
  // Loading restores the inactive unit as well: it resolves saved entries without judging them.
  // Pruning is left to Refresh below, which needs the records in place.
  EXPECT_EQ(copy->HostileContacts(), (GameList<CButai*>{a, gone}));
  EXPECT_EQ(copy->GetGundan(), base->GetGundan());
  copy->Refresh();
  EXPECT_EQ(copy->HostileContacts(), (GameList<CButai*>{a}));
}

TEST_F(MapObjectTest, HostilityNeedsBothActiveAndJudgesTribeUnitsByTheirTribe) {
  CSeiryoku& own = world_.Seiryoku(1);
  CButai* unit = world_.PlaceButai(8, &own);
  CKokujin* tribe = world_.PlaceKokujin(3, &own);
  // A record that was never placed counts as inactive, and that alone rules out hostility.
  CButai* dead = world_.World().GetButai(9);
  EXPECT_FALSE(IsHostileUnit(unit, dead));
  EXPECT_FALSE(IsHostileUnit(nullptr, unit));
  // A unit that is not on a tribe's side against a tribe itself: the tribe has no tribe.
  EXPECT_FALSE(IsHostileUnit(unit, tribe));
  // The same clan is never hostile.
  CButai* other = world_.PlaceButai(10, &own);
  EXPECT_FALSE(IsHostileUnit(unit, other));
}

TEST_F(MapObjectTest, ATribesUnitIsJudgedByTheClanThatOwnsItsTribe) {
  CSeiryoku& a = world_.Seiryoku(1);
  CSeiryoku& b = world_.Seiryoku(2);
  world_.MakeSeiryokuValid(&a);
  world_.MakeSeiryokuValid(&b);
  CButai* unitA = world_.PlaceButai(8, &a);
  CButai* unitB = world_.PlaceButai(9, &b);
  // Confirms the two clans are hostile to start with; otherwise the false answers below would
  // prove nothing.
  ASSERT_TRUE(IsHostileUnit(unitA, unitB));
  // A unit of clan A's corps raised by a tribe that clan B owns stands for clan B.
  CKokujin* tribe = world_.PlaceKokujin(3, &b);
  CButai* tribeUnit = world_.PlaceButai(10, &a);
  world_.SetUnitOwner(tribeUnit, tribe);
  // Adds the tribe flag to the existing bits, because SetFlags would otherwise wipe them.
  tribeUnit->SetFlags(tribeUnit->GetFlags() | CButai::kFlagTribeUnit);
  EXPECT_FALSE(IsHostileUnit(tribeUnit, unitB));
  EXPECT_TRUE(IsHostileUnit(tribeUnit, unitA));
  EXPECT_FALSE(IsHostileUnit(unitB, tribeUnit));
  EXPECT_TRUE(IsHostileUnit(unitA, tribeUnit));
}

TEST_F(MapObjectTest, APactExcusesAHostileUnitForTheOtherUnitsOwnClanOnly) {
  CSeiryoku& a = world_.Seiryoku(1);
  CSeiryoku& b = world_.Seiryoku(2);
  world_.MakeSeiryokuValid(&a);
  world_.MakeSeiryokuValid(&b);
  CButai* unitA = world_.PlaceButai(8, &a);
  CButai* unitB = world_.PlaceButai(9, &b);
  CKokujin* tribe = world_.PlaceKokujin(3, &b);
  CButai* tribeUnit = world_.PlaceButai(10, &a);
  world_.SetUnitOwner(tribeUnit, tribe);
  tribeUnit->SetFlags(tribeUnit->GetFlags() | CButai::kFlagTribeUnit);
  // Ties a pact together: the unit gets the officer, the officer points at a table slot, and the
  // slot names the clan and the days left. All links are needed for the unit to be covered.
  const auto pledge = [&](CButai* unit, CBushou& officer, std::uint8_t slot, const CSeiryoku& to) {
    unit->Officers().push_back(&officer);
    officer.pactIndex = slot;
    world_.GameState().PactTable[slot].plottingClan = static_cast<std::uint8_t>(to.GetIndex());
    world_.GameState().PactTable[slot].remainingDays = 2;
  };
  pledge(unitB, world_.Bushou(20), 5, a);
  // The pact sits with one unit's officer but excuses the pair whichever of them is asked about
  // first.
  EXPECT_FALSE(IsHostileUnit(unitA, unitB));
  EXPECT_FALSE(IsHostileUnit(unitB, unitA));
  world_.GameState().PactTable[5].remainingDays = 0;  // run out
  EXPECT_TRUE(IsHostileUnit(unitA, unitB));
  // The tribe's unit fights for clan B against clan A, but its pacts are read against the
  // other unit's own clan: one for the tribe's owner excuses nothing.
  pledge(tribeUnit, world_.Bushou(21), 6, b);
  EXPECT_TRUE(IsHostileUnit(tribeUnit, unitA));
  // Slot 6 is pointed at clan A instead, the other unit's own clan, and now the same pact covers
  // the tribe's unit.
  world_.GameState().PactTable[6].plottingClan = static_cast<std::uint8_t>(a.GetIndex());
  EXPECT_FALSE(IsHostileUnit(tribeUnit, unitA));
  EXPECT_FALSE(IsHostileUnit(unitA, tribeUnit));
}

TEST_F(MapObjectTest, TheBaseValueMapRoundTripsInKeyOrderAndEmptiesOnLoad) {
  GameMap<CKyoten*, std::int32_t> map;
  // Inserted with 7 before 3, so the saved order cannot come from insertion.
  map[world_.World().GetKyoten(7)] = -5;
  map[world_.World().GetKyoten(3)] = 40;
  std::vector<std::uint8_t> buffer(64);
  CArchive save;
  save.OpenFixedBuffer(buffer.data(), 64, CArchive::kModeSave, false);
  SerializeKyotenValueMap(save, map);
  // A 4-byte count followed by two entries of 6 bytes makes 16.
  ASSERT_EQ(save.GetPosition(), 4 + 2 * 6);
  EXPECT_EQ(buffer[4], 3);  // base 3 first
  GameMap<CKyoten*, std::int32_t> loaded;
  // An entry the saved data lacks: the comparison after loading fails unless the map is emptied
  // first.
  loaded[world_.World().GetKyoten(9)] = 1;
  CArchive load;
  load.OpenFixedBuffer(buffer.data(), save.GetPosition(), CArchive::kModeLoad, false);
  SerializeKyotenValueMap(load, loaded);
  EXPECT_EQ(loaded, map);
  // Four zero bytes are a count of 0 with no entries behind it, which must still clear the map.
  const std::uint8_t empty[4] = {};
  CArchive none;
  none.OpenFixedBuffer(const_cast<std::uint8_t*>(empty), 4, CArchive::kModeLoad, false);
  SerializeKyotenValueMap(none, loaded);
  EXPECT_TRUE(loaded.empty());
}

}  // namespace
