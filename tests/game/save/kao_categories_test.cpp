// The face selection's categories: the face category file's lists and their bounds, the tabs
// a record's officer gets, and the faces each category takes from the officer, the special
// officers, the downloadable faces and the custom portraits.
#include "game/save/kao_categories.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Lays the bytes out as the parser expects them: per block a 32-bit little-endian count, then that
// many 32-bit little-endian faces, with no header or padding. {8000, 8001} becomes 02 00 00 00, 40
// 1F 00 00, 41 1F 00 00.
std::vector<std::uint8_t> CategoryFile(const std::vector<std::vector<std::int32_t>>& blocks) {
  std::vector<std::uint8_t> bytes;
  const auto put = [&bytes](std::int32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> shift));
  };
  for (const auto& block : blocks) {
    put(static_cast<std::int32_t>(block.size()));
    for (std::int32_t kao : block) put(kao);
  }
  return bytes;
}

TEST(KaoCategoryFile, SixBlocksGiveSixListsInFileOrder) {
  const auto bytes = CategoryFile({{8000, 8001}, {8002}, {}, {8003, 8004, 8005}, {8100}, {8150}});
  const KaoCategoryLists lists = ParseKaoCategoryFile(bytes);
  EXPECT_EQ(lists[0], (std::vector<std::int32_t>{8000, 8001}));
  EXPECT_EQ(lists[2], std::vector<std::int32_t>{});
  EXPECT_EQ(lists[3], (std::vector<std::int32_t>{8003, 8004, 8005}));
  EXPECT_EQ(lists[5], std::vector<std::int32_t>{8150});
}

// The first block holds 8000 to 8649, and index 599, the last one kept, is 8599. The second list
// comes out as {7834} only if the parser steps over the 50 surplus faces, 200 bytes, instead of
// taking them for the next count.
TEST(KaoCategoryFile, AListKeepsItsFirst600FacesAndTheNextBlockStillReads) {
  std::vector<std::int32_t> many(650);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = 8000 + static_cast<std::int32_t>(i);
  const KaoCategoryLists lists = ParseKaoCategoryFile(CategoryFile({many, {7834}, {}, {}, {}, {}}));
  ASSERT_EQ(lists[0].size(), 600u);
  EXPECT_EQ(lists[0].back(), 8599);
  EXPECT_EQ(lists[1], std::vector<std::int32_t>{7834});
}

TEST(KaoCategoryFile, ADamagedEntryGivesEmptyListsWithoutReadingPastIt) {
  // Each one-face block takes 8 bytes and each empty one 4, so this file is 32 bytes long. Byte 8
  // is the low byte of the second count, which becomes 255 with only 20 bytes, five faces, behind
  // it.
  auto tooLarge = CategoryFile({{8000}, {8001}, {}, {}, {}, {}});
  tooLarge[8] = 0xFF;  // the second count: far more faces than bytes left
  auto negative = CategoryFile({{8000}, {}, {}, {}, {}, {}});
  // Byte 3 is the top byte of the first count, so 0x80 sets its sign bit and the count turns
  // negative.
  negative[3] = 0x80;
  auto cut = CategoryFile({{8000}, {8001}, {}, {}, {}, {}});
  // Leaves 26 of 32 bytes: the file ends halfway through the fifth count, which starts at byte 24.
  cut.resize(cut.size() - 6);
  for (const auto* bytes : {&tooLarge, &negative, &cut}) {
    const std::vector<std::uint8_t> exact(*bytes);  // no slack past the entry for ASan
    const KaoCategoryLists lists = ParseKaoCategoryFile(exact);
    // Damage anywhere empties all the lists, even the first one, which was still whole in the
    // too-large and the cut file.
    for (const auto& list : lists) EXPECT_TRUE(list.empty());
  }
}

