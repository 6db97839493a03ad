// Shape files: loading and binding parts, blending into the shape buffers, the exchange
// with the model's buffer, the callback's buffer numbers, and refused files.
#include "engine/model/shape_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "fixtures/model/shape_file_writer.h"
#include "tests/engine/model/model_test_support.h"

namespace obgl {
namespace {

using fixtures::ShapeFileContent;
using fixtures::ShapeFileWriter;
using testing::ModelTest;

// The checks in this fixture depend on heap_, which serves both the models and the shapes: a test
// compares its block count before and after to find anything left allocated.
class ShapeDataTest : public ModelTest {
 protected:
  // Writes the content to file bytes and loads them back, giving the caller a shape to release, or
  // null when the load refuses the file. With a null base the parts come back unbound and need
  // BindToModel before their weights have any effect.
  CShapeData* LoadShape(const ShapeFileContent& content, const CModelData* base,
                        ICreateModelDataCallBack* callback = nullptr) {
    bytes_ = ShapeFileWriter::Write(content);
    CByteArrayInputStream stream;
    stream.Open(bytes_.data(), 0, static_cast<uint32_t>(bytes_.size()));
    return CShapeData::Load(stream, base, device_, &heap_, callback);
  }
  // Position of vertex v in a vertex buffer of the cube's layout.
  static std::array<float, 3> PositionOf(const S_MODEL_VERTEX_STREAM_ENTRY& entry, uint32_t v) {
    std::array<float, 3> p{};
    // The position sits at the start of each vertex, so the address is just v strides in. With the
    // 36-byte cube vertex, vertex 5 starts at byte 180.
    std::memcpy(p.data(), entry.stream->Buffer()->Data() + v * entry.stride, sizeof p);
    return p;
  }
  std::vector<uint8_t> bytes_;
};

// Records the vertex-buffer number of every lock.
class NumberingCallback final : public ICreateModelDataCallBack {
 public:
  void LockStream(void*& data, uint32_t mode, CDX9VertexStream* stream,
                  uint32_t bufferNumber) override {
    numbers.push_back(bufferNumber);
    // Forwarding to the base class keeps the lock itself as it would be without the recorder.
    ICreateModelDataCallBack::LockStream(data, mode, stream, bufferNumber);
  }
  std::vector<uint32_t> numbers;
};

TEST_F(ShapeDataTest, BlendsIntoTheShapeBuffersAndExchangesWithTheModel) {
  const int blocks = heap_.GetAllocatedBlockCount();
  CModelData* model = Load(fixtures::UnitCubeModel());
  ASSERT_NE(model, nullptr);
  // Both streams are remembered by pointer, because ExchangeShapeBuffer later swaps the table
  // entries that lead to them.
  CDX9VertexStream* own = model->GetVertexBuffers()->entries[0].stream;
  const S_MODEL_VERTEX_STREAM_ENTRY base = model->GetVertexBuffers()->entries[0];
  const std::array<float, 3> corner = PositionOf(base, 5);
  CShapeData* shape = LoadShape(fixtures::TwoPartCubeShape(), model);
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(shape->GetPartCount(), 2u);
  const CShapePartData& empty = *shape->GetPart(0);
  const CShapePartData& part = *shape->GetPart(1);
  EXPECT_EQ(empty.GetTargetCount(), 0u);
  EXPECT_EQ(part.GetTargetCount(), 2u);
  EXPECT_EQ(part.GetVertexBufferIndex(), 0);
  EXPECT_EQ(part.GetPositionOffset(), 0);
  EXPECT_EQ(part.GetTargetPositions(0).count, 24u);
  EXPECT_EQ(shape->GetPart(2), nullptr);

  S_MODEL_VERTEX_STREAM_TABLE* buffers = shape->MakeShapeBuffers(*model);
  ASSERT_NE(buffers, nullptr);
  CDX9VertexStream* copy = buffers->entries[0].stream;
  EXPECT_NE(copy, own);
  EXPECT_EQ(copy->Length(), own->Length());
  // Just the low seven bits of the usage are compared.
  EXPECT_EQ(copy->Usage() & 0x7F, kStreamUsageDynamic);
  struct Case {
    const CShapePartData* part;
    std::vector<float> weights;
    float scale, offset;  // expected: corner x scale + offset
  };
  // Each target adds weight x (target - base). Row three shows the second target's difference to
  // be corner + 1; the first target's is 2 x corner. So 0.5 and 0.25 give corner x (1 + 1 + 0.25)
  // + 0.25, the 2.25 and 0.25 expected here.
  const Case cases[] = {{&part, {0.5f, 0.25f}, 2.25f, 0.25f},
                        {&part, {0.0f, 0.0f}, 1.0f, 0.0f},
                        {&part, {0.0f, 1.0f, 7.0f, 7.0f}, 2.0f, 1.0f},  // weights past T unused
                        {&empty, {3.0f}, 1.0f, 0.0f}};
  // The cases share one buffer with no reset between them, so each call has to start from the base
  // positions and not from the last result. The empty part shows this too: the case before it
  // leaves corner x 2 + 1, and it must bring the plain corner back.
  for (const Case& k : cases) {
    k.part->ApplyWeights(*buffers, k.weights.data(), static_cast<uint32_t>(k.weights.size()));
    const std::array<float, 3> p = PositionOf(buffers->entries[0], 5);
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(p[c], corner[c] * k.scale + k.offset);
    // The rest of the vertex is the model's.
    EXPECT_EQ(std::memcmp(copy->Buffer()->Data() + 12, own->Buffer()->Data() + 12, 24), 0);
  }
  ExchangeShapeBuffer(*model, *buffers, part);
  EXPECT_EQ(model->GetVertexBuffers()->entries[0].stream, copy);
  EXPECT_EQ(buffers->entries[0].stream, own);
  // A second exchange undoes the first. It has to come before ReturnShapeBuffers, so that the
  // table given back holds the copy and the model keeps its own stream.
  ExchangeShapeBuffer(*model, *buffers, part);
  // The deformed buffer is a private copy: the model's stream gained no reference.
  EXPECT_EQ(own->GetRefCount(), 1);
  EXPECT_EQ(copy->GetRefCount(), 1);
  shape->ReturnShapeBuffers(buffers);
  // Every stream count is as before the shape came.
  EXPECT_EQ(own->GetRefCount(), 1);
  shape->Release();
  model->Release();
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks);
}

// One lock is recorded per target, yet the number moves from 0 to 3: the numbering counts the
// vertex buffers a target holds, not the locks made on them.
TEST_F(ShapeDataTest, BufferNumbersRunOnAcrossTheTargetModels) {
  NumberingCallback callback;
  CShapeData* shape = LoadShape(fixtures::TwoPartCubeShape(), nullptr, &callback);
  ASSERT_NE(shape, nullptr);
  // The first target holds three vertex buffers, so the second one's first is number 3.
  EXPECT_EQ(callback.numbers, (std::vector<uint32_t>{0, 3}));
  shape->Release();
}

TEST_F(ShapeDataTest, UnboundPartsBindOnceAndDoNothingBefore) {
  CModelData* model = Load(fixtures::UnitCubeModel());
  ASSERT_NE(model, nullptr);
  CShapeData* shape = LoadShape(fixtures::TwoPartCubeShape(), nullptr);
  ASSERT_NE(shape, nullptr);
  const CShapePartData& part = *shape->GetPart(1);
  EXPECT_EQ(part.GetVertexBufferIndex(), -1);
  EXPECT_EQ(part.GetBasePositions(), nullptr);
  S_MODEL_VERTEX_STREAM_TABLE* buffers = shape->MakeShapeBuffers(*model);
  ASSERT_NE(buffers, nullptr);
  // The snapshot covers the whole buffer, 24 vertices of 36 bytes, so a write to any field of any
  // vertex would show.
  const std::vector<uint8_t> before(buffers->entries[0].stream->Buffer()->Data(),
                                    buffers->entries[0].stream->Buffer()->Data() + 36 * 24);
  // On a bound part these weights would move the corner to corner x 4 + 1, so an unchanged buffer
  // proves that the unbound part wrote nothing.
  const float weights[2] = {1, 1};
  part.ApplyWeights(*buffers, weights, 2);
  EXPECT_EQ(std::memcmp(before.data(), buffers->entries[0].stream->Buffer()->Data(), before.size()),
            0);
  shape->ReturnShapeBuffers(buffers);
  EXPECT_TRUE(shape->BindToModel(*model, nullptr));
  // The reference taken before binding sees the new index, since BindToModel updates the parts in
  // place.
  EXPECT_EQ(part.GetVertexBufferIndex(), 0);
  // A second bind is refused at both levels, through the shape and on the part directly.
  EXPECT_FALSE(shape->BindToModel(*model, nullptr));
  EXPECT_FALSE(shape->GetPart(1)->BindToModel(*model, nullptr));
  shape->Release();
  model->Release();
}

TEST_F(ShapeDataTest, ModelObjectsTakeAtMost32Parts) {
  CModelData* model = Load(fixtures::UnitCubeModel());
  ASSERT_NE(model, nullptr);
  ShapeFileContent content;
  // A file with 33 parts still loads; the limit of 32 applies when the buffers for a model are
  // made.
  content.parts.resize(33);
  CShapeData* shape = LoadShape(content, model);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->MakeShapeBuffers(*model), nullptr);
  shape->Release();
  model->Release();
}

