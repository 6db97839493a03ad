// The shell fur shader: its open-ended pass loop with and without the "Dir" accessory's
// direction and base passes, the ring of direction maps, each shell's colours and offset,
// and the device states a draw changes and restores.
#include "engine/shaders/model/fur_shader.h"

#include <gtest/gtest.h>

#include "engine/gfx/graphics_device.h"
#include "engine/shaders/model/fur_accessories.h"
#include "fixtures/shader/model_shader_libraries_fur.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

using fixtures::FurLibraryOptions;

Vector4 FurSlotValue(const CShaderParamBlock& block, uint32_t slot) {
  const float* f = block.Slot(slot).value.f;
  return Vector4{f[0], f[1], f[2], f[3]};
}

// Compares by component with a small tolerance, because the shells' values come out of blends in
// floating point. The label tells which slot or step failed.
void ExpectFurVector(const Vector4& got, const Vector4& expected, const char* what) {
  EXPECT_NEAR(got.x, expected.x, 1e-6f) << what;
  EXPECT_NEAR(got.y, expected.y, 1e-6f) << what;
  EXPECT_NEAR(got.z, expected.z, 1e-6f) << what;
  EXPECT_NEAR(got.w, expected.w, 1e-6f) << what;
}

// The process-wide cutoff goes back to off whatever a test does.
struct FurCutoffScope {
  // The cutoff is static state shared by all fur shaders in the process. Resetting it in the
  // destructor also covers a test that returns early from a failed ASSERT, which would otherwise
  // change the depth writes seen by later tests.
  explicit FurCutoffScope(float cutoff) { CFurUtilShader::SetFurDepthCutoff(cutoff); }
  ~FurCutoffScope() { CFurUtilShader::SetFurDepthCutoff(0.0f); }
};

// Tests build a fur shader from library options, hand it a ring of textures where a direction pass
// needs one, and run DrawPasses with a callback that inspects the state inside each pass. The
// fixture owns one reference to the ring, while each test releases its own shader.
class FurShaderTest : public testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    // As in the game, nothing but tests registers the fur creators.
    CFurDirectionMapAccessoryCreator::RegisterInstance();
    CFurEnableBlendColorAccessoryCreator::RegisterInstance();
  }
  void TearDown() override {
    // The ring was created from device_ and heap_, so its reference is given back before the base
    // fixture's TearDown runs.
    if (ring_) ring_->Release();
    ShaderTest::TearDown();
  }
  // Returns nullptr when the stream does not open and also when the create function rejects the
  // library. The test of the "Dir" options relies on the second case.
  CFurUtilShader* MakeFur(const FurLibraryOptions& options = {}) {
    bytes_ = fixtures::WriteShaderLibrary(fixtures::FurUtilShaderLibrary(options));
    CByteArrayInputStream stream;
    if (!stream.Open(bytes_.data(), 0, static_cast<uint32_t>(bytes_.size()))) return nullptr;
    return static_cast<CFurUtilShader*>(CreateFurUtilShader(stream, Args(), &heap_));
  }
  CFurUtilShader* MakeDirectional(bool drawBase = true) {
    FurLibraryOptions options;
    options.direction = true;
    options.drawBase = drawBase ? 1 : 0;
    return MakeFur(options);
  }
  // Call this at most once per test: a second call would overwrite ring_ and the first array's
  // reference would be lost.
  void MakeRing(uint32_t count = 3) {
    ring_ = CTextureArray::Create(device_, count, 8, 8, 1, 1, 0, 0, &heap_);
    ASSERT_NE(ring_, nullptr);
  }
  void SetLayers(CShader& shader, int32_t layers) {
    ASSERT_TRUE(shader.SetParamByName("nLayer", ShaderParamType::Int, 1, &layers));
  }
  // Passes the address of x as four consecutive floats, which relies on Vector4 laying out x, y, z
  // and w next to each other.
  void SetVector(CShader& shader, const char* name, Vector4 v) {
    ASSERT_TRUE(shader.SetParamByName(name, ShaderParamType::Vector, 1, &v.x));
  }
  void SetMaterial(uint32_t slot, const Vector4& v) {
    manager_->Builtin(BuiltinBlock::Material)->SetVector(slot, v);
  }
  // The program pass whose programs the manager holds.
  int32_t CurrentProgramPass(const CShader& shader) const {
    for (uint32_t p = 0; p < 3; ++p)
      if (manager_->VertexProgram() == shader.GetVertexProgram(p)) return static_cast<int32_t>(p);
    return -1;
  }
  // Yields nullptr when the shader reports the stage as unchanged, so a null result means that no
  // texture was set here or that the stage was left alone.
  const S_DX9_GD_TEX_RECORD* RingStageTexture(const CShader& shader) const {
    bool unchanged = false;
    const S_DX9_GD_TEX_RECORD* texture =
        shader.GetSamplerTexture(static_cast<uint32_t>(fixtures::kFurRingStage), &unchanged);
    return unchanged ? nullptr : texture;
  }
  // Passes from `first` on until BeginPass fails: each pass's program pass; the loop runs
  // commit, EndPass; `each` sees the shader inside every pass.
  template <class Each>
  std::vector<int32_t> DrawPasses(CFurUtilShader& shader, Each each) {
    std::vector<int32_t> programPasses;
    EXPECT_TRUE(shader.Begin());
    EXPECT_EQ(shader.GetPassCount(), kFurPassCount);
    // BeginPass ends the loop. The bound of 64 merely stops a shader that never refuses an index;
    // the longest draw expected in these tests has 14 passes.
    for (int32_t i = 0; i < 64 && shader.BeginPass(i); ++i) {
      programPasses.push_back(CurrentProgramPass(shader));
      shader.CommitChanges();
      each(i);
      shader.EndPass();
    }
    shader.EndPasses();
    return programPasses;
  }
  std::vector<int32_t> DrawPasses(CFurUtilShader& shader) {
    return DrawPasses(shader, [](int32_t) {});
  }

  CTextureArray* ring_ = nullptr;
};

