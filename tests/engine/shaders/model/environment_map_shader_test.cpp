// The environment-map shaders: Fresnel terms from the refractive index when the technique
// reads them, the environment texture's scale and the scaled key word, the key comparison of
// the standard and the normal-mapped forms, and the texture's reference.
#include "engine/shaders/model/environment_map_shader.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "fixtures/shader/model_shader_libraries_environment.h"
#include "tests/engine/shaders/map/scenery_shader_fixture.h"
#include "tests/engine/shaders/model/model_shader_test_support.h"

namespace obgl {
namespace {

namespace env = env_param;
using testing::OwnParam;

// Techniques of the standard fixture library.
constexpr int32_t kReadsFresnel = 0, kScaled = 1, kReadsIndexOnly = 2, kReadsNeither = 3;

// Compares the four components separately, so a failure shows which one is off, with the case's
// name beside it. EXPECT_FLOAT_EQ allows a few units in the last place, which lets the expected
// values be written as rounded decimals.
void ExpectVector(const Vector4& v, const Vector4& expected, const char* what) {
  EXPECT_FLOAT_EQ(v.x, expected.x) << what;
  EXPECT_FLOAT_EQ(v.y, expected.y) << what;
  EXPECT_FLOAT_EQ(v.z, expected.z) << what;
  EXPECT_FLOAT_EQ(v.w, expected.w) << what;
}

class EnvironmentMapShaderTest : public testing::SceneryShaderTest {
 protected:
  // Builds a new shader from the standard library's content. The caller owns the reference and has
  // to release it.
  CStandardEnvMapShader* MakeStandard() {
    return static_cast<CStandardEnvMapShader*>(
        Make<CStandardEnvMapShader>(fixtures::StandardEnvMapShaderLibrary()));
  }
  // Passes the texture's first record together with the texture itself as the owning resource. The
  // default kind, 6, is the environment map; another kind lets a test offer a texture the shader
  // should ignore.
  static void Attach(CShader& shader, CDX9TexContext* texture, uint32_t kind = 6) {
    shader.SetTexture(kind, texture ? texture->Record(0) : nullptr,
                      static_cast<CResource*>(texture));
  }
};

TEST_F(EnvironmentMapShaderTest, TheFresnelTermsFollowTheIndexWhenTheTechniqueReadsThem) {
  struct Case {
    const char* what;
    int32_t technique;
    bool setIndex;
    Vector4 index;
    Vector4 f0, reciprocal;
  };
  // This is 1 / 1.4, the reciprocal of the default index. The matching Fresnel term is 0.4 / 2.4 =
  // 0.1667.
  const float third = 0.71428573f;
  // A w other than 1 replaces the three indices for cF0, while rRefIdx still inverts x, y and z
  // one by one: with w = 1.5, cF0 is 0.5 / 2.5 = 0.2 throughout, yet rRefIdx.x is 1 / 1.2. The w
  // of both results is the reciprocal of the index in use, averaged when the channels differ: (2 +
  // 3 + 1) / 3 = 2 gives 0.5. An index of 1 reflects nothing, so its term is 0. The last two rows
  // show that reading rRefIdx alone does not trigger the computation.
  const Case cases[] = {
      {"the default index",
       kReadsFresnel,
       false,
       {},
       {0.16666666f, 0.16666666f, 0.16666666f, third},
       {third, third, third, third}},
      {"w = 1.5 stands for every channel",
       kReadsFresnel,
       true,
       {1.2f, 2, 4, 1.5f},
       {0.2f, 0.2f, 0.2f, 0.6666667f},
       {1 / 1.2f, 0.5f, 0.25f, 0.6666667f}},
      {"one index per channel",
       kReadsFresnel,
       true,
       {2, 3, 1, 1},
       {1 / 3.0f, 0.5f, 0, 0.5f},
       {0.5f, 1 / 3.0f, 1, 0.5f}},
      {"a technique reading only rRefIdx gets neither", kReadsIndexOnly, false, {}, {}, {}},
      {"a technique reading neither gets neither", kReadsNeither, false, {}, {}, {}},
  };
  for (const Case& c : cases) {
    // A new shader for each case keeps an earlier index or earlier results from leaking into the
    // next one.
    CStandardEnvMapShader* shader = MakeStandard();
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->SetTechnique(c.technique));
    if (c.setIndex) shader->SetParamByName("cRefIdx", ShaderParamType::Vector, 1, &c.index);
    Draw(*shader);
    ExpectVector(OwnParam(*shader, env::cF0), c.f0, c.what);
    ExpectVector(OwnParam(*shader, env::rRefIdx), c.reciprocal, c.what);
    shader->Release();
  }
}

TEST_F(EnvironmentMapShaderTest, TheFresnelTermsAreComputedOnlyAfterTheIndexChanged) {
  CStandardEnvMapShader* shader = MakeStandard();
  ASSERT_NE(shader, nullptr);
  // The first draw uses up the computation still pending from initialisation. Without it, the next
  // draw would overwrite the marker written below and the test could not tell the two apart.
  Draw(*shader);
  // The marker is a value the Fresnel formula cannot give for an ordinary index, since (n - 1) /
  // (n + 1) stays below 1. If it survives a draw, nothing was recomputed.
  const Vector4 mine{9, 9, 9, 9};
  shader->SetParamByName("cF0", ShaderParamType::Vector, 1, &mine);
  Draw(*shader);
  ExpectVector(OwnParam(*shader, env::cF0), mine, "an unchanged index");
  // Setting the index makes the next draw compute again: 0.5 / 2.5 = 0.2 for the channels and 1 /
  // 1.5 = 2/3 for w.
  const Vector4 index{1.5f, 1.5f, 1.5f, 1.0f};
  shader->SetParamByName("cRefIdx", ShaderParamType::Vector, 1, &index);
  Draw(*shader);
  ExpectVector(OwnParam(*shader, env::cF0), {0.2f, 0.2f, 0.2f, 2 / 3.0f}, "a new index");
  shader->Release();
}

TEST_F(EnvironmentMapShaderTest, InitialisationSetsTheColoursTheIndexAndTheMatrixBinding) {
  CStandardEnvMapShader* shader = MakeStandard();
  ASSERT_NE(shader, nullptr);
  ExpectVector(OwnParam(*shader, env::cRefl), {1, 1, 1, 1}, "cRefl");
  ExpectVector(OwnParam(*shader, env::cRefr), {1, 1, 1, 1}, "cRefr");
  ExpectVector(OwnParam(*shader, env::cRefIdx), {1.4f, 1.4f, 1.4f, 1}, "cRefIdx");
  ExpectVector(OwnParam(*shader, env::cRl), {1, 1, 1, 1}, "cRl");
  // The slot points at the shader's own matrix instead of holding a copy, so the address is
  // compared as well as the size, 64 bytes for sixteen floats.
  const S_SHADER_PARAM_SLOT& matrix = shader->GetOwnBlock()->Slot(env::mW2E);
  EXPECT_EQ(matrix.value.array.data, &shader->EnvironmentMatrix());
  EXPECT_EQ(matrix.value.array.bytes, 64u);
  EXPECT_FLOAT_EQ(shader->EnvironmentMatrix().m[1][1], 1.0f);
  EXPECT_FLOAT_EQ(shader->GetEnvironmentScale(), 1.0f);
  shader->Release();
}

TEST_F(EnvironmentMapShaderTest, EveryCommitPutsTheScaleBehindTheReflectionColour) {
  CStandardEnvMapShader* shader = MakeStandard();
  ASSERT_NE(shader, nullptr);
  // The colour's own w of 0.1 must not come through: cRl takes x, y and z from cRefl and its w
  // from the environment scale, here 3.
  const Vector4 colour{0.25f, 0.5f, 0.75f, 0.1f};
  shader->SetParamByName("cRefl", ShaderParamType::Vector, 1, &colour);
  shader->SetEnvironmentScale(3.0f);
  Draw(*shader);
  ExpectVector(OwnParam(*shader, env::cRl), {0.25f, 0.5f, 0.75f, 3.0f}, "cRl");
  shader->Release();
}

TEST_F(EnvironmentMapShaderTest, TheTexturesScaleSetsTheScaledWordAndTheTechnique) {
  struct Case {
    const char* what;
    std::vector<fixtures::TextureParameterContent> attributes;
    int32_t start;
    float scale;
    int32_t technique;
  };
  // What counts is whether a valid attribute 0 is present, not its value: a stored 1.0 still
  // selects the scaled technique. Without one, the scale falls back to 1.0 and the technique to
  // the unscaled one. Each row starts on the technique it does not expect, so a pass shows that
  // the switch really happened.
  const Case cases[] = {
      {"a stored scale", {testing::ScaleAttribute(2.5f)}, kReadsFresnel, 2.5f, kScaled},
      {"a stored 1.0 is a scale too",
       {testing::ScaleAttribute(1.0f)},
       kReadsFresnel,
       1.0f,
       kScaled},
      {"an attribute without its valid bit",
       {testing::ScaleAttribute(2.5f, 0)},
       kScaled,
       1.0f,
       kReadsFresnel},
      {"no attribute 0",
       {fixtures::TextureParameterContent{3, {1, 6}}},
       kScaled,
       1.0f,
       kReadsFresnel},
  };
  for (const Case& c : cases) {
    CStandardEnvMapShader* shader = MakeStandard();
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->SetTechnique(c.start));
    // No row expects 7, so a scale that attaching the texture failed to replace or reset would be
    // noticed.
    shader->SetEnvironmentScale(7.0f);
    CDX9TexContext* texture = testing::LoadSolidTexture(device_, 0xFF808080u, c.attributes);
    ASSERT_NE(texture, nullptr);
    Attach(*shader, texture);
    EXPECT_FLOAT_EQ(shader->GetEnvironmentScale(), c.scale) << c.what;
    // The scale is already right after attaching, but the technique is checked only after a draw,
    // which acts on the changed key.
    Draw(*shader);
    EXPECT_EQ(shader->GetTechnique(), c.technique) << c.what;
    // The environment map sits at the stage the pass gives usage 6.
    bool unchanged = true;
    EXPECT_EQ(shader->GetSamplerTexture(fixtures::kEnvironmentMapStage, &unchanged),
              texture->Record(0))
        << c.what;
    shader->Release();
    texture->Release();
  }
}

