// The codec's decompressor with a 64-bit bit reader; every token is checked against the
// stream's end and the output's bounds.
#include "lib/owinsys/codec/lwc_decoder.h"

#include <cstring>

namespace lwc {
namespace {

// Longest prefix a valid token can have: distances need k = 13, lengths far fewer. Larger
// prefixes only occur in corrupt streams and are refused before any shift overflows.
constexpr int kMaxPrefix = 24;

class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) { Refill(); }

  // Reads one integer code; false when the stream ends inside it or its prefix is
  // longer than any valid token's.
  bool Gamma(uint32_t& value) {
    if (avail_ < 2 * kMaxPrefix) Refill();
    if (~acc_ == 0) return false;
    // Bits below the valid ones are zero, so the count of leading ones never runs
    // past the valid bits.
    int ones = __builtin_clzll(~acc_);
    int k = ones + 1;
    if (k > kMaxPrefix || 2 * k > avail_) return false;
    uint64_t bits = acc_ >> (64 - 2 * k);
    uint32_t base = (uint32_t(1) << k) - 2;
    value = base + uint32_t(bits & ((uint64_t(1) << k) - 1));
    acc_ <<= 2 * k;
    avail_ -= 2 * k;
    return true;
  }

 private:
  void Refill() {
    while (avail_ <= 56 && p_ < end_) {
      acc_ |= uint64_t(*p_++) << (56 - avail_);
      avail_ += 8;
    }
  }

  const uint8_t* p_;
  const uint8_t* end_;
  uint64_t acc_ = 0;  // valid bits left-aligned, the rest zero
  int avail_ = 0;
};

}  // namespace

LwcResult CheckBlock(const void* data, size_t length, BlockHeader& header) {
  if (data == nullptr || length == 0) return LwcResult::BadArgument;
  if (length < 4) return LwcResult::BadArgument;
  if (ReadLe32(static_cast<const uint8_t*>(data)) != kMagic) return LwcResult::BadMagic;
  if (length < kHeaderSize) return LwcResult::BadArgument;
  header = ReadBlockHeader(static_cast<const uint8_t*>(data));
  if (uint64_t(header.packedSize) + kHeaderSize != length) return LwcResult::BadArgument;
  if (header.unpackedSize > header.packedSize * kMaxExpansion) return LwcResult::BadArgument;
  return LwcResult::Ok;
}

LwcResult DecodeStream(const uint8_t* block, const BlockHeader& header, uint8_t* destination) {
  const uint8_t* symbols = block + kSymbolTableOffset;
  BitReader bits(block + kHeaderSize, header.packedSize);
  uint8_t* out = destination;
  uint8_t* const end = destination + header.unpackedSize;
  while (out < end) {
    uint32_t t;
    if (!bits.Gamma(t)) return LwcResult::BadArgument;
    if (t < uint32_t(kLiteralLimit)) {
      *out++ = symbols[t];
      continue;
    }
    uint32_t code;
    if (!bits.Gamma(code)) return LwcResult::BadArgument;
    size_t distance = t - uint32_t(kLiteralLimit);
    size_t length = size_t(code) + kMinMatch;
    size_t produced = size_t(out - destination);
    if (distance == 0 || distance > produced || length > size_t(kMaxMatch) ||
        length > size_t(end - out))
      return LwcResult::BadArgument;
    const uint8_t* from = out - distance;
    if (distance >= length) {
      std::memcpy(out, from, length);
      out += length;
    } else {
      // Overlapping copy: a short distance repeats the bytes being written.
      for (size_t i = 0; i < length; ++i) out[i] = from[i];
      out += length;
    }
  }
  return LwcResult::Ok;
}

}  // namespace lwc
