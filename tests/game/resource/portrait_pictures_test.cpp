// The downloadable-face picture ids and the edited portraits' blocks.
#include "game/resource/portrait_pictures.h"

#include <gtest/gtest.h>

namespace {

TEST(PortraitPictures, DownloadableFacePictureIds) {
  struct Case {
    int32_t id;
    bool dlc;
    int32_t face;
  };
  // The ids come in separate bands, and one face can have a picture in several: 1982, 16205 and
  // 23252 all show face 7100. Ids 2282 and 2291 fall in a gap within a band, yet the faces keep
  // counting across it: 2281 + 5118 = 7399 and 2292 + 5118 = 7410.
  constexpr Case kCases[] = {
      {1982, true, 7100},  {34651, true, 7499}, {23252, true, 7100}, {9429, true, 7499},
      {16205, true, 7100}, {2282, false, 0},    {2291, false, 0},    {2281, true, 7399},
      {2292, true, 7410},  {34652, false, 0},   {9029, false, 0},    {1981, false, 0},
      {4048, false, 0},    {-1, false, 0},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(IsDlcPortraitId(c.id), c.dlc) << c.id;
    DlcPortrait portrait;
    if (c.dlc && FindDlcPortrait(c.id, &portrait)) {
      EXPECT_EQ(portrait.face, c.face) << c.id;
      // The face alone does not identify a picture, so the way back to the id needs the band too.
      EXPECT_EQ(DlcPortraitId(portrait.face, portrait.band), c.id);
    }
  }
}

TEST(PortraitPictures, EditedPortraitBlocksFollowTheirRecords) {
  EditedPortraitBlock block;
  ASSERT_TRUE(FindEditedPortraitBlock(25318 + 5, &block));
  // Five records of 16384 + 297 = 16681 bytes lie before this one, so the offset is 257 + 83405 =
  // 83662. The block is shorter than its record: 16424 bytes.
  EXPECT_EQ(block.offset, 257u + 5u * (64u * 64u * 4u + 297u));
  EXPECT_EQ(block.size, 40u + 64u * 64u * 4u);
  // Picture 300 is record 0 of the next file.
  ASSERT_TRUE(FindEditedPortraitBlock(36318 + 300, &block));
  EXPECT_EQ(block.offset, 257u);
  EXPECT_EQ(block.size, 40u + 512u * 1024u * 4u);
  EXPECT_FALSE(FindEditedPortraitBlock(1982, &block));
}

}  // namespace
