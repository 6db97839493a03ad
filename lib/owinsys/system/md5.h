// MD5 message digest (RFC 1321) of a memory block or a file, as 32 lowercase hexadecimal
// characters. The digest itself is Nettle's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <nettle/md5.h>

class CFileObject;

// An MD5 context over Nettle's implementation.
class CMd5 {
 public:
  CMd5() { Reset(); }
  virtual ~CMd5() = default;

  void Reset();
  void Update(const void* data, size_t count);
  // Finishes the digest into 16 bytes; the context must be Reset before reuse.
  void Final(uint8_t digest[16]);

 private:
  md5_ctx context_;
};

// Digest of a file read in 1,024-byte chunks; empty when it cannot be opened.
std::string Md5OfFile(const std::string& path);
// Digest of an open file object from its current position; empty when it is not open.
std::string Md5OfOpenFile(CFileObject& file);
std::string Md5OfMemory(const void* data, size_t count);