TEST_F(FurShaderTest, WithoutAccessoriesTwelveShellsDrawWithProgramPassZero) {
  CFurUtilShader* shader = MakeFur();
  ASSERT_NE(shader, nullptr);
  EXPECT_TRUE(shader->IsLayered());
  EXPECT_TRUE(shader->GetFlags() & shader_flag::kMultiPass);
  EXPECT_EQ(shader->FindAccessory("Dir"), nullptr);
  EXPECT_EQ(shader->GetDirectionPass(), -1);
  EXPECT_EQ(shader->GetBasePass(), -1);
  EXPECT_EQ(shader->GetFirstShellPass(), 0);
  // Twelve entries, each 0: twelve shells were drawn and all of them with program pass 0.
  EXPECT_EQ(DrawPasses(*shader), std::vector<int32_t>(12, 0));
  EXPECT_FALSE(shader->BeginPass(12));
  shader->Release();
}

TEST_F(FurShaderTest, TheLayerCountStaysOnTheProcessorSide) {
  CFurUtilShader* shader = MakeFur();
  ASSERT_NE(shader, nullptr);
  SetLayers(*shader, 3);
  // The change mask has 64 bits, so the one is widened before the shift; an int would not reach
  // the higher slots.
  const uint64_t bit = uint64_t{1} << fur_slot::nLayer;
  EXPECT_TRUE(shader->GetOwnBlock()->ChangeMask() & bit);
  ASSERT_TRUE(shader->Begin());
  shader->GetPassCount();
  // The changed mark is gone before any pass has been committed, so the layer count is not left
  // waiting for an upload. The value itself remains, as the three passes of the next draw show.
  EXPECT_FALSE(shader->GetOwnBlock()->ChangeMask() & bit);
  shader->EndPasses();
  EXPECT_EQ(DrawPasses(*shader).size(), 3u);
  shader->Release();
}

