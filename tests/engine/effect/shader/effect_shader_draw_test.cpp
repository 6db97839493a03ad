// The programmable effect shaders behind the effect shader interface, on the recording
// device: depth constants, the stencil references of a frame, the state numbers that draw
// nothing, both-face mesh batches and the depth shader's passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/effect/effect_mesh_file.h"
#include "engine/effect/fixed_func_effect_renderer.h"
#include "engine/effect/shader/effect_shader.h"
#include "engine/scene/scene_context.h"
#include "fixtures/effect/me1g_writer.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace obgl {
namespace {

using namespace gfx9;

// Kind 7 holds linear depth, so near 1 and far 1001 give a span of 1000 in x and about 1/1001 in
// w. Kind 5 spreads the depth over two channels, which is why its span comes in two parts, one for
// each channel, the second 256 times smaller than the first.
TEST(EffectDepthConstant, FormatKindsTurnStoredDepthIntoViewDepth) {
  const Vector4 linear = EffectDepthConstant(7, 1, 1001, nullptr);
  EXPECT_FLOAT_EQ(linear.x, 1000.0f);
  EXPECT_EQ(linear.y, 0.0f);
  EXPECT_EQ(linear.z, 0.0f);
  EXPECT_NEAR(linear.w, 0.000999f, 1e-6f);
  const Vector4 spread = EffectDepthConstant(5, 1, 1001, nullptr);
  EXPECT_FLOAT_EQ(spread.x, 1000.0f * 255 / 256);
  EXPECT_FLOAT_EQ(spread.y, 1000.0f * 255 / 65536);
  // Reciprocal depth: 1/f - 1/n and 1/n.
  const Vector4 reciprocal = EffectDepthConstant(3, 2, 10, nullptr);
  // With near 2 and far 10, x is 0.1 - 0.5 = -0.4 and w is 0.5. A stored 0 then gives 0.5, the
  // reciprocal of the near distance, and a stored 1 gives 0.1, the reciprocal of the far one.
  EXPECT_FLOAT_EQ(reciprocal.x, 0.1f - 0.5f);
  EXPECT_FLOAT_EQ(reciprocal.w, 0.5f);
  // Kind 0 has no depth to read. Summing the four components is enough here, as the expected
  // constant is the zero vector.
  const Vector4 none = EffectDepthConstant(0, 1, 1001, nullptr);
  EXPECT_EQ(none.x + none.y + none.z + none.w, 0.0f);
  // A viewport depth range of [0.5, 1] doubles the spans and moves the offset.
  const S_EFFECT_DEPTH_RANGE range{0.5f, 1.0f};
  const Vector4 ranged = EffectDepthConstant(7, 1, 1001, &range);
  EXPECT_FLOAT_EQ(ranged.x, 2000.0f);
  const Vector4 rangedReciprocal = EffectDepthConstant(3, 2, 10, &range);
  EXPECT_FLOAT_EQ(rangedReciprocal.x, 2 * (0.1f - 0.5f));
  // The offset works out to 0.5 * (0.8 + 1) = 0.9 and the span to -0.8. Stored depth starts at 0.5
  // in this range, where -0.8 * 0.5 + 0.9 = 0.5 is again 1/near, and at 1 the sum is 0.1, again
  // 1/far.
  EXPECT_FLOAT_EQ(rangedReciprocal.w, 0.5f * (0.5f * 2 * 8 * 0.1f + 1));

  S_CAMERA camera;
  camera.nearZ = 1;
  camera.farZ = 1001;
  float n = 0, f = 0;
  EffectDepthDistances(camera, &n, &f);
  EXPECT_EQ(n, 1.0f);
  // The reversed flag swaps the two distances: near comes out as 1001 and far as 1, although the
  // camera's own fields stay as they were set.
  camera.flags = kCameraDepthReversed;
  EffectDepthDistances(camera, &n, &f);
  EXPECT_EQ(n, 1001.0f);
  EXPECT_EQ(f, 1.0f);
}

// Zero is left out of the cycle: the count starts at 1 and returns to 1 after 255. A full mask
// therefore gives 255 different references before one repeats.
TEST(EffectStencilReferences, AFullMaskCountsOneToTwoHundredFiftyFiveAndWraps) {
  uint32_t reference = FirstStencilReference(255);
  ASSERT_EQ(reference, 1u);
  for (uint32_t expected = 2; expected <= 255; ++expected) {
    reference = NextEffectStencilReference(reference, 255);
    ASSERT_EQ(reference, expected);
  }
  EXPECT_EQ(NextEffectStencilReference(reference, 255), 1u);
  // Within a mask of two runs the references stay inside the mask's bits.
  EXPECT_EQ(NextEffectStencilReference(0b0010, 0b0110), 0b0100u);
}

// The two checks on u fix both of its terms. The values at -1 and 1 differ by 1, so uScale is 0.5,
// and uOffset is 0.5 + 0.5/64 = 0.5078125. The half texel is the Direct3D 9 offset between pixel
// centres and texel centres.
TEST(EffectScreenMapping, ClipSpaceMapsOntoTheViewportsTexels) {
  S_EFFECT_MAPPING_INPUT in;
  in.width = 64;
  in.height = 32;
  in.targetWidth = 64;
  in.targetHeight = 32;
  in.textureWidth = 64;
  in.textureHeight = 32;
  in.scaleX = 64;
  in.scaleY = 32;
  const S_EFFECT_SCREEN_MAPPING m = EffectScreenMapping(in);
  // Clip (-1, 1) is the top-left texel's corner plus half a texel; (1, -1) the far corner.
  EXPECT_FLOAT_EQ(-1 * m.uScale + m.uOffset, 0.5f / 64);
  EXPECT_FLOAT_EQ(1 * m.vScale + m.vOffset, 0.5f / 32);
  EXPECT_FLOAT_EQ(1 * m.uScale + m.uOffset, 1 + 0.5f / 64);
  // The target is 64 wide, the same as the first viewport, so the mapping has to come out
  // unchanged. Had the viewport width of 16 been used, the scale would differ.
  in.wholeTarget = true;
  in.width = 16;  // ignored for the whole target
  const S_EFFECT_SCREEN_MAPPING whole = EffectScreenMapping(in);
  EXPECT_FLOAT_EQ(whole.uScale, m.uScale);
  EXPECT_FLOAT_EQ(whole.uOffset, m.uOffset);
}

// The route decides how a batch is drawn: its family, how many textures it binds and which blend
// table it reads. The cases sample both families and the numbers that draw nothing, 48 inside the
// table and 74 just past the last number, 73.
TEST(EffectStateRoutes, EveryNumberHasItsFamilyTexturesAndTable) {
  struct Case {
    uint32_t number;
    EffectDrawFamily family;
    uint8_t textures;
    EffectBlendChoice blend;
  };
  using F = EffectDrawFamily;
  using B = EffectBlendChoice;
  const Case kCases[] = {
      {0, F::Plain, 1, B::First},  {10, F::Plain, 2, B::First}, {16, F::Plain, 2, B::Second},
      {23, F::Plain, 1, B::Fixed}, {40, F::Plain, 3, B::First}, {44, F::Mesh, 1, B::First},
      {48, F::None, 0, B::First},  {53, F::Mesh, 1, B::Second}, {60, F::Mesh, 2, B::Second},
      {63, F::Mesh, 1, B::Keep},   {72, F::Mesh, 3, B::First},  {74, F::None, 0, B::First}};
  for (const Case& c : kCases) {
    const S_EFFECT_STATE_ROUTE route = EffectShaderStateRoute(c.number);
    EXPECT_EQ(route.family, c.family) << c.number;
    EXPECT_EQ(route.textures, c.textures) << c.number;
    // A number without a family draws nothing, so its blend choice has no effect and is not
    // compared.
    if (c.family != F::None) EXPECT_EQ(route.blend, c.blend) << c.number;
  }
  EXPECT_TRUE(EffectShaderStateRoute(24).twoPasses);
  EXPECT_TRUE(EffectShaderStateRoute(5).stencil);
  EXPECT_FALSE(EffectShaderStateRoute(9).stencil);
  // Pairs of state number and depth pass, with -1 for a number that the depth shader leaves out.
  // Several numbers may share a pass: 0, 16 and 26 use pass 0, and 44 and 57 use pass 7.
  const int32_t kDepthPasses[][2] = {{0, 0},  {16, 0}, {17, 1}, {21, 2}, {26, 0},
                                     {28, 3}, {29, 4}, {30, 5}, {31, 6}, {40, -1},
                                     {44, 7}, {52, 8}, {57, 7}, {58, -1}};
  for (const auto& [number, pass] : kDepthPasses)
    EXPECT_EQ(EffectDepthPassOf(number), pass) << number;
}

// Runs whole effect frames against the recording device. A test makes one shader, fills batches_
// and calls Draw; it then reads the calls logged since a mark, the device state, or the constants
// left in the shader's own block.
class EffectShaderDrawTest : public testing::ShaderTest {
 protected:
  // A fatal failure in the base SetUp ends only that function, so it is checked before device_ is
  // used. The device frame opens last and stays open for the whole test body; TearDown closes it.
  void SetUp() override {
    ShaderTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(renderer_.CreateResources(device_));
    stream_ = device_->CreateVertexStream(nullptr, 1024 * kEffectVertexStride, 0);
    ASSERT_NE(stream_, nullptr);
    frame_.stream = stream_;
    frame_.camera.nearZ = 1;
    frame_.camera.farZ = 1001;
    ASSERT_TRUE(device_->BeginFrame(kClearColour, 0, 1.0f, 0));
  }
  // Bindings are dropped before the objects behind them are released. The base TearDown comes last
  // because the calls above it still need device_, which the base fixture provides.
  void TearDown() override {
    device_->EndFrame();
    // The frame's owner drops the device's bindings of its streams, as a display list does.
    device_->SetStreamSource(0, nullptr, 0, 0);
    device_->SetStreamSource(1, nullptr, 0, 0);
    device_->SetIndices(nullptr);
    device_->SetVertexDeclaration(nullptr);
    // shader_ and meshes_ stay null in tests that never make them, hence the checks.
    if (shader_) shader_->Release();
    if (meshes_) meshes_->Release();
    stream_->Release();
    renderer_.ReleaseResources();
    ShaderTest::TearDown();
  }
  // An effect library of one pass per state number.
  CShaderFile* EffectLibrary() {
    fixtures::ShaderLibraryContent content = testing::MovLibrary();
    // Passes are indexed by state number, so 74 of them cover the numbers 0 to 73.
    content.passes = 74;
    return Library(content);
  }
  // The same whose vertex program reads the frame's constants at registers of its own.
  CShaderFile* ReadingLibrary() {
    using fixtures::ShaderConstant;
    constexpr auto kFloat4 = D3DXREGISTER_SET::D3DXRS_FLOAT4;
    fixtures::ShaderLibraryContent content = testing::MovLibrary();
    // Each constant named here must match a parameter name of one of the shader's blocks, since
    // the name is what ties a block's value to the register the program reads.
    content.vertexPrograms = {testing::AssembleWithConstants(
        testing::kMovVertexProgram,
        {testing::Constant("efDepC", kFloat4, kDepthRegister),
         testing::Constant("efCScl", kFloat4, kScaleRegister),
         testing::Constant("efIVw", kFloat4, kInverseViewRegister, 4),
         testing::Constant("ambLit", kFloat4, kAmbientRegister),
         testing::Constant("litDir", kFloat4, kLightDirectionRegister, 2, 2)})};
    content.passes = 74;
    // A single lighting variation with room for two directional lights. A frame with one light
    // therefore leaves a place to be padded, which the constants test checks.
    content.lighting = {testing::LightingEntry(2)};
    return Library(content);
  }
  // The ranges do not overlap: the inverse view takes 44 to 47 and the light directions 52 and 53.
  // A change to a count above must keep them apart, or one constant would overwrite another.
  static constexpr uint16_t kDepthRegister = 40, kScaleRegister = 41, kInverseViewRegister = 44,
                            kAmbientRegister = 50, kLightDirectionRegister = 52;
  // Creates the stage's effect shader or its depth variant. shader_ keeps the reference that
  // TearDown releases, and the returned pointer is the same object seen as T, or null if it is not
  // a T. A second call in one test would overwrite shader_ and lose the first reference.
  template <class T>
  T* Make(bool depth, bool reading = false) {
    CShaderFile* library = reading ? ReadingLibrary() : EffectLibrary();
    EXPECT_NE(library, nullptr);
    CShader* shader = depth ? CreateStageEffectDepthShader(library, Args())
                            : CreateStageEffectShader(library, Args());
    shader_ = shader;
    return dynamic_cast<T*>(shader);
  }
  // The batch pointer is taken afresh on each call because assigning to batches_ can move its
  // storage. No scene context is passed, so a test that needs one calls the renderer itself.
  bool Draw(IEffectShader* shader) {
    frame_.batches = batches_.data();
    frame_.batchCapacity = static_cast<uint32_t>(batches_.size());
    frame_.frontBatches = static_cast<uint32_t>(batches_.size());
    return renderer_.Draw(frame_, shader, nullptr, nullptr, kEffectBlendTables, nullptr, false,
                          true, 0);
  }
  // Returns the values written to one render state since the mark, in call order. A write that the
  // device drops because its cached value already matches does not appear, so an empty result
  // means no change, not that nothing asked for one.
  std::vector<uint64_t> Writes(size_t mark, D3DRENDERSTATETYPE state) {
    std::vector<uint64_t> values;
    for (const Call& c : Log().CallsSince(mark))
      if (c.op == Op::kSetRenderState && c.Arg(0) == static_cast<uint64_t>(state))
        values.push_back(c.Arg(1));
    return values;
  }
  // Places the culling mode in word1 and leaves the other words at their defaults. Some tests use
  // it with number 48, where no mesh is drawn and the batch only makes the frame run.
  S_EFFECT_BATCH MeshBatch(uint16_t state, uint32_t culling) {
    S_EFFECT_BATCH batch;
    batch.word1 = culling;
    batch.stateNumber = state;
    return batch;
  }
  // Returns void because the fatal assertions require it. frame_ borrows the container, and the
  // reference held in meshes_ is released in TearDown.
  void LoadMeshes() {
    const std::vector<uint8_t> bytes =
        fixtures::WriteMe1g(fixtures::MakeMe1g(fixtures::Me1gVariant::Quad));
    CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
    meshes_ = CEffectMeshFile::CreateEffectMeshContainer(device_, &stream, &heap_, nullptr);
    ASSERT_NE(meshes_, nullptr);
    frame_.meshes = meshes_;
  }

