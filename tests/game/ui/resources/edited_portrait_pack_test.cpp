// The edited-portrait file packs over slot files the portrait editor's format writes: the
// blocks the catalogue records hold each record's picture as an engine texture file, and
// image elements show an edited portrait through the game's texture cache, which loads
// those blocks, a face without picture as its blank face.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/texture.h"
#include "fixtures/dlc/kao_slot_file_builder.h"
#include "fixtures/dlc/kao_store_files.h"
#include "game/resource/kao_store.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/resources/image_catalogue.h"
#include "game/ui/resources/texture_cache.h"
#include "tests/game/ui/ui_archive_fixture.h"

namespace {

// Indices into kCustomKaoBands, whose entries give a size's storage dimensions and first picture
// id.
constexpr size_t kBandL = 1;
constexpr size_t kBandSS = 4;
// Faces 10005 (record 5 of the L and SS files 0) and 10002 (record 2) have pictures; 10006
// has none.
constexpr int32_t kPortraitL = 4048 + 5;
// A picture id is its size's first id plus the record number, so this is 25320: block 2 of the
// first SS file.
constexpr int32_t kPortraitSS = 25318 + 2;
// Id 4054 stands for record 6, which SetUp neither fills with a picture nor lists in the
// management file.
constexpr int32_t kPortraitLWithoutPicture = 4048 + 6;
// Alpha, red, green and blue from the high byte down. In memory the texel therefore reads 0x50,
// 0xA0, 0x30, 0xFF, the order in which Texel returns it.
constexpr uint32_t kPortraitSSColour = 0xFF30A050u;

// Texel (x, y) of the L picture: blue x, green y, red 0x40, opaque; rows from the top.
std::vector<uint8_t> EditedPortraitGradient(const CustomKaoBand& band) {
  // Each texel tells its own position, so flipped rows, a wrong pitch or swapped channels change
  // what the tests read. The L texture is 256 x 256, so the coordinates run from 0 to 255 and fit
  // a byte without wrapping.
  std::vector<uint8_t> texels;
  for (int y = 0; y < band.storageHeight; ++y) {
    for (int x = 0; x < band.storageWidth; ++x)
      texels.insert(texels.end(), {uint8_t(x), uint8_t(y), 0x40, 0xFF});
  }
  return texels;
}

// Block (id - first) of a file pack, read from its file.
std::vector<uint8_t> ReadEditedPortraitBlock(const image_pack& pack, uint32_t id) {
  // Block numbers count from the pack's first id: 4053 in the pack that starts at 4048 is block 5.
  // An id outside the pack makes at() throw instead of reading another block.
  const ui_pack::PackBlock& block = pack.blocks.at(id - pack.first);
  std::vector<uint8_t> bytes(block.size);
  std::ifstream file(pack.name, std::ios::binary);
  file.seekg(block.offset);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that did not open or ended early leaves the stream failed. The empty result lets the
  // caller tell this from a block of zeros.
  if (!file) bytes.clear();
  return bytes;
}

// Puts one L and one SS slot file and a management file in the user folder before a test builds
// its catalogue. The tests then choose what reads them: Build fills the base catalogue_, BuildInto
// a CTextureCache.
class EditedPortraitPack : public uitest::UiArchiveTest {
 protected:
  void SetUp() override {
    UiArchiveTest::SetUp();
    const CustomKaoBand& l = kCustomKaoBands[kBandL];
    const CustomKaoBand& ss = kCustomKaoBands[kBandSS];
    fixtures::KaoSlotPicture lPicture;
    lPicture.record = 5;
    lPicture.texels = EditedPortraitGradient(l);
    ASSERT_TRUE(fixtures::WriteKaoSlotFile(UserFolder(), l, 0, {{lPicture}}));
    fixtures::KaoSlotPicture ssPicture;
    ssPicture.record = 2;
    ssPicture.colour = kPortraitSSColour;
    ASSERT_TRUE(fixtures::WriteKaoSlotFile(UserFolder(), ss, 0, {{ssPicture}}));
    // The management file lists the same two records that were given pictures, 5 and 2. A picture
    // filled above without an entry here would not count as a used slot.
    const fixtures::KaoManageEntry used[] = {{5, {1, 0, 0, 0}}, {2, {1, 0, 0, 0}}};
    ASSERT_TRUE(fixtures::WriteKaoManageFile(UserFolder(), used));
    // Has to follow the writing of the management file: entries cached from an earlier test would
    // otherwise answer for the new one.
    ResetKaoManageCache();
  }
  // Texel (x, y) of texture 0 of a set: blue, green, red, alpha.
  static std::array<uint8_t, 4> Texel(const obgl::CDX9TexContext* set, uint32_t x, uint32_t y) {
    auto* texture = static_cast<gfx9::IDirect3DTexture9*>(set->Record(0)->texture);
    gfx9::D3DLOCKED_RECT locked{};
    // Starts as zeros, which is also the result when the lock fails. The texels the tests expect
    // have alpha 0xFF, so a failed lock cannot pass for a match.
    std::array<uint8_t, 4> texel{};
    if (texture->LockRect(0, &locked, nullptr, gfx9::D3DLOCK_READONLY) != gfx9::D3D_OK)
      return texel;
    // Rows are stepped by the locked pitch, which may be larger than width times 4.
    const auto* bits = static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch + 4 * x;
    std::copy(bits, bits + 4, texel.begin());
    // The four bytes are copied out first because the locked pointer is not valid after this call.
    texture->UnlockRect(0);
    return texel;
  }
};

TEST_F(EditedPortraitPack, TheSlotFilesAreWhereTheirPacksAndNamesSayAtTheirFullSize) {
  ASSERT_TRUE(Build());
  for (const size_t band : {kBandL, kBandSS}) {
    const image_pack* pack = catalogue_.FindPack(kCustomKaoBands[band].firstPicture);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->name, GetKaoFileName(kCustomKaoBands[band].firstPicture));
    ASSERT_TRUE(std::filesystem::exists(pack->name)) << pack->name;
    // A file has its 300 records at full length though just one holds a picture, so the offset of
    // a record without picture also lies inside the file.
    EXPECT_EQ(std::filesystem::file_size(pack->name),
              300u * fixtures::KaoSlotRecordBytes(kCustomKaoBands[band]));
  }
}

