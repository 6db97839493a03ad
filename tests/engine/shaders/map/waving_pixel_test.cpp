// A waving quad drawn on the OpenGL backend through the waving shader: its vertex program
// moves each vertex along x by waTatt.y frc(waPhs + waTatt.x) (waTatt.z h^2 + waTatt.w h^3), so
// at the clock's start the quad stands where it was built and a second later it lands where
// the committed phase and trunk terms put it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/gfx/streams.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/shaders/map/waving_animation_shader.h"
#include "fixtures/shader/map_shader_libraries_scenery.h"
#include "tests/engine/scene/mesh_pixel_test.h"

namespace obgl {
namespace {

// The frame is square, so one side length serves both the column and the row conversions below.
constexpr int kWaveSide = testing::kMeshFrameSide;
constexpr int32_t kWaveTriangleList = 3;
constexpr uint32_t kWaveBackground = 0xFF000000u;
constexpr uint32_t kWaveColour = 0xFFFFFFFFu;
// The quad in clip space: x from -0.8 to -0.6, heights 0.3 to 0.7.
constexpr float kWaveLeft = -0.8f, kWaveRight = -0.6f, kWaveLow = 0.3f, kWaveHigh = 0.7f;

class WavingPixels : public testing::MeshPixelTest {
 protected:
  // The fixture's own references are given back before the base tear-down runs. The shader is not
  // in this list; the test releases it itself.
  void TearDown() override {
    for (CResource* resource : resources_) resource->Release();
    MeshPixelTest::TearDown();
  }
  // Records a created resource for TearDown and hands the same pointer back. A null is reported
  // but not stored, so the release loop needs no check. It uses EXPECT because the ASSERT macros
  // return without a value and so cannot stand in a function that returns one; callers that depend
  // on the pointer assert it themselves.
  template <class T>
  T* Keep(T* resource) {
    EXPECT_NE(resource, nullptr);
    if (resource) resources_.push_back(resource);
    return resource;
  }
  // One frame of the quad at clock (t, 0, 3600); the frame's pixels.
  std::vector<uint8_t> DrawAt(CShader& shader, float t, const char* name) {
    // The clock goes into the shared per-draw block before the pass begins and its constants are
    // committed, so this frame's displacement is worked out from t and not from the previous
    // call's time.
    manager_->Builtin(BuiltinBlock::PerDraw)->SetVector(draw_slot::vTimer, Vector4{t, 0, 3600, 0});
    EXPECT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, kWaveBackground, 1.0f, 0));
    // Depth testing and culling are off, so neither the quad's depth of 0 nor its winding can hide
    // it.
    device_->SetZEnable(false);
    device_->SetCullMode(gfx9::D3DCULL_NONE);
    EXPECT_TRUE(shader.Begin());
    EXPECT_EQ(shader.GetPassCount(), 1u);
    EXPECT_TRUE(shader.BeginPass(0));
    shader.CommitChanges();
    device_->SetVertexDeclaration(declaration_);
    // The stride of 16 bytes is one vertex of four floats, matching the single Float4 element of
    // the declaration.
    device_->SetStreamSource(0, quad_, 16, 0);
    device_->SetIndices(indices_);
    EXPECT_EQ(device_->DrawIndexedAll(kWaveTriangleList, 0), gfx9::D3D_OK);
    shader.EndPass();
    shader.EndPasses();
    // The pixels are read while the frame is still open, after the pass has ended and before
    // EndFrame.
    std::vector<uint8_t> pixels = ReadFrame(name);
    device_->EndFrame();
    return pixels;
  }
  void MakeQuad() {
    const float quad[4][4] = {{kWaveLeft, kWaveHigh, 0, 1},
                              {kWaveRight, kWaveHigh, 0, 1},
                              {kWaveLeft, kWaveLow, 0, 1},
                              {kWaveRight, kWaveLow, 0, 1}};
    // Two triangles share the diagonal from the top right to the bottom left corner. Both run in
    // the same direction.
    const uint16_t order[6] = {0, 1, 2, 1, 3, 2};
    quad_ = Keep(device_->CreateVertexStream(quad, sizeof quad, 0));
    indices_ = Keep(device_->CreateIndexStream(order, sizeof order, 1, 0));
    ASSERT_TRUE(quad_ && indices_);
    ASSERT_TRUE(indices_->ScanIndexRange(1));
    // The position is the vertex's sole element: stream 0, offset 0, four floats. The height the
    // shader bends by is therefore the y written in the quad.
    const S_VERTEX_ELEMENT position = {0,
                                       0,
                                       ElementTypeFromD3D(D3DDeclType::Float4),
                                       0,
                                       static_cast<uint8_t>(D3DDeclUsage::Position),
                                       0};
    declaration_ = Keep(device_->GetVertexDeclaration(&position, 1));
    ASSERT_NE(declaration_, nullptr);
  }
  // Maps clip-space x from -1..1 to 0..side and truncates, so -0.8 falls a tenth of the way
  // across. An x of exactly 1 would give the side itself, one past the last column.
  int Column(float x) const { return static_cast<int>((x + 1.0f) * 0.5f * kWaveSide); }
  // Pixel rows count downward while clip-space y grows upward, hence the flip: y = 0.5 is a
  // quarter of the way down.
  int Row(float y) const { return static_cast<int>((1.0f - y) * 0.5f * kWaveSide); }

