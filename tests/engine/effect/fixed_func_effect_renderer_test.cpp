// The effect renderer on the recording device: its resources, the two passes, the stream
// frequencies of instanced state numbers, the opaque filter and the states it restores.
#include "engine/effect/fixed_func_effect_renderer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl {
namespace {

using namespace gfx9;

// Records what the renderer asks of a shader.
class RecordingEffectShader final : public IEffectShader {
 public:
  // The event is logged and the draw routine installed before `begins` is returned, so a refused
  // frame still leaves its Begin entry in `events`.
  bool BeginEffectFrame(CDX9FixedFuncEffectRenderer&, const S_CAMERA&, const uint32_t*,
                        const CSceneContext*, CDX9TexContext*, uint32_t frameParameter) override {
    events.push_back("Begin " + std::to_string(frameParameter));
    drawRoutine_ = &Draw;
    return begins;
  }
  void EndEffectFrame(CDX9FixedFuncEffectRenderer&) override { events.push_back("End"); }
  void SetState(CDX9FixedFuncEffectRenderer&, uint32_t number) override {
    events.push_back("Set " + std::to_string(number));
  }
  void ResetState(CDX9FixedFuncEffectRenderer&) override { events.push_back("Reset"); }
  // The count is fixed because the shader is a plain fixture member, which a Release reaching zero
  // must not delete.
  int32_t AddRef() override { return 1; }
  int32_t Release() override { return 1; }

  std::vector<std::string> events;
  bool begins = true;

 private:
  // Static so that it can be stored as a plain function pointer, hence the shader argument in
  // place of `this`. The downcast holds because this class installs the pointer on its own
  // objects.
  static void Draw(IEffectShader& shader, CDX9FixedFuncEffectRenderer&,
                   const S_EFFECT_BATCH& batch) {
    static_cast<RecordingEffectShader&>(shader).events.push_back("Draw " +
                                                                 std::to_string(batch.stateNumber));
  }
};

// The packed word describes a strip (4) of four vertices with texture index 0. The first vertex in
// word1 and the texture list key in word2 keep their defaults; tests that need them set them
// afterwards.
S_EFFECT_BATCH PlainBatch(uint16_t state, uint32_t blendIndex = 0, uint8_t alphaRef = 0) {
  S_EFFECT_BATCH batch;
  batch.word0 = PackEffectBatchWord0(4, blendIndex, 0, 0, 4);
  batch.stateNumber = state;
  batch.alphaRef = alphaRef;
  return batch;
}

class EffectRendererTest : public testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    ASSERT_TRUE(renderer_.CreateResources(device_));
    stream_ = device_->CreateVertexStream(nullptr, 64 * kEffectVertexStride, 0);
    ASSERT_NE(stream_, nullptr);
    frame_.stream = stream_;
    frame_.batches = batches_.data();
    frame_.batchCapacity = static_cast<uint32_t>(batches_.size());
  }
  // Also runs when an ASSERT in SetUp has failed, so `stream_` may still be null. The renderer and
  // the stream are released before the base fixture's own TearDown.
  void TearDown() override {
    renderer_.ReleaseResources();
    if (stream_) stream_->Release();
    DeviceTest::TearDown();
  }
  void SetFront(std::initializer_list<S_EFFECT_BATCH> batches) {
    uint32_t i = 0;
    // Fills from index 0 and replaces an earlier set; older entries beyond the new count stay in
    // the array but are not counted. Front and back batches share the 16 entries and must fit in
    // them together.
    for (const S_EFFECT_BATCH& b : batches) batches_[i++] = b;
    frame_.frontBatches = i;
  }
  // Opaque batches in drawing order, placed at the end of the array.
  void SetBack(std::initializer_list<S_EFFECT_BATCH> batches) {
    // Three batches in an array of 16 take the indices 13, 14 and 15, so the last one given lands
    // on the array's last entry. Front batches must stay below the first of them.
    uint32_t i = frame_.batchCapacity - static_cast<uint32_t>(batches.size());
    for (const S_EFFECT_BATCH& b : batches) batches_[i++] = b;
    frame_.backBatches = static_cast<uint32_t>(batches.size());
  }
  bool Draw(IEffectShader* shader, bool opaque, bool blended, uint32_t filter = 0) {
    return renderer_.Draw(frame_, shader, nullptr, nullptr, kEffectBlendTables, nullptr, opaque,
                          blended, filter);
  }
  // The stream-frequency calls since `mark` as (stream, setting) pairs.
  std::vector<std::pair<uint64_t, uint64_t>> FrequencyCalls(size_t mark) {
    std::vector<std::pair<uint64_t, uint64_t>> calls;
    for (const Call& c : Log().CallsSince(mark))
      if (c.op == Op::kSetStreamSourceFreq) calls.emplace_back(c.Arg(0), c.Arg(1));
    return calls;
  }

  CDX9FixedFuncEffectRenderer renderer_;
  CDX9VertexStream* stream_ = nullptr;
  std::array<S_EFFECT_BATCH, 16> batches_{};
  S_EFFECT_DL_FRAME frame_;
  RecordingEffectShader shader_;
};

