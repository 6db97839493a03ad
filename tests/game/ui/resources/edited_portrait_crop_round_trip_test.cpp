// The editor's whole way to the game's screen: picture files from ImageMagick and from our
// builders go into face 5's five sizes through the main view model (scripted open answers, the
// crop dialog's model confirming a crop of the whole picture), are saved, and the game's own
// readers take over: the management entry, the texture cache's texture of the S picture, and
// that picture drawn by the toolkit's image element on the OpenGL backend (Mesa's software
// renderer), its PNG kept for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/portrait_editor/model/crop_dialog_model.h"
#include "apps/portrait_editor/model/main_view_model.h"
#include "apps/portrait_editor/model/picture_file.h"
#include "fixtures/apps/convert_files.h"
#include "fixtures/apps/jpeg_file_builder.h"
#include "fixtures/apps/tool_resources.h"
#include "fixtures/apps/tool_user_folder.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/resource/kao_store.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/resources/texture_cache.h"
#include "game/world/rules/lifecycle/portrait_sets.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "platform/toolui/services.h"
#include "tests/engine/gfx/gl_device_test.h"
#include "tests/game/ui/resources/edited_portrait_texture_check.h"

namespace {

namespace kf = kao_format;
namespace stdfs = std::filesystem;
using h07tool::CDIB;

constexpr int32_t kCropFrameWidth = 128, kCropFrameHeight = 96;

class EditedPortraitCropRoundTrip : public obgl::testing::GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The game's own colour space (the default: sRGB), not the helper's linear one.
    obgl::S_DX9_GD_DISPLAY_SETTINGS settings;
    settings.width = settings.minDepthWidth = width_ = kCropFrameWidth;
    settings.height = settings.minDepthHeight = height_ = kCropFrameHeight;
    ASSERT_TRUE(device_->Reset(settings, true));
    plat::toolui::GetHeadlessServices().Reset();
    // The game reads the store from its user folder, the editor writes it into the personal
    // folder's BelduOrva/HAZU07ZV_EN/GRP: one folder under the test's HOME.
    SetKaoStoreUserFolder(user_.GameUserFolder(true).string() + "/");
    ASSERT_TRUE(fixtures::WriteToolResources(user_.Root().string()));
    h07tool::SetToolResourceFolder((user_.Root() / "TOOLS_RES").string());
    facetool::RememberedCropOptions() = facetool::CropOptions{};
  }
  void TearDown() override {
    SetImageCatalogue(nullptr);
    cache_.Clear();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    SetKaoStoreUserFolder("");
    h07tool::SetToolResourceFolder("");
    plat::toolui::GetHeadlessServices().Reset();
    GlDeviceTest::TearDown();
  }

  fixtures::ToolUserFolder user_;
  CTextureCache cache_;
};

// The source's pixel at the centre of quadrant q (0 top left, 1 top right, 2 bottom left,
// 3 bottom right), blue, green, red.
std::array<int, 3> QuadrantCentre(const CDIB& picture, int q) {
  const int32_t x = picture.GetWidth() * (q % 2 == 0 ? 1 : 3) / 4;
  const int32_t y = picture.GetHeight() * (q < 2 ? 1 : 3) / 4;
  const uint8_t* p = picture.RowAddress(y) + size_t(x) * 4;
  return {p[0], p[1], p[2]};
}

