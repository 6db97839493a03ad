// The resource archives and the shared load buffer.
#include "lib/owinsys/archive/data_file_loader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/owinsys/archive/archive_format.h"
#include "lib/owinsys/codec/lwc_codec.h"
#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/system/game_heap.h"

namespace {

// Opens the resource archives, keeps their entry tables in memory and loads entries or named files
// into one shared buffer. Init must succeed before archive entries can be read; a global id is
// then mapped to an archive and a table entry, and the bytes are read to the free pointer. Results
// are not owned by the caller and last until the next load or region change reuses the space.
// ReserveRegion sets aside the front of the buffer so that loads land behind it. File objects and
// tables live in a second block, the work pool, which Shutdown frees as a whole.
constexpr size_t kPoolAlignment = 16;

// The loader object: copies of the archive headers (entry tables included), the open
// archive files, and the total entry count.
struct LoaderObject {
  // Both arrays are indexed by archive number and lie in the work pool, as do the tables and file
  // objects they point to; Shutdown therefore clears them before it frees the pool.
  uint8_t** headers;
  CFileObject** files;
  uint32_t total;
};

struct Region {
  uint8_t* start = nullptr;
  uint32_t length = 0;
};

// Process-wide loader state.
struct LoaderState {
  LoaderObject* loader = nullptr;
  uint8_t* loadBuffer = nullptr;
  // While the buffer exists, freePointer + freeSize is its end; whatever moves one must change the
  // other.
  uint8_t* freePointer = nullptr;
  size_t freeSize = 0;
  // Filled from the front and never given back piece by piece; workUsed is the end of the last
  // piece.
  uint8_t* workPool = nullptr;
  size_t workUsed = 0;
  // Regions lie one after the other from the start of the buffer. A slot with a null start but a
  // length is a released region below one still held, and its space stays counted.
  Region regions[2];
  int regionCount = 0;
  uint32_t owner = 0;
  // Has the file objects of a failed Init too, which the loader's own array never receives.
  CFileObject* opened[link_archive::kArchiveCount] = {};
};

LoaderState& State() {
  static LoaderState state;
  return state;
}

// Null when the pool is absent or the piece does not fit. Checking start first keeps the
// subtraction from wrapping.
void* TakeFromPool(size_t size) {
  LoaderState& s = State();
  // Rounds up to the next multiple of 16: with 20 bytes used, the next piece starts at 32.
  size_t start = (s.workUsed + kPoolAlignment - 1) & ~(kPoolAlignment - 1);
  if (s.workPool == nullptr || start > CDataFileLoader::kWorkPoolSize ||
      size > CDataFileLoader::kWorkPoolSize - start)
    return nullptr;
  s.workUsed = start + size;
  return s.workPool + start;
}

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: 4C 49 4E 4B
// gives 0x4B4E494C.
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool ReadU32(CFileObject& file, uint32_t& value) {
  uint8_t bytes[4];
  if (file.Read(bytes, 4) != 4) return false;
  value = Le32(bytes);
  return true;
}

// Why archive i did not open: "<path>: <reason>".
void DescribeArchiveFault(const std::string& path, const std::string& reason, std::string* error) {
  if (error) *error = ResolveGameFileName(path) + ": " + reason;
}

// The first entry of a table whose data reaches past the end of the file, or -1. Sizes and
// ends are computed in 64 bits so that no entry wraps around.
int64_t FirstEntryPastTheEnd(const uint8_t* header, uint32_t count, int64_t fileSize) {
  const uint64_t unit = Le32(header + 8);
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t* entry =
        header + link_archive::kHeaderSize + size_t(k) * link_archive::kEntrySize;
    const uint64_t size = Le32(entry + 4);
    // An empty entry has no data to check, whatever its first unit says. With a unit of 2,048,
    // first unit 3 and size 100, the data ends at 6,244.
    if (size != 0 && uint64_t(Le32(entry)) * unit + size > uint64_t(fileSize)) return k;
  }
  return -1;
}

