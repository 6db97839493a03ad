// DLCFile: a file object for downloadable-content files. It opens a file for reading and
// unscrambles what it reads with its read key (game/resource/dlc_scrambler.h), at the file
// offset the bytes come from, so reads stay right after any seek. Key 0 reads a plain file.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "game/resource/dlc_scrambler.h"
#include "lib/owinsys/file/file_object.h"

class DLCFile : public CFileObject {
 public:
  DLCFile() = default;
  explicit DLCFile(uint32_t key) : key_(key) {}

  // Opens path for reading with the key given at construction.
  bool OpenToRead(std::string_view path) { return OpenToRead(path, key_, 0); }
  // Opens path for reading and makes key the read key. No flag is defined; callers pass 0.
  // False when the file is missing or cannot be opened.
  bool OpenToRead(std::string_view path, uint32_t key, uint32_t flags);

  int32_t Open(std::string_view name, uint32_t mode) override;
  int64_t Seek(int64_t offset, int32_t origin) override;
  // Reads up to count bytes at the position, unscrambled; the bytes read.
  int32_t Read(void* buffer, int32_t count) override;
  // Content files are only read: nothing is written (0), so the read position stays right.
  int32_t Write(const void* buffer, int32_t count) override;
  int32_t Close() override;

  uint32_t Key() const { return key_; }

 private:
  uint32_t key_ = 0;
  int64_t position_ = 0;
  // Laid out at the first read with a key.
  std::unique_ptr<dlc::DlcKeystream> keystream_;
};
