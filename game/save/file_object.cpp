// CFileObject over a native file descriptor.
#include "game/save/file_object.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

int OpenFlags(uint32_t mode) {
  const bool read = (mode & file_mode::kRead) != 0;
  const bool write = (mode & file_mode::kWrite) != 0;
  // Keeps the descriptor from passing to a program started with exec.
  int flags = O_CLOEXEC;
  if (read && write) {
    flags |= O_RDWR;
  } else if (write) {
    flags |= O_WRONLY;
  } else {
    flags |= O_RDONLY;
  }
  // Truncate alone creates a missing file but keeps the bytes of an existing one; they are emptied
  // only when the existing bit is set as well. Without write access neither bit has an effect.
  if (write && (mode & file_mode::kTruncate) != 0) {
    flags |= O_CREAT;
    if ((mode & file_mode::kExisting) != 0) flags |= O_TRUNC;
  }
  if (write && (mode & file_mode::kCreate) != 0) flags |= O_CREAT;
  return flags;
}

// Callers may use backslashes, which POSIX would treat as part of a file name. Only the path given
// to open is changed; m_name keeps the caller's spelling.
std::string NativePath(const std::string& name) {
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

FileDateTime ToLocal(time_t t) {
  struct tm local {};
  localtime_r(&t, &local);
  FileDateTime dt;
  dt.second = local.tm_sec;
  dt.minute = local.tm_min;
  dt.hour = local.tm_hour;
  dt.day = local.tm_mday;
  // struct tm counts months from 0 and years from 1900, so 0 and 124 become January 2024. The
  // weekday and the day of the year stay zero-based.
  dt.month = local.tm_mon + 1;
  dt.year = local.tm_year + 1900;
  dt.weekday = local.tm_wday;
  dt.dayOfYear = local.tm_yday;
  dt.daylight = local.tm_isdst > 0 ? 1 : 0;
  return dt;
}

}  // namespace

CFileObject::CFileObject() = default;

// Only a handle this object owns is closed; Open is what sets the ownership.
CFileObject::~CFileObject() {
  if (IsOpen() && m_ownsHandle != 0) Close();
}

int64_t CFileObject::Tell() { return Seek(0, SeekOrigin::Current); }

std::string CFileObject::GetNameFixed() {
  std::string fixed = m_name.substr(0, std::min<size_t>(m_name.size(), 259));
  // The result is 256 bytes long whatever the name: a name of 10 characters is followed by 246
  // zero bytes.
  fixed.resize(256, '\0');
  return fixed;
}

std::string CFileObject::GetName() { return m_name.substr(0, std::min<size_t>(m_name.size(), 259)); }

void CFileObject::SetName(const std::string& name) { m_name = name; }

bool CFileObject::OpenByName(uint32_t mode) {
  if (m_name.empty()) return false;
  return Open(m_name, mode);
}

bool CFileObject::Open(const std::string& name, uint32_t mode) {
  // The old file is closed before the new one is tried, so a failed open leaves the object without
  // any file.
  if (IsOpen()) Close();
  const int fd = ::open(NativePath(name).c_str(), OpenFlags(mode), 0644);
  if (fd < 0) return false;
  m_handle = fd;
  m_ownsHandle = 1;
  m_name = name;
  return true;
}

int64_t CFileObject::Seek(int64_t offset, SeekOrigin origin) {
  if (!IsOpen()) return -1;
  int whence = SEEK_SET;
  if (origin == SeekOrigin::Current) whence = SEEK_CUR;
  if (origin == SeekOrigin::End) whence = SEEK_END;
  const off_t pos = ::lseek(static_cast<int>(m_handle), static_cast<off_t>(offset), whence);
  return pos < 0 ? -1 : static_cast<int64_t>(pos);
}

// Tests that the position can be written by putting one byte there, then seeks back so that the
// next write replaces it. The byte stays in the file if no write follows.
bool CFileObject::PrepareWrite(int64_t position) {
  if (Seek(position, SeekOrigin::Begin) != position) return false;
  const uint8_t mark = 0xFF;
  if (Write(&mark, 1) != 1) return false;
  return Seek(position, SeekOrigin::Begin) == position;
}

