// The water shaders: scattering in the sun and ratio models, the Fresnel terms, the
// reflection texture and its key flag, the animated forms on the scene clock, the shared
// depth-range block and a commit that has nothing to send.
#include "engine/shaders/map/water_shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/shaders/map/water_camera.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/shader/map_shader_libraries_water.h"
#include "tests/engine/shaders/map/water_test_support.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

namespace wtp = water_param;
using gfx9::Op;
using testing::CommitOnce;
using testing::ParamOf;

// Techniques of the default water library.
constexpr int32_t kSunTechnique = 0;
// Takes over from technique 0 when the reflection texture has a scale other than 1.
constexpr int32_t kSunScaledTechnique = 1;
// Selected explicitly through MakeWater, since a commit in these tests starts from the sun
// technique.
constexpr int32_t kRatioTechnique = 4;
constexpr float kR0 = 0.020372144f;  // ((n - 1) / (n + 1))^2 for n = 1.33299005

// Tests set light, material, camera and clock on the scene, commit once, and read the computed
// parameters back from the shader. Shaders are released by the tests themselves; loaded textures
// are released by the fixture.
class WaterShaderTest : public testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    scene_ = std::make_unique<testing::WaterScene>(manager_, &heap_);
  }
  // The scene works on the manager and the heap, and the textures belong to the device, so both go
  // before the base class takes those down.
  void TearDown() override {
    scene_.reset();
    for (CResource* r : resources_) r->Release();
    ShaderTest::TearDown();
  }
  // Reports a failure without leaving the test, so the result can be null and callers still have
  // to ASSERT on it. The technique is set only when it differs from the starting one.
  template <class T>
  T* MakeWater(const fixtures::ShaderLibraryContent& content, int32_t technique = kSunTechnique) {
    auto* shader = dynamic_cast<T*>(Make<T>(content));
    EXPECT_NE(shader, nullptr);
    if (shader && technique != kSunTechnique) {
      EXPECT_TRUE(shader->SetTechnique(technique));
    }
    return shader;
  }
  // A texture file of `textures` loaded on the device (released at the end of the test).
  CDX9TexContext* LoadTextures(const std::vector<fixtures::TextureContent>& textures) {
    fixtures::TextureFileContent file;
    file.textures = textures;
    // The bytes are kept for the length of the test. A growing outer vector moves the inner ones
    // but leaves their bytes where they are.
    files_.push_back(fixtures::BuildTextureFile(file));
    CByteArrayInputStream stream;
    EXPECT_TRUE(stream.Open(files_.back().data(), 0, static_cast<uint32_t>(files_.back().size())));
    CDX9TexContext* context = device_->LoadTexture(stream, 0, 0x7fffffff);
    EXPECT_NE(context, nullptr);
    // Noted for release in TearDown, so tests must not release the context themselves. Their
    // reference checks compare with a count taken after loading.
    if (context) resources_.push_back(context);
    return context;
  }
  // A 1 x 1 grey texture that matters only for its attributes. Each parameter is an index with two
  // words: the first holds the valid bit and the second the value.
  static fixtures::TextureContent Attributed(std::vector<fixtures::TextureParameterContent> p) {
    fixtures::TextureContent t = fixtures::SolidTexture(1, 1, 0xFF808080u);
    t.parameters = std::move(p);
    return t;
  }

  std::unique_ptr<testing::WaterScene> scene_;
  std::vector<CResource*> resources_;
  std::vector<std::vector<uint8_t>> files_;
};

// Texture attributes store floats as raw words, and this produces them. It also lets a test demand
// bit-for-bit equal results.
uint32_t WaterFloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// The ratio technique is checked for the dark sun colour and the path length only; the light
// reaching the bottom is compared for the sun technique alone.
TEST_F(WaterShaderTest, WithoutASunTheSunColourIsDarkAndThePathLong) {
  // No directional light: T = 0 and the sun height becomes 0.0001.
  for (const int32_t technique : {kSunTechnique, kRatioTechnique}) {
    SCOPED_TRACE(technique);
    scene_->Light({}, Vector4{0.4f, 0.4f, 0.4f, 1.0f});
    scene_->Material(Vector4{0.2f, 0.5f, 0.8f, 0.5f});
    auto* water = MakeWater<CCalmWaterShader2>(fixtures::CalmWaterShader2Library(), technique);
    ASSERT_NE(water, nullptr);
    const float depth = 3.0f;
    water->SetParamByName("wtDep", ShaderParamType::Float, 1, &depth);
    CommitOnce(*water);
    const Vector4 sun = ParamOf(*water, wtp::wtCol0);
    EXPECT_EQ(sun.x, 0.0f);
    EXPECT_EQ(sun.y, 0.0f);
    EXPECT_EQ(sun.z, 0.0f);
    const Vector4 fade = ParamOf(*water, wtp::wtFad);
    // w holds the reciprocal of the sun height: 1 / 0.0001 = 10000. A height of 0 would make it
    // infinite.
    EXPECT_FLOAT_EQ(fade.w, 10000.0f);
    if (technique == kSunTechnique) {
      // The sky light reaching the bottom fades along a path of 1 / s + 1 = 10001.
      const Vector4 sky = ParamOf(*water, wtp::wtCol1);
      const Vector4 bottom = ParamOf(*water, wtp::wtCol2);
      for (int c = 0; c < 3; ++c) {
        // The fade is an exponent of base 2 for each unit of path, so the light left after the
        // path is the sky colour times 2^(fade * 10001).
        const float expected = (&sky.x)[c] * std::exp2((&fade.x)[c] * 10001.0f);
        // The tolerance is relative to the sky colour, with a tiny floor for when the product has
        // faded to almost nothing.
        EXPECT_NEAR((&bottom.x)[c], expected, 1e-6f * std::fabs((&sky.x)[c]) + 1e-12f) << c;
      }
      EXPECT_EQ(sky.w, 1.0f);
    }
    water->Release();
  }
}