  CDX9FixedFuncEffectRenderer renderer_;
  CDX9VertexStream* stream_ = nullptr;
  CEffectMeshFile* meshes_ = nullptr;
  // Owning reference; the typed pointers that Make returns refer to the same object and must not
  // be released as well.
  CShader* shader_ = nullptr;
  std::vector<S_EFFECT_BATCH> batches_;
  // Holds borrowed pointers to the stream, the meshes and the data of batches_, so these must
  // outlive each Draw.
  S_EFFECT_DL_FRAME frame_;
};

// Number 48 draws nothing, so what is checked comes from beginning the frame and not from a draw.
// The expected values follow from kind 7 and the camera distances 1 and 1001.
TEST_F(EffectShaderDrawTest, AKindSevenDepthTextureGivesTheLinearDepthConstant) {
  auto* shader = Make<COBGLEffectShader>(false);
  ASSERT_NE(shader, nullptr);
  shader->SetDepthTexture(&renderer_.WhiteTexture()->Record(), 7, nullptr, false, false);
  batches_ = {MeshBatch(48, 0)};
  frame_.camera.projectionMatrix.m[2][2] = 1.001f;
  ASSERT_TRUE(Draw(shader));
  // The constant reaches the shader's own block, where the passes read it.
  const CShaderParamBlock* block = shader->GetOwnBlock();
  ASSERT_NE(block, nullptr);
  const float* slot2 = block->Slot(effect_param::kDepthConstant).value.f;
  EXPECT_FLOAT_EQ(slot2[0], 1000.0f);
  EXPECT_EQ(slot2[1], 0.0f);
  EXPECT_EQ(slot2[2], 0.0f);
  EXPECT_NEAR(slot2[3], 0.000999f, 1e-6f);
  EXPECT_FLOAT_EQ(shader->DepthConstant().x, 1000.0f);
  // The projection term is stored with its sign turned: 1.001 in the matrix becomes -1.001 in the
  // slot.
  EXPECT_FLOAT_EQ(block->Slot(effect_param::kProjectionZ).value.f[0], -1.001f);
  // Without a depth texture the constant is zero.
  shader->SetDepthTexture(nullptr, 7, nullptr, false, false);
  // The second frame must overwrite the constant. If the slot were merely left alone without a
  // depth texture, it would still hold the 1000 of the frame before.
  ASSERT_TRUE(Draw(shader));
  EXPECT_EQ(shader->DepthConstant().x, 0.0f);
  EXPECT_EQ(block->Slot(effect_param::kDepthConstant).value.f[0], 0.0f);
}

// Follows the constants one step further than the block, to the vertex shader registers that the
// program's constant table names. That needs a batch that really draws, since constants are sent
// for the pass in use.
TEST_F(EffectShaderDrawTest, AFramesConstantsReachTheRegistersItsPassesRead) {
  auto* shader = Make<COBGLEffectShader>(false, true);
  ASSERT_NE(shader, nullptr);
  shader->SetDepthTexture(&renderer_.WhiteTexture()->Record(), 7, nullptr, false, false);
  shader->SetColourScale({0.5f, 0.25f, 1, 2});
  // A view that turns a quarter about y and moves the world by (1, 2, 3).
  Matrix44& view = frame_.camera.viewMatrix;
  // Starting from identity keeps m[1][1] and m[3][3] at 1; the lines below change just the x and z
  // axes and the translation row.
  view = IdentityMatrix44();
  view.m[0][0] = view.m[2][2] = 0;
  view.m[0][2] = -1;
  view.m[2][0] = 1;
  view.m[3][0] = 1;
  view.m[3][1] = 2;
  view.m[3][2] = 3;
  CSceneContext* context = CSceneContext::Create(PackContextWord(1, 0, 0, 0, true), &heap_);
  ASSERT_NE(context, nullptr);
  context->SetAmbient({0.5f, 0.25f, 0.125f, 1});
  // Each directional light takes two vectors, and the first is its direction, the one expected in
  // the light direction register.
  const Vector4 light[2] = {{0.6f, 0.8f, 0, 0}, {1, 1, 1, 1}};
  context->SetDirectionalLights(1, light);
  S_EFFECT_BATCH plain;
  plain.word0 = PackEffectBatchWord0(4, 0, 0, 0, 4);
  plain.stateNumber = 3;
  batches_ = {plain};
  frame_.batches = batches_.data();
  frame_.batchCapacity = frame_.frontBatches = 1;
  Log().SetEnabled(true);
  const size_t mark = Log().Mark();
  ASSERT_TRUE(renderer_.Draw(frame_, shader, context, nullptr, kEffectBlendTables, nullptr, false,
                             true, 0));
  EXPECT_GT(Log().CountSince(mark, Op::kSetVertexShaderConstantF), 0u);
  const ShaderConstants& vs = State().vs_constants;
  EXPECT_FLOAT_EQ(vs.f[kDepthRegister][0], 1000.0f);
  EXPECT_NEAR(vs.f[kDepthRegister][3], 0.000999f, 1e-6f);
  EXPECT_EQ(vs.f[kScaleRegister], (std::array<float, 4>{0.5f, 0.25f, 1, 2}));
  EXPECT_EQ(vs.f[kAmbientRegister], (std::array<float, 4>{0.5f, 0.25f, 0.125f, 1}));
  // The variation has room for two directional lights: the frame's one, then the pad.
  EXPECT_EQ(vs.f[kLightDirectionRegister], (std::array<float, 4>{0.6f, 0.8f, 0, 0}));
  EXPECT_EQ(vs.f[kLightDirectionRegister + 1], (std::array<float, 4>{0, 1, 0, 0}));
  // The inverse view is the camera's world matrix (axes as rows, the eye last), sent as
  // four transposed registers.
  const Matrix44& world = shader->InverseView();
  // The rotation's inverse is its transpose, and the eye is the negated translation turned by it:
  // -(1 * (0,0,1) + 2 * (0,1,0) + 3 * (-1,0,0)) = (3, -2, -1), the last row.
  const float kWorld[4][4] = {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {3, -2, -1, 1}};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_FLOAT_EQ(world.m[r][c], kWorld[r][c]) << r << "," << c;
      // The indices are swapped for the transpose, so register 44 holds the first column of the
      // world matrix: (0, 0, -1, 3).
      EXPECT_FLOAT_EQ(vs.f[kInverseViewRegister + r][c], kWorld[c][r]) << r << "," << c;
    }
  }
  // The pass that drew has its constants marked sent for the frame.
  EXPECT_NE(shader->UploadedVertexPasses()[0] & (1u << 3), 0u);
  // Bit 4 stands for a pass that no batch used. Marking it as sent would make a later batch of
  // that number draw with stale registers.
  EXPECT_EQ(shader->UploadedVertexPasses()[0] & (1u << 4), 0u);
  context->Release();
}

