// MD5 (RFC 1321).
#include "lib/owinsys/system/md5.h"

#include <algorithm>
#include <cstring>

#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace {

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t Rotl(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

// Each byte as "00", "0%x" or "%x" through a scratch buffer.
std::string Hex(const uint8_t digest[16]) {
  std::string out;
  for (int i = 0; i < 16; ++i) {
    uint8_t b = digest[i];
    const char* piece = b == 0   ? ScratchPrintf("00")
                        : b < 16 ? ScratchPrintf("0%x", b)
                                 : ScratchPrintf("%x", b);
    out += piece;
  }
  return out;
}

constexpr uint32_t kDigestReadMode = 0x8021;
constexpr int32_t kChunk = 1024;

}  // namespace

void CMd5::Reset() {
  std::memset(buffer_, 0, sizeof buffer_);
  bitCount_ = 0;
  a_ = 0x67452301;
  b_ = 0xefcdab89;
  c_ = 0x98badcfe;
  d_ = 0x10325476;
}

void CMd5::Transform(const uint8_t block[64]) {
  uint32_t m[16];
  for (int i = 0; i < 16; ++i)
    m[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 |
           uint32_t(block[i * 4 + 2]) << 16 | uint32_t(block[i * 4 + 3]) << 24;
  uint32_t a = a_, b = b_, c = c_, d = d_;
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    uint32_t t = d;
    d = c;
    c = b;
    b = b + Rotl(a + f + kSine[i] + m[g], kShift[i]);
    a = t;
  }
  a_ += a;
  b_ += b;
  c_ += c;
  d_ += d;
}

void CMd5::Update(const void* data, size_t count) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t used = size_t(bitCount_ / 8 % 64);
  bitCount_ += uint64_t(count) * 8;
  while (count > 0) {
    size_t take = std::min(count, 64 - used);
    std::memcpy(buffer_ + used, p, take);
    used += take;
    p += take;
    count -= take;
    if (used == 64) {
      Transform(buffer_);
      used = 0;
    }
  }
}

void CMd5::Final(uint8_t digest[16]) {
  uint64_t bits = bitCount_;
  uint8_t pad[72] = {0x80};
  size_t used = size_t(bits / 8 % 64);
  size_t padLength = used < 56 ? 56 - used : 120 - used;
  Update(pad, padLength);
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = uint8_t(bits >> (8 * i));
  Update(length, 8);
  const uint32_t state[4] = {a_, b_, c_, d_};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) digest[i * 4 + j] = uint8_t(state[i] >> (8 * j));
}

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
