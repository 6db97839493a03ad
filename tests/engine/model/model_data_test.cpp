// Model files read into model data objects: every version pairing, the tables each chunk
// makes, refused and damaged files, clones and empty models.
#include "engine/model/model_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/gfx/graphics_device.h"
#include "engine/model/model_name_registry.h"
#include "tests/engine/model/model_test_support.h"

namespace obgl {
namespace {

using fixtures::ModelFileContent;
using fixtures::ModelFileWriter;
using testing::ModelTest;

class ModelDataTest : public ModelTest {};

// The cube with a second, 32-bit index buffer and a 16-bit one of three indices, which is
// followed by padding.
ModelFileContent CubeWithMoreIndexBuffers() {
  ModelFileContent c = fixtures::UnitCubeModel(true);
  // 70000 does not fit in 16 bits, so reading it back proves the indices were kept at full width.
  c.geometry->indexBuffers.push_back({32, 0, {0, 1, 70000}});
  c.geometry->indexBuffers.push_back({16, 0, {3, 2, 1}});
  c.geometry->vertexBuffers[0].usage = 0x0201;
  return c;
}

// Runs all 16 pairings of four file versions with four geometry versions. The same content must
// give the same tables each time, apart from the vertex usage word, and one Release must return
// the heap to its earlier block count.
TEST_F(ModelDataTest, EveryVersionPairingLoadsTheTablesOfItsContent) {
  for (const char* fileVersion : {"0033", "0034", "0035", "0036"}) {
    for (const char* geometryVersion : {"0040", "0041", "0042", "0044"}) {
      SCOPED_TRACE(std::string(fileVersion) + "/" + geometryVersion);
      ModelFileContent c = CubeWithMoreIndexBuffers();
      c.version = fileVersion;
      c.geometry->version = geometryVersion;
      // Text comparison is enough for four-digit versions. Geometry 0040 is the one case here
      // whose usage reads as 0.
      const bool usageWords = std::string(geometryVersion) > "0040";
      const int blocks = heap_.GetAllocatedBlockCount();
      CModelData* model = Load(c);
      ASSERT_NE(model, nullptr);
      EXPECT_EQ(model->GetRefCount(), 1);
      const S_MODEL_VERTEX_STREAM_TABLE* vb = model->GetVertexBuffers();
      ASSERT_EQ(vb->count, 1u);
      EXPECT_EQ(vb->entries[0].stride, 36u);
      // The cube has 24 vertices of 36 bytes, 864 bytes in all.
      EXPECT_EQ(vb->entries[0].stream->Length(), 36 * 24);
      // The mask drops bit 7, so the check holds whether or not loading sets that bit.
      EXPECT_EQ(vb->entries[0].stream->Usage() & 0xFF7F, usageWords ? 0x0201u : 0u);
      const S_MODEL_INDEX_STREAM_TABLE* ib = model->GetIndexBuffers();
      ASSERT_EQ(ib->count, 3u);
      const gfx9::D3DFORMAT formats[3] = {gfx9::D3DFORMAT::D3DFMT_INDEX16,
                                          gfx9::D3DFORMAT::D3DFMT_INDEX32,
                                          gfx9::D3DFORMAT::D3DFMT_INDEX16};
      // Counts are in indices, not bytes, so the 32-bit and 16-bit buffers of three both report 3.
      const int32_t counts[3] = {36, 3, 3};
      for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ib->entries[i].stream->IndexCount(), counts[i]);
        EXPECT_EQ(ib->entries[i].stream->Buffer()->Format(), formats[i]);
      }
      const uint8_t* indices32 = ib->entries[1].stream->Buffer()->Data();
      // Byte 8 is where the third 32-bit index starts; copying it out avoids assuming anything
      // about the alignment of the data.
      uint32_t third = 0;
      std::memcpy(&third, indices32 + 8, 4);
      EXPECT_EQ(third, 70000u);
      // Each table holds what the file holds.
      EXPECT_EQ(model->GetVertexLayouts()->count, 1u);
      EXPECT_NE(model->GetVertexLayouts()->layouts[0].declaration, nullptr);
      EXPECT_EQ(model->GetMaterials()->count, 1u);
      EXPECT_EQ(model->GetMaterial(0)->textureCount, 1);
      EXPECT_EQ(model->GetMaterial(0)->sphereMapStage, -1);
      EXPECT_EQ(model->GetColourBlocks()->count, 1u);
      EXPECT_EQ(model->GetColourBlocks()->blocks[0].words[7], 1u);
      EXPECT_EQ(model->GetBoneMaps()->count, 1u);
      EXPECT_EQ(model->GetSubmeshes()->count, 1u);
      EXPECT_EQ(model->GetSubmeshes()->submeshes[0].ranges[0].indexCount, 36u);
      EXPECT_EQ(model->GetMatrices()->count, 1u);
      EXPECT_FLOAT_EQ(model->GetMatrix(0)->m[3][3], 1.0f);
      EXPECT_EQ(model->GetPointA().w, 1.0f);
      EXPECT_EQ(model->GetPointB().x, 0.5f);
      const MeshGroupTable* groups = model->GetMeshGroups();
      ASSERT_EQ(groups->count, 1u);
      EXPECT_EQ(groups->primaryCount, 1u);
      // The primary list points into the group array itself and is not a separate copy.
      EXPECT_EQ(groups->primary, &groups->groups[0]);
      EXPECT_EQ(groups->primary->paletteTotal, 1u);
      ASSERT_NE(groups->primary->skeleton, nullptr);
      EXPECT_EQ(groups->primary->skeleton->boneCount, 1);
      // The loader must hash the name with the same callback and the same 16-character limit, or
      // lookups by name would miss.
      EXPECT_EQ(groups->primary->entries[0].nameHash,
                DefaultCreateModelDataCallBack().GetNameHash("cube", 16));
      EXPECT_EQ(groups->primary->entries[0].shaderSlot, 0xFFFF);
      // Shader parameters: "fBW" always takes the override kind; four floats sit aligned.
      const ModelShaderParamSet& set = model->GetShaderParams()->sets[0];
      ASSERT_EQ(set.count, 2u);
      EXPECT_STREQ(set.params[0].name, "fBW");
      EXPECT_EQ(set.params[0].kind, 2);
      EXPECT_EQ(set.params[1].valueBytes, 16u);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(set.params[1].value) % 16, 0u);
      EXPECT_EQ(static_cast<const float*>(set.params[1].value)[1], 0.5f);
      model->Release();
      EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks);
    }
  }
}