  std::vector<CResource*> resources_;
  CDX9VertexStream* quad_ = nullptr;
  CDX9IndexStream* indices_ = nullptr;
  CDX9VertexDeclaration* declaration_ = nullptr;
};

TEST_F(WavingPixels, AWavingVertexLandsWhereItsDisplacementAtTheClockPutsIt) {
  MakeQuad();
  const std::vector<uint8_t> bytes =
      fixtures::WriteShaderLibrary(fixtures::WavingAnimationShaderLibrary());
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
  S_SHADER_CREATE_ARGS args;
  args.device = device_;
  args.allocator = &heap_;
  args.createPrograms = true;
  args.stateManager = manager_;
  CShader* shader = CreateWavingAnimationShader(stream, args, nullptr);
  ASSERT_NE(shader, nullptr);
  // Amplitude 4 and a shared 4 s cycle: a quarter cycle after one second.
  const float trunk[4] = {4, 4, 2, 1};
  const float cycle = 4;
  const bool set = shader->SetParamByName("waTrnk", ShaderParamType::Vector, 1, trunk) &&
                   shader->SetParamByName("waCycle", ShaderParamType::Float, 1, &cycle);
  // A failed ASSERT leaves the test at once, so the shader is released first and the outcome
  // asserted afterwards.
  if (!set) shader->Release();
  ASSERT_TRUE(set);

  const float middle = 0.5f * (kWaveLow + kWaveHigh);
  const std::vector<uint8_t> still = DrawAt(*shader, 0.0f, "WavingQuad_t0");
  EXPECT_EQ(PixelAt(still, Column(0.5f * (kWaveLeft + kWaveRight)), Row(middle)), kWaveColour);
  // The sample lies 0.05 to the right of the quad's right edge, at x = -0.55, and shows that the
  // quad has not moved at time 0.
  EXPECT_EQ(PixelAt(still, Column(kWaveRight + 0.05f), Row(middle)), kWaveBackground);

  const std::vector<uint8_t> moved = DrawAt(*shader, 1.0f, "WavingQuad_t1");
  // These values are read after the second draw because its commit is what brings the phase up to
  // t = 1. The expected place is thus computed from the same constants the vertex program
  // received.
  const float* tatt = shader->GetOwnBlock()->Slot(waving_slot::waTatt).value.f;
  const float phase = tatt[0] + static_cast<CWavingAnimationShader*>(shader)
                                    ->GetWavingBlock()
                                    ->Slot(waving_block_slot::waPhs)
                                    .value.f[0];
  // Repeats the vertex program's formula. Subtracting the floor is frc: a phase of 1.25 gives
  // 0.25, and -0.25 gives 0.75.
  const auto offset = [&](float h) {
    return tatt[1] * (phase - std::floor(phase)) * (tatt[2] * h * h + tatt[3] * h * h * h);
  };
  // The middle row's offset lies halfway between the top and bottom vertices' offsets.
  const float shift = 0.5f * (offset(kWaveLow) + offset(kWaveHigh));
  // Guards against a shift too small to prove anything. The quad is 0.2 wide, so beyond 0.3 its
  // left edge passes -0.5 and it no longer overlaps its old place, which ended at -0.6.
  EXPECT_GT(shift, 0.3f);
  const float left = kWaveLeft + shift, right = kWaveRight + shift;
  EXPECT_EQ(PixelAt(moved, Column(0.5f * (left + right)), Row(middle)), kWaveColour);
  // Column truncates, so the pixel on an edge may or may not be covered. The samples keep one
  // column inside and two outside the computed edges to stay clear of that rounding.
  EXPECT_EQ(PixelAt(moved, Column(left) + 1, Row(middle)), kWaveColour);
  EXPECT_EQ(PixelAt(moved, Column(right) - 1, Row(middle)), kWaveColour);
  EXPECT_EQ(PixelAt(moved, Column(left) - 2, Row(middle)), kWaveBackground);
  EXPECT_EQ(PixelAt(moved, Column(right) + 2, Row(middle)), kWaveBackground);
  shader->Release();
}

}  // namespace
}  // namespace obgl
