// The line layer on the recording device: the ribbons and caps of a small network, the
// texture repeats and faded ends by kind, heights over land and water, chunks closed at
// 30,000 vertices or the scratch's bounds, and the two-pass draw with its depth writes.
#include "game/map/layers/line_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "fixtures/map/line_layer_files.h"
#include "game/map/geometry/geometry_2d.h"
#include "tests/game/map/layers/layer_stage_fixture.h"

namespace {

using layer_test::ChunkIndices;
using layer_test::ChunkVertices;
using layer_test::DrawSequence;
using layer_test::HalfValue;

// A test shapes terrain_ where it needs to, calls InitLayer, adds or loads polylines, builds the
// chunks and reads them back. The height field, the resources and the recording device come from
// the base class.
class LineLayerTest : public layer_test::LayerStageTest {
 protected:
  void TearDown() override {
    // The layer was given the addresses of field_ and resources_ in Init, so it goes before the
    // base class tears its own members down.
    layer_.reset();
    LayerStageTest::TearDown();
  }
  // Builds the height field from terrain_ as it stands at this point, so tests that need Dark,
  // Flat or BlockWater call them before this.
  void InitLayer(std::uint32_t polylines = 64) {
    BuildTerrain();
    layer_ = std::make_unique<CLineLayer>();
    ASSERT_EQ(layer_->Init(polylines, 64, &field_, &resources_), 1);
  }
  void Load(const std::vector<std::uint8_t>& file) {
    ASSERT_TRUE(layer_->LoadFromMemory(file.data(), std::uint32_t(file.size())));
  }
  std::uint32_t Line(std::vector<Vec2> points, std::uint16_t kind, float width = 2.0f) {
    return layer_->AddPolylineFromVector(points, width, kind);
  }
  // The vertices of a layer of one polyline.
  std::vector<LineVertex> OneLine(std::vector<Vec2> points, std::uint16_t kind) {
    Line(std::move(points), kind);
    layer_->BuildStrips();
    EXPECT_EQ(layer_->StripChunks().size(), 1u);
    return layer_->StripChunks().empty() ? std::vector<LineVertex>{}
                                         : ChunkVertices<LineVertex>(layer_->StripChunks()[0]);
  }

