// Draw entries of a scenery model library slot on the OpenGL backend: the library holds a
// box (white vertex colours, its one mesh entry named for the "STD" material, its texture
// the season texture table's entry 0), the slot's draw owner binds it to the stage's
// material slots, and entries filled for two world positions with the main pass's variant
// 33 are queued, flushed and drawn through coordinator 1 in a stage frame under the demo
// table's white light. Each box shows the texture's colour at its projected top face, the
// clear colour lies between them. With a shader that multiplies by the item's colour at
// material slot 33, a tinted entry shows the texture's colour times its tint beside an
// untinted one. The frames are written as PNGs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/texture.h"
#include "engine/scene/scene.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/map/scenery_model_data.h"
#include "fixtures/shader/map_shader_libraries_constant_colour.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/models/scenery_draw_entry.h"
#include "tests/engine/gfx/pixel_colours.h"
#include "tests/game/map/render/scenery_library_files.h"
#include "tests/game/map/stage/stage_pixel_test.h"

namespace {

constexpr uint32_t kSceneryFrameClear = 0xFF302010u;  // engine order: red in the low byte
constexpr uint32_t kSceneryClearArgb = 0xFF102030u;   // as the frame reads back
constexpr uint32_t kSceneryBoxSlot = 0;
constexpr float kSceneryBoxSize = 1.5f;

// The box at the slot, beside the season remap tables and textures.
scenerytest::SceneryFiles SceneryPixelFiles() {
  scenerytest::SceneryFiles files = scenerytest::ScenerySeasonFiles();
  files[SceneryModelFileId(kSceneryBoxSlot)] = stagetest::StandardBoxModelFile();
  return files;
}

// An ARGB colour times a tint (r, g, b) per channel.
uint32_t SceneryTinted(uint32_t argb, const float* tint) {
  uint32_t out = 0xFF000000u;
  for (int c = 0; c < 3; ++c) {
    const int shift = 16 - 8 * c;
    out |= uint32_t(std::lround(float(argb >> shift & 0xFF) * tint[c])) << shift;
  }
  return out;
}

Matrix44 SceneryBoxWorld(const Vector4& at) {
  Matrix44 scale;
  MatrixScaling(&scale, {kSceneryBoxSize, kSceneryBoxSize, kSceneryBoxSize, 1.0f});
  Matrix44 translation;
  MatrixTranslation(&translation, at);
  return MatrixProduct(scale, translation);
}

class SceneryDrawPixels : public stagetest::StagePixelTest {
 protected:
  void SetUp() override {
    StagePixelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    files_ = SceneryPixelFiles();
    library_ = scenerytest::LoadSceneryLibrary(device_, &heap_, files_, 0);
    ASSERT_NE(library_->TextureTable(), nullptr);
    owners_.Bind(library_.get(), root_->Scene());
  }
  void TearDown() override {
    owners_.Bind(nullptr, nullptr);
    library_.reset();
    if (tintShader_) tintShader_->Release();
    StagePixelTest::TearDown();
  }

  uint32_t BoxTextureColour() const { return scenerytest::SceneryTableEntryColour(*library_); }

  // The pixel at the projected centre of the top face of the box standing at `at`.
  uint32_t TopFace(const std::vector<uint8_t>& pixels, const Vector4& at) const {
    return PixelOf(pixels, {at.x, at.y + 0.5f * kSceneryBoxSize, at.z, 1.0f});
  }

  struct Draw {
    Vector4 at;
    const float* tint;
  };
  // Fills an entry of the box slot per draw (the main pass's variant 33, depth from the
  // eye), queues them through coordinator 1 and draws a stage frame; its pixels.
  std::vector<uint8_t> DrawFrame(const std::vector<Draw>& draws, const char* name) {
    CSceneryDrawOwner* owner = owners_.Owner(kSceneryBoxSlot);
    EXPECT_NE(owner, nullptr);
    CStageDrawCoordinator& queue = root_->Coordinator(1);
    EXPECT_TRUE(queue.Begin(root_->PassContext(1)));
    nodes_.Rewind();
    const Vector4 eye = root_->GetCamera().eye;
    std::vector<Matrix44> worlds;
    worlds.reserve(draws.size());
    for (const Draw& d : draws) {
      worlds.push_back(SceneryBoxWorld(d.at));
      const float depth = std::hypot(d.at.x - eye.x, d.at.y - eye.y, d.at.z - eye.z);
      S_STAGE_DRAW_ENTRY* entry =
          owner ? FillDrawEntry(nodes_, *owner, worlds.back(), depth, kSceneryVariantBase, d.tint)
                : nullptr;
      EXPECT_NE(entry, nullptr);
      EXPECT_TRUE(entry && RegisterDrawEntry(queue, *entry));
    }
    queue.Flush(nullptr, false, false, false);
    EXPECT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil,
                                    kSceneryFrameClear, 1.0f, 0));
    root_->RenderFrame(device_);
    std::vector<uint8_t> pixels = ReadFrame(name);
    device_->EndFrame();
    return pixels;
  }

  scenerytest::SceneryFiles files_;
  std::unique_ptr<CMapSceneryModelLibrary> library_;
  CSceneryDrawOwners owners_;
  CSceneryDrawNodes nodes_;
  obgl::CShader* tintShader_ = nullptr;
};

