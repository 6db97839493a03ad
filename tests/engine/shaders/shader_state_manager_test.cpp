/*
 * Feeds scene data into the shader state manager and checks what it derives and what it sends. A
 * setter stores its values in a slot of a built-in block, some need a matching update call, and a
 * commit then copies the slots the current program reads to device registers. Tests look at the
 * slots where the derivation matters, and at the device's register state or call log where the
 * sending matters. A program has to be registered with the manager, using the register base of the
 * same library, before it is made current.
 */
#include "engine/shaders/shader_state_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/scene/mesh_draw.h"
#include "engine/shaders/shader_program.h"
#include "fixtures/shader/shader_library_writer.h"
#include "tests/engine/gfx/device_fixture.h"
#include "tests/engine/shaders/shader_test_support.h"

namespace obgl {
namespace {

using gfx9::D3DXREGISTER_SET;
using gfx9::Op;
using testing::Constant;

// Gives a test its own manager on a freshly reset device. Heap blocks and the manager's reference
// count have to be back at their starting values by the end, so a test that creates a list, block
// or library must give it back itself, except for program_.
class StateManagerTest : public testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    // Counted before the manager is created, so the comparison in TearDown covers the manager
    // together with what the test allocates, but not what stood on the heap earlier.
    blocks_ = heap_.GetAllocatedBlockCount();
    manager_ = CShaderStateManager::Create(device_, &heap_);
    ASSERT_NE(manager_, nullptr);
  }
  void TearDown() override {
    if (program_) program_->Destroy();
    if (manager_) {
      // The shader record passed to SetCurrentShader is a local of the test body in these tests,
      // and the body has returned by now. Both current pointers are therefore cleared before the
      // manager is given up.
      manager_->SetCurrentShader(nullptr);
      manager_->SetVertexProgram(nullptr);
      // Release returns the references that remain. Zero shows that the test balanced its own, and
      // the process-wide instance must be gone with the last one.
      EXPECT_EQ(manager_->Release(), 0);
    }
    EXPECT_EQ(CShaderStateManager::Instance(), nullptr);
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks_);
    DeviceTest::TearDown();
  }
  CShaderParamBlock* Draw() { return manager_->Builtin(BuiltinBlock::PerDraw); }
  // Copies the four float lanes, so a result held by a test does not follow later writes. It suits
  // slots that store their value in place; array slots such as Scat or wmask are read through
  // value.array.data instead.
  std::array<float, 4> Value(BuiltinBlock block, uint32_t slot) {
    const S_SHADER_PARAM_SLOT& s = manager_->Builtin(block)->Slot(slot);
    return {s.value.f[0], s.value.f[1], s.value.f[2], s.value.f[3]};
  }
  // A vertex program with these constants bound to the built-in blocks and made current.
  void UseVertexProgram(const std::vector<fixtures::ShaderConstant>& constants,
                        const CShaderFile* library = nullptr) {
    // Call this once per test: a second call would overwrite program_, the one list TearDown
    // destroys. A failed ASSERT here leaves this helper and not the calling test.
    const std::vector<uint32_t> code =
        testing::AssembleWithConstants(testing::kMovVertexProgram, constants);
    CDX9HLVertexShader* shader = device_->CreateVertexShader(code.data(), code.size());
    ASSERT_NE(shader, nullptr);
    // The base depends on the library, because the per-draw parameters a library selects take up
    // places too. Base and registration must therefore be given the same library.
    program_ = CShaderBindingList::Create(manager_->VertexRegisterBase(library), shader, &heap_);
    // The local reference is dropped before the check, so it is given back even when the list
    // could not be created. From here on the binding list keeps the shader.
    shader->Release();
    ASSERT_NE(program_, nullptr);
    ASSERT_TRUE(manager_->RegisterVertexProgram(program_, library));
    manager_->SetVertexProgram(program_);
  }

  CShaderStateManager* manager_ = nullptr;
  // Stays null in tests that need no program; otherwise destroyed in TearDown, also after a test
  // has swapped another list into it.
  CShaderBindingList* program_ = nullptr;
  int blocks_ = 0;
};

