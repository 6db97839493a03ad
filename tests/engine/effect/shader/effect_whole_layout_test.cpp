// A pass of the direct sets binds its programs with the shader's blocks attached to their
// whole layout: after a pass that read a constant elsewhere, the direct pass gets the value
// at the register its program reads (sent again, though unchanged), and the next pass bound
// through the state manager gets it at its own register again.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/effect/shader/effect_shader.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

using fixtures::ShaderConstant;

ShaderConstant WholeLayoutVector(const char* name, uint16_t index) {
  ShaderConstant c;
  c.name = name;
  c.index = index;
  c.count = 1;
  return c;
}

class EffectWholeLayoutTest : public testing::ShaderTest {
 protected:
  void TearDown() override {
    if (shader_) shader_->Release();
    ShaderTest::TearDown();
  }
  // The first world matrix's first row (the first constant of the transforms, laid out from
  // register 0): pass 0 reads it at register kElsewhere, pass 1 in its place.
  COBGLEffectShader* Make() {
    const CShaderParamBlock* transforms = manager_->Block(0);
    EXPECT_NE(transforms, nullptr);
    if (!transforms) return nullptr;
    const char* name = transforms->Entry(transform_slot::mL2W)->name;
    fixtures::ShaderLibraryContent content = testing::MovLibrary();
    content.vertexPrograms.push_back(testing::AssembleWithConstants(
        testing::kMovVertexProgram, {WholeLayoutVector(name, kElsewhere)}));
    content.vertexPrograms.push_back(
        testing::AssembleWithConstants(testing::kMovVertexProgram, {WholeLayoutVector(name, 0)}));
    content.passes = 2;
    content.pass = [](uint64_t, uint32_t pass) {
      fixtures::ShaderLibraryPass p;
      p.vertexProgram = static_cast<int16_t>(pass + 1);
      p.pixelProgram = 0;
      return p;
    };
    CShaderFile* library = Library(content);
    EXPECT_NE(library, nullptr);
    shader_ = CreateStageEffectShader(library, Args());
    return dynamic_cast<COBGLEffectShader*>(shader_);
  }
  // World matrix 0 moved by (x, 0, 0): its first row is (1, 0, 0, x).
  void SetWorld(float x) {
    Matrix44 m = IdentityMatrix44();
    m.m[3][0] = x;
    manager_->Builtin(BuiltinBlock::Transforms)->SetWorldMatrix(transform_slot::mL2W, 0, m);
  }
  std::array<float, 4> Register(uint32_t r) { return State().vs_constants.f[r]; }

  static constexpr uint16_t kElsewhere = 200;
  CShader* shader_ = nullptr;
};

TEST_F(EffectWholeLayoutTest, ADirectPassGetsEveryConstantItReadsAtItsLayoutPlace) {
  COBGLEffectShader* shader = Make();
  ASSERT_NE(shader, nullptr);
  shader->SetDirectBinding(true);
  // Pass 0 reads out of place and needs its own layout; pass 1 binds directly.
  EXPECT_EQ(shader->DirectVertexPasses()[0], 0b10u);
  EXPECT_EQ(shader->DirectPixelPasses()[0], 0b11u);
  ASSERT_TRUE(shader->Begin());
  const std::array<float, 4> first{1, 0, 0, 5}, second{1, 0, 0, 7};

  SetWorld(5);
  ASSERT_TRUE(shader->SelectPass(0));
  shader->CommitChanges();
  EXPECT_EQ(Register(kElsewhere), first);
  EXPECT_NE(Register(0), first);

  // The unchanged row moves to the direct pass's register with the layout.
  ASSERT_TRUE(shader->SelectPass(1));
  EXPECT_EQ(shader->GetCurrentPass(), 1);
  shader->CommitChanges();
  EXPECT_EQ(Register(0), first);
  EXPECT_EQ(manager_->Block(0)->Slot(transform_slot::mL2W).vertexHandle, nullptr)
      << "attached to the layout, not to the program's bindings";
  SetWorld(7);
  shader->CommitChanges();
  EXPECT_EQ(Register(0), second);

  // Back through the state manager: the program's own register gets the row again.
  ASSERT_TRUE(shader->SelectPass(0));
  shader->CommitChanges();
  EXPECT_EQ(Register(kElsewhere), second);
  EXPECT_NE(manager_->Block(0)->Slot(transform_slot::mL2W).vertexHandle, nullptr);
  shader->EndPass();
}

TEST_F(EffectWholeLayoutTest, WithoutTheOptionEveryPassBindsThroughTheStateManager) {
  COBGLEffectShader* shader = Make();
  ASSERT_NE(shader, nullptr);
  ASSERT_TRUE(shader->Begin());
  SetWorld(5);
  ASSERT_TRUE(shader->SelectPass(1));
  shader->CommitChanges();
  EXPECT_EQ(Register(0), (std::array<float, 4>{1, 0, 0, 5}));
  EXPECT_NE(manager_->Block(0)->Slot(transform_slot::mL2W).vertexHandle, nullptr);
  shader->EndPass();
}

}  // namespace
}  // namespace obgl