TEST_F(WaterShaderTest, ADepthScaleOfZeroZeroesTheColours) {
  // Sun and ambient light are both bright, so the zeros expected below can come only from the
  // depth.
  scene_->Light({Vector4{0, -1, 0, 0}, Vector4{1, 1, 1, 1}}, Vector4{0.5f, 0.5f, 0.5f, 1.0f});
  scene_->Material(Vector4{0.2f, 0.5f, 0.8f, 0.5f});
  for (const int32_t technique : {kSunTechnique, kRatioTechnique}) {
    SCOPED_TRACE(technique);
    auto* water = MakeWater<CStreamWaterShader>(fixtures::StreamWaterShaderLibrary(), technique);
    ASSERT_NE(water, nullptr);
    const float depth = 0.0f;
    water->SetParamByName("wtDep", ShaderParamType::Float, 1, &depth);
    CommitOnce(*water);
    for (const uint32_t slot : {wtp::wtCol0, wtp::wtCol1, wtp::wtCol2}) {
      const Vector4 v = ParamOf(*water, slot);
      EXPECT_EQ(v.x, 0.0f) << slot;
      EXPECT_EQ(v.y, 0.0f) << slot;
      EXPECT_EQ(v.z, 0.0f) << slot;
    }
    water->Release();
  }
}

TEST_F(WaterShaderTest, TheSunStraightOverheadInTheSunModel) {
  // Opacity 1 - e^-2 with depth 1 gives v = 1; the sun at s = 1 passes 1 - R0.
  scene_->Light({Vector4{0, -1, 0, 0}, Vector4{1, 0.5f, 0.25f, 1}}, Vector4{0, 0, 0, 1});
  // With this opacity 1 - opacity is e^-2, whose negative logarithm is 2; a depth of 1 then leads
  // to v = 1 and simple expected numbers.
  scene_->Material(Vector4{0.5f, 0.5f, 0.5f, 1.0f - std::exp(-2.0f)});
  auto* water = MakeWater<CCalmWaterShader2>(fixtures::CalmWaterShader2Library());
  ASSERT_NE(water, nullptr);
  CommitOnce(*water);
  const float k[3] = {1.001842068f, 1.0011512926f, 1.000921034f};
  const float colour[3] = {1, 0.5f, 0.25f};
  const Vector4 sun = ParamOf(*water, wtp::wtCol0);
  const Vector4 fade = ParamOf(*water, wtp::wtFad);
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR((&sun.x)[c], colour[c] * (1.0f - kR0) * 0.5f / k[c], 2e-6f) << c;
    // 1.442695 is log2(e). The fade e^-k is stored as a power of 2, so the exponent becomes
    // -1.442695 * k.
    EXPECT_NEAR((&fade.x)[c], -1.442695f * k[c], 2e-6f) << c;
  }
  // The reciprocal of the sun height again, which is 1 for a sun straight overhead.
  EXPECT_FLOAT_EQ(fade.w, 1.0f);
  // No ambient light: the bottom colour's w falls back to -(0 + S.r T) / S.r.
  EXPECT_NEAR(ParamOf(*water, wtp::wtCol2).w, -(1.0f - kR0), 2e-6f);
  water->Release();
}

TEST_F(WaterShaderTest, AnOpacityOfOneOrMoreCountsAs0_9999) {
  scene_->Light({Vector4{0, -0.8f, 0.6f, 0}, Vector4{1, 1, 1, 1}}, Vector4{0.3f, 0.3f, 0.3f, 1});
  auto* water = MakeWater<CCalmWaterShader>(fixtures::CalmWaterShaderLibrary());
  ASSERT_NE(water, nullptr);
  // The reference uses the limit itself. Larger opacities have to give the same result, because
  // the formula takes the logarithm of 1 - opacity, which does not exist as a finite number from 1
  // upwards.
  scene_->Material(Vector4{0.2f, 0.5f, 0.8f, 0.9999f});
  CommitOnce(*water);
  const Vector4 reference = ParamOf(*water, wtp::wtCol0);
  EXPECT_GT(reference.x, 0.0f);
  for (const float opacity : {1.0f, 1.5f, 1e30f}) {
    scene_->Material(Vector4{0.2f, 0.5f, 0.8f, opacity});
    CommitOnce(*water);
    const Vector4 sun = ParamOf(*water, wtp::wtCol0);
    // Compared as bits and not with a tolerance: if the opacity is really limited to 0.9999, the
    // same arithmetic runs on the same input.
    EXPECT_EQ(WaterFloatBits(sun.x), WaterFloatBits(reference.x)) << opacity;
    EXPECT_EQ(WaterFloatBits(sun.z), WaterFloatBits(reference.z)) << opacity;
  }
  water->Release();
}