TEST_F(EnvironmentMapShaderTest, OnlyTheEnvironmentKindIsTakenAndItsReferenceHeld) {
  CStandardEnvMapShader* shader = MakeStandard();
  ASSERT_NE(shader, nullptr);
  CDX9TexContext* scaled =
      testing::LoadSolidTexture(device_, 0xFF808080u, {testing::ScaleAttribute(2)});
  CDX9TexContext* other = testing::LoadSolidTexture(device_, 0xFF808080u);
  ASSERT_NE(scaled, nullptr);
  ASSERT_NE(other, nullptr);
  // Counts are compared with this starting value, so the test does not depend on how many
  // references loading a texture leaves.
  const int32_t refs = scaled->GetRefCount();
  Attach(*shader, scaled);
  EXPECT_EQ(scaled->GetRefCount(), refs + 1);
  // Kind 5 is not the environment map: the held texture and its scale stay, and the offered
  // texture gains no reference.
  Attach(*shader, other, 5);
  EXPECT_EQ(shader->GetEnvironmentTexture(), scaled->Record(0));
  EXPECT_FLOAT_EQ(shader->GetEnvironmentScale(), 2.0f);
  EXPECT_EQ(other->GetRefCount(), refs);
  // A null context keeps the scale and the key.
  shader->SetTexture(6, nullptr, nullptr);
  EXPECT_FLOAT_EQ(shader->GetEnvironmentScale(), 2.0f);
  // Passing null drops the reference to the old texture even though its scale of 2 stays in force.
  EXPECT_EQ(scaled->GetRefCount(), refs);
  // The texture is attached again so that the shader holds a reference when it is released; the
  // count returning to the start shows that its destruction gives that reference back.
  Attach(*shader, scaled);
  shader->Release();
  EXPECT_EQ(scaled->GetRefCount(), refs);
  scaled->Release();
  other->Release();
}

