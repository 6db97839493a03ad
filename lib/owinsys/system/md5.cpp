// MD5 (RFC 1321) digests of memory and files.
#include "lib/owinsys/system/md5.h"

#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace {

// Each byte as "00", "0%x" or "%x" through a scratch buffer.
std::string Hex(const uint8_t digest[16]) {
  std::string out;
  for (int i = 0; i < 16; ++i) {
    uint8_t b = digest[i];
    const char* chunk = b == 0   ? ScratchPrintf("00")
                        : b < 16 ? ScratchPrintf("0%x", b)
                                 : ScratchPrintf("%x", b);
    out += chunk;
  }
  return out;
}

// Read access; bits 5 and 15 are set as the digest routine has always passed them, and the
// file object ignores them.
constexpr uint32_t kDigestReadMode = file_open_mode::kRead | 0x8020;
constexpr int32_t kChunk = 1024;

}  // namespace

void CMd5::Reset() { md5_init(&context_); }

void CMd5::Update(const void* data, size_t count) {
  md5_update(&context_, count, static_cast<const uint8_t*>(data));
}

void CMd5::Final(uint8_t digest[16]) { md5_digest(&context_, MD5_DIGEST_SIZE, digest); }

std::string Md5OfMemory(const void* data, size_t count) {
  CMd5 md5;
  if (data != nullptr) md5.Update(data, count);
  uint8_t digest[16];
  md5.Final(digest);
  return Hex(digest);
}

std::string Md5OfOpenFile(CFileObject& file) {
  if (!file.IsOpen()) return {};
  CMd5 md5;
  uint8_t chunk[kChunk];
  for (;;) {
    int32_t got = file.Read(chunk, kChunk);
    if (got <= 0) break;
    md5.Update(chunk, size_t(got));
  }
  uint8_t digest[16];
  md5.Final(digest);
  return Hex(digest);
}

std::string Md5OfFile(const std::string& path) {
  CFileObject file;
  if (!file.Open(path, kDigestReadMode)) return {};
  return Md5OfOpenFile(file);
}
