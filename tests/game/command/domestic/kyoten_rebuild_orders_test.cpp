// A base's new main building ends the running work its new state replaces: a fresh
// building ends the renovations of the parts that receive new designs, one that takes over
// another base's settings ends every renovation.
#include "game/command/domestic/kaishuu_order.h"
#include "game/command/order_frame.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_settings.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/rules/bases/kyoten_placement.h"
#include "game/world/world.h"
#include "tests/game/command/domestic/domestic_order_harness.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Runs three renovation orders side by side on one base, replaces the main building under them,
// and checks which orders survive. The fixture gives parts 0, 1 and 2 a design each, and an
// officer and an order are added per part. Orders are followed by id rather than by pointer,
// because the rebuild may end them. Both tests call the same rebuild function and differ only in
// whether saved settings are passed in.
class KyotenRebuildOrdersTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  void SetUp() override {
    DomesticOrderTest::SetUp();
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKAISHUU, 1);
    CShisetsu* kind = world_.World().GetShisetsu(kNewKind);
    std::snprintf(kind->Name, sizeof kind->Name, "Castle%d", kNewKind);
    kind->SubName[0] = ' ';
    kind->Category = 0;
    // Designs 60, 61 and 62 get categories 0, 1 and 2, so the design for a part is always 60 +
    // part; Renovate relies on that pairing.
    for (std::int32_t part = 0; part < 3; ++part) {
      CKaishuuDesign* design = world_.World().GetKaishuuDesign(60 + part);
      std::strcpy(design->name, "Wall");
      design->category = static_cast<std::int8_t>(part);
      design->workAmount = 300;
      design->goldCost = 10;
    }
    base_->GetMainBuilding()->SetTaikyuu(CalcMaxTaikyuu(base_));
  }
  // A renovation of the part led by officer 10 + part; its id.
  std::int32_t Renovate(std::int32_t part) {
    // Each part has its own officer, so the three orders can run at the same time without sharing
    // a leader.
    CBushou* officer = &world_.Bushou(10 + part);
    officer->SetLocationKyoten(base_);
    officer->SetStatus(BushouStatus::General);
    officer->SetGundan(base_->GetGundan());
    auto* order = static_cast<CMeireiKaishuu*>(CreateAndRegisterMeirei(CMeireiKaishuu::kKind));
    EXPECT_NE(order, nullptr);
    KaishuuArgs args;
    args.design = world_.World().GetKaishuuDesign(60 + part);
    args.officers.push_back(officer);
    args.part = static_cast<std::int8_t>(part);
    EXPECT_TRUE(order->Setup(args));
    return order->GetId();
  }
  // An order that can no longer be found and one that is still registered but finished both count
  // as not running, so the tests hold whichever way the rebuild ends it.
  static bool Runs(std::int32_t id) {
    const CMeirei* order = GetMeireiManager()->Find(id);
    return order != nullptr && !order->IsFinished();
  }

  static constexpr std::int32_t kNewKind = 2;
};

TEST_F(KyotenRebuildOrdersTest, AFreshBuildingEndsOnlyTheRenovationsOfTheRedesignedParts) {
  const std::vector<std::int32_t> ids = {Renovate(0), Renovate(1), Renovate(2)};
  // Without this check an order that never started would pass for one that the rebuild ended.
  ASSERT_TRUE(Runs(ids[0]) && Runs(ids[1]) && Runs(ids[2]));
  // With no settings passed the building is a fresh one: parts 0 and 2 lose their orders, part 1
  // keeps its own.
  RebuildKyotenMainBuilding(base_, kNewKind, nullptr);
  EXPECT_FALSE(Runs(ids[0]));
  EXPECT_TRUE(Runs(ids[1]));
  EXPECT_FALSE(Runs(ids[2]));
}

TEST_F(KyotenRebuildOrdersTest, TakingOverSettingsEndsEveryRenovation) {
  const std::vector<std::int32_t> ids = {Renovate(0), Renovate(1), Renovate(2)};
  // The settings are taken from the base before the rebuild replaces its main building.
  const CKyotenSettings settings(base_);
  RebuildKyotenMainBuilding(base_, kNewKind, &settings);
  for (const std::int32_t id : ids) EXPECT_FALSE(Runs(id)) << id;
  EXPECT_TRUE(base_->GetMainBuilding()->IsKindId(kNewKind));
}

}  // namespace
