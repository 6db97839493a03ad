// The engine file system: creation limits, paths and mounts, handles, the device scheduling,
// cancellation, windows, and refusal of bad input.
#include "engine/fs/file_system.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "tests/engine/fs/fs_test_support.h"

namespace obgl {
namespace {

using fstest::FsFixture;
using fstest::RandomBytes;

// The plus sign turns the enum value into a plain number, so that flags can be combined with | and
// results compared with integers.
constexpr uint32_t kRead = +FsOpen::Read;

// Each refused setup changes one value of the good one, so the refusal can be traced to that
// value.
TEST(FileSystemCreation, RefusesBadSetupsAndShortBlocks) {
  const S_FS_SETUP good{0x40002, 20, 3, 1, 0, 0};
  const size_t need = CFileSystem::GetRequiredSize(good);
  // The 64 spare bytes let a later call start one byte into the block and still have the required
  // size behind it.
  std::vector<uint8_t> block(need + 64);
  // Starts as a non-null address that is never used, so the null checks below prove that a failed
  // creation clears the pointer.
  CFileSystem* fs = reinterpret_cast<CFileSystem*>(&block);
  EXPECT_EQ(CFileSystem::CreateInBlock(&fs, {0x40000, 20, 3, 1, 0, 0}, block.data(), need),
            +FsError::BadArgument);
  EXPECT_EQ(fs, nullptr);
  EXPECT_EQ(CFileSystem::CreateInBlock(&fs, {0x40002, 20, 3, 3, 0, 0}, block.data(), need),
            +FsError::BadArgument);
  EXPECT_EQ(CFileSystem::CreateInBlock(&fs, {0x40002, 0, 3, 1, 0, 0}, block.data(), need),
            +FsError::BadArgument);
  EXPECT_EQ(CFileSystem::CreateInBlock(&fs, good, block.data(), need - 1), +FsError::BadArgument);
  EXPECT_EQ(fs, nullptr);
  EXPECT_EQ(CFileSystem::CreateInBlock(nullptr, good, block.data(), need), +FsError::BadArgument);
  // An odd start address with exactly the required size must do, so that size includes the room
  // needed to align the object to 64 bytes.
  ASSERT_EQ(CFileSystem::CreateInBlock(&fs, good, block.data() + 1, need), 0);
  ASSERT_NE(fs, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(fs) % 64, 0u);
  // Destroying returns the address the caller passed in and not the aligned object, so the caller
  // can free its block.
  EXPECT_EQ(CFileSystem::DestroyInBlock(fs), block.data() + 1);
  EXPECT_EQ(CFileSystem::DestroyInBlock(nullptr), nullptr);
}

using FileSystem = FsFixture;

TEST_F(FileSystem, AliasIgnoresCaseAndBothRootFormsNameOneFile) {
  const auto bytes = RandomBytes(3u << 20, 1);
  folder_.Write("RES_ZV/res_else.bin", bytes);
  char a[1024];
  char b[1024];
  ASSERT_EQ(fs_->GetNativePath("host:RES_ZV/res_else.bin", a, sizeof a), 0);
  ASSERT_EQ(fs_->GetNativePath("HOST:/RES_ZV/res_else.bin", b, sizeof b), 0);
  EXPECT_STREQ(a, b);
  EXPECT_NE(std::string(a).find("\\RES_ZV\\res_else.bin"), std::string::npos);

  uint64_t h1 = 0;
  uint64_t h2 = 0;
  ASSERT_EQ(fs_->OpenFile("host:RES_ZV/res_else.bin", kRead, 2, &h1, 0, false), 0);
  // Differs from the first open in alias case, in the slash after the colon and in the case of the
  // path.
  ASSERT_EQ(fs_->OpenFile("HOST:/res_zv/RES_ELSE.BIN", kRead, 2, &h2, 0, false), 0);
  EXPECT_EQ(fs_->GetSize(h1), bytes.size());
  EXPECT_EQ(fs_->GetSize(h2), bytes.size());

  // A 3 MiB read queued without waiting, then waited for, returns the file's bytes.
  std::vector<uint8_t> got(bytes.size());
  uint64_t queued = 0;
  ASSERT_EQ(fs_->Read(h1, got.data(), got.size(), &queued, true), 0);
  // The count is known as soon as the request is queued, before the bytes have arrived.
  EXPECT_EQ(queued, bytes.size());
  int32_t state = -1;
  ASSERT_EQ(fs_->Wait(h1, &state), 0);
  EXPECT_EQ(state, +FsState::Ready);
  EXPECT_TRUE(got == bytes);
  EXPECT_EQ(fs_->Tell(h1), bytes.size());

  S_FS_FILE_INFO info;
  ASSERT_EQ(fs_->GetFileInfo(h2, &info), 0);
  // The name keeps the alias as it was mounted and the rest of the path as the caller spelled it.
  EXPECT_STREQ(info.name, "host:/res_zv/RES_ELSE.BIN");
  EXPECT_EQ(info.media, static_cast<int32_t>(FsMedia::Hdd));
  EXPECT_EQ(fs_->CloseFile(&h1, false), 0);
  // A finished close sets the caller's handle to 0.
  EXPECT_EQ(h1, 0u);
  EXPECT_EQ(fs_->CloseFile(&h2, false), 0);
}

TEST_F(FileSystem, PathsThatClimbOrDoubleSeparatorsAreRefused) {
  char out[1024];
  // One step up cancels "a"; the second would leave the mount's root.
  EXPECT_EQ(fs_->GetNativePath("host:a/../../b", out, sizeof out), +FsError::Unresolved);
  EXPECT_EQ(fs_->GetNativePath("host:a//b", out, sizeof out), +FsError::Unresolved);
  EXPECT_EQ(fs_->GetNativePath("nosuch:a", out, sizeof out), +FsError::Unresolved);
  EXPECT_EQ(fs_->GetNativePath("\\\\server\\share\\a", out, sizeof out), +FsError::Unresolved);
  // A single dot is dropped and the trailing separator is kept.
  ASSERT_EQ(fs_->GetNativePath("host:a/./b/", out, sizeof out), 0);
  EXPECT_NE(std::string(out).find("\\a\\b\\"), std::string::npos);
  // This climb ends at the root and not above it, so it is allowed.
  ASSERT_EQ(fs_->GetNativePath("host:a/../c", out, sizeof out), 0);
  EXPECT_EQ(std::string(out).substr(std::string(out).size() - 2), "\\c");
  const std::string longPath = "host:" + std::string(2000, 'x');
  EXPECT_EQ(fs_->GetNativePath(longPath.c_str(), out, sizeof out), +FsError::BufferTooSmall);
  uint64_t h = 0;
  EXPECT_EQ(fs_->OpenFile(longPath.c_str(), kRead | +FsOpen::MountsOnly, 2, &h, 0, false),
            +FsError::BufferTooSmall);
  // Without 0x2000 the path is tried as a native path, which does not resolve either.
  EXPECT_EQ(fs_->OpenFile(longPath.c_str(), kRead, 2, &h, 0, false), +FsError::Unresolved);
  EXPECT_EQ(fs_->GetNativePath("host:a", out, 4), +FsError::BufferTooSmall);
}

TEST_F(FileSystem, MountRules) {
  EXPECT_EQ(fs_->Mount(folder_.Path().c_str(), "h", 0), +FsError::BadArgument);
  // Aliases are compared without case, so this one collides with "host:".
  EXPECT_EQ(fs_->Mount(folder_.Path().c_str(), "HoSt:", 0), +FsError::AliasInUse);
  EXPECT_EQ(fs_->Mount(folder_.Path().c_str(), "bad alias", 0), +FsError::BadArgument);
  EXPECT_EQ(fs_->Mount("relative", "data:", 0), +FsError::Unresolved);
  EXPECT_EQ(fs_->Mount("AB:\\x", "data:", 0), +FsError::NoFreeMount);
  // Unmounting an alias that was never mounted counts as success.
  EXPECT_EQ(fs_->Unmount("never:"), 0);
  EXPECT_EQ(fs_->GetMountCount(), 1);
  char name[16];
  ASSERT_EQ(fs_->GetMountName(0, name, sizeof name), 0);
  EXPECT_STREQ(name, "host:");
  // "host:" needs six bytes with its terminating zero, so five is one too few.
  EXPECT_EQ(fs_->GetMountName(0, name, 5), +FsError::BufferTooSmall);
  EXPECT_EQ(fs_->GetMountName(1, name, sizeof name), +FsError::BadArgument);
  // The first mount became current: paths without an alias use it.
  folder_.Write("sub/f.txt", {1, 2, 3});
  uint64_t h = 0;
  ASSERT_EQ(fs_->SetCurrentDirectory("host:sub"), 0);
  char cwd[64];
  // The result is the length without the terminating zero: "host:/sub" has nine characters.
  EXPECT_EQ(fs_->GetCurrentDirectory(cwd, sizeof cwd), 9);
  EXPECT_STREQ(cwd, "host:/sub");
  ASSERT_EQ(fs_->OpenFile("f.txt", kRead, 2, &h, 0, false), 0);
  EXPECT_EQ(fs_->GetSize(h), 3u);
  // A mount with an open handle cannot go.
  EXPECT_EQ(fs_->Unmount("host:"), +FsError::Busy);
  EXPECT_EQ(fs_->CloseFile(&h, false), 0);
  // With the handle closed the mount can go, and it takes the current directory with it. A path
  // without an alias then has nothing to resolve against.
  EXPECT_EQ(fs_->Unmount("HOST:"), 0);
  EXPECT_EQ(fs_->GetCurrentDirectory(cwd, sizeof cwd), +FsError::NoCurrentDirectory);
  EXPECT_EQ(fs_->OpenFile("f.txt", kRead | +FsOpen::MountsOnly, 2, &h, 0, false),
            +FsError::Unresolved);
}

TEST_F(FileSystem, ClosedHandleStaysInvalidAfterItsSlotIsReused) {
  folder_.Write("a.bin", RandomBytes(100, 2));
  folder_.Write("b.bin", RandomBytes(200, 3));
  uint64_t a = 0;
  ASSERT_EQ(fs_->OpenFile("host:a.bin", kRead, 2, &a, 0, false), 0);
  // CloseFile clears the variable it is given, so the old value is saved first.
  const uint64_t stale = a;
  ASSERT_EQ(fs_->CloseFile(&a, false), 0);
  uint64_t b = 0;
  ASSERT_EQ(fs_->OpenFile("host:b.bin", kRead, 2, &b, 0, false), 0);
  // The second file may take the slot that was just freed, yet its handle must differ, or the old
  // handle would reach the new file.
  EXPECT_NE(b, stale);
  uint8_t buffer[16];
  uint64_t queued = 0;
  uint64_t position = 0;
  uint64_t copy = stale;
  S_FS_FILE_INFO info;
  EXPECT_EQ(fs_->Read(stale, buffer, 16, &queued, false), +FsError::InvalidHandle);
  EXPECT_EQ(fs_->Seek(stale, 0, 0, &position, false), +FsError::InvalidHandle);
  EXPECT_EQ(fs_->GetFileInfo(stale, &info), +FsError::InvalidHandle);
  EXPECT_EQ(fs_->Cancel(stale, false), +FsError::InvalidHandle);
  EXPECT_EQ(fs_->CloseFile(&copy, false), +FsError::InvalidHandle);
  EXPECT_EQ(fs_->Wait(stale, nullptr), +FsError::InvalidHandle);
  // These queries return a value and not an error code, so a dead handle gives fixed defaults.
  EXPECT_EQ(fs_->GetStatus(stale, nullptr), 0);
  EXPECT_EQ(fs_->GetPriority(stale), 2);
  EXPECT_EQ(fs_->Tell(stale), 0u);
  // None of the refused calls may have touched the file now open.
  EXPECT_EQ(fs_->GetSize(b), 200u);
  EXPECT_EQ(fs_->CloseFile(&b, false), 0);
}

TEST_F(FileSystem, GarbageHandlesNeverReachOutsideTheTable) {
  // The two composed values vary the part above bit 24 and the part below it separately, so a
  // wrong value in either part has to be noticed.
  const uint64_t garbage[] = {0,
                              1,
                              0xFFFFFFFFFFFFFFFFull,
                              0x7FFFFFFF00000000ull,
                              (uint64_t{21} << 24) | 1,
                              (uint64_t{1} << 24) | 12345,
                              0xDEADBEEFCAFEBABEull};
  uint8_t buffer[8];
  uint64_t out = 0;
  S_FS_FILE_INFO info;
  for (const uint64_t h : garbage) {
    // CloseFind takes a pointer it may write through, so it gets a copy and the array stays
    // constant.
    uint64_t copy = h;
    EXPECT_EQ(fs_->Read(h, buffer, 8, &out, false), +FsError::InvalidHandle);
    EXPECT_EQ(fs_->Write(h, buffer, 8, &out, false), +FsError::InvalidHandle);
    EXPECT_EQ(fs_->Seek(h, 0, 0, &out, false), +FsError::InvalidHandle);
    EXPECT_EQ(fs_->Flush(h, false), +FsError::InvalidHandle);
    EXPECT_EQ(fs_->GetFileInfo(h, &info), +FsError::InvalidHandle);
    EXPECT_EQ(fs_->OpenSubFile(h, 0, 1, kRead, 2, &out), +FsError::InvalidHandle);
    EXPECT_EQ(fs_->FindNext(h, &info, false), +FsError::InvalidHandle);
    EXPECT_EQ(fs_->CloseFind(&copy, false), +FsError::InvalidHandle);
    EXPECT_EQ(fs_->SetPriority(h, 3), +FsError::InvalidHandle);
    EXPECT_EQ(fs_->ClearError(h), +FsError::InvalidHandle);
    EXPECT_EQ(fs_->AbortFile(h), +FsError::InvalidHandle);
    EXPECT_EQ(fs_->GetStatus(h, nullptr), 0);
    EXPECT_EQ(fs_->LockHandle(h), 0);
    EXPECT_EQ(fs_->GetOpenFlags(h), 0u);
  }
}

TEST_F(FileSystem, WindowsAndPositions) {
  folder_.Write("w.bin", RandomBytes(120, 4));
  uint64_t parent = 0;
  ASSERT_EQ(fs_->OpenFile("host:w.bin", kRead, 2, &parent, 0, false), 0);
  uint64_t window = 0;
  // 50 + 100 is 150, past the end of the 120-byte file. The later 20 + 100 ends exactly at 120 and
  // fits.
  EXPECT_EQ(fs_->OpenSubFile(parent, 50, 100, kRead, 2, &window), +FsError::BadArgument);
  // The range is valid here, so the refusal comes from asking for write access.
  EXPECT_EQ(fs_->OpenSubFile(parent, 20, 100, +FsOpen::ReadWrite, 2, &window),
            +FsError::NotWritable);
  EXPECT_EQ(fs_->OpenSubFile(parent, 20, 100, 0, 2, &window), +FsError::BadArgument);
  ASSERT_EQ(fs_->OpenSubFile(parent, 20, 100, kRead, 2, &window), 0);
  EXPECT_EQ(fs_->GetSize(window), 100u);
  // A window uses its parent's file, so it is ready without waiting for an open.
  EXPECT_EQ(fs_->GetStatus(window, nullptr), +FsState::Ready);
  std::vector<uint8_t> buffer(200);
  uint64_t queued = 0;
  ASSERT_EQ(fs_->Read(window, buffer.data(), 200, &queued, false), 0);
  // The request for 200 bytes is cut to the window's 100.
  EXPECT_EQ(queued, 100u);
  const auto bytes = folder_.Read("w.bin");
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 100, bytes.begin() + 20));
  EXPECT_EQ(fs_->Tell(window), 100u);
  ASSERT_EQ(fs_->ReadAt(window, 0, buffer.data(), 10, &queued, false), 0);
  // ReadAt reads at the given offset but still advances the position by the bytes transferred: 100
  // + 10.
  EXPECT_EQ(fs_->Tell(window), 110u);
  // A window of a window stays inside its parent.
  uint64_t inner = 0;
  // 90 + 20 would fit the file but passes the 100 bytes of the parent window.
  EXPECT_EQ(fs_->OpenSubFile(window, 90, 20, kRead, 2, &inner), +FsError::BadArgument);
  // Offsets add up: 20 for the outer window and 10 for this one put its first byte at 30 in the
  // file.
  ASSERT_EQ(fs_->OpenSubFile(window, 10, 20, kRead, 2, &inner), 0);
  ASSERT_EQ(fs_->Read(inner, buffer.data(), 20, &queued, false), 0);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 20, bytes.begin() + 30));
  S_FS_FILE_INFO info;
  ASSERT_EQ(fs_->GetFileInfo(inner, &info), 0);
  // Windows carry no name of their own.
  EXPECT_STREQ(info.name, "");
  // Closing the parent keeps the native file open for the windows.
  EXPECT_EQ(fs_->CloseFile(&parent, false), 0);
  ASSERT_EQ(fs_->ReadAt(inner, 0, buffer.data(), 5, &queued, false), 0);
  EXPECT_EQ(fs_->CloseFile(&inner, false), 0);
  EXPECT_EQ(fs_->CloseFile(&window, false), 0);
}