TEST(KaoCategories, HistoricalAndSpecialOfficersHaveTheUniqueTabOthersStartOnInGame1) {
  struct Case {
    std::int32_t sourceId;
    std::size_t tabs;
    std::int32_t first;
  };
  // Thirteen tabs run from 0 to 12; the others lack tab 0 and start on 1. 1909 and 1910 lie on
  // either side of a boundary, and 1930 and 1959 have the tab again.
  for (const Case& c : {Case{338, 13, 0}, Case{1909, 13, 0}, Case{1930, 13, 0}, Case{1959, 13, 0},
                        Case{1910, 12, 1}, Case{-1, 12, 1}, Case{10000, 12, 1}}) {
    const std::vector<std::int32_t> tabs = KaoTabCategories(c.sourceId);
    ASSERT_EQ(tabs.size(), c.tabs) << c.sourceId;
    EXPECT_EQ(tabs.front(), c.first) << c.sourceId;
    EXPECT_EQ(tabs.back(), 12) << c.sourceId;
  }
}

TEST(KaoCategories, TheUniqueTabHoldsTheBaseFaceHisOwnFacesAndHisDownloadableFaces) {
  KaoCategoryInputs inputs;
  inputs.sourceId = 338;
  inputs.baseKao = 0;
  // Maps a face to the sourceId of its owner, or -1 for none. Both faces belong to 338, so 7360 is
  // dropped for its kind and not for its owner.
  inputs.dlcOwner = [](std::int32_t kao) { return kao == 7120 || kao == 7360 ? 338 : -1; };
  // Face 0 repeats the base face and is left out; 7360 is a combat-only face.
  EXPECT_EQ(FillKaoCategory(kKaoOwnCategory, inputs),
            (std::vector<std::int32_t>{0, 9500, 9501, 7804, 7120}));
  // The owner function stays in place, but its faces belong to 338, so 591 gets none of them. His
  // base face 9544 still comes first, ahead of 44.
  inputs.sourceId = 591;
  inputs.baseKao = 9544;
  EXPECT_EQ(FillKaoCategory(kKaoOwnCategory, inputs), (std::vector<std::int32_t>{9544, 44}));
}

TEST(KaoCategories, ExtraTabHoldsSpecialFacesUnlockedOfficersAndPresentContentFaces) {
  KaoCategoryInputs inputs;
  // This list is filled to show that it stays out of the extra tab; it belongs to category 5, one
  // above its index.
  inputs.lists[4] = {8100, 8101};
  inputs.specialKao = {7500, 7501};
  inputs.dlcOwner = [](std::int32_t kao) {
    return kao == 7150 || kao == 7405 || kao == 7420 ? 1 : -1;
  };
  // The order is part of the result: the fixed faces, then specialKao as given, then the content
  // faces. 7405 has an owner too but is left out.
  EXPECT_EQ(FillKaoCategory(kKaoExtraCategory, inputs),
            (std::vector<std::int32_t>{7801, 7802, 7803, 7804, 7800, 7805, 7833, 7834, 7500, 7501,
                                       7150, 7420}));
  EXPECT_EQ(FillKaoCategory(5, inputs), (std::vector<std::int32_t>{8100, 8101}));
}

TEST(KaoCategories, CustomTabsTakeTheirRangesPortraitsInUseAtMost600) {
  KaoCategoryInputs inputs;
  // The three portraits sit on the edges of the ranges: 10599 ends category 8, while 10600 and
  // 11199 are the first and last of the 600 in category 9.
  inputs.customInUse = [](std::int32_t kao) {
    return kao == 10599 || kao == 10600 || kao == 11199;
  };
  EXPECT_EQ(FillKaoCategory(8, inputs), std::vector<std::int32_t>{10599});
  EXPECT_EQ(FillKaoCategory(9, inputs), (std::vector<std::int32_t>{10600, 11199}));
  // With every portrait in use, only the category's own bounds limit the list: 12400 to 12999 is
  // exactly 600.
  inputs.customInUse = [](std::int32_t) { return true; };
  const std::vector<std::int32_t> all = FillKaoCategory(12, inputs);
  ASSERT_EQ(all.size(), 600u);
  EXPECT_EQ(all.front(), 12400);
  EXPECT_EQ(all.back(), 12999);
}

}  // namespace
