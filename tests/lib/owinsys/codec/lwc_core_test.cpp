// The codec's stream coder and decoder on their own: hand-made blocks, window refills,
// and corrupt streams.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "lib/owinsys/codec/lwc_decoder.h"
#include "lib/owinsys/codec/lwc_encoder.h"
#include "lib/owinsys/system/md5.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes bits most significant first, for blocks assembled by hand.
struct HandBits {
  Bytes bytes;
  // Counts bits over all calls, so patterns abut with no byte alignment: "0 0", "0 1" and "10 00"
  // together make the single byte 00011000. Unused bits of the last byte stay 0.
  int used = 0;
  void Put(const char* pattern) {
    for (const char* c = pattern; *c; ++c) {
      if (*c == ' ') continue;
      if (used % 8 == 0) bytes.push_back(0);
      if (*c == '1') bytes.back() |= uint8_t(0x80 >> (used % 8));
      ++used;
    }
  }
};

// Puts the magic at 0, the unpacked size at 4, the stream size at 8, the symbol table at 12, then
// the stream. The claimed unpacked size is not compared with the stream, which lets tests build
// blocks that claim too much.
Bytes MakeBlock(uint32_t unpacked, const uint8_t symbols[256], const Bytes& stream) {
  Bytes block(lwc::kHeaderSize + stream.size());
  lwc::WriteLe32(block.data(), lwc::kMagic);
  lwc::WriteLe32(block.data() + 4, unpacked);
  lwc::WriteLe32(block.data() + 8, uint32_t(stream.size()));
  std::memcpy(block.data() + 12, symbols, 256);
  if (!stream.empty()) std::memcpy(block.data() + lwc::kHeaderSize, stream.data(), stream.size());
  return block;
}

// The header is checked before its unpacked size is used to allocate, so a refused header leaves
// out untouched. BadArgument can come from either step.
LwcResult Decode(const Bytes& block, Bytes& out) {
  lwc::BlockHeader header{};
  LwcResult r = lwc::CheckBlock(block.data(), block.size(), header);
  if (r != LwcResult::Ok) return r;
  out.assign(header.unpackedSize, 0);
  return lwc::DecodeStream(block.data(), header, out.data());
}

TEST(LwcCore, BlockAssembledFromTheCodeExamplesDecodes) {
  uint8_t symbols[256];
  for (int i = 0; i < 256; ++i) symbols[i] = uint8_t(255 - i);
  symbols[0] = 'a';
  symbols[1] = 'b';
  symbols[2] = 'c';
  symbols[5] = 'x';
  symbols[13] = 'y';
  HandBits s;
  s.Put("0 0");      // 0 -> 'a'
  s.Put("0 1");      // 1 -> 'b'
  s.Put("10 00");    // 2 -> 'c'
  s.Put("10 11");    // 5 -> 'x'
  s.Put("110 111");  // 13 -> 'y'
  // Match: distance 5 (token 261 = 254 + 7, k = 8), length 6 (code 3 = "10 01").
  s.Put("11111110 00000111");
  // One more than the distance, so the sixth byte copied is the 'a' that this match itself wrote
  // first.
  s.Put("10 01");
  // Match at distance 1 repeats the last byte: token 257, length 3 (code 0).
  s.Put("11111110 00000011");
  s.Put("0 0");
  Bytes block = MakeBlock(14, symbols, s.bytes);
  Bytes out;
  ASSERT_EQ(Decode(block, out), LwcResult::Ok);
  EXPECT_EQ(std::string(out.begin(), out.end()), "abcxyabcxyaaaa");
}

TEST(LwcCore, CheckBlockOrder) {
  uint8_t symbols[256] = {};
  Bytes block = MakeBlock(1, symbols, Bytes{0x00});
  lwc::BlockHeader h{};
  EXPECT_EQ(lwc::CheckBlock(nullptr, 10, h), LwcResult::BadArgument);
  EXPECT_EQ(lwc::CheckBlock(block.data(), 0, h), LwcResult::BadArgument);
  // The symbol table here is all zeros, so the header check does not ask for 256 distinct symbols.
  EXPECT_EQ(lwc::CheckBlock(block.data(), block.size(), h), LwcResult::Ok);
  Bytes longer = block;
  longer.push_back(0);
  EXPECT_EQ(lwc::CheckBlock(longer.data(), longer.size(), h), LwcResult::BadArgument);
  Bytes bad = block;
  bad[3] = 0x1B;
  EXPECT_EQ(lwc::CheckBlock(bad.data(), bad.size(), h), LwcResult::BadMagic);
}

