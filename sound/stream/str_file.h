// The stream file source the stream readers read from: a reference-counted source that is
// either an open file or a block in memory. The device's stream sources implement it; the
// readers only read through it.
#pragma once

#include <cstdint>

namespace obsl {

// Results of CObslStrFile::Read.
inline constexpr std::int32_t kStrFileReadOk = 0;
inline constexpr std::int32_t kStrFileNotOpen = -3;
inline constexpr std::int32_t kStrFileBadRange = -5;
inline constexpr std::int32_t kStrFileReadFailed = -10;

class CObslStrFile {
 public:
  // True while a file or a block is attached.
  virtual bool IsOpen() const = 0;
  virtual bool IsInMemory() const = 0;
  // Reads `count` bytes at `offset`: kStrFileReadOk when all were read (at once for 0),
  // kStrFileNotOpen, kStrFileBadRange for a null buffer or a memory range beyond the block,
  // kStrFileReadFailed for a short or failed file read. `error` (may be null) gets the
  // system's error code of a failed read.
  virtual std::int32_t Read(void* buffer, std::uint32_t count, std::uint64_t offset,
                            std::uint32_t* error) = 0;
  virtual std::uint64_t GetSize() const = 0;
  // The block's address plus `offset` for a memory block; null for a file.
  virtual const std::uint8_t* GetPointer(std::uint64_t offset) const = 0;
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

 protected:
  ~CObslStrFile() = default;
};

}  // namespace obsl