TEST_F(FileSystem, WindowNeedsAReadOnlyParent) {
  folder_.Write("rw.bin", RandomBytes(64, 5));
  uint64_t parent = 0;
  ASSERT_EQ(fs_->OpenFile("host:rw.bin", +FsOpen::ReadWrite, 2, &parent, 0, false), 0);
  uint64_t window = 0;
  // The range fits and reading was asked for, so the parent's write access alone causes the
  // refusal.
  EXPECT_EQ(fs_->OpenSubFile(parent, 0, 10, kRead, 2, &window), +FsError::NotReadable);
  EXPECT_EQ(fs_->CloseFile(&parent, false), 0);
}

TEST_F(FileSystem, MissingFileTakesNoSlot) {
  uint64_t h = 0;
  EXPECT_EQ(fs_->OpenFile("host:missing.bin", kRead, 2, &h, 0, false), +FsError::System);
  EXPECT_EQ(h, 0u);
  // No file of this name was written, yet the error is BadArgument: the flags are checked before
  // the file is looked for.
  EXPECT_EQ(fs_->OpenFile("host:x.bin", 0, 2, &h, 0, false), +FsError::BadArgument);
  // Create makes a missing file but not a missing folder.
  EXPECT_EQ(fs_->OpenFile("host:nofolder/x.bin", +FsOpen::Write | +FsOpen::Create, 2, &h, 0, false),
            +FsError::System);
  folder_.Write("f.bin", {1});
  // A priority outside 0..7 cannot be queued: the open fails and leaves no slot behind.
  EXPECT_EQ(fs_->OpenFile("host:f.bin", kRead, 9, &h, 0, false), +FsError::Internal);
  // Twenty handles fill the table. If one of the failed opens above had kept its slot, an open in
  // this loop would fail.
  std::vector<uint64_t> handles(20);
  for (auto& handle : handles)
    ASSERT_EQ(fs_->OpenFile("host:f.bin", kRead, 2, &handle, 0, false), 0);
  uint64_t extra = 0;
  // The table is full, so the twenty-first open is refused.
  EXPECT_EQ(fs_->OpenFile("host:f.bin", kRead, 2, &extra, 0, false), +FsError::NoFreeSlot);
  for (auto& handle : handles) EXPECT_EQ(fs_->CloseFile(&handle, false), 0);
}

