// The fixed-function effect shader on the recording device: what Begin, SetTechnique,
// EndTechnique and End write, the fog constants and the stencil references of the stencil
// draw.
#include "engine/effect/shader/fixed_func_effect_shader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "engine/effect/fixed_func_effect_renderer.h"
#include "engine/gfx/graphics_device.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl {
namespace {

using namespace gfx9;

// The call log keeps its arguments as 64-bit numbers, so the state has to be converted before it
// is compared with one.
uint64_t Rs(D3DRENDERSTATETYPE state) { return static_cast<uint64_t>(state); }

class FixedFuncEffectShaderTest : public testing::DeviceTest {
 protected:
  // Gives the camera values that differ from an identity, 5 in the view's translation and 2 in the
  // projection's first entry, so the tests can tell that these matrices reached the device. A
  // failed assertion here keeps the test body from running.
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    ASSERT_TRUE(renderer_.CreateResources(device_));
    camera_.viewMatrix.m[0][0] = camera_.viewMatrix.m[1][1] = camera_.viewMatrix.m[2][2] = 1;
    camera_.viewMatrix.m[3][2] = 5;
    camera_.projectionMatrix.m[0][0] = 2;
  }
  // The renderer's resources were created on the device, so they are released before the base
  // class tears the device down.
  void TearDown() override {
    renderer_.ReleaseResources();
    DeviceTest::TearDown();
  }
  // The values written to `state` since `mark`, in order.
  std::vector<uint64_t> Writes(size_t mark, D3DRENDERSTATETYPE state) {
    // Keeping every write, not just the final state, lets a test tell a state written once from
    // one written twice or not at all.
    std::vector<uint64_t> values;
    for (const Call& c : Log().CallsSince(mark))
      if (c.op == Op::kSetRenderState && c.Arg(0) == Rs(state)) values.push_back(c.Arg(1));
    return values;
  }
  // The renderer owns this shader, so its technique, stencil reference and texture stage carry
  // over from one call to the next within a test.
  CDX9FixedFuncEffectShader& Shader() { return renderer_.OwnShader(); }

  CDX9FixedFuncEffectRenderer renderer_;
  S_CAMERA camera_;
};

TEST(FixedFuncEffectFog, DensityReachesNinetyFivePercentAtTheEnd) {
  // Exponential fog lets exp(-density * distance) of the colour through. For 5 percent at distance
  // 100 the density is -ln(0.05) / 100 = 2.9957 / 100.
  EXPECT_NEAR(EffectFogDensity(0, 100), 0.029957323f, 1e-9f);
  // An empty or reversed range has no usable distance to divide by, so the density becomes the
  // largest float instead.
  EXPECT_EQ(EffectFogDensity(10, 10), FLT_MAX);
  EXPECT_EQ(EffectFogDensity(20, 10), FLT_MAX);
  S_EFFECT_FOG fog{0.5f, 1.0f, 0.25f, 1.0f, 1, 0, 1};
  // Channels are scaled by 255 and cut off, not rounded: 0.5 gives 127.5 and so 0x7F, and 0.25
  // gives 63.75 and so 0x3F. Alpha goes in the top byte.
  EXPECT_EQ(EffectFogColour(fog), 0xFF7FFF3Fu);
}

