// Input streams (see input_stream.h).
#include "engine/core/input_stream.h"

#include <algorithm>
#include <cstring>

#include "engine/core/system.h"
#include "engine/fs/file_system.h"

namespace obgl {
namespace {

// Reads bytes from memory or from files behind one stream interface, whose default Skip and Read
// are built on ReadByte alone. The memory stream walks a borrowed range, while the file stream
// holds a file system handle, 0 when closed, and looks the file system up through the system
// object on every call. Without a system or a handle, reads and skips give 0 instead of failing
// harder. Callers learn of the end from a count shorter than they asked for.
CFileSystem* FileSystem() {
  const CDX9System* system = CDX9System::Get();
  return system != nullptr ? system->GetFileSystem() : nullptr;
}

}  // namespace

// ---- IInputStream defaults ----

uint32_t IInputStream::Skip(uint32_t count) {
  uint32_t skipped = 0;
  uint8_t byte = 0;
  while (skipped < count && ReadByte(&byte) == 1) ++skipped;
  return skipped;
}

// The offset is into the caller's buffer, not the stream. Reading stops at the first byte that
// ReadByte cannot give, so the result may be short.
uint32_t IInputStream::Read(void* buffer, uint32_t offset, uint32_t count) {
  auto* out = static_cast<uint8_t*>(buffer) + offset;
  uint32_t stored = 0;
  while (stored < count && ReadByte(out + stored) == 1) ++stored;
  return stored;
}

// ---- CByteArrayInputStream ----

bool CByteArrayInputStream::Open(const void* base, uint32_t offset, uint32_t size) {
  if (base == nullptr) return false;
  // Only the pointer is kept, so the memory must outlive the stream's use of it. The size counts
  // from base + offset, not from base.
  data_ = static_cast<const uint8_t*>(base) + offset;
  size_ = size;
  position_ = 0;
  return true;
}

void CByteArrayInputStream::Close() {
  data_ = nullptr;
  size_ = 0;
  position_ = 0;
}

uint32_t CByteArrayInputStream::Skip(uint32_t count) {
  // The subtraction cannot wrap, because every method here keeps position_ at or below size_.
  const uint32_t k = std::min(size_ - position_, count);
  position_ += k;
  return k;
}

uint32_t CByteArrayInputStream::ReadByte(uint8_t* out) {
  if (position_ >= size_) return 0;
  *out = data_[position_++];
  return 1;
}

uint32_t CByteArrayInputStream::Read(void* buffer, uint32_t offset, uint32_t count) {
  const uint32_t k = std::min(size_ - position_, count);
  // With 10 bytes, position 8 and a count of 5, two bytes are copied. The test for zero keeps a
  // closed stream's null data_ out of memcpy, which does not allow null even for no bytes.
  if (k != 0) std::memcpy(static_cast<uint8_t*>(buffer) + offset, data_ + position_, k);
  position_ += k;
  return k;
}

// Clamping to the end keeps the invariant that Skip and Read subtract by.
void CByteArrayInputStream::SetPosition(uint32_t p) { position_ = std::min(p, size_); }

// ---- CSimpleFileInputStream ----

bool CSimpleFileInputStream::Open(const char* path, uint32_t openFlags, int32_t priority,
                                  int32_t reserved) {
  // The old file is closed first, so a failed open leaves the stream closed rather than on its
  // previous file.
  Close();
  CFileSystem* fs = FileSystem();
  if (fs == nullptr) return false;
  uint64_t handle = 0;
  if (fs->OpenFile(path, openFlags | +FsOpen::Read, priority, &handle, reserved, false) != 0) {
    handle_ = 0;
    return false;
  }
  handle_ = handle;
  return true;
}

bool CSimpleFileInputStream::OpenSub(uint64_t parent, uint64_t offset, uint64_t size,
                                     uint32_t openFlags, int32_t priority) {
  Close();
  CFileSystem* fs = FileSystem();
  if (fs == nullptr) return false;
  uint64_t handle = 0;
  // The read flag is added whatever the caller passes; a result other than 0 is a failure.
  if (fs->OpenSubFile(parent, offset, size, openFlags | +FsOpen::Read, priority, &handle) != 0) {
    handle_ = 0;
    return false;
  }
  handle_ = handle;
  return true;
}

void CSimpleFileInputStream::Close() {
  if (handle_ == 0) return;
  if (CFileSystem* fs = FileSystem()) fs->CloseFile(&handle_, false);
  // Also clears the handle when the file system is already gone, so that a second Close does
  // nothing.
  handle_ = 0;
}

// Each byte is a file system request of its own, so longer runs are better fetched with Read.
uint32_t CSimpleFileInputStream::ReadByte(uint8_t* out) { return Read(out, 0, 1); }

uint32_t CSimpleFileInputStream::Read(void* buffer, uint32_t offset, uint32_t count) {
  CFileSystem* fs = FileSystem();
  if (fs == nullptr || handle_ == 0) return 0;
  uint64_t queued = 0;
  if (fs->Read(handle_, static_cast<uint8_t*>(buffer) + offset, count, &queued, false) != 0) {
    // An error gives 0 just as reading nothing does; callers cannot tell the two apart.
    return 0;
  }
  return static_cast<uint32_t>(queued);
}

uint32_t CSimpleFileInputStream::Skip(uint32_t count) {
  CFileSystem* fs = FileSystem();
  if (fs == nullptr || handle_ == 0) return 0;
  const uint64_t old = fs->Tell(handle_);
  uint64_t now = 0;
  if (fs->Seek(handle_, count, 1, &now, false) != 0) return 0;
  // The result is the distance the position really moved, not the count asked for.
  return static_cast<uint32_t>(now - old);
}

uint64_t CSimpleFileInputStream::GetPosition() const {
  CFileSystem* fs = FileSystem();
  return fs != nullptr ? fs->Tell(handle_) : 0;
}

uint64_t CSimpleFileInputStream::BytesLeft() const {
  if (handle_ == 0) return 0;
  const uint64_t size = GetSize();
  const uint64_t position = GetPosition();
  // A position past the end gives 0 instead of wrapping: size 100 at position 120 would otherwise
  // come out as a huge unsigned number.
  return size > position ? size - position : 0;
}

uint64_t CSimpleFileInputStream::GetSize() const {
  CFileSystem* fs = FileSystem();
  return fs != nullptr ? fs->GetSize(handle_) : 0;
}

uint64_t CSimpleFileInputStream::SeekTo(uint64_t position) {
  CFileSystem* fs = FileSystem();
  if (fs == nullptr || handle_ == 0) return 0;
  const uint64_t old = fs->Tell(handle_);
  if (old == position) return position;
  uint64_t now = 0;
  if (fs->Seek(handle_, static_cast<int64_t>(position), 0, &now, false) != 0) return 0;
  return now - old;
}

}  // namespace obgl
