// CDataFileLoader: opens the eight resource archives once, keeps their entry tables, and
// loads a file by global id (0..2,426), or a named loose file, into one shared 57 MiB load
// buffer; files that carry the codec magic are decompressed on the way. Long-lived users
// can hold up to two reserved regions at the start of that buffer; loads go behind them.
//
// A loaded file stays valid until the next load: callers copy what they keep. Loads and
// region changes come from one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CFileObject;

class CDataFileLoader {
 public:
  static constexpr size_t kLoadBufferSize = 59768832;  // 57 MiB
  static constexpr size_t kWorkPoolSize = 40960;

  // Opens the archives under "host:"; false (the loader not ready) when the buffers
  // cannot be had, an archive does not open, does not start with "LINK", its entry table
  // does not fit the work pool or the file, or an entry's data reaches past the file's end.
  // A failing archive gives *error (when not null) as "<path>: <reason>" (missing, too
  // short, bad index entry N, ...). Named files load whenever the buffer exists.
  static bool Init(std::string* error = nullptr);
  // Closes the archives and frees the buffers.
  static void Shutdown();
  // Shutdown, then the loader object goes.
  static void Destroy();
  // The archives are open and their tables in memory.
  static bool IsReady();
  // Sum of the archives' entry counts.
  static uint32_t TotalEntries();

  // The whole entry, raw.
  static bool LoadFile(uint32_t id, void** data, uint32_t* size);
  // size bytes from offset inside the entry (cut at the entry's end).
  static bool LoadFilePart(uint32_t id, uint32_t offset, uint32_t size, void** data,
                           uint32_t* size_out);
  // As ReadArchiveEntry, then decompressed when the data is a codec block; the result
  // lies directly behind the raw bytes.
  static bool LoadFileUnpacked(uint32_t id, uint32_t offset, uint32_t size, bool whole, void** data,
                               uint32_t* sizeOut, int32_t* ioError);
  // A loose file by name, whole; false when it is larger than the free area.
  static bool LoadNamedFile(const std::string& path, void** data, uint32_t* size);
  static bool LoadNamedFilePart(const std::string& path, uint32_t offset, uint32_t size,
                                void** data, uint32_t* sizeOut);
  static bool LoadNamedFileUnpacked(const std::string& path, uint32_t offset, uint32_t size,
                                    bool whole, void** data, uint32_t* sizeOut, int32_t* ioError);

  // Names other parts of the game use.
  static bool LoadFileByName(const std::string& path, void** data, uint32_t* size) {
    return LoadNamedFile(path, data, size);
  }
  static void* AllocWork(uint32_t length, uint32_t owner);

  // The entry's archive record (first unit, size); false for an unknown id.
  static bool GetEntry(uint32_t id, uint32_t* offsetInArchive, uint32_t* size);
};

// Archive and index of a global id; outputs untouched when no archive holds it.
void MapFileId(uint32_t id, int32_t* archive, uint32_t* index);

// A file by global id as the lines that tell it name it: "<the archive's real path> file
// <id> (entry <index>)", or "file <id> (in no archive)".
std::string DescribeArchiveFile(uint32_t id);
// Why a whole load of id failed: the archives are not open, the id lies beyond its
// archive's index, its entry is empty (the file is absent), it is larger than the load
// buffer's free area, or else its bytes could not be read.
std::string DescribeLoadFault(uint32_t id);

// Reads an entry into the free area. I/O error 1 for a failed seek or read, 0 for an
// unknown id, an empty entry or a request that does not fit; out values are set only on
// success.
bool ReadArchiveEntry(uint32_t id, uint32_t offset, uint32_t size, bool whole, void** data,
                      uint32_t* sizeOut, int32_t* ioError);

// A zeroed region at the start of the load buffer, behind the regions already held; null
// without a buffer, with both regions held, or when it does not fit.
void* ReserveRegion(uint32_t length, uint32_t owner);
// Zeroes and gives back a region; space is reclaimed from the top (region 0 released while
// region 1 is held stays reserved until region 1 goes). Other pointers are ignored.
void ReleaseRegion(void* region);
// The free area when it holds size bytes, else null.
void* GetFreeArea(uint32_t size);
bool HasReservedRegions();
// Appends "host:" and the archive's path.
void BuildArchivePath(std::string& path, int32_t archive);

inline void* TakeScratchBlock(uint32_t length, uint32_t owner) {
  return ReserveRegion(length, owner);
}
inline void ReturnScratchBlock(void* block) { ReleaseRegion(block); }
inline void* CDataFileLoader::AllocWork(uint32_t length, uint32_t owner) {
  return ReserveRegion(length, owner);
}
