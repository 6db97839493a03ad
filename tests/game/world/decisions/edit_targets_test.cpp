// Which officers the game edit offers: the reserved id ranges, the status, and the officers
// of army units and running orders.
#include "game/world/decisions/edit_targets.h"

#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/command/diplomacy/gaikou_orders.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class EditTargetsTest : public ::testing::Test {
 protected:
  CBushou& Serving(std::int32_t id) {
    CBushou& b = world_.Bushou(id);
    b.status = BushouStatus::General;
    return b;
  }

  fixtures::TestWorld world_;
};

TEST_F(EditTargetsTest, ReservedIdRangesAreNotEditable) {
  const struct {
    std::int32_t id;
    bool editable;
  } cases[] = {{1909, true},  {1910, false}, {1929, false}, {1930, true}, {2099, true},
               {2100, false}, {2179, false}, {2180, true},  {2279, true}, {2280, false},
               {2621, false}, {2622, true},  {3621, true},  {0, true}};
  for (const auto& c : cases) EXPECT_EQ(IsEditableOfficer(&Serving(c.id)), c.editable) << c.id;
  EXPECT_FALSE(IsEditableOfficer(nullptr));
}

TEST_F(EditTargetsTest, OnlyServingOfficersAndRoninAreEditable) {
  CBushou& b = world_.Bushou(100);
  for (std::int32_t s = -1; s <= 8; ++s) {
    b.status = static_cast<BushouStatus>(s);
    const bool expected = s == 3 || s == 7;  // ronin, serving
    EXPECT_EQ(IsEditableOfficer(&b), expected) << "status " << s;
  }
}

TEST_F(EditTargetsTest, UnitMembersAndOrderParticipantsAreRefused) {
  CBushou& marching = Serving(101);
  CBushou& working = Serving(102);
  CBushou& idle = Serving(103);
  CButai* unit = world_.PlaceButai(40, &world_.Seiryoku(3));
  unit->Officers().push_back(&marching);
  CMeireiChoutei order;
  order.AddOfficer(&working);
  world_.Registry().Add(&order);
  EXPECT_FALSE(IsEditableOfficer(&marching));
  EXPECT_FALSE(IsEditableOfficer(&working));
  EXPECT_TRUE(IsEditableOfficer(&idle));
  order.ClearOfficers();
  EXPECT_TRUE(IsEditableOfficer(&working));
}

}  // namespace
