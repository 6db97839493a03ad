// The graphics device's instanced draw on the OpenGL backend (Mesa's software renderer): the
// geometry stream repeats once per instance with the instance stream's offset and colour,
// and the next draw, with every stream's frequency back at 1, draws the geometry once.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/vertex_elements.h"
#include "fixtures/shader/shader_assembler.h"
#include "tests/engine/gfx/gl_device_test.h"

namespace obgl {
namespace {

constexpr int32_t kInstancedTriangleList = 3;  // the engine's primitive type
constexpr int kInstancedSide = 64;

class InstancedDrawPixels : public testing::GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ResetBackBuffer(kInstancedSide, kInstancedSide));
  }
  void TearDown() override {
    for (CResource* resource : resources_) resource->Release();
    GlDeviceTest::TearDown();
  }

  template <class T>
  T* Keep(T* resource) {
    EXPECT_NE(resource, nullptr);
    if (resource) resources_.push_back(resource);
    return resource;
  }
  // The device's programs carry a constant table, here an empty one.
  CDX9HLVertexShader* VertexProgram(const char* text) {
    const fixtures::ShaderConstantTable table;
    const fixtures::AssembledShader assembled = fixtures::AssembleShader(text, &table);
    EXPECT_TRUE(assembled.ok()) << assembled.error;
    return Keep(device_->CreateVertexShader(assembled.code.data(), assembled.code.size()));
  }
  CDX9HLPixelShader* PixelProgram(const char* text) {
    const fixtures::ShaderConstantTable table;
    const fixtures::AssembledShader assembled = fixtures::AssembleShader(text, &table);
    EXPECT_TRUE(assembled.ok()) << assembled.error;
    return Keep(device_->CreatePixelShader(assembled.code.data(), assembled.code.size()));
  }
  std::vector<uint8_t> Read(const std::string& name) { return ReadFrame("InstancedDraw_" + name); }
  uint32_t At(const std::vector<uint8_t>& pixels, int x, int y) const {
    return PixelAt(pixels, x, y);
  }

  std::vector<CResource*> resources_;
};