TEST_F(EditedPortraitCropRoundTrip, PicturesCroppedFromFilesReachTheGameAndItsImageElement) {
  // Each size's source at twice its shown size, in four flat quadrants.
  const stdfs::path folder = user_.Root();
  std::array<stdfs::path, kf::kSizes> files;
  std::array<bool, kf::kSizes> jpeg{};
  for (std::int32_t size = 0; size < kf::kSizes; ++size) {
    const kf::Band& band = kf::kBands[std::size_t(size)];
    const int w = band.shownWidth * 2, h = band.shownHeight * 2;
    std::vector<std::string> arguments = fixtures::ConvertPictureArguments("quadrants", w, h);
    switch (size) {
      case 0:  // ImageMagick's 24-bit BMP
      case 3:
        files[std::size_t(size)] = folder / ("size" + std::to_string(size) + ".bmp");
        arguments.insert(arguments.end(),
                         {"-type", "TrueColor", "BMP3:" + files[std::size_t(size)].string()});
        ASSERT_TRUE(fixtures::RunConvert(arguments));
        break;
      case 1: {  // ImageMagick's JPEG
        files[1] = folder / "size1.jpg";
        arguments.insert(arguments.end(), {"-quality", "95", files[1].string()});
        ASSERT_TRUE(fixtures::RunConvert(arguments));
        jpeg[1] = true;
        break;
      }
      case 2: {  // our JPEG builder's, at 4:4:4
        files[2] = folder / "size2.jpg";
        fixtures::JpegOptions options;
        options.sampling = fixtures::JpegSampling::Yuv444;
        options.quality = 95;
        const std::vector<uint8_t> bytes =
            fixtures::BuildJpegFile(fixtures::QuadrantPicture(w, h), options);
        std::ofstream(files[2], std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        jpeg[2] = true;
        break;
      }
      default: {  // our 32-bit BMP
        files[4] = folder / "size4.bmp";
        CDIB picture;
        ASSERT_TRUE(picture.Create(w, h, h07tool::RowOrder::TopDown, nullptr, 32));
        for (int32_t y = 0; y < h; ++y)
          for (int32_t x = 0; x < w; ++x) {
            const int q = (x * 2 >= w ? 1 : 0) + (y * 2 >= h ? 2 : 0);
            uint8_t* p = picture.RowAddress(y) + size_t(x) * 4;
            p[0] = uint8_t(50 + 40 * q), p[1] = uint8_t(200 - 30 * q), p[2] = 90, p[3] = 0xFF;
          }
        ASSERT_TRUE(picture.SaveFile(files[4].string()));
        break;
      }
    }
  }

  // The view takes each file for its size; the crop covers the whole picture.
  facetool::PortraitStore store;
  facetool::StartPortraitStore(store);
  facetool::FaceDocument document;
  facetool::MainViewModel view(document, store);
  facetool::CropMasks masks;
  ASSERT_TRUE(masks.Load());
  const facetool::PictureCrop crop = [&](const plat::toolui::Surface& shown, std::int32_t pw,
                                         std::int32_t ph, std::int32_t w, std::int32_t h,
                                         CDIB& target) {
    facetool::CropDialogModel model(w, h, shown, pw, ph);
    model.Start(800, 600);
    model.ResizeCropTo(pw + 1, ph + 1);
    EXPECT_EQ(model.CropRect().Width(), pw);
    EXPECT_EQ(model.CropRect().Height(), ph);
    return model.Ok(target, masks);
  };
  std::vector<std::optional<std::string>> choices(files.begin(), files.end());
  plat::toolui::GetHeadlessServices().ScriptFileChoices(choices);
  document.currentFace = 5;
  view.ShowCurrentFace();
  for (std::int32_t size = 0; size < kf::kSizes; ++size)
    ASSERT_TRUE(view.EditSize(size, crop)) << size;
  EXPECT_TRUE(plat::toolui::GetHeadlessServices().ShownMessageBoxes().empty());

  // Before saving: the quadrants' colours where the halving puts them, the outline masks'
  // alpha on LL, L and S and none on M and SS.
  constexpr std::array<int32_t, kf::kSizes> kMaskIds = {324, 323, 0, 322, 0};
  for (std::int32_t size = 0; size < kf::kSizes; ++size) {
    SCOPED_TRACE(size);
    CDIB source;
    ASSERT_TRUE(facetool::LoadPictureFile(files[std::size_t(size)].string(), source));
    const CDIB& picture = view.Picture(size);
    const int tolerance = jpeg[std::size_t(size)] ? 3 : 0;
    for (int q = 0; q < 4; ++q) {
      const std::array<int, 3> want = QuadrantCentre(source, q);
      const std::array<int, 3> got = QuadrantCentre(picture, q);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[std::size_t(c)], want[std::size_t(c)], tolerance);
    }
    const CDIB mask = fixtures::BuildOutlineMask(kMaskIds[std::size_t(size)]);
    std::int64_t wrongAlpha = 0;
    for (int32_t y = 0; y < picture.GetHeight(); ++y)
      for (int32_t x = 0; x < picture.GetWidth(); ++x) {
        const uint8_t want = mask.GetWidth() != 0 ? mask.RowAddress(y)[x * 4 + 3] : 0xFF;
        wrongAlpha += picture.RowAddress(y)[x * 4 + 3] != want ? 1 : 0;
      }
    EXPECT_EQ(wrongAlpha, 0);
  }

  ASSERT_TRUE(facetool::SaveTempToSlotFiles(store, nullptr));
  ASSERT_TRUE(facetool::DeleteTempFile(store));
  ResetKaoManageCache();
  EXPECT_TRUE(IsKaoSlotUsed(10005, false));
  EXPECT_TRUE(HasCustomKaoLL(10005));
  EXPECT_EQ(ValidateKaoId(10005), 10005);

  // The texture cache's S texture: the editor's S picture in its 96 x 82 region, zeros round it.
  const stdfs::path archives = user_.Root() / "archives";
  stdfs::create_directories(archives);
  ASSERT_TRUE(fixtures::WriteUiResourceArchives(archives.string(), {}));
  SetHostFolder(archives.string());
  ASSERT_TRUE(CDataFileLoader::Init());
  SetImageCatalogue(&cache_);
  ASSERT_TRUE(cache_.Build());
  const CDIB& s = view.Picture(3);
  EXPECT_EQ(edited_portrait_test::STextureMismatches(cache_, 5, s), 0);

  // Drawn over black by the image element: the quadrants' colours inside, darker where mask
  // 322 fades over the last 22 columns, black beyond the picture.
  image_element element(18271 + 5);
  element.SetPosition(0.0f, 0.0f);
  // The neutral colour at half alpha: the textured mode's doubling gives the texels' own alpha.
  element.SetColour(0x80808080u);
  element.Layout(nullptr);
  device_->BeginFrame(obgl::kClearColour, 0xFF000000u, 1.0f, 0);
  device_->Begin2D();
  ResetUiRenderStates();
  element.Draw();
  device_->End2D();
  const std::vector<uint8_t> pixels = ReadFrame("edited_portrait_s_drawn");
  device_->EndFrame();
  const auto drawn = [&](int x, int y) { return &pixels[(size_t(y) * kCropFrameWidth + x) * 4]; };
  for (const auto& [x, y] : {std::pair{20, 20}, std::pair{60, 20}, std::pair{20, 60}}) {
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(drawn(x, y)[c], s.RowAddress(y)[x * 4 + c], 3) << x << "," << y << " " << c;
  }
  // The fade: the brightest channel of the top-right quadrant dims toward the edge.
  const int bright = s.RowAddress(20)[60 * 4 + 1] > s.RowAddress(20)[60 * 4 + 2] ? 1 : 2;
  EXPECT_LT(drawn(85, 20)[bright], drawn(70, 20)[bright] - 20);
  EXPECT_LT(drawn(94, 20)[bright], drawn(85, 20)[bright]);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(drawn(110, 20)[c], 0) << c;
  for (int c = 0; c < 3; ++c) EXPECT_EQ(drawn(20, 90)[c], 0) << c;
}

}  // namespace
