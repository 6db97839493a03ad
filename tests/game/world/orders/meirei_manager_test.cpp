// The order registry: ids from the free chain, the twice-daily pass, the delete pass, the
// factory and the saved form.
#include "game/world/orders/meirei_manager.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/relation_cache.h"
#include "game/world/object_handle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// A task order whose step is a script: the function decides the result.
class ScriptedTaskOrder final : public CMeireiTask {
 public:
  explicit ScriptedTaskOrder(std::function<std::int32_t(ScriptedTaskOrder&)> step)
      : step_(std::move(step)) {}
  // The count goes up before the script runs, so it includes the step that ends the order. In
  // these tests a script returning 0 ends the order and one returning 1 leaves it running.
  std::int32_t Step() override {
    ++steps;
    return step_(*this);
  }
  std::int32_t steps = 0;

 private:
  // Scripts capture test locals by reference, so those locals must still exist at each Update that
  // can step the order.
  std::function<std::int32_t(ScriptedTaskOrder&)> step_;
};

class MeireiManagerTest : public ::testing::Test {
 protected:
  // The clock starts at 8:00, an hour at which Update acts, so a test that never calls SetHour
  // gets a full pass from each Update.
  MeireiManagerTest() {
    InstallMeireiManager();
    world_.World().Clear();
    SetHour(8);
  }

  CMeireiManager& Manager() { return *GetMeireiManager(); }
  // Starts the game again on the same day at another hour. Registered orders stay in place, so a
  // test can move the clock between two calls of Update.
  void SetHour(std::int32_t hour) {
    CGameDate today;
    today.Set(1560, 5, 10, hour);
    world_.StartGame(today);
  }
  // A registered scripted order with one officer.
  ScriptedTaskOrder* AddScripted(std::function<std::int32_t(ScriptedTaskOrder&)> step,
                                 std::int32_t officer = 10) {
    // Once registered, the order belongs to the manager, which destroys it in the delete pass or
    // in Clear; tests must not delete it themselves.
    auto* order = new ScriptedTaskOrder(std::move(step));
    EXPECT_TRUE(Manager().Register(order));
    // The officer is needed for the script to run at all: the pass skips an order that has none.
    order->AddOfficer(&world_.Bushou(officer));
    return order;
  }
  std::vector<std::uint8_t> Save() {
    CArchive archive;
    std::vector<std::uint8_t> buffer(200000);
    EXPECT_TRUE(archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                                        CArchive::kModeSave, false));
    EXPECT_TRUE(Manager().Serialize(archive));
    // Cuts the scratch buffer down to the bytes written, so that two saves can be compared whole
    // and the end marker is the last four bytes.
    buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
    return buffer;
  }
  // Takes the bytes by value because the archive is opened on a writable pointer. The result is
  // returned and not checked here, since some tests expect the load to fail.
  bool Load(std::vector<std::uint8_t> bytes) {
    CArchive archive;
    EXPECT_TRUE(archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                        CArchive::kModeLoad, false));
    return Manager().Serialize(archive);
  }

  fixtures::TestWorld world_;
  fixtures::GameRulesDouble rules_;
};

// Ids are handed out downwards from 2280. After 2280 and 2279 the next would be 2278, but freeing
// 2279 puts it at the head of the chain, so the third order gets it.
TEST_F(MeireiManagerTest, IdsComeFromTheTopAndAFreedIdIsHandedOutFirst) {
  CMeirei* first = CreateAndRegisterMeirei(0);
  CMeirei* second = CreateAndRegisterMeirei(7);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetId(), 2280);
  EXPECT_EQ(second->GetId(), 2279);
  EXPECT_EQ(Manager().Find(2279), second);

  second->Finish();  // the rules hand it to Delete
  Manager().Update();
  EXPECT_EQ(Manager().Find(2279), nullptr);
  CMeirei* third = CreateAndRegisterMeirei(1);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetId(), 2279);
}

