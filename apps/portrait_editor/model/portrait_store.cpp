// The portrait store's files, the edit list and the start-up pass.
#include "apps/portrait_editor/model/portrait_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "apps/portrait_editor/model/store_files.h"
#include "apps/tool_common/dib.h"
#include "apps/tool_common/error_log.h"
#include "platform/fs/atomic_write.h"
#include "platform/fs/file.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/known_folders.h"
#include "platform/fs/temporary_file.h"
#include "platform/little_endian.h"
#include "platform/toolui/services.h"

namespace facetool {
namespace {

using h07tool::LogError;
using h07tool::LogSystemError;
using h07tool::OpenErrorLog;
using h07tool::RowOrder;

namespace fs = plat::fs;
namespace kf = kao_format;
using plat::os::SysError;

constexpr const char* kEditLimitText =
    "Can only place 500 portraits into editing status at once. Please save and confirm edits.";
constexpr const char* kProgramTitle = "H07FaceTool";
// The damaged records a notice names before it only counts them.
constexpr std::size_t kNamedDamagedRecords = 3;

std::uint64_t TempEntryOffset(std::int32_t position, std::int32_t sizeIndex) {
  return std::uint64_t(position) * kf::TempFaceBlockBytes() + kf::TempEntryOffsetInBlock(sizeIndex);
}

// The faces of a file number as the editor numbers them (face id + 1).
std::string FacesOfFileNumber(std::int32_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%04d", n * kf::kRecordsPerFile + 1,
                (n + 1) * kf::kRecordsPerFile);
  return text;
}

// The missing slot files of a file number that has others are told and made anew, so that
// the faces keep the pictures of the sizes that are there; false when one cannot be made.
bool MakeMissingSlotFiles(std::int32_t n, const std::array<bool, kf::kSizes>& present,
                          PortraitStore& store) {
  bool made = true;
  for (std::int32_t size = 0; size < kf::kSizes; ++size) {
    if (present[std::size_t(size)]) continue;
    const std::string path = SlotPath(size, n);
    OpenErrorLog();
    LogError("Error:Slot data is missing.\n FilePath = %s \n", path.c_str());
    const bool created = CreateSlotFile(size, n);
    const int error = errno;
    std::string notice =
        "The portrait file " + path + " is missing (" + std::strerror(ENOENT) + "). ";
    notice += created ? "It was made anew: faces " + FacesOfFileNumber(n) +
                            " have no picture in size " + std::string(BandAt(size).name) + "."
                      : "It cannot be made (" + std::string(std::strerror(error)) + "): faces " +
                            FacesOfFileNumber(n) + " keep their entries unchecked.";
    store.notices.push_back(std::move(notice));
    made &= created;
  }
  return made;
}

// A record whose head is not a flag of 0 or 1, the zero name and the texture head of its
// size: the game cannot read its picture.
bool IsRecordHeadDamaged(const std::uint8_t* head, const kf::Band& band) {
  const auto expected = RecordHead(band, head[kf::kRecordFlagOffset]);
  return head[kf::kRecordFlagOffset] > 1 ||
         std::memcmp(head, expected.data(), expected.size()) != 0;
}

// The damaged records of a file number's slot files are logged each and told together.
void TellDamagedRecords(std::int32_t n, PortraitStore& store) {
  std::vector<std::string> damaged;
  std::array<std::uint8_t, kf::kRecordPixelsOffset> head{};
  for (std::int32_t size = 0; size < kf::kSizes; ++size) {
    const kf::Band& band = BandAt(size);
    const std::string path = SlotPath(size, n);
    StoreFile file;
    if (!file.Open(path, false)) continue;
    for (std::int32_t r = 0; r < kf::kRecordsPerFile; ++r) {
      file.ReadAt(kf::RecordOffset(band, r), head.data(), head.size());
      if (!IsRecordHeadDamaged(head.data(), band)) continue;
      const std::int32_t face = n * kf::kRecordsPerFile + r;
      OpenErrorLog();
      LogError("Error:Slot data is broken.\n FilePath = %s \n ID = %d\n", path.c_str(), face);
      char named[32];
      std::snprintf(named, sizeof named, "%04d (%s)", face + 1, std::string(band.name).c_str());
      damaged.emplace_back(named);
    }
  }
  if (damaged.empty()) return;
  std::string notice = std::to_string(damaged.size()) + " portrait records of faces " +
                       FacesOfFileNumber(n) + " are damaged: face ";
  for (std::size_t i = 0; i < std::min(damaged.size(), kNamedDamagedRecords); ++i)
    notice += (i ? ", " : "") + damaged[i];
  if (damaged.size() > kNamedDamagedRecords) notice += ", ...";
  notice += ". The game cannot show them; edit those faces and save them again.";
  store.notices.push_back(std::move(notice));
}

}  // namespace

