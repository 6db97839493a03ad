// The compressor against the plain encoder of the fixtures, which compares every position
// with each of the previous 8,191: the same stream for text, noise, zero-heavy records,
// periodic data and long runs, within one window fill and across refills.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fixtures/owinsys/lwc_reference_encoder.h"
#include "lib/owinsys/codec/lwc_encoder.h"

namespace {

using RefBytes = std::vector<uint8_t>;

RefBytes EncodeWithCodec(const RefBytes& data, const uint8_t symbols[256]) {
  std::vector<uint8_t> window(lwc::kWindowBytes);
  std::vector<int32_t> level(lwc::kLevelInts), childCount(lwc::kChildCountInts),
      position(lwc::kPositionInts), parent(lwc::kParentInts), prev(lwc::kPrevInts),
      next(lwc::kNextInts);
  const lwc::EncoderTables tables{window.data(), level.data(), childCount.data(), position.data(),
                                  parent.data(), prev.data(),  next.data()};
  RefBytes out(data.size() * 2 + 64);
  out.resize(lwc::EncodeStream(data.data(), data.size(), symbols, tables, out.data(), out.size(),
                               nullptr, nullptr));
  return out;
}

RefBytes RefNoise(size_t n, std::mt19937& rng) {
  RefBytes b(n);
  for (auto& c : b) c = uint8_t(rng());
  return b;
}

// Mostly zeros, with sparse bytes and zero runs of every length up to past the longest match.
RefBytes RefZeroHeavy(size_t n, std::mt19937& rng) {
  RefBytes b;
  while (b.size() < n) {
    b.insert(b.end(), rng() % 900, uint8_t(0));
    for (int i = int(rng() % 6); i > 0; --i) b.push_back(uint8_t(rng() % 4 == 0 ? rng() : 1));
  }
  b.resize(n);
  return b;
}

// Records of one period with a few changed bytes: ids that count, flags, zero padding.
RefBytes RefPeriodic(size_t n, size_t period, std::mt19937& rng) {
  RefBytes record(period);
  for (size_t i = 0; i < period; ++i) record[i] = i % 3 == 0 ? 0 : uint8_t(rng() % 8);
  RefBytes b(n);
  for (size_t i = 0; i < n; ++i) {
    b[i] = record[i % period];
    if (i % period == 0) b[i] = uint8_t(i / period);
    if (rng() % 500 == 0) b[i] = uint8_t(rng());
  }
  return b;
}

// A small alphabet: many short matches and ties between equally long ones.
RefBytes RefText(size_t n, std::mt19937& rng) {
  RefBytes b(n);
  for (auto& c : b) c = uint8_t("ab ba"[rng() % 5]);
  return b;
}

// Long runs of two byte values and periodic runs of a pair of bytes.
RefBytes RefRuns(size_t n, std::mt19937& rng) {
  RefBytes b;
  while (b.size() < n) {
    const size_t run = 1 + rng() % 1400;
    const uint8_t v = uint8_t(rng() % 2 == 0 ? 0 : 0xFF);
    if (rng() % 3 == 0) {
      for (size_t i = 0; i < run; ++i) b.push_back(i % 2 == 0 ? v : uint8_t(7));
    } else {
      b.insert(b.end(), run, v);
    }
    b.push_back(uint8_t(rng()));
  }
  b.resize(n);
  return b;
}

struct RefCase {
  std::string name;
  RefBytes data;
};

std::vector<RefCase> RefCases() {
  std::mt19937 rng(76);
  std::vector<RefCase> cases;
  for (size_t n : {size_t(1), size_t(2), size_t(3), size_t(4), size_t(600), size_t(5000)}) {
    cases.push_back({"noise " + std::to_string(n), RefNoise(n, rng)});
    cases.push_back({"text " + std::to_string(n), RefText(n, rng)});
  }
  for (size_t n : {size_t(3000), size_t(7680), size_t(7681)}) {
    cases.push_back({"zero-heavy " + std::to_string(n), RefZeroHeavy(n, rng)});
    cases.push_back({"runs " + std::to_string(n), RefRuns(n, rng)});
  }
  for (size_t period :
       {size_t(2), size_t(7), size_t(96), size_t(511), size_t(512), size_t(513), size_t(1300)}) {
    cases.push_back({"periodic " + std::to_string(period), RefPeriodic(6000, period, rng)});
  }
  // Across window refills, where the dictionary's positions move back by 8,192.
  cases.push_back({"zero-heavy 10000", RefZeroHeavy(10000, rng)});
  cases.push_back({"periodic 96 x 17000", RefPeriodic(17000, 96, rng)});
  cases.push_back({"text 9000", RefText(9000, rng)});
  cases.push_back({"all zeros 9000", RefBytes(9000, 0)});
  return cases;
}

TEST(LwcReferenceMatch, StreamIsTheLongestNewestMatchRulesStream) {
  for (const RefCase& c : RefCases()) {
    uint8_t symbols[256];
    lwc::RankSymbols(c.data.data(), c.data.size(), symbols);
    const RefBytes expected = fixtures::LwcReferenceStream(c.data, symbols);
    const RefBytes actual = EncodeWithCodec(c.data, symbols);
    ASSERT_EQ(actual.size(), expected.size()) << c.name;
    EXPECT_TRUE(actual == expected) << c.name;
  }
}

}  // namespace
