// Models the renderer places on the synthetic strategy map, drawn on the OpenGL backend: the
// placed model is culled into the frame's visible list, its parts submitted by the model
// passes, and each listed part queued through coordinator 1 with the "STD" material under
// the stage's pass light (the demo table's light 0, white, straight down). A camera above
// each model looks at it. A facility shows its texture colour times the light at its
// projected centre; the same facility on the map's dark cells is queued with the shaded
// tint 0.4 (which the fixture's "STD" material does not draw); the castle of a fixture
// world's base shows its main part at the base's projected cell. The frames are 128 x 72,
// the stage's 16:9 at a size the sanitizer build affords; each is written as a PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/texture.h"
#include "engine/model/model_data.h"
#include "engine/shaders/shader_state_manager.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "fixtures/model/model_file_writer.h"
#include "fixtures/world/test_world.h"
#include "game/map/stage/models/stage_model_passes.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_draw_coordinator.h"
#include "game/map/stage/stage_root.h"
#include "game/world/sim_presentation.h"
#include "tests/engine/gfx/frame_projection.h"
#include "tests/engine/gfx/gl_device_test.h"
#include "tests/engine/gfx/pixel_colours.h"
#include "tests/game/map/stage/stage_frame_data.h"

namespace {

constexpr uint32_t kModelFrameWidth = 128;
constexpr uint32_t kModelFrameHeight = 72;
constexpr uint32_t kModelFrameClear = 0xFF302010u;  // engine order: red in the low byte
// ARGB as the texture files give them.
constexpr uint32_t kPixelFacilityTexture = 0xFF4080C0u;
constexpr uint32_t kPixelCastleTexture = 0xFFC06020u;
constexpr uint16_t kModelTextureUsage = 1;
// The keep of a castle of kind 0.
constexpr int32_t kPixelKeepModelId = 68;

// The unit cube with white vertex colours, its mesh entry named for the "STD" material.
std::vector<uint8_t> StandardModelBox() {
  fixtures::ModelFileContent content = fixtures::UnitCubeModel();
  fixtures::ModelVertexBufferContent& vertices = content.geometry->vertexBuffers[0];
  for (uint32_t v = 0; v < vertices.vertexCount; ++v)
    std::memset(&vertices.data[size_t(v) * vertices.stride + 24], 0xFF, 4);
  content.geometry->groups[0].entries[0].name = "STD";
  content.geometry->materials = {{1, -1, {{0, 0, kModelTextureUsage, 0, 0, 0}}}};
  return fixtures::ModelFileWriter::Write(content);
}

// Every part model id binds the box into the part's own instance: the keep with the castle
// texture, everything else with the facility texture.
class BoxPartModels final : public IStagePartModels {
 public:
  obgl::CModelObject* SharedModel(int32_t) override { return nullptr; }
  bool BindModel(int32_t id, obgl::CModelObject& instance) override {
    instance.SetResources(box, id == kPixelKeepModelId ? castleTexture : facilityTexture, nullptr,
                          nullptr);
    return true;
  }
  bool IsInstanced(int32_t) const override { return false; }

  obgl::CModelData* box = nullptr;
  obgl::CDX9TexContext* facilityTexture = nullptr;
  obgl::CDX9TexContext* castleTexture = nullptr;
};

// One listed part as the draw queue takes it: drawn alone with its model, textures and tint.
struct QueuedPart final : public IStageDrawOwner {
  uint16_t DefaultInstanceCount() const override { return 1; }
  bool IsGroupComplete(const S_STAGE_DRAW_GROUP&, const S_STAGE_DRAW_ENTRY&) override {
    return true;
  }
  void OnGroupDone(S_STAGE_DRAW_GROUP&) override {}
  const obgl::S_DRAW_INSTANCE& DrawInstance() const override { return instance; }

  obgl::S_DRAW_INSTANCE instance;
  Vector4 rows[3];
  obgl::S_INSTANCE_DRAW_PARAMS params;
  S_STAGE_DRAW_PART part;
  S_STAGE_DRAW_MESH mesh;
  S_STAGE_DRAW_ENTRY entry;
};

// The colour times a factor per channel, as ARGB.
uint32_t ScaledArgb(uint32_t argb, float factor) {
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8)
    out |= uint32_t(std::lround(float(argb >> shift & 0xFF) * factor)) << shift;
  return out;
}