TEST_F(StateManagerTest, OneManagerServesTheProcess) {
  // The existing manager is returned even though a null heap is passed here: creation arguments
  // matter for the first call alone.
  CShaderStateManager* again = CShaderStateManager::Create(device_, nullptr);
  EXPECT_EQ(again, manager_);
  EXPECT_EQ(CShaderStateManager::Instance(), manager_);
  // The second Create took a reference, so the count goes from 2 to 1 and the fixture's own is
  // left for TearDown.
  EXPECT_EQ(again->Release(), 1);
  // Defaults of creation.
  EXPECT_EQ(Value(BuiltinBlock::Material, material_slot::cDiff),
            (std::array<float, 4>{1, 1, 1, 1}));
  EXPECT_EQ(Value(BuiltinBlock::Material, material_slot::cSpec),
            (std::array<float, 4>{0, 0, 0, 1}));
  EXPECT_EQ(Value(BuiltinBlock::PerDraw, draw_slot::vTimer), (std::array<float, 4>{0, 0, 3600, 0}));
  EXPECT_EQ(manager_->FogMode(), 1u);
  // A bone takes three rows, so row 4 is 3 x 1 + 1, and the second identity row (0, 1, 0, 0) has
  // its 1 in y.
  EXPECT_EQ(manager_->BoneStorage()[4].y, 1.0f);  // bone 1's second row of the identity
  EXPECT_EQ(manager_->Builtin(BuiltinBlock::LightsAndFog)->Slot(light_slot::litDir).storage,
            ParamStorage::Direct);
}

TEST_F(StateManagerTest, SkinInfluencesSetTheLoopCountTheSwitchesAndTheWeightMask) {
  manager_->SetSkinInfluences(3);
  EXPECT_EQ(Draw()->Slot(draw_slot::nBLoop).value.i[0], 3);
  const S_SHADER_PARAM_SLOT& skin = Draw()->Slot(draw_slot::bSkin);
  EXPECT_EQ(skin.value.i[0], 1);
  EXPECT_EQ(skin.value.i[1], 1);
  EXPECT_EQ(skin.value.i[2], 0);
  // The mask is an array slot of two vectors, read here as eight lanes. Three influences set lanes
  // 0 to 2 and leave the other five at 0.
  const auto* mask = static_cast<const float*>(Draw()->Slot(draw_slot::wmask).value.array.data);
  const std::vector<float> lanes(mask, mask + 8);
  EXPECT_EQ(lanes, (std::vector<float>{1, 1, 1, 0, 0, 0, 0, 0}));
}

TEST_F(StateManagerTest, FogConstantsByTypeAndEvaluationMode) {
  struct Case {
    uint32_t type, mode;
    float start, end;
    float x, y;
  };
  // The exponential type is scaled so that fog reaches 5 percent at the end of the range: with
  // start 10 and end 20 the exponent is L x (d - 10) / 10, which is 0 at d = 10 and L at d = 20,
  // where 2^L = 0.05.
  const float L = std::log2(0.05f);
  // x is the factor on the distance d and y the offset. Linear fog from 10 to 20 in mode 0 gives 2
  // - 0.1d, which falls from 1 to 0; mode 1 gives 0.1d - 1, which rises from 0 to 1. A range that
  // is empty or reversed has no usable 1 / (end - start), so the largest float takes its place and
  // the offset overflows to infinity.
  const Case cases[] = {
      {3, 0, 10, 10, -FLT_MAX, INFINITY},  // 100 x the largest float overflows
      {1, 0, 10, 20, -0.1f, 2.0f},
      {2, 0, 10, 20, L * 0.1f, -10 * L * 0.1f},
      {4, 0, 10, 20, 0.1f, -1.0f},
      {1, 1, 10, 20, 0.1f, -1.0f},
      {2, 1, 10, 20, -L * 0.1f, 10 * L * 0.1f},
      {1, 1, 20, 10, FLT_MAX, -INFINITY},  // start past end: the largest float
  };
  for (const Case& c : cases) {
    // The type and mode are set before the record, so SetFog derives the constants for the
    // variation under test. No commit is needed to read them.
    manager_->SetFogType(c.type, c.mode);
    S_FOG fog;
    fog.type = static_cast<int32_t>(c.type);
    fog.start = c.start;
    fog.end = c.end;
    manager_->SetFog(fog);
    const std::array<float, 4> v = Value(BuiltinBlock::LightsAndFog, light_slot::fog);
    EXPECT_FLOAT_EQ(v[0], c.x) << c.type << "/" << c.mode;
    // EXPECT_FLOAT_EQ measures distance in representable steps, and infinity lies one step past
    // FLT_MAX, so it would accept either. The exact comparison tells them apart.
    if (std::isinf(c.y)) {
      EXPECT_EQ(v[1], c.y) << c.type << "/" << c.mode;
    } else {
      EXPECT_FLOAT_EQ(v[1], c.y) << c.type << "/" << c.mode;
    }
  }
  // Without fog in the record a linear variation reads y = 1.
  manager_->SetFogType(1, 1);
  manager_->SetFog(S_FOG{});
  EXPECT_EQ(Value(BuiltinBlock::LightsAndFog, light_slot::fog), (std::array<float, 4>{0, 1, 0, 0}));
}