// Measures by seeking to the end and then restores the position, so reads and writes go on
// undisturbed. A result of 0 means an empty file or a failure.
int64_t CFileObject::GetSize() {
  const int64_t position = Tell();
  if (position < 0) return 0;
  const int64_t size = Seek(0, SeekOrigin::End);
  Seek(position, SeekOrigin::Begin);
  return size < 0 ? 0 : size;
}

int32_t CFileObject::Read(void* buffer, int32_t n, uint32_t) {
  if (!IsOpen() || buffer == nullptr || n <= 0) return 0;
  auto* to = static_cast<uint8_t*>(buffer);
  int32_t total = 0;
  // read may deliver less than asked, so it is repeated until n bytes are in or the file ends:
  // asking for 10 with 6 left returns 6. An interrupted call is retried, while any other error
  // returns 0 even if some bytes had arrived.
  while (total < n) {
    const ssize_t got = ::read(static_cast<int>(m_handle), to + total, static_cast<size_t>(n - total));
    if (got < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    if (got == 0) break;
    total += static_cast<int32_t>(got);
  }
  return total;
}

int32_t CFileObject::Write(const void* buffer, int32_t n, uint32_t) {
  if (!IsOpen() || buffer == nullptr || n <= 0) return 0;
  const auto* from = static_cast<const uint8_t*>(buffer);
  int32_t total = 0;
  // Partial writes are continued from where they stopped. On an error the result is 0, although
  // earlier parts may already be in the file.
  while (total < n) {
    const ssize_t put =
        ::write(static_cast<int>(m_handle), from + total, static_cast<size_t>(n - total));
    if (put < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    total += static_cast<int32_t>(put);
  }
  return total;
}

// Leaves m_ownsHandle as it was and reports nothing, unlike Close.
void CFileObject::CloseHandle() {
  if (IsOpen()) ::close(static_cast<int>(m_handle));
  m_handle = kNoHandle;
  m_name.clear();
}

bool CFileObject::Commit() {
  if (!IsOpen()) return false;
  // The file ends where the last write ended.
  const int64_t end = Tell();
  // Removes what is left of longer old content: 60 bytes written from the start over a 100-byte
  // file leave 60. The cut is made at the current position, so a seek back before Commit would
  // shorten the file to that point.
  if (end >= 0 && ::ftruncate(static_cast<int>(m_handle), static_cast<off_t>(end)) != 0) {
    return false;
  }
  return ::fsync(static_cast<int>(m_handle)) == 0;
}

int32_t CFileObject::Close() {
  if (!IsOpen()) return -1;
  ::close(static_cast<int>(m_handle));
  m_handle = kNoHandle;
  m_ownsHandle = 0;
  m_name.clear();
  return 0;
}

bool CFileObject::GetInfo(FileInfo& info) {
  info = FileInfo{};
  // One byte of the field is held back, so a long name is cut and the zero after it remains.
  const size_t n = std::min<size_t>(m_name.size(), sizeof(info.name) - 1);
  std::memcpy(info.name, m_name.data(), n);
  // Without an open file the name alone is filled in, and that still counts as success.
  if (!IsOpen()) return true;
  struct stat st {};
  if (::fstat(static_cast<int>(m_handle), &st) != 0) return false;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  // The 64-bit size is split into two halves: 0x140000000 gives low 0x40000000 and high 1.
  info.sizeLow = static_cast<uint32_t>(size);
  info.sizeHigh = static_cast<uint32_t>(size >> 32);
  info.accessed = ToLocal(st.st_atime);
  // A time of zero is taken as not set and replaced by the access time.
  info.written = st.st_mtime != 0 ? ToLocal(st.st_mtime) : info.accessed;
  info.created = st.st_ctime != 0 ? ToLocal(st.st_ctime) : info.accessed;
  return true;
}
