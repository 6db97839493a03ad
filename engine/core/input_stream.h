// Sequential byte sources read by every engine loader: the interface, a stream over a block
// of memory the caller owns, and a stream over an open file of the engine file system.
#pragma once

#include <cstdint>

namespace obgl {

class IInputStream {
 public:
  // What BytesLeft answers for a stream that cannot tell.
  static constexpr uint64_t kUnknownLength = UINT64_MAX;

  virtual ~IInputStream() = default;
  // Bytes still to be read, or kUnknownLength. Loaders bound what a header asks them to
  // allocate by it, so a damaged header cannot claim more than the data holds.
  virtual uint64_t BytesLeft() const { return kUnknownLength; }
  virtual void Close() {}
  // Skips up to count bytes by reading them one by one; the number actually skipped.
  virtual uint32_t Skip(uint32_t count);
  // 1 when a byte was read into `out`, else 0.
  virtual uint32_t ReadByte(uint8_t* out) = 0;
  // Reads up to count bytes into buffer + offset, one by one; the number stored.
  virtual uint32_t Read(void* buffer, uint32_t offset, uint32_t count);
};

// Stream over memory that must outlive it; nothing is copied.
class CByteArrayInputStream final : public IInputStream {
 public:
  // False (the stream unchanged) when base is null.
  bool Open(const void* base, uint32_t offset, uint32_t size);
  void Close() override;
  uint32_t Skip(uint32_t count) override;
  uint32_t ReadByte(uint8_t* out) override;
  uint32_t Read(void* buffer, uint32_t offset, uint32_t count) override;
  uint64_t BytesLeft() const override { return size_ - position_; }
  uint32_t GetPosition() const { return position_; }
  // Moves to p, clamped to the size.
  void SetPosition(uint32_t p);
  uint32_t GetSize() const { return size_; }

 private:
  const uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
  uint32_t position_ = 0;
};

// Stream over a file of the system object's file system; every call waits for completion.
class CSimpleFileInputStream final : public IInputStream {
 public:
  CSimpleFileInputStream() = default;
  ~CSimpleFileInputStream() override { Close(); }
  CSimpleFileInputStream(const CSimpleFileInputStream&) = delete;
  CSimpleFileInputStream& operator=(const CSimpleFileInputStream&) = delete;

  // Closes any open file, then opens the path for reading (the read flag is added).
  bool Open(const char* path, uint32_t openFlags, int32_t priority, int32_t reserved);
  // Closes any open file, then opens a read-only window of an open file.
  bool OpenSub(uint64_t parent, uint64_t offset, uint64_t size, uint32_t openFlags,
               int32_t priority);
  void Close() override;
  uint32_t Skip(uint32_t count) override;
  uint32_t ReadByte(uint8_t* out) override;
  uint32_t Read(void* buffer, uint32_t offset, uint32_t count) override;
  uint64_t BytesLeft() const override;
  uint64_t GetPosition() const;
  uint64_t GetSize() const;
  // With no move needed returns the position itself; otherwise the distance moved (0 when
  // the seek fails).
  uint64_t SeekTo(uint64_t position);
  uint64_t GetHandle() const { return handle_; }

 private:
  uint64_t handle_ = 0;
};

}  // namespace obgl