TEST_F(FixedFuncEffectShaderTest, BeginSetsTheFixedStatesTransformsAndTheTableFogOfItsMode) {
  struct Case {
    int32_t mode;
    float start, end;
    DWORD table;
  };
  // Mode 3 is given an empty range to reach the largest density, and mode 5 stands for a number
  // outside the known modes, which turns the table fog off.
  const Case kCases[] = {{1, 10, 90, D3DFOG_LINEAR},
                         {2, 0, 100, D3DFOG_EXP},
                         {3, 10, 10, D3DFOG_EXP2},
                         {0, 0, 100, D3DFOG_NONE},
                         {5, 0, 100, D3DFOG_NONE}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    const S_EFFECT_FOG fog{1.0f, 0.5f, 0.0f, 1.0f, c.mode, c.start, c.end};
    // Marked anew for each case, so writes of the previous Begin and End are not counted.
    const size_t mark = Log().Mark();
    ASSERT_TRUE(Shader().BeginWithFog(renderer_, camera_, &fog, 0));
    // Comparing with a one-element list also demands that the state is written exactly once.
    EXPECT_EQ(Writes(mark, D3DRENDERSTATETYPE::D3DRS_FOGTABLEMODE), std::vector<uint64_t>{c.table});
    EXPECT_EQ(Writes(mark, D3DRENDERSTATETYPE::D3DRS_FOGENABLE),
              std::vector<uint64_t>{c.table != D3DFOG_NONE});
    const std::vector<uint64_t> density = Writes(mark, D3DRENDERSTATETYPE::D3DRS_FOGDENSITY);
    const std::vector<uint64_t> start = Writes(mark, D3DRENDERSTATETYPE::D3DRS_FOGSTART);
    const std::vector<uint64_t> end = Writes(mark, D3DRENDERSTATETYPE::D3DRS_FOGEND);
    // Linear fog takes the two distances as they are, passed as the bits of the floats, and needs
    // no density. The exponential modes are the reverse: one density and no start.
    if (c.mode == 1) {
      EXPECT_EQ(start, std::vector<uint64_t>{FloatBits(10)});
      EXPECT_EQ(end, std::vector<uint64_t>{FloatBits(90)});
      EXPECT_TRUE(density.empty());
    } else if (c.mode == 2 || c.mode == 3) {
      ASSERT_EQ(density.size(), 1u);
      // Render states carry floats as raw bits, so the logged number is turned back into a float
      // before the tolerance is applied.
      const float value = std::bit_cast<float>(static_cast<uint32_t>(density[0]));
      if (c.mode == 2) EXPECT_NEAR(value, 0.029957323f, 1e-9f);
      if (c.mode == 3) EXPECT_EQ(value, FLT_MAX);
      EXPECT_TRUE(start.empty());
    } else if (c.mode == 0) {
      // No fog: neither its colour nor its constants are written.
      EXPECT_TRUE(Writes(mark, D3DRENDERSTATETYPE::D3DRS_FOGCOLOR).empty());
      EXPECT_TRUE(density.empty());
    }
    // An unknown mode such as 5 still gets its fog colour written although fog stays off; only
    // mode 0 skips it. The colour (1, 0.5, 0) gives FF, 7F and 00 behind an opaque alpha.
    if (c.mode != 0)
      EXPECT_EQ(Writes(mark, D3DRENDERSTATETYPE::D3DRS_FOGCOLOR),
                std::vector<uint64_t>{0xFFFF7F00u});
    EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_LIGHTING), 0u);
    EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_TEXTUREFACTOR), 0xFFFFFFFFu);
    EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_VERTEXBLEND), 0u);
    // The comparison is set once here while the test itself stays off; each batch later switches
    // the test by its own alpha byte.
    EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ALPHAFUNC), D3DCMP_GREATEREQUAL);
    EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ALPHATESTENABLE), 0u);
    EXPECT_EQ(State().view.m[3][2], 5.0f);
    EXPECT_EQ(State().projection.m[0][0], 2.0f);
    // The world matrix is reset to the identity, so an earlier draw's transform cannot move the
    // effects.
    EXPECT_EQ(State().world.m[0][0], 1.0f);
    EXPECT_EQ(State().world.m[3][2], 0.0f);
    EXPECT_EQ(device_->GetCurrentVertexDeclaration(), renderer_.DeclarationA());
    // With neither shader bound, Direct3D 9 runs its fixed-function stages, which the texture
    // stage states configure.
    EXPECT_EQ(State().vertex_shader, nullptr);
    EXPECT_EQ(State().pixel_shader, nullptr);
    EXPECT_EQ(Shader().TextureStage(), 0u);
    // Closes the frame so that the next case begins from the state End leaves.
    Shader().EndEffectFrame(renderer_);
  }
}

