// The end of diplomatic-budget orders: the orders of kind 11 whose end test holds are
// aborted and finished after the walk; other orders and kinds are left alone.
#include "game/world/turn/gaikou_yosan_end.h"

#include "fixtures/world/test_world.h"
#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/turn/month_turn.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

class GaikouYosanEndDouble final : public IGaikouYosanEndTest {
 public:
  GaikouYosanEndDouble() : previous_(SetGaikouYosanEndTest(this)) {}
  ~GaikouYosanEndDouble() { SetGaikouYosanEndTest(previous_); }
  GaikouYosanEndDouble(const GaikouYosanEndDouble&) = delete;
  GaikouYosanEndDouble& operator=(const GaikouYosanEndDouble&) = delete;

  bool CheckGaikouYosanEnd(CMeirei* order) override {
    asked.push_back(order);
    return ending.count(order) != 0;
  }

  std::set<const CMeirei*> ending;
  std::vector<CMeirei*> asked;

 private:
  IGaikouYosanEndTest* previous_;
};

class GaikouYosanEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallMeireiManager();
    world_.World().Clear();
    world_.StartGame(CGameDate().Set(1560, 5, 1, 0));
  }

  fixtures::TestWorld world_;
};

TEST_F(GaikouYosanEndTest, OrdersWhoseTestHoldsEndAndTheOthersGoOn) {
  CMeirei* reached = CreateAndRegisterMeirei(11);
  CMeirei* running = CreateAndRegisterMeirei(11);
  CMeirei* otherKind = CreateAndRegisterMeirei(17);
  ASSERT_NE(reached, nullptr);
  ASSERT_NE(running, nullptr);
  ASSERT_NE(otherKind, nullptr);
  GaikouYosanEndDouble test;
  test.ending = {reached, otherKind};
  MonthTurn turn;
  EXPECT_TRUE(MonthStepGaikouYosanEnd(turn));
  // Only the orders of kind 11 are asked, each once.
  EXPECT_EQ(std::set<CMeirei*>(test.asked.begin(), test.asked.end()),
            (std::set<CMeirei*>{reached, running}));
  EXPECT_EQ(test.asked.size(), 2u);
  EXPECT_TRUE(reached->IsFinished());
  EXPECT_FALSE(running->IsFinished());
  EXPECT_FALSE(otherKind->IsFinished());
}

TEST_F(GaikouYosanEndTest, WithoutTheDiplomacyRulesNoOrderEnds) {
  CMeirei* order = CreateAndRegisterMeirei(11);
  ASSERT_NE(order, nullptr);
  MonthTurn turn;
  EXPECT_TRUE(MonthStepGaikouYosanEnd(turn));
  EXPECT_FALSE(order->IsFinished());
}

}  // namespace
