// 2D batch: quads, lines and the 2D mode bracket on the recording backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/stream_set_2d.h"
#include "fixtures/shader/shader_assembler.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl {
namespace {

using namespace gfx9;
using testing::DeviceTest;

// Each test starts inside an open frame on a freshly reset device, so it can call Begin2D at once.
// Tests take a mark in the call log, draw, and then look at what was recorded after the mark.
class Batch2DTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    ASSERT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, 0, 1.0f, 0));
  }
  void TearDown() override {
    // The frame opened in SetUp is closed before the base class tears down.
    device_->EndFrame();
    DeviceTest::TearDown();
  }
  // A viewport of 200 x 100 away from the corner, at (100, 50).
  void UseOffsetViewport() {
    S_DX9_GD_VIEWPORT viewport;
    viewport.x = 100;
    viewport.y = 50;
    viewport.width = 200;
    viewport.height = 100;
    device_->SetViewport(viewport);
  }
  // Keeps only the indexed draws logged since the mark, which is how batched quads, lines and
  // triangles reach the backend. Streamsets use kDrawPrimitive and are not counted here. Calling
  // it again with the same mark returns the earlier draws too, so later checks look at the running
  // total.
  std::vector<Call> Draws(size_t mark) {
    std::vector<Call> out;
    for (const Call& c : Log().CallsSince(mark)) {
      if (c.op == Op::kDrawIndexedPrimitive) out.push_back(c);
    }
    return out;
  }
};

TEST_F(Batch2DTest, TwoHundredFiftyFiveQuadsMakeOneDrawAndTheNextFlushes) {
  ASSERT_TRUE(device_->Begin2D());
  // The 2D phase does not nest: a second Begin2D is refused while the first is open, and the first
  // goes on working.
  EXPECT_FALSE(device_->Begin2D());
  const size_t mark = Log().Mark();
  for (int i = 0; i < 255; ++i)
    device_->DrawRect2D(i, 0, i + 1, 1, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFFu, 0.f);
  // Rectangles are only collected until something flushes them; here that is End2D.
  EXPECT_TRUE(Draws(mark).empty());
  device_->End2D();
  std::vector<Call> draws = Draws(mark);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].Arg(0), static_cast<uint64_t>(D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST));
  // 255 quads of 4 vertices make 1020, and two triangles each make 510. Arguments 3 and 5 are the
  // vertex and primitive counts.
  EXPECT_EQ(draws[0].Arg(3), 1020u);
  EXPECT_EQ(draws[0].Arg(5), 510u);
  EXPECT_EQ(device_->FrameDrawCalls2D(), 1);

  ASSERT_TRUE(device_->Begin2D());
  const size_t second = Log().Mark();
  // The 256th quad finds the batch full, so the first 255 are drawn at that moment, still inside
  // the phase. The one left over goes out with End2D as 2 triangles.
  for (int i = 0; i < 256; ++i)
    device_->DrawRect2D(i, 0, i + 1, 1, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFFu, 0.f);
  EXPECT_EQ(Draws(second).size(), 1u);
  device_->End2D();
  draws = Draws(second);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[1].Arg(5), 2u);
}

TEST_F(Batch2DTest, RectangleCornersAreShiftedByHalfAPixel) {
  ASSERT_TRUE(device_->Begin2D());
  device_->DrawRect2D(10, 20, 30, 40, 0.f, 0.f, 1.f, 1.f, 0x80402010u, 0.5f);
  // The flush puts the collected vertices into the buffer, so they can be read while the 2D phase
  // is still open.
  device_->Flush2DBatch();
  const IDirect3DVertexBuffer9* vb = State().streams[0].buffer;
  ASSERT_NE(vb, nullptr);
  // One vertex is seven 4-byte values: x, y, z, a w of 1, the packed colour, then u and v.
  float v[4][7];
  std::memcpy(v, vb->Data(), sizeof v);
  // The corners run top left, top right, bottom left, bottom right, each moved by -0.5 in x and y:
  // left 10 becomes 9.5 and bottom 40 becomes 39.5.
  const float expected[4][2] = {{9.5f, 19.5f}, {29.5f, 19.5f}, {9.5f, 39.5f}, {29.5f, 39.5f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i][0], expected[i][0]);
    EXPECT_EQ(v[i][1], expected[i][1]);
    EXPECT_EQ(v[i][2], 0.5f);
    EXPECT_EQ(v[i][3], 1.0f);
    uint32_t colour;
    // The slot holds colour bits, not a number, so they are copied out rather than converted from
    // float.
    std::memcpy(&colour, &v[i][4], 4);
    // Red and blue trade places on the way to the vertex: 0x80402010 becomes 0x80102040, with
    // alpha 80 and green 20 left where they were.
    EXPECT_EQ(colour, 0x80102040u);
  }
  EXPECT_EQ(v[3][5], 1.0f);
  EXPECT_EQ(v[3][6], 1.0f);
  device_->End2D();
}

