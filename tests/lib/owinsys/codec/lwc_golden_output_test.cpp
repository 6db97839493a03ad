// The compressor's output is a saved format: whatever the match finder's layout, the same
// input must give the same bytes. The digests below were taken from the suffix-tree match
// finder the codec first shipped with, on inputs chosen to reach every kind of decision:
// literals and matches of every length up to the longest, ties between equally long
// matches at different distances, matches at the edge of the dictionary, window refills,
// and data that ends where a match could run on into the window's stale tail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fixtures/owinsys/malloc_allocator.h"
#include "lib/owinsys/codec/lwc_codec.h"
#include "lib/owinsys/codec/lwc_encoder.h"
#include "lib/owinsys/system/md5.h"

namespace {

using GoldenBytes = std::vector<uint8_t>;

// Text of a small alphabet, records with small counters, noisy ramps, sparse bytes and
// random bytes in chunks of random length (like the benchmark's mixture, smaller and with
// less noise, so that it still shrinks).
GoldenBytes GoldenMixture(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  GoldenBytes b;
  b.reserve(n);
  while (b.size() < n) {
    const size_t chunk = 500 + rng() % 20000;
    const int kind = int(rng() % 5);
    for (size_t i = 0; i < chunk; ++i) {
      switch (kind) {
        case 0:
          b.push_back(uint8_t("castle town road river "[rng() % 23]));
          break;
        case 1:
          b.push_back(uint8_t(i % 64 < 8 ? rng() : i % 7));
          break;
        case 2:
          b.push_back(uint8_t(128 + int(rng() % 9) - 4 + int(i % 256) / 32));
          break;
        case 3:
          b.push_back(uint8_t(rng() % 16 == 0 ? rng() : 0));
          break;
        default:
          b.push_back(uint8_t(i < 400 ? rng() : i % 5));
          break;
      }
    }
  }
  b.resize(n);
  return b;
}

// Fixed-size records like a save's: an id, small counters, a flag, a name, a sum, zeros.
GoldenBytes GoldenRecords(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  static const char* const kNames[] = {"Oda", "Takeda", "Uesugi", "Mori", "Shimazu", "Date"};
  GoldenBytes b;
  for (uint32_t id = 0; b.size() < n; ++id) {
    uint8_t record[96] = {};
    std::memcpy(record, &id, 4);
    for (int s = 0; s < 8; ++s) record[4 + 2 * s] = uint8_t(rng() % 120);
    record[20] = uint8_t(rng() % 4);
    const char* name = kNames[rng() % 6];
    std::copy(name, name + std::strlen(name), record + 24);
    const uint32_t gold = rng() % 100000;
    std::memcpy(record + 56, &gold, 4);
    b.insert(b.end(), record, record + sizeof record);
  }
  b.resize(n);
  return b;
}

// Blocks of random bytes repeated with a few changed bytes, at distances near the
// dictionary's size (8,191 reaches, 8,192 does not) and far below it.
GoldenBytes GoldenRepeats(uint32_t seed) {
  std::mt19937 rng(seed);
  GoldenBytes b;
  for (size_t period : {size_t(8191), size_t(8192), size_t(8190), size_t(700), size_t(3)}) {
    GoldenBytes block(period);
    for (auto& c : block) c = uint8_t(rng());
    for (int copy = 0; copy < 3; ++copy) {
      for (size_t i = 0; i < period; ++i) b.push_back(rng() % 997 == 0 ? uint8_t(rng()) : block[i]);
    }
  }
  return b;
}

// Runs of one byte of every length up to past the longest match, between random bytes.
GoldenBytes GoldenRuns(uint32_t seed) {
  std::mt19937 rng(seed);
  GoldenBytes b;
  for (size_t run = 1; run <= 1100; run += 1 + run / 8) {
    b.insert(b.end(), run, uint8_t(rng() % 3));
    for (int i = 0; i < 3; ++i) b.push_back(uint8_t(rng()));
  }
  return b;
}

// Runs longer than the longest match and than the dictionary, runs of 511 to 513 bytes,
// and short runs before counters, between text; the data ends inside a run.
GoldenBytes GoldenLongRuns(uint32_t seed) {
  std::mt19937 rng(seed);
  GoldenBytes b;
  auto text = [&](size_t n) {
    for (size_t i = 0; i < n; ++i) b.push_back(uint8_t("north gate "[rng() % 11]));
  };
  for (size_t run : {20000u, 9000u, 513u, 512u, 511u, 8191u, 8193u, 3u, 4u, 700u}) {
    b.insert(b.end(), run, uint8_t(rng() % 2 == 0 ? 0 : 'A'));
    text(100 + rng() % 3000);
  }
  for (uint32_t id = 0; id < 400; ++id) {
    b.insert(b.end(), 3 + id % 5, uint8_t(0));
    b.push_back(uint8_t(id));
    b.push_back(uint8_t(id >> 8));
  }
  b.insert(b.end(), 1500, uint8_t(0));
  return b;
}

// Text with a period of 2,048 that ends right after a window refill, so that its last
// matches could run on into the stale tail of the window (the encoder cuts them at the
// end of the data).
GoldenBytes GoldenPeriodicTail(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  GoldenBytes period(2048);
  for (auto& c : period) c = uint8_t("abcd efgh"[rng() % 9]);
  GoldenBytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = rng() % 401 == 0 ? uint8_t(rng()) : period[i % 2048];
  return b;
}

GoldenBytes GoldenNoise(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  GoldenBytes b(n);
  for (auto& c : b) c = uint8_t(rng());
  return b;
}

struct GoldenCase {
  const char* name;
  GoldenBytes data;
  LwcResult result;
  uint32_t blockSize;  // the whole block, header included
  const char* md5;     // of the whole block
};

std::vector<GoldenCase> GoldenCases() {
  return {
      {"mixture 300000", GoldenMixture(300000, 11), LwcResult::Ok, 113277,
       "0ab120059b579318f04ea86d4b47d0f2"},
      {"mixture 65537", GoldenMixture(65537, 12), LwcResult::Ok, 20662,
       "feec51ffed96030f1aea50e65e2c2bcd"},
      {"records 200000", GoldenRecords(200000, 13), LwcResult::Ok, 59340,
       "40d5584f66dcfebc89015208c222b75c"},
      {"repeats", GoldenRepeats(14), LwcResult::Ok, 63051, "7d2fc0b38029b304e3af05565c0adb3d"},
      {"runs", GoldenRuns(15), LwcResult::Ok, 608, "f1484cba63e2cb19c2633bddf05a6581"},
      {"periodic tail 7681", GoldenPeriodicTail(7681, 16), LwcResult::Ok, 1798,
       "8cd7de0bbe26125f29e631b193dccc29"},
      {"periodic tail 16000", GoldenPeriodicTail(16000, 17), LwcResult::Ok, 1989,
       "acd17391b7100fd756eb01abda3271c0"},
      {"periodic tail 24100", GoldenPeriodicTail(24100, 18), LwcResult::Ok, 2246,
       "cbb942358e387738ac870551f662e0b0"},
      {"long runs", GoldenLongRuns(21), LwcResult::Ok, 9915, "3c1e72006779b9b48104afb832d3b1a4"},
      {"mixture 40", GoldenMixture(40, 19), LwcResult::Ok, 275, "8dc9783883d14a999ae35723f7a00932"},
      {"random 5000", GoldenNoise(5000, 20), LwcResult::NotSmaller, 0, ""},
  };
}

TEST(LwcGoldenOutput, BlocksMatchTheFirstEncodersBytes) {
  fixtures::MallocAllocator allocator;
  for (const GoldenCase& c : GoldenCases()) {
    void* out = nullptr;
    uint32_t size = 0;
    const LwcResult r =
        LwcCompress(c.data.data(), uint32_t(c.data.size()), &out, &size, nullptr, 0, &allocator);
    ASSERT_EQ(r, c.result) << c.name;
    if (r != LwcResult::Ok) continue;
    EXPECT_EQ(size, c.blockSize) << c.name;
    EXPECT_EQ(Md5OfMemory(out, size), c.md5) << c.name;
    // The block also decodes to the input.
    void* back = nullptr;
    uint32_t backSize = 0;
    ASSERT_EQ(LwcDecompress(out, size, &back, &backSize, nullptr, 0, &allocator), LwcResult::Ok)
        << c.name;
    ASSERT_EQ(backSize, c.data.size()) << c.name;
    EXPECT_EQ(std::memcmp(back, c.data.data(), backSize), 0) << c.name;
    LwcFree(back, &allocator);
    LwcFree(out, &allocator);
  }
}

// The stream coder on its own: the bytes past the capacity are dropped and the size it
// returns stops at the capacity, wherever the cut falls in the coder's four-byte stores.
TEST(LwcGoldenOutput, AStreamCutAtTheCapacityIsThePrefixOfTheWholeStream) {
  const GoldenBytes data = GoldenMixture(20000, 22);
  uint8_t symbols[256];
  lwc::RankSymbols(data.data(), data.size(), symbols);
  auto encode = [&](size_t capacity) {
    std::vector<uint8_t> window(lwc::kWindowBytes);
    std::vector<int32_t> level(lwc::kLevelInts), childCount(lwc::kChildCountInts),
        position(lwc::kPositionInts), parent(lwc::kParentInts), prev(lwc::kPrevInts),
        next(lwc::kNextInts);
    const lwc::EncoderTables tables{window.data(), level.data(), childCount.data(), position.data(),
                                    parent.data(), prev.data(),  next.data()};
    GoldenBytes out(capacity + 1, 0xEE);  // one guard byte past the capacity
    const size_t n = lwc::EncodeStream(data.data(), data.size(), symbols, tables, out.data(),
                                       capacity, nullptr, nullptr);
    EXPECT_EQ(out[capacity], 0xEE) << capacity;
    out.resize(n);
    return out;
  };
  const GoldenBytes whole = encode(data.size());
  ASSERT_LT(whole.size(), data.size());
  for (size_t capacity : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(4), size_t(5),
                          size_t(7), size_t(4097), whole.size() - 1, whole.size()}) {
    const GoldenBytes cut = encode(capacity);
    ASSERT_EQ(cut.size(), capacity) << capacity;
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), whole.begin())) << capacity;
  }
}

}  // namespace
