// DLCFile over the game's file object.
#include "game/resource/dlc_file.h"

// Keeps its own read position beside the base file's, because unscrambling depends on the offset
// of each byte. Open and Close set it to 0, Seek and Read move it.
bool DLCFile::OpenToRead(std::string_view path, uint32_t key, uint32_t /*flags*/) {
  key_ = key;
  return Open(path, file_open_mode::kRead) != 0;
}

int32_t DLCFile::Open(std::string_view name, uint32_t mode) {
  position_ = 0;
  return CFileObject::Open(name, mode);
}

int64_t DLCFile::Seek(int64_t offset, int32_t origin) {
  const int64_t position = CFileObject::Seek(offset, origin);
  // A failed seek keeps the old position.
  if (position >= 0) position_ = position;
  return position;
}

int32_t DLCFile::Read(void* buffer, int32_t count) {
  if (!IsOpen() || buffer == nullptr || count <= 0) return 0;
  const int32_t got = CFileObject::Read(buffer, count);
  if (got <= 0) return 0;
  if (key_ != 0) {
    // Unscrambled by the file offsets the bytes came from.
    if (!keystream_ || keystream_->Key() != key_)
      keystream_ = std::make_unique<dlc::DlcKeystream>(key_);
    keystream_->Apply(static_cast<uint64_t>(position_), static_cast<uint8_t*>(buffer),
                      static_cast<size_t>(got));
  }
  // Advanced only after Apply, which needs the offset where the read began.
  position_ += got;
  return got;
}

int32_t DLCFile::Write(const void* /*buffer*/, int32_t /*count*/) { return 0; }

int32_t DLCFile::Close() {
  position_ = 0;
  return CFileObject::Close();
}