class StageModelPixels : public obgl::testing::GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ResetBackBuffer(kModelFrameWidth, kModelFrameHeight));
    manager_ = obgl::CShaderStateManager::Create(device_, &heap_);
    ASSERT_NE(manager_, nullptr);
    stagetest::MakeTestRenderOptions();
    data_ = std::make_unique<stagetest::StageFrameData>();
    root_ = stagetest::StartStageRoot(&registry_);
    ASSERT_NE(root_, nullptr);
    root_->SetUpPassLights();
    root_->SunFlare().Release();

    const std::vector<uint8_t> modelBytes = StandardModelBox();
    obgl::CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(modelBytes.data(), 0, uint32_t(modelBytes.size())));
    models_.box = obgl::CModelData::CreateModelData(stream, device_, &heap_, nullptr);
    ASSERT_NE(models_.box, nullptr);
    ASSERT_TRUE(root_->Scene()->BindMaterialShaders(*models_.box, false));
    models_.facilityTexture = LoadSolidTexture(kPixelFacilityTexture);
    models_.castleTexture = LoadSolidTexture(kPixelCastleTexture);
    ASSERT_NE(models_.facilityTexture, nullptr);
    ASSERT_NE(models_.castleTexture, nullptr);

    map_ = std::make_unique<fixtures::SyntheticMapStage>();
    ASSERT_TRUE(Stage().InitPlacement());
  }
  void TearDown() override {
    if (map_) {
      EXPECT_TRUE(Stage().InitPlacement());
    }
    map_.reset();
    if (models_.box) models_.box->Release();
    if (models_.facilityTexture) models_.facilityTexture->Release();
    if (models_.castleTexture) models_.castleTexture->Release();
    DestroyStageRoot();
    data_.reset();
    ResetRenderOptionsForTest();
    if (manager_) manager_->Release();
    if (device_) device_->UnbindAll();
    GlDeviceTest::TearDown();
  }
  CStageRender& Stage() { return map_->Stage(); }

  obgl::CDX9TexContext* LoadSolidTexture(uint32_t argb) {
    fixtures::TextureFileContent file;
    file.textures.push_back(fixtures::SolidTexture(1, 1, argb));
    const std::vector<uint8_t> bytes = fixtures::BuildTextureFile(file);
    obgl::CByteArrayInputStream stream;
    if (!stream.Open(bytes.data(), 0, uint32_t(bytes.size()))) return nullptr;
    return device_->LoadTexture(stream, 0, 0x7FFFFFFF);
  }

  // Looks down at the point from 5 above and 4 behind it, the near plane 1 away.
  void LookAt(const Vector4& point) {
    obgl::CCamera& camera = root_->GetCamera();
    camera.SetLookAt({point.x, point.y + 5.0f, point.z + 4.0f, 1.0f}, point, {0, 1, 0, 0}, 0.0f);
    camera.SetNearFar(1.0f, 200.0f);
    camera.UpdateMatrices(true, true);
  }
  // The screen pixel of a world point under the stage camera.
  std::pair<int, int> Project(const Vector4& point) const {
    const auto [x, y] = obgl::testing::ProjectToFrame(root_->GetCamera().viewProjectionMatrix,
                                                      point, kModelFrameWidth, kModelFrameHeight);
    return {int(x), int(y)};
  }

  // Culls the pool's slot into the visible list, submits its parts and draws them through
  // coordinator 1 in a stage frame; the frame's pixels.
  std::vector<uint8_t> DrawModel(CStageObjectPool& pool, int32_t slot, const char* name) {
    pool.ResetFrame(0);
    pool.SetBinding({&models_, false, true});
    pool.BeginFrame();
    EXPECT_TRUE(pool.CollectVisible(slot, 0, root_->GetCamera()));
    CStageModelPasses& passes = CStageModelPasses::Get();
    passes.BindInstanceData();
    StageModelPassInputs inputs;
    inputs.settings.highDetail = 1;  // tints reach the shader
    inputs.terrain = &Stage().MainTerrain();
    CStageModelDrawList parts;
    CStageModelDrawList batches;
    passes.SubmitModelPasses(parts, batches, false, inputs);
    EXPECT_TRUE(batches.Items().empty());
    EXPECT_FALSE(parts.Items().empty());

    std::vector<std::unique_ptr<QueuedPart>> queued;
    CStageDrawCoordinator& queue = root_->Coordinator(1);
    EXPECT_TRUE(queue.Begin(root_->PassContext(1)));
    tints_.clear();
    for (const StageModelDrawItem& item : parts.Items()) {
      tints_.push_back(item.colour != nullptr ? item.colour[0] : -1.0f);
      auto q = std::make_unique<QueuedPart>();
      q->instance.main = item.model->GetModel();
      q->instance.textures = item.model->GetTextureContext();
      const Matrix44& m = *item.transform;
      for (int r = 0; r < 3; ++r) q->rows[r] = {m.m[0][r], m.m[1][r], m.m[2][r], m.m[3][r]};
      q->params.palette = q->rows;
      q->params.paletteMode = 1;
      q->part.entry = &q->instance.main->GetMeshGroups()->primary[0].entries[0];
      q->part.colour = item.colour;
      q->mesh = {&q->part, 1, 0};
      q->entry.kind = StageDrawKind::kOpaque;
      q->entry.depth = 0.5f;
      q->entry.mesh = &q->mesh;
      q->entry.owner = q.get();
      q->entry.params = &q->params;
      EXPECT_TRUE(queue.Insert(&q->entry));
      queued.push_back(std::move(q));
    }
    queue.Flush(nullptr, false, false, false);

    EXPECT_TRUE(device_->BeginFrame(obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil,
                                    kModelFrameClear, 1.0f, 0));
    root_->RenderFrame(device_);
    std::vector<uint8_t> pixels = ReadFrame(name);
    device_->EndFrame();
    passes.EndModelFrame();
    pool.EndFrame();
    return pixels;
  }

  // The pixel at the projected centre of the top face of a unit box standing at `at`.
  uint32_t TopFacePixel(const std::vector<uint8_t>& pixels, const Vector4& at) {
    const auto [px, py] = Project({at.x, at.y + 0.5f, at.z, 1.0f});
    EXPECT_TRUE(px > 0 && px < int(kModelFrameWidth) && py > 0 && py < int(kModelFrameHeight))
        << px << ", " << py;
    return PixelAt(pixels, px, py);
  }

  obgl::CShaderStateManager* manager_ = nullptr;
  std::unique_ptr<stagetest::StageFrameData> data_;
  CDeviceObjectRegistry registry_;
  CStageRoot* root_ = nullptr;
  BoxPartModels models_;
  // The red tint of each part the last DrawModel queued (-1 for none).
  std::vector<float> tints_;
  std::unique_ptr<fixtures::SyntheticMapStage> map_;
};

