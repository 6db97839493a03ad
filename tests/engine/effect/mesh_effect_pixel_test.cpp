// Effect (d), a mesh particle drawn instanced: its draw command registered with a display list
// of the effect system, the builder's mesh-instance batch, and the effect shader's mesh path
// drawing the square of the effect mesh file through the instance's rows on Mesa's software
// renderer: red where the instance is and nowhere else, following it, and two instances of
// one batch run each drawn at its own place. Then the whole effect from its file: loaded,
// made into an object, stepped until its emitter births, submitted and drawn the same way.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/effect/effect_data.h"
#include "engine/effect/effect_mesh_file.h"
#include "engine/effect/effect_object.h"
#include "engine/effect/effect_system.h"
#include "engine/effect/shader/effect_shader.h"
#include "engine/shaders/shader_file.h"
#include "engine/shaders/shader_state_manager.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/mesh_effect_files.h"
#include "tests/engine/effect/effect_pixel_fixture.h"

namespace obgl {
namespace {

constexpr int kMeSide = 64;

class MeshEffectPixels : public testing::EffectPixelTest {
 protected:
  void SetUp() override {
    EffectPixelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;

    const std::vector<uint8_t> meshFile = fixtures::MeshEffectMeshFile();
    CByteArrayInputStream meshStream;
    meshStream.Open(meshFile.data(), 0, static_cast<uint32_t>(meshFile.size()));
    meshes_ = system_->LoadMeshContainer(meshStream, &heap_);
    ASSERT_NE(meshes_, nullptr);
    list_->SetMeshes(meshes_);

    manager_ = CShaderStateManager::Create(device_, &heap_);
    ASSERT_NE(manager_, nullptr);
    libraryFile_ = fixtures::MeshEffectShaderLibraryFile();
    CByteArrayInputStream libraryStream;
    libraryStream.Open(libraryFile_.data(), 0, static_cast<uint32_t>(libraryFile_.size()));
    CShaderFile* library =
        CShaderFile::Load(libraryStream, &heap_, &heap_, ShaderFileVersions::AnyDigits);
    ASSERT_NE(library, nullptr);
    S_SHADER_CREATE_ARGS args;
    args.device = device_;
    args.allocator = &heap_;
    args.createPrograms = true;
    args.stateManager = manager_;
    shader_ = CreateStageEffectShader(library, args);
    ASSERT_NE(shader_, nullptr);
    ASSERT_TRUE(shader_->ChooseTechnique());
    effectShader_ = dynamic_cast<COBGLEffectShader*>(shader_);
    ASSERT_NE(effectShader_, nullptr);
  }
  void TearDown() override {
    if (shader_ != nullptr) shader_->Release();
    if (manager_ != nullptr) manager_->Release();
    if (meshes_ != nullptr) meshes_->Release();
    EffectPixelTest::TearDown();
  }
  void Project(const Vector4& p, int* x, int* y) const {
    const Matrix44& m = camera_.viewProjectionMatrix;
    const float cx = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
    const float cy = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
    const float cw = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    *x = static_cast<int>((cx / cw + 1.0f) * 0.5f * kMeSide);
    *y = static_cast<int>((1.0f - cy / cw) * 0.5f * kMeSide);
  }
  // One frame of the list with the instances over black.
  std::vector<uint8_t> DrawFrame(std::vector<S_EFFECT_INSTANCE_CMD>& instances, const char* name) {
    EXPECT_EQ(system_->BeginFrame(1, list_, &camera_, nullptr, nullptr), list_);
    for (S_EFFECT_INSTANCE_CMD& instance : instances)
      list_->Register(&instance.header, std::fabs(instance.world.m[3][2] + 10.0f) / 100.0f, 0);
    // Two vertex units a mesh instance.
    EXPECT_EQ(list_->End(nullptr), 2 * instances.size());
    EXPECT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, 0xFF000000u, 1.0f, 0));
    device_->SetZEnable(false);
    EXPECT_TRUE(system_->DrawDisplayList(list_, effectShader_, nullptr, nullptr, nullptr));
    std::vector<uint8_t> pixels = ReadFrame(name);
    device_->EndFrame();
    return pixels;
  }

