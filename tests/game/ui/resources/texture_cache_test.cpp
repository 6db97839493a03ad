// The application's texture cache over fixture archives, a content face file and edited
// portrait slot files: which ids it reads itself, what it reads, and what it lets go.
#include "game/ui/resources/texture_cache.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/gfx/texture.h"
#include "fixtures/dlc/dlc_content_builder.h"
#include "fixtures/dlc/kao_slot_file_builder.h"
#include "fixtures/dlc/kao_store_files.h"
#include "game/resource/dlc_manager.h"
#include "game/resource/kao_store.h"
#include "game/resource/portrait_pictures.h"
#include "game/ui/elements/image_element.h"
#include "platform/gfx9/direct3d.h"
#include "tests/game/ui/ui_archive_fixture.h"

namespace {

constexpr size_t kCacheBandSS = 4;
constexpr uint32_t kCacheEditedSS5 = 25318 + 5;
constexpr uint32_t kCacheEditedSS7 = 25318 + 7;
constexpr uint32_t kCacheFaceSS = 23252;      // face 7100, SS
constexpr uint32_t kCacheFaceLL = 34252;      // face 7100, LL
constexpr uint32_t kCacheAbsentFaceL = 1983;  // face 7101, L: no content file

// Texel (x, y) of texture `index` of a set: the four bytes as the texture holds them.
std::array<uint8_t, 4> CacheTexel(const obgl::CDX9TexContext* set, int32_t index, uint32_t x,
                                  uint32_t y) {
  auto* texture = static_cast<gfx9::IDirect3DTexture9*>(set->Record(index)->texture);
  gfx9::D3DLOCKED_RECT locked{};
  std::array<uint8_t, 4> texel{};
  if (texture->LockRect(0, &locked, nullptr, gfx9::D3DLOCK_READONLY) != gfx9::D3D_OK) return texel;
  const auto* bits = static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch + 4 * x;
  std::copy(bits, bits + 4, texel.begin());
  texture->UnlockRect(0);
  return texel;
}

std::vector<uint8_t> CacheFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TextureCacheTest : public uitest::UiArchiveTest {
 protected:
  void SetUp() override {
    UiArchiveTest::SetUp();
    // Edited portrait 10005 has an SS picture (record 5) whose texels run x, y, 0x40, opaque.
    fixtures::KaoSlotPicture picture;
    picture.record = 5;
    const CustomKaoBand& ss = kCustomKaoBands[kCacheBandSS];
    for (int y = 0; y < ss.storageHeight; ++y)
      for (int x = 0; x < ss.storageWidth; ++x)
        picture.texels.insert(picture.texels.end(), {uint8_t(x + 1), uint8_t(y + 2), 0x40, 0xFF});
    ASSERT_TRUE(fixtures::WriteKaoSlotFile(UserFolder(), ss, 0, {{picture}}));
    const fixtures::KaoManageEntry used[] = {{5, {1, 0, 0, 0}}};
    ASSERT_TRUE(fixtures::WriteKaoManageFile(UserFolder(), used));
    ResetKaoManageCache();
    // Face 7100 has a content file; 7101 has none.
    ASSERT_TRUE(fixtures::WriteDlcFace(folder_.string(), 7100, -1));
    dlc::DlcManager::Instance().Start(folder_.string());
    dlc::DlcManager::Instance().WaitScan();
  }
  void TearDown() override {
    cache_.Clear();
    dlc::DlcManager::Instance().Shutdown();
    UiArchiveTest::TearDown();
  }
  std::string SlotFile() const { return GetKaoFileName(int32_t(kCacheEditedSS5)); }

  CTextureCache cache_;
};

TEST_F(TextureCacheTest, AnEditedPortraitIsItsBlockOfTheSlotFile) {
  ASSERT_TRUE(BuildInto(cache_));
  obgl::CDX9TexContext* set = nullptr;
  int32_t index = -1;
  CRect rect;
  ASSERT_EQ(cache_.Lookup(kCacheEditedSS5, &set, &index, &rect), kImageOk);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->Record(index)->width, 64u);
  EXPECT_EQ(set->Record(index)->height, 64u);
  EXPECT_EQ(rect, CRect(0, 0, 48, 48));
  const std::vector<uint8_t> file = CacheFileBytes(SlotFile());
  const size_t texel0 = 257 + 5 * (64 * 64 * 4 + 297) + 40;
  ASSERT_GT(file.size(), texel0 + 4);
  EXPECT_EQ(
      CacheTexel(set, index, 0, 0),
      (std::array<uint8_t, 4>{file[texel0], file[texel0 + 1], file[texel0 + 2], file[texel0 + 3]}));
  EXPECT_EQ(CacheTexel(set, index, 9, 3), (std::array<uint8_t, 4>{10, 5, 0x40, 0xFF}));
  // The second lookup reads nothing.
  const uint32_t reads = cache_.TextureReads();
  obgl::CDX9TexContext* again = nullptr;
  EXPECT_EQ(cache_.Lookup(kCacheEditedSS5, &again, &index, &rect), kImageOk);
  EXPECT_EQ(again, set);
  EXPECT_EQ(cache_.TextureReads(), reads);
}