TEST_F(FixedFuncEffectShaderTest, EndRestoresDeclarationBAndTurnsFogOff) {
  const S_EFFECT_FOG fog{0, 0, 0, 1, 2, 0, 100};
  ASSERT_TRUE(Shader().BeginWithFog(renderer_, camera_, &fog, 0));
  // Makes sure fog was on at first; otherwise the checks after End could pass without End doing
  // anything.
  ASSERT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_FOGENABLE), 1u);
  Shader().EndEffectFrame(renderer_);
  EXPECT_EQ(device_->GetCurrentVertexDeclaration(), renderer_.DeclarationB());
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_FOGENABLE), 0u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_FOGTABLEMODE), D3DFOG_NONE);
}

TEST_F(FixedFuncEffectShaderTest, TechniqueOneWritesExactlyItsStageStates) {
  const S_EFFECT_FOG fog{0, 0, 1, 1, 1, 0, 100};
  ASSERT_TRUE(Shader().BeginWithFog(renderer_, camera_, &fog, 0));
  // Textures on stages 0 and 2 are unbound by the technique.
  device_->SetTexture(0, &renderer_.WhiteTexture()->Record());
  device_->SetTexture(2, &renderer_.WhiteTexture()->Record());
  // Taken after the two textures are bound, so only the technique's own calls are compared.
  const size_t mark = Log().Mark();
  Shader().SetTechnique(renderer_, 1);

  using enum D3DTEXTURESTAGESTATETYPE;
  struct Expected {
    Op op;
    uint64_t a, b, c;
  };
  // Builds one expected stage state call, so the table below reads as stage, state and value.
  auto tss = [](uint64_t stage, D3DTEXTURESTAGESTATETYPE type, uint64_t value) {
    return Expected{Op::kSetTextureStageState, stage, static_cast<uint64_t>(type), value};
  };
  const std::vector<Expected> expected = {
      tss(0, D3DTSS_COLOROP, D3DTOP_ADD),
      tss(0, D3DTSS_COLORARG1, D3DTA_SPECULAR),
      tss(0, D3DTSS_COLORARG2, D3DTA_CURRENT),
      tss(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2),
      tss(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT),
      tss(1, D3DTSS_COLOROP, D3DTOP_MODULATE),
      tss(1, D3DTSS_COLORARG1, D3DTA_TEXTURE),
      tss(1, D3DTSS_COLORARG2, D3DTA_CURRENT),
      tss(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE),
      tss(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE),
      tss(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT),
      tss(1, D3DTSS_TEXCOORDINDEX, 0),
      tss(2, D3DTSS_COLOROP, D3DTOP_DISABLE),
      tss(2, D3DTSS_ALPHAOP, D3DTOP_DISABLE),
      {Op::kSetTexture, 0, 0, 0},
      {Op::kSetTexture, 2, 0, 0},
      {Op::kSetRenderState, Rs(D3DRENDERSTATETYPE::D3DRS_FOGCOLOR), 0xFF0000FFu, 0},
  };
  const auto calls = Log().CallsSince(mark);
  // The count is asserted first: an extra or missing call fails here with a dump, and the loop
  // below can index both lists by the same number. Since the lists are compared in step, the order
  // of the calls matters too.
  ASSERT_EQ(calls.size(), expected.size()) << Log().Dump(mark);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(calls[i].op, expected[i].op) << i;
    EXPECT_EQ(calls[i].Arg(0), expected[i].a) << i;
    EXPECT_EQ(calls[i].Arg(1), expected[i].b) << i;
    // Only stage state calls have a third value to compare; in the texture and render state rows
    // it is a filler.
    if (expected[i].op == Op::kSetTextureStageState) EXPECT_EQ(calls[i].Arg(2), expected[i].c) << i;
  }
  // Stage 0 adds the specular colour and stage 1 samples the texture, so batches have to bind
  // their texture to stage 1 with this technique.
  EXPECT_EQ(Shader().TextureStage(), 1u);
  EXPECT_TRUE(Shader().HasDrawRoutine());
}

