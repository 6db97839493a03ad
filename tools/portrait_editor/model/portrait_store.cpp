// The portrait store's files and the edit list.
#include "tools/portrait_editor/model/portrait_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/fs/atomic_write.h"
#include "platform/fs/file.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/known_folders.h"
#include "platform/fs/temporary_file.h"
#include "platform/toolui/services.h"
#include "tools/common/dib.h"
#include "tools/common/error_log.h"

namespace facetool {
namespace {

using h07tool::LogError;
using h07tool::LogSystemError;
using h07tool::OpenErrorLog;
using h07tool::RowOrder;

namespace fs = plat::fs;
namespace kf = kao_format;
using plat::os::SysError;

// Keeps portraits in numbered slot files per size, a management file with one entry per face, and
// a temporary file for unsaved edits. WriteTempFace appends a face's pictures as one block and
// lists the face in editList; its place there is its block number, by which ReadTempPicture finds
// it. SaveTempToSlotFiles copies the entries into the slot files with flags from store.entries,
// which must be set beforehand. The list lives only in memory, so DeleteTempFile resets it along
// with the file. ConfirmPortraitData brings the management entries in line with the slot files.
constexpr const char* kEditLimitText =
    "Can only place 500 portraits into editing status at once. Please save and confirm edits.";
constexpr const char* kProgramTitle = "H07FaceTool";

bool ValidSize(std::int32_t sizeIndex) { return sizeIndex >= 0 && sizeIndex < kf::kSizes; }
bool ValidFace(std::int32_t faceId) { return faceId >= 0 && faceId < kf::kFaces; }
const kf::Band& BandAt(std::int32_t sizeIndex) { return kf::kBands[std::size_t(sizeIndex)]; }

// Also serves failed writes and commits, so the logged text does not tell which step failed, just
// which path.
void LogOpenFailure(const std::string& path) {
  OpenErrorLog();
  LogError("Error:Failed to open file \"%s\"\n", path.c_str());
}

// A folder of that name counts as no file.
bool FileExists(const std::string& path) {
  const fs::DWORD attributes = fs::GetFileAttributes(path);
  return attributes != fs::INVALID_FILE_ATTRIBUTES &&
         (attributes & fs::FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// An open file that closes itself.
class StoreFile {
 public:
  StoreFile() = default;
  ~StoreFile() { Close(); }
  // A copy would hold the same handle and close it a second time.
  StoreFile(const StoreFile&) = delete;
  StoreFile& operator=(const StoreFile&) = delete;

  // Opens an existing file for reading, or for reading and writing without truncating it.
  bool Open(const std::string& path, bool write) {
    const fs::DWORD access = fs::GENERIC_READ | (write ? fs::GENERIC_WRITE : 0);
    const SysError result = fs::CreateFile(path, access, fs::FILE_SHARE_READ, fs::OPEN_EXISTING,
                                           fs::FILE_ATTRIBUTE_NORMAL, &handle_);
    // Kept right after the open, before another call can change errno; it means something only
    // when Open returned false.
    error_ = errno;
    return result == SysError::Success;
  }
  // Fills the buffer from the offset; what the file lacks reads as zero. The bytes read.
  std::uint64_t ReadAt(std::uint64_t offset, void* buffer, std::uint64_t size) const {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::uint64_t done = 0;
    while (done < size) {
      // The count must fit a DWORD, so larger requests go in pieces of at most 1 GiB; 2.5 GiB
      // takes three rounds.
      const auto chunk = fs::DWORD(std::min<std::uint64_t>(size - done, 1u << 30));
      fs::DWORD got = 0;
      // Zero bytes without an error is the end of the file; without this test the loop would spin
      // there.
      if (fs::ReadFileAt(handle_, offset + done, out + done, chunk, &got) != SysError::Success ||
          got == 0)
        break;
      done += got;
    }
    // The tail is cleared so that old buffer contents cannot pass for file data: with 40 of 100
    // bytes available the last 60 become zero and 40 is returned. Callers that need all the bytes
    // compare that count.
    std::fill(out + done, out + size, std::uint8_t{0});
    return done;
  }
  bool WriteAt(std::uint64_t offset, const void* data, std::uint64_t size) {
    const auto* in = static_cast<const std::uint8_t*>(data);
    // A write that takes part of the bytes goes on from where it stopped. On false, some of the
    // data may already be in the file.
    for (std::uint64_t done = 0; done < size;) {
      const auto chunk = fs::DWORD(std::min<std::uint64_t>(size - done, 1u << 30));
      fs::DWORD wrote = 0;
      if (fs::WriteFileAt(handle_, offset + done, in + done, chunk, &wrote) != SysError::Success ||
          wrote == 0)
        return false;
      done += wrote;
    }
    return true;
  }
  std::uint64_t Size() const {
    std::uint64_t size = 0;
    return fs::GetFileSizeEx(handle_, &size) == SysError::Success ? size : 0;
  }
  // Cuts or grows the file to the size.
  bool Resize(std::uint64_t size) {
    // The end of the file is set at the file pointer, so the pointer has to move first. ReadAt and
    // WriteAt pass their own offsets and do not depend on where it is left.
    return fs::SetFilePointerEx(handle_, std::int64_t(size), fs::FILE_BEGIN, nullptr) ==
               SysError::Success &&
           fs::SetEndOfFile(handle_) == SysError::Success;
  }
  int Error() const { return error_; }
  fs::FileHandle Handle() const { return handle_; }
  void Close() {
    // The invalid value marks a closed file, so an explicit Close followed by the destructor
    // closes the handle once.
    if (handle_ != fs::INVALID_HANDLE_VALUE) fs::CloseHandle(handle_);
    handle_ = fs::INVALID_HANDLE_VALUE;
  }

 private:
  fs::FileHandle handle_ = fs::INVALID_HANDLE_VALUE;
  int error_ = 0;
};

// The record heads of a slot file from record `first` on, then its full size: records a cut
// file lacks become empty ones, and the rest of the file a hole.
bool WriteSlotHeads(fs::FileHandle file, const kf::Band& band, std::int32_t first) {
  // All zero except for the texture head, so a record written here carries no in-use flag.
  std::array<std::uint8_t, kf::kRecordPixelsOffset> head{};
  const auto texture = kf::TextureHead(band);
  std::copy(texture.begin(), texture.end(), head.begin() + kf::kRecordTextureOffset);
  for (std::int32_t r = first; r < kf::kRecordsPerFile; ++r) {
    fs::DWORD wrote = 0;
    if (fs::WriteFileAt(file, kf::RecordOffset(band, r), head.data(), fs::DWORD(head.size()),
                        &wrote) != SysError::Success ||
        wrote != head.size())
      return false;
  }
  // The size is set last and covers the pixels of the final record, which the loop does not write.
  // With first equal to kRecordsPerFile no head is written and this step alone restores the size.
  return fs::SetFilePointerEx(file, std::int64_t(kf::SlotFileBytes(band)), fs::FILE_BEGIN,
                              nullptr) == SysError::Success &&
         fs::SetEndOfFile(file) == SysError::Success;
}

// A slot file open for writing that is cut short gets its missing record heads and its full
// size back; the records it held keep their bytes.
bool RestoreSlotFileSize(StoreFile& file, const kf::Band& band, const std::string& path) {
  const std::uint64_t size = file.Size();
  // Only short files are touched; a longer one is left at its length.
  if (size >= kf::SlotFileBytes(band)) return true;
  OpenErrorLog();
  LogError("Error:Slot data is short.[%llu]\n FilePath = %s \n",
           static_cast<unsigned long long>(size), path.c_str());
  // The first record whose head the file does not hold whole.
  const auto first = std::int32_t(std::min<std::uint64_t>(
      (size + kf::RecordBytes(band) - kf::kRecordPixelsOffset) / kf::RecordBytes(band),
      kf::kRecordsPerFile));
  // For illustration, take records of 1,000 bytes with heads of 100. A size of 1,050 gives (1050 +
  // 900) / 1000 = 1, as record 1 has half a head; a size of 1,100 gives 2, as that head is whole
  // and must keep its flag.
  return WriteSlotHeads(file.Handle(), band, first);
}

std::string SlotPath(std::int32_t sizeIndex, std::int32_t fileNumber) {
  std::string path;
  MakeSlotFileName(path, sizeIndex, fileNumber);
  return path;
}

std::string FolderFile(std::string_view name) {
  std::string path;
  GetPortraitFolder(path);
  AppendPathSeparator(path);
  NormalizePathSeparators(path);
  path += name;
  return path;
}

// The management file as bytes: read whole (what a cut file lacks reads as zero), changed in
// memory and written whole.
class ManageImage {
 public:
  // False when the file cannot be made or read.
  bool Load() {
    // CreateManageData returns false for a file that exists, so it is called just for a missing
    // one.
    if (!ManageDataExists() && !CreateManageData()) {
      OpenErrorLog();
      LogError("Error:Failed to create manage data.\n");
      return false;
    }
    StoreFile file;
    const std::string path = ManageDataPath();
    if (!file.Open(path, false)) {
      LogOpenFailure(path);
      return false;
    }
    // A short read is no failure: faces beyond the end get zero entries, which means not in use.
    file.ReadAt(0, bytes_.data(), bytes_.size());
    loaded_ = true;
    return true;
  }
  // The face number is not checked here, so it must be valid before the call; it is used directly
  // as an index into the bytes.
  ManageEntry Get(std::int32_t faceId) const {
    const std::uint8_t* p = &bytes_[std::size_t(faceId) * kf::kManageEntryBytes];
    return ManageEntry{p[0], p[1], {p[2], p[3]}};
  }
  void Set(std::int32_t faceId, const ManageEntry& entry) {
    std::uint8_t* p = &bytes_[std::size_t(faceId) * kf::kManageEntryBytes];
    p[0] = entry.inUse;
    p[1] = entry.llPresent;
    p[2] = entry.reserved[0];
    p[3] = entry.reserved[1];
    // Set even when the entry equals the old one, so Write compares nothing.
    changed_ = true;
  }
  // Writes the file when anything was set; true when nothing needed writing.
  bool Write() {
    // Without a successful Load the image is all zero, and writing it would wipe the entries of
    // every face.
    if (!loaded_ || !changed_) return true;
    const std::string path = ManageDataPath();
    // The file is replaced as a whole, and changed_ stays set on failure, so a later Write tries
    // again.
    if (fs::WriteFileAtomic(path, bytes_.data(), bytes_.size()) != SysError::Success) {
      LogOpenFailure(path);
      return false;
    }
    changed_ = false;
    return true;
  }

 private:
  std::array<std::uint8_t, kf::kManageFileBytes> bytes_{};
  bool loaded_ = false;
  bool changed_ = false;
};

// A picture of the size's texture dimensions, 32 bits, rows from the top, zero.
bool MakeTexturePicture(CDIB& picture, const kf::Band& band) {
  // Top-down rows at 32 bits match the pixel layout in the files, so callers read and write the
  // picture's bits as one block without turning rows round.
  return picture.Create(band.storageWidth, band.storageHeight, RowOrder::TopDown, nullptr, 32);
}

// The shown region of a texture-size picture into the top-left of the target.
void CopyShownRegion(const CDIB& texture, CDIB& target, const kf::Band& band) {
  texture.CopyBits(target, 0, 0, band.shownWidth, band.shownHeight, 0, 0, -1);
}

std::uint64_t TempEntryOffset(std::int32_t position, std::int32_t sizeIndex) {
  // Blocks follow the order of editList and have one fixed size. For illustration, with blocks of
  // 1,000 bytes and a size's entry 300 bytes into its block, position 2 gives 2 * 1000 + 300 =
  // 2300.
  return std::uint64_t(position) * kf::TempFaceBlockBytes() + kf::TempEntryOffsetInBlock(sizeIndex);
}

// Looks just at the shown region, so bytes in the texture's padding do not count. Any byte of a
// pixel that is not zero, the fourth included, makes the picture present.
bool IsRegionBlank(const CDIB& picture, const kf::Band& band) {
  for (std::int32_t y = 0; y < band.shownHeight; ++y) {
    const std::uint8_t* row = picture.RowAddress(y);
    if (std::any_of(row, row + std::size_t(band.shownWidth) * 4,
                    [](std::uint8_t b) { return b != 0; }))
      return false;
  }
  return true;
}

// The shifts are done unsigned, so a high top byte does not overflow a signed value. Bytes 2C 01
// 00 00 give 0x12C = 300; FF FF FF FF gives -1, which the range checks then refuse.
std::int32_t ReadLe32(const std::uint8_t* p) {
  return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                      std::uint32_t(p[3]) << 24);
}

}  // namespace

// ---- the store

void StartPortraitStore(PortraitStore& store) {
  store = PortraitStore{};
  // A temporary file from an earlier run has no edit list to go with it, so its blocks could not
  // be found by face. The existence test keeps DeleteTempFile from logging an error when there is
  // nothing to delete.
  if (TempFileExists()) DeleteTempFile(store);
  store.ready = true;
}

PortraitStore& GetPortraitStore() {
  static PortraitStore store;
  // The first call starts the store, which may delete a leftover temporary file; later calls
  // return the same object untouched.
  if (!store.ready) StartPortraitStore(store);
  return store;
}

// ---- paths

void GetPortraitFolder(std::string& path) {
  std::string personal;
  // The folder is appended to whatever path holds, and path stays as it was when no documents
  // folder is known. Callers pass an empty string to get the folder alone.
  if (fs::GetDocumentsFolder(&personal) != SysError::Success || personal.empty()) return;
  // The loop below puts a separator before each level, so trailing ones are removed to avoid
  // doubling them.
  while (!personal.empty() && (personal.back() == '\\' || personal.back() == '/'))
    personal.pop_back();
  // A home whose personal folder was never made (no program has run there) gets it too.
  fs::CreateDirectory(personal);
  for (const char* level : {"BelduOrva", "HAZU07ZV_EN", "GRP"}) {
    personal += '\\';
    personal += level;
    fs::CreateDirectory(personal);  // an existing level fails here; the file operation tells
  }
  path += personal;
}

void AppendPathSeparator(std::string& path) {
  // An empty path gets a separator too. The slash added here becomes a backslash in
  // NormalizePathSeparators, which therefore runs after this.
  if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '/';
}

void NormalizePathSeparators(std::string& path) {
  std::replace(path.begin(), path.end(), '/', '\\');
}

void MakeSlotFileName(std::string& path, std::int32_t sizeIndex, std::int32_t fileNumber) {
  GetPortraitFolder(path);
  AppendPathSeparator(path);
  NormalizePathSeparators(path);
  char name[32];
  // The clamp keeps the lookup inside the band table: size -1 uses the name pattern of size 0.
  // Functions that must refuse such a size check it themselves.
  std::snprintf(name, sizeof name, BandAt(std::clamp(sizeIndex, 0, kf::kSizes - 1)).filePattern,
                int(fileNumber));
  path += name;
}

std::string TempFilePath() { return FolderFile(kf::kTempFileName); }
std::string ManageDataPath() { return FolderFile(kf::kManageFileName); }
std::string NameSettingPath() { return FolderFile(kf::kNameFileName); }

// ---- files

bool SlotFileExists(std::int32_t sizeIndex, std::int32_t fileNumber) {
  return FileExists(SlotPath(sizeIndex, fileNumber));
}
bool TempFileExists() { return FileExists(TempFilePath()); }
bool ManageDataExists() { return FileExists(ManageDataPath()); }

bool CreateSlotFile(std::int32_t sizeIndex, std::int32_t fileNumber) {
  if (fileNumber < 0 || fileNumber >= kf::kFileNumbers) {
    OpenErrorLog();
    LogError("Error:SlotID is invalid.[%d]\n", fileNumber);
    return false;
  }
  if (!ValidSize(sizeIndex)) {
    OpenErrorLog();
    LogError("Error:FaceID is invalid.[%d]\n", sizeIndex);
    return false;
  }
  const std::string path = SlotPath(sizeIndex, fileNumber);
  // False here means the file is already there, not that something failed, so callers ask
  // SlotFileExists first.
  if (FileExists(path)) return false;
  std::string native;
  fs::TemporaryFile temporary;
  // The heads are written under a temporary name and the file takes its real name at Commit, so a
  // failure midway does not leave a half-made slot file under the path that SlotFileExists looks
  // for.
  if (fs::ToNativePath(path, &native) != SysError::Success || temporary.Create(native, 0644) != 0 ||
      !WriteSlotHeads(temporary.Descriptor(), BandAt(sizeIndex), 0) ||
      temporary.Commit(false) != 0) {
    LogOpenFailure(path);
    return false;
  }
  return true;
}

bool CreateTempFile() {
  const std::string path = TempFilePath();
  fs::FileHandle file = fs::INVALID_HANDLE_VALUE;
  // CREATE_NEW refuses an existing file, so edits already in it cannot be truncated.
  if (fs::CreateFile(path, fs::GENERIC_WRITE, 0, fs::CREATE_NEW, fs::FILE_ATTRIBUTE_NORMAL,
                     &file) != SysError::Success) {
    // A refusal because the file exists is not logged; other failures are.
    if (!FileExists(path)) LogOpenFailure(path);
    return false;
  }
  fs::CloseHandle(file);
  return true;
}

bool CreateManageData() {
  const std::string path = ManageDataPath();
  if (FileExists(path)) return false;
  // Zero entries mark all faces as not in use.
  const std::array<std::uint8_t, kf::kManageFileBytes> zero{};
  if (fs::WriteFileAtomic(path, zero.data(), zero.size()) != SysError::Success) {
    LogOpenFailure(path);
    return false;
  }
  return true;
}

bool DeleteTempFile(PortraitStore& store) {
  const bool deleted = fs::DeleteFile(TempFilePath()) == SysError::Success;
  if (!deleted) {
    OpenErrorLog();
    LogError("Error:Failed to delete temporary data.\n");
  }
  store.editCount = 0;
  store.editList.fill(0);
  return deleted;
}

// ---- management entries

bool ReadManageEntry(ManageEntry* out, std::int32_t faceId) {
  // The answer comes from the file, not from store.entries, so the two can differ until the entry
  // is written.
  if (out == nullptr || !ValidFace(faceId)) return false;
  ManageImage image;
  if (!image.Load()) return false;
  *out = image.Get(faceId);
  return true;
}

bool WriteManageEntry(PortraitStore& store, std::int32_t faceId, const ManageEntry& entry) {
  if (!ValidFace(faceId)) {
    OpenErrorLog();
    LogError("Error:FaceID is invalid.[%d]\n", faceId);
    return false;
  }
  // The entry in memory takes the new value first and keeps it even when the file cannot be
  // written; SaveTempToSlotFiles takes its flags from there.
  store.entries[std::size_t(faceId)] = entry;
  ManageImage image;
  if (!image.Load()) return false;
  image.Set(faceId, entry);
  return image.Write();
}

std::int32_t ReadManageData(std::array<ManageEntry, kf::kFaces>* entries) {
  const std::string path = ManageDataPath();
  // Returns 0 for a missing file and -1 for one that cannot be opened; in both cases the caller's
  // entries are left untouched.
  if (!FileExists(path)) return 0;
  StoreFile file;
  if (!file.Open(path, false)) {
    LogOpenFailure(path);
    return -1;
  }
  std::array<std::uint8_t, kf::kManageFileBytes> bytes{};
  file.ReadAt(0, bytes.data(), bytes.size());
  std::int32_t inUse = 0;
  for (std::int32_t face = 0; face < kf::kFaces; ++face) {
    const std::uint8_t* p = &bytes[std::size_t(face) * kf::kManageEntryBytes];
    // Just the value 1 counts as in use, so a stored 2 reads as unused. The LL byte is passed on
    // as it is, and the reserved bytes of the target entry are not changed.
    const bool used = p[kf::kManageInUseByte] == 1;
    inUse += used ? 1 : 0;
    // A null pointer asks for the count alone.
    if (entries != nullptr) {
      ManageEntry& entry = (*entries)[std::size_t(face)];
      entry.inUse = used ? 1 : 0;
      entry.llPresent = p[kf::kManageLLByte];
    }
  }
  return inUse;
}

std::int32_t CountPortraitsInUse(const PortraitStore& store) {
  // Counts the entries in memory, so changes not yet saved are included.
  return std::int32_t(std::count_if(store.entries.begin(), store.entries.end(),
                                    [](const ManageEntry& e) { return e.inUse != 0; }));
}

// ---- pictures

std::int32_t FindEditedFace(const PortraitStore& store, std::int32_t faceId) {
  // The search stops at editCount because the unused rest of the list is zero, and 0 is a valid
  // face: searching the whole array would report face 0 as edited. The clamp keeps the end inside
  // the array.
  const auto end = store.editList.begin() + std::clamp(store.editCount, 0, kf::kMaxEditedFaces);
  const auto found = std::find(store.editList.begin(), end, faceId);
  return found == end ? -1 : std::int32_t(found - store.editList.begin());
}

bool WriteTempPicture(const CDIB& source, PortraitStore& store, std::int32_t sizeIndex,
                      std::int32_t faceId) {
  if (!ValidSize(sizeIndex) || !ValidFace(faceId)) return false;
  // Creation is tried only when the file is missing, so earlier edits stay in it.
  if (!TempFileExists() && !CreateTempFile()) {
    OpenErrorLog();
    LogError("Error:Failed to create temporary data.\n");
    return false;
  }
  const kf::Band& band = BandAt(sizeIndex);
  CDIB texture;
  if (!MakeTexturePicture(texture, band)) {
    OpenErrorLog();
    LogError("Error:Failed to get memory.\n");
    return false;
  }
  // The copy fills just the shown region; the rest of the texture has to be zero rather than
  // leftover memory, since the whole texture is written to the file.
  texture.Fill(0);
  source.CopyBits(texture, 0, 0, band.shownWidth, band.shownHeight, 0, 0, -1);
  const std::int32_t position = FindEditedFace(store, faceId);
  // A face already in the list reuses its block, so it can still be edited when the list is full;
  // only a further face is refused.
  if (position < 0 && store.editCount >= kf::kMaxEditedFaces) {
    OpenErrorLog();
    LogError("Error:Temporary data is too large.\n temp = %d\n\n", store.editCount);
    plat::toolui::GetServices().MessageBox(kEditLimitText, kProgramTitle, plat::toolui::MB_OK);
    return false;
  }
  const std::string path = TempFilePath();
  StoreFile file;
  if (!file.Open(path, true)) {
    LogSystemError(file.Error());
    LogOpenFailure(path);
    OpenErrorLog();
    LogError("Error:Failed to open temporary data.\n");
    return false;
  }
  const std::uint64_t before = file.Size();
  // A listed face overwrites its entry in place. A new one goes to the end of the file, which
  // lands at the right offset because WriteTempFace writes the sizes in index order and lists the
  // face afterwards.
  const std::uint64_t at = position < 0 ? before : TempEntryOffset(position, sizeIndex);
  std::array<std::uint8_t, kf::kTempEntryHeadBytes> head{};
  kf::PutLe32(&head[0], std::uint32_t(sizeIndex));
  kf::PutLe32(&head[4], std::uint32_t(faceId));
  if (file.WriteAt(at, head.data(), head.size()) &&
      file.WriteAt(at + head.size(), texture.Bits(), kf::PixelBytes(band)))
    return true;
  OpenErrorLog();
  LogError("Error:Failed to write temporary data.\n");
  if (position < 0) file.Resize(before);  // the block must stay whole or absent
  return false;
}

bool WriteTempFace(const std::array<const CDIB*, kf::kSizes>& pictures, PortraitStore& store,
                   std::int32_t faceId) {
  // A missing picture is refused before anything is written, as a block must hold all sizes.
  if (!ValidFace(faceId) || std::find(pictures.begin(), pictures.end(), nullptr) != pictures.end())
    return false;
  const bool listed = FindEditedFace(store, faceId) >= 0;
  std::uint64_t before = 0;
  // The length before the new block is the point to cut back to on failure. It is 0 when no
  // temporary file exists yet.
  if (!listed && TempFileExists()) {
    StoreFile file;
    if (file.Open(TempFilePath(), false)) before = file.Size();
  }
  for (std::int32_t size = 0; size < kf::kSizes; ++size) {
    if (WriteTempPicture(*pictures[std::size_t(size)], store, size, faceId)) continue;
    // WriteTempPicture cuts off its own failed entry, so the sizes before it remain to be removed:
    // if size 2 fails, entries 0 and 1 go. A listed face is not cut, as its block may have others
    // after it.
    if (!listed && size > 0) {
      StoreFile file;
      if (file.Open(TempFilePath(), true)) file.Resize(before);
    }
    return false;
  }
  // The face is listed last, once its block is whole, so its place equals its block number: with
  // editCount 3 it becomes editList[3] and owns block 3. The limit check in WriteTempPicture keeps
  // this index in range.
  if (!listed) store.editList[std::size_t(store.editCount++)] = faceId;
  return true;
}

namespace {

// The texture-size picture of a size at the offset of the file, its shown region copied into
// the top-left of the target; what the file lacks reads as zero. False when the file cannot
// be opened; *complete tells whether the file held every pixel.
bool ReadShownRegion(const std::string& path, std::uint64_t offset, std::int32_t sizeIndex,
                     CDIB& target, bool* complete) {
  StoreFile file;
  if (!file.Open(path, false)) {
    LogOpenFailure(path);
    return false;
  }
  const kf::Band& band = BandAt(sizeIndex);
  CDIB texture;
  if (!MakeTexturePicture(texture, band)) return false;
  *complete = file.ReadAt(offset, texture.Bits(), kf::PixelBytes(band)) == kf::PixelBytes(band);
  CopyShownRegion(texture, target, band);
  return true;
}

}  // namespace

bool ReadTempPicture(std::int32_t faceId, const PortraitStore& store, CDIB& target,
                     std::int32_t sizeIndex) {
  if (!ValidSize(sizeIndex)) return false;
  const std::int32_t position = FindEditedFace(store, faceId);
  if (position < 0) return false;
  bool complete = false;
  // The pixels follow the entry's head, so the head is skipped. A short entry is not reported
  // here; its missing pixels read as zero.
  return ReadShownRegion(TempFilePath(),
                         TempEntryOffset(position, sizeIndex) + kf::kTempEntryHeadBytes, sizeIndex,
                         target, &complete);
}

bool ReadSlotPicture(std::int32_t faceId, CDIB& target, std::int32_t sizeIndex) {
  if (!ValidSize(sizeIndex) || !ValidFace(faceId)) return false;
  const std::string path = SlotPath(sizeIndex, kf::FileNumberOf(faceId));
  const kf::Band& band = BandAt(sizeIndex);
  bool complete = false;
  if (!ReadShownRegion(path, kf::RecordOffset(band, kf::RecordOf(faceId)) + kf::kRecordPixelsOffset,
                       sizeIndex, target, &complete))
    return false;
  // A short slot file is logged but still counts as read, with zero for the missing pixels.
  if (!complete) {
    OpenErrorLog();
    LogError("Error:Slot data is short.[%d]\n FilePath = %s \n", faceId, path.c_str());
  }
  return true;
}

// ---- whole-store operations

bool ConfirmPortraitData(PortraitStore& store, StoreProgress* progress) {
  (void)store;  // the pass works on the stored entries; the load reads them afterwards
  ManageImage manage;
  if (!manage.Load()) return false;
  const kf::Band& ll = kf::BandOf(kf::Size::LL);
  const kf::Band& l = kf::BandOf(kf::Size::L);
  bool ok = true;
  for (std::int32_t n = 0; n < kf::kFileNumbers && ok; ++n) {
    bool complete = true;
    // A file number is usable only when all its sizes exist. The pass takes the numbers as
    // consecutive and ends at the first incomplete one, whose faces are set to not in use.
    for (std::int32_t size = 0; size < kf::kSizes; ++size) complete &= SlotFileExists(size, n);
    if (!complete) {
      for (std::int32_t face = n * kf::kRecordsPerFile; face < (n + 1) * kf::kRecordsPerFile;
           ++face) {
        ManageEntry entry = manage.Get(face);
        entry.inUse = 0;
        manage.Set(face, entry);
      }
      break;
    }
    // Files cut short get their records back before they are read.
    for (std::int32_t size = 0; size < kf::kSizes && ok; ++size) {
      const std::string path = SlotPath(size, n);
      StoreFile file;
      // Needs write access, since missing heads may be added. The file closes at the end of each
      // round, before the L and LL files are opened again below.
      ok = file.Open(path, true) && RestoreSlotFileSize(file, BandAt(size), path);
      if (!ok) LogOpenFailure(path);
    }
    if (!ok) break;
    StoreFile lFile, llFile;
    const std::string lPath = SlotPath(std::int32_t(kf::Size::L), n),
                      llPath = SlotPath(std::int32_t(kf::Size::LL), n);
    // L is only read, as its flag decides whether a face is in use; LL is opened for writing
    // because its flag may have to be corrected.
    if (!lFile.Open(lPath, false) || !llFile.Open(llPath, true)) {
      // The test stops at the first file that fails, so an L handle still invalid means L failed;
      // otherwise it was LL.
      LogOpenFailure(lFile.Handle() == fs::INVALID_HANDLE_VALUE ? lPath : llPath);
      ok = false;
      break;
    }
    CDIB picture;
    for (std::int32_t r = 0; r < kf::kRecordsPerFile; ++r) {
      const std::int32_t face = n * kf::kRecordsPerFile + r;
      std::uint8_t lFlag = 0, llFlag = 0;
      lFile.ReadAt(kf::RecordOffset(l, r), &lFlag, 1);
      ManageEntry entry = manage.Get(face);
      entry.inUse = lFlag != 0 ? 1 : 0;
      const std::uint64_t llAt = kf::RecordOffset(ll, r);
      llFile.ReadAt(llAt, &llFlag, 1);
      if (lFlag != 0) {
        // When the file's flag and the entry agree, the pixels are not read, which keeps the usual
        // pass quick. A flag of 1 against an entry of 0 goes to the slower branch, where the
        // pixels decide.
        if (llFlag == (entry.llPresent != 0 ? 1 : 0)) {
          if (progress != nullptr) progress->SetText("Confirming data. Please wait.");
        } else {
          if (progress != nullptr)
            progress->SetText("Updating data. This process may take a few minutes.");
          // Made at the first disagreement and then reused for the other records of this file
          // number.
          if (picture.Empty() && !MakeTexturePicture(picture, ll)) {
            OpenErrorLog();
            LogError("Error:Failed to get memory.\n");
            ok = false;
            break;
          }
          llFile.ReadAt(llAt + kf::kRecordPixelsOffset, picture.Bits(), kf::PixelBytes(ll));
          OpenErrorLog();
          LogError("Updating manage data\n Slot = %d, ID = %d\n", n, r);
          // The pixels overrule both the flag and the entry: a flag of 1 over a blank picture is
          // rewritten as 0, and the entry becomes 0 too.
          const std::uint8_t present = IsRegionBlank(picture, ll) ? 0 : 1;
          if (present != llFlag) llFile.WriteAt(llAt, &present, 1);
          entry.llPresent = present;
        }
      } else {
        // A face without an L picture counts as having no LL picture. Only the flag is cleared;
        // the pixels stay in the file.
        if (llFlag != 0) {
          const std::uint8_t zero = 0;
          llFile.WriteAt(llAt, &zero, 1);
        }
        entry.llPresent = 0;
      }
      manage.Set(face, entry);
      // Steps at records 0, 5, 10 and so on, so 100 records would give 20 steps; a progress range
      // set elsewhere has to match this.
      if (r % 5 == 0 && progress != nullptr) progress->Step();
    }
  }
  // Write comes first in the condition, so the entries corrected before a failure are stored as
  // well.
  return manage.Write() && ok;
}

// Walks the temporary file from entry to entry by the size and face in each head, without using
// editList. The file and the list are left in place afterwards; removing them is up to
// DeleteTempFile.
bool SaveTempToSlotFiles(PortraitStore& store, StoreProgress* progress) {
  if (!TempFileExists()) {
    OpenErrorLog();
    LogError("Error:Failed to save for temporary data.\n");
    return false;
  }
  ManageImage manage;
  if (!manage.Load()) return false;
  const std::string tempPath = TempFilePath();
  StoreFile temp;
  if (!temp.Open(tempPath, false)) {
    LogOpenFailure(tempPath);
    OpenErrorLog();
    LogError("Error:Failed to open temporary data.\n");
    return false;
  }
  const std::uint64_t tempSize = temp.Size();
  std::vector<std::uint8_t> pixels;
  bool ok = true;
  // The loop needs room for a whole head, so an empty file or a tail shorter than a head ends it
  // without an error.
  for (std::uint64_t at = 0; ok && at + kf::kTempEntryHeadBytes <= tempSize;) {
    std::array<std::uint8_t, kf::kTempEntryHeadBytes> head{};
    temp.ReadAt(at, head.data(), head.size());
    const std::int32_t sizeIndex = ReadLe32(&head[0]);
    const std::int32_t faceId = ReadLe32(&head[4]);
    // The length of an entry depends on its size index, so after a bad head the next entry cannot
    // be located and the walk has to stop.
    if (!ValidSize(sizeIndex) || !ValidFace(faceId)) {
      OpenErrorLog();
      LogError("Error:Temporary data is broken.[%d, %d]\n", sizeIndex, faceId);
      ok = false;
      break;
    }
    const kf::Band& band = BandAt(sizeIndex);
    const std::int32_t fileNumber = kf::FileNumberOf(faceId);
    if (!SlotFileExists(sizeIndex, fileNumber) && !CreateSlotFile(sizeIndex, fileNumber)) {
      ok = false;
      break;
    }
    pixels.resize(kf::PixelBytes(band));
    // The pixels are read in full before the slot file is opened, so a cut entry does not
    // overwrite a stored picture with zeros.
    if (temp.ReadAt(at + head.size(), pixels.data(), pixels.size()) < pixels.size()) {
      OpenErrorLog();
      LogError("Error:Temporary data is short.[%d, %d]\n", sizeIndex, faceId);
      ok = false;
      break;
    }
    const std::string slotPath = SlotPath(sizeIndex, fileNumber);
    StoreFile slot;
    const ManageEntry& face = store.entries[std::size_t(faceId)];
    // Files of size index 0 carry the LL flag, the others the in-use flag. A face with inUse 1 and
    // llPresent 0 thus gets 0 in the first file and 1 in the rest.
    const std::uint8_t flag = (sizeIndex == 0 ? face.llPresent : face.inUse) != 0 ? 1 : 0;
    const std::uint64_t record = kf::RecordOffset(band, kf::RecordOf(faceId));
    // The size is restored before the record is written: writing record 5 into a file cut after
    // record 2 would grow it and leave records 3 and 4 without heads.
    if (!slot.Open(slotPath, true) || !RestoreSlotFileSize(slot, band, slotPath) ||
        !slot.WriteAt(record + kf::kRecordFlagOffset, &flag, 1) ||
        !slot.WriteAt(record + kf::kRecordPixelsOffset, pixels.data(), pixels.size())) {
      OpenErrorLog();
      LogError("Error:Failed to open main data.\n FilePath = %s \n", slotPath.c_str());
      ok = false;
      break;
    }
    if (progress != nullptr) progress->Step();
    // The stored entry is read, two bytes are changed and it is put back, so the reserved bytes in
    // the file survive. All sizes of a face repeat this with the same result.
    ManageEntry stored = manage.Get(faceId);
    stored.inUse = face.inUse != 0 ? 1 : 0;
    stored.llPresent = face.llPresent != 0 ? 1 : 0;
    manage.Set(faceId, stored);
    // The step follows the entry's own size, as the sizes have pixel blocks of different length.
    at += kf::TempEntryBytes(band);
  }
  // The entries of the records copied so far, also after a failure, so the two agree.
  return manage.Write() && ok;
}

}  // namespace facetool