TEST_F(EnvironmentMapShaderTest, TheScaleRefreshSwitchMakesBeginReadTheTextureAgain) {
  CStandardEnvMapShader* shader = MakeStandard();
  ASSERT_NE(shader, nullptr);
  CDX9TexContext* texture =
      testing::LoadSolidTexture(device_, 0xFF808080u, {testing::ScaleAttribute(4)});
  ASSERT_NE(texture, nullptr);
  Attach(*shader, texture);
  // Attaching has already read 4 from the texture. Overwriting it with 1 makes the two sources
  // differ, so the value after Begin tells which one was used.
  shader->SetEnvironmentScale(1.0f);
  ASSERT_TRUE(shader->Begin());
  EXPECT_FLOAT_EQ(shader->GetEnvironmentScale(), 1.0f);
  // With the switch on, Begin takes the scale from the attached texture again, and the 1 set by
  // hand is lost.
  shader->SetScaleRefresh(true);
  ASSERT_TRUE(shader->Begin());
  EXPECT_FLOAT_EQ(shader->GetEnvironmentScale(), 4.0f);
  shader->Release();
  texture->Release();
}

TEST_F(EnvironmentMapShaderTest, KeysMatchOnTheVariantsAndTheBooleanWords) {
  struct Case {
    std::initializer_list<int32_t> candidate, request;
    bool usable;
  };
  // Words 0 and 1 have to be equal: 2 does not serve a request for 1. Words 2 and 3 are compared
  // as true or false, so 5 matches 1 and 3 matches 1, but zero and non-zero never match, whichever
  // side holds the zero.
  const Case standard[] = {
      {{0, 0, 0, 0}, {0, 0, 0, 0}, true},  {{1, 0, 0, 0}, {0, 0, 0, 0}, false},
      {{0, 2, 0, 0}, {0, 1, 0, 0}, false}, {{0, 0, 5, 0}, {0, 0, 1, 0}, true},
      {{0, 0, 1, 0}, {0, 0, 0, 0}, false}, {{0, 0, 0, 3}, {0, 0, 0, 1}, true},
      {{0, 0, 0, 0}, {0, 0, 0, 1}, false},
  };
  CStandardEnvMapShader* shader = MakeStandard();
  ASSERT_NE(shader, nullptr);
  for (size_t i = 0; i < std::size(standard); ++i) {
    std::vector<uint8_t> candidate = fixtures::TechniqueKey(standard[i].candidate);
    std::vector<uint8_t> request = fixtures::TechniqueKey(standard[i].request);
    EXPECT_EQ(shader->IsTechniqueUsable(candidate.data(), request.data()), standard[i].usable)
        << "case " << i;
  }
  shader->Release();
  // The normal-mapped form: its three words first, the environment words from word 3.
  const Case mapped[] = {
      {{0, 1, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 1}, true},
      {{0, 0, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 0, 1}, false},
      {{0, 1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 1}, false},
      {{0, 1, 0, 1, 0, 0, 1}, {0, 1, 0, 0, 0, 0, 1}, false},
  };
  CShader* normal = Make<CNormalMapEnvMapShader>(fixtures::NormalMapEnvMapShaderLibrary());
  ASSERT_NE(normal, nullptr);
  for (size_t i = 0; i < std::size(mapped); ++i) {
    std::vector<uint8_t> candidate = fixtures::TechniqueKey(mapped[i].candidate);
    std::vector<uint8_t> request = fixtures::TechniqueKey(mapped[i].request);
    EXPECT_EQ(normal->IsTechniqueUsable(candidate.data(), request.data()), mapped[i].usable)
        << "normal-mapped case " << i;
  }
  normal->Release();
}

