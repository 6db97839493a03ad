// The image catalogue over archives whose rows hold UI packs: lookups load a pack once,
// ids outside every range and file packs fail, on-demand packs go when nothing shows them,
// damaged rows fail alone.
#include "game/ui/resources/image_catalogue.h"

#include <gtest/gtest.h>

#include "engine/gfx/texture.h"
#include "fixtures/ui/ui_pack_builder.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/resources/image_catalogue_rows.h"
#include "tests/game/ui/ui_archive_fixture.h"

namespace {

using ImageCatalogue = uitest::UiArchiveTest;

TEST_F(ImageCatalogue, ALookupLoadsItsPackOnceAndGivesTheEntry) {
  ASSERT_TRUE(Build());
  obgl::CDX9TexContext* set = nullptr;
  int32_t index = -1;
  CRect rect;
  ASSERT_EQ(catalogue_.Lookup(31403, &set, &index, &rect), kImageOk);
  ASSERT_NE(set, nullptr);
  // Building registers the packs without loading their data; the first lookup makes the one load,
  // and the second below finds the pack loaded.
  EXPECT_EQ(catalogue_.PackDataLoads(), 1u);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(rect, CRect(0, 0, 16, 16));
  EXPECT_EQ(set->Record(0)->sampler.srgb, 1);
  const image_pack* pack = catalogue_.FindPack(31403);
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(pack->archiveIndex, 652u);
  EXPECT_TRUE(pack->loaded);
  ASSERT_EQ(catalogue_.Lookup(31403, &set, &index, &rect), kImageOk);
  EXPECT_EQ(catalogue_.PackDataLoads(), 1u);
}

TEST_F(ImageCatalogue, IdsOutsideEveryRangeAndEditedPortraitPacksFail) {
  ASSERT_TRUE(Build());
  obgl::CDX9TexContext* set = nullptr;
  int32_t index = 0;
  CRect rect;
  for (const uint32_t id : {0u, 7048u, 29853u, 51947u, 60000u}) {
    EXPECT_EQ(catalogue_.Lookup(id, &set, &index, &rect), kImageFail) << id;
    // A failed lookup leaves the set null, so a caller cannot take an earlier texture for the
    // result.
    EXPECT_EQ(set, nullptr);
  }
  // The LL file pack is registered before row 5, which also covers 36318.
  const image_pack* ll = catalogue_.FindPack(36318);
  ASSERT_NE(ll, nullptr);
  EXPECT_EQ(ll->archiveIndex, kImagePackFileIndex);
  EXPECT_NE(ll->name.find("EDIT_KAO_LL_0.h07"), std::string::npos);
  EXPECT_EQ(catalogue_.Lookup(36318, &set, &index, &rect), kImageFail);
  EXPECT_EQ(catalogue_.PackDataLoads(), 0u);
  int32_t w = 0, h = 0;
  // The size is known from the pack's registration: it is given although the lookup failed and no
  // pack data was loaded.
  ASSERT_TRUE(catalogue_.GetImageSize(36318, &w, &h));
  EXPECT_EQ(w, 422);
  EXPECT_EQ(h, 600);
}

TEST_F(ImageCatalogue, EditedPortraitBlocksLieWhereTheSlotFilesPutThem) {
  ASSERT_TRUE(Build());
  struct Case {
    uint32_t firstId;
    uint32_t texels;
    const char* file;
  };
  // 25318 + 900 = 26218 is the first id of SS file 3, at 300 ids a file.
  for (const Case& c : {Case{25318 + 300 * 3, 64 * 64 * 4, "EDIT_KAO_SS_3.h07"},
                        Case{4048, 256 * 256 * 4, "EDIT_KAO_L_0.h07"}}) {
    const image_pack* pack = catalogue_.FindPack(c.firstId + 2);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->first, c.firstId);
    EXPECT_NE(pack->name.find(c.file), std::string::npos) << pack->name;
    ASSERT_EQ(pack->blocks.size(), 300u);
    // A record is 257 bytes, then the block of a 40-byte head and the texels, 297 bytes more than
    // the texels in all. For SS, 64 x 64 x 4 = 16384, so block 2 starts at 257 + 2 x 16681 = 33619
    // and is 16424 bytes long.
    EXPECT_EQ(pack->blocks[2].offset, 257 + 2 * (c.texels + 297));
    EXPECT_EQ(pack->blocks[2].size, c.texels + 40);
    EXPECT_TRUE(pack->onDemand);
  }
}

