// Model-data object: construction defaults, releasing shared streams and declarations,
// and the default creation callback.
#include "engine/gfx/model_data.h"

#include <gtest/gtest.h>

#include <new>

#include "engine/gfx/graphics_device.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl {
namespace {

using testing::DeviceTest;

// Exercises CModelData and the default ICreateModelDataCallBack on a device that SetUp has reset.
// Models are built in place on the fixture's heap with a reference count of 1, so Release or
// Destroy ends them and the heap's block count shows what came back. Two models can point at the
// same stream and declaration tables; the second then holds its own references and one on its
// source. The callback test feeds a byte stream and checks what it creates and how many bytes it
// reports.
class ModelDataTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
  }
  CModelData* NewModel() {
    void* memory = heap_.AllocateZeroed(sizeof(CModelData), S_ALLOCATION_TAG{7, 0});
    auto* model = new (memory) CModelData(&heap_);
    model->SetRefCount(1);
    return model;
  }
};

TEST_F(ModelDataTest, FreshModelHasItsConstructionDefaults) {
  const int blocks = heap_.GetAllocatedBlockCount();
  CModelData* model = NewModel();
  // The count goes back to 0 because this test ends the model through Destroy, not through
  // Release.
  model->SetRefCount(0);
  EXPECT_EQ(model->GetRefCount(), 0);
  EXPECT_EQ(model->sharedSource, nullptr);
  EXPECT_EQ(model->indexStreams, nullptr);
  EXPECT_EQ(model->replacementDeclarations, nullptr);
  EXPECT_EQ(model->indexRangeSetting, 1);
  for (uint8_t n : model->extraStreamNumbers) EXPECT_EQ(n, 0xFF);
  model->Destroy();
  // The count was taken before NewModel, so equality means the model's own block was returned too.
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks);
}

TEST_F(ModelDataTest, SharedStreamLivesUntilTheLastModelGoes) {
  CDX9VertexStream* stream = device_->CreateVertexStream(nullptr, 64, 0);
  const S_VERTEX_ELEMENT position{0, 0, 2, 0, 0, 0};
  CDX9VertexDeclaration* declaration = device_->GetVertexDeclaration(&position, 1);
  ASSERT_NE(stream, nullptr);
  ASSERT_NE(declaration, nullptr);
  S_MODEL_VERTEX_STREAM_ENTRY entry{16, 0, stream};
  S_MODEL_VERTEX_STREAM_TABLE vertices{1, &entry};
  S_MODEL_DECLARATION_RECORD record{declaration};
  S_MODEL_DECLARATION_RECORD* records[1] = {&record};
  S_MODEL_DECLARATION_TABLE declarations{1, records};
  CModelData* source = NewModel();
  source->vertexStreams = &vertices;
  source->vertexDeclarations = &declarations;
  CModelData* sharing = NewModel();
  sharing->vertexStreams = &vertices;
  sharing->vertexDeclarations = &declarations;
  // Both models use the same tables, so the stream and the declaration each need a second
  // reference.
  stream->AddRef();
  declaration->AddRef();
  sharing->sharedSource = source;
  source->AddRef();
  source->Release();  // the sharing model keeps its source
  EXPECT_EQ(stream->GetRefCount(), 2);
  EXPECT_EQ(record.declaration, declaration);
  sharing->Release();  // releases its references, then the source
  EXPECT_EQ(entry.stream, nullptr);
  EXPECT_EQ(record.declaration, nullptr);
}

TEST_F(ModelDataTest, DefaultCallbackReadsStreamsAndHashesNames) {
  struct Plain final : ICreateModelDataCallBack {
  } callback;
  const uint16_t indices[3] = {7, 3, 9};
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(indices, 0, sizeof indices));
  S_MODEL_INDEX_STREAM_ENTRY entry;
  uint32_t consumed = 0;
  ASSERT_TRUE(callback.CreateIndexStream(entry, consumed, S_MODEL_INDEX_STREAM_HEADER{3, 16, 0},
                                         stream, device_));
  EXPECT_EQ(consumed, 6u);
  ASSERT_NE(entry.stream, nullptr);
  EXPECT_TRUE(entry.stream->ScanIndexRange(1));
  // The lowest index is 3 and the highest 9, so the range is 9 - 3 + 1 = 7.
  EXPECT_EQ(entry.stream->IndexRange(), 7);
  entry.stream->Release();
  ASSERT_TRUE(stream.Open(indices, 0, 4));
  S_MODEL_VERTEX_STREAM_ENTRY vertex;
  EXPECT_FALSE(callback.CreateVertexStream(
      vertex, consumed, S_MODEL_VERTEX_STREAM_HEADER{0, 4, 2, 0}, stream, device_));
  // Only 4 bytes were opened, and they count as consumed although the call fails.
  EXPECT_EQ(consumed, 4u);
  if (vertex.stream) vertex.stream->Release();
  // 'A' is 65, so the hash is 65 + 65 * 31 = 2080; the limit of 33 goes past the end of the name.
  // Below, a limit of 1 leaves 'B' out and gives the same value.
  EXPECT_EQ(callback.GetNameHash("A", 33), static_cast<uint32_t>('A' + 'A' * 31));
  EXPECT_EQ(callback.GetNameHash("AB", 1), static_cast<uint32_t>('A' + 'A' * 31));
}

}  // namespace
}  // namespace obgl
