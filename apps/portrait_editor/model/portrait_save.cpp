// The portrait store's save behind its journal, the end of a save a stop interrupted, and the
// unsaved edits an earlier run left in the temporary file.
//
// A save first checks the temporary file's entries, puts the file on storage and writes the
// journal (atomically: the length of the temporary file it copies and the management file it
// ends with, under a checksum); only then does it write the slot records in place and flush
// them, write the management file, and, through the caller's DeleteTempFile, drop the
// temporary file and the journal. A journal found at the next start means that the records
// may be a mixture of old and new: the temporary file is copied again (each record whole, the
// same bytes) and the journal's management file written.
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "apps/portrait_editor/model/portrait_store.h"
#include "apps/portrait_editor/model/store_files.h"
#include "apps/tool_common/dib.h"
#include "apps/tool_common/error_log.h"
#include "platform/fs/atomic_write.h"
#include "platform/little_endian.h"

namespace facetool {
namespace {

using h07tool::LogError;
using h07tool::OpenErrorLog;

namespace fs = plat::fs;
namespace kf = kao_format;
using plat::os::SysError;

// The journal: its magic, the temporary file's bytes the save copies (u64), the management
// file the save ends with, and the CRC-32 of all that.
constexpr std::string_view kJournalMagic = "FACETOOLJOURNAL1";
constexpr std::size_t kJournalCoveredAt = kJournalMagic.size();
constexpr std::size_t kJournalManageAt = kJournalCoveredAt + 8;
constexpr std::size_t kJournalCrcAt = kJournalManageAt + kf::kManageFileBytes;
constexpr std::size_t kJournalBytes = kJournalCrcAt + 4;

struct SaveJournal {
  std::uint64_t covered = 0;
  ManageImage::Bytes manage{};
};

std::uint32_t JournalCrc(const std::uint8_t* bytes, std::size_t size) {
  return std::uint32_t(crc32(0L, bytes, uInt(size)));
}

bool WriteSaveJournal(const SaveJournal& journal) {
  std::array<std::uint8_t, kJournalBytes> bytes{};
  std::copy(kJournalMagic.begin(), kJournalMagic.end(), bytes.begin());
  plat::StoreLe32(&bytes[kJournalCoveredAt], std::uint32_t(journal.covered));
  plat::StoreLe32(&bytes[kJournalCoveredAt + 4], std::uint32_t(journal.covered >> 32));
  std::copy(journal.manage.begin(), journal.manage.end(), bytes.begin() + kJournalManageAt);
  plat::StoreLe32(&bytes[kJournalCrcAt], JournalCrc(bytes.data(), kJournalCrcAt));
  const std::string path = SaveJournalPath();
  if (fs::WriteFileAtomic(path, bytes.data(), bytes.size()) == SysError::Success) return true;
  LogOpenFailure(path);
  return false;
}

enum class JournalState { Missing, Damaged, Read };

JournalState ReadSaveJournal(SaveJournal* journal, std::string* why) {
  const std::string path = SaveJournalPath();
  if (!StoreFileExists(path)) return JournalState::Missing;
  StoreFile file;
  if (!file.Open(path, false)) {
    *why = std::strerror(file.Error());
    return JournalState::Damaged;
  }
  std::array<std::uint8_t, kJournalBytes> bytes{};
  if (file.Size() != kJournalBytes || file.ReadAt(0, bytes.data(), bytes.size()) != kJournalBytes) {
    *why = "it is " + std::to_string(file.Size()) + " bytes long, not " +
           std::to_string(kJournalBytes);
    return JournalState::Damaged;
  }
  if (!std::equal(kJournalMagic.begin(), kJournalMagic.end(), bytes.begin()) ||
      plat::LoadLe32(&bytes[kJournalCrcAt]) != JournalCrc(bytes.data(), kJournalCrcAt)) {
    *why = "its checksum does not match";
    return JournalState::Damaged;
  }
  journal->covered = std::uint64_t(plat::LoadLe32(&bytes[kJournalCoveredAt])) |
                     std::uint64_t(plat::LoadLe32(&bytes[kJournalCoveredAt + 4])) << 32;
  std::copy(bytes.begin() + kJournalManageAt, bytes.begin() + kJournalCrcAt,
            journal->manage.begin());
  return JournalState::Read;
}

void DropSaveJournal() {
  const std::string path = SaveJournalPath();
  if (StoreFileExists(path) && fs::DeleteFile(path) != SysError::Success) {
    OpenErrorLog();
    LogError("Error:Failed to delete the save journal.\n");
  }
}

// The size index and face id an entry of the temporary file starts with.
struct TempEntryHead {
  std::int32_t size = -1;
  std::int32_t face = -1;
  bool Valid() const { return ValidStoreSize(size) && ValidStoreFace(face); }
  std::uint64_t Bytes() const { return kf::TempEntryBytes(BandAt(size)); }
};

TempEntryHead ReadTempEntryHead(const StoreFile& temp, std::uint64_t at) {
  std::array<std::uint8_t, kf::kTempEntryHeadBytes> bytes{};
  temp.ReadAt(at, bytes.data(), bytes.size());
  return {std::int32_t(plat::LoadLe32(&bytes[0])), std::int32_t(plat::LoadLe32(&bytes[4]))};
}

// Copies the whole entries of the temporary file below `covered` into their slot records,
// each written whole (the flag from `flags`: the LL-present byte for LL, the in-use byte for
// the others), making missing slot files; then flushes the slot files written. The faces
// copied go to *copied when given.
bool CopyTempEntries(const StoreFile& temp, std::uint64_t covered, const ManageImage& flags,
                     StoreProgress* progress, std::vector<std::int32_t>* copied) {
  std::set<std::pair<std::int32_t, std::int32_t>> written;
  std::vector<std::uint8_t> record;
  for (std::uint64_t at = 0; at + kf::kTempEntryHeadBytes <= covered;) {
    const TempEntryHead head = ReadTempEntryHead(temp, at);
    if (!head.Valid() || at + head.Bytes() > covered) break;
    const kf::Band& band = BandAt(head.size);
    const std::int32_t fileNumber = kf::FileNumberOf(head.face);
    if (!SlotFileExists(head.size, fileNumber) && !CreateSlotFile(head.size, fileNumber))
      return false;
    const ManageEntry entry = flags.Get(head.face);
    const std::uint8_t flag = (head.size == 0 ? entry.llPresent : entry.inUse) != 0 ? 1 : 0;
    const auto recordHead = RecordHead(band, flag);
    record.assign(recordHead.begin(), recordHead.end());
    record.resize(kf::RecordBytes(band));
    temp.ReadAt(at + kf::kTempEntryHeadBytes, record.data() + recordHead.size(),
                kf::PixelBytes(band));
    const std::string slotPath = SlotPath(head.size, fileNumber);
    StoreFile slot;
    if (!slot.Open(slotPath, true) || !RestoreSlotFileSize(slot, band, slotPath) ||
        !slot.WriteAt(kf::RecordOffset(band, kf::RecordOf(head.face)), record.data(),
                      record.size())) {
      OpenErrorLog();
      LogError("Error:Failed to open main data.\n FilePath = %s \n", slotPath.c_str());
      return false;
    }
    written.insert({head.size, fileNumber});
    if (copied != nullptr) copied->push_back(head.face);
    if (progress != nullptr) progress->Step();
    at += head.Bytes();
  }
  for (const auto& [size, fileNumber] : written) {
    const std::string slotPath = SlotPath(size, fileNumber);
    StoreFile slot;
    if (!slot.Open(slotPath, true) || !slot.Flush()) {
      OpenErrorLog();
      LogError("Error:Failed to write main data.\n FilePath = %s \n", slotPath.c_str());
      return false;
    }
  }
  return true;
}

// A save the journal says was stopped is copied again and its management file written;
// false when that cannot be done (the journal stays for the next start).
bool FinishInterruptedSave(PortraitStore& store, StoreProgress* progress) {
  SaveJournal journal;
  std::string why;
  const JournalState state = ReadSaveJournal(&journal, &why);
  if (state == JournalState::Missing) return true;
  const std::string tempPath = TempFilePath();
  if (state == JournalState::Damaged) {
    OpenErrorLog();
    LogError("Error:The save journal is broken (%s).\n", why.c_str());
    // Without its temporary file the save had ended; with it, its records may be partly
    // written, and the edits stay to be saved again.
    if (TempFileExists())
      store.notices.push_back("A save was stopped and its journal " + SaveJournalPath() +
                              " is damaged (" + why +
                              "): the portraits it saved may be partly old and partly new. Its "
                              "edits are kept unsaved; save them again.");
    DropSaveJournal();
    return true;
  }
  OpenErrorLog();
  LogError("Finishing a save that was stopped.\n");
  ManageImage final;
  final.Take(journal.manage);
  if (TempFileExists()) {
    StoreFile temp;
    if (!temp.Open(tempPath, false)) {
      store.notices.push_back("A save was stopped and cannot be finished: " + tempPath + " (" +
                              std::strerror(temp.Error()) + "). It is tried again next time.");
      return false;
    }
    if (temp.Size() < journal.covered) {
      OpenErrorLog();
      LogError("Error:Temporary data is short.[%llu]\n",
               static_cast<unsigned long long>(temp.Size()));
      store.notices.push_back("A save was stopped and " + tempPath +
                              " is shorter than the save: the faces it no longer holds keep "
                              "their last saved pictures.");
    }
    if (!CopyTempEntries(temp, std::min(temp.Size(), journal.covered), final, progress, nullptr)) {
      store.notices.push_back("A save was stopped and cannot be finished now (" +
                              std::string(std::strerror(errno)) +
                              "). It is tried again next time.");
      return false;
    }
  }
  if (!final.Write()) {
    store.notices.push_back("A save was stopped and its management file " + ManageDataPath() +
                            " cannot be written. It is tried again next time.");
    return false;
  }
  DeleteTempFile(store);
  return true;
}

// The face of the face block at the offset (five entries in size order of one valid face);
// -1 for anything else.
std::int32_t FaceOfBlock(const StoreFile& temp, std::uint64_t at) {
  std::int32_t face = -1;
  for (std::int32_t size = 0; size < kf::kSizes; ++size) {
    const TempEntryHead head = ReadTempEntryHead(temp, at + kf::TempEntryOffsetInBlock(size));
    if (!head.Valid() || head.size != size || (face >= 0 && head.face != face)) return -1;
    face = head.face;
  }
  return face;
}

// The edit list from the temporary file's face blocks: a block after the list's that repeats
// a listed face is a rewrite a stop interrupted, copied over its own; a block a stop cut off
// or a damaged one ends the list and the file.
void KeepUnsavedEdits(PortraitStore& store) {
  const std::string path = TempFilePath();
  StoreFile temp;
  if (!temp.Open(path, true)) {
    LogOpenFailure(path);
    store.notices.push_back("The unsaved edits in " + path + " cannot be read (" +
                            std::strerror(temp.Error()) + ").");
    return;
  }
  const std::uint64_t blockBytes = kf::TempFaceBlockBytes();
  const std::uint64_t size = temp.Size();
  store.editCount = 0;
  store.editList.fill(0);
  std::uint64_t kept = 0;
  for (; kept + blockBytes <= size; kept += blockBytes) {
    const std::int32_t face = FaceOfBlock(temp, kept);
    const std::int32_t listed = face >= 0 ? FindEditedFace(store, face) : -1;
    if (face >= 0 && listed < 0 && store.editCount < kf::kMaxEditedFaces) {
      store.editList[std::size_t(store.editCount++)] = face;
      continue;
    }
    if (listed >= 0 && kept + blockBytes == size) {
      std::vector<std::uint8_t> block(blockBytes);
      temp.ReadAt(kept, block.data(), block.size());
      if (temp.WriteAt(std::uint64_t(listed) * blockBytes, block.data(), block.size())) {
        OpenErrorLog();
        LogError("Finishing the rewrite of face %d in the temporary data.\n", face);
        break;
      }
    }
    OpenErrorLog();
    LogError("Error:Temporary data is broken.[%d]\n", int(kept / blockBytes));
    store.notices.push_back("The unsaved edits in " + path + " are damaged from edit " +
                            std::to_string(kept / blockBytes + 1) +
                            " on; the edits before it are kept.");
    break;
  }
  if (kept < size) {
    if (size - kept < blockBytes) {
      const TempEntryHead head = ReadTempEntryHead(temp, kept);
      OpenErrorLog();
      LogError("Error:Temporary data is short.[%d]\n", head.face);
      char face[16];
      std::snprintf(face, sizeof face, "%04d", head.face + 1);
      store.notices.push_back(head.Valid() && FindEditedFace(store, head.face) < 0
                                  ? "The edit of face " + std::string(face) +
                                        " was cut off when the editor was stopped; the face "
                                        "is as last saved."
                                  : "An edit was cut off when the editor was stopped.");
    }
    temp.Resize(kept);
  }
}

}  // namespace

bool RecoverPortraitStore(PortraitStore& store, StoreProgress* progress) {
  const bool finished = FinishInterruptedSave(store, progress);
  // Unsaved edits stay in the file while a save that could not be finished waits for the next
  // start to copy them.
  if (TempFileExists() && finished) KeepUnsavedEdits(store);
  return finished;
}

void TakeEditedEntries(PortraitStore& store) {
  for (std::int32_t i = 0; i < store.editCount; ++i) {
    const std::int32_t face = store.editList[std::size_t(i)];
    bool anyPicture = false, llPicture = false;
    for (std::int32_t size = 0; size < kf::kSizes; ++size) {
      const kf::Band& band = BandAt(size);
      CDIB picture;
      if (!picture.Create(band.shownWidth, band.shownHeight, h07tool::RowOrder::TopDown, nullptr,
                          32) ||
          !ReadTempPicture(face, store, picture, size))
        continue;
      const bool shown = !picture.IsBlank();
      anyPicture |= shown;
      if (size == 0) llPicture = shown;
    }
    ManageEntry& entry = store.entries[std::size_t(face)];
    entry.inUse = anyPicture ? 1 : 0;
    entry.llPresent = llPicture ? 1 : 0;
  }
}

bool SaveTempToSlotFiles(PortraitStore& store, StoreProgress* progress) {
  if (!TempFileExists()) {
    OpenErrorLog();
    LogError("Error:Failed to save for temporary data.\n");
    return false;
  }
  ManageImage before;
  if (!before.Load()) return false;
  const std::string tempPath = TempFilePath();
  StoreFile temp;
  if (!temp.Open(tempPath, false)) {
    LogOpenFailure(tempPath);
    OpenErrorLog();
    LogError("Error:Failed to open temporary data.\n");
    return false;
  }
  // The entries are checked before a record is written; the copy ends at a cut entry.
  ManageImage after = before;
  const std::uint64_t size = temp.Size();
  std::uint64_t covered = 0;
  bool cut = false;
  while (covered + kf::kTempEntryHeadBytes <= size) {
    const TempEntryHead head = ReadTempEntryHead(temp, covered);
    if (!head.Valid()) {
      OpenErrorLog();
      LogError("Error:Temporary data is broken.[%d, %d]\n", head.size, head.face);
      return false;
    }
    if (covered + head.Bytes() > size) {
      OpenErrorLog();
      LogError("Error:Temporary data is short.[%d, %d]\n", head.size, head.face);
      cut = true;
      break;
    }
    const ManageEntry& face = store.entries[std::size_t(head.face)];
    ManageEntry stored = after.Get(head.face);
    stored.inUse = face.inUse != 0 ? 1 : 0;
    stored.llPresent = face.llPresent != 0 ? 1 : 0;
    after.Set(head.face, stored);
    covered += head.Bytes();
  }
  SaveJournal journal{covered, after.View()};
  if (!temp.Flush() || !WriteSaveJournal(journal)) {
    OpenErrorLog();
    LogError("Error:Failed to write the save journal.\n");
    return false;
  }
  std::vector<std::int32_t> copied;
  if (!CopyTempEntries(temp, covered, after, progress, &copied)) {
    // The entries of the faces copied so far, so the two agree; the edits stay unsaved.
    for (const std::int32_t face : copied) before.Set(face, after.Get(face));
    before.Write();
    DropSaveJournal();
    return false;
  }
  if (!after.Write() || cut) {
    DropSaveJournal();
    return false;
  }
  return true;
}

}  // namespace facetool