TEST_F(FileSystem, WriteCreateKeepAndSeek) {
  uint64_t h = 0;
  ASSERT_EQ(fs_->OpenFile("host:out.bin", +FsOpen::ReadWrite | +FsOpen::Create, 2, &h, 0, false),
            0);
  EXPECT_EQ(fs_->GetSize(h), 0u);
  const auto bytes = RandomBytes(1500000, 6);
  uint64_t queued = 0;
  ASSERT_EQ(fs_->Write(h, bytes.data(), bytes.size(), &queued, false), 0);
  EXPECT_EQ(queued, bytes.size());
  EXPECT_EQ(fs_->GetSize(h), bytes.size());
  EXPECT_EQ(fs_->Flush(h, false), 0);
  uint64_t position = 0;
  // Origin 1 counts from the current position, which the write left at the end of the file.
  EXPECT_EQ(fs_->Seek(h, -10, 1, &position, false), 0);
  EXPECT_EQ(position, bytes.size() - 10);
  // Origin 2 counts from the end. With false the target is held to the file size; the next call
  // passes true and may go 10 bytes past it.
  EXPECT_EQ(fs_->Seek(h, 10, 2, &position, false), 0);
  EXPECT_EQ(position, bytes.size());
  EXPECT_EQ(fs_->Seek(h, 10, 2, &position, true), 0);
  EXPECT_EQ(position, bytes.size() + 10);
  // Origin 0 counts from the start, and a target below zero becomes zero. Values above 2 are
  // refused.
  EXPECT_EQ(fs_->Seek(h, -5, 0, &position, false), 0);
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(fs_->Seek(h, 0, 3, &position, false), +FsError::BadArgument);
  // Reading at the end transfers nothing and completes.
  uint8_t byte = 0;
  ASSERT_EQ(fs_->ReadAt(h, bytes.size(), &byte, 1, &queued, false), 0);
  EXPECT_EQ(queued, 0u);
  // Closing an Hdd file without waiting writes the handle back while the close is queued.
  uint64_t closing = h;
  ASSERT_EQ(fs_->CloseFile(&closing, true), 0);
  EXPECT_EQ(closing, h);
  int32_t state = 0;
  // The result is not checked: if the close has already finished, the handle is invalid by now.
  // Either way the close is over when Wait returns.
  fs_->Wait(h, &state);
  EXPECT_EQ(fs_->GetStatus(h, nullptr), 0);
  EXPECT_EQ(fs_->Wait(h, &state), +FsError::InvalidHandle);
  // The seek past the end wrote nothing, so it must not have lengthened the file.
  EXPECT_TRUE(folder_.Read("out.bin") == bytes);
  // Create with keep opens the existing file at its size; create alone empties it.
  ASSERT_EQ(fs_->OpenFile("host:out.bin", +FsOpen::Write | +FsOpen::Create | +FsOpen::Keep, 2, &h,
                          0, false),
            0);
  EXPECT_EQ(fs_->GetSize(h), bytes.size());
  // This handle was opened for writing alone, so reading is refused.
  EXPECT_EQ(fs_->Read(h, &byte, 1, &queued, false), +FsError::NotReadable);
  EXPECT_EQ(fs_->CloseFile(&h, false), 0);
  ASSERT_EQ(fs_->OpenFile("host:out.bin", +FsOpen::Write | +FsOpen::Create, 2, &h, 0, false), 0);
  EXPECT_EQ(fs_->GetSize(h), 0u);
  EXPECT_EQ(fs_->CloseFile(&h, false), 0);
  EXPECT_TRUE(folder_.Read("out.bin").empty());
}