// A variation has a fixed number of light places, so the shader must change to a larger one when a
// frame brings more lights. The frames are begun and ended without batches, as the choice is made
// at the beginning.
TEST_F(EffectShaderDrawTest, AFrameWithMoreLightsThanItsVariationHoldsTakesALargerOne) {
  fixtures::ShaderLibraryContent content = testing::MovLibrary();
  content.passes = 74;
  content.lighting = {testing::LightingEntry(1), testing::LightingEntry(4)};
  CShader* made = CreateStageEffectShader(Library(content), Args());
  // Stored before the cast and its assertion, so that TearDown releases the shader even if the
  // cast gives null.
  shader_ = made;
  auto* shader = dynamic_cast<COBGLEffectShader*>(made);
  ASSERT_NE(shader, nullptr);
  ASSERT_EQ(shader->GetIndex(0), 0);
  CSceneContext* context = CSceneContext::Create(PackContextWord(4, 0, 0, 0, false), &heap_);
  ASSERT_NE(context, nullptr);
  const Vector4 lights[6] = {{0, 1, 0, 0}, {1, 1, 1, 1}, {1, 0, 0, 0},
                             {1, 1, 1, 1}, {0, 0, 1, 0}, {1, 1, 1, 1}};
  struct Case {
    uint32_t lights;
    int32_t variation;
  };
  // One light fits the first variation; three need the second, which then pads one.
  for (const Case c : {Case{1, 0}, Case{3, 1}, Case{1, 1}}) {
    context->SetDirectionalLights(c.lights, lights);
    ASSERT_TRUE(shader->BeginEffectFrame(renderer_, frame_.camera, nullptr, context, nullptr, 0));
    EXPECT_EQ(shader->GetIndex(0), c.variation) << c.lights;
    EXPECT_EQ(shader->GetLighting().counts[0], c.variation ? 4u : 1u) << c.lights;
    shader->EndEffectFrame(renderer_);
  }
  context->Release();
}

