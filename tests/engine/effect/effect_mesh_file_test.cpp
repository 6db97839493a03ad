// The effect mesh file on the recording device: what it creates, what it refuses and that a
// refused file leaves no stream or declaration behind.
#include "engine/effect/effect_mesh_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "fixtures/effect/me1g_writer.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl {
namespace {

using fixtures::MakeMe1g;
using fixtures::Me1gFile;
using fixtures::Me1gVariant;
using gfx9::Op;

constexpr uint32_t kIndex16Format = 101;  // D3DFMT_INDEX16
// The device's own number for a triangle list, which the recorded draw calls carry. The file's
// primitive types are a separate numbering, EffectMeshPrimitiveType.
constexpr uint32_t kTriangleListD3D = 4;

// Loads mesh files on the recording device and measures what each load leaves on the heap. The
// baseline is taken once the device has been reset, so the device's own blocks do not count
// against the loader.
class EffectMeshFileTest : public testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    startBlocks_ = heap_.GetAllocatedBlockCount();
  }
  // The stream lives only for the duration of this call, so the container can't go on reading from
  // it later. A result other than null carries one reference, which the test has to release.
  CEffectMeshFile* Load(const std::vector<uint8_t>& bytes,
                        ICreateEffectMeshContainerCallBack* callback = nullptr) {
    CByteArrayInputStream stream;
    if (!stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()))) return nullptr;
    return CEffectMeshFile::CreateEffectMeshContainer(device_, &stream, &heap_, callback);
  }
  CEffectMeshFile* Load(const Me1gFile& file) { return Load(fixtures::WriteMe1g(file)); }
  // Blocks of the heap beyond those the device held before the load: the container and
  // every stream and declaration it made.
  int LeftOver() { return heap_.GetAllocatedBlockCount() - startBlocks_; }
  // Reads the indices back through a lock and copies two bytes for each, so it suits a 16-bit
  // stream alone. Byte indices qualify after loading because they have been widened by then.
  std::vector<uint16_t> Indices16(const S_EFFECT_MESH& mesh) {
    std::vector<uint16_t> out(static_cast<size_t>(mesh.indices->IndexCount()));
    const void* bits = mesh.indices->Lock(0);
    EXPECT_NE(bits, nullptr);
    if (bits) std::memcpy(out.data(), bits, out.size() * 2);
    mesh.indices->Unlock();
    return out;
  }

  int startBlocks_ = 0;
};

