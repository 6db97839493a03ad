// Renovation designs: the fixed-data form byte for byte.
#include "game/world/bases/kaishuu_design.h"

#include "fixtures/world/record_bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(KaishuuDesignTest, FixedDataRoundTripsByteForByte) {
  const std::vector<std::uint8_t> bytes =
      fixtures::RecordBytes()
          .Pattern(13 + 13 + 201)              // names and description
          .Pattern(1 + 2 + 2 + 2 + 1 + 1 + 1)  // category .. model id
          .Pattern(8 * 2 + 1)                  // stats 0..9 without 2 and 7, then stat 7
          .Pattern(3 * 2)                      // extra values
          .Pattern(2 * (4 + 1))                // two requirements
          .Pattern(4 + 1 + 2 + 1 + 1)          // next design, aux byte and value, stats 10, 11
          .Pattern(4 * 4)                      // linked kinds
          .Pattern(20 + 1)                     // stats 13..32, flags
          .Bytes();
  ASSERT_EQ(bytes.size(), 316u);
  CKaishuuDesign design;
  EXPECT_EQ(fixtures::LoadThenSave(design, bytes, fixtures::RecordPart::Fixed), bytes);
  EXPECT_EQ(static_cast<std::uint8_t>(design.category), bytes[227]);
  EXPECT_EQ(static_cast<std::uint8_t>(design.stat7), bytes[227 + 10 + 16]);
  EXPECT_EQ(design.flags, bytes.back());
}

}  // namespace
