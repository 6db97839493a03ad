/*
 * Answers portrait queries from files below one user folder: which custom slots hold a picture,
 * which face each officer has, and which slot file and size belong to a picture id. Slot queries
 * share one in-memory copy of the management file, loaded on first need, while the assignment file
 * is read again on each call. Every path starts from the same folder choice, so changing that
 * folder has to drop the copy. File names and sizes come from the band table alone and need no
 * disk access.
 */
#include "game/resource/kao_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/file/file_status.h"
#include "lib/owinsys/system/path_routines.h"

namespace {

constexpr std::size_t kKaoManageEntryBytes = kao_format::kManageEntryBytes;

// The process-wide management cache: read at most once per run, on the first query.
struct KaoManageCache {
  // Indexed by face id minus 10000: face 10299 is entry 299.
  std::array<std::uint32_t, kCustomKaoSlots> entries{};
  bool loaded = false;
};

KaoManageCache& TheKaoManageCache() {
  static KaoManageCache cache;
  return cache;
}

std::string& KaoStoreUserFolderOverride() {
  static std::string folder;
  return folder;
}

// An override set by SetKaoStoreUserFolder wins; otherwise the application object supplies the
// folder, and the documents folder stands in while no such object exists. The separator is added
// here, so callers append a name directly.
std::string KaoStoreUserFolder() {
  std::string folder = KaoStoreUserFolderOverride();
  if (folder.empty()) {
    if (od3d_app* app = od3d_app::GetInstance()) {
      app->GetUserFolder(folder);
    } else {
      GetMyDocumentsFolder(folder);
    }
  }
  AppendPathSeparator(folder);
  return folder;
}

std::string KaoFolderPath() {
  std::string path = KaoStoreUserFolder();
  path += kKaoFolderName;
  path += '/';
  return path;
}

// Assembling the value byte by byte keeps it independent of host byte order and of the alignment
// of p. The bytes 01 01 00 00 give 257.
std::int32_t ReadKaoInt32(const std::uint8_t* p) {
  const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                          static_cast<std::uint32_t>(p[2]) << 16 |
                          static_cast<std::uint32_t>(p[3]) << 24;
  return static_cast<std::int32_t>(v);
}

// Loads the cache when it is not loaded; false when the file is missing or cannot be opened.
// A short file leaves the remaining entries at 0.
bool LoadKaoManageCache() {
  KaoManageCache& cache = TheKaoManageCache();
  if (cache.loaded) return true;
  const std::string path = GetKaoManageFilePath();
  CFileStatus status;
  if (!FileStatus(path, status)) return false;
  CFileObject file;
  if (file.Open(path, file_open_mode::kRead) == 0) return false;
  std::array<std::uint8_t, kCustomKaoSlots * kKaoManageEntryBytes> bytes{};
  const std::int32_t got = file.Read(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  file.Close();
  cache.entries.fill(0);
  // Only complete entries count: a read of 10 bytes yields 2 entries and drops the last 2 bytes,
  // and a failed or empty read yields none. The buffer's size caps the count at 3,000, which keeps
  // the loop inside entries.
  const std::size_t whole = got > 0 ? static_cast<std::size_t>(got) / kKaoManageEntryBytes : 0;
  for (std::size_t i = 0; i < whole; ++i) {
    cache.entries[i] = static_cast<std::uint32_t>(ReadKaoInt32(&bytes[i * kKaoManageEntryBytes]));
  }
  // Set after a short or empty read too, so such a file is not read again until the cache is
  // reset.
  cache.loaded = true;
  return true;
}

// Each band covers 3,000 consecutive ids, the end excluded: L takes 4048..7047. The bands do not
// overlap, so at most one can match.
const CustomKaoBand* FindCustomKaoBand(std::int32_t pictureId) {
  for (const CustomKaoBand& band : kCustomKaoBands) {
    if (pictureId >= band.firstPicture && pictureId < band.firstPicture + kCustomKaoSlots) {
      return &band;
    }
  }
  return nullptr;
}

}  // namespace

void SetKaoStoreUserFolder(std::string folder) {
  KaoStoreUserFolderOverride() = std::move(folder);
  ResetKaoManageCache();
}

void ResetKaoManageCache() {
  TheKaoManageCache().entries.fill(0);
  TheKaoManageCache().loaded = false;
}

std::string GetKaoManageFilePath() {
  std::string path = KaoFolderPath();
  path += kKaoManageFileName;
  return path;
}

std::string GetKaoAssignFilePath() {
  std::string path = KaoStoreUserFolder();
  path += kKaoAssignFileName;
  return path;
}

bool ReadKaoManageEntry(std::int32_t slot, std::uint32_t* out) {
  // Arguments are checked before the load, so a refused call does not touch the disk.
  if (out == nullptr || slot < 0 || slot >= kCustomKaoSlots) return false;
  if (!LoadKaoManageCache()) return false;
  *out = TheKaoManageCache().entries[static_cast<std::size_t>(slot)];
  return true;
}

bool IsKaoSlotUsed(std::int32_t kaoId, bool rangeOnly) {
  // Loading comes before the range test, so even a rangeOnly query depends on the file being
  // readable.
  if (!LoadKaoManageCache()) return false;
  if (!IsCustomKaoId(kaoId)) return false;
  if (rangeOnly) return true;
  const std::uint32_t entry =
      TheKaoManageCache().entries[static_cast<std::size_t>(kaoId - kFirstCustomKaoId)];
  // Exactly 1 counts as used; another nonzero value in the low byte does not. An entry of 0x0101
  // passes here and in HasCustomKaoLL.
  return (entry & 0xFFu) == 1;
}

bool HasCustomKaoLL(std::int32_t kaoId) {
  std::uint32_t entry = 0;
  // No range test is needed here, because face 9999 becomes slot -1 and face 13000 becomes slot
  // 3000, both of which ReadKaoManageEntry refuses.
  if (!ReadKaoManageEntry(kaoId - kFirstCustomKaoId, &entry)) return false;
  return (entry >> 8 & 0xFFu) == 1;
}

bool ReadKaoAssignFile(std::span<std::int32_t, kKaoAssignOfficers> faceIds) {
  CFileObject file;
  if (file.Open(GetKaoAssignFilePath(), file_open_mode::kRead) == 0) return false;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kKaoAssignReadLimit));
  const std::int32_t got = file.Read(bytes.data(), kKaoAssignReadLimit);
  file.Close();
  const std::size_t size = got > 0 ? static_cast<std::size_t>(got) : 0;
  // The magic is compared as text from a zero-filled buffer, so a short head or one padded
  // with zero bytes instead of spaces fails.
  std::array<char, 17> magic{};
  std::memcpy(magic.data(), bytes.data(), std::min<std::size_t>(size, kKaoAssignMagic.size()));
  if (std::string_view(magic.data()) != kKaoAssignMagic) return false;
  std::size_t at = kKaoAssignMagic.size();
  // The pair of officer i starts at 16 + 8 * i: officer 2 has its id at byte 32 and its face at
  // byte 36.
  for (std::int32_t i = 0; i < kKaoAssignOfficers; ++i, at += 8) {
    // Tested before either half of the pair is read; a file of exactly 28,992 bytes still passes
    // for the last officer.
    if (at + 8 > size) return false;
    if (ReadKaoInt32(&bytes[at]) != i) return false;
    faceIds[static_cast<std::size_t>(i)] = ReadKaoInt32(&bytes[at + 4]);
  }
  return true;
}