TEST_F(EffectMeshFileTest, QuadLoadsIntoStaticStreamsAndAnInstancedDeclaration) {
  const size_t mark = Log().Mark();
  CEffectMeshFile* file = Load(MakeMe1g(Me1gVariant::Quad));
  ASSERT_NE(file, nullptr) << Log().Dump(mark);
  EXPECT_EQ(file->GetRefCount(), 1);
  EXPECT_TRUE(file->IsThreadSafe());
  ASSERT_EQ(file->MeshCount(), 1u);
  ASSERT_EQ(file->PrimitiveCount(), 1u);

  // The log is filtered down to the three kinds of creation, so other device calls made while
  // loading, such as those that fill a buffer, don't disturb the positions checked below.
  const auto calls = Log().CallsSince(mark);
  std::vector<gfx9::Call> created;
  for (const gfx9::Call& c : calls) {
    if (c.op == Op::kCreateVertexDeclaration || c.op == Op::kCreateVertexBuffer ||
        c.op == Op::kCreateIndexBuffer)
      created.push_back(c);
  }
  // The exact count matters: a helper buffer or a second declaration made on the way would fail
  // here. The positions then fix the order as declaration, vertices, indices.
  ASSERT_EQ(created.size(), 3u) << Log().Dump(mark);
  EXPECT_EQ(created[0].op, Op::kCreateVertexDeclaration);
  EXPECT_EQ(created[0].Arg(0), 7u);  // five per-instance elements and the file's two
  EXPECT_EQ(created[1].op, Op::kCreateVertexBuffer);
  EXPECT_EQ(created[1].Arg(0), fixtures::kMe1gQuadVertices * fixtures::kMe1gQuadStride);
  EXPECT_EQ(created[2].op, Op::kCreateIndexBuffer);
  // Six indices of two bytes each.
  EXPECT_EQ(created[2].Arg(0), 12u);
  EXPECT_EQ(created[2].Arg(2), kIndex16Format);

  const S_EFFECT_MESH& mesh = file->Meshes()[0];
  EXPECT_EQ(mesh.stride, fixtures::kMe1gQuadStride);
  // The mesh has its streams to itself, so both of its ranges start at 0.
  EXPECT_EQ(mesh.vertexOffset, 0u);
  EXPECT_EQ(mesh.indexOffset, 0u);
  S_VERTEX_ELEMENT elements[16];
  ASSERT_EQ(mesh.declaration->GetElements(elements), 7u);
  // The per-instance elements come first, at 0 to 4, and read stream 1. They have to match the
  // engine's table in offset, usage and usage index.
  for (size_t k = 0; k < kEffectMeshInstanceElements.size(); ++k) {
    EXPECT_EQ(elements[k].stream, 1);
    EXPECT_EQ(elements[k].offset, kEffectMeshInstanceElements[k].offset);
    EXPECT_EQ(elements[k].usage, kEffectMeshInstanceElements[k].usage);
    EXPECT_EQ(elements[k].usageIndex, kEffectMeshInstanceElements[k].usageIndex);
  }
  // The file's own two elements follow at 5 and 6 and read stream 0, which holds the vertices.
  EXPECT_EQ(elements[5].stream, 0);
  EXPECT_EQ(elements[5].type, 2);
  EXPECT_EQ(elements[6].offset, 12);
  EXPECT_EQ(elements[6].usage, 5);
  EXPECT_EQ(Indices16(mesh), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));

  const S_EFFECT_MESH_PRIM& prim = file->Primitives()[0];
  // The primitive table has to start on a 16-byte boundary.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(&prim) % 16, 0u);
  // Compares addresses, so the primitive has to lead back to the very entry of the mesh table and
  // not to an equal one.
  EXPECT_EQ(&file->MeshOf(prim), &mesh);
  EXPECT_EQ(prim.type, static_cast<uint32_t>(EffectMeshPrimitiveType::TriangleList));
  EXPECT_EQ(prim.vertexCount, 4);
  EXPECT_EQ(prim.indexCount, 6);

  // The tag is looked up by the container's own address, so the container must begin the block it
  // was allocated in.
  const S_ALLOCATION_TAG* tag = heap_.GetBlockTag(file);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->word0, 9u);
  // Release returns the count that is left. At 0 the container is gone and must have given back
  // its streams and declaration too, which the heap count then confirms.
  EXPECT_EQ(file->Release(), 0);
  EXPECT_EQ(LeftOver(), 0);
}

TEST_F(EffectMeshFileTest, EmptyFileGivesEmptyTables) {
  CEffectMeshFile* file = Load(Me1gFile{});
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->MeshCount(), 0u);
  EXPECT_EQ(file->PrimitiveCount(), 0u);
  // Primitive 0 doesn't exist in an empty file; drawing it has to answer false and not read past
  // the empty table.
  EXPECT_FALSE(file->DrawPrimitive(*device_, 0));
  file->Release();
  EXPECT_EQ(LeftOver(), 0);
}