TEST_F(EditedPortraitPack, EachRecordedBlockIsItsRecordsPictureAsATextureFile) {
  ASSERT_TRUE(Build());
  struct Case {
    int32_t id;
    uint16_t textureSide, shown;
  };
  // The texture is larger than the part shown: 256 against 240 for L, 64 against 48 for SS. The
  // texture's own size and the catalogue's rectangle are therefore checked separately.
  for (const Case& c : {Case{kPortraitL, 256, 240}, Case{kPortraitSS, 64, 48}}) {
    const image_pack* pack = catalogue_.FindPack(c.id);
    ASSERT_NE(pack, nullptr);
    const std::vector<uint8_t> bytes = ReadEditedPortraitBlock(*pack, c.id);
    ASSERT_FALSE(bytes.empty()) << c.id;
    obgl::CByteArrayInputStream stream;
    // The stream runs over the bytes read from the slot file alone, so the block must be a whole
    // texture file without anything from the record around it.
    ASSERT_TRUE(stream.Open(bytes.data(), 0, uint32_t(bytes.size())));
    obgl::CDX9TexContext* set = recorder_.Device()->LoadTexture(stream, 0, 0x7fffffff);
    ASSERT_NE(set, nullptr) << c.id;
    ASSERT_EQ(set->Count(), 1u);
    EXPECT_EQ(set->Record(0)->width, c.textureSide);
    EXPECT_EQ(set->Record(0)->height, c.textureSide);
    if (c.id == kPortraitL) {
      EXPECT_EQ(Texel(set, 10, 20), (std::array<uint8_t, 4>{10, 20, 0x40, 0xFF}));
      // Column 239 is the last one shown of 240, and its blue value repeats the column number.
      EXPECT_EQ(Texel(set, 239, 3), (std::array<uint8_t, 4>{239, 3, 0x40, 0xFF}));
    } else {
      EXPECT_EQ(Texel(set, 47, 47), (std::array<uint8_t, 4>{0x50, 0xA0, 0x30, 0xFF}));
    }
    // The set came straight from the device and not through the catalogue, so the test gives back
    // its own reference.
    set->Release();
    CRect rect;
    ASSERT_TRUE(catalogue_.GetImageRect(c.id, &rect));
    EXPECT_EQ(rect, CRect(0, 0, c.shown, c.shown));
  }
  // A record without picture holds the texture head and zero texels.
  const std::vector<uint8_t> empty =
      ReadEditedPortraitBlock(*catalogue_.FindPack(kPortraitL + 1), kPortraitL + 1);
  // 40 bytes of head and 262144 bytes of texels: the block is as long as that of a record with a
  // picture.
  ASSERT_EQ(empty.size(), 40u + 256 * 256 * 4);
  EXPECT_EQ(std::string(empty.begin(), empty.begin() + 4), "GT1G");
  EXPECT_TRUE(std::all_of(empty.begin() + 40, empty.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(EditedPortraitPack, AnImageElementShowsTheShownPartOfItsFacesPicture) {
  CTextureCache cache;
  ASSERT_TRUE(BuildInto(cache));
  struct Case {
    int32_t id;
    float shown, textureSide;
  };
  // The element lives for one pass of the loop, so the usage count is 1 for each id in turn.
  for (const Case& c : {Case{kPortraitL, 240, 256}, Case{kPortraitSS, 48, 64}}) {
    image_element element(c.id);
    ASSERT_EQ(element.GetImageId(), c.id);
    ASSERT_NE(element.GetTextureSet(), nullptr);
    EXPECT_EQ(element.GetWidth(), int32_t(c.shown));
    EXPECT_EQ(cache.GetUsage(c.id), 1);
    element.SetPosition(20.0f, 0.0f);
    // The position is set and laid out before drawing; the recorder returns the quads drawn
    // between Begin and End.
    element.Layout(nullptr);
    recorder_.Begin();
    element.Draw();
    const auto quads = recorder_.End();
    ASSERT_EQ(quads.size(), 1u) << c.id;
    EXPECT_EQ(quads[0].Left(), 20.0f);
    EXPECT_EQ(quads[0].Width(), c.shown);
    EXPECT_EQ(quads[0].Height(), c.shown);
    // Corner 3 carries the far edge in both directions. The quad samples just the shown part: 240
    // / 256 = 0.9375 for L and 48 / 64 = 0.75 for SS.
    EXPECT_FLOAT_EQ(quads[0].c[3].u, c.shown / c.textureSide);
    EXPECT_FLOAT_EQ(quads[0].c[3].v, c.shown / c.textureSide);
  }
}

TEST_F(EditedPortraitPack, AFaceWithoutPictureShowsItsBlankFaceAndAnLLOneNothing) {
  CTextureCache cache;
  ASSERT_TRUE(BuildInto(cache));
  image_element blank(kPortraitLWithoutPicture);
  // The element takes the blank face's id in place of the one asked for, so the usage count of the
  // requested id stays at 0.
  EXPECT_EQ(blank.GetImageId(), kBlankFaceL);
  EXPECT_NE(blank.GetTextureSet(), nullptr);
  EXPECT_EQ(cache.GetUsage(kPortraitLWithoutPicture), 0);
  // LL portraits have no blank face; with no LL file there is nothing to show.
  image_element ll(36318 + 5);
  // -1 is the id of an element that shows nothing; it has no texture set and adds no usage.
  EXPECT_EQ(ll.GetImageId(), -1);
  EXPECT_EQ(ll.GetTextureSet(), nullptr);
  EXPECT_EQ(cache.GetUsage(36318 + 5), 0);
}

// The same slot files and packs are present as in the cache tests, but catalogue_ does not read
// file packs. The element ends without an image, and neither a usage nor a pack load is counted.
TEST_F(EditedPortraitPack, TheBaseCatalogueNeverLoadsAnEditedPortrait) {
  ASSERT_TRUE(Build());
  image_element element(kPortraitL);
  EXPECT_EQ(element.GetImageId(), -1);
  EXPECT_EQ(catalogue_.GetUsage(kPortraitL), 0);
  EXPECT_EQ(catalogue_.PackDataLoads(), 0u);
}

}  // namespace