TEST_F(FileSystem, TruncatedFileFailsTheReadAndClosesTheNativeFile) {
  const auto path = folder_.Write("t.bin", RandomBytes(1000, 7));
  uint64_t h = 0;
  ASSERT_EQ(fs_->OpenFile("host:t.bin", kRead, 2, &h, 0, false), 0);
  // The file shrinks behind the open handle. The size taken at opening is still 1000, so the read
  // below is not cut short in advance and runs out of data after 100 bytes.
  std::filesystem::resize_file(path, 100);
  std::vector<uint8_t> buffer(1000);
  uint64_t queued = 0;
  EXPECT_EQ(fs_->ReadAt(h, 0, buffer.data(), 1000, &queued, false), +FsError::ShortTransfer);
  int32_t error = 0;
  EXPECT_EQ(fs_->GetStatus(h, &error), +FsState::Failed);
  EXPECT_EQ(error, +FsError::ShortTransfer);
  // A failed handle answers further reads with its stored error until ClearError is called.
  EXPECT_EQ(fs_->Read(h, buffer.data(), 10, &queued, false), +FsError::ShortTransfer);
  EXPECT_EQ(fs_->ClearError(h), 0);
  // Clearing the error does not reopen the native file, which the failure closed, so the read
  // fails with another error.
  EXPECT_EQ(fs_->Read(h, buffer.data(), 10, &queued, false), +FsError::System);
  EXPECT_EQ(fs_->CloseFile(&h, false), 0);
}