// One-byte index formats (0 and any value but 1 and 2) are widened to 16-bit at load and
// drawn with 16-bit indices; the primitive keeps its counts.
TEST_F(EffectMeshFileTest, ByteIndicesAreWidenedAndDrawnAs16Bit) {
  // Format 0 comes from the ready-made variant and 3 from a quad mesh built for that format, so
  // the named case and the fallback for other values are both covered.
  for (uint32_t format : {0u, 3u}) {
    SCOPED_TRACE(format);
    Me1gFile source = MakeMe1g(format == 0 ? Me1gVariant::ByteIndices : Me1gVariant::Quad);
    if (format != 0) source.meshes[0] = fixtures::Me1gQuadMesh(format);
    ASSERT_EQ(source.meshes[0].indexData.size(), 6u);  // one byte per index in the file
    const size_t mark = Log().Mark();
    CEffectMeshFile* file = Load(source);
    ASSERT_NE(file, nullptr) << Log().Dump(mark);
    const S_EFFECT_MESH& mesh = file->Meshes()[0];
    EXPECT_EQ(mesh.indexSize, 2u);
    EXPECT_EQ(Indices16(mesh), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(file->Primitives()[0].indexCount, 6);

    const size_t drawMark = Log().Mark();
    EXPECT_TRUE(file->DrawPrimitive(*device_, 0));
    // The checks inside the loop run only if a draw call is found, so this flag keeps a draw that
    // never happened from passing.
    bool drew = false;
    for (const gfx9::Call& c : Log().CallsSince(drawMark)) {
      if (c.op != Op::kDrawIndexedPrimitive) continue;
      drew = true;
      EXPECT_EQ(c.Arg(0), kTriangleListD3D);
      EXPECT_EQ(c.Arg(2), 0u);  // lowest vertex
      EXPECT_EQ(c.Arg(3), 4u);  // vertices used
      EXPECT_EQ(c.Arg(4), 0u);  // first index
      // The device counts primitives, not indices: 6 / 3 = 2 triangles.
      EXPECT_EQ(c.Arg(5), 2u);  // six indices of a triangle list
    }
    EXPECT_TRUE(drew) << Log().Dump(drawMark);
    EXPECT_EQ(State().indices, mesh.indices->Buffer());
    // Counted from the mark set before the load. The six bytes in the file must have become a
    // buffer of 6 x 2 = 12 bytes in the 16-bit format.
    const auto created = Log().CallsSince(mark);
    for (const gfx9::Call& c : created) {
      if (c.op == Op::kCreateIndexBuffer) {
        EXPECT_EQ(c.Arg(0), 12u);
        EXPECT_EQ(c.Arg(2), kIndex16Format);
      }
    }
    // The draw leaves its buffers and declaration set on the device. They are cleared before the
    // release, so that nothing the device still holds can show up in the heap count.
    device_->SetIndices(nullptr);
    device_->SetStreamSource(0, nullptr, 0, 0);
    device_->SetVertexDeclaration(nullptr);
    file->Release();
    EXPECT_EQ(LeftOver(), 0);
  }
}

TEST_F(EffectMeshFileTest, StoredStreamNumberIsIgnored) {
  Me1gFile source = MakeMe1g(Me1gVariant::Quad);
  // The file claims stream 3 for its elements, yet the declaration must place them on stream 0.
  // Stream 1 is taken by the instance data.
  for (S_VERTEX_ELEMENT& e : source.meshes[0].elements) e.stream = 3;
  CEffectMeshFile* file = Load(source);
  ASSERT_NE(file, nullptr);
  S_VERTEX_ELEMENT elements[16];
  ASSERT_EQ(file->Meshes()[0].declaration->GetElements(elements), 7u);
  EXPECT_EQ(elements[5].stream, 0);
  EXPECT_EQ(elements[6].stream, 0);
  file->Release();
}

struct RefusedMeshFileCase {
  const char* name;
  Me1gFile file;
};

// Starts from a good file and applies one change to it. The parameter is a plain function pointer,
// so the lambdas passed in cannot capture; null leaves the variant as it was made.
Me1gFile Damaged(Me1gVariant variant, void (*damage)(Me1gFile&)) {
  Me1gFile file = MakeMe1g(variant);
  if (damage) damage(file);
  return file;
}

// Each entry departs from a loadable file in one respect, so that its refusal has one cause. For
// example, the quad's indices run up to 3, so a primitive of 3 vertices, numbered 0 to 2, no
// longer covers them.
std::vector<RefusedMeshFileCase> RefusedMeshFiles() {
  return {
      {"twelve elements", MakeMe1g(Me1gVariant::TwelveElements)},
      {"mesh index equal to the count", MakeMe1g(Me1gVariant::MeshIndexEqualsCount)},
      {"vertex range past the mesh", MakeMe1g(Me1gVariant::VertexRangeOutside)},
      {"index range past the mesh", MakeMe1g(Me1gVariant::IndexRangeOutside)},
      {"field at 4 not zero", Damaged(Me1gVariant::Quad, [](Me1gFile& f) { f.mustBeZero = 1; })},
      {"element type without device type",
       Damaged(Me1gVariant::Quad, [](Me1gFile& f) { f.meshes[0].elements[1].type = 4; })},
      {"primitive type 6",
       Damaged(Me1gVariant::Quad, [](Me1gFile& f) { f.primitives[0].type = 6; })},
      {"index past the primitive's vertices",
       Damaged(Me1gVariant::Quad, [](Me1gFile& f) { f.primitives[0].vertexCount = 3; })},
      {"vertex data shorter than described", Damaged(Me1gVariant::Quad,
                                                     [](Me1gFile& f) {
                                                       // The indices and primitives are removed as well, so
                                                       // that the shortened vertex data ends the file.
                                                       // Otherwise the reader could take the bytes behind
                                                       // it as the missing vertices.
                                                       f.meshes[0].vertexData.resize(40);
                                                       f.meshes[0].indexData.clear();
                                                       f.primitives.clear();
                                                     })},
      {"index data cut off", Damaged(Me1gVariant::Quad,
                                     [](Me1gFile& f) {
                                       // Ten bytes hold five of the six 16-bit indices. With the
                                       // primitives gone, nothing follows that could make up the
                                       // missing two bytes.
                                       f.meshes[0].indexData.resize(10);
                                       f.primitives.clear();
                                     })},
      // 0x10000 x 0x10000 is 0 in 32 bits.
      {"vertex size past 32 bits", Damaged(Me1gVariant::Quad,
                                           [](Me1gFile& f) {
                                             f.meshes[0].vertexDesc = {0x10000, 0x10000};
                                           })},
      {"second mesh cut short", Damaged(Me1gVariant::Quad,
                                        [](Me1gFile& f) {
                                          // The copy is complete but for its indices, so the first
                                          // mesh already has its streams when the second one
                                          // fails. The cleanup has to cover both.
                                          f.meshes.push_back(f.meshes[0]);
                                          f.meshes[1].indexData.resize(10);
                                          f.primitives.clear();
                                        })},
  };
}

TEST_F(EffectMeshFileTest, RefusedFilesReleaseEveryStreamAndDeclaration) {
  for (const RefusedMeshFileCase& c : RefusedMeshFiles()) {
    SCOPED_TRACE(c.name);
    heap_.ResetLargestRequest();
    const size_t mark = Log().Mark();
    EXPECT_EQ(Load(c.file), nullptr) << Log().Dump(mark);
    EXPECT_EQ(LeftOver(), 0);
    // The limit shows that a size or count read from the file, such as the 0x10000 by 0x10000
    // vertices, is checked before memory is requested for it.
    EXPECT_LT(heap_.LargestRequest(), size_t{4096});
  }
}

TEST_F(EffectMeshFileTest, MeshIndexEqualToTheCountReleasesTheLoadedMesh) {
  const size_t mark = Log().Mark();
  EXPECT_EQ(Load(MakeMe1g(Me1gVariant::MeshIndexEqualsCount)), nullptr);
  // The mesh was made before its primitive was read, and is gone again.
  EXPECT_EQ(Log().CountSince(mark, Op::kCreateVertexBuffer), 1u);
  EXPECT_EQ(Log().CountSince(mark, Op::kCreateIndexBuffer), 1u);
  EXPECT_EQ(Log().CountSince(mark, Op::kCreateVertexDeclaration), 1u);
  EXPECT_EQ(LeftOver(), 0);
  // The shared declaration was released too: asking for it again makes a new one.
  CEffectMeshFile* file = Load(MakeMe1g(Me1gVariant::Quad));
  ASSERT_NE(file, nullptr);
  // Two since the mark: one from the refused file and one from this load. A count of 1 would mean
  // that the first declaration was still alive and being shared.
  EXPECT_EQ(Log().CountSince(mark, Op::kCreateVertexDeclaration), 2u);
  file->Release();
}

TEST_F(EffectMeshFileTest, WrongMagicShortHeaderAndNullArgumentsGiveNull) {
  std::vector<uint8_t> bytes = fixtures::WriteMe1g(MakeMe1g(Me1gVariant::Quad));
  std::vector<uint8_t> magic = bytes;
  magic[3] = 'H';
  EXPECT_EQ(Load(magic), nullptr);
  // Fifteen bytes end inside the header, so the file has to be refused before anything behind it
  // is looked at.
  EXPECT_EQ(Load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 15)), nullptr);
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
  // The stream is open and at its start, so the null device is the one reason for refusal; in the
  // next call it is the null stream.
  EXPECT_EQ(CEffectMeshFile::CreateEffectMeshContainer(nullptr, &stream, &heap_, nullptr), nullptr);
  EXPECT_EQ(CEffectMeshFile::CreateEffectMeshContainer(device_, nullptr, &heap_, nullptr), nullptr);
  EXPECT_EQ(LeftOver(), 0);
}