TEST_F(ModelDataTest, SkinnedLimbCarriesItsSkeletonAndInverseBindMatrix) {
  CModelData* model = Load(fixtures::SkinnedLimbModel());
  ASSERT_NE(model, nullptr);
  const MeshGroup& group = model->GetMeshGroups()->primary[0];
  ASSERT_NE(group.skeleton, nullptr);
  EXPECT_EQ(group.skeleton->boneCount, 2);
  EXPECT_EQ(group.skeleton->matrixCount, 2);
  EXPECT_EQ(group.skeleton->ChainCount(), 1u);
  EXPECT_EQ(group.skeleton->BoneIndex(1), 1);
  // An id the skeleton does not have gives -1, so callers must test the result before using it as
  // an index.
  EXPECT_EQ(group.skeleton->BoneIndex(2), -1);
  EXPECT_EQ(group.bones[1].Parent(), 0);
  EXPECT_FLOAT_EQ(group.bones[1].translation[1], 1.0f);
  EXPECT_EQ(group.paletteTotal, 2u);
  // Bone 1 sits 1 up from its parent, and its inverse bind matrix carries -1 in the translation
  // row, which takes that offset back out.
  EXPECT_FLOAT_EQ(model->GetMatrix(1)->m[3][1], -1.0f);
  EXPECT_EQ(model->GetBoneMap(0)->entries[1].slot, 1u);
  EXPECT_EQ(model->GetVertexBuffers()->entries[0].stream->Length(),
            static_cast<int32_t>(8 * fixtures::kSkinnedLimbStride));
  model->Release();
}

// A default content has none of the optional parts. Their getters give null, not empty tables, so
// callers must check the pointer before reading a count.
TEST_F(ModelDataTest, OneChunkFileGivesEmptyTables) {
  ModelFileContent c;
  const int blocks = heap_.GetAllocatedBlockCount();
  CModelData* model = Load(c);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetMeshGroups(), nullptr);
  EXPECT_EQ(model->GetVertexBuffers(), nullptr);
  EXPECT_EQ(model->GetIndexBuffers(), nullptr);
  EXPECT_EQ(model->GetBoneMaps(), nullptr);
  EXPECT_EQ(model->GetCollision(), nullptr);
  EXPECT_EQ(model->GetInstanceCount(), 1);
  EXPECT_EQ(model->GetInstanceStreamSlot(0), 0xFF);
  // With no index buffer there is nothing to bound the instance count, so the limit is the largest
  // 32-bit value.
  EXPECT_EQ(model->GetMaxInstanceCount(), UINT32_MAX);
  model->Release();
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks);
}

