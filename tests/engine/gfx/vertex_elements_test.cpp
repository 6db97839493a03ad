// Vertex elements, element-list hash, index range scan and instancing limits.
#include "engine/gfx/vertex_elements.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace obgl {
namespace {

TEST(VertexElements, TypeTable) {
  struct Case {
    uint8_t engine;
    D3DDeclType d3d;
  };
  const Case cases[] = {
      {0, D3DDeclType::Float1},  {1, D3DDeclType::Float2},     {2, D3DDeclType::Float3},
      {3, D3DDeclType::Float4},  {4, D3DDeclType::Unused},     {5, D3DDeclType::UByte4},
      {8, D3DDeclType::Unused},  {10, D3DDeclType::Float16_2}, {11, D3DDeclType::Float16_4},
      {12, D3DDeclType::Unused}, {13, D3DDeclType::UByte4N},   {14, D3DDeclType::Color},
      {15, D3DDeclType::Unused}, {30, D3DDeclType::Unused},    {200, D3DDeclType::Unused}};
  // The cast makes a failure print the code as a number; a streamed uint8_t would come out as a
  // character.
  for (const Case& c : cases) EXPECT_EQ(ElementTypeToD3D(c.engine), c.d3d) << int(c.engine);
  EXPECT_EQ(ElementTypeFromD3D(D3DDeclType::Color), 14);
  EXPECT_EQ(ElementTypeFromD3D(D3DDeclType::Float16_4), 11);
}

// Byte k adds its signed value times 31^(k+1), on top of the first byte taken plain, so byte 0
// enters twice.
TEST(VertexElements, HashIsFirstBytePlusPowersOf31) {
  S_VERTEX_ELEMENT e{};
  e.stream = 2;
  // Bytes: 2,0,0,0,0,0,0,0 -> 2 + 2 * 31.
  EXPECT_EQ(HashVertexElements(&e, 1), 2 + 2 * 31);
  e.usage = 0xFF;  // signed byte -1 at k = 6
  // 31^7 is 27512614111, too big for 32 bits, so the power is built in 64 bits and the cast to
  // uint32_t reduces it modulo 2^32.
  int64_t p = 1;
  for (int i = 0; i < 7; ++i) p *= 31;
  EXPECT_EQ(HashVertexElements(&e, 1), static_cast<int32_t>(static_cast<uint32_t>(2 + 2 * 31 - p)));
  S_VERTEX_ELEMENT two[2] = {e, e};
  two[1].offset = 12;
  EXPECT_NE(HashVertexElements(two, 2), HashVertexElements(&e, 1));
}

// The type of the BlendIndices element picks the class. Type 13 gives 0, and so does a count that
// stops before that element.
TEST(VertexElements, BlendClassFromBlendIndices) {
  S_VERTEX_ELEMENT list[2]{};
  list[1].usage = static_cast<uint8_t>(D3DDeclUsage::BlendIndices);
  const std::pair<uint8_t, uint32_t> cases[] = {{0, 2}, {1, 3}, {2, 4}, {3, 4}, {13, 0}};
  for (auto [type, blendClass] : cases) {
    list[1].type = type;
    EXPECT_EQ(VertexBlendClass(list, 2), blendClass);
  }
  EXPECT_EQ(VertexBlendClass(list, 1), 0u);
}

// The range is maximum - minimum + 1: 9 - 3 + 1 = 7, then 70001 - 65536 + 1 = 4466. An index size
// of 1 byte is refused.
TEST(IndexStreams, ScanIndexRange) {
  const uint16_t small[] = {7, 3, 9};
  int32_t minimum = 0, range = 0;
  ASSERT_TRUE(ScanIndices(small, 3, 2, minimum, range));
  EXPECT_EQ(minimum, 3);
  EXPECT_EQ(range, 7);
  const uint32_t wide[] = {70000, 65536, 70001};
  ASSERT_TRUE(ScanIndices(wide, 3, 4, minimum, range));
  EXPECT_EQ(minimum, 65536);
  EXPECT_EQ(range, 4466);
  EXPECT_FALSE(ScanIndices(small, 3, 1, minimum, range));
}

// The limit is 524280 / count, rounded down and capped at 65535, so 36 gives 14563. A count of 0
// gives the cap, and 65536 gives 0 although the division would still yield 7.
TEST(IndexStreams, MaxInstanceCountBoundaries) {
  const std::pair<int32_t, uint32_t> cases[] = {{0, 65535},  {8, 65535}, {9, 524280 / 9},
                                                {36, 14563}, {65535, 8}, {65536, 0}};
  for (auto [count, expected] : cases) EXPECT_EQ(MaxInstanceCount(count), expected) << count;
}

}  // namespace
}  // namespace obgl