TEST_F(EffectRendererTest, ResourcesAreAWhiteTexelAndTheTwoDeclarations) {
  ASSERT_NE(renderer_.WhiteTexture(), nullptr);
  const S_DX9_GD_TEX_RECORD& white = renderer_.WhiteTexture()->Record();
  EXPECT_EQ(white.width, 1);
  EXPECT_EQ(white.height, 1);
  int32_t pitch = 0;
  auto* texel = static_cast<const uint32_t*>(renderer_.WhiteTexture()->LockRect(0, 0, pitch));
  ASSERT_NE(texel, nullptr);
  EXPECT_EQ(*texel, 0xFFFFFFFFu);
  renderer_.WhiteTexture()->UnlockRect(0);

  S_VERTEX_ELEMENT a[16], b[16];
  ASSERT_EQ(renderer_.DeclarationA()->GetElements(a), 5u);
  ASSERT_EQ(renderer_.DeclarationB()->GetElements(b), 4u);
  // {offset, engine type, usage, usage index}
  const uint16_t kA[5][4] = {
      {0, 2, 0, 0}, {12, 0, 1, 0}, {16, 14, 10, 0}, {20, 14, 10, 1}, {24, 1, 5, 0}};
  // Both layouts agree from offset 16 on, with elements at 16, 20 and 24. They differ in the first
  // 16 bytes, where B has one element and A has two, at 0 and 12.
  const uint16_t kB[4][4] = {{0, 3, 0, 0}, {16, 14, 10, 0}, {20, 14, 10, 1}, {24, 1, 5, 0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(a[i].offset, kA[i][0]) << i;
    EXPECT_EQ(a[i].type, kA[i][1]) << i;
    EXPECT_EQ(a[i].usage, kA[i][2]) << i;
    EXPECT_EQ(a[i].usageIndex, kA[i][3]) << i;
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(b[i].offset, kB[i][0]) << i;
    EXPECT_EQ(b[i].type, kB[i][1]) << i;
    EXPECT_EQ(b[i].usage, kB[i][2]) << i;
  }

  // Releasing drops the device's binding of a declaration it made.
  device_->SetVertexDeclaration(renderer_.DeclarationB());
  // TearDown releases a second time, so ReleaseResources has to tolerate a renderer that is
  // already empty.
  renderer_.ReleaseResources();
  EXPECT_EQ(device_->GetCurrentVertexDeclaration(), nullptr);
  EXPECT_EQ(renderer_.DeclarationA(), nullptr);
  // Without its resources the renderer must refuse before it calls the shader, which is why no
  // Begin is logged either.
  EXPECT_FALSE(Draw(&shader_, true, true));
  EXPECT_TRUE(shader_.events.empty());
}

TEST_F(EffectRendererTest, AlternatingPlainAndInstancedNumbersSwitchFrequenciesAtEachChange) {
  SetFront({PlainBatch(10), PlainBatch(50), PlainBatch(10), PlainBatch(50)});
  const size_t mark = Log().Mark();
  ASSERT_TRUE(Draw(&shader_, false, true));

  // In Direct3D 9 the INSTANCEDATA flag with 1 advances stream 1 once per instance, and
  // INDEXEDDATA with 1 on stream 0 asks for one instance. A plain value of 1 puts a stream back to
  // ordinary drawing.
  const uint64_t on1 = D3DSTREAMSOURCE_INSTANCEDATA | 1u;
  const uint64_t on0 = D3DSTREAMSOURCE_INDEXEDDATA | 1u;
  // Four batches give four changes of two calls each: on for the second batch, off for the third,
  // on for the fourth, and off once more because the pass ends on an instanced number. Without
  // that last pair the setting would leak into later draws.
  const std::vector<std::pair<uint64_t, uint64_t>> expected = {{1, on1}, {0, on0}, {1, 1}, {0, 1},
                                                               {1, on1}, {0, on0}, {1, 1}, {0, 1}};
  EXPECT_EQ(FrequencyCalls(mark), expected) << Log().Dump(mark);
  EXPECT_EQ(State().streams[0].frequency, 1u);
  EXPECT_EQ(State().streams[1].frequency, 1u);
  const std::vector<std::string> events = {"Begin 0", "Set 10",  "Draw 10", "Reset",   "Set 50",
                                           "Draw 50", "Reset",   "Set 10",  "Draw 10", "Reset",
                                           "Set 50",  "Draw 50", "Reset",   "End"};
  EXPECT_EQ(shader_.events, events);
  // Back from instancing the frame's own declaration and stream are bound again.
  EXPECT_EQ(device_->GetCurrentVertexDeclaration(), renderer_.DeclarationB());
}

TEST_F(EffectRendererTest, OpaqueFilterOneKeepsTheLayeredNumbersOnly) {
  struct Case {
    uint32_t filter;
    std::vector<std::string> events;
  };
  // Number 5 passes filter 2 and not 1, 40 and 71 the other way round, and 7 lets all three
  // through. A batch that is filtered out causes no Set or Reset.
  const Case kCases[] = {
      {1, {"Begin 0", "Set 40", "Draw 40", "Reset", "Set 71", "Draw 71", "Reset", "End"}},
      {2, {"Begin 0", "Set 5", "Draw 5", "Reset", "End"}},
      {7,
       {"Begin 0", "Set 5", "Draw 5", "Reset", "Set 40", "Draw 40", "Reset", "Set 71", "Draw 71",
        "Reset", "End"}},
  };
  SetBack({PlainBatch(5, 6), PlainBatch(40, 6), PlainBatch(71, 6)});
  for (const Case& c : kCases) {
    shader_.events.clear();
    ASSERT_TRUE(Draw(&shader_, true, false, c.filter));
    EXPECT_EQ(shader_.events, c.events) << "filter " << c.filter;
  }
}

TEST_F(EffectRendererTest, PassesSetBlendingAndDepthWritesAndDrawSaysWhatBeginSaid) {
  SetBack({PlainBatch(0, 6)});
  SetFront({PlainBatch(1)});
  // Each pass: opaque without blending and with depth writes, blended the other way round.
  class PassProbe final : public IEffectShader {
   public:
    bool BeginEffectFrame(CDX9FixedFuncEffectRenderer& r, const S_CAMERA&, const uint32_t*,
                          const CSceneContext*, CDX9TexContext*, uint32_t) override {
      renderer = &r;
      return true;
    }
    void EndEffectFrame(CDX9FixedFuncEffectRenderer&) override {}
    void SetState(CDX9FixedFuncEffectRenderer& r, uint32_t) override {
      // Read here, in the middle of a pass, because Draw has put the device states back by the
      // time it returns. The pair is (alpha blending, depth writes).
      seen.push_back({r.Device()->GetAlphaBlendEnable(0), r.Device()->GetZWriteEnable() != 0});
    }
    void ResetState(CDX9FixedFuncEffectRenderer&) override {}
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    CDX9FixedFuncEffectRenderer* renderer = nullptr;
    std::vector<std::pair<bool, bool>> seen;
  } probe;
  ASSERT_TRUE(Draw(&probe, true, true));
  const std::vector<std::pair<bool, bool>> expected = {{false, true}, {true, false}};
  EXPECT_EQ(probe.seen, expected);

  // When Begin refuses, Draw returns false and goes no further: no batch is set and no End is
  // called to match the Begin.
  shader_.begins = false;
  EXPECT_FALSE(Draw(&shader_, true, true));
  EXPECT_EQ(shader_.events, (std::vector<std::string>{"Begin 0"}));
}

TEST_F(EffectRendererTest, TheFrameParameterReachesBeginOnlyWhenEnabled) {
  // With no batches in the frame, Begin and End still run. The value 255 is held back while
  // `frameEnable` is unset, so the shader gets 0.
  frame_.frameValue = 255;
  ASSERT_TRUE(Draw(&shader_, true, true));
  frame_.frameEnable = 1;
  ASSERT_TRUE(Draw(&shader_, true, true));
  EXPECT_EQ(shader_.events, (std::vector<std::string>{"Begin 0", "End", "Begin 255", "End"}));
}

TEST_F(EffectRendererTest, DeviceStatesAreTheSameBeforeAndAfterDraw) {
  // The starting values must differ from what the batches set, or a missing restore would go
  // unseen: alpha reference 100 stands against 0, 40 and 8.
  device_->SetBlendMode(0x114400);
  device_->SetAlphaTestEnable(true);
  device_->SetAlphaFunc(4, 100);
  device_->SetAlphaBlendEnable(0, true);
  device_->SetZWriteEnable(1);
  device_->SetCullMode(3);
  // Batches of the renderer's own shader change every one of them.
  SetBack({PlainBatch(0, 6, 0)});
  SetFront({PlainBatch(0, 3, 40), PlainBatch(50, 1, 8)});
  ASSERT_TRUE(Draw(nullptr, true, true));
  EXPECT_EQ(device_->GetBlendMode(), 0x114400u);
  EXPECT_TRUE(device_->GetAlphaTestEnable());
  EXPECT_EQ(device_->GetAlphaFunc(), 4);
  EXPECT_EQ(device_->GetAlphaRef(), 100);
  EXPECT_TRUE(device_->GetAlphaBlendEnable(0));
  EXPECT_EQ(device_->GetZWriteEnable(), 1);
  EXPECT_EQ(device_->GetCullMode(), 3u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_BLENDOP), D3DBLENDOP_ADD);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_SRCBLEND), D3DBLEND_SRCALPHA);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_DESTBLEND), D3DBLEND_ONE);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_CULLMODE), 3u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ALPHATESTENABLE), 1u);
}

