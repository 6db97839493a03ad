// The particle manager table: one shared instance, registration in the lowest free slot,
// lookups that answer null outside the table, and the busy counter's idle wait.
#include "engine/effect/effect_particle_manager_table.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

#include "engine/core/system.h"
#include "fixtures/effect/effect_pool.h"

namespace obgl {
namespace effect_particle_manager_table_test {

// Distinct addresses stand for effects; the table never calls them.
std::array<uint8_t, 300> g_effects;
// The index must stay below 300, the size of g_effects. The tests reach 256, which gives 257
// distinct pointers, one more than the table's 256 slots.
CEffect* Effect(int i) { return reinterpret_cast<CEffect*>(&g_effects[static_cast<size_t>(i)]); }

class ManagerTableTest : public ::testing::Test {
 protected:
  // The fixture holds one reference for the whole test, so a table exists before the test body
  // runs.
  void SetUp() override {
    table_ = CEffectParticleManagerTable::GetInstance(memory_.Allocator());
    ASSERT_NE(table_, nullptr);
  }
  // GoogleTest runs this even after a fatal failure in SetUp, hence the null check. Release drops
  // the fixture's own reference; a test that takes a further one must give it back itself, or
  // Current() stays non-null here and the table's memory still counts as live.
  void TearDown() override {
    if (table_ != nullptr) table_->Release();
    EXPECT_EQ(CEffectParticleManagerTable::Current(), nullptr);
    EXPECT_EQ(memory_.LiveBlocks(), 0);
  }
  fixtures::EffectPool memory_;
  CEffectParticleManagerTable* table_ = nullptr;
};

TEST_F(ManagerTableTest, OneInstanceIsSharedByReference) {
  // A null allocator is enough here because the table already exists: the call adds a reference,
  // taking the count from 1 to 2.
  CEffectParticleManagerTable* again = CEffectParticleManagerTable::GetInstance(nullptr);
  EXPECT_EQ(again, table_);
  EXPECT_EQ(table_->GetRefCount(), 2);
  again->Release();
  EXPECT_EQ(CEffectParticleManagerTable::Current(), table_);
}

TEST_F(ManagerTableTest, RegisteringTwiceGivesTheSameSlot) {
  EXPECT_EQ(table_->Register(Effect(0)), 0);
  EXPECT_EQ(table_->Register(Effect(1)), 1);
  EXPECT_EQ(table_->Register(Effect(0)), 0);
  EXPECT_EQ(table_->Find(Effect(1)), 1);
  EXPECT_EQ(table_->Get(1), Effect(1));
}

TEST_F(ManagerTableTest, AFullTableRefusesAndChangesNothing) {
  for (int i = 0; i < 256; ++i) ASSERT_EQ(table_->Register(Effect(i)), i);
  EXPECT_EQ(table_->Register(Effect(256)), -1);
  EXPECT_EQ(table_->Find(Effect(256)), -1);
  // With no empty slot left, null is refused as well; in a table with room it gets a slot number.
  EXPECT_EQ(table_->Register(nullptr), -1);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(table_->Get(i), Effect(i));
}

TEST_F(ManagerTableTest, AFreedSlotIsTakenNext) {
  for (int i = 0; i < 6; ++i) table_->Register(Effect(i));
  table_->Unregister(Effect(3));
  EXPECT_EQ(table_->Get(3), nullptr);
  EXPECT_EQ(table_->Find(Effect(3)), -1);
  // Slots 0 to 2, 4 and 5 are still taken, so the hole at 3 comes before the untouched slot 6.
  EXPECT_EQ(table_->Register(Effect(10)), 3);
  // A null effect takes the lowest empty slot and leaves it empty.
  EXPECT_EQ(table_->Register(nullptr), 6);
  EXPECT_EQ(table_->Get(6), nullptr);
  table_->Unregister(nullptr);
  table_->Unregister(Effect(99));
  // Empty slots hold null, yet a search for null must not report one of them as a match.
  EXPECT_EQ(table_->Find(nullptr), -1);
}

TEST_F(ManagerTableTest, GetOutsideTheTableIsNull) {
  table_->Register(Effect(0));
  constexpr int32_t kOutside[] = {-1, 256, 1000, INT32_MIN, INT32_MAX};
  for (int32_t index : kOutside) EXPECT_EQ(table_->Get(index), nullptr) << index;
}

TEST_F(ManagerTableTest, WaitIdleReturnsAtOnceWhenIdleAndAfterTheLastWorkerLeaves) {
  EXPECT_EQ(table_->BusyCount(), 0);
  table_->WaitIdle();
  // Two entries are needed to show that the first LeaveBusy, which takes the count from 2 to 1,
  // does not end the wait.
  table_->EnterBusy();
  table_->EnterBusy();
  EXPECT_EQ(table_->BusyCount(), 2);
  std::atomic<bool> released{false};
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    table_->LeaveBusy();
    // The flag is set between the two leaves, so a wait that ended at count 1 could find it still
    // false.
    released = true;
    table_->LeaveBusy();
  });
  table_->WaitIdle();
  EXPECT_TRUE(released.load());
  EXPECT_EQ(table_->BusyCount(), 0);
  // The worker uses locals of this test by reference, and destroying a thread that is still
  // joinable ends the process, so it is joined before they go out of scope.
  worker.join();
}

TEST(ManagerTable, NoAllocatorAndNoSystemGivesNoTable) {
  if (CDX9System::Get() != nullptr) GTEST_SKIP() << "an engine system gives a default allocator";
  EXPECT_EQ(CEffectParticleManagerTable::GetInstance(nullptr), nullptr);
}

}  // namespace effect_particle_manager_table_test
}  // namespace obgl