// Records the handle of every chunk transferred and can hold the transferring thread
// after a given chunk.
class ChunkLog {
 public:
  // Runs on the thread that moves the data, once for a chunk, with the ChunkLog as context. While
  // it is held, the wait gives up the mutex, so the test thread can still call the other methods.
  static void Hook(void* context, uint64_t handle, uint64_t) {
    auto* self = static_cast<ChunkLog*>(context);
    std::unique_lock<std::mutex> lock(self->mutex_);
    self->handles_.push_back(handle);
    // The chunk just recorded is counted, so the size is at least 1 here and a pauseAt_ of 0 never
    // holds the thread.
    if (self->handles_.size() == self->pauseAt_) {
      self->paused_ = true;
      self->changed_.notify_all();
      self->changed_.wait(lock, [self] { return self->released_; });
      // Uses up the release; otherwise the next pause would end at once.
      self->released_ = false;
    }
  }
  // The hook tests for equality, so the chunk number must be set before that many chunks have been
  // recorded.
  void PauseAt(size_t chunk) {
    std::lock_guard<std::mutex> lock(mutex_);
    pauseAt_ = chunk;
  }
  void WaitPaused() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return paused_; });
  }
  // Call it while the thread is held, after WaitPaused; a release given earlier would let the next
  // pause slip through. Clearing paused_ here makes a following WaitPaused wait for the new pause
  // and not see the old one.
  void Resume(size_t nextPause) {
    std::lock_guard<std::mutex> lock(mutex_);
    pauseAt_ = nextPause;
    paused_ = false;
    released_ = true;
    changed_.notify_all();
  }
  // Returns a copy, so the caller can examine it without holding the lock.
  std::vector<uint64_t> Handles() {
    std::lock_guard<std::mutex> lock(mutex_);
    return handles_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<uint64_t> handles_;
  size_t pauseAt_ = 0;
  bool paused_ = false;
  bool released_ = false;
};