TEST_F(EffectRendererTest, TheOwnShaderDrawsEachBatchWithItsBlendWordAndAlphaTest) {
  SetBack({PlainBatch(0, 6, 0)});
  SetFront({PlainBatch(0, 3, 40)});
  // Set after SetFront, which overwrites the whole entry. The distinct first vertex also tells the
  // two draws apart below.
  batches_[0].word1 = 8;  // first vertex
  // The draws, and the render states as the device held them at each draw.
  std::map<uint64_t, uint64_t> states;
  // The log is read only from the mark on, so the map starts from the states already on the
  // device; a state that Draw leaves alone still has its real value at each draw.
  for (uint64_t i = 0; i < State().render.size(); ++i) states[i] = State().render[i];
  const size_t mark = Log().Mark();
  ASSERT_TRUE(Draw(nullptr, true, true));
  std::vector<Call> draws;
  std::vector<std::map<uint64_t, uint64_t>> statesAtDraw;
  for (const Call& c : Log().CallsSince(mark)) {
    // Calls are replayed in order, so the copy taken at a draw holds the changes made before it
    // and none made after, such as the restores at the end.
    if (c.op == Op::kSetRenderState) states[c.Arg(0)] = c.Arg(1);
    if (c.op != Op::kDrawPrimitive) continue;
    draws.push_back(c);
    statesAtDraw.push_back(states);
  }
  ASSERT_EQ(draws.size(), 2u) << Log().Dump(mark);
  EXPECT_EQ(draws[0].Arg(0), static_cast<uint64_t>(D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP));
  EXPECT_EQ(draws[0].Arg(1), 0u);
  EXPECT_EQ(draws[0].Arg(2), 2u);  // four vertices of a strip: two triangles
  EXPECT_EQ(draws[1].Arg(1), 8u);
  auto rs = [](D3DRENDERSTATETYPE state) { return static_cast<uint64_t>(state); };
  // The opaque batch: blend index 6 (one, zero), no alpha test, no blending, depth writes.
  EXPECT_EQ(statesAtDraw[0][rs(D3DRENDERSTATETYPE::D3DRS_DESTBLEND)], D3DBLEND_ZERO);
  EXPECT_EQ(statesAtDraw[0][rs(D3DRENDERSTATETYPE::D3DRS_ALPHABLENDENABLE)], 0u);
  EXPECT_EQ(statesAtDraw[0][rs(D3DRENDERSTATETYPE::D3DRS_ZWRITEENABLE)], 1u);
  // Blend index 3 of the first table (reverse subtract; source alpha, one) with alpha
  // reference 40 tested greater-or-equal.
  EXPECT_EQ(statesAtDraw[1][rs(D3DRENDERSTATETYPE::D3DRS_BLENDOP)], D3DBLENDOP_REVSUBTRACT);
  EXPECT_EQ(statesAtDraw[1][rs(D3DRENDERSTATETYPE::D3DRS_SRCBLEND)], D3DBLEND_SRCALPHA);
  EXPECT_EQ(statesAtDraw[1][rs(D3DRENDERSTATETYPE::D3DRS_DESTBLEND)], D3DBLEND_ONE);
  EXPECT_EQ(statesAtDraw[1][rs(D3DRENDERSTATETYPE::D3DRS_ALPHAREF)], 40u);
  EXPECT_EQ(statesAtDraw[1][rs(D3DRENDERSTATETYPE::D3DRS_ALPHAFUNC)], D3DCMP_GREATEREQUAL);
  EXPECT_EQ(statesAtDraw[1][rs(D3DRENDERSTATETYPE::D3DRS_ALPHATESTENABLE)], 1u);
  EXPECT_EQ(statesAtDraw[1][rs(D3DRENDERSTATETYPE::D3DRS_ALPHABLENDENABLE)], 1u);
}

