// The engine system object: creation in place and from an allocator, sharing, the shutdown
// callbacks and the current-directory mount.
#include "engine/core/system.h"
#include "tests/engine/core/aligned_block.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/fs/file_system.h"
#include "platform/fs/drives.h"

namespace obgl {
namespace {

using testing::kSixMiB;
// The setup most tests here use to get a system with a file system. Its null pointer names no
// system to share, so creation needs memory of its own.
constexpr S_SYSTEM_PARAM kGameParam{{0x40002, 20, 3, 1, 0, 0}, nullptr};

using testing::AlignedBlock;
using testing::MakeAlignedBlock;

TEST(System, SecondCreateInPlaceSharesTheFirstAndLeavesItsBlockAlone) {
  AlignedBlock first = MakeAlignedBlock(kSixMiB);
  AlignedBlock second = MakeAlignedBlock(kSixMiB);
  // A known pattern makes a write into the second block visible afterwards.
  std::memset(second.get(), 0xAB, kSixMiB);
  CDX9System* a = CDX9System::CreateInPlace(first.get(), kSixMiB, &kGameParam);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetRefCount(), 1);
  // The object sits in the last bytes of the block; the rest is the system pool.
  EXPECT_GT(reinterpret_cast<uint8_t*>(a), first.get() + kSixMiB - 2 * sizeof(CDX9System));
  EXPECT_NE(a->GetFileSystem(), nullptr);
  // While a system exists, creation returns that one with one more reference, so each successful
  // call needs its own Release.
  CDX9System* b = CDX9System::CreateInPlace(second.get(), kSixMiB, &kGameParam);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->GetRefCount(), 2);
  // The fatal assertion stops at the first changed byte instead of reporting millions of them.
  for (size_t i = 0; i < kSixMiB; ++i) ASSERT_EQ(second.get()[i], 0xAB) << i;
  EXPECT_EQ(b->Release(), 1);
  EXPECT_EQ(CDX9System::Get(), a);
  EXPECT_EQ(a->Release(), 0);
  EXPECT_EQ(CDX9System::Get(), nullptr);
}

// Records the run order in a vector shared by the callbacks and looks the system up through Get,
// which checks that it can still be reached during shutdown.
class RecordingCallBack final : public CSystemCallBack {
 public:
  RecordingCallBack(int id, std::vector<int>* order) : id_(id), order_(order) {}
  void Run() override {
    const CDX9System* system = CDX9System::Get();
    fileSystemAlive_ = system != nullptr && system->GetFileSystem() != nullptr;
    order_->push_back(id_);
  }
  // Starts false, so a callback that was not run fails the final check as well.
  bool fileSystemAlive_ = false;

 private:
  int id_;
  std::vector<int>* order_;
};

TEST(System, ParametersCanNameASystemToShare) {
  AlignedBlock block = MakeAlignedBlock(kSixMiB);
  CDX9System* system = CDX9System::CreateInPlace(block.get(), kSixMiB, &kGameParam);
  ASSERT_NE(system, nullptr);
  // With a system named here the null allocator is accepted, because nothing new is created: the
  // call adds a reference to the named system, and two releases are needed.
  const S_SYSTEM_PARAM share{{0, 0, 0, 0, 0, 0}, system};
  EXPECT_EQ(CDX9System::Create(nullptr, &share), system);
  EXPECT_EQ(system->GetRefCount(), 2);
  EXPECT_TRUE(system->IsSafe());
  system->Release();
  EXPECT_EQ(system->Release(), 0);
}

TEST(System, FinalReleaseRunsCallBacksNewestFirstBeforeTheFileSystemGoes) {
  AlignedBlock block = MakeAlignedBlock(kSixMiB);
  CDX9System* system = CDX9System::CreateInPlace(block.get(), kSixMiB, &kGameParam);
  ASSERT_NE(system, nullptr);
  std::vector<int> order;
  // Registered by address, so these objects must live until the last Release has run them.
  RecordingCallBack one(1, &order), two(2, &order), three(3, &order);
  // Registration returns the callback that was newest until then, null for the first one.
  EXPECT_EQ(system->RegisterCallBack(&one), nullptr);
  EXPECT_EQ(system->RegisterCallBack(&two), &one);
  EXPECT_EQ(system->RegisterCallBack(&three), &two);
  // The count goes from 1 to 2 and back to 1, showing that a release which is not the last runs no
  // callback.
  system->AddRef();
  system->Release();
  EXPECT_TRUE(order.empty());
  system->Release();
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
  EXPECT_TRUE(one.fileSystemAlive_ && two.fileSystemAlive_ && three.fileSystemAlive_);
}

TEST(System, CreateRefusesAnAllocatorThatIsNotThreadSafe) {
  AlignedBlock block = MakeAlignedBlock(1u << 20);
  CMemoryAllocator plain;
  ASSERT_TRUE(plain.Initialize(block.get(), 1u << 20, 4, 4, 16));
  EXPECT_EQ(CDX9System::Create(&plain, &kGameParam), nullptr);
  EXPECT_EQ(CDX9System::Get(), nullptr);
  // The refusal must come before anything is taken from the allocator, or the pool would be left
  // with a used block.
  EXPECT_EQ(plain.GetUsedSize(), 0u);
  EXPECT_EQ(CDX9System::Create(nullptr, &kGameParam), nullptr);
}