// ---- the store

void StartPortraitStore(PortraitStore& store) {
  store = PortraitStore{};
  store.ready = true;
}

PortraitStore& GetPortraitStore() {
  static PortraitStore store;
  if (!store.ready) StartPortraitStore(store);
  return store;
}

// ---- paths

void GetPortraitFolder(std::string& path) {
  std::string personal;
  if (fs::GetDocumentsFolder(&personal) != SysError::Success || personal.empty()) return;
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
  std::snprintf(name, sizeof name, BandAt(std::clamp(sizeIndex, 0, kf::kSizes - 1)).filePattern,
                int(fileNumber));
  path += name;
}

std::string TempFilePath() { return FolderFile(kf::kTempFileName); }
std::string ManageDataPath() { return FolderFile(kf::kManageFileName); }
std::string NameSettingPath() { return FolderFile(kf::kNameFileName); }
std::string SaveJournalPath() { return FolderFile(kSaveJournalFileName); }

// ---- files

bool SlotFileExists(std::int32_t sizeIndex, std::int32_t fileNumber) {
  return StoreFileExists(SlotPath(sizeIndex, fileNumber));
}
bool TempFileExists() { return StoreFileExists(TempFilePath()); }
bool ManageDataExists() { return StoreFileExists(ManageDataPath()); }

bool CreateSlotFile(std::int32_t sizeIndex, std::int32_t fileNumber) {
  if (fileNumber < 0 || fileNumber >= kf::kFileNumbers) {
    OpenErrorLog();
    LogError("Error:SlotID is invalid.[%d]\n", fileNumber);
    return false;
  }
  if (!ValidStoreSize(sizeIndex)) {
    OpenErrorLog();
    LogError("Error:FaceID is invalid.[%d]\n", sizeIndex);
    return false;
  }
  const std::string path = SlotPath(sizeIndex, fileNumber);
  if (StoreFileExists(path)) return false;
  std::string native;
  fs::TemporaryFile temporary;
  int error = fs::ToNativePath(path, &native) == SysError::Success ? 0 : EINVAL;
  if (error == 0) error = temporary.Create(native, 0644);
  if (error == 0 && !WriteSlotHeads(temporary.Descriptor(), BandAt(sizeIndex), 0)) error = errno;
  if (error == 0) error = temporary.Commit(false);
  if (error == 0) return true;
  LogOpenFailure(path);
  errno = error;  // the reason, for the caller to tell
  return false;
}

bool CreateTempFile() {
  const std::string path = TempFilePath();
  fs::FileHandle file = fs::INVALID_HANDLE_VALUE;
  if (fs::CreateFile(path, fs::GENERIC_WRITE, 0, fs::CREATE_NEW, fs::FILE_ATTRIBUTE_NORMAL,
                     &file) != SysError::Success) {
    if (!StoreFileExists(path)) LogOpenFailure(path);
    return false;
  }
  fs::CloseHandle(file);
  return true;
}

bool CreateManageData() {
  const std::string path = ManageDataPath();
  if (StoreFileExists(path)) return false;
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
  // A finished save's journal goes with the edits it saved.
  const std::string journal = SaveJournalPath();
  if (StoreFileExists(journal) && fs::DeleteFile(journal) != SysError::Success) {
    OpenErrorLog();
    LogError("Error:Failed to delete the save journal.\n");
  }
  store.editCount = 0;
  store.editList.fill(0);
  return deleted;
}

// ---- management entries

bool ReadManageEntry(ManageEntry* out, std::int32_t faceId) {
  if (out == nullptr || !ValidStoreFace(faceId)) return false;
  ManageImage image;
  if (!image.Load()) return false;
  *out = image.Get(faceId);
  return true;
}

bool WriteManageEntry(PortraitStore& store, std::int32_t faceId, const ManageEntry& entry) {
  if (!ValidStoreFace(faceId)) {
    OpenErrorLog();
    LogError("Error:FaceID is invalid.[%d]\n", faceId);
    return false;
  }
  store.entries[std::size_t(faceId)] = entry;
  ManageImage image;
  if (!image.Load()) return false;
  image.Set(faceId, entry);
  return image.Write();
}

std::int32_t ReadManageData(std::array<ManageEntry, kf::kFaces>* entries) {
  const std::string path = ManageDataPath();
  if (!StoreFileExists(path)) return 0;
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
    const bool used = p[kf::kManageInUseByte] == 1;
    inUse += used ? 1 : 0;
    if (entries != nullptr) {
      ManageEntry& entry = (*entries)[std::size_t(face)];
      entry.inUse = used ? 1 : 0;
      entry.llPresent = p[kf::kManageLLByte];
    }
  }
  return inUse;
}

