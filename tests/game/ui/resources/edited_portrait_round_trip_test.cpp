// A face edited and saved by the portrait editor's model, then read by the game's own
// readers: the management entry, the slot files' texture through the texture cache.
#include <gtest/gtest.h>

#include <array>

#include "fixtures/tools/tool_user_folder.h"
#include "game/resource/kao_store.h"
#include "game/ui/resources/texture_cache.h"
#include "game/world/rules/lifecycle/portrait_sets.h"
#include "platform/gfx9/direct3d.h"
#include "platform/toolui/services.h"
#include "tests/game/ui/ui_archive_fixture.h"
#include "tools/portrait_editor/model/main_view_model.h"

namespace {

namespace kf = kao_format;

// Four flat quadrants of colours that tell the size apart.
h07tool::CDIB RoundTripQuadrants(std::int32_t sizeIndex) {
  const kf::Band& band = kf::kBands[std::size_t(sizeIndex)];
  h07tool::CDIB picture;
  EXPECT_TRUE(
      picture.Create(band.shownWidth, band.shownHeight, h07tool::RowOrder::TopDown, nullptr, 32));
  for (std::int32_t y = 0; y < band.shownHeight; ++y)
    for (std::int32_t x = 0; x < band.shownWidth; ++x) {
      std::uint8_t* p = picture.RowAddress(y) + x * 4;
      const int quadrant = (x * 2 >= band.shownWidth ? 1 : 0) + (y * 2 >= band.shownHeight ? 2 : 0);
      p[0] = std::uint8_t(40 * quadrant + 10);
      p[1] = std::uint8_t(30 * sizeIndex + 20);
      p[2] = std::uint8_t(200 - 40 * quadrant);
      p[3] = 0xFF;
    }
  return picture;
}

class EditedPortraitRoundTripTest : public uitest::UiArchiveTest {
 protected:
  void SetUp() override {
    UiArchiveTest::SetUp();
    plat::toolui::GetHeadlessServices().Reset();
    SetKaoStoreUserFolder(user_.GameUserFolder(true).string() + "/");
  }
  void TearDown() override {
    cache_.Clear();
    plat::toolui::GetHeadlessServices().Reset();
    UiArchiveTest::TearDown();
  }

  fixtures::ToolUserFolder user_;
  CTextureCache cache_;
};

TEST_F(EditedPortraitRoundTripTest, TheGameShowsTheFaceTheEditorSaved) {
  facetool::PortraitStore store;
  facetool::StartPortraitStore(store);
  facetool::FaceDocument document;
  facetool::MainViewModel view(document, store);
  document.currentFace = 5;
  view.ShowCurrentFace();
  for (std::int32_t size = 0; size < kf::kSizes; ++size)
    ASSERT_TRUE(view.PutPicture(size, RoundTripQuadrants(size)));
  ASSERT_TRUE(facetool::SaveTempToSlotFiles(store, nullptr));
  ASSERT_TRUE(facetool::DeleteTempFile(store));

  ResetKaoManageCache();
  EXPECT_TRUE(IsKaoSlotUsed(10005, false));
  EXPECT_TRUE(HasCustomKaoLL(10005));
  EXPECT_FALSE(IsKaoSlotUsed(10006, false));
  EXPECT_EQ(ValidateKaoId(10005), 10005);

  ASSERT_TRUE(BuildInto(cache_));
  obgl::CDX9TexContext* set = nullptr;
  int32_t index = -1;
  CRect rect;
  ASSERT_EQ(cache_.Lookup(18271 + 5, &set, &index, &rect), kImageOk);
  EXPECT_EQ(rect, CRect(0, 0, 96, 82));
  auto* texture = static_cast<gfx9::IDirect3DTexture9*>(set->Record(index)->texture);
  ASSERT_EQ(set->Record(index)->width, 128u);
  ASSERT_EQ(set->Record(index)->height, 128u);
  gfx9::D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, gfx9::D3DLOCK_READONLY), gfx9::D3D_OK);
  const h07tool::CDIB& s = view.Picture(3);
  std::int32_t mismatches = 0;
  for (std::int32_t y = 0; y < 128; ++y)
    for (std::int32_t x = 0; x < 128; ++x) {
      const auto* texel = static_cast<const std::uint8_t*>(locked.pBits) +
                          std::size_t(y) * std::size_t(locked.Pitch) + std::size_t(x) * 4;
      const bool inside = x < 96 && y < 82;
      const std::array<std::uint8_t, 4> want =
          inside
              ? std::array<std::uint8_t, 4>{s.RowAddress(y)[x * 4], s.RowAddress(y)[x * 4 + 1],
                                            s.RowAddress(y)[x * 4 + 2], s.RowAddress(y)[x * 4 + 3]}
              : std::array<std::uint8_t, 4>{};
      mismatches += std::equal(want.begin(), want.end(), texel) ? 0 : 1;
    }
  texture->UnlockRect(0);
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
