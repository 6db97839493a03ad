// File objects for code written against CFileObject: CDirectFileObject reads a file
// directly (read-only), and CArchiveEntryFile reads one resource-archive entry chosen by
// global id, so that archive entries and loose files read alike.
#pragma once

#include <cstdint>
#include <string_view>

#include "lib/owinsys/archive/archive_format.h"
#include "lib/owinsys/file/file_object.h"

class CDirectFileObject : public CFileObject {
 public:
  // Opening by name is not available here: use OpenDirect.
  int32_t Open(std::string_view name, uint32_t mode) override;
  // Read-only: nothing is written.
  int32_t Write(const void* buffer, int32_t count) override;
  // Opens path for reading; true when a handle was set.
  virtual bool OpenDirect(std::string_view path, bool noWait);
  // Reads at the current position; the bytes read, 0 on error or without a file.
  virtual int32_t ReadDirect(void* destination, uint64_t size, bool noWait);
};

class CArchiveEntryFile : public CDirectFileObject {
 public:
  CArchiveEntryFile() = default;
  ~CArchiveEntryFile() override { Close(); }

  // 1 and position 0 when id is below 2,427 and the loader is ready; else 0.
  virtual int32_t OpenById(uint32_t id, int32_t ignored = 0);
  // Origin 0 sets the position, 1 adds to it, 2 sets it to size + offset; returns the
  // offset argument, -1 when no entry is open.
  int64_t Seek(int64_t offset, int32_t origin) override;
  // The entry's size; 0 when closed.
  int64_t GetSize() override;
  int32_t Read(void* buffer, int32_t count) override;
  // Reads size bytes from the position, advances it and returns the count read (0 on
  // failure or at the end of the entry).
  int32_t ReadEntry(void* destination, uint32_t size);
  bool OpenDirect(std::string_view, bool) override { return false; }
  // Forgets the entry; the shared archive file stays open. Always 0.
  int32_t Close() override;

  uint32_t FileId() const { return id_; }
  int32_t Position() const { return position_; }

 private:
  bool IsUsable() const;

  uint32_t id_ = link_archive::kNoFile;
  int32_t position_ = 0;
};

// Names other parts of the game use for the archive-entry stream.
using CArchiveEntryStream = CArchiveEntryFile;
using CDataFileStream = CArchiveEntryFile;