TEST_F(Batch2DTest, LineAfterQuadsFlushesTheQuadsFirst) {
  ASSERT_TRUE(device_->Begin2D());
  const size_t mark = Log().Mark();
  device_->DrawRect2D(0, 0, 4, 4, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFFu, 0.f);
  device_->DrawRect2D(4, 0, 8, 4, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFFu, 0.f);
  // A draw has a single primitive type, so the waiting quads must go out before the line is
  // collected. That also keeps the order in which things were drawn.
  device_->DrawLine2D(0, 0, 10, 10, 0xFF00FF00u, 0.f);
  std::vector<Call> draws = Draws(mark);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].Arg(5), 4u);
  device_->End2D();
  draws = Draws(mark);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[1].Arg(0), static_cast<uint64_t>(D3DPRIMITIVETYPE::D3DPT_LINELIST));
  // Argument 2 is the lowest vertex index used: two quads of 4 vertices fill 0 to 7, so the line
  // starts at 8.
  EXPECT_EQ(draws[1].Arg(2), 8u);  // the line's vertices follow the quads'
  EXPECT_EQ(draws[1].Arg(5), 1u);
}

TEST_F(Batch2DTest, End2DRestoresCullAndDepthStates) {
  device_->SetCullMode(D3DCULL_CCW);
  device_->SetZEnable(true);
  device_->SetZWriteEnable(true);
  device_->ApplyRenderTargets();
  // Depth testing must really be on at this point, or finding it on after End2D would prove
  // nothing.
  ASSERT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ZENABLE), 1u);
  ASSERT_TRUE(device_->Begin2D());
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_CULLMODE), D3DCULL_NONE);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ZENABLE), 0u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ZWRITEENABLE), 0u);
  device_->DrawRect2D(0, 0, 4, 4, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFFu, 0.f);
  device_->End2D();
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_CULLMODE), D3DCULL_CCW);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ZENABLE), 1u);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_ZWRITEENABLE), 1u);
  EXPECT_TRUE(device_->GetZEnable());
}

TEST_F(Batch2DTest, ViewportOffsetDrawsThroughTheWorldMatrix) {
  UseOffsetViewport();
  // Lighting is switched on first, so that finding it off afterwards can be put down to the 2D
  // drawing.
  device_->SetLightingEnable(true);
  ASSERT_TRUE(device_->Begin2D());
  device_->DrawRect2D(0, 0, 4, 4, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFFu, 0.f);
  device_->End2D();
  // The matrix maps viewport pixels to clip space: x 0 gives -1 and x 200 gives 200 * 2/200 - 1 =
  // 1. The y scale is negative because pixel rows run downwards.
  EXPECT_FLOAT_EQ(State().world.m[0][0], 2.0f / 200.0f);
  EXPECT_FLOAT_EQ(State().world.m[1][1], -2.0f / 100.0f);
  EXPECT_FLOAT_EQ(State().world.m[3][0], -1.0f);
  // The transformed quads are drawn unlit, and the lighting cache knows it: turning it on
  // again writes the state.
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_LIGHTING), 0u);
  EXPECT_FALSE(device_->GetLightingEnable());
  device_->SetLightingEnable(true);
  EXPECT_EQ(RS(D3DRENDERSTATETYPE::D3DRS_LIGHTING), 1u);
}