// Opens archive i into the work pool and checks its index against the file's size; false
// with the reason when it fails (a file object that opened stays in the opened list so that
// Shutdown closes it).
bool OpenArchive(int i, uint8_t*& header, CFileObject*& file, std::string* error) {
  LoaderState& s = State();
  std::string path;
  BuildArchivePath(path, i);
  void* room = TakeFromPool(sizeof(CFileObject));
  if (room == nullptr) {
    DescribeArchiveFault(path, "no room for its file object", error);
    return false;
  }
  file = new (room) CFileObject();
  s.opened[i] = file;
  if (!file->Open(path, file_open_mode::kRead)) {
    struct stat info {};
    // Asked only after the open has failed, to word the message; it does not decide the result.
    const bool missing = ::stat(ResolveGameFileName(path).c_str(), &info) != 0 && errno == ENOENT;
    DescribeArchiveFault(path, missing ? "missing" : "cannot be opened", error);
    return false;
  }
  const int64_t fileSize = file->GetSize();
  uint32_t magic = 0;
  uint32_t count = 0;
  std::string reason;
  if (fileSize < int64_t(link_archive::kHeaderSize)) {
    // From here on the first fault found fills reason, and the later steps run only while it is
    // empty, so header is not used after a failure.
    reason = "too short (" + std::to_string(fileSize) + " bytes; the header alone has " +
             std::to_string(link_archive::kHeaderSize) + ")";
  } else if (!ReadU32(*file, magic) || magic != link_archive::kMagic || !ReadU32(*file, count)) {
    reason = "not a resource archive (no \"LINK\" at its start)";
  }
  // The table must fit the work pool and the file; computed in 64 bits so that no count
  // overflows.
  const uint64_t tableBytes =
      uint64_t(count) * link_archive::kEntrySize + link_archive::kHeaderSize;
  // A table of 285 entries takes 285 * 8 + 16 = 2,296 bytes.
  if (reason.empty() && tableBytes > CDataFileLoader::kWorkPoolSize)
    reason = "index of " + std::to_string(count) + " entries is larger than any archive's";
  else if (reason.empty() && tableBytes > uint64_t(fileSize))
    reason = "too short (" + std::to_string(fileSize) + " bytes; its index of " +
             std::to_string(count) + " entries needs " + std::to_string(tableBytes) + ")";
  header = reason.empty() ? static_cast<uint8_t*>(TakeFromPool(size_t(tableBytes))) : nullptr;
  // Reads again from 0 because the magic and count were already consumed. The copy thus includes
  // the 16 header bytes, and the count at +4 and the unit at +8 can be taken from it later.
  if (reason.empty() && (header == nullptr || file->Seek(0, kSeekBegin) != 0 ||
                         file->Read(header, int32_t(tableBytes)) != int32_t(tableBytes)))
    reason = "its index cannot be read";
  if (reason.empty()) {
    const int64_t bad = FirstEntryPastTheEnd(header, count, fileSize);
    if (bad >= 0)
      reason = "bad index entry " + std::to_string(bad) + " (its data ends past the file's " +
               std::to_string(fileSize) + " bytes)";
  }
  if (reason.empty()) return true;
  DescribeArchiveFault(path, reason, error);
  file->Close();
  return false;
}

struct EntryRef {
  CFileObject* file;
  uint32_t unit;
  uint32_t firstUnit;
  uint32_t size;
};

// The entry of a global id, when the loader is ready and the id lies inside its archive's
// own table.
bool FindEntry(uint32_t id, EntryRef& ref) {
  LoaderState& s = State();
  if (!CDataFileLoader::IsReady() || id >= s.loader->total) return false;
  int32_t archive = -1;
  uint32_t index = 0;
  MapFileId(id, &archive, &index);
  // MapFileId leaves its outputs alone for an id outside the fixed ranges, so the -1 set above is
  // the sign of no match.
  if (archive < 0) return false;
  const uint8_t* header = s.loader->headers[archive];
  if (index >= Le32(header + 4)) return false;  // beyond this archive's own entries
  const uint8_t* entry =
      header + link_archive::kHeaderSize + size_t(index) * link_archive::kEntrySize;
  ref = {s.loader->files[archive], Le32(header + 8), Le32(entry), Le32(entry + 4)};
  return true;
}

// Decompresses raw bytes at the free pointer into the space behind them, or moves a stored
// file there.
bool UnpackBehind(uint32_t rawSize, void** data, uint32_t* sizeOut) {
  LoaderState& s = State();
  uint8_t* raw = s.freePointer;
  uint8_t* behind = raw + rawSize;
  size_t room = s.freeSize - rawSize;
  // The length test comes first, so a file shorter than the magic is treated as stored and not
  // examined.
  bool block = rawSize >= 4 && Le32(raw) == lwc::kMagic;
  if (!block) {
    // With 100 bytes free, a stored file of 60 leaves room for 40 and is refused.
    if (rawSize > room) return false;  // a stored file needs twice its size
    std::memmove(behind, raw, rawSize);
    if (data) *data = behind;
    if (sizeOut) *sizeOut = rawSize;
    return true;
  }
  void* out = nullptr;
  uint32_t outSize = 0;
  // The decompressor takes a 32-bit capacity, so a larger room is capped instead of cut to its low
  // bits.
  uint32_t capacity = room > UINT32_MAX ? UINT32_MAX : uint32_t(room);
  if (LwcDecompressInto(raw, rawSize, &out, &outSize, behind, capacity) != LwcResult::Ok)
    return false;
  if (data) *data = out;
  if (sizeOut) *sizeOut = outSize;
  return true;
}