// Two ways to hand over the scene depth. The general SetTexture call carries no depth kind, so the
// shader takes the stage's kind; BindEffectShaderTexture names the kind and the whole-target flag
// itself, and returns false for a null shader.
TEST_F(EffectShaderDrawTest, TheStagesTextureBindingGivesTheShaderItsSceneDepth) {
  auto* shader = Make<COBGLEffectShader>(false);
  ASSERT_NE(shader, nullptr);
  const S_DX9_GD_TEX_RECORD* depth = &renderer_.WhiteTexture()->Record();
  // Through the material shader's binding, as the stage's post effects hand it over.
  shader_->SetTexture(0, depth, nullptr);
  EXPECT_EQ(shader->DepthTexture(), depth);
  EXPECT_EQ(shader->DepthKind(), kEffectStageDepthKind);
  shader_->SetTexture(0, nullptr, nullptr);
  EXPECT_EQ(shader->DepthTexture(), nullptr);
  ASSERT_TRUE(BindEffectShaderTexture(shader_, depth, 7, nullptr, true, false));
  EXPECT_EQ(shader->DepthKind(), 7u);
  EXPECT_NE(shader->EffectFlags() & kEffectFlagDepthWholeTarget, 0u);
  EXPECT_FALSE(BindEffectShaderTexture(nullptr, depth, 1, nullptr, false, false));
}

