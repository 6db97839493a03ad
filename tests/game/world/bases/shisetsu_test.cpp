// Facility kinds: the fixed-data form byte for byte, and the play-record list groups.
#include "game/world/bases/shisetsu.h"

#include "fixtures/world/record_bytes.h"
#include "fixtures/world/test_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using fixtures::RecordBytes;
using fixtures::RecordPart;

TEST(ShisetsuTest, FixedDataRoundTripsByteForByte) {
  fixtures::TestWorld world;
  // The lengths add up to the whole record: 183 bytes of names and parameters, then 16, 8, 3, 2,
  // 4, 2, 8, 2, 2 and 4 make 234. The two ids have to come back as the same bytes although loading
  // turns them into record pointers.
  const std::vector<std::uint8_t> bytes =
      RecordBytes()
          .Pattern(16 + 16 + 151)  // names, parameters
          .Pattern(4 * 4)          // Param1, Param2, category, Param4
          .Pattern(4 * 2)          // Param8, build amount, grade, Param7
          .Pattern(3)              // byte parameters 1..3
          .Pattern(2)              // Param9
          .Pattern(4)              // byte parameters 14..17
          .Id(3)                   // the linked facility kind
          .Pattern(8)              // byte parameters 4..11
          .Id(2)                   // the policy
          .Pattern(2)              // byte parameters 12..13
          .Pattern(2 + 2)          // resource kind, Param10
          .Bytes();
  ASSERT_EQ(bytes.size(), 234u);
  CShisetsu& kind = *world.Record<CShisetsu>(10);
  EXPECT_EQ(fixtures::LoadThenSave(kind, bytes, RecordPart::Fixed), bytes);
  EXPECT_EQ(kind.LinkedShisetsu, world.Record<CShisetsu>(3));
  EXPECT_EQ(kind.Seisaku, world.Record<CSeisaku>(2));
  // The byte parameters do not lie in index order: 1..3 come first, then 14..17, and 4..11 only
  // after the linked kind. The three offsets are 207, 212 and 218.
  EXPECT_EQ(kind.ByteParams[0], bytes[16 + 16 + 151 + 16 + 8]) << "byte parameter 1";
  EXPECT_EQ(kind.ByteParams[13], bytes[16 + 16 + 151 + 16 + 8 + 3 + 2]) << "byte parameter 14";
  EXPECT_EQ(kind.ByteParams[3], bytes[16 + 16 + 151 + 16 + 8 + 3 + 2 + 4 + 2])
      << "byte parameter 4";
}

TEST(ShisetsuTest, ListGroupsFollowTheFirstOfThreeBits) {
  struct Case {
    std::int16_t param10;
    std::int32_t group;
  };
  // The lowest set bit among 2, 4 and 8 picks group 0, 1 or 2. With none of them set the group is
  // 0 as well, and other bits, such as those of 0x7FF0, have no say.
  const Case cases[] = {{0, 0},     {2, 0},     {4, 1}, {8, 2},  {2 | 8, 0},
                        {4 | 8, 1}, {2 | 4, 0}, {1, 0}, {16, 0}, {0x7FF0 | 8, 2}};
  CShisetsu kind;
  for (const Case& c : cases) {
    kind.Param10 = c.param10;
    EXPECT_EQ(kind.GetListGroup(), c.group) << c.param10;
  }
}

TEST(ShisetsuTest, TheStableSortKeepsIdOrderWithinAGroup) {
  fixtures::TestWorld world;
  const std::int16_t bits[] = {8, 4, 0, 8, 2, 4, 16, 2};
  std::vector<CShisetsu*> kinds;
  for (std::int32_t i = 0; i < 8; ++i) {
    CShisetsu* kind = world.Record<CShisetsu>(9 + i);
    kind->Param10 = bits[i];
    kinds.push_back(kind);
  }
  // From id 9 on the groups are 2, 1, 0, 2, 0, 1, 0, 0. The comparison knows only the group, so
  // the id order inside a group rests on the stable sort and on the kinds being pushed by rising
  // id.
  std::stable_sort(kinds.begin(), kinds.end(), &CShisetsu::LessByListGroup);
  std::vector<std::int32_t> ids;
  for (const CShisetsu* kind : kinds) ids.push_back(kind->GetIndex());
  EXPECT_EQ(ids, (std::vector<std::int32_t>{11, 13, 15, 16, 10, 14, 9, 12}));
  // The sort needs a strict order, so two kinds of the same group must compare false both ways.
  EXPECT_FALSE(CShisetsu::LessByListGroup(kinds[0], kinds[1])) << "one group: never less";
}

}  // namespace