// Chunks are 512 KiB: 16 MiB makes 32 chunks for a and for b, and 1 MiB makes 2 for c, 66
// together. The hook's pauses fix the moment at which each request joins the queue, which makes
// the order repeatable.
TEST_F(FileSystem, EqualPrioritiesAlternateEveryTenChunksAndHigherGoesFirst) {
  const std::vector<uint8_t> big(16u << 20, 0x11);
  folder_.Write("a.bin", big);
  folder_.Write("b.bin", big);
  folder_.Write("c.bin", std::vector<uint8_t>(1u << 20, 0x22));
  uint64_t a = 0, b = 0, c = 0;
  ASSERT_EQ(fs_->OpenFile("host:a.bin", kRead, 2, &a, 0, false), 0);
  ASSERT_EQ(fs_->OpenFile("host:b.bin", kRead, 2, &b, 0, false), 0);
  ASSERT_EQ(fs_->OpenFile("host:c.bin", kRead, 5, &c, 0, false), 0);
  ChunkLog log;
  // Holding the device after one chunk guarantees that b is queued while a is still being served.
  log.PauseAt(1);
  fs_->SetTransferHook(&ChunkLog::Hook, &log);
  std::vector<uint8_t> bufA(big.size()), bufB(big.size()), bufC(1u << 20);
  uint64_t queued = 0;
  ASSERT_EQ(fs_->Read(a, bufA.data(), bufA.size(), &queued, true), 0);
  log.WaitPaused();
  ASSERT_EQ(fs_->Read(b, bufB.data(), bufB.size(), &queued, true), 0);
  // By the next pause a has had ten chunks, b ten and a five more, so c arrives in the middle of a
  // turn.
  log.Resume(25);
  log.WaitPaused();
  ASSERT_EQ(fs_->Read(c, bufC.data(), bufC.size(), &queued, true), 0);
  log.Resume(0);
  int32_t state = 0;
  for (const uint64_t h : {a, b, c}) {
    ASSERT_EQ(fs_->Wait(h, &state), 0);
    EXPECT_EQ(state, +FsState::Ready);
  }
  // The hook holds a pointer to the local log, so it is removed before the log goes away.
  fs_->SetTransferHook(nullptr, nullptr);
  const std::vector<uint64_t> chunks = log.Handles();
  ASSERT_EQ(chunks.size(), 66u);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(chunks[i], a) << i;
  for (size_t i = 10; i < 20; ++i) EXPECT_EQ(chunks[i], b) << i;
  for (size_t i = 20; i < 25; ++i) EXPECT_EQ(chunks[i], a) << i;
  // The higher priority takes over at the next chunk boundary and does not wait for the turn of
  // ten to end.
  EXPECT_EQ(chunks[25], c);
  EXPECT_EQ(chunks[26], c);
  // After the interruption a gets a full new turn of ten and not just the five it had left.
  for (size_t i = 27; i < 37; ++i) EXPECT_EQ(chunks[i], a) << i;
  EXPECT_EQ(chunks[37], b);
  EXPECT_EQ(std::count(chunks.begin(), chunks.end(), a), 32);
  EXPECT_EQ(std::count(chunks.begin(), chunks.end(), b), 32);
  EXPECT_TRUE(bufA == big);
  for (auto* h : {&a, &b, &c}) EXPECT_EQ(fs_->CloseFile(h, false), 0);
}

