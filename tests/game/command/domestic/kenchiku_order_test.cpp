// The construction order (kind 8): set-up and payment, the daily work at 8:00, completion,
// stopping with and without refund, the saved form and the registry's id limit.
#include "game/command/domestic/kenchiku_order.h"

#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/town_display.h"
#include "game/world/map/map_node.h"
#include "game/world/world.h"
#include "tests/game/command/domestic/domestic_order_harness.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

class KenchikuOrderTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  void SetUp() override {
    DomesticOrderTest::SetUp();
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKENCHIKU, 7).Set(ParamId::SEICHOU_EXP_KENSETSU, 11);
    for (const std::int32_t id : {12, 13}) {
      CShisetsu* kind = world_.World().GetShisetsu(id);
      std::strcpy(kind->Name, id == 12 ? "Granary" : "Great granary");
      kind->BuildAmount = 100;
      kind->Param8 = 500;  // the gold cost
    }
  }
  CMeireiKenchiku* Issue(std::int32_t kind = 12, std::int32_t district = 0) {
    auto* order = static_cast<CMeireiKenchiku*>(CreateAndRegisterMeirei(CMeireiKenchiku::kKind));
    if (order == nullptr) return nullptr;
    KenchikuRequest args;
    args.facility = world_.World().GetShisetsu(kind);
    args.officers.push_back(leader_);
    args.officers.push_back(&world_.Bushou(11));
    args.district = static_cast<std::int8_t>(district);
    EXPECT_TRUE(order->InitFromRequest(args));
    return order;
  }
  CKukakuShisetsu& Slot(std::int32_t d = 0) { return base_->District(d).facility; }
};

TEST_F(KenchikuOrderTest, WorkAtEightBuildsTheFacilityOnTheFourthDay) {
  CMeireiKenchiku* order = Issue();
  ASSERT_NE(order, nullptr);
  const std::int32_t id = order->GetId();
  EXPECT_EQ(order->GetOfficerCount(), 1);
  EXPECT_EQ(order->GetLeader(), leader_);
  EXPECT_EQ(order->GetTargetKukakuIndex(), 0);
  EXPECT_EQ(order->GetPlannedDays(), 4);
  EXPECT_EQ(order->GetTotalDays(), 4);
  EXPECT_EQ(Slot().state, 0);
  EXPECT_EQ(Slot().kind, 12);
  EXPECT_EQ(Slot().previousKind, 12);
  for (std::int32_t day = 1; day <= 4; ++day) {
    EXPECT_EQ(order->GetRemainingDays(), 5 - day) << day;
    Pass(day, 8);
    if (day < 4) {
      EXPECT_EQ(Slot().state, 1) << day;
      EXPECT_EQ(Slot().value, 30 * day) << day;
      Pass(day, 22);  // only the running mark
      EXPECT_EQ(Slot().value, 30 * day) << day;
      EXPECT_TRUE(order->IsRunning());
    }
  }
  EXPECT_EQ(Slot().state, 2);
  EXPECT_EQ(Slot().kind, 12);
  EXPECT_EQ(Slot().previousKind, CKukakuShisetsu::kNoKind);
  EXPECT_TRUE(Slot().HasNewFacility());
  EXPECT_EQ(GetMeireiManager()->Find(id), nullptr);  // destroyed at the end of the pass
  EXPECT_EQ(leader_->GetMeirei(), nullptr);
  EXPECT_NE(std::find(rules_.calls.begin(), rules_.calls.end(), "GiveSeichouExp 10 11 1"),
            rules_.calls.end());
  CMeirei* next = CreateAndRegisterMeirei(CMeireiKenchiku::kKind);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetId(), id);
}