  CEffectMeshFile* meshes_ = nullptr;
  CShaderStateManager* manager_ = nullptr;
  std::vector<uint8_t> libraryFile_;
  CShader* shader_ = nullptr;
  COBGLEffectShader* effectShader_ = nullptr;
};

TEST_F(MeshEffectPixels, TheInstancedSquareIsRedWhereItsInstanceIsAndFollowsIt) {
  const Vector4 first{0, 0, 0, 1};
  std::vector<S_EFFECT_INSTANCE_CMD> one = {fixtures::MeshEffectCommand({}, first)};
  const std::vector<uint8_t> frame = DrawFrame(one, "MeshEffect_Square");
  int x = 0, y = 0;
  Project(first, &x, &y);
  const uint32_t centre = PixelAt(frame, x, y);
  EXPECT_NEAR(Channel(centre, 16), 255, 2);
  EXPECT_NEAR(Channel(centre, 8), 0, 2);
  EXPECT_NEAR(Channel(centre, 0), 0, 2);
  for (const auto& [cx, cy] :
       {std::pair{0, 0}, {kMeSide - 1, 0}, {0, kMeSide - 1}, {kMeSide - 1, kMeSide - 1}})
    EXPECT_EQ(PixelAt(frame, cx, cy) & 0xFFFFFF, 0u) << cx << ", " << cy;
  // The square's half side of one unit at ten units' distance spans 1 / 10 of half the screen.
  const int half = kMeSide / 20;
  EXPECT_NEAR(Channel(PixelAt(frame, x + half - 1, y), 16), 255, 2) << "inside its edge";
  EXPECT_EQ(PixelAt(frame, x + half + 2, y) & 0xFFFFFF, 0u) << "past its right edge";

  // Three units to the side and one up: the red moves to the new projected place.
  const Vector4 moved{3, 1, 0, 1};
  one = {fixtures::MeshEffectCommand({}, moved)};
  const std::vector<uint8_t> after = DrawFrame(one, "MeshEffect_SquareMoved");
  int mx = 0, my = 0;
  Project(moved, &mx, &my);
  ASSERT_GT(std::abs(mx - x), 6);
  EXPECT_NEAR(Channel(PixelAt(after, mx, my), 16), 255, 2);
  EXPECT_EQ(PixelAt(after, x, y) & 0xFFFFFF, 0u) << "the old place is clear";
}

TEST_F(MeshEffectPixels, EachInstanceOfAFrameIsDrawnAtItsOwnPlaceInItsOwnColour) {
  fixtures::MeshEffectSpec green;
  green.colour = 0xFF00FF00u;
  const Vector4 left{-4, 0, 0, 1}, right{4, -2, 0, 1};
  std::vector<S_EFFECT_INSTANCE_CMD> two = {fixtures::MeshEffectCommand({}, left),
                                            fixtures::MeshEffectCommand(green, right)};
  const std::vector<uint8_t> frame = DrawFrame(two, "MeshEffect_TwoSquares");
  int lx = 0, ly = 0, rx = 0, ry = 0;
  Project(left, &lx, &ly);
  Project(right, &rx, &ry);
  EXPECT_EQ(PixelAt(frame, lx, ly) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(PixelAt(frame, rx, ry) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(PixelAt(frame, kMeSide / 2, kMeSide / 2) & 0xFFFFFF, 0u) << "nothing between them";
}

// Effect (d) from its file: the emitter's births carry the square's instance to where the
// effect's matrix puts the emitter; the list registers them through submission and the
// effect shader draws them from the mesh container the list was given.
class MeshEmitterPixels : public MeshEffectPixels {
 protected:
  void TearDown() override {
    for (CEffectObject* object : objects_) object->Release();
    for (CEffectData* data : data_) data->Release();
    MeshEffectPixels::TearDown();
  }
  CEffectObject* Emit(const Vector4& at) {
    const std::vector<uint8_t> file = fixtures::MeshEffectFile();
    CByteArrayInputStream stream;
    stream.Open(file.data(), 0, static_cast<uint32_t>(file.size()));
    CEffectData* data = system_->LoadEffectData(stream, pool_.Allocator());
    EXPECT_NE(data, nullptr);
    if (data == nullptr) return nullptr;
    data_.push_back(data);
    CEffectObject* object = system_->CreateEffectObjectFromData(*data, nullptr, pool_.Allocator());
    EXPECT_NE(object, nullptr);
    if (object == nullptr) return nullptr;
    objects_.push_back(object);
    // Its mesh elements draw the primitives of the mesh file the list was given, as the map
    // stage hands them over.
    object->SetMeshContainer(
        reinterpret_cast<CEffectMeshContainer*>(static_cast<CResource*>(meshes_)));
    Place(object, at);
    return object;
  }
  // Puts the effect's emitter at `at` and steps it long enough to emit there.
  static void Place(CEffectObject* object, const Vector4& at) {
    Matrix44 m = IdentityMatrix44();
    m.m[3][0] = at.x;
    m.m[3][1] = at.y;
    m.m[3][2] = at.z;
    object->SetMatrix(m);
    for (int i = 0; i < 3; ++i) object->Step(0.05f);
  }
  std::vector<uint8_t> DrawEffects(const std::vector<CEffectObject*>& effects, const char* name) {
    EXPECT_EQ(system_->BeginFrame(1, list_, &camera_, nullptr, nullptr), list_);
    for (CEffectObject* object : effects) list_->SubmitEffectObject(object);
    EXPECT_GT(list_->End(nullptr), 0u) << "the effects registered nothing";
    EXPECT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, 0xFF000000u, 1.0f, 0));
    device_->SetZEnable(false);
    EXPECT_TRUE(system_->DrawDisplayList(list_, effectShader_, nullptr, nullptr, nullptr));
    std::vector<uint8_t> pixels = ReadFrame(name);
    device_->EndFrame();
    return pixels;
  }

  fixtures::EffectPool pool_{2 * 1024 * 1024};
  std::vector<CEffectData*> data_;
  std::vector<CEffectObject*> objects_;
};