TEST_F(MeireiManagerTest, UpdateActsOnlyAtEightAndTwentyTwo) {
  std::int32_t finished = 0;
  ScriptedTaskOrder* order = AddScripted([&](ScriptedTaskOrder&) {
    ++finished;
    return 0;
  });
  CMeirei* ending = CreateAndRegisterMeirei(0);
  ending->AddOfficer(&world_.Bushou(11));
  // Finish only queues the order. It keeps its place on the delete list, and in the order count,
  // until a pass at one of the two hours.
  ending->Finish();
  ASSERT_EQ(Manager().DeleteList().size(), 1U);

  for (std::int32_t hour : {0, 2, 4, 6, 10, 12, 14, 16, 18, 20}) {
    SetHour(hour);
    Manager().Update();
    EXPECT_EQ(order->steps, 0) << hour;
    EXPECT_EQ(Manager().DeleteList().size(), 1U) << hour;
  }
  SetHour(22);
  Manager().Update();
  // One pass does both jobs: it steps the scripted order, which ends with 0, and then deletes it
  // together with the order already waiting, so the count drops from 2 to 0.
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(Manager().DeleteList().empty());
  EXPECT_EQ(Manager().GetOrderCount(), 0);
}

TEST_F(MeireiManagerTest, AnOrderFinishedDuringThePassIsFoundUntilTheDeletePass) {
  // Ids descend, so the later order gets the lower id and is stepped first.
  ScriptedTaskOrder* watcher = nullptr;
  ScriptedTaskOrder* ending = nullptr;
  bool foundDuringPass = false;
  watcher = AddScripted([&](ScriptedTaskOrder&) {
    // Reads a pointer that is assigned only after this script is registered. That works because
    // scripts run inside Update, not at registration.
    foundDuringPass = Manager().Find(ending->GetId()) == ending;
    return 1;
  });
  ending = AddScripted([](ScriptedTaskOrder&) { return 0; });
  ASSERT_LT(ending->GetId(), watcher->GetId());
  const std::int32_t endingId = ending->GetId();

  Manager().Update();
  EXPECT_TRUE(foundDuringPass);
  EXPECT_EQ(Manager().Find(endingId), nullptr);
  EXPECT_TRUE(watcher->IsRunning());
  // Exactly one call is expected, for the order that returned 0; the watcher returned 1 and must
  // not be ended.
  EXPECT_EQ(rules_.calls, std::vector<std::string>{"EndMeirei " + std::to_string(endingId)});
}

TEST_F(MeireiManagerTest, OrdersWithoutOfficersOrFinishedAreNotStepped) {
  ScriptedTaskOrder* order = AddScripted([](ScriptedTaskOrder&) { return 1; });
  // Having no officers makes the pass skip the order but does not end it: it stays registered
  // under its id.
  order->ClearOfficers();
  Manager().Update();
  EXPECT_EQ(order->steps, 0);
  EXPECT_EQ(Manager().Find(order->GetId()), order);
  EXPECT_FALSE(order->IsFinished());
}

TEST_F(MeireiManagerTest, ADeletedOrderExpiresItsHandles) {
  CMeirei* order = CreateAndRegisterMeirei(0);
  CEntityRef ref;
  ref.SetMeirei(order);
  order->Finish();
  // The handle still resolves after Finish, because the order is alive until the delete pass; only
  // its destruction empties the handle.
  EXPECT_FALSE(ref.IsEmpty());
  Manager().Update();
  EXPECT_TRUE(ref.IsEmpty());
}

TEST_F(MeireiManagerTest, TheRegistryHoldsAtMost2281Orders) {
  for (std::int32_t i = 0; i < CMeireiManager::kIdCount; ++i)
    ASSERT_NE(CreateAndRegisterMeirei(0), nullptr) << i;
  // The 2281 ids from 2280 down to 0 are all taken, and -1 marks the end of the chain. One more
  // registration gives null, and 0 is an ordinary id.
  EXPECT_EQ(Manager().GetFreeHead(), -1);
  EXPECT_EQ(CreateAndRegisterMeirei(0), nullptr);
  EXPECT_EQ(Manager().GetOrderCount(), CMeireiManager::kIdCount);
  EXPECT_EQ(Manager().Find(0)->GetId(), 0);
}