// The town's facility model takes the working look at the first day's work, once.
TEST_F(KenchikuOrderTest, TheFirstWorkGivesTheFacilityModelItsWorkingLook) {
  fixtures::TownDisplayDouble display;
  ITownDisplay* previous = SetTownDisplay(&display);
  ASSERT_NE(Issue(), nullptr);
  display.Calls().clear();
  Pass(1, 8);
  Pass(2, 8);
  SetTownDisplay(previous);
  EXPECT_EQ(std::count(display.Calls().begin(), display.Calls().end(), "upgraded 0"), 1);
}

TEST_F(KenchikuOrderTest, CostIsPaidOnceAndBookedOnlyForThePlayersLordCorps) {
  struct Case {
    CGundan* corps;
    std::int32_t booked;
  };
  for (const Case& c : {Case{lordCorps_, 500}, Case{otherCorps_, 0}}) {
    GetKinLedger().Clear();
    UseCorps(c.corps);
    ClearDistrictFacility(base_, 0);
    ASSERT_NE(Issue(), nullptr);
    EXPECT_EQ(c.corps->GetGold(), 9500);
    EXPECT_EQ(c.corps->GetFreeWorkers(), 93);
    EXPECT_EQ(GetKinLedger().GetCategory(kOrderCostCategory, false), c.booked);
    EXPECT_EQ(GetKinLedger().GetCategory(kOrderCostCategory, true), 0);
  }
}

TEST_F(KenchikuOrderTest, StoppingBeforeTheFirstWorkRefundsAndAfterItRefundsNothing) {
  struct Case {
    bool commandPhase;
    bool upgrade;
    bool worked;
  };
  const Case cases[] = {{true, false, false},
                        {false, false, false},
                        {true, true, false},
                        {false, true, true},
                        {false, false, true}};
  for (const Case& c : cases) {
    GetKinLedger().Clear();
    SetSceneTypeSource(c.commandPhase ? &domestic_order_harness::CommandPhaseScene : nullptr);
    UseCorps(lordCorps_);
    ClearDistrictFacility(base_, 0);
    Slot().previousKind = CKukakuShisetsu::kNoKind;
    if (c.upgrade) SetDistrictFacility(base_, 0, 12, 2, 0);
    SetDay(1, 0);
    CMeireiKenchiku* order = Issue(c.upgrade ? 13 : 12);
    ASSERT_NE(order, nullptr);
    if (c.worked) Pass(1, 8);
    order->Cancel();
    order->Finish();
    EXPECT_EQ(Slot().kind, c.upgrade ? 12 : CKukakuShisetsu::kNoKind);
    EXPECT_EQ(Slot().previousKind, CKukakuShisetsu::kNoKind);
    if (c.upgrade) {
      EXPECT_EQ(Slot().state, 2);
    }
    EXPECT_EQ(lordCorps_->GetGold(), c.worked ? 9500 : 10000);
    EXPECT_EQ(lordCorps_->GetFreeWorkers(), 93);  // workers never come back
    const CExpenseLedger& ledger = GetKinLedger();
    if (c.worked) {
      EXPECT_EQ(ledger.GetCategory(kOrderCostCategory, false), 500);
      EXPECT_EQ(ledger.GetCategory(kOrderCostCategory, true), 0);
    } else if (c.commandPhase) {
      EXPECT_EQ(ledger.GetCategory(kOrderCostCategory, false), 0);
      EXPECT_EQ(ledger.GetCategory(kOrderCostCategory, true), 0);
    } else {
      EXPECT_EQ(ledger.GetCategory(kOrderCostCategory, false), 500);
      EXPECT_EQ(ledger.GetCategory(kOrderCostCategory, true), 500);
    }
    // A second stop gives nothing back.
    order->Cancel();
    EXPECT_EQ(lordCorps_->GetGold(), c.worked ? 9500 : 10000);
    GetMeireiManager()->Update();
  }
}