TEST_F(EnvironmentMapShaderTest, TheNormalMappedFormFollowsBothTheTextureAndTheMaterial) {
  auto* shader = static_cast<CNormalMapEnvMapShader*>(
      Make<CNormalMapEnvMapShader>(fixtures::NormalMapEnvMapShaderLibrary()));
  ASSERT_NE(shader, nullptr);
  CDX9TexContext* texture =
      testing::LoadSolidTexture(device_, 0xFF808080u, {testing::ScaleAttribute(2)});
  ASSERT_NE(texture, nullptr);
  Attach(*shader, texture);
  // The texture sets the scaled word and the material the normal-mapped one, through separate
  // calls. Technique 3 needs both, so it also shows that setting the material keeps what the
  // earlier texture call stored.
  ASSERT_TRUE(shader->SetMaterial(testing::SceneryMaterial({{0, 1, 3, 3}}), textures_, 0));
  Draw(*shader);
  EXPECT_EQ(shader->GetTechnique(), 3);  // normal-mapped and scaled
  EXPECT_TRUE(shader->GetEnvironmentScaledKey());
  EXPECT_TRUE(shader->IsNormalMapped());
  shader->Release();
  texture->Release();
}

TEST_F(EnvironmentMapShaderTest, TheCreateFunctionsBuildTheirClassesWithTheParameterSet) {
  using Create = CShader* (*)(IInputStream&, const S_SHADER_CREATE_ARGS&, IMemoryAllocator*);
  // The check is a plain function pointer, which the lambdas below can convert to because they
  // capture nothing. Each does a dynamic cast, so a create function that returned an unrelated
  // class would fail its row.
  struct Case {
    Create create;
    fixtures::ShaderLibraryContent content;
    bool (*is)(CShader*);
  };
  const Case cases[] = {
      {CreateStandardEnvMapShader, fixtures::StandardEnvMapShaderLibrary(),
       [](CShader* s) { return dynamic_cast<CStandardEnvMapShader*>(s) != nullptr; }},
      {CreatePerPixelEnvMapShader, fixtures::PerPixelEnvMapShaderLibrary(),
       [](CShader* s) { return dynamic_cast<CPerPixelEnvMapShader*>(s) != nullptr; }},
      {CreateNormalMapEnvMapShader, fixtures::NormalMapEnvMapShaderLibrary(),
       [](CShader* s) { return dynamic_cast<CNormalMapEnvMapShader*>(s) != nullptr; }},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = fixtures::WriteShaderLibrary(c.content);
    CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
    CShader* shader = c.create(stream, Args(), nullptr);
    ASSERT_NE(shader, nullptr) << c.content.name;
    EXPECT_TRUE(c.is(shader)) << c.content.name;
    EXPECT_EQ(shader->GetOwnBlock()->SlotCount(), env::kCount);
    // The low byte of a parameter handle is the slot's index in the shader's own block, so finding
    // cRl by name must lead to the same slot as the constant.
    EXPECT_EQ(shader->GetParameterHandle("cRl") & 0xFF, static_cast<int32_t>(env::cRl));
    shader->Release();
  }
}

}  // namespace
}  // namespace obgl
