// A type-1 billboard drawn on the OpenGL backend from two camera yaws 90 degrees apart: the
// quad turns about its up axis to face each camera, so both frames show the same upright
// square.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/shaders/map/billboard_accessory.h"
#include "engine/shaders/standard_shaders.h"
#include "fixtures/shader/map_shader_libraries_accessories.h"
#include "tests/engine/scene/mesh_pixel_test.h"

namespace obgl {
namespace {

constexpr uint32_t kBillboardWhite = 0xFFFFFFFFu;
constexpr uint32_t kBillboardClear = 0xFF000000u;

class BillboardPixels : public testing::MeshPixelTest {
 protected:
  struct Square {
    int left = 64, top = 64, right = -1, bottom = -1, count = 0;
  };
  // The white pixels' bounding box and count.
  Square WhiteSquare(const std::vector<uint8_t>& pixels) const {
    Square s;
    for (int y = 0; y < testing::kMeshFrameSide; ++y) {
      for (int x = 0; x < testing::kMeshFrameSide; ++x) {
        if (PixelAt(pixels, x, y) != kBillboardWhite) continue;
        s.left = std::min(s.left, x);
        s.right = std::max(s.right, x);
        s.top = std::min(s.top, y);
        s.bottom = std::max(s.bottom, y);
        ++s.count;
      }
    }
    return s;
  }
};

TEST_F(BillboardPixels, AQuadSeenFromTwoYawsCoversTheSameUprightSquare) {
  CBillboardAccessoryCreator creator;
  const std::vector<uint8_t> libraryBytes =
      fixtures::WriteShaderLibrary(fixtures::BillboardShaderLibrary());
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(libraryBytes.data(), 0, static_cast<uint32_t>(libraryBytes.size())));
  S_SHADER_CREATE_ARGS args;
  args.device = device_;
  args.allocator = &heap_;
  args.createPrograms = true;
  args.stateManager = manager_;
  CShader* shader = CreateStandardShader(stream, args, nullptr);
  ASSERT_NE(shader, nullptr);

  // A unit quad in the object's x-y plane; the object at the origin, unscaled.
  const float quad[4][4] = {{-1, -1, 0, 1}, {1, -1, 0, 1}, {-1, 1, 0, 1}, {1, 1, 0, 1}};
  CDX9VertexStream* vertices = device_->CreateVertexStream(quad, sizeof quad, 0);
  ASSERT_NE(vertices, nullptr);
  const S_VERTEX_ELEMENT elements[] = {{0, 0, ElementTypeFromD3D(D3DDeclType::Float4), 0,
                                        static_cast<uint8_t>(D3DDeclUsage::Position), 0}};
  CDX9VertexDeclaration* declaration = device_->GetVertexDeclaration(elements, 1);
  ASSERT_NE(declaration, nullptr);
  const Vector4 rows[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  manager_->Builtin(BuiltinBlock::Transforms)->SetVectorArray(transform_slot::mL2W, 0, 3, rows);

  const struct {
    const char* name;
    Vector4 eye;
  } yaws[] = {{"BillboardYaw0", {0, 0, 6, 1}}, {"BillboardYaw90", {6, 0, 0, 1}}};
  std::vector<std::vector<uint8_t>> frames;
  for (const auto& yaw : yaws) {
    CCamera camera;
    camera.Setup(yaw.eye, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 0.8f, 0.5f, 50.0f, 1.0f, 0.0f);
    S_SCENE_LIGHT_SET lights;
    lights.camera = &camera;
    manager_->SetLightSet(&lights);
    ASSERT_TRUE(device_->BeginFrame(kClearColour | kClearDepth, kBillboardClear, 1.0f, 0));
    device_->SetZEnable(false);
    device_->SetCullMode(gfx9::D3DCULL_NONE);
    ASSERT_TRUE(shader->Begin());
    ASSERT_TRUE(shader->BeginPass(0));
    shader->CommitChanges();
    device_->SetVertexDeclaration(declaration);
    device_->SetStreamSource(0, vertices, 16, 0);
    device_->DrawPrimitive(4, 0, 4);
    shader->EndPass();
    frames.push_back(ReadFrame(yaw.name));
    shader->ReleaseTextureArray();
    device_->EndFrame();
    manager_->SetLightSet(nullptr);
  }

  const Square first = WhiteSquare(frames[0]);
  const Square second = WhiteSquare(frames[1]);
  // Face-on at distance 6 with a field of view of 0.8: the quad is about 24 pixels wide.
  EXPECT_GT(first.count, 400);
  EXPECT_EQ(first.left, second.left);
  EXPECT_EQ(first.right, second.right);
  EXPECT_EQ(first.top, second.top);
  EXPECT_EQ(first.bottom, second.bottom);
  EXPECT_NEAR(first.count, second.count, 4);
  // Upright and centred: as wide as tall, about the frame's centre.
  EXPECT_NEAR(first.right - first.left, first.bottom - first.top, 1);
  EXPECT_NEAR(first.left + first.right, testing::kMeshFrameSide - 1, 2);
  EXPECT_EQ(PixelAt(frames[1], testing::kMeshFrameSide / 2, testing::kMeshFrameSide / 2),
            kBillboardWhite);
  EXPECT_EQ(PixelAt(frames[1], 2, 2), kBillboardClear);

  vertices->Release();
  declaration->Release();
  shader->Release();
}

}  // namespace
}  // namespace obgl
