// The fixture effect libraries: the "2300" one builds the stage's effect shader with a pass for
// every state number, which each plain state number selects; the "2200" one loads as a library
// of an older version and the effect shader refuses it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/input_stream.h"
#include "engine/effect/shader/effect_shader.h"
#include "engine/shaders/shader_file.h"
#include "fixtures/shader/effect_shader_libraries.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

class EffectLibraryFixture : public testing::ShaderTest {
 protected:
  CShaderFile* Load(const std::string& version) {
    file_ = fixtures::EffectShaderLibraryFile(version);
    CByteArrayInputStream stream;
    if (!stream.Open(file_.data(), 0, static_cast<uint32_t>(file_.size()))) return nullptr;
    return CShaderFile::Load(stream, &heap_, &heap_, ShaderFileVersions::AnyDigits);
  }
  std::vector<uint8_t> file_;
};

TEST_F(EffectLibraryFixture, TheCurrentLibraryHasAPassForEveryStateNumber) {
  CShaderFile* library = Load(fixtures::kEffectLibraryVersion);
  ASSERT_NE(library, nullptr);
  CShader* shader = CreateStageEffectShader(library, Args());
  ASSERT_NE(shader, nullptr);
  EXPECT_TRUE(shader->ChooseTechnique());
  EXPECT_EQ(shader->GetPassCount(), fixtures::kEffectLibraryPasses);
  shader->Release();
}

TEST_F(EffectLibraryFixture, TheOlderLibraryLoadsButTheEffectShaderRefusesIt) {
  CShaderFile* library = Load(fixtures::kRefusedEffectLibraryVersion);
  ASSERT_NE(library, nullptr);
  EXPECT_FALSE(IsEffectLibraryVersionUsable(library->VersionWord()));
  EXPECT_EQ(CreateStageEffectShader(library, Args()), nullptr);
}

}  // namespace
}  // namespace obgl