// A world matrix takes three rows, so matrices 1 and 2 are rows 3 to 8. A count of 2 keeps rows 0
// to 5, which leaves three pending from row 3. A count of 1 ends at row 3, so the slot's change
// bit is cleared.
TEST_F(EffectShaderDrawTest, AWorldMatrixCountCutsThePendingWorldMatrices) {
  auto* shader = Make<COBGLEffectShader>(false);
  ASSERT_NE(shader, nullptr);
  CShaderParamBlock* transforms = manager_->Builtin(BuiltinBlock::Transforms);
  const uint32_t slot = transform_slot::mL2W;
  const Matrix44 m = IdentityMatrix44();
  // Clears what creating the shader may have left pending, so that the range seen below comes from
  // these two matrices alone.
  transforms->ClearChanges();
  transforms->SetWorldMatrix(slot, 1, m);
  transforms->SetWorldMatrix(slot, 2, m);  // rows 3..8 pending
  shader->SetWorldMatrixCount(2);
  EXPECT_EQ(transforms->Slot(slot).firstChanged, 3u);
  EXPECT_EQ(transforms->Slot(slot).changedCount, 3u);
  EXPECT_NE(transforms->ChangeMask() >> slot & 1u, 0u);
  // A count that ends before the first pending row leaves nothing to send.
  shader->SetWorldMatrixCount(1);
  EXPECT_EQ(transforms->ChangeMask() >> slot & 1u, 0u);
}

