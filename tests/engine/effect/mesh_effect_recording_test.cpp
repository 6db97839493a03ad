// Effect (d)'s instances through the effect system and the effect shader on the recording
// device: each mesh-instance batch binds the square's mesh once, its instance record on stream
// 1 (64 bytes at the batch's first vertex unit), turns the streams' frequencies to instancing
// before the indexed draw of the square's two triangles and back to 1 when the frame ends.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/effect/effect_mesh_file.h"
#include "engine/effect/effect_system.h"
#include "engine/effect/shader/effect_shader.h"
#include "engine/shaders/shader_file.h"
#include "fixtures/effect/mesh_effect_files.h"
#include "platform/gfx9/call_log.h"
#include "platform/gfx9/types.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

class MeshEffectRecording : public testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    if (HasFatalFailure()) return;
    const S_EFFECT_SYSTEM_PARAMS params{};
    system_ = CEffectSystem::Create(device_, &params, &heap_);
    ASSERT_NE(system_, nullptr);
    list_ = system_->CreateDisplayList(128, 16, 2, &heap_, 0);
    ASSERT_NE(list_, nullptr);
    const std::vector<uint8_t> meshFile = fixtures::MeshEffectMeshFile();
    CByteArrayInputStream meshStream;
    meshStream.Open(meshFile.data(), 0, static_cast<uint32_t>(meshFile.size()));
    meshes_ = system_->LoadMeshContainer(meshStream, &heap_);
    ASSERT_NE(meshes_, nullptr);
    list_->SetMeshes(meshes_);
    library_ = fixtures::MeshEffectShaderLibraryFile();
    CByteArrayInputStream libraryStream;
    libraryStream.Open(library_.data(), 0, static_cast<uint32_t>(library_.size()));
    CShaderFile* library =
        CShaderFile::Load(libraryStream, &heap_, &heap_, ShaderFileVersions::AnyDigits);
    ASSERT_NE(library, nullptr);
    shader_ = CreateStageEffectShader(library, Args());
    ASSERT_NE(shader_, nullptr);
    ASSERT_TRUE(shader_->ChooseTechnique());
    camera_.Setup(Vector4{0, 0, -10, 1}, Vector4{0, 0, 0, 1}, Vector4{0, 1, 0, 0}, 0.0f, 1.5707964f,
                  1.0f, 100.0f, 1.0f, 1.0f);
  }
  void TearDown() override {
    // The device keeps the last mesh's streams bound, as after any indexed draw; the test
    // drops them so that the mesh file's resources go with it.
    device_->SetStreamSource(0, nullptr, 0, 0);
    device_->SetIndices(nullptr);
    device_->SetVertexDeclaration(nullptr);
    if (shader_ != nullptr) shader_->Release();
    if (list_ != nullptr) list_->Release();
    if (meshes_ != nullptr) meshes_->Release();
    if (system_ != nullptr) system_->Release();
    ShaderTest::TearDown();
  }

  CEffectSystem* system_ = nullptr;
  CDX9EffectDisplayList* list_ = nullptr;
  CEffectMeshFile* meshes_ = nullptr;
  std::vector<uint8_t> library_;
  CShader* shader_ = nullptr;
  CCamera camera_;
};

TEST_F(MeshEffectRecording, EachInstanceDrawsTheSquareInstancedAndTheFrameResetsTheFrequencies) {
  std::vector<S_EFFECT_INSTANCE_CMD> instances = {fixtures::MeshEffectCommand({}, {-4, 0, 0, 1}),
                                                  fixtures::MeshEffectCommand({}, {4, 0, 0, 1})};
  ASSERT_EQ(system_->BeginFrame(1, list_, &camera_, nullptr, nullptr), list_);
  for (S_EFFECT_INSTANCE_CMD& instance : instances) list_->Register(&instance.header, 0.1f, 0);
  ASSERT_EQ(list_->End(nullptr), 4u);
  ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
  const size_t mark = Log().Mark();
  ASSERT_TRUE(system_->DrawDisplayList(list_, dynamic_cast<COBGLEffectShader*>(shader_), nullptr,
                                       nullptr, nullptr));
  device_->EndFrame();

  // The frequencies in force at each indexed draw, the instance offsets and the draws.
  uint64_t frequency[2] = {1, 1};
  std::vector<std::pair<uint64_t, uint64_t>> atDraw;
  uint64_t instanceOffset = 0;
  std::vector<uint64_t> instanceOffsets;
  std::vector<std::vector<uint64_t>> draws;
  std::vector<std::pair<uint64_t, uint64_t>> frequencyCalls;
  for (const gfx9::Call& c : Log().CallsSince(mark)) {
    if (c.op == gfx9::Op::kSetStreamSourceFreq) {
      frequency[c.Arg(0) & 1] = c.Arg(1);
      frequencyCalls.emplace_back(c.Arg(0), c.Arg(1));
    }
    if (c.op == gfx9::Op::kSetStreamSource && c.Arg(0) == 1) instanceOffset = c.Arg(2);
    if (c.op == gfx9::Op::kDrawIndexedPrimitive) {
      instanceOffsets.push_back(instanceOffset);
      atDraw.emplace_back(frequency[0], frequency[1]);
      draws.push_back({c.Arg(0), c.Arg(2), c.Arg(3), c.Arg(4), c.Arg(5)});
    }
  }
  const uint64_t indexed = gfx9::D3DSTREAMSOURCE_INDEXEDDATA | 1u;
  const uint64_t instanced = gfx9::D3DSTREAMSOURCE_INSTANCEDATA | 1u;
  EXPECT_EQ(atDraw, (std::vector<std::pair<uint64_t, uint64_t>>{{indexed, instanced},
                                                                {indexed, instanced}}))
      << Log().Dump(mark);
  // A triangle list over the square's four vertices and six indices: two triangles.
  const std::vector<uint64_t> square = {4, 0, 4, 0, 2};
  EXPECT_EQ(draws, (std::vector<std::vector<uint64_t>>{square, square})) << Log().Dump(mark);
  EXPECT_EQ(instanceOffsets, (std::vector<uint64_t>{0, 2 * kEffectVertexStride}))
      << Log().Dump(mark);
  // On once for the run of mesh batches, off once after it.
  EXPECT_EQ(frequencyCalls, (std::vector<std::pair<uint64_t, uint64_t>>{
                                {1, instanced}, {0, indexed}, {1, 1}, {0, 1}}))
      << Log().Dump(mark);
  EXPECT_EQ(State().streams[0].frequency, 1u);
  EXPECT_EQ(State().streams[1].frequency, 1u);
}

}  // namespace
}  // namespace obgl