TEST_F(InstancedDrawPixels, ThreeInstancesThenOneDraw) {
  // Stream 0: a quad 16 pixels wide at the left, rows 8 to 23 (clip space). Stream 1: per
  // instance an x offset (24 pixels a step) and a colour.
  const float quad[4][4] = {
      {-1, 0.75f, 0, 1}, {-0.5f, 0.75f, 0, 1}, {-1, 0.25f, 0, 1}, {-0.5f, 0.25f, 0, 1}};
  struct Instance {
    float offset[4];
    uint32_t colour;
  };
  const Instance instances[3] = {
      {{0, 0, 0, 0}, 0xFFFF0000u}, {{0.75f, 0, 0, 0}, 0xFF00FF00u}, {{1.5f, 0, 0, 0}, 0xFF0000FFu}};
  const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
  CDX9VertexStream* geometry = Keep(device_->CreateVertexStream(quad, sizeof quad, 0));
  CDX9VertexStream* per_instance =
      Keep(device_->CreateVertexStream(instances, sizeof instances, 0));
  CDX9IndexStream* index_stream = Keep(device_->CreateIndexStream(indices, sizeof indices, 1, 0));
  ASSERT_TRUE(geometry && per_instance && index_stream);
  per_instance->SetGeometry(false);
  ASSERT_TRUE(index_stream->ScanIndexRange(1));

  const uint8_t float4 = ElementTypeFromD3D(D3DDeclType::Float4);
  const uint8_t colour = ElementTypeFromD3D(D3DDeclType::Color);
  const S_VERTEX_ELEMENT elements[] = {
      {0, 0, float4, 0, static_cast<uint8_t>(D3DDeclUsage::Position), 0},
      {1, 0, float4, 0, static_cast<uint8_t>(D3DDeclUsage::TexCoord), 1},
      {1, 16, colour, 0, static_cast<uint8_t>(D3DDeclUsage::Color), 0},
  };
  CDX9VertexDeclaration* declaration = device_->GetVertexDeclaration(elements, 3);
  ASSERT_NE(declaration, nullptr);
  CDX9VertexDeclaration* geometry_only = device_->GetVertexDeclaration(elements, 1);
  ASSERT_NE(geometry_only, nullptr);

  CDX9HLVertexShader* moved = VertexProgram(
      "vs_3_0\ndcl_position v0\ndcl_texcoord1 v1\ndcl_color0 v2\n"
      "dcl_position o0\ndcl_color0 o1\nadd o0, v0, v1\nmov o1, v2\n");
  CDX9HLVertexShader* still = VertexProgram(
      "vs_3_0\ndcl_position v0\ndcl_position o0\ndcl_color0 o1\ndef c0, 0.25, 0.25, 0.25, 1\n"
      "mov o0, v0\nmov o1, c0\n");
  CDX9HLPixelShader* pixels = PixelProgram("ps_3_0\ndcl_color0 v0\nmov oC0, v0\n");
  ASSERT_TRUE(moved && still && pixels);

  ASSERT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, 0xFF000000u, 1.0f, 0));
  device_->SetZEnable(false);
  device_->SetCullMode(gfx9::D3DCULL_NONE);
  device_->SetVertexDeclaration(declaration);
  device_->SetStreamSource(0, geometry, 16, 0);
  device_->SetStreamSource(1, per_instance, sizeof(Instance), 0);
  device_->SetIndices(index_stream);
  device_->SetVertexShader(moved);
  device_->SetPixelShader(pixels);
  device_->DrawIndexedInstanced(kInstancedTriangleList, 3);
  const auto three = Read("three_instances");
  // Each instance's quad at its offset in its colour; nothing between them or beyond.
  const struct {
    int x;
    uint32_t want;
  } columns[] = {{0, 0xFFFF0000u},  {15, 0xFFFF0000u}, {16, 0xFF000000u}, {24, 0xFF00FF00u},
                 {39, 0xFF00FF00u}, {40, 0xFF000000u}, {48, 0xFF0000FFu}, {63, 0xFF0000FFu}};
  for (const auto& c : columns) {
    EXPECT_EQ(At(three, c.x, 8), c.want) << "column " << c.x;
    EXPECT_EQ(At(three, c.x, 23), c.want) << "column " << c.x;
    EXPECT_EQ(At(three, c.x, 24), 0xFF000000u) << "column " << c.x;
  }

  // The frequencies are back at 1: an indexed draw of the geometry alone, adding a quarter
  // grey, draws it once (three times would give three quarters).
  gfx9::IDirect3DDevice9* d3d = device_->D3DDevice();
  d3d->SetRenderState(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHABLENDENABLE, 1);
  d3d->SetRenderState(gfx9::D3DRENDERSTATETYPE::D3DRS_SRCBLEND, gfx9::D3DBLEND_ONE);
  d3d->SetRenderState(gfx9::D3DRENDERSTATETYPE::D3DRS_DESTBLEND, gfx9::D3DBLEND_ONE);
  device_->SetVertexDeclaration(geometry_only);
  device_->SetStreamSource(1, nullptr, 0, 0);
  device_->SetVertexShader(still);
  ASSERT_EQ(device_->DrawIndexedAll(kInstancedTriangleList, 0), gfx9::D3D_OK);
  d3d->SetRenderState(gfx9::D3DRENDERSTATETYPE::D3DRS_ALPHABLENDENABLE, 0);
  const auto once = Read("then_one");
  EXPECT_EQ(At(once, 8, 16) & 0x00FFFFFFu, 0x00FF4040u);  // red plus a quarter grey
  EXPECT_EQ(At(once, 30, 16), 0xFF00FF00u);               // the other instances stay
  device_->SetVertexShader(nullptr);
  device_->SetPixelShader(nullptr);
  device_->SetIndices(nullptr);
  device_->SetStreamSource(0, nullptr, 0, 0);
  device_->SetVertexDeclaration(nullptr);
  device_->EndFrame();
  declaration->Release();
  geometry_only->Release();
}

}  // namespace
}  // namespace obgl
