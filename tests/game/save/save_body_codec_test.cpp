// The compressor on a real world body: the playable world of the fixtures, serialised as a
// save writes it (long zero runs, records that repeat with small changes), gives the
// stream of the plain longest-newest match encoder.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/owinsys/lwc_reference_encoder.h"
#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "lib/owinsys/codec/lwc_encoder.h"

namespace {

std::vector<uint8_t> BodyCodecStream(const std::vector<uint8_t>& data, const uint8_t symbols[256]) {
  std::vector<uint8_t> window(lwc::kWindowBytes);
  std::vector<int32_t> level(lwc::kLevelInts), childCount(lwc::kChildCountInts),
      position(lwc::kPositionInts), parent(lwc::kParentInts), prev(lwc::kPrevInts),
      next(lwc::kNextInts);
  const lwc::EncoderTables tables{window.data(), level.data(), childCount.data(), position.data(),
                                  parent.data(), prev.data(),  next.data()};
  std::vector<uint8_t> out(data.size() + 64);
  out.resize(lwc::EncodeStream(data.data(), data.size(), symbols, tables, out.data(), out.size(),
                               nullptr, nullptr));
  return out;
}

// The plain encoder needs a second per window fill at this build's speed, so the body is
// taken in slices of 32 KiB, each its own input: its start and pieces from its middle.
TEST(SaveBodyCodec, WorldBodyStreamIsTheLongestNewestMatchRulesStream) {
  fixtures::TestWorld world;
  fixtures::BuildPlayableWorld(world);
  const fixtures::WorldBodyImage body = fixtures::CaptureWorldBody();
  constexpr size_t kSlice = 32 * 1024;
  ASSERT_GT(body.bytes.size(), 4 * kSlice);
  for (size_t from : {size_t(0), body.bytes.size() / 3, body.bytes.size() / 2}) {
    const std::vector<uint8_t> slice(body.bytes.begin() + std::ptrdiff_t(from),
                                     body.bytes.begin() + std::ptrdiff_t(from + kSlice));
    uint8_t symbols[256];
    lwc::RankSymbols(slice.data(), slice.size(), symbols);
    const std::vector<uint8_t> expected = fixtures::LwcReferenceStream(slice, symbols);
    const std::vector<uint8_t> actual = BodyCodecStream(slice, symbols);
    ASSERT_EQ(actual.size(), expected.size()) << from;
    EXPECT_TRUE(actual == expected) << from;
  }
}

}  // namespace
