// The portrait store of the editor: the management file, the slot files and the temporary
// file of unsaved edits in the portrait folder (game/resource/kao_store_format.h gives their
// layout), and the one in-memory PortraitStore of the process.
//
// Every operation opens its file, does its work and closes it again. The management file is
// always written whole (to a temporary, then renamed), so a game starting at any moment reads
// one whole file, old or new; a save and the start-up pass write it once at their end. Slot
// files are made sparse: their record heads, then their full size, so an unused record costs
// no disk; at 772 MB a file number they are too large to rewrite whole, so a save writes its
// records in place behind a journal ("SaveJournal.h07": the temporary file's length and the
// management file the save ends with), which the next start replays when a save was stopped:
// every record is then the old one or the new one, never a mixture. Unsaved edits in the
// temporary file outlive the run that made them until they are saved or thrown away.
// Failures go to the tool's error log; what the user must know (a damaged record, a missing
// file, an interrupted save that could not be finished) also to the store's notices.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

inline constexpr std::string_view kSaveJournalFileName = "SaveJournal.h07";

struct PortraitStore {
  bool ready = false;  // the record was made for this run
  std::int32_t editCount = 0;
  std::array<std::int32_t, kao_format::kMaxEditedFaces> editList{};
  std::array<ManageEntry, kao_format::kFaces> entries{};
  // What the user is told when the load ends, one text each.
  std::vector<std::string> notices;
};

// What the long operations tell the progress window; both may be ignored.
class StoreProgress {
 public:
  virtual ~StoreProgress() = default;
  virtual void Step() = 0;
  virtual void SetText(const char* text) = 0;
};

// The process's store, zero-filled on the first call; the files of an earlier run are the
// load's (RecoverPortraitStore).
PortraitStore& GetPortraitStore();
// What the first call does, on any store (tests make their own).
void StartPortraitStore(PortraitStore& store);
// What an earlier run left, at the start of a load: a save it did not finish is finished
// from its journal; its unsaved edits are kept, the edit list rebuilt from the temporary
// file's face blocks (a block a stop cut off is dropped and told, a rewrite it interrupted is
// finished). False when an interrupted save could not be finished (told; the journal stays
// for the next start).
bool RecoverPortraitStore(PortraitStore& store, StoreProgress* progress);
// After the management file was read: the listed faces' in-memory entries from their
// pictures in the temporary file (in use unless all five are empty, LL present unless the LL
// picture is), as the edit that put them there made them.
void TakeEditedEntries(PortraitStore& store);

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
std::string SaveJournalPath();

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
// Deletes the temporary file (and a finished save's journal) and empties the edit list (also
// when the delete fails).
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
// The five sizes of a face (each the shown region of its picture) as one face block of the
// temporary file: appended and then listed for a new face (refused with string 13 when 500
// faces are listed), written past the listed blocks and then over its own for a listed one.
// On failure a partial block is cut off and the list is unchanged.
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
// The start-up consistency pass over every file number with slot files: in-use bytes from
// the flags of the L, M, S and SS records, LL flags and bytes checked against their pixels
// (decoded only where they disagree), short slot files restored to their full size. A file
// number missing some of its slot files gets them anew (told), so its faces keep the sizes
// that are there; records whose heads are damaged are told. False only when the management
// file cannot be made or written, or a slot file cannot be opened.
bool ConfirmPortraitData(PortraitStore& store, StoreProgress* progress);
// Copies every picture of the temporary file into its slot record (the whole record: flag,
// zero name, texture head, pixels) and writes the faces' entries, behind the save journal.
// False (the temporary file and the list kept, the journal gone) on any failure. The caller
// then deletes the temporary file, which ends the journal.
bool SaveTempToSlotFiles(PortraitStore& store, StoreProgress* progress);

}  // namespace facetool