TEST_F(MeireiManagerTest, TheFactoryMakesEachKindOfItsFamily) {
  struct KindCase {
    std::int32_t kind;
    std::int32_t family;  // 0 none (refused)
  };
  const KindCase cases[] = {{-1, 0},  {0, 29},  {1, 29},  {2, 0},   {3, 29},  {4, 29},  {5, 28},
                            {6, 28},  {7, 28},  {8, 29},  {9, 29},  {10, 29}, {11, 29}, {12, 29},
                            {13, 29}, {14, 29}, {15, 29}, {16, 29}, {17, 29}, {18, 0}};
  for (const KindCase& c : cases) {
    CMeirei* order = CreateMeirei(c.kind);
    if (c.family == 0) {
      EXPECT_EQ(order, nullptr) << c.kind;
      EXPECT_EQ(CreateAndRegisterMeirei(c.kind), nullptr) << c.kind;
      continue;
    }
    ASSERT_NE(order, nullptr) << c.kind;
    EXPECT_EQ(order->GetKind(), c.kind);
    EXPECT_TRUE(order->IsKind(c.kind));
    EXPECT_TRUE(order->IsKind(c.family));
    // The families exclude each other: a kind of family 28 must deny 29 and the reverse.
    EXPECT_FALSE(order->IsKind(c.family == 28 ? 29 : 28));
    EXPECT_EQ(order->KeepsOfficersInBase(), c.family == 29);
    EXPECT_EQ(order->GetId(), -1);
    EXPECT_FALSE(order->IsValid());
    EXPECT_EQ(CastMeirei(order, c.kind), order);
    EXPECT_EQ(CastMeirei(order, c.kind == 0 ? 1 : 0), nullptr);
    // CreateMeirei does not register, which is why the id is still -1; the caller owns the order
    // and has to delete it.
    delete order;
  }
  EXPECT_EQ(Manager().GetOrderCount(), 0);
  EXPECT_EQ(CastMeirei(nullptr, 0), nullptr);
}

TEST_F(MeireiManagerTest, TheSavedRegistryReadsBackToTheSameBytes) {
  // Kinds that act only at 8:00, so the pass at 22:00 below ends none of them.
  for (std::int32_t kind : {3, 11, 17, 16, 16, 10, 4}) {
    // The seven orders take ids 2280 down to 2274 in list order, so kind 11 has 2279, the first
    // kind 16 has 2277 and kind 10 has 2275.
    CMeirei* order = CreateAndRegisterMeirei(kind);
    order->AddOfficer(&world_.Bushou(20 + kind));
    order->SetOrigin({100 + kind, 200});
    CEntityRef target;
    target.SetBushou(&world_.Bushou(40 + kind));
    order->AddTarget(target);
    order->SetAnnounce(kind % 2 == 0);
  }
  // Two on the delete list, one id already recycled.
  Manager().Find(2279)->Finish();
  SetHour(22);
  Manager().Update();
  // Takes the id 2279 just freed, so the saved chain is no longer a plain descending run.
  // Finishing 2277 and 2275 then leaves five live orders and two on the delete list.
  CreateAndRegisterMeirei(17)->AddOfficer(&world_.Bushou(9));
  Manager().Find(2277)->Finish();
  Manager().Find(2275)->Finish();
  ASSERT_EQ(Manager().DeleteList().size(), 2U);

  const std::vector<std::uint8_t> first = Save();
  ASSERT_GE(first.size(), 4U);
  std::uint32_t marker = 0;
  std::memcpy(&marker, first.data() + first.size() - 4, 4);
  EXPECT_EQ(marker, CMeireiManager::kEndMarker);
  // Chain (2281 x 2), head, then the live count.
  std::uint32_t liveCount = 0;
  // The chain is 2281 entries of two bytes, 4562 in all, and the head takes two more, so the count
  // starts at byte 4564.
  std::memcpy(&liveCount, first.data() + 2281 * 2 + 2, 4);
  EXPECT_EQ(liveCount, 5U);

  Manager().Clear();
  ASSERT_TRUE(Load(first));
  EXPECT_EQ(Manager().GetOrderCount(), 7);
  EXPECT_EQ(Manager().LiveOrders().size(), 5U);
  ASSERT_EQ(Manager().DeleteList().size(), 2U);
  EXPECT_EQ(Manager().Find(2277)->GetKind(), 16);
  EXPECT_EQ(Manager().Find(2279)->GetKind(), 17);
  // Equal bytes show that the chain, both lists and the orders' saved fields came back in the same
  // order.
  EXPECT_EQ(Save(), first);

  // The delete list goes at the next pass at 8:00 or 22:00, not before.
  SetHour(12);
  Manager().Update();
  EXPECT_EQ(Manager().GetOrderCount(), 7);
  SetHour(22);
  Manager().Update();
  EXPECT_EQ(Manager().GetOrderCount(), 5);
  EXPECT_EQ(Manager().Find(2277), nullptr);
  EXPECT_EQ(Manager().Find(2275), nullptr);
  // The freed ids come back through the loaded chain.
  EXPECT_EQ(CreateAndRegisterMeirei(0)->GetId(), 2275);
}

