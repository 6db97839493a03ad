// A castle part waits for its renovation while a design is planned and no renovation order
// of the base carries it.
#include "game/command/domestic/renovation_status.h"

#include "game/command/domestic/kaishuu_order.h"
#include "game/world/bases/building_work.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "tests/game/command/domestic/domestic_order_harness.h"

#include <cstring>

namespace {

// Checks how a part's planned design and the base's renovation orders combine into a pending flag
// and a marker picture. The plan is set directly on the base and the order is issued separately,
// so the tests can produce a plan without an order, a matching pair, or a pair whose designs
// differ. Parts without a plan and a null base go through the same queries.
class RenovationStatusTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  void SetUp() override {
    DomesticOrderTest::SetUp();
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKAISHUU, 6)
        .Set(ParamId::TAIKYUU_H07_HONJOU_MAX_LV0, 1000);
    for (const std::int32_t id : {20, 21, 22}) {
      CKaishuuDesign* design = Design(id);
      std::strcpy(design->name, "Keep");
      // Designs 20 and 21 share category 0, so both fit part 0 and one can replace the other in
      // the plan; design 22 has category 3 for part 3.
      design->category = static_cast<std::int8_t>(id == 22 ? 3 : 0);
      design->workAmount = 100;
      design->goldCost = 300;
    }
    base_->GetMainBuilding()->SetTaikyuu(CalcMaxTaikyuu(base_));
  }
  CKaishuuDesign* Design(std::int32_t id) { return world_.World().GetKaishuuDesign(id); }
  // Creates, registers and sets up a renovation led by the harness's leader. It returns null when
  // no order could be created, which callers must check first.
  CMeireiKaishuu* Issue(std::int32_t design, std::int32_t part) {
    auto* order = static_cast<CMeireiKaishuu*>(CreateAndRegisterMeirei(CMeireiKaishuu::kKind));
    if (order == nullptr) return nullptr;
    KaishuuArgs args;
    args.design = Design(design);
    args.officers.push_back(leader_);
    args.part = static_cast<std::int8_t>(part);
    EXPECT_TRUE(order->Setup(args));
    return order;
  }
};

TEST_F(RenovationStatusTest, APlannedDesignWithoutItsOrderIsPending) {
  EXPECT_FALSE(IsRenovationPending(base_, 3)) << "nothing planned";
  // Only part 3 gets a plan. Part 0 therefore stays not pending, and so do the part numbers 7 and
  // -1 and a null base, which are answered with false.
  base_->SetPlannedDesign(3, Design(22), 10);
  EXPECT_TRUE(IsRenovationPending(base_, 3));
  EXPECT_FALSE(IsRenovationPending(base_, 0));
  EXPECT_FALSE(IsRenovationPending(base_, 7));
  EXPECT_FALSE(IsRenovationPending(base_, -1));
  EXPECT_FALSE(IsRenovationPending(nullptr, 3));
}

TEST_F(RenovationStatusTest, ARunningOrderWithTheDesignIsNotPending) {
  CMeireiKaishuu* order = Issue(20, 0);
  ASSERT_NE(order, nullptr);
  base_->SetPlannedDesign(0, Design(20), 0);
  EXPECT_FALSE(IsRenovationPending(base_, 0));
  // The order carries another design than the one planned now.
  base_->SetPlannedDesign(0, Design(21), 0);
  // The order for design 20 still runs on part 0, yet the part is pending again: the designs are
  // compared, and the mere presence of an order is not enough.
  EXPECT_TRUE(IsRenovationPending(base_, 0));
}

TEST_F(RenovationStatusTest, TheMarkerShowsPendingThenRunningAndHidesWithoutAPlan) {
  EXPECT_EQ(GetRenovationMarkerPicture(base_, 0), kRenovationMarkerHidden) << "nothing planned";
  base_->SetPlannedDesign(0, Design(20), 0);
  EXPECT_EQ(GetRenovationMarkerPicture(base_, 0), kRenovationMarkerPending);
  // The plan stays as it was; issuing the matching order alone moves the marker from pending to
  // running.
  ASSERT_NE(Issue(20, 0), nullptr);
  EXPECT_EQ(GetRenovationMarkerPicture(base_, 0), kRenovationMarkerRunning);
  EXPECT_EQ(GetRenovationMarkerPicture(base_, 7), kRenovationMarkerHidden);
  EXPECT_EQ(GetRenovationMarkerPicture(nullptr, 0), kRenovationMarkerHidden);
}

}  // namespace