TEST_F(WaterShaderTest, TheRatioModelWithoutAnyLightKeepsItsConstantsFinite) {
  scene_->Light({}, Vector4{0, 0, 0, 0});
  scene_->Material(Vector4{0.2f, 0.5f, 0.8f, 0.5f});
  auto* water = MakeWater<CCalmWaterShader2>(fixtures::CalmWaterShader2Library(), kRatioTechnique);
  ASSERT_NE(water, nullptr);
  CommitOnce(*water);
  // 0 / 0 and log2(0) would reach the programs; both log terms stop at -126.
  for (const uint32_t slot : {wtp::wtFDif, wtp::wtFAmb}) {
    const Vector4 v = ParamOf(*water, slot);
    EXPECT_EQ(v.x, -126.0f) << slot;
    EXPECT_EQ(v.y, -126.0f) << slot;
    EXPECT_EQ(v.z, -126.0f) << slot;
  }
  // Walks from wtCol0 to wtF1 by counting slots, so it covers the parameters in between only as
  // long as these stay next to each other in the block.
  for (uint32_t slot = wtp::wtCol0; slot <= wtp::wtF1; ++slot) {
    const Vector4 v = ParamOf(*water, slot);
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite((&v.x)[c])) << slot << "," << c;
  }
  water->Release();
}

TEST_F(WaterShaderTest, TheRatioModelSplitsTheLightByItsShares) {
  // Sun colour 1 at s = 1 beside ambient 1: the sun's share is T / (1 + 1), the sky's
  // 0.8267001 / 2, as log2.
  scene_->Light({Vector4{0, -1, 0, 0}, Vector4{1, 1, 1, 1}}, Vector4{1, 1, 1, 1});
  scene_->Material(Vector4{0.2f, 0.5f, 0.8f, 0.5f});
  auto* water = MakeWater<CCalmWaterShader2>(fixtures::CalmWaterShader2Library(), kRatioTechnique);
  ASSERT_NE(water, nullptr);
  CommitOnce(*water);
  // T is 1 - R0 = 0.97963, so the share is 0.48981 and its log2 about -1.0297. The sky's share of
  // 0.41335 gives about -1.2746.
  EXPECT_NEAR(ParamOf(*water, wtp::wtFDif).x, std::log2((1.0f - kR0) / 2.0f), 1e-5f);
  EXPECT_NEAR(ParamOf(*water, wtp::wtFAmb).y, std::log2(0.8267001f / 2.0f), 1e-5f);
  EXPECT_EQ(ParamOf(*water, wtp::wtCol1).w, 0.0f);
  water->Release();
}

// No light is needed, because the Fresnel terms depend on the reflection colour, the refractive
// index and the technique.
TEST_F(WaterShaderTest, TheFresnelTermsOfWater) {
  scene_->Light({}, Vector4{0, 0, 0, 0});
  const struct {
    int32_t technique;
    float w6;
  } cases[] = {{kSunTechnique, 1.0f}, {kRatioTechnique, 0.7501931466f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.technique);
    auto* water = MakeWater<CStreamWaterShader>(fixtures::StreamWaterShaderLibrary(), c.technique);
    ASSERT_NE(water, nullptr);
    const float colour[3] = {1.0f, 0.5f, 0.25f};
    water->SetParamByName("wtRfCol", ShaderParamType::Float3, 1, colour);
    CommitOnce(*water);
    const Vector4 f0 = ParamOf(*water, wtp::wtF0);
    const Vector4 f1 = ParamOf(*water, wtp::wtF1);
    for (int i = 0; i < 3; ++i) {
      // Both terms carry the reflection colour and together add up to it. For 0.5 they are
      // 0.010186 and 0.489814.
      EXPECT_NEAR((&f0.x)[i], colour[i] * kR0, 1e-7f) << i;
      EXPECT_NEAR((&f1.x)[i], colour[i] * (1.0f - kR0), 1e-6f) << i;
    }
    // The w components also share out 1 between them: 1 and 0 in the sun model, about 0.7502 and
    // 0.2498 in the ratio model.
    EXPECT_NEAR(f0.w, c.w6, 1e-6f);
    EXPECT_NEAR(f1.w, 1.0f - c.w6, 1e-6f);
    water->Release();
  }
}

TEST(WaterFresnel, MatchesSnellsLawForUnpolarisedLight) {
  // Reference values from the Fresnel equations with Snell's law at n = 1.33299005.
  const struct {
    // A cosine of 0 is light grazing the surface, which is reflected completely. A cosine of 1 is
    // light falling straight down, which gives the same value as kR0.
    float cosine;
    double reflectance;
  } table[] = {{0.0f, 1.0},
               {0.05f, 0.7323952586419071},
               {0.2f, 0.29812871325665863},
               {0.5f, 0.059689046385714734},
               {0.8f, 0.023146381899359275},
               {1.0f, 0.020372144133089912}};
  for (const auto& row : table)
    EXPECT_NEAR(WaterFresnel(row.cosine), row.reflectance, 2e-6) << row.cosine;
}