TEST_F(FurShaderTest, DirectionMapAndBaseDrawIntoTheRingThenTheBaseThenTwelveShells) {
  CFurUtilShader* shader = MakeDirectional();
  ASSERT_NE(shader, nullptr);
  EXPECT_NE(shader->FindAccessory("Dir"), nullptr);
  EXPECT_EQ(shader->GetDirectionPass(), 0);
  EXPECT_EQ(shader->GetBasePass(), 1);
  EXPECT_EQ(shader->GetFirstShellPass(), 2);
  MakeRing();
  shader->SetRingTexture(ring_);
  // One reference belongs to the fixture and one to the shader, which gives its own back in
  // EndPasses.
  EXPECT_EQ(ring_->GetRefCount(), 2);
  CDX9Surface* backBuffer = device_->CurrentRenderSurface();
  const int32_t depth = device_->RenderTargetStackDepth();
  std::vector<int32_t> expected = {0, 1};
  expected.insert(expected.end(), 12, 2);
  const std::vector<int32_t> passes = DrawPasses(*shader, [&](int32_t i) {
    if (i == 0) {
      // The ring stepped back from 0 to 2 and renders there; the map two ahead of the
      // origin, (1 + 1) mod 3, is sampled.
      EXPECT_EQ(ring_->GetRingPosition(), 2);
      EXPECT_EQ(device_->CurrentRenderSurface(), ring_->Texture(2)->LevelSurface(0));
      EXPECT_EQ(device_->RenderTargetStackDepth(), depth + 1);
      EXPECT_EQ(RingStageTexture(*shader), &ring_->Texture(2)->Record());
    } else {
      // From pass 1 on the old surface is current again, because the EndPass of pass 0 popped the
      // ring's target.
      EXPECT_EQ(device_->CurrentRenderSurface(), backBuffer) << i;
      if (i >= 2) {
        // The shells sample another texture of the ring than Texture(2), which pass 0 has just
        // rendered to.
        EXPECT_EQ(RingStageTexture(*shader), &ring_->Texture(1)->Record()) << i;
      }
    }
  });
  EXPECT_EQ(passes, expected);
  EXPECT_EQ(device_->RenderTargetStackDepth(), depth);
  // EndPasses dropped the ring: the owner sets it before every draw.
  EXPECT_EQ(shader->GetRingTexture(), nullptr);
  EXPECT_EQ(ring_->GetRefCount(), 1);
  shader->Release();
}