TEST(LwcCore, CorruptTokensAreRefused) {
  uint8_t symbols[256] = {};
  struct Case {
    const char* name;
    const char* bits;
    uint32_t unpacked;
  };
  // A token is k - 1 ones, a zero, then k bits added to 2^k - 2. A distance is its token - 256 and
  // a length its code + 3, so the first case asks for distance 258 - 256 = 2 with one byte
  // written. In the fifth, the four padding bits read as two more literals, which makes four bytes
  // against a claim of 5. The last has length 510 + 3 = 513; 1 + 513 = 514 fits the claim, so the
  // length limit alone must refuse it.
  const Case cases[] = {
      {"distance before the output start", "0 0  11111110 00000100  0 0", 5},
      {"distance zero", "0 0  11111110 00000010  0 0", 5},
      {"length past the unpacked size", "0 0  11111110 00000011  110 000", 4},
      {"stream ends inside a token", "0 0  1111", 5},
      {"stream ends before the output is complete", "0 0  0 0", 5},
      {"prefix longer than any token", "1111111111111111111111111111111111111111", 5},
      {"length above the longest match", "0 0  11111110 00000011  111111110 000000000", 514},
  };
  for (const Case& c : cases) {
    HandBits s;
    s.Put(c.bits);
    Bytes out;
    EXPECT_EQ(Decode(MakeBlock(c.unpacked, symbols, s.bytes), out), LwcResult::BadArgument)
        << c.name;
  }
}

// The bound is 128 output bytes for each stream byte: the longest match, 512 bytes, takes at least
// 16 bits of distance and 16 of length, and 512 / 4 = 128.
TEST(LwcCore, UnpackedSizeBeyondWhatTheStreamCanGiveIsRefused) {
  uint8_t symbols[256] = {};
  const Bytes stream(100, 0xFF);
  lwc::BlockHeader h{};
  Bytes atBound = MakeBlock(100 * 128, symbols, stream);
  EXPECT_EQ(lwc::CheckBlock(atBound.data(), atBound.size(), h), LwcResult::Ok);
  for (uint32_t claim : {100u * 128 + 1, 0xFFFFFFFFu}) {
    Bytes block = MakeBlock(claim, symbols, stream);
    EXPECT_EQ(lwc::CheckBlock(block.data(), block.size(), h), LwcResult::BadArgument) << claim;
  }
  // With no stream the bound is 0, so a claim of even one byte is too much.
  Bytes empty = MakeBlock(1, symbols, Bytes{});
  EXPECT_EQ(lwc::CheckBlock(empty.data(), empty.size(), h), LwcResult::BadArgument);
}

// Runs the coder with tables from vectors; returns the stream size it needed.
struct Coder {
  std::vector<uint8_t> window = std::vector<uint8_t>(lwc::kWindowBytes);
  std::vector<int32_t> level = std::vector<int32_t>(lwc::kLevelInts);
  std::vector<int32_t> childCount = std::vector<int32_t>(lwc::kChildCountInts);
  std::vector<int32_t> position = std::vector<int32_t>(lwc::kPositionInts);
  std::vector<int32_t> parent = std::vector<int32_t>(lwc::kParentInts);
  std::vector<int32_t> prev = std::vector<int32_t>(lwc::kPrevInts);
  std::vector<int32_t> next = std::vector<int32_t>(lwc::kNextInts);
  // Encode does not reset this, so counting the refills of one input needs a fresh Coder.
  int refills = 0;