TEST_F(TextureCacheTest, AnEditedPortraitPastTheFilesEndIsNoTexture) {
  // The file ends inside picture 7's block; picture 5 lies whole before it.
  const uint32_t record = 64 * 64 * 4 + 297;
  std::filesystem::resize_file(SlotFile(), 257 + 7 * record + 100);
  ASSERT_TRUE(BuildInto(cache_));
  obgl::CDX9TexContext* set = nullptr;
  int32_t index = 0;
  CRect rect;
  EXPECT_EQ(cache_.Lookup(kCacheEditedSS7, &set, &index, &rect), kImageFail);
  EXPECT_EQ(set, nullptr);
  EXPECT_EQ(cache_.LoadTexture(kCacheEditedSS7), kImageFail);
  EXPECT_EQ(cache_.GetCachedTexture(kCacheEditedSS7), nullptr);
  EXPECT_EQ(cache_.Lookup(kCacheEditedSS5, &set, &index, &rect), kImageOk);
  // The short file is not read again at every lookup, until the picture is let go (its
  // file written anew).
  const uint32_t reads = cache_.TextureReads();
  EXPECT_EQ(cache_.Lookup(kCacheEditedSS7, &set, &index, &rect), kImageFail);
  EXPECT_EQ(cache_.TextureReads(), reads);
  std::filesystem::resize_file(SlotFile(), 257 + 8 * record);
  cache_.UnloadImage(kCacheEditedSS7);
  EXPECT_EQ(cache_.Lookup(kCacheEditedSS7, &set, &index, &rect), kImageOk);
  EXPECT_EQ(cache_.TextureReads(), reads + 1);
  // A slot file that is missing altogether: no texture either.
  EXPECT_EQ(cache_.LoadTexture(uint32_t(kCustomKaoBands[1].firstPicture)), kImageFail);
}

TEST_F(TextureCacheTest, AContentFaceComesFromItsFileAndHasTheStandardRectanglesOnceRegistered) {
  ASSERT_TRUE(BuildInto(cache_));
  obgl::CDX9TexContext* set = nullptr;
  int32_t index = -1;
  CRect rect;
  ASSERT_EQ(cache_.Lookup(kCacheFaceSS, &set, &index, &rect), kImageOk);
  ASSERT_NE(set, nullptr);
  // The face file's set: five textures, the SS picture in texture 0.
  EXPECT_EQ(set->Count(), 5u);
  EXPECT_EQ(index, 0);
  EXPECT_NE(set, cache_.FindPack(kCacheFaceSS)->textureSet);
  // Before the start-up rectangles the catalogue's entry stands.
  EXPECT_EQ(rect.Width(), 16);
  EXPECT_EQ(rect.Height(), 16);
  cache_.RegisterDlcFaceTextures();
  ASSERT_EQ(cache_.Lookup(kCacheFaceSS, &set, &index, &rect), kImageOk);
  EXPECT_EQ(rect, CRect(0, 0, 48, 48));
  int32_t width = 0, height = 0;
  ASSERT_TRUE(cache_.GetImageSize(kCacheFaceLL, &width, &height));
  EXPECT_EQ(width, 422);
  EXPECT_EQ(height, 600);
  // The LL picture shares the face's set: no second read.
  const uint32_t reads = cache_.TextureReads();
  obgl::CDX9TexContext* ll = nullptr;
  ASSERT_EQ(cache_.Lookup(kCacheFaceLL, &ll, &index, &rect), kImageOk);
  EXPECT_EQ(ll, set);
  EXPECT_EQ(index, 4);
  EXPECT_EQ(cache_.TextureReads(), reads);
  // A face without content keeps the catalogue's size.
  ASSERT_TRUE(cache_.GetImageSize(kCacheAbsentFaceL, &width, &height));
  EXPECT_EQ(width, 16);
}