// The block stores a mapping as uScale, uOffset, vScale, vOffset, with each scale beside its
// offset. The checks compare the slot with the shader's own copy, so the two must be updated
// together.
TEST_F(EffectShaderDrawTest, AFrameUploadsItsMappingsColourScaleAndSizeScale) {
  auto* shader = Make<COBGLEffectShader>(false);
  ASSERT_NE(shader, nullptr);
  const CShaderParamBlock* block = shader->GetOwnBlock();
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->SlotCount(), effect_param::kCount);
  // Preparation sets the size scale to (1, 0).
  EXPECT_EQ(block->Slot(effect_param::kSizeScale).value.f[0], 1.0f);
  EXPECT_EQ(block->Slot(effect_param::kSizeScale).value.f[1], 0.0f);
  shader->SetDepthTexture(&renderer_.WhiteTexture()->Record(), 7, nullptr, true, false);
  shader->SetColourScale({0.5f, 0.25f, 1, 2});
  batches_ = {MeshBatch(48, 0)};
  ASSERT_TRUE(Draw(shader));
  const float* scale = block->Slot(effect_param::kColourScale).value.f;
  EXPECT_EQ(scale[0], 0.5f);
  EXPECT_EQ(scale[3], 2.0f);
  const S_EFFECT_SCREEN_MAPPING& m = shader->DepthScreenMapping();
  const float* depthMap = block->Slot(effect_param::kDepthMapping).value.f;
  EXPECT_NE(m.uScale, 0.0f);
  EXPECT_EQ(depthMap[0], m.uScale);
  EXPECT_EQ(depthMap[1], m.uOffset);
  EXPECT_EQ(depthMap[2], m.vScale);
  EXPECT_EQ(depthMap[3], m.vOffset);
  // No scene copy texture: its mapping is zero.
  EXPECT_EQ(block->Slot(effect_param::kSceneMapping).value.f[0], 0.0f);
  S_CAMERA camera;
  camera.fovY = 3.14159265f / 2;
  camera.extraValue = 1;
  camera.target = {0, 6, 8, 1};
  // Called outside a frame, yet the new value is in the slot at once: 100 / (2 * tan 45°) = 50.
  shader->SetSizeScale(camera, 100);
  EXPECT_NEAR(block->Slot(effect_param::kSizeScale).value.f[1], 50.0f, 1e-4f);
}

// One batch more than there are references, so the 256th has to wrap. The expected list is 1 to
// 255 followed by 1 again.
TEST_F(EffectShaderDrawTest, FrameParameterTwoFiftyFiveNumbersStencilBatchesOneToTwoFiftyFive) {
  auto* shader = Make<COBGLEffectShader>(false);
  ASSERT_NE(shader, nullptr);
  S_EFFECT_BATCH batch;
  batch.word0 = PackEffectBatchWord0(4, 1, 1, 0, 4);
  batch.stateNumber = 0;
  batches_.assign(256, batch);
  frame_.frameEnable = 1;
  frame_.frameValue = 255;
  const size_t mark = Log().Mark();
  ASSERT_TRUE(Draw(shader));
  std::vector<uint64_t> expected;
  for (uint64_t r = 1; r <= 255; ++r) expected.push_back(r);
  expected.push_back(1);
  // The device's cached reference starts at 0, so every reference is written.
  EXPECT_EQ(Writes(mark, D3DRENDERSTATETYPE::D3DRS_STENCILREF), expected);
  EXPECT_EQ(Log().CountSince(mark, Op::kDrawPrimitive), 256u);
  // ResetState leaves the stencil test off.
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_STENCILENABLE), 0u);
}

TEST_F(EffectShaderDrawTest, StateFortyEightAndNumbersPastTheTableDrawNothing) {
  auto* shader = Make<COBGLEffectShader>(false);
  ASSERT_NE(shader, nullptr);
  S_EFFECT_BATCH plain;
  plain.word0 = PackEffectBatchWord0(4, 0, 0, 0, 4);
  plain.stateNumber = 48;
  batches_ = {plain, plain};
  batches_[1].stateNumber = 80;
  // The same mark serves both frames. The total of one draw at the end shows that the first frame
  // added none and that number 80 is still skipped in the second.
  const size_t mark = Log().Mark();
  ASSERT_TRUE(Draw(shader));
  EXPECT_EQ(Log().CountSince(mark, Op::kDrawPrimitive), 0u);
  EXPECT_EQ(Log().CountSince(mark, Op::kDrawIndexedPrimitive), 0u);
  batches_[0].stateNumber = 3;
  ASSERT_TRUE(Draw(shader));
  EXPECT_EQ(Log().CountSince(mark, Op::kDrawPrimitive), 1u);
}