TEST_F(FixedFuncEffectShaderTest, TechniquesSetTheirCombinersAndFogColour) {
  const S_EFFECT_FOG fog{1, 1, 1, 1, 2, 0, 100};
  ASSERT_TRUE(Shader().BeginWithFog(renderer_, camera_, &fog, 0));
  struct Case {
    uint32_t technique;
    DWORD colourOp;
    DWORD fogColour;
    bool draws;
  };
  // Techniques 7 and 8 replace the white fog colour with zero. They alternate with 0 and 6, so the
  // colour has to be written again by each technique and cannot be left over from the one before.
  const Case kCases[] = {
      {0, D3DTOP_MODULATE, 0xFFFFFFFF, true}, {7, D3DTOP_MODULATE, 0, true},
      {6, D3DTOP_LERP, 0xFFFFFFFF, true},     {8, D3DTOP_LERP, 0, true},
      {3, D3DTOP_LERP, 0xFFFFFFFF, false},    {9, D3DTOP_LERP, 0xFFFFFFFF, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.technique);
    Shader().SetTechnique(renderer_, c.technique);
    EXPECT_EQ(State().Stage(0, D3DTEXTURESTAGESTATETYPE::D3DTSS_COLOROP), c.colourOp);
    EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_FOGCOLOR), c.fogColour);
    EXPECT_EQ(Shader().HasDrawRoutine(), c.draws);
    // Techniques 3 and 9 set a combiner and fog colour but have no draw routine, so their other
    // stages are not checked.
    if (!c.draws) continue;
    EXPECT_EQ(State().Stage(1, D3DTEXTURESTAGESTATETYPE::D3DTSS_COLOROP), D3DTOP_DISABLE);
    // Argument 0 is the weight: the result is current * factor + (1 - current) * texture. With the
    // white factor set by Begin, a current colour of 0 leaves the texture as it is and 1 gives
    // white.
    if (c.colourOp == D3DTOP_LERP) {
      EXPECT_EQ(State().Stage(0, D3DTEXTURESTAGESTATETYPE::D3DTSS_COLORARG0), D3DTA_CURRENT);
      EXPECT_EQ(State().Stage(0, D3DTEXTURESTAGESTATETYPE::D3DTSS_COLORARG1), D3DTA_TFACTOR);
      EXPECT_EQ(State().Stage(0, D3DTEXTURESTAGESTATETYPE::D3DTSS_COLORARG2), D3DTA_TEXTURE);
    }
  }
  // The effect interface's state numbers: general-form numbers draw, meshes and the
  // distorting numbers do not.
  EXPECT_EQ(FixedFuncTechniqueOfState(0), 0u);
  // 0 and 43 both lead to technique 0, while 23 and the neighbouring 44 have no technique.
  EXPECT_EQ(FixedFuncTechniqueOfState(43), 0u);
  EXPECT_EQ(FixedFuncTechniqueOfState(23), kFixedFuncTechniqueNone);
  EXPECT_EQ(FixedFuncTechniqueOfState(44), kFixedFuncTechniqueNone);
}