struct RefusedFile {
  const char* what;
  // Edits the content before it is written to bytes. A plain function pointer is enough because
  // the lambdas in the table capture nothing, and it lets the table be constexpr.
  void (*damage)(ModelFileContent&);
};

// Each row makes one kind of change to a cube that otherwise loads, so the refusal can be put down
// to that change. The missing-item rows go past the end of their tables: the cube has one vertex
// buffer, one bone map and one submesh, so number 1 is already out of range.
constexpr RefusedFile kRefusedFiles[] = {
    {"a layout of 17 elements",
     [](ModelFileContent& c) {
       auto& elements = c.geometry->layouts[0].elements;
       while (elements.size() < 17) elements.push_back(fixtures::ModelElement(1, 0, 0, 5));
     }},
    {"an element of type 4",
     [](ModelFileContent& c) { c.geometry->layouts[0].elements[1].type = 4; }},
    {"a wrong magic", [](ModelFileContent& c) { c.magic = "_M2G"; }},
    {"version 0037", [](ModelFileContent& c) { c.version = "0037"; }},
    {"version 0032", [](ModelFileContent& c) { c.version = "0032"; }},
    {"a first chunk other than the counts", [](ModelFileContent& c) { c.firstChunkTag = "GM1G"; }},
    {"more materials than counted",
     [](ModelFileContent& c) {
       // The file carries 40 materials while its counts chunk is made to say 1. A loader that
       // sizes its memory from the counts has to stop before writing past it.
       c.geometry->materials.resize(40);
       c.countOverrides[5] = 1;
     }},
    {"more vertex data than the stream holds",
     [](ModelFileContent& c) { c.geometry->vertexBuffers[0].vertexCount = 1000; }},
    {"a ninth skeleton",
     [](ModelFileContent& c) {
       while (c.skeletons.size() < 9) c.skeletons.push_back(c.skeletons[0]);
     }},
    {"bone records inside the id tables",
     [](ModelFileContent& c) { c.skeletons[0].boneOffset = 20; }},
    {"a parent at its own slot", [](ModelFileContent& c) { c.skeletons[0].bones[0].SetParent(0); }},
    {"a matrix count below the bones",
     [](ModelFileContent& c) {
       // One chain, then an extra run whose 16-bit sum wraps below the bone count.
       c.skeletons[0].secondTable = {0, 0};
     }},
    {"a skeleton number of 8", [](ModelFileContent& c) { c.geometry->groups[0].skeleton = 8; }},
    {"a layout naming a missing vertex buffer",
     [](ModelFileContent& c) { c.geometry->layouts[0].buffers = {1}; }},
    {"a submesh naming a missing bone map",
     [](ModelFileContent& c) { c.geometry->submeshes[0].boneMap = 1; }},
    {"a submesh naming a missing index buffer",
     [](ModelFileContent& c) { c.geometry->submeshes[0].indexBuffer = 5; }},
    {"an entry naming a missing submesh",
     [](ModelFileContent& c) {
       // Submesh 0 exists and 1 does not, so the whole list has to be checked, not just its first
       // number.
       c.geometry->groups[0].entries[0].submeshes = {0, 1};
     }},
    {"a secondary group without its primary group",
     [](ModelFileContent& c) { c.geometry->groups[0].kindWord = 1; }},
    {"a hair chunk of version 0012", [](ModelFileContent& c) { c.hair->version = "0012"; }},
    {"more collision records than counted",
     [](ModelFileContent& c) {
       // The same mismatch as with the materials: 40 records in the file against a count of 1.
       c.collision->entries[0].records.resize(40);
       c.countOverrides[22] = 1;
     }},
    {"simulation object bytes past the counts",
     [](ModelFileContent& c) {
       c.simObjects3->objects[0][6] = 4000;
       c.countOverrides[42] = 6;
     }},
};

TEST_F(ModelDataTest, RefusedFilesGiveNullAndLeaveNothingAllocated) {
  for (const RefusedFile& r : kRefusedFiles) {
    SCOPED_TRACE(r.what);
    ModelFileContent c = fixtures::UnitCubeModel(true);
    // The content is built anew for each row, so damage from one row never reaches the next.
    r.damage(c);
    const int blocks = heap_.GetAllocatedBlockCount();
    CModelData* model = Load(c);
    EXPECT_EQ(model, nullptr);
    // Releasing a model that should not have loaded keeps the block count below from reporting a
    // second, false failure.
    if (model) model->Release();
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks);
  }
}

