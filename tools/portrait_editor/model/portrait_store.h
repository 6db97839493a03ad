// The portrait store of the editor: the management file, the slot files and the temporary
// file of unsaved edits in the portrait folder (game/resource/kao_store_format.h gives their
// layout), and the one in-memory PortraitStore of the process.
//
// Every operation opens its file, does its work and closes it again. The management file is
// always written whole (to a temporary, then renamed), so a game starting at any moment reads
// one whole file, old or new; a save and the start-up pass write it once at their end. Slot
// files are made sparse: their record heads, then their full size, so an unused record costs
// no disk. Failures go to the tool's error log; results are booleans for the callers to show.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/resource/kao_store_format.h"

namespace h07tool {
class CDIB;
}

namespace facetool {

using h07tool::CDIB;

struct ManageEntry {
  std::uint8_t inUse = 0;      // the face has a portrait
  std::uint8_t llPresent = 0;  // its LL picture has pixels inside its shown region
  std::uint8_t reserved[2] = {0, 0};
  friend bool operator==(const ManageEntry&, const ManageEntry&) = default;
};

struct PortraitStore {
  bool ready = false;  // the stale temporary file of an earlier run was handled
  std::int32_t editCount = 0;
  std::array<std::int32_t, kao_format::kMaxEditedFaces> editList{};
  std::array<ManageEntry, kao_format::kFaces> entries{};
};

// What the long operations tell the progress window; both may be ignored.
class StoreProgress {
 public:
  virtual ~StoreProgress() = default;
  virtual void Step() = 0;
  virtual void SetText(const char* text) = 0;
};

// The process's store: zero-filled on the first call, when a temporary file of an earlier
// run is deleted (its edits were never saved).
PortraitStore& GetPortraitStore();
// What the first call does, on any store (tests make their own).
void StartPortraitStore(PortraitStore& store);

// ---- paths (Windows form, as the file layer takes them)
// Appends <personal folder>\BelduOrva\HAZU07ZV_EN\GRP, making each level that is missing; the
// path stays as it was when the personal folder is unknown.
void GetPortraitFolder(std::string& path);
// Appends "/" unless the path ends in "\" or "/". Paths are UTF-8, whose multibyte characters
// never hold either byte, so the last byte decides.
void AppendPathSeparator(std::string& path);
void NormalizePathSeparators(std::string& path);
void MakeSlotFileName(std::string& path, std::int32_t sizeIndex, std::int32_t fileNumber);
std::string TempFilePath();
std::string ManageDataPath();
std::string NameSettingPath();

// ---- files
bool SlotFileExists(std::int32_t sizeIndex, std::int32_t fileNumber);
bool TempFileExists();
bool ManageDataExists();
// A new slot file of 300 empty records (false for a bad size or number, or when it exists).
// It is made under a temporary name and linked into place, so a stopped creation leaves no
// half-made slot file.
bool CreateSlotFile(std::int32_t sizeIndex, std::int32_t fileNumber);
bool CreateTempFile();
bool CreateManageData();
// Deletes the temporary file and empties the edit list (also when the delete fails).
bool DeleteTempFile(PortraitStore& store);

// ---- management entries
// The stored entry; entries a cut file lacks read as zero.
bool ReadManageEntry(ManageEntry* out, std::int32_t faceId);
// Stores the entry in memory and rewrites the management file at once.
bool WriteManageEntry(PortraitStore& store, std::int32_t faceId, const ManageEntry& entry);
// 0 when the file is missing, -1 when it cannot be read, else the number of faces in use;
// byte 0 is 1 only for a stored 1 (a 2 reads as unused). entries may be null.
std::int32_t ReadManageData(std::array<ManageEntry, kao_format::kFaces>* entries);
std::int32_t CountPortraitsInUse(const PortraitStore& store);

// ---- pictures
// Writes one size of a face into the temporary file: in place for a face of the edit list, at
// the end for another (refused with string 13 when 500 faces are listed). The caller lists a
// new face only after all five sizes (WriteTempFace does both). A failed append is cut off
// again, so the file keeps matching the list.
bool WriteTempPicture(const CDIB& source, PortraitStore& store, std::int32_t sizeIndex,
                      std::int32_t faceId);
// The five sizes of a face, then the face listed when it is new; on failure a new face's
// partial block is cut off and the list is unchanged.
bool WriteTempFace(const std::array<const CDIB*, kao_format::kSizes>& pictures,
                   PortraitStore& store, std::int32_t faceId);
// The face's picture of the size into the top-left of the target (its shown region, cut to
// the target); false when the face is not listed or the file cannot be read.
bool ReadTempPicture(std::int32_t faceId, const PortraitStore& store, CDIB& target,
                     std::int32_t sizeIndex);
// The same from the face's slot record; a record a cut file lacks reads as empty (logged).
bool ReadSlotPicture(std::int32_t faceId, CDIB& target, std::int32_t sizeIndex);
// The position of a listed face in the edit list, or -1.
std::int32_t FindEditedFace(const PortraitStore& store, std::int32_t faceId);

// ---- whole-store operations
// The start-up consistency pass: in-use bytes from the L files' flags, LL flags and bytes
// checked against their pixels (decoded only where they disagree), short slot files restored
// to their full size. False only when the management file cannot be made or written, or a
// slot file cannot be opened.
bool ConfirmPortraitData(PortraitStore& store, StoreProgress* progress);
// Copies every picture of the temporary file into its slot record and writes the faces'
// entries. False (the temporary file and the list kept) on any failure.
bool SaveTempToSlotFiles(PortraitStore& store, StoreProgress* progress);

}  // namespace facetool
