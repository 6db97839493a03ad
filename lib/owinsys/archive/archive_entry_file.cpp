// Direct and archive-entry file objects.
#include "lib/owinsys/archive/archive_entry_file.h"

#include <cstring>

#include "lib/owinsys/archive/data_file_loader.h"

namespace {}  // namespace

// Puts loose files and archive entries behind the same reading calls. The direct object refuses
// the inherited open by name and write, and opens and reads through the base class instead. The
// entry object keeps just an id and a position; a read has CDataFileLoader bring the bytes into
// its shared buffer and copies them out at once, so the loader must be ready, and the caller's
// copy survives later loads.
int32_t CDirectFileObject::Open(std::string_view, uint32_t) { return 0; }

int32_t CDirectFileObject::Write(const void*, int32_t) { return 0; }

bool CDirectFileObject::OpenDirect(std::string_view path, bool) {
  return CFileObject::Open(path, file_open_mode::kRead) != 0 && IsOpen();
}

int32_t CDirectFileObject::ReadDirect(void* destination, uint64_t size, bool) {
  if (!IsOpen() || size > uint64_t(INT32_MAX)) return 0;
  return CFileObject::Read(destination, int32_t(size));
}

bool CArchiveEntryFile::IsUsable() const {
  return CDataFileLoader::IsReady() && id_ < link_archive::kNoFile;
}

int32_t CArchiveEntryFile::OpenById(uint32_t id, int32_t) {
  if (!CDataFileLoader::IsReady() || id >= link_archive::kNoFile) return 0;
  id_ = id;
  position_ = 0;
  return 1;
}

int64_t CArchiveEntryFile::Seek(int64_t offset, int32_t origin) {
  if (!IsUsable()) return -1;
  // The new position is not checked against the entry: before its start or past its end, ReadEntry
  // returns 0. With 100 bytes, -10 from the end gives position 90.
  if (origin == kSeekBegin)
    position_ = int32_t(offset);
  else if (origin == kSeekCurrent)
    position_ += int32_t(offset);
  else if (origin == kSeekEnd)
    position_ = int32_t(GetSize() + offset);
  return offset;
}

int64_t CArchiveEntryFile::GetSize() {
  uint32_t size = 0;
  if (!IsUsable() || !CDataFileLoader::GetEntry(id_, nullptr, &size)) return 0;
  return size;
}

int32_t CArchiveEntryFile::Read(void* buffer, int32_t count) {
  if (count <= 0) return 0;
  return ReadEntry(buffer, uint32_t(count));
}

int32_t CArchiveEntryFile::ReadEntry(void* destination, uint32_t size) {
  if (!IsUsable() || destination == nullptr || position_ < 0 || size == 0) return 0;
  void* data = nullptr;
  uint32_t got = 0;
  if (!CDataFileLoader::LoadFilePart(id_, uint32_t(position_), size, &data, &got)) return 0;
  std::memcpy(destination, data, got);
  // The loader cuts a read at the entry's end, so the position moves by what arrived, not by what
  // was asked for.
  position_ += int32_t(got);
  return int32_t(got);
}

int32_t CArchiveEntryFile::Close() {
  handle_ = kNoHandle;
  id_ = link_archive::kNoFile;
  position_ = 0;
  return 0;
}