TEST_F(StageModelPixels, PlacedModelsShowTheirTextureUnderThePassLightWhereTheyStand) {
  // Light 0 of the demo table is white: a lit top face shows the texture's colour itself.
  constexpr float kLight = 1.0f;
  const uint32_t clearArgb = 0xFF102030u;

  // A facility on the land.
  const int32_t land = int32_t(300.5f * 32.0f);
  const int32_t facility = Stage().PlaceFacility(7, land, land, 0, 0, 240, 3, 0);
  ASSERT_GE(facility, 0);
  const Vector4 at = Stage().FacilityModels().Element(facility).GetPosition();
  LookAt(at);
  std::vector<uint8_t> pixels = DrawModel(Stage().FacilityModels(), facility, "PlacedFacility");
  EXPECT_EQ(tints_, std::vector<float>{1.0f});
  EXPECT_LE(obgl::testing::PixelChannelDistance(TopFacePixel(pixels, at),
                                                ScaledArgb(kPixelFacilityTexture, kLight)),
            3)
      << std::hex << TopFacePixel(pixels, at);
  EXPECT_EQ(PixelAt(pixels, 1, 1), clearArgb);

  // The same facility on the dark cells 100..109 is shaded.
  const int32_t dark = int32_t(105.5f * 32.0f);
  const int32_t shaded = Stage().PlaceFacility(7, dark, dark, 0, 0, 240, 3, 0);
  ASSERT_TRUE(Stage().FacilityModels().Element(shaded).IsGreyed());
  const Vector4 darkAt = Stage().FacilityModels().Element(shaded).GetPosition();
  LookAt(darkAt);
  pixels = DrawModel(Stage().FacilityModels(), shaded, "ShadedFacility");
  // Its part goes to the queue with the shaded colour 0.4 as its tint, where the lit one
  // took outline colour 0 (white). The fixture's "STD" material draws no tint: the part shows
  // where it stands, untinted.
  EXPECT_EQ(tints_, std::vector<float>{0.4f});
  EXPECT_NE(TopFacePixel(pixels, darkAt), clearArgb);

  // A base of a fixture world; its castle (kind 0, main part only) where the base stands.
  fixtures::TestWorld world;
  CKyoten* base = world.PlaceKyotenAt(1, world.Seiryoku(1), MapPoint{752, 752});
  ASSERT_NE(base, nullptr);
  WorldPoint site;
  ASSERT_TRUE(base->GetWorldPosition(site));
  const int32_t castle =
      Stage().PlaceBaseModel(0, int32_t(site.x * 64.0f / 5.0f), int32_t(site.z * 64.0f / 5.0f), 0,
                             0, std::int32_t(CastleCategory::kMainOnly), 240, 3);
  ASSERT_GE(castle, 0);
  const Vector4 ground{site.x, Stage().GetSurfaceHeightAt(site.x, site.z), site.z, 1.0f};
  LookAt(ground);
  pixels = DrawModel(Stage().CastleModels(), castle, "PlacedCastle");
  const CStageCastleModel& model = Stage().CastleModels().Element(castle);
  EXPECT_NEAR(model.GetPosition().x, site.x, 0.1f);
  EXPECT_NEAR(model.GetPosition().z, site.z, 0.1f);
  EXPECT_LE(obgl::testing::PixelChannelDistance(TopFacePixel(pixels, ground),
                                                ScaledArgb(kPixelCastleTexture, kLight)),
            3)
      << std::hex << TopFacePixel(pixels, ground);
}

}  // namespace