TEST_F(ModelDataTest, AuxiliaryChunksKeepTheirData) {
  CModelData* model = Load(fixtures::UnitCubeModel(true));
  ASSERT_NE(model, nullptr);
  const CollisionTable* collision = model->GetCollision();
  ASSERT_NE(collision, nullptr);
  ASSERT_EQ(collision->count, 1u);
  EXPECT_EQ(collision->entries[0].value, 7u);
  const float* v = collision->entries[0].records[0].values;
  // Axis rows scaled to their scales: (3, 0, 4, 1) by 10 becomes (6, 0, 8, 2).
  EXPECT_FLOAT_EQ(v[8], 6);
  EXPECT_FLOAT_EQ(v[10], 8);
  // The row (3, 0, 4) has length 5, so the factor is 10 / 5 = 2, and the fourth value is
  // multiplied by it along with the other three.
  EXPECT_FLOAT_EQ(v[11], 2);
  EXPECT_FLOAT_EQ(v[13], 2);
  EXPECT_FLOAT_EQ(v[18], 1);
  ASSERT_NE(model->GetExtraRecords(), nullptr);
  EXPECT_EQ(model->GetExtraRecords()->count, 1u);
  EXPECT_EQ(model->GetExtraRecords()->flag, 0u);
  EXPECT_FLOAT_EQ(model->GetExtraRecords()->records[0].farDistance, 2.0f);
  ASSERT_NE(model->GetHair(), nullptr);
  // The current hair chunk supplies this word itself; an older one has it filled in by the loader.
  EXPECT_EQ(model->GetHair()->entries[0].words[12], 9u);
  EXPECT_NE(model->GetHair()->entries[0].items4, nullptr);
  ASSERT_NE(model->GetSimObjects1(), nullptr);
  EXPECT_EQ(model->GetSimObjects1()->objects[0].words[1], 2u);
  ASSERT_NE(model->GetSimObjects2(), nullptr);
  ASSERT_NE(model->GetSimObjects3(), nullptr);
  const SimObject3& snun = model->GetSimObjects3()->objects[0];
  // Without a range list the one range covers the object's m elements.
  EXPECT_EQ(snun.ranges[0], 0u);
  EXPECT_EQ(snun.ranges[1], 4u);
  EXPECT_NE(snun.raw, nullptr);
  ASSERT_NE(model->GetSimObjects4(), nullptr);
  EXPECT_EQ(model->GetSimObjects4()->objects[0].words[3], 3u);
  model->Release();
}

TEST_F(ModelDataTest, AuxiliaryEdgesLoad) {
  // An empty collision chunk leaves its table null and the next chunk reads on; an older
  // hair chunk gets 20 in header word 12; empty simulation sub-blocks leave only their
  // own table null; a counts chunk of version 0020 leaves counts 32 and on at 0.
  ModelFileContent c = fixtures::UnitCubeModel(true);
  // A flag of 0 is what makes the collision chunk count as empty here, although the content still
  // has its entry.
  c.collision->flag = 0;
  c.hair->version = "0010";
  c.simObjects3->objects.clear();
  c.simObjects4->objects.clear();
  CModelData* model = Load(c);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetCollision(), nullptr);
  EXPECT_NE(model->GetExtraRecords(), nullptr);
  EXPECT_EQ(model->GetHair()->entries[0].words[12], 20u);
  EXPECT_EQ(model->GetSimObjects3(), nullptr);
  EXPECT_EQ(model->GetSimObjects4(), nullptr);
  // The first simulation table must still load although two of the other sub-blocks are empty.
  EXPECT_NE(model->GetSimObjects1(), nullptr);
  model->Release();

  ModelFileContent old = fixtures::UnitCubeModel(false);
  // The smaller cube loads with the old counts chunk, because nothing it holds depends on the
  // counts that version lacks.
  old.countsVersion = "0020";
  model = Load(old);
  ASSERT_NE(model, nullptr);
  model->Release();
  // The same file with 64 extra records must fail, as those records need one of the counts left at
  // 0.
  old.extraRecords.resize(64);
  EXPECT_EQ(Load(old), nullptr);  // its records have no count
}

