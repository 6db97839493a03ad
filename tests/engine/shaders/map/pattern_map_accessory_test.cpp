// Pattern-map and detail-map accessories: the recorded stage of the pattern texture, the
// plane rows reaching "fPtn1", the options word of a detail map, refused records, and the
// pattern projections.
#include "engine/shaders/map/pattern_map_accessory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/shaders/map/detail_map_accessory.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/shader/map_shader_libraries_accessories.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

namespace ptn = pattern_param;
using fixtures::DetailMapLibraryOptions;
using fixtures::PatternMapLibraryOptions;

// Builds the options of one pattern-map library. An empty mapType or stage asks for a library
// without that record, which is how the tests reach refused creation and the pass that names no
// stage.
PatternMapLibraryOptions PatternOptions(std::optional<int32_t> mapType, bool readsPatternOne,
                                        std::optional<int16_t> stage) {
  PatternMapLibraryOptions o;
  o.mapType = mapType;
  o.readsPatternOne = readsPatternOne;
  o.patternStage = stage;
  return o;
}
// The three values end up packed in one options word. An empty one leaves its record out, and the
// shader is then expected not to be created.
DetailMapLibraryOptions DetailOptions(std::optional<int32_t> mirror,
                                      std::optional<int32_t> texCoord,
                                      std::optional<int32_t> compress) {
  DetailMapLibraryOptions o;
  o.mirror = mirror;
  o.texCoord = texCoord;
  o.compress = compress;
  return o;
}

// Builds standard shaders from small generated libraries and looks inside the accessories they
// create. A shader made here belongs to the test, which has to release it; the accessories are
// reached through the shader and are not released separately.
class PatternMapTest : public testing::ShaderTest {
 protected:
  // Gives null when the shader cannot be created, for example because an accessory refuses its
  // records, so callers check the result before using it.
  CShader* MakePattern(const PatternMapLibraryOptions& options) {
    return Make<CStandardShader>(fixtures::PatternMapShaderLibrary(options));
  }
  // The dynamic_cast yields null both when no accessory is found and when the one found is of
  // another class.
  static CPatternMapAccessory* PatternOf(CShader& shader) {
    return dynamic_cast<CPatternMapAccessory*>(shader.FindAccessory("PatternMap"));
  }
  static CDetailMapAccessory* DetailOf(CShader& shader) {
    return dynamic_cast<CDetailMapAccessory*>(shader.FindAccessory("DetailMap"));
  }

  // The creators of this test (the process's own stay unregistered, so that no other test
  // of the registry meets them).
  CPatternMapAccessoryCreator pattern_;
  CDetailMapAccessoryCreator detail_;
};

// The recorded stage belongs to the accessory and not to the pass: pass 0 records 3, and pass 1,
// which has no sampler for the pattern, must not reset it to -1.
TEST_F(PatternMapTest, APassWithoutCodeSevenKeepsTheRecordedStage) {
  CShader* shader = MakePattern(PatternOptions(0, true, 3));
  ASSERT_NE(shader, nullptr);
  CPatternMapAccessory* pattern = PatternOf(*shader);
  ASSERT_NE(pattern, nullptr);
  ASSERT_TRUE(shader->Begin());
  ASSERT_TRUE(shader->BeginPass(0));
  EXPECT_EQ(pattern->GetRecordedStage(), 3);
  shader->EndPass();
  ASSERT_TRUE(shader->BeginPass(1));  // its sampler list names only code 1
  EXPECT_EQ(pattern->GetRecordedStage(), 3);
  shader->EndPass();
  shader->Release();
}