TEST_F(MeshEmitterPixels, TheEmittedSquareIsRedWhereTheEmitterIsAndTheCornersStayClear) {
  const Vector4 first{0, 0, 0, 1};
  CEffectObject* effect = Emit(first);
  ASSERT_NE(effect, nullptr);
  const std::vector<uint8_t> frame = DrawEffects({effect}, "MeshEmitter_Square");
  int x = 0, y = 0;
  Project(first, &x, &y);
  const uint32_t centre = PixelAt(frame, x, y);
  EXPECT_NEAR(Channel(centre, 16), 255, 2);
  EXPECT_NEAR(Channel(centre, 8), 0, 2);
  EXPECT_NEAR(Channel(centre, 0), 0, 2);
  for (const auto& [cx, cy] :
       {std::pair{0, 0}, {kMeSide - 1, 0}, {0, kMeSide - 1}, {kMeSide - 1, kMeSide - 1}})
    EXPECT_EQ(PixelAt(frame, cx, cy) & 0xFFFFFF, 0u) << cx << ", " << cy;
  const int half = kMeSide / 20;
  EXPECT_EQ(PixelAt(frame, x + half + 2, y) & 0xFFFFFF, 0u) << "past its right edge";

  // The emitter three units to the side and one up: what it births now is red there, what it
  // birthed before stays where it was born, and nothing lies between.
  const Vector4 moved{3, 1, 0, 1};
  Place(effect, moved);
  const std::vector<uint8_t> after = DrawEffects({effect}, "MeshEmitter_SquareMoved");
  int mx = 0, my = 0;
  Project(moved, &mx, &my);
  ASSERT_GT(std::abs(mx - x), 6);
  EXPECT_NEAR(Channel(PixelAt(after, mx, my), 16), 255, 2);
  EXPECT_NEAR(Channel(PixelAt(after, mx, my), 8), 0, 2);
  EXPECT_NEAR(Channel(PixelAt(after, x, y), 16), 255, 2);
  EXPECT_EQ(PixelAt(after, (x + mx) / 2, (y + my) / 2) & 0xFFFFFF, 0u);

  // A second effect of the file placed there from the start leaves the first place clear.
  CEffectObject* there = Emit(moved);
  ASSERT_NE(there, nullptr);
  const std::vector<uint8_t> only = DrawEffects({there}, "MeshEmitter_SquareElsewhere");
  EXPECT_NEAR(Channel(PixelAt(only, mx, my), 16), 255, 2);
  EXPECT_EQ(PixelAt(only, x, y) & 0xFFFFFF, 0u);
}

}  // namespace
}  // namespace obgl
