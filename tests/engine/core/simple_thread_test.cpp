// Engine threads and critical sections made by the system object.
#include "engine/core/simple_thread.h"
#include "tests/engine/core/aligned_block.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "engine/core/system.h"
#include "platform/os/sync.h"

namespace obgl {
namespace {

using testing::kSixMiB;
// Without setup flags the system comes up without a file system; the null pointer names no
// existing system to share.
constexpr S_SYSTEM_PARAM kBare{{0, 0, 0, 0, 0, 0}, nullptr};
int32_t kFive = 5;

// Gives each test its own system and the used size just after creation. Tests compare with that
// baseline to see that thread and section objects were given back.
struct SystemFixture : ::testing::Test {
  void SetUp() override {
    block.reset(static_cast<uint8_t*>(std::aligned_alloc(64, kSixMiB)));
    system = CDX9System::CreateInPlace(block.get(), kSixMiB, &kBare);
    ASSERT_NE(system, nullptr);
    baseline = system->GetSystemAllocator().GetUsedSize();
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when SetUp failed fatally, hence the null check. The release
    // comes before the block member is destroyed, because the system lives inside that block.
    if (system != nullptr) system->Release();
  }
  testing::AlignedBlock block;
  CDX9System* system = nullptr;
  size_t baseline = 0;
};

using SimpleThread = SystemFixture;

TEST_F(SimpleThread, ExitCodeIsTheProcedureResult) {
  CDX9SimpleThread* thread =
      system->CreateThread([](CDX9SimpleThread*, void* arg) { return *static_cast<int32_t*>(arg); },
                           &kFive, 0, 3, 0, "worker");
  ASSERT_NE(thread, nullptr);
  EXPECT_STREQ(thread->GetName(), "worker");
  thread->Start();
  EXPECT_EQ(thread->WaitForExit(), 5);
  // Zero means the test held the last reference: once WaitForExit has returned, the thread no
  // longer keeps one of its own.
  EXPECT_EQ(thread->Release(), 0);
  EXPECT_EQ(system->GetSystemAllocator().GetUsedSize(), baseline);
}

// A two-way handshake: `running` tells the test that the procedure has been entered, and `proceed`
// keeps it there until the test has made its checks.
struct Gate {
  plat::os::HANDLE running = plat::os::CreateEvent(true, false);
  plat::os::HANDLE proceed = plat::os::CreateEvent(true, false);
  ~Gate() {
    plat::os::CloseHandle(running);
    plat::os::CloseHandle(proceed);
  }
};

TEST_F(SimpleThread, HolderReleasingEarlyLeavesObjectUntilProcedureReturns) {
  // Lives on the test's stack while the thread uses it, so the test must not return before the
  // procedure is through with it.
  Gate gate;
  CDX9SimpleThread* thread = system->CreateThread(
      [](CDX9SimpleThread*, void* arg) {
        auto* g = static_cast<Gate*>(arg);
        plat::os::SetEvent(g->running);
        plat::os::WaitForSingleObject(g->proceed, plat::os::INFINITE);
        return int32_t{0};
      },
      &gate, 0, 3, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(thread->GetName(), nullptr);
  thread->Start();
  plat::os::WaitForSingleObject(gate.running, plat::os::INFINITE);
  // The remaining reference belongs to the running thread. From here on the test must not touch
  // `thread`, which may be freed as soon as the gate opens.
  EXPECT_EQ(thread->Release(), 1);
  EXPECT_GT(system->GetSystemAllocator().GetUsedSize(), baseline);
  plat::os::SetEvent(gate.proceed);
  // The thread's own release frees the object once the procedure has returned.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // With its reference gone the test has nothing to wait on, so it polls the used size. The
  // deadline turns a leak into a failed expectation instead of an endless loop.
  while (system->GetSystemAllocator().GetUsedSize() != baseline &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  EXPECT_EQ(system->GetSystemAllocator().GetUsedSize(), baseline);
}

TEST_F(SimpleThread, StopIsCooperative) {
  CDX9SimpleThread* thread = system->CreateThread(
      [](CDX9SimpleThread*, void*) {
        while (!CDX9SimpleThread::StopRequested()) std::this_thread::yield();
        return int32_t{7};
      },
      nullptr, 0, 0, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  thread->Start();
  // The request may arrive before the procedure reaches its loop. It has to be remembered, or the
  // loop would not end and WaitForExit would hang.
  thread->RequestStop();
  EXPECT_EQ(thread->WaitForExit(), 7);
  thread->Release();
}

TEST_F(SimpleThread, PriorityIndexOutsideTheTableIsRefused) {
  auto proc = [](CDX9SimpleThread*, void*) { return int32_t{0}; };
  // Valid indices are 0 to 6, so 7 and -1 lie just outside; the loop below tries both ends.
  EXPECT_EQ(system->CreateThread(proc, nullptr, 0, 7, 0, nullptr), nullptr);
  EXPECT_EQ(system->CreateThread(proc, nullptr, 0, -1, 0, nullptr), nullptr);
  EXPECT_EQ(system->CreateThread(nullptr, nullptr, 0, 3, 0, nullptr), nullptr);
  EXPECT_EQ(system->GetSystemAllocator().GetUsedSize(), baseline);
  for (const int index : {0, 6}) {
    CDX9SimpleThread* thread = system->CreateThread(proc, nullptr, 0, index, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    thread->Start();
    EXPECT_EQ(thread->WaitForExit(), 0);
    thread->Release();
  }
}

TEST_F(SimpleThread, CriticalSectionLivesUntilItsLastRelease) {
  CDX9CriticalSection* section = system->CreateCriticalSection();
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->GetRefCount(), 1);
  {
    // The allocator takes its own reference, and the count of 2 shows it. Scope order matters: the
    // lock is dropped first, then the allocator gives its reference back.
    CExclusiveSafeMemoryAllocator exclusive(section);
    EXPECT_EQ(section->GetRefCount(), 2);
    {
      CScopedLock lock(true, section);
      section->Enter();  // recursive
      section->Leave();
    }
  }
  EXPECT_EQ(section->GetRefCount(), 1);
  EXPECT_EQ(section->Release(), 0);
  EXPECT_EQ(system->GetSystemAllocator().GetUsedSize(), baseline);
}

}  // namespace
}  // namespace obgl