TEST_F(EffectRendererTest, ABatchsSortKeyAndTextureIndexNameItsTextureElseTheWhiteOne) {
  CDX9Texture* textures[2] = {device_->CreateManagedTexture(2, 2, 1, 1, 0),
                              device_->CreateManagedTexture(4, 4, 1, 1, 0)};
  ASSERT_TRUE(textures[0] && textures[1]);
  CDX9TexContext* list = device_->CreateTexContext(2, 0, 0);
  ASSERT_NE(list, nullptr);
  // The list points to the textures' own records, so the textures have to outlive it; it is
  // released before them at the end.
  list->Records()[0] = &textures[0]->Record();
  list->Records()[1] = &textures[1]->Record();
  frame_.textureLists[0] = list;
  frame_.textureListCount = 1;
  // Draws one batch with the given key and index and returns what is left on stage 0. This works
  // because Draw does not clear the texture when it finishes.
  auto bound = [&](uint32_t key, uint32_t index) {
    S_EFFECT_BATCH batch = PlainBatch(0);
    batch.word0 = PackEffectBatchWord0(4, 0, 0, index, 4);
    batch.word2 = key;
    SetFront({batch});
    EXPECT_TRUE(Draw(nullptr, false, true));
    return State().textures[0];
  };
  auto d3d = [](CDX9Texture* t) {
    return static_cast<IDirect3DBaseTexture9*>(t->Record().texture);
  };
  // Keys count from one: key 1 is textureLists[0], and index 1 there is the second texture. Key 2
  // would need textureLists[1], which a count of 1 rules out.
  EXPECT_EQ(bound(1, 1), d3d(textures[1]));
  EXPECT_EQ(bound(1, 0), d3d(textures[0]));
  EXPECT_EQ(bound(1, 2), d3d(renderer_.WhiteTexture()));  // past the list's count
  EXPECT_EQ(bound(2, 0), d3d(renderer_.WhiteTexture()));  // no such list
  EXPECT_EQ(bound(0, 0), d3d(renderer_.WhiteTexture()));  // no list at all
  device_->SetTexture(0, nullptr);
  list->Release();
  for (CDX9Texture* t : textures) t->Release();
}

}  // namespace
}  // namespace obgl
