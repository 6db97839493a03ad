// Members under the names other rules call them by: the tribe test of a map object, the
// base-kind owner and kind tests of a placed building, the resident cursors of a base and a
// corps, and the category test of a record.
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/world_accessors.h"
#include "game/world/world_cursors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Works for any cursor with !=, ++ and *, so one helper serves the base and the corps cursors. The
// start is taken by value because the loop advances it.
template <class Cursor>
std::vector<CBushou*> CollectMemberCursor(Cursor begin, const Cursor& end) {
  std::vector<CBushou*> seen;
  for (; begin != end; ++begin) seen.push_back(*begin);
  return seen;
}

class RecordMemberNamesTest : public ::testing::Test {
 protected:
  CBushou* B(std::int32_t id) { return &world_.Bushou(id); }

  fixtures::TestWorld world_;
};

TEST_F(RecordMemberNamesTest, OnlyATribeItselfIsATribe) {
  fixtures::MapDouble map(world_);
  fixtures::TestMapObject& tribe = map.AddKokujin(&world_.Seiryoku(2), 4);
  fixtures::TestMapObject& base = map.AddKyoten(&world_.Seiryoku(2), 7);
  fixtures::TestMapObject& unit = map.AddButai(&world_.Seiryoku(2));
  fixtures::TestMapObject& tribeUnit = map.AddButai(&world_.Seiryoku(2));
  // The unit now belongs to the tribe's side but stays a unit, which separates IsKokujin from the
  // wider IsKokujinSide.
  map.SetTribeUnit(tribeUnit, &tribe);
  EXPECT_TRUE(tribe.Object()->IsKokujin());
  EXPECT_FALSE(base.Object()->IsKokujin());
  EXPECT_FALSE(unit.Object()->IsKokujin());
  EXPECT_FALSE(tribeUnit.Object()->IsKokujin());  // tribe side, but one of its units
  EXPECT_TRUE(tribeUnit.Object()->IsKokujinSide());
}

TEST_F(RecordMemberNamesTest, BuildingKindShortcuts) {
  CKyoten* base = world_.PlaceKyoten(9, &world_.Seiryoku(2));
  CShisetsuObj* keep = base->GetMainBuilding();
  ASSERT_NE(keep, nullptr);
  // The main building is of a base kind, so the shortcut returns its owner. The loop below shows
  // the opposite case.
  EXPECT_EQ(keep->GetKyotenIfBaseKind(), base);

  const struct {
    std::int32_t kind;
    std::int32_t category;
    // Kind 53 is the row where both single-kind tests fail while the range test 53 to 55 still
    // holds.
    bool is54, is55;
  } kinds[] = {{54, 3, true, false}, {55, 3, false, true}, {53, 3, false, false}};
  for (const auto& k : kinds) {
    // The kind's record is filled in before Place, which ties the building to that record.
    CShisetsu* kind = world_.Record<CShisetsu>(k.kind);
    std::strcpy(kind->Name, "Kind");
    kind->Category = k.category;
    // A new building in each round keeps the kind and owner of the round before from leaking into
    // this one.
    CShisetsuObj building;
    building.Place(kind, {0, 0}, 0, 2, false);
    building.SetOwnerKyoten(base);
    EXPECT_EQ(building.IsKind54(), k.is54) << k.kind;
    EXPECT_EQ(building.IsKind55(), k.is55) << k.kind;
    EXPECT_TRUE(building.IsKind53to55()) << k.kind;
    // Owned by the base, but not a base kind.
    EXPECT_EQ(building.GetKyoten(), base);
    EXPECT_EQ(building.GetKyotenIfBaseKind(), nullptr);
  }
  // A building that was never placed has no kind to compare, and the tests must answer false or
  // null for it.
  CShisetsuObj empty;
  EXPECT_FALSE(empty.IsKind54());
  EXPECT_FALSE(empty.IsKind55());
  EXPECT_EQ(empty.GetKyotenIfBaseKind(), nullptr);
}

TEST_F(RecordMemberNamesTest, ResidentMembersWalkAsTheFreeCursors) {
  CKyoten* first = world_.Record<CKyoten>(1);
  CKyoten* second = world_.Record<CKyoten>(2);
  CGundan* corps = world_.Record<CGundan>(3);
  // The null between the two bases checks that the corps cursor steps over an empty slot and
  // carries on with the next base.
  corps->MemberBases() = {first, nullptr, second};
  (*first->Residents(0)) = {B(1), B(2)};
  (*first->Residents(1)) = {B(5)};
  (*second->Residents(0)) = {B(3)};

  EXPECT_EQ(CollectMemberCursor(first->ResidentsBegin(0), first->ResidentsEnd(0)),
            (std::vector<CBushou*>{B(1), B(2)}));
  EXPECT_EQ(CollectMemberCursor(first->ResidentsBegin(1), first->ResidentsEnd(1)),
            (std::vector<CBushou*>{B(5)}));
  // The corps walk joins list 0 of its bases in base order: 1 and 2 from the first, then 3 from
  // the second. Officer 5 is in list 1 and stays out.
  EXPECT_EQ(CollectMemberCursor(corps->ResidentsBegin(0), corps->ResidentsEnd(0)),
            (std::vector<CBushou*>{B(1), B(2), B(3)}));
  // With no member bases the start already equals the end, so a loop over the corps runs zero
  // times.
  const CGundan* empty = world_.Record<CGundan>(4);
  EXPECT_TRUE(empty->ResidentsBegin(0) == empty->ResidentsEnd(0));
}

TEST_F(RecordMemberNamesTest, CategoryTestOfRecords) {
  CTokusei* trait = world_.Record<CTokusei>(3);
  // As a byte, -2 is 0xFE, which would read as 254 if it were unsigned. Both values are tried to
  // pin the sign.
  trait->category = -2;
  EXPECT_TRUE(HasCategory(trait, -2));
  EXPECT_FALSE(HasCategory(trait, 254));  // the byte is signed
  // The cast gives the null a record type, which the call needs to pick its template. A null
  // record has no category, not even 0.
  EXPECT_FALSE(HasCategory(static_cast<const CTokusei*>(nullptr), 0));
  CKaishuuDesign* design = world_.Record<CKaishuuDesign>(5);
  design->category = 4;
  EXPECT_TRUE(HasCategory(design, 4));
  EXPECT_FALSE(HasCategory(design, 0));
}

}  // namespace