TEST_F(Batch2DTest, StreamsetRefusesAnUnknownUsageKind) {
  // The third argument is the usage kind: 2 yields no object, while 1 here and 0 in the next test
  // are accepted. A set that was created must be released by the caller.
  EXPECT_EQ(device_->Create2DStreamset(4, 16, 2), nullptr);
  CDX92DStreamset* set = device_->Create2DStreamset(4, 16, 1);
  ASSERT_NE(set, nullptr);
  set->Release();
}

TEST_F(Batch2DTest, StreamsetDrawsItsLayoutsPrimitiveType) {
  struct Case {
    int32_t layout;
    int32_t count;
    D3DPRIMITIVETYPE type;
    uint64_t primitives;
  };
  // The primitive count follows from the vertex count: 6/2 = 3 for a line list, 6 - 1 = 5 for a
  // line strip, 9/3 = 3 for a triangle list, 6 - 2 = 4 for strips and fans. Layout 7 is a strip as
  // well, but expects 4 from 7 vertices where layout 4's rule would give 5.
  const Case cases[] = {
      {0, 5, D3DPRIMITIVETYPE::D3DPT_POINTLIST, 5},
      {1, 6, D3DPRIMITIVETYPE::D3DPT_LINELIST, 3},
      {2, 6, D3DPRIMITIVETYPE::D3DPT_LINESTRIP, 5},
      {3, 9, D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST, 3},
      {4, 6, D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP, 4},
      {5, 6, D3DPRIMITIVETYPE::D3DPT_TRIANGLEFAN, 4},
      {7, 7, D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP, 4},
  };
  for (const Case& c : cases) {
    CDX92DStreamset* set = device_->Create2DStreamset(c.layout, 16, 0);
    ASSERT_NE(set, nullptr);
    const size_t mark = Log().Mark();
    // The 2 is the first vertex and must arrive unchanged as the draw's start; only the count is
    // turned into primitives.
    device_->DrawStreamset(set, 2, c.count);
    const auto calls = Log().CallsSince(mark);
    const auto draw = std::find_if(calls.begin(), calls.end(),
                                   [](const Call& k) { return k.op == Op::kDrawPrimitive; });
    // This has to stop the test when no draw was found, because the lines below dereference the
    // iterator.
    ASSERT_NE(draw, calls.end()) << "layout " << c.layout;
    EXPECT_EQ(draw->Arg(0), static_cast<uint64_t>(c.type)) << "layout " << c.layout;
    EXPECT_EQ(draw->Arg(1), 2u) << "layout " << c.layout;
    EXPECT_EQ(draw->Arg(2), c.primitives) << "layout " << c.layout;
    set->Release();
  }
}