TEST_F(MeireiManagerTest, ACorruptedRegistryFailsTheLoadAndLeavesItEmpty) {
  CreateAndRegisterMeirei(0)->AddOfficer(&world_.Bushou(1));
  CreateAndRegisterMeirei(7)->AddOfficer(&world_.Bushou(2));
  const std::vector<std::uint8_t> good = Save();
  // Chain, head and live count come to 4568 bytes. The first order's record follows, opening with
  // its kind and then its id, four bytes each.
  const std::size_t firstKind = 2281 * 2 + 2 + 4;
  const std::size_t firstId = firstKind + 4;
  struct Corruption {
    const char* what;
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
  };
  const Corruption cases[] = {
      {"chain entry beyond 2280", 10, {0xE9, 0x08}},  // 2281
      {"chain entry below -1", 20, {0xFE, 0xFF}},     // -2
      {"head beyond 2280", 2281 * 2, {0x00, 0x10}},   // 4096
      {"kind 2", firstKind, {2, 0, 0, 0}},
      {"kind 18", firstKind, {18, 0, 0, 0}},
      {"id beyond 2280", firstId, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"duplicate id", firstId, {0xE7, 0x08, 0, 0}},  // 2279, the second order's id
      {"live count beyond the ids", firstKind - 4, {0xFF, 0xFF, 0, 0}},
  };
  for (const Corruption& c : cases) {
    // Each case starts from the good bytes, so a failed load can come only from its own
    // corruption.
    std::vector<std::uint8_t> bytes = good;
    std::memcpy(bytes.data() + c.offset, c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(Load(bytes)) << c.what;
    EXPECT_EQ(Manager().GetOrderCount(), 0) << c.what;
    // A failed load also resets the chain to its full state, with 2280 at the head, and drops any
    // orders held before it.
    EXPECT_EQ(Manager().GetFreeHead(), 2280) << c.what;
  }
  // 100 bytes end inside the chain, before the head or any order is reached.
  std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 100);
  EXPECT_FALSE(Load(truncated));
  EXPECT_TRUE(Load(good));
  EXPECT_EQ(Manager().GetOrderCount(), 2);
}

TEST_F(MeireiManagerTest, ClearDestroysEveryOrderAndKeepsTheChain) {
  CMeirei* live = CreateAndRegisterMeirei(0);
  CMeirei* ending = CreateAndRegisterMeirei(0);
  CEntityRef a;
  a.SetMeirei(live);
  CEntityRef b;
  b.SetMeirei(ending);
  ending->Finish();
  Manager().Clear();
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(Manager().GetOrderCount(), 0);
  // Clear destroys the orders but does not put their ids back: 2280 and 2279 stay taken, so the
  // head is still 2278.
  EXPECT_EQ(Manager().GetFreeHead(), 2278);
}