// A pack is dropped when it is on demand, has no image in use and the catalogue is not held. The
// steps lift one of these conditions at a time; dropping happens in ReleaseUnusedPacks, not when a
// count reaches 0.
TEST_F(ImageCatalogue, AnOnDemandPackGoesWhenNothingShowsItUnlessHeld) {
  ASSERT_TRUE(Build());
  {
    image_element element(31403);
    image_element fixed(100);  // row 1, not on demand
    ASSERT_EQ(element.GetImageId(), 31403);
    EXPECT_EQ(catalogue_.GetUsage(31403), 1);
    catalogue_.ReleaseUnusedPacks();
    EXPECT_TRUE(catalogue_.FindPack(31403)->loaded);
    // Moves the element's usage from one pack to another, leaving 31403 loaded but unused.
    element.SetImage(31404);
    EXPECT_EQ(catalogue_.GetUsage(31403), 0);
    catalogue_.SetHold(true);
    catalogue_.ReleaseUnusedPacks();
    EXPECT_TRUE(catalogue_.FindPack(31403)->loaded);
    catalogue_.SetHold(false);
    catalogue_.ReleaseUnusedPacks();
    EXPECT_FALSE(catalogue_.FindPack(31403)->loaded);
    EXPECT_TRUE(catalogue_.FindPack(31404)->loaded);
    EXPECT_TRUE(catalogue_.FindPack(100)->loaded);
  }
  // The elements went with their scope, so both packs are unused now. The pack of 100 stays
  // because its row is not on demand.
  catalogue_.ReleaseUnusedPacks();
  EXPECT_FALSE(catalogue_.FindPack(31404)->loaded);
  EXPECT_TRUE(catalogue_.FindPack(100)->loaded);
}

TEST_F(ImageCatalogue, UsageCountsStopAtTheirEnds) {
  ASSERT_TRUE(Build());
  // ChangeUsage counts its first id up and its second down, and kNoImage leaves that side out.
  // These 65540 calls stop at 65535; a wrapped 16-bit count would read 4 and let a pack in use be
  // dropped.
  for (int i = 0; i < 0xFFFF + 5; ++i) catalogue_.ChangeUsage(5, kNoImage);
  EXPECT_EQ(catalogue_.GetUsage(5), 0xFFFF);
  catalogue_.ChangeUsage(kNoImage, 6);
  // Counting down from 0 stays at 0 and does not wrap to the top.
  EXPECT_EQ(catalogue_.GetUsage(6), 0);
  catalogue_.ChangeUsage(kImageIdCount, kImageIdCount);  // outside: nothing
  catalogue_.ChangeUsage(6, 5);
  EXPECT_EQ(catalogue_.GetUsage(6), 1);
  EXPECT_EQ(catalogue_.GetUsage(5), 0xFFFE);
}

TEST_F(ImageCatalogue, ADamagedRowFailsAloneAndBuildSaysSo) {
  fixtures::UiPackContent wrongMagic;
  wrongMagic.magic = "KNIL";
  fixtures::UiPackContent billion;
  billion.blocks.push_back(fixtures::BuildUiRowPack(652));
  // The pack claims a billion entries but holds one block, so the count has to be checked against
  // the data before it is relied on.
  billion.entryCountOverride = 1000000000;
  for (const auto& damaged : {fixtures::BuildUiPack(wrongMagic), fixtures::BuildUiPack(billion)}) {
    ASSERT_FALSE(Build({{652, damaged}}));
    EXPECT_EQ(catalogue_.FindPack(31403), nullptr);
    const image_pack* later = catalogue_.FindPack(28319);  // the last row
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->archiveIndex, 665u);
    // The 50 edited-portrait file packs and the rows, less the damaged one.
    EXPECT_EQ(catalogue_.Packs().size(), 50u + kImagePackRows.size() - 1);
    catalogue_.Clear();
    // The loader outlives a single Build, so it is destroyed along with the catalogue's contents;
    // the next pass then opens its own damaged archive.
    CDataFileLoader::Destroy();
  }
}

TEST_F(ImageCatalogue, SetEntryRectChangesWhatLookupsGive) {
  ASSERT_TRUE(Build());
  catalogue_.SetEntryRect(31403, 2, 3, 40, 50);
  CRect rect;
  ASSERT_TRUE(catalogue_.GetImageRect(31403, &rect));
  // SetEntryRect takes left, top, width and height, while CRect holds edges: 2 + 40 = 42 and 3 +
  // 50 = 53.
  EXPECT_EQ(rect, CRect(2, 3, 42, 53));
  catalogue_.SetEntryRect(7048, 1, 1, 1, 1);  // no pack: nothing
  EXPECT_FALSE(catalogue_.GetImageRect(7048, &rect));
}

}  // namespace
