// Which passes of an effect shader may bind their programs directly: a program qualifies when
// it reads every constant of the shader's blocks at the place a whole layout of the blocks
// gives it, on registers no earlier pass claimed.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/input_stream.h"
#include "engine/effect/shader/effect_shader.h"
#include "platform/gfx9/constant_table.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

using fixtures::ShaderConstant;

gfx9::ID3DXConstantTable* ParsedTable(const std::vector<ShaderConstant>& constants) {
  fixtures::ShaderConstantTable table;
  table.constants = constants;
  const std::vector<uint8_t> bytes = fixtures::ConstantTableBytes(table, 0xFFFE0300u);
  return gfx9::ID3DXConstantTable::Parse(bytes.data(), bytes.size(), false);
}

ShaderConstant VectorAt(const char* name, uint16_t index, uint16_t count = 1) {
  ShaderConstant c;
  c.name = name;
  c.index = index;
  c.count = count;
  return c;
}

class EffectBlockLayoutTest : public testing::ShaderTest {};

TEST_F(EffectBlockLayoutTest, AProgramClaimsItsBlocksRegistersOnceAndOnlyInPlace) {
  CShaderParamBlock* block =
      CShaderParamBlock::Create(&heap_, COBGLEffectShaderBase::OwnParamDescription(), 0);
  ASSERT_NE(block, nullptr);
  // Nine parameters of one register each and the inverse view's four, on both stages.
  EXPECT_EQ(block->RegisterCount(false), effect_param::kCount + 3);
  EXPECT_EQ(block->RegisterCount(true), effect_param::kCount + 3);

  constexpr uint32_t kBase = 10;
  gfx9::ID3DXConstantTable* inPlace =
      ParsedTable({VectorAt("efDepC", kBase + effect_param::kDepthConstant),
                   VectorAt("efDepM", kBase + effect_param::kDepthMapping)});
  gfx9::ID3DXConstantTable* misplaced =
      ParsedTable({VectorAt("efDepC", kBase + effect_param::kDepthConstant + 1)});
  gfx9::ID3DXConstantTable* tooLong =
      ParsedTable({VectorAt("efCScl", kBase + effect_param::kColourScale, 2)});
  gfx9::ID3DXConstantTable* foreign = ParsedTable({VectorAt("other", 3)});
  ASSERT_TRUE(inPlace && misplaced && tooLong && foreign);

  ShaderRegisterUsage usage;
  EXPECT_TRUE(block->ClaimLayout(inPlace, false, kBase, usage));
  EXPECT_TRUE(usage.test(kBase + effect_param::kDepthConstant));
  EXPECT_TRUE(usage.test(kBase + effect_param::kDepthMapping));
  EXPECT_EQ(usage.count(), 2u);
  // The same registers again overlap, and a refused claim takes nothing.
  const ShaderRegisterUsage before = usage;
  EXPECT_FALSE(block->ClaimLayout(inPlace, false, kBase, usage));
  EXPECT_EQ(usage, before);

  ShaderRegisterUsage fresh;
  EXPECT_FALSE(block->ClaimLayout(misplaced, false, kBase, fresh));
  EXPECT_FALSE(block->ClaimLayout(tooLong, false, kBase, fresh));
  // A program that reads none of the block's constants, or no program, needs nothing.
  EXPECT_TRUE(block->ClaimLayout(foreign, false, kBase, fresh));
  EXPECT_TRUE(block->ClaimLayout(nullptr, false, kBase, fresh));
  EXPECT_EQ(fresh.count(), 0u);

  for (gfx9::ID3DXConstantTable* t : {inPlace, misplaced, tooLong, foreign}) t->Release();
  block->Release();
}

class EffectPassSetTest : public testing::ShaderTest {
 protected:
  // Three passes: 0 and 1 run the same vertex program, which reads the first constant of the
  // first block (the transforms, laid out from register 0) in its place; pass 2 has no
  // programs.
  COBGLEffectShader* Make() {
    const CShaderParamBlock* first = manager_->Block(0);
    EXPECT_NE(first, nullptr);
    if (!first) return nullptr;
    fixtures::ShaderLibraryContent content = testing::MovLibrary();
    content.vertexPrograms.push_back(testing::AssembleWithConstants(
        testing::kMovVertexProgram, {VectorAt(first->Entry(0)->name, 0)}));
    content.passes = 3;
    content.pass = [](uint64_t, uint32_t pass) {
      fixtures::ShaderLibraryPass p;
      if (pass < 2) {
        p.vertexProgram = 1;
        p.pixelProgram = 0;
      }
      return p;
    };
    CShaderFile* library = Library(content);
    EXPECT_NE(library, nullptr);
    shader_ = CreateStageEffectShader(library, Args());
    return dynamic_cast<COBGLEffectShader*>(shader_);
  }
  void TearDown() override {
    if (shader_) shader_->Release();
    ShaderTest::TearDown();
  }
  CShader* shader_ = nullptr;
};

TEST_F(EffectPassSetTest, TheFirstPassClaimsSharedRegistersAndAnEmptyPassBindsDirectly) {
  COBGLEffectShader* shader = Make();
  ASSERT_NE(shader, nullptr);
  // Off: nothing is marked, whatever the shader holds.
  shader->ComputePassPreparationSets();
  EXPECT_EQ(shader->DirectVertexPasses(), COBGLEffectShaderBase::PassSet{});
  EXPECT_EQ(shader->DirectPixelPasses(), COBGLEffectShaderBase::PassSet{});

  shader->SetDirectBinding(true);
  EXPECT_NE(shader->EffectFlags() & kEffectFlagDirectBinding, 0u);
  // Pass 0 claims register 0, pass 1 needs it again, pass 2 has nothing.
  EXPECT_EQ(shader->DirectVertexPasses()[0], 0b101u);
  // Both pixel programs read nothing of the blocks.
  EXPECT_EQ(shader->DirectPixelPasses()[0], 0b111u);
  EXPECT_EQ(shader->DirectVertexPasses()[1], 0u);

  // A technique rebuild computes the same sets again.
  shader->SetTechnique(shader->GetTechnique());
  EXPECT_EQ(shader->DirectVertexPasses()[0], 0b101u);

  shader->SetDirectBinding(false);
  EXPECT_EQ(shader->DirectVertexPasses(), COBGLEffectShaderBase::PassSet{});
  EXPECT_EQ(shader->DirectPixelPasses(), COBGLEffectShaderBase::PassSet{});
}

}  // namespace
}  // namespace obgl