TEST_F(MeireiManagerTest, AWalkGoesUpTheIdsAndMeetsAnOrderRegisteredLaterInIt) {
  // 70 orders take ids 2211..2280, across two words of the id table; the top one is freed,
  // so the first registration during the walk takes 2280 (still ahead) and the second 2210
  // (behind it).
  std::vector<CMeirei*> orders;
  for (std::int32_t i = 0; i < 70; ++i) orders.push_back(CreateAndRegisterMeirei(0));
  ASSERT_EQ(orders.back()->GetId(), 2211);
  orders.front()->Finish();
  Manager().Update();
  ASSERT_EQ(Manager().GetFreeHead(), 2280);

  std::vector<std::int32_t> visited;
  CMeirei* ahead = nullptr;
  CMeirei* behind = nullptr;
  Manager().ForEach([&](CMeirei* order) {
    visited.push_back(order->GetId());
    // Registers on the first visit only; otherwise each visit would add two more orders.
    if (ahead != nullptr) return;
    ahead = CreateAndRegisterMeirei(0);
    behind = CreateAndRegisterMeirei(0);
  });
  ASSERT_NE(ahead, nullptr);
  ASSERT_NE(behind, nullptr);
  EXPECT_EQ(ahead->GetId(), 2280);
  EXPECT_EQ(behind->GetId(), 2210);
  std::vector<std::int32_t> expected;
  for (std::int32_t id = 2211; id <= 2280; ++id) expected.push_back(id);
  EXPECT_EQ(visited, expected);
  // 69 orders were left after the top one was freed, and the walk added two. It visits 70, since
  // 2210 lies below its starting point.
  EXPECT_EQ(Manager().GetOrderCount(), 71);
  EXPECT_EQ(Manager().Find(2210), behind);
  EXPECT_EQ(Manager().GetId(behind), 2210);
}

TEST_F(MeireiManagerTest, RebindingLinksOfficersToTheirOrders) {
  CMeirei* task = CreateAndRegisterMeirei(0);
  CMeirei* away = CreateAndRegisterMeirei(7);
  task->AddOfficer(&world_.Bushou(5));
  away->AddOfficer(&world_.Bushou(6));
  Manager().RebindOfficers();
  EXPECT_EQ(world_.Bushou(5).GetMeirei(), task);
  // The kind decides the link: kind 0 is set as the officer's order, while kind 7 becomes the
  // officer's location and leaves the order link null.
  EXPECT_EQ(world_.Bushou(6).GetLocation().GetMeireiRaw(), away);
  EXPECT_EQ(world_.Bushou(6).GetMeirei(), nullptr);
}

}  // namespace

namespace {

TEST_F(MeireiManagerTest, TheEightOClockPassFlushesTheQueuedProvinceRefreshes) {
  fixtures::CountingAllocator allocator{8 * 1024 * 1024};
  RelationCache& cache = RelationCache::GetInstance();
  ASSERT_EQ(cache.Init(&allocator), 1);
  cache.Reset();
  CKuni* kuni = world_.World().GetKuni(5);
  CKyoten* base = world_.World().GetKyoten(40);
  kuni->Bases().push_back(base);
  // Cleared first, so that a set flag later can come only from the flush, which marks the bases of
  // the queued province.
  base->SetRefreshPending(false);
  cache.QueueKuniRefresh(kuni);

  SetHour(10);
  Manager().Update();
  EXPECT_EQ(cache.KuniRefreshQueue().Count(), 1);
  EXPECT_FALSE(base->IsRefreshPending());
  SetHour(8);
  Manager().Update();
  EXPECT_EQ(cache.KuniRefreshQueue().Count(), 0);
  EXPECT_TRUE(base->IsRefreshPending());
  // The cache is a singleton and outlives the test, while its allocator is a local, so it has to
  // be released before the allocator goes away.
  cache.Release();
}

}  // namespace
