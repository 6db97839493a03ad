// Mesh drawing stores a model parameter whose lookup code names the shader's own block in
// that block, with the block parameter's type; other codes still go to the shared blocks.
#include <gtest/gtest.h>

#include <vector>

#include "engine/model/model_data.h"
#include "engine/scene/mesh_draw.h"
#include "fixtures/model/model_file_writer.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

constexpr S_SHADER_PARAM_ENTRY kOwnParamEntries[] = {
    {"vOwnTint", kParamPixel, ShaderParamType::Vector, 0},
    {"fBW", kParamVertex, ShaderParamType::Float, 0},
};
constexpr S_SHADER_PARAM_DESC kOwnParamDescription{nullptr, 0, 2, kOwnParamEntries};

// A shader class whose own block holds "fBW" at slot 1.
class OwnParamShader : public CShader {
 public:
  using CShader::CShader;
  static const S_SHADER_PARAM_DESC* OwnParamDescription() { return &kOwnParamDescription; }
};

class MeshDrawOwnParamsTest : public testing::ShaderTest {
 protected:
  void TearDown() override {
    device_->UnbindAll();
    if (model_) model_->Release();
    ShaderTest::TearDown();
  }
  // The cube whose first parameter ("fBW" = 0.5) carries `code`.
  void LoadCube(uint16_t code) {
    fixtures::ModelFileContent content = fixtures::UnitCubeModel();
    content.geometry->paramSets[0][0].lookupCode = code;
    content.geometry->paramSets[0][1].lookupCode = 0xFFFF;
    const std::vector<uint8_t> bytes = fixtures::ModelFileWriter::Write(content);
    CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
    model_ = CModelData::CreateModelData(stream, device_, &heap_, nullptr);
    ASSERT_NE(model_, nullptr);
  }
  void Draw(CShader& shader) {
    S_DRAW_INSTANCE instance;
    instance.main = model_;
    S_INSTANCE_DRAW_PARAMS params;
    S_MESH_DRAW state{};
    state.entry = &model_->GetMeshGroups()->primary[0].entries[0];
    state.instance = &instance;
    state.params = &params;
    ASSERT_TRUE(shader.Begin());
    DrawMesh(state, *device_, shader);
  }

  CModelData* model_ = nullptr;
};

TEST_F(MeshDrawOwnParamsTest, AnOwnBlockCodeStoresIntoTheOwnBlock) {
  CShader* shader = Make<OwnParamShader>(testing::MovLibrary());
  ASSERT_NE(shader, nullptr);
  CShaderParamBlock* shared = CShaderParamBlock::Create(&heap_, &kOwnParamDescription, 0);
  ASSERT_TRUE(shader->AttachParamBlock(shared));
  struct Case {
    uint16_t code;
    float own, inShared;
  };
  // The own block's slot 1; then shared block 0's slot 1 (16384 + 1).
  for (const Case& c : {Case{1, 0.5f, 0.0f}, Case{16'385, 0.0f, 0.5f}}) {
    const float zero = 0.0f;
    shader->GetOwnBlock()->SetFloat(1, zero);
    shared->SetFloat(1, zero);
    LoadCube(c.code);
    Draw(*shader);
    EXPECT_EQ(shader->GetOwnBlock()->Slot(1).value.f[0], c.own) << c.code;
    EXPECT_EQ(shared->Slot(1).value.f[0], c.inShared) << c.code;
    model_->Release();
    model_ = nullptr;
  }
  shader->Release();
  shared->Release();
}

}  // namespace
}  // namespace obgl
