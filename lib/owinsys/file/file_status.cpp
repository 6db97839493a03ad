// File-status helpers.
#include "lib/owinsys/file/file_status.h"

#include <cstring>

#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/system/path_routines.h"
#include "lib/owinsys/system/process_log.h"
#include "lib/owinsys/text/text_buffer_ring.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/find.h"

namespace {

// Looks up, deletes, moves, truncates and names files by game file name. Lookups, deletes and
// moves expand the name with ResolveGameFileName just before the platform call, while truncation
// leaves names to CFileObject. Failures come back as 0 or false, and a failed truncation gives the
// caller no result. A filled status record then feeds the time and name-part helpers, which read
// only that record.
constexpr uint32_t kCreateWrite = 0x1002;
// Must not exceed the size of a buffer handed out by TextBufferRing, since it is passed as that
// buffer's capacity.
constexpr size_t kNamePartScratch = 256;

bool IsZero(const plat::os::FILETIME& t) { return t.dwLowDateTime == 0 && t.dwHighDateTime == 0; }

}  // namespace

int32_t GetFileStatus(const std::string& name, CFileStatus& status) {
  if (name.empty()) {
    status = CFileStatus{};
    return 0;
  }
  return GetFileStatus(name.c_str(), status);
}

int32_t GetFileStatus(const char* name, CFileStatus& status) {
  status = CFileStatus{};
  if (name == nullptr || *name == '\0') return 0;
  // The record was zeroed above, so the last byte stays NUL even for a cut name. The name is kept
  // as given, with "host:" unexpanded.
  std::strncpy(status.fullName, name, sizeof status.fullName - 1);  // cut to 259
  plat::fs::FindData data;
  plat::fs::FindHandle find = nullptr;
  if (plat::fs::FindFirstFile(ResolveGameFileName(name), &data, &find) !=
      plat::fs::SysError::Success)
    return 0;
  plat::fs::FindClose(find);
  status.size = data.nFileSize;
  status.lastWrite.FromFileTime(data.ftLastWriteTime);
  if (!IsZero(data.ftCreationTime)) status.creation.FromFileTime(data.ftCreationTime);
  if (!IsZero(data.ftLastAccessTime)) status.lastAccess.FromFileTime(data.ftLastAccessTime);
  // Runs after lastWrite is set, because that is the value both fallbacks copy.
  if (status.creation.IsZeroTime()) status.creation = status.lastWrite;
  if (status.lastAccess.IsZeroTime()) status.lastAccess = status.lastWrite;
  return 1;
}

bool DeleteFileByName(const std::string& name) {
  return !name.empty() &&
         plat::fs::DeleteFile(ResolveGameFileName(name)) == plat::fs::SysError::Success;
}

bool MoveFileByName(const std::string& from, const std::string& to) {
  return !from.empty() && !to.empty() &&
         plat::fs::MoveFile(ResolveGameFileName(from), ResolveGameFileName(to)) ==
             plat::fs::SysError::Success;
}

const char* FormatCreationTime(const CFileStatus& status) {
  return FormatCalendarTime(status.creation);
}
const char* FormatWriteTime(const CFileStatus& status) {
  return FormatCalendarTime(status.lastWrite);
}

int32_t GetFileNamePart(const char* path, char* out, size_t size) {
  if (path == nullptr) return 0;
  const char* part = path + FileNamePartStart(path);
  size_t length = std::strlen(part);
  // A length query: "data/a.txt" gives 6, five characters and the NUL.
  if (out == nullptr) return int32_t(length + 1);
  if (size == 0) return 0;
  // Leaves room for the NUL: "a.txt" with size 4 is stored as "a.t".
  size_t n = length < size - 1 ? length : size - 1;
  std::memcpy(out, part, n);
  out[n] = '\0';
  return 0;
}

const char* GetFileNamePart(const CFileStatus& status) {
  char* buffer = TextBufferRing::Instance().GetNext();
  GetFileNamePart(status.fullName, buffer, kNamePartScratch);
  return buffer;
}

void LogFileError(const char* text) {
  CProcessLog& log = CProcessLog::Instance();
  log.Write("file:");
  log.Write(text != nullptr ? text : "");
}

void TruncateFile(const std::string& path) {
  CFileObject file;
  // The mode has the create bit but not kKeepContents, which is why existing data is dropped.
  file.Open(path, kCreateWrite);
}