TEST_F(EffectMeshFileTest, CountsBeyondTheFileAreRefusedBeforeAnyAllocation) {
  std::vector<uint8_t> bytes = fixtures::WriteMe1g(MakeMe1g(Me1gVariant::Quad));
  // Bytes 12 and 13 hold the mesh count, low byte first.
  bytes[12] = bytes[13] = 0xFF;  // 65,535 meshes in a file of one
  heap_.ResetLargestRequest();
  const size_t mark = Log().Mark();
  EXPECT_EQ(Load(bytes), nullptr);
  // The largest request is 0, so the allocator wasn't asked for even a small block. The count
  // without an operation covers every device call and must be 0 as well.
  EXPECT_EQ(heap_.LargestRequest(), 0u);
  EXPECT_EQ(Log().CountSince(mark), 0u);
}

TEST_F(EffectMeshFileTest, NullAllocatorTakesTheSystemDefault) {
  const std::vector<uint8_t> bytes = fixtures::WriteMe1g(MakeMe1g(Me1gVariant::Quad));
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
  CEffectMeshFile* file =
      CEffectMeshFile::CreateEffectMeshContainer(device_, &stream, nullptr, nullptr);
  ASSERT_NE(file, nullptr);
  // A missing tag in the test heap and a present one in the system's default allocator show
  // together where the block came from. Of its first word, the low 16 bits are compared.
  EXPECT_EQ(heap_.GetBlockTag(file), nullptr);
  IMemoryAllocator* defaults = system_.Get()->GetDefaultAllocator();
  ASSERT_NE(defaults, nullptr);
  const S_ALLOCATION_TAG* tag = defaults->GetBlockTag(file);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->word0 & 0xFFFF, 9u);
  EXPECT_EQ(file->MeshCount(), 1u);
  file->Release();
}

