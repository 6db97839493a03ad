// CFileObject over the platform's native files.
#include "lib/owinsys/file/file_object.h"

#include <cstring>
#include <string>

#include "lib/owinsys/system/path_routines.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/fs/file.h"
#include "platform/fs/find.h"

namespace {

std::string& HostFolder() {
  static std::string folder;
  return folder;
}

bool StartsWithHost(std::string_view name) {
  constexpr std::string_view kHost = "host:";
  if (name.size() < kHost.size()) return false;
  for (size_t i = 0; i < kHost.size(); ++i) {
    if (plat::fs::FoldCase(name[i]) != kHost[i]) return false;
  }
  return true;
}

plat::fs::FileHandle Native(int64_t handle) { return plat::fs::FileHandle(handle); }

// What a failed open tells in the log, by the system's error code.
struct FileObjectOpenReason {
  plat::fs::SysError error;
  const char* text;
};
constexpr FileObjectOpenReason kFileObjectOpenReasons[] = {
    {plat::fs::SysError::FileNotFound, "no such file"},
    {plat::fs::SysError::PathNotFound, "no such folder"},
    {plat::fs::SysError::AccessDenied, "permission denied"},
    {plat::fs::SysError::SharingViolation, "in use"},
    {plat::fs::SysError::TooManyOpenFiles, "too many open files"},
    {plat::fs::SysError::DiskFull, "disk full"},
    {plat::fs::SysError::Directory, "a folder"},
    {plat::fs::SysError::InvalidName, "bad name"},
    {plat::fs::SysError::InvalidParameter, "neither read nor write asked"},
};

std::string FileObjectOpenReasonText(plat::fs::SysError error) {
  for (const FileObjectOpenReason& reason : kFileObjectOpenReasons) {
    if (reason.error == error) return reason.text;
  }
  return "system error " + std::to_string(static_cast<unsigned>(error));
}

constexpr size_t kInfoNameLength = sizeof(CFileInfo::name) - 1;
constexpr size_t kFixedNameLength = 256;

}  // namespace

void SetHostFolder(std::string_view folder) { HostFolder().assign(folder); }

std::string ResolveGameFileName(std::string_view name) {
  if (!StartsWithHost(name)) return std::string(name);
  std::string_view rest = name.substr(5);
  const std::string& folder = HostFolder();
  if (folder.empty()) return std::string(rest);
  std::string path = folder;
  char last = path.back();
  if (last != '/' && last != '\\' && !rest.empty() && rest.front() != '/' && rest.front() != '\\')
    path += '/';
  path += rest;
  return path;
}

CFileObject::~CFileObject() {
  if (IsOpen() && OwnsHandle()) Close();
}

int64_t CFileObject::Tell() { return Seek(0, kSeekCurrent); }

std::string CFileObject::GetNameFixed() const {
  std::string fixed = GetName().substr(0, kFixedNameLength);
  fixed.resize(kFixedNameLength, '\0');
  return fixed;
}

std::string CFileObject::GetName() const {
  std::string name = name_.substr(0, kInfoNameLength);
  return name.substr(0, std::strlen(name.c_str()));
}

void CFileObject::SetName(std::string_view name) { name_.assign(name); }

bool CFileObject::OpenByName(uint32_t mode) {
  if (name_.empty()) return false;
  std::string name = name_;
  return Open(name, mode) != 0;
}

bool CFileObject::OpenByName(const std::string& name, uint32_t mode) {
  if (name.empty()) return false;
  return Open(name, mode) != 0;
}