TEST_F(KenchikuOrderTest, AnOrderWithoutASiteDistrictIsRefusedBeforePaying) {
  for (const std::int32_t district : {-1, 10, 100}) {
    auto* order = static_cast<CMeireiKenchiku*>(CreateAndRegisterMeirei(CMeireiKenchiku::kKind));
    ASSERT_NE(order, nullptr);
    KenchikuRequest args;
    args.facility = world_.World().GetShisetsu(12);
    args.officers.push_back(leader_);
    args.district = static_cast<std::int8_t>(district);
    EXPECT_FALSE(order->InitFromRequest(args)) << district;
    EXPECT_EQ(lordCorps_->GetGold(), 10000);
    EXPECT_EQ(lordCorps_->GetFreeWorkers(), 100);
    EXPECT_EQ(GetKinLedger().GetCategory(kOrderCostCategory, false), 0);
  }
}

TEST_F(KenchikuOrderTest, APaidOrderThatLostItsSiteRefundsOnceAndEnds) {
  CMeireiKenchiku* order = Issue();
  ASSERT_NE(order, nullptr);
  const std::int32_t id = order->GetId();
  // The site reference is gone (as a damaged save leaves it).
  order->PopTarget();
  ASSERT_EQ(order->GetTargetKukakuIndex(), -1);
  Pass(1, 8);
  EXPECT_EQ(lordCorps_->GetGold(), 10000);
  EXPECT_EQ(GetMeireiManager()->Find(id), nullptr);
  Pass(2, 8);
  EXPECT_EQ(lordCorps_->GetGold(), 10000);
}

TEST_F(KenchikuOrderTest, ALeaderWhoLeftTheBaseInterruptsAndUndoesTheWork) {
  CMeireiKenchiku* order = Issue();
  ASSERT_NE(order, nullptr);
  Pass(1, 8);
  const std::int32_t id = order->GetId();
  leader_->SetLocationKyoten(world_.World().GetKyoten(21));
  Pass(2, 8);
  EXPECT_EQ(GetMeireiManager()->Find(id), nullptr);
  EXPECT_EQ(Slot().kind, CKukakuShisetsu::kNoKind);
  EXPECT_EQ(lordCorps_->GetGold(), 9500);
}

TEST_F(KenchikuOrderTest, ASavedOrderLoadsToTheSameBytesAndFinishesOnTheSameDay) {
  CMeireiKenchiku* order = Issue(12, 3);
  ASSERT_NE(order, nullptr);
  Pass(1, 8);
  CArchive save;
  std::vector<std::uint8_t> buffer(4096);
  ASSERT_TRUE(save.OpenFixedBuffer(buffer.data(), 4096, CArchive::kModeSave, false));
  ASSERT_TRUE(order->Serialize(save));
  buffer.resize(static_cast<std::size_t>(save.GetPosition()));

  CMeireiKenchiku loaded;
  CArchive load;
  std::vector<std::uint8_t> copy = buffer;
  ASSERT_TRUE(load.OpenFixedBuffer(copy.data(), static_cast<std::int32_t>(copy.size()),
                                   CArchive::kModeLoad, false));
  ASSERT_TRUE(loaded.Serialize(load));
  EXPECT_EQ(loaded.GetShisetsu(), world_.World().GetShisetsu(12));
  EXPECT_EQ(loaded.GetTargetKukakuIndex(), 3);
  EXPECT_EQ(loaded.GetRemainingDays(), order->GetRemainingDays());
  CArchive again;
  std::vector<std::uint8_t> second(4096);
  ASSERT_TRUE(again.OpenFixedBuffer(second.data(), 4096, CArchive::kModeSave, false));
  ASSERT_TRUE(loaded.Serialize(again));
  second.resize(static_cast<std::size_t>(again.GetPosition()));
  EXPECT_EQ(second, buffer);
}