// The size word of the first chunk with this tag, in a written file.
size_t ChunkSizeAt(const std::vector<uint8_t>& bytes, const char* tag) {
  for (size_t at = 24; at + 12 <= bytes.size(); ++at)
    if (std::memcmp(bytes.data() + at, tag, 4) == 0) return at + 8;
  return 0;
}

TEST_F(ModelDataTest, ChunkSizesThatDoNotHoldTheirContentAreRefused) {
  struct Case {
    const char* tag;
    uint32_t size;
  };
  // A sub-block chunk smaller than its sub-blocks would skip backwards; a collision chunk
  // smaller than its records likewise; an unknown chunk smaller than its header.
  for (const Case& k : {Case{"RTXE", 20}, Case{"SNUN", 16}, Case{"LLOC", 30}, Case{"TSET", 8}}) {
    SCOPED_TRACE(k.tag);
    // Uses the finished bytes, not the content, because the size word exists only once the file
    // has been written.
    std::vector<uint8_t> bytes = ModelFileWriter::Write(fixtures::UnitCubeModel(true));
    const size_t at = ChunkSizeAt(bytes, k.tag);
    ASSERT_NE(at, 0u);
    // Only the size word changes. The chunk's content stays complete, so a refusal must come from
    // comparing the size with what the chunk holds.
    std::memcpy(bytes.data() + at, &k.size, 4);
    const int blocks = heap_.GetAllocatedBlockCount();
    CModelData* model = Load(bytes);
    EXPECT_EQ(model, nullptr);
    if (model) model->Release();
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks);
  }
}

TEST_F(ModelDataTest, TableCopiesArePiecesOfTheirOwn) {
  CModelData* model = Load(fixtures::UnitCubeModel(true));
  ASSERT_NE(model, nullptr);
  ModelColourBlockTable* blocks = model->CopyColourBlocks(&heap_);
  ASSERT_NE(blocks, nullptr);
  EXPECT_EQ(blocks->count, 1u);
  EXPECT_EQ(blocks->blocks[0].words[7], 1u);
  // The copy must keep the 16-byte alignment of the blocks, wherever the heap happens to place the
  // new table.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks->blocks) % 16, 0u);
  // One Free returns the table together with its blocks.
  heap_.Free(blocks);
  ModelMaterialTable* materials = model->CopyMaterials(&heap_);
  ASSERT_NE(materials, nullptr);
  EXPECT_EQ(materials->materials[0].textureCount, 1);
  heap_.Free(materials);
  CDX9VertexStream* own = model->GetVertexBuffers()->entries[0].stream;
  S_MODEL_VERTEX_STREAM_TABLE* copy = model->CopyVertexBuffers(&heap_);
  ASSERT_NE(copy, nullptr);
  // The vertex copy is a deep one: a different stream object holding the same bytes, so a change
  // to one does not show in the other.
  EXPECT_NE(copy->entries[0].stream, own);
  EXPECT_EQ(std::memcmp(copy->entries[0].stream->Buffer()->Data(), own->Buffer()->Data(),
                        static_cast<size_t>(own->Length())),
            0);
  // The streams have to be released before the table is freed, because its entries hold the only
  // pointers to them. The call also clears the entries.
  ReleaseVertexStreams(*copy);
  EXPECT_EQ(copy->entries[0].stream, nullptr);
  heap_.Free(copy);
  model->Release();
}

// The clone shares the mesh groups and collision by pointer and holds its own references to the
// streams and to the source model. Hair is not carried over.
TEST_F(ModelDataTest, CloneSharesTheDataAndOutlivesItsSource) {
  const int blocks = heap_.GetAllocatedBlockCount();
  CModelData* source = Load(fixtures::UnitCubeModel(true));
  ASSERT_NE(source, nullptr);
  CDX9VertexStream* stream = source->GetVertexBuffers()->entries[0].stream;
  CModelData* clone = source->Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetSourceModel(), source);
  // One reference belongs to the source and one to the clone.
  EXPECT_EQ(stream->GetRefCount(), 2);
  EXPECT_EQ(clone->GetMeshGroups(), source->GetMeshGroups());
  EXPECT_EQ(clone->GetCollision(), source->GetCollision());
  EXPECT_EQ(clone->GetHair(), nullptr);
  // This drops the test's reference. The source lives on through the clone's, so its count is 1
  // and the shared tables stay valid.
  source->Release();
  // The clone keeps its source, and with it the streams it draws from.
  EXPECT_EQ(clone->GetSourceModel()->GetRefCount(), 1);
  EXPECT_EQ(clone->GetVertexBuffers()->entries[0].stream, stream);
  EXPECT_EQ(stream->GetRefCount(), 2);
  clone->Release();
  // Releasing the clone lets go of the source too, so both are gone.
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks);
}

