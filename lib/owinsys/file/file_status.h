// File-status helpers over the game's file names: the status record (times, size, name),
// delete and move by name, the name part of a path, time text and small tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "lib/owinsys/system/calendar_time.h"

struct CFileStatus {
  CalendarTime creation;
  CalendarTime lastWrite;
  CalendarTime lastAccess;
  uint64_t size = 0;
  char fullName[260] = {};
};

// Fills the status of a file: 1, or 0 when it is not found (the name is copied either
// way, cut to 259 characters). An empty name clears the status and gives 0. A creation
// or access time the file system does not give is the last-write time.
int32_t GetFileStatus(const char* name, CFileStatus& status);
int32_t GetFileStatus(const std::string& name, CFileStatus& status);
inline bool FileStatus(const std::string& name, CFileStatus& status) {
  return GetFileStatus(name, status) != 0;
}

// False for empty names or when the system refuses.
bool DeleteFileByName(const std::string& name);
bool MoveFileByName(const std::string& from, const std::string& to);

// The status's times as text (FormatCalendarTime).
const char* FormatCreationTime(const CFileStatus& status);
const char* FormatWriteTime(const CFileStatus& status);

// The part of path after the last '/', ':' or '\' (double-byte aware): with out null,
// its length + 1; else copies at most size bytes (terminated) and returns 0.
int32_t GetFileNamePart(const char* path, char* out, size_t size);
// The status's name part in a scratch buffer (at most 256 bytes).
const char* GetFileNamePart(const CFileStatus& status);
inline int32_t GetPathFileName(const char* path, char* out, size_t size) {
  return GetFileNamePart(path, out, size);
}

inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }
inline bool IsDriveSeparator(char c) { return c == ':'; }

// Writes "file:" and the text to the process log.
void LogFileError(const char* text);
// Creates or empties the file.
void TruncateFile(const std::string& path);
// The game never runs on the Windows 9x platform family.
inline bool IsWindows9x() { return false; }