TEST(System, CreateFromSafeAllocatorGivesEverythingBackAtTheEnd) {
  AlignedBlock block = MakeAlignedBlock(4u << 20);
  CSafeMemoryAllocator pool;
  ASSERT_TRUE(pool.Initialize(block.get(), 4u << 20, 4, 4, 16));
  CDX9System* system = CDX9System::Create(&pool, &kGameParam);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->GetDefaultAllocator(), &pool);
  // Tag 2 marks what the system takes from the pool: more than its own size, since it allocates
  // further blocks besides the object.
  EXPECT_GT(pool.GetUsedSizeByTag(2), sizeof(CDX9System));
  EXPECT_EQ(system->Release(), 0);
  // The pool belongs to the caller and outlives the system, so an empty pool proves that the
  // release returned every block.
  EXPECT_EQ(pool.GetUsedSize(), 0u);
}

TEST(System, NoFileSystemWithoutSetupFlags) {
  AlignedBlock block = MakeAlignedBlock(kSixMiB);
  const S_SYSTEM_PARAM bare{{0, 0, 0, 0, 0, 0}, nullptr};
  CDX9System* system = CDX9System::CreateInPlace(block.get(), kSixMiB, &bare);
  ASSERT_NE(system, nullptr);
  // Creation succeeds without a file system, so code that may run with such a setup has to check
  // this pointer for null.
  EXPECT_EQ(system->GetFileSystem(), nullptr);
  EXPECT_EQ(system->Release(), 0);
}

TEST(System, TooSmallBlockOrBadSetupCreatesNothing) {
  AlignedBlock block = MakeAlignedBlock(kSixMiB);
  // A block of exactly the object's size leaves no bytes for the system pool.
  EXPECT_EQ(CDX9System::CreateInPlace(block.get(), sizeof(CDX9System), &kGameParam), nullptr);
  // Differs from kGameParam in one flag bit, 0x2, and that is enough for creation to fail.
  const S_SYSTEM_PARAM noDevice{{0x40000, 20, 3, 1, 0, 0}, nullptr};
  EXPECT_EQ(CDX9System::CreateInPlace(block.get(), kSixMiB, &noDevice), nullptr);
  EXPECT_EQ(CDX9System::Get(), nullptr);
}

TEST(System, CounterAdvancesAtItsFrequency) {
  AlignedBlock block = MakeAlignedBlock(kSixMiB);
  CDX9System* system = CDX9System::CreateInPlace(block.get(), kSixMiB, &kGameParam);
  ASSERT_NE(system, nullptr);
  EXPECT_GT(system->GetCounterFrequency(), 0);
  if (!system->HasHighResolutionCounter()) {
    // The fallback counts 1000 ticks a second, so one tick is a millisecond.
    EXPECT_EQ(system->GetCounterFrequency(), 1000);
  }
  const int64_t a = GetEngineTicks();
  const int64_t b = GetEngineTicks();
  // Equality is allowed because two quick reads can fall within the same tick.
  EXPECT_LE(a, b);
  system->Release();
  // Without a system the tick count is 0, so an interval must not span the system's end.
  EXPECT_EQ(GetEngineTicks(), 0);
}

// The current directory D:\x becomes the file system's current directory, written /D\x in
// the slash-rooted style.
TEST(System, CurrentDirectoryIsMountedInEitherStyle) {
  // The process id keeps test programs running at the same time out of each other's directories.
  const auto root =
      std::filesystem::temp_directory_path() / ("hz_core_cwd_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "x");
  ASSERT_TRUE(plat::fs::MapDrive('D', root.string()));
  // The current directory belongs to the whole process, so it is saved here for the tests that run
  // later.
  std::string previous;
  plat::fs::GetCurrentDirectory(&previous);
  ASSERT_EQ(plat::fs::SetCurrentDirectory("D:\\x"), plat::os::SysError::Success);
  AlignedBlock block = MakeAlignedBlock(kSixMiB);
  char text[256];
  for (const bool slash : {false, true}) {
    // Bit 0x10000 selects the slash-rooted style: 0x20002 yields D:/x, and 0x30002 yields /D/x.
    const int32_t flags = 0x20002 | (slash ? 0x10000 : 0);
    const S_SYSTEM_PARAM param{{flags, 8, 1, 0, 0, 0}, nullptr};
    CDX9System* system = CDX9System::CreateInPlace(block.get(), kSixMiB, &param);
    ASSERT_NE(system, nullptr);
    const int32_t n = system->GetFileSystem()->GetCurrentDirectory(text, sizeof text);
    EXPECT_GT(n, 0);
    EXPECT_STREQ(text, slash ? "/D/x" : "D:/x");
    // Must be the final release. A system still alive would be shared by the next pass, which
    // would then see the first style again.
    system->Release();
  }
  // Undone in reverse order: leave the mapped directory, unmap the drive, then delete the tree
  // behind it.
  plat::fs::SetCurrentDirectory(previous);
  plat::fs::UnmapDrive('D');
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace obgl
