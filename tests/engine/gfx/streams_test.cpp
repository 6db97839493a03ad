// Vertex and index streams and shared vertex declarations on the recording backend.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "fixtures/shader/shader_assembler.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl {
namespace {

using namespace gfx9;
using testing::DeviceTest;

// Asks the device for vertex declarations, vertex and index streams and shaders, then checks the
// objects it hands out, the requests it refuses and the state a draw leaves behind. The tests
// share the fixture's device_, which SetUp resets before each body runs. Sharing is checked
// through reference counts: getting or binding an object adds a reference, and releasing or
// unbinding it takes one away. Two tests also provoke a device loss and present once, to see which
// buffers a stream owns afterwards.
class StreamsTest : public DeviceTest {
 protected:
  // The base set-up has to come first, because ResetDevice works on what it prepares. A failed
  // assertion here makes GoogleTest skip the test body.
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
  }
};

TEST_F(StreamsTest, IdenticalElementListsShareOneDeclaration) {
  const S_VERTEX_ELEMENT list[2] = {{0, 0, 2, 0, 0, 0}, {0, 12, 1, 0, 5, 0}};
  // The copy has equal values at another address, so getting the same pointer back shows that
  // lists are matched by content.
  const S_VERTEX_ELEMENT copy[2] = {list[0], list[1]};
  CDX9VertexDeclaration* a = device_->GetVertexDeclaration(list, 2);
  CDX9VertexDeclaration* b = device_->GetVertexDeclaration(copy, 2);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->GetRefCount(), 2);
  S_VERTEX_ELEMENT back[16];
  ASSERT_EQ(a->GetElements(back), 2u);
  EXPECT_EQ(back[1].offset, 12);
  EXPECT_EQ(back[1].type, 1);
  EXPECT_EQ(back[1].usage, 5);
  // Streams() lists the stream numbers in use. Both elements read stream 0, so the second slot
  // holds 255, the mark for an empty one.
  EXPECT_EQ(a->Streams()[0], 0);
  EXPECT_EQ(a->Streams()[1], 255);
  // Both names point to one object with two references, so the first release leaves 1 and the
  // second 0.
  EXPECT_EQ(a->Release(), 1);
  EXPECT_EQ(b->Release(), 0);
  // Asking again after the last release must give a declaration with a count of 1. An entry left
  // over from the released one would show up here.
  CDX9VertexDeclaration* again = device_->GetVertexDeclaration(list, 2);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetRefCount(), 1);
  again->Release();
}

TEST_F(StreamsTest, TooManyElementsOrATypeWithoutDirect3DTypeGiveNull) {
  std::vector<S_VERTEX_ELEMENT> many(17, S_VERTEX_ELEMENT{0, 0, 0, 0, 0, 0});
  // The offsets run 0, 4, up to 64, so the elements differ and their number is what is being
  // tested.
  for (uint16_t i = 0; i < 17; ++i) many[i].offset = static_cast<uint16_t>(4 * i);
  EXPECT_EQ(device_->GetVertexDeclaration(many.data(), 17), nullptr);
  const S_VERTEX_ELEMENT typeFour{0, 0, 4, 0, 0, 0};
  EXPECT_EQ(device_->GetVertexDeclaration(&typeFour, 1), nullptr);
  // Stream numbers end at 15, so 16 is refused even though type 2 is accepted elsewhere.
  const S_VERTEX_ELEMENT stream16{16, 0, 2, 0, 0, 0};
  EXPECT_EQ(device_->GetVertexDeclaration(&stream16, 1), nullptr);
}

TEST_F(StreamsTest, ExtendedDeclarationAppendsElements) {
  const S_VERTEX_ELEMENT base{0, 0, 2, 0, 0, 0};
  const S_VERTEX_ELEMENT extra{1, 0, 13, 0, 10, 0};
  CDX9VertexDeclaration* d = device_->GetVertexDeclaration(&base, 1);
  // The result holds its own reference and keeps the base elements in front, so the extra element
  // is found at index 1.
  CDX9VertexDeclaration* e = device_->ExtendVertexDeclaration(d, &extra, 1);
  ASSERT_NE(e, nullptr);
  S_VERTEX_ELEMENT back[16];
  ASSERT_EQ(e->GetElements(back), 2u);
  EXPECT_EQ(back[1].stream, 1);
  EXPECT_EQ(back[1].type, 13);
  EXPECT_EQ(e->Streams()[1], 1);
  e->Release();
  d->Release();
}