// Even without a file the model has one bone map with a single entry for slot 0, so code that asks
// for map 0 gets a usable pointer.
TEST_F(ModelDataTest, EmptyModelPointsAtTheBuiltInBoneMap) {
  CModelData* model = CModelData::CreateEmpty(&heap_);
  ASSERT_NE(model, nullptr);
  ASSERT_NE(model->GetBoneMap(0), nullptr);
  EXPECT_EQ(model->GetBoneMap(0)->count, 1u);
  EXPECT_EQ(model->GetBoneMap(0)->entries[0].slot, 0u);
  EXPECT_EQ(model->GetMeshGroups(), nullptr);
  model->Release();
  // Makes the next allocation fail: creation must then give null. Passing -1 afterwards turns the
  // failure off again.
  heap_.FailAfter(0);
  EXPECT_EQ(CModelData::CreateEmpty(&heap_), nullptr);
  heap_.FailAfter(-1);
}

TEST_F(ModelDataTest, EntryNamesReachTheRegistryByTheirHash) {
  // The registry is shared state outside any one model. It has to be on before loading for names
  // to be recorded, and it is turned off at the end so later tests start without it.
  ASSERT_TRUE(EnableModelNameRegistry(true, 4, &heap_));
  ModelFileContent c = fixtures::UnitCubeModel(false);
  // A 16-byte name has no terminating zero in the file; the hash stops at its end.
  c.geometry->groups[0].entries[0].name = "sixteen_chars_ab";
  CModelData* model = Load(c);
  ASSERT_NE(model, nullptr);
  const uint32_t hash = model->GetMeshGroups()->groups[0].entries[0].nameHash;
  EXPECT_EQ(hash, DefaultCreateModelDataCallBack().GetNameHash("sixteen_chars_ab", 16));
  // The registry's copy does end in a zero, even though the 16 bytes in the file do not.
  EXPECT_STREQ(FindModelName(hash), "sixteen_chars_ab");
  model->Release();
  EXPECT_TRUE(EnableModelNameRegistry(false, 0, nullptr));
  // Turning the registry off drops its names, so a hash that was found a moment ago now gives
  // null.
  EXPECT_EQ(FindModelName(hash), nullptr);
}

TEST_F(ModelDataTest, DefaultCallbackReadsStreamsAndHashesNames) {
  ICreateModelDataCallBack& callback = DefaultCreateModelDataCallBack();
  const uint16_t indices[3] = {7, 3, 9};
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(indices, 0, sizeof indices));
  S_MODEL_INDEX_STREAM_ENTRY entry;
  uint32_t consumed = 0;
  ASSERT_TRUE(callback.CreateIndexStream(entry, consumed, S_MODEL_INDEX_STREAM_HEADER{3, 16, 0},
                                         stream, device_));
  // Three 16-bit indices take 6 bytes, and the caller relies on this count to know how far the
  // stream was read.
  EXPECT_EQ(consumed, 6u);
  ASSERT_NE(entry.stream, nullptr);
  EXPECT_TRUE(entry.stream->ScanIndexRange(1));
  // The indices run from 3 to 9, so the range is 9 - 3 + 1 = 7, counting both ends.
  EXPECT_EQ(entry.stream->IndexRange(), 7);
  entry.stream->Release();
  // A vertex buffer larger than what the stream holds is not made.
  ASSERT_TRUE(stream.Open(indices, 0, 4));
  S_MODEL_VERTEX_STREAM_ENTRY vertex;
  EXPECT_FALSE(callback.CreateVertexStream(
      vertex, consumed, S_MODEL_VERTEX_STREAM_HEADER{0, 4, 2, 0}, stream, device_));
  // On failure the entry keeps a null stream, so there is nothing for the caller to release.
  EXPECT_EQ(vertex.stream, nullptr);
  // The first character enters the hash twice: 65 + 65 * 31 = 2080. The terminating zero ends the
  // name well before the limit of 33.
  EXPECT_EQ(callback.GetNameHash("A", 33), static_cast<uint32_t>('A' + 'A' * 31));
  // A limit of 1 stops before the B, so the hash equals that of "A" alone.
  EXPECT_EQ(callback.GetNameHash("AB", 1), static_cast<uint32_t>('A' + 'A' * 31));
}

}  // namespace
}  // namespace obgl