std::int32_t CountPortraitsInUse(const PortraitStore& store) {
  return std::int32_t(std::count_if(store.entries.begin(), store.entries.end(),
                                    [](const ManageEntry& e) { return e.inUse != 0; }));
}

// ---- pictures

std::int32_t FindEditedFace(const PortraitStore& store, std::int32_t faceId) {
  const auto end = store.editList.begin() + std::clamp(store.editCount, 0, kf::kMaxEditedFaces);
  const auto found = std::find(store.editList.begin(), end, faceId);
  return found == end ? -1 : std::int32_t(found - store.editList.begin());
}

bool WriteTempFace(const std::array<const CDIB*, kf::kSizes>& pictures, PortraitStore& store,
                   std::int32_t faceId) {
  if (!ValidStoreFace(faceId) ||
      std::find(pictures.begin(), pictures.end(), nullptr) != pictures.end())
    return false;
  const std::int32_t position = FindEditedFace(store, faceId);
  if (position < 0 && store.editCount >= kf::kMaxEditedFaces) {
    OpenErrorLog();
    LogError("Error:Temporary data is too large.\n temp = %d\n\n", store.editCount);
    plat::toolui::GetServices().MessageBox(kEditLimitText, kProgramTitle, plat::toolui::MB_OK);
    return false;
  }
  if (!TempFileExists() && !CreateTempFile()) {
    OpenErrorLog();
    LogError("Error:Failed to create temporary data.\n");
    return false;
  }
  // The face block: each size's entry of its index, the face id and the texture-size picture
  // (the shown region of the source in its top-left, the rest zero).
  std::vector<std::uint8_t> block(kf::TempFaceBlockBytes());
  CDIB texture;
  for (std::int32_t size = 0; size < kf::kSizes; ++size) {
    const kf::Band& band = BandAt(size);
    if (!MakeTexturePicture(texture, band)) {
      OpenErrorLog();
      LogError("Error:Failed to get memory.\n");
      return false;
    }
    texture.Fill(0);
    pictures[std::size_t(size)]->CopyBits(texture, 0, 0, band.shownWidth, band.shownHeight, 0, 0,
                                          -1);
    std::uint8_t* entry = block.data() + kf::TempEntryOffsetInBlock(size);
    plat::StoreLe32(entry, std::uint32_t(size));
    plat::StoreLe32(entry + 4, std::uint32_t(faceId));
    std::memcpy(entry + kf::kTempEntryHeadBytes, texture.Bits(), kf::PixelBytes(band));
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
  // A new face's block goes after the listed ones. A listed face's block goes there first
  // and then over its own, so that a stop in between leaves the whole new block for the next
  // start to finish the rewrite with, never a block of two edits.
  const std::uint64_t listed = std::uint64_t(store.editCount) * block.size();
  const bool staged = file.WriteAt(listed, block.data(), block.size());
  const bool written =
      staged && (position < 0 || (file.Flush() &&
                                  file.WriteAt(std::uint64_t(position) * block.size(), block.data(),
                                               block.size()) &&
                                  file.Resize(listed)));
  if (!written) {
    OpenErrorLog();
    LogError("Error:Failed to write temporary data.\n");
    // The list's blocks stay whole: a cut append goes; a staged rewrite stays for the next start.
    if (!staged) file.Resize(listed);
    return false;
  }
  if (position < 0) store.editList[std::size_t(store.editCount++)] = faceId;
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
  texture.CopyBits(target, 0, 0, band.shownWidth, band.shownHeight, 0, 0, -1);
  return true;
}

}  // namespace

bool MakeTexturePicture(CDIB& picture, const kf::Band& band) {
  return picture.Create(band.storageWidth, band.storageHeight, RowOrder::TopDown, nullptr, 32);
}

bool IsRegionBlank(const CDIB& picture, const kf::Band& band) {
  for (std::int32_t y = 0; y < band.shownHeight; ++y) {
    const std::uint8_t* row = picture.RowAddress(y);
    if (std::any_of(row, row + std::size_t(band.shownWidth) * 4,
                    [](std::uint8_t b) { return b != 0; }))
      return false;
  }
  return true;
}

bool ReadTempPicture(std::int32_t faceId, const PortraitStore& store, CDIB& target,
                     std::int32_t sizeIndex) {
  if (!ValidStoreSize(sizeIndex)) return false;
  const std::int32_t position = FindEditedFace(store, faceId);
  if (position < 0) return false;
  bool complete = false;
  return ReadShownRegion(TempFilePath(),
                         TempEntryOffset(position, sizeIndex) + kf::kTempEntryHeadBytes, sizeIndex,
                         target, &complete);
}