TEST_F(StreamsTest, IndexRangeScanAndInstanceLimit) {
  const uint16_t indices[3] = {7, 3, 9};
  // Format code 1 means 2-byte indices, so 6 bytes give 3 indices.
  CDX9IndexStream* s = device_->CreateIndexStream(indices, 6, 1, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->IndexCount(), 3);
  // The lowest index is 3 and the highest 9, so the range is 9 - 3 + 1 = 7. The argument 5 does
  // not affect this and is only read back as the setting.
  ASSERT_TRUE(s->ScanIndexRange(5));
  EXPECT_EQ(s->MinimumIndex(), 3);
  EXPECT_EQ(s->IndexRange(), 7);
  EXPECT_EQ(s->RangeSetting(), 5);
  // 524280 / 3 would be 174760, so the cap of 65535 applies. With 36 indices the quotient, 14563,
  // is below the cap and is returned.
  EXPECT_EQ(s->MaxInstanceCount(), 65535u);
  s->SetIndexCount(36);
  EXPECT_EQ(s->MaxInstanceCount(), 524280u / 36);
  // The quotient would still be 7 here, but an index count this large gives 0.
  s->SetIndexCount(70000);
  EXPECT_EQ(s->MaxInstanceCount(), 0u);
  s->Release();
  EXPECT_EQ(device_->CreateIndexStream(indices, 6, 0, 0), nullptr);
}

TEST_F(StreamsTest, BlendClassesDecideSoftwareProcessing) {
  // The blend class sits in the usage bits from 8 upwards, so 1u << 8 asks for class 1 and 5u << 8
  // for class 5.
  EXPECT_EQ(device_->CreateVertexStream(nullptr, 64, 1u << 8), nullptr);  // class 1 refused
  EXPECT_EQ(device_->CreateVertexStream(nullptr, 64, 5u << 8), nullptr);
  // The fixture's device is replaced by one with other capabilities, so the old pair is released
  // first, the device before the Direct3D object. The new device then needs its own reset.
  device_->Release();
  direct3d_->Release();
  desc_.behaviourFlags = D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;
  MachineProfile profile = DefaultMachineProfile();
  profile.adapters[0].caps.MaxVertexBlendMatrices = 2;
  SetUpWith(profile);
  ASSERT_TRUE(ResetDevice());
  EXPECT_EQ(device_->VertexBlendClass(), 2u);
  // Class 4 is above the device's class 2, so the stream is still created but marked for software
  // processing.
  CDX9VertexStream* s = device_->CreateVertexStream(nullptr, 64, 4u << 8);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->IsSoftware());
  const S_VERTEX_ELEMENT list[2] = {{0, 0, 2, 0, 0, 0}, {0, 12, 3, 0, 2, 0}};
  CDX9VertexDeclaration* d = device_->GetVertexDeclaration(list, 2);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->SoftwareMask(), 1u);
  device_->SetVertexDeclaration(d);
  device_->SetStreamSource(0, s, 16, 0);
  device_->DrawPrimitive(3, 0, 3);
  // The state is read after the draw, once declaration and stream are both bound.
  EXPECT_TRUE(State().software_vertex_processing);
  // Both objects are unbound before the test gives up its own references to them.
  device_->SetStreamSource(0, nullptr, 0, 0);
  device_->SetVertexDeclaration(nullptr);
  d->Release();
  s->Release();
}

