// The orderings of order lists.
#include "game/world/orders/meirei_order.h"

#include "fixtures/world/test_world.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The fixture owns the orders while the tests sort lists of raw pointers to them. Ids turns a
// sorted list back into the ids given at creation, so an expectation reads as a short sequence of
// numbers.
class MeireiListOrderingTest : public ::testing::Test {
 protected:
  // An unregistered order of the kind with an id, a base (-1: none) and a first target.
  CMeirei* Order(std::int32_t kind, std::int32_t id, std::int32_t base,
                 const CEntityRef& target = CEntityRef()) {
    // When the vector grows it moves the unique_ptrs and leaves the orders where they are, so
    // pointers returned earlier stay valid.
    orders_.emplace_back(CreateMeirei(kind));
    CMeirei* order = orders_.back().get();
    order->SetId(id);
    // Base 0 would count as a base; a negative number leaves the order without one.
    if (base >= 0) order->SetKyoten(world_.World().GetKyoten(base));
    if (target.GetKind() != EntityKind::Empty) order->AddTarget(target);
    return order;
  }
  static CEntityRef OfficerRef(CBushou* officer) {
    CEntityRef ref;
    ref.SetBushou(officer);
    return ref;
  }
  static std::vector<std::int32_t> Ids(const std::vector<CMeirei*>& list) {
    std::vector<std::int32_t> ids;
    for (const CMeirei* order : list) ids.push_back(order->GetId());
    return ids;
  }

  fixtures::TestWorld world_;
  std::vector<std::unique_ptr<CMeirei>> orders_;
};

TEST_F(MeireiListOrderingTest, BaseIdAndBaseSetOrderings) {
  world_.MakeSeiryokuValid(&world_.Seiryoku(1));
  world_.PlaceKyoten(30, &world_.Seiryoku(1));
  world_.PlaceKyoten(10, &world_.Seiryoku(1));
  std::vector<CMeirei*> list = {Order(0, 1, 30), Order(0, 2, -1), Order(0, 3, 10), Order(0, 4, 30)};
  // The order without a base comes first, then base 10, then the two orders of base 30. The stable
  // sort keeps those two as inserted, 1 before 4.
  std::stable_sort(list.begin(), list.end(), MeireiLessByBase);
  EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{2, 3, 1, 4}));
  // Ties keep their order here too, so the result is 1, 4, 3, 2 and not the mirror image 4, 1, 3,
  // 2.
  std::stable_sort(list.begin(), list.end(), MeireiGreaterByBase);
  EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{1, 4, 3, 2}));
  std::stable_sort(list.begin(), list.end(), MeireiLessByBaseSet);
  EXPECT_EQ(Ids(list).back(), 2);
  std::stable_sort(list.begin(), list.end(), MeireiLessById);
  EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{1, 2, 3, 4}));
}

TEST_F(MeireiListOrderingTest, KindsThenFirstTargetOrTargetName) {
  CBushou& zed = world_.Bushou(5);
  zed.SetGivenName("Zed");
  CBushou& abe = world_.Bushou(9);
  abe.SetGivenName("Abe");
  // Kind 7 compares by first target (officer id), kind 3 by the target's name.
  std::vector<CMeirei*> list = {
      Order(7, 1, -1, OfficerRef(&abe)), Order(3, 2, -1, OfficerRef(&zed)),
      Order(7, 3, -1, OfficerRef(&zed)), Order(3, 4, -1, OfficerRef(&abe)), Order(7, 5, -1)};
  // Kind 3 goes first, with Abe (order 4) before Zed (order 2). Kind 7 follows by officer id, 5
  // (order 3) before 9 (order 1), and the order without a target ends the list.
  std::stable_sort(list.begin(), list.end(), MeireiLessByKind);
  EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{4, 2, 3, 1, 5}));
  std::stable_sort(list.begin(), list.end(), MeireiGreaterByKind);
  EXPECT_EQ(Ids(list).front(), 5);  // without a target: never less, so first descending
  // An order without a target has the empty name, before every named one.
  CMeirei* untargeted = list.front();
  EXPECT_TRUE(MeireiLessByTargetName(untargeted, list.back()));
  EXPECT_FALSE(MeireiLessByTargetName(list.back(), untargeted));
}

}  // namespace
