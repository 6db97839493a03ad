// The small model material shaders: the NDF shader's lobes and lobe map from the bound
// material, the hair defaults and key, the glow blade's pulsing amplitude and cull mode, the
// twinkle eye's view matrix and highlight limit, and the create functions of all of them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/shaders/model/eye_shader.h"
#include "engine/shaders/model/glow_blade_shader.h"
#include "engine/shaders/model/hair_shader.h"
#include "engine/shaders/model/multi_brdf_shader.h"
#include "engine/shaders/model/ndf_shader.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/shader/brdf_block_writer.h"
#include "fixtures/shader/model_shader_libraries_brdf.h"
#include "tests/engine/shaders/map/scenery_shader_fixture.h"

namespace obgl {
namespace {

using fixtures::TechniqueKey;
using testing::SceneryMaterial;

// NDF techniques of the fixture library: (lobes, lobe map).
constexpr int32_t kNoLobes = 0, kTwoLobes = 2, kLobeMapOnly = 3, kTwoLobesMapped = 4;

// Tests build a shader from a fixture library, set its inputs, call Draw and then look in two
// places: the slots of the shader's own block, read with Float and Int, and the device constants
// in State(). Checking both shows that a value was computed and also that it reached the programs.
class ModelMaterialShaderTest : public testing::SceneryShaderTest {
 protected:
  // The cast is unchecked and keeps a null result null, so callers assert on the pointer before
  // they use it.
  template <class T>
  T* MakeShader(const fixtures::ShaderLibraryContent& content) {
    return static_cast<T*>(Make<T>(content));
  }
  // The number of values must match the type, since just a pointer to the first float is passed
  // on.
  static void SetFloats(CShader& shader, const char* name, ShaderParamType type,
                        std::vector<float> values) {
    ASSERT_TRUE(shader.SetParamByName(name, type, 1, values.data()));
  }
  static float Float(const CShader& shader, uint32_t slot, uint32_t k = 0) {
    return shader.GetOwnBlock()->Slot(slot).value.f[k];
  }
  // Reads the same slot storage as Float but as an integer, so the slot must hold an int
  // parameter; a float's bits would come back as an unrelated number.
  static int32_t Int(const CShader& shader, uint32_t slot) {
    return shader.GetOwnBlock()->Slot(slot).value.i[0];
  }
};

TEST_F(ModelMaterialShaderTest, TheNdfShaderStartsWithUnitScalesAndNoLobes) {
  CNDFShader* shader = MakeShader<CNDFShader>(fixtures::NdfShaderLibrary());
  ASSERT_NE(shader, nullptr);
  for (uint32_t k = 0; k < 12; ++k) EXPECT_FLOAT_EQ(shader->ScaleRows()[k], 1.0f) << k;
  EXPECT_EQ(Int(*shader, ndf_slot::NDFNum), 0);
  // One call updates two things that have to agree: the value the program reads and the key word
  // by which a technique is chosen.
  shader->SetLobeCount(2);
  EXPECT_EQ(Int(*shader, ndf_slot::NDFNum), 2);
  EXPECT_EQ(shader->RequestedKeyWord(ndf_key::kLobes), 2);
  shader->Release();
}

// The third number of each material entry is its code. An entry with 129 permits lobes and one
// with 130 requests the lobe map, and the two are independent, which gives the four techniques of
// the library.
TEST_F(ModelMaterialShaderTest, TheMaterialsLobeEntriesChooseTheNdfTechnique) {
  struct Case {
    const char* what;
    ModelMaterial material;
    int32_t lobes, technique;
  };
  const Case cases[] = {
      {"no entry of code 129 forces no lobes", SceneryMaterial({{0, 0, 1, 1}}), 0, kNoLobes},
      {"an entry of code 129 lets the lobes through",
       SceneryMaterial({{0, 0, 1, 1}, {1, 0, 129, 0}}), 2, kTwoLobes},
      {"and one of code 130 asks for the lobe map",
       SceneryMaterial({{0, 0, 1, 1}, {1, 0, 129, 0}, {2, 0, 130, 0}}), 2, kTwoLobesMapped},
      {"the lobe map alone", SceneryMaterial({{0, 0, 1, 1}, {2, 0, 130, 0}}), 0, kLobeMapOnly},
  };
  for (const Case& c : cases) {
    CNDFShader* shader = MakeShader<CNDFShader>(fixtures::NdfShaderLibrary());
    ASSERT_NE(shader, nullptr) << c.what;
    const int32_t two = 2;
    // Two lobes are asked for in every case, before the material is set. A result of 0 therefore
    // shows that the material without code 129 took them away.
    ASSERT_TRUE(shader->SetParamByName("NDFNum", ShaderParamType::Int, 1, &two));
    ASSERT_TRUE(shader->SetMaterial(c.material, textures_, 0));
    // The lobe count and the technique are checked after a draw and not straight after
    // SetMaterial, so the draw must come first.
    Draw(*shader);
    EXPECT_EQ(Int(*shader, ndf_slot::NDFNum), c.lobes) << c.what;
    EXPECT_EQ(shader->RequestedKeyWord(ndf_key::kLobes), c.lobes) << c.what;
    EXPECT_EQ(shader->GetTechnique(), c.technique) << c.what;
    shader->Release();
  }
}

// The first two words, lobes and lobe map, must be equal in both keys. In the normal-mapped class
// the fourth word is one-sided: a candidate with 1 serves a request for 0, but a candidate with 0
// does not serve a request for 1. The last case shows that a matching fourth word does not make up
// for a different lobe map.
TEST_F(ModelMaterialShaderTest, NdfKeysMatchOnLobesAndLobeMapAndTheNormalMapWords) {
  struct Case {
    bool normalMapped;
    std::initializer_list<int32_t> candidate, request;
    bool usable;
  };
  const Case cases[] = {
      {false, {2, 1}, {2, 1}, true},
      {false, {2, 0}, {1, 0}, false},
      {false, {2, 1}, {2, 0}, false},
      {true, {2, 1, 0, 1, 0}, {2, 1, 0, 0, 0}, true},
      {true, {2, 1, 0, 0, 0}, {2, 1, 0, 1, 0}, false},
      {true, {2, 0, 0, 1, 0}, {2, 1, 0, 1, 0}, false},
  };
  fixtures::ShaderLibraryContent mapped = fixtures::NdfShaderLibrary();
  // Five words of four bytes each. The declared size and every stored key have to grow together,
  // and the added words are 0.
  mapped.techniqueSize = 20;
  for (std::vector<uint8_t>& key : mapped.techniques) key.resize(20, 0);
  CShader* plain = Make<CNDFShader>(fixtures::NdfShaderLibrary());
  CShader* normal = Make<CNDFNormalMapShader>(mapped);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(normal, nullptr);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // IsTechniqueUsable gets raw pointers, so both keys are kept in named vectors that live
    // through the call.
    std::vector<uint8_t> candidate = TechniqueKey(cases[i].candidate);
    std::vector<uint8_t> request = TechniqueKey(cases[i].request);
    CShader* shader = cases[i].normalMapped ? normal : plain;
    EXPECT_EQ(shader->IsTechniqueUsable(candidate.data(), request.data()), cases[i].usable)
        << "case " << i;
  }
  plain->Release();
  normal->Release();
}

TEST_F(ModelMaterialShaderTest, TheHairShaderSetsItsDefaultsAndMatchesItsKeyWord) {
  CHairShader* shader = MakeShader<CHairShader>(fixtures::HairShaderLibrary());
  ASSERT_NE(shader, nullptr);
  // Compared exactly on purpose. This default lies three representable floats above 0.1f, and
  // EXPECT_FLOAT_EQ, which accepts a distance of four, would not tell them apart. The second value
  // is likewise one step above 0.7f.
  EXPECT_EQ(Float(*shader, hair_slot::spShif, 0), 0.100000024f);
  EXPECT_EQ(Float(*shader, hair_slot::spShif, 1), 0.70000005f);
  EXPECT_NE(Float(*shader, hair_slot::spShif, 0), 0.1f);
  const float clSp2[4] = {1, 1, 1, 5};
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(Float(*shader, hair_slot::clSp2, k), clSp2[k]);
  // Setting the key alone is a request; the technique is checked after ChooseTechnique has run.
  shader->SetHairKey(true);
  shader->ChooseTechnique();
  EXPECT_EQ(shader->GetTechnique(), 1);
  shader->SetHairKey(false);
  shader->ChooseTechnique();
  EXPECT_EQ(shader->GetTechnique(), 0);
  shader->Release();
}

// With params (1, 0.5) the expected values fit 1 + 0.5 * sin(pi * pulse * t). At pulse 2 a quarter
// second gives sin(pi / 2) = 1 and so 1.5, and three quarters give -1 and so 0.5. An hour adds
// 3600 whole turns at that pulse and changes nothing. Pulse 0 makes the sine 0.
TEST_F(ModelMaterialShaderTest, TheGlowBladeAmplitudePulsesWithItsClock) {
  struct Case {
    const char* what;
    float seconds;
    uint32_t hours;
    int32_t pulse;
    float amplitude;
  };
  const Case cases[] = {
      {"clock at 0", 0.0f, 0, 2, 1.0f},
      {"a quarter second at pulse 2", 0.25f, 0, 2, 1.5f},
      {"the hours add whole seconds only", 0.25f, 1, 2, 1.5f},
      {"three quarters at pulse 2", 0.75f, 0, 2, 0.5f},
      {"pulse 0 keeps the base", 0.25f, 0, 0, 1.0f},
  };
  for (const Case& c : cases) {
    CGlowBladeShader* shader = MakeShader<CGlowBladeShader>(fixtures::GlowBladeShaderLibrary());
    ASSERT_NE(shader, nullptr) << c.what;
    SetFloats(*shader, "params", ShaderParamType::Float2, {1.0f, 0.5f});
    ASSERT_TRUE(shader->SetParamByName("pulse", ShaderParamType::Int, 1, &c.pulse));
    // The clock has to be set before the draw, because the amplitude is read from the slot and
    // from c0 afterwards.
    shader->SetClock(c.seconds, c.hours);
    Draw(*shader);
    EXPECT_NEAR(Float(*shader, glow_blade_slot::g_fAmplitude), c.amplitude, 1e-4f) << c.what;
    // The amplitude reaches the vertex program's c0.
    EXPECT_NEAR(State().vs_constants.f[0][0], c.amplitude, 1e-4f) << c.what;
    shader->ReleaseTextureArray();
    shader->Release();
  }
}

TEST_F(ModelMaterialShaderTest, TheGlowBladeDrawsWithItsCullModeAndRestoresTheDevicesAfterEnd) {
  CGlowBladeShader* shader = MakeShader<CGlowBladeShader>(fixtures::GlowBladeShaderLibrary());
  ASSERT_NE(shader, nullptr);
  // Any mode other than the blade's own would do; 3 makes the switch in Begin and the later return
  // visible.
  device_->SetCullMode(3);
  ASSERT_TRUE(shader->Begin());
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_CULLMODE), kGlowBladeCullNone);
  shader->GetPassCount();
  ASSERT_TRUE(shader->BeginPass(0));
  shader->CommitChanges();
  shader->EndPass();
  // EndPass does not restore the mode. It stays in force until ReleaseTextureArray, which makes
  // that call a required end of each draw.
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_CULLMODE), kGlowBladeCullNone);
  shader->ReleaseTextureArray();
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_CULLMODE), 3u);
  // Without the switch the device's mode is left alone.
  shader->SetCullSwitch(false);
  ASSERT_TRUE(shader->Begin());
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_CULLMODE), 3u);
  shader->ReleaseTextureArray();
  // Another mode to use; a device already in it is not written.
  shader->SetCullSwitch(true);
  shader->SetCullModeToUse(3);
  // Comparing the mode alone could not show a redundant write of the same value. The command log
  // can, so it is switched on and writes of this state are counted from the mark.
  Log().SetEnabled(true);
  const size_t mark = Log().Mark();
  ASSERT_TRUE(shader->Begin());
  shader->ReleaseTextureArray();
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kSetRenderState,
                             static_cast<uint64_t>(gfx9::D3DRENDERSTATETYPE::D3DRS_CULLMODE)),
            0u);
  EXPECT_EQ(device_->GetCullMode(), 3u);
  shader->Release();
}