// The scale comes from attribute 0 of the texture. A missing attribute or one without its valid
// bit counts as scale 1, and only a scale other than 1 sets the key flag.
TEST_F(WaterShaderTest, TheReflectionScaleDecidesTheScaledKeyFlag) {
  const uint32_t half = WaterFloatBits(0.5f), one = WaterFloatBits(1.0f);
  const struct {
    const char* name;
    std::vector<fixtures::TextureParameterContent> parameters;
    float scale;
    uint32_t scaled;
  } cases[] = {
      {"absent", {}, 1.0f, 0},
      {"one", {{0, {1, one}}}, 1.0f, 0},
      {"half", {{0, {1, half}}}, 0.5f, 1},
      {"half without its valid bit", {{0, {0, half}}}, 1.0f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* water = MakeWater<CCalmWaterShader2>(fixtures::CalmWaterShader2Library());
    ASSERT_NE(water, nullptr);
    CDX9TexContext* texture = LoadTextures({Attributed(c.parameters)});
    ASSERT_NE(texture, nullptr);
    const int32_t refs = texture->GetRefCount();
    water->SetTexture(kReflectionTextureKind, texture->Record(0), static_cast<CResource*>(texture));
    EXPECT_EQ(texture->GetRefCount(), refs + 1);
    EXPECT_FLOAT_EQ(water->GetReflectionScale(), c.scale);
    // The commit turns the requested flag into the current key and picks the technique from it;
    // both are checked only after it.
    CommitOnce(*water);
    EXPECT_EQ(water->GetCurrentKey().reflectionScaled, c.scaled);
    EXPECT_EQ(water->GetTechnique(), c.scaled ? kSunScaledTechnique : kSunTechnique);
    bool unchanged = true;
    EXPECT_EQ(water->GetSamplerTexture(0, &unchanged), texture->Record(0));
    water->Release();
    EXPECT_EQ(texture->GetRefCount(), refs);
  }
}

// Attribute 3 names the kind, and again only with its valid bit: (1, 5) gives 5, while (0, 5) and
// a missing attribute give 0.
TEST_F(WaterShaderTest, TextureKindsComeFromAttributeThree) {
  CDX9TexContext* set =
      LoadTextures({Attributed({{3, {1, 5}}}), Attributed({{3, {0, 5}}}), Attributed({})});
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(CWaterShaderBase::GetTextureKind(set->Record(0)), 5);
  EXPECT_EQ(CWaterShaderBase::GetTextureKind(set->Record(1)), 0);
  EXPECT_EQ(CWaterShaderBase::GetTextureKind(set->Record(2)), 0);
  auto* calm = MakeWater<CCalmWaterShader>(fixtures::CalmWaterShaderLibrary());
  ASSERT_NE(calm, nullptr);
  // Kind 0 techniques: entries 1 and 2 fit, entry 0 does not; an index outside gives kind 0.
  EXPECT_TRUE(calm->CanUseListTextures(set, 1, 2));
  // Index 7 lies outside the set of three and counts as kind 0, so it does not stand in the way of
  // entry 2.
  EXPECT_TRUE(calm->CanUseListTextures(set, 2, 7));
  EXPECT_FALSE(calm->CanUseListTextures(set, 0, 1));
  // One entry that does not fit is enough to refuse the whole set, here entry 0 with kind 5. A
  // null set is refused too.
  EXPECT_FALSE(calm->CanUseAllTextures(set));
  EXPECT_FALSE(calm->CanUseAllTextures(nullptr));
  ASSERT_TRUE(calm->SetTechnique(2));  // kind 4 accepts any
  EXPECT_TRUE(calm->CanUseAllTextures(set));
  calm->Release();
}

TEST_F(WaterShaderTest, AReflectionListGivesScaleFlagAndKeyWord) {
  CDX9TexContext* set = LoadTextures({Attributed({}), Attributed({})});
  ASSERT_NE(set, nullptr);
  auto* water = MakeWater<CStreamWaterShader>(fixtures::StreamWaterShaderLibrary());
  ASSERT_NE(water, nullptr);
  // Here the scale stands in the list entry and not in the texture. The 0 of the first entry means
  // that none is given and is read as 1 below.
  const S_REFLECTION_ENTRY entries[2] = {{0.0f, 0}, {2.0f, 0}};
  const S_REFLECTION_LIST list{set, 2, entries};
  const int32_t refs = set->GetRefCount();
  water->SetReflectionTextureFromList(&list, 1);
  EXPECT_EQ(water->GetReflectionContext(), set->Record(1));
  EXPECT_FLOAT_EQ(water->GetReflectionScale(), 2.0f);
  EXPECT_EQ(water->GetRequestedKey().reflectionScaled, 1u);
  water->SetReflectionTextureFromList(&list, 0);
  EXPECT_FLOAT_EQ(water->GetReflectionScale(), 1.0f);
  EXPECT_EQ(water->GetRequestedKey().reflectionScaled, 0u);
  // Two selections from the same set leave one reference, because the second replaced the first.
  EXPECT_EQ(set->GetRefCount(), refs + 1);
  water->SetReflectionTextureFromList(nullptr, 0);
  EXPECT_EQ(water->GetReflectionContext(), nullptr);
  EXPECT_EQ(set->GetRefCount(), refs);
  water->Release();
}

TEST_F(WaterShaderTest, TheSecondCalmShaderGuardsItsCycleDivisors) {
  auto* water = MakeWater<CCalmWaterShader2>(fixtures::CalmWaterShader2Library());
  ASSERT_NE(water, nullptr);
  // One second on the clock, so each phase below equals its rate.
  scene_->Clock(1.0f, 0.0f);
  CommitOnce(*water);
  // The defaults (100, 0): scale 1 / 100, no cycle.
  Vector4 t = ParamOf(*water, wtp::kAnimation);
  EXPECT_FLOAT_EQ(t.x, 0.01f);
  EXPECT_EQ(t.y, 0.0f);
  EXPECT_EQ(t.z, 0.0f);
  EXPECT_EQ(t.w, 0.0f);
  // A scale divisor of 0 gives 0.001 instead of a division by zero, and a cycle of 0 gives no
  // phase. For (50, 4) the scale is 1 / 50 = 0.02 and the phase 1 / 4, repeated with the opposite
  // sign in z.
  const struct {
    float cycle[2];
    Vector4 expected;
  } cases[] = {{{0.0f, 0.0f}, {0.001f, 0, 0, 0}},
               {{50.0f, 4.0f}, {0.02f, 0.25f, -0.25f, 0}},
               {{-2.0f, -8.0f}, {-0.5f, -0.125f, 0.125f, 0}}};
  for (const auto& c : cases) {
    water->SetParamByName("cwCyc", ShaderParamType::Float2, 1, c.cycle);
    CommitOnce(*water);
    t = ParamOf(*water, wtp::kAnimation);
    EXPECT_FLOAT_EQ(t.x, c.expected.x) << c.cycle[0];
    EXPECT_FLOAT_EQ(t.y, c.expected.y) << c.cycle[1];
    EXPECT_FLOAT_EQ(t.z, c.expected.z) << c.cycle[1];
  }
  // The phase follows the clock: a second later, 2 / 8 of a cycle further back.
  scene_->Clock(2.0f, 0.0f);
  CommitOnce(*water);
  EXPECT_FLOAT_EQ(ParamOf(*water, wtp::kAnimation).y, -0.25f);
  water->Release();
}

TEST_F(WaterShaderTest, TheStreamPhasesKeepTheirSign) {
  auto* water = MakeWater<CStreamWaterShader>(fixtures::StreamWaterShaderLibrary());
  ASSERT_NE(water, nullptr);
  scene_->Clock(10.0f, 0.0f);
  // The first two components pass through unchanged. The other two are rates per second: -0.07 *
  // 10 = -0.7, and -0.13 * 10 = -1.3, of which the fraction -0.3 stays negative and is not wrapped
  // to 0.7.
  const Vector4 speed{0.4f, 0.4f, -0.07f, -0.13f};
  water->SetParamByName("swSpd", ShaderParamType::Vector, 1, &speed);
  CommitOnce(*water);
  const Vector4 t = ParamOf(*water, wtp::kAnimation);
  EXPECT_FLOAT_EQ(t.x, 0.4f);
  EXPECT_FLOAT_EQ(t.y, 0.4f);
  EXPECT_NEAR(t.z, -0.7f, 1e-6f);
  EXPECT_NEAR(t.w, -0.3f, 1e-6f);
  water->Release();
}

TEST_F(WaterShaderTest, ACalmShaderAtCycleSpeedZeroBindsItsFirstTexture) {
  CDX9TexContext* set = LoadTextures({Attributed({}), Attributed({}), Attributed({})});
  ASSERT_NE(set, nullptr);
  auto* calm = MakeWater<CCalmWaterShader>(fixtures::CalmWaterShaderLibrary());
  ASSERT_NE(calm, nullptr);
  calm->SetTextureList(set);
  // The list texture does not have a sampler of the library. It sits on the third stage after
  // those counted here.
  const uint32_t stage = calm->GetTotalSamplerCount() + 2;
  bool unchanged = true;
  // The times run from the start of a clock period almost to its end, with twelve whole periods on
  // top. At speed 0 none of this may move the choice away from entry 0.
  for (const float t : {0.0f, 1.7f, 3599.9f}) {
    scene_->Clock(t, 12.0f);
    CommitOnce(*calm);
    EXPECT_EQ(calm->GetSamplerTexture(stage, &unchanged), set->Record(0)) << t;
  }
  // Half a cycle a second: at 1 s the middle of three textures.
  calm->SetCycleSpeed(0.5f);
  // The phase is 0.5 * 1 = 0.5, and 0.5 * 3 textures = 1.5, which selects entry 1.
  scene_->Clock(1.0f, 0.0f);
  CommitOnce(*calm);
  EXPECT_EQ(calm->GetSamplerTexture(stage, &unchanged), set->Record(1));
  // Without a list the next commit empties the stage. The flag reports a change, because a texture
  // was bound there before.
  calm->SetTextureList(nullptr);
  CommitOnce(*calm);
  EXPECT_EQ(calm->GetSamplerTexture(stage, &unchanged), nullptr);
  EXPECT_FALSE(unchanged);
  calm->Release();
}

TEST_F(WaterShaderTest, TheClockPhaseStaysExactAfterAMillionPeriods) {
  for (const float rate : {0.3f, -0.07f, 1.0f / 7.0f, 13.25f}) {
    scene_->Clock(12.5f, 1e6f);
    // A period lasts 3600 seconds. The total is about 3.6e9, where neighbouring floats are 256
    // seconds apart, so a phase computed from a float sum would be lost completely.
    const long double seconds = 1e6L * 3600.0L + 12.5L;
    long double whole = 0;
    // modf keeps the sign of its argument, so the negative rate is expected to give a negative
    // phase.
    const long double expected = std::modf(static_cast<long double>(rate) * seconds, &whole);
    EXPECT_NEAR(SceneClockPhase(*manager_, rate), static_cast<double>(expected), 1e-6) << rate;
  }
}

TEST_F(WaterShaderTest, ASecondCommitWithoutChangesUploadsNothing) {
  scene_->Light({Vector4{0, -0.8f, 0.6f, 0}, Vector4{1, 1, 1, 1}}, Vector4{0.3f, 0.3f, 0.3f, 1});
  scene_->Material(Vector4{0.2f, 0.5f, 0.8f, 0.5f});
  auto* water = MakeWater<CCalmWaterShader2>(fixtures::CalmWaterShader2Library());
  ASSERT_NE(water, nullptr);
  CommitOnce(*water);
  // Logging is switched on only after the first commit, which uploads everything and is of no
  // interest here.
  Log().SetEnabled(true);
  size_t mark = Log().Mark();
  CommitOnce(*water);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetPixelShaderConstantF), 0u) << Log().Dump(mark);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetVertexShaderConstantF), 0u) << Log().Dump(mark);
  // A brighter sun reaches the scattered colour at the next commit.
  const Vector4 before = ParamOf(*water, wtp::wtCol0);
  scene_->Light({Vector4{0, -0.8f, 0.6f, 0}, Vector4{2, 2, 2, 1}}, Vector4{0.3f, 0.3f, 0.3f, 1});
  mark = Log().Mark();
  CommitOnce(*water);
  EXPECT_GT(Log().CountSince(mark, Op::kSetPixelShaderConstantF), 0u);
  // The scattered colour is linear in the sun's colour, so a sun twice as bright doubles it
  // exactly.
  EXPECT_FLOAT_EQ(ParamOf(*water, wtp::wtCol0).x, 2.0f * before.x);
  water->Release();
}