  std::unique_ptr<CLineLayer> layer_;
};

TEST_F(LineLayerTest, TheSmallNetworkGivesOneStripChunkAndOneCapChunk) {
  terrain_.Dark({0, 0, 8, 64});  // x below 20
  InitLayer();
  Load(fixtures::SmallLineLayerFile());
  layer_->BuildStrips();
  layer_->BuildJunctionCaps();
  ASSERT_EQ(layer_->StripChunks().size(), 1u);
  ASSERT_EQ(layer_->CapChunks().size(), 1u);
  const LayerMeshChunk& strip = layer_->StripChunks()[0];
  const LayerMeshChunk& caps = layer_->CapChunks()[0];
  EXPECT_EQ(strip.VertexCount(), 18u);
  // The lines have 2, 3 and 4 points: 9 points give 18 vertices, and two joints of two repeated
  // indices each bring 18 to 22.
  EXPECT_EQ(strip.IndexCount(), 22u);
  EXPECT_EQ(caps.VertexCount(), 18u);
  // Three line ends meet at the junction and each gives two triangles, so 3 x 2 x 3 = 18, with no
  // vertex shared between triangles.
  EXPECT_EQ(caps.IndexCount(), 18u);
  // Pairs (right, left) per point, joined by degenerate triangles between the lines.
  EXPECT_EQ(ChunkIndices(strip),
            (std::vector<std::uint16_t>{1, 0, 3,  2,  2,  5,  5,  4,  7,  6,  9,
                                        8, 8, 11, 11, 10, 13, 12, 15, 14, 17, 16}));
  const std::vector<LineVertex> v = ChunkVertices<LineVertex>(strip);
  // Line 0 heads +x: its left edge lies at +y; texture coordinate 0 runs 0.4 per unit.
  EXPECT_FLOAT_EQ(v[0].position[2], 21.0f);
  EXPECT_FLOAT_EQ(v[1].position[2], 19.0f);
  EXPECT_EQ(HalfValue(v[1].uv0[0]), 1.0f);
  EXPECT_EQ(HalfValue(v[2].uv0[1]), 4.0f);
  EXPECT_EQ(HalfValue(v[0].uv1[0]), 0.25f);
  EXPECT_EQ(HalfValue(v[1].uv1[0]), 0.5f);
  // The kind picks a quarter of the texture's width: kind 0 uses 0.25 to 0.5, kind 1 uses 0.5 to
  // 0.75.
  EXPECT_EQ(HalfValue(v[4].uv1[0]), 0.5f);  // kind 1
  EXPECT_EQ(HalfValue(v[5].uv1[0]), 0.75f);
  EXPECT_EQ(HalfValue(v[0].normal[1]), 1.0f);
  EXPECT_EQ(HalfValue(v[0].tangent[0]), -10.0f);  // the point-to-next vector, negated
  EXPECT_EQ(HalfValue(v[0].tangent[3]), 1.0f);
  EXPECT_EQ(v[2].colour, 0xFFFFFFFFu);   // (30, 20): light
  EXPECT_EQ(v[16].colour, 0xFF404040u);  // (5, 5): dark
  EXPECT_EQ(v[10].colour, 0x00FFFFFFu);  // kind 2's first point, faded

  // The caps: (E-, C, E+) over an end, (E+, C, E-') to the next end.
  const std::vector<LineVertex> c = ChunkVertices<LineVertex>(caps);
  EXPECT_EQ(ChunkIndices(caps)[17], 17u);
  EXPECT_FLOAT_EQ(c[1].position[0], 20.0f);
  EXPECT_FLOAT_EQ(c[1].position[2], 20.0f);
  // Line 0's head points inward along +x: its edge points lie 1 to either side in y.
  EXPECT_FLOAT_EQ(c[0].position[2], 19.0f);
  EXPECT_FLOAT_EQ(c[2].position[2], 21.0f);
  EXPECT_FLOAT_EQ(c[3].position[2], 21.0f);
  // Line 1's head points along +y: the wedge closes on its E- at x = 21.
  EXPECT_FLOAT_EQ(c[5].position[0], 21.0f);
  EXPECT_EQ(HalfValue(c[1].uv1[0]), 0.5f);
  EXPECT_EQ(HalfValue(c[3].uv1[1]), 1.0f);
  // c[2] stands at (20, 21), so the coordinates are 20 x 0.5 = 10 and 21 x 0.04 = 0.84. The second
  // is compared loosely because a half float cannot hold 0.84 exactly.
  EXPECT_EQ(HalfValue(c[2].uv0[0]), 10.0f);           // 0.5 x
  EXPECT_NEAR(HalfValue(c[2].uv0[1]), 0.84f, 1e-3f);  // 0.04 y
}

TEST_F(LineLayerTest, AnEmptyLayerBuildsAndDrawsNothing) {
  InitLayer();
  layer_->BuildStrips();
  layer_->BuildJunctionCaps();
  EXPECT_TRUE(layer_->StripChunks().empty());
  EXPECT_TRUE(layer_->CapChunks().empty());
  const std::size_t mark = StartLog();
  layer_->Draw(frame_);
  // Only indexed draws are counted here, while the layer without Init below must make no device
  // call at all.
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kDrawIndexedPrimitive), 0u);

  CLineLayer notReady;
  const std::size_t before = Log().Mark();
  notReady.Draw(frame_);
  EXPECT_EQ(Log().CountSince(before), 0u) << "a layer before Init makes no call";
}