// A limit of 0 means no limit and becomes the largest float; any other value is passed on as it
// is. The cases share one shader and go 0, 2, 0, 0.5, so the second 0 must bring the largest float
// back instead of keeping the 2.
TEST_F(ModelMaterialShaderTest, TheEyeTurnsItsHighlightLimitIntoThePreviousLimit) {
  struct Case {
    float spMax, prvSpMax;
  };
  const Case cases[] = {{0.0f, 3.4028235e38f}, {2.0f, 2.0f}, {0.0f, 3.4028235e38f}, {0.5f, 0.5f}};
  CTwinkleEyeShader* shader =
      MakeShader<CTwinkleEyeShader>(fixtures::TwinkleEyeShaderLibrary(true));
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(Float(*shader, eye_slot::spMax), 0.0f);
  // The value is there right after creation, before any draw has converted spMax.
  EXPECT_EQ(Float(*shader, eye_slot::prvSpMax), std::numeric_limits<float>::max());
  for (const Case& c : cases) {
    SetFloats(*shader, "spMax", ShaderParamType::Float, {c.spMax});
    Draw(*shader);
    EXPECT_EQ(Float(*shader, eye_slot::prvSpMax), c.prvSpMax) << c.spMax;
    EXPECT_EQ(State().ps_constants.f[0][0], c.prvSpMax) << c.spMax;
  }
  shader->Release();
}

