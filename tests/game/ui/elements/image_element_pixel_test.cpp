// Image elements on the OpenGL backend (Mesa's software renderer): a neutral picture reads
// back unchanged, an additive picture brightens what lies under it by texel x alpha, the
// style program keeps the picture's colour with its alpha times the style picture's, and the
// mask program shows the picture only where the mask is at most the level. Each frame is
// written as a PNG for a person to look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/ui/ui_pack_builder.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/resource/kao_store.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/masked_image_element.h"
#include "game/ui/elements/styled_image_element.h"
#include "game/ui/resources/image_catalogue.h"
#include "game/ui/resources/ui_shaders.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "platform/gfx9/gl_backend.h"
#include "platform/gfx9/gl_context.h"
#include "tests/platform/gfx9/backends.h"

namespace {

constexpr int32_t kPixelSide = 32;

// Pictures sample with sRGB decoding (the catalogue turns it on for every pack) and the back
// buffer encodes what blending gives, so expected bytes go through the sRGB transfer. The
// neutral element colour 0x80, doubled by the textured mode, passes a texel on.
constexpr float kUiPixelNeutralGain = 0x80 / 255.0f * 2;
float UiPixelToLinear(int byte) {
  const float v = static_cast<float>(byte) / 255.0f;
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
int UiPixelToByte(float linear) {
  const float v = std::clamp(linear, 0.0f, 1.0f);
  const float encoded = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
  return static_cast<int>(std::lround(encoded * 255.0f));
}

class ImageElementPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    std::shared_ptr<gfx9::GlContext> context = gfx9::CreateSurfacelessContext(&why);
    if (!context) {
      gfx9::testing::FailIfEglRequired(why);
      GTEST_SKIP() << "OpenGL unavailable: " << why;
    }
    direct3d_ = gfx9::CreateGlDirect3D(context, gfx9::OpenGlMachineProfile(*context));
    ASSERT_NE(direct3d_, nullptr);
    obgl::S_DX9_GD_DESC desc;
    desc.direct3d = direct3d_;
    device_ = obgl::CDX9GraphicsDevice::Create(desc, &heap_);
    ASSERT_NE(device_, nullptr);
    obgl::S_DX9_GD_DISPLAY_SETTINGS settings;
    settings.width = settings.minDepthWidth = kPixelSide;
    settings.height = settings.minDepthHeight = kPixelSide;
    ASSERT_TRUE(device_->Reset(settings, true));
    folder_ = std::filesystem::temp_directory_path() /
              ("hz_uipx_" + std::to_string(::getpid()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    SetKaoStoreUserFolder(folder_.string() + "/");
  }
  void TearDown() override {
    ReleaseUiShaders();
    SetImageCatalogue(nullptr);
    catalogue_.Clear();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    SetKaoStoreUserFolder("");
    if (device_ != nullptr) device_->Release();
    if (direct3d_ != nullptr) direct3d_->Release();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  void Build(const std::map<uint32_t, std::vector<uint8_t>>& replace) {
    ASSERT_TRUE(fixtures::WriteUiResourceArchives(folder_.string(), replace));
    SetHostFolder(folder_.string());
    ASSERT_TRUE(CDataFileLoader::Init());
    SetImageCatalogue(&catalogue_);
    ASSERT_TRUE(catalogue_.Build());
  }
  // Draws the element over the background (black unless given); the frame as blue, green,
  // red, alpha bytes.
  std::vector<uint8_t> DrawOver(draw_element& element, const char* name,
                                uint32_t background = 0xFF000000u) {
    device_->BeginFrame(obgl::kClearColour, background, 1.0f, 0);
    device_->Begin2D();
    ResetUiRenderStates();
    element.Draw();
    device_->End2D();
    std::vector<uint8_t> pixels(size_t(kPixelSide) * kPixelSide * 4);
    device_->ReadRenderTarget(pixels.data(), uint32_t(pixels.size()), 0, kPixelSide * 4);
    fixtures::FrameImage image{kPixelSide, kPixelSide, pixels};
    fixtures::BgraToRgba(image.rgba, true);
    fixtures::WriteFramePng(name, image);
    device_->EndFrame();
    return pixels;
  }
  static const uint8_t* At(const std::vector<uint8_t>& pixels, int x, int y) {
    return &pixels[(size_t(y) * kPixelSide + x) * 4];
  }

  fixtures::EngineSystem system_;
  fixtures::HeapAllocator heap_;
  gfx9::IDirect3D9* direct3d_ = nullptr;
  obgl::CDX9GraphicsDevice* device_ = nullptr;
  std::filesystem::path folder_;
  image_catalogue catalogue_;
};

TEST_F(ImageElementPixels, ANeutralPictureReadsBackUnchanged) {
  Build({{652, fixtures::BuildSolidUiPack(1, 4, 4, 2, 0x80808080u)}});
  image_element element(31403);
  element.SetPosition(8.0f, 8.0f);
  element.SetSize(16, 16);
  // Neutral colour with full alpha: the texel's half alpha doubles to opaque, its colour
  // stays.
  element.SetColour(0xFF808080u);
  element.Layout(nullptr);
  const std::vector<uint8_t> pixels = DrawOver(element, "ui_neutral_picture");
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(At(pixels, 16, 16)[c], 0x80, 2) << c;
    EXPECT_EQ(At(pixels, 2, 2)[c], 0) << c;
  }
}

TEST_F(ImageElementPixels, AnAdditivePictureBrightensGreyByTexelTimesAlpha) {
  // Texel colour 0x60 at half alpha; the neutral element colour passes it through.
  Build({{652, fixtures::BuildSolidUiPack(1, 4, 4, 2, 0x80606060u)}});
  texture_range_image_element element(31403);
  element.SetPosition(8.0f, 8.0f);
  element.SetSize(16, 16);
  element.SetColour(0x80808080u);
  element.additive = 1;
  element.Layout(nullptr);
  const std::vector<uint8_t> pixels = DrawOver(element, "ui_additive_range", 0xFF404040u);
  // Grey plus texel x alpha, in linear light: 0x40 becomes about 0x5D.
  const float alpha = std::min(1.0f, 0x80 / 255.0f * kUiPixelNeutralGain);
  const int brightened =
      UiPixelToByte(UiPixelToLinear(0x40) + UiPixelToLinear(0x60) * kUiPixelNeutralGain * alpha);
  ASSERT_GT(brightened, 0x40 + 24);
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(At(pixels, 16, 16)[c], brightened, 2) << c;
    EXPECT_NEAR(At(pixels, 9, 22)[c], brightened, 2) << c;
    EXPECT_EQ(At(pixels, 2, 2)[c], 0x40) << c;
    EXPECT_EQ(At(pixels, 26, 16)[c], 0x40) << c;
  }
}

TEST_F(ImageElementPixels, TheStyleProgramGivesThePicturesColourAtItsStylesAlpha) {
  // Style 0 shapes with picture 31395 (pack 638) at 30 x 30: a 4 x 4 style texture opaque on
  // its left half and at alpha 0x40 on its right. The picture is an opaque orange.
  fixtures::TextureFileContent styleTexture;
  fixtures::TextureContent halves;
  halves.log2Width = 2;
  halves.log2Height = 2;
  std::vector<uint8_t> texels;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x)
      texels.insert(texels.end(), {0, 0, 0, uint8_t(x < 2 ? 0xFF : 0x40)});
  }
  halves.texelBytes.push_back(texels);
  styleTexture.textures.push_back(halves);
  fixtures::UiPackContent styles;
  styles.blocks.push_back(fixtures::BuildTextureFile(styleTexture));
  styles.entries.assign(31402 - 30923 + 1, {0, 0, 4, 4, 0});
  Build({{652, fixtures::BuildSolidUiPack(1, 4, 4, 2, 0xFFC08040u)},
         {638, fixtures::BuildUiPack(styles)}});
  ASSERT_TRUE(LoadUiShaders());
  styled_image_element element(31403, 0);
  ASSERT_EQ(element.StylePicture().GetImageId(), 31395);
  element.SetPosition(0.0f, 0.0f);
  element.SetColour(0x80808080u);
  element.Layout(nullptr);
  const std::vector<uint8_t> pixels = DrawOver(element, "ui_styled_picture");
  // The program's colour: texel x colour x 2 (the texel), alpha 1 x 2 x colour alpha x the
  // style's alpha; blended over black that is the texel times that alpha.
  struct Sample {
    int x, y;
    int styleAlpha;
  };
  for (const Sample& s :
       {Sample{7, 7, 0xFF}, Sample{7, 22, 0xFF}, Sample{22, 7, 0x40}, Sample{22, 22, 0x40}}) {
    const float alpha = std::min(1.0f, kUiPixelNeutralGain * s.styleAlpha / 255.0f);
    const uint8_t* p = At(pixels, s.x, s.y);
    const int texel[3] = {0x40, 0x80, 0xC0};  // blue, green, red
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(p[c], UiPixelToByte(UiPixelToLinear(texel[c]) * kUiPixelNeutralGain * alpha), 3)
          << s.x << "," << s.y << " channel " << c;
    }
  }
  EXPECT_GT(At(pixels, 7, 7)[2], At(pixels, 22, 7)[2] + 60);
  EXPECT_EQ(At(pixels, 31, 31)[2], 0);  // outside the 30 x 30 style size
}