TEST_F(StreamsTest, DynamicStreamsGetNewBuffersAfterADeviceLoss) {
  const uint8_t data[32] = {1, 2, 3};
  CDX9VertexStream* stream = device_->CreateVertexStream(data, 32, 1);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(static_cast<const uint8_t*>(stream->Buffer()->Data())[2], 3);
  // The serial is copied because the buffer itself may be gone after the loss. A different serial
  // later proves that the stream holds a new buffer.
  const uint32_t serial = stream->Buffer()->Serial();
  device_->D3DDevice()->SimulateDeviceLoss(0);
  // One Present after the simulated loss is enough to bring the device back.
  device_->Present(nullptr);
  ASSERT_FALSE(device_->IsLost());
  ASSERT_NE(stream->Buffer(), nullptr);
  EXPECT_NE(stream->Buffer()->Serial(), serial);
  EXPECT_EQ(stream->Buffer()->Size(), 32u);
  stream->Release();
}

TEST_F(StreamsTest, DynamicIndexStreamsKeepTheirFormatAfterADeviceLoss) {
  // Format code 2 means 4-byte indices, which the new buffer must show again as D3DFMT_INDEX32,
  // along with its pool and usage flags.
  CDX9IndexStream* stream = device_->CreateIndexStream(nullptr, 24, 2, kStreamUsageDynamic);
  ASSERT_NE(stream, nullptr);
  const uint32_t serial = stream->Buffer()->Serial();
  device_->D3DDevice()->SimulateDeviceLoss(0);
  device_->Present(nullptr);
  ASSERT_FALSE(device_->IsLost());
  const IDirect3DIndexBuffer9* buffer = stream->Buffer();
  ASSERT_NE(buffer, nullptr);
  EXPECT_NE(buffer->Serial(), serial);
  EXPECT_EQ(buffer->Size(), 24u);
  EXPECT_EQ(buffer->Format(), D3DFORMAT::D3DFMT_INDEX32);
  EXPECT_EQ(buffer->Pool(), D3DPOOL::D3DPOOL_DEFAULT);
  EXPECT_EQ(buffer->Usage(), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | D3DUSAGE_POINTS);
  stream->Release();
}

}  // namespace
}  // namespace obgl

namespace obgl {
namespace {

// A program of each stage with an empty constant table when `withTable`, else without one.
std::vector<uint32_t> ShaderCode(bool pixel, bool withTable) {
  constexpr std::string_view kVertex =
      "vs_3_0\n"
      "dcl_position v0\n"
      "dcl_position o0\n"
      "mov o0, v0\n";
  constexpr std::string_view kPixel =
      "ps_3_0\n"
      "mov oC0, c0\n";
  const fixtures::ShaderConstantTable table;
  const fixtures::AssembledShader shader =
      fixtures::AssembleShader(pixel ? kPixel : kVertex, withTable ? &table : nullptr);
  // EXPECT is used because ASSERT macros return without a value and so do not compile in a
  // function that returns one.
  EXPECT_TRUE(shader.ok()) << shader.error;
  return shader.code;
}

TEST_F(StreamsTest, ShadersKeepTheirConstantTable) {
  const std::vector<uint32_t> vs = ShaderCode(false, true);
  CDX9HLVertexShader* shader = device_->CreateVertexShader(vs.data(), vs.size());
  ASSERT_NE(shader, nullptr);
  EXPECT_NE(shader->ConstantTable(), nullptr);
  device_->SetVertexShader(shader);
  // Binding adds the device's reference to the test's own. Unbinding takes it back, so the release
  // below is the last one.
  EXPECT_EQ(shader->GetRefCount(), 2);
  device_->SetVertexShader(nullptr);
  shader->Release();
  const std::vector<uint32_t> ps = ShaderCode(true, true);
  CDX9HLPixelShader* pixel = device_->CreatePixelShader(ps.data(), ps.size());
  ASSERT_NE(pixel, nullptr);
  pixel->Release();
  // The same vertex program without a constant table is refused, so the table is a condition for
  // creating the shader.
  const std::vector<uint32_t> bare = ShaderCode(false, false);
  EXPECT_EQ(device_->CreateVertexShader(bare.data(), bare.size()), nullptr);
}

}  // namespace
}  // namespace obgl