TEST_F(KenchikuOrderTest, TheRegistrySavedMidWorkLoadsToTheSameBytesAndCompletesOnTime) {
  ASSERT_NE(Issue(12, 2), nullptr);
  Pass(1, 8);
  Pass(1, 22);
  const auto save = [] {
    CArchive archive;
    std::vector<std::uint8_t> buffer(200000);
    EXPECT_TRUE(archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                                        CArchive::kModeSave, false));
    EXPECT_TRUE(GetMeireiManager()->Serialize(archive));
    buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
    return buffer;
  };
  const std::vector<std::uint8_t> first = save();
  std::vector<std::uint8_t> copy = first;
  CArchive load;
  ASSERT_TRUE(load.OpenFixedBuffer(copy.data(), static_cast<std::int32_t>(copy.size()),
                                   CArchive::kModeLoad, false));
  ASSERT_TRUE(GetMeireiManager()->Serialize(load));
  EXPECT_EQ(save(), first);
  ASSERT_EQ(GetMeireiManager()->GetOrderCount(), 1);
  auto* loaded = static_cast<CMeireiKenchiku*>(GetMeireiManager()->LiveOrders().front());
  ASSERT_EQ(loaded->GetKind(), CMeireiKenchiku::kKind);
  EXPECT_EQ(loaded->GetRemainingDays(), 3);
  for (std::int32_t day = 2; day <= 3; ++day) {
    Pass(day, 8);
    EXPECT_EQ(Slot(2).state, 1) << day;
  }
  Pass(4, 8);
  EXPECT_EQ(Slot(2).state, 2);
  EXPECT_EQ(GetMeireiManager()->GetOrderCount(), 0);
}

TEST_F(KenchikuOrderTest, DaysLeftAreZeroWithoutDailyWork) {
  CMeireiKenchiku* order = Issue();
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->GetRemainingDays(), 4);
  order->ClearOfficers();
  EXPECT_EQ(order->GetRemainingDays(), 0);
  CMeireiKenchiku bare;
  EXPECT_EQ(bare.GetRemainingDays(), 0);
}

TEST_F(KenchikuOrderTest, WithEveryIdTakenNothingIsCreatedOrPaid) {
  std::int32_t made = 0;
  while (CreateAndRegisterMeirei(0) != nullptr) ++made;
  EXPECT_EQ(made, CMeireiManager::kIdCount);
  EXPECT_EQ(CreateAndRegisterMeirei(CMeireiKenchiku::kKind), nullptr);
  EXPECT_EQ(lordCorps_->GetGold(), 10000);
}

}  // namespace

namespace {

TEST_F(KenchikuOrderTest, AFinishedFacilityRaisesTheFirstProvinceFlagThenTheSecond) {
  CKuni* kuni = world_.World().GetKuni(5);
  world_.World().GetMapNode(44)->SetKuni(kuni);
  base_->SetNodeIndex(44);
  struct Case {
    const char* what;
    std::int16_t kindFlags;
    std::uint8_t firstBefore;
    std::uint8_t firstAfter;
    std::uint8_t secondAfter;
  };
  const Case cases[] = {
      {"first flag from bit 0x200", 0x200, 0, 1, 0},
      {"bit 0x400 alone while the first is clear: nothing", 0x400, 0, 0, 0},
      {"second flag once the first is set", 0x400, 1, 1, 1},
      {"bit 0x200 with the first set: nothing more", 0x200, 1, 1, 0},
  };
  std::int32_t day = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kuni->SetEventFlagA(c.firstBefore);
    kuni->SetEventFlagB(0);
    world_.World().GetShisetsu(12)->Param10 = c.kindFlags;
    Slot().Reset();
    SetDay(day, 0);
    ASSERT_NE(Issue(), nullptr);
    for (std::int32_t d = day; d < day + 4; ++d) Pass(d, 8);
    day += 4;
    EXPECT_EQ(Slot().state, 2);
    EXPECT_EQ(kuni->GetEventFlagA(), c.firstAfter);
    EXPECT_EQ(kuni->GetEventFlagB(), c.secondAfter);
  }
  EXPECT_EQ(rules_.seichouReports, (std::vector<bool>{true, true, true, true}));
}

}  // namespace