TEST_F(ImageElementPixels, TheMaskProgramShowsThePictureWhereTheMaskIsAtMostTheLevel) {
  // Picture: opaque white-ish 0x80 grey; mask: left half red 0x20, right half red 0xE0.
  fixtures::UiPackContent mask;
  fixtures::TextureFileContent maskTexture;
  fixtures::TextureContent halves;
  halves.log2Width = 2;
  halves.log2Height = 2;
  std::vector<uint8_t> texels;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x)
      texels.insert(texels.end(), {0, 0, uint8_t(x < 2 ? 0x20 : 0xE0), 0xFF});
  }
  halves.texelBytes.push_back(texels);
  maskTexture.textures.push_back(halves);
  mask.blocks.push_back(fixtures::BuildTextureFile(maskTexture));
  mask.entries = {{0, 0, 4, 4, 0}, {0, 0, 4, 4, 0}};
  Build({{652, fixtures::BuildSolidUiPack(1, 4, 4, 2, 0xFF808080u)},
         {643, fixtures::BuildUiPack(mask)}});
  ASSERT_TRUE(LoadUiShaders());
  mask_gauge_element gauge(31403, 31404);
  gauge.SetPosition(0.0f, 0.0f);
  gauge.SetSize(kPixelSide, kPixelSide);
  gauge.SetLevel(0x80);
  gauge.Layout(nullptr);
  const std::vector<uint8_t> pixels = DrawOver(gauge, "ui_mask_gauge");
  EXPECT_NEAR(At(pixels, 4, 16)[1], 0x80, 3);  // mask 0x20 <= level: shown
  EXPECT_EQ(At(pixels, 28, 16)[1], 0);         // mask 0xE0 > level: alpha 0
}

}  // namespace