// A blocking read on an idle device starts at once and ends in whole chunks; a blocking read
// asked for while the device serves another request waits its turn by priority.
TEST_F(FileSystem, BlockingReadsKeepChunksAndTurns) {
  // 2 MiB is four chunks of 512 KiB.
  const std::vector<uint8_t> bytes = RandomBytes(2u << 20, 7);
  folder_.Write("a.bin", bytes);
  folder_.Write("b.bin", std::vector<uint8_t>(1u << 20, 0x66));
  uint64_t a = 0, b = 0;
  ASSERT_EQ(fs_->OpenFile("host:a.bin", kRead, 2, &a, 0, false), 0);
  ASSERT_EQ(fs_->OpenFile("host:b.bin", kRead, 5, &b, 0, false), 0);
  ChunkLog log;
  fs_->SetTransferHook(&ChunkLog::Hook, &log);
  std::vector<uint8_t> bufA(bytes.size()), bufB(1u << 20);
  uint64_t queued = 0;
  ASSERT_EQ(fs_->Read(a, bufA.data(), bufA.size(), &queued, false), 0);
  EXPECT_TRUE(bufA == bytes);
  EXPECT_EQ(log.Handles(), std::vector<uint64_t>(4, a));
  // Rewinds for the second read. The position result is optional, so null is accepted.
  ASSERT_EQ(fs_->Seek(a, 0, 0, nullptr, false), 0);

  // The log already holds four chunks, so the fifth is the first one of the second read.
  log.PauseAt(5);
  ASSERT_EQ(fs_->Read(a, bufA.data(), bufA.size(), &queued, true), 0);
  log.WaitPaused();
  // Starts at 1 so that a read that never ran is not taken for success, which is 0.
  int32_t readB = 1;
  // A blocking read needs its own thread: the device is held in the hook until this thread calls
  // Resume.
  std::thread reader([&] { readB = fs_->Read(b, bufB.data(), bufB.size(), &queued, false); });
  // Resuming before b is in the queue would let a run on, and the order below would depend on
  // timing.
  while (fs_->GetStatus(b, nullptr) != +FsState::Reading) {}
  log.Resume(0);
  reader.join();
  EXPECT_EQ(readB, 0);
  ASSERT_EQ(fs_->Wait(a, nullptr), 0);
  fs_->SetTransferHook(nullptr, nullptr);
  const std::vector<uint64_t> chunks = log.Handles();
  // Four chunks of the first read, one of the second, then both chunks of b with its higher
  // priority 5, and the three that a still had to do.
  const std::vector<uint64_t> expected{a, a, a, a, a, b, b, a, a, a};
  EXPECT_EQ(chunks, expected);
  EXPECT_TRUE(bufB == std::vector<uint8_t>(1u << 20, 0x66));
  EXPECT_EQ(fs_->CloseFile(&a, false), 0);
  EXPECT_EQ(fs_->CloseFile(&b, false), 0);
}

TEST_F(FileSystem, PriorityChangedWhileQueuedMovesTheRequest) {
  const std::vector<uint8_t> bytes(2u << 20, 0x55);
  folder_.Write("a.bin", bytes);
  folder_.Write("b.bin", bytes);
  uint64_t a = 0, b = 0;
  ASSERT_EQ(fs_->OpenFile("host:a.bin", kRead, 2, &a, 0, false), 0);
  ASSERT_EQ(fs_->OpenFile("host:b.bin", kRead, 2, &b, 0, false), 0);
  ChunkLog log;
  log.PauseAt(1);
  fs_->SetTransferHook(&ChunkLog::Hook, &log);
  std::vector<uint8_t> bufA(bytes.size()), bufB(bytes.size());
  uint64_t queued = 0;
  ASSERT_EQ(fs_->Read(a, bufA.data(), bufA.size(), &queued, true), 0);
  log.WaitPaused();
  ASSERT_EQ(fs_->Read(b, bufB.data(), bufB.size(), &queued, true), 0);
  // Both files were opened at priority 2, so b would have waited: the four chunks of a fit within
  // its turn of ten.
  ASSERT_EQ(fs_->SetPriority(b, 6), 0);
  log.Resume(0);
  ASSERT_EQ(fs_->Wait(a, nullptr), 0);
  ASSERT_EQ(fs_->Wait(b, nullptr), 0);
  fs_->SetTransferHook(nullptr, nullptr);
  const std::vector<uint64_t> chunks = log.Handles();
  ASSERT_EQ(chunks.size(), 8u);
  // One chunk had passed when b was raised. All four of b follow, then the last three of a.
  EXPECT_EQ(chunks[0], a);
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(chunks[i], b) << i;
  for (size_t i = 5; i < 8; ++i) EXPECT_EQ(chunks[i], a) << i;
  EXPECT_EQ(fs_->CloseFile(&a, false), 0);
  EXPECT_EQ(fs_->CloseFile(&b, false), 0);
}

TEST_F(FileSystem, CancelEndsAPendingReadAndRefusesAReadyHandle) {
  folder_.Write("big.bin", std::vector<uint8_t>(4u << 20, 0x33));
  uint64_t h = 0;
  ASSERT_EQ(fs_->OpenFile("host:big.bin", kRead, 2, &h, 0, false), 0);
  // A freshly opened handle is ready and has no request to end.
  EXPECT_EQ(fs_->Cancel(h, false), +FsError::NothingToCancel);
  // Priorities run from 0 to 7, so 8 and -1 are the nearest values outside.
  EXPECT_EQ(fs_->SetPriority(h, 8), +FsError::BadArgument);
  EXPECT_EQ(fs_->SetPriority(h, -1), +FsError::BadArgument);
  EXPECT_EQ(fs_->SetPriority(h, 4), 0);
  EXPECT_EQ(fs_->GetPriority(h), 4);
  ChunkLog log;
  log.PauseAt(1);
  fs_->SetTransferHook(&ChunkLog::Hook, &log);
  std::vector<uint8_t> buffer(4u << 20);
  uint64_t queued = 0;
  ASSERT_EQ(fs_->Read(h, buffer.data(), buffer.size(), &queued, true), 0);
  log.WaitPaused();
  EXPECT_EQ(fs_->GetStatus(h, nullptr), +FsState::Reading);
  // The position moves by the whole request when it is queued, although one chunk has arrived so
  // far.
  EXPECT_EQ(fs_->Tell(h), buffer.size());
  uint64_t copy = h;
  // A handle with a pending request can be neither closed nor read again.
  EXPECT_EQ(fs_->CloseFile(&copy, false), +FsError::Busy);
  EXPECT_EQ(fs_->Read(h, buffer.data(), 1, &queued, false), +FsError::Busy);
  // Passing true returns without waiting. The transfer is held in the hook until Resume below, so
  // this thread must not wait for it here.
  EXPECT_EQ(fs_->Cancel(h, true), 0);
  log.Resume(0);
  int32_t state = 0;
  // Wait itself succeeds; that the request failed is told by the state.
  ASSERT_EQ(fs_->Wait(h, &state), 0);
  EXPECT_EQ(state, +FsState::Failed);
  int32_t error = 0;
  EXPECT_EQ(fs_->GetStatus(h, &error), +FsState::Failed);
  EXPECT_EQ(error, +FsError::Cancelled);
  EXPECT_EQ(fs_->Cancel(h, false), +FsError::NothingToCancel);
  fs_->SetTransferHook(nullptr, nullptr);
  // AbortFile gives up the handle even in its failed state, and its status is 0 afterwards.
  EXPECT_EQ(fs_->AbortFile(h), 0);
  EXPECT_EQ(fs_->GetStatus(h, nullptr), 0);
}

