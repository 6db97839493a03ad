// The stage's grass library (archive file 1210 of the demo data) makes the real grass shader
// through the renderer's grass factory, with its 18 registers and the wind's cache.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/scenery/grass/grass_shader.h"
#include "engine/shaders/shader_decorator.h"
#include "fixtures/map/stage_terrain_materials_data.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace {

class StageGrassShaderTest : public obgl::testing::ShaderTest {};

TEST_F(StageGrassShaderTest, TheStageLibraryMakesTheGrassShader) {
  const std::map<uint32_t, std::vector<uint8_t>> files = fixtures::StageTerrainMaterialEntries();
  ASSERT_EQ(files.count(1210), 1u);
  const std::vector<uint8_t>& bytes = files.at(1210);
  obgl::CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
  obgl::CShaderFile* library = obgl::CShaderFile::Load(stream, &heap_, &heap_);
  ASSERT_NE(library, nullptr);
  obgl::CShader* shader = obgl::CShaderDecorator<obgl::CGrassShader>::Create(library, Args());
  ASSERT_NE(shader, nullptr);
  EXPECT_NE(dynamic_cast<obgl::CGrassShader*>(shader), nullptr);
  shader->Release();
}

}  // namespace
