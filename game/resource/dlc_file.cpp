// DLCFile over the game's file object.
#include "game/resource/dlc_file.h"

#include <algorithm>

#include "game/resource/dlc_scrambler.h"

namespace {

// Large reads are taken in pieces so that each piece is unscrambled while it is in cache.
constexpr int32_t kDlcReadPiece = 256 * 1024;

}  // namespace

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
  if (position >= 0) position_ = position;
  return position;
}

int32_t DLCFile::Read(void* buffer, int32_t count) {
  if (!IsOpen() || buffer == nullptr || count <= 0) return 0;
  auto* bytes = static_cast<uint8_t*>(buffer);
  int32_t total = 0;
  while (total < count) {
    const int32_t want = std::min(count - total, kDlcReadPiece);
    const int32_t got = CFileObject::Read(bytes + total, want);
    if (got <= 0) break;
    dlc::ScrambleDlcBytes(key_, static_cast<uint64_t>(position_), bytes + total,
                          static_cast<size_t>(got));
    position_ += got;
    total += got;
    if (got < want) break;  // the end of the file
  }
  return total;
}

int32_t DLCFile::Write(const void* /*buffer*/, int32_t /*count*/) { return 0; }

int32_t DLCFile::Close() {
  position_ = 0;
  return CFileObject::Close();
}