bool ReadSlotPicture(std::int32_t faceId, CDIB& target, std::int32_t sizeIndex) {
  if (!ValidStoreSize(sizeIndex) || !ValidStoreFace(faceId)) return false;
  const std::string path = SlotPath(sizeIndex, kf::FileNumberOf(faceId));
  const kf::Band& band = BandAt(sizeIndex);
  bool complete = false;
  if (!ReadShownRegion(path, kf::RecordOffset(band, kf::RecordOf(faceId)) + kf::kRecordPixelsOffset,
                       sizeIndex, target, &complete))
    return false;
  if (!complete) {
    OpenErrorLog();
    LogError("Error:Slot data is short.[%d]\n FilePath = %s \n", faceId, path.c_str());
  }
  return true;
}

// ---- whole-store operations

bool ConfirmPortraitData(PortraitStore& store, StoreProgress* progress) {
  ManageImage manage;
  if (!manage.Load()) return false;
  const kf::Band& ll = kf::BandOf(kf::Size::LL);
  bool ok = true;
  for (std::int32_t n = 0; n < kf::kFileNumbers && ok; ++n) {
    std::array<bool, kf::kSizes> present{};
    for (std::int32_t size = 0; size < kf::kSizes; ++size)
      present[std::size_t(size)] = SlotFileExists(size, n);
    if (std::none_of(present.begin(), present.end(), [](bool p) { return p; })) {
      // No picture of these faces was ever saved.
      for (std::int32_t face = n * kf::kRecordsPerFile; face < (n + 1) * kf::kRecordsPerFile;
           ++face) {
        ManageEntry entry = manage.Get(face);
        entry.inUse = 0;
        manage.Set(face, entry);
      }
      continue;
    }
    if (!MakeMissingSlotFiles(n, present, store)) continue;
    // Files cut short get their records back before they are read.
    for (std::int32_t size = 0; size < kf::kSizes && ok; ++size) {
      const std::string path = SlotPath(size, n);
      StoreFile file;
      ok = file.Open(path, true) && RestoreSlotFileSize(file, BandAt(size), path);
      if (!ok) LogOpenFailure(path);
    }
    if (!ok) break;
    TellDamagedRecords(n, store);
    // A face is in use when a flag of its L, M, S or SS record says so (each holds its in-use
    // byte), so that a slot file made anew hides nothing.
    std::array<StoreFile, kf::kSizes> files;
    for (std::int32_t size = 0; size < kf::kSizes && ok; ++size) {
      const std::string path = SlotPath(size, n);
      ok = files[std::size_t(size)].Open(path, size == 0);
      if (!ok) LogOpenFailure(path);
    }
    if (!ok) break;
    StoreFile& llFile = files[0];
    CDIB picture;
    for (std::int32_t r = 0; r < kf::kRecordsPerFile; ++r) {
      const std::int32_t face = n * kf::kRecordsPerFile + r;
      bool inUse = false;
      for (std::int32_t size = 1; size < kf::kSizes; ++size) {
        std::uint8_t flag = 0;
        files[std::size_t(size)].ReadAt(kf::RecordOffset(BandAt(size), r), &flag, 1);
        inUse |= flag != 0;
      }
      ManageEntry entry = manage.Get(face);
      entry.inUse = inUse ? 1 : 0;
      std::uint8_t llFlag = 0;
      const std::uint64_t llAt = kf::RecordOffset(ll, r);
      llFile.ReadAt(llAt, &llFlag, 1);
      if (inUse) {
        if (llFlag == (entry.llPresent != 0 ? 1 : 0)) {
          if (progress != nullptr) progress->SetText("Confirming data. Please wait.");
        } else {
          if (progress != nullptr)
            progress->SetText("Updating data. This process may take a few minutes.");
          if (picture.Empty() && !MakeTexturePicture(picture, ll)) {
            OpenErrorLog();
            LogError("Error:Failed to get memory.\n");
            ok = false;
            break;
          }
          llFile.ReadAt(llAt + kf::kRecordPixelsOffset, picture.Bits(), kf::PixelBytes(ll));
          OpenErrorLog();
          LogError("Updating manage data\n Slot = %d, ID = %d\n", n, r);
          const std::uint8_t present = IsRegionBlank(picture, ll) ? 0 : 1;
          if (present != llFlag) llFile.WriteAt(llAt, &present, 1);
          entry.llPresent = present;
        }
      } else {
        if (llFlag != 0) {
          const std::uint8_t zero = 0;
          llFile.WriteAt(llAt, &zero, 1);
        }
        entry.llPresent = 0;
      }
      manage.Set(face, entry);
      if (r % 5 == 0 && progress != nullptr) progress->Step();
    }
  }
  return manage.Write() && ok;
}

}  // namespace facetool
