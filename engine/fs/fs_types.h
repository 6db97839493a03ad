// Records and codes of the engine file system: the setup record, result codes, request
// states, open flags, file times and information, and the user-file function table.
#pragma once

#include <cstdint>

namespace obgl {

// Setup flags of S_FS_SETUP.
enum class FsSetupFlag : uint32_t {
  DiscDevice = 0x1,
  HddDevice = 0x2,
  NwDevice = 0x4,
  SlashStyle = 0x10000,
  MountCurrentDrive = 0x20000,
  AllowNativePaths = 0x40000,
  BlockCache = 0x80000,
  PageCache = 0x100000,
};
constexpr uint32_t operator+(FsSetupFlag flag) { return static_cast<uint32_t>(flag); }

struct S_FS_SETUP {
  int32_t flags = 0;
  int32_t entryCount = 0;
  int32_t mountCount = 0;
  int32_t threadPriority = 0;  // -2..2
  int32_t blockCacheBytes = 0;
  int32_t pageCacheEntries = 0;
};

// Results of the file system: 0 or one of these negative codes.
enum class FsError : int32_t {
  Ok = 0,
  BadArgument = -1,
  AlreadyHasFileSystem = -2,
  AlreadyInitialised = -3,
  NoFreeMount = -4,
  NoFreeSlot = -5,
  Unresolved = -6,
  AliasInUse = -7,
  Busy = -8,
  NothingToCancel = -9,
  NoDevice = -10,
  AlreadyOpen = -11,
  NotInitialised = -12,
  NoCurrentDirectory = -13,
  Internal = -14,
  BufferTooSmall = -15,
  InvalidHandle = -16,
  ThreadFailed = -17,
  WrongKind = -18,
  NotOpen = -19,
  Cancelled = -20,
  ShortTransfer = -21,
  NotReadable = -22,
  NotWritable = -23,
  NoMoreEntries = -24,
  System = -28,
  AlreadyExists = -34,
};
constexpr int32_t operator+(FsError error) { return static_cast<int32_t>(error); }

// States of a request slot.
enum class FsState : int32_t {
  Idle = 0,
  Ready = 1,
  Opening = 2,
  Closing = 3,
  Reading = 4,
  Writing = 5,
  Flushing = 6,
  Cancelling = 7,
  Failed = 8,
};
constexpr int32_t operator+(FsState state) { return static_cast<int32_t>(state); }

// Open flags of OpenFile, OpenSubFile and FindFirst.
enum class FsOpen : uint32_t {
  Read = 0x1,
  Write = 0x2,
  ReadWrite = 0x3,
  AccessMask = 0x3,
  Create = 0x4,
  Keep = 0x8,
  BlockCache = 0x40,
  PageCache = 0x80,
  NativePath = 0x1000,
  MountsOnly = 0x2000,
};
constexpr uint32_t operator+(FsOpen flag) { return static_cast<uint32_t>(flag); }

// Media codes reported in file information.
enum class FsMedia : int32_t { Nw = 0, Hdd = 2, Disc = 4 };

// Local time with one-second precision.
struct S_FS_DATETIME {
  uint16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint8_t reserved = 0;
};
static_assert(sizeof(S_FS_DATETIME) == 8);

struct S_FS_FILE_INFO {
  int32_t type = 0;  // 1 file, 2 directory
  int32_t media = 0;
  uint64_t size = 0;
  S_FS_DATETIME creation;
  S_FS_DATETIME lastWrite;
  S_FS_DATETIME lastAccess;
  char name[1024] = {};
};

// Storage provided by the caller: every function gets back the context given at open.
struct S_FS_USER_FILE_FUNCS {
  int32_t media = 0;  // 0..4; 3 Nw device, 4 Disc device, 0..2 Hdd device
  int32_t reserved = 0;
  uint64_t readFirstChunk = 0;  // 0 keeps the device's value
  uint64_t readNextChunk = 0;
  uint64_t writeFirstChunk = 0;
  uint64_t writeNextChunk = 0;
  int32_t readSliceLimit = 0;  // 0 or less keeps the device's value
  int32_t writeSliceLimit = 0;
  int32_t (*open)(const char* name, uint32_t openFlags, uint64_t* id, void* context) = nullptr;
  void (*close)(uint64_t id, void* context) = nullptr;
  int32_t (*read)(uint64_t id, void* buffer, uint64_t bytes, uint64_t* bytesRead,
                  void* context) = nullptr;
  int32_t (*write)(uint64_t id, const void* buffer, uint64_t bytes, uint64_t* bytesWritten,
                   void* context) = nullptr;
  int32_t (*seek)(uint64_t id, uint64_t offset, int32_t origin, uint64_t* newPosition,
                  void* context) = nullptr;
  int32_t (*getSize)(uint64_t id, uint64_t* size, void* context) = nullptr;
  int32_t (*getTimes)(uint64_t id, S_FS_DATETIME* creation, S_FS_DATETIME* lastWrite,
                      S_FS_DATETIME* lastAccess, void* context) = nullptr;
  int32_t (*flush)(uint64_t id, void* context) = nullptr;
};

}  // namespace obgl