// Reads count bytes of a named file from offset to the free pointer.
bool ReadNamed(const std::string& path, bool whole, uint32_t offset, uint32_t size, uint32_t* count,
               int32_t* ioError) {
  LoaderState& s = State();
  // Becomes 1 when the open or the seek fails; an empty path, a missing buffer or a size that does
  // not fit leaves it 0.
  if (ioError) *ioError = 0;
  if (path.empty() || s.freePointer == nullptr) return false;
  CFileObject file;
  if (!file.Open(path, file_open_mode::kRead)) {
    if (ioError) *ioError = 1;
    return false;
  }
  int64_t length = file.GetSize();
  if (length < 0) return false;
  uint64_t want = whole ? uint64_t(length) : size;
  if (want > s.freeSize || want > uint64_t(INT32_MAX)) return false;
  if (!whole && file.Seek(offset, kSeekBegin) != int64_t(offset)) {
    if (ioError) *ioError = 1;
    return false;
  }
  int32_t got = file.Read(s.freePointer, int32_t(want));
  *count = uint32_t(got);
  // A part must exist in full: unlike an archive read, it is not cut at the end of the file.
  return uint64_t(got) == want;
}

}  // namespace

bool CDataFileLoader::Init(std::string* error) {
  if (error) error->clear();
  LoaderState& s = State();
  if (s.loader == nullptr) {
    void* memory = GameHeapAlloc(sizeof(LoaderObject), 0);
    if (memory == nullptr) return false;
    s.loader = new (memory) LoaderObject{nullptr, nullptr, 0};
  }
  // A pool left from an earlier Init, even a failed one, makes this call fail; Shutdown has to run
  // in between.
  if (s.workPool != nullptr) return false;
  s.workPool = static_cast<uint8_t*>(std::calloc(1, kWorkPoolSize));
  if (s.workPool == nullptr) return false;
  s.workUsed = 0;
  s.loadBuffer = static_cast<uint8_t*>(std::malloc(kLoadBufferSize));
  if (s.loadBuffer == nullptr) return false;
  s.freePointer = s.loadBuffer;
  s.freeSize = kLoadBufferSize;

  // Gathered in locals and published after all archives have opened, so IsReady stays false if one
  // of them fails.
  uint8_t* headers[link_archive::kArchiveCount] = {};
  CFileObject* files[link_archive::kArchiveCount] = {};
  uint32_t total = 0;
  for (int i = 0; i < link_archive::kArchiveCount; ++i) {
    if (!OpenArchive(i, headers[i], files[i], error)) return false;
    total += Le32(headers[i] + 4);
  }
  auto** headerArray =
      static_cast<uint8_t**>(TakeFromPool(sizeof(uint8_t*) * link_archive::kArchiveCount));
  auto** fileArray =
      // An array of pointers: sizeof(T*) on purpose.
      // NOLINTNEXTLINE(bugprone-sizeof-expression)
      static_cast<CFileObject**>(TakeFromPool(sizeof(CFileObject*) * link_archive::kArchiveCount));
  if (headerArray == nullptr || fileArray == nullptr) return false;
  std::memcpy(headerArray, headers, sizeof headers);
  std::memcpy(fileArray, files, sizeof files);
  s.loader->headers = headerArray;
  s.loader->files = fileArray;
  // The sum of the counts in the archives' own headers, which need not equal the fixed id ranges;
  // FindEntry therefore checks both.
  s.loader->total = total;
  return true;
}

void CDataFileLoader::Shutdown() {
  LoaderState& s = State();
  for (CFileObject*& f : s.opened) {
    if (f != nullptr) {
      f->Close();
      // The object was built inside the work pool, so it is destroyed by hand and never deleted,
      // and this has to happen before the pool is freed below.
      f->~CFileObject();
    }
    f = nullptr;
  }
  // The loader object itself stays allocated for a later Init; Destroy is what frees it.
  if (s.loader != nullptr) {
    s.loader->headers = nullptr;
    s.loader->files = nullptr;
    s.loader->total = 0;
  }
  std::free(s.loadBuffer);
  s.loadBuffer = nullptr;
  s.freePointer = nullptr;
  s.freeSize = 0;
  s.regions[0] = {};
  s.regions[1] = {};
  s.regionCount = 0;
  s.owner = 0;
  std::free(s.workPool);
  s.workPool = nullptr;
  s.workUsed = 0;
}