TEST_F(StateManagerTest, ShadowSamplingModes) {
  manager_->SetShadowSamplingMode(4);
  // The slots are read after this call, which has to follow a change of mode.
  manager_->UpdateShadowSampling();
  EXPECT_EQ(Draw()->Slot(draw_slot::nSSLoop).value.i[0], 4);
  EXPECT_FLOAT_EQ(Value(BuiltinBlock::PerDraw, draw_slot::jitter)[2], 1.0f / 16);
  // A reference into the block, so the checks further down see the values of the later modes
  // without fetching the slot again.
  const S_SHADER_PARAM_SLOT& sm = Draw()->Slot(draw_slot::bSM);
  EXPECT_EQ((std::array<int32_t, 3>{sm.value.i[0], sm.value.i[1], sm.value.i[2]}),
            (std::array<int32_t, 3>{1, 1, 1}));
  manager_->SetShadowSamplingMode(3);
  manager_->UpdateShadowSampling();
  EXPECT_EQ((std::array<int32_t, 3>{sm.value.i[0], sm.value.i[1], sm.value.i[2]}),
            (std::array<int32_t, 3>{1, 0, 1}));
  manager_->SetShadowSamplingMode(0);
  manager_->UpdateShadowSampling();
  EXPECT_EQ(sm.value.i[0], 0);
}

TEST_F(StateManagerTest, MissingLightsArePackedWithDefaultsAndAnUnchangedDrawSendsNothing) {
  // A light is two vectors, first the direction and then the colour.
  Vector4 sun[2] = {{0.1f, 0.2f, 0.3f, 0}, {1, 0.5f, 0.25f, 1}};
  S_SCENE_LIGHT_SET set;
  set.counts[0] = 1;
  set.lights[0] = sun;
  manager_->SetLightSet(&set);
  S_LIGHTING_ENTRY lighting;
  // The shader's lighting entry asks for two directional lights while the scene set holds one, so
  // the packing has to fill the second place itself.
  lighting.counts[0] = 2;
  S_CURRENT_SHADER current;
  current.shader = reinterpret_cast<const CShader*>(&lighting);  // compared, never used
  current.lighting = &lighting;
  manager_->SetCurrentShader(&current);
  // The last two numbers of litDir and litCol make them arrays of two registers: directions land
  // in 10 and 11, colours in 20 and 21.
  UseVertexProgram({Constant("litDir", D3DXREGISTER_SET::D3DXRS_FLOAT4, 10, 2, 2),
                    Constant("litCol", D3DXREGISTER_SET::D3DXRS_FLOAT4, 20, 2, 2),
                    Constant("nDirLit", D3DXREGISTER_SET::D3DXRS_INT4, 0)});
  manager_->CommitAll();
  // A reference to the live register state, so the checks after the second commit read the new
  // values through it.
  const auto& f = State().vs_constants.f;
  EXPECT_EQ(f[10], (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0}));
  // The filler light points along (0, 1, 0) and has a colour of zero, so a shader that loops over
  // two lights gets no contribution from it.
  EXPECT_EQ(f[11], (std::array<float, 4>{0, 1, 0, 0}));
  EXPECT_EQ(f[20], (std::array<float, 4>{1, 0.5f, 0.25f, 1}));
  EXPECT_EQ(f[21], (std::array<float, 4>{0, 0, 0, 0}));

  Log().SetEnabled(true);
  size_t mark = Log().Mark();
  // Setting the program that is already current must not count as a change, or an unchanged draw
  // would send its constants again.
  manager_->SetVertexProgram(program_);
  manager_->CommitAll();
  EXPECT_EQ(Log().CountSince(mark), 0u) << Log().Dump(mark);

  // An extra directional light fills the second entry and counts for the loop.
  Vector4 fill[2] = {{0, 0, -1, 0}, {0.5f, 0.5f, 0.5f, 1}};
  manager_->SetExtraLights(LightKind::Directional, 1, fill);
  // One light from the scene set plus one extra gives 2. The count is right before the commit,
  // since SetExtraLights updates it directly.
  EXPECT_EQ(Draw()->Slot(draw_slot::nDirLit).value.i[0], 2);
  mark = Log().Mark();
  manager_->CommitAll();
  EXPECT_EQ(f[11], (std::array<float, 4>{0, 0, -1, 0}));
  EXPECT_EQ(f[21], (std::array<float, 4>{0.5f, 0.5f, 0.5f, 1}));
  // One float call for the directions and one for the colours. The loop count sits in an integer
  // register, so a call for it would not be part of this number.
  EXPECT_EQ(Log().CountSince(mark, Op::kSetVertexShaderConstantF), 2u) << Log().Dump(mark);
}

TEST_F(StateManagerTest, TheLightLoopModeTakesOneLightOutOfItsKindsCount) {
  // Two lights of two vectors each. Their contents do not matter here, because the test reads
  // nothing but the count.
  Vector4 lights[4] = {};
  S_SCENE_LIGHT_SET set;
  set.counts[0] = 2;
  set.lights[0] = lights;
  manager_->SetLightSet(&set);
  EXPECT_EQ(Draw()->Slot(draw_slot::nDirLit).value.i[0], 2);
  manager_->SetLightLoopMode(1);
  // In mode 1 the range of two lights yields a loop count of 2 - 1 = 1. Going back to mode 0 below
  // restores the 2 without another call of UpdateLights.
  manager_->UpdateLights(LightKind::Directional, 0, 2);
  EXPECT_EQ(Draw()->Slot(draw_slot::nDirLit).value.i[0], 1);
  manager_->SetLightLoopMode(4);  // read as 0: the count comes back
  EXPECT_EQ(Draw()->Slot(draw_slot::nDirLit).value.i[0], 2);
}