std::string GetKaoFileName(std::int32_t pictureId) {
  std::string path = KaoFolderPath();
  const CustomKaoBand* band = FindCustomKaoBand(pictureId);
  if (band == nullptr) return path;
  // Within a band the pictures follow the custom faces in order: picture first + n shows
  // face 10000 + n, which lies in slot file n / 300.
  const std::int32_t fileIndex = (pictureId - band->firstPicture) / kKaoIdsPerSlotFile;
  char name[32];
  // The band test limits the index to 0..9, so the longest name, 17 characters, fits the buffer.
  // Picture 4698 is L face 650, which gives index 2 and EDIT_KAO_L_2.h07.
  std::snprintf(name, sizeof name, band->filePattern, static_cast<int>(fileIndex));
  path += name;
  return path;
}

bool GetCustomKaoPictureSize(std::int32_t pictureId, KaoPictureSize* out, bool storage) {
  const CustomKaoBand* band = FindCustomKaoBand(pictureId);
  if (band == nullptr || out == nullptr) return false;
  out->origin = 0;
  // For picture 18271 in band S, storage gives 128 x 128 and the shown size is 96 x 82.
  out->width = storage ? band->storageWidth : band->shownWidth;
  out->height = storage ? band->storageHeight : band->shownHeight;
  return true;
}