void CDataFileLoader::Destroy() {
  Shutdown();
  LoaderState& s = State();
  if (s.loader != nullptr) {
    s.loader->~LoaderObject();
    GameHeapFree(s.loader);
    s.loader = nullptr;
  }
}

bool CDataFileLoader::IsReady() {
  LoaderState& s = State();
  return s.loader != nullptr && s.loader->headers != nullptr && s.loader->files != nullptr;
}

uint32_t CDataFileLoader::TotalEntries() { return IsReady() ? State().loader->total : 0; }

// Answers from the table in memory without touching the file. An empty entry still succeeds, with
// size 0, though loading it fails.
bool CDataFileLoader::GetEntry(uint32_t id, uint32_t* offsetInArchive, uint32_t* size) {
  EntryRef ref{};
  if (!FindEntry(id, ref)) return false;
  if (offsetInArchive) *offsetInArchive = ref.firstUnit * ref.unit;
  if (size) *size = ref.size;
  return true;
}

// Ranges include their lower bound and exclude the upper one: id 650 lies in 638 to 686, so it is
// archive 3, index 12. Nothing is written for an id of 2,427 or more.
void MapFileId(uint32_t id, int32_t* archive, uint32_t* index) {
  for (int a = 0; a < link_archive::kArchiveCount; ++a) {
    if (link_archive::kIdBounds[size_t(a)] <= id && id < link_archive::kIdBounds[size_t(a) + 1]) {
      if (archive) *archive = a;
      if (index) *index = id - link_archive::kIdBounds[size_t(a)];
      return;
    }
  }
}

std::string DescribeArchiveFile(uint32_t id) {
  int32_t archive = -1;
  uint32_t index = 0;
  MapFileId(id, &archive, &index);
  if (archive < 0) return "file " + std::to_string(id) + " (in no archive)";
  std::string path;
  BuildArchivePath(path, archive);
  return ResolveGameFileName(path) + " file " + std::to_string(id) + " (entry " +
         std::to_string(index) + ")";
}

// Repeats the checks of a whole-entry load in the same order to name the first that fails. It
// reads the present free size, so ask before regions are reserved or released.
std::string DescribeLoadFault(uint32_t id) {
  if (!CDataFileLoader::IsReady()) return "the resource archives are not open";
  EntryRef ref{};
  if (!FindEntry(id, ref)) return "its archive's index does not reach it";
  if (ref.size == 0) return "absent (its entry is empty)";
  if (ref.size > State().freeSize)
    return "too large (" + std::to_string(ref.size) + " bytes; the load buffer has " +
           std::to_string(State().freeSize) + " free)";
  return "its bytes cannot be read";
}

bool ReadArchiveEntry(uint32_t id, uint32_t offset, uint32_t size, bool whole, void** data,
                      uint32_t* sizeOut, int32_t* ioError) {
  LoaderState& s = State();
  if (ioError) *ioError = 0;
  EntryRef ref{};
  // An entry of size 0 counts as absent, so the load fails instead of returning no bytes.
  if (!FindEntry(id, ref) || ref.size == 0) return false;
  uint32_t start = 0;
  uint32_t count = ref.size;
  if (!whole) {
    if (offset >= ref.size) return false;
    start = offset;
    // Compared by subtraction, as offset + size could overflow. With an entry of 100 bytes, offset
    // 90 and size 50 give 10 bytes.
    count = size < ref.size - offset ? size : ref.size - offset;  // cut at the entry's end
  }
  if (count > s.freeSize || count > uint32_t(INT32_MAX)) return false;
  // The offset is computed in 64 bits, since units times unit size can exceed 32.
  int64_t at = int64_t(uint64_t(ref.firstUnit) * ref.unit + start);
  if (ref.file->Seek(at, kSeekBegin) != at) {
    if (ioError) *ioError = 1;
    return false;
  }
  if (ref.file->Read(s.freePointer, int32_t(count)) != int32_t(count)) {
    if (ioError) *ioError = 1;
    return false;
  }
  // Points into the shared buffer; the next load writes to the same place unless a region has been
  // reserved meanwhile.
  if (data) *data = s.freePointer;
  if (sizeOut) *sizeOut = count;
  return true;
}

bool CDataFileLoader::LoadFile(uint32_t id, void** data, uint32_t* size) {
  return ReadArchiveEntry(id, 0, 0, true, data, size, nullptr);
}

bool CDataFileLoader::LoadFilePart(uint32_t id, uint32_t offset, uint32_t size, void** data,
                                   uint32_t* sizeOut) {
  return ReadArchiveEntry(id, offset, size, false, data, sizeOut, nullptr);
}