TEST_F(ModelMaterialShaderTest, TheEyeFollowsTheViewOnlyWhenItsTechniqueReadsTheMatrix) {
  Vector4 rows[4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}};
  // Set once for both rounds. The second shader also has this matrix within reach, so its identity
  // shows that it did not copy it.
  manager_->Builtin(BuiltinBlock::PerDraw)->SetVectorArray(draw_slot::mWV, 0, 4, rows);
  for (const bool reads : {true, false}) {
    CTwinkleEyeShader* shader =
        MakeShader<CTwinkleEyeShader>(fixtures::TwinkleEyeShaderLibrary(reads));
    ASSERT_NE(shader, nullptr);
    // Before the draw the matrix is the identity in both rounds.
    EXPECT_EQ(shader->GetWorldToView().m[3][3], 1.0f);
    EXPECT_EQ(shader->GetWorldToView().m[3][0], 0.0f);
    Draw(*shader);
    const Matrix44& w2v = shader->GetWorldToView();
    // Row 3 holds the translation (5, 6, 7), so 5 here means that the copy was made. The two
    // checks after it tell the rotated rows from the identity.
    EXPECT_EQ(w2v.m[3][0], reads ? 5.0f : 0.0f) << reads;
    EXPECT_EQ(w2v.m[0][1], reads ? 1.0f : 0.0f) << reads;
    EXPECT_EQ(w2v.m[0][0], reads ? 0.0f : 1.0f) << reads;
    if (reads) {
      // The copy reaches the vertex program's c0..c3, a column in each register.
      EXPECT_EQ(State().vs_constants.f[1][3], 6.0f);
    }
    shader->Release();
  }
}

