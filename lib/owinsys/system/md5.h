// MD5 message digest (RFC 1321) of a memory block or a file, as 32 lowercase hexadecimal
// characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CFileObject;

class CMd5 {
 public:
  CMd5() { Reset(); }
  virtual ~CMd5() = default;

  void Reset();
  void Update(const void* data, size_t count);
  // Finishes the digest into 16 bytes; the context must be Reset before reuse.
  void Final(uint8_t digest[16]);

 private:
  void Transform(const uint8_t block[64]);

  uint8_t buffer_[64];
  uint64_t bitCount_;
  uint32_t a_, b_, c_, d_;
};

// Digest of a file read in 1,024-byte chunks; empty when it cannot be opened.
std::string Md5OfFile(const std::string& path);
// Digest of an open file object from its current position; empty when it is not open.
std::string Md5OfOpenFile(CFileObject& file);
std::string Md5OfMemory(const void* data, size_t count);