// The water cannot rely on the manager still listing the light as changed, since whichever shader
// commits first clears that. It has to notice the new light by itself.
TEST_F(WaterShaderTest, ALightChangeAnotherShaderCommittedFirstStillReachesTheWater) {
  scene_->Light({Vector4{0, -1, 0, 0}, Vector4{1, 1, 1, 1}}, Vector4{0.2f, 0.2f, 0.2f, 1});
  scene_->Material(Vector4{0.2f, 0.5f, 0.8f, 0.5f});
  auto* water = MakeWater<CCalmWaterShader2>(fixtures::CalmWaterShader2Library());
  // One lighting entry makes this otherwise plain shader take part in packing the lights.
  fixtures::ShaderLibraryContent lit = testing::MovLibrary();
  lit.lighting = {testing::LightingEntry(1)};
  CShader* terrain = Make<CStandardShader>(lit);
  ASSERT_TRUE(water && terrain);
  CommitOnce(*water);
  const float before = ParamOf(*water, wtp::wtCol1).x;
  // The lit terrain draws first after the ambient light changed: its commit packs the lights
  // and sends (and clears) the manager's changes.
  scene_->Light({Vector4{0, -1, 0, 0}, Vector4{1, 1, 1, 1}}, Vector4{0.4f, 0.2f, 0.2f, 1});
  CommitOnce(*terrain);
  CommitOnce(*water);
  // Ambient red went from 0.2 to 0.4, so the sky colour's red has to double.
  EXPECT_FLOAT_EQ(ParamOf(*water, wtp::wtCol1).x, 2.0f * before);
  terrain->Release();
  water->Release();
}