TEST_F(TextureCacheTest, AFaceWithoutContentIsTheBaseCataloguesAndShowsItsBlankFace) {
  ASSERT_TRUE(BuildInto(cache_));
  obgl::CDX9TexContext* set = nullptr;
  int32_t index = -1;
  CRect rect;
  ASSERT_EQ(cache_.Lookup(kCacheAbsentFaceL, &set, &index, &rect), kImageOk);
  EXPECT_EQ(set, cache_.FindPack(kCacheAbsentFaceL)->textureSet);
  EXPECT_EQ(cache_.TextureReads(), 0u);
  EXPECT_EQ(CTextureCache::GetDlcFaceState(7101), -1);
  EXPECT_NE(CTextureCache::GetDlcFaceState(7100), -1);
  EXPECT_TRUE(CTextureCache::HasEditedPortrait(10005));
  EXPECT_FALSE(CTextureCache::HasEditedPortrait(10006));
  // The picture of the absent face is the L size's blank face; the present one is itself.
  image_element absent{int32_t(kCacheAbsentFaceL)};
  EXPECT_EQ(absent.GetImageId(), kBlankFaceL);
  image_element present(1982);
  EXPECT_EQ(present.GetImageId(), 1982);
  EXPECT_NE(present.GetTextureSet(), nullptr);
}

TEST_F(TextureCacheTest, UnloadImageLetsTheTextureGoAndTheNextLookupReadsItAgain) {
  ASSERT_TRUE(BuildInto(cache_));
  for (const uint32_t id : {kCacheEditedSS5, kCacheFaceSS}) {
    obgl::CDX9TexContext* set = cache_.GetCachedTexture(id);
    ASSERT_NE(set, nullptr) << id;
    // The test's own reference: after the unload it is the only one left.
    set->AddRef();
    const uint32_t held = set->AddRef() - 1;
    set->Release();
    cache_.ChangeUsage(id, kNoImage);
    const uint32_t reads = cache_.TextureReads();
    cache_.UnloadImage(id);
    EXPECT_FALSE(cache_.IsTextureLoaded(id)) << id;
    EXPECT_EQ(cache_.GetUsage(id), 0) << id;
    EXPECT_EQ(set->Release(), held - 2) << id;
    ASSERT_NE(cache_.GetCachedTexture(id), nullptr) << id;
    EXPECT_EQ(cache_.TextureReads(), reads + 1) << id;
  }
}

TEST_F(TextureCacheTest, IdsOutsideTheCatalogueFail) {
  ASSERT_TRUE(BuildInto(cache_));
  for (const uint32_t id : {51948u, 60000u, 0xFFFFFFFFu}) {
    obgl::CDX9TexContext* set = nullptr;
    int32_t index = 0;
    CRect rect;
    EXPECT_EQ(cache_.Lookup(id, &set, &index, &rect), kImageFail) << id;
    EXPECT_EQ(set, nullptr);
    EXPECT_EQ(cache_.LoadTexture(id), kImageFail) << id;
    EXPECT_EQ(cache_.GetCachedTexture(id), nullptr) << id;
  }
  EXPECT_EQ(GetCachedTexture(51948), nullptr);
  EXPECT_EQ(GetCachedTexture(-1), nullptr);
}

}  // namespace