TEST_F(FixedFuncEffectShaderTest, StencilDrawsStartAtTheLowestBitOfEachRunAndStepWithinTheMask) {
  // Each run of set bits gives its lowest bit, the same as mask & ~(mask << 1). 0b0110 has one run
  // and gives 0b0010; 0b1101 has runs at bit 0 and at bits 2 to 3 and gives 0b0101.
  EXPECT_EQ(FirstStencilReference(0b0110), 0b0010u);
  EXPECT_EQ(FirstStencilReference(0b1101), 0b0101u);
  // A null fog is accepted. The last argument is the stencil mask, from which Begin already sets
  // the first reference.
  ASSERT_TRUE(Shader().BeginWithFog(renderer_, camera_, nullptr, 0b0110));
  EXPECT_EQ(Shader().StencilReference(), 0b0010u);
  Shader().SetTechnique(renderer_, 0);

  S_EFFECT_BATCH batch;
  batch.word0 = PackEffectBatchWord0(4, 1, 1, 0, 4);
  const size_t mark = Log().Mark();
  // The reference moves on with each batch but stays inside the mask: 2 + 2 = 4, 4 + 2 = 6, and
  // then 8 has no bit in the mask, so it starts again at 2 instead of using zero.
  for (int i = 0; i < 4; ++i) Shader().DrawBatch(renderer_, batch);
  // References 2, 4, 6 (the mask itself), then back to 2.
  EXPECT_EQ(Writes(mark, D3DRENDERSTATETYPE::D3DRS_STENCILREF),
            (std::vector<uint64_t>{2, 4, 6, 2}));
  // A pixel passes where the masked stencil differs from the reference, and passing writes the
  // reference. Overlapping triangles of one batch therefore cover a pixel once, while the next
  // batch has another reference and can draw over it.
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_STENCILFUNC), D3DCMP_NOTEQUAL);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_STENCILMASK), 0b0110u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_STENCILPASS), 3u);  // replace
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_STENCILENABLE), 1u);
  EXPECT_EQ(Log().CountSince(mark, Op::kDrawPrimitive), 4u);

  // Both the test and the pass operation are put back, so draws after the technique neither read
  // nor change the stencil.
  Shader().EndTechnique(renderer_);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_STENCILENABLE), 0u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_STENCILPASS), 1u);  // keep
  Shader().EndEffectFrame(renderer_);
}

TEST_F(FixedFuncEffectShaderTest, StripStencilModesMarkThenDrawEveryQuad) {
  // A mask of one bit leaves 1 as the only reference, so it is still 1 after the draw.
  ASSERT_TRUE(Shader().BeginWithFog(renderer_, camera_, nullptr, 1));
  Shader().SetTechnique(renderer_, 0);
  S_EFFECT_BATCH batch;
  batch.word0 = PackEffectBatchWord0(4, 1, 2, 0, 8);  // a strip of three quads
  // The first vertex of the batch, from which the start of each quad is counted.
  batch.word1 = 10;
  const size_t mark = Log().Mark();
  Shader().DrawBatch(renderer_, batch);
  std::vector<uint64_t> starts;
  for (const Call& c : Log().CallsSince(mark))
    if (c.op == Op::kDrawPrimitive) starts.push_back(c.Arg(1));
  // Neighbouring quads of a strip share two vertices, so each starts two after the last. Each is
  // drawn twice in a row, once to mark the stencil and once for its colour, before the next quad
  // begins.
  EXPECT_EQ(starts, (std::vector<uint64_t>{10, 10, 12, 12, 14, 14}));
  // The second draw of a quad comes last and passes only where the first one left the reference.
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_STENCILFUNC), D3DCMP_EQUAL);
  EXPECT_EQ(Shader().StencilReference(), 1u);
  Shader().EndEffectFrame(renderer_);
}

TEST_F(FixedFuncEffectShaderTest, ABatchBindsItsListTextureOrTheWhiteOneAndTestsAlphaByItsByte) {
  ASSERT_TRUE(Shader().BeginWithFog(renderer_, camera_, nullptr, 0));
  Shader().SetTechnique(renderer_, 0);
  S_EFFECT_BATCH batch;
  batch.word0 = PackEffectBatchWord0(4, 0, 0, 5, 4);  // texture index 5 of no list
  batch.alphaRef = 0;
  Shader().DrawBatch(renderer_, batch);
  // The batch has no texture list to look index 5 up in, so the white texture takes its place and
  // the draw still has something to sample.
  EXPECT_EQ(State().textures[0],
            static_cast<IDirect3DBaseTexture9*>(renderer_.WhiteTexture()->Record().texture));
  // With the greater-or-equal comparison a reference of 0 would let every pixel through, so the
  // test is left off; 12 switches it on below.
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ALPHATESTENABLE), 0u);
  batch.alphaRef = 12;
  Shader().DrawBatch(renderer_, batch);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ALPHATESTENABLE), 1u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ALPHAREF), 12u);
  Shader().EndEffectFrame(renderer_);
}

}  // namespace
}  // namespace obgl