TEST_F(SceneryDrawPixels, EntriesShowTheSlotsBoxAtTheirProjectedPositions) {
  const Vector4 left{-2.5f, 0.0f, 0.0f, 1.0f};
  const Vector4 right{2.5f, 0.0f, 0.0f, 1.0f};
  LookDownAt({0.0f, 0.0f, 0.0f, 1.0f}, 8.0f, 6.0f);
  const std::vector<uint8_t> pixels =
      DrawFrame({{left, nullptr}, {right, nullptr}}, "SceneryDrawTwoBoxes");
  // Light 0 of the demo table is white: a lit top face shows the texture's colour itself.
  const uint32_t box = BoxTextureColour();
  EXPECT_LE(obgl::testing::PixelChannelDistance(TopFace(pixels, left), box), 3)
      << std::hex << TopFace(pixels, left) << " want " << box;
  EXPECT_LE(obgl::testing::PixelChannelDistance(TopFace(pixels, right), box), 3)
      << std::hex << TopFace(pixels, right) << " want " << box;
  // Between them and around them the clear colour.
  const auto [mx, my] = Project({0.0f, 0.0f, 0.0f, 1.0f});
  EXPECT_EQ(PixelAt(pixels, mx, my), kSceneryClearArgb);
  EXPECT_EQ(PixelAt(pixels, 1, 1), kSceneryClearArgb);
  EXPECT_EQ(
      PixelAt(pixels, int(stagetest::kStagePixelWidth) - 2, int(stagetest::kStagePixelHeight) - 2),
      kSceneryClearArgb);
}

TEST_F(SceneryDrawPixels, ATintedEntryShowsTheTextureTimesItsTint) {
  // Material slot 33 takes a shader that multiplies the texture and the vertex colour by
  // the material's diffuse colour, which the item's colour scales.
  const std::vector<uint8_t> library =
      fixtures::WriteShaderLibrary(fixtures::ConstantColourShaderLibrary());
  obgl::CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(library.data(), 0, uint32_t(library.size())));
  obgl::S_SHADER_CREATE_ARGS args;
  args.device = device_;
  args.allocator = &heap_;
  args.createPrograms = true;
  args.stateManager = manager_;
  tintShader_ = obgl::CreateConstantColorShader(stream, args, nullptr);
  ASSERT_NE(tintShader_, nullptr);
  root_->Scene()->SetShader(kSceneryVariantBase, tintShader_);

  constexpr float kShaded[4] = {0.4f, 0.4f, 0.4f, 1.0f};
  constexpr float kReddish[4] = {1.0f, 0.5f, 0.25f, 1.0f};
  const Vector4 left{-3.0f, 0.0f, 0.0f, 1.0f};
  const Vector4 middle{0.0f, 0.0f, 0.0f, 1.0f};
  const Vector4 right{3.0f, 0.0f, 0.0f, 1.0f};
  LookDownAt(middle, 8.0f, 6.0f);
  const std::vector<uint8_t> pixels =
      DrawFrame({{left, nullptr}, {middle, kShaded}, {right, kReddish}}, "SceneryDrawTintedBoxes");
  const uint32_t box = BoxTextureColour();
  EXPECT_LE(obgl::testing::PixelChannelDistance(TopFace(pixels, left), box), 3)
      << std::hex << TopFace(pixels, left) << " want " << box;
  const uint32_t shaded = SceneryTinted(box, kShaded);
  EXPECT_LE(obgl::testing::PixelChannelDistance(TopFace(pixels, middle), shaded), 3)
      << std::hex << TopFace(pixels, middle) << " want " << shaded;
  const uint32_t reddish = SceneryTinted(box, kReddish);
  EXPECT_LE(obgl::testing::PixelChannelDistance(TopFace(pixels, right), reddish), 3)
      << std::hex << TopFace(pixels, right) << " want " << reddish;
  EXPECT_EQ(PixelAt(pixels, 1, 1), kSceneryClearArgb);
}

}  // namespace