TEST_F(PatternMapTest, ThePatternTextureGoesToTheRecordedStage) {
  fixtures::TextureFileContent file;
  // A single texel is enough, because the test compares record pointers and reference counts and
  // never samples the texture.
  file.textures = {fixtures::SolidTexture(1, 1, 0xFF204060u)};
  const std::vector<uint8_t> bytes = fixtures::BuildTextureFile(file);
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
  CDX9TexContext* texture = device_->LoadTexture(stream, 0, 0x7fffffff);
  ASSERT_NE(texture, nullptr);
  // Counts are compared with this baseline, so the test does not depend on how many references
  // loading itself leaves.
  const int32_t refs = texture->GetRefCount();
  // The first round names stage 3 and the second names none. Both use the same texture, so the
  // second also relies on the first having given its reference back.
  for (const std::optional<int16_t> stage : {std::optional<int16_t>(3), std::optional<int16_t>()}) {
    CShader* shader = MakePattern(PatternOptions(0, true, stage));
    ASSERT_NE(shader, nullptr);
    shader->SetTexture(5, texture->Record(0), static_cast<CResource*>(texture));  // not its kind
    EXPECT_EQ(PatternOf(*shader)->GetPatternTexture(), nullptr);
    shader->SetTexture(kPatternMapCode, texture->Record(0), static_cast<CResource*>(texture));
    // The refused call with kind 5 took no reference; the accepted one took exactly one, which
    // lasts until the shader is released.
    EXPECT_EQ(texture->GetRefCount(), refs + 1);
    ASSERT_TRUE(shader->Begin());
    ASSERT_TRUE(shader->BeginPass(0));
    shader->CommitChanges();
    bool unchanged = true;
    if (stage) {
      EXPECT_EQ(shader->GetSamplerTexture(3, &unchanged), texture->Record(0));
    } else {
      // No pass named a stage: stage 0 stays the material's.
      EXPECT_EQ(PatternOf(*shader)->GetRecordedStage(), -1);
      // Asks whether stage 0 was touched. A pattern texture bound with the stage still at -1 must
      // not land here.
      shader->GetSamplerTexture(0, &unchanged);
      EXPECT_TRUE(unchanged);
    }
    shader->EndPass();
    shader->Release();
    EXPECT_EQ(texture->GetRefCount(), refs);
  }
  texture->Release();
}

TEST_F(PatternMapTest, ThePlaneRowsReachFPtn1OnlyWhenTheTechniqueReadsIt) {
  for (const bool reads : {true, false}) {
    SCOPED_TRACE(reads);
    CShader* shader = MakePattern(PatternOptions(0, reads, 3));
    ASSERT_NE(shader, nullptr);
    CPatternMapAccessory* pattern = PatternOf(*shader);
    CShaderParamBlock* block = shader->GetOwnBlock();
    const uint32_t first = pattern->FirstSlot();
    EXPECT_EQ(block->Slot(first + ptn::fPtn).value.f[0], 1.0f);
    // Two full rows are written, but the copy checked below takes x and y of the first: 0.25 and
    // -0.5.
    const Vector4 rows[2] = {{0.25f, -0.5f, 3, 4}, {5, 6, 7, 8}};
    shader->SetParamByName("fPtnPlSub", ShaderParamType::Vector, 2, rows);
    ASSERT_TRUE(shader->Begin());
    ASSERT_TRUE(shader->BeginPass(0));
    shader->CommitChanges();
    // Points into the block's own storage and is no copy, so these values have to be checked
    // before the write of 9 further down changes them.
    const float* copied = block->Slot(first + ptn::fPtn1).value.f;
    EXPECT_EQ(copied[0], reads ? 0.25f : 0.0f);
    EXPECT_EQ(copied[1], reads ? -0.5f : 0.0f);
    // Unchanged rows are not copied again: an own write of "fPtn1" stays.
    const float mine[2] = {9, 9};
    // If each commit copied the rows again, this 9 would turn back into 0.25 in the round where
    // the technique reads the parameter.
    shader->SetParamByName("fPtn1", ShaderParamType::Float2, 1, mine);
    shader->CommitChanges();
    EXPECT_EQ(block->Slot(first + ptn::fPtn1).value.f[0], 9.0f);
    shader->EndPass();
    shader->Release();
  }
}

// The record has to be present, but its content has no influence: 12345 creates the shader just as
// 0 does in the other tests.
TEST_F(PatternMapTest, APatternMapWithoutMapTypeCannotBeMade) {
  EXPECT_EQ(MakePattern(PatternOptions(std::nullopt, true, 3)), nullptr);
  CShader* shader = MakePattern(PatternOptions(12345, true, 3));  // its value is not used
  ASSERT_NE(shader, nullptr);
  shader->Release();
}