// Both faces are drawn as two indexed draws with opposite culling, so two batches give three
// draws. The value 2 culls clockwise faces and 3 counter-clockwise ones.
TEST_F(EffectShaderDrawTest, ACullingModeTwoMeshBatchDrawsBothFaces) {
  LoadMeshes();
  auto* shader = Make<COBGLEffectShader>(false);
  ASSERT_NE(shader, nullptr);
  batches_ = {MeshBatch(44, 2), MeshBatch(44, 1)};
  batches_[0].word2 = 3;  // instance records from vertex unit 3
  const size_t mark = Log().Mark();
  ASSERT_TRUE(Draw(shader));
  std::vector<uint64_t> cullAtDraw;
  // Starts from the current device state because a cull mode that already matches is not written
  // again and would be missing from the log.
  uint64_t cull = RS(D3DRENDERSTATETYPE::D3DRS_CULLMODE);
  std::vector<uint64_t> instanceOffsets;
  for (const Call& c : Log().CallsSince(mark)) {
    if (c.op == Op::kSetRenderState &&
        c.Arg(0) == static_cast<uint64_t>(D3DRENDERSTATETYPE::D3DRS_CULLMODE))
      cull = c.Arg(1);
    if (c.op == Op::kDrawIndexedPrimitive) cullAtDraw.push_back(cull);
    if (c.op == Op::kSetStreamSource && c.Arg(0) == 1) instanceOffsets.push_back(c.Arg(2));
  }
  // Counter-clockwise then clockwise for the both-face batch, clockwise for the second.
  EXPECT_EQ(cullAtDraw, (std::vector<uint64_t>{3, 2, 2})) << Log().Dump(mark);
  ASSERT_FALSE(instanceOffsets.empty());
  // The batch's unit 3 must reach stream 1 as a byte offset, 3 times the vertex stride.
  EXPECT_NE(std::find(instanceOffsets.begin(), instanceOffsets.end(), 3u * kEffectVertexStride),
            instanceOffsets.end());
  // The frame ends with both streams back at frequency 1 and no instance stream bound.
  EXPECT_EQ(State().streams[1].frequency, 1u);
  EXPECT_EQ(State().streams[0].frequency, 1u);
}

// Number 17 has depth pass 1 and number 40 has none, so two batches give one draw.
TEST_F(EffectShaderDrawTest, TheDepthShaderDrawsItsPassesWithoutTouchingBlending) {
  auto* shader = Make<COBGLEffectDepthShader>(true);
  ASSERT_NE(shader, nullptr);
  shader->SetDepthTexture(&renderer_.WhiteTexture()->Record(), 7, nullptr, false, false);
  S_EFFECT_BATCH plain;
  plain.word0 = PackEffectBatchWord0(4, 3, 0, 0, 4);
  plain.stateNumber = 17;
  plain.alphaRef = 30;
  batches_ = {plain, plain};
  batches_[1].stateNumber = 40;  // no depth pass
  const size_t mark = Log().Mark();
  ASSERT_TRUE(Draw(shader));
  EXPECT_EQ(Log().CountSince(mark, Op::kDrawPrimitive), 1u);
  EXPECT_EQ(Writes(mark, D3DRENDERSTATETYPE::D3DRS_ALPHAREF).size(), 0u);
  EXPECT_FLOAT_EQ(shader->DepthConstant().x, 1000.0f);
  const CShaderParamBlock* block = shader->GetOwnBlock();
  ASSERT_NE(block, nullptr);
  EXPECT_FLOAT_EQ(block->Slot(effect_param::kDepthConstant).value.f[0], 1000.0f);
  // The alpha reference reaches the depth passes as a constant from 0 to 1, the device's 0 to 255
  // value divided by 255. The batch's alphaRef of 30 causes no render state write.
  EXPECT_FLOAT_EQ(block->Slot(effect_param::kAlphaReference).value.f[0],
                  static_cast<float>(device_->GetAlphaRef()) / 255.0f);
}

// Each scene copy shows up as one StretchRect. Mode 1 copies once in a frame, mode 2 three times
// for these four batches, and mode 0 not at all.
TEST_F(EffectShaderDrawTest, CopyModeOneCopiesTheSceneAtTheFirstDistortingNumberOnly) {
  auto* shader = Make<COBGLEffectShader>(false);
  ASSERT_NE(shader, nullptr);
  CDX9Texture* copy = device_->CreateTexture(64, 64, 1, 1, 0, 0);
  ASSERT_NE(copy, nullptr);
  S_EFFECT_BATCH plain;
  plain.word0 = PackEffectBatchWord0(4, 0, 0, 0, 4);
  batches_ = {plain, plain, plain, MeshBatch(62, 0)};
  batches_[0].stateNumber = 22;
  batches_[1].stateNumber = 5;
  batches_[2].stateNumber = 23;
  struct Case {
    uint32_t mode;
    size_t copies;
  };
  for (const Case c : {Case{1, 1}, Case{2, 3}, Case{0, 0}}) {
    shader->SetSceneColourTexture(copy, c.mode, nullptr, false);
    const size_t mark = Log().Mark();
    ASSERT_TRUE(Draw(shader));
    EXPECT_EQ(Log().CountSince(mark, Op::kStretchRect), c.copies) << "mode " << c.mode;
  }
  // Every frame copies again.
  shader->SetSceneColourTexture(copy, 1, nullptr, false);
  const size_t mark = Log().Mark();
  // Two frames in mode 1 must give two copies, so the record that the scene was already copied may
  // not outlive its frame.
  ASSERT_TRUE(Draw(shader));
  ASSERT_TRUE(Draw(shader));
  EXPECT_EQ(Log().CountSince(mark, Op::kStretchRect), 2u);
  shader->SetSceneColourTexture(nullptr, 0, nullptr, false);
  // Setting null makes the shader drop its reference, which leaves the test's own as the last one.
  EXPECT_EQ(copy->GetRefCount(), 1);
  copy->Release();
}