// Both scales start at 1, which leaves the colour as it is. After a draw they arrive in the x
// components of pixel constants c1 and c2, next to the highlight limit that this class sets up as
// the plain eye does.
TEST_F(ModelMaterialShaderTest, TheTranslucentEyeAddsItsTwoScales) {
  auto* shader =
      MakeShader<CTwinkleEyeTranslucenceShader>(fixtures::TwinkleEyeShaderLibrary(true, true));
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(Float(*shader, eye_slot::mTwinkleRGBScale), 1.0f);
  EXPECT_EQ(Float(*shader, eye_slot::mTwinkleAlphaScale), 1.0f);
  EXPECT_EQ(Float(*shader, eye_slot::prvSpMax), std::numeric_limits<float>::max());
  shader->SetRGBScale(0.5f);
  shader->SetAlphaScale(0.25f);
  Draw(*shader);
  EXPECT_EQ(State().ps_constants.f[1][0], 0.5f);
  EXPECT_EQ(State().ps_constants.f[2][0], 0.25f);
  shader->Release();
}

TEST_F(ModelMaterialShaderTest, EachCreateFunctionMakesItsClassFromAStream) {
  using Create = CShader* (*)(IInputStream&, const S_SHADER_CREATE_ARGS&, IMemoryAllocator*);
  // Taken before any shader exists. Each round must return to this number of blocks, which shows
  // that a created shader frees all it took and that a refused library leaves nothing behind.
  const int before = heap_.GetAllocatedBlockCount();
  std::vector<uint8_t> block;
  {
    fixtures::BrdfBlockContent c;
    c.entries = {fixtures::NumberedBrdfEntry(0)};
    c.names = {"a"};
    fixtures::TextureFileContent texture;
    texture.textures = {fixtures::SolidTexture(2, 0, 0xFFFFFFFFu)};
    c.texture = fixtures::BuildTextureFile(texture);
    block = fixtures::WriteBrdfBlock(c);
  }
  struct Case {
    const char* what;
    Create create;
    std::vector<uint8_t> library;
    std::function<bool(CShader*)> isClass;
  };
  // Turns a typed null pointer into a check for that class. The pointer is never read; it carries
  // the type T, so checks for different classes fit into one table.
  const auto is = [](auto* typed) {
    using T = std::remove_pointer_t<decltype(typed)>;
    return [](CShader* s) { return dynamic_cast<T*>(s) != nullptr; };
  };
  const Case cases[] = {
      {"multi-BRDF", CreateMultiBRDFShader,
       fixtures::WriteShaderLibraryWithBrdfBlock(fixtures::MultiBrdfShaderLibrary(), block, 1),
       is(static_cast<CMultiBRDFShader*>(nullptr))},
      {"normal-mapped multi-BRDF", CreateMultiBRDFNormalMapShader,
       fixtures::WriteShaderLibraryWithBrdfBlock(fixtures::MultiBrdfNormalMapShaderLibrary(), block,
                                                 1),
       is(static_cast<CMultiBRDFNormalMapShader*>(nullptr))},
      {"NDF", CreateNDFShader, fixtures::WriteShaderLibrary(fixtures::NdfShaderLibrary()),
       is(static_cast<CNDFShader*>(nullptr))},
      {"normal-mapped NDF", CreateNDFNormalMapShader,
       fixtures::WriteShaderLibrary(fixtures::NdfShaderLibrary()),
       is(static_cast<CNDFNormalMapShader*>(nullptr))},
      {"hair", CreateHairShader, fixtures::WriteShaderLibrary(fixtures::HairShaderLibrary()),
       is(static_cast<CHairShader*>(nullptr))},
      {"glow blade", CreateGlowBladeShader,
       fixtures::WriteShaderLibrary(fixtures::GlowBladeShaderLibrary()),
       is(static_cast<CGlowBladeShader*>(nullptr))},
      {"twinkle eye", CreateTwinkleEyeShader,
       fixtures::WriteShaderLibrary(fixtures::TwinkleEyeShaderLibrary(true)),
       is(static_cast<CTwinkleEyeShader*>(nullptr))},
      {"translucent twinkle eye", CreateTwinkleEyeTranslucenceShader,
       fixtures::WriteShaderLibrary(fixtures::TwinkleEyeShaderLibrary(true, true)),
       is(static_cast<CTwinkleEyeTranslucenceShader*>(nullptr))},
  };
  for (const Case& c : cases) {
    CByteArrayInputStream stream;
    // The stream reads from the case's own vector, which stays alive in the table for the whole
    // loop.
    ASSERT_TRUE(stream.Open(c.library.data(), 0, static_cast<uint32_t>(c.library.size())));
    CShader* shader = c.create(stream, Args(), &heap_);
    ASSERT_NE(shader, nullptr) << c.what;
    EXPECT_TRUE(c.isClass(shader)) << c.what;
    // The caller gets the one reference, so the Release below must destroy the shader for the
    // block count to match.
    EXPECT_EQ(shader->GetRefCount(), 1) << c.what;
    shader->Release();
    // A library of another magic makes nothing and keeps nothing.
    std::vector<uint8_t> other = c.library;
    // Only the first byte changes, on a copy, so the refusal comes from the magic and not from
    // damage further on.
    other[0] = 'X';
    CByteArrayInputStream otherStream;
    ASSERT_TRUE(otherStream.Open(other.data(), 0, static_cast<uint32_t>(other.size())));
    EXPECT_EQ(c.create(otherStream, Args(), &heap_), nullptr) << c.what;
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), before) << c.what;
  }
}

}  // namespace
}  // namespace obgl