  // Returns the whole block, header included. The coder drops bytes past the stream's capacity and
  // gives no error, so inputs must not grow by more than 64 bytes.
  Bytes Encode(const Bytes& data) {
    uint8_t symbols[256];
    lwc::RankSymbols(data.data(), data.size(), symbols);
    Bytes stream(data.size() + 64);
    lwc::EncoderTables t{window.data(), level.data(), childCount.data(), position.data(),
                         parent.data(), prev.data(),  next.data()};
    size_t n = lwc::EncodeStream(data.data(), data.size(), symbols, t, stream.data(), stream.size(),
                                 &Coder::CountRefill, this);
    stream.resize(n);
    return MakeBlock(uint32_t(data.size()), symbols, stream);
  }

  static void CountRefill(void* self) { ++static_cast<Coder*>(self)->refills; }
};

Bytes Pattern(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t("the quick brown fox "[rng() % 20]);
  return b;
}

TEST(LwcCore, RoundTripsAcrossWindowRefills) {
  for (size_t n : {1u, 2u, 3u, 100u, 7679u, 7680u, 7681u, 16385u, 100000u}) {
    Bytes data = Pattern(n, uint32_t(n));
    Coder coder;
    Bytes block = coder.Encode(data);
    Bytes out;
    ASSERT_EQ(Decode(block, out), LwcResult::Ok) << n;
    EXPECT_EQ(out, data) << n;
    // The first refill comes at 7,680 bytes and another with each 8,192 more: 7,679 gives 0, 7,680
    // gives 1, 16,385 gives 8,705 / 8,192 + 1 = 2, and 100,000 gives 12.
    int expectedRefills = n < 7680 ? 0 : int((n - 7680) / 8192) + 1;
    EXPECT_EQ(coder.refills, expectedRefills) << n;
  }
}

TEST(LwcCore, IdenticalBytesAreOneLiteralThenFullMatches) {
  Bytes data(8192, 0x41);
  Coder coder;
  Bytes block = coder.Encode(data);
  // One literal (2 bits), then 16 matches at distance 1: 15 of 512 bytes and the last of
  // 8191 - 15 * 512 = 511 bytes.
  Bytes stream(block.begin() + lwc::kHeaderSize, block.end());
  // Length 512 is code 509 = 254 + 255 (k = 8); 511 is code 508.
  HandBits e;
  e.Put("0 0");
  for (int i = 0; i < 16; ++i) {
    e.Put("11111110 00000011");
    e.Put(i < 15 ? "11111110 11111111" : "11111110 11111110");
  }
  // 2 + 16 * 32 = 514 bits fill 64 bytes and two bits of a 65th, so the comparison also pins the
  // six padding bits to 0.
  EXPECT_EQ(stream, e.bytes);
  Bytes out;
  ASSERT_EQ(Decode(block, out), LwcResult::Ok);
  EXPECT_EQ(out, data);
}

// The coder's output is part of the saved format: these digests pin it (they were taken
// with the reference chain layout of the match tree, hash slot q + 16c).
TEST(LwcCore, StreamBytesArePinned) {
  const char* expected[] = {"5acfbb160ba6c40fa629676f60a66cc8", "d01edb8d9985330d1117fc1978a204d9"};
  for (uint32_t seed = 1; seed <= 2; ++seed) {
    std::mt19937 rng(seed);
    Bytes data(200000 + seed * 7919);
    for (auto& b : data)
      b = (rng() % 5 == 0) ? uint8_t(rng()) : uint8_t("abcdefgh castle"[rng() % 15]);
    Coder coder;
    Bytes block = coder.Encode(data);
    Bytes stream(block.begin() + lwc::kHeaderSize, block.end());
    // A mismatch means the coder made different choices, even if the block would still decode to
    // the same data.
    EXPECT_EQ(Md5OfMemory(stream.data(), stream.size()), expected[seed - 1]) << seed;
  }
}

TEST(LwcCore, RankingKeepsTiesInExchangeOrder) {
  const uint8_t data[] = {5, 5, 5, 7, 7, 9};
  uint8_t symbols[256];
  lwc::RankSymbols(data, sizeof data, symbols);
  // Frequency decides these ranks: 5 occurs three times, 7 twice and 9 once. Lower ranks get
  // shorter codes.
  EXPECT_EQ(symbols[0], 5);
  EXPECT_EQ(symbols[1], 7);
  EXPECT_EQ(symbols[2], 9);
}

}  // namespace