bool CDataFileLoader::LoadFileUnpacked(uint32_t id, uint32_t offset, uint32_t size, bool whole,
                                       void** data, uint32_t* sizeOut, int32_t* ioError) {
  uint32_t raw = 0;
  // The data pointer is not asked for, because UnpackBehind finds the raw bytes at the free
  // pointer. Its result lies behind them, so raw and unpacked data share the free space.
  if (!ReadArchiveEntry(id, offset, size, whole, nullptr, &raw, ioError)) return false;
  return UnpackBehind(raw, data, sizeOut);
}

bool CDataFileLoader::LoadNamedFile(const std::string& path, void** data, uint32_t* size) {
  uint32_t count = 0;
  // An empty file succeeds here with size 0, while LoadNamedFileUnpacked refuses it.
  if (!ReadNamed(path, true, 0, 0, &count, nullptr)) return false;
  if (data) *data = State().freePointer;
  if (size) *size = count;
  return true;
}

bool CDataFileLoader::LoadNamedFilePart(const std::string& path, uint32_t offset, uint32_t size,
                                        void** data, uint32_t* sizeOut) {
  uint32_t count = 0;
  if (!ReadNamed(path, false, offset, size, &count, nullptr)) return false;
  if (data) *data = State().freePointer;
  if (sizeOut) *sizeOut = count;
  return true;
}

bool CDataFileLoader::LoadNamedFileUnpacked(const std::string& path, uint32_t offset, uint32_t size,
                                            bool whole, void** data, uint32_t* sizeOut,
                                            int32_t* ioError) {
  uint32_t count = 0;
  if (!ReadNamed(path, whole, offset, size, &count, ioError) || count == 0) return false;
  return UnpackBehind(count, data, sizeOut);
}

// Takes the front of the free space and moves the free pointer behind it, so later loads leave the
// region alone. After regions of 1,000 and 500 bytes, the second starts at 1,000 and loads go to
// 1,500. Null when two slots are in use or the length does not fit.
void* ReserveRegion(uint32_t length, uint32_t owner) {
  LoaderState& s = State();
  if (s.loadBuffer == nullptr || s.regionCount >= 2) return nullptr;
  size_t held = size_t(s.regions[0].length) + s.regions[1].length;
  if (length > CDataFileLoader::kLoadBufferSize - held) return nullptr;
  uint8_t* start = s.loadBuffer + held;
  s.regions[s.regionCount] = {start, length};
  ++s.regionCount;
  s.freePointer = start + length;
  s.freeSize = CDataFileLoader::kLoadBufferSize - held - length;
  // The region starts where loads were landing, so a file loaded just before is wiped; copy it out
  // first.
  std::memset(start, 0, length);
  s.owner = owner;
  return start;
}

// Null and pointers that are not the start of a held region are ignored. The region's bytes are
// cleared, so nothing may use them afterwards.
void ReleaseRegion(void* region) {
  LoaderState& s = State();
  if (s.regionCount == 0 || region == nullptr) return;
  int slot = -1;
  for (int i = 0; i < 2; ++i)
    if (s.regions[i].start == region) slot = i;
  if (slot < 0) return;
  std::memset(s.regions[slot].start, 0, s.regions[slot].length);
  s.regions[slot].start = nullptr;
  // Starts from both slots and drops empty ones from the top down. Releasing the first while the
  // second is held frees no space, since the length stays counted; releasing the second then gives
  // back both.
  s.regionCount = 2;
  for (int i = 1; i >= 0 && s.regions[i].start == nullptr; --i) {
    s.regions[i].length = 0;
    s.regionCount = i;
  }
  size_t held = size_t(s.regions[0].length) + s.regions[1].length;
  s.freePointer = s.loadBuffer + held;
  s.freeSize = CDataFileLoader::kLoadBufferSize - held;
  s.owner = 0;
}

// Lends the free space without reserving it: the free pointer stays, and the next load overwrites
// what was put there.
void* GetFreeArea(uint32_t size) {
  LoaderState& s = State();
  return s.freePointer != nullptr && size <= s.freeSize ? s.freePointer : nullptr;
}

bool HasReservedRegions() { return State().regionCount != 0; }

// Appends to path, so callers pass an empty string; archive 0 gives host:RES_ZV/res_eff.bin. A
// number out of range leaves path unchanged.
void BuildArchivePath(std::string& path, int32_t archive) {
  if (archive < 0 || archive >= link_archive::kArchiveCount) return;
  path += link_archive::kHostPrefix;
  path += link_archive::kPaths[size_t(archive)];
}
