// CFileObject: the game's handle on one file, opened by a Windows-form name with the game's
// mode bits; read, write, seek, size, information, commit and close.
//
// Names that start with "host:" are taken relative to the data folder set with
// SetHostFolder, the alias the engine file system gives the program's data folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lib/owinsys/system/calendar_time.h"

// Open-mode bits: access in bits 0-1, create in bit 12, keep contents in bit 13; bits 8
// and 9 are cache hints; every other bit is ignored.
namespace file_open_mode {
inline constexpr uint32_t kRead = 0x1;
inline constexpr uint32_t kWrite = 0x2;
inline constexpr uint32_t kReadWrite = 0x3;
inline constexpr uint32_t kCreate = 0x1000;
inline constexpr uint32_t kKeepContents = 0x2000;
inline constexpr uint32_t kCacheHints = 0x300;
}  // namespace file_open_mode

// Seek origins.
inline constexpr int32_t kSeekBegin = 0;
inline constexpr int32_t kSeekCurrent = 1;
inline constexpr int32_t kSeekEnd = 2;

// The folder that "host:" names; empty means the current folder.
void SetHostFolder(std::string_view folder);
// The platform path of a game file name ("host:" expanded).
std::string ResolveGameFileName(std::string_view name);

// What GetInfo tells of a file (in memory only). Times are local calendar fields.
struct CFileInfo {
  CalendarTime created;
  CalendarTime accessed;
  CalendarTime written;
  uint64_t size = 0;
  char name[260] = {};
};

class CFileObject {
 public:
  static constexpr int64_t kNoHandle = -1;

  CFileObject() = default;
  virtual ~CFileObject();
  CFileObject(const CFileObject&) = delete;
  CFileObject& operator=(const CFileObject&) = delete;

  // Current position (a seek of 0 from the current position).
  virtual int64_t Tell();
  // The name as GetInfo gives it, as exactly 256 characters padded with NULs.
  virtual std::string GetNameFixed() const;
  // The name as GetInfo gives it (at most 259 characters).
  virtual std::string GetName() const;
  virtual void SetName(std::string_view name);
  // Opens the stored name; false for an empty one.
  virtual bool OpenByName(uint32_t mode);
  // Opens name; false for an empty one.
  virtual bool OpenByName(const std::string& name, uint32_t mode);
  // Opens name with the mode bits; on failure logs "file:" and "failed to open file\n" to
  // the process log. Returns 1 or 0. The object owns the handle it opened.
  virtual int32_t Open(std::string_view name, uint32_t mode);
  // An empty hook for derived kinds; 0 here.
  virtual int32_t HookSlot6() { return 0; }
  // Moves the position (kSeekBegin, kSeekCurrent, kSeekEnd); the new position, -1 on error.
  virtual int64_t Seek(int64_t offset, int32_t origin);
  // Writes one byte 0xFF at position and seeks back to it; false when the byte was not
  // written.
  virtual bool PrepareWrite(int64_t position);
  // The file's length, keeping the position.
  virtual int64_t GetSize();
  // Reads count bytes at the position; the bytes read, 0 for a count of 0 or on error.
  virtual int32_t Read(void* buffer, int32_t count);
  // Writes count bytes at the position; the bytes written, 0 for a count of 0 or on error.
  virtual int32_t Write(const void* buffer, int32_t count);
  // Closes an open handle and empties the name; the owns flag keeps its value.
  virtual void CloseHandle();
  // True when a file is open and its data reached the storage.
  virtual bool Commit();
  // Closes an open file and clears the owns flag; -1 when none was open, else 0.
  virtual int32_t Close();
  // An empty hook for derived kinds; 0 here.
  virtual int32_t HookSlot16() { return 0; }

  // Zeroes info and copies the name into it (cut to 259 characters). Without an open
  // file only the name is set and the result is true; else size and times are filled,
  // a missing creation or last-write time taken from the last access. False when the
  // file's size cannot be learnt.
  bool GetInfo(CFileInfo& info);

  // Names callers use for the same operations.
  int32_t Extend(int64_t position) { return PrepareWrite(position) ? 1 : 0; }
  bool Flush() { return Commit(); }

  bool IsOpen() const { return handle_ != kNoHandle; }
  // The system handle of the open file (kNoHandle when none), for a layer that writes to it.
  int64_t EngineHandle() const { return handle_; }
  int64_t SeekToBegin() { return Seek(0, kSeekBegin); }
  int64_t SeekToEnd() { return Seek(0, kSeekEnd); }
  int64_t GetLength() { return GetSize(); }
  bool OwnsHandle() const { return ownsHandle_ != 0; }

 protected:
  int64_t handle_ = kNoHandle;
  int32_t ownsHandle_ = 0;
  std::string name_;
};