// The sum is rounded to the nearest whole number but not below one: 2.4 gives 2, 2.6 gives 3, and
// 0.3 gives 1 where plain rounding would give 0.
TEST_F(LineLayerTest, RepeatingKindsEndOnAWholeNumberOfRepeats) {
  InitLayer();
  struct Case {
    float t;  // the sum of segment length / (32 x half width)
    float end;
  };
  // Width 2: a repeat spans 32 units.
  for (const Case& c : {Case{2.4f, 2.0f}, Case{2.6f, 3.0f}, Case{0.3f, 1.0f}}) {
    SCOPED_TRACE(c.t);
    layer_->ClearPolylines();
    const float length = c.t * 32.0f;
    // The middle point sits a quarter along, so it checks that the rounded total is spread by
    // length and not by point index: for an end of 2 it must read 0.5.
    const std::vector<LineVertex> v =
        OneLine({{10, 10}, {10 + length * 0.25f, 10}, {10 + length, 10}}, 0);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(HalfValue(v[0].uv1[1]), 0.0f);
    EXPECT_NEAR(HalfValue(v[5].uv1[1]), c.end, 2e-3f);
    EXPECT_NEAR(HalfValue(v[3].uv1[1]), c.end * 0.25f, 2e-3f);
  }
}

TEST_F(LineLayerTest, KindsTwoAndThreeFadeAtOneEnd) {
  InitLayer();
  struct Case {
    std::uint16_t kind;
    float v[3];
    std::uint32_t colours[3];
  };
  const std::uint32_t opaque = 0xFFFFFFFF, clear = 0x00FFFFFF;
  // The two kinds share one texture column and split its length: kind 2 runs 0 to 0.5 and is clear
  // at its first point, kind 3 runs 0.5 to 1 and is clear at its last.
  const Case cases[] = {{2, {0.0f, 0.25f, 0.5f}, {clear, opaque, opaque}},
                        {3, {0.5f, 0.75f, 1.0f}, {opaque, opaque, clear}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    layer_->ClearPolylines();
    const std::vector<LineVertex> v = OneLine({{10, 10}, {20, 10}, {30, 10}}, c.kind);
    ASSERT_EQ(v.size(), 6u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(HalfValue(v[2 * i].uv1[1]), c.v[i]) << i;
      EXPECT_EQ(v[2 * i].colour, c.colours[i]) << i;
      EXPECT_EQ(v[2 * i + 1].colour, c.colours[i]) << i;
    }
    EXPECT_EQ(HalfValue(v[0].uv1[0]), 0.75f);
    EXPECT_EQ(HalfValue(v[1].uv1[0]), 1.0f);
  }
}

TEST_F(LineLayerTest, RibbonsLieOnTheGroundAndOnTopOfWater) {
  terrain_.Flat(10);                   // ground at 1.65
  terrain_.BlockWater(1, 0, 20, 255);  // x 40 .. 80, z 0 .. 40: water at (20.075) x 0.165
  InitLayer();
  // One point is outside the water block and one inside, so the height must be chosen per point:
  // 1.65 on the ground, 20.075 x 0.165 = 3.312 on the water.
  const std::vector<LineVertex> v = OneLine({{20, 20}, {60, 20}}, 0);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_NEAR(v[0].position[1], 1.65f, 1e-5f);
  EXPECT_NEAR(v[1].position[1], 1.65f, 1e-5f);
  EXPECT_NEAR(v[2].position[1], 20.075f * 0.165f, 1e-5f);
  EXPECT_NEAR(v[3].position[1], 20.075f * 0.165f, 1e-5f);
}

TEST_F(LineLayerTest, AChunkClosesAfterTheLineThatTakesItPast30000Vertices) {
  InitLayer();
  std::vector<Vec2> points;
  for (int i = 0; i < 1000; ++i) points.push_back({10.0f + float(i) * 0.1f, 10.0f});
  // Each line is 2,000 vertices. Fifteen make exactly 30,000, which does not yet close the chunk;
  // the sixteenth takes it past. The limit acts after a whole line, so no line is split here.
  for (int i = 0; i < 20; ++i) Line(points, 0);
  layer_->BuildStrips();
  ASSERT_EQ(layer_->StripChunks().size(), 2u);
  // Sixteen lines bring the first chunk to 32,000 vertices; the other four follow.
  EXPECT_EQ(layer_->StripChunks()[0].VertexCount(), 32000u);
  EXPECT_EQ(layer_->StripChunks()[0].IndexCount(), 32000u + 15 * 2);
  EXPECT_EQ(layer_->StripChunks()[1].VertexCount(), 8000u);
  EXPECT_EQ(ChunkIndices(layer_->StripChunks()[1]).front(), 1u) << "no joint into a new chunk";
}

TEST_F(LineLayerTest, ALineLongerThanTheScratchGoesOnInANewChunkWithoutAGap) {
  InitLayer();
  std::vector<Vec2> points;
  // 40,000 points are 80,000 vertices, more than the strip area holds, so the chunk must close
  // inside the line.
  for (int i = 0; i < 40000; ++i) points.push_back({1.0f + float(i) * 0.003f, 10.0f});
  Line(points, 1);
  layer_->BuildStrips();
  const LayerMeshChunkList& chunks = layer_->StripChunks();
  ASSERT_EQ(chunks.size(), 2u);
  // The strip area holds 2,048,000 / 40 = 51,200 vertices.
  EXPECT_EQ(chunks[0].VertexCount(), 51200u);
  // The two extra vertices repeat the last pair of the first chunk. Without them the segment
  // between the chunks would be missing.
  EXPECT_EQ(chunks[1].VertexCount(), 80000u - 51200u + 2u);
  const std::vector<LineVertex> a = ChunkVertices<LineVertex>(chunks[0]);
  const std::vector<LineVertex> b = ChunkVertices<LineVertex>(chunks[1]);
  EXPECT_EQ(std::memcmp(&a[a.size() - 2], &b[0], 2 * sizeof(LineVertex)), 0);
  for (const LayerMeshChunk& chunk : chunks) {
    const std::vector<std::uint16_t> indices = ChunkIndices(chunk);
    EXPECT_EQ(indices.size(), chunk.VertexCount());
    EXPECT_LT(*std::max_element(indices.begin(), indices.end()), chunk.VertexCount());
  }
}

TEST_F(LineLayerTest, AChunkWhoseStreamsCannotBeMadeIsLeftOut) {
  InitLayer();
  Load(fixtures::SmallLineLayerFile());
  device_->SetCreationHook(
      obgl::CreationHookSlot::IndexStream,
      [](void**, const obgl::S_DX9_GD_HOOK_PARAMS&, uintptr_t) -> gfx9::HRESULT { return -1; }, 0);
  layer_->BuildStrips();
  layer_->BuildJunctionCaps();
  EXPECT_TRUE(layer_->StripChunks().empty());
  EXPECT_TRUE(layer_->CapChunks().empty());
  device_->SetCreationHook(obgl::CreationHookSlot::IndexStream, nullptr, 0);
}

TEST_F(LineLayerTest, EachDrawRunsBothPassesOverStripsAndCapsWithoutDepthWrites) {
  InitLayer();
  Load(fixtures::SmallLineLayerFile());
  layer_->BuildStrips();
  layer_->BuildJunctionCaps();
  BeginFrame();
  // Depth writes start enabled so that the draw has a state to switch off and restore.
  device_->SetZWriteEnable(true);
  const std::size_t mark = StartLog();
  layer_->Draw(frame_);
  EndFrame();
  // Each half is one pass: depth writes off, strips, caps, depth writes on.
  EXPECT_EQ(DrawSequence(Log().CallsSince(mark)), "0SL10SL1") << Log().Dump(mark);
  EXPECT_EQ(frame_.currentShader, resources_.shaders[stage_shader_slot::kLineB]);
  for (const gfx9::Call& c : Log().CallsSince(mark)) {
    if (c.op != gfx9::Op::kDrawIndexedPrimitive) continue;
    const bool strip = c.Arg(0) == layer_test::kStrip;
    EXPECT_EQ(c.Arg(3), 18u);               // vertices
    // A strip of 22 indices gives 22 - 2 = 20 triangles, the joints' empty ones included; the cap
    // list gives 18 / 3 = 6.
    EXPECT_EQ(c.Arg(5), strip ? 20u : 6u);  // primitives
  }
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_CULLMODE), gfx9::D3DCULL_CW);
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHABLENDENABLE), 1u);
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHATESTENABLE), 0u);
}

}  // namespace
