// Map objects enter the program's spatial grid through their own operations, and the world
// enters every unit and base after a load and takes them out when it is cleared.
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_object_grid.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world.h"

#include <gtest/gtest.h>

namespace {

// Each test runs against the one grid that GetMapObjectGrid returns, brought up on the fixture's
// counting allocator and released again afterwards. The tests register objects directly or through
// the world, then read the tree counts back from that same grid.
class MapObjectGridRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(GetMapObjectGrid().Init(&allocator_)); }
  // Releasing here, before the fixture's members are destroyed, keeps allocator_ alive while the
  // grid gives its blocks back. GoogleTest also runs this after a failed SetUp.
  void TearDown() override {
    GetMapObjectGrid().Release();
    EXPECT_EQ(allocator_.LiveBlocks(), 0);
  }

  static std::int32_t Count(std::int32_t tree) { return GetMapObjectGrid().Tree(tree).GetCount(); }

  fixtures::TestWorld world_;
  fixtures::CountingAllocator allocator_;
};

TEST_F(MapObjectGridRegistrationTest, AnObjectEntersItsTreeOnceAndLeavesIt) {
  CButai* unit = world_.PlaceButai(3, &world_.Seiryoku(1));
  unit->SetPosition({200000, 100000});
  CKokujin* tribe = world_.PlaceKokujin(4, nullptr);
  CKyoten* base = world_.PlaceKyoten(5, &world_.Seiryoku(1));
  for (CMapObject* object : {static_cast<CMapObject*>(unit), static_cast<CMapObject*>(tribe),
                             static_cast<CMapObject*>(base)}) {
    object->RegisterInGrid();
    object->RegisterInGrid();  // a second entry is refused
  }
  // Six registrations leave three entries: the unit and the tribe share kOthers, the base is alone
  // in kBases.
  EXPECT_EQ(Count(CMapObjectGrid::kOthers), 2);
  EXPECT_EQ(Count(CMapObjectGrid::kBases), 1);
  EXPECT_EQ(unit->GetGridNode(), GetMapObjectGrid().NodeOf(unit));
  // The query square is centred on the unit's own position, so a radius of 10 is enough to list
  // it.
  GetMapObjectGrid().CollectNear(200000, 100000, 10, true, false, nullptr);
  ASSERT_NE(GetMapObjectGrid().ResultHead(), nullptr);
  unit->UnregisterFromGrid();
  tribe->UnregisterFromGrid();
  base->UnregisterFromGrid();
  // Leaving twice must be harmless: the kBases count below stays 0.
  base->UnregisterFromGrid();
  EXPECT_EQ(Count(CMapObjectGrid::kOthers), 0);
  EXPECT_EQ(Count(CMapObjectGrid::kBases), 0);
}

TEST_F(MapObjectGridRegistrationTest, TheWorldEntersUnitsAndBasesAfterALoadAndClearsThemOut) {
  CWorld& world = world_.World();
  for (std::int32_t id : {1, 2}) world.AddButai(world_.PlaceButai(id, &world_.Seiryoku(1)));
  for (std::int32_t id : {7, 8, 9}) world.AddKyoten(world_.PlaceKyoten(id, &world_.Seiryoku(2)));
  world.ReattachMapObjects();
  EXPECT_EQ(Count(CMapObjectGrid::kOthers), 2);
  EXPECT_EQ(Count(CMapObjectGrid::kBases), 3);
  world.Clear();
  EXPECT_EQ(Count(CMapObjectGrid::kOthers), 0);
  EXPECT_EQ(Count(CMapObjectGrid::kBases), 0);
  // An empty tree alone would not show that the three links went back to the pool.
  EXPECT_EQ(GetMapObjectGrid().Pool(CMapObjectGrid::kBases).Count(), 0u);
}

}  // namespace
