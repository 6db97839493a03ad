// CFileObject: the game's handle on one file, the file side of the binary archive.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// Open-mode bits of CFileObject::Open and OpenByName.
namespace file_mode {
constexpr uint32_t kRead = 0x01;
constexpr uint32_t kWrite = 0x02;
constexpr uint32_t kExisting = 0x10;    // open an existing file
constexpr uint32_t kCreate = 0x20;      // create when missing, keep the content
constexpr uint32_t kTruncate = 0x1000;  // with kExisting: create or truncate
constexpr uint32_t kOpenRead = 0x11;         // 17: read an existing file
constexpr uint32_t kCreateWrite = 0x1012;    // 4114: write, created or truncated
constexpr uint32_t kCreateKeepWrite = 0x1022;  // write, created when missing
}  // namespace file_mode

// Seek origins.
enum class SeekOrigin : int32_t { Begin = 0, Current = 1, End = 2 };

// Local calendar fields of a file time.
struct FileDateTime {
  int32_t second = 0;
  int32_t minute = 0;
  int32_t hour = 0;
  int32_t day = 0;
  int32_t month = 0;
  int32_t year = 0;
  int32_t weekday = 0;
  int32_t dayOfYear = 0;
  int32_t daylight = 0;
};

// File information record filled by GetInfo (memory only).
struct FileInfo {
  FileDateTime created;
  FileDateTime accessed;
  FileDateTime written;
  uint32_t sizeLow = 0;
  uint32_t sizeHigh = 0;
  char name[260] = {};
};

class CFileObject {
 public:
  static constexpr int64_t kNoHandle = -1;

  CFileObject();
  virtual ~CFileObject();
  CFileObject(const CFileObject&) = delete;
  CFileObject& operator=(const CFileObject&) = delete;

  virtual int64_t Tell();
  virtual std::string GetNameFixed();
  virtual std::string GetName();
  virtual void SetName(const std::string& name);
  virtual bool OpenByName(uint32_t mode);
  virtual bool Open(const std::string& name, uint32_t mode);
  virtual int64_t Seek(int64_t offset, SeekOrigin origin);
  virtual bool PrepareWrite(int64_t position);
  virtual int64_t GetSize();
  virtual int32_t Read(void* buffer, int32_t n, uint32_t flags = 0);
  virtual int32_t Write(const void* buffer, int32_t n, uint32_t flags = 0);
  virtual void CloseHandle();
  virtual bool Commit();
  virtual int32_t Close();

  bool GetInfo(FileInfo& info);
  bool IsOpen() const { return m_handle != kNoHandle; }
  int64_t GetHandle() const { return m_handle; }

  // Thin forms under the names other parts of the game use.
  int64_t GetLength() { return GetSize(); }
  bool Flush() { return Commit(); }

 protected:
  int64_t m_handle = kNoHandle;
  int32_t m_ownsHandle = 0;
  std::string m_name;
};
