// The model data object: one reference-counted block holding everything a model file
// carries (geometry with its device streams and declarations, skeletons, matrix tables and
// auxiliary data), read by `CreateModelData` from an input stream; and its file header.
#pragma once

#include <cstdint>

#include "engine/core/input_stream.h"
#include "engine/core/memory_allocator.h"
#include "engine/core/resource.h"
#include "engine/gfx/vertex_elements.h"
#include "engine/model/create_model_callback.h"
#include "engine/model/model_tables.h"

namespace obgl {

class CDX9GraphicsDevice;

// Versions are four decimal digits stored last digit first, so the stored word read as a
// little-endian number compares like the version. StoredVersion("0034") is the word of the
// bytes "4300".
constexpr uint32_t StoredVersion(const char (&digits)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(digits[3])) |
         static_cast<uint32_t>(static_cast<uint8_t>(digits[2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(digits[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(digits[0])) << 24;
}
// A tag word of four characters as stored.
constexpr uint32_t StoredTag(const char (&tag)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(tag[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(tag[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(tag[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(tag[3])) << 24;
}

inline constexpr uint32_t kModelFileMagic = StoredTag("_M1G");
// The model file versions the reader takes: 0033 to 0036.
inline constexpr uint32_t kModelVersionFirst = StoredVersion("0033");
inline constexpr uint32_t kModelVersionLast = StoredVersion("0036");

struct ModelFileHeader {
  uint32_t magic = 0;
  uint32_t version = 0;
  uint32_t word8 = 0;
  uint32_t firstChunkOffset = 0;  // from the start of the file, at least 24
  uint32_t word16 = 0;
  uint32_t chunkCount = 0;  // counting the first (counts) chunk
};
static_assert(sizeof(ModelFileHeader) == 24);

// Element size of an engine vertex element type (0..30); 0 for a type past the table.
uint32_t VertexElementSize(uint8_t type);

// A model's vertex buffer table operations shared by model copies and shapes: a table of
// the same length with the listed buffers replaced by private dynamic copies and the
// others shared with one more reference (null when a copy cannot be made, the partial
// work undone); and the release of one reference from every stream of a table.
S_MODEL_VERTEX_STREAM_TABLE* DuplicateVertexBuffers(const S_MODEL_VERTEX_STREAM_TABLE& table,
                                                    IMemoryAllocator* allocator,
                                                    const uint32_t* list, uint32_t listCount);
void ReleaseVertexStreams(S_MODEL_VERTEX_STREAM_TABLE& table);

class CModelData final : public CResource {
 public:
  // Reads a model file; the new model holds one reference, null on any failure (nothing
  // stays allocated). Null allocator: the engine system's default; null callback: the
  // built-in one.
  static CModelData* CreateModelData(IInputStream& stream, CDX9GraphicsDevice* device,
                                     IMemoryAllocator* allocator,
                                     ICreateModelDataCallBack* callback);
  // Reads the 24-byte header, checks magic and version and skips to the first chunk.
  static bool CheckHeader(IInputStream& stream);
  static bool IsUnsupportedVersion(const ModelFileHeader& header);
  // A model of no data: instance count 1, no instance streams, the built-in bone map
  // table (one map of one zero entry), every other table null.
  static CModelData* CreateEmpty(IMemoryAllocator* allocator);

  // A model sharing this one's tables and device objects (each with one more reference),
  // keeping this one alive until it goes; the hair table and the instancing state are
  // not carried over.
  CModelData* Clone();

  // Runs the destructor and gives the block back to the model's allocator.
  void Destroy() override;

  IMemoryAllocator* GetAllocator() const { return allocator_; }
  CModelData* GetSourceModel() const { return source_; }
  const ModelVector4& GetPointA() const { return pointA_; }
  const ModelVector4& GetPointB() const { return pointB_; }
  void SetBounds(const float a[3], const float b[3]);

  MeshGroupTable* GetMeshGroups() const { return meshGroups_; }
  S_MODEL_INDEX_STREAM_TABLE* GetIndexBuffers() const { return indexBuffers_; }
  S_MODEL_VERTEX_STREAM_TABLE* GetVertexBuffers() const { return vertexBuffers_; }
  VertexLayoutTable* GetVertexLayouts() const { return layouts_; }
  ModelMatrixTable* GetMatrices() const { return matrices_; }
  BoneMapTable* GetBoneMaps() const { return boneMaps_; }
  const BoneMap* GetBoneMap(uint32_t i) const;
  ModelColourBlockTable* GetColourBlocks() const { return colourBlocks_; }
  ModelShaderParamTable* GetShaderParams() const { return shaderParams_; }
  ModelMaterialTable* GetMaterials() const { return materials_; }
  SubmeshTable* GetSubmeshes() const { return submeshes_; }
  CollisionTable* GetCollision() const { return collision_; }
  SimObject1Table* GetSimObjects1() const { return simObjects1_; }
  SimObject2Table* GetSimObjects2() const { return simObjects2_; }
  ExtraRecordTable* GetExtraRecords() const { return extraRecords_; }
  SimObject3Table* GetSimObjects3() const { return simObjects3_; }
  SimObject4Table* GetSimObjects4() const { return simObjects4_; }
  HairTable* GetHair() const { return hair_; }
  VertexLayoutTable* GetOwnedLayouts() const { return ownedLayouts_; }
  // Matrix i of the matrix table and material i; null when out of range.
  const ModelMatrix* GetMatrix(uint32_t i) const;
  const ModelMaterial* GetMaterial(uint32_t i) const;

  // Replace a device table: the old table's objects lose a reference, the new one's gain one.
  void SetIndexBuffers(S_MODEL_INDEX_STREAM_TABLE* table);
  void SetVertexBuffers(S_MODEL_VERTEX_STREAM_TABLE* table);
  void SetVertexLayouts(VertexLayoutTable* table);
  // Plain setters of the tables without device objects.
  void SetMeshGroups(MeshGroupTable* table) { meshGroups_ = table; }
  void SetMatrices(ModelMatrixTable* table) { matrices_ = table; }
  void SetBoneMaps(BoneMapTable* table) { boneMaps_ = table; }
  void SetColourBlocks(ModelColourBlockTable* table) { colourBlocks_ = table; }
  void SetShaderParams(ModelShaderParamTable* table) { shaderParams_ = table; }
  void SetMaterials(ModelMaterialTable* table) { materials_ = table; }
  void SetSubmeshes(SubmeshTable* table) { submeshes_ = table; }
  void SetCollision(CollisionTable* table) { collision_ = table; }
  void SetSimObjects1(SimObject1Table* table) { simObjects1_ = table; }
  void SetSimObjects2(SimObject2Table* table) { simObjects2_ = table; }
  void SetExtraRecords(ExtraRecordTable* table) { extraRecords_ = table; }
  void SetSimObjects3(SimObject3Table* table) { simObjects3_ = table; }
  void SetSimObjects4(SimObject4Table* table) { simObjects4_ = table; }
  void SetHair(HairTable* table) { hair_ = table; }

  // Index count and prepared instance count of index buffer i (0 when there is none).
  int32_t GetIndexCount(uint32_t i) const;
  uint32_t GetIndexInstanceCount(uint32_t i) const;

  // Table copies, each one piece from `allocator` (tag 7); null when it cannot be made.
  ModelColourBlockTable* CopyColourBlocks(IMemoryAllocator* allocator) const;
  ModelMaterialTable* CopyMaterials(IMemoryAllocator* allocator) const;
  S_MODEL_VERTEX_STREAM_TABLE* CopyVertexBuffers(IMemoryAllocator* allocator) const;
  // For every layout the device's declaration of its elements followed by the extra ones.
  VertexLayoutTable* CopyLayoutsWithExtraElements(IMemoryAllocator* allocator,
                                                  const S_VERTEX_ELEMENT* extra,
                                                  uint32_t count) const;
  // Frees a layout table made by CopyLayoutsWithExtraElements after releasing its
  // declarations.
  static void FreeLayoutTable(VertexLayoutTable* table, IMemoryAllocator* allocator);

  // The smallest instance capacity over the index buffers; UINT32_MAX when there are none.
  uint32_t GetMaxInstanceCount() const;
  // Prepares batched drawing of `instanceCount` copies with per-instance streams described
  // by `extra`; only once. On failure the instance stream slots are unused again.
  bool PrepareInstancing(const S_VERTEX_ELEMENT* extra, uint32_t count, uint32_t instanceCount);
  uint16_t GetInstanceCount() const { return instanceCount_; }
  uint8_t GetInstanceStreamCount() const { return instanceStreamCount_; }
  uint8_t GetInstanceStreamSlot(uint32_t i) const { return i < 4 ? instanceSlots_[i] : 0xFF; }
  uint16_t GetInstanceStreamStride(uint32_t i) const { return i < 4 ? instanceStrides_[i] : 0; }

 private:
  friend class ModelReader;
  explicit CModelData(IMemoryAllocator* allocator);
  ~CModelData() override;

  IMemoryAllocator* allocator_ = nullptr;
  CModelData* source_ = nullptr;
  ModelVector4 pointA_;
  ModelVector4 pointB_;
  MeshGroupTable* meshGroups_ = nullptr;
  S_MODEL_INDEX_STREAM_TABLE* indexBuffers_ = nullptr;
  S_MODEL_VERTEX_STREAM_TABLE* vertexBuffers_ = nullptr;
  VertexLayoutTable* layouts_ = nullptr;
  ModelMatrixTable* matrices_ = nullptr;
  BoneMapTable* boneMaps_ = nullptr;
  ModelColourBlockTable* colourBlocks_ = nullptr;
  ModelShaderParamTable* shaderParams_ = nullptr;
  ModelMaterialTable* materials_ = nullptr;
  SubmeshTable* submeshes_ = nullptr;
  CollisionTable* collision_ = nullptr;
  SimObject2Table* simObjects2_ = nullptr;
  SimObject1Table* simObjects1_ = nullptr;
  ExtraRecordTable* extraRecords_ = nullptr;
  SimObject4Table* simObjects4_ = nullptr;
  VertexLayoutTable* ownedLayouts_ = nullptr;
  uint8_t instanceSlots_[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  uint16_t instanceStrides_[4] = {};
  uint16_t instanceCount_ = 1;
  uint8_t instanceStreamCount_ = 0;
  SimObject3Table* simObjects3_ = nullptr;
  HairTable* hair_ = nullptr;
};

}  // namespace obgl
