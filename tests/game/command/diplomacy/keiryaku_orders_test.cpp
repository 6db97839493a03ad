// The searches for running secret-talk orders aimed at an officer.
#include "game/command/diplomacy/keiryaku_orders.h"

#include "fixtures/world/test_world.h"
#include "game/world/entity_ref.h"
#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_manager.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>

namespace {

using fixtures::TestWorld;

// Corps 3 of clan 2 has bases 1, 2 and 3 as members. Tests create orders with Order, which
// registers each one and may also put it in a base's list, and then compare what the searches
// return with the pointers they kept.
class KeiryakuOrdersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallMeireiManager();
    world_.World().Clear();
    target_ = &world_.Bushou(50);
    target_->SetFamilyName("Target");
    other_ = &world_.Bushou(51);
    other_->SetFamilyName("Other");
    corps_ = world_.Record<CGundan>(3);
    world_.MakeGundanValid(corps_, &world_.Seiryoku(2));
    // The empty slot lies before bases 2 and 3, so a corps search that stopped at a null member
    // would not reach the orders placed there.
    corps_->MemberBases() = {Base(1), nullptr, Base(2), Base(3)};
  }
  CKyoten* Base(std::int32_t id) { return world_.Record<CKyoten>(id); }
  // A registered order of a kind aimed at an officer, in a base's order list (or none).
  CMeirei* Order(std::int32_t kind, CBushou* target, CKyoten* base) {
    CMeirei* order = CreateAndRegisterMeirei(kind);
    // An ASSERT macro cannot stand here, because it returns without a value and this helper
    // returns the order.
    EXPECT_NE(order, nullptr);
    CEntityRef ref;
    ref.SetBushou(target);
    order->AddTarget(ref);
    // With a null base the order is in the registry alone. The count still sees it, as order b of
    // the counting test shows.
    if (base != nullptr) base->StayingOrders().push_back(order);
    return order;
  }

  TestWorld world_;
  CBushou* target_ = nullptr;
  CBushou* other_ = nullptr;
  CGundan* corps_ = nullptr;
};

TEST_F(KeiryakuOrdersTest, FindsTheCorpsFirstSecretTalkOnTheOfficerInBaseOrder) {
  Order(16, other_, Base(1));   // another target
  Order(15, target_, Base(1));  // another kind
  // Base 1 offers two near misses, kind 16 on the wrong officer and kind 15 on the right one. The
  // search must pass both and the empty slot, then stop here before it reaches base 3.
  CMeirei* first = Order(16, target_, Base(2));
  Order(16, target_, Base(3));
  Order(16, target_, Base(9));  // a base of no member
  EXPECT_EQ(FindKeiryakuOrderOnTarget(corps_, target_), first);
  EXPECT_EQ(FindKeiryakuOrderOnTarget(corps_, &world_.Bushou(52)), nullptr);
}

TEST_F(KeiryakuOrdersTest, TheClanSearchTakesTheCorpsOwnTalksFirstThenAnotherCorpsOfItsClan) {
  CGundan* sibling = world_.Record<CGundan>(5);
  world_.MakeGundanValid(sibling, &world_.Seiryoku(2));
  CGundan* foreign = world_.Record<CGundan>(6);
  world_.MakeGundanValid(foreign, &world_.Seiryoku(7));
  Order(16, target_, nullptr)->SetGundan(foreign);
  EXPECT_EQ(FindClanKeiryakuOrderOnTarget(corps_, target_), nullptr) << "another clan's talks";
  // This order matches in kind, officer and clan, so only its finished state can keep it out of
  // the result.
  CMeirei* ended = Order(16, target_, nullptr);
  ended->SetGundan(sibling);
  ended->Finish();
  EXPECT_EQ(FindClanKeiryakuOrderOnTarget(corps_, target_), nullptr) << "finished talks";
  CMeirei* siblings = Order(16, target_, nullptr);
  siblings->SetGundan(sibling);
  Order(16, other_, nullptr)->SetGundan(sibling);
  EXPECT_EQ(FindClanKeiryakuOrderOnTarget(corps_, target_), siblings);
  // Registered last yet expected first: the corps's own order wins over the sibling's older one,
  // so age does not decide.
  CMeirei* own = Order(16, target_, Base(2));
  own->SetGundan(corps_);
  EXPECT_EQ(FindClanKeiryakuOrderOnTarget(corps_, target_), own);
  EXPECT_EQ(FindClanKeiryakuOrderOnTarget(nullptr, target_), nullptr);
  EXPECT_EQ(FindClanKeiryakuOrderOnTarget(corps_, nullptr), nullptr);
}

TEST_F(KeiryakuOrdersTest, InvalidCorpsOrOfficersFindNothing) {
  // A matching order exists, so the null results below come from the argument checks and not from
  // an empty world.
  Order(16, target_, Base(1));
  EXPECT_EQ(FindKeiryakuOrderOnTarget(nullptr, target_), nullptr);
  EXPECT_EQ(FindKeiryakuOrderOnTarget(world_.Record<CGundan>(4), target_), nullptr);
  EXPECT_EQ(FindKeiryakuOrderOnTarget(corps_, nullptr), nullptr);
  CBushou* nameless = &world_.Bushou(3000);
  ASSERT_FALSE(nameless->IsValid());
  Order(16, nameless, Base(1));
  EXPECT_EQ(FindKeiryakuOrderOnTarget(corps_, nameless), nullptr);
  EXPECT_EQ(CountKeiryakuOrdersOnTarget(nameless, nullptr), 0);
}

TEST_F(KeiryakuOrdersTest, CountsEveryRegisteredSecretTalkOnTheOfficer) {
  CMeirei* a = Order(16, target_, Base(1));
  Order(16, other_, Base(1));
  Order(7, target_, nullptr);
  CMeirei* b = Order(16, target_, nullptr);  // any corps, any clan
  // The null entry is there to show that the list is extended and not cleared: 1 old entry plus 2
  // found gives 3.
  GameList<CMeirei*> found = {nullptr};
  EXPECT_EQ(CountKeiryakuOrdersOnTarget(target_, &found), 2);
  // Appended, in the registry's walk order.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found.front(), nullptr);
  // Comparing as a set leaves the order of the two found entries open.
  const std::set<CMeirei*> appended(std::next(found.begin()), found.end());
  EXPECT_EQ(appended, (std::set<CMeirei*>{a, b}));
  EXPECT_EQ(CountKeiryakuOrdersOnTarget(target_, nullptr), 2);
  EXPECT_EQ(CountKeiryakuOrdersOnTarget(other_, nullptr), 1);
}

TEST_F(KeiryakuOrdersTest, OnlyTheFirstTargetCounts) {
  // A secret talk whose current target is another officer, or that has no target yet.
  CMeirei* later = Order(16, other_, Base(1));
  CEntityRef ref;
  ref.SetBushou(target_);
  // The order's targets are now other_ and then target_, so it still counts for other_ and not for
  // target_.
  later->AddTarget(ref);
  CMeirei* empty = CreateAndRegisterMeirei(16);
  ASSERT_NE(empty, nullptr);
  Base(1)->StayingOrders().push_back(empty);
  EXPECT_EQ(FindKeiryakuOrderOnTarget(corps_, target_), nullptr);
  EXPECT_EQ(CountKeiryakuOrdersOnTarget(target_, nullptr), 0);
  EXPECT_EQ(CountKeiryakuOrdersOnTarget(other_, nullptr), 1);
}

}  // namespace