TEST_F(ShapeDataTest, DamagedFilesGiveNullAndLeaveNothingAllocated) {
  struct Case {
    const char* what;
    void (*damage)(ShapeFileContent&);
  };
  const Case cases[] = {
      {"a wrong magic", [](ShapeFileContent& s) { s.magic = "_H2G"; }},
      {"version 0021", [](ShapeFileContent& s) { s.version = "0021"; }},
      {"a wrong part magic", [](ShapeFileContent& s) { s.parts[1].magic = "PH2G"; }},
      {"part version 0011", [](ShapeFileContent& s) { s.parts[0].version = "0011"; }},
      {"no parts", [](ShapeFileContent& s) { s.parts.clear(); }},
      {"65 parts", [](ShapeFileContent& s) { s.parts.resize(65); }},
      {"65 targets",
       [](ShapeFileContent& s) { s.parts[1].targets.resize(65, fixtures::CubeTarget(1, 0)); }},
      {"a target that does not load",
       [](ShapeFileContent& s) { s.parts[1].targets[1].version = "0040"; }},
      {"a target of another vertex count",
       [](ShapeFileContent& s) {
         fixtures::ModelVertexBufferContent& vb = s.parts[1].targets[1].geometry->vertexBuffers[0];
         vb.vertexCount += 1;
         // The data grows by one stride along with the count, so the target's buffer stays
         // consistent in itself and differs from the base just in its vertex count.
         vb.data.resize(vb.data.size() + vb.stride);
       }},
      {"a part count past the offsets", [](ShapeFileContent& s) { s.partCountOverride = 3; }},
  };
  CModelData* model = Load(fixtures::UnitCubeModel());
  ASSERT_NE(model, nullptr);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Every case damages a fresh good file, so a refusal can be put down to that one change.
    ShapeFileContent content = fixtures::TwoPartCubeShape();
    k.damage(content);
    const int blocks = heap_.GetAllocatedBlockCount();
    CShapeData* shape = LoadShape(content, model);
    EXPECT_EQ(shape, nullptr);
    // If a load succeeds against expectation, releasing the shape keeps the failure from also
    // spoiling the block count.
    if (shape) shape->Release();
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks);
  }
  // Every cut of a good file is refused.
  const std::vector<uint8_t> whole = ShapeFileWriter::Write(fixtures::TwoPartCubeShape());
  const int blocks = heap_.GetAllocatedBlockCount();
  // The cuts fall at 0, 97, 194 and so on, below the full size, so the first stream is empty and
  // the whole file is not among them.
  for (size_t cut = 0; cut < whole.size(); cut += 97) {
    CByteArrayInputStream stream;
    stream.Open(whole.data(), 0, static_cast<uint32_t>(cut));
    CShapeData* shape = CShapeData::Load(stream, model, device_, &heap_, nullptr);
    EXPECT_EQ(shape, nullptr) << cut;
    if (shape) shape->Release();
  }
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks);
  model->Release();
}

}  // namespace
}  // namespace obgl