// A caller's callback that makes the vertex stream through the default and then fails the
// index stream after making it.
class FailingIndexCallBack final : public ICreateEffectMeshContainerCallBack {
 public:
  bool CreateIndexStream(CDX9IndexStream*& stream, uint32_t& offset, uint32_t& consumed,
                         const S_EFFECT_MESH_INDEX_DESC& desc, IInputStream& input,
                         CDX9GraphicsDevice* device) override {
    ++calls;
    // The base version really creates the stream and hands it back through the reference. The
    // loader is then told of a failure while it holds a live stream, and has to release that one
    // too.
    ICreateEffectMeshContainerCallBack::CreateIndexStream(stream, offset, consumed, desc, input,
                                                          device);
    return false;
  }
  int calls = 0;
};

TEST_F(EffectMeshFileTest, CallBackFailureReleasesWhatItReturned) {
  FailingIndexCallBack callback;
  const size_t mark = Log().Mark();
  EXPECT_EQ(Load(fixtures::WriteMe1g(MakeMe1g(Me1gVariant::Quad)), &callback), nullptr);
  // One call: a failed callback is not tried again. The index buffer counted below proves that
  // there was a stream to give back.
  EXPECT_EQ(callback.calls, 1);
  EXPECT_EQ(Log().CountSince(mark, Op::kCreateIndexBuffer), 1u);
  EXPECT_EQ(LeftOver(), 0);
}

}  // namespace
}  // namespace obgl