// Type 2 adds a direction pass and type 1 does not; any drawBase other than 0 adds a base pass, as
// the 3 shows. The first shell index is the number of passes before it, and -1 marks a pass that
// does not exist. Leaving out either option makes creation fail, so the zeros in the last two rows
// are not compared.
TEST_F(FurShaderTest, TheDirOptionsLayOutThePasses) {
  struct Case {
    std::optional<int32_t> type, drawBase;
    bool created;
    int32_t direction, base, firstShell;
  } const cases[] = {
      {2, 1, true, 0, 1, 2},
      {2, 0, true, 0, -1, 1},
      {1, 1, true, -1, 0, 1},
      {1, 0, true, -1, -1, 0},
      {2, 3, true, 0, 1, 2},
      {std::nullopt, 1, false, 0, 0, 0},
      {2, std::nullopt, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    FurLibraryOptions options;
    options.direction = true;
    options.type = c.type;
    options.drawBase = c.drawBase;
    CFurUtilShader* shader = MakeFur(options);
    EXPECT_EQ(shader != nullptr, c.created)
        << c.type.value_or(-1) << " " << c.drawBase.value_or(-1);
    if (!shader) continue;
    EXPECT_EQ(shader->GetDirectionPass(), c.direction);
    EXPECT_EQ(shader->GetBasePass(), c.base);
    EXPECT_EQ(shader->GetFirstShellPass(), c.firstShell);
    shader->Release();
  }
}

TEST_F(FurShaderTest, TheRingStaysOnItsCurrentTargetAndOtherwiseStepsBack) {
  CFurUtilShader* shader = MakeDirectional();
  ASSERT_NE(shader, nullptr);
  MakeRing(3);
  const int32_t depth = device_->RenderTargetStackDepth();
  // The ring starts at 0 and each draw steps it back by one with wrap-around: 0 to 2, then 1, then
  // 0. It is set again in each round because EndPasses releases it.
  for (int32_t expected : {2, 1, 0}) {
    shader->SetRingTexture(ring_);
    ASSERT_TRUE(shader->Begin());
    shader->GetPassCount();
    ASSERT_TRUE(shader->BeginPass(0));
    // The commit finds the ring on its target and leaves it there.
    shader->CommitChanges();
    EXPECT_EQ(ring_->GetRingPosition(), expected);
    EXPECT_EQ(device_->RenderTargetStackDepth(), depth + 1);
    shader->EndPass();
    shader->EndPasses();
  }
  // The ring's texture already the render target: no step, no push.
  CDX9Surface* surface = ring_->RingTexture()->LevelSurface(0);
  // The test pushes the target itself, which accounts for the depth + 1 expected below. BeginPass
  // must not add another level, and the EndPass after it removes the level pushed here.
  ASSERT_TRUE(device_->PushColorTargets(&surface, 1, true));
  shader->SetRingTexture(ring_);
  ASSERT_TRUE(shader->Begin());
  shader->GetPassCount();
  ASSERT_TRUE(shader->BeginPass(0));
  EXPECT_EQ(ring_->GetRingPosition(), 0);
  EXPECT_EQ(device_->RenderTargetStackDepth(), depth + 1);
  shader->EndPass();  // pops the target the ring renders to
  shader->EndPasses();
  EXPECT_EQ(device_->RenderTargetStackDepth(), depth);
  shader->Release();
}

TEST_F(FurShaderTest, ADirectionPassWithoutARingDrawsNothing) {
  CFurUtilShader* shader = MakeDirectional();
  ASSERT_NE(shader, nullptr);
  // The failure of pass 0 ends the whole loop, so the base and the shells are not drawn either.
  EXPECT_TRUE(DrawPasses(*shader).empty());
  // Nothing was saved, so nothing is restored.
  EXPECT_FALSE(device_->GetAlphaBlendEnable(0));
  EXPECT_EQ(device_->GetZWriteEnable(), 1);
  shader->Release();
}

TEST_F(FurShaderTest, ASingleLayerHoldsTheTipColoursAndTheFullOffset) {
  CFurUtilShader* shader = MakeFur();
  ASSERT_NE(shader, nullptr);
  // With one layer the only shell has t = (0 + 1) / 1 = 1. The diffuse and ambient material
  // colours set below then have no weight, while the specular colour passes through unchanged.
  SetLayers(*shader, 1);
  SetMaterial(material_slot::cDiff, Vector4{0.2f, 0.4f, 0.6f, 0.8f});
  SetMaterial(material_slot::cAmb, Vector4{0.1f, 0.1f, 0.1f, 0.1f});
  SetMaterial(material_slot::cSpec, Vector4{0.5f, 0.25f, 1.0f, 0.75f});
  EXPECT_EQ(DrawPasses(*shader).size(), 1u);
  // Read after the draw has ended: the shader's own block still holds what the last shell wrote.
  const CShaderParamBlock& own = *shader->GetOwnBlock();
  ExpectFurVector(FurSlotValue(own, fur_slot::curDif), Vector4{1, 1, 1, 0}, "curDif");
  ExpectFurVector(FurSlotValue(own, fur_slot::curAmb), Vector4{1, 1, 1, 1}, "curAmb");
  ExpectFurVector(FurSlotValue(own, fur_slot::curSpc), Vector4{0.5f, 0.25f, 1.0f, 0.75f}, "curSpc");
  // s = -(D.z + D.w) L for the default direction (0.405105, 0.868689, 1, 0.4) and L = 1.
  const float s = -1.4f;
  ExpectFurVector(FurSlotValue(own, fur_slot::vOfSc), Vector4{0.405105f * s, 0.868689f * s, 1, 1},
                  "vOfSc");
  shader->Release();
}

TEST_F(FurShaderTest, ShellsBlendFromTheMaterialToTheTipAndTintWithBlendColor) {
  struct Case {
    bool blendColor;
    Vector4 expected;  // curDif of shell 1 of 2 (t = 1) with a tint of 0.5
  } const cases[] = {{false, {1, 1, 1, 0}}, {true, {0.5f, 0.5f, 0.5f, 0}}};
  for (const Case& c : cases) {
    FurLibraryOptions options;
    options.blendColor = c.blendColor;
    CFurUtilShader* shader = MakeFur(options);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->IsBlendColorOn(), c.blendColor);
    // Set in both cases, so the first one also shows that the factor is ignored in a library
    // without the blend colour option.
    manager_->SetColorFactor(Vector4{0.5f, 0.5f, 0.5f, 1});
    SetLayers(*shader, 2);
    const float flat[2] = {0, 0};
    ASSERT_TRUE(shader->SetParamByName("RoC", ShaderParamType::Float2, 1, flat));
    SetMaterial(material_slot::cDiff, Vector4{0, 0.2f, 0.4f, 1});
    std::vector<Vector4> colours;
    DrawPasses(*shader, [&](int32_t) {
      colours.push_back(FurSlotValue(*shader->GetOwnBlock(), fur_slot::curDif));
    });
    ASSERT_EQ(colours.size(), 2u);
    const Vector4& tip = c.expected;
    // Shell 0 of 2 has t = 0.5, the average of material and tip. Without the tint that is (0.5,
    // 0.6, 0.7, 0.5), with it (0.25, 0.35, 0.45, 0.5). The tint scales the tip colour and leaves
    // the material's end alone.
    ExpectFurVector(colours[0], Vector4{tip.x / 2, (0.2f + tip.y) / 2, (0.4f + tip.z) / 2, 0.5f},
                    "t 0.5");
    ExpectFurVector(colours[1], tip, "t 1");
    // The factor belongs to the manager, which outlives this shader, so it goes back to ones
    // before the next case.
    manager_->SetColorFactor(Vector4{1, 1, 1, 1});
    shader->Release();
  }
}