// A program constant is read by the primitives drawn through a program: a new value of it
// makes them look changed, while a primitive drawn without a program after it keeps its digest
// (a gauge's new level changes the gauge's area alone, not every picture drawn after it).
TEST_F(Batch2DTest, AProgramConstantCountsInTheDigestsOfThePrimitivesDrawnThroughAProgram) {
  // The table binds the name "param" to register 0, the c0 that the program multiplies by, so
  // setting it by handle changes what the program reads.
  const std::vector<uint32_t> code = fixtures::AssembleWithConstantTable(
      "ps_3_0\n"
      "dcl_color v1\n"
      "mul r0, v1, c0\n"
      "mov oC0, r0\n",
      {fixtures::FloatConstant("param", 0)});
  ASSERT_FALSE(code.empty());
  CDX9HLPixelShader* shader = device_->CreatePixelShader(code.data(), code.size());
  ASSERT_NE(shader, nullptr);
  ASSERT_NE(shader->ConstantTable(), nullptr);
  const D3DXHANDLE handle = shader->ConstantTable()->GetConstantByName(nullptr, "param");
  ASSERT_NE(handle, nullptr);
  // Plain, through the program after the level is set, through the program once more, plain.
  const auto draw = [&](float level, std::vector<S_DX9_GD_DRAWN>* drawn) {
    device_->BeginDrawDigest(true, drawn);
    EXPECT_TRUE(device_->Begin2D());
    device_->Set2DPixelMode(0, nullptr);
    device_->DrawRect2D(0, 0, 10, 10, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFFu, 0.f);
    device_->Set2DPixelMode(5, shader);
    const float block[4] = {level, 0.f, 0.f, 0.f};
    // Four floats fill one register; the level sits in the first of them.
    device_->SetShaderConstantFloats(handle, block, 4);
    device_->DrawRect2D(20, 0, 30, 10, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFFu, 0.f);
    device_->DrawRect2D(40, 0, 50, 10, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFFu, 0.f);
    device_->Set2DPixelMode(0, nullptr);
    device_->DrawRect2D(60, 0, 70, 10, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFFu, 0.f);
    device_->End2D();
    return device_->EndDrawDigest();
  };
  std::vector<S_DX9_GD_DRAWN> low, lowAgain, high;
  const uint64_t lowDigest = draw(0.25f, &low);
  // The same level drawn twice must give the same digest, or the difference found below could be
  // mere noise between runs.
  EXPECT_EQ(draw(0.25f, &lowAgain), lowDigest);
  const uint64_t highDigest = draw(0.75f, &high);
  EXPECT_NE(highDigest, lowDigest) << "the run's digest misses the constant";
  ASSERT_EQ(low.size(), 4u);
  ASSERT_EQ(high.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(low[i].digest, lowAgain[i].digest) << i;
  EXPECT_EQ(low[0].digest, high[0].digest) << "drawn before the constant was set";
  EXPECT_NE(low[1].digest, high[1].digest) << "drawn through the program";
  EXPECT_NE(low[2].digest, high[2].digest) << "drawn through the program later";
  EXPECT_EQ(low[3].digest, high[3].digest) << "drawn without a program after the constant";
  // The two drawn through the program, and not the last one.
  gfx9::RectSet areas;
  ASSERT_TRUE(ChangedDrawnArea(low, high, &areas));
  // The two program rectangles span x 20 to 50, and up to 3 pixels of margin are allowed on either
  // side. The plain ones end at 10 and start at 60, so either of them would push the bounds past
  // these limits.
  const RECT area = areas.Bounds();
  EXPECT_GE(area.left, 17);
  EXPECT_LE(area.left, 20);
  EXPECT_GE(area.right, 50);
  EXPECT_LE(area.right, 53);
  shader->Release();
}

// Under a draw clip, a primitive that reaches none of the clip's pixels in the back buffer
// makes no draw; one that reaches a pixel of any rectangle is drawn whole (the device cuts it).
TEST_F(Batch2DTest, APrimitiveOutsideTheDrawClipIsNotDrawn) {
  const gfx9::RectSet clip = [] {
    gfx9::RectSet set(RECT{10, 10, 20, 20});
    set.Add(RECT{200, 100, 240, 140});
    return set;
  }();
  struct Case {
    const char* what;
    float left, top, right, bottom;
    bool drawn;
  };
  // Clip edges on the right and bottom are exclusive, so the first rectangle holds pixels 10 to
  // 19. A rectangle starting at 20 still counts as touching, in keeping with the half-pixel shift
  // that puts its edge at 19.5. One starting at 21 has its edge at 20.5, past the clip.
  const Case cases[] = {
      {"far from both", 60, 60, 80, 80, false},
      {"inside the first", 12, 12, 18, 18, true},
      {"across the first's edge", 15, 0, 40, 12, true},
      {"from the first's corner", 20, 20, 30, 30, true},
      {"a pixel past the first's right edge", 21, 10, 30, 20, false},
      {"inside the second", 210, 110, 220, 120, true},
      {"over both", 0, 0, 320, 240, true},
  };
  for (const Case& c : cases) {
    device_->SetDrawClip(&clip);
    ASSERT_TRUE(device_->Begin2D());
    const size_t mark = Log().Mark();
    device_->DrawRect2D(c.left, c.top, c.right, c.bottom, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFFu, 0.f);
    device_->End2D();
    EXPECT_EQ(Draws(mark).size(), c.drawn ? 1u : 0u) << c.what;
    device_->SetDrawClip(nullptr);
  }
}

TEST_F(Batch2DTest, LinesAndTrianglesOutsideTheDrawClipAreNotDrawnAndStillCountInTheDigest) {
  const gfx9::RectSet clip(RECT{0, 0, 16, 16});
  device_->SetDrawClip(&clip);
  std::vector<S_DX9_GD_DRAWN> drawn;
  device_->BeginDrawDigest(false, &drawn);
  ASSERT_TRUE(device_->Begin2D());
  const size_t mark = Log().Mark();
  // Both the line and the triangle start at (100, 100), well clear of the 16 by 16 clip.
  device_->DrawLine2D(100, 100, 150, 120, 0xFF00FF00u, 0.f);
  const S_DX9_GD_POINT2 points[3] = {{100, 100}, {140, 100}, {100, 140}};
  const S_DX9_GD_POINT2 uvs[3] = {};
  const uint32_t colours[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  device_->DrawTriangle2D(points, uvs, colours, 0.f);
  device_->End2D();
  device_->EndDrawDigest();
  EXPECT_TRUE(Draws(mark).empty());
  // The changed-area tracking still sees both.
  EXPECT_EQ(drawn.size(), 2u);
  ASSERT_TRUE(device_->Begin2D());
  const size_t inside = Log().Mark();
  // Most of this line lies outside the clip, but it starts at a corner within it, which is enough
  // for it to be drawn.
  device_->DrawLine2D(0, 0, 150, 120, 0xFF00FF00u, 0.f);
  device_->End2D();
  EXPECT_EQ(Draws(inside).size(), 1u);
  device_->SetDrawClip(nullptr);
}

// The 2D coordinates follow a viewport away from the corner: the clip is met where they land.
TEST_F(Batch2DTest, TheDrawClipMeetsPrimitivesWhereTheViewportPlacesThem) {
  UseOffsetViewport();
  for (const bool clipAtViewport : {true, false}) {
    // The rectangle from 0 to 4 lands at x 100 to 104 and y 50 to 54 in the back buffer. It
    // therefore meets the first clip and misses the second, although its own coordinates lie
    // inside the second.
    const gfx9::RectSet clip(clipAtViewport ? RECT{100, 50, 110, 60} : RECT{0, 0, 10, 10});
    device_->SetDrawClip(&clip);
    ASSERT_TRUE(device_->Begin2D());
    const size_t mark = Log().Mark();
    device_->DrawRect2D(0, 0, 4, 4, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFFu, 0.f);
    device_->End2D();
    EXPECT_EQ(Draws(mark).size(), clipAtViewport ? 1u : 0u) << clipAtViewport;
    // The clip is a local of this pass, so the device is given null before it goes out of scope.
    device_->SetDrawClip(nullptr);
  }
}

// The clip cuts the back buffer alone: drawing into another target keeps every primitive.
TEST_F(Batch2DTest, TheDrawClipKeepsPrimitivesDrawnIntoAnotherTarget) {
  CDX9Surface* target = device_->CreateRenderTargetSurface(64, 64, 1, 0, 0);
  ASSERT_NE(target, nullptr);
  const gfx9::RectSet clip(RECT{0, 0, 8, 8});
  device_->SetDrawClip(&clip);
  ASSERT_TRUE(device_->PushColorTargets(&target, 1, true));
  ASSERT_TRUE(device_->Begin2D());
  const size_t mark = Log().Mark();
  // This rectangle lies outside the 8 by 8 clip. It is drawn here because another target is bound,
  // and the same call after PopRenderTarget makes no draw.
  device_->DrawRect2D(30, 30, 40, 40, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFFu, 0.f);
  device_->End2D();
  EXPECT_EQ(Draws(mark).size(), 1u);
  device_->PopRenderTarget();
  ASSERT_TRUE(device_->Begin2D());
  const size_t back = Log().Mark();
  device_->DrawRect2D(30, 30, 40, 40, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFFu, 0.f);
  device_->End2D();
  EXPECT_TRUE(Draws(back).empty());
  device_->SetDrawClip(nullptr);
  // The surface is released only after it has been popped as a target.
  target->Release();
}

}  // namespace
}  // namespace obgl
