// A face edited and saved by the portrait editor's model, then read by the game's own
// readers: the management entry, the slot files' texture through the texture cache.
#include <gtest/gtest.h>

#include <array>

#include "apps/portrait_editor/model/main_view_model.h"
#include "fixtures/apps/tool_user_folder.h"
#include "game/resource/kao_store.h"
#include "game/ui/resources/texture_cache.h"
#include "game/world/rules/lifecycle/portrait_sets.h"
#include "platform/toolui/services.h"
#include "tests/game/ui/resources/edited_portrait_texture_check.h"
#include "tests/game/ui/ui_archive_fixture.h"

namespace {

namespace kf = kao_format;

// Four flat quadrants of colours that tell the size apart.
h07tool::CDIB RoundTripQuadrants(std::int32_t sizeIndex) {
  // The same index picks the band here and the picture's place in PutPicture, so a picture has its
  // size's shown dimensions.
  const kf::Band& band = kf::kBands[std::size_t(sizeIndex)];
  h07tool::CDIB picture;
  EXPECT_TRUE(
      picture.Create(band.shownWidth, band.shownHeight, h07tool::RowOrder::TopDown, nullptr, 32));
  for (std::int32_t y = 0; y < band.shownHeight; ++y)
    for (std::int32_t x = 0; x < band.shownWidth; ++x) {
      std::uint8_t* p = picture.RowAddress(y) + x * 4;
      // Quadrants are 0 and 1 above, 2 and 3 below. Doubling the coordinate avoids rounding: in
      // the 82 rows of S, row 41 gives 82 >= 82 and is the first of the lower half.
      const int quadrant = (x * 2 >= band.shownWidth ? 1 : 0) + (y * 2 >= band.shownHeight ? 2 : 0);
      // Blue and red tell the quadrant, green the size. Quadrant 3 of size 3 is blue 130, green
      // 110, red 80.
      p[0] = std::uint8_t(40 * quadrant + 10);
      p[1] = std::uint8_t(30 * sizeIndex + 20);
      p[2] = std::uint8_t(200 - 40 * quadrant);
      p[3] = 0xFF;
    }
  return picture;
}

// Joins the two sides on one user folder: the editor's store saves there and the game's store is
// pointed at it. The headless services are reset before and after, so no state passes between
// tests.
class EditedPortraitRoundTripTest : public uitest::UiArchiveTest {
 protected:
  void SetUp() override {
    UiArchiveTest::SetUp();
    plat::toolui::GetHeadlessServices().Reset();
    // Follows the base SetUp so that this folder is the one in force when the test runs.
    SetKaoStoreUserFolder(user_.GameUserFolder(true).string() + "/");
  }
  void TearDown() override {
    // The cache lets go of its textures before the base class takes down what it was built over.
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
  // The editor counts faces from 0 while the game's ids start at 10000, so face 5 is the game's
  // 10005. The face must be shown before pictures are put, since PutPicture takes a size but no
  // face.
  document.currentFace = 5;
  view.ShowCurrentFace();
  for (std::int32_t size = 0; size < kf::kSizes; ++size)
    ASSERT_TRUE(view.PutPicture(size, RoundTripQuadrants(size)));
  // Pictures reach the slot files through the temporary store. Deleting its file afterwards leaves
  // the slot files as the source for the game's readers below.
  ASSERT_TRUE(facetool::SaveTempToSlotFiles(store, nullptr));
  ASSERT_TRUE(facetool::DeleteTempFile(store));

  ResetKaoManageCache();
  EXPECT_TRUE(IsKaoSlotUsed(10005, false));
  EXPECT_TRUE(HasCustomKaoLL(10005));
  // The neighbouring face was not edited, which shows that the save marked one slot and not a run
  // of them.
  EXPECT_FALSE(IsKaoSlotUsed(10006, false));
  EXPECT_EQ(ValidateKaoId(10005), 10005);

  ASSERT_TRUE(BuildInto(cache_));
  // Size 3 is S, and face 5 is looked up as 18271 + 5 = 18276. A texture that cannot be had gives
  // -1, so it fails here as well.
  EXPECT_EQ(edited_portrait_test::STextureMismatches(cache_, 5, view.Picture(3)), 0);
}

}  // namespace