TEST_F(WaterShaderTest, TheSkyLightOfTheSunModelFollowsTheCamera) {
  scene_->Light({}, Vector4{0.5f, 0.5f, 0.5f, 1});
  scene_->Material(Vector4{0.2f, 0.5f, 0.8f, 0.5f});
  auto* water = MakeWater<CStreamWaterShader>(fixtures::StreamWaterShaderLibrary());
  ASSERT_NE(water, nullptr);
  // Level with the water the camera term is 1; straight down onto it 1 / (1 + 1).
  scene_->Camera().Setup({0, 0, 10, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 1.0f, 1.0f, 100.0f, 1.0f,
                         0.0f);
  CommitOnce(*water);
  const float level = ParamOf(*water, wtp::wtCol1).y;
  EXPECT_GT(level, 0.0f);
  // The camera looks along the y axis, so up cannot be y here: the two would be parallel and give
  // no view matrix.
  scene_->Camera().Setup({0, 10, 0, 1}, {0, 0, 0, 1}, {0, 0, -1, 0}, 0.0f, 1.0f, 1.0f, 100.0f, 1.0f,
                         0.0f);
  CommitOnce(*water);
  // Only the camera moved between the commits, so the halved value shows that the sky term is
  // recomputed for a new view and not just for a new light.
  EXPECT_FLOAT_EQ(ParamOf(*water, wtp::wtCol1).y, 0.5f * level);
  water->Release();
}

// One block given to both shaders lets them read the same depth range. Each takes it from the
// shared slots it is created with instead of making its own.
TEST_F(WaterShaderTest, ShadersShareTheDepthRangeBlockTheyAreGiven) {
  CShaderParamBlock* range =
      CShaderParamBlock::Create(&heap_, CWaterShaderBase::SharedWaterDescription(), 0);
  ASSERT_NE(range, nullptr);
  S_SHADER_CREATE_ARGS args = Args();
  args.sharedBlockCount = 1;
  args.sharedBlocks = &range;
  auto* calm = dynamic_cast<CCalmWaterShader*>(
      CreateShaderFromLibrary<CCalmWaterShader>(Library(fixtures::CalmWaterShaderLibrary()), args));
  auto* stream = dynamic_cast<CStreamWaterShader*>(CreateShaderFromLibrary<CStreamWaterShader>(
      Library(fixtures::StreamWaterShaderLibrary()), args));
  ASSERT_TRUE(calm && stream);
  EXPECT_EQ(calm->GetWaterBlock(), range);
  EXPECT_EQ(stream->GetWaterBlock(), range);
  EXPECT_EQ(range->GetRefCount(), 5);  // ours, and each shader's slot and own reference
  calm->Release();
  stream->Release();
  // Both shaders have to return both of their references, which leaves the one of the test.
  EXPECT_EQ(range->GetRefCount(), 1);
  range->Release();

  // Without one, each shader makes its own, at zero.
  auto* own = MakeWater<CCalmWaterShader2>(fixtures::CalmWaterShader2Library());
  ASSERT_NE(own, nullptr);
  ASSERT_NE(own->GetWaterBlock(), nullptr);
  // A block the shader made itself starts out with zeros.
  EXPECT_EQ(own->GetWaterBlock()->Slot(0).value.f[3], 0.0f);
  own->Release();
}

// All four shared slots are filled with blocks of another description. The water block is not
// among them and finds no free slot, so the creation gives up and returns null.
TEST_F(WaterShaderTest, InitialisationFailsWithoutAFreeSharedSlot) {
  static constexpr S_SHADER_PARAM_ENTRY kOther[] = {
      {"vOther", kParamPixel, ShaderParamType::Vector, 0}};
  static constexpr S_SHADER_PARAM_DESC kOtherDesc{nullptr, 0, 1, kOther};
  CShaderParamBlock* blocks[4] = {};
  for (CShaderParamBlock*& b : blocks) b = CShaderParamBlock::Create(&heap_, &kOtherDesc, 0);
  S_SHADER_CREATE_ARGS args = Args();
  args.sharedBlockCount = 4;
  args.sharedBlocks = blocks;
  EXPECT_EQ(
      CreateShaderFromLibrary<CCalmWaterShader>(Library(fixtures::CalmWaterShaderLibrary()), args),
      nullptr);
  for (CShaderParamBlock* b : blocks) {
    // A failed creation must return the references it took on the blocks on its way.
    EXPECT_EQ(b->GetRefCount(), 1);
    b->Release();
  }
}

// Each of the two texture places counts its own reference, even when both hold the same context,
// so replacing or clearing one cannot take the texture away from the other.
TEST_F(WaterShaderTest, TheSameTextureTwiceIsHeldTwice) {
  CDX9TexContext* texture = LoadTextures({Attributed({})});
  ASSERT_NE(texture, nullptr);
  const int32_t refs = texture->GetRefCount();
  auto* stream = MakeWater<CStreamWaterShader>(fixtures::StreamWaterShaderLibrary());
  ASSERT_NE(stream, nullptr);
  stream->SetTextures(texture, texture);
  EXPECT_EQ(texture->GetRefCount(), refs + 2);
  CommitOnce(*stream);
  bool unchanged = true;
  // The two textures use neighbouring stages, the third and fourth after the counted samplers.
  const uint32_t stage = stream->GetTotalSamplerCount() + 2;
  EXPECT_EQ(stream->GetSamplerTexture(stage, &unchanged), texture->Record(0));
  EXPECT_EQ(stream->GetSamplerTexture(stage + 1, &unchanged), texture->Record(0));
  // New textures take the old ones' stages at once: the stage's wave textures, entries 1
  // and 0 of one set, which is held twice.
  CDX9TexContext* waves = LoadTextures({Attributed({}), Attributed({})});
  ASSERT_NE(waves, nullptr);
  stream->SetTextures(waves, waves, 1, 0);
  EXPECT_EQ(stream->GetSamplerTexture(stage, &unchanged), waves->Record(1));
  EXPECT_EQ(stream->GetSecondTexture(), waves->Record(0));
  EXPECT_EQ(texture->GetRefCount(), refs);
  // Every context here is loaded in the same way, so the baseline taken from the first texture
  // also holds for this one.
  EXPECT_EQ(waves->GetRefCount(), refs + 2);
  stream->SetTextures(waves, nullptr, 5, 0);  // outside the set: no texture
  EXPECT_EQ(stream->GetFirstTexture(), nullptr);
  stream->Release();
  EXPECT_EQ(waves->GetRefCount(), refs);
}

TEST_F(WaterShaderTest, BothTwoTextureShadersTakeTheirWaveTexturesFromOneSet) {
  CDX9TexContext* a = LoadTextures({Attributed({}), Attributed({}), Attributed({})});
  CDX9TexContext* b = LoadTextures({Attributed({}), Attributed({})});
  ASSERT_TRUE(a && b);
  const int32_t refs = a->GetRefCount();
  auto* calm = MakeWater<CCalmWaterShader2>(fixtures::CalmWaterShader2Library());
  auto* stream = MakeWater<CStreamWaterShader>(fixtures::StreamWaterShaderLibrary());
  ASSERT_TRUE(calm && stream);
  // The setter belongs to the common base class, so one loop over base pointers checks that both
  // water shaders behave alike.
  for (CTwoTextureWaterShader* water :
       {static_cast<CTwoTextureWaterShader*>(calm), static_cast<CTwoTextureWaterShader*>(stream)}) {
    water->SetWaveTextures(a, 2, 0);
    EXPECT_EQ(water->GetFirstTexture(), a->Record(2));
    EXPECT_EQ(water->GetSecondTexture(), a->Record(0));
    water->SetWaveTextures(b, 1, 4);  // B outside the set: none
    EXPECT_EQ(water->GetFirstTexture(), b->Record(1));
    EXPECT_EQ(water->GetSecondTexture(), nullptr);
    EXPECT_EQ(a->GetRefCount(), refs) << "both references to the old set were dropped";
  }
  // Two shaders with two places each make 4. The place whose index lies outside the set shows no
  // texture but still holds its reference to the set.
  EXPECT_EQ(b->GetRefCount(), refs + 4);
  calm->Release();
  stream->Release();
  EXPECT_EQ(b->GetRefCount(), refs);
}

TEST_F(WaterShaderTest, TheStageSetsTheReflectionFromATextureSet) {
  fixtures::TextureContent wide = Attributed({{0, {1, WaterFloatBits(2.0f)}}});
  // The sizes are powers of two: 8 wide and 4 high. Half a texel is then 0.5 / 8 = 0.0625 across
  // and 0.5 / 4 = 0.125 down.
  wide.log2Width = 3;
  wide.log2Height = 2;
  CDX9TexContext* set = LoadTextures({Attributed({}), wide});
  ASSERT_NE(set, nullptr);
  auto* water = MakeWater<CCalmWaterShader2>(fixtures::CalmWaterShader2Library());
  ASSERT_NE(water, nullptr);
  water->SetReflectionTexture(set, 1);
  EXPECT_EQ(water->GetReflectionContext(), set->Record(1));
  EXPECT_FLOAT_EQ(water->GetHalfTexelU(), 0.5f / 8.0f);
  EXPECT_FLOAT_EQ(water->GetHalfTexelV(), 0.5f / 4.0f);
  // Attribute 0 gives the scale 2, which differs from 1, so the scaled form is requested even
  // before a commit.
  EXPECT_EQ(water->GetRequestedKey().reflectionScaled, 1u);
  // An index outside the set clears the texture; the scale stays.
  water->SetReflectionTexture(set, 9);
  EXPECT_EQ(water->GetReflectionContext(), nullptr);
  EXPECT_FLOAT_EQ(water->GetReflectionScale(), 2.0f);
  water->Release();
}

TEST_F(WaterShaderTest, AReflectionContextIsCountedAndOnlyASwitchChangeAsksForATechnique) {
  const uint32_t half = WaterFloatBits(0.5f);
  CDX9TexContext* plain = LoadTextures({Attributed({})});
  CDX9TexContext* scaled = LoadTextures({Attributed({{0, {1, half}}})});
  CDX9TexContext* scaled2 = LoadTextures({Attributed({{0, {1, half}}})});
  ASSERT_TRUE(plain && scaled && scaled2);
  auto* water = MakeWater<CCalmWaterShader2>(fixtures::CalmWaterShader2Library());
  ASSERT_NE(water, nullptr);
  CommitOnce(*water);
  // Tells whether the shader has been asked to choose its technique again. Choosing is costly
  // enough to be flagged, so a texture change that keeps the switch must not raise it.
  const auto choosing = [&] { return (water->GetFlags() & shader_flag::kChooseTechnique) != 0; };
  ASSERT_FALSE(choosing());
  const int32_t refs = plain->GetRefCount();
  // The steps depend on their order, since each one is compared with the state the step before
  // left. Going from one scaled texture to another exchanges the context but not the switch.
  const struct {
    const char* name;
    CDX9TexContext* context;
    bool choosing;
    uint32_t scaledSwitch;
  } steps[] = {
      {"scale 1 keeps the switch off", plain, false, 0},
      {"scale 0.5 turns it on", scaled, true, 1},
      {"another scaled texture leaves it on", scaled2, false, 1},
      {"back to scale 1 turns it off", plain, true, 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    water->SetReflectionTexture(step.context, 0);
    EXPECT_EQ(water->GetReflectionContext(), step.context->Record(0));
    // The baseline from the plain texture serves all three contexts, which were loaded alike.
    EXPECT_EQ(step.context->GetRefCount(), refs + 1);
    EXPECT_EQ(choosing(), step.choosing);
    EXPECT_EQ(water->GetRequestedKey().reflectionScaled, step.scaledSwitch);
    // Answers the request and clears the flag again, so the next step starts without one pending.
    CommitOnce(*water);
    EXPECT_EQ(water->GetCurrentKey().reflectionScaled, step.scaledSwitch);
  }
  // The previous holders were released as each new one came.
  EXPECT_EQ(scaled->GetRefCount(), refs);
  EXPECT_EQ(scaled2->GetRefCount(), refs);
  // None clears the texture and drops the last holder; the switch is left as it was.
  water->SetReflectionTexture(static_cast<CDX9TexContext*>(nullptr), 0);
  EXPECT_EQ(water->GetReflectionContext(), nullptr);
  EXPECT_EQ(plain->GetRefCount(), refs);
  EXPECT_FALSE(choosing());
  water->Release();
}

}  // namespace
}  // namespace obgl