TEST_F(FileSystem, CallerProvidedFiles) {
  // Passed as the context and handed back as the last argument of the callbacks, which cannot
  // capture it.
  struct Memory {
    std::vector<uint8_t> data = std::vector<uint8_t>(300, 0);
    int closes = 0;
  } memory;
  for (size_t i = 0; i < memory.data.size(); ++i) memory.data[i] = static_cast<uint8_t>(i);
  S_FS_USER_FILE_FUNCS f;
  f.media = 1;
  f.readFirstChunk = 64;
  f.readNextChunk = 64;
  // The id chosen here identifies the file in later callbacks. Captureless lambdas convert to the
  // plain function pointers that the structure holds.
  f.open = [](const char*, uint32_t, uint64_t* id, void*) {
    *id = 7;
    return int32_t{0};
  };
  f.close = [](uint64_t, void* context) { ++static_cast<Memory*>(context)->closes; };
  f.read = [](uint64_t, void* buffer, uint64_t bytes, uint64_t* got, void*) {
    std::memset(buffer, 0, bytes);
    *got = bytes;
    return int32_t{0};
  };
  f.seek = [](uint64_t, uint64_t offset, int32_t, uint64_t* now, void*) {
    *now = offset;
    return int32_t{0};
  };
  f.getSize = [](uint64_t, uint64_t* size, void* context) {
    *size = static_cast<Memory*>(context)->data.size();
    return int32_t{0};
  };
  f.getTimes = [](uint64_t, S_FS_DATETIME*, S_FS_DATETIME*, S_FS_DATETIME*, void*) {
    return int32_t{0};
  };
  uint64_t h = 0;
  ASSERT_EQ(fs_->OpenUserFile("memory", kRead, 2, &f, &memory, &h, false), 0);
  EXPECT_EQ(fs_->GetSize(h), 300u);
  // Filled with 0xFF so that a zero in the last byte proves the callback's data reached the end of
  // the buffer.
  std::vector<uint8_t> buffer(300, 0xFF);
  uint64_t queued = 0;
  ASSERT_EQ(fs_->Read(h, buffer.data(), 300, &queued, false), 0);
  EXPECT_EQ(queued, 300u);
  EXPECT_EQ(buffer[299], 0);
  S_FS_FILE_INFO info;
  ASSERT_EQ(fs_->GetFileInfo(h, &info), 0);
  EXPECT_STREQ(info.name, "memory");
  EXPECT_EQ(info.media, 1);
  EXPECT_EQ(fs_->CloseFile(&h, false), 0);
  // Closing the handle must call the close function exactly once, or the caller's own clean-up
  // would be missed or repeated.
  EXPECT_EQ(memory.closes, 1);
  // The functions are unchanged, so the media value is the one cause of the refusal.
  f.media = 9;
  EXPECT_EQ(fs_->OpenUserFile("memory", kRead, 2, &f, &memory, &h, false), +FsError::BadArgument);
}

// The file system is released while a read is under way and its handle is still open. The log and
// the buffer are locals that outlive the release, as the remaining chunks still use both.
TEST_F(FileSystem, ShutdownFinishesQueuedRequests) {
  folder_.Write("s.bin", std::vector<uint8_t>(2u << 20, 0x44));
  uint64_t h = 0;
  ASSERT_EQ(fs_->OpenFile("host:s.bin", kRead, 2, &h, 0, false), 0);
  ChunkLog log;
  log.PauseAt(1);
  fs_->SetTransferHook(&ChunkLog::Hook, &log);
  std::vector<uint8_t> buffer(2u << 20);
  uint64_t queued = 0;
  ASSERT_EQ(fs_->Read(h, buffer.data(), buffer.size(), &queued, true), 0);
  // One of four chunks is done here, so three are left when the release begins.
  log.WaitPaused();
  log.Resume(0);
  system_->Release();
  // Cleared so that the released system is not used again through this pointer.
  system_ = nullptr;
  EXPECT_EQ(CDX9System::Get(), nullptr);
}

}  // namespace
}  // namespace obgl