TEST_F(StateManagerTest, ColourSourcesPickMaterialColoursOrTheFactor) {
  // The order is diffuse, ambient, specular, emissive, as the expected slots show.
  const Vector4 colours[4] = {
      {0.5f, 0.5f, 0.5f, 1}, {0.2f, 0.2f, 0.2f, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}};
  manager_->SetColorFactor(Vector4{1, 1, 1, 0.5f});
  // The lowest hex digit of the word chooses the source of the diffuse colour and the next one
  // that of the ambient colour. With 1 the material colour is used, multiplied by the factor: the
  // alpha of both becomes 1 x 0.5. The emissive colour keeps its alpha of 1, so the factor does
  // not reach it.
  manager_->ApplyColorSource(0x1111, colours);
  EXPECT_EQ(Value(BuiltinBlock::Material, material_slot::cDiff),
            (std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(Value(BuiltinBlock::Material, material_slot::cAmb),
            (std::array<float, 4>{0.2f, 0.2f, 0.2f, 0.5f}));
  EXPECT_EQ(Value(BuiltinBlock::Material, material_slot::cEmis),
            (std::array<float, 4>{0, 1, 0, 1}));
  EXPECT_EQ(manager_->Builtin(BuiltinBlock::Material)->Slot(material_slot::bSpec).value.i[0], 1);
  // With 2 in the lowest digit the diffuse slot holds the factor itself, not colours[0], and
  // vDiffSrc changes to (1, 1, 0, 0). The two upper digits are now 0, which clears the specular
  // colour including its alpha.
  manager_->ApplyColorSource(0x0022, colours);
  EXPECT_EQ(Value(BuiltinBlock::Material, material_slot::cDiff),
            (std::array<float, 4>{1, 1, 1, 0.5f}));
  EXPECT_EQ(Value(BuiltinBlock::Material, material_slot::vDiffSrc),
            (std::array<float, 4>{1, 1, 0, 0}));
  EXPECT_EQ(Value(BuiltinBlock::Material, material_slot::cSpec),
            (std::array<float, 4>{0, 0, 0, 0}));
}

TEST_F(StateManagerTest, ANewColourFactorRescalesTheColoursTheSourceGaveAtOnce) {
  const Vector4 colours[4] = {{0.5f, 0.5f, 0.5f, 1}, {0.2f, 0.4f, 0.2f, 1}, {}, {}};
  // Diffuse from the colours, ambient from the factor: a factor alone tints both.
  manager_->ApplyColorSource(0x0001, colours);
  // No new ApplyColorSource follows, so the factor must rework the stored colours by itself: 0.5 x
  // (1, 0.5, 0.25) gives (0.5, 0.25, 0.125). Ambient takes the factor as it is, not multiplied by
  // colours[1].
  manager_->SetColorFactor(Vector4{1, 0.5f, 0.25f, 1});
  EXPECT_EQ(Value(BuiltinBlock::Material, material_slot::cDiff),
            (std::array<float, 4>{0.5f, 0.25f, 0.125f, 1}));
  EXPECT_EQ(Value(BuiltinBlock::Material, material_slot::cAmb),
            (std::array<float, 4>{1, 0.5f, 0.25f, 1}));
  // The same source and colours again keep the tinted values; white gives them back.
  manager_->ApplyColorSource(0x0001, colours);
  // Applying the factor a second time would give 0.125 in y instead of 0.25, and forgetting it
  // would give 0.5.
  EXPECT_EQ(Value(BuiltinBlock::Material, material_slot::cDiff),
            (std::array<float, 4>{0.5f, 0.25f, 0.125f, 1}));
  // White can bring back 0.5 only if the untinted colours are kept beside the tinted ones;
  // multiplying the tinted y of 0.25 by 1 would leave it at 0.25.
  manager_->SetColorFactor(Vector4{1, 1, 1, 1});
  EXPECT_EQ(Value(BuiltinBlock::Material, material_slot::cDiff),
            (std::array<float, 4>{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(Value(BuiltinBlock::Material, material_slot::cAmb), (std::array<float, 4>{1, 1, 1, 1}));
  EXPECT_EQ(manager_->ColorFactor().y, 1.0f);
}

TEST_F(StateManagerTest, StageBlendWritesAtMostTheTwentyOneVectorsOfTexBlend) {
  uint16_t modes[16][2] = {};
  for (uint16_t s = 0; s < 16; ++s) {
    // The remainder keeps the mode within the six rows, and the offset of one gives colour and
    // alpha of a stage different rows.
    modes[s][0] = static_cast<uint16_t>(s % 6);
    modes[s][1] = static_cast<uint16_t>((s + 1) % 6);
  }
  manager_->SetStageBlend(16, modes);
  const S_SHADER_PARAM_SLOT& blend = Draw()->Slot(draw_slot::texBlend);
  EXPECT_EQ(blend.firstChanged, 0);
  // Sixteen stages with five values each for colour and alpha need more room than the slot has, so
  // the write stops after 21 vectors and must not run past the array.
  EXPECT_EQ(blend.changedCount, 21);
  const auto* rows = static_cast<const Vector4*>(blend.value.array.data);
  // Stage 1: colour row 1 (1, 0, 0, 0, 0), alpha row 2 (1, 0, 1, 0, 0).
  EXPECT_EQ(rows[0].x, 1.0f);
  // The values begin with stage 1 and alternate between colour and alpha. The third alpha value,
  // the 1 of row 2, is therefore number 2 x 2 + 1 = 5 counted from zero, which is rows[1].y.
  EXPECT_EQ(rows[0].y, 1.0f);
  EXPECT_EQ(rows[0].z, 0.0f);
  EXPECT_EQ(rows[1].y, 1.0f);
  // Unchanged modes write nothing.
  Draw()->ClearChanges();
  manager_->SetStageBlend(16, modes);
  EXPECT_EQ(Draw()->ChangeMask() & (uint64_t{1} << draw_slot::texBlend), 0u);
}

TEST_F(StateManagerTest, ScatteringTermsComeFromTheFogRecordTheSunAndTheAmbient) {
  Vector4 sun[2] = {{0, -1, 0, 0}, {1, 1, 1, 1}};
  S_SCENE_LIGHT_SET set;
  set.counts[0] = 1;
  set.lights[0] = sun;
  set.ambient = Vector4{0.1f, 0.2f, 0.3f, 1};
  set.fog.type = 4;
  set.fog.colour[3] = 0.75f;
  set.fog.intensity = 2;
  const float R[4] = {1, 2, 3, 0.5f}, M[4] = {1, 1, 1, 0.5f};  // scale 0.5, asymmetry 0.5
  std::copy(R, R + 4, set.fog.coefficientsR);
  std::copy(M, M + 4, set.fog.coefficientsM);
  // The record alone is not enough: the manager's fog type must be 4 as well before a commit
  // derives these terms.
  manager_->SetFogType(4, 1);
  manager_->SetLightSet(&set);
  manager_->CommitAll();
  const auto* scat = static_cast<const Vector4*>(Draw()->Slot(draw_slot::Scat).value.array.data);
  // The sum of both coefficient sets per channel: 1 + 1, 2 + 1 and 3 + 1.
  const float S[3] = {2, 3, 4};
  // These are the constant parts of the Rayleigh and Henyey-Greenstein phase functions. With
  // asymmetry g = 0.5 the second one has (1 - g)^2 = 0.25 on top.
  const float kRayleigh = 3.0f / (16.0f * 3.14159265f);
  const float kMie = 0.25f / (4.0f * 3.14159265f);
  const float* v0 = &scat[0].x;
  const float* v2 = &scat[2].x;
  const float* v3 = &scat[3].x;
  for (int i = 0; i < 3; ++i) {
    const float r = 0.5f / S[i];
    // Dividing by ln 2 turns the extinction e^(-S d) into a power of two, 2^(-S d / ln 2). The
    // factor r is the scale 0.5 over the same sum, so for channel 0 it is 0.25.
    EXPECT_NEAR(v0[i], -S[i] / std::log(2.0f), 1e-4f) << i;
    EXPECT_NEAR(v2[i], R[i] * kRayleigh * r, 1e-6f) << i;
    EXPECT_NEAR(v3[i], M[i] * kMie * r, 1e-6f) << i;
  }
  EXPECT_EQ(scat[0].w, 0.75f);
  // Ambient times intensity: 0.1 x 2 and 0.3 x 2.
  EXPECT_NEAR(scat[1].x, 0.2f, 1e-6f);
  EXPECT_NEAR(scat[1].z, 0.6f, 1e-6f);
  // The parts of the phase denominator 1 + g^2 - 2g cos that do not depend on the angle: -2 x 0.5
  // = -1 here and 1 + 0.25 = 1.25 in the next vector.
  EXPECT_EQ(scat[2].w, -1.0f);
  EXPECT_EQ(scat[3].w, 1.25f);
  // Without fog the terms are cleared.
  set.fog.type = 0;
  // SetFog clears the terms at once, without a commit. The last lane goes to 1, which is 1 + g^2
  // with g = 0.
  manager_->SetFog(set.fog);
  EXPECT_EQ(scat[2].x, 0.0f);
  EXPECT_EQ(scat[3].w, 1.0f);
}

TEST_F(StateManagerTest, TheShadowPlaneComesFromTheFourthColumnOfTheViewProjection) {
  const auto* w2p = static_cast<const Matrix44*>(
      manager_->Builtin(BuiltinBlock::Transforms)->Slot(transform_slot::mW2P).value.array.data);
  // The range has length 10, hence the 0.1 below. For a point whose product with the fourth column
  // is w, the plane yields (11 - w) / 10: 1 at the near value 1 and 0 at the far value 11.
  manager_->SetShadowDepthRange(1, 11);
  manager_->UpdateShadowPlane();
  const std::array<float, 4> plane = Value(BuiltinBlock::PerDraw, draw_slot::sdplane);
  EXPECT_FLOAT_EQ(plane[0], -0.1f * w2p->m[0][3]);
  EXPECT_FLOAT_EQ(plane[2], -0.1f * w2p->m[2][3]);
  EXPECT_FLOAT_EQ(plane[3], -0.1f * (w2p->m[3][3] - 11));
  // An empty range would divide by zero. The plane (0, 0, 0, 1) yields 1 for any point instead.
  manager_->SetShadowDepthRange(5, 5);
  manager_->UpdateShadowPlane();
  EXPECT_EQ(Value(BuiltinBlock::PerDraw, draw_slot::sdplane), (std::array<float, 4>{0, 0, 0, 1}));
}

TEST_F(StateManagerTest, AStageCommitSendsOnlyThatStageThroughTheConstantTable) {
  UseVertexProgram({Constant("cDiff", D3DXREGISTER_SET::D3DXRS_FLOAT4, 3)});
  // Sends what is pending since creation, so that the later counts cover the one colour written
  // afterwards.
  manager_->CommitAll();
  manager_->Builtin(BuiltinBlock::Material)
      ->SetVector(material_slot::cDiff, Vector4{0.25f, 0.5f, 0.75f, 1});
  Log().SetEnabled(true);
  size_t mark = Log().Mark();
  manager_->CommitPixelStage();  // no pixel program: nothing is sent
  EXPECT_EQ(Log().CountSince(mark), 0u) << Log().Dump(mark);
  // A second value that differs in x, so the vertex commit has a change to send whatever the pixel
  // commit did with the first.
  manager_->Builtin(BuiltinBlock::Material)
      ->SetVector(material_slot::cDiff, Vector4{0.5f, 0.5f, 0.75f, 1});
  mark = Log().Mark();
  manager_->CommitVertexStage();
  EXPECT_EQ(Log().CountSince(mark, Op::kSetVertexShaderConstantF), 1u);
  EXPECT_EQ(Log().CountSince(mark, Op::kSetPixelShaderConstantF), 0u);
  EXPECT_EQ(State().vs_constants.f[3], (std::array<float, 4>{0.5f, 0.5f, 0.75f, 1}));
}

// A block for the current shader with one single vector in slot 0 and an array of two vectors in
// slot 1, so that both kinds of storage can be watched.
constexpr S_SHADER_PARAM_ENTRY kWatchedEntries[] = {
    {"vOwn", kParamVertex, ShaderParamType::Vector, 0},
    {"vRows", kParamVertex, ShaderParamType::Vector, 2},
};
constexpr S_SHADER_PARAM_DESC kWatchedDesc{nullptr, 0, 2, kWatchedEntries};

// An unchanged commit returns at once, so each way of writing a block the manager commits
// must make the next commit send: built-in blocks, rows written through the bone storage,
// the current shader's own block (also when written while it was not attached, or through
// its extra bytes) and a new program.
TEST_F(StateManagerTest, EveryWritePathMakesTheNextCommitSend) {
  CShaderParamBlock* own = CShaderParamBlock::Create(&heap_, &kWatchedDesc, 2 * sizeof(Vector4));
  ASSERT_NE(own, nullptr);
  // The array's rows lie in the block's extra bytes and go away with it. Writing through this
  // pointer bypasses the block, which is why such a write has to be followed by a mark.
  auto* ownRows = static_cast<Vector4*>(own->ExtraBytes());
  ASSERT_TRUE(own->SetArray(1, ownRows, 2 * sizeof(Vector4)));
  const uint32_t base = manager_->VertexRegisterBase(nullptr);
  // Builds one of two programs that differ only in the register of cDiff. Bone rows go to
  // registers 10 to 15, so row n is in 10 + n; the view projection starts at 20 and the own
  // block's values are at 30 to 32.
  const auto bind = [&](uint16_t diffuse) {
    const std::vector<uint32_t> code = testing::AssembleWithConstants(
        testing::kMovVertexProgram, {Constant("cDiff", D3DXREGISTER_SET::D3DXRS_FLOAT4, diffuse),
                                     Constant("vEye", D3DXREGISTER_SET::D3DXRS_FLOAT4, 5),
                                     Constant("mL2W", D3DXREGISTER_SET::D3DXRS_FLOAT4, 10, 6, 6),
                                     Constant("mW2P", D3DXREGISTER_SET::D3DXRS_FLOAT4, 20, 4),
                                     Constant("vOwn", D3DXREGISTER_SET::D3DXRS_FLOAT4, 30),
                                     Constant("vRows", D3DXREGISTER_SET::D3DXRS_FLOAT4, 31, 2, 2)});
    CDX9HLVertexShader* shader = device_->CreateVertexShader(code.data(), code.size());
    // The own block's two parameters are numbered after the manager's, from base to base + 1, so
    // the list needs room for base + 2.
    CShaderBindingList* list =
        shader ? CShaderBindingList::Create(base + 2, shader, &heap_) : nullptr;
    if (shader) shader->Release();
    // Fatal assertions need a function returning void, so the lambda reports the failure, hands
    // back null and leaves the ASSERT to its caller.
    EXPECT_NE(list, nullptr);
    if (!list) return list;
    EXPECT_TRUE(manager_->RegisterVertexProgram(list, nullptr));
    EXPECT_TRUE(list->ResolveVertexBindings(*own, base, ~uint64_t{0}));
    return list;
  };
  program_ = bind(3);
  CShaderBindingList* moved = bind(4);
  ASSERT_NE(program_, nullptr);
  ASSERT_NE(moved, nullptr);
  manager_->SetExtraBlock(0, own);
  manager_->SetVertexProgram(program_);
  // Brings the registers up to date once. After this a case can pass only through the write it
  // makes itself.
  manager_->CommitAll();

  const auto& f = State().vs_constants.f;
  CShaderParamBlock* transforms = manager_->Builtin(BuiltinBlock::Transforms);
  Vector4* bones = manager_->BoneStorage();
  float next = 1.0f;
  struct Case {
    const char* write;
    uint32_t reg;
    std::function<void(const Vector4&)> act;
  };
  const Case cases[] = {
      {"a material colour", 3,
       [&](const Vector4& v) {
         manager_->Builtin(BuiltinBlock::Material)->SetVector(material_slot::cDiff, v);
       }},
      {"the eye through the block table", 5,
       [&](const Vector4& v) { manager_->SetBlockVector(3, eye_slot::vEye, v); }},
      {"bone rows written in the storage, then uploaded", 13,
       [&](const Vector4& v) {
         // Row 3 is the first row of bone 1. The upload names two bones, which covers all six
         // rows.
         bones[3] = v;
         UploadBoneMatrices(*manager_, 2, bones);
       }},
      {"a bone row written in the storage, then marked", 14,
       [&](const Vector4& v) {
         bones[4] = v;
         transforms->MarkRowsChanged(transform_slot::mL2W, 4, 1);
       }},
      {"a bone row written in the storage, then its range set", 15,
       [&](const Vector4& v) {
         bones[5] = v;
         transforms->SetChangedRows(transform_slot::mL2W, 5, 1);
       }},
      {"a bone row written in the storage, then marked dirty", 10,
       [&](const Vector4& v) {
         bones[0] = v;
         transforms->MarkRangeDirty(transform_slot::mL2W, 0, 1);
       }},
      {"a bone row set", 11,
       [&](const Vector4& v) { transforms->SetVectorArray(transform_slot::mL2W, 1, 1, &v); }},
      {"a bone matrix set", 12,
       [&](const Vector4& v) {
         // The block stores matrices transposed: column 2 of m becomes row 2 of bone 0, which is
         // register 12. The view projection case relies on the same with column 0 and register 20.
         Matrix44 m = IdentityMatrix44();
         m.m[0][2] = v.x;
         m.m[1][2] = v.y;
         m.m[2][2] = v.z;
         m.m[3][2] = v.w;
         transforms->SetWorldMatrix(transform_slot::mL2W, 0, m);
       }},
      {"the view projection", 20,
       [&](const Vector4& v) {
         Matrix44 m = IdentityMatrix44();
         m.m[0][0] = v.x;
         m.m[1][0] = v.y;
         m.m[2][0] = v.z;
         m.m[3][0] = v.w;
         manager_->SetViewProjection(m);
       }},
      {"the current shader's own block", 30, [&](const Vector4& v) { own->SetVector(0, v); }},
      {"the own block's extra bytes, then marked", 32,
       [&](const Vector4& v) {
         ownRows[1] = v;
         own->MarkRowsChanged(1, 1, 1);
       }},
      {"the own block written while detached, then attached again", 30,
       [&](const Vector4& v) {
         // The manager does not hold the block while it is being written, so attaching it again
         // has to be enough to make the commit look at it.
         manager_->SetExtraBlock(0, nullptr);
         own->SetVector(0, v);
         manager_->SetExtraBlock(0, own);
       }},
      {"a program that reads the colour elsewhere", 4,
       [&](const Vector4& v) {
         manager_->Builtin(BuiltinBlock::Material)->SetVector(material_slot::cDiff, v);
         // This commit uses up the colour change by sending it to register 3. After the swap the
         // value is unchanged but belongs in register 4, so the new program alone must cause the
         // sending. The case stands last because the first case expects register 3.
         manager_->CommitAll();
         std::swap(program_, moved);
         manager_->SetVertexProgram(program_);
       }},
  };
  for (const Case& c : cases) {
    // No two cases write the same numbers, the first (1, 1.25, 1.5, 1.75) and the second (2, 2.25,
    // 2.5, 2.75), so a value left from an earlier case cannot pass.
    const Vector4 v{next, next + 0.25f, next + 0.5f, next + 0.75f};
    next += 1.0f;
    c.act(v);
    manager_->CommitAll();
    EXPECT_EQ(f[c.reg], (std::array<float, 4>{v.x, v.y, v.z, v.w})) << c.write;
  }
  // Nothing written: nothing is sent.
  Log().SetEnabled(true);
  const size_t mark = Log().Mark();
  manager_->CommitAll();
  EXPECT_EQ(Log().CountSince(mark), 0u) << Log().Dump(mark);
  // The block is detached before its reference is dropped. After the swap, moved is the program
  // that is no longer current and can be destroyed, while TearDown takes care of the other.
  manager_->SetExtraBlock(0, nullptr);
  own->Release();
  moved->Destroy();
}

// The scattering terms wait for the fog type that reads them, which alone makes the next
// commit derive them.
TEST_F(StateManagerTest, TurningTheFogTypeToScatteringMakesTheNextCommitDeriveTheTerms) {
  Vector4 sun[2] = {{0, -1, 0, 0}, {1, 1, 1, 1}};
  S_SCENE_LIGHT_SET set;
  set.counts[0] = 1;
  set.lights[0] = sun;
  set.fog.type = 4;
  set.fog.colour[3] = 0.75f;
  manager_->SetLightSet(&set);
  manager_->CommitAll();
  const auto* scat = static_cast<const Vector4*>(Draw()->Slot(draw_slot::Scat).value.array.data);
  // The record asks for scattering, but the manager's fog type does not yet, so the first commit
  // leaves the terms at zero. No light or fog setter runs between the two commits.
  EXPECT_EQ(scat[0].w, 0.0f);
  manager_->SetFogType(4, 1);
  manager_->CommitAll();
  EXPECT_EQ(scat[0].w, 0.75f);
}

TEST_F(StateManagerTest, ALibrarySelectsThePerDrawParametersItsProgramsRead) {
  fixtures::ShaderLibraryContent content;
  content.passes = 0;
  content.padding = 4;
  // Two per-draw parameters are selected, which makes the vertex base below grow from 22 to 24.
  content.selection = (uint64_t{1} << draw_slot::nBLoop) | (uint64_t{1} << draw_slot::texIdx);
  const std::vector<uint8_t> bytes = fixtures::WriteShaderLibrary(content);
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
  CShaderFile* library = CShaderFile::Load(stream, &heap_, &heap_);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(manager_->VertexRegisterBase(nullptr), 4u + 7 + 9 + 2);
  EXPECT_EQ(manager_->VertexRegisterBase(library), 4u + 7 + 9 + 2 + 2);
  EXPECT_EQ(manager_->PixelRegisterBase(library), 3u + 7 + 9 + 2 + 1);

  S_CURRENT_SHADER current;
  current.shader = reinterpret_cast<const CShader*>(library);  // compared, never used
  current.library = library;
  manager_->SetCurrentShader(&current);
  EXPECT_EQ(Draw()->Selection(), content.selection);
  UseVertexProgram({Constant("nBLoop", D3DXREGISTER_SET::D3DXRS_INT4, 1),
                    Constant("mWV", D3DXREGISTER_SET::D3DXRS_FLOAT4, 30, 3, 3)},
                   library);
  manager_->SetSkinInfluences(2);
  manager_->CommitAll();
  // A Direct3D 9 loop constant holds the count, the start and the step: two rounds from 0 in steps
  // of 1.
  EXPECT_EQ(State().vs_constants.i[1], (std::array<int32_t, 4>{2, 0, 1, 0}));
  // A parameter is in use when the library selects it and the program reads it. texIdx fails the
  // second condition and mWV the first, which leaves one bit.
  EXPECT_EQ(Draw()->UseMask(), uint64_t{1} << draw_slot::nBLoop);  // mWV is not selected
  // Detached while the library is still alive; with no current shader the selection falls back to
  // empty.
  manager_->SetCurrentShader(nullptr);
  EXPECT_EQ(Draw()->Selection(), 0u);
  library->Release();
}

}  // namespace
}  // namespace obgl
