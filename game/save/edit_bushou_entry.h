// CEditBushouEntry: one registered officer as the store and the officer files keep it: the
// record, the officer file it came from or went to, a flags word and that file's status;
// with the entry block that carries it in every edit-data file, and the file magics.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/save/edit_bushou_data.h"
#include "lib/owinsys/file/file_status.h"

class CArchive;

// The 16-byte magics of the edit-data files (space padded, no NUL).
namespace edit_magic {
inline constexpr std::string_view kFile = "HAZU07EDIT_V8   ";
inline constexpr std::string_view kBaseFile = "HAZU07EDIT_V1   ";
inline constexpr std::string_view kEntry = "HAZU07EDITB_V8  ";
inline constexpr std::string_view kBaseEntry = "HAZU07EDITB_V1  ";
inline constexpr std::string_view kHistEntry = "HAZU07EDITH_V1  ";
inline constexpr std::string_view kPrevFileV6 = "HAZU06EDIT_V6   ";
inline constexpr std::string_view kPrevFileV7 = "HAZU06EDIT_V7   ";
inline constexpr std::string_view kPrevEntryV6 = "HAZU06EDITB_V6  ";
inline constexpr std::string_view kPrevEntryV7 = "HAZU06EDITB_V7  ";
inline constexpr std::size_t kSize = 16;
}  // namespace edit_magic

// Reads 16 bytes; true when they equal one of the two magics. False on a short read.
bool ReadEditMagic(CArchive& archive, std::string_view a, std::string_view b);
// Writes the 16 bytes of a magic; false when they were not written.
bool WriteEditMagic(CArchive& archive, std::string_view magic);

class CEditBushouEntry {
 public:
  CEditBushouEntry() = default;
  explicit CEditBushouEntry(std::unique_ptr<CEditBushouData> record) : record_(std::move(record)) {}
  // Keeps the record and gives it the edit id.
  CEditBushouEntry(std::unique_ptr<CEditBushouData> record, std::int32_t editId);

  // Reading: the entry magic (either edition), the entry version made the archive's, the
  // flags, the two skipped extensions (each bounded by the bytes left), then the record
  // (a new-officer record is made first when there is none). False for another magic (an
  // archive error is counted: the file is out of step) or when the archive ran out; false
  // with the archive healthy for a record read whole and refused (its years). Writing: an empty
  // path becomes the record's unnumbered officer file name under bushouFolder, then magic, version
  // 9, flags, 1, 0, 0 and the record.
  bool Serialize(CArchive& archive, const std::string& bushouFolder = {});

  CEditBushouData* GetRecord() const { return record_.get(); }
  std::unique_ptr<CEditBushouData> TakeRecord() { return std::move(record_); }
  const std::string& GetPath() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }
  std::int32_t GetFlags() const { return flags_; }
  void SetFlags(std::int32_t flags) { flags_ = flags; }
  CFileStatus& FileStatus() { return fileStatus_; }

 private:
  std::unique_ptr<CEditBushouData> record_;
  std::string path_;
  std::int32_t flags_ = 0;
  CFileStatus fileStatus_;
};

// The names the other editor code uses for the same entry.
using CBushouEditEntry = CEditBushouEntry;

// The file-name part made from player text: separators, ':', the other characters a file
// name cannot hold and control bytes become '_'; leading dots and trailing spaces and dots
// go; "_" when nothing is left. The record's names stay as typed.
std::string MakeOfficerFileStem(std::string_view joinedName);
// The officer file of a record under the BUSHOU folder: "<folder>\<name>.07P"; numbered and
// present already: the first "<folder>\<name>~<n>.07P" (n from 0) that is free. Empty when
// the record's joined name is empty.
std::string MakeOfficerFileName(const CEditBushouData& record, bool numbered,
                                const std::string& bushouFolder);