// At 90 degrees a height of 100 pixels gives 100 / (2 * tan 45°) = 50. The target (0, 6, 8) lies
// 10 from the eye, so the share there is 50 / 10 = 5.
TEST_F(EffectShaderDrawTest, SizeScaleIsThePixelHeightOfAUnitAndItsShareAtTheTarget) {
  auto* shader = Make<COBGLEffectShader>(false);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->SizeScale()[0], 1.0f);
  EXPECT_EQ(shader->SizeScale()[1], 0.0f);
  S_CAMERA camera;
  camera.fovY = 3.14159265f / 2;
  camera.extraValue = 1;
  camera.eye = {0, 0, 0, 1};
  camera.target = {0, 6, 8, 1};
  shader->SetSizeScale(camera, 100);
  EXPECT_NEAR(shader->SizeScale()[1], 50.0f, 1e-4f);
  EXPECT_NEAR(shader->SizeScale()[0], 5.0f, 1e-5f);
}

// Three frames on one shader, so ambient and the no-lights flag must be worked out anew at each
// begin. Full ambient applies when there is neither a context nor a light set; a context without
// the ambient bit gives zero instead.
TEST_F(EffectShaderDrawTest, BeginWithoutASceneContextShadesWithFullAmbient) {
  auto* shader = Make<COBGLEffectShader>(false);
  ASSERT_NE(shader, nullptr);
  ASSERT_TRUE(shader->BeginEffectFrame(renderer_, frame_.camera, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(shader->Ambient().x, 1.0f);
  EXPECT_NE(shader->EffectFlags() & kEffectFlagNoLights, 0u);
  shader->EndEffectFrame(renderer_);

  CSceneContext* context = CSceneContext::Create(PackContextWord(1, 0, 0, 0, true), &heap_);
  ASSERT_NE(context, nullptr);
  context->SetAmbient({0.5f, 0.5f, 0.5f, 1});
  const Vector4 light[2] = {{0, 1, 0, 0}, {1, 1, 1, 1}};
  context->SetDirectionalLights(1, light);
  ASSERT_TRUE(shader->BeginEffectFrame(renderer_, frame_.camera, nullptr, context, nullptr, 0));
  EXPECT_EQ(shader->Ambient().x, 0.5f);
  EXPECT_EQ(shader->LightCount(0), 1u);
  EXPECT_EQ(shader->EffectFlags() & kEffectFlagNoLights, 0u);
  shader->EndEffectFrame(renderer_);
  // A count word without the ambient bit gives zero ambient, whatever the storage holds.
  context->ClearAmbient();
  ASSERT_TRUE(shader->BeginEffectFrame(renderer_, frame_.camera, nullptr, context, nullptr, 0));
  EXPECT_EQ(shader->Ambient().x, 0.0f);
  shader->EndEffectFrame(renderer_);
  context->Release();
}

TEST_F(EffectShaderDrawTest, WithoutASceneContextTheMaterialLightSetLightsTheFrame) {
  auto* shader = Make<COBGLEffectShader>(false);
  ASSERT_NE(shader, nullptr);
  // A point light takes four vectors, where a directional one takes two. The light set refers to
  // this array by pointer, so it has to stay alive while the set is in use.
  const Vector4 point[4] = {{1, 2, 3, 1}, {1, 1, 1, 1}, {}, {}};
  S_SCENE_LIGHT_SET scene;
  scene.counts[1] = 1;
  scene.lights[1] = point;
  scene.ambient = {0.25f, 0.25f, 0.25f, 1};
  manager_->SetLightSet(&scene);
  ASSERT_TRUE(shader->BeginEffectFrame(renderer_, frame_.camera, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(shader->LightCount(1), 1u);
  EXPECT_EQ(shader->Ambient().x, 0.25f);
  EXPECT_EQ(shader->EffectFlags() & kEffectFlagNoLights, 0u);
  // During the frame the material state shades with the frame's own set.
  ASSERT_NE(manager_->LightSet(), &scene);
  EXPECT_EQ(manager_->LightSet()->lights[1], point);
  shader->EndEffectFrame(renderer_);
  // Ending the frame puts the caller's set back, so each begin needs its matching end.
  EXPECT_EQ(manager_->LightSet(), &scene);
  // scene is a local, while the manager is still in use after the test body, so the pointer must
  // be cleared here.
  manager_->SetLightSet(nullptr);
}

}  // namespace
}  // namespace obgl