int32_t CFileObject::Open(std::string_view name, uint32_t mode) {
  if (IsOpen() && OwnsHandle()) CloseHandle();
  handle_ = kNoHandle;
  ownsHandle_ = 0;
  name_.assign(name);

  using namespace plat::fs;
  DWORD access = 0;
  if (mode & file_open_mode::kRead) access |= GENERIC_READ;
  if (mode & file_open_mode::kWrite) access |= GENERIC_WRITE;
  DWORD disposition = OPEN_EXISTING;
  if (mode & file_open_mode::kCreate)
    disposition = (mode & file_open_mode::kKeepContents) ? OPEN_ALWAYS : CREATE_ALWAYS;

  FileHandle file = INVALID_HANDLE_VALUE;
  const std::string path = ResolveGameFileName(name);
  SysError e = access == 0 ? SysError::InvalidParameter
                           : CreateFile(path, access, FILE_SHARE_READ, disposition,
                                        FILE_ATTRIBUTE_NORMAL, &file);
  if (e != SysError::Success) {
    CProcessLog::Instance().PrintString("file:failed to open file " + PathForLog(path) + ": " +
                                        FileObjectOpenReasonText(e) + "\n");
    return 0;
  }
  handle_ = file;
  ownsHandle_ = 1;
  return 1;
}

int64_t CFileObject::Seek(int64_t offset, int32_t origin) {
  if (!IsOpen() || origin < kSeekBegin || origin > kSeekEnd) return -1;
  uint64_t position = 0;
  if (plat::fs::SetFilePointerEx(Native(handle_), offset, plat::fs::DWORD(origin), &position) !=
      plat::fs::SysError::Success)
    return -1;
  return int64_t(position);
}

bool CFileObject::PrepareWrite(int64_t position) {
  if (Seek(position, kSeekBegin) != position) return false;
  const uint8_t mark = 0xFF;
  int32_t written = Write(&mark, 1);
  Seek(position, kSeekBegin);
  return written == 1;
}

int64_t CFileObject::GetSize() {
  int64_t position = Tell();
  if (position < 0) return -1;
  int64_t size = Seek(0, kSeekEnd);
  Seek(position, kSeekBegin);
  return size;
}

int32_t CFileObject::Read(void* buffer, int32_t count) {
  if (!IsOpen() || buffer == nullptr || count <= 0) return 0;
  plat::fs::DWORD got = 0;
  if (plat::fs::ReadFile(Native(handle_), buffer, plat::fs::DWORD(count), &got) !=
      plat::fs::SysError::Success)
    return 0;
  return int32_t(got);
}

int32_t CFileObject::Write(const void* buffer, int32_t count) {
  if (!IsOpen() || buffer == nullptr || count <= 0) return 0;
  plat::fs::DWORD put = 0;
  if (plat::fs::WriteFile(Native(handle_), buffer, plat::fs::DWORD(count), &put) !=
      plat::fs::SysError::Success)
    return 0;
  return int32_t(put);
}

void CFileObject::CloseHandle() {
  if (IsOpen()) plat::fs::CloseHandle(Native(handle_));
  handle_ = kNoHandle;
  name_.clear();
}

bool CFileObject::Commit() {
  return IsOpen() && plat::fs::FlushFileBuffers(Native(handle_)) == plat::fs::SysError::Success;
}

int32_t CFileObject::Close() {
  if (!IsOpen()) return -1;
  plat::fs::CloseHandle(Native(handle_));
  handle_ = kNoHandle;
  ownsHandle_ = 0;
  name_.clear();
  return 0;
}

bool CFileObject::GetInfo(CFileInfo& info) {
  info = CFileInfo{};
  std::strncpy(info.name, name_.c_str(), kInfoNameLength);
  if (!IsOpen()) return true;
  uint64_t size = 0;
  if (plat::fs::GetFileSizeEx(Native(handle_), &size) != plat::fs::SysError::Success) return false;
  info.size = size;
  plat::os::FILETIME created{}, accessed{}, written{};
  if (plat::fs::GetFileTime(Native(handle_), &created, &accessed, &written) ==
      plat::fs::SysError::Success) {
    const auto convert = [](const plat::os::FILETIME& from, CalendarTime& to) {
      if (from.dwLowDateTime != 0 || from.dwHighDateTime != 0) to.FromFileTime(from);
    };
    convert(created, info.created);
    convert(accessed, info.accessed);
    convert(written, info.written);
  }
  if (info.created.IsZeroTime()) info.created = info.accessed;
  if (info.written.IsZeroTime()) info.written = info.accessed;
  return true;
}
