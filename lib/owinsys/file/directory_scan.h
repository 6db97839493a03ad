// DirectoryScan: walks the entries of one folder that match a wildcard pattern and
// describes the current entry (name, path, "file://" address, sizes, times, attributes).
//
// Usage: Begin(pattern); then repeat { more = Next(); use the entry; } while (more): the
// last entry is current after the Next that returned false.
#pragma once

#include <cstdint>
#include <string>

#include "lib/owinsys/system/calendar_time.h"
#include "platform/fs/find.h"

class DirectoryScan {
 public:
  DirectoryScan() = default;
  virtual ~DirectoryScan();
  DirectoryScan(const DirectoryScan&) = delete;
  DirectoryScan& operator=(const DirectoryScan&) = delete;

  // The current entry's name; empty without one.
  virtual std::string EntryName() const;
  // Folder, a backslash unless the folder ends in one or in '/', then the name.
  virtual std::string EntryPath() const;
  virtual std::string EntryUrl() const { return "file://" + EntryPath(); }
  virtual std::string FolderPath() const { return folder_; }
  virtual bool WriteTime(CalendarTime& time) const;
  virtual bool WriteFileTime(plat::os::FILETIME* time) const;
  virtual bool AccessTime(CalendarTime& time) const;
  virtual bool AccessFileTime(plat::os::FILETIME* time) const;
  virtual bool CreationTime(CalendarTime& time) const;
  virtual bool CreationFileTime(plat::os::FILETIME* time) const;
  virtual bool HasAttributes(uint32_t mask) const;
  // The current entry is a folder named "." or "..".
  virtual bool IsDotEntry() const;
  // Starts a search; "*.*" when the pattern is null or empty. False (with the system's
  // error code in LastError) when nothing matches or the folder is missing.
  virtual bool Begin(const char* pattern);
  // Makes the entry delivered last current and asks for the following one; returns
  // whether one came.
  virtual bool Next();
  virtual void CloseSearch();

  void Close();
  uint64_t Size64() const { return current_ ? current_->nFileSize : 0; }
  uint32_t Size32() const { return uint32_t(Size64()); }
  plat::os::SysError LastError() const { return lastError_; }

  bool IsReadOnlyEntry() const { return HasAttributes(0x1); }
  bool IsHiddenEntry() const { return HasAttributes(0x2); }
  bool IsSystemEntry() const { return HasAttributes(0x4); }
  bool IsFolderEntry() const { return HasAttributes(0x10); }
  bool IsArchiveEntry() const { return HasAttributes(0x20); }
  bool IsNormalEntry() const { return HasAttributes(0x80); }
  bool IsTemporaryEntry() const { return HasAttributes(0x100); }
  bool IsCompressedEntry() const { return HasAttributes(0x800); }

  // Names other parts of the game use.
  bool FindFirst(const char* pattern) { return Begin(pattern); }
  bool FindNext() { return Next(); }
  bool IsDots() const { return IsDotEntry(); }
  bool IsDirectory() const { return IsFolderEntry(); }
  std::string GetFilePath() const { return EntryPath(); }
  std::string GetFileName() const { return EntryName(); }

 private:
  static bool LocalTime(const plat::fs::FindData* entry,
                        plat::os::FILETIME plat::fs::FindData::*field, CalendarTime& time);
  static bool RawTime(const plat::fs::FindData* entry,
                      plat::os::FILETIME plat::fs::FindData::*field, plat::os::FILETIME* out);

  plat::fs::FindData* current_ = nullptr;
  plat::fs::FindData* next_ = nullptr;
  plat::fs::FindHandle search_ = nullptr;
  std::string folder_;
  plat::os::SysError lastError_ = plat::os::SysError::Success;
};

using FileFinder = DirectoryScan;
using CFindFiles = DirectoryScan;