TEST_F(PatternMapTest, TheDetailMapOptionsWord) {
  // The word is mirror | texCoord << 2 | compress << 3. For (2, 1, 0) that is 2 | 4 = 6, and for
  // (1, 0, 5) it is 1 | 40 = 41. For (0, 3, 1) it is 12 | 8 = 12, since bit 3 is already set;
  // reading back gives texCoord 1 and compress 1.
  const struct {
    DetailMapLibraryOptions options;
    uint32_t word;
    uint32_t texCoord;
    uint32_t compress;
  } cases[] = {
      {DetailOptions(2, 1, 0), 6, 1, 0},
      {DetailOptions(1, 0, 5), 41, 0, 5},
      {DetailOptions(0, 3, 1), 12, 1, 1},  // unmasked: 3 << 2 reaches bit 3
  };
  for (const auto& c : cases) {
    CShader* shader = Make<CStandardShader>(fixtures::DetailMapShaderLibrary(c.options));
    ASSERT_NE(shader, nullptr);
    CDetailMapAccessory* detail = DetailOf(*shader);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->GetOptions(), c.word);
    EXPECT_EQ(detail->GetTexCoord(), c.texCoord);
    EXPECT_EQ(detail->GetCompress(), c.compress);
    EXPECT_EQ(shader->GetOwnBlock()->Slot(detail->FirstSlot()).value.f[0], 1.0f);
    shader->Release();
  }
  // Leaves out one of the three records at a time; the other two being present does not save the
  // creation.
  for (const DetailMapLibraryOptions missing :
       {DetailOptions(std::nullopt, 0, 0), DetailOptions(0, std::nullopt, 0),
        DetailOptions(0, 0, std::nullopt)}) {
    EXPECT_EQ(Make<CStandardShader>(fixtures::DetailMapShaderLibrary(missing)), nullptr);
  }
}

// The point itself must map to the pattern's centre moved by the last two arguments: 0.5 + 0.25 =
// 0.75 and 0.5 - 0.1 = 0.4. The first two arguments, 8 and 8 or 2 and 5, have no effect at that
// point.
TEST(PatternProjection, TheOrthographicPatternCentresThePoint) {
  CCamera camera;
  camera.Setup({4, 12, 9, 1}, {1, 0, -2, 1}, {0, 1, 0, 0}, 0.0f, 1.0f, 1.0f, 100.0f, 1.0f, 0.0f);
  const float point[16] = {3, 1, -2, 1};
  const struct {
    float a, b, c, d;
    float u, v;
  } cases[] = {{8, 8, 0, 0, 0.5f, 0.5f}, {2, 5, 0.25f, -0.1f, 0.75f, 0.4f}};
  for (const auto& c : cases) {
    Matrix44 m{};
    MakePatternOrthoMatrix(m, point, camera.viewMatrix, c.a, c.b, c.c, c.d);
    float out[4];
    // Vectors are rows multiplied from the left, so component k sums over column k of the matrix.
    // The translation therefore sits in row 3.
    for (int k = 0; k < 4; ++k)
      out[k] =
          point[0] * m.m[0][k] + point[1] * m.m[1][k] + point[2] * m.m[2][k] + point[3] * m.m[3][k];
    EXPECT_NEAR(out[0] / out[3], c.u, 1e-5f);
    EXPECT_NEAR(out[1] / out[3], c.v, 1e-5f);
  }
}

TEST(PatternProjection, ThePerspectivePatternCentresTheLineThroughThePoint) {
  CCamera camera;
  camera.Setup({4, 12, 9, 1}, {1, 0, -2, 1}, {0, 1, 0, 0}, 0.0f, 1.0f, 1.0f, 100.0f, 1.0f, 0.0f);
  float point[16] = {3, 1, -2, 1};
  // The last element carries the squared far distance: 20 * 20 = 400.
  point[15] = 400.0f;  // far distance 20
  Matrix44 m{};
  MakePatternPerspectiveMatrix(m, point, camera.viewMatrix, 8, 8, 0, 0);
  // The projector sits at the point: a point halfway between the eye and it lands on the
  // pattern's centre.
  const float q[4] = {3.5f, 6.5f, 3.5f, 1.0f};
  float out[4];
  for (int k = 0; k < 4; ++k)
    out[k] = q[0] * m.m[0][k] + q[1] * m.m[1][k] + q[2] * m.m[2][k] + q[3] * m.m[3][k];
  // The checks below divide by w, and a w close to zero would make their quotients meaningless.
  EXPECT_GT(std::fabs(out[3]), 1e-3f);
  EXPECT_NEAR(out[0] / out[3], 0.5f, 1e-5f);
  EXPECT_NEAR(out[1] / out[3], 0.5f, 1e-5f);
}

}  // namespace
}  // namespace obgl
