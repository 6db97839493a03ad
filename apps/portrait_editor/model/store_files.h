// What the portrait store's operations share of its files: an open file that closes itself,
// the management file as bytes, the slot files' record heads and the paths of the folder.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "apps/portrait_editor/model/portrait_store.h"
#include "game/resource/kao_store_format.h"
#include "platform/fs/file.h"

namespace facetool {

constexpr bool ValidStoreSize(std::int32_t sizeIndex) {
  return sizeIndex >= 0 && sizeIndex < kao_format::kSizes;
}
constexpr bool ValidStoreFace(std::int32_t faceId) {
  return faceId >= 0 && faceId < kao_format::kFaces;
}
inline const kao_format::Band& BandAt(std::int32_t sizeIndex) {
  return kao_format::kBands[std::size_t(sizeIndex)];
}

// "Error:Failed to open file "<path>"" in the tool's log.
void LogOpenFailure(const std::string& path);
bool StoreFileExists(const std::string& path);
std::string SlotPath(std::int32_t sizeIndex, std::int32_t fileNumber);
// The portrait folder's file of the name.
std::string FolderFile(std::string_view name);

// An open file that closes itself.
class StoreFile {
 public:
  StoreFile() = default;
  ~StoreFile() { Close(); }
  StoreFile(const StoreFile&) = delete;
  StoreFile& operator=(const StoreFile&) = delete;

  // Opens an existing file for reading, or for reading and writing without truncating it;
  // Error() then holds the system's error number of a failure.
  bool Open(const std::string& path, bool write);
  // Fills the buffer from the offset; what the file lacks reads as zero. The bytes read.
  std::uint64_t ReadAt(std::uint64_t offset, void* buffer, std::uint64_t size) const;
  bool WriteAt(std::uint64_t offset, const void* data, std::uint64_t size);
  std::uint64_t Size() const;
  // Cuts or grows the file to the size.
  bool Resize(std::uint64_t size);
  // Puts what was written on storage.
  bool Flush();
  int Error() const { return error_; }
  plat::fs::FileHandle Handle() const { return handle_; }
  void Close();

 private:
  plat::fs::FileHandle handle_ = plat::fs::INVALID_HANDLE_VALUE;
  int error_ = 0;
};

// The record heads of a slot file from record `first` on, then its full size: records a cut
// file lacks become empty ones, and the rest of the file a hole.
bool WriteSlotHeads(plat::fs::FileHandle file, const kao_format::Band& band, std::int32_t first);
// A slot file open for writing that is cut short gets its missing record heads and its full
// size back; the records it held keep their bytes.
bool RestoreSlotFileSize(StoreFile& file, const kao_format::Band& band, const std::string& path);
// The 297 bytes a record holds before its pixels: the flag, the zero name and the texture head.
std::array<std::uint8_t, kao_format::kRecordPixelsOffset> RecordHead(const kao_format::Band& band,
                                                                     std::uint8_t flag);

// A picture of the size's texture dimensions, 32 bits, rows from the top, zero.
bool MakeTexturePicture(CDIB& picture, const kao_format::Band& band);
// No byte of the picture's shown region of the size is set.
bool IsRegionBlank(const CDIB& picture, const kao_format::Band& band);

// The management file as bytes: read whole (what a cut file lacks reads as zero), changed in
// memory and written whole.
class ManageImage {
 public:
  using Bytes = std::array<std::uint8_t, kao_format::kManageFileBytes>;
  // False when the file cannot be made or read.
  bool Load();
  // Bytes from elsewhere (a save's journal), to be written.
  void Take(const Bytes& bytes);
  ManageEntry Get(std::int32_t faceId) const;
  void Set(std::int32_t faceId, const ManageEntry& entry);
  const Bytes& View() const { return bytes_; }
  // Writes the file when anything was set; true when nothing needed writing.
  bool Write();

 private:
  Bytes bytes_{};
  bool loaded_ = false;
  bool changed_ = false;
};

}  // namespace facetool