TEST_F(FurShaderTest, TheLayerIndexIsTheCallersPassIndex) {
  CFurUtilShader* shader = MakeDirectional();
  ASSERT_NE(shader, nullptr);
  MakeRing();
  shader->SetRingTexture(ring_);
  std::vector<float> heights;
  DrawPasses(*shader, [&](int32_t i) {
    if (i >= 2) heights.push_back(FurSlotValue(*shader->GetOwnBlock(), fur_slot::vOfSc).z);
  });
  ASSERT_EQ(heights.size(), 12u);
  // The first shell is pass 2: t = (2 + 1) / 12 with L = 1.
  EXPECT_FLOAT_EQ(heights.front(), 3.0f / 12);
  // The last shell is pass 13, hence 14 / 12. The index is not counted from the first shell, and
  // the height is not limited to 1.
  EXPECT_FLOAT_EQ(heights.back(), 14.0f / 12);
  shader->Release();
}

TEST_F(FurShaderTest, TheCutoffKeepsThinShellsOutOfDepthAndStencilAndEndPassesRestores) {
  // Declared before everything else, so the cutoff is reset last, after the shader has been
  // released.
  const FurCutoffScope cutoff(0.5f);
  CFurUtilShader* shader = MakeFur();
  ASSERT_NE(shader, nullptr);
  SetLayers(*shader, 5);
  const float flat[2] = {0, 0};
  ASSERT_TRUE(shader->SetParamByName("RoC", ShaderParamType::Float2, 1, flat));
  // The first colour's alpha runs from the material's 0 to "EndDif"'s 1: t of the shell.
  SetMaterial(material_slot::cDiff, Vector4{1, 1, 1, 0});
  SetVector(*shader, "EndDif", Vector4{1, 1, 1, 1});
  // A mask that is neither all ones nor 0, so a restored value can be told from a default and from
  // the 0 that thin shells use.
  device_->SetStencilWriteMask(0xF0);
  struct Seen {
    float alpha;
    uint8_t zWrite;
    uint32_t stencil;
    bool blend;
  };
  std::vector<Seen> seen;
  DrawPasses(*shader, [&](int32_t) {
    seen.push_back({FurSlotValue(*shader->GetOwnBlock(), fur_slot::curDif).w,
                    device_->GetZWriteEnable(), device_->GetStencilWriteMask(),
                    device_->GetAlphaBlendEnable(0)});
  });
  ASSERT_EQ(seen.size(), 5u);
  for (uint32_t i = 0; i < 5; ++i) {
    // Five shells have alpha 0.2, 0.4, 0.6, 0.8 and 1. With the cutoff at 0.5 the first two write
    // neither depth nor stencil and the other three write both. Blending stays on for all five.
    const bool thick = seen[i].alpha >= 0.5f;
    EXPECT_EQ(seen[i].zWrite, thick ? 1 : 0) << i;
    EXPECT_EQ(seen[i].stencil, thick ? 0xF0u : 0u) << i;
    EXPECT_TRUE(seen[i].blend) << i;
  }
  EXPECT_FLOAT_EQ(seen[1].alpha, 0.4f);
  // EndPasses has to put back all three states, since the next thing drawn on this device would
  // inherit them.
  EXPECT_FALSE(device_->GetAlphaBlendEnable(0));
  EXPECT_EQ(device_->GetZWriteEnable(), 1);
  EXPECT_EQ(device_->GetStencilWriteMask(), 0xF0u);
  shader->Release();
}

// Depends on the cutoff being 0, which holds as long as tests that change it go through
// FurCutoffScope.
TEST_F(FurShaderTest, WithoutTheCutoffEveryShellKeepsDepthWrites) {
  CFurUtilShader* shader = MakeFur();
  ASSERT_NE(shader, nullptr);
  SetLayers(*shader, 3);
  std::vector<uint8_t> writes;
  DrawPasses(*shader, [&](int32_t) { writes.push_back(device_->GetZWriteEnable()); });
  EXPECT_EQ(writes, std::vector<uint8_t>(3, 1));
  shader->Release();
}

}  // namespace
}  // namespace obgl
